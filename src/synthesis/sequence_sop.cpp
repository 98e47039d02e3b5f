/*
 * Models a sum of products either with its literals or, once they would grow too many, only by the
 * number and lengths of its terms. Terms are held in order as runs of equal-length terms, with
 * literal codes stored end to end in the same order in a two-ended vector, so sums can append or
 * prepend and products can concatenate without reshuffling. Sum, product and complement take
 * operands by value and decide each time whether literals can still be kept; once dropped they are
 * never rebuilt. A shared offset lengthens every term at once, and a flip flag negates every
 * stored literal at once.
 */
#include "synthesis/sequence_sop.h"

#include <algorithm>
#include <stdexcept>
#include <utility>
#include <vector>

SequenceSop SequenceSop::constant(bool value) {
    SequenceSop sop;
    // True is one term with no literals; false has no terms at all.
    if (value) sop.addRun(1, 0);
    return sop;
}

SequenceSop SequenceSop::literal(LiteralCode code) {
    SequenceSop sop;
    sop.codes_.push_back(code);
    sop.addRun(1, 1);
    return sop;
}

RawSize SequenceSop::raw() const {
    // With no terms the width is zero too, not the stale longest_.
    if (terms_ == 0) return RawSize{};
    // Lengths are stored minus offset_, so adding it back gives the real widest term.
    return RawSize{terms_, static_cast<std::uint64_t>(longest_ + offset_)};
}

std::uint64_t SequenceSop::complementTerms() const {
    // A term of length zero is always true, so the complement is false and has no terms.
    if (std::any_of(runs_.begin(), runs_.end(), [this](const Run& run) { return length(run) == 0; })) return 0;
    std::uint64_t product = 1;
    for (const Run& run : runs_) {
        const std::uint64_t factor = length(run);
        // Each term contributes a factor of its length; the inner loop stops once the factor is 1
        // or the product has saturated. Example: runs of two terms of length 3 and one of length 2
        // give 3 × 3 × 2 = 18.
        for (std::uint64_t t = 0; t < run.terms && factor > 1 && product < UINT64_MAX; ++t) {
            product = saturatingProduct(product, factor);
        }
    }
    return product;
}

void SequenceSop::dropLiterals() {
    // From here on the runs alone describe the sum.
    kept_ = false;
    codes_ = TwoEndedVector<LiteralCode>{};
    flip_ = 0;
}

// `terms` terms of one raw length join the back, or the front.
void SequenceSop::addRun(std::uint64_t terms, std::uint64_t length, bool inFront) {
    // Stored relative to offset_, so a later lengthen shifts every run without visiting them.
    const std::int64_t stored = static_cast<std::int64_t>(length) - offset_;
    longest_ = terms_ == 0 ? stored : std::max(longest_, stored);
    terms_ = saturatingSum(terms_, terms);
    // The length product is only tracked while literals are kept, since sum compares it with
    // kLengthProductLimit to decide when to drop them.
    if (kept_) nonzeroLengthProduct_ = timesLengths(nonzeroLengthProduct_, length, terms);
    if (!runs_.empty()) {
        Run& next = inFront ? runs_.front() : runs_.back();
        // A run of the same length at the joining end absorbs the new terms, e.g. a run (2 terms,
        // length 3) plus 1 term of length 3 at the back becomes (3, 3).
        if (next.length == stored) {
            next.terms = saturatingSum(next.terms, terms);
            return;
        }
    }
    if (inFront) {
        runs_.push_front(Run{terms, stored});
    } else {
        runs_.push_back(Run{terms, stored});
    }
}

void SequenceSop::storeFlipped(LiteralCode flip) {
    if (flip == flip_) return;
    for (std::size_t i = 0; i < codes_.size(); ++i) codes_[i] ^= 1u;
    flip_ = flip;
}

void SequenceSop::appendTerms(SequenceSop&& other) {
    if (kept_) {
        // The other's codes are rewritten to this sum's flip_ first, so one flag reads the joined
        // list.
        other.storeFlipped(flip_);
        codes_.append(other.codes_.begin(), other.codes_.end());
    }
    // Runs are added in order, keeping codes and runs aligned term for term.
    for (const Run& run : other.runs_) addRun(run.terms, other.length(run));
}

void SequenceSop::prependTerms(SequenceSop&& other) {
    if (kept_) {
        other.storeFlipped(flip_);
        codes_.prepend(other.codes_.begin(), other.codes_.end());
    }
    // Runs are pushed to the front from last to first, so the other's terms end up ahead in their
    // own order.
    for (std::size_t r = other.runs_.size(); r-- > 0;) {
        addRun(other.runs_[r].terms, other.length(other.runs_[r]), true);
    }
}

// Both hold one term with literals: the other's literals join this one's.
void SequenceSop::extendOnlyTerm(SequenceSop&& other, bool inFront) {
    other.storeFlipped(flip_);
    if (inFront) {
        codes_.prepend(other.codes_.begin(), other.codes_.end());
    } else {
        codes_.append(other.codes_.begin(), other.codes_.end());
    }
    // Runs are rebuilt as one term of the joined length; the product is reset so addRun recomputes
    // it for that term alone.
    runs_.clear();
    terms_ = 0;
    nonzeroLengthProduct_ = 1;
    addRun(1, codes_.size());
}

// Only lengths can be shifted: literals would be missing from every term.
void SequenceSop::lengthen(std::uint64_t by) {
    if (kept_) throw std::logic_error("SequenceSop::lengthen of a sum that keeps its literals");
    // Every stored length now reads `by` longer through offset_; runs stay untouched.
    offset_ += static_cast<std::int64_t>(by);
}

