// The expected JEDEC files of the ATF end-to-end cases, checked by meaning:
// every tests/e2e/<case>/ whose source names an ATF1502 or ATF1504 device and
// which writes a file is read with the independent reader (both checksums
// recomputed), decoded from the fuse layouts and held against its source; the
// file's fixed text and the resource report's figures are checked as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "atf_decoder.h"
#include "atf_source_check.h"
#include "atf_test_maps.h"
#include "devices/atf1504_device.h"

namespace fs = std::filesystem;

namespace {

// Each subdirectory of this path is one end-to-end case, and its directory name becomes the test
// name.
const fs::path kCasesDir = fs::path(VXC_TEST_DIR) / "e2e";

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // Reads in binary mode so line feeds arrive unchanged and the byte-exact layout checks below
    // see the file exactly as written.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n', and a final line feed yields no empty last line, so a text ending
    // in ETX, "0000" and '\n' has that ETX line as lines.back().
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The exact layout of the writers' text: header, one line per 64 fuses with
// its five-digit address, security field, checksum, ETX and "0000".
void checkLayout(std::vector<std::string>& faults, const std::string& text, const atfcheck::AtfLayout& layout,
                 std::int32_t packagePins, bool security) {
    const std::vector<std::string> lines = linesOf(text);
    // Rounds up to whole 64-fuse lines: 16808 fuses give 263 lines, the last 40 wide; 34192 fuses
    // give 535 lines, the last 16 wide.
    const std::size_t fuseLines = static_cast<std::size_t>((layout.fuseCount + 63) / 64);
    // Three header lines, the fuse lines, then the security, checksum and ETX lines: 3 + 263 + 3 =
    // 269 for an ATF1502. A wrong count returns at once, because every index below assumes it.
    if (lines.size() != 3 + fuseLines + 3) {
        faults.push_back("expected.jed has " + std::to_string(lines.size()) + " lines");
        return;
    }
    const std::string qf = "QF" + std::to_string(layout.fuseCount) + "*";
    // Only the ATF1504 header carries a QP package field; the ATF1502 line goes straight from QF
    // to the F0 default.
    const std::string expected[3] = {"\x02JEDEC file for: " + std::string(layout.device), "*",
                                     layout.family == atfcheck::AtfFamily::ATF1502
                                         ? qf + " F0*"
                                         : qf + " QP" + std::to_string(packagePins) + " * F0*"};
    for (std::size_t i = 0; i < 3; ++i) {
        if (lines[i] != expected[i]) {
            faults.push_back("expected.jed line " + std::to_string(i + 1) + " is not the writer's header");
        }
    }
    for (std::size_t i = 0; i < fuseLines; ++i) {
        char address[8];
        // Five digits and a blank fill seven bytes of the eight-byte buffer, so even the highest
        // address, "L34176 ", still leaves room for the terminator.
        std::snprintf(address, sizeof address, "L%05zu ", i * 64);
        // Full lines hold 64 fuses and the last holds only what remains.
        const std::size_t width = std::min<std::size_t>(64, static_cast<std::size_t>(layout.fuseCount) - i * 64);
        const std::string& line = lines[3 + i];
        // "L", five digits and a blank make 7 characters, followed by width fuse digits and the
        // closing '*'.
        if (line.rfind(address, 0) != 0 || line.size() != 7 + width + 1 || line.back() != '*') {
            faults.push_back("expected.jed fuse line " + std::string(address) + "is not 64 fuses wide");
        }
    }
    const std::string& checksum = lines[3 + fuseLines + 1];
    // The G line must agree with the read-protection state decoded from the fuses, not merely with
    // whatever G field the reader saw.
    if (lines[3 + fuseLines] != (security ? "G1*" : "G0*")) {
        faults.push_back("expected.jed security field does not follow the read-protection fuse");
    }
    // The line must be "C", four hexadecimal digits and "*", so the first non-hex character after
    // the C has to sit at index 5.
    if (checksum.size() != 6 || checksum[0] != 'C' || checksum.back() != '*' ||
        checksum.find_first_not_of("0123456789ABCDEF", 1) != 5) {
        faults.push_back("expected.jed checksum line is " + checksum);
    }
    // The literal is split so that \x03 is not read as a longer hex escape that swallows the
    // zeros.
    if (lines.back() != "\x03" "0000") {
        faults.push_back("expected.jed does not end with ETX and 0000");
    }
}

// "  Product terms: 7" -> 7, from the report in expected.stdout.
std::int32_t reported(const std::string& stdoutText, const std::string& label) {
    // Looks for the label after two blanks and returns -1 when it is absent, so the caller's
    // comparison then reports that figure.
    const std::size_t at = stdoutText.find("  " + label + ":");
    if (at == std::string::npos) {
        return -1;
    }
    // label.size() + 3 steps over the two blanks and the colon, and the padding after them is
    // skipped. stoi then reads the leading digits and ignores the rest, so "  Outputs:
    // 1\n..." gives 1.
    return std::stoi(stdoutText.substr(stdoutText.find_first_not_of(' ', at + label.size() + 3)));
}

// Every way in which an ATF case directory falls short; empty when it holds.
std::vector<std::string> fixtureFaults(const fs::path& dir) {
    std::vector<std::string> faults;
    const std::string text = readText(dir / "expected.jed");
    atfcheck::AtfJedec file;
    // A reader failure ends the check with that single fault, because there are no fuses to
    // decode.
    try {
        file = atfcheck::readAtfJedec(text);
    } catch (const std::exception& error) {
        return {std::string("expected.jed: ") + error.what()};
    }
    const Design source = atfcheck::parseSource(readText(dir / "source.pld"));
    const atfcheck::AtfLayout& layout = atfcheck::layoutOf(atfcheck::familyOf(source.device));
    // ATF1502 files carry no QP field, so 0 is what the reader reports for them.
    const std::int32_t packagePins =
        layout.family == atfcheck::AtfFamily::ATF1504 ? ATF1504Device(source.package).pinCount() : 0;
    // A fuse count or package that differs from the layout returns early, because decoding indexes
    // fuses by the layout's positions.
    if (file.fuseCount != layout.fuseCount || file.packagePins != packagePins) {
        return {"expected.jed has QF" + std::to_string(file.fuseCount) + " QP" + std::to_string(file.packagePins)};
    }
    // The reader would also accept a correctly computed sum, but an expected file must carry the
    // writers' "0000".
    if (file.transmission != "0000") {
        faults.push_back("expected.jed transmission field is " + file.transmission);
    }
    const atfcheck::DecodedAtf chip = atfcheck::decodeAtf(layout.family, file.fuses);
    // Passing the decoded read-protection flag ties the G line checked in checkLayout to the fuse
    // itself.
    checkLayout(faults, text, layout, packagePins, chip.readProtected);
    for (const std::string& fault : atfcheck::compareAtfWithSource(chip, source)) {
        faults.push_back(fault);
    }
    // Report figures are compared only for cases without an args file; cases that have one are
    // checked on their fuses alone.
    if (!fs::exists(dir / "args")) {
        const std::string report = readText(dir / "expected.stdout");
        const atfcheck::ResourceFigures figures = atfcheck::resourceFigures(chip, source);
        const std::string macrocells = std::to_string(figures.macrocells) + " / " + std::to_string(figures.capacity);
        // Macrocells are matched with the report's exact padding and line end, for example "
        // Macrocells:    1 / 32\n", whereas the other two figures go through reported.
        if (report.find("  Macrocells:    " + macrocells + "\n") == std::string::npos) {
            faults.push_back("the report's macrocells are not " + macrocells);
        }
        if (reported(report, "Product terms") != figures.productTerms) {
            faults.push_back("the report's product terms are not " + std::to_string(figures.productTerms));
        }
        if (reported(report, "Outputs") != figures.outputs) {
            faults.push_back("the report's outputs are not " + std::to_string(figures.outputs));
        }
    }
    // Both files must exist: readText throws on a missing one, and that fails the test instead of
    // adding a fault.
    if (readText(dir / "expected.stderr") != "" || readText(dir / "expected.status") != "0\n") {
        faults.push_back("a case that writes a file must end with status 0 and nothing on stderr");
    }
    return faults;
}

// Every end-to-end case that writes a file for an ATF device, whoever added it.
std::vector<std::string> atfCasesWithFiles() {
    std::vector<std::string> cases;
    // directory_iterator gives no particular order, hence the sort below that keeps the parameter
    // list stable.
    for (const fs::directory_entry& entry : fs::directory_iterator(kCasesDir)) {
        if (!fs::exists(entry.path() / "expected.jed") || !fs::exists(entry.path() / "source.pld")) {
            continue;
        }
        try {
            // The call is made only for its exception. familyOf throwing marks a non-ATF device,
            // and parseSource throwing marks a source that does not parse.
            atfcheck::familyOf(atfcheck::parseSource(readText(entry.path() / "source.pld")).device);
        } catch (const std::exception&) {
            continue;  // another device, or a source that does not parse
        }
        cases.push_back(entry.path().filename().string());
    }
    std::sort(cases.begin(), cases.end());
    return cases;
}

class AtfE2eFixture : public testing::TestWithParam<std::string> {};

TEST_P(AtfE2eFixture, FusesComputeTheSourceEquations) {
    // Comparing with an empty vector makes gtest print every collected fault on failure, not just
    // the first.
    EXPECT_EQ(fixtureFaults(kCasesDir / GetParam()), std::vector<std::string>{});
}

// The case directory name is used as the test name, so it must be a name gtest accepts: letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, AtfE2eFixture, testing::ValuesIn(atfCasesWithFiles()),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });
// Lets the suite pass when no case directory qualifies, instead of gtest reporting an
// uninstantiated parameterised test.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AtfE2eFixture);

// The runner itself, on a case written here: a hand-made ATF1502 chip for
// y = a & !b, its report, and the same case with wrong report figures.
class AtfE2eRunner : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps concurrent test processes from sharing one directory; TearDown
        // removes it again.
        dir_ = fs::temp_directory_path() / ("atf_e2e_runner_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        write("source.pld", atftest::kAndNotSource);
        const std::vector<bool> fuses = atftest::andNotChip();
        std::uint32_t sum = 0;
        // Uses the same packing as the reader, eight fuses per byte with fuse i at bit i % 8, so
        // the written C field matches what readAtfJedec recomputes.
        for (std::size_t i = 0; i < fuses.size(); ++i) {
            sum += (fuses[i] ? 1U : 0U) << (i % 8);
        }
        char checksum[5];
        // Writes four upper-case hex digits of the low 16 bits; the fifth byte holds the
        // terminator.
        std::snprintf(checksum, sizeof checksum, "%04X", sum & 0xFFFFU);
        // No package text and security false give an ATF1502 header without QP and a G0 line.
        write("expected.jed", atftest::jedecText(fuses, "ATF1502AS", "", false, checksum));
        // An empty stderr and a status of "0\n" are what fixtureFaults demands of a case that
        // writes a file.
        write("expected.stderr", "");
        write("expected.status", "0\n");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    void writeReport(int macrocells, int terms, int outputs) {
        // The fixed "/ 32" must match the capacity that resourceFigures gives for this ATF1502
        // chip, as the first expectation below shows.
        write("expected.stdout", "Fitting... OK\nResource usage:\n  Macrocells:    " + std::to_string(macrocells) +
                                     " / 32\n  Product terms: " + std::to_string(terms) +
                                     "\n  Outputs:       " + std::to_string(outputs) + "\nJEDEC generation... OK\n");
    }

    fs::path dir_;
};

TEST_F(AtfE2eRunner, AcceptsARightCaseAndNamesWhatIsWrong) {
    // One macrocell, one product term and one output are the true figures for y = a & !b on this
    // chip.
    writeReport(1, 1, 1);
    EXPECT_EQ(fixtureFaults(dir_), std::vector<std::string>{});
    // Only the outputs figure stays right, so exactly two report faults come back, in the order
    // fixtureFaults checks them.
    writeReport(2, 3, 1);
    EXPECT_EQ(fixtureFaults(dir_), (std::vector<std::string>{"the report's macrocells are not 1 / 32",
                                                             "the report's product terms are not 1"}));
    // The chip still computes a & !b. At a=0 b=0 it gives 0 where the new source gives 1, and the
    // messages name that first differing input for the logic, the feedback and the pin.
    write("source.pld", "DEVICE ATF1502AS\nPIN 8 a INPUT\nPIN 9 b INPUT\nPIN 4 y OUTPUT\ny = a | !b;\n");
    writeReport(1, 1, 1);
    EXPECT_EQ(fixtureFaults(dir_), (std::vector<std::string>{
                                       "output 'y' (MC1) logic differs from the source where a=0 b=0 gives 0",
                                       "output 'y' (MC1) feedback differs from the source where a=0 b=0 gives 0",
                                       "output 'y' (MC1) pin differs from the source where a=0 b=0 gives 0"}));
}

}  // namespace
