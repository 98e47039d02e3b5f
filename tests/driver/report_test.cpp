// The resource report, the report frame and the compile step's error handler.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "driver/driver.h"
#include "driver/report.h"
#include "ir/netlist.h"

namespace {

// Builds a product term holding one literal named `name`.
ProductTerm term(const std::string& name) { return ProductTerm{Literal{name, false}}; }

// Gives a sum of `count` product terms named s0, s1 and so on, so each test can choose how many
// terms a field holds; a count of 0 gives an empty sum.
SumOfProducts terms(int count) {
    SumOfProducts sop;
    for (int i = 0; i < count; ++i) {
        sop.push_back(term("s" + std::to_string(i)));
    }
    return sop;
}

TEST(ResourceReport, LayoutIsFourLinesWithAlignedNumbers) {
    std::ostringstream out;
    printResourceReport(out, ResourceUsage{12, 64, 345, 7});
    EXPECT_EQ(out.str(),
              "Resource usage:\n"
              "  Macrocells:    12 / 64\n"
              "  Product terms: 345\n"
              "  Outputs:       7\n");
}

TEST(ResourceReport, GalCountsDataOeCeAndPresetTermsButNotXorOrReset) {
    Netlist netlist;
    NetlistOutput first;
    first.logic = terms(3);
    first.oeLogic = terms(1);
    first.ceLogic = terms(2);
    first.presetLogic = terms(1);
    first.xorOperand = terms(1);
    first.resetLogic = terms(4);
    NetlistOutput second;
    second.logic = terms(2);
    // An empty sum is constant 0 and has no row.
    NetlistOutput third;
    netlist.outputs = {first, second, third};

    const ResourceUsage usage = galResourceUsage(netlist, 10);
    // The empty third output still counts as a macrocell and as an output, so both are 3.
    EXPECT_EQ(usage.macrocells, 3u);
    EXPECT_EQ(usage.capacity, 10u);
    // Worked: first gives 3 data + 1 OE + 2 CE + 1 preset = 7, and its xor 1 and reset 4 are not
    // counted; second adds 2 and third adds 0, for 9.
    EXPECT_EQ(usage.productTerms, 3u + 1 + 2 + 1 + 2);
    EXPECT_EQ(usage.outputs, 3u);

    std::ostringstream out;
    // An empty netlist still prints all four lines, with zeros and the capacity it was given.
    printResourceReport(out, galResourceUsage(Netlist{}, 8));
    EXPECT_EQ(out.str(), "Resource usage:\n  Macrocells:    0 / 8\n  Product terms: 0\n  Outputs:       0\n");
}

TEST(ReportFrame, GuardClosesTheFrameWhenAnExceptionPassesThrough) {
    std::ostringstream out;
    try {
        const ReportFrame frame(out);
        out << "body\n";
        // Throwing an int, which is not a std::exception, shows that the frame's destructor writes
        // the closing blank line and rule during any unwinding.
        throw 7;
    } catch (int) {
    }
    EXPECT_EQ(out.str(), "body\n\n+------------------------------------------------------------------+\n");
}

TEST(CompileErrors, EveryExceptionBecomesOneCompilerErrorLine) {
    struct Case {
        std::function<void()> step;
        std::string err;
        int status;
    };
    // A step that returns normally gives status 0 and no output; a std exception prints its what()
    // as is, even the bare "stoi"; an int or a string literal becomes the fixed unknown-error
    // line.
    const Case cases[] = {
        {[] {}, "", 0},
        {[] { throw std::runtime_error("Unterminated block comment"); }, "Compiler error: Unterminated block comment\n", 1},
        {[] { throw std::logic_error("ATF1504 product-term fuse layout failed validation"); },
         "Compiler error: ATF1504 product-term fuse layout failed validation\n", 1},
        {[] { throw std::out_of_range("stoi"); }, "Compiler error: stoi\n", 1},
        {[] { throw 42; }, "Compiler error: Unknown internal error\n", 1},
        {[] { throw "text"; }, "Compiler error: Unknown internal error\n", 1},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        EXPECT_EQ(reportCompileErrors(c.step, err), c.status);
        EXPECT_EQ(err.str(), c.err);
    }
}

}  // namespace
