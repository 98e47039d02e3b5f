// The fixture of the output installation tests.
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ios>
#include <string>

#include "vxc_process.h"

// Runs each install from inside a fresh directory that holds design.pld, so
// that the paths stay relative, as they come from the command line.
class InstallDirectoryTest : public testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(work.path());
        writeFile("design.pld", "DEVICE GAL16V8B\n");
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    TempDir work;
    std::filesystem::path previous;
};

// Runs `body` in a child process, so that the limits and filters it sets stay
// there, and answers the status it returned; -1 when the child did not exit.
inline int statusOfChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        int status = 5;
        try {
            status = body();
        } catch (...) {
        }
        ::_exit(status);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Files of this process may grow to 8 bytes; a longer write fails half-way.
inline void limitFileSize() {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8, 8};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// What the stream library itself raises when a stream set to raise on its
// fail and bad states fails, as an output file stream that cannot be opened.
inline std::string libraryStreamFailure() {
    try {
        std::ofstream stream;
        stream.open("missing/any.tmp", std::ios::binary | std::ios::trunc);
        stream.exceptions(std::ios::failbit | std::ios::badbit);
    } catch (const std::ios_base::failure& failure) {
        return failure.what();
    }
    ADD_FAILURE() << "opening in a missing directory did not fail";
    return "";
}
