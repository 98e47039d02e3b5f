#include "synthesis/expansion_budget.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "synthesis/bounded_expansion.h"

void ExpansionBudget::exceeded() const {
    throw std::runtime_error(prefix_ + " SOP expansion exceeds 4096 terms before simplification");
}

RawSize ExpansionBudget::checked(RawSize size) const {
    if (enforced_ && (size.terms > kExpansionTermBudget || size.width > kExpansionWidthBudget)) exceeded();
    return size;
}

std::uint64_t ExpansionBudget::times(std::uint64_t a, std::uint64_t b) const {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    return b != 0 && a > kMax / b ? kMax : a * b;
}

RawSize ExpansionBudget::product(RawSize left, RawSize right) const {
    if (left.terms == 0 || right.terms == 0) return RawSize{};
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t width = left.width > kMax - right.width ? kMax : left.width + right.width;
    return checked(RawSize{times(left.terms, right.terms), width});
}

RawSize ExpansionBudget::sum(RawSize left, RawSize right) const {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::uint64_t terms = left.terms > kMax - right.terms ? kMax : left.terms + right.terms;
    return checked(RawSize{terms, std::max(left.width, right.width)});
}

RawSize ExpansionBudget::complement(std::uint64_t count, std::uint64_t lengthProduct) const {
    if (count == 0) return RawSize{1, 0};
    // One literal from each term: an empty term leaves nothing to pick.
    if (lengthProduct == 0) return RawSize{};
    return checked(RawSize{lengthProduct, count});
}

void checkExpansionBudget(const ExpressionPtr& expr, const std::string& prefix) {
    expandForMinimizer(expr, ExpansionBudget(prefix, true));
}
