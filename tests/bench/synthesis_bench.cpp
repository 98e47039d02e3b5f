// Synthesis at the size budget of one expansion: 4096 raw terms.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "synthesis/expansion.h"
#include "synthesis/netlist_builder.h"

namespace {

// Signal i is named "s" followed by its decimal index, so the twelve-input helpers below use s0 to
// s11, the same names designAtBudget gives its input pins.
ExpressionPtr signal(int i) {
    return Expression::signal("s" + std::to_string(i));
}

// The AND of twelve (s | !s) factors over twelve signals: 4096 minterms that merge down to constant 1.
ExpressionPtr tautologyFactors() {
    // The chain starts empty and takes the first factor as it is, so the result nests to the left
    // as ((f0 & f1) & f2) & ... with eleven And nodes.
    ExpressionPtr expr;
    for (int i = 0; i < 12; ++i) {
        ExpressionPtr factor = Expression::binary(ExpressionKind::Or, signal(i),
                                                  Expression::unary(ExpressionKind::Not, signal(i)));
        expr = expr ? Expression::binary(ExpressionKind::And, expr, factor) : factor;
    }
    return expr;
}

// Builds the AND of all twelve literals for one input value, bit 11 first: a set bit gives the
// plain signal and a clear bit its negation. For value 5, binary 000000000101, s2 and s0 stay
// plain and the other ten are negated.
ExpressionPtr minterm(int value) {
    ExpressionPtr product;
    for (int bit = 11; bit >= 0; --bit) {
        ExpressionPtr literal = signal(bit);
        if (((value >> bit) & 1) == 0) literal = Expression::unary(ExpressionKind::Not, literal);
        product = product ? Expression::binary(ExpressionKind::And, product, literal) : literal;
    }
    return product;
}

// A 12-input function given as the OR of its minterms, in the given order.
ExpressionPtr mintermSum(const std::vector<int>& values) {
    ExpressionPtr expr;
    // The Or chain nests to the left in list order, so the rising and the shuffled lists give the
    // same function in different shapes; an empty list leaves the pointer null.
    for (int value : values) expr = expr ? Expression::binary(ExpressionKind::Or, expr, minterm(value)) : minterm(value);
    return expr;
}

std::vector<int> allValues() {
    std::vector<int> values(4096);
    // Values 0 to 4095 in rising order, each minterm of twelve inputs once.
    for (int v = 0; v < 4096; ++v) values[static_cast<std::size_t>(v)] = v;
    return values;
}

std::vector<int> shuffledValues() {
    std::vector<int> values = allValues();
    // The fixed seed gives the same order on every run with one standard library, so timings stay
    // comparable.
    std::shuffle(values.begin(), values.end(), std::mt19937(12));
    return values;
}

// Roughly half of the minterms, drawn at random.
std::vector<int> randomFunction() {
    std::mt19937 random(34);
    std::vector<int> values;
    for (int v = 0; v < 4096; ++v) {
        // A value is kept when the low bit of its draw is set; seed 34 fixes the draws, so the
        // function is the same on every run.
        if (random() & 1) values.push_back(v);
    }
    return values;
}

void minimizeBenchmark(benchmark::State& state, const ExpressionPtr& expr) {
    // The expansion runs once, before the loop, so only minimization is timed; the terms counter
    // runs minimization once more after the loop, outside the timing.
    const RawSop raw = toSumOfProducts(expr);
    for (auto _ : state) benchmark::DoNotOptimize(minimizeSumOfProducts(raw));
    state.counters["raw_terms"] = static_cast<double>(raw.size());
    state.counters["terms"] = static_cast<double>(minimizeSumOfProducts(raw).size());
}

void BM_MinimizeTautologyFactors(benchmark::State& state) {
    minimizeBenchmark(state, tautologyFactors());
}
BENCHMARK(BM_MinimizeTautologyFactors)->Unit(benchmark::kMillisecond);

void BM_MinimizeAllMinterms(benchmark::State& state) {
    minimizeBenchmark(state, mintermSum(allValues()));
}
BENCHMARK(BM_MinimizeAllMinterms)->Unit(benchmark::kMillisecond);

void BM_MinimizeAllMintermsShuffled(benchmark::State& state) {
    minimizeBenchmark(state, mintermSum(shuffledValues()));
}
BENCHMARK(BM_MinimizeAllMintermsShuffled)->Unit(benchmark::kMillisecond);

void BM_MinimizeRandomFunction(benchmark::State& state) {
    minimizeBenchmark(state, mintermSum(randomFunction()));
}
BENCHMARK(BM_MinimizeRandomFunction)->Unit(benchmark::kMillisecond);

// Times the expansion alone, the step that minimizeBenchmark keeps outside its timed loop.
void BM_ExpandTautologyFactors(benchmark::State& state) {
    const ExpressionPtr expr = tautologyFactors();
    for (auto _ : state) benchmark::DoNotOptimize(toSumOfProducts(expr));
}
BENCHMARK(BM_ExpandTautologyFactors)->Unit(benchmark::kMillisecond);

// A whole design whose data and control equations are each at the budget.
Design designAtBudget(const std::string& device) {
    // Inputs s0 to s11 sit on pins 2 to 13 and outputs Y0 to Y2 on pins 20 to 22, each with a
    // product-term output enable; oeEquations gives enable equations for Y0 and Y1 only.
    Design design;
    design.device = device;
    for (int i = 0; i < 12; ++i) {
        PinDecl pin;
        pin.number = 2 + i;
        pin.name = "s" + std::to_string(i);
        design.pins.push_back(pin);
    }
    for (int i = 0; i < 3; ++i) {
        PinDecl pin;
        pin.number = 20 + i;
        pin.name = "Y" + std::to_string(i);
        pin.direction = PinDirection::OUTPUT;
        pin.oe = OutputEnable::PRODUCT;
        design.pins.push_back(pin);
    }
    design.equations = {{"Y0", tautologyFactors()}, {"Y1", mintermSum(shuffledValues())},
                        {"Y2", mintermSum(randomFunction())}};
    design.oeEquations = {{"Y0", mintermSum(allValues())}, {"Y1", tautologyFactors()}};
    return design;
}

void buildNetlistBenchmark(benchmark::State& state, const std::string& device) {
    const Design design = designAtBudget(device);
    // The design is built once, and every iteration builds a netlist from that same design.
    for (auto _ : state) benchmark::DoNotOptimize(buildNetlist(design));
}

void BM_BuildNetlistAtBudgetATF1504(benchmark::State& state) {
    buildNetlistBenchmark(state, "ATF1504AS");
}
BENCHMARK(BM_BuildNetlistAtBudgetATF1504)->Unit(benchmark::kMillisecond);

void BM_BuildNetlistAtBudgetGAL22V10(benchmark::State& state) {
    buildNetlistBenchmark(state, "GAL22V10B");
}
BENCHMARK(BM_BuildNetlistAtBudgetGAL22V10)->Unit(benchmark::kMillisecond);

}  // namespace
