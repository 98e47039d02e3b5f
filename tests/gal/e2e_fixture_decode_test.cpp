// The expected JEDEC files of the GAL end-to-end cases, checked by meaning:
// read with the independent reader (both checksums recomputed), decoded from
// the devices' fuse layouts and held against the source equations; the fixed
// fields of one file per device against values worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e_source_check.h"
#include "gal_fuse_decoder.h"

namespace fs = std::filesystem;

namespace {

using galcheck::GalDevice;

const fs::path kCasesDir = fs::path(VXC_TEST_DIR) / "e2e";

struct Fixture {
    std::string name;
    GalDevice device = GalDevice::GAL16V8B;
};

void PrintTo(const Fixture& fixture, std::ostream* out) { *out << fixture.name; }

// The mode each GAL case of this suite calls for, worked out from its source;
// empty on the GAL22V10B.
const std::map<std::string, std::string> kExpectedModes{
    {"gal16v8_simple_decoder", "simple"},
    {"gal16v8_complex_oe_product", "complex"},
    {"gal16v8_registered_counter", "registered"},
    // Pin 12 has no COMPLEX column.
    {"gal16v8_auto_simple_fallback", "simple"},
    // Pin 19 has no COMPLEX column and SIMPLE has no product-term enable.
    {"gal16v8_auto_registered_fallback", "registered"},
    {"gal20v8_simple", "simple"},
    {"gal20v8_complex", "complex"},
    {"gal20v8_registered", "registered"},
    // Pin 15 cannot be a COMPLEX-mode input.
    {"gal20v8_auto_simple_fallback", "simple"},
    {"gal22v10_mixed", ""},
    {"gal22v10_input_on_io_pin", ""},
};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string expectedHeader(GalDevice device, const std::string& mode) {
    switch (device) {
    case GalDevice::GAL16V8B:
        return "Varnix GAL16V8B DIP20 - " + mode + " mode";
    case GalDevice::GAL20V8B:
        return "Varnix GAL20V8B DIP24 - " + mode + " mode";
    case GalDevice::GAL22V10B:
        break;
    }
    return "Varnix GAL22V10B DIP24";
}

// Every end-to-end case that writes a file for a GAL device, whoever added it.
std::vector<Fixture> galCasesWithFiles() {
    const std::map<std::string, GalDevice> devices{
        {"GAL16V8B", GalDevice::GAL16V8B}, {"GAL20V8B", GalDevice::GAL20V8B}, {"GAL22V10B", GalDevice::GAL22V10B}};
    std::vector<Fixture> cases;
    for (const fs::directory_entry& entry : fs::directory_iterator(kCasesDir)) {
        if (!fs::exists(entry.path() / "expected.jed")) {
            continue;
        }
        std::string deviceName;
        try {
            deviceName = galcheck::parseSource(readText(entry.path() / "source.pld")).device;
        } catch (const std::exception&) {
            continue;  // a source that does not parse writes no file; its own case says so
        }
        const auto device = devices.find(deviceName);
        if (device != devices.end()) {
            cases.push_back({entry.path().filename().string(), device->second});
        }
    }
    std::sort(cases.begin(), cases.end(), [](const Fixture& a, const Fixture& b) { return a.name < b.name; });
    return cases;
}

class GalE2eFixture : public testing::TestWithParam<Fixture> {
protected:
    fs::path dir() const { return kCasesDir / GetParam().name; }
};

TEST_P(GalE2eFixture, FusesComputeTheSourceEquations) {
    const Fixture& fixture = GetParam();
    const galcheck::JedecFile file = galcheck::readJedec(readText(dir() / "expected.jed"));
    const galcheck::DecodedGal chip = galcheck::decodeFuses(fixture.device, file.fuses);
    const auto mode = kExpectedModes.find(fixture.name);
    if (mode != kExpectedModes.end()) {
        EXPECT_EQ(chip.mode, mode->second);
    }
    EXPECT_EQ(file.header, expectedHeader(fixture.device, chip.mode));
    const Design source = galcheck::parseSource(readText(dir() / "source.pld"));
    EXPECT_EQ(galcheck::compareWithSource(chip, source), std::vector<std::string>{});
    if (!fs::exists(dir() / "args")) {
        EXPECT_EQ(readText(dir() / "expected.stdout"),
                  galcheck::successReport("source.pld", source, galcheck::reportedProductTerms(chip, source)));
    }
    EXPECT_EQ(readText(dir() / "expected.stderr"), "");
    EXPECT_EQ(readText(dir() / "expected.status"), "0\n");
}

// The exact text layout: framing, fixed fields, every fuse line in order with
// its address and width, nothing else.
TEST_P(GalE2eFixture, FileHasTheExactLayout) {
    const Fixture& fixture = GetParam();
    const std::string text = readText(dir() / "expected.jed");
    const std::string mode = galcheck::decodeFuses(fixture.device, galcheck::readJedec(text).fuses).mode;
    const std::int32_t count = fixture.device == GalDevice::GAL16V8B   ? 2194
                               : fixture.device == GalDevice::GAL20V8B ? 2706
                                                                       : 5892;
    const std::int32_t width = fixture.device == GalDevice::GAL16V8B   ? 32
                               : fixture.device == GalDevice::GAL20V8B ? 40
                                                                       : 44;
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(text.back(), '\n');
    const std::size_t fuseLines = static_cast<std::size_t>((count + width - 1) / width);
    ASSERT_EQ(lines.size(), 6 + fuseLines + 2);
    EXPECT_EQ(lines[0], "\x02");
    EXPECT_EQ(lines[1], expectedHeader(fixture.device, mode));
    EXPECT_EQ(lines[2], "*");
    EXPECT_EQ(lines[3], "QF" + std::to_string(count) + "*");
    EXPECT_EQ(lines[4], "F0*");
    EXPECT_EQ(lines[5], "G0*");
    for (std::size_t i = 0; i < fuseLines; ++i) {
        const std::int32_t first = static_cast<std::int32_t>(i) * width;
        char address[8];
        std::snprintf(address, sizeof address, "L%04d ", first);
        const std::string& line = lines[6 + i];
        ASSERT_EQ(line.substr(0, 6), address);
        ASSERT_EQ(line.size(), 6 + static_cast<std::size_t>(std::min(width, count - first)) + 1) << line;
        EXPECT_EQ(line.find_first_not_of("01", 6), line.size() - 1) << line;
        EXPECT_EQ(line.back(), '*');
    }
    const std::string& checksum = lines[6 + fuseLines];
    EXPECT_TRUE(checksum.size() == 6 && checksum[0] == 'C' && checksum.back() == '*') << checksum;
    const std::string& last = lines.back();
    EXPECT_TRUE(last.size() == 5 && last[0] == '\x03' &&
                last.find_first_not_of("0123456789ABCDEF", 1) == std::string::npos)
        << last;
}

std::string fixtureName(const testing::TestParamInfo<Fixture>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Cases, GalE2eFixture, testing::ValuesIn(galCasesWithFiles()), fixtureName);

// The cases of this suite are all found, and each has its mode worked out.
TEST(GalE2eFixtures, EveryCaseOfThisSuiteHasItsMode) {
    std::vector<std::string> found;
    for (const Fixture& fixture : galCasesWithFiles()) {
        if (fixture.name.rfind("gal", 0) == 0) {
            found.push_back(fixture.name);
        }
    }
    std::vector<std::string> listed;
    for (const auto& [name, mode] : kExpectedModes) {
        listed.push_back(name);
    }
    EXPECT_EQ(found, listed);
}

std::vector<bool> fusesOf(const char* fixture) {
    return galcheck::readJedec(readText(kCasesDir / fixture / "expected.jed")).fuses;
}

// Expects fuses [first, first + values.size()) to read `values` ("0"/"1").
void expectFuses(const std::vector<bool>& fuses, std::int32_t first, const std::string& values) {
    std::string actual;
    for (std::size_t i = 0; i < values.size(); ++i) {
        actual += fuses.at(static_cast<std::size_t>(first) + i) ? '1' : '0';
    }
    EXPECT_EQ(actual, values) << "fuses from " << first;
}

std::string allOnesBut(std::size_t width, std::initializer_list<std::size_t> zeros) {
    std::string row(width, '1');
    for (const std::size_t column : zeros) {
        row[column] = '0';
    }
    return row;
}

// Outputs on pins 19, 18, 17 (registered), 16 (OE PRODUCT) and 12: OLMCs 0 to
// 3 and 7. Signature 0x8000000000000001.
TEST(GalE2eFixedFields, Gal16v8RegisteredCounter) {
    const std::vector<bool> fuses = fusesOf("gal16v8_registered_counter");
    ASSERT_EQ(fuses.size(), 2194U);
    expectFuses(fuses, 2048, "11110001");                                                          // XOR
    expectFuses(fuses, 2056, "1" + std::string(62, '0') + "1");                                    // signature
    expectFuses(fuses, 2120, "00011111");                                                          // AC1
    expectFuses(fuses, 2128, std::string(64, '1'));                                                // PTD
    expectFuses(fuses, 2192, "01");                                                                // SYN, AC0
    // TC.OE = !LOAD: LOAD on pin 3 is column 4, its complement column 5, in
    // the first row of OLMC 3 (row 24).
    expectFuses(fuses, 24 * 32, allOnesBut(32, {5}));
    // OLMCs 4 to 6 carry nothing.
    expectFuses(fuses, 4 * 256, std::string(3 * 256, '0'));
}

// SIMPLE mode, outputs on pins 19, 18, 20 and 22: OLMCs 3, 4, 2 and 0.
TEST(GalE2eFixedFields, Gal20v8Simple) {
    const std::vector<bool> fuses = fusesOf("gal20v8_simple");
    ASSERT_EQ(fuses.size(), 2706U);
    expectFuses(fuses, 2560, "10111000");             // XOR
    expectFuses(fuses, 2568, std::string(64, '0'));   // no signature
    expectFuses(fuses, 2632, "01000111");             // AC1: 0 for every output in SIMPLE mode
    expectFuses(fuses, 2640, std::string(64, '1'));   // PTD
    expectFuses(fuses, 2704, "10");                   // SYN, AC0
    // NOR = !I14 & !I15 & !I23 on OLMC 4 (row 32, no enable row in SIMPLE
    // mode): pins 14, 15 and 23 are SIMPLE columns 34, 30 and 6.
    expectFuses(fuses, 32 * 40, allOnesBut(40, {35, 31, 7}));
    expectFuses(fuses, 33 * 40, std::string(7 * 40, '0'));
}

// S0/S1 per OLMC (pins 23 down to 14), signature 0x0123456789ABCDEF, and the
// rows of the toggle on pin 14, whose register feeds the array inverted.
TEST(GalE2eFixedFields, Gal22v10Mixed) {
    const std::vector<bool> fuses = fusesOf("gal22v10_mixed");
    ASSERT_EQ(fuses.size(), 5892U);
    // pin:              23  22  21  20  19  18  17  16  15  14
    expectFuses(fuses, 5808, "10" "00" "11" "11" "11" "11" "00" "00" "00" "10");
    expectFuses(fuses, 5828,
                "0000000100100011010001010110011110001001101010111100110111101111");
    expectFuses(fuses, 0, std::string(44, '0'));         // asynchronous reset row
    expectFuses(fuses, 131 * 44, std::string(44, '0'));  // synchronous preset row
    // ONE = 1 on pin 18 (OLMC 5, rows 66 to 82): always enabled, one true row.
    expectFuses(fuses, 66 * 44, std::string(2 * 44, '1') + std::string(15 * 44, '0'));
    // TOG.OE = !OEB (pin 13, column 42) in row 122; TOG = TOG & !EN | !TOG & EN
    // with EN on pin 10 (column 36) and TOG's own feedback swapped (pin 14,
    // column 38: plain in 39, negated in 38).
    expectFuses(fuses, 122 * 44, allOnesBut(44, {43}));
    expectFuses(fuses, 123 * 44, allOnesBut(44, {39, 37}));
    expectFuses(fuses, 124 * 44, allOnesBut(44, {38, 36}));
    expectFuses(fuses, 125 * 44, std::string(6 * 44, '0'));
}

// The unused OLMCs of INPUT pins 22, 20, 17, 15 and 14 bypass their registers
// (S1 1) and stay inverted and disabled (S0 0, enable row 0).
TEST(GalE2eFixedFields, Gal22v10InputsOnIoPins) {
    const std::vector<bool> fuses = fusesOf("gal22v10_input_on_io_pin");
    // pin:              23  22  21  20  19  18  17  16  15  14
    expectFuses(fuses, 5808, "11" "01" "00" "01" "00" "00" "01" "11" "01" "01");
    for (const std::int32_t firstRow : {10, 34, 83, 111, 122}) {
        expectFuses(fuses, firstRow * 44, std::string(44, '0'));
    }
}

}  // namespace
