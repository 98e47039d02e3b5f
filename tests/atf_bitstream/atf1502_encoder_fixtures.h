// Helpers of the ATF1502 encoder tests. The fuse geometry here is written out
// from the device layout, not taken from the code under test, and the decoder
// reads product terms back the way a device programmer's reader would.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "atf_bitstream/atf1502_encoder.h"
#include "atf_architecture/atf1502_uim_table.h"

namespace atf1502test {

// Macrocell mc owns the 480 fuses from (mc - 1) * 480; odd macrocells hold
// PT5 first, even ones PT1 first.
inline std::int32_t rowOf(std::int32_t mc, std::int32_t pt) {
    return (mc - 1) * 480 + 96 * (mc % 2 == 1 ? 5 - pt : pt - 1);
}

// UIMs 2j+1 and 2j+2 use columns 16+2j and 17+2j, the odd one in LAB B's
// rows and the even one in LAB A's; the true form takes the first of the pair
// when j is even.
inline std::int32_t trueColumnOf(std::int32_t uim) {
    const std::int32_t j = (uim - 1) / 2;
    return 16 + 2 * j + (j % 2);
}
inline std::int32_t complementColumnOf(std::int32_t uim) {
    const std::int32_t j = (uim - 1) / 2;
    return 17 + 2 * j - (j % 2);
}

inline std::int32_t firstSelectFuseOf(std::int32_t uim) { return 16720 - 5 * uim; }

// The five select fuses of a UIM in rising fuse order, "11111" untouched.
inline std::string selectBitsOf(const ATF1502FuseMap& fuses, std::int32_t uim) {
    std::string bits;
    for (std::int32_t i = 0; i < 5; ++i) bits += fuses.get(firstSelectFuseOf(uim) + i) ? '1' : '0';
    return bits;
}

inline std::string fuseText(const ATF1502FuseMap& fuses, std::int32_t first, std::int32_t count) {
    std::string text;
    for (std::int32_t f = first; f < first + count; ++f) text += fuses.get(static_cast<std::uint64_t>(f)) ? '1' : '0';
    return text;
}

// A product term from names, "!" marking the complemented form.
inline ProductTerm term(std::initializer_list<std::string_view> literals) {
    RawTerm result;
    for (std::string_view literal : literals) {
        const bool negated = !literal.empty() && literal[0] == '!';
        result.push_back({std::string(negated ? literal.substr(1) : literal), negated});
    }
    return ProductTerm(result);
}

template <typename Action>
std::string runtimeErrorOf(Action&& action) {
    try {
        action();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// A product-term row as a reader of the fuse file sees it.
struct DecodedRow {
    bool constantFalse = false;                      // every fuse 0
    std::set<std::pair<std::string, bool>> literals;  // source, negated
    std::string fault;                               // set when the row is not a readable term

    friend bool operator==(const DecodedRow&, const DecodedRow&) = default;
};

inline DecodedRow falseRow() { return {true, {}, ""}; }
inline DecodedRow literalRow(std::set<std::pair<std::string, bool>> literals) { return {false, std::move(literals), ""}; }

inline void PrintTo(const DecodedRow& row, std::ostream* out) {
    if (row.constantFalse) *out << "constant false";
    for (const auto& [source, negated] : row.literals) *out << (negated ? " !" : " ") << source;
    if (!row.fault.empty()) *out << " fault: " << row.fault;
}

// Source that a UIM's select fuses hold: none for "11111", "?" for a code
// that is not one cleared fuse.
inline std::optional<std::string> sourceSelectedBy(const ATF1502FuseMap& fuses, std::int32_t uim) {
    const std::string bits = selectBitsOf(fuses, uim);
    if (bits == "11111") return std::nullopt;
    const std::size_t cleared = bits.find('0');
    if (bits.find('0', cleared + 1) != std::string::npos) return "?";
    return std::string(findATF1502Uim(uim).sources[cleared + 1].name);
}

// Each cleared column names the source of the one UIM line that its pair
// carries in the macrocell's LAB; a line that selects nothing is a fault.
inline DecodedRow decodeRow(const ATF1502FuseMap& fuses, std::int32_t mc, std::int32_t pt) {
    const std::int32_t row = rowOf(mc, pt);
    DecodedRow decoded;
    if (fuseText(fuses, row, 96) == std::string(96, '0')) return falseRow();
    if (fuseText(fuses, row, 16) != std::string(16, '1')) decoded.fault = "columns 0..15 not all 1";
    for (std::int32_t column = 16; column < 96; ++column) {
        if (fuses.get(static_cast<std::uint64_t>(row + column))) continue;
        const std::int32_t j = (column - 16) / 2;
        const std::int32_t uim = mc <= 16 ? 2 * j + 2 : 2 * j + 1;
        const std::optional<std::string> source = sourceSelectedBy(fuses, uim);
        if (!source) {
            decoded.fault = "column " + std::to_string(column) + " reads UIM " + std::to_string(uim) +
                            ", which selects nothing";
            continue;
        }
        decoded.literals.insert({*source, column != trueColumnOf(uim)});
    }
    return decoded;
}

}  // namespace atf1502test
