// The minimiser, by cycles: merge the first mergeable pair of the list (in
// the order of the pairs (i, j), i < j), append the merged term at the end
// unless it is already present, then drop every term that another covers.
//
// The pair scan and the absorption pass are not run as written; two facts
// give the same list with far less work:
// - All terms are normalised and distinct, so one term covers another only
//   as a proper subset, and covering is transitive. An absorption pass
//   therefore drops exactly the terms that have a proper subset in the list
//   at its start. After the first pass no term covers another, so in each
//   later cycle only the newly merged term can cover anything, and nothing
//   can cover it (it is a proper subset of a term that nothing covered).
// - Two normalised terms merge exactly when they agree everywhere but in the
//   polarity of one literal, so a term's partners are found by hashing it
//   with one literal flipped, among the literals that may have a partner
//   (LiteralClasses). Every pair that the hashes find is kept in a queue
//   ordered by list position; the first live pair that merges is the one.
// Hashes only find candidates: every match is confirmed on the literals. The
// supersets of a term are found through the live terms that hold, or lack,
// each class of its literals (LiteralColumns). Words whose literals a
// literal of an earlier word stands for are left out and restored at the
// end; the classes are exact, so no term need be looked at to leave a word
// out.
// A term's hash is the xor of one word per nonzero word of its set, so that
// flipping or adding a literal changes it in one step.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "synthesis/coded_sop.h"
#include "synthesis/expansion.h"
#include "ir/hash_key.h"
#include "synthesis/hash_slots.h"
#include "synthesis/literal_columns.h"

namespace {

using hash_key::mix;

// The hash of a term is the xor of one word per nonzero word of its set,
// each mixed with a keyed salt of its place.
class WordHashes {
public:
    WordHashes(std::size_t words, std::uint64_t salt) : salts_(words) {
        for (std::size_t w = 0; w < words; ++w) salts_[w] = hash_key::keyed(w ^ salt);
    }

    std::uint64_t of(TermWord word, std::size_t at) const { return word == 0 ? 0 : mix(word ^ salts_[at]); }

    std::uint64_t ofTerm(const TermWord* term) const {
        std::uint64_t hash = 0;
        for (std::size_t w = 0; w < salts_.size(); ++w) hash ^= of(term[w], w);
        return hash;
    }

    // Of the set of signals a term tests, whatever their polarity.
    std::uint64_t ofSignals(const TermWord* term) const {
        std::uint64_t hash = 0;
        for (std::size_t w = 0; w < salts_.size(); ++w) hash ^= of(term_bits::signalsOf(term[w]), w);
        return hash;
    }

    // Calls visit(flipped) for each literal of the term within `among`, with
    // `flipped` the hash of the term with that literal's polarity flipped.
    template <typename Visit>
    void forEachFlip(const TermWord* term, const TermWord* among, std::uint64_t hash, Visit&& visit) const {
        for (std::size_t w = 0; w < salts_.size(); ++w) {
            if ((term[w] & among[w]) == 0) continue;
            const std::uint64_t others = hash ^ of(term[w], w);
            for (TermWord rest = term[w] & among[w]; rest != 0; rest &= rest - 1) {
                const auto bit = static_cast<LiteralCode>(std::countr_zero(rest));
                visit(others ^ of(term[w] ^ term_bits::signalBitsOf(bit), w));
            }
        }
    }

private:
    std::vector<std::uint64_t> salts_;
};

constexpr std::uint64_t kTermSalt = 0;
constexpr std::uint64_t kSignalSalt = 0x5bd1e995ull;

// True when a and b are equal but for the polarity of one signal whose
// literals are both in `flippable`.
bool mergeable(const TermWord* a, const TermWord* b, const TermWord* flippable, std::size_t words) {
    bool differed = false;
    for (std::size_t w = 0; w < words; ++w) {
        const TermWord differ = a[w] ^ b[w];
        if (differ == 0) continue;
        // Both literals of one signal: a holds one, b the other, as no term holds both.
        if (differed || differ != term_bits::signalBitsOf(static_cast<LiteralCode>(std::countr_zero(differ))) ||
            (differ & ~flippable[w]) != 0) {
            return false;
        }
        differed = true;
    }
    return differed;
}

// The pairs (i, j), i < j, that may merge, in the order of i then j. A pair
// is queued when its second term is appended, so each term's partners arrive
// in list order and a plain list per term keeps them sorted; the next pair
// is the first live one of the first term that has partners left.
class PairQueue {
public:
    using Pair = std::pair<std::size_t, std::size_t>;

