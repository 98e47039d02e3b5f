// The expansion and the minimiser written exactly as the algorithm reads,
// step for step, with no shortcut: the yardstick for the fast versions.
// Recursive and quadratic, so for small inputs only.
#pragma once

#include <stdexcept>

#include "ir/design.h"
#include "ir/sop.h"

namespace reference {

// Applies De Morgan. Each term becomes a sum of its inverted literals, and these sums are
// multiplied together term by term. For example, [[x, y], [w]] gives [[!x], [!y]] × [[!w]] = [[!x,
// !w], [!y, !w]]. An empty term inverts to an empty sum, which makes the whole result empty, that
// is constant 0.
inline RawSop complement(const RawSop& sum) {
    if (sum.empty()) return RawSop{RawTerm{}};
    auto inverted = [](const RawTerm& term) {
        RawSop one;
        for (const RawLiteral& literal : term) one.push_back(RawTerm{RawLiteral{literal.name, !literal.negated}});
        return one;
    };
    RawSop result = inverted(sum[0]);
    for (std::size_t k = 1; k < sum.size(); ++k) {
        const RawSop next = inverted(sum[k]);
        RawSop product;
        for (const RawTerm& r : result) {
            for (const RawTerm& n : next) product.push_back(andProductTerms(r, n));
        }
        result = product;
    }
    return result;
}

// Pairs each left term with each right term, left-major, so the sizes multiply; an empty side
// gives an empty result.
inline RawSop product(const RawSop& left, const RawSop& right) {
    RawSop result;
    for (const RawTerm& l : left) {
        for (const RawTerm& r : right) result.push_back(andProductTerms(l, r));
    }
    return result;
}

// Builds the raw sum with no simplification. A signal is one one-literal term, constant 1 is one
// empty term and constant 0 has no terms. XOR is built as l·!r followed by !l·r, so duplicates and
// contradictions stay in the result.
inline RawSop expand(const ExpressionPtr& expr) {
    if (!expr) throw std::runtime_error("Null logic expression");
    switch (expr->kind) {
        case ExpressionKind::Signal:
            return RawSop{RawTerm{RawLiteral{expr->name, false}}};
        case ExpressionKind::Constant:
            return expr->value ? RawSop{RawTerm{}} : RawSop{};
        case ExpressionKind::Not:
            return complement(expand(expr->left));
        case ExpressionKind::And: {
            const RawSop l = expand(expr->left);
            return product(l, expand(expr->right));
        }
        case ExpressionKind::Or: {
            RawSop result = expand(expr->left);
            const RawSop r = expand(expr->right);
            result.insert(result.end(), r.begin(), r.end());
            return result;
        }
        case ExpressionKind::Xor: {
            const RawSop l = expand(expr->left);
            const RawSop r = expand(expr->right);
            RawSop result = product(l, complement(r));
            const RawSop second = product(complement(l), r);
            result.insert(result.end(), second.begin(), second.end());
            return result;
        }
    }
    throw std::runtime_error("Unknown expression type");
}

// First normalises each term, drops any term for which normalizeProductTerm returns false and
// drops duplicates. Then it repeats one merge followed by a pass of removing covered terms, until
// a round changes nothing.
inline RawSop minimize(const RawSop& sum) {
    RawSop list;
    for (const RawTerm& original : sum) {
        RawTerm copy = original;
        if (!normalizeProductTerm(copy)) continue;
        bool present = false;
        for (const RawTerm& kept : list) present = present || sameProductTerm(kept, copy);
        if (!present) list.push_back(copy);
    }
    while (true) {
        bool changed = false;
        if (list.empty()) return list;

        bool mergedOne = false;
        // At most one merge per round: the pair is removed and the merged term is appended unless
        // it is already present, so the indices are never reused after an erase.
        for (std::size_t i = 0; i < list.size() && !mergedOne; ++i) {
            for (std::size_t j = i + 1; j < list.size() && !mergedOne; ++j) {
                RawTerm merged;
                if (!mergeProductTerms(list[i], list[j], merged)) continue;
                // j is greater than i, so j is erased first to keep position i valid.
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(j));
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                bool present = false;
                for (const RawTerm& kept : list) present = present || sameProductTerm(kept, merged);
                if (!present) list.push_back(merged);
                mergedOne = true;
                changed = true;
            }
        }

        std::size_t k = 0;
        while (k < list.size()) {
            bool covered = false;
            for (std::size_t m = 0; m < list.size() && !covered; ++m) {
                // m != k keeps a term from counting as covered by itself; the index k advances
                // only when nothing is erased.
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
