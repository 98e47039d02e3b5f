// What the source says each placed signal computes, as expressions over the
// same free variables the chip side uses: INPUT pins and outputs without an
// equation by name, registers by the name of their signal, undeclared pins as
// "pin <n>".
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "atf_decoder.h"
#include "ir/design.h"

namespace atfcheck {

// The pins of the design's package, from the project's device models (pin
// tables are device facts, not encoder logic).
struct PackagePins {
    std::vector<std::int32_t> macrocellPin;  // pin of macrocell n at n - 1; 0 when buried
    std::array<std::int32_t, 3> gclk{};      // GCLK1 to GCLK3
    std::array<std::int32_t, 3> goe{};       // the OE1, OE2 and GOE6 inputs
    std::int32_t gclr = 0;
    std::int32_t macrocellAt(std::int32_t pin) const;  // 0 when none
};

// One plain equation's target with what its declaration and CONFIG say.
struct Expectation {
    std::string name;
    const PinDecl* pin = nullptr;  // null for a NODE
    ExpressionPtr equation;
    bool registered = false;
    ClockSource clock = ClockSource::NONE;
    ResetSource reset = ResetSource::NONE;
    bool ceProduct = false;
    bool presetProduct = false;
    bool toggle = false;
    std::string fastPad;  // the INPUT a FAST_INPUT entry names
};

class SourceOracle {
public:
    explicit SourceOracle(const Design& design);

    const Design& design() const { return design_; }
    AtfFamily family() const { return family_; }
    const PackagePins& pins() const { return pins_; }
    const std::vector<Expectation>& targets() const { return targets_; }

    // The variable a chip pad stands for; raises for an output that has an
    // equation (it must be read through its feedback) and a buried pad.
    std::string padVariable(const std::string& pad) const;
    ExpressionPtr pinSignal(std::int32_t pin) const;

    // A signal as the source defines it: combinational ones substituted.
    ExpressionPtr signal(const std::string& name);
    ExpressionPtr resolve(const ExpressionPtr& e);

    bool configured(const std::string& target, const std::string& option, const std::string& value) const;

    // Expected functions of a target; raise when the source lacks an equation.
    ExpressionPtr data(const Expectation& target);
    ExpressionPtr pinValue(const Expectation& target);
    ClockKind clockKind(const Expectation& target) const;
    ExpressionPtr clock(const Expectation& target);
    ExpressionPtr clockEnable(const Expectation& target);
    ExpressionPtr asyncReset(const Expectation& target);
    ExpressionPtr asyncPreset(const Expectation& target);
    ExpressionPtr outputEnable(const Expectation& target);

private:
    template <typename List>
    ExpressionPtr control(const List& list, const std::string& name, const char* kind);
    const ConfigEntry* configEntry(const std::string& target, const std::string& option) const;

    const Design& design_;
    AtfFamily family_;
    PackagePins pins_;
    std::vector<Expectation> targets_;
    std::map<std::string, ExpressionPtr> equations_;
    std::map<const Expression*, ExpressionPtr> resolved_;
    std::map<std::string, ExpressionPtr> signals_;
    std::set<std::string> resolving_;
};

}  // namespace atfcheck
