/*
 * Turns a validated design into a netlist. Design-wide settings and pin declarations are copied,
 * then each equation becomes one output whose data function and control functions are synthesized
 * into minimized sums of products. DesignLookup indexes the design's names once, so each output's
 * pin or node declaration, CONFIG entries and first OE, CE, preset and reset equations are found
 * by lookup. One Synthesizer carries the device's expansion budget through every call. Device
 * rules (macrocell count, the ATF dedicated XOR, FAST_INPUT) are checked as outputs are built and
 * raise runtime_error, and outputs with FAST_INPUT are finally moved ahead of the rest.
 */
#include "synthesis/netlist_builder.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "devices/device_catalogue.h"
#include "ir/declaration_index.h"
#include "ir/hash_key.h"

#include "synthesis/bounded_expansion.h"
#include "synthesis/coded_sop.h"
#include "synthesis/expansion_budget.h"

namespace {

std::runtime_error neitherPinNorNode(const std::string& target) {
    return std::runtime_error("Internal error: signal '" + target + "' is neither a pin nor a node");
}

std::runtime_error xorNeedsOneTermOperand() {
    return std::runtime_error("ATF15xx dedicated XOR requires one operand to be exactly one product term");
}

std::runtime_error fastInputNeedsRegisteredNode() {
    return std::runtime_error("FAST_INPUT requires a registered NODE and an input pad");
}

std::runtime_error fastInputBypassesXor(const std::string& name) {
    return std::runtime_error("FAST_INPUT bypasses the XOR gate and cannot be combined with XOR on " + name);
}

// Each equation of an ATF design takes a macrocell of its own, so a design
// with more equations than macrocells can never fit. It is refused before
// synthesis, whose cost grows with every equation.
void checkMacrocellCount(const Design& design) {
    if (!isAtfDevice(design.device)) return;
    const auto macrocells = static_cast<std::size_t>(findDevice(design.device)->macrocells);
    if (design.equations.size() > macrocells) {
        throw std::runtime_error(design.device + " design needs " + std::to_string(design.equations.size()) +
                                 " macrocells, one for each equation; the device has " +
                                 std::to_string(macrocells));
    }
}

// Synthesises the expressions of one design: minimize(toSumOfProducts(e)),
// built in coded form. On the ATF devices, which get no NODE lowering and so
// no size estimate before synthesis, every expansion is held to the budget;
// on the GAL devices the estimate of NODE lowering has bounded it already.
class Synthesizer {
public:
    explicit Synthesizer(const std::string& device) : budget_(device, isAtfDevice(device)) {}

    SumOfProducts minimizedFormOf(const ExpressionPtr& expr) const {
        // The expansion carries a signal table alongside the coded sum, and the same table decodes
        // the minimized result back to names, so the two must stay paired.
        SetExpansion expansion = expandForMinimizer(expr, budget_);
        return expansion.signals.decode(minimizeCoded(std::move(expansion.sop)));
    }

private:
    ExpansionBudget budget_;
};

NetlistPin netlistPinOf(const PinDecl& decl) {
    NetlistPin pin;
    pin.name = decl.name;
    pin.pin = decl.number;
    // Any direction other than OUTPUT is stored as 0.
    pin.isOutput = decl.direction == PinDirection::OUTPUT ? 1 : 0;
    pin.registered = decl.registered;
    pin.clock = decl.clock;
    pin.reset = decl.reset;
    pin.ceProduct = decl.ceProduct;
    pin.oe = decl.oe;
    return pin;
}

// The data function; on the ATF devices a root XOR becomes the data function
// and the one-term operand of the macrocell's XOR gate where it can.
void synthesizeData(const Design& design, const Synthesizer& synthesizer, const ExpressionPtr& expr,
                    NetlistOutput& output) {
    if (isAtfDevice(design.device) && expr && expr->kind == ExpressionKind::Xor) {
        SumOfProducts left = synthesizer.minimizedFormOf(expr->left);
        SumOfProducts right = synthesizer.minimizedFormOf(expr->right);
        // The right operand is tried first, so when both sides minimize to one term the right one
        // drives the XOR gate. Example: (A & B) XOR C gives logic A & B with C as xorOperand,
        // while (A # B) XOR (C # D) has no one-term side.
        if (right.size() == 1) {
            output.logic = std::move(left);
            output.xorOperand = std::move(right);
            output.dedicatedXor = true;
            return;
        }
        if (left.size() == 1) {
            output.logic = std::move(right);
            output.xorOperand = std::move(left);
            output.dedicatedXor = true;
            return;
        }
        // On ATF1502-family devices a root XOR with no one-term side is not an error: it falls
        // through and the whole XOR is minimized as ordinary logic, expanding both sides again.
        if (familyOf(design.device) != DeviceFamily::ATF1502) throw xorNeedsOneTermOperand();
    }
    output.logic = synthesizer.minimizedFormOf(expr);
}

// The design's declarations, control equations and CONFIG entries by name,
// each search answering as a scan of the list in source order would.
class DesignLookup {
public:
    // The maps hold string_views of equation targets and pointers into the design's lists, so the
    // Design must outlive the lookup and its lists must not change while it is used.
    explicit DesignLookup(const Design& design) : declarations(design) {
        indexFirst(design.oeEquations, oe);
        indexFirst(design.ceEquations, ce);
        indexFirst(design.presetEquations, preset);
        indexFirst(design.resetEquations, reset);
        // Unlike the control maps, CONFIG keeps every entry for a target, in source order.
        for (const ConfigEntry& entry : design.config) configByTarget[entry.target].push_back(&entry);
    }

