// The deep and long inputs whose tests check the result and that no stage
// recurses, but not the time: reading them, the GAL20V8 checks and lowering on
// them, and whole in-memory compiles of sources at the input limits.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>

#include "devices/gal_devices.h"
#include "driver/compile.h"
#include "frontend/lexer.h"
#include "frontend/parser.h"
#include "ir/design.h"
#include "source_text.h"

namespace {


// Reads "y = <expression>", accepted or refused.
void parse(benchmark::State& state, const std::string& expression) {
    const std::string source = "y = " + expression;
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(Parser(Lexer(source).tokenize()).parse());
        } catch (const std::runtime_error&) {
        }
    }
    state.counters["source_bytes"] = static_cast<double>(source.size());
}

BENCHMARK_CAPTURE(parse, NotsAtTheDepthLimit, repeat("!", kMaxExpressionDepth) + "a")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, MillionNotsRefused, repeat("!", 1000000) + "a")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, MillionOperandAndChainRefused, "a" + repeat("&a", 999999))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, MillionParentheses, repeat("(", 1000000) + "a&a" + repeat(")", 1000000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(parse, MillionNotParenPairsRefused, repeat("!(", 1000000) + "a" + repeat(")", 1000000))
    ->Unit(benchmark::kMillisecond);

PinDecl pin(std::int32_t number, const std::string& name, PinDirection direction) {
    PinDecl decl;
    decl.number = number;
    decl.name = name;
    decl.direction = direction;
    return decl;
}

// 100000 outputs, each reading the next, the last reading an input: the GAL20V8
// subset check walks the whole chain for a feedback cycle and finds none.
void BM_Gal20v8SubsetCheckOfALongOutputChain(benchmark::State& state) {
    const int count = 100000;
    Design design;
    design.device = "GAL20V8B";
    design.pins.push_back(pin(2, "a", PinDirection::INPUT));
    for (int i = 0; i < count; ++i) {
        const std::string name = "o" + std::to_string(i);
        design.pins.push_back(pin(3, name, PinDirection::OUTPUT));
        design.equations.push_back(
            {name, Expression::signal(i + 1 < count ? "o" + std::to_string(i + 1) : "a")});
    }
    for (auto _ : state) GAL20V8Device::validateSubset(design);
}
BENCHMARK(BM_Gal20v8SubsetCheckOfALongOutputChain)->Unit(benchmark::kMillisecond);

// An equation of 8193 operands ANDed from the left, refused by the nesting
// limit of NODE lowering.
void BM_Gal20v8LoweringRefusesADeepChain(benchmark::State& state) {
    ExpressionPtr deep = Expression::signal("a");
    for (int i = 0; i < 8192; ++i) deep = Expression::binary(ExpressionKind::And, deep, Expression::signal("b"));
    Design design;
    design.device = "GAL20V8B";
    design.pins = {pin(2, "a", PinDirection::INPUT), pin(3, "b", PinDirection::INPUT),
                   pin(19, "y", PinDirection::OUTPUT)};
    design.equations.push_back({"y", deep});
    for (auto _ : state) {
        try {
            GAL20V8Device::lowerNodes(design);
            state.SkipWithError("the design was not refused");
        } catch (const std::runtime_error&) {
        }
    }
}
BENCHMARK(BM_Gal20v8LoweringRefusesADeepChain)->Unit(benchmark::kMillisecond);

// The whole compile of one equation, to its JEDEC text or its refusal.
void compile(benchmark::State& state, const std::string& device, const std::string& expression) {
    const std::string source = "DEVICE " + device + "\nPIN 4 a INPUT\nPIN 5 y OUTPUT\ny = " + expression + "\n";
    for (auto _ : state) {
        std::ostringstream report;
        try {
            benchmark::DoNotOptimize(compileSource("bench.pld", source, report));
        } catch (const std::runtime_error&) {
        }
    }
    state.counters["source_bytes"] = static_cast<double>(source.size());
}

BENCHMARK_CAPTURE(compile, Atf1504NotsAtTheDepthLimit, "ATF1504AS", repeat("!", 8192) + "a")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compile, Atf1504AndChainAtTheDepthLimit, "ATF1504AS", chain("a", "&", 8193))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compile, Atf1504AndChainOf250000Refused, "ATF1504ASV", chain("a", "&", 250000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compile, Gal16v8AndChainOf250000Refused, "GAL16V8B", chain("a", "&", 250000))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(compile, Atf1504XorChainOf8000Refused, "ATF1504AS", chain("a", "^", 8000))
    ->Unit(benchmark::kMillisecond);

}  // namespace
