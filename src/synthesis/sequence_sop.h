// A sum of products held term by term as literal sequences: the form of the
// operands of complements. Every term keeps its raw length (its literals
// counted with repeats), so that the size of a complement is known exactly
// before it is built.
//
// The literals themselves are dropped once the raw lengths of the terms
// multiply to more than the term budget. Such a sum only ever reaches the
// operand of a complement through AND, OR and XOR, each of which maps its
// every term into a term at least as long; that complement then either
// exceeds the budget or has an empty term in its operand and so no term at
// all, and in neither case are the literals read.
#pragma once

#include <cstdint>
#include <vector>

#include "synthesis/coded_sop.h"
#include "synthesis/expansion_budget.h"

inline constexpr std::uint64_t kLengthProductLimit = kExpansionTermBudget + 1;

class SequenceSop {
public:
    static SequenceSop constant(bool value);
    static SequenceSop literal(LiteralCode code);

    std::size_t size() const { return lengths_.size(); }
    std::uint64_t length(std::size_t term) const { return static_cast<std::uint64_t>(lengths_[term] + offset_); }
    RawSize raw() const;
    // The product of the nonzero raw lengths, saturated at kLengthProductLimit.
    std::uint64_t lengthProduct() const { return lengthProduct_; }

    bool hasLiterals() const { return kept_; }
    const CodedTerm& literals(std::size_t term) const { return literals_[term]; }

    // Building: a term with its literals (ignored once they are dropped), or its length alone.
    void addTerm(CodedTerm literals, std::uint64_t length);
    void addLength(std::uint64_t length);
    void dropLiterals();

    // Every term's raw length grows by `by`; the literals must be dropped.
    void lengthen(std::uint64_t by);
    // Becomes the OR of itself and `other`, whose terms follow its own.
    void append(SequenceSop&& other);
    // Becomes the OR of `other` and itself, whose terms follow the other's.
    void prepend(SequenceSop&& other);

private:
    void recountLengthProduct();

    std::vector<CodedTerm> literals_;
    std::vector<std::int64_t> lengths_;  // stored lengths; each term's raw length is stored + offset_
    std::int64_t offset_ = 0;
    std::int64_t maxStored_ = 0;
    std::uint64_t lengthProduct_ = 1;
    bool kept_ = true;
};

// Saturating product of the nonzero factors.
inline std::uint64_t timesLength(std::uint64_t product, std::uint64_t length) {
    if (length == 0) return product;
    if (product >= kLengthProductLimit || length >= kLengthProductLimit) return kLengthProductLimit;
    const std::uint64_t result = product * length;
    return result > kLengthProductLimit ? kLengthProductLimit : result;
}
