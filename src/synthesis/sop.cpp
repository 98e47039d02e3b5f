/*
 * Works on product terms held as literal vectors: normalizeProductTerm sorts a term and removes
 * repeats, the equality and merge tests compare literals position by position and so expect
 * normalized terms, and andProductTerms only concatenates.
 */
#include "synthesis/sop.h"

#include <algorithm>
#include <cstddef>

namespace {

// Names compare as unsigned bytes (std::char_traits<char> guarantees that),
// a proper prefix first; the plain literal of a signal precedes its complement.
bool literalLess(const Literal& p, const Literal& q) {
    const int order = p.name.compare(q.name);
    if (order != 0) return order < 0;
    return !p.negated && q.negated;
}

}  // namespace

// Sorting puts a signal's literals side by side, so a check against the last kept one finds both
// repeats and clashes: {b, a, !a} sorts to {a, !a, b} and returns false, leaving the term sorted
// but with its repeats.
bool normalizeProductTerm(ProductTerm& term) {
    if (term.empty()) return true;
    std::sort(term.begin(), term.end(), literalLess);
    ProductTerm kept;
    kept.reserve(term.size());
    for (const Literal& literal : term) {
        if (!kept.empty() && kept.back().name == literal.name) {
            if (kept.back().negated != literal.negated) return false;
            continue;
        }
        kept.push_back(literal);
    }
    term = std::move(kept);
    return true;
}

bool sameProductTerm(const ProductTerm& a, const ProductTerm& b) {
    return a == b;
}

bool coversProductTerm(const ProductTerm& a, const ProductTerm& b) {
    if (a.size() > b.size()) return false;
    for (const Literal& literal : a) {
        if (std::find(b.begin(), b.end(), literal) == b.end()) return false;
    }
    return true;
}

// Position by position, names must match and exactly one polarity may differ: {a, b} and {a, !b}
// give {a}; merged may hold a partial result when false is returned.
bool mergeProductTerms(const ProductTerm& a, const ProductTerm& b, ProductTerm& merged) {
    if (a.size() != b.size()) return false;
    merged.clear();
    if (a.empty()) return false;
    std::size_t differences = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name) return false;
        if (a[i].negated == b[i].negated) {
            merged.push_back(a[i]);
        } else if (++differences > 1) {
            return false;
        }
    }
    return differences == 1;
}

ProductTerm andProductTerms(const ProductTerm& a, const ProductTerm& b) {
    ProductTerm product;
    product.reserve(a.size() + b.size());
    product.insert(product.end(), a.begin(), a.end());
    product.insert(product.end(), b.begin(), b.end());
    return product;
}
