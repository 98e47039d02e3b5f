// Sums whose minimisation merges thousands of pairs one by one, each merged
// term to be checked for the terms it covers among thousands of wide ones.
// On the ATF1504AS, NODEs each the AND of eleven pair factors (z | !z), of a
// choice between two blocks of 64 literals of opposite polarities (names
// that sort first) and of 4480 NODEs that every term holds: 4096 terms that
// merge down to two. The whole in-memory compile, through the refusal of the
// fit; the source with 8 such NODEs, with half as many as fit in 1 MiB and
// with all that fit.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/compile.h"
#include "driver/source_file.h"

namespace {

const std::vector<int> kInputPins = {90, 89, 87, 88, 14, 13, 12, 10, 9, 8, 6};

// Short distinct names: a first letter from `firsts`, then up to two of
// [a-z0-9_]. No keyword begins with these letters.
std::vector<std::string> shortNames(std::size_t count, const std::string& firsts) {
    const std::string rest = "abcdefghijklmnopqrstuvwxyz0123456789_";
    std::vector<std::string> names;
    for (std::size_t length = 1; names.size() < count; ++length) {
        for (char first : firsts) {
            if (length == 1) names.push_back(std::string(1, first));
            for (std::size_t k = 0; length > 1 && k < rest.size(); ++k) {
                if (length == 2) names.push_back(std::string(1, first) + rest[k]);
                for (std::size_t m = 0; length > 2 && m < rest.size(); ++m) {
                    names.push_back(std::string(1, first) + rest[k] + rest[m]);
                }
            }
        }
    }
    names.resize(count);
    return names;
}

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
    return text;
}

std::string absorbingSource(std::size_t equations) {
    std::vector<std::string> inputs, blocks;
    for (int k = 0; k < 11; ++k) inputs.push_back("z" + std::to_string(k));
    for (int k = 0; k < 64; ++k) blocks.push_back(std::string(k < 10 ? "a0" : "a") + std::to_string(k));
    const std::vector<std::string> commons = shortNames(4480, "fhjklmuvwxy");
    const std::vector<std::string> outputs = shortNames(equations, "q");

    std::vector<std::string> pairs, first, second;
    for (const std::string& z : inputs) pairs.push_back("(" + z + "|!" + z + ")");
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        first.push_back((k < 32 ? "" : "!") + blocks[k]);
        second.push_back((k < 32 ? "!" : "") + blocks[k]);
    }
    const std::string body = joined(pairs, "&") + "&((" + joined(first, "&") + ")|(" + joined(second, "&") + "))&" +
                             joined(commons, "&") + "\n";

    std::string source = "DEVICE ATF1504AS\nPACKAGE TQFP100\n";
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        source += "PIN " + std::to_string(kInputPins[k]) + " " + inputs[k] + " INPUT\n";
    }
    for (const std::vector<std::string>& names : {outputs, blocks, commons}) {
        for (const std::string& name : names) source += "NODE " + name + "\n";
    }
    for (const std::string& output : outputs) source += output + " = " + body;
    return source;
}

// The most such NODEs that keep the source within the size limit.
std::size_t equationsThatFit() {
    std::size_t equations = 1;
    while (absorbingSource(equations + 1).size() <= kMaxSourceBytes) ++equations;
    return equations;
}

void compileRefused(benchmark::State& state, std::size_t equations) {
    const std::string source = absorbingSource(equations);
    for (auto _ : state) {
        std::ostringstream report;
        try {
            compileSource("absorbing.pld", source, report);
            state.SkipWithError("the design was not refused");
        } catch (const std::runtime_error& error) {
            if (std::string(error.what()) != "ATF1504 fitting failed") state.SkipWithError(error.what());
        }
    }
    state.counters["equations"] = static_cast<double>(equations);
    state.counters["source_bytes"] = static_cast<double>(source.size());
}

void BM_AbsorbingSums8(benchmark::State& state) { compileRefused(state, 8); }
BENCHMARK(BM_AbsorbingSums8)->Unit(benchmark::kMillisecond);

void BM_AbsorbingSumsHalfMiB(benchmark::State& state) { compileRefused(state, equationsThatFit() / 2); }
BENCHMARK(BM_AbsorbingSumsHalfMiB)->Unit(benchmark::kMillisecond);

void BM_AbsorbingSumsFullMiB(benchmark::State& state) { compileRefused(state, equationsThatFit()); }
BENCHMARK(BM_AbsorbingSumsFullMiB)->Unit(benchmark::kMillisecond);

}  // namespace
