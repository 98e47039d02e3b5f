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
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "devices/gal_devices.h"
#include "ir/design.h"

namespace {

constexpr std::uint64_t kMaxNesting = 128;
constexpr std::uint64_t kMaxVisits = 16384;
constexpr std::uint64_t kMaxTerms = 4096;
constexpr std::uint64_t kMaxWidth = 16384;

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
std::string budgetMessage(const std::string& prefix) { return prefix + " expression expansion exceeds safety budget"; }
std::string sopMessage(const std::string& prefix) {
    return prefix + " SOP expansion exceeds 4096 terms before simplification";
}

bool isCombinationalAlias(const NodeDecl& node) {
    return !node.registered && node.clock == ClockSource::NONE && node.reset == ResetSource::NONE &&
           !node.ceProduct && !node.presetProduct;
}

// Upper bounds on the raw sum of products that synthesis builds for an
// expression: its number of terms and the length of its longest term.
// Every size handed to the rules below is within the budget, so no product
// or sum of them can overflow 64 bits.
struct SopSize {
    std::uint64_t terms = 0;
    std::uint64_t width = 0;
};

SopSize checkedSize(SopSize size, const std::string& prefix) {
    if (size.terms > kMaxTerms || size.width > kMaxWidth) fail(sopMessage(prefix));
    return size;
}

// A complement takes one inverted literal from every term, so it has as many
// terms as the product of the term lengths, bounded by width^terms.
SopSize complementSize(SopSize operand, const std::string& prefix) {
    if (operand.terms == 0) return {1, 0};
    std::uint64_t terms = operand.width;
    if (operand.width > 1) {
        for (std::uint64_t i = 1; i < operand.terms; ++i) {
            terms *= operand.width;
            if (terms > kMaxTerms) fail(sopMessage(prefix));
        }
    }
    return checkedSize({terms, operand.terms}, prefix);
}

SopSize andSize(SopSize left, SopSize right) { return {left.terms * right.terms, left.width + right.width}; }

SopSize orSize(SopSize left, SopSize right) {
    return {left.terms + right.terms, std::max(left.width, right.width)};
}

// Synthesis expands an XOR as L·R' + L'·R, complementing both operands, so it
// is sized by what that builds, not like an OR: a parity chain grows with the
// complements and is refused here instead of exploding in synthesis.
SopSize xorSize(SopSize left, SopSize right, const std::string& prefix) {
    const SopSize leftComplement = complementSize(left, prefix);
    const SopSize rightComplement = complementSize(right, prefix);
    return orSize(andSize(left, rightComplement), andSize(leftComplement, right));
}

// Walks the expanded expression as a tree, as synthesis will, so a NODE body
// shared by several uses counts once per use. Only a refusal matters.
void checkExpansionBudget(const ExpressionPtr& root, const std::string& prefix) {
    std::uint64_t visits = 0;
    std::function<SopSize(const ExpressionPtr&, std::uint64_t)> estimateSopSize =
        [&](const ExpressionPtr& e, std::uint64_t depth) -> SopSize {
        if (!e) fail(budgetMessage(prefix));
        ++visits;
        if (depth > kMaxNesting || visits > kMaxVisits) fail(budgetMessage(prefix));
        switch (e->kind) {
            case ExpressionKind::Signal:
                return {1, 1};
            case ExpressionKind::Constant:
                return {e->value ? 1u : 0u, 0};
            case ExpressionKind::Not:
                return complementSize(estimateSopSize(e->left, depth + 1), prefix);
            default:
                break;
        }
        const SopSize left = estimateSopSize(e->left, depth + 1);
        const SopSize right = estimateSopSize(e->right, depth + 1);
        if (e->kind == ExpressionKind::And) return checkedSize(andSize(left, right), prefix);
        if (e->kind == ExpressionKind::Xor) return checkedSize(xorSize(left, right, prefix), prefix);
        return checkedSize(orSize(left, right), prefix);
    };
    estimateSopSize(root, 0);
}

}  // namespace

Design GAL20V8Device::lowerNodes(const Design& design) {
    const std::string prefix = design.device.empty() ? "GAL" : design.device;

    std::unordered_set<std::string> signalNames;
    for (const PinDecl& pin : design.pins) {
        if (!signalNames.insert(pin.name).second) fail(duplicatePinMessage(pin.name));
    }
    // NODEs are visited in declaration order so that the NODE a message names
    // does not depend on hashing.
    std::vector<std::string> nodeOrder;
    std::unordered_set<std::string> nodeNames;
    for (const NodeDecl& node : design.nodes) {
        if (!signalNames.insert(node.name).second) fail(duplicateNodeMessage(node.name));
        if (!isCombinationalAlias(node)) fail(aliasMessage(prefix));
        nodeNames.insert(node.name);
        nodeOrder.push_back(node.name);
    }

    std::unordered_map<std::string, ExpressionPtr> nodeEquations;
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
    std::unordered_set<std::string> visiting;
    std::unordered_set<std::string> checked;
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
    std::unordered_set<std::string> used;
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
    std::unordered_map<std::string, ExpressionPtr> expanded;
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

    for (const Equation& equation : lowered.equations) checkExpansionBudget(equation.expr, prefix);
    for (const OeEquation& equation : lowered.oeEquations) checkExpansionBudget(equation.expr, prefix);
    return lowered;
}
