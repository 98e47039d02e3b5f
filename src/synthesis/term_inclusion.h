// Quick tests of whether one normalised coded term's literals are a proper
// subset of another's, for the minimiser's absorption of covered terms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "synthesis/coded_sop.h"

class TermInclusion {
public:
    // Terms are numbered in the order they are added.
    void add(const CodedTerm& term);

    // One bit per literal, modulo 64: a term with a bit outside another's signature is no subset of it.
    std::uint64_t signature(std::size_t index) const { return shapes_[index].signature; }

    // True when term `subset` has fewer literals than term `superset` and all of them occur in it.
    bool properSubset(const std::vector<CodedTerm>& terms, std::size_t subset, std::size_t superset) const;

private:
    // A term whose literal codes lie densely also gets a bitmap of the words
    // it spans, so that a wide term is compared 64 codes at a time.
    struct Shape {
        std::uint64_t signature = 0;
        std::size_t firstWord = 0;
        std::size_t words = 0;  // 0: no bitmap
        std::size_t offset = 0;  // of the bitmap in bitmaps_
    };

    std::vector<Shape> shapes_;
    std::vector<std::uint64_t> bitmaps_;
};
