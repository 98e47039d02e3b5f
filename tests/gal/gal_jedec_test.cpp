/*
 * Checks the JEDEC texts that GAL16V8Device, GAL20V8Device and GAL22V10Device write: line layout,
 * the mode named in the header, both checksums and the errors for a wrong array size. Expected
 * texts are compared line by line through linesOf. A seeded random array is also read back with
 * galcheck's independent reader, which recomputes both checksums. DeviceCase gathers each device's
 * numbers so that the layout, checksum and size tests run once per device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/gal_devices.h"
#include "gal_fuse_decoder.h"

namespace {

// Splits at line feeds and drops them; a text ending in a line feed yields no empty last entry, so
// the ETX line is the last one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

struct DeviceCase {
    const char* device;
    std::function<std::string(const GalFuseArray&)> toJedec;
    std::size_t fuses;
    // fuseLines is the fuse count divided by width, rounded up; 2194 / 32 gives 68 full lines and
    // one of 18, so 69.
    std::size_t width;
    std::size_t fuseLines;
    const char* lastLine;  // address of the last fuse line
    // The C field of an all-set array: for 2194 fuses, 274 full bytes of 255 plus a last byte of 3
    // add to 69873, whose low 16 bits are 0x10F1.
    const char* allSetChecksum;
    const char* sizeError;
};

const std::vector<DeviceCase>& deviceCases() {
    static const std::vector<DeviceCase> cases{
        {"GAL16V8B", GAL16V8Device::toJedec, 2194, 32, 69, "L2176", "C10F1*", "GAL16V8B requires 2194 fuses"},
        {"GAL20V8B", GAL20V8Device::toJedec, 2706, 40, 68, "L2680", "C50B1*",
         "GAL20V8B requires exactly 2706 fuses"},
        {"GAL22V10B", GAL22V10Device::toJedec, 5892, 44, 134, "L5852", "CDD2F*", "GAL22V10B requires 5892 fuses"},
    };
    return cases;
}

TEST(GalJedec, WorkedExampleOfTheGal16v8) {
    GalFuseArray fuses(2194, false);
    // Fuses 0 and 2 make the first byte 5, fuses 8 and 9 make the second byte 3, and fuse 2192 is
    // bit 0 of byte 274 and adds 1, so the fuse checksum is 9, as C0009 shows.
    for (const std::size_t fuse : {0, 2, 8, 9, 2192}) {
        fuses[fuse] = true;
    }
    const std::string text = GAL16V8Device::toJedec(fuses);
    const std::vector<std::string> lines = linesOf(text);
    // Six lines (STX, header, "*", QF, F, G), then 69 fuse lines of 32, then the C line and the
    // ETX line.
    ASSERT_EQ(lines.size(), 6U + 69U + 2U);
    EXPECT_EQ(lines[0], "\x02");
    EXPECT_EQ(lines[1], "Varnix GAL16V8B DIP20 - simple mode");
    EXPECT_EQ(lines[2], "*");
    EXPECT_EQ(lines[3], "QF2194*");
    EXPECT_EQ(lines[4], "F0*");
    EXPECT_EQ(lines[5], "G0*");
    EXPECT_EQ(lines[6], "L0000 10100000110000000000000000000000*");
    EXPECT_EQ(lines[7], "L0032 00000000000000000000000000000000*");
    // The last line holds the 18 fuses from 2176; fuse 2192 is its seventeenth.
    EXPECT_EQ(lines[74], "L2176 000000000000000010*");
    EXPECT_EQ(lines[75], "C0009*");
    EXPECT_EQ(lines[76], "\x03" "0D10");
    EXPECT_EQ(text.substr(text.size() - 6), "\x03" "0D10\n");
}

TEST(GalJedec, AllSetAndAllClearGal16v8Arrays) {
    const std::string allSet = GAL16V8Device::toJedec(GalFuseArray(2194, true));
    // The last two fuses, 2192 and 2193, are SYN and AC0 as the next test sets them: all set reads
    // as complex, all clear as registered.
    EXPECT_EQ(linesOf(allSet)[1], "Varnix GAL16V8B DIP20 - complex mode");
    EXPECT_NE(allSet.find("\nC10F1*\n"), std::string::npos);

    const std::string allClear = GAL16V8Device::toJedec(GalFuseArray(2194, false));
    EXPECT_EQ(linesOf(allClear)[1], "Varnix GAL16V8B DIP20 - registered mode");
    EXPECT_NE(allClear.find("\nC0000*\n"), std::string::npos);
    EXPECT_EQ(allClear.substr(allClear.size() - 6), "\x03" "0EA6\n");
}

TEST(GalJedec, ModeNameComesFromSynAndAc0) {
    struct Case {
        bool syn, ac0;
        const char* name;
    };
    // SYN 0 gives registered whatever AC0 holds; with SYN 1, AC0 picks complex or simple.
    for (const Case& c : {Case{true, true, "complex"}, Case{true, false, "simple"}, Case{false, false, "registered"},
                          Case{false, true, "registered"}}) {
        GalFuseArray gal16(2194, false);
        gal16[2192] = c.syn;
        gal16[2193] = c.ac0;
        EXPECT_EQ(GAL16V8Device::modeName(gal16), c.name);
        EXPECT_EQ(linesOf(GAL16V8Device::toJedec(gal16))[1], std::string("Varnix GAL16V8B DIP20 - ") + c.name + " mode");

        GalFuseArray gal20(2706, false);
        gal20[2704] = c.syn;
        gal20[2705] = c.ac0;
        EXPECT_EQ(GAL20V8Device::modeName(gal20), c.name);
        EXPECT_EQ(linesOf(GAL20V8Device::toJedec(gal20))[1], std::string("Varnix GAL20V8B DIP24 - ") + c.name + " mode");
    }
    EXPECT_EQ(linesOf(GAL22V10Device::toJedec(GalFuseArray(5892, true)))[1], "Varnix GAL22V10B DIP24");
}

TEST(GalJedec, LayoutOfEveryDevice) {
    for (const DeviceCase& c : deviceCases()) {
        SCOPED_TRACE(c.device);
        const std::vector<std::string> lines = linesOf(c.toJedec(GalFuseArray(c.fuses, false)));
        ASSERT_EQ(lines.size(), 6U + c.fuseLines + 2U);
        EXPECT_EQ(lines[3], "QF" + std::to_string(c.fuses) + "*");
        for (std::size_t i = 0; i < c.fuseLines; ++i) {
            // Each line starts at i * width, printed as a four-digit decimal address, and holds up
            // to width fuses.
            const std::size_t first = i * c.width;
            const std::size_t count = std::min(c.width, c.fuses - first);
            char address[8];
            std::snprintf(address, sizeof address, "L%04zu ", first);
            EXPECT_EQ(lines[6 + i], address + std::string(count, '0') + "*");
        }
        EXPECT_EQ(lines[6 + c.fuseLines - 1].substr(0, 5), c.lastLine);
        EXPECT_EQ(lines[6 + c.fuseLines], "C0000*");
    }
    // The GAL20V8B's last line holds 26 fuses.
    const std::vector<std::string> lines = linesOf(GAL20V8Device::toJedec(GalFuseArray(2706, false)));
    EXPECT_EQ(lines[73], "L2680 " + std::string(26, '0') + "*");
}

TEST(GalJedec, FuseChecksumWrapsAt65536) {
    for (const DeviceCase& c : deviceCases()) {
        SCOPED_TRACE(c.device);
        const std::vector<std::string> lines = linesOf(c.toJedec(GalFuseArray(c.fuses, true)));
        EXPECT_EQ(lines[lines.size() - 2], c.allSetChecksum);
    }
}

TEST(GalJedec, ChecksumsAgreeWithAnIndependentReader) {
    for (const DeviceCase& c : deviceCases()) {
        SCOPED_TRACE(c.device);
        GalFuseArray fuses(c.fuses, false);
        std::uint32_t state = 12345;
        // A fixed-seed linear congruential sequence sets a fuse when bits 16 and 17 are both zero,
        // about one in four, so the array is irregular but repeatable.
        for (std::size_t i = 0; i < fuses.size(); ++i) {
            state = state * 1103515245U + 12345U;
            fuses[i] = ((state >> 16) & 3U) == 0;
        }
        const std::string text = c.toJedec(fuses);
        // readJedec throws on bad framing, a wrong QF count or either wrong checksum, so this
        // round trip checks them as well.
        const galcheck::JedecFile file = galcheck::readJedec(text);
        EXPECT_EQ(file.fuses, fuses);
        EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 0);
    }
}

TEST(GalJedec, WrongSizeIsRefused) {
    for (const DeviceCase& c : deviceCases()) {
        SCOPED_TRACE(c.device);
        // An empty array is refused, as are one fuse too few and one too many.
        for (const std::size_t size : {c.fuses - 1, c.fuses + 1, std::size_t{0}}) {
            try {
                c.toJedec(GalFuseArray(size, false));
                ADD_FAILURE() << "accepted " << size << " fuses";
            } catch (const std::runtime_error& error) {
                // The three devices word their size errors differently, so each text is matched
                // exactly.
                EXPECT_STREQ(error.what(), c.sizeError);
            }
        }
    }
    EXPECT_THROW(GAL16V8Device::modeName(GalFuseArray(2193, false)), std::runtime_error);
    EXPECT_THROW(GAL20V8Device::modeName(GalFuseArray(2705, false)), std::runtime_error);
}

TEST(GalJedec, WritersRenderTheGivenModeName) {
    // writeJedec prints the mode it is given: this all-clear array decodes as registered, yet the
    // header says simple.
    EXPECT_EQ(linesOf(GAL16V8Device::writeJedec(GalFuseArray(2194, false), "simple"))[1],
              "Varnix GAL16V8B DIP20 - simple mode");
    EXPECT_EQ(GAL22V10Device::writeJedec(GalFuseArray(5892, false)), GAL22V10Device::toJedec(GalFuseArray(5892, false)));
}

}  // namespace
