// The part of the description language that each GAL encoder builds. A check
// runs before the pins are validated against the device model, so it sees pin
// numbers and directions as written and its message is the first one the
// user gets for what it finds.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "devices/gal_devices.h"
#include "ir/design.h"
#include "ir/hash_key.h"

namespace {

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

const std::string kNodesLeft = "Internal error: GAL NODEs must be expanded before validation";

std::string outputEquationMessage(const std::string& device, const std::string& name) {
    return device + " output '" + name + "' must have exactly one equation";
}

bool hasRegisterControls(const PinDecl& pin) {
    return pin.reset != ResetSource::NONE || pin.ceProduct || pin.presetProduct;
}

bool hasClockOrOeSource(const PinDecl& pin) {
    return pin.clock != ClockSource::NONE || pin.globalOe != GlobalOeSource::NONE;
}

bool anyPinRegistered(const Design& design) {
    for (const PinDecl& pin : design.pins) {
        if (pin.registered) return true;
    }
    return false;
}

bool isInput(const PinDecl& pin) { return pin.direction == PinDirection::INPUT; }

using EquationCounts = NameMap<std::string_view, std::size_t>;

// Counted once, so that a design with many pins is not quadratic.
EquationCounts plainEquationCounts(const Design& design) {
    EquationCounts counts;
    for (const Equation& equation : design.equations) ++counts[equation.target];
    return counts;
}

bool hasExactlyOneEquation(const EquationCounts& counts, const std::string& name) {
    const auto found = counts.find(name);
    return found != counts.end() && found->second == 1;
}

}  // namespace

void GAL16V8Device::validateSubset(const Design& design) {
    if (!design.nodes.empty()) fail(kNodesLeft);
    if (!design.ceEquations.empty() || !design.presetEquations.empty() || !design.resetEquations.empty()) {
        fail("GAL16V8B does not support CE/PRESET/RESET equations");
    }
    // A registered output under SIMPLE or COMPLEX is left to the mode choice,
    // which explains the conflict.
    const bool registeredMode = design.galMode == "REGISTERED" || anyPinRegistered(design);
    const auto equationCounts = plainEquationCounts(design);
    bool clockPin = false;
    bool oePin = false;
    for (const PinDecl& pin : design.pins) {
        if (hasRegisterControls(pin)) fail("GAL16V8B does not support RESET, CE or PRESET");
        if (isInput(pin)) {
            if (registeredMode && pin.number == 1 && pin.clock == ClockSource::GCLK1) {
                clockPin = true;
            } else if (registeredMode && pin.number == 11 && pin.globalOe == GlobalOeSource::GOE1) {
                oePin = true;
            } else if (hasClockOrOeSource(pin)) {
                fail("GAL16V8B control pin declaration is invalid");
            }
            continue;
        }
        if (pin.registered) {
            if (pin.clock != ClockSource::GCLK1 || pin.oe != OutputEnable::OE1) {
                fail("GAL16V8B registered outputs require GCLK1 OE OE1");
            }
        } else if (pin.oe != OutputEnable::ALWAYS && pin.oe != OutputEnable::PRODUCT) {
            fail("GAL16V8B combinational OE must be ALWAYS or PRODUCT");
        }
        if (!hasExactlyOneEquation(equationCounts, pin.name)) fail(outputEquationMessage("GAL16V8B", pin.name));
    }
    if (registeredMode && !(clockPin && oePin)) {
        fail("GAL16V8B registered mode requires pin 1 INPUT GCLK1 and pin 11 INPUT GOE1");
    }
    if (design.equations.empty()) fail("GAL16V8B requires at least one output equation");
}

struct GAL20V8Device::DependencyScan {
    // The first pin declared with each name.
    NameMap<std::string_view, const PinDecl*> pinsByName;
    bool registeredMode = false;
    // Shared subtrees whose names have all passed.
    std::unordered_set<const Expression*> checkedShared;
    // Equation target to its plain and then its .OE expressions, in order:
    // the outputs it reads are the OUTPUT pins that they name, in walk order.
    NameMap<std::string_view, std::vector<const ExpressionPtr*>> reads;
};

