#include "driver/compile.h"

#include <array>
#include <cstddef>
#include <sstream>
#include <string_view>
#include <vector>

#include "devices/device_catalogue.h"
#include "devices/gal_devices.h"
#include "driver/atf_branch.h"
#include "driver/report.h"
#include "frontend/design.h"
#include "frontend/lexer.h"
#include "frontend/parser.h"
#include "frontend/validation.h"
#include "synthesis/netlist.h"
#include "synthesis/netlist_builder.h"

namespace {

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

CompiledJedec compileGal(const GalBackEnd& backEnd, const Netlist& netlist) {
    CompiledJedec compiled;
    compiled.text = backEnd.toJedec(backEnd.encode(netlist));
    compiled.style = InstallStyle::GAL;
    // A GAL has no fitter; the line keeps the report alike for every device.
    std::ostringstream report;
    report << "Fitting... OK\n";
    printResourceReport(report, galResourceUsage(netlist, backEnd.capacity));
    compiled.reportAfterInstall = report.str();
    return compiled;
}

}  // namespace

CompiledJedec compileSource(const std::string& sourcePath, const std::string& sourceText, std::ostream& out) {
    Lexer lexer(sourceText);
    const std::vector<Token> tokens = lexer.tokenize();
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
        return compileGal(*backEnd, netlist);
    }
    if (familyOf(netlist.device) == DeviceFamily::ATF1504) {
        return {compileATF1504(design, netlist, out), InstallStyle::ATF1504, ""};
    }
    return {compileATF1502(design, netlist, out), InstallStyle::ATF1502, ""};
}

void installCompiled(const std::string& sourcePath, const CompiledJedec& compiled, std::ostream& out) {
    const std::string outputPath = installJedec(sourcePath, compiled.text, compiled.style);
    out << compiled.reportAfterInstall;
    printJedecWritten(out, outputPath);
}
