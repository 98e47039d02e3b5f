// Long chains of one operator around wide sums and products. On the
// ATF1504AS in TQFP100, the whole in-memory compile of as many NODEs as fit
// in 1 MiB, up to a count, over NODEs s... declared without an equation,
// each:
// - 8150 `!` around the balanced OR of 4000 NODEs (30 NODEs); and the same
//   ANDed with a literal and its complement, which leaves no term;
// - the balanced OR of 4000 NODEs under 8000 left-leaning `^1` (17 NODEs);
// - the complement of the OR of 4000 NODEs, right-leaning and left-leaning
//   (40 NODEs);
// - the complement of the left-leaning AND of 4000 NODEs (58 NODEs);
// - the AND of 8000 NODEs, right-leaning and left-leaning (20 NODEs).
// `nodes` counts the NODEs given the equation.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "driver/source_file.h"
#include "source_text.h"
#include "whole_compile.h"

namespace {

const std::string kFitFailed = "ATF1504 fitting failed";

struct Source {
    std::string text;
    std::size_t nodes = 0;
};

// NODEs q0, q1, ... each given `body`, as many as fit in 1 MiB and at most `count`.
Source filled(const std::vector<std::string>& declared, const std::string& body, std::size_t count) {
    Source source{"DEVICE ATF1504AS\nPACKAGE TQFP100\n"};
    for (const std::string& name : declared) source.text += "NODE " + name + "\n";
    std::string equations;
    for (; source.nodes < count; ++source.nodes) {
        const std::string name = "q" + std::to_string(source.nodes);
        const std::string declaration = "NODE " + name + "\n", equation = name + "=" + body + "\n";
        if (source.text.size() + declaration.size() + equations.size() + equation.size() > kMaxSourceBytes) break;
        source.text += declaration;
        equations += equation;
    }
    source.text += equations;
    return source;
}

// The balanced tree of `op` over `count` names from `first`, every operation in parentheses.
std::string balanced(const std::vector<std::string>& names, std::size_t first, std::size_t count,
                     const std::string& op) {
    if (count == 1) return names[first];
    const std::size_t half = count / 2;
    return "(" + balanced(names, first, half, op) + op + balanced(names, first + half, count - half, op) + ")";
}

// `a op (b op (... op z))`.
std::string rightLeaning(const std::vector<std::string>& names, const std::string& op) {
    std::string text;
    for (std::size_t i = 0; i + 2 < names.size(); ++i) text += names[i] + op + "(";
    text += names[names.size() - 2] + op + names.back();
    return text + std::string(names.size() - 2, ')');
}

void compileChain(benchmark::State& state, const Source& source, const std::string& expected) {
    compileCase(state, source.text, expected);
    state.counters["nodes"] = static_cast<double>(source.nodes);
}

std::string notsAroundBalancedSum(const std::vector<std::string>& names) {
    return std::string(8150, '!') + balanced(names, 0, names.size(), "|");
}

void BM_NotChainOnBalancedSum(benchmark::State& state) {
    static const std::vector<std::string> names = shortNames("s", 4000);
    static const Source source = filled(names, notsAroundBalancedSum(names), 30);
    compileChain(state, source, kFitFailed);
}
BENCHMARK(BM_NotChainOnBalancedSum)->Unit(benchmark::kMillisecond);

void BM_NotChainOnBalancedSumContradicted(benchmark::State& state) {
    static const std::vector<std::string> names = shortNames("s", 4000);
    static const Source source =
        filled(names, "(" + notsAroundBalancedSum(names) + ")&" + names[0] + "&!" + names[0], 30);
    compileChain(state, source, "");
}
BENCHMARK(BM_NotChainOnBalancedSumContradicted)->Unit(benchmark::kMillisecond);

void BM_XorOneChainOnBalancedSum(benchmark::State& state) {
    static const std::vector<std::string> names = shortNames("s", 4000);
    static const Source source =
        filled(names, std::string(8000, '(') + balanced(names, 0, names.size(), "|") + repeat("^1)", 8000), 17);
    compileChain(state, source, kFitFailed);
}
BENCHMARK(BM_XorOneChainOnBalancedSum)->Unit(benchmark::kMillisecond);

void BM_ComplementedRightLeaningSum(benchmark::State& state) {
    static const std::vector<std::string> names = shortNames("s", 4000);
    static const Source source = filled(names, "!(" + rightLeaning(names, "|") + ")", 40);
    compileChain(state, source, kFitFailed);
}
BENCHMARK(BM_ComplementedRightLeaningSum)->Unit(benchmark::kMillisecond);

void BM_ComplementedLeftLeaningSum(benchmark::State& state) {
    static const std::vector<std::string> names = shortNames("s", 4000);
    static const Source source = filled(names, "!(" + joined(names, "|") + ")", 40);
    compileChain(state, source, kFitFailed);
}
BENCHMARK(BM_ComplementedLeftLeaningSum)->Unit(benchmark::kMillisecond);

void BM_ComplementedProduct(benchmark::State& state) {
    static const std::vector<std::string> names = shortNames("s", 4000);
    static const Source source = filled(names, "!(" + joined(names, "&") + ")", 58);
    compileChain(state, source, kFitFailed);
}
BENCHMARK(BM_ComplementedProduct)->Unit(benchmark::kMillisecond);

void BM_RightLeaningProduct(benchmark::State& state) {
    static const std::vector<std::string> names = shortNames("s", 8000);
    static const Source source = filled(names, rightLeaning(names, "&"), 20);
    compileChain(state, source, kFitFailed);
}
BENCHMARK(BM_RightLeaningProduct)->Unit(benchmark::kMillisecond);

void BM_LeftLeaningProduct(benchmark::State& state) {
    static const std::vector<std::string> names = shortNames("s", 8000);
    static const Source source = filled(names, joined(names, "&"), 20);
    compileChain(state, source, kFitFailed);
}
BENCHMARK(BM_LeftLeaningProduct)->Unit(benchmark::kMillisecond);

}  // namespace
