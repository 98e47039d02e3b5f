// End-to-end cases: every directory tests/e2e/<case>/ is one run of vxc.
//
//   source.pld       copied into an empty temporary directory (optional)
//   args             optional; one argument per line, a final newline ends the
//                    last one ("" = no arguments, "\n" = one empty argument).
//                    Without it vxc is given "source.pld".
//   expected.stdout  standard output, byte for byte
//   expected.stderr  standard error, byte for byte
//   expected.status  the exit status in decimal
//   expected.jed     optional; the written source.jed, byte for byte. Without
//                    it the run must leave no file behind.
//
// vxc runs inside the temporary directory, so paths in the report are relative.
//
// With VXC_UPDATE_GOLDEN=1 in the environment each case's expected.* files are
// rewritten from the run instead of compared, so that a deliberate change of
// the output is one run and a diff.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "vxc_process.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCasesDir = fs::path(VXC_TEST_DIR) / "e2e";

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    if (fs::is_directory(kCasesDir)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(kCasesDir)) {
            if (entry.is_directory()) {
                names.push_back(entry.path().filename().string());
            }
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> readArgs(const fs::path& file) {
    std::vector<std::string> args;
    const std::string text = readFile(file);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

bool updatingGolden() {
    const char* value = std::getenv("VXC_UPDATE_GOLDEN");
    return value != nullptr && std::string_view(value) == "1";
}

// The written JEDEC file becomes expected.jed; a run that writes none leaves
// the case without one.
void writeGolden(const fs::path& caseDir, const VxcRun& run, const fs::path& workDir) {
    writeFile(caseDir / "expected.stdout", run.out);
    writeFile(caseDir / "expected.stderr", run.err);
    writeFile(caseDir / "expected.status", std::to_string(run.status) + "\n");
    if (fs::exists(workDir / "source.jed")) {
        fs::copy_file(workDir / "source.jed", caseDir / "expected.jed", fs::copy_options::overwrite_existing);
    } else {
        fs::remove(caseDir / "expected.jed");
    }
}

class EndToEnd : public testing::TestWithParam<std::string> {};

TEST_P(EndToEnd, MatchesExpectedOutput) {
    const fs::path caseDir = kCasesDir / GetParam();
    TempDir work;
    if (fs::exists(caseDir / "source.pld")) {
        fs::copy_file(caseDir / "source.pld", work.path() / "source.pld");
    }
    const std::vector<std::string> args =
        fs::exists(caseDir / "args") ? readArgs(caseDir / "args") : std::vector<std::string>{"source.pld"};
    std::vector<std::string> filesAfter = listDirectory(work.path());

    const VxcRun run = runVxc(args, work.path());
    if (updatingGolden()) writeGolden(caseDir, run, work.path());

    const bool writesJed = fs::exists(caseDir / "expected.jed");
    if (writesJed) {
        filesAfter.push_back("source.jed");
        std::sort(filesAfter.begin(), filesAfter.end());
    }

    EXPECT_EQ(run.out, readFile(caseDir / "expected.stdout"));
    EXPECT_EQ(run.err, readFile(caseDir / "expected.stderr"));
    EXPECT_EQ(run.status, std::stoi(readFile(caseDir / "expected.status")));
    EXPECT_EQ(listDirectory(work.path()), filesAfter);
    if (writesJed && fs::exists(work.path() / "source.jed")) {
        EXPECT_EQ(readFile(work.path() / "source.jed"), readFile(caseDir / "expected.jed"));
    }
}

std::string testName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    for (char& c : name) {
        if (std::isalnum(static_cast<unsigned char>(c)) == 0) {
            c = '_';
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, testing::ValuesIn(caseNames()), testName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EndToEnd);

}  // namespace
