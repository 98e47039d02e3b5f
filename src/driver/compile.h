// The whole compile of one source text in memory, from the lexer to the JEDEC
// text. It writes no file: installing the text is the caller's step, so the
// command line and the fuzzer run the very same pipeline.
#pragma once

#include <ostream>
#include <string>

#include "driver/output_install.h"

struct CompiledJedec {
    std::string text;
    InstallStyle style = InstallStyle::GAL;
    // Report lines that only a successful installation may print (the GAL
    // branch reports its fit after the file is in place).
    std::string reportAfterInstall;
};

// Prints the progress report on `out` as the stages pass; throws the error of
// the first stage that fails.
CompiledJedec compileSource(const std::string& sourcePath, const std::string& sourceText, std::ostream& out);

// Installs the text next to the source, then prints the closing lines.
void installCompiled(const std::string& sourcePath, const CompiledJedec& compiled, std::ostream& out);
