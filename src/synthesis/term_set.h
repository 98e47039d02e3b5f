// A sum of products in the form in which the minimiser takes it in: every
// term a set of literals (term_list.h), none contradictory, none twice, in
// the order in which each set first occurs. Terms can be put in front as well
// as at the back, and the AND with one term changes the terms in place, so
// that long chains of operators do not copy the terms over and over. A few
// terms are searched directly; past kIndexedFrom they are indexed by hash,
// and the AND with a term tracks which literals every term already holds.
//
// A term's hash is the xor of one random word per literal, so that adding a
// literal to every term changes every hash alike. Such a literal is held
// aside until a term is next read or compared, so that a long chain of ANDs
// with literals costs one pass over the terms, not one per literal.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "synthesis/expansion_budget.h"
#include "synthesis/term_list.h"

class TermSet {
public:
    explicit TermSet(std::size_t words, RawSize raw = {}) : store_(words), raw_(raw) {}
    TermSet(const TermSet& other);
    TermSet& operator=(const TermSet& other);
    TermSet(TermSet&&) noexcept = default;
    TermSet& operator=(TermSet&&) noexcept = default;
    ~TermSet() = default;

    static std::uint64_t literalHash(LiteralCode code);
    // The hash of the literals of `words` words that begin at word `first` of a term.
    static std::uint64_t hashOf(const TermWord* term, std::size_t words, std::size_t first = 0);

    std::size_t words() const { return store_.words(); }
    std::size_t size() const { return live_; }
    const RawSize& raw() const { return raw_; }
    void setRaw(RawSize raw) { raw_ = raw; }

    // Room for this many terms, when a builder knows it.
    void reserve(std::size_t terms);

    // Terms given to these hold no signal in both polarities and lie outside
    // this set; `hash` is hashOf(term).
    // Adds the term at the back unless an equal set is present.
    void append(const TermWord* term, std::uint64_t hash);
    // Becomes the AND of itself and the term.
    void andTerm(const TermWord* term);
    // Becomes the OR of itself and `other`, whose terms follow its own.
    void orWith(TermSet&& other);

    // The only term; size() must be 1.
    const TermWord* onlyTerm();
    // Calls visit(term, hash) for every term in order.
    template <typename Visit>
    void forEach(Visit&& visit);
    // Every term in order; the set may be left empty.
    TermList terms();

private:
    struct Entry {
        std::size_t slot = 0;  // of its literals in store_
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
    TermWord* literals(Key key) { return store_[at(key).slot]; }
    const TermWord* literals(Key key) const { return store_[at(key).slot]; }

    static constexpr std::size_t kIndexedFrom = 16;

    Key find(const TermWord* term, std::uint64_t hash) const;
    void buildIndex();
    void index(Key key);
    void unindex(Key key);
    void insert(Key key, const TermWord* term, std::uint64_t hash);
    void kill(Key key);
    void prepend(const TermWord* term, std::uint64_t hash);
    void countLiterals();
    void addLiteral(Key key, LiteralCode code);
    void andTermDirectly(const TermWord* term);
    void compactIfSparse();
    void extendAll(LiteralCode code);
    void settle();

    // What a set of many terms keeps besides them; behind a pointer so that
    // the many small sets stay cheap to move.
    struct Lookup {
        // Live entries, under their hash xor keyXor: extending every term
        // with one literal changes keyXor in place of every key.
        std::unordered_multimap<std::uint64_t, Key> byHash;
        std::uint64_t keyXor = 0;
        // Live terms holding each literal; counted on the first AND with a term.
        bool counted = false;
        std::vector<std::uint32_t> occurrences;
        // Per literal x, a range of keys whose live terms all hold x and not its complement.
        std::unordered_map<LiteralCode, std::pair<Key, Key>> settled;
    };

    std::vector<Entry> front_;  // key -1 - i at front_[i]
    std::vector<Entry> back_;   // key i at back_[i]
    TermList store_;            // the literals of every entry, dead ones too until compacted
    std::size_t live_ = 0;
    // Literals that every live term holds besides those in store_, and their hashes.
    std::vector<TermWord> pending_;
    std::uint64_t pendingHash_ = 0;
    bool hasPending_ = false;
    std::unique_ptr<Lookup> lookup_;  // from kIndexedFrom terms on
    RawSize raw_;
};

template <typename Visit>
void TermSet::forEach(Visit&& visit) {
    settle();
    for (auto entry = front_.rbegin(); entry != front_.rend(); ++entry) {
        if (entry->live) visit(store_[entry->slot], entry->hash);
    }
    for (const Entry& entry : back_) {
        if (entry.live) visit(store_[entry.slot], entry.hash);
    }
}
