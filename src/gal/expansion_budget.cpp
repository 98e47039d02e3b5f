#include "gal/expansion_budget.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include "ir/hash_key.h"

namespace {

constexpr std::uint64_t kMaxNesting = 128;
constexpr std::uint64_t kMaxVisits = 16384;
constexpr std::uint64_t kMaxTerms = 4096;
constexpr std::uint64_t kMaxWidth = 16384;

[[noreturn]] void fail(const std::string& message) { throw std::runtime_error(message); }

std::string budgetMessage(const std::string& prefix) { return prefix + " expression expansion exceeds safety budget"; }
std::string sopMessage(const std::string& prefix) {
    return prefix + " SOP expansion exceeds 4096 terms before simplification";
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

// The walk of each expression counts its visits from 0. Only the visit limit
// depends on where the walk of a subtree starts; its size, the depth and size
// refusals within it depend on the subtree and its depth alone. So a shared
// subtree walked to its end at some depth notes its size and the visits it
// took there, and a later meeting at that depth adds those visits at once:
// it fails exactly when the walk would have passed the limit inside it.
class SizeEstimate {
public:
    explicit SizeEstimate(const std::string& prefix) : prefix_(prefix) {}

    void check(const ExpressionPtr& root) {
        visits_ = 0;
        estimate(root, 0);
    }

private:
    struct Walked {
        SopSize size;
        std::uint64_t visits = 0;
    };
    struct At {
        const Expression* node;
        std::uint64_t depth;
        bool operator==(const At&) const = default;
    };
    struct AtHash {
        std::size_t operator()(const At& at) const {
            return hash_key::mix(reinterpret_cast<std::uintptr_t>(at.node) ^ (at.depth << 56));
        }
    };

    SopSize estimate(const ExpressionPtr& e, std::uint64_t depth) {
        if (!e) fail(budgetMessage(prefix_));
        if (e->kind == ExpressionKind::Signal || e->kind == ExpressionKind::Constant) {
            visit(depth);
            if (e->kind == ExpressionKind::Signal) return {1, 1};
            return {e->value ? 1u : 0u, 0};
        }
        // Only a node reached through several pointers can be met again.
        const bool shared = e.use_count() > 1;
        if (shared) {
            const auto found = walked_.find({e.get(), depth});
            if (found != walked_.end()) {
                if (visits_ + found->second.visits > kMaxVisits) fail(budgetMessage(prefix_));
                visits_ += found->second.visits;
                return found->second.size;
            }
        }
        const std::uint64_t start = visits_;
        visit(depth);
        SopSize size;
        if (e->kind == ExpressionKind::Not) {
            size = complementSize(estimate(e->left, depth + 1), prefix_);
        } else {
            const SopSize left = estimate(e->left, depth + 1);
            const SopSize right = estimate(e->right, depth + 1);
            if (e->kind == ExpressionKind::And) {
                size = checkedSize(andSize(left, right), prefix_);
            } else if (e->kind == ExpressionKind::Xor) {
                size = checkedSize(xorSize(left, right, prefix_), prefix_);
            } else {
                size = checkedSize(orSize(left, right), prefix_);
            }
        }
        if (shared) walked_.emplace(At{e.get(), depth}, Walked{size, visits_ - start});
        return size;
    }

    void visit(std::uint64_t depth) {
        ++visits_;
        if (depth > kMaxNesting || visits_ > kMaxVisits) fail(budgetMessage(prefix_));
    }

    const std::string& prefix_;
    std::uint64_t visits_ = 0;
    std::unordered_map<At, Walked, AtHash> walked_;
};

}  // namespace

void checkExpansionBudget(const Design& design, const std::string& prefix) {
    SizeEstimate estimate(prefix);
    for (const Equation& equation : design.equations) estimate.check(equation.expr);
    for (const OeEquation& equation : design.oeEquations) estimate.check(equation.expr);
}
