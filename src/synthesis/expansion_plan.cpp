#include "synthesis/expansion_plan.h"

#include <string_view>
#include <unordered_map>
#include <unordered_set>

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

// Parents come after their operands in the list, so walking it backwards
// settles every parent's forms before its operands'.
void planForms(ExpansionPlan& plan) {
    plan.nodes.back().forms = 1u << static_cast<int>(SopForm::Sets);
    for (std::size_t i = plan.nodes.size(); i-- > 0;) {
        const PlannedNode node = plan.nodes[i];
        if (node.malformed) continue;
        for (int f = 0; f < kSopForms; ++f) {
            if (!wants(node, static_cast<SopForm>(f))) continue;
            const SopForm form = static_cast<SopForm>(f);
            switch (node.node->kind) {
                case ExpressionKind::Not:
                    want(plan, node.left, complementOperandForm(form));
                    break;
                case ExpressionKind::And:
                case ExpressionKind::Or:
                    want(plan, node.left, form);
                    want(plan, node.right, form);
                    break;
                case ExpressionKind::Xor:
                    // Each operand is used as it is and complemented.
                    for (std::int32_t operand : {node.left, node.right}) {
                        want(plan, operand, form);
                        want(plan, operand, complementOperandForm(form));
                    }
                    break;
                default:
                    break;
            }
        }
    }
}

}  // namespace

ExpansionPlan planExpansion(const ExpressionPtr& root) {
    ExpansionPlan plan;
    struct Frame {
        const ExpressionPtr* pointer;
        bool operandsDone;
    };
    std::vector<Frame> frames{{&root, false}};
    std::vector<std::int32_t> done;  // plan entries of finished operands
    std::unordered_map<const Expression*, std::int32_t> shared;
    std::unordered_set<std::string_view> names;

    auto emit = [&](PlannedNode node) {
        done.push_back(static_cast<std::int32_t>(plan.nodes.size()));
        plan.nodes.push_back(node);
        frames.pop_back();
    };
    // As the expansion folds the tree: a node reached through several pointers is built once.
    auto isShared = [&frames](const ExpressionPtr& pointer) { return frames.size() > 1 && pointer.use_count() > 1; };

    while (!frames.empty()) {
        const ExpressionPtr& pointer = *frames.back().pointer;
        if (!frames.back().operandsDone) {
            if (!pointer || !isKnownKind(pointer->kind)) {
                emit(PlannedNode{pointer.get(), true});
                continue;
            }
            const Expression& node = *pointer;
            if (node.kind == ExpressionKind::Signal || node.kind == ExpressionKind::Constant) {
                if (node.kind == ExpressionKind::Signal && names.insert(node.name).second) {
                    plan.signalNames.push_back(node.name);
                }
                emit(PlannedNode{&node});
                continue;
            }
            if (isShared(pointer)) {
                if (auto found = shared.find(&node); found != shared.end()) {
                    done.push_back(found->second);
                    frames.pop_back();
                    continue;
                }
            }
            frames.back().operandsDone = true;
            // Pushed right first so that the left operand is planned first; a Not has no right one.
            if (node.kind != ExpressionKind::Not) frames.push_back({&node.right, false});
            frames.push_back({&node.left, false});
            continue;
        }

        const Expression& node = *pointer;
        PlannedNode planned{&node};
        if (node.kind != ExpressionKind::Not) {
            planned.right = done.back();
            done.pop_back();
        }
        planned.left = done.back();
        done.pop_back();
        if (isShared(pointer)) shared.emplace(&node, static_cast<std::int32_t>(plan.nodes.size()));
        emit(planned);
    }
    planForms(plan);
    return plan;
}
