// Installation of the JEDEC text: paths, the exclusive temporary file, and
// what is left on disk after each kind of failure.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <ios>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "driver/output_install.h"
#include "install_fixture.h"
#include "vxc_process.h"

namespace fs = std::filesystem;

namespace {

TEST(OutputPaths, ExtensionOfTheLastComponentBecomesJed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"design.pld", "design.jed"},
        {"boards/cpu.rev2.pld", "boards/cpu.rev2.jed"},
        {"design", "design.jed"},
        {"a.b/c", "a.b/c.jed"},
        {"/abs/x.PLD", "/abs/x.jed"},
        {".hidden", ".hidden.jed"},
        {"design.jed", "design.jed"},
        {"design.", "design.jed"},
    };
    for (const auto& [source, output] : cases) {
        EXPECT_EQ(jedecOutputPath(source), output) << source;
    }
    EXPECT_EQ(temporaryPathFor("boards/cpu.rev2.jed"), "boards/cpu.rev2.jed.tmp");
}

// The name tried next beside a stale temporary file keeps as much of the
// plain name as the limit leaves, in whole characters, and the directory part.
TEST(OutputPaths, NameTriedNextFitsTheNameLimitBetweenCharacters) {
    const std::string n244(244, 'n');
    const std::string e3 = "\xE2\x82\xAC";  // three bytes, one character
    const struct {
        std::string plain;
        std::size_t limit;
        std::string expected;
    } cases[] = {
        {"design.jed.tmp", 255, "design.jed.tmp.42-7"},
        {n244 + ".jed.tmp", 255, n244 + ".jed.t.42-7"},
        {"a/b/" + n244 + ".jed.tmp", 255, "a/b/" + n244 + ".jed.t.42-7"},
        {n244 + ".jed.tmp", 252, n244 + ".je.42-7"},
        {"x" + e3 + e3 + ".jed.tmp", 20, "x" + e3 + e3 + ".jed.tmp.42-7"},
        {"x" + e3 + e3 + ".jed.tmp", 12, "x" + e3 + e3 + ".42-7"},
        {"x" + e3 + e3 + ".jed.tmp", 11, "x" + e3 + ".42-7"},
        {"x" + e3 + e3 + ".jed.tmp", 10, "x" + e3 + ".42-7"},
        {"x" + e3 + e3 + ".jed.tmp", 8, "x.42-7"},
        {"dir/" + e3 + ".jed.tmp", 6, "dir/.42-7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(alternativeTemporaryPath(c.plain, ".42-7", c.limit), c.expected) << c.plain << " " << c.limit;
    }
}

class InstallTest : public InstallDirectoryTest {
protected:
    std::string installError(const std::string& source, InstallStyle style) {
        try {
            installJedec(source, kText, style);
        } catch (const std::exception& error) {
            return error.what();
        }
        ADD_FAILURE() << "installJedec did not fail";
        return "";
    }

    const std::string kText = std::string("\x02\r\nL0000 0101*\r\n\0\x03", 17);
};

TEST_F(InstallTest, WritesTheTextUnchangedAndLeavesNoTemporaryFile) {
    writeFile("design.jed", "an older output that is much longer than the new one\n");
    EXPECT_EQ(installJedec("design.pld", kText, InstallStyle::GAL), "design.jed");
    EXPECT_EQ(readFile("design.jed"), kText);
    EXPECT_EQ(listDirectory("."), (std::vector<std::string>{"design.jed", "design.pld"}));
    const fs::perms perms = fs::status("design.jed").permissions();
    EXPECT_EQ(perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec), fs::perms::none);
}

TEST_F(InstallTest, WritesNextToASourceInAnotherDirectory) {
    fs::create_directory("boards");
    writeFile("boards/cpu", "source");
    EXPECT_EQ(installJedec("boards/cpu", kText, InstallStyle::ATF1504), "boards/cpu.jed");
    EXPECT_EQ(readFile("boards/cpu.jed"), kText);
    EXPECT_EQ(listDirectory("boards"), (std::vector<std::string>{"cpu", "cpu.jed"}));
}

