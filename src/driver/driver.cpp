#include "driver/driver.h"

#include <array>
#include <cstddef>
#include <exception>
#include <string_view>

#include "devices/gal_devices.h"
#include "driver/atf_branch.h"
#include "driver/output_install.h"
#include "driver/report.h"
#include "driver/source_file.h"
#include "frontend/config_check.h"
#include "frontend/design.h"
#include "frontend/lexer.h"
#include "frontend/parser.h"
#include "frontend/validation.h"
#include "synthesis/netlist.h"
#include "synthesis/netlist_builder.h"

namespace {

constexpr const char* kUsageLine = "Usage: vxc <source file>\n";
constexpr const char* kUnknownInternalError = "Unknown internal error";

struct GalBackEnd {
    std::string_view device;
    GalFuseArray (*encode)(const Netlist&);
    std::string (*toJedec)(const GalFuseArray&);
    std::size_t capacity;
};

// In the order the dispatch tests the names.
const std::array<GalBackEnd, 3> kGalBackEnds = {{
    {"GAL20V8B", &GAL20V8Device::encode, &GAL20V8Device::toJedec, 8},
    {"GAL16V8B", &GAL16V8Device::encode, &GAL16V8Device::toJedec, 8},
    {"GAL22V10B", &GAL22V10Device::encode, &GAL22V10Device::toJedec, 10},
}};

const GalBackEnd* findGalBackEnd(const std::string& device) {
    for (const GalBackEnd& backEnd : kGalBackEnds) {
        if (backEnd.device == device) {
            return &backEnd;
        }
    }
    return nullptr;
}

// Returns false after printing the argument error; an empty source path then
// means that no path was given.
bool readCommandLine(const std::vector<std::string>& args, std::string& sourcePath, std::ostream& err) {
    for (const std::string& arg : args) {
        if (arg.empty() && sourcePath.empty()) {
            continue;
        }
        if (!arg.empty() && arg.front() == '-') {
            err << "Error: Unknown option " << arg << "\n";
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

void compileGal(const GalBackEnd& backEnd, const Netlist& netlist, const std::string& sourcePath,
                std::ostream& out) {
    const GalFuseArray fuses = backEnd.encode(netlist);
    const std::string jedec = backEnd.toJedec(fuses);
    const std::string outputPath = installJedec(sourcePath, jedec, InstallStyle::GAL);
    // A GAL has no fitter; the line keeps the report alike for every device.
    out << "Fitting... OK\n";
    printResourceReport(out, galResourceUsage(netlist, backEnd.capacity));
    printJedecWritten(out, outputPath);
}

void compile(const std::string& sourcePath, const std::string& sourceText, std::vector<Token>& tokens,
             std::ostream& out) {
    Lexer lexer(sourceText);
    tokens = lexer.tokenize();
    Parser parser(tokens);
    Design design = parser.parse();
    out << "Source: " << sourcePath << "\n"
        << "Device: " << design.device << "\n"
        << "Parsing... OK\n";

    if (findGalBackEnd(design.device) != nullptr) {
        design = GAL20V8Device::lowerNodes(design);
    }
    validateDesign(design);
    const Netlist netlist = buildNetlist(design);
    out << "Logic synthesis... OK\n";

    if (const GalBackEnd* backEnd = findGalBackEnd(netlist.device)) {
        compileGal(*backEnd, netlist, sourcePath, out);
    } else if (isATF1504Name(netlist.device)) {
        compileATF1504(design, netlist, sourcePath, out);
    } else {
        compileATF1502(design, netlist, sourcePath, out);
    }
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
        err << "Error: Cannot open " << sourcePath << "\n";
        err.flush();
        return 1;
    }

    out << kFrameRule << "\n\n";
    const ReportFrame frame(out);
    std::string sourceText;
    std::vector<Token> tokens;

    // Reading is inside the handler: an oversized or unreadable source ends as a compile error.
    return reportCompileErrors(
        [&] {
            sourceText = source.readAll();
            compile(sourcePath, sourceText, tokens, out);
        },
        err);
}
