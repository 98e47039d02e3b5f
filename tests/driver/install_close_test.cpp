// A close of the temporary file that fails: the kernel is told to refuse
// close(2) in a child process, so the installer meets the failure where it
// really happens, after every byte was written.
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

#include <cerrno>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "driver/output_install.h"
#include "install_fixture.h"
#include "vxc_process.h"

namespace {

// Every close(2) of this process fails with EIO from now on.
bool refuseClose() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_close, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EIO & SECCOMP_RET_DATA)),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

class InstallCloseTest : public InstallDirectoryTest {};

TEST_F(InstallCloseTest, FailedCloseIsTheCompleteErrorAndLeavesTheEarlierOutput) {
    const struct {
        InstallStyle style;
        const char* message;
    } cases[] = {
        {InstallStyle::ATF1502, "Unable to complete temporary JEDEC file: design.jed.tmp"},
        {InstallStyle::ATF1504, "Unable to complete temporary ATF1504 JEDEC"},
    };
    for (const auto& c : cases) {
        writeFile("design.jed", "old");
        const int status = statusOfChild([&] {
            if (!refuseClose()) return 4;
            try {
                installJedec("design.pld", "new text", c.style);
            } catch (const std::runtime_error& error) {
                return error.what() == std::string(c.message) ? 0 : 2;
            }
            return 3;
        });
        EXPECT_EQ(status, 0) << "2: other message, 3: no error, 4: no filter, 5: other exception";
        EXPECT_EQ(readFile("design.jed"), "old");
        EXPECT_EQ(listDirectory("."), (std::vector<std::string>{"design.jed", "design.pld"}));
    }
}

}  // namespace
