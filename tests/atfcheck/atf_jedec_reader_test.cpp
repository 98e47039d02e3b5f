// The ATF JEDEC reader against texts whose checksums the device files give.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "atf_decoder.h"
#include "atf_test_maps.h"

namespace {

using atfcheck::readAtfJedec;

// Returns the reader's error message, or "<read>" when the text is accepted.
std::string errorOf(const std::string& text) {
    try {
        readAtfJedec(text);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "<read>";
}

TEST(AtfJedecReader, ReadsAnAtf1502BaselineWithItsPublishedChecksum) {
    const std::vector<bool> fuses = atftest::atf1502Baseline();
    const std::string text = atftest::jedecText(fuses, "ATF1502AS", "", false, "7046");
    // 19234 bytes matches the layout checkLayout expects. The header takes 27 + 2 + 13 bytes,
    // followed by 262 fuse lines of 73 bytes and one of 49. The G, C and ETX lines add 4, 7 and 6
    // bytes.
    ASSERT_EQ(text.size(), 19234U);
    const atfcheck::AtfJedec file = readAtfJedec(text);
    EXPECT_EQ(file.header, "JEDEC file for: ATF1502AS");
    EXPECT_EQ(file.fuseCount, 16808);
    // ATF1502 texts have no QP field, so the package stays 0.
    EXPECT_EQ(file.packagePins, 0);
    EXPECT_EQ(file.fuses, fuses);
    EXPECT_FALSE(file.securityField);
    EXPECT_EQ(file.transmission, "0000");
}

TEST(AtfJedecReader, ReadsAnAtf1504MapWithItsPublishedChecksumAndPackage) {
    std::vector<bool> fuses(34192, false);
    // Fuses 34166 and 34167 are bits 6 and 7 of one byte: 64 + 128 = 192, which is the "00C0"
    // checksum given.
    atftest::write(fuses, {{34166, true}, {34167, true}});
    // " QP84 *" supplies the package field, and true gives a G1 line that is read back as the
    // security field.
    const atfcheck::AtfJedec file = readAtfJedec(atftest::jedecText(fuses, "ATF1504AS", " QP84 *", true, "00C0"));
    EXPECT_EQ(file.header, "JEDEC file for: ATF1504AS");
    EXPECT_EQ(file.fuseCount, 34192);
    EXPECT_EQ(file.packagePins, 84);
    EXPECT_EQ(file.fuses, fuses);
    EXPECT_TRUE(file.securityField);
}

// Fuse checksum: bytes of eight fuses, the lowest fuse least significant,
// summed modulo 65536.
TEST(AtfJedecReader, RecomputesTheFuseChecksum) {
    std::vector<bool> sparse(16808, false);
    // Fuse 0 is bit 0 of byte 0 (1), fuse 9 is bit 1 of byte 1 (2) and fuse 16807 is bit 7 of the
    // last byte (128): 131 is 0x83, so "0084" must fail.
    atftest::write(sparse, {{0, true}, {9, true}, {16807, true}});
    EXPECT_NO_THROW(readAtfJedec(atftest::jedecText(sparse, "ATF1502AS", "", false, "0083")));
    EXPECT_EQ(errorOf(atftest::jedecText(sparse, "ATF1502AS", "", false, "0084")),
              "ATF JEDEC: fuse checksum is wrong");
    const std::vector<bool> full(16808, true);
    // With every fuse set, 2101 bytes of 255 make 535755, which modulo 65536 is 11467, or 0x2CCB.
    EXPECT_NO_THROW(readAtfJedec(atftest::jedecText(full, "ATF1502AS", "", false, "2CCB")));
    std::vector<bool> baseline = atftest::atf1504Baseline(false);
    baseline[34167] = true;
    EXPECT_NO_THROW(readAtfJedec(atftest::jedecText(baseline, "ATF1504AS", " QP44 *", false, "28F3")));
}

// The writers put "0000" where the transmission checksum stands; a computed
// sum is accepted too, any other value is not.
TEST(AtfJedecReader, RecomputesTheTransmissionChecksum) {
    std::vector<bool> fuses(16808, false);
    std::string text = atftest::jedecText(fuses, "ATF1502AS", "", false, "0000");
    const atfcheck::AtfJedec file = readAtfJedec(text);
    std::uint32_t sum = 0;
    // i + 5 < size leaves out the four checksum characters and the final line feed, so the sum
    // runs from STX through ETX like the reader's.
    for (std::size_t i = 0; i + 5 < text.size(); ++i) {
        sum += static_cast<unsigned char>(text[i]);
    }
    EXPECT_EQ(file.transmissionSum, sum & 0xFFFFU);
    char field[5];
    std::snprintf(field, sizeof field, "%04X", sum & 0xFFFFU);
    // Replacing the last five bytes with the computed sum and a line feed must still read.
    EXPECT_NO_THROW(readAtfJedec(text.substr(0, text.size() - 5) + field + "\n"));
    EXPECT_EQ(errorOf(text.substr(0, text.size() - 5) + "0001\n"), "ATF JEDEC: transmission checksum is wrong");
}

TEST(AtfJedecReader, RefusesBrokenFraming) {
    const std::string good = atftest::jedecText(std::vector<bool>(16808, false), "ATF1502AS", "", false, "0000");
    struct Case {
        std::string text;
        std::string message;
    };
    // Each case breaks one rule. "QF16807" replaces the seven characters "QF16808", leaving the
    // last fuse line one fuse past the count. Offset 7 after "L00000 " is the first fuse digit.
    const Case cases[] = {
        {good.substr(1), "ATF JEDEC: does not start with STX"},
        {good.substr(0, good.size() - 1), "ATF JEDEC: does not end with ETX, four characters and one line feed"},
        {good.substr(0, good.find("QF")) + "QF16807" + good.substr(good.find("QF") + 7),
         "ATF JEDEC: fuse line runs past QF"},
        {good.substr(0, good.find("G0*")) + "N note*\n" + good.substr(good.find("G0*")),
         "ATF JEDEC: unexpected field N note"},
        {good.substr(0, good.find("L00000 ") + 7) + "2" + good.substr(good.find("L00000 ") + 8),
         "ATF JEDEC: fuse line holds '2'"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(errorOf(c.text), c.message);
    }
}

}  // namespace
