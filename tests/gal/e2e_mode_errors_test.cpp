// The refused GAL end-to-end cases hold the messages written out here, each
// after the stage that raises it, and write no file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each subdirectory of this folder is one end-to-end case; the refused ones hold expected.stdout,
// expected.stderr and expected.status but no expected.jed.
const fs::path kCasesDir = fs::path(VXC_TEST_DIR) / "e2e";

// One refused case: `device` fills the "Device:" line of the expected progress, `afterSynthesis`
// decides whether that progress includes "Logic synthesis... OK", and `message` is the text that
// follows "Compiler error: " on stderr.
struct RefusedCase {
    const char* name;
    const char* device;
    bool afterSynthesis;  // raised by the encoder's mode choice, else by NODE lowering
    const char* message;
};

// Every entry must name a "gal" directory without expected.jed, and every such directory must
// appear here, or EveryRefusedCaseIsListed fails; the order of entries does not matter because
// both lists are sorted before comparison. Only the last entry stops before synthesis.
const RefusedCase kRefused[] = {
    {"gal16v8_error_registers_need_registered_mode", "GAL16V8B", true,
     "GAL16V8B cannot fit: registers require REGISTERED mode"},
    {"gal16v8_error_simple_oe_always", "GAL16V8B", true, "GAL16V8B cannot fit: SIMPLE mode requires OE ALWAYS"},
    {"gal16v8_error_data_terms", "GAL16V8B", true, "GAL16V8B cannot fit: output 'Y' exceeds its 7 data terms"},
    {"gal16v8_error_oe_terms", "GAL16V8B", true, "GAL16V8B cannot fit: product OE exceeds one term"},
    {"gal16v8_error_simple_always_driven", "GAL16V8B", true,
     "GAL16V8B cannot fit: SIMPLE mode requires outputs on always-driven pins 15 and 16"},
    {"gal16v8_error_no_route", "GAL16V8B", true, "GAL16V8B cannot fit: signal 'S' has no route in this mode"},
    {"gal16v8_error_simple_feedback", "GAL16V8B", true,
     "GAL16V8B cannot fit: SIMPLE mode has no named output feedback"},
    // COMPLEX and SIMPLE fail under AUTO; REGISTERED names the input on pin 1.
    {"gal16v8_error_auto_registered_fallback", "GAL16V8B", true,
     "GAL16V8B cannot fit: signal 'CK' has no route in this mode"},
    {"gal20v8_error_auto_both_modes", "GAL20V8B", true,
     "GAL20V8B cannot fit: COMPLEX: pin 15 cannot be an INPUT in this mode; SIMPLE: SIMPLE mode requires explicit "
     "OUTPUT equations on pins 18 and 19 (always-driven pins)"},
    {"gal20v8_error_simple_oe_always", "GAL20V8B", true,
     "GAL20V8B cannot fit: SIMPLE mode requires OE ALWAYS on every output"},
    {"gal20v8_error_data_terms", "GAL20V8B", true,
     "GAL20V8B cannot fit: output 'Y' needs 8 product terms; output limit is 7"},
    {"gal20v8_error_oe_terms", "GAL20V8B", true,
     "GAL20V8B cannot fit: output 'Y' .OE needs more than one product term"},
    {"gal20v8_error_simple_always_driven", "GAL20V8B", true,
     "GAL20V8B cannot fit: SIMPLE mode requires explicit OUTPUT equations on pins 18 and 19 (always-driven pins)"},
    {"gal20v8_error_input_pin", "GAL20V8B", true, "GAL20V8B cannot fit: pin 22 cannot be an INPUT in this mode"},
    {"gal20v8_error_no_route", "GAL20V8B", true,
     "GAL20V8B cannot fit: signal 'W' on pin 15 has no data/feedback route in this mode"},
    {"gal20v8_error_simple_feedback", "GAL20V8B", true,
     "GAL20V8B cannot fit: SIMPLE mode does not support named output feedback; use COMPLEX or REGISTERED mode"},
    {"gal16v8_xor_chain_budget", "GAL16V8B", false,
     "GAL16V8B SOP expansion exceeds 4096 terms before simplification"},
};

// Binary mode keeps the bytes as written, so line endings are compared exactly; a missing file
// throws, which gtest reports as a failure of the running test.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(GalE2eRefusals, ExpectedFilesHoldTheMessages) {
    // The framing line printed before and after the progress block, both for refusals and in
    // successReport.
    const std::string rule = "+------------------------------------------------------------------+";
    for (const RefusedCase& refused : kRefused) {
        SCOPED_TRACE(refused.name);
        const fs::path dir = kCasesDir / refused.name;
        // The progress stops at the stage that failed, so no "Fitting" line ever appears; for
        // gal16v8_xor_chain_budget it is "Source: source.pld\nDevice: GAL16V8B\nParsing... OK\n"
        // alone.
        const std::string progress = std::string("Source: source.pld\nDevice: ") + refused.device +
                                     "\nParsing... OK\n" + (refused.afterSynthesis ? "Logic synthesis... OK\n" : "");
        // Banner, rule, a blank line, the progress, a blank line and the closing rule, with
        // nothing else on stdout.
        EXPECT_EQ(readText(dir / "expected.stdout"), "Varnix Compiler v0.0.1\n" + rule + "\n\n" + progress + "\n" +
                                                         rule + "\n");
        EXPECT_EQ(readText(dir / "expected.stderr"), std::string("Compiler error: ") + refused.message + "\n");
        EXPECT_EQ(readText(dir / "expected.status"), "1\n");
        EXPECT_FALSE(fs::exists(dir / "expected.jed"));
    }
}

// Guards against a refused case directory being added without an entry in kRefused, and against
// entries whose directory was removed or now writes a file.
TEST(GalE2eRefusals, EveryRefusedCaseIsListed) {
    std::vector<std::string> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(kCasesDir)) {
        const std::string name = entry.path().filename().string();
        // rfind with position 0 is a prefix test, so only names starting with "gal" count; cases
        // that write expected.jed are checked elsewhere, by decoding their fuses.
        if (name.rfind("gal", 0) == 0 && !fs::exists(entry.path() / "expected.jed")) {
            found.push_back(name);
        }
    }
    std::vector<std::string> listed;
    for (const RefusedCase& refused : kRefused) {
        listed.push_back(refused.name);
    }
    // directory_iterator yields entries in no specified order, so both lists are sorted before
    // they are compared.
    std::sort(found.begin(), found.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(found, listed);
}

}  // namespace
