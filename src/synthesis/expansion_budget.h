// The size bound of a raw expansion, so that no expression can make the
// expansion run for ever or exhaust memory. Sizes are those of the raw
// expansion, counted exactly before each sum of products is built.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "ir/design.h"

inline constexpr std::uint64_t kExpansionTermBudget = 4096;
inline constexpr std::uint64_t kExpansionWidthBudget = 16384;

// Counts that no budget holds saturate instead of overflowing.
inline std::uint64_t saturatingSum(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t sum = a + b;  // wraps below a on overflow
    return sum < a ? UINT64_MAX : sum;
}
inline std::uint64_t saturatingProduct(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// The raw expansion's term count and the literal count of its widest term.
struct RawSize {
    std::uint64_t terms = 0;
    std::uint64_t width = 0;
};

// Counts the sizes of sums of products and, when it enforces the budget,
// raises prefix + " SOP expansion exceeds 4096 terms before simplification"
// for a size above 4096 terms or 16384 literals in a term. Counts that are
// not held to the budget saturate instead of overflowing.
class ExpansionBudget {
public:
    ExpansionBudget(std::string prefix, bool enforced) : prefix_(std::move(prefix)), enforced_(enforced) {}

    RawSize product(RawSize left, RawSize right) const;
    RawSize sum(RawSize left, RawSize right) const;
    // The complement of `count` terms whose raw lengths multiply to `complementTerms`.
    RawSize complement(std::uint64_t count, std::uint64_t complementTerms) const;

    [[noreturn]] void exceeded() const;

private:
    RawSize checked(RawSize size) const;

    std::string prefix_;
    bool enforced_;
};

// Raises the budget message when some sum of products that the expansion of
// expr builds holds more than 4096 terms or a term of more than 16384
// literals. A malformed tree raises the expansion's own messages, at the
// node where the expansion would.
void checkExpansionBudget(const ExpressionPtr& expr, const std::string& prefix);
