// The framed progress report: the rules around a run and the resource report.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "ir/netlist.h"

inline constexpr const char* kVersionLine = "Varnix Compiler v0.0.1\n";
inline constexpr const char* kFrameRule = "+------------------------------------------------------------------+";

// An empty line and the closing rule.
void printReportFooter(std::ostream& out);

// Prints the closing rule when the run leaves the framed scope, however it
// leaves it.
class ReportFrame {
public:
    explicit ReportFrame(std::ostream& out) : out(out) {}
    ~ReportFrame() { printReportFooter(out); }
    ReportFrame(const ReportFrame&) = delete;
    ReportFrame& operator=(const ReportFrame&) = delete;

private:
    std::ostream& out;
};

struct ResourceUsage {
    std::size_t macrocells = 0;
    std::size_t capacity = 0;
    std::size_t productTerms = 0;
    std::size_t outputs = 0;
};

// A GAL device uses one macrocell per output; the XOR operand and the reset
// terms have no product-term rows of their own there, so they are not counted.
ResourceUsage galResourceUsage(const Netlist& netlist, std::size_t capacity);

void printResourceReport(std::ostream& out, const ResourceUsage& usage);

// The two closing lines of a successful run.
void printJedecWritten(std::ostream& out, const std::string& outputPath);
