// A post-order walk over an expression tree with an explicit stack: the
// parser admits trees thousands of levels deep, more than the call stack of a
// recursive walk can take. Shared as the common skeleton of the expansion,
// its size budget and the collection of signal names, so that all three meet
// malformed trees in the same order and with the same messages.
#pragma once

#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ir/design.h"

inline constexpr const char* kNullExpressionMessage = "Null logic expression";
inline constexpr const char* kUnknownExpressionMessage = "Unknown expression type";

// Folds the tree into one Value. `leaf(node)` gives the value of a Signal or
// Constant; `unary(node, operand)` that of a Not (its right pointer is never
// looked at); `binary(node, left, right)` that of an And, Or or Xor. The left
// operand is always folded before the right one. A node reached through more
// than one pointer is folded once and its value reused.
template <typename Value, typename Leaf, typename Unary, typename Binary>
Value foldExpression(const ExpressionPtr& root, Leaf&& leaf, Unary&& unary, Binary&& binary) {
    struct Frame {
        const ExpressionPtr* pointer;
        bool operandsDone;
    };
    std::vector<Frame> frames{{&root, false}};
    std::vector<Value> values;
    std::unordered_map<const Expression*, Value> sharedValues;
    // The root is folded once whatever its use count; memoising it would only copy the result.
    auto isShared = [&frames](const ExpressionPtr& pointer) {
        return frames.size() > 1 && pointer.use_count() > 1;
    };

    while (!frames.empty()) {
        const ExpressionPtr& pointer = *frames.back().pointer;
        if (!frames.back().operandsDone) {
            if (!pointer) throw std::runtime_error(kNullExpressionMessage);
            const Expression& node = *pointer;
            switch (node.kind) {
                case ExpressionKind::Signal:
                case ExpressionKind::Constant:
                    values.push_back(leaf(node));
                    frames.pop_back();
                    continue;
                case ExpressionKind::Not:
                case ExpressionKind::And:
                case ExpressionKind::Or:
                case ExpressionKind::Xor:
                    break;
                default:
                    throw std::runtime_error(kUnknownExpressionMessage);
            }
            if (isShared(pointer)) {
                if (auto found = sharedValues.find(&node); found != sharedValues.end()) {
                    values.push_back(found->second);
                    frames.pop_back();
                    continue;
                }
            }
            frames.back().operandsDone = true;
            // Pushed right first so that the left operand is folded first.
            if (node.kind != ExpressionKind::Not) frames.push_back({&node.right, false});
            frames.push_back({&node.left, false});
            continue;
        }

        const Expression& node = *pointer;
        Value value;
        if (node.kind == ExpressionKind::Not) {
            Value operand = std::move(values.back());
            values.pop_back();
            value = unary(node, std::move(operand));
        } else {
            Value right = std::move(values.back());
            values.pop_back();
            Value left = std::move(values.back());
            values.pop_back();
            value = binary(node, std::move(left), std::move(right));
        }
        if (isShared(pointer)) sharedValues.emplace(&node, value);
        values.push_back(std::move(value));
        frames.pop_back();
    }
    return std::move(values.back());
}
