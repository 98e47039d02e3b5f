// The compiler's run from the command line to the installed JEDEC file.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// `args` are the command-line arguments after the command name. Returns the
// process exit status: 0 after an installed JEDEC file, 1 otherwise.
int runCompiler(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// Runs the compile step and turns whatever it throws into one
// "Compiler error: " line on `err`. Returns the exit status.
int reportCompileErrors(const std::function<void()>& compileStep, std::ostream& err);
