// Left-leaning chains of thousands of ANDs, each with one literal that many
// of about 4096 terms hold. On the ATF1504AS in TQFP100, the whole in-memory
// compile of as many NODEs as fit in 1 MiB, each:
// - twelve factors: twelve `(P | Q)` factors, P and Q ANDs of 330 NODEs
//   declared without an equation (4096 terms, each literal held by half of
//   them), then a chain of 7700 of their literals in a shuffled order, then
//   the complement of the first: no term is left and the design compiles;
//   and the same without the complement, whose 4096 terms the fit refuses;
// - grids: `(P1 | ... | P240) & (Q1 | ... | Q17)`, P blocks of 32 NODEs and
//   Q blocks of 4 (each literal of a P held by 17 terms), then the chain over
//   every literal of the Ps in a shuffled order and the complement of the
//   first; and the same over 256 x 16 terms, P blocks of 30 NODEs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "driver/source_file.h"
#include "source_text.h"
#include "whole_compile.h"

namespace {

const std::string kFitFailed = "ATF1504 fitting failed";

// `count` blocks of `width` names each, taken in order from `names`.
std::vector<std::string> blocks(const std::vector<std::string>& names, std::size_t count, std::size_t width) {
    std::vector<std::string> products;
    for (auto first = names.begin(); products.size() < count; first += static_cast<std::ptrdiff_t>(width)) {
        products.push_back(joined(std::vector<std::string>(first, first + static_cast<std::ptrdiff_t>(width)), "&"));
    }
    return products;
}

// `head` ANDed with the first `length` of `literals` in a shuffled order, and
// with the complement of the first of them when `contradicted`.
std::string chained(const std::string& head, std::vector<std::string> literals, std::size_t length, bool contradicted) {
    std::mt19937 random(29);
    std::shuffle(literals.begin(), literals.end(), random);
    literals.resize(length);
    std::string body = head + "&" + joined(literals, "&");
    if (contradicted) body += "&!" + literals.front();
    return body + "\n";
}

// NODEs q0, q1, ... each given `body`, as many as fit in 1 MiB.
std::string filled(const std::vector<std::string>& declared, const std::string& body) {
    std::string source = "DEVICE ATF1504AS\nPACKAGE TQFP100\n";
    for (const std::string& name : declared) source += "NODE " + name + "\n";
    std::string equations;
    for (std::size_t q = 0;; ++q) {
        const std::string name = "q" + std::to_string(q);
        const std::string declaration = "NODE " + name + "\n", equation = name + "=" + body;
        if (source.size() + declaration.size() + equations.size() + equation.size() > kMaxSourceBytes) break;
        source += declaration;
        equations += equation;
    }
    return source + equations;
}

std::string twelveFactorsSource(bool contradicted) {
    const std::vector<std::string> signals = shortNames("s", 24 * 330);
    const std::vector<std::string> halves = blocks(signals, 24, 330);
    std::vector<std::string> factors;
    for (std::size_t k = 0; k < 12; ++k) factors.push_back("(" + halves[2 * k] + "|" + halves[2 * k + 1] + ")");
    return filled(signals, chained(joined(factors, "&"), signals, 7700, contradicted));
}

std::string gridSource(std::size_t rows, std::size_t columns, std::size_t width) {
    const std::vector<std::string> ps = shortNames("p", rows * width);
    const std::vector<std::string> qs = shortNames("q_", columns * 4);
    const std::string head =
        "(" + joined(blocks(ps, rows, width), "|") + ")&(" + joined(blocks(qs, columns, 4), "|") + ")";
    std::vector<std::string> declared = ps;
    declared.insert(declared.end(), qs.begin(), qs.end());
    return filled(declared, chained(head, ps, ps.size(), true));
}

void BM_AndChainOnTwelveFactorsContradicted(benchmark::State& state) {
    static const std::string source = twelveFactorsSource(true);
    compileCase(state, source, "");
}
BENCHMARK(BM_AndChainOnTwelveFactorsContradicted)->Unit(benchmark::kMillisecond);

void BM_AndChainOnTwelveFactors(benchmark::State& state) {
    static const std::string source = twelveFactorsSource(false);
    compileCase(state, source, kFitFailed);
}
BENCHMARK(BM_AndChainOnTwelveFactors)->Unit(benchmark::kMillisecond);

void BM_AndChainOn240By17(benchmark::State& state) {
    static const std::string source = gridSource(240, 17, 32);
    compileCase(state, source, "");
}
BENCHMARK(BM_AndChainOn240By17)->Unit(benchmark::kMillisecond);

void BM_AndChainOn256By16(benchmark::State& state) {
    static const std::string source = gridSource(256, 16, 30);
    compileCase(state, source, "");
}
BENCHMARK(BM_AndChainOn256By16)->Unit(benchmark::kMillisecond);

}  // namespace
