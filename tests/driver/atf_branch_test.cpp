// The ATF branches of the driver, through the in-memory compile: what reaches
// the fuses from the design's declarations, and which route is written for a
// global output enable whichever way the source asks for it.
#include <gtest/gtest.h>

#include <cstddef>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/compile.h"

namespace {

CompiledJedec compile(const std::string& source, std::string* report = nullptr) {
    std::ostringstream out;
    CompiledJedec compiled = compileSource("source.pld", source, out);
    if (report != nullptr) {
        *report = out.str();
    }
    return compiled;
}

// The fuse lines of a JEDEC text, "L<first> <bits>*", as one bit string.
std::string fuseBits(const std::string& jedec) {
    std::string bits;
    std::istringstream lines(jedec);
    for (std::string line; std::getline(lines, line);) {
        if (line.size() > 1 && line[0] == 'L') {
            const std::size_t space = line.find(' ');
            const std::size_t first = std::stoul(line.substr(1, space - 1));
            if (first != bits.size()) {
                throw std::runtime_error("fuse lines out of order at " + line.substr(0, space));
            }
            bits += line.substr(space + 1, line.find('*') - space - 1);
        }
    }
    return bits;
}

// An output enabled through GOE1 from the E1 pad of the PLCC84 package, once
// with OE OE1 and once through CONFIG, gives one fuse map.
TEST(ATF1504Branch, OeOneAndConfigGoeOneWriteTheSameRoute) {
    const std::string withOe = "DEVICE ATF1504AS\nPACKAGE PLCC84\n"
                               "PIN 84 en INPUT GOE1\nPIN 4 a INPUT\nPIN 8 y OUTPUT OE OE1\n"
                               "y = a\n";
    const std::string withConfig = "DEVICE ATF1504AS\nPACKAGE PLCC84\n"
                                   "PIN 84 en INPUT\nPIN 4 a INPUT\nPIN 8 y OUTPUT\n"
                                   "y = a\n"
                                   "CONFIG GOE1 SOURCE en\nCONFIG y GLOBAL_OE GOE1\n";
    const std::string oeFuses = fuseBits(compile(withOe).text);
    ASSERT_EQ(oeFuses.size(), 34192u);
    EXPECT_EQ(oeFuses.substr(34080, 9), "111111110");  // GOE1 selects the E1 pad
    EXPECT_EQ(oeFuses[34138], '1');                    // not inverted
    EXPECT_EQ(fuseBits(compile(withConfig).text), oeFuses);
}

// The ATF1502 writer accepts the changed device block only when the design
// declares what changes it; SIGNATURE or POWER_DOWN alone is enough.
TEST(ATF1502Branch, SignatureOrPowerDownAloneReachTheDeviceBlock) {
    const std::string base = "DEVICE ATF1502AS\nPIN 4 a INPUT\nPIN 5 y OUTPUT\ny = a\n";
    const std::string plain = fuseBits(compile(base).text);
    const std::string signed_ = fuseBits(compile("SIGNATURE = 0x8001\n" + base).text);
    // Bits 7..0 on 16786..16793, bits 15..8 on 16794..16801.
    EXPECT_EQ(signed_.substr(16786, 16), "0000000110000000");
    const std::string poweredDown = fuseBits(compile(base + "POWER_DOWN PD2\n").text);
    EXPECT_EQ(poweredDown[16753], '0');
    EXPECT_EQ(plain[16753], '1');
}

TEST(ATF1504Branch, PackagePinCountNamesTheJedecHeader) {
    const struct {
        const char* package;
        const char* pin;
        const char* field;
    } cases[] = {
        {"PLCC44", "4", "QP44"}, {"TQFP44", "42", "QP44"}, {"PLCC84", "4", "QP84"}, {"TQFP100", "14", "QP100"}};
    for (const auto& c : cases) {
        const std::string source = std::string("DEVICE ATF1504ASV\nPACKAGE ") + c.package + "\nPIN " + c.pin +
                                   " a INPUT\nNODE n\nn = a\n";
        const std::string text = compile(source).text;
        EXPECT_NE(text.find(std::string("QF34192* ") + c.field + " "), std::string::npos) << c.package;
    }
}

// The resource report comes before any CONFIG line, and the CONFIG lines
// before the closing lines, which the installation prints.
TEST(ATF1504Branch, ReportsTheFitBeforeTheConfigLines) {
    std::string report;
    compile("DEVICE ATF1504AS\nPIN 4 a INPUT\nPIN 8 y OUTPUT\ny = a\nCONFIG y SLEW FAST\n", &report);
    EXPECT_EQ(report,
              "Source: source.pld\nDevice: ATF1504AS\nParsing... OK\nLogic synthesis... OK\nFitting... OK\n"
              "Resource usage:\n  Macrocells:    1 / 64\n  Product terms: 1\n  Outputs:       1\n"
              "CONFIG y SLEW FAST\n");
}

}  // namespace
