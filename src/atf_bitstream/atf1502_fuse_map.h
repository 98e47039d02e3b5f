// The 16808 fuses of an ATF1502AS/ASV with a log of every change, the device
// baseline and the product-term geometry.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "atf_architecture/atf1502_fuse_layout.h"
#include "atf_bitstream/fuse_write.h"

// Baseline of the six configuration rows of one LAB, column 0 first; LAB B
// repeats LAB A.
inline constexpr std::array<std::string_view, 6> atf1502ConfigRowBaseline = {
    "11111111111111110000000000000000000000000000000000000000000000000000000000000000",  // row 0
    "11111111111111110000000000000000000000000000000000000000000000000000000000000000",  // row 1
    "11111111111111110110011001100110011001100110011001100110011001100110011001100110",  // row 2
    "11111111111111110000000000000000000000000000000011111111111111111111111111111111",  // row 3
    "11111111111111110110011001100110011001100110011011111111111111111111111111111111",  // row 4
    "11111111111111110000000000000000000000000000000010011001100110011001100110011001",  // row 5
};

// The verified JTAG-enabled ISP block, fuses 16750..16801, fuse 16750 first.
// The encoder writes it; the JEDEC writer compares against it.
inline constexpr std::string_view atf1502IspBaseline = "0011111111101101000000011111111111111111111111111111";

class ATF1502FuseMap {
public:
    // count fuses, all 0, then the baseline when count is 16808.
    explicit ATF1502FuseMap(std::uint64_t count);

    // The device baseline, written straight into the bits and not logged;
    // nothing happens unless the map holds exactly 16808 fuses.
    void applyBaseline();
    // Throws std::out_of_range outside the map, changing nothing. Logs a
    // FuseWrite only when the fuse changes.
    void set(std::uint64_t index, bool value);
    // False outside the map.
    bool get(std::uint64_t index) const;
    std::uint64_t size() const { return bits_.size(); }
    const std::vector<bool>& bits() const { return bits_; }
    const std::vector<FuseWrite>& writes() const { return writeLog_; }
    // Back to the state of a new map of the same size; the log is emptied.
    void reset();

private:
    std::vector<bool> bits_;
    std::vector<FuseWrite> writeLog_;
};

// First fuse of the 96-fuse row of product term pt (1..5) of macrocell mc
// (1..32); -1 outside those ranges.
std::int32_t atf1502ProductTermRow(std::int32_t mc, std::int32_t pt);
// Column (16..95) of UIM line uim (1..80) in its true or complemented form;
// -1 outside 1..80.
std::int32_t atf1502ProductTermColumn(std::int32_t uim, bool inverted);
// Column index of a name "UIM<k>_..." (k 2..80): k / 2 - 1, or k / 2 + 39
// when the name contains "_N"; -1 for any other form. An unreadable number
// throws the standard conversion error.
std::int32_t parseUimColumnName(const std::string& name);
