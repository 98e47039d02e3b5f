#include "synthesis/literal_columns.h"

#include <algorithm>
#include <bit>

namespace {

std::uint64_t positionHash(std::size_t position) {
    std::uint64_t x = position + 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

TermWord positionBit(std::size_t position) { return TermWord{1} << (position % 64); }

}  // namespace

LiteralColumns::LiteralColumns(const TermWord* literals, std::size_t words, std::size_t capacity)
    : words_(words), blocks_((capacity + 63) / 64), columnOf_(64 * words, 0) {
    std::size_t columns = 0;
    term_bits::forEachLiteral(literals, words, [&](LiteralCode code) { columnOf_[code] = static_cast<std::uint32_t>(columns++); });
    columns_.resize(columns);
    bits_.assign((columns + 1) * blocks_, 0);  // the last column: every live term
    candidates_.resize(blocks_);
}

void LiteralColumns::add(std::size_t position, const TermWord* term) {
    const std::uint64_t hash = positionHash(position);
    term_bits::forEachLiteral(term, words_, [&](LiteralCode code) {
        const std::size_t column = columnOf_[code];
        bits(column)[position / 64] |= positionBit(position);
        ++columns_[column].count;
        columns_[column].hash ^= hash;
    });
    bits(columns_.size())[position / 64] |= positionBit(position);
}

void LiteralColumns::remove(std::size_t position, const TermWord* term) {
    const std::uint64_t hash = positionHash(position);
    term_bits::forEachLiteral(term, words_, [&](LiteralCode code) {
        const std::size_t column = columnOf_[code];
        bits(column)[position / 64] &= ~positionBit(position);
        --columns_[column].count;
        columns_[column].hash ^= hash;
    });
    bits(columns_.size())[position / 64] &= ~positionBit(position);
}

void LiteralColumns::andColumn(std::size_t column) {
    const TermWord* held = bits(column);
    std::size_t kept = 0;
    for (std::size_t b : activeBlocks_) {
        candidates_[b] &= held[b];
        if (candidates_[b] != 0) activeBlocks_[kept++] = b;
    }
    activeBlocks_.resize(kept);
}

void LiteralColumns::supersetsOf(std::size_t position, const TermList& terms, std::vector<std::size_t>& found) {
    const TermWord* term = terms[position];
    // The rarest column first; a term of no literal is held by every live term.
    std::size_t rarest = columns_.size();
    term_bits::forEachLiteral(term, words_, [&](LiteralCode code) {
        const std::size_t column = columnOf_[code];
        if (rarest == columns_.size() || columns_[column].count < columns_[rarest].count) rarest = column;
    });
    const TermWord* first = bits(rarest);
    const std::size_t blocks = (terms.size() + 63) / 64;
    activeBlocks_.clear();
    for (std::size_t b = 0; b < blocks; ++b) {
        candidates_[b] = first[b];
        if (b == position / 64) candidates_[b] &= ~positionBit(position);
        if (candidates_[b] != 0) activeBlocks_.push_back(b);
    }
    // Then the others in literal order, where the literals of a block come
    // together: a column that holds the same terms as the one before it is
    // skipped.
    const Column* previous = &columns_[rarest];
    for (std::size_t w = 0; w < words_ && !activeBlocks_.empty(); ++w) {
        for (TermWord rest = term[w]; rest != 0 && !activeBlocks_.empty(); rest &= rest - 1) {
            const std::size_t column = columnOf_[w * 64 + static_cast<std::size_t>(std::countr_zero(rest))];
            const Column& current = columns_[column];
            const bool same = current.count == previous->count && current.hash == previous->hash;
            previous = &current;
            if (!same && column != rarest) andColumn(column);
        }
    }

    // Columns skipped as equal by their hash are confirmed here, on the
    // words where the term has literals.
    heldWords_.clear();
    for (std::size_t w = 0; w < words_; ++w) {
        if (term[w] != 0) heldWords_.push_back(w);
    }
    for (std::size_t b : activeBlocks_) {
        for (TermWord rest = candidates_[b]; rest != 0; rest &= rest - 1) {
            const std::size_t other = b * 64 + static_cast<std::size_t>(std::countr_zero(rest));
            const TermWord* superset = terms[other];
            if (std::all_of(heldWords_.begin(), heldWords_.end(),
                            [&](std::size_t w) { return (term[w] & ~superset[w]) == 0; })) {
                found.push_back(other);
            }
        }
    }
}