TEST_F(InstallTest, RefusesToWriteOverItsOwnSource) {
    const std::string source = "PIN 2 a INPUT\n";
    writeFile("design.jed", source);
    writeFile("alias.jed", source);
    fs::create_symlink("alias.jed", "alias.pld");  // the source is a link to the output path
    writeFile("hard.jed", source);
    fs::create_hard_link("hard.jed", "hard.pld");
    writeFile("real.pld", source);
    fs::create_symlink("real.pld", "real.jed");  // the output path is a link to the source

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"design.jed", "design.jed"}, {"./design.jed", "./design.jed"}, {"alias.pld", "alias.jed"},
        {"hard.pld", "hard.jed"},     {"real.pld", "real.jed"},
    };
    for (const InstallStyle style : {InstallStyle::GAL, InstallStyle::ATF1502, InstallStyle::ATF1504}) {
        for (const auto& [path, output] : cases) {
            EXPECT_EQ(installError(path, style), "JEDEC output would overwrite the source file: " + output) << path;
        }
    }
    EXPECT_EQ(readFile("design.jed"), source);
    EXPECT_EQ(readFile("alias.jed"), source);
    EXPECT_EQ(readFile("hard.jed"), source);
    EXPECT_EQ(readFile("real.pld"), source);
    EXPECT_EQ(listDirectory("."), (std::vector<std::string>{"alias.jed", "alias.pld", "design.jed", "design.pld", "hard.jed",
                                                             "hard.pld", "real.jed", "real.pld"}));
}

// A file or link under the temporary name (left by a killed run, planted, or
// another run's) never blocks a run and is never followed, replaced or removed.
TEST_F(InstallTest, HeldTemporaryNameIsNeitherFollowedNorTouched) {
    fs::create_directory("elsewhere");
    writeFile("elsewhere/victim", "precious");
    const std::vector<std::string> kept = {"design.jed", "design.jed.tmp", "design.pld", "elsewhere"};
    for (const InstallStyle style : {InstallStyle::GAL, InstallStyle::ATF1502, InstallStyle::ATF1504}) {
        fs::create_symlink("elsewhere/victim", "design.jed.tmp");
        EXPECT_EQ(installJedec("design.pld", kText, style), "design.jed");
        EXPECT_EQ(readFile("design.jed"), kText);
        EXPECT_EQ(readFile("elsewhere/victim"), "precious");
        EXPECT_EQ(fs::read_symlink("design.jed.tmp"), "elsewhere/victim");
        EXPECT_EQ(listDirectory("."), kept);
        fs::remove("design.jed.tmp");

        fs::create_symlink("elsewhere/created-through-link", "design.jed.tmp");
        EXPECT_EQ(installJedec("design.pld", kText, style), "design.jed");
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status("design.jed.tmp")));
        EXPECT_EQ(listDirectory("."), kept);
        fs::remove("design.jed.tmp");

        writeFile("design.jed.tmp", "a stale temporary file");
        EXPECT_EQ(installJedec("design.pld", kText, style), "design.jed");
        EXPECT_EQ(readFile("design.jed.tmp"), "a stale temporary file");
        EXPECT_EQ(listDirectory("."), kept);
        fs::remove("design.jed.tmp");
        fs::remove("design.jed");
    }
    EXPECT_EQ(listDirectory("elsewhere"), std::vector<std::string>{"victim"});
}

// Past the name limit the plain temporary name is never tried; a file under
// the first shortened name sends the run on to the next one and is left alone.
TEST_F(InstallTest, TemporaryNamePastTheNameLimitGoesStraightToTheShortenedNames) {
    const std::string base(250, 'n');
    const std::string held = alternativeTemporaryPath(base + ".jed.tmp", "." + std::to_string(::getpid()) + "-1", 255);
    writeFile(held, "another run's");
    for (const InstallStyle style : {InstallStyle::GAL, InstallStyle::ATF1502, InstallStyle::ATF1504}) {
        EXPECT_EQ(installJedec(base + ".pld", kText, style), base + ".jed");
        EXPECT_EQ(readFile(base + ".jed"), kText);
        EXPECT_EQ(readFile(held), "another run's");
        EXPECT_EQ(listDirectory("."), (std::vector<std::string>{"design.pld", held, base + ".jed"}));
        fs::remove(base + ".jed");
    }
}

TEST_F(InstallTest, UncreatableTemporaryFileIsReportedInEachBranchsWords) {
    // The GAL branch raises the stream library's own failure instead.
    EXPECT_THROW(installJedec("missing/design.pld", kText, InstallStyle::GAL), std::ios_base::failure);
    EXPECT_EQ(installError("missing/design.pld", InstallStyle::ATF1502),
              "Unable to create temporary JEDEC file: missing/design.jed.tmp");
    EXPECT_EQ(installError("missing/design.pld", InstallStyle::ATF1504), "Unable to create temporary ATF1504 JEDEC");
}

