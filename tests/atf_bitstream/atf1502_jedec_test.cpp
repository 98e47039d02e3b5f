/*
 * Checks writeATF1502Jedec: the text it renders for a valid 16808-fuse map and the order of its
 * refusals. Fuses are written as L lines of 64 after a QF header, followed by a G field that
 * follows fuse 16782 and a checksum. That checksum must match an independent byte-packing sum in
 * this file. Refusals come in order: wrong fuse count first, then the 52-fuse ISP block against
 * its baseline, then the fixed row fuses, then global-OE programming. When deviceSettingsChanged
 * is true, only the 16 non-setting fuses of the ISP block are compared.
 */
#include "atf_bitstream/atf1502_jedec.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>

#include "atf_bitstream/atf_jedec_text.h"

namespace {

// These are message prefixes. Cases append the index of the first fuse found wrong.
const std::string kIspMessage =
    "Refusing to write unsafe ATF1502AS JEDEC: device configuration differs from the verified JTAG-enabled "
    "vendor baseline at fuse ";
const std::string kFixedRowMessage =
    "Refusing to write unsafe ATF1502AS JEDEC: fixed macrocell-row baseline differs at fuse ";
const std::string kGoeMessage = "Refusing to write unsafe ATF1502AS JEDEC: unsupported GOE programming at fuse ";
const std::string kSelectionMessage = "Refusing invalid ATF1502 global-OE selection";
const std::string kCountMessage = "Cannot write JEDEC with wrong fuse count";

// The construction baseline with the ISP block as the encoder writes it.
ATF1502FuseMap encodedBaseline() {
    ATF1502FuseMap map(16808);
    const std::string isp = "0011111111101101000000011111111111111111111111111111";
    // Writes the 52 characters onto 16750..16801, matching the encoder's expected ISP block.
    for (std::size_t i = 0; i < isp.size(); ++i) map.set(16750 + i, isp[i] == '1');
    return map;
}

// The JEDEC fuse checksum, computed from packed bytes as the format defines it.
unsigned independentChecksum(const std::vector<bool>& bits) {
    // Fuses are packed eight per byte, lowest index in bit 0, and the bytes are summed mod 65536.
    // Fuses 0, 9 and 16807 give bytes 1, 2 and 128 (byte 2100, bit 7), so 131 = 0x83.
    std::vector<unsigned> bytes((bits.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        if (bits[i]) bytes[i / 8] |= 1U << (i % 8);
    }
    unsigned sum = 0;
    for (unsigned byte : bytes) sum = (sum + byte) % 65536;
    return sum;
}

// The text's fuse lines read back into fuses.
std::vector<bool> fusesOfText(const std::string& text) {
    std::vector<bool> fuses;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // A fuse line is "L", a 5-digit address and a space, then the digits and a closing '*'.
        // The substr drops the 7-character prefix and the '*'. Each address must equal the count
        // of fuses read so far.
        if (line.empty() || line[0] != 'L') continue;
        EXPECT_EQ(std::stoul(line.substr(1, 5)), fuses.size()) << line.substr(0, 7);
        const std::string values = line.substr(7, line.size() - 8);
        for (char c : values) fuses.push_back(c == '1');
    }
    return fuses;
}

std::string refusal(const ATF1502FuseMap& map, bool deviceSettingsChanged) {
    try {
        writeATF1502Jedec(map, deviceSettingsChanged);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // An empty string means the map was accepted.
    return "";
}

TEST(ATF1502DeviceSettingFuses, SplitTheIspBlockAsTheTableSays) {
    const std::set<int> settings(kATF1502DeviceSettingFuses.begin(), kATF1502DeviceSettingFuses.end());
    EXPECT_EQ(settings.size(), 36U);
    const std::set<int> compared = {16750, 16762, 16763, 16765, 16766, 16768, 16769, 16776, 16777,
                                    16778, 16779, 16780, 16781, 16783, 16784, 16785};
    for (int fuse = 16750; fuse <= 16801; ++fuse) {
        // Each fuse of the block is in exactly one set: 36 device-setting fuses and 16 compared
        // fuses make 52.
        EXPECT_NE(settings.count(fuse), compared.count(fuse)) << fuse;
    }
}

TEST(ATF1502Jedec, WrongFuseCountIsRefusedFirst) {
    for (std::uint64_t count : {16807, 16809}) {
        // The count is refused with the same message whatever the flag.
        for (bool flag : {false, true}) EXPECT_EQ(refusal(ATF1502FuseMap(count), flag), kCountMessage) << count;
    }
}

TEST(ATF1502Jedec, BaselineMapRendersTheKnownText) {
    const ATF1502FuseMap map = encodedBaseline();
    for (bool flag : {false, true}) {
        SCOPED_TRACE(flag);
        const std::string text = writeATF1502Jedec(map, flag);
        // 42 header characters, plus 262 full lines of 73 including newlines, plus a 49-character
        // last line, plus 17 trailing characters, give 19234.
        ASSERT_EQ(text.size(), 19234U);
        EXPECT_EQ(text.substr(0, 42), std::string("\x02") + "JEDEC file for: ATF1502AS\n*\nQF16808* F0*\n");
        // The last line starts at 16768 and holds 16808 - 16768 = 40 fuses.
        EXPECT_NE(text.find("\nL16768 0000011111111111111111111111111111000000*\nG0*\nC7046*\n\x03"
                            "0000\n"),
                  std::string::npos);
        EXPECT_EQ(text.substr(text.size() - 6), "\x03" "0000\n");
        EXPECT_EQ(independentChecksum(map.bits()), 0x7046U);
        EXPECT_EQ(fusesOfText(text), map.bits());
    }
}

TEST(ATF1502Jedec, TextHasOneFixedWidthLinePerSixtyFourFuses) {
    ATF1502FuseMap map = encodedBaseline();
    // Fuses 63 and 64 sit on either side of the first line break, and 15359 is the last
    // product-term fuse.
    for (std::uint64_t fuse : {0, 63, 64, 7777, 15359}) map.set(fuse, true);
    const std::string text = writeATF1502Jedec(map, false);
    EXPECT_EQ(text.size(), 19234U);

    std::istringstream lines(text.substr(42));
    std::string line;
    int count = 0;
    while (std::getline(lines, line) && line[0] == 'L') {
        char address[6];
        std::snprintf(address, sizeof address, "%05d", 64 * count);
        EXPECT_EQ(line.substr(0, 7), "L" + std::string(address) + " ");
        // Full lines are 7 + 64 + 1 = 72 characters. The last is 7 + 40 + 1 = 48.
        EXPECT_EQ(line.size(), count < 262 ? 72U : 48U) << line.substr(0, 7);
        ++count;
    }
    EXPECT_EQ(count, 263);
    // The first non-L line after the fuses must be the G field.
    EXPECT_EQ(line, "G0*");
    EXPECT_EQ(fusesOfText(text), map.bits());

    char checksum[16];
    std::snprintf(checksum, sizeof checksum, "\nC%04X*\n", independentChecksum(map.bits()));
    EXPECT_NE(text.find(checksum), std::string::npos);
}

TEST(ATF1502Jedec, ChecksumPacksEightFusesPerByte) {
    std::vector<bool> bits(16808, false);
    bits[0] = bits[9] = bits[16807] = true;
    EXPECT_EQ(atfFuseChecksum(bits), 0x0083);
    EXPECT_EQ(independentChecksum(bits), 0x0083U);
    const std::vector<bool> all(16808, true);
    EXPECT_EQ(atfFuseChecksum(all), 0x2CCB);
    // 16808 / 8 = 2101 bytes of 255. 535755 mod 65536 = 11467 = 0x2CCB.
    EXPECT_EQ(independentChecksum(all), 2101U * 255U % 65536U);
    EXPECT_EQ(atfHex4(0x0083), "0083");
    EXPECT_EQ(atfHex4(0x2CCB), "2CCB");
}

struct SafetyCase {
    const char* what;
    std::function<void(ATF1502FuseMap&)> change;
    bool deviceSettingsChanged;
    std::string expected;  // empty: accepted
};

TEST(ATF1502Jedec, SafetyChecksInTheirOrder) {
    const auto clear = [](std::vector<int> fuses) {
        return [fuses](ATF1502FuseMap& map) {
            for (int f : fuses) map.set(static_cast<std::uint64_t>(f), false);
        };
    };
    const auto flip = [](std::vector<int> fuses) {
        return [fuses](ATF1502FuseMap& map) {
            for (int f : fuses) map.set(static_cast<std::uint64_t>(f), !map.get(static_cast<std::uint64_t>(f)));
        };
    };
    // Fuse lists are vectors: an initializer_list would not outlive the table.
    const SafetyCase cases[] = {
        {"PD1 fuse without device settings", clear({16752}), false, kIspMessage + "16752"},
        {"PD1 fuse with device settings", clear({16752}), true, ""},
        {"every device-setting fuse flipped", flip({16751, 16752, 16753, 16754, 16755, 16756, 16757, 16758,
                                                    16759, 16760, 16761, 16764, 16767, 16770, 16771, 16772,
                                                    16773, 16774, 16775, 16782, 16786, 16793, 16794, 16801}),
         true, ""},
        {"fuse 16750 set with device settings", flip({16750}), true, kIspMessage + "16750"},
        {"fuse 16783 clear with device settings", clear({16783}), true, kIspMessage + "16783"},
        {"read protection without device settings", clear({16782}), false, kIspMessage + "16782"},
        {"two block differences report the first", flip({16776, 16762}), true, kIspMessage + "16762"},
        {"block difference wins over a fixed row fuse", flip({15360, 16763}), false, kIspMessage + "16763"},
        {"last fixed fuse of row 0", clear({15375}), false, kFixedRowMessage + "15375"},
        {"first configurable fuse of row 0", flip({15376}), false, ""},
        {"last fixed fuse of row 11", clear({16255}), true, kFixedRowMessage + "16255"},
        {"first configurable fuse of row 11", flip({16256}), false, ""},
        {"fixed row fails before GOE", clear({16000, 16725}), false, kFixedRowMessage + "16000"},
        {"encoder GOE selections", clear({16720, 16729, 16744}), false, ""},
        {"GOE5 bit 0 cleared", clear({16725}), false, kGoeMessage + "16725"},
        {"GOE1 bit 4 cleared", clear({16749}), false, kGoeMessage + "16749"},
        {"GOE6 code 28", clear({16720, 16721}), true, kSelectionMessage},
        {"GOE3 code 0", clear({16735, 16736, 16737, 16738, 16739}), true, kSelectionMessage},
        {"GOE1 code 27", clear({16747}), true, ""},
        {"one selection in every group", clear({16720, 16726, 16732, 16738, 16744, 16745}), true, ""},
        {"fixed row fails before selection", clear({15440, 16720, 16721}), true, kFixedRowMessage + "15440"},
    };
    for (const SafetyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh encoded baseline, so changes never combine.
        ATF1502FuseMap map = encodedBaseline();
        c.change(map);
        EXPECT_EQ(refusal(map, c.deviceSettingsChanged), c.expected);
    }
}

TEST(ATF1502Jedec, ReadProtectionFuseDecidesTheGField) {
    ATF1502FuseMap map = encodedBaseline();
    // Clearing 16782 needs the flag and turns the G field from G0 to G1.
    map.set(16782, false);
    const std::string text = writeATF1502Jedec(map, true);
    EXPECT_EQ(text.size(), 19234U);
    EXPECT_NE(text.find("*\nG1*\nC"), std::string::npos);
    EXPECT_EQ(text.find("G0*"), std::string::npos);
}

}  // namespace
