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
    : words_(words),
      blocks_((capacity + 63) / 64),
      columnOf_(64 * words, 0),
      live_(blocks_, 0),
      candidates_(blocks_, 0) {
    std::size_t columns = 0;
    term_bits::forEachLiteral(literals, words,
                              [&](LiteralCode code) { columnOf_[code] = static_cast<std::uint32_t>(columns++); });
    columns_.resize(columns);
}

bool LiteralColumns::live(std::size_t position) const { return (live_[position / 64] & positionBit(position)) != 0; }

void LiteralColumns::toBits(Column& column) {
    column.bits = bits_.size();
    bits_.resize(bits_.size() + blocks_, 0);
    for (std::size_t position : column.listed) {
        if (live(position)) bits_[column.bits + position / 64] |= positionBit(position);
    }
    std::vector<std::uint32_t>().swap(column.listed);
}

void LiteralColumns::add(std::size_t position, const TermWord* term) {
    live_[position / 64] |= positionBit(position);
    const std::uint64_t hash = positionHash(position);
    term_bits::forEachLiteral(term, words_, [&](LiteralCode code) {
        Column& column = columns_[columnOf_[code]];
        ++column.count;
        column.hash ^= hash;
        if (column.bits != kListed) {
            bits_[column.bits + position / 64] |= positionBit(position);
            return;
        }
        column.listed.push_back(static_cast<std::uint32_t>(position));
        // A list of 32-bit positions is as large as the bits at two a word.
        if (column.listed.size() >= 2 * blocks_) toBits(column);
    });
}

void LiteralColumns::remove(std::size_t position, const TermWord* term) {
    live_[position / 64] &= ~positionBit(position);
    const std::uint64_t hash = positionHash(position);
    term_bits::forEachLiteral(term, words_, [&](LiteralCode code) {
        Column& column = columns_[columnOf_[code]];
        --column.count;
        column.hash ^= hash;
        if (column.bits != kListed) bits_[column.bits + position / 64] &= ~positionBit(position);
    });
}

void LiteralColumns::andBits(const TermWord* bits) {
    std::size_t kept = 0;
    for (std::size_t b : activeBlocks_) {
        candidates_[b] &= bits[b];
        if (candidates_[b] != 0) activeBlocks_[kept++] = b;
    }
    activeBlocks_.resize(kept);
}

void LiteralColumns::confirm(std::size_t candidate, const TermWord* term, const TermList& terms,
                             std::vector<std::size_t>& found) {
    const TermWord* superset = terms[candidate];
    if (std::all_of(heldWords_.begin(), heldWords_.end(), [&](std::size_t w) { return (term[w] & ~superset[w]) == 0; })) {
        found.push_back(candidate);
    }
}

void LiteralColumns::supersetsOf(std::size_t position, const TermList& terms, std::vector<std::size_t>& found) {
    const TermWord* term = terms[position];
    const Column* rarest = nullptr;
    term_bits::forEachLiteral(term, words_, [&](LiteralCode code) {
        const Column& column = columns_[columnOf_[code]];
        if (rarest == nullptr || column.count < rarest->count) rarest = &column;
    });
    heldWords_.clear();
    for (std::size_t w = 0; w < words_; ++w) {
        if (term[w] != 0) heldWords_.push_back(w);
    }
    if (rarest != nullptr && rarest->bits == kListed) {
        for (std::size_t other : rarest->listed) {
            if (other != position && live(other)) confirm(other, term, terms, found);
        }
        return;
    }

    // A term of no literal is held by every live term.
    const TermWord* first = rarest == nullptr ? live_.data() : bits_.data() + rarest->bits;
    const std::size_t blocks = (terms.size() + 63) / 64;
    activeBlocks_.clear();
    for (std::size_t b = 0; b < blocks; ++b) {
        candidates_[b] = first[b];
        if (b == position / 64) candidates_[b] &= ~positionBit(position);
        if (candidates_[b] != 0) activeBlocks_.push_back(b);
    }
    // Then the other columns of bits in literal order, where the literals of
    // a block come together: a column that holds the same terms as the one
    // before it is skipped.
    const Column* previous = rarest;
    for (std::size_t w = 0; w < words_ && !activeBlocks_.empty(); ++w) {
        for (TermWord rest = term[w]; rest != 0 && !activeBlocks_.empty(); rest &= rest - 1) {
            const Column& column = columns_[columnOf_[w * 64 + static_cast<std::size_t>(std::countr_zero(rest))]];
            const bool same = column.count == previous->count && column.hash == previous->hash;
            previous = &column;
            if (!same && &column != rarest && column.bits != kListed) andBits(bits_.data() + column.bits);
        }
    }
    for (std::size_t b : activeBlocks_) {
        for (TermWord rest = candidates_[b]; rest != 0; rest &= rest - 1) {
            confirm(b * 64 + static_cast<std::size_t>(std::countr_zero(rest)), term, terms, found);
        }
    }
}
