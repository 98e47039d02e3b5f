/*
 * Handles product terms in two forms. A RawTerm is a vector of named literals, normalised by
 * sorting. A ProductTerm is a bitset over a sorted SignalNames table, where signal number n owns
 * bit 2n for its plain literal and 2n+1 for its complement. termOf builds a fresh table from a
 * term's own names and then sets one bit per literal. The RawTerm helpers below compare literals
 * position by position, so they expect terms normalised by normalizeProductTerm.
 */
#include "ir/sop.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

// Names compare as unsigned bytes (std::char_traits<char> guarantees that),
// a proper prefix first; the plain literal of a signal precedes its complement.
bool literalLess(const RawLiteral& p, const RawLiteral& q) {
    const int order = p.name.compare(q.name);
    if (order != 0) return order < 0;
    // For X and !X only the pair (plain, negated) returns true, so X sorts first.
    return !p.negated && q.negated;
}

template <typename Literals>
ProductTerm termOf(const Literals& literals) {
    std::vector<std::string> names;
    names.reserve(literals.size());
    for (const auto& literal : literals) names.push_back(literal.name);
    auto table = std::make_shared<const SignalNames>(std::move(names));
    std::vector<std::uint64_t> bits;
    for (const auto& literal : literals) {
        // numberOf always finds the name, since the table was built from these same names.
        // Example: literals B and !A give the table A=0, B=1; !A becomes code 0*2+1=1 and B
        // becomes code 2, both in word 0.
        const std::uint32_t code = *table->numberOf(literal.name) * 2 + (literal.negated ? 1 : 0);
        // Grows the word vector to reach the code; code 130 lies in word 2, so the vector needs
        // three words.
        if (bits.size() <= code / 64) bits.resize(code / 64 + 1, 0);
        bits[code / 64] |= std::uint64_t{1} << (code % 64);
    }
    return ProductTerm(std::move(table), std::move(bits));
}

}  // namespace

SignalNames::SignalNames(std::vector<std::string> names) : names_(std::move(names)) {
    // std::string orders as unsigned bytes with a proper prefix first: the literal order.
    std::sort(names_.begin(), names_.end());
    // Repeated names collapse to one number, so X and !X share a signal number and differ only in
    // the low bit.
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
}

std::optional<std::uint32_t> SignalNames::numberOf(std::string_view name) const {
    // The heterogeneous comparator lets a std::string be compared with the string_view without
    // building a temporary string.
    const auto found = std::lower_bound(names_.begin(), names_.end(), name,
                                        [](const std::string& a, std::string_view b) { return a < b; });
    if (found == names_.end() || *found != name) return std::nullopt;
    return static_cast<std::uint32_t>(found - names_.begin());
}

ProductTerm::ProductTerm(std::initializer_list<Literal> literals) : ProductTerm(termOf(literals)) {}

ProductTerm::ProductTerm(const RawTerm& literals) : ProductTerm(termOf(literals)) {}

ProductTerm::ProductTerm(SharedSignalNames names, std::vector<std::uint64_t> bits)
    : ProductTerm(std::make_shared<const SumTable>(SumTable{std::move(names), {}}), std::move(bits)) {}

ProductTerm::ProductTerm(std::shared_ptr<const SumTable> table, std::vector<std::uint64_t> own) : own_(std::move(own)) {
    while (!own_.empty() && own_.back() == 0) own_.pop_back();
    own_.shrink_to_fit();
    std::size_t common = table->common.size();
    while (common > 0 && table->common[common - 1] == 0) --common;
    // Example: two own words and common words [w, 0, 0] give common 1, so words_ is 2.
    words_ = std::max(own_.size(), common);
    // The table is held only when some word is set in either source; an empty product keeps none.
    if (words_ > 0) table_ = std::move(table);
}

std::size_t ProductTerm::size() const {
    std::size_t count = 0;
    // Each set bit is one literal, so the popcount over words_ is the literal count.
    for (std::size_t at = 0; at < words_; ++at) count += static_cast<std::size_t>(std::popcount(word(at)));
    return count;
}

std::uint32_t ProductTerm::nextLiteral(std::uint32_t from) const {
    std::size_t at = from / 64;
    if (at >= words_) return endLiteral();
    // Masks off the bits below from within its word; from=70 keeps bits 6 and up of word 1.
    std::uint64_t rest = word(at) & (~std::uint64_t{0} << (from % 64));
    while (rest == 0) {
        if (++at == words_) return endLiteral();
        rest = word(at);
    }
    // Returns the code of the first literal at or after from, or endLiteral() once the words are
    // exhausted.
    return static_cast<std::uint32_t>(at * 64 + static_cast<std::size_t>(std::countr_zero(rest)));
}

Literal ProductTerm::operator[](std::size_t i) const {
    Iterator at = begin();
    // Steps i literals from the start, so the cost grows with i.
    std::advance(at, static_cast<std::ptrdiff_t>(i));
    return *at;
}

bool operator==(const ProductTerm& a, const ProductTerm& b) {
    // With one shared table the trimmed own words decide; otherwise the literals are compared one
    // by one through the iterators.
    if (a.table_ == b.table_) return a.own_ == b.own_;
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool normalizeProductTerm(RawTerm& term) {
    // The empty product has no literals to sort or check and is kept as it is.
    if (term.empty()) return true;
    std::sort(term.begin(), term.end(), literalLess);
    RawTerm kept;
    kept.reserve(term.size());
    for (const RawLiteral& literal : term) {
        if (!kept.empty() && kept.back().name == literal.name) {
            // X and !X in one product can never both hold; returns false and leaves term
            // unchanged.
            if (kept.back().negated != literal.negated) return false;
            // A repeated literal is dropped, so A·A becomes A.
            continue;
        }
        kept.push_back(literal);
    }
    term = std::move(kept);
    return true;
}

bool sameProductTerm(const RawTerm& a, const RawTerm& b) {
    // Exact element equality, so terms with the same literals in a different order count as
    // different.
    return a == b;
}

bool coversProductTerm(const RawTerm& a, const RawTerm& b) {
    // a covers b when each literal of a also appears in b; a longer a cannot, which the size test
    // rejects early.
    if (a.size() > b.size()) return false;
    for (const RawLiteral& literal : a) {
        if (std::find(b.begin(), b.end(), literal) == b.end()) return false;
    }
    return true;
}

bool mergeProductTerms(const RawTerm& a, const RawTerm& b, RawTerm& merged) {
    if (a.size() != b.size()) return false;
    merged.clear();
    // Two empty terms have nothing to merge, so the result is false.
    if (a.empty()) return false;
    std::size_t differences = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Names must match position by position, which holds only for normalised terms over the
        // same signals.
        if (a[i].name != b[i].name) return false;
        if (a[i].negated == b[i].negated) {
            merged.push_back(a[i]);
        } else if (++differences > 1) {
            return false;
        }
    }
    // A·B with A·!B differ once and merge into A; A·B with !A·!B differ twice and fail.
    return differences == 1;
}

RawTerm andProductTerms(const RawTerm& a, const RawTerm& b) {
    // Concatenates only, so the product may be unsorted and may hold duplicates or X·!X;
    // normalizeProductTerm sorts it and drops duplicates or rejects the contradiction.
    RawTerm product;
    product.reserve(a.size() + b.size());
    product.insert(product.end(), a.begin(), a.end());
    product.insert(product.end(), b.begin(), b.end());
    return product;
}
