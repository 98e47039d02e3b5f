#include "driver/compile.h"

#include <array>
#include <cstddef>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include "devices/device_catalogue.h"
#include "devices/gal_devices.h"
#include "driver/atf_branch.h"
#include "driver/report.h"
#include "ir/design.h"
#include "frontend/lexer.h"
#include "frontend/parser.h"
#include "frontend/validation.h"
#include "ir/netlist.h"
#include "synthesis/netlist_builder.h"

namespace {

using CompileBranch = CompiledJedec (*)(const Design&, const Netlist&, std::ostream&);

// A GAL has no fitter; the line keeps the report alike for every device, and
// the GAL branch reports its fit only once the file is in place.
template <typename Device>
CompiledJedec compileGal(const Design&, const Netlist& netlist, std::ostream&) {
    CompiledJedec compiled;
    compiled.text = Device::toJedec(Device::encode(netlist));
    compiled.style = InstallStyle::GAL;
    std::ostringstream report;
    report << "Fitting... OK\n";
    const auto capacity = static_cast<std::size_t>(findDevice(netlist.device)->macrocells);
    printResourceReport(report, galResourceUsage(netlist, capacity));
    compiled.reportAfterInstall = report.str();
    return compiled;
}

CompiledJedec compileAtf1502(const Design& design, const Netlist& netlist, std::ostream& out) {
    return {compileATF1502(design, netlist, out), InstallStyle::ATF1502, ""};
}

CompiledJedec compileAtf1504(const Design& design, const Netlist& netlist, std::ostream& out) {
    return {compileATF1504(design, netlist, out), InstallStyle::ATF1504, ""};
}

struct BackEnd {
    DeviceFamily family;
    Design (*lowerNodes)(const Design&);  // before validation; nullptr: NODEs stay
    CompileBranch compile;
};

// One row per device family.
const std::array<BackEnd, 5> kBackEnds = {{
    {DeviceFamily::GAL16V8, &GAL20V8Device::lowerNodes, &compileGal<GAL16V8Device>},
    {DeviceFamily::GAL20V8, &GAL20V8Device::lowerNodes, &compileGal<GAL20V8Device>},
    {DeviceFamily::GAL22V10, &GAL20V8Device::lowerNodes, &compileGal<GAL22V10Device>},
    {DeviceFamily::ATF1502, nullptr, &compileAtf1502},
    {DeviceFamily::ATF1504, nullptr, &compileAtf1504},
}};

// nullptr for a name DEVICE does not accept.
const BackEnd* findBackEnd(const std::string& device) {
    const std::optional<DeviceFamily> family = familyOf(device);
    if (!family) return nullptr;
    for (const BackEnd& backEnd : kBackEnds) {
        if (backEnd.family == *family) return &backEnd;
    }
    return nullptr;
}

}  // namespace

CompiledJedec compileSource(const std::string& sourcePath, const std::string& sourceText, std::ostream& out) {
    // The parser takes the tokens and goes with them once the tree is built.
    std::vector<Token> tokens = Lexer(sourceText).tokenize();
    Design design = Parser(std::move(tokens)).parse();
    out << "Source: " << printableFileName(sourcePath) << "\n"
        << "Device: " << design.device << "\n"
        << "Parsing... OK\n";

    const BackEnd* backEnd = findBackEnd(design.device);
    if (backEnd != nullptr && backEnd->lowerNodes != nullptr) {
        design = backEnd->lowerNodes(design);
    }
    validateDesign(design);
    const Netlist netlist = buildNetlist(design);
    out << "Logic synthesis... OK\n";

    // Validation has refused every name without a back end.
    return backEnd->compile(design, netlist, out);
}

void installCompiled(const std::string& sourcePath, const CompiledJedec& compiled, std::ostream& out) {
    const std::string outputPath = installJedec(sourcePath, compiled.text, compiled.style);
    out << compiled.reportAfterInstall;
    printJedecWritten(out, outputPath);
}
