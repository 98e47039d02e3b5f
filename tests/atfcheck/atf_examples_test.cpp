// The shipped ATF example designs: the built vxc compiles each to exactly the
// .jed shipped beside it, and the fuses of that file compute its equations.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "atf_decoder.h"
#include "atf_source_check.h"
#include "example_run.h"

namespace fs = std::filesystem;

namespace {

// Each name needs a .pld and a .jed of the same stem in the examples directory.
const char* const kExamples[] = {"atf1502_pwm", "atf1504_plcc44_updown", "atf1504_tqfp100_bus"};

using example_run::compile;
using example_run::readText;
using example_run::ScratchDir;

class AtfExample : public testing::TestWithParam<const char*> {};

TEST_P(AtfExample, CompilesToTheShippedFusesThatComputeItsEquations) {
    const std::string name = GetParam();
    const fs::path shipped = fs::path(VXC_EXAMPLES_DIR);
    ScratchDir work;
    // Compiling a copy in a scratch directory keeps the output .jed from overwriting the shipped
    // file it is compared with.
    fs::copy_file(shipped / (name + ".pld"), work.path() / (name + ".pld"));

    // ASSERT stops the test here when compiling fails, printing the compiler's stderr, so no
    // comparison runs against a missing file.
    ASSERT_EQ(compile(work.path(), name + ".pld"), 0) << readText(work.path() / "stderr.txt");
    EXPECT_EQ(readText(work.path() / (name + ".jed")), readText(shipped / (name + ".jed")));

    // The shipped file is decoded, and after the byte-equal check above it stands for the compiled
    // one too. A broken file makes readAtfJedec throw, which gtest reports as a failure.
    const atfcheck::AtfJedec file = atfcheck::readAtfJedec(readText(shipped / (name + ".jed")));
    const Design source = atfcheck::parseSource(readText(shipped / (name + ".pld")));
    const atfcheck::DecodedAtf chip = atfcheck::decodeAtf(atfcheck::familyOf(source.device), file.fuses);
    EXPECT_EQ(atfcheck::compareAtfWithSource(chip, source), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Examples, AtfExample, testing::ValuesIn(kExamples),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
