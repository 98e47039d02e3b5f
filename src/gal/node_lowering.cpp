// NODE lowering for the GAL devices. These chips have no buried macrocells, so
// a NODE can only name a combinational sub-expression: its body is substituted
// wherever a plain or .OE equation reads it, and the NODEs leave the design.
// Afterwards every plain and .OE expression is held to a size budget so that
// synthesis never multiplies out an expression that explodes.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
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

}  // namespace

Design GAL20V8Device::lowerNodes(const Design& design) {
    const std::string prefix = design.device.empty() ? "GAL" : design.device;

    NameSet<std::string> signalNames;
    for (const PinDecl& pin : design.pins) {
        if (!signalNames.insert(pin.name).second) fail(duplicatePinMessage(pin.name));
    }
    // NODEs are visited in declaration order so that the NODE a message names
    // does not depend on hashing.
    std::vector<std::string> nodeOrder;
    NameSet<std::string> nodeNames;
    for (const NodeDecl& node : design.nodes) {
        if (!signalNames.insert(node.name).second) fail(duplicateNodeMessage(node.name));
        if (!isCombinationalAlias(node)) fail(aliasMessage(prefix));
        nodeNames.insert(node.name);
        nodeOrder.push_back(node.name);
    }

    NameMap<std::string, ExpressionPtr> nodeEquations;
    for (const Equation& equation : design.equations) {
        if (!nodeNames.contains(equation.target)) continue;
        if (!nodeEquations.emplace(equation.target, equation.expr).second) {
            fail(secondEquationMessage(equation.target));
        }
    }
    for (const std::string& name : nodeOrder) {
        if (!nodeEquations.contains(name)) fail(noEquationMessage(name));
    }

    // Every NODE is checked, used or not, so that its faults are reported, by
    // a walk that copies nothing. A body is checked where it is first reached
    // in declaration order, and its depth counts from there.
    NameSet<std::string> visiting;
    NameSet<std::string> checked;
    std::vector<std::string> checkedOrder;  // each NODE after every NODE it reads
    std::function<void(const ExpressionPtr&, std::uint64_t)> check = [&](const ExpressionPtr& e,
                                                                         std::uint64_t depth) {
        if (!e) return;
        if (depth > kMaxNesting) fail(nestingMessage(prefix));
        if (e->kind != ExpressionKind::Signal) {
            check(e->left, depth + 1);
            check(e->right, depth + 1);
            return;
        }
        const std::string& name = e->name;
        if (!signalNames.contains(name)) fail(undefinedSignalMessage(name));
        if (!nodeNames.contains(name) || checked.contains(name)) return;
        if (visiting.contains(name)) fail(cycleMessage(name));
        visiting.insert(name);
        check(nodeEquations.at(name), depth + 1);
        visiting.erase(name);
        checked.insert(name);
        checkedOrder.push_back(name);
    };
    for (const std::string& name : nodeOrder) check(Expression::signal(name), 0);

    std::vector<const ExpressionPtr*> roots;
    for (const Equation& equation : design.equations) {
        if (!nodeNames.contains(equation.target)) roots.push_back(&equation.expr);
    }
    for (const OeEquation& equation : design.oeEquations) roots.push_back(&equation.expr);
    for (const ExpressionPtr* root : roots) check(*root, 0);

    // Only the NODEs that the plain and .OE equations read, directly or
    // through other NODEs, are expanded. Every tree walked from here on has
    // passed the nesting check, so no walk recurses deeper than it allows.
    NameSet<std::string> used;
    std::function<void(const ExpressionPtr&)> markReads = [&](const ExpressionPtr& e) {
        if (!e) return;
        if (e->kind == ExpressionKind::Signal) {
            if (nodeNames.contains(e->name)) used.insert(e->name);
            return;
        }
        markReads(e->left);
        markReads(e->right);
    };
    for (const ExpressionPtr* root : roots) markReads(*root);
    for (auto name = checkedOrder.rbegin(); name != checkedOrder.rend(); ++name) {
        if (used.contains(*name)) markReads(nodeEquations.at(*name));
    }

    // Expanded in the order they were checked, a body finds every NODE it
    // reads already expanded, and one expansion serves every use.
    NameMap<std::string, ExpressionPtr> expanded;
    std::function<ExpressionPtr(const ExpressionPtr&)> expand = [&](const ExpressionPtr& e) -> ExpressionPtr {
        if (!e) return nullptr;
        if (e->kind == ExpressionKind::Signal) return nodeNames.contains(e->name) ? expanded.at(e->name) : e;
        if (e->kind == ExpressionKind::Constant) return Expression::constant(e->value);
        // A Not keeps its operand on the left; its right stays absent.
        return Expression::binary(e->kind, expand(e->left), expand(e->right));
    };
    for (const std::string& name : checkedOrder) {
        if (used.contains(name)) expanded.emplace(name, expand(nodeEquations.at(name)));
    }

    Design lowered = design;
    lowered.nodes.clear();
    lowered.equations.clear();
    for (const Equation& equation : design.equations) {
        if (nodeNames.contains(equation.target)) continue;
        lowered.equations.push_back({equation.target, expand(equation.expr)});
    }
    for (OeEquation& equation : lowered.oeEquations) equation.expr = expand(equation.expr);

    std::vector<ExpressionPtr> expressions;
    for (const Equation& equation : lowered.equations) expressions.push_back(equation.expr);
    for (const OeEquation& equation : lowered.oeEquations) expressions.push_back(equation.expr);
    checkExpansionBudget(expressions, prefix);
    return lowered;
}
