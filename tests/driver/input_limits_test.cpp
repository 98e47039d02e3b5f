// Pathological sources through the built executable: inputs deep or long
// enough to exhaust the stack or to make an expansion run for ever must end
// with a compile error, and the deepest admitted inputs must still compile.
// The sources are generated here rather than kept as fixture files.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "source_text.h"
#include "vxc_process.h"

namespace {

// The run's whole stack. An ordinary compile needs under 100 KiB, sanitizers
// included; a stage that recursed once per level of an 8192-level input would
// need more than the rest, so it crashes on every run.
constexpr std::uint64_t kStackBytes = 256 << 10;

VxcRun compile(const TempDir& work, const std::string& source) {
    writeFile(work.path() / "source.pld", source);
    RunLimits limits;
    limits.stackBytes = kStackBytes;
    return runVxc({"source.pld"}, work.path(), limits);
}


std::string design(const std::string& device, const std::string& expression) {
    return "DEVICE " + device + "\nPIN 4 a INPUT\nPIN 5 y OUTPUT\ny = " + expression + "\n";
}

std::string framed(const std::string& inside) {
    return std::string(kVersion) + kRule + "\n\n" + inside + "\n" + kRule + "\n";
}

std::string synthesised(const std::string& device) {
    return std::string(kVersion) + kRule + "\n\nSource: source.pld\nDevice: " + device +
           "\nParsing... OK\nLogic synthesis... OK\n";
}

struct LimitCase {
    const char* name;
    std::string device;
    std::string expression;
    std::string refusal;  // the complete compile error
    bool parsed;          // whether the progress lines precede it
};

TEST(InputLimits, OversizedInputsEndWithTheirError) {
    const std::string nesting = "Expression nesting exceeds 8192 levels";
    const std::vector<LimitCase> cases = {
        {"9000 nested NOTs", "ATF1504AS", repeat("!", 9000) + "a", nesting, false},
        {"9000 nested ANDs in parentheses", "GAL22V10B", repeat("(a & ", 9000) + "a" + repeat(")", 9000),
         nesting, false},
        {"one NOT past the limit", "ATF1502AS", repeat("!", 8193) + "a", nesting, false},
        // Just inside the size limit of a source file.
        {"a 250000-operand AND chain", "ATF1504ASV", chain("a", "&", 250000), nesting, false},
        {"a 250000-operand AND chain on a GAL", "GAL16V8B", chain("a", "&", 250000), nesting, false},
        {"an 8000-operand XOR chain", "ATF1504AS", chain("a", "^", 8000),
         "ATF1504AS SOP expansion exceeds 4096 terms before simplification", true},
        {"an 8000-operand XOR chain on the ATF1502", "ATF1502ASV", chain("a", "^", 8000),
         "ATF1502ASV SOP expansion exceeds 4096 terms before simplification", true},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir work;
        const VxcRun run = compile(work, design(c.device, c.expression));
        const std::string progress = "Source: source.pld\nDevice: " + c.device + "\nParsing... OK\n";
        EXPECT_EQ(run.out, framed(c.parsed ? progress : ""));
        EXPECT_EQ(run.err, "Compiler error: " + c.refusal + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(listDirectory(work.path()), std::vector<std::string>{"source.pld"});
    }
}

TEST(InputLimits, DeepestAdmittedExpressionsGetThroughSynthesis) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"8192 nested NOTs", repeat("!", 8192) + "a"},
        {"an 8193-operand AND chain", chain("a", "&", 8193)},
        // Parentheses leave no node behind, so they add no depth.
        {"9000 parentheses around one signal", repeat("(", 9000) + "a" + repeat(")", 9000)},
    };
    for (const auto& [name, expression] : cases) {
        SCOPED_TRACE(name);
        TempDir work;
        const VxcRun run = compile(work, design("ATF1504AS", expression));
        EXPECT_EQ(run.out.substr(0, synthesised("ATF1504AS").size()), synthesised("ATF1504AS"));
        EXPECT_EQ(run.err.find("nesting"), std::string::npos) << run.err;
        EXPECT_EQ(run.status, 0) << run.err;
    }
}

// Equations that stay inside the expansion budget are synthesised, whatever
// an estimate of their size would say and however many operators repeat a literal.
TEST(InputLimits, ExpansionsWithinTheBudgetGetThroughSynthesis) {
    const std::string pins = "PIN 4 A INPUT\nPIN 5 B INPUT\nPIN 6 C INPUT\nPIN 8 D INPUT\nPIN 9 E INPUT\n"
                             "PIN 10 F INPUT\nPIN 11 G INPUT\nPIN 12 H INPUT\nPIN 15 I INPUT\nPIN 16 J INPUT\n"
                             "PIN 17 K INPUT\nPIN 18 L INPUT\nPIN 20 Y OUTPUT\n";
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"a complement of 8 terms", "Y = !(A & B & C & D & E & F & G & H | I | J | K | L)\n"},
        {"4096 terms, then 8000 repeats of a literal", "Y = " + chain("(A | B)", "&", 12) + repeat(" & A", 8000) + "\n"},
    };
    for (const auto& [name, equation] : cases) {
        SCOPED_TRACE(name);
        TempDir work;
        writeFile(work.path() / "source.pld", "DEVICE ATF1504AS\nPACKAGE PLCC84\n" + pins + equation);
        const VxcRun run = runVxc({"source.pld"}, work.path());
        EXPECT_EQ(run.out.substr(0, synthesised("ATF1504AS").size()), synthesised("ATF1504AS"));
        EXPECT_EQ(run.err.find("SOP expansion"), std::string::npos) << run.err;
    }
}

}  // namespace
