/*
 * Provides the helpers behind the driver tests: TempDir makes a unique directory with mkdtemp and
 * removes it recursively when destroyed, readFile, writeFile and listDirectory throw or sort so
 * tests can compare exact results, and runVxc runs the executable. runVxc forks and, in the child,
 * sets stdin to /dev/null, sends stdout and stderr to files in a separate TempDir, applies the
 * requested limits and execs VXC_BINARY. The parent waits for the child, then reads both files
 * back.
 */
#include "vxc_process.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so on success pattern holds the created
    // directory's path.
    std::string pattern = (fs::temp_directory_path() / "vxc-driver-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    }
    dir = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    // Binary mode keeps every byte, so tests can compare \r\n pairs and NUL bytes exactly.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // Checking after the write catches both a failed open and a failed write.
    out << bytes;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::vector<std::string> listDirectory(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Sorted because directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

VxcRun runVxc(const std::vector<std::string>& args, const fs::path& workDir, RunLimits limits) {
    // Captured outside the working directory so that the run's own files are
    // all that directory holds.
    TempDir capture;
    const std::string outPath = (capture.path() / "stdout").string();
    const std::string errPath = (capture.path() / "stderr").string();

    std::vector<std::string> argvStrings;
    argvStrings.emplace_back(VXC_BINARY);
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers point into argvStrings, which must stay alive and unchanged until execv.
    for (std::string& arg : argvStrings) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid < 0) {
        throw std::system_error(errno, std::generic_category(), "fork");
    }
    if (pid == 0) {
        // Reading /dev/null gives a run that reads stdin an immediate end of file, so it does not
        // wait. Exit status 127 marks a setup step that failed before exec.
        const int in = ::open("/dev/null", O_RDONLY);
        const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || ::chdir(workDir.c_str()) != 0 || ::dup2(in, 0) < 0 ||
            ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) {
            ::_exit(127);
        }
        if (limits.addressSpaceBytes > 0) {
            const rlimit space{limits.addressSpaceBytes, limits.addressSpaceBytes};
            ::setrlimit(RLIMIT_AS, &space);
        }
        if (limits.fileSizeBytes > 0) {
            // The parent may ignore SIGXFSZ, as limitFileSize does, and an ignored signal stays
            // ignored across exec, so the default action is restored here.
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit size{limits.fileSizeBytes, limits.fileSizeBytes};
            ::setrlimit(RLIMIT_FSIZE, &size);
        }
        if (limits.stackBytes > 0) {
            const rlimit stack{limits.stackBytes, limits.stackBytes};
            ::setrlimit(RLIMIT_STACK, &stack);
        }
        if (limits.seconds > 0) ::alarm(limits.seconds);  // survives the exec; SIGALRM ends the run
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int waitStatus = 0;
    // Retrying on EINTR keeps a signal sent to the test process from leaving the child unwaited.
    while (::waitpid(pid, &waitStatus, 0) < 0) {
        if (errno != EINTR) {
            throw std::system_error(errno, std::generic_category(), "waitpid");
        }
    }

    VxcRun run;
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    // A run ended by a signal, such as SIGALRM from the time limit, SIGXFSZ or SIGSEGV, reports
    // -1.
    run.status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -1;
    return run;
}
