/*
 * Tests writeATF1504Jedec(map, configPresent, pinCount) on the text it produces. The text has a
 * header with STX and QF, QP and F0 fields, L lines of 64 fuses each, a G field, a C checksum
 * line, and ends with ETX and "0000". The checksum is recomputed independently and the fuse lines
 * are parsed back. Refusals throw std::runtime_error and run in a fixed order: pin count, fuse
 * count, reserved fuses, then the baseline check. A refusal leaves the map and its log unchanged.
 */
#include "atf_bitstream/atf1504_jedec.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace {

const std::string kPinCount = "Unsupported ATF1504 package pin count";
const std::string kFuseCount = "Cannot write ATF1504 JEDEC with wrong fuse count";
const std::string kReserved = "Refusing ATF1504 JEDEC with nonzero reserved fuse";
const std::string kBaseline = "Refusing unsafe ATF1504 JEDEC: recovery/security baseline changed";

// A new map as the encoder leaves it in the fuses the writer tests.
ATF1504FuseMap encodedMap() {
    // A plain new map is refused by the baseline check, while the same map with 34167 set is
    // accepted.
    ATF1504FuseMap map(34192);
    map.set(34167, true);
    return map;
}

// The fuses packed into bytes, eight at a time, the lowest fuse the least
// significant bit, and the bytes summed modulo 65536.
std::string expectedChecksum(const ATF1504FuseMap& map) {
    // Rounded up to whole bytes; 34192 fuses make exactly 4274.
    std::vector<unsigned> bytes((map.size() + 7) / 8, 0);
    for (std::size_t fuse = 0; fuse < map.size(); ++fuse) {
        // For example, fuse 9 becomes bit 1 of byte 1.
        if (map.get(static_cast<std::int64_t>(fuse))) bytes[fuse / 8] |= 1u << (fuse % 8);
    }
    unsigned sum = 0;
    for (unsigned byte : bytes) sum += byte;
    char text[8];
    // Four uppercase hex digits of the 16-bit sum.
    std::snprintf(text, sizeof text, "%04X", sum % 65536);
    return text;
}

::testing::AssertionResult refusedWith(const ATF1504FuseMap& map, bool configPresent, int pinCount,
                                       const std::string& message) {
    try {
        writeATF1504Jedec(map, configPresent, pinCount);
    } catch (const std::exception& error) {
        // Only an exact std::runtime_error with the exact message passes.
        if (typeid(error) != typeid(std::runtime_error)) return ::testing::AssertionFailure() << error.what();
        if (error.what() != message) return ::testing::AssertionFailure() << "message \"" << error.what() << "\"";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "accepted";
}

// Reads the fuse lines back: every fuse must appear once, in order, as written.
std::vector<bool> fusesFromText(const std::string& body) {
    // Lines not starting with 'L' are skipped. Each L line must carry, as five zero-padded digits,
    // the number of fuses read so far; after 64 fuses, the next line starts "L00064".
    std::vector<bool> fuses;
    std::istringstream lines(body);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.empty() || line[0] != 'L') continue;
        const std::string first = std::to_string(fuses.size());
        EXPECT_EQ(line.substr(1, 5), std::string(5 - first.size(), '0') + first);
        EXPECT_EQ(line[6], ' ');
        EXPECT_EQ(line.back(), '*');
        // The digits lie between the space at offset 6 and the closing '*'.
        for (char c : line.substr(7, line.size() - 8)) {
            EXPECT_TRUE(c == '0' || c == '1');
            fuses.push_back(c == '1');
        }
    }
    return fuses;
}

TEST(ATF1504Jedec, EncodedBaselineText) {
    const ATF1504FuseMap map = encodedMap();
    const std::string text = writeATF1504Jedec(map, false, 44);
    const std::string header = "\x02JEDEC file for: ATF1504AS\n*\nQF34192* QP44 * F0*\n";
    ASSERT_EQ(text.substr(0, header.size()), header);
    // A full fuse line is 73 characters: L, five digits, a space, 64 fuses, '*' and a newline.
    EXPECT_EQ(text.substr(header.size(), 73), "L00000 " + std::string(64, '0') + "*\n");
    const std::string tail = "L34176 " + std::string(16, '0') + "*\nG0*\nC28F3*\n\x03" "0000\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_EQ(expectedChecksum(map), "28F3");
    // The 534 full lines hold 34176 fuses. The remaining 42 characters are the last L line with 16
    // fuses (25), "G0*\n" (4), "C28F3*\n" (7), ETX (1) and "0000\n" (5).
    EXPECT_EQ(text.size(), header.size() + 534 * 73 + 25 + 5 + 4 + 2 + 1 + 5);

    const std::vector<bool> read = fusesFromText(text);
    EXPECT_EQ(read, map.bits());
}

