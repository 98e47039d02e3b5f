// How synthesis (the expansion of one expression, then its minimisation)
// grows with chains of operators. Each row times its chain at three lengths,
// each twice the one before: t_1N, t_2N and t_4N in microseconds, and
// per_doubling, the mean factor from one length to the next, about 2 where
// the row grows linearly. Rows are OperatorGrowth/<op>/<base>/<leaning>/N:<N>:
// - op, applied N times to the base X: `!`; `& x`, a new literal each link;
//   `& a`, every link the same literal, one that the base holds; `& 1`;
//   `| x`; `| 0`; `^ 1`; `^ 0`; `^ x`;
// - base: one literal; the balanced OR of 2000 signals; their balanced AND;
//   the AND of twelve (a_i | b_i) factors, 4096 terms;
// - leaning: left `((X op y) op y) ...`; right `y op (y op (... X))`; or
//   either under one `!`, which expands it in the form a complement's
//   operand takes. A chain of `!` is plain or under one more.
// Cut AND chains, rows OperatorGrowth/<cut>/<base>/<leaning>/N:<N>: the base
// ANDed N times, each link with the next block signal of a fixed shuffled order;
// - cut: uncut; or ORed after every k = 1, 3 or 32 links with `| 0`
//   (cut_0_every<k>), a new literal each cut (cut_x_every<k>) or `| (a & b)`
//   (cut_ab_every<k>);
// - base: wide_factors12 or wide_factors11, the AND of twelve or eleven
//   (P_k | Q_k) factors, P_k and Q_k ANDs of blocks of signals: 4096 or 2048
//   terms, each block signal held by half of them;
// - leaning: left `(((X & s) & s) | c) & s ...`; right `s & (c | (s & (s & X)))`.
// `refused` counts the lengths whose expansion the budget refuses.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <functional>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ir/design.h"
#include "synthesis/bounded_expansion.h"
#include "synthesis/coded_sop.h"
#include "synthesis/expansion_budget.h"

