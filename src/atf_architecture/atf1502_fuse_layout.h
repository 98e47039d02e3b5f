// Where the regions of the ATF1502AS/ASV's 16808 fuses lie.
#pragma once

#include <cstdint>

// Fuse regions, first and last fuse inclusive.
inline constexpr std::uint64_t kATF1502FuseCount = 16808;
inline constexpr std::int32_t kATF1502ProductTermFirst = 0;  // 160 rows of 96
inline constexpr std::int32_t kATF1502ProductTermLast = 15359;
inline constexpr std::int32_t kATF1502ConfigFirst = 15360;      // LAB A rows 0..5
inline constexpr std::int32_t kATF1502ConfigLabBFirst = 15840;  // LAB B rows 0..5
inline constexpr std::int32_t kATF1502ConfigLast = 16319;
inline constexpr std::int32_t kATF1502UimSelectFirst = 16320;  // UIM 80 first, UIM 1 last
inline constexpr std::int32_t kATF1502UimSelectLast = 16719;
inline constexpr std::int32_t kATF1502GoeSelectFirst = 16720;  // GOE6 first, GOE1 last
inline constexpr std::int32_t kATF1502GoeSelectLast = 16749;
inline constexpr std::int32_t kATF1502IspFirst = 16750;
inline constexpr std::int32_t kATF1502IspLast = 16801;
inline constexpr std::int32_t kATF1502ReservedFirst = 16802;
inline constexpr std::int32_t kATF1502ReservedLast = 16807;

inline constexpr std::int32_t kATF1502ConfigRowWidth = 80;
inline constexpr std::int32_t kATF1502ConfigRowCount = 12;
// Columns 0..15 of every configuration row belong to no macrocell and stay 1.
inline constexpr std::int32_t kATF1502ConfigFixedColumns = 16;
