// The shipped ATF example designs: the built vxc compiles each to exactly the
// .jed shipped beside it, and the fuses of that file compute its equations.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "atf_decoder.h"
#include "atf_source_check.h"

namespace fs = std::filesystem;

namespace {

const char* const kExamples[] = {"atf1502_pwm", "atf1504_plcc44_updown", "atf1504_tqfp100_bus"};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "vxc-atf-examples-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        }
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

int compile(const fs::path& dir, const std::string& file) {
    const std::string command = "cd '" + dir.string() + "' && '" + VXC_BINARY + "' '" + file +
                                "' > stdout.txt 2> stderr.txt < /dev/null";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AtfExample : public testing::TestWithParam<const char*> {};

TEST_P(AtfExample, CompilesToTheShippedFusesThatComputeItsEquations) {
    const std::string name = GetParam();
    const fs::path shipped = fs::path(VXC_EXAMPLES_DIR);
    ScratchDir work;
    fs::copy_file(shipped / (name + ".pld"), work.path() / (name + ".pld"));

    ASSERT_EQ(compile(work.path(), name + ".pld"), 0) << readText(work.path() / "stderr.txt");
    EXPECT_EQ(readText(work.path() / (name + ".jed")), readText(shipped / (name + ".jed")));

    const atfcheck::AtfJedec file = atfcheck::readAtfJedec(readText(shipped / (name + ".jed")));
    const Design source = atfcheck::parseSource(readText(shipped / (name + ".pld")));
    const atfcheck::DecodedAtf chip = atfcheck::decodeAtf(atfcheck::familyOf(source.device), file.fuses);
    EXPECT_EQ(atfcheck::compareAtfWithSource(chip, source), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Examples, AtfExample, testing::ValuesIn(kExamples),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
