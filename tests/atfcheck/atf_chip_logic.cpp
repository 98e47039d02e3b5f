// Decoded fuses to logic functions.
#include "atf_chip_logic.h"

#include <stdexcept>

#include "atf_truth_table.h"

namespace atfcheck {
namespace {

// Throws a runtime_error whose text starts with the macrocell's name, such as "MC5 is part of a
// combinational loop". Being [[noreturn]] lets callers such as clock() end on it without a return.
[[noreturn]] void undefined(std::int32_t mc, const std::string& why) {
    throw std::runtime_error(macrocellName(mc) + " " + why);
}

}  // namespace

std::string macrocellName(std::int32_t mc) { return "MC" + std::to_string(mc); }

// Pads or cuts the register names to one per macrocell, so registerOutput can index any valid
// macrocell. An unnamed one reads as "MCn.Q".
ChipLogic::ChipLogic(const DecodedAtf& chip, SignalNaming naming) : chip_(chip), naming_(std::move(naming)) {
    naming_.registers.resize(chip.macrocells.size());
}

const DecodedMacrocell& ChipLogic::cell(std::int32_t mc) const {
    // Macrocells are numbered from 1, so 0 or anything past the decoded count throws "no macrocell
    // N".
    if (mc < 1 || static_cast<std::size_t>(mc) > chip_.macrocells.size()) {
        throw std::runtime_error("no macrocell " + std::to_string(mc));
    }
    return chip_.macrocells[static_cast<std::size_t>(mc - 1)];
}

ExpressionPtr ChipLogic::term(std::int32_t mc, std::int32_t pt) {
    const DecodedTerm& row = cell(mc).terms[static_cast<std::size_t>(pt - 1)];
    const std::string name = "PT" + std::to_string(pt);
    // Checked first, so an unused term reads false even when the macrocell is powered off or the
    // term carries a fault.
    if (row.off) {
        return constantOf(false);
    }
    if (!cell(mc).mode.powered) {
        undefined(mc, name + " is programmed while the macrocell's product terms are powered off");
    }
    if (!row.fault.empty()) {
        undefined(mc, name + " " + row.fault);
    }
    // The AND of the literals starts from true, so a term with no literals is true. Each literal
    // may pull in another macrocell's feedback through source().
    ExpressionPtr product = constantOf(true);
    for (const DecodedLiteral& literal : row.literals) {
        const ExpressionPtr input = source(literal.source);
        product = andOf(product, literal.negated ? notOf(input) : input);
    }
    return product;
}

ExpressionPtr ChipLogic::sum(std::int32_t mc) {
    // Sums are cached, but a sum that throws is never stored, so a later call throws again.
    const auto known = sums_.find(mc);
    if (known != sums_.end()) {
        return known->second;
    }
    const MacrocellMode& mode = cell(mc).mode;
    ExpressionPtr total = constantOf(false);
    for (std::int32_t pt = 1; pt <= 5; ++pt) {
        if (mode.inSum[static_cast<std::size_t>(pt - 1)]) {
            total = orOf(total, term(mc, pt));
        }
    }
    // Only the first macrocell of a group of eight takes no cascade.
    if ((mc - 1) % 8 != 0 && cell(mc - 1).mode.cascadeOut) {
        // read_ records the macrocell whose sum is borrowed. The recursion stops at the first
        // macrocell of the group, so it goes at most seven deep.
        read_.insert(mc - 1);
        total = orOf(total, sum(mc - 1));
    }
    sums_.emplace(mc, total);
    return total;
}

ExpressionPtr ChipLogic::combinational(std::int32_t mc) {
    const auto known = combinational_.find(mc);
    if (known != combinational_.end()) {
        return known->second;
    }
    // A failed insert means this macrocell's function is already being built further up the call
    // stack, so a feedback path has come back to it.
    if (!building_.insert(mc).second) {
        undefined(mc, "is part of a combinational loop");
    }
    // Leaves the set also when a part of the function turns out undefined.
    struct Built {
        std::set<std::int32_t>& building;
        std::int32_t mc;
        ~Built() { building.erase(mc); }
    } built{building_, mc};
    const MacrocellMode& mode = cell(mc).mode;
    if (mode.cascadeOut) {
        undefined(mc, "passes its sum down the cascade, which leaves its XOR gate without a defined input");
    }
    // With neither toggle nor PT2 selected, the XOR's second input is true, which inverts the sum.
    // xorInverted flips it back, so with both flags unset the result is NOT sum, and with only
    // xorInverted set it is the sum itself.
    ExpressionPtr second = constantOf(true);
    if (mode.toggle) {
        second = notOf(registerOutput(mc));
    } else if (mode.xorOperand) {
        second = term(mc, 2);
    }
    ExpressionPtr gate = xorOf(sum(mc), second);
    if (mode.xorInverted) {
        gate = notOf(gate);
    }
    // Cached only after the whole function is built; on a throw, the guard still removes mc from
    // building_.
    combinational_.emplace(mc, gate);
    return gate;
}

ExpressionPtr ChipLogic::data(std::int32_t mc) {
    // Any kind other than the two handled cases, ProductTerm2 included, falls through to PT2.
    switch (cell(mc).mode.data) {
    case DataKind::Combinational:
        return combinational(mc);
    case DataKind::Pad:
        return source("M" + std::to_string(mc) + "_PAD");
    case DataKind::ProductTerm2:
        break;
    }
    return term(mc, 2);
}

ExpressionPtr ChipLogic::registerOutput(std::int32_t mc) {
    // mc is not range-checked here; the constructor's resize makes every valid macrocell index
    // exist.
    const std::string& name = naming_.registers[static_cast<std::size_t>(mc - 1)];
    return signalOf(name.empty() ? macrocellName(mc) + ".Q" : name);
}

ExpressionPtr ChipLogic::clock(std::int32_t mc) {
    switch (cell(mc).mode.clock) {
    case ClockKind::GCLK1:
        return globalClock(1);
    case ClockKind::GCLK2:
        return globalClock(2);
    case ClockKind::GCLK3:
        return globalClock(3);
    case ClockKind::ProductTerm:
        return term(mc, 4);
    case ClockKind::Undefined:
        break;
    }
    // Reached only for ClockKind::Undefined or a value outside the enum.
    undefined(mc, "has a global clock select that names no clock");
}

ExpressionPtr ChipLogic::clockEnable(std::int32_t mc) {
    // clock() and clockEnable() both read PT4, and the mode decides which use applies.
    return cell(mc).mode.clockEnable ? term(mc, 4) : constantOf(true);
}

ExpressionPtr ChipLogic::asyncReset(std::int32_t mc) {
    const MacrocellMode& mode = cell(mc).mode;
    // Global clear and PT3 are ORed; with neither enabled, the reset is constant false.
    ExpressionPtr reset = mode.globalClear ? globalClear() : constantOf(false);
    return mode.resetTerm ? orOf(reset, term(mc, 3)) : reset;
}

ExpressionPtr ChipLogic::asyncPreset(std::int32_t mc) {
    return cell(mc).mode.presetTerm ? term(mc, 5) : constantOf(false);
}

ExpressionPtr ChipLogic::outputEnable(std::int32_t mc) {
    const MacrocellMode& mode = cell(mc).mode;
    switch (mode.oe) {
    case OeKind::Ground:
        return constantOf(false);
    case OeKind::Always:
        return constantOf(true);
    case OeKind::ProductTerm:
        // PT5 also serves as the asynchronous preset in asyncPreset().
        return term(mc, 5);
    case OeKind::Global:
        break;
    }
    // mode.goe is 1-based, and globalOutputEnable uses at(), so a number outside the table throws
    // std::out_of_range.
    return globalOutputEnable(mode.goe);
}

ExpressionPtr ChipLogic::pinValue(std::int32_t mc) {
    return cell(mc).mode.outputRegistered ? registerOutput(mc) : combinational(mc);
}

ExpressionPtr ChipLogic::feedback(std::int32_t mc) {
    // A registered path ends at a register signal instead of recursing, which keeps a feedback
    // loop through a register from reaching combinational()'s loop check.
    return cell(mc).mode.feedbackRegistered ? registerOutput(mc) : combinational(mc);
}

ExpressionPtr ChipLogic::source(const std::string& name) {
    // "?" stands for a select code that names no source, as line() reports.
    if (name.empty() || name == "?") {
        throw std::runtime_error("a switch-matrix line carries no defined source");
    }
    if (name == "GND0") {
        return constantOf(false);
    }
    // Only names starting with "MC" are feedback; pads such as "M12_PAD" start with "M" alone and
    // go to naming_.pad. stoi reads the digits and stops at "_FB", so "MC7_FB" gives 7.
    if (name.rfind("MC", 0) == 0) {
        const std::int32_t mc = std::stoi(name.substr(2));
        read_.insert(mc);
        return feedback(mc);
    }
    return signalOf(naming_.pad(name));
}

ExpressionPtr ChipLogic::line(const GlobalLine& global, const std::string& what) {
    // Checked here so a global line reports its own name, before source() would give the generic
    // message.
    if (global.source.empty()) {
        throw std::runtime_error(what + " selects no source");
    }
    if (global.source == "?") {
        throw std::runtime_error(what + " holds a select code that names no source");
    }
    const ExpressionPtr value = source(global.source);
    return global.inverted ? notOf(value) : value;
}

ExpressionPtr ChipLogic::globalOutputEnable(std::int32_t n) {
    // GOE numbers are 1-based, and at() throws std::out_of_range past the decoded lines.
    return line(chip_.goe.at(static_cast<std::size_t>(n - 1)), "GOE" + std::to_string(n));
}

ExpressionPtr ChipLogic::globalClock(std::int32_t n) {
    return line(chip_.gclk.at(static_cast<std::size_t>(n - 1)), "GCLK" + std::to_string(n));
}

ExpressionPtr ChipLogic::globalClear() { return line(chip_.gclr, "GCLR"); }

}  // namespace atfcheck
