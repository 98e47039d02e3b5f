// Runs the built vxc executable in a directory of its own and captures what it
// prints, byte for byte, and its exit status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct VxcRun {
    std::string out;
    std::string err;
    int status = -1;  // the exit status; -1 when the process did not exit normally
};

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return dir; }

private:
    std::filesystem::path dir;
};

// Limits of the run, 0 for none: a run past its time is killed (status -1);
// an address-space limit makes allocations fail beyond it; a file-size limit
// holds every file the run writes, its captured output too, and the run gets
// the system's default action for SIGXFSZ; a stack limit bounds the main
// thread's stack, past which the run dies of SIGSEGV (status -1).
struct RunLimits {
    unsigned seconds = 0;
    std::uint64_t addressSpaceBytes = 0;
    std::uint64_t fileSizeBytes = 0;
    std::uint64_t stackBytes = 0;
};

VxcRun runVxc(const std::vector<std::string>& args, const std::filesystem::path& workDir, RunLimits limits = {});

std::string readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const std::string& bytes);

// Names of the entries of a directory, sorted.
std::vector<std::string> listDirectory(const std::filesystem::path& dir);

inline constexpr const char* kRule = "+------------------------------------------------------------------+";
inline constexpr const char* kVersion = "Varnix Compiler v0.0.1\n";
