// The live terms of a list by literal: for each literal, the set of live
// terms that hold it, as a column of bits over term positions. The terms
// that hold every literal of a term are then found by ANDing its columns,
// 64 positions a word, rarest column first, dropping the words that fall to
// zero: the cost follows what the terms share, not how many there are or how
// wide they are. Columns that hold the same terms (a block of literals that
// always come together) are ANDed once; a hash of each column's positions
// tells them, and every term found is confirmed on its literals.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "synthesis/term_list.h"

class LiteralColumns {
public:
    // Terms of `words` words, at positions below `capacity`, none holding a
    // literal outside `literals`.
    LiteralColumns(const TermWord* literals, std::size_t words, std::size_t capacity);

    void add(std::size_t position, const TermWord* term);
    void remove(std::size_t position, const TermWord* term);

    // Appends to `found` the position of every live term of `terms` that
    // holds every literal of the term at `position` and is not that term.
    void supersetsOf(std::size_t position, const TermList& terms, std::vector<std::size_t>& found);

private:
    struct Column {
        std::size_t count = 0;     // live terms holding the literal
        std::uint64_t hash = 0;    // xor of a hash of their positions
    };

    TermWord* bits(std::size_t column) { return bits_.data() + column * blocks_; }
    // Keeps the candidates that the column holds.
    void andColumn(std::size_t column);

    std::size_t words_;
    std::size_t blocks_;                  // words of a column
    std::vector<std::uint32_t> columnOf_;  // by literal code
    std::vector<Column> columns_;
    std::vector<TermWord> bits_;          // column after column, then the live terms
    // The working lists of a query.
    std::vector<TermWord> candidates_;
    std::vector<std::size_t> activeBlocks_;
    std::vector<std::size_t> heldWords_;
};
