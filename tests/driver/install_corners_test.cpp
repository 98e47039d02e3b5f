// The installation on every branch through the built executable, where the
// file system or the process's limits get in the way: long names beside the
// name limit, a file-size limit, and names with control bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "install_fixture.h"
#include "vxc_process.h"

namespace fs = std::filesystem;

namespace {

struct Branch {
    const char* device;
    std::string source;
};

const std::vector<Branch> kBranches = {
    {"GAL16V8B", "DEVICE GAL16V8B\nPIN 2 a INPUT\nPIN 3 b INPUT\nPIN 19 y OUTPUT\ny = a & b\n"},
    {"ATF1502AS", "DEVICE ATF1502AS\nPIN 4 a INPUT\nPIN 5 y OUTPUT\ny = a\n"},
    {"ATF1504AS", "DEVICE ATF1504AS\nPIN 4 a INPUT\nPIN 8 y OUTPUT\ny = a\n"},
};

// What the run of `source` under a short name installs.
std::string installedFromShortName(const std::string& source) {
    TempDir work;
    writeFile(work.path() / "short.pld", source);
    const VxcRun run = runVxc({"short.pld"}, work.path());
    EXPECT_EQ(run.status, 0) << run.err;
    return readFile(work.path() / "short.jed");
}

// A killed run left base.jed.tmp; with a base name of 244 to 247 bytes the
// plain name still fits the 255-byte name limit, a name with the process id
// appended no longer does.
TEST(InstallCorners, StaleTemporaryFileBesideALongNameDoesNotBlockARun) {
    for (const Branch& branch : kBranches) {
        const std::string expected = installedFromShortName(branch.source);
        for (const std::size_t length : {244u, 247u}) {
            SCOPED_TRACE(std::string(branch.device) + ", base name of " + std::to_string(length));
            TempDir work;
            const std::string base(length, 'n');
            writeFile(work.path() / (base + ".pld"), branch.source);
            writeFile(work.path() / (base + ".jed.tmp"), "left by a killed run");
            const VxcRun run = runVxc({base + ".pld"}, work.path());
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.status, 0);
            EXPECT_NE(run.out.find("JEDEC written: " + base + ".jed\n"), std::string::npos);
            EXPECT_EQ(readFile(work.path() / (base + ".jed")), expected);
            EXPECT_EQ(readFile(work.path() / (base + ".jed.tmp")), "left by a killed run");
            EXPECT_EQ(listDirectory(work.path()),
                      (std::vector<std::string>{base + ".jed", base + ".jed.tmp", base + ".pld"}));
        }
    }
}

// Base names of 248 to 251 bytes, in one-byte and two-byte characters: the
// output name fits the 255-byte name limit, the plain temporary name does
// not, so the run goes straight to a shortened one.
TEST(InstallCorners, TemporaryNamePastTheNameLimitGivesWayToAShortenedOne) {
    const std::string e2 = "\xC3\xA9";  // two bytes, one character
    std::vector<std::string> bases = {std::string(248, 'n'), std::string(251, 'n'), "", "n"};
    for (int i = 0; i < 124; ++i) bases[2] += e2;
    for (int i = 0; i < 125; ++i) bases[3] += e2;
    for (const Branch& branch : kBranches) {
        const std::string expected = installedFromShortName(branch.source);
        for (const std::string& base : bases) {
            SCOPED_TRACE(std::string(branch.device) + ", base name of " + std::to_string(base.size()) + " bytes");
            TempDir work;
            writeFile(work.path() / (base + ".pld"), branch.source);
            const VxcRun run = runVxc({base + ".pld"}, work.path());
            EXPECT_EQ(run.err, "");
            EXPECT_EQ(run.status, 0);
            EXPECT_NE(run.out.find("Source: " + base + ".pld\n"), std::string::npos);
            EXPECT_NE(run.out.find("JEDEC written: " + base + ".jed\n"), std::string::npos);
            EXPECT_EQ(readFile(work.path() / (base + ".jed")), expected);
            EXPECT_EQ(listDirectory(work.path()), (std::vector<std::string>{base + ".jed", base + ".pld"}));
        }
    }
}