    // `second` must be the latest term of the list.
    void push(std::size_t first, std::size_t second) {
        if (partners_.size() <= first) partners_.resize(first + 1);
        Partners& partners = partners_[first];
        const auto node = static_cast<std::uint32_t>(nodes_.size());
        nodes_.push_back(Node{static_cast<std::uint32_t>(second), kNone});
        (partners.first == kNone ? partners.first : nodes_[partners.last].next) = node;
        partners.last = node;
        if (pending_.size() <= first / 64) pending_.resize(first / 64 + 1, 0);
        pending_[first / 64] |= bitOf(first);
        lowest_ = std::min(lowest_, first / 64);
    }

    // The first pair of live terms; pairs with a removed term are dropped on the way.
    bool pop(const std::vector<bool>& live, Pair& pair) {
        for (; lowest_ < pending_.size(); ++lowest_) {
            while (pending_[lowest_] != 0) {
                const std::size_t first = lowest_ * 64 + static_cast<std::size_t>(std::countr_zero(pending_[lowest_]));
                Partners& partners = partners_[first];
                while (live[first] && partners.first != kNone && !live[nodes_[partners.first].second]) {
                    partners.first = nodes_[partners.first].next;
                }
                if (live[first] && partners.first != kNone) {
                    pair = Pair{first, nodes_[partners.first].second};
                    partners.first = nodes_[partners.first].next;
                    return true;
                }
                partners = Partners{};
                pending_[lowest_] &= ~bitOf(first);
            }
        }
        return false;
    }

private:
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
    static TermWord bitOf(std::size_t term) { return TermWord{1} << (term % 64); }
    // Each term's later partners, in the order they came, as a list through nodes_.
    struct Node {
        std::uint32_t second;
        std::uint32_t next;
    };
    struct Partners {
        std::uint32_t first = kNone;  // those before are taken or removed
        std::uint32_t last = kNone;
    };
    std::vector<Node> nodes_;
    std::vector<Partners> partners_;
    std::vector<TermWord> pending_;  // one bit per term that may have partners left
    std::size_t lowest_ = 0;         // the first word of pending_ that may not be zero
};

class Minimizer {
public:
    explicit Minimizer(const TermList& entry) : entryWords_(entry.words()), common_(entryWords_, ~TermWord{0}) {
        // Literals that every term holds take no part in any merge or cover:
        // they are set aside and put back at the end. The minimiser works on
        // the words that hold the others alone, less the words it can restore.
        std::vector<std::size_t> kept;
        std::vector<TermWord> held(entryWords_, 0);
        TermWord* common = common_.data();
        TermWord* heldLiterals = held.data();
        for (std::size_t t = 0; t < entry.size(); ++t) {
            const TermWord* term = entry[t];
            if (term_bits::contradictory(term, entryWords_)) continue;
            kept.push_back(t);
            for (std::size_t w = 0; w < entryWords_; ++w) {
                common[w] &= term[w];
                heldLiterals[w] |= term[w];
            }
        }
        if (kept.empty()) common_.assign(entryWords_, 0);
        std::vector<std::size_t> candidateWords;
        std::vector<TermWord> literals;
        for (std::size_t w = 0; w < entryWords_; ++w) {
            if ((held[w] & ~common_[w]) == 0) continue;
            candidateWords.push_back(w);
            literals.push_back(held[w] & ~common_[w]);
        }
        std::vector<TermWord> own(candidateWords.size());
        auto ownLiterals = [&](std::size_t t, const std::vector<std::size_t>& words) {
            for (std::size_t w = 0; w < words.size(); ++w) own[w] = entry[t][words[w]] & ~common_[words[w]];
        };

        LiteralClasses classes(candidateWords.size());
        for (std::size_t t : kept) {
            ownLiterals(t, candidateWords);
            classes.separate(own.data());
        }
        // Words all of whose parts repeat classes of earlier words are left out.
        std::vector<LiteralClasses::Repeat> repeats = classes.repeatedWords(literals);
        std::vector<bool> restored(candidateWords.size(), false);
        for (const LiteralClasses::Repeat& repeat : repeats) restored[repeat.word] = true;
        std::vector<std::size_t> keptAt(candidateWords.size(), 0);
        for (std::size_t w = 0; w < candidateWords.size(); ++w) {
            keptAt[w] = ownWords_.size();
            if (!restored[w]) ownWords_.push_back(candidateWords[w]);
        }
        noteRestores(repeats, candidateWords, keptAt);
        words_ = ownWords_.size();
        termHashes_ = WordHashes(words_, kTermSalt);
        signalHashes_ = WordHashes(words_, kSignalSalt);
        // The classes' literals on the words kept.
        auto keptWords = [&](const std::vector<TermWord>& all) {
            std::vector<TermWord> result;
            for (std::size_t w = 0; w < all.size(); ++w) {
                if (!restored[w]) result.push_back(all[w]);
            }
            return result;
        };
        literals = keptWords(literals);

        // Each class of literals that the terms hold together gets a column.
        // A class that most terms hold narrows a search little, and its
        // column of holders would cost every term that holds it: it gets
        // the column of the terms that lack it, when searches ask for it.
        std::vector<std::uint32_t> classOf;
        const std::vector<std::uint32_t> allClasses = classes.classOfLiterals();
        for (std::size_t w = 0; w < candidateWords.size(); ++w) {
            if (!restored[w]) classOf.insert(classOf.end(), allClasses.begin() + 64 * w, allClasses.begin() + 64 * (w + 1));
        }
        // A merge partner holds the flipped literal, which some term must
        // hold. A literal that a word left out comes with, or its complement,
        // has no partner, and the terms here, without that word, would not
        // show it.
        flippable_ = keptWords(classes.loneLiterals());
        for (std::size_t w = 0; w < words_; ++w) flippable_[w] &= term_bits::complementsOf(literals[w]);
        for (const RestoredClass& restore : restoredClasses_) {
            flippable_[restore.fromWord] &= ~(restore.fromLiteral | term_bits::complementsOf(restore.fromLiteral));
        }

        terms_ = TermList(words_);
        terms_.reserve(kept.size());
        // Each merge removes two live terms and adds one at most: the list
        // never holds twice the terms that enter, nor more live ones.
        byHash_ = HashSlots<std::uint32_t>(kept.size());
        columns_.emplace(words_, 2 * kept.size(), std::move(classOf), classes.holders(), kept.size() / 2);
        for (std::size_t t : kept) {
            ownLiterals(t, ownWords_);
            const std::uint64_t hash = termHashes_.ofTerm(own.data());
            if (findLive(own.data(), hash) == kNone) add(own.data(), hash, signalHashes_.ofSignals(own.data()));
        }
    }

