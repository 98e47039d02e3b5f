#include "synthesis/bounded_expansion.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "synthesis/expansion_plan.h"
#include "synthesis/expression_fold.h"
#include "synthesis/sequence_sop.h"
#include "synthesis/term_set.h"

namespace {

// Builds every node of the plan in each form its parents take, operands
// first; a node's value is released once its last parent has taken it.
class Expander {
public:
    // Counts the plan's uses down as parents take the values.
    Expander(ExpansionPlan& plan, const SignalTable& signals, const ExpansionBudget& budget)
        : plan_(plan),
          budget_(budget),
          words_(signals.termWords()),
          slots_(plan.nodes.size(), kNoSlot),
          scratch_(words_),
          shared_(words_),
          added_(words_) {
        codes_.reserve(plan.signalNames.size());
        for (const std::string& name : plan.signalNames) codes_.push_back(signals.code(name, false));
    }

    TermSet run() {
        for (std::size_t i = 0; i < plan_.nodes.size(); ++i) build(i);
        return std::move(*pool_[slots_.back()].sets);
    }

private:
    struct Values {
        std::optional<TermSet> sets;
        std::optional<SequenceSop> sequences[2];  // Raw, Lengths
        std::optional<RawSize> size;
    };

    void build(std::size_t index) {
        const PlannedNode& planned = plan_.nodes[index];
        if (planned.fault != PlannedNode::Fault::None) {
            throw std::runtime_error(planned.fault == PlannedNode::Fault::Absent ? kNullExpressionMessage
                                                                                : kUnknownExpressionMessage);
        }
        slots_[index] = allocateSlot();
        Values& values = pool_[slots_[index]];
        if (folded(planned)) {
            // The operands count for the budget alone; the value is the constant.
            const RawSize size = buildSize(planned);
            const bool one = planned.known == Known::One;
            if (wants(planned, SopForm::Sets)) values.sets = constant<TermSet>(one);
            for (SopForm form : {SopForm::Raw, SopForm::Lengths}) {
                if (wants(planned, form)) values.sequences[slot(form)] = lengthsOnlyIn(form, SequenceSop::constant(one));
            }
            if (wants(planned, SopForm::Size)) values.size = size;
            return;
        }
        if (wants(planned, SopForm::Sets)) values.sets = buildNode<TermSet>(planned, SopForm::Sets);
        for (SopForm form : {SopForm::Raw, SopForm::Lengths}) {
            if (wants(planned, form)) values.sequences[slot(form)] = buildNode<SequenceSop>(planned, form);
        }
        if (wants(planned, SopForm::Size)) values.size = buildSize(planned);
    }

    static int slot(SopForm form) { return static_cast<int>(form) - static_cast<int>(SopForm::Raw); }

    // Holders are reused: the values alive at once are few next to the nodes.
    std::uint32_t allocateSlot() {
        if (freeSlots_.empty()) {
            pool_.emplace_back();
            return static_cast<std::uint32_t>(pool_.size() - 1);
        }
        const std::uint32_t slot = freeSlots_.back();
        freeSlots_.pop_back();
        return slot;
    }

    template <typename Value>
    Value buildNode(const PlannedNode& planned, SopForm form) {
        switch (planned.kind) {
            case ExpressionKind::Signal:
                return lengthsOnlyIn(form, literal<Value>(codes_[static_cast<std::size_t>(planned.signal)]));
            case ExpressionKind::Constant:
                return lengthsOnlyIn(form, constant<Value>(planned.value));
            case ExpressionKind::Not: {
                SequenceSop operand = take<SequenceSop>(planned.left, complementOperandForm(form));
                const RawSize size = complementSize(operand);
                return complement<Value>(std::move(operand), size, form);
            }
            case ExpressionKind::And: {
                Value left = take<Value>(planned.left, form);
                Value right = take<Value>(planned.right, form);
                const RawSize size = budget_.product(left.raw(), right.raw());
                return product(std::move(left), std::move(right), size);
            }
            case ExpressionKind::Or: {
                Value left = take<Value>(planned.left, form);
                Value right = take<Value>(planned.right, form);
                const RawSize size = budget_.sum(left.raw(), right.raw());
                return sum(std::move(left), std::move(right), size);
            }
            default:
                return exclusiveOr<Value>(planned, form);
        }
    }

    // An XOR operand as its complement needs it: in the form that builds the
    // complement when its product can hold a term, else for the size alone.
    struct ComplementOperand {
        std::optional<SequenceSop> operand;
        RawSize complementSize;
    };