// A source name with no extension whose output name passes the limit: no
// temporary name would help, and the branch's own create error names the
// plain one; nothing is written.
TEST(InstallCorners, OutputNamePastTheNameLimitIsTheCreateError) {
    std::string twoByte = "n";
    for (int i = 0; i < 127; ++i) twoByte += "\xC3\xA9";
    for (const std::string& source : {std::string(252, 'n'), twoByte}) {
        const std::vector<std::string> messages = {
            libraryStreamFailure(),
            "Unable to create temporary JEDEC file: " + source + ".jed.tmp",
            "Unable to create temporary ATF1504 JEDEC",
        };
        for (std::size_t i = 0; i < kBranches.size(); ++i) {
            SCOPED_TRACE(std::string(kBranches[i].device) + ", source name of " + std::to_string(source.size()));
            TempDir work;
            writeFile(work.path() / source, kBranches[i].source);
            const VxcRun run = runVxc({source}, work.path());
            EXPECT_EQ(run.err, "Compiler error: " + messages[i] + "\n");
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(listDirectory(work.path()), std::vector<std::string>{source});
        }
    }
}

// Every output is larger than the limit, the report is not: the write fails,
// the run says so in the branch's words and ends as any failed run does.
TEST(InstallCorners, FileSizeLimitFailsTheWriteAndLeavesTheEarlierOutput) {
    const std::vector<std::string> messages = {
        libraryStreamFailure(),
        "Unable to complete temporary JEDEC file: design.jed.tmp",
        "Unable to complete temporary ATF1504 JEDEC",
    };
    for (std::size_t i = 0; i < kBranches.size(); ++i) {
        SCOPED_TRACE(kBranches[i].device);
        TempDir work;
        writeFile(work.path() / "design.pld", kBranches[i].source);
        writeFile(work.path() / "design.jed", "earlier output");
        RunLimits limits;
        limits.fileSizeBytes = 1024;
        const VxcRun run = runVxc({"design.pld"}, work.path(), limits);
        EXPECT_EQ(run.err, "Compiler error: " + messages[i] + "\n");
        EXPECT_EQ(run.status, 1);
        const std::string closing = std::string("\n") + kRule + "\n";
        EXPECT_EQ(run.out.substr(run.out.size() - std::min(run.out.size(), closing.size())), closing);
        EXPECT_EQ(readFile(work.path() / "design.jed"), "earlier output");
        EXPECT_EQ(listDirectory(work.path()), (std::vector<std::string>{"design.jed", "design.pld"}));
    }
}

// An escape sequence that would clear the screen, a newline that would start
// a forged line, DEL, a tab, a CSI as the C1 control U+009B and as the lone
// byte an 8-bit terminal obeys, and a byte that is no UTF-8; the UTF-8
// letters stay as they are.
const std::string kOddName = "x\x1B[2J\ny\x7F\t\xC3\xB6\xC2\x9B" "31m\x9B" "0m\xFF\xE2\x82\xAC";
const std::string kOddNameShown = "x\\x1B[2J\\x0Ay\\x7F\\x09\xC3\xB6\\xC2\\x9B31m\\x9B0m\\xFF\xE2\x82\xAC";

TEST(InstallCorners, NamesShowTheirControlBytesInTheReport) {
    TempDir work;
    writeFile(work.path() / (kOddName + ".pld"), kBranches[0].source);
    const VxcRun run = runVxc({kOddName + ".pld"}, work.path());
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, std::string(kVersion) + kRule + "\n\n" +
                           "Source: " + kOddNameShown + ".pld\n"
                           "Device: GAL16V8B\n"
                           "Parsing... OK\n"
                           "Logic synthesis... OK\n"
                           "Fitting... OK\n"
                           "Resource usage:\n"
                           "  Macrocells:    1 / 8\n"
                           "  Product terms: 1\n"
                           "  Outputs:       1\n"
                           "JEDEC generation... OK\n"
                           "JEDEC written: " + kOddNameShown + ".jed\n"
                           "\n" + kRule + "\n");
    EXPECT_EQ(listDirectory(work.path()), (std::vector<std::string>{kOddName + ".jed", kOddName + ".pld"}));
}

TEST(InstallCorners, NamesShowTheirControlBytesInErrors) {
    TempDir work;
    const std::vector<std::pair<std::string, std::string>> arguments = {
        {"-" + kOddName, "Error: Unknown option -" + kOddNameShown + "\n"},
        {kOddName + ".pld", "Error: Cannot open " + kOddNameShown + ".pld\n"},
    };
    for (const auto& [argument, message] : arguments) {
        const VxcRun run = runVxc({argument}, work.path());
        EXPECT_EQ(run.err, message);
        EXPECT_EQ(run.status, 1);
    }

    // The rename's own message names both files.
    writeFile(work.path() / (kOddName + ".pld"), kBranches[0].source);
    fs::create_directories(work.path() / (kOddName + ".jed") / "inside");
    const VxcRun run = runVxc({kOddName + ".pld"}, work.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err.rfind("Compiler error: ", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x9B'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(kOddNameShown + ".jed"), std::string::npos) << run.err;
}

}  // namespace
