#include "synthesis/sequence_sop.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

SequenceSop SequenceSop::constant(bool value) {
    SequenceSop sop;
    if (value) sop.addTerm(CodedTerm{}, 0);
    return sop;
}

SequenceSop SequenceSop::literal(LiteralCode code) {
    SequenceSop sop;
    sop.addTerm(CodedTerm{code}, 1);
    return sop;
}

RawSize SequenceSop::raw() const {
    if (lengths_.empty()) return RawSize{};
    return RawSize{lengths_.size(), static_cast<std::uint64_t>(maxStored_ + offset_)};
}

void SequenceSop::addTerm(CodedTerm literals, std::uint64_t length) {
    if (kept_) literals_.push_back(std::move(literals));
    addLength(length);
}

void SequenceSop::addLength(std::uint64_t length) {
    const std::int64_t stored = static_cast<std::int64_t>(length) - offset_;
    maxStored_ = lengths_.empty() ? stored : std::max(maxStored_, stored);
    lengths_.push_back(stored);
    lengthProduct_ = timesLength(lengthProduct_, length);
}

void SequenceSop::dropLiterals() {
    kept_ = false;
    literals_ = std::vector<CodedTerm>{};
}

void SequenceSop::lengthen(std::uint64_t by) {
    if (kept_) throw std::logic_error("SequenceSop::lengthen with literals");
    if (by == 0 || lengths_.empty()) return;
    offset_ += static_cast<std::int64_t>(by);
    recountLengthProduct();
}

void SequenceSop::recountLengthProduct() {
    lengthProduct_ = 1;
    for (std::size_t term = 0; term < lengths_.size() && lengthProduct_ < kLengthProductLimit; ++term) {
        lengthProduct_ = timesLength(lengthProduct_, length(term));
    }
}

void SequenceSop::append(SequenceSop&& other) {
    if (!other.kept_) dropLiterals();
    if (kept_) {
        literals_.insert(literals_.end(), std::make_move_iterator(other.literals_.begin()),
                         std::make_move_iterator(other.literals_.end()));
    }
    lengths_.reserve(lengths_.size() + other.lengths_.size());
    for (std::size_t term = 0; term < other.size(); ++term) {
        const std::int64_t stored = static_cast<std::int64_t>(other.length(term)) - offset_;
        maxStored_ = lengths_.empty() ? stored : std::max(maxStored_, stored);
        lengths_.push_back(stored);
    }
    lengthProduct_ = timesLength(lengthProduct_, other.lengthProduct_);
}

void SequenceSop::prepend(SequenceSop&& other) {
    other.append(std::move(*this));
    *this = std::move(other);
}
