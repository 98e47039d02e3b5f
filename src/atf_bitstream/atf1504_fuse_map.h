// The 34192 fuses of an ATF1504AS/ASV while the encoder, the CONFIG
// application and the JEDEC writer work on them, with a log of every change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "atf_architecture/atf1504_fuse_layout.h"
#include "atf_bitstream/fuse_write.h"

// Baseline of one half of the configuration region: six rows of 160 fuses,
// each row the same 80-fuse LAB row twice. Columns 0..15 belong to no
// macrocell; macrocell k of a LAB owns columns 16+2k, 17+2k, 78-2k, 79-2k.
inline constexpr std::string_view atf1504ConfigRowBaseline =
    // row 0
    "11111111111111110000000000000000000000000000000000000000000000000000000000000000"
    "11111111111111110000000000000000000000000000000000000000000000000000000000000000"
    // row 1
    "11111111111111110000000000000000000000000000000000000000000000000000000000000000"
    "11111111111111110000000000000000000000000000000000000000000000000000000000000000"
    // row 2
    "11111111111111110110011001100110011001100110011001100110011001100110011001100110"
    "11111111111111110110011001100110011001100110011001100110011001100110011001100110"
    // row 3
    "11111111111111110000000000000000000000000000000011111111111111111111111111111111"
    "11111111111111110000000000000000000000000000000011111111111111111111111111111111"
    // row 4
    "11111111111111110110011001100110011001100110011011111111111111111111111111111111"
    "11111111111111110110011001100110011001100110011011111111111111111111111111111111"
    // row 5
    "11111111111111110000000000000000000000000000000010011001100110011001100110011001"
    "11111111111111110000000000000000000000000000000010011001100110011001100110011001";

// Baseline of fuses 34134..34191, fuse 34134 first.
inline constexpr std::string_view atf1504GlobalBaseline =
    "0011111111101101000000011111111110110000000000000000000000";

class ATF1504FuseMap {
public:
    // Every fuse 0, then the device baseline when count is 34192; a map of any
    // other size stays all 0.
    explicit ATF1504FuseMap(std::size_t count);

    // Throws std::out_of_range for an index outside the map, changing nothing.
    // Logs a FuseWrite only when the fuse changes.
    void set(std::int64_t index, bool value);
    // False outside the map.
    bool get(std::int64_t index) const;
    std::size_t size() const { return bits_.size(); }
    const std::vector<bool>& bits() const { return bits_; }
    const std::vector<FuseWrite>& writes() const { return writeLog_; }

    // Back to the state of a new map; the log is emptied.
    void reset();
    // Writes the baseline straight into the bits, unlogged; the product-term
    // array is left as it is.
    void applyBaseline();

private:
    std::vector<bool> bits_;
    std::vector<FuseWrite> writeLog_;
};