TEST_F(InstallTest, FailedRenameRemovesTheTemporaryFileAndLeavesTheOutputAsItWas) {
    fs::create_directory("design.jed");
    writeFile("design.jed/inside", "kept");
    const std::string reason = std::make_error_code(std::errc::is_a_directory).message();

    const std::string galError = installError("design.pld", InstallStyle::GAL);
    EXPECT_NE(galError.find(reason), std::string::npos) << galError;
    EXPECT_EQ(installError("design.pld", InstallStyle::ATF1502), "Unable to install completed JEDEC file: " + reason);
    EXPECT_EQ(installError("design.pld", InstallStyle::ATF1504), "Unable to install ATF1504 JEDEC: " + reason);

    EXPECT_EQ(listDirectory("."), (std::vector<std::string>{"design.jed", "design.pld"}));
    EXPECT_EQ(listDirectory("design.jed"), std::vector<std::string>{"inside"});
}

// A file-size limit makes the write fail half-way; done in a child process so
// that the limit and the ignored signal stay there.
TEST_F(InstallTest, FailedWriteRemovesThePartlyWrittenTemporaryFile) {
    for (const InstallStyle style : {InstallStyle::ATF1502, InstallStyle::ATF1504}) {
        const std::string expected = style == InstallStyle::ATF1502
                                         ? "Unable to complete temporary JEDEC file: design.jed.tmp"
                                         : "Unable to complete temporary ATF1504 JEDEC";
        writeFile("design.jed", "old");
        const int status = statusOfChild([&] {
            limitFileSize();
            try {
                installJedec("design.pld", std::string(4096, 'x'), style);
            } catch (const std::exception& error) {
                return error.what() == expected ? 0 : 2;
            }
            return 3;
        });
        EXPECT_EQ(status, 0) << "2: other message, 3: no error";
        EXPECT_EQ(readFile("design.jed"), "old");
        EXPECT_EQ(listDirectory("."), (std::vector<std::string>{"design.jed", "design.pld"}));
    }
}

// A message about the temporary file names the file this run created, not
// the stale one that holds the plain name.
TEST_F(InstallTest, MessageNamesTheTemporaryFileActuallyUsed) {
    writeFile("design.jed.tmp", "stale");
    writeFile("design.jed", "old");
    const int status = statusOfChild([&] {
        limitFileSize();
        const std::string expected =
            "Unable to complete temporary JEDEC file: design.jed.tmp." + std::to_string(::getpid()) + "-1";
        try {
            installJedec("design.pld", std::string(4096, 'x'), InstallStyle::ATF1502);
        } catch (const std::exception& error) {
            return error.what() == expected ? 0 : 2;
        }
        return 3;
    });
    EXPECT_EQ(status, 0) << "2: other message, 3: no error";
    EXPECT_EQ(readFile("design.jed.tmp"), "stale");
    EXPECT_EQ(readFile("design.jed"), "old");
    EXPECT_EQ(listDirectory("."), (std::vector<std::string>{"design.jed", "design.jed.tmp", "design.pld"}));
}

// The installer's own messages show the control bytes of the names in them.
TEST_F(InstallTest, NamesInMessagesShowTheirControlBytes) {
    EXPECT_EQ(installError("missing\x1B\n/design.pld", InstallStyle::ATF1502),
              "Unable to create temporary JEDEC file: missing\\x1B\\x0A/design.jed.tmp");
    writeFile("odd\n.jed", "source");
    EXPECT_EQ(installError("odd\n.jed", InstallStyle::GAL),
              "JEDEC output would overwrite the source file: odd\\x0A.jed");
}

// Forty runs installing one output at once: each gets a temporary file of
// its own, every one succeeds, and the output is one of them whole.
TEST_F(InstallTest, SimultaneousRunsEachSucceed) {
    const std::string text(64 * 1024, 'J');
    std::vector<pid_t> children;
    for (int run = 0; run < 40; ++run) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            try {
                installJedec("design.pld", text, run % 3 == 0 ? InstallStyle::GAL : InstallStyle::ATF1504);
            } catch (...) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(readFile("design.jed"), text);
    EXPECT_EQ(listDirectory("."), (std::vector<std::string>{"design.jed", "design.pld"}));
}

}  // namespace
