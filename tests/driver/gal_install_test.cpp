// A GAL design from source to installed file through the built executable, and
// the files a run leaves when the installation is refused or fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "vxc_process.h"

namespace fs = std::filesystem;

namespace {

// A minimal GAL16V8B design with a single AND of two inputs; the success reports below expect 1 of
// 8 macrocells, 1 product term and 1 output from it.
const std::string kDesign =
    "DEVICE GAL16V8B\n"
    "PIN 2 a INPUT\n"
    "PIN 3 b INPUT\n"
    "PIN 19 y OUTPUT\n"
    "y = a & b\n";

// Builds the whole expected standard output: kVersion, kRule, a blank line, the body, one more
// newline, then kRule again.
std::string framed(const std::string& inside) {
    return std::string(kVersion) + kRule + "\n\n" + inside + "\n" + kRule + "\n";
}

// The lines printed up to synthesis. A run that is refused before fitting is expected to print
// exactly these inside the frame and nothing more.
std::string progress(const std::string& source) {
    return "Source: " + source + "\nDevice: GAL16V8B\nParsing... OK\nLogic synthesis... OK\n";
}

TEST(GalInstall, SuccessfulRunReportsAndInstallsNextToTheSource) {
    TempDir work;
    fs::create_directory(work.path() / "boards");
    writeFile(work.path() / "boards" / "and.gate.pld", kDesign);
    // The path is relative to the working directory. Only the last extension is replaced, so
    // and.gate.pld becomes and.gate.jed. The report echoes the path as it was given.
    const VxcRun run = runVxc({"boards/and.gate.pld"}, work.path());
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, framed(progress("boards/and.gate.pld") +
                              "Fitting... OK\n"
                              "Resource usage:\n"
                              "  Macrocells:    1 / 8\n"
                              "  Product terms: 1\n"
                              "  Outputs:       1\n"
                              "JEDEC generation... OK\n"
                              "JEDEC written: boards/and.gate.jed\n"));
    // Exactly the source and the output remain, so no temporary file is left behind.
    EXPECT_EQ(listDirectory(work.path() / "boards"), (std::vector<std::string>{"and.gate.jed", "and.gate.pld"}));
    EXPECT_FALSE(readFile(work.path() / "boards" / "and.gate.jed").empty());
}

TEST(GalInstall, SourceNamedLikeItsOutputIsNeverOverwritten) {
    TempDir work;
    writeFile(work.path() / "design.jed", kDesign);
    writeFile(work.path() / "linked.jed", kDesign);
    // linked.pld is a link to linked.jed, so its output name resolves to the source file itself
    // even though the two names differ.
    fs::create_symlink("linked.jed", work.path() / "linked.pld");
    for (const auto& [source, output] : std::vector<std::pair<std::string, std::string>>{
             {"design.jed", "design.jed"}, {"linked.pld", "linked.jed"}}) {
        SCOPED_TRACE(source);
        const VxcRun run = runVxc({source}, work.path());
        // For design.jed the output name equals the source name. For linked.pld the message names
        // linked.jed, the file the link reaches.
        EXPECT_EQ(run.err, "Compiler error: JEDEC output would overwrite the source file: " + output + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, framed(progress(source)));
    }
    EXPECT_EQ(readFile(work.path() / "design.jed"), kDesign);
    EXPECT_EQ(readFile(work.path() / "linked.jed"), kDesign);
    // Neither run created a file, and the link itself is still there.
    EXPECT_EQ(listDirectory(work.path()), (std::vector<std::string>{"design.jed", "linked.jed", "linked.pld"}));
}

// A temporary file left by a killed run, or a link planted under its name,
// does not stop later runs and is neither followed nor touched.
TEST(GalInstall, StaleTemporaryFileOrPlantedLinkDoesNotBlockARun) {
    TempDir work;
    writeFile(work.path() / "design.pld", kDesign);
    writeFile(work.path() / "victim", "precious");
    const std::string success = framed(progress("design.pld") +
                                       "Fitting... OK\n"
                                       "Resource usage:\n"
                                       "  Macrocells:    1 / 8\n"
                                       "  Product terms: 1\n"
                                       "  Outputs:       1\n"
                                       "JEDEC generation... OK\n"
                                       "JEDEC written: design.jed\n");
    // After each successful run these four names are present. The name design.jed.tmp keeps
    // whatever it held, so the installer writes elsewhere.
    const std::vector<std::string> left = {"design.jed", "design.jed.tmp", "design.pld", "victim"};

    // This link points at an existing file, so writing through design.jed.tmp would change victim.
    fs::create_symlink("victim", work.path() / "design.jed.tmp");
    VxcRun run = runVxc({"design.pld"}, work.path());
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, success);
    EXPECT_EQ(readFile(work.path() / "victim"), "precious");
    EXPECT_EQ(fs::read_symlink(work.path() / "design.jed.tmp"), "victim");
    EXPECT_EQ(listDirectory(work.path()), left);
    const std::string installed = readFile(work.path() / "design.jed");
    // Both are removed so the next round starts with no output and a fresh link.
    fs::remove(work.path() / "design.jed.tmp");
    fs::remove(work.path() / "design.jed");

    // This link is dangling, so creating through it would make planted-target appear.
    fs::create_symlink("planted-target", work.path() / "design.jed.tmp");
    run = runVxc({"design.pld"}, work.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_FALSE(fs::exists(work.path() / "planted-target"));
    // The installed bytes match the first round, whatever sat under the temporary name.
    EXPECT_EQ(readFile(work.path() / "design.jed"), installed);
    fs::remove(work.path() / "design.jed.tmp");

    // A regular file, as a run killed before its rename would leave.
    writeFile(work.path() / "design.jed.tmp", "left by a killed run");
    run = runVxc({"design.pld"}, work.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(readFile(work.path() / "design.jed.tmp"), "left by a killed run");
    EXPECT_EQ(readFile(work.path() / "design.jed"), installed);
    EXPECT_EQ(listDirectory(work.path()), left);
}

TEST(GalInstall, FailedRenameLeavesNoTemporaryFile) {
    TempDir work;
    writeFile(work.path() / "design.pld", kDesign);
    // A non-empty directory at the output name makes the final rename fail after the temporary
    // file was written.
    fs::create_directories(work.path() / "design.jed" / "inside");
    const VxcRun run = runVxc({"design.pld"}, work.path());
    // Only the prefix is fixed; the rest of the message is not checked here.
    EXPECT_EQ(run.err.rfind("Compiler error: ", 0), 0u) << run.err;
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, framed(progress("design.pld")));
    EXPECT_EQ(listDirectory(work.path()), (std::vector<std::string>{"design.jed", "design.pld"}));
    EXPECT_EQ(listDirectory(work.path() / "design.jed"), std::vector<std::string>{"inside"});
}

TEST(GalInstall, EarlierOutputSurvivesAFailedCompilation) {
    TempDir work;
    // The appended line ends in a dangling operator, so the run fails while parsing, before any
    // installation.
    writeFile(work.path() / "design.pld", kDesign + "z = a &\n");
    writeFile(work.path() / "design.jed", "earlier output");
    const VxcRun run = runVxc({"design.pld"}, work.path());
    EXPECT_EQ(run.err, "Compiler error: Expected signal, 0, 1 or '(' in expression\n");
    EXPECT_EQ(run.status, 1);
    // The earlier output is untouched and no temporary file remains.
    EXPECT_EQ(readFile(work.path() / "design.jed"), "earlier output");
    EXPECT_EQ(listDirectory(work.path()), (std::vector<std::string>{"design.jed", "design.pld"}));
}

}  // namespace
