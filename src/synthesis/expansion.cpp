/*
 * Expands an expression tree into a raw sum of products of literal codes, exactly as written: an
 * AND concatenates the literals of each pair of terms, an OR appends, and NOT and XOR go through
 * the De Morgan complement, with nothing deduplicated or simplified. The name-level entry points
 * build a table, run the coded routines and decode the result.
 */
#include "synthesis/expansion.h"

#include <iterator>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ir/hash_key.h"
#include "synthesis/coded_sop.h"
#include "synthesis/expression_fold.h"

namespace {

// Left-major order, |L|·|R| terms, each holding l's literals then r's, repeats and contradictions
// kept; an empty operand gives an empty product.
CodedSop productOf(const CodedSop& left, const CodedSop& right) {
    CodedSop product;
    product.reserve(left.size() * right.size());
    for (const CodedTerm& l : left) {
        for (const CodedTerm& r : right) {
            CodedTerm& term = product.emplace_back();
            term.reserve(l.size() + r.size());
            term.insert(term.end(), l.begin(), l.end());
            term.insert(term.end(), r.begin(), r.end());
        }
    }
    return product;
}

void append(CodedSop& to, CodedSop&& from) {
    if (to.empty()) {
        to = std::move(from);
        return;
    }
    // Grows geometrically: an OR chain appends to one list thousands of times.
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

CodedSop complementCoded(const CodedSop& sop) {
    // The complement of constant 0 is one empty term, constant 1.
    if (sop.empty()) return CodedSop{CodedTerm{}};
    // An empty term anywhere leaves nothing to pick from: the product is empty.
    for (const CodedTerm& term : sop) {
        if (term.empty()) return CodedSop{};
    }
    // One inverted literal from each term, in the order of the terms; the
    // choice in the last term varies fastest.
    std::vector<std::size_t> choice(sop.size(), 0);
    CodedSop complement;
    while (true) {
        CodedTerm& term = complement.emplace_back();
        term.reserve(sop.size());
        // XOR 1 flips the low bit, turning each picked literal into its complement.
        for (std::size_t k = 0; k < sop.size(); ++k) term.push_back(sop[k][choice[k]] ^ 1u);
        std::size_t k = sop.size();
        // Odometer step: a digit that wraps resets and carries left; for terms {a, b} and {c} the
        // picks give a'c', then b'c', then the carry reaches k = 0, so the count is the product of
        // the term lengths.
        while (k > 0 && ++choice[k - 1] == sop[k - 1].size()) {
            choice[k - 1] = 0;
            --k;
        }
        if (k == 0) return complement;
    }
}

CodedExpansion expandCoded(const ExpressionPtr& expr) {
    // Signals are numbered as they are met, and renumbered in literal order at the end.
    NameMap<std::string_view, LiteralCode> numbers;
    std::vector<std::string> names;
    CodedSop sop = foldExpression<CodedSop>(
        expr,
        [&numbers, &names](const Expression& node) {
            if (node.kind == ExpressionKind::Signal) {
                // A signal's temporary number is the index at which it was first met; later
                // meetings reuse it.
                const auto [entry, added] = numbers.try_emplace(node.name, static_cast<LiteralCode>(names.size()));
                if (added) names.push_back(node.name);
                return CodedSop{CodedTerm{entry->second * 2}};
            }
            // A true constant is one empty term, a false one the empty sum.
            return node.value ? CodedSop{CodedTerm{}} : CodedSop{};
        },
        [](const Expression&, CodedSop operand) { return complementCoded(operand); },
        [](const Expression& node, CodedSop left, CodedSop right) {
            switch (node.kind) {
                case ExpressionKind::And:
                    return productOf(left, right);
                case ExpressionKind::Or:
                    append(left, std::move(right));
                    return left;
                default: {
                    // Xor: L·R' followed by L'·R.
                    const CodedSop leftComplement = complementCoded(left);
                    const CodedSop rightComplement = complementCoded(right);
                    CodedSop result = productOf(left, rightComplement);
                    append(result, productOf(leftComplement, right));
                    return result;
                }
            }
        });

    // names is copied into the table, which orders it, and stays in meeting order for the map
    // below.
    SignalTable signals(names);
    std::vector<LiteralCode> renumbered(names.size());
    for (std::size_t met = 0; met < names.size(); ++met) renumbered[met] = signals.code(names[met], false);
    for (CodedTerm& term : sop) {
        // renumbered holds plain, even codes, so the OR restores the negation bit: a signal met
        // first but third in literal order goes, negated, from 1 to 5.
        for (LiteralCode& code : term) code = renumbered[code / 2] | (code & 1u);
    }
    return CodedExpansion{std::move(signals), std::move(sop)};
}

RawSop toSumOfProducts(const ExpressionPtr& expr) {
    return sumOfProductsOf(expr);
}

RawSop sumOfProductsOf(const ExpressionPtr& expr) {
    const CodedExpansion expansion = expandCoded(expr);
    // decodeRaw turns each code back into a name and polarity, term for term.
    return expansion.signals.decodeRaw(expansion.sop);
}

RawSop complementSumOfProducts(const RawSop& sop) {
    const SignalTable signals = signalTableOf(sop);
    // The table holds just the names the sum uses, so the complement's codes decode against the
    // same list.
    return signals.decodeRaw(complementCoded(signals.encode(sop)));
}