    ComplementOperand takeComplementOperand(std::int32_t operand, SopForm form, bool built) {
        const Known known = plan_.nodes[static_cast<std::size_t>(operand)].known;
        if (!built && complementSizeKnown(known)) {
            take<RawSize>(operand, SopForm::Size);
            return {std::nullopt, knownComplementSize(known)};
        }
        SequenceSop value = take<SequenceSop>(operand, built ? complementOperandForm(form) : SopForm::Lengths);
        const RawSize size = complementSize(value);
        if (!built) return {std::nullopt, size};
        return {std::move(value), size};
    }

    // L·R' followed by L'·R, each size checked before anything is built; a
    // product that folding shows to be empty is not built.
    template <typename Value>
    Value exclusiveOr(const PlannedNode& planned, SopForm form) {
        const Known leftKnown = plan_.nodes[static_cast<std::size_t>(planned.left)].known;
        const Known rightKnown = plan_.nodes[static_cast<std::size_t>(planned.right)].known;
        const bool firstLive = xorFirstLive(leftKnown, rightKnown);
        const bool secondLive = xorSecondLive(leftKnown, rightKnown);
        ComplementOperand leftOperand = takeComplementOperand(planned.left, form, secondLive);
        ComplementOperand rightOperand = takeComplementOperand(planned.right, form, firstLive);
        std::optional<Value> left, right;
        RawSize leftSize = firstLive ? (left = take<Value>(planned.left, form))->raw() : take<RawSize>(planned.left, SopForm::Size);
        RawSize rightSize =
            secondLive ? (right = take<Value>(planned.right, form))->raw() : take<RawSize>(planned.right, SopForm::Size);
        const RawSize firstSize = budget_.product(leftSize, rightOperand.complementSize);
        const RawSize secondSize = budget_.product(leftOperand.complementSize, rightSize);
        const RawSize size = budget_.sum(firstSize, secondSize);
        Value first = firstLive ? product(std::move(*left),
                                          complement<Value>(std::move(*rightOperand.operand),
                                                            rightOperand.complementSize, form),
                                          firstSize)
                                : constant<Value>(false);
        Value second = secondLive ? product(complement<Value>(std::move(*leftOperand.operand),
                                                              leftOperand.complementSize, form),
                                            std::move(*right), secondSize)
                                  : constant<Value>(false);
        return sum(std::move(first), std::move(second), size);
    }

    // The raw size alone, counted as the full expansion counts it.
    RawSize buildSize(const PlannedNode& planned) {
        switch (planned.kind) {
            case ExpressionKind::Signal:
                return RawSize{1, 1};
            case ExpressionKind::Constant:
                return planned.value ? RawSize{1, 0} : RawSize{};
            case ExpressionKind::Not:
                return takeComplementOperand(planned.left, SopForm::Size, false).complementSize;
            case ExpressionKind::And:
            case ExpressionKind::Or: {
                const RawSize left = take<RawSize>(planned.left, SopForm::Size);
                const RawSize right = take<RawSize>(planned.right, SopForm::Size);
                return planned.kind == ExpressionKind::And ? budget_.product(left, right) : budget_.sum(left, right);
            }
            default: {
                const auto [left, leftComplement] = sizesForXor(planned.left);
                const auto [right, rightComplement] = sizesForXor(planned.right);
                return budget_.sum(budget_.product(left, rightComplement), budget_.product(leftComplement, right));
            }
        }
    }

    // An XOR operand's raw size and its complement's, from the form the plan gave it.
    std::pair<RawSize, RawSize> sizesForXor(std::int32_t operand) {
        const Known known = plan_.nodes[static_cast<std::size_t>(operand)].known;
        if (complementSizeKnown(known)) {
            return {take<RawSize>(operand, SopForm::Size), knownComplementSize(known)};
        }
        const SequenceSop lengths = take<SequenceSop>(operand, SopForm::Lengths);
        return {lengths.raw(), complementSize(lengths)};
    }

    // A leaf in the Lengths form keeps no literal, and nothing built from it will.
    template <typename Value>
    static Value lengthsOnlyIn(SopForm form, Value value) {
        if constexpr (std::is_same_v<Value, SequenceSop>) {
            if (form == SopForm::Lengths) value.dropLiterals();
        }
        return value;
    }

