// Terms as sets of literals: literal code c is bit c % 64 of word c / 64. A
// literal's code is its signal's number times two plus one when negated, so
// a signal's two literals share a word. The terms of one list all have the
// same number of words, enough for every signal of their table, and lie one
// after another in one array: a term costs two bits per signal however many
// literals it holds, and set operations go a word at a time.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

using LiteralCode = std::uint32_t;
using TermWord = std::uint64_t;

namespace term_bits {

inline constexpr TermWord kPlainLiterals = 0x5555555555555555ull;

constexpr std::size_t wordsFor(std::size_t signals) { return (2 * signals + 63) / 64; }

constexpr TermWord bitOf(LiteralCode code) { return TermWord{1} << (code % 64); }
// Both literals of the code's signal.
constexpr TermWord signalBitsOf(LiteralCode code) { return TermWord{3} << ((code & ~LiteralCode{1}) % 64); }

inline bool holds(const TermWord* term, LiteralCode code) { return (term[code / 64] & bitOf(code)) != 0; }
inline void add(TermWord* term, LiteralCode code) { term[code / 64] |= bitOf(code); }

// The complement of each literal of the word: a signal's two literals trade places.
constexpr TermWord complementsOf(TermWord word) {
    return ((word & kPlainLiterals) << 1) | ((word >> 1) & kPlainLiterals);
}

// Bit 2s set for each signal s that the word tests, in either polarity.
constexpr TermWord signalsOf(TermWord word) { return (word | (word >> 1)) & kPlainLiterals; }

inline bool equal(const TermWord* a, const TermWord* b, std::size_t words) {
    for (std::size_t w = 0; w < words; ++w) {
        if (a[w] != b[w]) return false;
    }
    return true;
}

// Every literal of a is in b.
inline bool within(const TermWord* a, const TermWord* b, std::size_t words) {
    for (std::size_t w = 0; w < words; ++w) {
        if ((a[w] & ~b[w]) != 0) return false;
    }
    return true;
}

// Some signal in both polarities; looked for without a branch a word, as
// most terms hold none.
inline bool contradictory(const TermWord* term, std::size_t words) {
    TermWord both = 0;
    for (std::size_t w = 0; w < words; ++w) both |= term[w] & (term[w] >> 1);
    return (both & kPlainLiterals) != 0;
}

inline bool empty(const TermWord* term, std::size_t words) {
    for (std::size_t w = 0; w < words; ++w) {
        if (term[w] != 0) return false;
    }
    return true;
}

inline std::size_t literalCount(const TermWord* term, std::size_t words) {
    std::size_t count = 0;
    for (std::size_t w = 0; w < words; ++w) count += static_cast<std::size_t>(std::popcount(term[w]));
    return count;
}

// Calls visit(code) for each literal, in code order.
template <typename Visit>
void forEachLiteral(const TermWord* term, std::size_t words, Visit&& visit) {
    for (std::size_t w = 0; w < words; ++w) {
        for (TermWord rest = term[w]; rest != 0; rest &= rest - 1) {
            visit(static_cast<LiteralCode>(w * 64 + static_cast<std::size_t>(std::countr_zero(rest))));
        }
    }
}

}  // namespace term_bits

class TermList {
public:
    explicit TermList(std::size_t words = 0) : words_(words) {}

    std::size_t words() const { return words_; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    const TermWord* operator[](std::size_t term) const { return bits_.data() + term * words_; }
    TermWord* operator[](std::size_t term) { return bits_.data() + term * words_; }

    // A term of no literal at the back; pointers into the list hold until it grows again.
    TermWord* appendEmpty() {
        bits_.resize(bits_.size() + words_, 0);
        ++count_;
        return (*this)[count_ - 1];
    }
    // `term` must not point into this list.
    void append(const TermWord* term) {
        bits_.insert(bits_.end(), term, term + words_);
        ++count_;
    }
    void reserve(std::size_t terms) { bits_.reserve(terms * words_); }

private:
    std::size_t words_;
    std::size_t count_ = 0;
    std::vector<TermWord> bits_;
};
