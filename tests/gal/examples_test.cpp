// The shipped example designs compile cleanly through the built vxc, and the
// fuses of each compute its equations; the .jed shipped beside each example
// is the one the compiler writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_source_check.h"
#include "example_run.h"
#include "gal_fuse_decoder.h"

namespace fs = std::filesystem;

namespace {

using galcheck::GalDevice;

// The base name gives both file names; the device selects the decoder, and the mode is what that
// decoder must report.
struct Example {
    const char* name;
    GalDevice device;
    const char* mode;
};

const Example kExamples[] = {
    {"gal16v8_decoder", GalDevice::GAL16V8B, "complex"},
    {"gal20v8_counter", GalDevice::GAL20V8B, "registered"},
    {"gal22v10_7seg", GalDevice::GAL22V10B, ""},
};

using example_run::compile;
using example_run::readText;
using example_run::ScratchDir;

class GalExample : public testing::TestWithParam<Example> {};

TEST_P(GalExample, CompilesToFusesThatComputeItsEquations) {
    const Example& example = GetParam();
    const std::string pld = std::string(example.name) + ".pld";
    const std::string jed = std::string(example.name) + ".jed";
    ScratchDir work;
    // The compiler runs on a copy of the example in a scratch directory, so the shipped files are
    // only read.
    fs::copy_file(fs::path(VXC_EXAMPLES_DIR) / pld, work.path() / pld);

    // ASSERT ends the test when compilation fails, printing stderr, because no .jed would exist to
    // read.
    ASSERT_EQ(compile(work.path(), pld), 0) << readText(work.path() / "stderr.txt");
    EXPECT_EQ(readText(work.path() / "stderr.txt"), "");
    const std::string written = readText(work.path() / jed);

    const galcheck::JedecFile file = galcheck::readJedec(written);
    const galcheck::DecodedGal chip = galcheck::decodeFuses(example.device, file.fuses);
    EXPECT_EQ(chip.mode, example.mode);
    const Design source = galcheck::parseSource(readText(work.path() / pld));
    // The fuses are checked against the parsed source equations themselves, independently of the
    // compiler's view.
    EXPECT_EQ(galcheck::compareWithSource(chip, source), std::vector<std::string>{});
    EXPECT_EQ(readText(work.path() / "stdout.txt"),
              galcheck::successReport(pld, source, galcheck::reportedProductTerms(chip, source)));
    // The written .jed must equal the shipped one byte for byte.
    EXPECT_EQ(written, readText(fs::path(VXC_EXAMPLES_DIR) / jed));
}

// Each instance is named after its example, e.g. .../gal16v8_decoder.
std::string exampleName(const testing::TestParamInfo<Example>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Examples, GalExample, testing::ValuesIn(kExamples), exampleName);

}  // namespace
