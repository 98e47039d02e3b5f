#include "synthesis/expansion_plan.h"

#include <string_view>
#include <unordered_map>

#include "ir/hash_key.h"

namespace {

bool isKnownKind(ExpressionKind kind) {
    switch (kind) {
        case ExpressionKind::Signal:
        case ExpressionKind::Constant:
        case ExpressionKind::Not:
        case ExpressionKind::And:
        case ExpressionKind::Or:
        case ExpressionKind::Xor:
            return true;
    }
    return false;
}

void want(ExpansionPlan& plan, std::int32_t operand, SopForm form) {
    PlannedNode& node = plan.nodes[static_cast<std::size_t>(operand)];
    node.forms |= static_cast<std::uint8_t>(1u << static_cast<int>(form));
    ++node.uses[static_cast<int>(form)];
}

Known knownOf(const ExpansionPlan& plan, std::int32_t operand) {
    return plan.nodes[static_cast<std::size_t>(operand)].known;
}

// The form of an operand whose complement is wanted for its size alone.
SopForm sizing(Known operand) { return complementSizeKnown(operand) ? SopForm::Size : SopForm::Lengths; }

// The forms in which a node wanted in `form` takes its operands; the
// expansion takes them in just these forms.
void wantOperands(ExpansionPlan& plan, const PlannedNode& node, SopForm form) {
    switch (node.kind) {
        case ExpressionKind::Not:
            want(plan, node.left, form != SopForm::Size ? complementOperandForm(form) : sizing(knownOf(plan, node.left)));
            break;
        case ExpressionKind::And:
        case ExpressionKind::Or:
            want(plan, node.left, form);
            want(plan, node.right, form);
            break;
        case ExpressionKind::Xor: {
            const Known left = knownOf(plan, node.left);
            const Known right = knownOf(plan, node.right);
            if (form == SopForm::Size) {
                want(plan, node.left, sizing(left));
                want(plan, node.right, sizing(right));
                break;
            }
            // Each operand is used as it is and complemented, where its product can hold a term;
            // otherwise only its sizes count.
            const bool first = xorFirstLive(left, right);
            const bool second = xorSecondLive(left, right);
            want(plan, node.left, first ? form : SopForm::Size);
            want(plan, node.right, second ? form : SopForm::Size);
            want(plan, node.left, second ? complementOperandForm(form) : sizing(left));
            want(plan, node.right, first ? complementOperandForm(form) : sizing(right));
            break;
        }
        default:
            break;
    }
}

// Parents come after their operands in the list, so walking it backwards
// settles every parent's forms before its operands'.
void planForms(ExpansionPlan& plan) {
    plan.nodes.back().forms = 1u << static_cast<int>(SopForm::Sets);
    for (std::size_t i = plan.nodes.size(); i-- > 0;) {
        const PlannedNode node = plan.nodes[i];
        if (node.fault != PlannedNode::Fault::None || node.forms == 0) continue;
        if (folded(node)) {
            wantOperands(plan, node, SopForm::Size);
            continue;
        }
        for (int f = 0; f < kSopForms; ++f) {
            if (wants(node, static_cast<SopForm>(f))) wantOperands(plan, node, static_cast<SopForm>(f));
        }
    }
}

Known knownOfOperator(const ExpansionPlan& plan, const PlannedNode& node) {
    const Known left = knownOf(plan, node.left);
    switch (node.kind) {
        case ExpressionKind::Not:
            return knownNot(left);
        case ExpressionKind::And:
            return knownAnd(left, knownOf(plan, node.right));
        case ExpressionKind::Or:
            return knownOr(left, knownOf(plan, node.right));
        default:
            return knownXor(left, knownOf(plan, node.right));
    }
}

}  // namespace

Known knownNot(Known operand) {
    if (operand == Known::Zero) return Known::One;
    return hasEmptyTerm(operand) ? Known::Zero : Known::Nothing;
}

Known knownAnd(Known left, Known right) {
    if (left == Known::Zero || right == Known::Zero) return Known::Zero;
    // The AND with one empty term leaves the other's terms as they are.
    if (left == Known::One) return right;
    if (right == Known::One) return left;
    return hasEmptyTerm(left) && hasEmptyTerm(right) ? Known::EmptyTerm : Known::Nothing;
}

Known knownOr(Known left, Known right) {
    if (left == Known::Zero) return right;
    if (right == Known::Zero) return left;
    return hasEmptyTerm(left) || hasEmptyTerm(right) ? Known::EmptyTerm : Known::Nothing;
}

Known knownXor(Known left, Known right) {
    return knownOr(knownAnd(left, knownNot(right)), knownAnd(knownNot(left), right));
}

ExpansionPlan planExpansion(const ExpressionPtr& root) {
    ExpansionPlan plan;
    // A node to visit, as its parent's pointer gave it; the second visit of an
    // operator uses what the first one noted and reads the node no more.
    struct Frame {
        const Expression* node;
        bool shared;
        bool operandsDone = false;
        ExpressionKind kind = ExpressionKind::Constant;
    };
    // As the expansion folds the tree: a node reached through several pointers is built once.
    std::vector<Frame> frames{{root.get(), false}};
    std::vector<std::int32_t> done;  // plan entries of finished operands
    std::unordered_map<const Expression*, std::int32_t> shared;
    NameMap<std::string_view, std::int32_t> signals;

    auto emit = [&](const PlannedNode& node) {
        done.push_back(static_cast<std::int32_t>(plan.nodes.size()));
        plan.nodes.push_back(node);
        frames.pop_back();
    };
    auto operand = [](const ExpressionPtr& pointer) { return Frame{pointer.get(), pointer.use_count() > 1}; };

    while (!frames.empty()) {
        const Frame frame = frames.back();
        const Expression* node = frame.node;
        if (!frame.operandsDone) {
            if (!node || !isKnownKind(node->kind)) {
                PlannedNode fault;
                fault.fault = node ? PlannedNode::Fault::UnknownKind : PlannedNode::Fault::Absent;
                emit(fault);
                continue;
            }
            if (node->kind == ExpressionKind::Signal || node->kind == ExpressionKind::Constant) {
                PlannedNode leaf;
                leaf.kind = node->kind;
                leaf.value = node->value;
                if (node->kind == ExpressionKind::Constant) leaf.known = node->value ? Known::One : Known::Zero;
                if (node->kind == ExpressionKind::Signal) {
                    const auto [entry, added] =
                        signals.try_emplace(node->name, static_cast<std::int32_t>(plan.signalNames.size()));
                    if (added) plan.signalNames.push_back(node->name);
                    leaf.signal = entry->second;
                }
                emit(leaf);
                continue;
            }
            if (frame.shared) {
                if (auto found = shared.find(node); found != shared.end()) {
                    done.push_back(found->second);
                    frames.pop_back();
                    continue;
                }
            }
            frames.back().operandsDone = true;
            frames.back().kind = node->kind;
            // Pushed right first so that the left operand is planned first; a Not has no right one.
            if (node->kind != ExpressionKind::Not) frames.push_back(operand(node->right));
            frames.push_back(operand(node->left));
            continue;
        }

        PlannedNode planned;
        planned.kind = frame.kind;
        if (planned.kind != ExpressionKind::Not) {
            planned.right = done.back();
            done.pop_back();
        }
        planned.left = done.back();
        done.pop_back();
        planned.known = knownOfOperator(plan, planned);
        if (frame.shared) shared.emplace(node, static_cast<std::int32_t>(plan.nodes.size()));
        emit(planned);
    }
    planForms(plan);
    return plan;
}
