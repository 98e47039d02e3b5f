/*
 * Checks the design's equation lists against its PIN and NODE declarations and throws
 * std::runtime_error at the first failure. checkEquations builds one DeclarationIndex and one
 * SignalCheck, then checks in order the plain equations, the .OE equations, the .CE and .PRESET
 * equations, the NODE control declarations and the .RESET equations. Each list may name only
 * declared targets of the right kind, each at most once, and every target declared PRODUCT for a
 * control must have its equation. All lists share the one SignalCheck, so a shared subtree walked
 * clean in one list is skipped in later ones.
 */
#include "frontend/equation_checks.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ir/declaration_index.h"
#include "ir/hash_key.h"

// Only INPUT pins are read; their clock and global OE selections name what they drive. An INPUT
// with no clock adds NONE to the set, so hasClock(NONE) is true whenever such an input exists.
GlobalInputs::GlobalInputs(const Design& design) {
    for (const PinDecl& pin : design.pins) {
        if (pin.direction != PinDirection::INPUT) continue;
        clocks_.insert(pin.clock);
        globalOes_.insert(pin.globalOe);
        clear_ = clear_ || pin.reset == ResetSource::GCLR;
    }
}

namespace {

// The targets met so far in one list of equations.
using TargetSet = NameSet<std::string_view>;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

// Used only in messages. Any value other than the three global clocks prints as NONE.
const char* clockName(ClockSource clock) {
    switch (clock) {
        case ClockSource::GCLK1: return "GCLK1";
        case ClockSource::GCLK2: return "GCLK2";
        case ClockSource::GCLK3: return "GCLK3";
        default: return "NONE";
    }
}

// The INPUT that provides the global OE an output selects: OE1 is driven by
// GOE1, OE2 by GOE2 and GOE6 by GOE6.
struct GlobalOeRoute {
    OutputEnable oe;
    GlobalOeSource source;
    const char* name;
};
constexpr GlobalOeRoute kGlobalOeRoutes[] = {
    {OutputEnable::OE1, GlobalOeSource::GOE1, "OE1"},
    {OutputEnable::OE2, GlobalOeSource::GOE2, "OE2"},
    {OutputEnable::GOE6, GlobalOeSource::GOE6, "GOE6"},
};

void checkOutputGlobals(const GlobalInputs& inputs, const PinDecl& pin) {
    // A registered pin with clock NONE and a CE product is exempt. Any other registered pin needs
    // an INPUT with the same clock selection, so a registered output on GCLK2 fails unless some
    // INPUT is declared GCLK2.
    if (pin.registered && !(pin.clock == ClockSource::NONE && pin.ceProduct) && !inputs.hasClock(pin.clock)) {
        fail("Registered output '" + pin.name + "' uses " + clockName(pin.clock) +
             ", but that global clock input has not been declared");
    }
    if (pin.registered && pin.reset == ResetSource::GCLR && !inputs.hasClear()) {
        fail("Registered output '" + pin.name + "' uses GCLR, but the GCLR input has not been declared");
    }
    // Each route has its own oe value, so at most one matches a pin, and ALWAYS and PRODUCT match
    // none.
    for (const auto& route : kGlobalOeRoutes) {
        if (pin.oe == route.oe && !inputs.hasGlobalOe(route.source)) {
            fail("Output '" + pin.name + "' uses " + route.name + ", but that global OE input has not been declared");
        }
    }
}

// Finds the first name, in left-to-right order, that no PIN or NODE declares.
// Walked with an explicit stack, since expressions can be deeper than the
// call stack allows. A shared subtree found clean is not walked again, in
// this expression or a later one, which cannot change the first undefined
// name found: the first walk that meets one ends the checks.
class SignalCheck {
public:
    explicit SignalCheck(const DeclarationIndex& declarations) : declarations_(declarations) {}
    void check(const ExpressionPtr& expr);

private:
    const DeclarationIndex& declarations_;
    // Shared nodes already walked. The set is kept across calls so later expressions skip them
    // too; it does not own the pointers.
    std::unordered_set<const Expression*> walkedShared_;
};

void checkPlainEquations(const Design& design, const DeclarationIndex& declarations, SignalCheck& signals) {
    const GlobalInputs inputs(design);
    TargetSet targets;
    // Targets may be pins or NODEs, but only pins are checked against the global inputs.
    for (const auto& equation : design.equations) {
        const PinDecl* pin = declarations.findPin(equation.target);
        if (!pin && !declarations.findNode(equation.target)) {
            fail("Equation drives undefined signal '" + equation.target + "'");
        }
        if (pin && pin->direction != PinDirection::OUTPUT) fail("Signal '" + equation.target + "' is not an OUTPUT");
        if (!targets.insert(equation.target).second) {
            fail("Output '" + equation.target + "' has more than one equation");
        }
        if (pin) checkOutputGlobals(inputs, *pin);
        signals.check(equation.expr);
    }
}

void checkOeEquations(const Design& design, const DeclarationIndex& declarations, SignalCheck& signals) {
    TargetSet targets;
    for (const auto& equation : design.oeEquations) {
        const PinDecl* pin = declarations.findPin(equation.target);
        if (!pin) fail("OE equation references undefined output '" + equation.target + "'");
        if (pin->direction != PinDirection::OUTPUT) fail("OE equation can only control an OUTPUT");
        if (pin->oe != OutputEnable::PRODUCT) {
            fail("Output '" + pin->name + "' has a .OE equation but is not declared OE PRODUCT");
        }
        if (!targets.insert(equation.target).second) {
            fail("Output '" + equation.target + "' has more than one .OE equation");
        }
        signals.check(equation.expr);
    }
    // The reverse check: every OUTPUT declared OE PRODUCT must appear among the targets gathered
    // above.
    for (const auto& pin : design.pins) {
        if (pin.direction == PinDirection::OUTPUT && pin.oe == OutputEnable::PRODUCT && !targets.count(pin.name)) {
            fail("Output '" + pin.name + "' is declared OE PRODUCT but has no .OE equation");
        }
    }
}

// Every NODE seen as a buried OUTPUT, for the targets of .CE, .PRESET and
// .RESET equations: the first NODE of each name.
struct NodeEntries {
    std::vector<PinDecl> entries;
    NameMap<std::string_view, std::size_t> byName;
};

NodeEntries nodeEntries(const Design& design) {
    NodeEntries nodes;
    std::vector<PinDecl>& entries = nodes.entries;
    for (const auto& node : design.nodes) {
        PinDecl entry;
        entry.number = 0;
        entry.name = node.name;
        entry.direction = PinDirection::OUTPUT;
        entry.registered = node.registered;
        entry.clock = node.clock;
        entry.reset = node.reset;
        entry.ceProduct = node.ceProduct;
        entry.presetProduct = node.presetProduct;
        entry.oe = OutputEnable::ALWAYS;
        entry.globalOe = GlobalOeSource::NONE;
        entries.push_back(entry);
    }
    // The map is filled only after the vector stops growing, because its keys view the names
    // stored inside entries and a reallocation could move those strings. try_emplace keeps the
    // first index of a repeated name.
    for (std::size_t i = 0; i < entries.size(); ++i) nodes.byName.try_emplace(entries[i].name, i);
    return nodes;
}

// A pin wins over a NODE of the same name.
const PinDecl* findControlTarget(const DeclarationIndex& declarations, const NodeEntries& nodes,
                                 const std::string& name) {
    // A pin of the same name hides the NODE, so the pin's direction and registered flag decide the
    // control checks.
    if (const PinDecl* pin = declarations.findPin(name)) return pin;
    const auto found = nodes.byName.find(name);
    return found == nodes.byName.end() ? nullptr : &nodes.entries[found->second];
}

// .CE and .PRESET follow one pattern; only the flag and the words differ.
struct ControlKind {
    const char* word;     // "CE" or "PRESET"
    bool PinDecl::*flag;  // ceProduct or presetProduct
};
constexpr ControlKind kClockEnable{"CE", &PinDecl::ceProduct};
constexpr ControlKind kPreset{"PRESET", &PinDecl::presetProduct};

// Used for both the .CE and .PRESET lists. NODE entries always pass the direction test, since
// nodeEntries marks them OUTPUT, so their registered and PRODUCT flags decide. The closing scan
// covers pins only; the returned targets let checkNodeControls cover the NODEs.
template <typename EquationList>
TargetSet checkControlEquations(const Design& design, const DeclarationIndex& declarations, SignalCheck& signals,
                                const NodeEntries& nodes, const EquationList& equations, const ControlKind& kind) {
    const std::string word = kind.word;
    TargetSet targets;
    for (const auto& equation : equations) {
        const PinDecl* entry = findControlTarget(declarations, nodes, equation.target);
        if (!entry) fail(word + " equation references undefined output '" + equation.target + "'");
        if (entry->direction != PinDirection::OUTPUT || !entry->registered) {
            fail(word + " equation can only control a REGISTERED OUTPUT");
        }
        if (!(entry->*kind.flag)) {
            fail("Output '" + entry->name + "' has a ." + word + " equation but is not declared " + word + " PRODUCT");
        }
        if (!targets.insert(equation.target).second) {
            fail("Output '" + equation.target + "' has more than one ." + word + " equation");
        }
        signals.check(equation.expr);
    }
    for (const auto& pin : design.pins) {
        if (pin.direction == PinDirection::OUTPUT && pin.registered && pin.*kind.flag && !targets.count(pin.name)) {
            fail("Output '" + pin.name + "' is declared " + word + " PRODUCT but has no ." + word + " equation");
        }
    }
    return targets;
}

// Each NODE with a CE or PRESET PRODUCT flag must appear in the target set returned for that
// control.
void checkNodeControls(const Design& design, const TargetSet& ceTargets, const TargetSet& presetTargets) {
    for (const auto& node : design.nodes) {
        if (node.ceProduct && !ceTargets.count(node.name)) {
            fail("NODE '" + node.name + "' is declared CE PRODUCT but has no .CE equation");
        }
        if (node.presetProduct && !presetTargets.count(node.name)) {
            fail("NODE '" + node.name + "' is declared PRESET PRODUCT but has no .PRESET equation");
        }
    }
}

void checkResetEquations(const Design& design, const DeclarationIndex& declarations, SignalCheck& signals,
                         const NodeEntries& nodes) {
    TargetSet targets;
    for (const auto& equation : design.resetEquations) {
        const PinDecl* entry = findControlTarget(declarations, nodes, equation.target);
        // One message covers four failures: unknown target, not registered, not OUTPUT and no
        // RESET PRODUCT.
        if (!entry || !entry->registered || entry->direction != PinDirection::OUTPUT ||
            entry->reset != ResetSource::PRODUCT) {
            fail(".RESET requires a registered target declared RESET PRODUCT");
        }
        if (!targets.insert(equation.target).second) fail("Duplicate .RESET equation");
        signals.check(equation.expr);
    }
    // Every pin and NODE declared RESET PRODUCT needs an equation, whatever its direction or
    // registered flag.
    auto requireReset = [&targets](ResetSource reset, const std::string& name) {
        if (reset == ResetSource::PRODUCT && !targets.count(name)) {
            fail("RESET PRODUCT has no .RESET equation for '" + name + "'");
        }
    };
    for (const auto& pin : design.pins) requireReset(pin.reset, pin.name);
    for (const auto& node : design.nodes) requireReset(node.reset, node.name);
}

// Right is pushed before left, so the left child is popped first and names are met left to right.
// Signal leaves are always looked up and never cached.
void SignalCheck::check(const ExpressionPtr& expr) {
    std::vector<const ExpressionPtr*> pending{&expr};
    while (!pending.empty()) {
        const ExpressionPtr& node = *pending.back();
        pending.pop_back();
        // Null children are skipped, which also lets a null root pass.
        if (!node) continue;
        if (node->kind == ExpressionKind::Signal) {
            if (!declarations_.findPin(node->name) && !declarations_.findNode(node->name)) {
                fail("Undefined signal '" + node->name + "'");
            }
            continue;
        }
        // Only nodes with more than one owner are remembered, so a tree without sharing adds
        // nothing to the set. A failed insert means this node was already walked clean.
        if (node.use_count() > 1 && !walkedShared_.insert(node.get()).second) continue;
        pending.push_back(&node->right);
        pending.push_back(&node->left);
    }
}

}  // namespace

// Uses a fresh index and cache on every call, so no earlier walk causes anything to be skipped.
void checkSignalsDefined(const Design& design, const ExpressionPtr& expr) {
    const DeclarationIndex declarations(design);
    SignalCheck(declarations).check(expr);
}

// This order decides which error is reported when several apply. NodeEntries is needed only by the
// control lists.
void checkEquations(const Design& design) {
    const DeclarationIndex declarations(design);
    SignalCheck signals(declarations);
    checkPlainEquations(design, declarations, signals);
    checkOeEquations(design, declarations, signals);
    const NodeEntries nodes = nodeEntries(design);
    const TargetSet ceTargets =
        checkControlEquations(design, declarations, signals, nodes, design.ceEquations, kClockEnable);
    const TargetSet presetTargets =
        checkControlEquations(design, declarations, signals, nodes, design.presetEquations, kPreset);
    checkNodeControls(design, ceTargets, presetTargets);
    checkResetEquations(design, declarations, signals, nodes);
}
