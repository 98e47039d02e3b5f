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
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "synthesis/coded_sop.h"
#include "synthesis/expansion.h"
#include "synthesis/term_inclusion.h"

namespace {

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Order-free hash of a term: the xor of one random word per literal.
std::uint64_t literalHash(LiteralCode code) {
    return mix(code);
}

std::uint64_t termHash(const CodedTerm& term) {
    std::uint64_t hash = 0;
    for (LiteralCode code : term) hash ^= literalHash(code);
    return hash;
}

// The hash of the set of signals a term tests, whatever their polarity.
std::uint64_t signalSetHash(const CodedTerm& term) {
    std::uint64_t hash = 0;
    for (LiteralCode code : term) hash ^= mix(~std::uint64_t{code / 2});
    return hash;
}

std::uint64_t flippedHash(std::uint64_t hash, LiteralCode code) {
    return hash ^ literalHash(code) ^ literalHash(code ^ 1u);
}

// Sorts the literals and drops repeats; false when a signal occurs in both
// polarities (a literal and its complement are adjacent codes).
bool normalizeCoded(CodedTerm& term) {
    if (!std::is_sorted(term.begin(), term.end())) std::sort(term.begin(), term.end());
    term.erase(std::unique(term.begin(), term.end()), term.end());
    for (std::size_t i = 1; i < term.size(); ++i) {
        if ((term[i] ^ term[i - 1]) == 1u) return false;
    }
    return true;
}

// True when a and b are equal but for the polarity of the literal at position.
bool mergeableAt(const CodedTerm& a, const CodedTerm& b, std::size_t position) {
    if (a.size() != b.size() || (a[position] ^ b[position]) != 1u) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (i != position && a[i] != b[i]) return false;
    }
    return true;
}

// Keeps, in place, the codes of sorted `kept` that sorted `other` holds too
// (holds: true) or lacks (holds: false).
void filterSorted(CodedTerm& kept, const CodedTerm& other, bool holds) {
    auto in = other.begin();
    auto out = kept.begin();
    for (LiteralCode code : kept) {
        while (in != other.end() && *in < code) ++in;
        if ((in != other.end() && *in == code) == holds) *out++ = code;
    }
    kept.erase(out, kept.end());
}

class Minimizer {
public:
    explicit Minimizer(CodedSop entry) {
        std::erase_if(entry, [](CodedTerm& term) { return !normalizeCoded(term); });
        // Literals that every term holds take no part in any merge or cover:
        // they are set aside and put back at the end.
        if (!entry.empty()) common_ = entry.front();
        for (const CodedTerm& term : entry) {
            if (common_.empty()) break;
            filterSorted(common_, term, true);
        }
        for (CodedTerm& term : entry) {
            if (!common_.empty()) filterSorted(term, common_, false);
            if (!term.empty()) signalCount_ = std::max<std::size_t>(signalCount_, term.back() / 2 + 1);
            const std::uint64_t hash = termHash(term);
            if (findLive(term, hash) == kNone) add(std::move(term), hash);
        }
    }

