#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "driver/driver.h"

int main(int argc, char** argv) {
    // Past a file-size limit a write then fails with EFBIG, which the
    // installer reports and cleans up after, instead of ending the process
    // with the temporary file left behind.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return runCompiler(args, std::cout, std::cerr);
}
