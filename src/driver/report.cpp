/*
 * Prints the report's closing rule, the resource summary and the success lines. It also derives
 * GAL usage from a netlist: one macrocell and one output for each netlist output, with every
 * output's sum, OE, CE and preset terms added into one product-term total.
 */
#include "driver/report.h"

#include <string>

#include "frontend/lexer.h"

void printReportFooter(std::ostream& out) { out << "\n" << kFrameRule << "\n"; }

ResourceUsage galResourceUsage(const Netlist& netlist, std::size_t capacity) {
    ResourceUsage usage;
    usage.macrocells = netlist.outputs.size();
    usage.capacity = capacity;
    usage.outputs = netlist.outputs.size();
    for (const NetlistOutput& output : netlist.outputs) {
        // Example: one output with three sum terms and one OE term, and another with two sum terms
        // and one preset term, give 2 macrocells and 7 product terms.
        usage.productTerms += output.logic.size() + output.oeLogic.size() + output.ceLogic.size() +
                              output.presetLogic.size();
    }
    return usage;
}

void printResourceReport(std::ostream& out, const ResourceUsage& usage) {
    out << "Resource usage:\n"
        << "  Macrocells:    " << usage.macrocells << " / " << usage.capacity << "\n"
        << "  Product terms: " << usage.productTerms << "\n"
        << "  Outputs:       " << usage.outputs << "\n";
}

void printJedecWritten(std::ostream& out, const std::string& outputPath) {
    out << "JEDEC generation... OK\n"
        << "JEDEC written: " << printableFileName(outputPath) << "\n";
}
