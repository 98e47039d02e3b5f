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
//   with one literal flipped. Every mergeable pair of live terms is kept in a
//   queue ordered by list position; the first live pair is the one to merge.
// Hashes only find candidates: every match is confirmed on the literals.
// A term's hash is the xor of one word per nonzero word of its set, so that
// flipping or adding a literal changes it in one step.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "synthesis/coded_sop.h"
#include "synthesis/expansion.h"

namespace {

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

std::uint64_t wordHash(TermWord word, std::size_t at, std::uint64_t salt) {
    return word == 0 ? 0 : mix(word ^ mix(at ^ salt));
}

constexpr std::uint64_t kTermSalt = 0;
constexpr std::uint64_t kSignalSalt = 0x5bd1e995ull;

std::uint64_t termHash(const TermWord* term, std::size_t words) {
    std::uint64_t hash = 0;
    for (std::size_t w = 0; w < words; ++w) hash ^= wordHash(term[w], w, kTermSalt);
    return hash;
}

// The hash of the set of signals a term tests, whatever their polarity.
std::uint64_t signalSetHash(const TermWord* term, std::size_t words) {
    std::uint64_t hash = 0;
    for (std::size_t w = 0; w < words; ++w) hash ^= wordHash(term_bits::signalsOf(term[w]), w, kSignalSalt);
    return hash;
}

// The hash of the term with word `at` changed to `word`.
std::uint64_t rehashed(std::uint64_t hash, const TermWord* term, std::size_t at, TermWord word) {
    return hash ^ wordHash(term[at], at, kTermSalt) ^ wordHash(word, at, kTermSalt);
}

std::uint64_t flippedHash(std::uint64_t hash, const TermWord* term, LiteralCode code) {
    return rehashed(hash, term, code / 64, term[code / 64] ^ term_bits::signalBitsOf(code));
}

// True when a and b are equal but for the polarity of the literal `code` of b.
bool mergeableAt(const TermWord* a, const TermWord* b, LiteralCode code, std::size_t words) {
    for (std::size_t w = 0; w < words; ++w) {
        const TermWord differ = a[w] ^ b[w];
        if (differ != (w == code / 64 ? term_bits::signalBitsOf(code) : 0)) return false;
    }
    return true;
}

class Minimizer {
public:
    explicit Minimizer(const TermList& entry) : entryWords_(entry.words()), common_(entryWords_, 0) {
        std::vector<std::size_t> kept;
        for (std::size_t t = 0; t < entry.size(); ++t) {
            if (!term_bits::contradictory(entry[t], entryWords_)) kept.push_back(t);
        }
        // Literals that every term holds take no part in any merge or cover:
        // they are set aside and put back at the end. The minimiser works on
        // the words that hold the others alone.
        if (!kept.empty()) common_.assign(entry[kept.front()], entry[kept.front()] + entryWords_);
        for (std::size_t t : kept) {
            for (std::size_t w = 0; w < entryWords_; ++w) common_[w] &= entry[t][w];
        }
        std::size_t end = 0;
        first_ = entryWords_;
        for (std::size_t t : kept) {
            for (std::size_t w = 0; w < entryWords_; ++w) {
                if ((entry[t][w] & ~common_[w]) == 0) continue;
                first_ = std::min(first_, w);
                end = std::max(end, w + 1);
            }
        }
        if (end == 0) first_ = 0;
        words_ = end - first_;
        terms_ = TermList(words_);
        std::vector<TermWord> own(words_);
        for (std::size_t t : kept) {
            for (std::size_t w = 0; w < words_; ++w) {
                own[w] = entry[t][first_ + w] & ~common_[first_ + w];
                if (own[w] != 0) signalCount_ = std::max<std::size_t>(signalCount_, highestSignal(own[w], w) + 1);
            }
            const std::uint64_t hash = termHash(own.data(), words_);
            if (findLive(own.data(), hash) == kNone) add(own.data(), hash);
        }
    }