// Walks left before right with its own stack, so expression depth cannot
// exhaust the call stack. A shared subtree is walked once: a second walk
// could find no fault that the first one had not.
void GAL20V8Device::collectDependencies(const ExpressionPtr& expr, const std::string& target, DependencyScan& scan) {
    scan.reads[target].push_back(&expr);
    std::vector<const ExpressionPtr*> pending{&expr};
    while (!pending.empty()) {
        const ExpressionPtr& e = *pending.back();
        pending.pop_back();
        if (!e) continue;
        if (e->kind != ExpressionKind::Signal) {
            if (e.use_count() > 1 && !scan.checkedShared.insert(e.get()).second) continue;
            pending.push_back(&e->right);
            pending.push_back(&e->left);
            continue;
        }
        const auto found = scan.pinsByName.find(e->name);
        if (found == scan.pinsByName.end()) fail("Undefined signal '" + e->name + "'");
        const PinDecl& pin = *found->second;
        if (scan.registeredMode && (pin.number == 1 || pin.number == 13)) {
            fail("GAL20V8B: clock/OE data use is not supported in registered mode");
        }
    }
}

namespace {

// Depth-first search for a combinational path that returns to a name on it;
// a registered output ends every path. The outputs that a name reads are
// those its expressions name, met as a walk of them meets them; one that is
// met again is done by then, so a shared subtree whose walk has ended is not
// walked again. It keeps one stack of its own, of names and expressions,
// because a chain of outputs is as long as the pin list, which nothing has
// bounded yet.
class FeedbackSearch {
public:
    explicit FeedbackSearch(const GAL20V8Device::DependencyScan& scan) : scan_(scan) {}

    void run(std::string_view start) {
        enter(start);
        while (!pending_.empty()) {
            const Step step = pending_.back();
            pending_.pop_back();
            switch (step.kind) {
                case Step::Kind::LeaveName:
                    onPath_.erase(step.name);
                    done_.insert(step.name);
                    break;
                case Step::Kind::LeaveShared: doneShared_.insert(step.expr->get()); break;
                case Step::Kind::Walk: walk(*step.expr); break;
            }
        }
    }

private:
    struct Step {
        enum class Kind { Walk, LeaveShared, LeaveName } kind;
        const ExpressionPtr* expr = nullptr;
        std::string_view name;
    };

    void enter(std::string_view name) {
        if (done_.contains(name)) return;
        const auto pin = scan_.pinsByName.find(name);
        if (pin != scan_.pinsByName.end() && pin->second->registered) return;
        if (!onPath_.insert(name).second) {
            fail("GAL20V8B: combinational feedback cycle at '" + std::string(name) + "'");
        }
        pending_.push_back({Step::Kind::LeaveName, nullptr, name});
        const auto reads = scan_.reads.find(name);
        if (reads == scan_.reads.end()) return;
        for (auto expr = reads->second.rbegin(); expr != reads->second.rend(); ++expr) {
            pending_.push_back({Step::Kind::Walk, *expr, {}});
        }
    }

    void walk(const ExpressionPtr& e) {
        if (!e) return;
        if (e->kind == ExpressionKind::Signal) {
            const PinDecl& pin = *scan_.pinsByName.find(e->name)->second;
            if (pin.direction == PinDirection::OUTPUT) enter(pin.name);
            return;
        }
        if (e.use_count() > 1) {
            if (doneShared_.contains(e.get())) return;
            pending_.push_back({Step::Kind::LeaveShared, &e, {}});
        }
        pending_.push_back({Step::Kind::Walk, &e->right, {}});
        pending_.push_back({Step::Kind::Walk, &e->left, {}});
    }

    const GAL20V8Device::DependencyScan& scan_;
    std::vector<Step> pending_;
    NameSet<std::string_view> onPath_;
    NameSet<std::string_view> done_;
    std::unordered_set<const Expression*> doneShared_;
};

}  // namespace

