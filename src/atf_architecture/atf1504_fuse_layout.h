// Where the regions of the ATF1504AS/ASV's 34192 fuses lie.
#pragma once

#include <cstddef>
#include <cstdint>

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