    TermList run() {
        bool firstCycle = true;
        while (liveCount_ > 0) {
            bool changed = false;
            std::size_t merged = kNone;
            if (Pair pair; nextPair(pair)) {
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
        TermList result(entryWords_);
        result.reserve(liveCount_);
        for (std::size_t i = 0; i < terms_.size(); ++i) {
            if (!live_[i]) continue;
            TermWord* term = result.appendEmpty();
            std::copy(common_.begin(), common_.end(), term);
            for (std::size_t w = 0; w < words_; ++w) term[first_ + w] |= terms_[i][w];
        }
        return result;
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    using Pair = std::pair<std::size_t, std::size_t>;
    // A pair (i, j) queued as one word, i in the high half, so that words
    // order as pairs do; a list never holds 2^32 terms.
    static std::uint64_t packPair(std::size_t first, std::size_t second) {
        return (static_cast<std::uint64_t>(first) << 32) | static_cast<std::uint64_t>(second);
    }

    static std::size_t highestSignal(TermWord word, std::size_t at) {
        return (at * 64 + 63 - static_cast<std::size_t>(std::countl_zero(word))) / 2;
    }

    // The live term equal to term, or kNone.
    std::size_t findLive(const TermWord* term, std::uint64_t hash) const {
        const auto bucket = byHash_.find(hash);
        if (bucket == byHash_.end()) return kNone;
        for (std::size_t index : bucket->second) {
            if (term_bits::equal(terms_[index], term, words_)) return index;
        }
        return kNone;
    }

    // Appends a term at the end of the list and queues its pairs with the
    // live terms before it; `term` must not point into the list.
    std::size_t add(const TermWord* term, std::uint64_t hash) {
        const std::size_t index = terms_.size();
        // Only a live term over the same signals can merge with this one.
        const std::uint64_t signals = signalSetHash(term, words_);
        if (termsOverSignals_[signals]++ > 0) {
            term_bits::forEachLiteral(term, words_, [&](LiteralCode code) {
                const auto bucket = byHash_.find(flippedHash(hash, term, code));
                if (bucket == byHash_.end()) return;
                for (std::size_t partner : bucket->second) {
                    if (mergeableAt(terms_[partner], term, code, words_)) pairs_.push(packPair(partner, index));
                }
            });
        }
        const std::size_t size = term_bits::literalCount(term, words_);
        TermWord signature = 0;  // one bit per literal, modulo 64
        for (std::size_t w = 0; w < words_; ++w) signature |= term[w];
        sizes_.push_back(size);
        signatures_.push_back(signature);
        hashes_.push_back(hash);
        signalSetHashes_.push_back(signals);
        live_.push_back(true);
        ScanBucket& bucket = scanBySize_[size];
        slots_.push_back(bucket.entries.size());
        bucket.entries.push_back(ScanEntry{signature, index});
        terms_.append(term);
        byHash_[hash].push_back(index);
        ++liveCount_;
        return index;
    }

    void remove(std::size_t index) {
        live_[index] = false;
        --liveCount_;
        auto bucket = byHash_.find(hashes_[index]);
        std::vector<std::size_t>& indices = bucket->second;
        indices.erase(std::find(indices.begin(), indices.end(), index));
        if (indices.empty()) byHash_.erase(bucket);
        const auto signals = termsOverSignals_.find(signalSetHashes_[index]);
        if (--signals->second == 0) termsOverSignals_.erase(signals);

        const auto found = scanBySize_.find(sizes_[index]);
        ScanBucket& scan = found->second;
        scan.entries[slots_[index]].index = kRemoved;
        if (++scan.removed * 2 > scan.entries.size()) {
            std::erase_if(scan.entries, [](const ScanEntry& entry) { return entry.index == kRemoved; });
            for (std::size_t slot = 0; slot < scan.entries.size(); ++slot) slots_[scan.entries[slot].index] = slot;
            scan.removed = 0;
            if (scan.entries.empty()) scanBySize_.erase(found);
        }
    }

    // The first pair of live terms that merge; pairs with a removed term are dropped on the way.
    bool nextPair(Pair& pair) {
        while (!pairs_.empty()) {
            pair = Pair{pairs_.top() >> 32, pairs_.top() & 0xFFFFFFFFu};
            pairs_.pop();
            if (live_[pair.first] && live_[pair.second]) return true;
        }
        return false;
    }

    // Removes the pair and appends its merged term unless a live term equals
    // it; gives the appended term's index, or kNone.
    std::size_t merge(std::size_t first, std::size_t second) {
        // The pair differs in the two literals of one signal; the merged term has neither.
        std::vector<TermWord> merged(terms_[first], terms_[first] + words_);
        for (std::size_t w = 0; w < words_; ++w) merged[w] &= ~(terms_[first][w] ^ terms_[second][w]);
        remove(first);
        remove(second);
        const std::uint64_t hash = termHash(merged.data(), words_);
        if (findLive(merged.data(), hash) != kNone) return kNone;
        return add(merged.data(), hash);
    }

    bool covers(std::size_t subset, std::size_t superset) const {
        return sizes_[subset] < sizes_[superset] && (signatures_[subset] & ~signatures_[superset]) == 0 &&
               term_bits::within(terms_[subset], terms_[superset], words_);
    }

    // Drops every live term that has a proper subset among the live terms.
    bool absorbAll() {
        std::vector<std::size_t> bySize;
        for (std::size_t i = 0; i < terms_.size(); ++i) {
            if (live_[i]) bySize.push_back(i);
        }
        std::stable_sort(bySize.begin(), bySize.end(),
                         [this](std::size_t a, std::size_t b) { return sizes_[a] < sizes_[b]; });
        std::vector<std::size_t> absorbed;
        std::size_t shorter = 0;  // bySize[0, shorter) are the terms shorter than the current one
        for (std::size_t k = 0; k < bySize.size(); ++k) {
            const std::size_t candidate = bySize[k];
            while (sizes_[bySize[shorter]] < sizes_[candidate]) ++shorter;
            for (std::size_t s = 0; s < shorter; ++s) {
                if (covers(bySize[s], candidate)) {
                    absorbed.push_back(candidate);
                    break;
                }
            }
        }
        for (std::size_t index : absorbed) remove(index);
        return !absorbed.empty();
    }

    bool absorbSupersetsOf(std::size_t merged) {
        const std::size_t size = sizes_[merged];
        const TermWord signature = signatures_[merged];
        std::vector<std::size_t> absorbed;
        for (auto bucket = scanBySize_.upper_bound(size); bucket != scanBySize_.end(); ++bucket) {
            const std::vector<ScanEntry>& entries = bucket->second.entries;
            if (bucket->first == size + 1 && 2 * (signalCount_ - size) < entries.size()) {
                oneLiteralSupersetsOf(merged, absorbed);
                continue;
            }
            for (const ScanEntry& entry : entries) {
                if (entry.index != kRemoved && (signature & ~entry.signature) == 0 && covers(merged, entry.index)) {
                    absorbed.push_back(entry.index);
                }
            }
        }
        for (std::size_t index : absorbed) {
            if (live_[index]) remove(index);  // found twice only through a hash collision
        }
        return !absorbed.empty();
    }

    // The live terms of one literal more than the merged term that contain
    // it, looked up by hash where there are fewer such terms to try than live
    // terms of that size to scan.
    void oneLiteralSupersetsOf(std::size_t merged, std::vector<std::size_t>& absorbed) const {
        const TermWord* term = terms_[merged];
        for (LiteralCode code = 0; code < 2 * signalCount_; ++code) {
            const std::size_t at = code / 64;
            if ((term[at] & term_bits::signalBitsOf(code)) != 0) continue;
            const auto bucket = byHash_.find(rehashed(hashes_[merged], term, at, term[at] | term_bits::bitOf(code)));
            if (bucket == byHash_.end()) continue;
            for (std::size_t index : bucket->second) {
                if (sizes_[index] == sizes_[merged] + 1 && covers(merged, index)) absorbed.push_back(index);
            }
        }
    }

    // The live terms' signatures by term size, packed for the scan for the
    // supersets of each merged term; removed entries are marked, and swept
    // once they make half of their bucket.
    struct ScanEntry {
        TermWord signature;
        std::size_t index;  // kRemoved once the term is removed
    };
    struct ScanBucket {
        std::vector<ScanEntry> entries;
        std::size_t removed = 0;
    };
    static constexpr std::size_t kRemoved = static_cast<std::size_t>(-1);

    std::size_t entryWords_;
    std::size_t first_ = 0;  // the first word of the terms' own literals
    std::size_t words_ = 0;  // from there on
    TermList terms_;         // their own literals, in list order; removed terms stay, marked not live
    std::vector<std::size_t> sizes_;
    std::vector<TermWord> signatures_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint64_t> signalSetHashes_;
    std::unordered_map<std::uint64_t, std::size_t> termsOverSignals_;  // live terms by signal-set hash
    std::vector<TermWord> common_;  // the literals set aside, in the words of the entry
    std::vector<bool> live_;
    std::size_t liveCount_ = 0;
    std::size_t signalCount_ = 0;  // above the highest signal number of any term
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> byHash_;  // live terms only
    std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<std::uint64_t>> pairs_;
    std::map<std::size_t, ScanBucket> scanBySize_;
    std::vector<std::size_t> slots_;  // per term: its entry in the bucket of its size
};

}  // namespace

TermList minimizeCoded(const TermList& sop) {
    return Minimizer(sop).run();
}

SumOfProducts minimizeSumOfProducts(const RawSop& sop) {
    const SignalTable signals = signalTableOf(sop);
    return signals.decode(minimizeCoded(termListOf(signals.encode(sop), signals.termWords())));
}
