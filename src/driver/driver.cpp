#include "driver/driver.h"

#include <exception>

#include "driver/compile.h"
#include "driver/report.h"
#include "driver/source_file.h"
#include "frontend/lexer.h"

namespace {

constexpr const char* kUsageLine = "Usage: vxc <source file>\n";
constexpr const char* kUnknownInternalError = "Unknown internal error";

// Returns false after printing the argument error; an empty source path then
// means that no path was given.
bool readCommandLine(const std::vector<std::string>& args, std::string& sourcePath, std::ostream& err) {
    for (const std::string& arg : args) {
        if (arg.empty() && sourcePath.empty()) {
            continue;
        }
        if (!arg.empty() && arg.front() == '-') {
            err << "Error: Unknown option " << printableFileName(arg) << "\n";
            return false;
        }
        if (!sourcePath.empty()) {
            err << "Error: More than one source file was provided\n";
            return false;
        }
        sourcePath = arg;
    }
    return true;
}

}  // namespace

int reportCompileErrors(const std::function<void()>& compileStep, std::ostream& err) {
    try {
        compileStep();
        return 0;
    } catch (const std::exception& error) {
        err << "Compiler error: " << error.what() << "\n";
    } catch (...) {
        // Nothing is meant to throw anything else; the report is still closed.
        err << "Compiler error: " << kUnknownInternalError << "\n";
    }
    return 1;
}

int runCompiler(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    out << kVersionLine;
    std::string sourcePath;
    if (!readCommandLine(args, sourcePath, err)) {
        return 1;
    }
    if (sourcePath.empty()) {
        out << kUsageLine;
        return 1;
    }

    SourceFile source;
    if (!source.open(sourcePath)) {
        err << "Error: Cannot open " << printableFileName(sourcePath) << "\n";
        err.flush();
        return 1;
    }

    out << kFrameRule << "\n\n";
    const ReportFrame frame(out);
    std::string sourceText;

    // Reading is inside the handler: an oversized or unreadable source ends as a compile error.
    return reportCompileErrors(
        [&] {
            sourceText = source.readAll();
            const CompiledJedec compiled = compileSource(sourcePath, sourceText, out);
            installCompiled(sourcePath, compiled, out);
        },
        err);
}
