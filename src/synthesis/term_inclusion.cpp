/*
 * Gives each added term a signature, one bit per code modulo 64, and a bitmap slice in a shared
 * array when its codes span few words. properSubset rejects by size and signature, then compares
 * bitmaps word by word, or uses std::includes, which needs sorted codes, when either term lacks a
 * bitmap.
 */
#include "synthesis/term_inclusion.h"

#include <algorithm>

void TermInclusion::add(const CodedTerm& term) {
    Shape shape;
    for (LiteralCode code : term) shape.signature |= std::uint64_t{1} << (code & 63u);
    if (!term.empty()) {
        // Sorted codes make front and back the extremes: codes 70 and 200 span words 1 to 3, and
        // as 3 > 2 / 4 + 1 those two literals get no bitmap.
        const std::size_t first = term.front() / 64;
        const std::size_t words = term.back() / 64 - first + 1;
        // A bitmap only pays where it is no larger than a few bits per literal.
        if (words <= term.size() / 4 + 1) {
            shape.firstWord = first;
            shape.words = words;
            shape.offset = bitmaps_.size();
            bitmaps_.resize(bitmaps_.size() + words, 0);
            for (LiteralCode code : term) bitmaps_[shape.offset + code / 64 - first] |= std::uint64_t{1} << (code & 63u);
        }
    }
    shapes_.push_back(shape);
}

bool TermInclusion::properSubset(const std::vector<CodedTerm>& terms, std::size_t subset,
                                 std::size_t superset) const {
    const CodedTerm& small = terms[subset];
    const CodedTerm& large = terms[superset];
    const Shape& s = shapes_[subset];
    const Shape& l = shapes_[superset];
    if (small.size() >= large.size() || (s.signature & ~l.signature) != 0) return false;
    if (s.words == 0 || l.words == 0) return std::includes(large.begin(), large.end(), small.begin(), small.end());
    if (s.firstWord < l.firstWord || s.firstWord + s.words > l.firstWord + l.words) return false;
    const std::uint64_t* smallBits = bitmaps_.data() + s.offset;
    // Offsets the large bitmap to the small one's first word.
    const std::uint64_t* largeBits = bitmaps_.data() + l.offset + (s.firstWord - l.firstWord);
    for (std::size_t w = 0; w < s.words; ++w) {
        if ((smallBits[w] & ~largeBits[w]) != 0) return false;
    }
    return true;
}