    static RawSize knownComplementSize(Known known) {
        return known == Known::Zero ? RawSize{1, 0} : RawSize{};
    }

    template <typename Value>
    Value take(std::int32_t operand, SopForm form) {
        const std::size_t index = static_cast<std::size_t>(operand);
        std::optional<Value>& stored = storedValue<Value>(index, form);
        if (!stored) throw std::logic_error("expansion plan and expansion disagree on a form");
        std::uint32_t* uses = plan_.nodes[index].uses;
        if (--uses[static_cast<int>(form)] > 0) {
            // Once for the value, rather than once for each copy.
            if constexpr (std::is_same_v<Value, TermSet>) stored->andWaiting();
            return *stored;
        }
        Value value = std::move(*stored);
        stored.reset();
        if (std::all_of(uses, uses + kSopForms, [](std::uint32_t left) { return left == 0; })) {
            freeSlots_.push_back(slots_[index]);
        }
        return value;
    }

    template <typename Value>
    std::optional<Value>& storedValue(std::size_t index, SopForm form) {
        if constexpr (std::is_same_v<Value, TermSet>) {
            return pool_[slots_[index]].sets;
        } else if constexpr (std::is_same_v<Value, RawSize>) {
            return pool_[slots_[index]].size;
        } else {
            return pool_[slots_[index]].sequences[slot(form)];
        }
    }

    RawSize complementSize(const SequenceSop& operand) const {
        return budget_.complement(operand.size(), operand.complementTerms());
    }

    template <typename Value>
    Value literal(LiteralCode code) {
        if constexpr (std::is_same_v<Value, TermSet>) {
            TermSet set(words_, RawSize{1, 1});
            std::fill(scratch_.begin(), scratch_.end(), 0);
            term_bits::add(scratch_.data(), code);
            set.append(scratch_.data(), TermSet::literalHash(code));
            return set;
        } else {
            return SequenceSop::literal(code);
        }
    }

    template <typename Value>
    Value constant(bool value) {
        if constexpr (std::is_same_v<Value, TermSet>) {
            TermSet set(words_, value ? RawSize{1, 0} : RawSize{});
            std::fill(scratch_.begin(), scratch_.end(), 0);
            if (value) set.append(scratch_.data(), 0);
            return set;
        } else {
            return SequenceSop::constant(value);
        }
    }

    // A sum without literals reaches a complement only where the budget has
    // been exceeded or the complement is empty: only an unenforced budget
    // asks for more.
    template <typename Value>
    Value complement(SequenceSop&& operand, RawSize size, SopForm form) {
        if (form != SopForm::Lengths && !operand.hasLiterals() && operand.size() > 0 && size.terms > 0) {
            budget_.exceeded();
        }
        if constexpr (std::is_same_v<Value, TermSet>) {
            return setComplement(operand, size);
        } else {
            return SequenceSop::complement(std::move(operand), size);
        }
    }

    TermSet product(TermSet&& left, TermSet&& right, RawSize size) {
        // An operand whose ANDs with single terms wait is not asked for its
        // size, which would take them: if it takes one more, then empty or
        // not it holds the same terms as if each AND had been taken at once,
        // and otherwise the product of every pair finds it as it is.
        const bool leftWaits = left.gathering(), rightWaits = right.gathering();
        if ((!leftWaits && left.size() == 0) || (!rightWaits && right.size() == 0)) return TermSet(words_, size);
        // Sets: the AND with one term is the same from either side.
        if (!rightWaits && right.size() == 1) {
            const auto [term, hash] = right.onlyTerm();
            left.andTerm(term, hash);
            left.setRaw(size);
            return std::move(left);
        }
        if (!leftWaits && left.size() == 1) {
            const auto [term, hash] = left.onlyTerm();
            right.andTerm(term, hash);
            right.setRaw(size);
            return std::move(right);
        }
        TermSet result(words_, size);
        result.reserve(left.size() * right.size());
        left.forEach([&](const TermWord* l, std::uint64_t leftHash) {
            right.forEach([&](const TermWord* r, std::uint64_t rightHash) {
                // The union's hash from the literals that the right adds, or
                // from both hashes less the literals they share: whichever
                // lie in fewer words.
                std::size_t sharedWords = 0, addedWords = 0;
                TermWord contradictions = 0;
                for (std::size_t w = 0; w < words_; ++w) {
                    const TermWord both = l[w] | r[w];
                    scratch_[w] = both;
                    contradictions |= both & (both >> 1) & term_bits::kPlainLiterals;
                    shared_[sharedWords] = w;
                    sharedWords += (l[w] & r[w]) != 0;
                    added_[addedWords] = w;
                    addedWords += (r[w] & ~l[w]) != 0;
                }
                if (contradictions != 0) return;
                std::uint64_t hash = leftHash;
                if (sharedWords <= addedWords) {
                    hash ^= rightHash;
                    for (std::size_t k = 0; k < sharedWords; ++k) {
                        const TermWord part = l[shared_[k]] & r[shared_[k]];
                        hash ^= TermSet::hashOf(&part, 1, shared_[k]);
                    }
                } else {
                    for (std::size_t k = 0; k < addedWords; ++k) {
                        const TermWord part = r[added_[k]] & ~l[added_[k]];
                        hash ^= TermSet::hashOf(&part, 1, added_[k]);
                    }
                }
                result.append(scratch_.data(), hash);
            });
        });
        return result;
    }

