// Sources whose cost once grew faster than their size in the stages around
// synthesis: names that the standard string hash puts in one bucket (4096 of
// them, from the name fixture of the tests), a registered NODE checked
// against every pin, a NODE body of shared halves read by every equation, and
// GLOBAL_OE entries whose SOURCE comes last. Each is a whole in-memory compile
// that must end as the benchmark says.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/compile.h"
#include "driver/source_file.h"
#include "source_text.h"

namespace {

const std::vector<std::string>& collidingNames() {
    static const std::vector<std::string> names = [] {
        std::ifstream in(std::filesystem::path(VXC_E2E_DIR).parent_path() / "ir" / "one_standard_hash_names.txt");
        std::vector<std::string> read;
        for (std::string name; in >> name;) read.push_back(name);
        return read;
    }();
    return names;
}

// Each name through `statements`, after `head`.
std::string forEachName(const std::string& head, const std::function<std::string(const std::string&)>& statements) {
    std::string source = head;
    for (const std::string& name : collidingNames()) source += statements(name);
    return source;
}

// The lines after `head` as often as the input limit allows.
std::string filled(const std::string& head, const std::string& line) {
    return head + repeat(line, (kMaxSourceBytes - head.size()) / line.size());
}

// n1 = leaves, nk = n(k-1) & n(k-1) up to n13, z = n13: a tree of 2^14 - 1
// nodes held in 14 shared halves.
std::string sharedHalves(const std::string& leaves) {
    std::string text = "NODE n1\nn1 = " + leaves + "\n";
    for (int k = 2; k <= 13; ++k) {
        const std::string n = std::to_string(k);
        const std::string below = "n" + std::to_string(k - 1);
        text += "NODE n" + n + "\nn" + n + " = " + below + " & " + below + "\n";
    }
    return text + "NODE z\nz = n13\n";
}

// The whole compile, which must end in `error`, or write its JEDEC text when
// `error` is empty.
void compileTo(benchmark::State& state, const std::string& source, const std::string& error) {
    if (collidingNames().empty()) {
        state.SkipWithError("no name fixture");
        return;
    }
    for (auto _ : state) {
        std::ostringstream report;
        std::string outcome;
        try {
            benchmark::DoNotOptimize(compileSource("bench.pld", source, report).text.data());
        } catch (const std::runtime_error& refusal) {
            outcome = refusal.what();
        }
        if (outcome != error) state.SkipWithError(("ended with '" + outcome + "'").c_str());
    }
    state.counters["source_bytes"] = static_cast<double>(source.size());
}

BENCHMARK_CAPTURE(compileTo, GalAliasesOfOneStandardHash,
                  forEachName("DEVICE GAL22V10B\nPIN 2 a INPUT\nPIN 14 o OUTPUT\no = a\n",
                              [](const std::string& n) { return "NODE " + n + "\n" + n + " = a\n"; }),
                  "")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(compileTo, AtfUndrivenNodesOfOneStandardHashAndedWithZero,
                  [] {
                      std::string declarations;
                      std::string product;
                      for (const std::string& name : collidingNames()) {
                          declarations += "NODE " + name + "\n";
                          product += (product.empty() ? "" : " & ") + name;
                      }
                      return "DEVICE ATF1504AS\nPIN 4 a INPUT\nPIN 63 y OUTPUT\n" + declarations + "y = (" + product +
                             ") & 0\n";
                  }(),
                  "")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(compileTo, AtfNodeChainOfOneStandardHash,
                  [] {
                      const std::vector<std::string>& names = collidingNames();
                      std::string source = "DEVICE ATF1504AS\nPIN 4 a INPUT\nPIN 63 y OUTPUT\n";
                      for (const std::string& name : names) source += "NODE " + name + "\n";
                      for (std::size_t i = 0; i + 1 < names.size(); ++i) {
                          source += names[i] + " = " + names[i + 1] + "\n";
                      }
                      return source + names.back() + " = a\n";
                  }(),
                  "ATF1504AS design needs 4096 macrocells, one for each equation; the device has 64")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(compileTo, AtfRegisteredNodesAgainstManyPins,
                  "DEVICE ATF1504AS\n" + repeat("PIN 4 a INPUT\n", 37447) +
                      "PIN 87 clk INPUT GCLK1\nPIN 63 y OUTPUT\ny = r\nr = a\n" +
                      repeat("NODE r REGISTERED GCLK1\n", 21800),
                  "Duplicate pin number 4")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(compileTo, Gal22v10SharedHalvesReadByEveryEquation,
                  filled("DEVICE GAL22V10B\nPIN 2 a INPUT\nPIN 3 b INPUT\nPIN 14 o OUTPUT\n" + sharedHalves("a & b"),
                         "o=z\n"),
                  "GAL22V10B output 'o' must have exactly one equation")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(compileTo, Gal20v8SharedHalvesReadByUndeclaredTargets,
                  filled("DEVICE GAL20V8B\nPIN 2 a INPUT\nPIN 3 b INPUT\nPIN 15 o OUTPUT\no = a\n" +
                             sharedHalves("a & b"),
                         "q=z\n"),
                  "Equation drives undefined signal 'q'")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(compileTo, Gal20v8SharedHalvesOfTwoOutputs,
                  filled("DEVICE GAL20V8B\nPIN 2 a INPUT\nPIN 3 b INPUT\nPIN 15 o1 OUTPUT\nPIN 16 o2 OUTPUT\n"
                         "o1 = a\no2 = b\n" +
                             sharedHalves("o1 & o2"),
                         "q=z\n"),
                  "Equation drives undefined signal 'q'")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(compileTo, AtfGlobalOeEntriesBeforeTheirSource,
                  [] {
                      std::string pins;
                      std::string entries;
                      for (int k = 0; k < 21000; ++k) {
                          const std::string name = "o" + std::to_string(k);
                          pins += "PIN 63 " + name + " OUTPUT\n";
                          entries += "CONFIG " + name + " GLOBAL_OE GOE1\n";
                      }
                      return "DEVICE ATF1504AS\nPIN 4 a INPUT\n" + pins + entries + "CONFIG GOE1 SOURCE a\n";
                  }(),
                  "Duplicate pin number 63")
    ->Unit(benchmark::kMillisecond);

}  // namespace
