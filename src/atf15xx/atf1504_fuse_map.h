// The 34192 fuses of an ATF1504AS/ASV while the encoder, the CONFIG
// application and the JEDEC writer work on them, with a log of every change.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "atf15xx/fuse_write.h"

// Fuse regions of the 34192-fuse map, first and last fuse inclusive.
inline constexpr std::size_t kATF1504FuseCount = 34192;
inline constexpr int kATF1504ProductTermFirst = 0;
inline constexpr int kATF1504ProductTermLast = 30719;
inline constexpr int kATF1504ConfigFirst = 30720;       // LABs A and B
inline constexpr int kATF1504ConfigSecondHalf = 31680;  // LABs D and C
inline constexpr int kATF1504ConfigLast = 32639;
inline constexpr int kATF1504UimMuxFirst = 32640;
inline constexpr int kATF1504UimMuxLast = 34079;
inline constexpr int kATF1504GoeMuxFirst = 34080;
inline constexpr int kATF1504GoeMuxLast = 34133;
inline constexpr int kATF1504GlobalFirst = 34134;
inline constexpr int kATF1504SignatureFirst = 34170;
inline constexpr int kATF1504SignatureLast = 34185;
inline constexpr int kATF1504ReservedFirst = 34186;
inline constexpr int kATF1504ReservedLast = 34191;

// Recovery and security fuses that the JEDEC writer tests.
inline constexpr int kATF1504RecoveryFuse = 34134;  // must stay 0
inline constexpr int kATF1504SecurityFuse = 34166;  // reported in the G field
inline constexpr int kATF1504EncodedFuse = 34167;   // 1 once the encoder has run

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