namespace {

constexpr std::size_t kFirstLength = 1000;
constexpr std::size_t kLengths = 3;

const std::string kRefused = "bench SOP expansion exceeds 4096 terms before simplification";

// The balanced tree of `kind` over the signals s<first> .. s<first + count - 1>.
ExpressionPtr balanced(ExpressionKind kind, std::size_t first, std::size_t count) {
    if (count == 1) return Expression::signal("s" + std::to_string(first));
    const std::size_t half = count / 2;
    return Expression::binary(kind, balanced(kind, first, half), balanced(kind, first + half, count - half));
}

ExpressionPtr twelveFactors() {
    ExpressionPtr product;
    for (int i = 0; i < 12; ++i) {
        ExpressionPtr factor = Expression::binary(ExpressionKind::Or, Expression::signal("a" + std::to_string(i)),
                                                  Expression::signal("b" + std::to_string(i)));
        product = product ? Expression::binary(ExpressionKind::And, product, factor) : factor;
    }
    return product;
}

struct Base {
    const char* name;
    ExpressionPtr (*build)();
    const char* held;
};

const Base kBases[] = {
    {"literal", [] { return Expression::signal("s0"); }, "s0"},
    {"sum2000", [] { return balanced(ExpressionKind::Or, 0, 2000); }, "s0"},
    {"product2000", [] { return balanced(ExpressionKind::And, 0, 2000); }, "s0"},
    {"factors12", twelveFactors, "a0"},
};

enum class Operand { Fresh, Held, Zero, One };

struct Operator {
    const char* name;
    ExpressionKind kind;
    Operand operand;
};

// Words in the names: `|` and `^` would have to be escaped in a filter.
const Operator kOperators[] = {
    {"not", ExpressionKind::Not, Operand::Fresh},   {"and_x", ExpressionKind::And, Operand::Fresh},
    {"and_a", ExpressionKind::And, Operand::Held},  {"and_1", ExpressionKind::And, Operand::One},
    {"or_x", ExpressionKind::Or, Operand::Fresh},   {"or_0", ExpressionKind::Or, Operand::Zero},
    {"xor_1", ExpressionKind::Xor, Operand::One},   {"xor_0", ExpressionKind::Xor, Operand::Zero},
    {"xor_x", ExpressionKind::Xor, Operand::Fresh},
};

enum class Leaning { Left, Right, LeftUnderNot, RightUnderNot };

std::vector<Leaning> leaningsOf(const Operator& op) {
    if (op.kind == ExpressionKind::Not) return {Leaning::Left, Leaning::LeftUnderNot};
    return {Leaning::Left, Leaning::Right, Leaning::LeftUnderNot, Leaning::RightUnderNot};
}

std::string leaningName(const Operator& op, Leaning leaning) {
    const bool isNot = op.kind == ExpressionKind::Not;
    switch (leaning) {
        case Leaning::Left:
            return isNot ? "plain" : "left";
        case Leaning::Right:
            return "right";
        case Leaning::LeftUnderNot:
            return isNot ? "under_not" : "left_under_not";
        case Leaning::RightUnderNot:
            return "right_under_not";
    }
    return "";
}

// A new node for every link, as the parser gives each occurrence its own:
// the expansion folds a shared node only once.
ExpressionPtr operandOf(const Operator& op, const Base& base, std::size_t link) {
    switch (op.operand) {
        case Operand::Fresh:
            return Expression::signal("x" + std::to_string(link));
        case Operand::Held:
            return Expression::signal(base.held);
        case Operand::Zero:
            return Expression::constant(false);
        case Operand::One:
            return Expression::constant(true);
    }
    return nullptr;
}

ExpressionPtr chained(const Operator& op, const Base& base, Leaning leaning, std::size_t length) {
    ExpressionPtr expr = base.build();
    for (std::size_t link = 0; link < length; ++link) {
        if (op.kind == ExpressionKind::Not) {
            expr = Expression::unary(ExpressionKind::Not, expr);
        } else if (leaning == Leaning::Right || leaning == Leaning::RightUnderNot) {
            expr = Expression::binary(op.kind, operandOf(op, base, link), expr);
        } else {
            expr = Expression::binary(op.kind, expr, operandOf(op, base, link));
        }
    }
    if (leaning == Leaning::LeftUnderNot || leaning == Leaning::RightUnderNot) {
        expr = Expression::unary(ExpressionKind::Not, expr);
    }
    return expr;
}

// Enough block signals for every link of the longest chain, 4000, and to
// spare: a block that the chain took whole would make terms equal.
constexpr std::size_t kBlockWidth = 200;

ExpressionPtr wideFactors(std::size_t factors) {
    ExpressionPtr product;
    for (std::size_t k = 0; k < factors; ++k) {
        ExpressionPtr p = balanced(ExpressionKind::And, 2 * k * kBlockWidth, kBlockWidth);
        ExpressionPtr q = balanced(ExpressionKind::And, (2 * k + 1) * kBlockWidth, kBlockWidth);
        ExpressionPtr factor = Expression::binary(ExpressionKind::Or, p, q);
        product = product ? Expression::binary(ExpressionKind::And, product, factor) : factor;
    }
    return product;
}

struct WideBase {
    const char* name;
    std::size_t factors;
};

const WideBase kWideBases[] = {{"wide_factors12", 12}, {"wide_factors11", 11}};

enum class Cut { None, Zero, Fresh, Pair };

struct CutChain {
    std::string name;
    Cut cut;
    std::size_t every;
};

std::vector<CutChain> cutChains() {
    const std::pair<Cut, const char*> cuts[] = {{Cut::Zero, "cut_0"}, {Cut::Fresh, "cut_x"}, {Cut::Pair, "cut_ab"}};
    std::vector<CutChain> chains{{"uncut", Cut::None, 0}};
    for (const auto& [cut, name] : cuts) {
        for (std::size_t every : {1, 3, 32}) {
            chains.push_back({std::string(name) + "_every" + std::to_string(every), cut, every});
        }
    }
    return chains;
}

// A new node for every cut, as for every link.
ExpressionPtr cutOperand(Cut cut, std::size_t link) {
    switch (cut) {
        case Cut::Zero:
            return Expression::constant(false);
        case Cut::Fresh:
            return Expression::signal("x" + std::to_string(link));
        case Cut::Pair:
            return Expression::binary(ExpressionKind::And, Expression::signal("a"), Expression::signal("b"));
        case Cut::None:
            break;
    }
    return nullptr;
}

// Every length takes its links from the front of the same order.
ExpressionPtr cutChained(const CutChain& chain, const WideBase& base, Leaning leaning, std::size_t length) {
    std::vector<std::size_t> order(2 * base.factors * kBlockWidth);
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 random(29);
    std::shuffle(order.begin(), order.end(), random);
    const bool right = leaning == Leaning::Right;
    ExpressionPtr expr = wideFactors(base.factors);
    for (std::size_t link = 0; link < length; ++link) {
        ExpressionPtr signal = Expression::signal("s" + std::to_string(order[link]));
        expr = right ? Expression::binary(ExpressionKind::And, signal, expr)
                     : Expression::binary(ExpressionKind::And, expr, signal);
        if (chain.cut != Cut::None && (link + 1) % chain.every == 0) {
            ExpressionPtr operand = cutOperand(chain.cut, link);
            expr = right ? Expression::binary(ExpressionKind::Or, operand, expr)
                         : Expression::binary(ExpressionKind::Or, expr, operand);
        }
    }
    return expr;
}

// False when the budget refuses the expansion.
bool synthesize(benchmark::State& state, const ExpressionPtr& expr) {
    try {
        SetExpansion expansion = expandForMinimizer(expr, ExpansionBudget("bench", true));
        benchmark::DoNotOptimize(minimizeCoded(std::move(expansion.sop)));
        return true;
    } catch (const std::runtime_error& error) {
        if (error.what() != kRefused) state.SkipWithError(error.what());
        return false;
    }
}

using ChainOf = std::function<ExpressionPtr(std::size_t length)>;

void measureGrowth(benchmark::State& state, const ChainOf& chainOf) {
    std::vector<ExpressionPtr> chains;
    for (std::size_t k = 0; k < kLengths; ++k) chains.push_back(chainOf(kFirstLength << k));
    // The fastest run of each length, the one least disturbed by the rest of the machine.
    std::array<double, kLengths> fastest;
    fastest.fill(HUGE_VAL);
    int refused = 0;
    for (auto _ : state) {
        double total = 0;
        refused = 0;
        for (std::size_t k = 0; k < kLengths; ++k) {
            const auto start = std::chrono::steady_clock::now();
            if (!synthesize(state, chains[k])) ++refused;
            const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
            total += seconds.count();
            fastest[k] = std::min(fastest[k], seconds.count());
        }
        state.SetIterationTime(total);
    }
    state.counters["t_1N"] = fastest[0] * 1e6;
    state.counters["t_2N"] = fastest[1] * 1e6;
    state.counters["t_4N"] = fastest[2] * 1e6;
    state.counters["per_doubling"] = std::sqrt(fastest[2] / fastest[0]);
    state.counters["refused"] = refused;
}

void registerRow(const std::string& row, const std::string& base, const std::string& leaning, ChainOf chainOf) {
    const std::string name =
        "OperatorGrowth/" + row + "/" + base + "/" + leaning + "/N:" + std::to_string(kFirstLength);
    benchmark::RegisterBenchmark(name.c_str(),
                                 [chainOf = std::move(chainOf)](benchmark::State& state) {
                                     measureGrowth(state, chainOf);
                                 })
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

struct Registration {
    Registration() {
        for (const Operator& op : kOperators) {
            for (const Base& base : kBases) {
                for (Leaning leaning : leaningsOf(op)) {
                    registerRow(op.name, base.name, leaningName(op, leaning),
                                [&op, &base, leaning](std::size_t length) {
                                    return chained(op, base, leaning, length);
                                });
                }
            }
        }
        for (const CutChain& chain : cutChains()) {
            for (const WideBase& base : kWideBases) {
                for (Leaning leaning : {Leaning::Left, Leaning::Right}) {
                    registerRow(chain.name, base.name, leaning == Leaning::Left ? "left" : "right",
                                [chain, &base, leaning](std::size_t length) {
                                    return cutChained(chain, base, leaning, length);
                                });
                }
            }
        }
    }
};

const Registration registration;

}  // namespace