    using FirstExpressions = NameMap<std::string_view, const ExpressionPtr*>;

    const std::vector<const ConfigEntry*>& configOf(const std::string& target) const {
        // A target with no entries gets one shared empty list, so callers can loop without
        // checking.
        static const std::vector<const ConfigEntry*> kNone;
        const auto found = configByTarget.find(target);
        return found == configByTarget.end() ? kNone : found->second;
    }

    DeclarationIndex declarations;
    FirstExpressions oe, ce, preset, reset;

private:
    template <typename Equations>
    static void indexFirst(const Equations& equations, FirstExpressions& first) {
        // try_emplace leaves an existing key alone, so a later equation for the same target is
        // ignored and the first one wins.
        for (const auto& equation : equations) first.try_emplace(equation.target, &equation.expr);
    }

    NameMap<std::string_view, std::vector<const ConfigEntry*>> configByTarget;
};

void synthesizeControl(const DesignLookup::FirstExpressions& equations, const Synthesizer& synthesizer,
                       const std::string& target, SumOfProducts& logic, bool& hasLogic) {
    const auto found = equations.find(target);
    // With no equation for the target, logic and its flag keep whatever they held; buildOutput
    // passes fields of a freshly made NetlistOutput.
    if (found == equations.end()) return;
    logic = synthesizer.minimizedFormOf(*found->second);
    hasLogic = true;
}

NetlistOutput buildOutput(const Design& design, const DesignLookup& lookup, const Synthesizer& synthesizer,
                          const Equation& equation) {
    const std::string& target = equation.target;
    // A name declared as both pin and node resolves to the pin, since the node is only searched
    // when no pin matches.
    const PinDecl* pin = lookup.declarations.findPin(target);
    const NodeDecl* node = pin ? nullptr : lookup.declarations.findNode(target);
    if (!pin && !node) throw neitherPinNorNode(target);

    NetlistOutput output;
    // The data function is synthesized before the CONFIG checks, so an expansion or XOR error
    // surfaces before any FAST_INPUT conflict.
    synthesizeData(design, synthesizer, equation.expr, output);

    output.name = target;
    output.isNode = pin == nullptr;
    if (pin) {
        output.pin = pin->number;
        output.registered = pin->registered;
        output.clock = pin->clock;
        output.reset = pin->reset;
        output.ceProduct = pin->ceProduct;
        output.presetProduct = pin->presetProduct;
        output.oe = pin->oe;
    } else {
        output.pin = 0;
        output.registered = node->registered;
        output.clock = node->clock;
        output.reset = node->reset;
        output.ceProduct = node->ceProduct;
        output.presetProduct = node->presetProduct;
        // A node has no pad of its own, so it gets pin 0 and a disabled output enable.
        output.oe = OutputEnable::DISABLED;
    }

    const std::vector<const ConfigEntry*>& config = lookup.configOf(target);
    for (const ConfigEntry* entry : config) {
        // Any XOR=TOGGLE entry sets the flag; other XOR values leave it untouched.
        if (entry->option == "XOR" && entry->value == "TOGGLE") output.xorToggle = true;
    }
    for (const ConfigEntry* entry : config) {
        if (entry->option != "FAST_INPUT") continue;
        const PinDecl* pad = lookup.declarations.findPin(entry->value);
        // The value must name a declared pin, and the target must be a registered node; a
        // registered pin target still fails.
        if (!pad || !output.isNode || !output.registered) throw fastInputNeedsRegisteredNode();
        // The register takes the pad directly; the equation's data function is not used.
        output.pin = pad->number;
        // If several FAST_INPUT entries pass this check, the last one's pad number is the one
        // kept.
        output.fastInput = true;
        output.logic.clear();
    }
    // Checked after both CONFIG loops, so the order of XOR and FAST_INPUT entries does not matter;
    // dedicatedXor was already decided in synthesizeData.
    if (output.fastInput && (output.dedicatedXor || output.xorToggle)) throw fastInputBypassesXor(target);

    synthesizeControl(lookup.oe, synthesizer, target, output.oeLogic, output.hasOeLogic);
    synthesizeControl(lookup.ce, synthesizer, target, output.ceLogic, output.hasCeLogic);
    synthesizeControl(lookup.preset, synthesizer, target, output.presetLogic, output.hasPresetLogic);
    synthesizeControl(lookup.reset, synthesizer, target, output.resetLogic, output.hasResetLogic);
    return output;
}

}  // namespace

Netlist buildNetlist(const Design& design) {
    Netlist netlist;
    netlist.config = design.config;
    netlist.device = design.device;
    netlist.galMode = design.galMode;
    netlist.signature = design.signature;
    netlist.signatureDeclared = design.signatureDeclared;
    netlist.powerDownPd1 = design.powerDownPd1;
    netlist.powerDownPd2 = design.powerDownPd2;

    // Every declared pin is listed, whether or not an equation drives it.
    for (const PinDecl& decl : design.pins) netlist.pins.push_back(netlistPinOf(decl));

    // The count is checked before the synthesizer and lookup are built, so an oversized ATF design
    // is refused without any synthesis.
    checkMacrocellCount(design);
    const Synthesizer synthesizer(design.device);
    const DesignLookup lookup(design);
    for (const Equation& equation : design.equations) {
        netlist.outputs.push_back(buildOutput(design, lookup, synthesizer, equation));
    }
    // stable_partition keeps relative order within each group. Example: equations X, Y
    // (FAST_INPUT), Z give outputs Y, X, Z.
    std::stable_partition(netlist.outputs.begin(), netlist.outputs.end(),
                          [](const NetlistOutput& output) { return output.fastInput; });
    return netlist;
}
