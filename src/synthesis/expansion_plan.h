// The plan of the expansion that synthesis minimises: the nodes of an
// expression in the order in which the expansion builds them, and the forms
// in which each node's sum of products is wanted.
//
// The minimiser's first step keeps, of the raw expansion, each distinct
// normalised term once, in the order of first occurrence, and drops the
// contradictory ones. Where a sum of products only flows through AND and OR
// into that step, those sets are all that matter (the Sets form). The
// operand of a complement is different: the order of its literals and its
// repeated and contradictory terms decide the order of the complement's
// terms, and under two complements even a repeated literal does (it repeats
// a whole block of the inner complement), so there the raw terms are kept
// (the Raw form).
//
// Constants are folded first, so that no work goes into a value that cannot
// reach the result: an operand ANDed with 0 is wanted only for its raw size
// (the Size form), which the budget counts as before, and the operand of a
// complement whose size alone is wanted only for its terms' raw lengths (the
// Lengths form).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ir/design.h"

enum class SopForm : std::uint8_t { Sets = 0, Raw = 1, Lengths = 2, Size = 3 };

inline constexpr int kSopForms = 4;

// The form that the operand of a complement needs when the complement is
// wanted in `form` (not Size, whose complement needs the operand's lengths
// only where folding does not know its size).
constexpr SopForm complementOperandForm(SopForm form) {
    return form == SopForm::Lengths ? SopForm::Lengths : SopForm::Raw;
}

// What folding the constants knows of a node's raw expansion.
enum class Known : std::uint8_t {
    Nothing,
    Zero,       // no term
    One,        // exactly one term, of no literal
    EmptyTerm,  // some term of no literal, so that its complement is Zero
};

constexpr bool hasEmptyTerm(Known known) { return known == Known::One || known == Known::EmptyTerm; }
// The complement's size follows from what is known, without the terms' lengths.
constexpr bool complementSizeKnown(Known known) { return known == Known::Zero || hasEmptyTerm(known); }

Known knownNot(Known operand);
Known knownAnd(Known left, Known right);
Known knownOr(Known left, Known right);
// L·R' followed by L'·R.
Known knownXor(Known left, Known right);

// What the expansion needs of a node, so that it never reads the tree again.
struct PlannedNode {
    enum class Fault : std::uint8_t { None, Absent, UnknownKind };  // the expansion raises on reaching a fault
    Fault fault = Fault::None;
    ExpressionKind kind = ExpressionKind::Constant;
    bool value = false;          // of a Constant
    std::uint8_t forms = 0;      // bit per SopForm: the forms its parents take
    Known known = Known::Nothing;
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

// An operator whose value folding knows in full: its operands are wanted for their sizes alone.
inline bool folded(const PlannedNode& node) {
    return node.kind != ExpressionKind::Signal && node.kind != ExpressionKind::Constant &&
           (node.known == Known::Zero || node.known == Known::One);
}

// Whether the products L·R' and L'·R of an XOR can hold a term.
inline bool xorFirstLive(Known left, Known right) { return knownAnd(left, knownNot(right)) != Known::Zero; }
inline bool xorSecondLive(Known left, Known right) { return knownAnd(knownNot(left), right) != Known::Zero; }
