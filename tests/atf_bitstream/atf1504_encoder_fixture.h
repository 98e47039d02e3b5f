// Helpers of the ATF1504 encoder tests. The layout functions restate the
// device's product-term and multiplexer layout by hand, sharing no code with
// the encoder, so that the tests read the fuses as the device would.
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "atf_architecture/atf1504_chip.h"
#include "atf_bitstream/atf1504_fuse_map.h"
#include "ir/sop.h"

namespace atf1504test {

inline Literal on(const std::string& name) { return Literal{name, false}; }
inline Literal off(const std::string& name) { return Literal{name, true}; }

// Passes when `action` throws exactly E with `message`.
template <typename E, typename Action>
::testing::AssertionResult throwsExactly(Action&& action, const std::string& message) {
    try {
        action();
    } catch (const std::exception& error) {
        if (typeid(error) != typeid(E)) {
            return ::testing::AssertionFailure() << "threw " << typeid(error).name() << ": " << error.what();
        }
        if (error.what() != message) return ::testing::AssertionFailure() << "message was \"" << error.what() << "\"";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "nothing was thrown";
}

template <typename Action>
::testing::AssertionResult raises(Action&& action, const std::string& message) {
    return throwsExactly<std::runtime_error>(action, message);
}

// First fuse of PT1..PT5 of macrocell 1..64: LAB blocks A, B, D, C; pair k of
// a LAB counted down from the block's top; odd macrocells count PT rows up
// from the middle of the pair, even ones down.
inline int ptRow(int mc, int pt) {
    const int blockOfLab[4] = {0, 7680, 23040, 15360};
    const int p = (mc - 1) % 16;
    const int inPair = p % 2 == 0 ? 480 + 96 * (pt - 1) : 96 * (5 - pt);
    return blockOfLab[(mc - 1) / 16] + 960 * (7 - p / 2) + inPair;
}

// True column of a UIM line; the complemented column is the next one.
inline int uimColumn(int uim) { return 16 + 4 * (((uim - 1) % 80) / 4) + (uim % 2 == 0 ? 2 : 0); }

inline int uimMuxFuse(int uim, int slot) { return 32640 + 9 * (uim - 1) + slot; }

// A product-term row read back through the LAB's input list: "off" for a
// switched-off row, "1" for constant true, else the connected inputs in column
// order, "!" marking the complemented column, joined by " & ". A cleared
// column that no input of the list owns reads as "?<column>".
inline std::string readTerm(const ATF1504FuseMap& fuses, const LabInputList& inputs, int mc, int pt) {
    const int row = ptRow(mc, pt);
    bool anyOne = false;
    for (int column = 0; column < 96; ++column) anyOne = anyOne || fuses.get(row + column);
    if (!anyOne) return "off";
    std::string text;
    for (int column = 0; column < 96; ++column) {
        if (fuses.get(row + column)) continue;
        std::string literal = "?" + std::to_string(column);
        for (const LabInput& input : inputs.entries()) {
            if (input.uim >= 1 && uimColumn(input.uim) == (column & ~1)) {
                literal = (column % 2 == 1 ? "!" : "") + input.name;
            }
        }
        text += (text.empty() ? "" : " & ") + literal;
    }
    return text.empty() ? "1" : text;
}

inline std::vector<std::string> readTerms(const ATF1504FuseMap& fuses, const ATF1504Chip& chip, int mc) {
    const LabInputList& inputs = chip.labInputs(static_cast<ATF1502LAB>((mc - 1) / 16));
    std::vector<std::string> terms;
    for (int pt = 1; pt <= 5; ++pt) terms.push_back(readTerm(fuses, inputs, mc, pt));
    return terms;
}

// The map's write log as (fuse, value) pairs.
using Write = std::pair<std::int64_t, bool>;
inline std::vector<Write> writesOf(const ATF1504FuseMap& fuses) {
    std::vector<Write> log;
    for (const FuseWrite& write : fuses.writes()) log.emplace_back(write.index, write.value);
    return log;
}

// Adds an input to a LAB with the UIM that the LAB routing would have chosen.
inline void addInput(ATF1504Chip& chip, ATF1502LAB lab, const std::string& name, int pin, int feedbackSource,
                     int uim) {
    LabInputList& inputs = chip.labInputs(lab);
    ASSERT_TRUE(inputs.add(name, pin, feedbackSource));
    ASSERT_TRUE(inputs.setUim(name, uim));
}

}  // namespace atf1504test
