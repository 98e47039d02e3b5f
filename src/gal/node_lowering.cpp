// NODE lowering for the GAL devices. These chips have no buried macrocells, so
// a NODE can only name a combinational sub-expression: its body is substituted
// wherever a plain or .OE equation reads it, and the NODEs leave the design.
// Afterwards every plain and .OE expression is held to a size budget so that
// synthesis never multiplies out an expression that explodes.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "devices/gal_devices.h"
#include "gal/expansion_budget.h"
#include "ir/design.h"
#include "ir/hash_key.h"

namespace {

constexpr std::uint64_t kMaxNesting = 128;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

std::string quoted(const std::string& name) { return "'" + name + "'"; }

std::string duplicatePinMessage(const std::string& name) { return "Duplicate signal name " + quoted(name); }
std::string duplicateNodeMessage(const std::string& name) { return "Duplicate signal/NODE name " + quoted(name); }
std::string aliasMessage(const std::string& prefix) { return prefix + " NODEs must be combinational aliases"; }
std::string secondEquationMessage(const std::string& name) {
    return "NODE " + quoted(name) + " must have exactly one equation";
}
std::string noEquationMessage(const std::string& name) { return "NODE " + quoted(name) + " has no equation"; }
std::string undefinedSignalMessage(const std::string& name) { return "Undefined signal " + quoted(name); }
std::string cycleMessage(const std::string& name) { return "Combinational NODE cycle at " + quoted(name); }
std::string nestingMessage(const std::string& prefix) {
    return prefix + " expression/NODE nesting exceeds 128 levels";
}

bool isCombinationalAlias(const NodeDecl& node) {
    return !node.registered && node.clock == ClockSource::NONE && node.reset == ResetSource::NONE &&
           !node.ceProduct && !node.presetProduct;
}

// What lowering knows of a pin or NODE name; the rest is a NODE's alone.
struct Declared {
    const NodeDecl* node = nullptr;
    const ExpressionPtr* equation = nullptr;
    enum class Walk { NotYet, UnderWay, Checked } walk = Walk::NotYet;
    bool used = false;  // read by a plain or .OE equation, directly or through NODEs
    ExpressionPtr expanded;
};

}  // namespace

Design GAL20V8Device::lowerNodes(const Design& design) {
    const std::string prefix = design.device.empty() ? "GAL" : design.device;

    // Every pin and NODE name: the check finds a name's declaration with one lookup.
    NameMap<std::string_view, Declared> declared;
    for (const PinDecl& pin : design.pins) {
        if (!declared.try_emplace(pin.name).second) fail(duplicatePinMessage(pin.name));
    }
    // NODEs are visited in declaration order so that the NODE a message names
    // does not depend on hashing. The walks that only ask whether a name is a
    // NODE's look in a table of the NODEs, which most designs leave small.
    std::vector<Declared*> nodeOrder;
    NameMap<std::string_view, Declared*> nodes;
    for (const NodeDecl& node : design.nodes) {
        const auto [entry, added] = declared.try_emplace(node.name);
        if (!added) fail(duplicateNodeMessage(node.name));
        if (!isCombinationalAlias(node)) fail(aliasMessage(prefix));
        entry->second.node = &node;
        nodeOrder.push_back(&entry->second);
        nodes.emplace(node.name, &entry->second);
    }
    auto nodeNamed = [&nodes](std::string_view name) -> Declared* {
        const auto found = nodes.find(name);
        return found == nodes.end() ? nullptr : found->second;
    };

    for (const Equation& equation : design.equations) {
        Declared* node = nodeNamed(equation.target);
        if (!node) continue;
        if (node->equation) fail(secondEquationMessage(equation.target));
        node->equation = &equation.expr;
    }
    for (const Declared* node : nodeOrder) {
        if (!node->equation) fail(noEquationMessage(node->node->name));
    }

    // Every NODE is checked, used or not, so that its faults are reported, by
    // a walk that copies nothing. A body is checked where it is first reached
    // in declaration order, and its depth counts from there.
    std::vector<Declared*> checkedOrder;  // each NODE after every NODE it reads
    std::function<void(const ExpressionPtr&, std::uint64_t)> check;
    auto checkNode = [&](Declared& node, std::uint64_t depth) {
        if (node.walk == Declared::Walk::Checked) return;
        if (node.walk == Declared::Walk::UnderWay) fail(cycleMessage(node.node->name));
        node.walk = Declared::Walk::UnderWay;
        check(*node.equation, depth + 1);
        node.walk = Declared::Walk::Checked;
        checkedOrder.push_back(&node);
    };
    check = [&](const ExpressionPtr& e, std::uint64_t depth) {
        if (!e) return;
        if (depth > kMaxNesting) fail(nestingMessage(prefix));
        if (e->kind != ExpressionKind::Signal) {
            check(e->left, depth + 1);
            check(e->right, depth + 1);
            return;
        }
        const auto found = declared.find(e->name);
        if (found == declared.end()) fail(undefinedSignalMessage(e->name));
        if (found->second.node) checkNode(found->second, depth);
    };
    for (Declared* node : nodeOrder) checkNode(*node, 0);

    std::vector<const ExpressionPtr*> roots;
    for (const Equation& equation : design.equations) {
        if (!nodeNamed(equation.target)) roots.push_back(&equation.expr);
    }
    for (const OeEquation& equation : design.oeEquations) roots.push_back(&equation.expr);
    for (const ExpressionPtr* root : roots) check(*root, 0);

    // Only the NODEs that the plain and .OE equations read, directly or
    // through other NODEs, are expanded. Every tree walked from here on has
    // passed the nesting check, so no walk recurses deeper than it allows.
    std::function<void(const ExpressionPtr&)> markReads = [&](const ExpressionPtr& e) {
        if (!e) return;
        if (e->kind == ExpressionKind::Signal) {
            if (Declared* node = nodeNamed(e->name)) node->used = true;
            return;
        }
        markReads(e->left);
        markReads(e->right);
    };
    for (const ExpressionPtr* root : roots) markReads(*root);
    for (auto node = checkedOrder.rbegin(); node != checkedOrder.rend(); ++node) {
        if ((*node)->used) markReads(*(*node)->equation);
    }

    // Expanded in the order they were checked, a body finds every NODE it
    // reads already expanded, and one expansion serves every use.
    std::function<ExpressionPtr(const ExpressionPtr&)> expand = [&](const ExpressionPtr& e) -> ExpressionPtr {
        if (!e) return nullptr;
        if (e->kind == ExpressionKind::Signal) {
            const Declared* node = nodeNamed(e->name);
            return node ? node->expanded : e;
        }
        if (e->kind == ExpressionKind::Constant) return Expression::constant(e->value);
        // A Not keeps its operand on the left; its right stays absent.
        return Expression::binary(e->kind, expand(e->left), expand(e->right));
    };
    for (Declared* node : checkedOrder) {
        if (node->used) node->expanded = expand(*node->equation);
    }

    Design lowered = design;
    lowered.nodes.clear();
    lowered.equations.clear();
    for (const Equation& equation : design.equations) {
        if (nodeNamed(equation.target)) continue;
        lowered.equations.push_back({equation.target, expand(equation.expr)});
    }
    for (OeEquation& equation : lowered.oeEquations) equation.expr = expand(equation.expr);

    checkExpansionBudget(lowered, prefix);
    return lowered;
}
