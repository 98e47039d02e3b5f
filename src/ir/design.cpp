/*
 * Provides the expression factories, a destructor that frees deep expression trees without
 * recursion, and Design's linear name lookups.
 */
#include "ir/design.h"

#include <utility>

Expression::~Expression() {
    std::vector<ExpressionPtr> pending;
    auto release = [&pending](ExpressionPtr& child) {
        // A child with other owners is only let go here; they keep its subtree alive, so it is not
        // walked.
        if (child && child.use_count() == 1) {
            pending.push_back(std::move(child));
        }
        child.reset();
    };
    release(left);
    release(right);
    while (!pending.empty()) {
        // When node leaves scope at the end of this pass, its destructor runs, but its solely
        // owned children were already moved into pending. That destructor therefore finds nothing
        // to recurse into, and stack use stays flat however deep the tree is.
        ExpressionPtr node = std::move(pending.back());
        pending.pop_back();
        // Sole owner: detach the children before the node itself goes.
        auto& owned = const_cast<Expression&>(*node);
        release(owned.left);
        release(owned.right);
    }
}

ExpressionPtr Expression::signal(std::string name) {
    return std::make_shared<Expression>(ExpressionKind::Signal, std::move(name), false, nullptr, nullptr);
}

ExpressionPtr Expression::constant(bool value) {
    return std::make_shared<Expression>(ExpressionKind::Constant, std::string(), value, nullptr, nullptr);
}

ExpressionPtr Expression::unary(ExpressionKind kind, ExpressionPtr operand) {
    return std::make_shared<Expression>(kind, std::string(), false, std::move(operand), nullptr);
}

ExpressionPtr Expression::binary(ExpressionKind kind, ExpressionPtr left, ExpressionPtr right) {
    return std::make_shared<Expression>(kind, std::string(), false, std::move(left), std::move(right));
}

// Scans in declaration order, so the first of several equal names wins.
const PinDecl* Design::findPin(const std::string& name) const {
    for (const auto& pin : pins) {
        if (pin.name == name) return &pin;
    }
    return nullptr;
}

const NodeDecl* Design::findNode(const std::string& name) const {
    for (const auto& node : nodes) {
        if (node.name == name) return &node;
    }
    return nullptr;
}
