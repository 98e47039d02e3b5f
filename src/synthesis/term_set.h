// A sum of products in the form in which the minimiser takes it in: every
// term a set of literals, none contradictory, none twice, in the order in
// which each set first occurs. Terms can be put in front as well as at the
// back, and the AND with one term changes the terms in place, so that long
// chains of operators do not copy the terms over and over. A few terms are
// searched directly; past kIndexedFrom they are indexed by hash, and the AND
// with a term tracks which literals every term already holds.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "synthesis/coded_sop.h"
#include "synthesis/expansion_budget.h"
#include "synthesis/literal_marks.h"

class TermSet {
public:
    explicit TermSet(RawSize raw = {}) : raw_(raw) {}
    TermSet(const TermSet& other);
    TermSet& operator=(const TermSet& other);
    TermSet(TermSet&&) noexcept = default;
    TermSet& operator=(TermSet&&) noexcept = default;
    ~TermSet() = default;

    std::size_t size() const { return live_; }
    const RawSize& raw() const { return raw_; }
    void setRaw(RawSize raw) { raw_ = raw; }

    // Room for this many terms, when a builder knows it.
    void reserve(std::size_t terms);

    // Terms given to these hold no literal twice and no signal in both polarities.
    // Adds the term at the back unless an equal set is present.
    void append(CodedTerm term, LiteralMarks& marks);
    // Becomes the AND of itself and the term.
    void andTerm(const CodedTerm& term, LiteralMarks& marks);
    // Becomes the OR of itself and `other`, whose terms follow its own.
    void orWith(TermSet&& other, LiteralMarks& marks);

    // The only term; size() must be 1.
    const CodedTerm& onlyTerm() const;
    // Calls visit(term) for every term in order.
    template <typename Visit>
    void forEach(Visit&& visit) const;
    // Every term in order, its literals sorted.
    CodedSop sortedTerms() &&;

private:
    struct Entry {
        CodedTerm literals;
        std::uint64_t hash = 0;
        bool live = false;
    };
    using Key = std::int64_t;  // position in the order: front entries negative
    static constexpr Key kNoKey = INT64_MIN;

    Key firstKey() const { return -static_cast<Key>(front_.size()); }
    Key endKey() const { return static_cast<Key>(back_.size()); }
    Entry& at(Key key) { return key >= 0 ? back_[static_cast<std::size_t>(key)] : front_[static_cast<std::size_t>(-key - 1)]; }
    const Entry& at(Key key) const {
        return key >= 0 ? back_[static_cast<std::size_t>(key)] : front_[static_cast<std::size_t>(-key - 1)];
    }

    static constexpr std::size_t kIndexedFrom = 16;

    Key find(const CodedTerm& literals, std::uint64_t hash, LiteralMarks& marks) const;
    void buildIndex();
    void index(Key key);
    void unindex(Key key);
    void insert(Key key, CodedTerm literals, std::uint64_t hash);
    void kill(Key key);
    void prepend(CodedTerm term, LiteralMarks& marks);
    void countLiterals();
    std::uint32_t occurrences(LiteralCode code) const;
    void addLiteral(Key key, LiteralCode code, LiteralMarks& marks);
    void andTermDirectly(const CodedTerm& term, LiteralMarks& marks);
    void compactIfSparse();

    // What a set of many terms keeps besides them; behind a pointer so that
    // the many small sets stay cheap to move.
    struct Lookup {
        // Live entries, under their hash xor keyXor: extending every term
        // with one literal changes keyXor in place of every key.
        std::unordered_multimap<std::uint64_t, Key> byHash;
        std::uint64_t keyXor = 0;
        // Live terms holding each literal; counted on the first AND with a term.
        bool counted = false;
        std::unordered_map<LiteralCode, std::uint32_t> occurrences;
        // Per literal x, a range of keys whose live terms all hold x and not its complement.
        std::unordered_map<LiteralCode, std::pair<Key, Key>> settled;
    };

    std::vector<Entry> front_;  // key -1 - i at front_[i]
    std::vector<Entry> back_;   // key i at back_[i]
    std::size_t live_ = 0;
    std::unique_ptr<Lookup> lookup_;  // from kIndexedFrom terms on
    RawSize raw_;
};

template <typename Visit>
void TermSet::forEach(Visit&& visit) const {
    for (auto entry = front_.rbegin(); entry != front_.rend(); ++entry) {
        if (entry->live) visit(entry->literals);
    }
    for (const Entry& entry : back_) {
        if (entry.live) visit(entry.literals);
    }
}
