// The parsed source as the oracle of decoded ATF fuses.
#include "atf_source_oracle.h"

#include <stdexcept>

#include "atf_truth_table.h"
#include "devices/atf1502_device.h"
#include "devices/atf1504_device.h"

namespace atfcheck {
namespace {

// Index i of macrocellPin holds the pin of macrocell i+1, in the model's order. The three global
// clocks, three output enables and the global clear pin are copied alongside.
template <typename Model>
PackagePins pinsOf(const Model& model) {
    PackagePins pins;
    for (const auto& row : model.macrocells()) {
        pins.macrocellPin.push_back(row.pin);
    }
    for (std::int32_t n = 1; n <= 3; ++n) {
        pins.gclk[static_cast<std::size_t>(n - 1)] = model.globalClockPin(n);
        pins.goe[static_cast<std::size_t>(n - 1)] = model.globalOutputEnablePin(n);
    }
    pins.gclr = model.globalClearPin();
    return pins;
}

// clock() uses the result as a 1-based index into gclk, so it depends on GCLK1 to GCLK3 converting
// to 1 to 3.
std::int32_t clockNumber(ClockSource clock) { return static_cast<std::int32_t>(clock); }

}  // namespace

// The first macrocell on the pin is returned, 1-based. A pin of 0 or below never matches, so
// macrocells without a pin can't be found this way, and 0 means none.
std::int32_t PackagePins::macrocellAt(std::int32_t pin) const {
    for (std::size_t i = 0; i < macrocellPin.size(); ++i) {
        if (pin > 0 && macrocellPin[i] == pin) {
            return static_cast<std::int32_t>(i + 1);
        }
    }
    return 0;
}

// Only the first equation for each target becomes a target; later duplicates fail the emplace and
// are skipped. Attributes come from the pin declaration if there is one, otherwise from the NODE.
// A target with neither keeps the defaults and is treated as combinational.
SourceOracle::SourceOracle(const Design& design) : design_(design), family_(familyOf(design.device)) {
    pins_ = family_ == AtfFamily::ATF1502 ? pinsOf(ATF1502Device(design.package))
                                          : pinsOf(ATF1504Device(design.package));
    for (const Equation& equation : design.equations) {
        if (!equations_.emplace(equation.target, equation.expr).second) {
            continue;
        }
        Expectation target;
        target.name = equation.target;
        target.equation = equation.expr;
        target.pin = design.findPin(equation.target);
        if (target.pin != nullptr) {
            target.registered = target.pin->registered;
            target.clock = target.pin->clock;
            target.reset = target.pin->reset;
            target.ceProduct = target.pin->ceProduct;
            target.presetProduct = target.pin->presetProduct;
        } else if (const NodeDecl* node = design.findNode(equation.target)) {
            target.registered = node->registered;
            target.clock = node->clock;
            target.reset = node->reset;
            target.ceProduct = node->ceProduct;
            target.presetProduct = node->presetProduct;
        }
        target.toggle = configured(target.name, "XOR", "TOGGLE");
        if (const ConfigEntry* fast = configEntry(target.name, "FAST_INPUT")) {
            target.fastPad = fast->value;
        }
        targets_.push_back(target);
    }
}

// Decoder pad names map to source names. The fixed names map to global pins, and "M<n>_PAD" maps
// to macrocell n's pin. std::stoi reads the digits after M and stops at '_', so "M12_PAD" gives
// 12; no digits makes it throw std::invalid_argument. An undeclared pin becomes the free variable
// "pin N".
std::string SourceOracle::padVariable(const std::string& pad) const {
    std::int32_t pin = 0;
    if (pad == "R_PAD") {
        pin = pins_.gclr;
    } else if (pad == "C1_PAD") {
        pin = pins_.gclk[0];
    } else if (pad == "C2_PAD") {
        pin = pins_.gclk[1];
    } else if (pad == "E1_PAD") {
        pin = pins_.goe[0];
    } else if (pad.size() > 5 && pad[0] == 'M' && pad.substr(pad.size() - 4) == "_PAD") {
        const std::size_t mc = static_cast<std::size_t>(std::stoi(pad.substr(1)));
        pin = mc >= 1 && mc <= pins_.macrocellPin.size() ? pins_.macrocellPin[mc - 1] : 0;
        if (pin == 0) {
            throw std::runtime_error("reads " + pad + ", a pad with no pin in this package");
        }
    } else {
        throw std::runtime_error("reads " + pad + ", which names no pad");
    }
    for (const PinDecl& decl : design_.pins) {
        if (decl.number == pin) {
            // An output with an equation must be read through its feedback, so reading it at its
            // pad is rejected.
            if (decl.direction == PinDirection::OUTPUT && equations_.count(decl.name) != 0) {
                throw std::runtime_error("reads output '" + decl.name + "' at its pad (pin " + std::to_string(pin) +
                                         "), not through its feedback");
            }
            return decl.name;
        }
    }
    return "pin " + std::to_string(pin);
}

// Names follow padVariable's scheme, a declared name or "pin N", so both sides use the same
// variables.
ExpressionPtr SourceOracle::pinSignal(std::int32_t pin) const {
    for (const PinDecl& decl : design_.pins) {
        if (decl.number == pin) {
            return signalOf(decl.name);
        }
    }
    return signalOf("pin " + std::to_string(pin));
}

// Results are cached in signals_. Inputs, registered pins and NODEs, and names without an equation
// become free variables; anything else is replaced by its resolved equation.
ExpressionPtr SourceOracle::signal(const std::string& name) {
    const auto known = signals_.find(name);
    if (known != signals_.end()) {
        return known->second;
    }
    const auto equation = equations_.find(name);
    // Inputs, registers and outputs without an equation are free variables.
    bool free = false;
    if (const PinDecl* pin = design_.findPin(name)) {
        free = pin->direction == PinDirection::INPUT || pin->registered;
    } else if (const NodeDecl* node = design_.findNode(name)) {
        free = node->registered;
    }
    if (equation == equations_.end() || free) {
        return signals_.emplace(name, signalOf(name)).first->second;
    }
    // resolving_ holds the names currently being expanded. With a = b and b = a, resolving a
    // enters b, whose signal(a) fails to insert and throws.
    if (!resolving_.insert(name).second) {
        throw std::runtime_error("the source defines '" + name + "' through itself");
    }
    struct Resolved {
        std::set<std::string>& resolving;
        const std::string& name;
        // The guard erases the name even when resolve throws, so a later query doesn't report a
        // false cycle.
        ~Resolved() { resolving.erase(name); }
    } resolved{resolving_, name};
    const ExpressionPtr value = resolve(equation->second);
    return signals_.emplace(name, value).first->second;
}

ExpressionPtr SourceOracle::resolve(const ExpressionPtr& e) {
    // The cache is keyed by the node's address, so a subtree shared between equations is rebuilt
    // once. The keys stay valid only while the design's expressions live.
    const auto known = resolved_.find(e.get());
    if (known != resolved_.end()) {
        return known->second;
    }
    ExpressionPtr value;
    switch (e->kind) {
    case ExpressionKind::Signal:
        value = signal(e->name);
        break;
    case ExpressionKind::Constant:
        value = constantOf(e->value);
        break;
    case ExpressionKind::Not:
        value = notOf(resolve(e->left));
        break;
    case ExpressionKind::And:
        value = andOf(resolve(e->left), resolve(e->right));
        break;
    case ExpressionKind::Or:
        value = orOf(resolve(e->left), resolve(e->right));
        break;
    case ExpressionKind::Xor:
        value = xorOf(resolve(e->left), resolve(e->right));
        break;
    }
    resolved_.emplace(e.get(), value);
    return value;
}

const ConfigEntry* SourceOracle::configEntry(const std::string& target, const std::string& option) const {
    for (const ConfigEntry& entry : design_.config) {
        if (entry.target == target && entry.option == option) {
            return &entry;
        }
    }
    return nullptr;
}

// Unlike lowered in the checker, the value is compared exactly and case-sensitively.
bool SourceOracle::configured(const std::string& target, const std::string& option, const std::string& value) const {
    const ConfigEntry* entry = configEntry(target, option);
    return entry != nullptr && entry->value == value;
}

template <typename List>
ExpressionPtr SourceOracle::control(const List& list, const std::string& name, const char* kind) {
    for (const auto& equation : list) {
        if (equation.target == name) {
            return resolve(equation.expr);
        }
    }
    throw std::runtime_error("has no ." + std::string(kind) + " equation in the source");
}

ExpressionPtr SourceOracle::data(const Expectation& target) {
    const ExpressionPtr value = resolve(target.equation);
    // For toggle targets, Q is the free variable of the target's own name, giving T XOR Q.
    return target.toggle ? xorOf(value, signalOf(target.name)) : value;
}

ExpressionPtr SourceOracle::pinValue(const Expectation& target) {
    // A registered pin shows its register as a free variable; a combinational pin shows its
    // resolved equation.
    return target.registered ? signalOf(target.name) : resolve(target.equation);
}

ClockKind SourceOracle::clockKind(const Expectation& target) const {
    switch (target.clock) {
    case ClockSource::GCLK1:
        return ClockKind::GCLK1;
    case ClockSource::GCLK2:
        return ClockKind::GCLK2;
    case ClockSource::GCLK3:
        return ClockKind::GCLK3;
    case ClockSource::NONE:
        break;
    }
    return ClockKind::ProductTerm;  // CE PRODUCT without a global clock clocks the register
}

ExpressionPtr SourceOracle::clock(const Expectation& target) {
    // Without a global clock, the .CE equation itself is the clock, matching the ProductTerm kind
    // from clockKind.
    if (target.clock == ClockSource::NONE) {
        return control(design_.ceEquations, target.name, "CE");
    }
    const std::int32_t n = clockNumber(target.clock);
    const ExpressionPtr pad = pinSignal(pins_.gclk[static_cast<std::size_t>(n - 1)]);
    // The pad is inverted only for an exact GCLKn INVERT ON entry.
    return configured("GCLK" + std::to_string(n), "INVERT", "ON") ? notOf(pad) : pad;
}

ExpressionPtr SourceOracle::clockEnable(const Expectation& target) {
    // The .CE equation is an enable only beside a global clock with CE PRODUCT. Otherwise the
    // register is always enabled.
    if (target.clock == ClockSource::NONE || !target.ceProduct) {
        return constantOf(true);
    }
    return control(design_.ceEquations, target.name, "CE");
}

ExpressionPtr SourceOracle::asyncReset(const Expectation& target) {
    if (target.reset == ResetSource::GCLR) {
        const ExpressionPtr pad = pinSignal(pins_.gclr);
        return configured("GCLR", "INVERT", "ON") ? notOf(pad) : pad;
    }
    if (target.reset == ResetSource::PRODUCT) {
        return control(design_.resetEquations, target.name, "RESET");
    }
    return constantOf(false);
}

ExpressionPtr SourceOracle::asyncPreset(const Expectation& target) {
    return target.presetProduct ? control(design_.presetEquations, target.name, "PRESET") : constantOf(false);
}

ExpressionPtr SourceOracle::outputEnable(const Expectation& target) {
    if (target.pin == nullptr) {
        return constantOf(false);
    }
    // A GLOBAL_OE entry takes precedence over the pin's own setting. The named line's SOURCE is
    // resolved through signal, so a combinational source is substituted.
    if (const ConfigEntry* global = configEntry(target.name, "GLOBAL_OE")) {
        const ConfigEntry* driver = configEntry(global->value, "SOURCE");
        if (driver == nullptr) {
            throw std::runtime_error("uses " + global->value + ", which has no SOURCE in the source");
        }
        const ExpressionPtr value = signal(driver->value);
        return configured(global->value, "INVERT", "ON") ? notOf(value) : value;
    }
    // OE1, OE2 and GOE6 read the first, second and third global output-enable pins. PRODUCT leaves
    // the switch and uses the .OE equation.
    switch (target.pin->oe) {
    case OutputEnable::DISABLED:
        return constantOf(false);
    case OutputEnable::ALWAYS:
        return constantOf(true);
    case OutputEnable::OE1:
        return pinSignal(pins_.goe[0]);
    case OutputEnable::OE2:
        return pinSignal(pins_.goe[1]);
    case OutputEnable::GOE6:
        return pinSignal(pins_.goe[2]);
    case OutputEnable::PRODUCT:
        break;
    }
    return control(design_.oeEquations, target.name, "OE");
}

}  // namespace atfcheck
