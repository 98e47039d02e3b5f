// Bit-parallel truth tables: 64 assignments per machine word, each shared
// node evaluated once per word.
#include "atf_truth_table.h"

#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <vector>

namespace atfcheck {
namespace {

// Gathers every Signal name reachable from e. The set of visited nodes skips a subtree reached
// again through sharing, and because firstDifference passes the same set to both calls, nodes
// common to both expressions are walked once.
void collectNames(const ExpressionPtr& e, std::set<const Expression*>& seen, std::set<std::string>& names) {
    if (!e || !seen.insert(e.get()).second) {
        return;
    }
    if (e->kind == ExpressionKind::Signal) {
        names.insert(e->name);
    }
    collectNames(e->left, seen, names);
    collectNames(e->right, seen, names);
}

// Evaluates an expression with each name bound to a 64-bit word, bit j being the value on row j of
// the current batch. Results are memoised by node address, so a shared node costs one evaluation
// per batch; the memo is only valid for the words it was built with, hence one evaluator per
// batch.
class WordEvaluator {
public:
    explicit WordEvaluator(const std::map<std::string, std::uint64_t>& values) : values_(values) {}

    std::uint64_t operator()(const ExpressionPtr& e) {
        if (!e) {
            throw std::runtime_error("absent expression");
        }
        const auto known = memo_.find(e.get());
        if (known != memo_.end()) {
            return known->second;
        }
        std::uint64_t word = 0;
        switch (e->kind) {
        case ExpressionKind::Signal:
            // at() throws for an unbound name; every Signal is bound here because the names come
            // from both expressions.
            word = values_.at(e->name);
            break;
        case ExpressionKind::Constant:
            // A constant is the same on all 64 rows, so it becomes all ones or all zeros.
            word = e->value ? ~std::uint64_t{0} : 0;
            break;
        case ExpressionKind::Not:
            word = ~(*this)(e->left);
            break;
        case ExpressionKind::And:
            word = (*this)(e->left) & (*this)(e->right);
            break;
        case ExpressionKind::Or:
            word = (*this)(e->left) | (*this)(e->right);
            break;
        case ExpressionKind::Xor:
            word = (*this)(e->left) ^ (*this)(e->right);
            break;
        }
        memo_.emplace(e.get(), word);
        return word;
    }

private:
    const std::map<std::string, std::uint64_t>& values_;
    std::unordered_map<const Expression*, std::uint64_t> memo_;
};

// Bit j of name i's word in batch w, for row w * 64 + j of a full table.
std::uint64_t exhaustiveWord(std::size_t i, std::uint64_t batch) {
    // Bit j of pattern i equals bit i of j, so the first six names count through rows 0 to 63
    // inside one word. Name i from 6 on is bit i - 6 of the batch, which is the same across the
    // word. Together, word bit j holds row batch * 64 + j of the full table.
    static constexpr std::uint64_t kLowPatterns[6] = {0xAAAAAAAAAAAAAAAAULL, 0xCCCCCCCCCCCCCCCCULL,
                                                      0xF0F0F0F0F0F0F0F0ULL, 0xFF00FF00FF00FF00ULL,
                                                      0xFFFF0000FFFF0000ULL, 0xFFFFFFFF00000000ULL};
    if (i < 6) {
        return kLowPatterns[i];
    }
    return ((batch >> (i - 6)) & 1U) != 0 ? ~std::uint64_t{0} : 0;
}

}  // namespace

std::optional<std::string> firstDifference(const ExpressionPtr& actual, const ExpressionPtr& expected) {
    std::set<const Expression*> seen;
    std::set<std::string> nameSet;
    collectNames(actual, seen, nameSet);
    collectNames(expected, seen, nameSet);
    const std::vector<std::string> names(nameSet.begin(), nameSet.end());
    // Example: 3 names give 8 rows in one batch; 18 names give 262144 rows in 4096 batches; more
    // names give 4096 random rows in 64 batches.
    const bool exhaustive = names.size() <= kExhaustiveNames;
    const std::uint64_t rows = exhaustive ? (std::uint64_t{1} << names.size()) : kSampledRows;
    const std::uint64_t batches = (rows + 63) / 64;
    // A fixed seed makes the sampled rows the same on every run, so a result repeats.
    std::mt19937_64 random(20240611);
    std::map<std::string, std::uint64_t> values;
    for (std::uint64_t batch = 0; batch < batches; ++batch) {
        for (std::size_t i = 0; i < names.size(); ++i) {
            values[names[i]] = exhaustive ? exhaustiveWord(i, batch) : random();
        }
        WordEvaluator evaluate(values);
        std::uint64_t differing = evaluate(actual) ^ evaluate(expected);
        // With fewer than 64 rows, the higher bits repeat earlier rows. The mask keeps only real
        // rows, so the first difference reported stays in the table; with no names, rows is 1 and
        // the mask is 1.
        if (rows < 64) {
            differing &= (std::uint64_t{1} << rows) - 1;
        }
        if (differing == 0) {
            continue;
        }
        // The lowest set bit is the earliest differing row. Example: for a & !b against a, rows 0
        // to 3 differ only at row 3, where a = 1 and b = 1.
        std::size_t bit = 0;
        while (((differing >> bit) & 1U) == 0) {
            ++bit;
        }
        std::string text;
        for (const std::string& name : names) {
            text += name + "=" + (((values[name] >> bit) & 1U) != 0 ? "1 " : "0 ");
        }
        // This evaluation comes from the memo, so it costs nothing new.
        return text + "gives " + (((evaluate(actual) >> bit) & 1U) != 0 ? "1" : "0");
    }
    return std::nullopt;
}

ExpressionPtr constantOf(bool value) { return Expression::constant(value); }
ExpressionPtr signalOf(const std::string& name) { return Expression::signal(name); }

namespace {
bool isConstant(const ExpressionPtr& e, bool value) {
    return e->kind == ExpressionKind::Constant && e->value == value;
}
}  // namespace

// Only constant operands are folded; a & !a stays a node. Operands must be non-null, since
// isConstant reads their kind.
ExpressionPtr andOf(const ExpressionPtr& a, const ExpressionPtr& b) {
    if (isConstant(a, false) || isConstant(b, false)) {
        return constantOf(false);
    }
    if (isConstant(a, true)) {
        return b;
    }
    return isConstant(b, true) ? a : Expression::binary(ExpressionKind::And, a, b);
}

ExpressionPtr orOf(const ExpressionPtr& a, const ExpressionPtr& b) {
    if (isConstant(a, true) || isConstant(b, true)) {
        return constantOf(true);
    }
    if (isConstant(a, false)) {
        return b;
    }
    return isConstant(b, false) ? a : Expression::binary(ExpressionKind::Or, a, b);
}

// A constant true operand turns into notOf, so x ^ 1 becomes a Not node with no Xor.
ExpressionPtr xorOf(const ExpressionPtr& a, const ExpressionPtr& b) {
    if (isConstant(a, false)) {
        return b;
    }
    if (isConstant(b, false)) {
        return a;
    }
    if (isConstant(a, true)) {
        return notOf(b);
    }
    if (isConstant(b, true)) {
        return notOf(a);
    }
    return Expression::binary(ExpressionKind::Xor, a, b);
}

// Only constants are folded; a double negation is kept as two Not nodes.
ExpressionPtr notOf(const ExpressionPtr& a) {
    if (a->kind == ExpressionKind::Constant) {
        return constantOf(!a->value);
    }
    return Expression::unary(ExpressionKind::Not, a);
}

}  // namespace atfcheck
