// The bracket notation of sums of products for tests: "[x, !y]" is a term,
// "[[x], [!y, w]]" a sum, "[]" the empty term or the empty sum.
#pragma once

#include <cctype>
#include <stdexcept>
#include <string>

#include "ir/design.h"
#include "ir/sop.h"

namespace sop_notation {

// Only the space character counts as a blank; tabs and newlines stay in place and will later fail
// a parse.
inline void skipBlanks(const std::string& text, std::size_t& at) {
    while (at < text.size() && text[at] == ' ') ++at;
}

// Skips blanks first, so "  ]" matches ']'; reaching the end of the text also throws, and the
// message carries the whole text rather than the position.
inline void expect(const std::string& text, std::size_t& at, char c) {
    skipBlanks(text, at);
    if (at >= text.size() || text[at] != c) throw std::invalid_argument("bad notation: " + text);
    ++at;
}

// Leaves `at` just past the term's closing bracket, so a caller can keep reading a sum. Commas are
// optional and a trailing one is accepted: "[x y]" and "[x, y,]" both give two literals.
inline RawTerm readTerm(const std::string& text, std::size_t& at) {
    RawTerm term;
    expect(text, at, '[');
    skipBlanks(text, at);
    while (at < text.size() && text[at] != ']') {
        RawLiteral literal;
        // The '!' must touch the name; in "[! x]" the name reads empty and the parse throws.
        if (text[at] == '!') {
            literal.negated = true;
            ++at;
        }
        // The cast keeps std::isalnum defined for bytes above 0x7F, which a plain char could make
        // negative.
        while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) {
            literal.name += text[at++];
        }
        // Also catches doubled commas: in "[x,,y]" the second comma starts a literal with no name.
        if (literal.name.empty()) throw std::invalid_argument("bad notation: " + text);
        term.push_back(literal);
        skipBlanks(text, at);
        if (at < text.size() && text[at] == ',') ++at;
        skipBlanks(text, at);
    }
    expect(text, at, ']');
    return term;
}

}  // namespace sop_notation

// Text after the closing bracket is never checked, so "[x] junk" parses as "[x]".
inline RawTerm term(const std::string& text) {
    std::size_t at = 0;
    return sop_notation::readTerm(text, at);
}

// Each term must be bracketed itself: "[[x], [!y, w]]" gives two terms, while "[x]" throws because
// 'x' is not '['.
inline RawSop sop(const std::string& text) {
    RawSop sum;
    std::size_t at = 0;
    sop_notation::expect(text, at, '[');
    sop_notation::skipBlanks(text, at);
    while (at < text.size() && text[at] != ']') {
        sum.push_back(sop_notation::readTerm(text, at));
        sop_notation::skipBlanks(text, at);
        if (at < text.size() && text[at] == ',') ++at;
        sop_notation::skipBlanks(text, at);
    }
    sop_notation::expect(text, at, ']');
    return sum;
}

namespace sop_notation {

// Writes the same notation the readers take, so a shown term parses back to the same literals.
template <typename Term>
std::string showTerm(const Term& term) {
    std::string text = "[";
    for (const auto& literal : term) {
        if (text.size() > 1) text += ", ";
        text += (literal.negated ? "!" : "") + literal.name;
    }
    return text + "]";
}

// Indexed access means Sum needs size() and operator[], not only iteration.
template <typename Sum>
std::string showSum(const Sum& sum) {
    std::string text = "[";
    for (std::size_t i = 0; i < sum.size(); ++i) {
        if (i > 0) text += ", ";
        text += showTerm(sum[i]);
    }
    return text + "]";
}

}  // namespace sop_notation

inline std::string show(const RawTerm& term) { return sop_notation::showTerm(term); }
inline std::string show(const ProductTerm& term) { return sop_notation::showTerm(term); }
inline std::string show(const RawSop& sum) { return sop_notation::showSum(sum); }
inline std::string show(const SumOfProducts& sum) { return sop_notation::showSum(sum); }

// Expression builders, through the factories only.
inline ExpressionPtr S(const std::string& name) { return Expression::signal(name); }
inline ExpressionPtr C(bool value) { return Expression::constant(value); }
inline ExpressionPtr Not(ExpressionPtr e) { return Expression::unary(ExpressionKind::Not, std::move(e)); }
inline ExpressionPtr And(ExpressionPtr a, ExpressionPtr b) {
    return Expression::binary(ExpressionKind::And, std::move(a), std::move(b));
}
inline ExpressionPtr Or(ExpressionPtr a, ExpressionPtr b) {
    return Expression::binary(ExpressionKind::Or, std::move(a), std::move(b));
}
inline ExpressionPtr Xor(ExpressionPtr a, ExpressionPtr b) {
    return Expression::binary(ExpressionKind::Xor, std::move(a), std::move(b));
}

// x0 ^ x1 ^ ... over `signals` distinct signals, nested to the left.
inline ExpressionPtr xorChain(int signals) {
    // xorChain(3) builds Xor(Xor(x0, x1), x2); any count of 1 or less yields x0 alone.
    ExpressionPtr expr = S("x0");
    for (int i = 1; i < signals; ++i) expr = Xor(expr, S("x" + std::to_string(i)));
    return expr;
}
