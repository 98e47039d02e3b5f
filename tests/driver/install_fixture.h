// The fixture of the output installation tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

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
