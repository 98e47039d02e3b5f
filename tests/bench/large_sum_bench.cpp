// The heaviest sums that a source within the 1 MiB limit can ask for: every
// equation minimises to 4096 terms that each hold every signal of the design,
// with the names as long as the limit allows. The whole in-memory compile,
// through the refusal of the fit.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/compile.h"
#include "driver/source_file.h"

namespace {

// Input pins of the ATF1504AS in TQFP100 and of the ATF1502AS in PLCC44.
const std::vector<int> kTqfp100Pins = {90, 89, 87, 88, 14, 13, 12, 10, 9,  8,  6,  100, 99, 98, 97, 96,
                                       94, 93, 92, 37, 36, 35, 33, 32, 31, 30, 29, 25,  23, 21, 20, 19,
                                       17, 16, 40, 41, 42, 44, 45, 46, 47, 48, 52, 54,  56, 57, 58, 60,
                                       61, 63, 64, 65, 67, 68, 69, 71, 75, 76, 79, 80,  81, 83, 84, 85};
const std::vector<int> kPlcc44Pins = {43, 2,  44, 1,  4,  5,  8,  9,  11, 14, 16, 17, 18, 19, 20, 41,
                                      40, 37, 36, 34, 31, 29, 28, 27, 26, 25, 6,  12, 21, 39, 33, 24};

std::string padded(const std::string& name, std::size_t length) {
    return name.size() >= length ? name : name + std::string(length - name.size(), 'x');
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
    return text;
}

// A factor over two signals whose two terms hold both: (x & y | !x & !y).
std::string pairFactor(const std::string& x, const std::string& y) {
    return "(" + x + " & " + y + " | !" + x + " & !" + y + ")";
}

// An input on every pin and `nodes` NODEs. Each NODE is the AND of twelve
// pair factors over the first 24 inputs (4096 terms), of the other inputs and
// of every other NODE.
std::string atfSource(const std::string& device, const std::string& package, const std::vector<int>& pins,
                      int nodes, std::size_t length) {
    std::vector<std::string> inputs, nodeNames;
    for (std::size_t i = 0; i < pins.size(); ++i) inputs.push_back(padded("s" + std::to_string(i), length));
    for (int k = 0; k < nodes; ++k) nodeNames.push_back(padded("n" + std::to_string(k), length));
    std::vector<std::string> shared;
    for (std::size_t i = 0; i < 24; i += 2) shared.push_back(pairFactor(inputs[i], inputs[i + 1]));
    shared.insert(shared.end(), inputs.begin() + 24, inputs.end());

    std::string source = "DEVICE " + device + "\nPACKAGE " + package + "\n";
    for (std::size_t i = 0; i < pins.size(); ++i) source += "PIN " + std::to_string(pins[i]) + " " + inputs[i] + " INPUT\n";
    for (const std::string& node : nodeNames) source += "NODE " + node + "\n";
    for (const std::string& node : nodeNames) {
        std::vector<std::string> factors = shared;
        for (const std::string& other : nodeNames) {
            if (other != node) factors.push_back(other);
        }
        source += node + " = " + joined(factors, " & ") + "\n";
    }
    return source;
}

// A clock, 11 inputs and 10 registered outputs. Each output is the AND of six
// even-parity factors over three signals (four terms each, no two merging)
// and of the three signals left: all 21 in every term.
std::string galSource(std::size_t length) {
    std::vector<std::string> signals;
    for (int k = 0; k < 11; ++k) signals.push_back(padded("i" + std::to_string(k), length));
    for (int k = 0; k < 10; ++k) signals.push_back(padded("o" + std::to_string(k), length));
    const int inputPins[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};
    std::string source = "DEVICE GAL22V10B\nPIN 1 CLK INPUT GCLK1\n";
    for (int k = 0; k < 11; ++k) source += "PIN " + std::to_string(inputPins[k]) + " " + signals[k] + " INPUT\n";
    for (int k = 0; k < 10; ++k) {
        source += "PIN " + std::to_string(14 + k) + " " + signals[11 + k] + " OUTPUT REGISTERED GCLK1\n";
    }
    std::vector<std::string> factors;
    for (std::size_t f = 0; f < 6; ++f) {
        const std::string& x = signals[3 * f];
        const std::string& y = signals[3 * f + 1];
        const std::string& z = signals[3 * f + 2];
        factors.push_back("(" + x + " & " + y + " & " + z + " | " + x + " & !" + y + " & !" + z + " | !" + x + " & " +
                          y + " & !" + z + " | !" + x + " & !" + y + " & " + z + ")");
    }
    factors.insert(factors.end(), signals.begin() + 18, signals.end());
    const std::string expr = joined(factors, " & ");
    for (int k = 0; k < 10; ++k) source += signals[11 + k] + " = " + expr + "\n";
    return source;
}

// The source of the longest names that keeps it within the size limit.
template <typename Make>
std::string filling(Make&& make) {
    std::size_t low = 2;
    while (make(2 * low).size() <= kMaxSourceBytes) low *= 2;
    std::size_t high = 2 * low - 1;
    while (low < high) {
        const std::size_t mid = (low + high + 1) / 2;
        if (make(mid).size() <= kMaxSourceBytes) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    return make(low);
}

void compileRefused(benchmark::State& state, const std::string& source, const std::string& expected) {
    for (auto _ : state) {
        std::ostringstream report;
        try {
            compileSource("heavy.pld", source, report);
            state.SkipWithError("the design was not refused");
        } catch (const std::runtime_error& error) {
            if (error.what() != expected) state.SkipWithError(error.what());
        }
    }
    state.counters["source_bytes"] = static_cast<double>(source.size());
}

void BM_HeaviestSumsATF1504(benchmark::State& state) {
    static const std::string source =
        filling([](std::size_t length) { return atfSource("ATF1504AS", "TQFP100", kTqfp100Pins, 64, length); });
    compileRefused(state, source, "ATF1504 fitting failed");
}
BENCHMARK(BM_HeaviestSumsATF1504)->Unit(benchmark::kMillisecond);

void BM_HeaviestSumsATF1502(benchmark::State& state) {
    static const std::string source =
        filling([](std::size_t length) { return atfSource("ATF1502AS", "PLCC44", kPlcc44Pins, 32, length); });
    compileRefused(state, source, "Fitting failed; no JEDEC was produced");
}
BENCHMARK(BM_HeaviestSumsATF1502)->Unit(benchmark::kMillisecond);

void BM_HeaviestSumsGAL22V10(benchmark::State& state) {
    static const std::string source = filling(galSource);
    compileRefused(state, source, "GAL22V10B product-term overflow");
}
BENCHMARK(BM_HeaviestSumsGAL22V10)->Unit(benchmark::kMillisecond);

}  // namespace
