// Compares two logic functions, written as expression trees over signal
// names, by their truth tables: exhaustively up to kExhaustiveNames names,
// beyond that on a fixed sample of random assignments.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ir/design.h"

namespace atfcheck {

constexpr std::size_t kExhaustiveNames = 18;
constexpr std::size_t kSampledRows = 4096;

// An assignment on which the two differ, as "a=1 b=0 ..." with the value of
// `actual` after it ("... gives 1"), or nothing when they agree.
std::optional<std::string> firstDifference(const ExpressionPtr& actual, const ExpressionPtr& expected);

// AND, OR and NOT over shared expression nodes; folds constants.
ExpressionPtr andOf(const ExpressionPtr& a, const ExpressionPtr& b);
ExpressionPtr orOf(const ExpressionPtr& a, const ExpressionPtr& b);
ExpressionPtr xorOf(const ExpressionPtr& a, const ExpressionPtr& b);
ExpressionPtr notOf(const ExpressionPtr& a);
ExpressionPtr constantOf(bool value);
ExpressionPtr signalOf(const std::string& name);

}  // namespace atfcheck
