// A sum of products held term by term as literal sequences: the form of the
// operands of complements, where the order of the literals and the repeated
// and contradictory terms decide the order of the complement's terms. Every
// term keeps its raw length (its literals counted with repeats), so that the
// size of a complement is known exactly before it is built.
//
// The literals of all terms lie in one list, term after term, and the terms
// are told by runs of terms of one length. A sum of one-literal terms and a
// single product are then the same list in one run, and the complement of
// either is the other, read with every literal inverted: a chain of
// complements costs nothing a link. Both lists grow at either end, so an AND
// or an OR that adds a literal or a term on either side costs that literal
// or term.
//
// The literals themselves are dropped once the nonzero raw lengths multiply
// to more than the term budget. Such a sum only ever reaches the operand of
// a complement through AND, OR and XOR, each of which maps its every term
// into a term at least as long; that complement then either exceeds the
// budget or has an empty term in its operand and so no term at all, and in
// neither case are the literals read. Without literals only the lengths
// count, in any order.
#pragma once

#include <cstdint>
#include <vector>

#include "synthesis/expansion_budget.h"
#include "synthesis/term_list.h"
#include "synthesis/two_ended_vector.h"

inline constexpr std::uint64_t kLengthProductLimit = kExpansionTermBudget + 1;

class SequenceSop {
public:
    static SequenceSop constant(bool value);
    static SequenceSop literal(LiteralCode code);

    // The operators of the raw expansion. `size` is the raw size of the
    // complement, held to the budget by the caller; an operand without
    // literals gives a complement without literals.
    static SequenceSop complement(SequenceSop operand, RawSize size);
    static SequenceSop product(SequenceSop left, SequenceSop right);
    static SequenceSop sum(SequenceSop left, SequenceSop right);

    std::uint64_t size() const { return terms_; }
    RawSize raw() const;
    // The number of terms of the complement: the product of the raw lengths, saturated.
    std::uint64_t complementTerms() const;

    bool hasLiterals() const { return kept_; }
    void dropLiterals();

    // Calls visit(first, length) for every term in order: its literals are
    // literal(first) to literal(first + length - 1).
    template <typename Visit>
    void forEachTerm(Visit&& visit) const;
    LiteralCode literal(std::size_t position) const { return codes_[position] ^ flip_; }

private:
    // Terms of one raw length, stored less offset_.
    struct Run {
        std::uint64_t terms;
        std::int64_t length;
    };

    std::uint64_t length(const Run& run) const { return static_cast<std::uint64_t>(run.length + offset_); }
    std::size_t weight() const { return codes_.size() + runs_.size(); }
    bool isEmptyTerm() const { return terms_ == 1 && longest_ + offset_ == 0; }
    static bool keepsLiterals(const SequenceSop& left, const SequenceSop& right);

    void addRun(std::uint64_t terms, std::uint64_t length, bool inFront = false);
    void storeFlipped(LiteralCode flip);
    void appendTerms(SequenceSop&& other);
    void prependTerms(SequenceSop&& other);
    void extendOnlyTerm(SequenceSop&& other, bool inFront);
    void lengthen(std::uint64_t by);

    TwoEndedVector<LiteralCode> codes_;  // each term's literals, term after term, every code xor flip_
    TwoEndedVector<Run> runs_;
    LiteralCode flip_ = 0;
    std::uint64_t terms_ = 0;           // saturated, as are the runs' counts
    std::int64_t longest_ = 0;          // stored length of the longest term
    std::int64_t offset_ = 0;           // nonzero only without literals
    // Of the nonzero raw lengths, saturated at kLengthProductLimit: past it the literals go.
    std::uint64_t nonzeroLengthProduct_ = 1;
    bool kept_ = true;
};

// Saturating product of the nonzero factors.
inline std::uint64_t timesLength(std::uint64_t product, std::uint64_t length) {
    if (length == 0) return product;
    if (product >= kLengthProductLimit || length >= kLengthProductLimit) return kLengthProductLimit;
    const std::uint64_t result = product * length;
    return result > kLengthProductLimit ? kLengthProductLimit : result;
}

// timesLength applied `times` times.
inline std::uint64_t timesLengths(std::uint64_t product, std::uint64_t length, std::uint64_t times) {
    if (length <= 1) return product;
    for (; times > 0 && product < kLengthProductLimit; --times) product = timesLength(product, length);
    return product;
}

// The next choice of one literal from each term, the last term's varying
// fastest, as a complement takes them; false after the last.
template <typename LengthOf>
bool nextChoice(std::vector<std::size_t>& choice, LengthOf&& lengthOf) {
    std::size_t k = choice.size();
    while (k > 0 && ++choice[k - 1] == lengthOf(k - 1)) {
        choice[k - 1] = 0;
        --k;
    }
    return k > 0;
}

template <typename Visit>
void SequenceSop::forEachTerm(Visit&& visit) const {
    std::size_t first = 0;
    for (const Run& run : runs_) {
        const std::uint64_t terms = run.terms, termLength = length(run);
        for (std::uint64_t t = 0; t < terms; ++t, first += termLength) visit(first, termLength);
    }
}
