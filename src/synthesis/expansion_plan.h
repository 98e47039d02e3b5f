// The plan of the expansion that synthesis minimises: the nodes of an
// expression in the order in which the expansion builds them, and the forms
// in which each node's sum of products is wanted.
//
// The minimiser's first step keeps, of the raw expansion, each distinct
// normalised term once, in the order of first occurrence, and drops the
// contradictory ones. Where a sum of products only flows through AND and OR
// into that step, those sets are all that matter (the Sets form). The
// operand of a complement is different: the order of its literals and its
// contradictory and repeated terms decide the order of the complement's
// terms, so there each term is kept as its sequence of distinct literals
// (the Sequences form). Under two complements even a repeated literal makes
// a difference (it repeats a whole block of the inner complement), so there
// the raw terms are kept (the Raw form).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ir/design.h"

enum class SopForm : std::uint8_t { Sets = 0, Sequences = 1, Raw = 2 };

inline constexpr int kSopForms = 3;

// The form that the operand of a complement needs when the complement is wanted in `form`.
constexpr SopForm complementOperandForm(SopForm form) {
    return form == SopForm::Sets ? SopForm::Sequences : SopForm::Raw;
}

// What the expansion needs of a node, so that it never reads the tree again.
struct PlannedNode {
    enum class Fault : std::uint8_t { None, Absent, UnknownKind };  // the expansion raises on reaching a fault
    Fault fault = Fault::None;
    ExpressionKind kind = ExpressionKind::Constant;
    bool value = false;          // of a Constant
    std::uint8_t forms = 0;      // bit per SopForm: the forms its parents take
    std::int32_t signal = -1;    // of a Signal: its place in ExpansionPlan::signalNames
    std::int32_t left = -1;      // plan entries of the operands
    std::int32_t right = -1;
    std::uint32_t uses[kSopForms] = {};  // how many times its parents take each form
};

struct ExpansionPlan {
    // Operands before the node, the left operand's nodes before the right
    // one's; a node reached through several pointers once; the root last.
    std::vector<PlannedNode> nodes;
    std::vector<std::string> signalNames;  // every signal named, once each
};

ExpansionPlan planExpansion(const ExpressionPtr& root);

inline bool wants(const PlannedNode& node, SopForm form) {
    return (node.forms >> static_cast<int>(form)) & 1u;
}
