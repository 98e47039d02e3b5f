// What a run does with sources that are not ordinary design files: devices,
// FIFOs, files past the size limit, and a compilation that runs out of memory.
// Each ends with its error and exit status 1, never hangs or aborts.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/source_file.h"
#include "vxc_process.h"

namespace fs = std::filesystem;

namespace {

// A hang guard, never a verdict on speed: a run that waited for a writer or
// read for ever would otherwise hold up the suite; healthy runs end at once.
constexpr unsigned kTimeLimitSeconds = 300;

std::string framed(const std::string& inside) {
    return std::string(kVersion) + kRule + "\n\n" + inside + "\n" + kRule + "\n";
}

TEST(SourceInput, OnlyRegularFilesAreOpened) {
    TempDir work;
    ASSERT_EQ(::mkfifo((work.path() / "pipe.pld").c_str(), 0600), 0);
    fs::create_directory(work.path() / "folder.pld");
    fs::create_symlink("/dev/zero", work.path() / "zero.pld");
    for (const std::string path : {"/dev/zero", "/dev/null", "pipe.pld", "folder.pld", "zero.pld", "absent.pld"}) {
        SCOPED_TRACE(path);
        const VxcRun run = runVxc({path}, work.path(), RunLimits{kTimeLimitSeconds, 0});
        EXPECT_EQ(run.out, kVersion);
        EXPECT_EQ(run.err, "Error: Cannot open " + path + "\n");
        EXPECT_EQ(run.status, 1);
    }
}

TEST(SourceInput, SizeLimitIsReportedInsideTheFrame) {
    TempDir work;
    // Sparse: a gigabyte of zero bytes that is never read past the limit.
    writeFile(work.path() / "huge.pld", "");
    fs::resize_file(work.path() / "huge.pld", std::uintmax_t{1} << 30);
    writeFile(work.path() / "over.pld", std::string(kMaxSourceBytes + 1, ' '));
    // At the limit the source is read and compiled like any other.
    writeFile(work.path() / "limit.pld", std::string(kMaxSourceBytes, ' '));

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"huge.pld", "Source file exceeds the limit of 1048576 bytes"},
        {"over.pld", "Source file exceeds the limit of 1048576 bytes"},
        {"limit.pld", "No DEVICE specified"},
    };
    for (const auto& [path, message] : cases) {
        SCOPED_TRACE(path);
        const VxcRun run = runVxc({path}, work.path(), RunLimits{kTimeLimitSeconds, 0});
        const bool parsed = path == "limit.pld";
        EXPECT_EQ(run.out, framed(parsed ? "Source: " + path + "\nDevice: \nParsing... OK\n" : ""));
        EXPECT_EQ(run.err, "Compiler error: " + message + "\n");
        EXPECT_EQ(run.status, 1);
    }
}

#if !defined(__SANITIZE_ADDRESS__)
// Sixty NODEs of 4096 product terms each need some twenty megabytes beyond
// what reading and parsing take: with less memory the allocation fails, and
// the run says so and closes its report.
TEST(SourceInput, AllocationFailureEndsAsACompileError) {
    std::string source = "DEVICE ATF1504AS\nPACKAGE PLCC84\n";
    const int pins[] = {4, 5, 6, 8, 9, 10, 11, 12, 15, 16, 17, 18, 20, 21, 22, 24, 25, 27, 28, 29, 30, 31, 33, 34};
    std::string product;
    for (int i = 0; i < 12; ++i) {
        const std::string a = "a" + std::to_string(i), b = "b" + std::to_string(i);
        source += "PIN " + std::to_string(pins[2 * i]) + " " + a + " INPUT\n";
        source += "PIN " + std::to_string(pins[2 * i + 1]) + " " + b + " INPUT\n";
        product += (i ? " & (" : "(") + a + " | " + b + ")";
    }
    for (int n = 0; n < 60; ++n) source += "NODE n" + std::to_string(n) + "\n";
    for (int n = 0; n < 60; ++n) source += "n" + std::to_string(n) + " = " + product + "\n";

    TempDir work;
    writeFile(work.path() / "big.pld", source);
    const VxcRun run = runVxc({"big.pld"}, work.path(), RunLimits{kTimeLimitSeconds, 16u << 20});
    EXPECT_EQ(run.out, framed("Source: big.pld\nDevice: ATF1504AS\nParsing... OK\n"));
    EXPECT_EQ(run.err, "Compiler error: std::bad_alloc\n");
    EXPECT_EQ(run.status, 1);
}
#endif

}  // namespace
