// A sum of products in the form in which the minimiser takes it in: every
// term a set of literals (term_list.h), none contradictory, none twice, in
// the order in which each set first occurs. Terms can be put in front as well
// as at the back, and the AND with one term changes the terms in place, so
// that long chains of operators do not copy the terms over and over. A few
// terms are searched directly; past kIndexedFrom they are indexed by hash.
//
// A term's hash is the xor of one keyed word per literal (hash_key.h), so
// that adding a literal to many terms changes their hashes alike. The AND
// with a literal that no term holds yet, in either polarity, is held aside:
// it belongs to every term that was in the set when it came, and a term's
// stored literals are completed from the literals held aside since it came
// only when it is read or compared. So a chain of such ANDs costs one pass
// over the terms, not one per literal, and the ORs between them add terms
// without a pass. An AND with a literal that some terms hold changes those
// few and the holders of its complement, and holds the literal aside for the
// rest, or else changes the terms that lack it; where many literals need
// such work, one pass over the terms takes the whole AND.
//
// An AND with a term waits, on a set of more than one term, until the set is
// next read or changed otherwise: a run of them is one AND with their
// product, which leaves the same terms in the same order, so that a chain of
// ANDs with single terms costs one such step. An OR with a set that has no
// term, and an AND with the empty term, change nothing and so end no run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "synthesis/expansion_budget.h"
#include "synthesis/hash_slots.h"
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
    std::size_t size() {
        andWaiting();
        return live_;
    }
    const RawSize& raw() const { return raw_; }
    void setRaw(RawSize raw) { raw_ = raw; }

    // Room for this many terms, when a builder knows it.
    void reserve(std::size_t terms);

    // Terms given to these hold no signal in both polarities and lie outside
    // this set; `hash` is hashOf(term).
    // Adds the term at the back unless an equal set is present.
    void append(const TermWord* term, std::uint64_t hash);
    // Becomes the AND of itself and the term, maybe once it is next read.
    void andTerm(const TermWord* term, std::uint64_t hash);
    // Whether ANDs with terms wait: how many terms they leave, maybe none, is then not known.
    bool gathering() const { return gathered_ && gathered_->ands > 0; }
    // Takes the ANDs that wait, before a copy would take them once more.
    void andWaiting() {
        if (gathering()) andGathered();
    }
    // Becomes the OR of itself and `other`, whose terms follow its own.
    void orWith(TermSet&& other);

    // The only term and its hash; size() must be 1.
    std::pair<const TermWord*, std::uint64_t> onlyTerm();
    // Calls visit(term, hash) for every term in order.
    template <typename Visit>
    void forEach(Visit&& visit);
    // Every term in order; the set may be left empty.
    TermList terms();