void GAL20V8Device::validateSubset(const Design& design) {
    if (!design.nodes.empty()) fail(kNodesLeft);
    if (!design.ceEquations.empty() || !design.presetEquations.empty()) {
        fail("GAL20V8B: CE/PRESET equations are not supported by this architecture");
    }
    const std::string& mode = design.galMode;
    if (mode != "AUTO" && mode != "SIMPLE" && mode != "COMPLEX" && mode != "REGISTERED") fail("Invalid GAL_MODE");

    DependencyScan scan;
    if (anyPinRegistered(design)) {
        if (mode == "SIMPLE" || mode == "COMPLEX") fail("GAL20V8B: registers require REGISTERED mode");
        scan.registeredMode = true;
    } else {
        scan.registeredMode = mode == "REGISTERED";
    }
    for (const PinDecl& pin : design.pins) scan.pinsByName.emplace(pin.name, &pin);

    const auto equationCounts = plainEquationCounts(design);
    bool clockPin = false;
    bool oePin = false;
    for (const PinDecl& pin : design.pins) {
        if (hasRegisterControls(pin)) fail("GAL20V8B: RESET, CE and PRESET are not supported");
        if (isInput(pin)) {
            if (scan.registeredMode && pin.number == 1) {
                if (pin.clock != ClockSource::GCLK1 || pin.globalOe != GlobalOeSource::NONE) {
                    fail("GAL20V8B registered mode: pin 1 must be INPUT GCLK1");
                }
                clockPin = true;
            } else if (scan.registeredMode && pin.number == 13) {
                if (pin.globalOe != GlobalOeSource::GOE1 || pin.clock != ClockSource::NONE) {
                    fail("GAL20V8B registered mode: pin 13 must be INPUT GOE1");
                }
                oePin = true;
            } else if (hasClockOrOeSource(pin)) {
                fail("GAL20V8B: GCLK1 requires pin 1 and GOE1 requires pin 13 in REGISTERED mode");
            }
            continue;
        }
        if (pin.registered) {
            if (pin.clock != ClockSource::GCLK1 || pin.oe != OutputEnable::OE1) {
                fail("GAL20V8B: REGISTERED outputs require GCLK1 OE OE1 (shared active-low pin 13)");
            }
        } else if (pin.clock != ClockSource::NONE ||
                   (pin.oe != OutputEnable::ALWAYS && pin.oe != OutputEnable::PRODUCT)) {
            fail("GAL20V8B: combinational outputs require OE ALWAYS or OE PRODUCT");
        }
        if (!hasExactlyOneEquation(equationCounts, pin.name)) {
            fail("GAL20V8B: output '" + pin.name + "' must have exactly one equation");
        }
    }
    if (scan.registeredMode && !(clockPin && oePin)) {
        fail("GAL20V8B registered mode requires PIN 1 ... INPUT GCLK1 and PIN 13 ... INPUT GOE1");
    }

    for (const Equation& equation : design.equations) collectDependencies(equation.expr, equation.target, scan);
    for (const OeEquation& equation : design.oeEquations) collectDependencies(equation.expr, equation.target, scan);
    if (design.equations.empty()) fail("GAL20V8B: at least one output equation is required");

    FeedbackSearch search(scan);
    for (const Equation& equation : design.equations) search.run(equation.target);
}

void GAL22V10Device::validateSubset(const Design& design) {
    if (!design.nodes.empty()) fail(kNodesLeft);
    if (design.galModeDeclared) fail("GAL22V10B has individually configured OLMCs; GAL_MODE is not used");
    if (!design.ceEquations.empty() || !design.presetEquations.empty() || !design.resetEquations.empty()) {
        fail("GAL22V10B global AR/SP syntax is not yet implemented; CE/PRESET/RESET equations are rejected");
    }
    const auto equationCounts = plainEquationCounts(design);
    bool clockPin = false;
    bool registeredOutput = false;
    for (const PinDecl& pin : design.pins) {
        if (hasRegisterControls(pin)) fail("GAL22V10B RESET, CE and PRESET controls are not yet supported");
        if (isInput(pin)) {
            if (pin.number == 1 && pin.clock == ClockSource::GCLK1) {
                clockPin = true;
            } else if (hasClockOrOeSource(pin)) {
                fail("GAL22V10B only pin 1 may be GCLK1");
            }
            continue;
        }
        if (pin.registered) {
            registeredOutput = true;
            if (pin.clock != ClockSource::GCLK1) fail("GAL22V10B registered outputs require GCLK1");
        }
        if (pin.oe != OutputEnable::DISABLED && pin.oe != OutputEnable::ALWAYS && pin.oe != OutputEnable::PRODUCT) {
            fail("GAL22V10B outputs use ALWAYS, DISABLED or PRODUCT OE");
        }
        if (!hasExactlyOneEquation(equationCounts, pin.name)) fail(outputEquationMessage("GAL22V10B", pin.name));
    }
    if (registeredOutput && !clockPin) fail("GAL22V10B registered outputs require pin 1 INPUT GCLK1");
    if (design.equations.empty()) fail("GAL22V10B requires at least one output equation");
}
