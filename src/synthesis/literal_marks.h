// Marks on literal codes for set tests over unsorted terms; a new round
// clears them all at once.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "synthesis/coded_sop.h"

class LiteralMarks {
public:
    explicit LiteralMarks(std::size_t codes) : rounds_(codes, 0) {}

    void newRound() {
        if (++round_ == 0) {
            std::fill(rounds_.begin(), rounds_.end(), 0);
            round_ = 1;
        }
    }
    void mark(LiteralCode code) { rounds_[code] = round_; }
    bool marked(LiteralCode code) const { return rounds_[code] == round_; }

    void markAll(const CodedTerm& term) {
        newRound();
        for (LiteralCode code : term) mark(code);
    }

private:
    std::vector<std::uint32_t> rounds_;
    std::uint32_t round_ = 0;
};