SequenceSop SequenceSop::sum(SequenceSop left, SequenceSop right) {
    // A side without terms adds none.
    if (right.terms_ == 0) return left;
    if (left.terms_ == 0) return right;
    // If either side lacks literals both drop them, so joined runs never mix terms with and
    // without codes.
    if (!left.kept_ || !right.kept_) {
        left.dropLiterals();
        right.dropLiterals();
    }
    // The larger stays in place.
    if (left.weight() >= right.weight()) {
        // Either branch keeps left's terms ahead of right's: right is appended to left, or left is
        // prepended to right.
        left.appendTerms(std::move(right));
    } else {
        right.prependTerms(std::move(left));
        left = std::move(right);
    }
    if (left.kept_ && left.nonzeroLengthProduct_ >= kLengthProductLimit) left.dropLiterals();
    return left;
}

// Whether the product's nonzero lengths multiply to less than the limit.
bool SequenceSop::keepsLiterals(const SequenceSop& left, const SequenceSop& right) {
    std::uint64_t product = 1;
    for (const Run& l : left.runs_) {
        for (const Run& r : right.runs_) {
            // Each pair of runs yields l.terms × r.terms product terms, each as long as both
            // lengths combined; returning at the limit avoids walking the rest.
            product = timesLengths(product, left.length(l) + right.length(r), saturatingProduct(l.terms, r.terms));
            if (product >= kLengthProductLimit) return false;
        }
    }
    return true;
}

SequenceSop SequenceSop::product(SequenceSop left, SequenceSop right) {
    // Either operand being false makes the product false.
    if (left.terms_ == 0 || right.terms_ == 0) return constant(false);
    // The AND with the empty term changes nothing.
    if (right.isEmptyTerm()) return left;
    if (left.isEmptyTerm()) return right;
    if (left.kept_ && right.kept_ && keepsLiterals(left, right)) {
        // Of two single terms the longer takes the shorter.
        if (left.terms_ == 1 && right.terms_ == 1) {
            // Left's literals stay ahead of right's whichever buffer is extended.
            if (left.codes_.size() >= right.codes_.size()) {
                left.extendOnlyTerm(std::move(right), false);
                return left;
            }
            right.extendOnlyTerm(std::move(left), true);
            return right;
        }
        SequenceSop result;
        // Each left term is paired with every right term, left literals first. Example: (a + b)(c
        // + d) gives ac, ad, bc, bd.
        left.forEachTerm([&](std::size_t leftFirst, std::uint64_t leftLength) {
            right.forEachTerm([&](std::size_t rightFirst, std::uint64_t rightLength) {
                for (std::size_t i = 0; i < leftLength; ++i) result.codes_.push_back(left.literal(leftFirst + i));
                for (std::size_t i = 0; i < rightLength; ++i) result.codes_.push_back(right.literal(rightFirst + i));
                result.addRun(1, leftLength + rightLength);
            });
        });
        return result;
    }
    left.dropLiterals();
    right.dropLiterals();
    // A single right term adds its length to every left term, which lengthen does in one step.
    if (right.terms_ == 1) {
        left.lengthen(right.raw().width);
        return left;
    }
    if (left.terms_ == 1) {
        right.lengthen(left.raw().width);
        return right;
    }
    SequenceSop lengths;
    lengths.dropLiterals();
    // Example: two left terms of length 1 and three right terms of length 2 give one run of six
    // terms of length 3.
    for (const Run& l : left.runs_) {
        for (const Run& r : right.runs_) {
            lengths.addRun(saturatingProduct(l.terms, r.terms), left.length(l) + right.length(r));
        }
    }
    return lengths;
}

SequenceSop SequenceSop::complement(SequenceSop operand, RawSize size) {
    // The complement of false is true; when size.terms is zero the result is taken as false.
    if (operand.terms_ == 0 || size.terms == 0) return constant(operand.terms_ == 0);
    // Every term takes one literal of each operand term.
    const std::uint64_t width = operand.terms_;
    // Without literals, or when too large, only size.terms terms of width literals each are
    // recorded.
    if (!operand.kept_ || timesLengths(1, width, size.terms) >= kLengthProductLimit) {
        SequenceSop lengths;
        lengths.dropLiterals();
        lengths.addRun(size.terms, width);
        return lengths;
    }
    if (operand.runs_.size() == 1 && (width == 1 || operand.length(operand.runs_.front()) == 1)) {
        // One term or terms of one literal: the same list, the other way round.
        operand.flip_ ^= 1u;
        operand.runs_.clear();
        operand.terms_ = 0;
        operand.nonzeroLengthProduct_ = 1;
        operand.addRun(size.terms, width);
        return operand;
    }
    std::vector<std::pair<std::size_t, std::uint64_t>> terms;
    terms.reserve(width);
    operand.forEachTerm([&terms](std::size_t first, std::uint64_t length) { terms.emplace_back(first, length); });
    // choice holds, for each operand term, the index of the literal picked for the current
    // complement term; nextChoice, bounded by each term's length, steps to the next combination
    // until none is left. Example: (a·b) + c gives ¬a·¬c and ¬b·¬c.
    std::vector<std::size_t> choice(terms.size(), 0);
    SequenceSop result;
    do {
        for (std::size_t k = 0; k < terms.size(); ++k) {
            result.codes_.push_back(operand.literal(terms[k].first + choice[k]) ^ 1u);
        }
        result.addRun(1, width);
    } while (nextChoice(choice, [&terms](std::size_t k) { return terms[k].second; }));
    return result;
}
