// The logic that a decoded chip computes, as expressions over signal names:
// product terms over UIM sources, the macrocell's OR gate with its cascade
// input, the XOR gate, the register's controls, the output enable and the
// global lines. Feedback of a combinational macrocell is its function,
// feedback of a register is a free variable.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "atf_decoder.h"
#include "ir/design.h"

namespace atfcheck {

struct SignalNaming {
    // The variable a pad ("M5_PAD", "R_PAD", ...) stands for; may raise
    // std::runtime_error when the pad cannot be read as a signal.
    std::function<std::string(const std::string& pad)> pad;
    // The variable of macrocell n's register at n - 1; "" names it "MC<n>.Q".
    std::vector<std::string> registers;
};

// Every operation raises std::runtime_error with the reason when the fuses
// give the value no meaning (a column that carries nothing, a mux code that
// names no source, a combinational loop, ...).
class ChipLogic {
public:
    ChipLogic(const DecodedAtf& chip, SignalNaming naming);

    ExpressionPtr term(std::int32_t mc, std::int32_t pt);
    ExpressionPtr sum(std::int32_t mc);            // the OR gate, cascade input included
    ExpressionPtr combinational(std::int32_t mc);  // the XOR gate's output
    ExpressionPtr data(std::int32_t mc);           // the register's D input
    ExpressionPtr registerOutput(std::int32_t mc);
    ExpressionPtr clock(std::int32_t mc);
    ExpressionPtr clockEnable(std::int32_t mc);
    ExpressionPtr asyncReset(std::int32_t mc);
    ExpressionPtr asyncPreset(std::int32_t mc);
    ExpressionPtr outputEnable(std::int32_t mc);
    ExpressionPtr pinValue(std::int32_t mc);       // what the macrocell drives onto its pin
    ExpressionPtr feedback(std::int32_t mc);       // what the switch matrix takes from it
    ExpressionPtr source(const std::string& name);  // a UIM or GOE source
    ExpressionPtr globalOutputEnable(std::int32_t n);
    ExpressionPtr globalClock(std::int32_t n);
    ExpressionPtr globalClear();

    // The macrocells whose feedback the UIMs, the GOE lines or the cascade
    // reach while the functions asked so far were built.
    const std::set<std::int32_t>& macrocellsRead() const { return read_; }

private:
    const DecodedMacrocell& cell(std::int32_t mc) const;
    ExpressionPtr line(const GlobalLine& line, const std::string& what);

    const DecodedAtf& chip_;
    SignalNaming naming_;
    std::map<std::int32_t, ExpressionPtr> sums_;
    std::map<std::int32_t, ExpressionPtr> combinational_;
    std::set<std::int32_t> building_;
    std::set<std::int32_t> read_;
};

std::string macrocellName(std::int32_t mc);

}  // namespace atfcheck
