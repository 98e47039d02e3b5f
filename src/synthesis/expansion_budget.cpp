#include "synthesis/expansion_budget.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

#include "synthesis/expression_fold.h"

namespace {

// Upper bounds of a sum of products: its term count and its widest term.
struct SopSize {
    std::uint64_t terms = 0;
    std::uint64_t width = 0;
};

std::runtime_error budgetExceeded(const std::string& prefix) {
    return std::runtime_error(prefix + " SOP expansion exceeds 4096 terms before simplification");
}

class BudgetCheck {
public:
    explicit BudgetCheck(const std::string& prefix) : prefix_(prefix) {}

    SopSize checked(SopSize size) const {
        if (size.terms > kExpansionTermBudget || size.width > kExpansionWidthBudget) throw budgetExceeded(prefix_);
        return size;
    }

    // A complement picks one literal from each of t terms of at most w
    // literals: at most w^t terms of t literals.
    SopSize complement(SopSize size) const {
        if (size.terms == 0) return SopSize{1, 0};
        std::uint64_t terms = 1;
        for (std::uint64_t i = 0; i < size.terms && terms != 0; ++i) {
            terms *= size.width;
            if (terms > kExpansionTermBudget) throw budgetExceeded(prefix_);
        }
        return checked(SopSize{terms, size.terms});
    }

    SopSize product(SopSize left, SopSize right) const {
        return checked(SopSize{left.terms * right.terms, left.width + right.width});
    }

    SopSize sum(SopSize left, SopSize right) const {
        return checked(SopSize{left.terms + right.terms, std::max(left.width, right.width)});
    }

    // Counted as the expansion builds it: L·R' followed by L'·R.
    SopSize exclusiveOr(SopSize left, SopSize right) const {
        const SopSize leftComplement = complement(left);
        const SopSize rightComplement = complement(right);
        const SopSize first = product(left, rightComplement);
        const SopSize second = product(leftComplement, right);
        return sum(first, second);
    }

private:
    const std::string& prefix_;
};

}  // namespace

void checkExpansionBudget(const ExpressionPtr& expr, const std::string& prefix) {
    const BudgetCheck budget(prefix);
    foldExpression<SopSize>(
        expr,
        [](const Expression& node) {
            if (node.kind == ExpressionKind::Signal) return SopSize{1, 1};
            return node.value ? SopSize{1, 0} : SopSize{0, 0};
        },
        [&budget](const Expression&, SopSize operand) { return budget.complement(operand); },
        [&budget](const Expression& node, SopSize left, SopSize right) {
            switch (node.kind) {
                case ExpressionKind::And:
                    return budget.product(left, right);
                case ExpressionKind::Or:
                    return budget.sum(left, right);
                default:
                    return budget.exclusiveOr(left, right);
            }
        });
}
