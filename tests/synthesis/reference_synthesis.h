// The expansion and the minimiser written exactly as the algorithm reads,
// step for step, with no shortcut: the yardstick for the fast versions.
// Recursive and quadratic, so for small inputs only.
#pragma once

#include <stdexcept>

#include "frontend/design.h"
#include "synthesis/sop.h"

namespace reference {

inline SumOfProducts complement(const SumOfProducts& sum) {
    if (sum.empty()) return SumOfProducts{ProductTerm{}};
    auto inverted = [](const ProductTerm& term) {
        SumOfProducts one;
        for (const Literal& literal : term) one.push_back(ProductTerm{Literal{literal.name, !literal.negated}});
        return one;
    };
    SumOfProducts result = inverted(sum[0]);
    for (std::size_t k = 1; k < sum.size(); ++k) {
        const SumOfProducts next = inverted(sum[k]);
        SumOfProducts product;
        for (const ProductTerm& r : result) {
            for (const ProductTerm& n : next) product.push_back(andProductTerms(r, n));
        }
        result = product;
    }
    return result;
}

inline SumOfProducts product(const SumOfProducts& left, const SumOfProducts& right) {
    SumOfProducts result;
    for (const ProductTerm& l : left) {
        for (const ProductTerm& r : right) result.push_back(andProductTerms(l, r));
    }
    return result;
}

inline SumOfProducts expand(const ExpressionPtr& expr) {
    if (!expr) throw std::runtime_error("Null logic expression");
    switch (expr->kind) {
        case ExpressionKind::Signal:
            return SumOfProducts{ProductTerm{Literal{expr->name, false}}};
        case ExpressionKind::Constant:
            return expr->value ? SumOfProducts{ProductTerm{}} : SumOfProducts{};
        case ExpressionKind::Not:
            return complement(expand(expr->left));
        case ExpressionKind::And: {
            const SumOfProducts l = expand(expr->left);
            return product(l, expand(expr->right));
        }
        case ExpressionKind::Or: {
            SumOfProducts result = expand(expr->left);
            const SumOfProducts r = expand(expr->right);
            result.insert(result.end(), r.begin(), r.end());
            return result;
        }
        case ExpressionKind::Xor: {
            const SumOfProducts l = expand(expr->left);
            const SumOfProducts r = expand(expr->right);
            SumOfProducts result = product(l, complement(r));
            const SumOfProducts second = product(complement(l), r);
            result.insert(result.end(), second.begin(), second.end());
            return result;
        }
    }
    throw std::runtime_error("Unknown expression type");
}

inline SumOfProducts minimize(const SumOfProducts& sum) {
    SumOfProducts list;
    for (const ProductTerm& original : sum) {
        ProductTerm copy = original;
        if (!normalizeProductTerm(copy)) continue;
        bool present = false;
        for (const ProductTerm& kept : list) present = present || sameProductTerm(kept, copy);
        if (!present) list.push_back(copy);
    }
    while (true) {
        bool changed = false;
        if (list.empty()) return list;

        bool mergedOne = false;
        for (std::size_t i = 0; i < list.size() && !mergedOne; ++i) {
            for (std::size_t j = i + 1; j < list.size() && !mergedOne; ++j) {
                ProductTerm merged;
                if (!mergeProductTerms(list[i], list[j], merged)) continue;
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                bool present = false;
                for (const ProductTerm& kept : list) present = present || sameProductTerm(kept, merged);
                if (!present) list.push_back(merged);
                mergedOne = true;
                changed = true;
            }
        }

        std::size_t k = 0;
        while (k < list.size()) {
            bool covered = false;
            for (std::size_t m = 0; m < list.size() && !covered; ++m) {
                covered = m != k && coversProductTerm(list[m], list[k]);
            }
            if (covered) {
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(k));
                changed = true;
            } else {
                ++k;
            }
        }
        if (!changed) return list;
    }
}

}  // namespace reference