TEST(ATF1504Jedec, OnlySecurityAndEncodedFusesSet) {
    ATF1504FuseMap sparse(34192);
    // Every fuse is written, so only 34166 and 34167 are 1. Both fall in byte 4270 as bits 6 and
    // 7: 0x40 + 0x80 = 0xC0, giving "00C0".
    for (std::int64_t fuse = 0; fuse < 34192; ++fuse) sparse.set(fuse, fuse == 34166 || fuse == 34167);
    EXPECT_EQ(expectedChecksum(sparse), "00C0");
    const std::string text = writeATF1504Jedec(sparse, false, 44);
    EXPECT_NE(text.find("\nG0*\nC00C0*\n\x03" "0000\n"), std::string::npos);
}

TEST(ATF1504Jedec, PackagePinCountInTheQpField) {
    for (int pins : {44, 84, 100}) {
        const std::string text = writeATF1504Jedec(encodedMap(), false, pins);
        EXPECT_NE(text.find("\nQF34192* QP" + std::to_string(pins) + " * F0*\n"), std::string::npos) << pins;
    }
}

TEST(ATF1504Jedec, ChecksumFollowsTheFuses) {
    ATF1504FuseMap map = encodedMap();
    // Fuses at byte edges (7, 8, 15) and a spread of product terms change the checksum in several
    // bytes.
    for (std::int64_t fuse : {0, 1, 7, 8, 15, 999, 7683, 30719, 34170, 34185}) map.set(fuse, true);
    for (std::int64_t fuse = 100; fuse < 30000; fuse += 37) map.set(fuse, true);
    const std::string text = writeATF1504Jedec(map, false, 84);
    EXPECT_NE(text.find("\nC" + expectedChecksum(map) + "*\n"), std::string::npos);
    EXPECT_EQ(fusesFromText(text), map.bits());
}

TEST(ATF1504Jedec, SecurityFuseWithConfig) {
    ATF1504FuseMap map = encodedMap();
    // Clearing 34166 is refused unless configPresent is true; when it is accepted, the G field
    // reads G1 instead of G0.
    map.set(34166, false);
    EXPECT_TRUE(refusedWith(map, false, 44, kBaseline));
    const std::string text = writeATF1504Jedec(map, true, 44);
    EXPECT_NE(text.find("\nG1*\nC" + expectedChecksum(map) + "*\n"), std::string::npos);
    EXPECT_EQ(text.find("G0*"), std::string::npos);
}

TEST(ATF1504Jedec, RefusalsInOrder) {
    // This map breaks both the reserved and the baseline check, so the reserved message shows
    // which check runs first.
    ATF1504FuseMap reservedAndRecovery = encodedMap();
    reservedAndRecovery.set(34191, true);
    reservedAndRecovery.set(34134, true);
    ATF1504FuseMap recovery = encodedMap();
    recovery.set(34134, true);

    const struct {
        const char* what;
        ATF1504FuseMap map;
        bool configPresent;
        int pinCount;
        // A reference to the file-scope message strings, which outlive the cases array.
        const std::string& message;
    } cases[] = {
        {"pin count before size", ATF1504FuseMap(10), false, 68, kPinCount},
        {"pin count 0", encodedMap(), true, 0, kPinCount},
        {"pin count 45", encodedMap(), true, 45, kPinCount},
        {"34191 fuses", ATF1504FuseMap(34191), false, 44, kFuseCount},
        {"34193 fuses", ATF1504FuseMap(34193), true, 100, kFuseCount},
        {"reserved before recovery", reservedAndRecovery, true, 44, kReserved},
        {"new map", ATF1504FuseMap(34192), false, 44, kBaseline},
        {"new map with CONFIG", ATF1504FuseMap(34192), true, 44, kBaseline},
        {"recovery fuse", recovery, false, 44, kBaseline},
        {"recovery fuse with CONFIG", recovery, true, 84, kBaseline},
    };
    // A 10-fuse map with pin count 68 gets the pin-count message, so pin count is checked before
    // size.
    for (const auto& c : cases) EXPECT_TRUE(refusedWith(c.map, c.configPresent, c.pinCount, c.message)) << c.what;
}

TEST(ATF1504Jedec, EveryReservedFuseIsRefused) {
    // Each reserved fuse 34186..34191 is refused on its own.
    for (std::int64_t fuse = 34186; fuse <= 34191; ++fuse) {
        ATF1504FuseMap map = encodedMap();
        map.set(fuse, true);
        EXPECT_TRUE(refusedWith(map, true, 44, kReserved)) << fuse;
    }
}

TEST(ATF1504Jedec, RefusalLeavesTheMapUntouched) {
    ATF1504FuseMap map(34192);
    const std::vector<bool> before = map.bits();
    EXPECT_TRUE(refusedWith(map, false, 44, kBaseline));
    EXPECT_EQ(map.bits(), before);
    EXPECT_TRUE(map.writes().empty());
}

}  // namespace
