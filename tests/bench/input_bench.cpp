// The slowest inputs met so far, from source text through synthesis: long
// chains of operators on a 4096-term sum, nested complements, designs of
// tens of thousands of NODEs and sources at the 1 MiB size limit.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ir/design.h"
#include "frontend/lexer.h"
#include "frontend/parser.h"
#include "frontend/validation.h"
#include "devices/gal_devices.h"
#include "synthesis/netlist_builder.h"
#include "source_text.h"

namespace {

// Input pins of the ATF1504AS in PLCC84 that need no special role.
const std::vector<int> kAtfPins = {4,  5,  6,  8,  9,  10, 11, 12, 15, 16, 17, 18, 20, 21, 22,
                                   24, 25, 27, 28, 29, 30, 31, 33, 34, 35, 36, 37, 39, 40, 41};

std::string atfSource(const std::vector<std::string>& inputs, const std::vector<std::string>& nodes,
                      const std::string& equations) {
    std::string source = "DEVICE ATF1504AS\nPACKAGE PLCC84\n";
    std::size_t pin = 0;
    for (const std::string& name : inputs) source += "PIN " + std::to_string(kAtfPins[pin++]) + " " + name + " INPUT\n";
    source += "PIN " + std::to_string(kAtfPins[pin]) + " y OUTPUT\n";
    for (const std::string& name : nodes) source += "NODE " + name + "\n";
    return source + equations;
}

// (a0 | b0) & ... & (a11 | b11): 4096 distinct terms, or fewer pairs.
std::string pairProduct(int pairs = 12) {
    std::string product;
    for (int i = 0; i < pairs; ++i) {
        product += std::string(i ? " & " : "") + "(a" + std::to_string(i) + " | b" + std::to_string(i) + ")";
    }
    return product;
}

std::vector<std::string> pairInputs() {
    std::vector<std::string> inputs;
    for (int i = 0; i < 12; ++i) {
        inputs.push_back("a" + std::to_string(i));
        inputs.push_back("b" + std::to_string(i));
    }
    inputs.push_back("c");
    inputs.push_back("z");
    return inputs;
}

// NODEs n0, n1, ... each with the equation `make(i)`, as many as fit in `bytes`.
std::string nodesFilling(std::size_t bytes, const std::vector<std::string>& inputs,
                         std::string (*make)(int)) {
    std::vector<std::string> nodes;
    std::string equations;
    for (int i = 0;; ++i) {
        const std::string equation = "n" + std::to_string(i) + " = " + make(i) + "\n";
        if (equations.size() + equation.size() + 12 * (nodes.size() + 1) > bytes) break;
        nodes.push_back("n" + std::to_string(i));
        equations += equation;
    }
    return atfSource(inputs, nodes, equations + "y = c\n");
}

Design parsed(const std::string& source) { return Parser(Lexer(source).tokenize()).parse(); }

// Lowering (GAL), validation and synthesis, as the driver runs them.
void synthesize(benchmark::State& state, const std::string& source) {
    const Design design = parsed(source);
    const bool gal = design.device.rfind("GAL", 0) == 0;
    for (auto _ : state) {
        const Design lowered = gal ? GAL20V8Device::lowerNodes(design) : design;
        validateDesign(lowered);
        benchmark::DoNotOptimize(buildNetlist(lowered));
    }
    state.counters["source_bytes"] = static_cast<double>(source.size());
}

// Validation, then the refusal of a design with more equations than the
// device has macrocells: what a run of such a source costs.
void validateAndRefuse(benchmark::State& state, const std::string& source) {
    const Design design = parsed(source);
    for (auto _ : state) {
        validateDesign(design);
        try {
            buildNetlist(design);
            state.SkipWithError("the design was not refused");
        } catch (const std::runtime_error&) {
        }
    }
    state.counters["source_bytes"] = static_cast<double>(source.size());
}

// 4096 terms, then 8000 ANDs with a literal they already hold.
std::string repeatedLiteral(int) { return repeat("(a0 | b0) & ", 11) + "(a0 | b0)" + repeat(" & a0", 8000); }

void BM_RepeatedLiteralAfter4096Terms(benchmark::State& state) {
    synthesize(state, atfSource({"a0", "b0"}, {}, "y = " + repeatedLiteral(0) + "\n"));
}
BENCHMARK(BM_RepeatedLiteralAfter4096Terms)->Unit(benchmark::kMillisecond);

void BM_RepeatedLiteralFillingOneMegabyte(benchmark::State& state) {
    synthesize(state, nodesFilling(1000000, {"a0", "b0", "c"}, repeatedLiteral));
}
BENCHMARK(BM_RepeatedLiteralFillingOneMegabyte)->Unit(benchmark::kMillisecond);

// 2048 distinct terms, then 2000 times ((... & c) | z): every AND meets a
// term without c, and the raw expansion ends at 4048 terms.
std::string alternation(int) {
    std::string expr = pairProduct(11);
    for (int i = 0; i < 2000; ++i) expr = "((" + expr + ") & c) | z";
    return expr;
}

void BM_AlternatingAndOrOn2048Terms(benchmark::State& state) {
    synthesize(state, atfSource(pairInputs(), {}, "y = " + alternation(0) + "\n"));
}
BENCHMARK(BM_AlternatingAndOrOn2048Terms)->Unit(benchmark::kMillisecond);

// 4000 three-literal terms ORed from the right: every OR puts one term in front.
std::string rightNestedSum(int) {
    std::string expr = "a0 & b0 & c";
    for (int i = 1; i < 4000; ++i) {
        expr = "a" + std::to_string(i % 12) + " & b" + std::to_string(i / 12 % 12) + " & a" +
               std::to_string(i / 144 % 12) + " | (" + expr + ")";
    }
    return expr;
}

void BM_RightNestedSumOf4000Terms(benchmark::State& state) {
    synthesize(state, atfSource(pairInputs(), {}, "y = " + rightNestedSum(0) + "\n"));
}
BENCHMARK(BM_RightNestedSumOf4000Terms)->Unit(benchmark::kMillisecond);

// A double complement of 2048 terms 8000 literals wide, with a constant-1
// term: only the raw sizes are ever needed.
std::string doubleComplement(int) { return "!!((" + pairProduct(11) + repeat(" & c", 8000) + ") | 1)"; }

void BM_DoubleComplementOfWideTerms(benchmark::State& state) {
    synthesize(state, atfSource(pairInputs(), {}, "y = " + doubleComplement(0) + "\n"));
}
BENCHMARK(BM_DoubleComplementOfWideTerms)->Unit(benchmark::kMillisecond);

// 30000 NODEs, each with an equation that reads the next one: validated, then
// refused for want of macrocells.
void BM_ThirtyThousandNodes(benchmark::State& state) {
    std::vector<std::string> nodes;
    std::string equations;
    for (int i = 0; i < 30000; ++i) {
        nodes.push_back("n" + std::to_string(i));
        equations += "n" + std::to_string(i) + " = n" + std::to_string((i + 1) % 30000) + "\n";
    }
    validateAndRefuse(state, atfSource({"c"}, nodes, equations + "y = c\n"));
}
BENCHMARK(BM_ThirtyThousandNodes)->Unit(benchmark::kMillisecond);

// 20000 NODEs with an equation and a CONFIG entry each, about 1 MB: validated,
// then refused for want of macrocells.
void BM_TwentyThousandNodesWithConfig(benchmark::State& state) {
    std::vector<std::string> nodes;
    std::string equations;
    for (int i = 0; i < 20000; ++i) {
        nodes.push_back("n" + std::to_string(i));
        equations += "n" + std::to_string(i) + " = c\nCONFIG n" + std::to_string(i) + " LOW_POWER ON\n";
    }
    validateAndRefuse(state, atfSource({"c"}, nodes, equations + "y = c\n"));
}
BENCHMARK(BM_TwentyThousandNodesWithConfig)->Unit(benchmark::kMillisecond);

// A GAL22V10B design of ten equations, each 4096 terms ANDed with a balanced
// AND of 4000 literals: deep products inside the estimate's visit budget.
std::string balancedAnd(const std::string& leaf, int count) {
    if (count == 1) return leaf;
    return "(" + balancedAnd(leaf, count / 2) + " & " + balancedAnd(leaf, count - count / 2) + ")";
}

// The operands [first, last) joined by `op` in a balanced tree.
std::string balancedOf(const std::vector<std::string>& operands, std::size_t first, std::size_t last,
                       const std::string& op) {
    if (last - first == 1) return operands[first];
    const std::size_t middle = first + (last - first) / 2;
    return "(" + balancedOf(operands, first, middle, op) + op + balancedOf(operands, middle, last, op) + ")";
}

void BM_Gal22v10WideProducts(benchmark::State& state) {
    std::string source = "DEVICE GAL22V10B\nPIN 1 a INPUT\nPIN 2 b INPUT\n";
    const std::string expr = repeat("(a | b) & ", 12) + balancedAnd("a", 4000);
    for (int i = 0; i < 10; ++i) source += "PIN " + std::to_string(14 + i) + " y" + std::to_string(i) + " OUTPUT\n";
    for (int i = 0; i < 10; ++i) source += "y" + std::to_string(i) + " = " + expr + "\n";
    synthesize(state, source);
}
BENCHMARK(BM_Gal22v10WideProducts)->Unit(benchmark::kMillisecond);

// Operands that cannot reach the result: one NODE ORing 5000 copies of
// (P & 0), P the 4096 terms of twelve pair factors, with a balanced AND of
// 12,000 NODEs declared without an equation that makes the sum wide (1 MB).
// Only the raw sizes of the copies are counted.
void BM_OperandsAndedWithZero(benchmark::State& state) {
    std::vector<std::string> nodes;
    for (int i = 0; i < 12000; ++i) nodes.push_back("m" + std::to_string(i));
    std::vector<std::string> copies(5000, "((" + pairProduct() + ") & 0)");
    std::string equation = "n0 = ";
    for (const std::string& copy : copies) equation += copy + " | ";
    const std::string wide = balancedOf(nodes, 0, nodes.size(), " & ");
    nodes.insert(nodes.begin(), "n0");
    synthesize(state, atfSource(pairInputs(), nodes, equation + wide + "\ny = c\n"));
}
BENCHMARK(BM_OperandsAndedWithZero)->Unit(benchmark::kMillisecond);

// GAL22V10B: ten outputs whose data and .OE equations each OR 320 copies of
// (P & 0), P the 2048 terms of eleven pair factors, with an input (920 KB).
void BM_Gal22v10OperandsAndedWithZero(benchmark::State& state) {
    const std::vector<std::string> signals = {"i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "i10",
                                              "i11", "o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9"};
    std::string source = "DEVICE GAL22V10B\n";
    const int inputPins[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13};
    for (int i = 0; i < 12; ++i) source += "PIN " + std::to_string(inputPins[i]) + " i" + std::to_string(i) + " INPUT\n";
    for (int k = 0; k < 10; ++k) source += "PIN " + std::to_string(14 + k) + " o" + std::to_string(k) + " OUTPUT OE PRODUCT\n";
    std::string product;
    for (std::size_t f = 0; f < 11; ++f) {
        product += std::string(f ? " & " : "") + "(" + signals[2 * f] + " | " + signals[2 * f + 1] + ")";
    }
    std::vector<std::string> operands(320, "((" + product + ") & 0)");
    operands.insert(operands.begin(), "i0");
    const std::string body = balancedOf(operands, 0, operands.size(), " | ");
    for (int k = 0; k < 10; ++k) {
        source += "o" + std::to_string(k) + " = " + body + "\no" + std::to_string(k) + ".OE = " + body + "\n";
    }
    synthesize(state, source);
}
BENCHMARK(BM_Gal22v10OperandsAndedWithZero)->Unit(benchmark::kMillisecond);

// The synthesis of one NODE of 4096 distinct terms: the cost per equation of
// a design made of many such equations.
std::string distinctTerms(int) { return pairProduct(); }

void BM_FiftyNodesOf4096DistinctTerms(benchmark::State& state) {
    std::vector<std::string> nodes;
    std::string equations;
    for (int i = 0; i < 50; ++i) {
        nodes.push_back("n" + std::to_string(i));
        equations += "n" + std::to_string(i) + " = " + distinctTerms(i) + "\n";
    }
    synthesize(state, atfSource(pairInputs(), nodes, equations + "y = c\n"));
}
BENCHMARK(BM_FiftyNodesOf4096DistinctTerms)->Unit(benchmark::kMillisecond);

}  // namespace
