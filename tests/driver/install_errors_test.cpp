// How each branch reports a temporary file that cannot be created or
// completed, and the file mode of the installed output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/output_install.h"
#include "install_fixture.h"
#include "vxc_process.h"

namespace fs = std::filesystem;

namespace {

class InstallErrors : public InstallDirectoryTest {};

// The GAL branch lets the stream raise its own error; the ATF branches word
// theirs.
TEST_F(InstallErrors, UncreatableTemporaryFileGalRaisesTheLibrarysStreamFailure) {
    const std::string library = libraryStreamFailure();
    try {
        installJedec("missing/design.pld", "text", InstallStyle::GAL);
        ADD_FAILURE() << "no error";
    } catch (const std::ios_base::failure& failure) {
        EXPECT_EQ(std::string(failure.what()), library);
    }
    try {
        installJedec("missing/design.pld", "text", InstallStyle::ATF1502);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Unable to create temporary JEDEC file: missing/design.jed.tmp");
    }
    EXPECT_EQ(listDirectory("."), std::vector<std::string>{"design.pld"});
}

// A file-size limit makes the write fail half-way; in a child process so that
// the limit stays there.
TEST_F(InstallErrors, FailedGalWriteRaisesTheLibrarysStreamFailureAndRemovesTheTemporaryFile) {
    const std::string library = libraryStreamFailure();
    writeFile("design.jed", "old");
    const int status = statusOfChild([&] {
        limitFileSize();
        try {
            installJedec("design.pld", std::string(4096, 'x'), InstallStyle::GAL);
        } catch (const std::ios_base::failure& failure) {
            return failure.what() == library ? 0 : 2;
        } catch (...) {
            return 4;
        }
        return 3;
    });
    EXPECT_EQ(status, 0) << "2: other message, 3: no error, 4: not a stream failure";
    EXPECT_EQ(readFile("design.jed"), "old");
    EXPECT_EQ(listDirectory("."), (std::vector<std::string>{"design.jed", "design.pld"}));
}

// The output is created as an output file stream creates it: every read and
// write permission that the process's file-creation mask leaves.
TEST_F(InstallErrors, OutputFileModeFollowsTheCreationMask) {
    const mode_t previousMask = ::umask(002);
    installJedec("design.pld", "text", InstallStyle::GAL);
    ::umask(previousMask);
    EXPECT_EQ(fs::status("design.jed").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write |
                  fs::perms::others_read);
}

}  // namespace