    TermList run() {
        bool firstCycle = true;
        while (liveCount_ > 0) {
            bool changed = false;
            std::size_t merged = kNone;
            // A pair is queued on its hashes alone and confirmed when it
            // comes up. The literals of a word left out differ where a
            // literal that is not flippable differs, which these terms show.
            Pair pair;
            bool found = false;
            while (!found && pairs_.pop(live_, pair)) {
                found = mergeable(terms_[pair.first], terms_[pair.second], flippable_.data(), words_);
            }
            if (found) {
                merged = merge(pair.first, pair.second);
                changed = true;
            }
            if (firstCycle) {
                changed |= absorbAll();
            } else if (merged != kNone) {
                changed |= absorbSupersetsOf(merged);
            }
            firstCycle = false;
            if (!changed) break;
        }
        return liveTerms();
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    using Pair = PairQueue::Pair;

    // The live terms in order, with the literals set aside and the words left out.
    TermList liveTerms() const {
        TermList result(entryWords_);
        result.reserve(liveCount_);
        for (std::size_t i = 0; i < terms_.size(); ++i) {
            if (!live_[i]) continue;
            TermWord* term = result.appendEmpty();
            std::copy(common_.begin(), common_.end(), term);
            for (std::size_t w = 0; w < words_; ++w) term[ownWords_[w]] |= terms_[i][w];
            forEachRestored(terms_[i], [&](std::size_t begin, const RestoredClass& restored) {
                const std::uint32_t* words = restoredWords_.data();
                const TermWord* literals = restoredLiterals_.data();
                for (std::size_t r = begin; r < restored.end; ++r) term[words[r]] |= literals[r];
            });
        }
        return result;
    }

    // Calls visit(begin, restored) for each class of parts of left-out
    // words that the term holds, its parts from `begin`.
    template <typename Visit>
    void forEachRestored(const TermWord* term, Visit&& visit) const {
        std::size_t begin = 0;
        for (const RestoredClass& restored : restoredClasses_) {
            if ((term[restored.fromWord] & restored.fromLiteral) != 0) visit(begin, restored);
            begin = restored.end;
        }
    }

    // Notes the repeated parts of the words left out, those of one class
    // together, so that a term's restored words cost the parts it holds;
    // `keptAt` gives the own word of each candidate word.
    void noteRestores(std::vector<LiteralClasses::Repeat>& repeats, const std::vector<std::size_t>& candidateWords,
                      const std::vector<std::size_t>& keptAt) {
        for (LiteralClasses::Repeat& repeat : repeats) repeat.fromWord = keptAt[repeat.fromWord];
        std::stable_sort(repeats.begin(), repeats.end(), [](const auto& a, const auto& b) {
            return a.fromWord != b.fromWord ? a.fromWord < b.fromWord : a.fromLiteral < b.fromLiteral;
        });
        restoredWords_.reserve(repeats.size());
        restoredLiterals_.reserve(repeats.size());
        for (std::size_t r = 0; r < repeats.size(); ++r) {
            const LiteralClasses::Repeat& repeat = repeats[r];
            if (r == 0 || repeat.fromWord != repeats[r - 1].fromWord || repeat.fromLiteral != repeats[r - 1].fromLiteral) {
                restoredClasses_.push_back(RestoredClass{repeat.fromWord, repeat.fromLiteral, r, 0});
            }
            ++restoredClasses_.back().end;
            restoredClasses_.back().literals += static_cast<std::size_t>(std::popcount(repeat.literals));
            restoredWords_.push_back(static_cast<std::uint32_t>(candidateWords[repeat.word]));
            restoredLiterals_.push_back(repeat.literals);
        }
    }

    // The live term equal to term, or kNone.
    std::size_t findLive(const TermWord* term, std::uint64_t hash) const {
        std::size_t found = kNone;
        byHash_.forEach(hash, [&](std::size_t index) {
            if (term_bits::equal(terms_[index], term, words_)) found = index;
        });
        return found;
    }

    // Appends a term at the end of the list and queues its pairs with the
    // live terms before it; `term` must not point into the list.
    std::size_t add(const TermWord* term, std::uint64_t hash, std::uint64_t signals) {
        const std::size_t index = terms_.size();
        // Only a live term over the same signals can merge with this one.
        if (termsOverSignals_[signals]++ > 0) {
            // All hashes first, so that the look-ups do not wait on each other.
            flips_.clear();
            termHashes_.forEachFlip(term, flippable_.data(), hash, [&](std::uint64_t flipped) { flips_.push_back(flipped); });
            for (std::uint64_t flipped : flips_) {
                byHash_.forEach(flipped, [&](std::size_t partner) { pairs_.push(partner, index); });
            }
        }
        hashes_.push_back(hash);
        signalSetHashes_.push_back(signals);
        live_.push_back(true);
        columns_->add(index, term);
        terms_.append(term);
        byHash_.insert(hash, static_cast<std::uint32_t>(index));
        ++liveCount_;
        return index;
    }

    void remove(std::size_t index) {
        live_[index] = false;
        --liveCount_;
        byHash_.erase(hashes_[index], static_cast<std::uint32_t>(index));
        const auto signals = termsOverSignals_.find(signalSetHashes_[index]);
        if (--signals->second == 0) termsOverSignals_.erase(signals);
        columns_->remove(index, terms_[index]);
    }

    // Removes the pair and appends its merged term unless a live term equals
    // it; gives the appended term's index, or kNone.
    std::size_t merge(std::size_t first, std::size_t second) {
        // The pair differs in the two literals of one signal; the merged term has neither.
        merged_.resize(words_);
        std::size_t changed = 0;
        for (std::size_t w = 0; w < words_; ++w) {
            merged_[w] = terms_[first][w] & terms_[second][w];
            if (merged_[w] != terms_[first][w]) changed = w;
        }
        // Only that word's part of the hashes changes.
        const TermWord before = terms_[first][changed];
        const std::uint64_t hash =
            hashes_[first] ^ termHashes_.of(before, changed) ^ termHashes_.of(merged_[changed], changed);
        const std::uint64_t signals = signalSetHashes_[first] ^
                                      signalHashes_.of(term_bits::signalsOf(before), changed) ^
                                      signalHashes_.of(term_bits::signalsOf(merged_[changed]), changed);
        remove(first);
        remove(second);
        if (findLive(merged_.data(), hash) != kNone) return kNone;
        return add(merged_.data(), hash, signals);
    }

    // Drops every live term that has a proper subset among the live terms.
    // Shorter terms first: a term that a shorter one covers needs no search
    // of its own, as whatever it covers the shorter one covers too; and the
    // longest terms cover nothing.
    bool absorbAll() {
        std::vector<std::size_t> bySize, sizes(terms_.size(), 0);
        for (std::size_t i = 0; i < terms_.size(); ++i) {
            if (!live_[i]) continue;
            bySize.push_back(i);
            for (std::size_t w = 0; w < words_; ++w) {
                if (terms_[i][w] != 0) sizes[i] += static_cast<std::size_t>(std::popcount(terms_[i][w]));
            }
            // The literals of the words left out count too, so that terms
            // of one size stay alike whatever words their classes span.
            forEachRestored(terms_[i], [&](std::size_t, const RestoredClass& restored) { sizes[i] += restored.literals; });
        }
        std::stable_sort(bySize.begin(), bySize.end(),
                         [&sizes](std::size_t a, std::size_t b) { return sizes[a] < sizes[b]; });
        std::vector<bool> covered(terms_.size(), false);
        std::vector<std::size_t> absorbed, found;
        for (std::size_t subset : bySize) {
            if (sizes[subset] == sizes[bySize.back()]) break;
            if (covered[subset]) continue;
            found.clear();
            columns_->supersetsOf(subset, terms_, found);
            for (std::size_t index : found) {
                if (covered[index]) continue;
                covered[index] = true;
                absorbed.push_back(index);
            }
        }
        for (std::size_t index : absorbed) remove(index);
        return !absorbed.empty();
    }

    bool absorbSupersetsOf(std::size_t merged) {
        std::vector<std::size_t> absorbed;
        columns_->supersetsOf(merged, terms_, absorbed);
        for (std::size_t index : absorbed) remove(index);
        return !absorbed.empty();
    }

    std::size_t entryWords_;
    std::vector<std::size_t> ownWords_;  // the words of the entry that hold the terms' own literals
    std::size_t words_ = 0;              // their count, the words of a term here
    TermList terms_;                     // their own literals, in list order; removed terms stay, marked not live
    WordHashes termHashes_{0, kTermSalt};
    WordHashes signalHashes_{0, kSignalSalt};
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint64_t> signalSetHashes_;
    std::unordered_map<std::uint64_t, std::size_t> termsOverSignals_;  // live terms by signal-set hash
    std::vector<TermWord> common_;  // the literals set aside, in the words of the entry
    // Parts of the words of the entry left out, by class: a term holds the
    // parts of a class when it holds `fromLiteral` in its own word
    // `fromWord`. The parts lie in restoredWords_ and restoredLiterals_ up
    // to `end`, and hold `literals` literals.
    struct RestoredClass {
        std::size_t fromWord;
        TermWord fromLiteral;
        std::size_t end;
        std::size_t literals;
    };
    std::vector<RestoredClass> restoredClasses_;
    std::vector<std::uint32_t> restoredWords_;  // the entry word of each part
    std::vector<TermWord> restoredLiterals_;

    std::vector<bool> live_;
    std::size_t liveCount_ = 0;
    HashSlots<std::uint32_t> byHash_;  // the live terms, never more than the terms that enter
    PairQueue pairs_;
    std::optional<LiteralColumns> columns_;  // live terms only
    std::vector<TermWord> flippable_;     // the literals where a term may have a merge partner
    std::vector<std::uint64_t> flips_;  // the work list of add(): hashes of the term with a literal flipped
    std::vector<TermWord> merged_;     // the work term of merge()
};

}  // namespace

TermList minimizeCoded(TermList sop) {
    Minimizer minimizer(sop);
    sop = TermList();
    return minimizer.run();
}

SumOfProducts minimizeSumOfProducts(const RawSop& sop) {
    const SignalTable signals = signalTableOf(sop);
    return signals.decode(minimizeCoded(termListOf(signals.encode(sop), signals.termWords())));
}
