// The command line, the open step and the report frame, through the built
// executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vxc_process.h"

namespace fs = std::filesystem;

namespace {

// The usage line follows the version text; only a run with no usable argument prints it.
const std::string kUsage = std::string(kVersion) + "Usage: vxc <source file>\n";
const std::string kSecondPath = "Error: More than one source file was provided\n";

// One command line, with the exact standard output and standard error it must produce.
struct ArgumentCase {
    std::vector<std::string> args;
    std::string out;
    std::string err;
};

// Nothing in the working directory: argument errors come before any open.
TEST(CommandLine, ArgumentsAreExaminedLeftToRightAndTheFirstErrorEndsTheRun) {
    // The cases show the rules: an empty argument before any path is passed over (three empties
    // still give usage, and "", "missing.pld" opens missing.pld), but after a path it counts as a
    // second path; a second path is reported before a later unknown option.
    const std::vector<ArgumentCase> cases = {
        {{}, kUsage, ""},
        {{""}, kUsage, ""},
        {{"", "", ""}, kUsage, ""},
        {{"-"}, kVersion, "Error: Unknown option -\n"},
        {{"--help"}, kVersion, "Error: Unknown option --help\n"},
        {{"design.pld", "-v"}, kVersion, "Error: Unknown option -v\n"},
        {{"-x", "a.pld", "b.pld"}, kVersion, "Error: Unknown option -x\n"},
        {{"a.pld", "b.pld", "-v"}, kVersion, kSecondPath},
        {{"a.pld", "b.pld"}, kVersion, kSecondPath},
        {{"a.pld", ""}, kVersion, kSecondPath},
        {{"", "missing.pld"}, kVersion, "Error: Cannot open missing.pld\n"},
        {{"missing.pld"}, kVersion, "Error: Cannot open missing.pld\n"},
    };
    for (const ArgumentCase& c : cases) {
        // A fresh directory per case keeps the empty-listing check to this run's own files.
        TempDir work;
        const VxcRun run = runVxc(c.args, work.path());
        std::string shown;
        for (const std::string& arg : c.args) {
            // Brackets make empty arguments visible in the trace, so [] shows one empty argument.
            shown += "[" + arg + "]";
        }
        SCOPED_TRACE("arguments " + shown);
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.status, 1);
        // No argument error may leave any file behind.
        EXPECT_TRUE(listDirectory(work.path()).empty());
    }
}

// A directory, a trailing slash, a link to a directory, a dangling link and "." are each refused
// with the path echoed as typed.
TEST(CommandLine, PathsThatCannotBeReadAsAFileAreNotOpened) {
    TempDir work;
    fs::create_directory(work.path() / "folder");
    fs::create_directory_symlink("folder", work.path() / "folder-link");
    fs::create_symlink("nowhere.pld", work.path() / "dangling.pld");
    for (const std::string path : {"folder", "folder/", "folder-link", "dangling.pld", "."}) {
        SCOPED_TRACE(path);
        const VxcRun run = runVxc({path}, work.path());
        EXPECT_EQ(run.out, kVersion);
        EXPECT_EQ(run.err, "Error: Cannot open " + path + "\n");
        EXPECT_EQ(run.status, 1);
    }
    // The refusals create and remove nothing beside the three entries made above.
    EXPECT_EQ(listDirectory(work.path()), (std::vector<std::string>{"dangling.pld", "folder", "folder-link"}));
}

std::string framed(const std::string& inside) {
    // For example, framed("") gives the version, the rule, three newlines, the rule and a newline.
    return std::string(kVersion) + kRule + "\n\n" + inside + "\n" + kRule + "\n";
}

// An empty source still prints the Device line, empty, and then fails with exactly one stderr line
// and no output file.
TEST(ReportFrame, EmptySourceParsesAndFailsLaterInsideTheFrame) {
    TempDir work;
    writeFile(work.path() / "empty.pld", "");
    const VxcRun run = runVxc({"empty.pld"}, work.path());
    EXPECT_EQ(run.out, framed("Source: empty.pld\nDevice: \nParsing... OK\n"));
    ASSERT_EQ(run.err.rfind("Compiler error: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one error line";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(listDirectory(work.path()), std::vector<std::string>{"empty.pld"});
}

// Only the opening and closing are compared, because the lines between depend on how far this
// design gets.
TEST(ReportFrame, SourcePathIsReportedAsGiven) {
    TempDir work;
    fs::create_directory(work.path() / "boards");
    writeFile(work.path() / "boards" / "cpu.rev2.pld", "DEVICE GAL22V10B\n");
    const VxcRun run = runVxc({"", "./boards/cpu.rev2.pld"}, work.path());
    const std::string opening = std::string(kVersion) + kRule + "\n\nSource: ./boards/cpu.rev2.pld\nDevice: GAL22V10B\n";
    EXPECT_EQ(run.out.substr(0, opening.size()), opening);
    EXPECT_EQ(run.status, 1) << "the stand-ins or the validation refuse this design";
    const std::string closing = std::string("\n") + kRule + "\n";
    EXPECT_EQ(run.out.substr(run.out.size() - closing.size()), closing);
}

TEST(ReportFrame, ParseErrorClosesTheFrameAfterTheErrorLine) {
    TempDir work;
    writeFile(work.path() / "bad.pld", "DEVICE GAL16V8B\ny = (a\n");
    const VxcRun run = runVxc({"bad.pld"}, work.path());
    // After a parse error nothing is printed between the two rules.
    EXPECT_EQ(run.out, framed(""));
    EXPECT_EQ(run.err, "Compiler error: Expected ')'\n");
    EXPECT_EQ(run.status, 1);
}

}  // namespace