private:
    struct Entry {
        std::size_t slot = 0;     // of its stored literals in store_
        std::uint64_t hash = 0;   // of its stored literals
        std::uint32_t since = 0;  // the literals held aside from this one on are its own too
        bool live = false;
    };
    using Key = std::int64_t;  // position in the order: front entries negative
    static constexpr Key kNoKey = INT64_MIN;
    static constexpr std::uint32_t kNotHeldAside = UINT32_MAX;

    Key firstKey() const { return -static_cast<Key>(front_.size()); }
    Key endKey() const { return static_cast<Key>(back_.size()); }
    std::size_t entries() const { return front_.size() + back_.size(); }
    Entry& at(Key key) { return key >= 0 ? back_[static_cast<std::size_t>(key)] : front_[static_cast<std::size_t>(-key - 1)]; }
    const Entry& at(Key key) const {
        return key >= 0 ? back_[static_cast<std::size_t>(key)] : front_[static_cast<std::size_t>(-key - 1)];
    }
    // Keys in the index; entries stay far below 2^31.
    static std::int32_t slotOf(Key key) { return static_cast<std::int32_t>(key); }
    TermWord* literals(Key key) { return store_[at(key).slot]; }
    const TermWord* literals(Key key) const { return store_[at(key).slot]; }

    static constexpr std::size_t kIndexedFrom = 16;
    // Literals held by more terms than this have no list of their holders.
    static constexpr std::size_t kListedHolders = 16;

    // Lookup by hash and equality, on the terms as they are with the literals held aside.
    std::uint32_t heldAsideEnd() const;
    std::uint64_t heldAsideHash(std::uint32_t from) const;
    std::uint64_t indexHashOf(std::uint64_t fullHash) const;
    std::uint64_t indexHash(Key key) const;
    std::uint64_t fullHash(Key key) const;
    const TermWord* fullTerm(Key key);
    bool equalTo(Key key, const TermWord* term) const;
    Key find(const TermWord* term, std::uint64_t hash) const;
    Key findOther(Key key);

    void buildIndex();
    void track();
    void everyLiteralCommon();
    void note(Key key, const TermWord* term);
    void insert(Key key, const TermWord* term, std::uint64_t hash);
    void kill(Key key);
    void clear();
    void prepend(const TermWord* term, std::uint64_t hash);
    void andTermDirectly(const TermWord* term, std::optional<std::uint64_t> hash);
    void andGathered();
    void andTermIndexed(const TermWord* term);

    // The AND with the literals that some terms hold, one at a time or in one pass.
    std::uint32_t heldAsideAt(LiteralCode code) const;
    bool holds(Key key, LiteralCode code, std::uint32_t heldAsideAt) const;
    bool listed(LiteralCode code) const;
    void unlist(LiteralCode code);
    std::size_t costOfHolders(LiteralCode code) const;
    std::size_t costOfOthers(LiteralCode code) const;
    void andLiteral(LiteralCode code);
    void changeHolders(LiteralCode code);
    void changeOthers(LiteralCode code);
    void changeFewerSide(LiteralCode code);
    void changeFewerSides(const std::vector<LiteralCode>& group);  // in code order
    void strip(Key key, LiteralCode code);
    void addLiteral(Key key, LiteralCode code);
    void reindexChanged(Key key);
    void listHolder(LiteralCode code, Key key);
    void holdAside(LiteralCode code);
    void andInOnePass(const std::vector<TermWord>& term);
    void reindexDroppingLaterEquals();
    void heldByAll(LiteralCode code);

    void settle();
    void compactIfSparse();

    // What a set of many terms keeps besides them; behind a pointer so that
    // the many small sets stay cheap to move.
    struct Lookup {
        // Live entries under indexHash(key): the hash of the term with every
        // literal held aside, xored with a word that only changes when the
        // literals held aside are settled, so that settling moves nothing.
        HashSlots<std::int32_t> byHash;
        std::uint64_t settledHash = 0;
        // The literals held aside, in order, and the xor of the hashes of the first i of them.
        std::vector<LiteralCode> heldAside;
        std::vector<std::uint64_t> heldAsidePrefix{0};
        std::unordered_map<LiteralCode, std::uint32_t> heldAsideAt;
        // From the first AND with a term on: every literal that a live term
        // holds (and maybe more), and literals that every live term holds
        // (and maybe fewer).
        bool tracked = false;
        std::vector<TermWord> present;
        std::vector<TermWord> common;
        std::vector<std::size_t> commonWords;  // the words where common is not zero, and maybe more
        // The entries that hold a literal, for literals held by few: those
        // in `listed`, whose lists hold every live holder (and dead ones).
        std::vector<TermWord> listed;
        std::unordered_map<LiteralCode, std::vector<Key>> holders;
        // Per literal x, a range of keys whose live terms all hold x.
        std::unordered_map<LiteralCode, std::pair<Key, Key>> heldRange;
        // A term completed with the literals held aside, and the work lists of andTerm.
        std::vector<TermWord> full;
        std::vector<LiteralCode> codes, aside;
    };

    std::vector<Entry> front_;  // key -1 - i at front_[i]
    std::vector<Entry> back_;   // key i at back_[i]
    TermList store_;            // the literals of every entry, dead ones too until compacted
    std::size_t live_ = 0;
    std::unique_ptr<Lookup> lookup_;  // from kIndexedFrom terms on
    RawSize raw_;
    // The ANDs that wait and the product of their terms, kept for the next run once taken.
    struct Gathered {
        Gathered() = default;
        Gathered(const Gathered&) = default;
        ~Gathered();  // out of line, so that moved-from sets stay cheap to destroy inline
        std::size_t ands = 0;
        std::vector<TermWord> term;
    };
    std::unique_ptr<Gathered> gathered_;
};

template <typename Visit>
void TermSet::forEach(Visit&& visit) {
    andWaiting();
    settle();
    for (auto entry = front_.rbegin(); entry != front_.rend(); ++entry) {
        if (entry->live) visit(store_[entry->slot], entry->hash);
    }
    for (const Entry& entry : back_) {
        if (entry.live) visit(store_[entry.slot], entry.hash);
    }
}