    CodedSop run() {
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
        CodedSop result;
        result.reserve(liveCount_);
        for (std::size_t i = 0; i < terms_.size(); ++i) {
            if (!live_[i]) continue;
            if (common_.empty()) {
                result.push_back(std::move(terms_[i]));
                continue;
            }
            CodedTerm& term = result.emplace_back();
            term.reserve(terms_[i].size() + common_.size());
            std::merge(terms_[i].begin(), terms_[i].end(), common_.begin(), common_.end(), std::back_inserter(term));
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

    // The live term equal to term, or kNone.
    std::size_t findLive(const CodedTerm& term, std::uint64_t hash) const {
        const auto bucket = byHash_.find(hash);
        if (bucket == byHash_.end()) return kNone;
        for (std::size_t index : bucket->second) {
            if (terms_[index] == term) return index;
        }
        return kNone;
    }

    // Appends a term at the end of the list and queues its pairs with the live terms before it.
    std::size_t add(CodedTerm term, std::uint64_t hash) {
        const std::size_t index = terms_.size();
        // Only a live term over the same signals can merge with this one.
        const std::uint64_t signals = signalSetHash(term);
        const bool partnersPossible = termsOverSignals_[signals]++ > 0;
        for (std::size_t position = 0; partnersPossible && position < term.size(); ++position) {
            const auto bucket = byHash_.find(flippedHash(hash, term[position]));
            if (bucket == byHash_.end()) continue;
            for (std::size_t partner : bucket->second) {
                if (mergeableAt(terms_[partner], term, position)) pairs_.push(packPair(partner, index));
            }
        }
        inclusion_.add(term);
        hashes_.push_back(hash);
        signalSetHashes_.push_back(signals);
        live_.push_back(true);
        ScanBucket& bucket = scanBySize_[term.size()];
        slots_.push_back(bucket.entries.size());
        bucket.entries.push_back(ScanEntry{inclusion_.signature(index), index});
        terms_.push_back(std::move(term));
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

        const auto found = scanBySize_.find(terms_[index].size());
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
        const CodedTerm& a = terms_[first];
        const CodedTerm& b = terms_[second];
        std::size_t position = 0;
        while (a[position] == b[position]) ++position;
        CodedTerm merged;
        merged.reserve(a.size() - 1);
        merged.insert(merged.end(), a.begin(), a.begin() + static_cast<std::ptrdiff_t>(position));
        merged.insert(merged.end(), a.begin() + static_cast<std::ptrdiff_t>(position) + 1, a.end());
        remove(first);
        remove(second);
        const std::uint64_t hash = termHash(merged);
        if (findLive(merged, hash) != kNone) return kNone;
        return add(std::move(merged), hash);
    }

    bool covers(std::size_t subset, std::size_t superset) const {
        return inclusion_.properSubset(terms_, subset, superset);
    }

    // Drops every live term that has a proper subset among the live terms.
    bool absorbAll() {
        std::vector<std::size_t> bySize;
        for (std::size_t i = 0; i < terms_.size(); ++i) {
            if (live_[i]) bySize.push_back(i);
        }
        std::stable_sort(bySize.begin(), bySize.end(),
                         [this](std::size_t a, std::size_t b) { return terms_[a].size() < terms_[b].size(); });
        std::vector<std::size_t> absorbed;
        std::size_t shorter = 0;  // bySize[0, shorter) are the terms shorter than the current one
        for (std::size_t k = 0; k < bySize.size(); ++k) {
            const std::size_t candidate = bySize[k];
            while (terms_[bySize[shorter]].size() < terms_[candidate].size()) ++shorter;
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
        const std::size_t size = terms_[merged].size();
        const std::uint64_t signature = inclusion_.signature(merged);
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
        const CodedTerm& term = terms_[merged];
        std::size_t at = 0;
        for (LiteralCode code = 0; code < 2 * signalCount_; ++code) {
            while (at < term.size() && term[at] / 2 < code / 2) ++at;
            if (at < term.size() && term[at] / 2 == code / 2) continue;
            const auto bucket = byHash_.find(hashes_[merged] ^ literalHash(code));
            if (bucket == byHash_.end()) continue;
            for (std::size_t index : bucket->second) {
                if (terms_[index].size() == term.size() + 1 && covers(merged, index)) absorbed.push_back(index);
            }
        }
    }

    // The live terms' signatures by term size, packed for the scan for the
    // supersets of each merged term; removed entries are marked, and swept
    // once they make half of their bucket.
    struct ScanEntry {
        std::uint64_t signature;
        std::size_t index;  // kRemoved once the term is removed
    };
    struct ScanBucket {
        std::vector<ScanEntry> entries;
        std::size_t removed = 0;
    };
    static constexpr std::size_t kRemoved = static_cast<std::size_t>(-1);

    std::vector<CodedTerm> terms_;  // in list order; removed terms stay, marked not live
    TermInclusion inclusion_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint64_t> signalSetHashes_;
    std::unordered_map<std::uint64_t, std::size_t> termsOverSignals_;  // live terms by signal-set hash
    CodedTerm common_;  // the literals set aside
    std::vector<bool> live_;
    std::size_t liveCount_ = 0;
    std::size_t signalCount_ = 0;  // above the highest signal number of any term
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> byHash_;  // live terms only
    std::priority_queue<std::uint64_t, std::vector<std::uint64_t>, std::greater<std::uint64_t>> pairs_;
    std::map<std::size_t, ScanBucket> scanBySize_;
    std::vector<std::size_t> slots_;  // per term: its entry in the bucket of its size
};

}  // namespace

CodedSop minimizeCoded(CodedSop sop) {
    return Minimizer(std::move(sop)).run();
}

SumOfProducts minimizeSumOfProducts(const RawSop& sop) {
    const SignalTable signals = signalTableOf(sop);
    return signals.decode(minimizeCoded(signals.encode(sop)));
}