    SequenceSop product(SequenceSop&& left, SequenceSop&& right, RawSize) {
        return SequenceSop::product(std::move(left), std::move(right));
    }

    TermSet sum(TermSet left, TermSet right, RawSize size) {
        left.orWith(std::move(right));
        left.setRaw(size);
        return left;
    }

    SequenceSop sum(SequenceSop&& left, SequenceSop&& right, RawSize) {
        return SequenceSop::sum(std::move(left), std::move(right));
    }

    // The complement as sets: the inverted literal of each one-literal term
    // is in every term, so only the other terms' choices are enumerated.
    TermSet setComplement(const SequenceSop& operand, RawSize size) {
        TermSet result(words_, size);
        std::vector<TermWord> base(words_, 0);
        if (operand.size() == 0) {
            result.append(base.data(), 0);
            return result;
        }
        if (size.terms == 0) return result;
        result.reserve(static_cast<std::size_t>(std::min(size.terms, kExpansionTermBudget)));
        std::uint64_t baseHash = 0;
        bool contradictory = false;
        std::vector<std::pair<std::size_t, std::uint64_t>> varying;  // the first literal and the length of each
        operand.forEachTerm([&](std::size_t first, std::uint64_t length) {
            if (length > 1) {
                varying.emplace_back(first, length);
                return;
            }
            const LiteralCode inverted = operand.literal(first) ^ 1u;
            if (term_bits::holds(base.data(), inverted)) return;
            contradictory = contradictory || term_bits::holds(base.data(), inverted ^ 1u);
            term_bits::add(base.data(), inverted);
            baseHash ^= TermSet::literalHash(inverted);
        });
        if (contradictory) return result;  // every term is
        std::vector<std::size_t> choice(varying.size(), 0);
        while (true) {
            std::copy(base.begin(), base.end(), scratch_.begin());
            std::uint64_t hash = baseHash;
            contradictory = false;
            for (std::size_t k = 0; k < varying.size() && !contradictory; ++k) {
                const LiteralCode inverted = operand.literal(varying[k].first + choice[k]) ^ 1u;
                if (term_bits::holds(scratch_.data(), inverted)) continue;
                contradictory = term_bits::holds(scratch_.data(), inverted ^ 1u);
                term_bits::add(scratch_.data(), inverted);
                hash ^= TermSet::literalHash(inverted);
            }
            if (!contradictory) result.append(scratch_.data(), hash);
            if (!nextChoice(choice, [&varying](std::size_t k) { return varying[k].second; })) return result;
        }
    }

    ExpansionPlan& plan_;
    const ExpansionBudget& budget_;
    std::vector<LiteralCode> codes_;  // of each signal of the plan, plain
    std::size_t words_;          // of a term over the expression's signals
    static constexpr std::uint32_t kNoSlot = UINT32_MAX;
    std::vector<Values> pool_;              // holders; a taken value leaves its optional empty
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> slots_;      // per node, its holder while some parent has yet to take it
    std::vector<TermWord> scratch_;         // a term being built
    std::vector<std::size_t> shared_, added_;  // the words where a product's terms share literals, or the right adds some
};

}  // namespace

SetExpansion expandForMinimizer(const ExpressionPtr& expr, const ExpansionBudget& budget) {
    ExpansionPlan plan = planExpansion(expr);
    SignalTable signals(plan.signalNames);
    TermList terms = Expander(plan, signals, budget).run().terms();
    return SetExpansion{std::move(signals), std::move(terms)};
}
