#include "synthesis/term_set.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <optional>
#include <stdexcept>

#include "ir/hash_key.h"

std::uint64_t TermSet::literalHash(LiteralCode code) { return hash_key::keyed(code); }

std::uint64_t TermSet::hashOf(const TermWord* term, std::size_t words, std::size_t first) {
    std::uint64_t hash = 0;
    const LiteralCode offset = static_cast<LiteralCode>(64 * first);
    term_bits::forEachLiteral(term, words, [&hash, offset](LiteralCode code) { hash ^= literalHash(offset + code); });
    return hash;
}

TermSet::TermSet(const TermSet& other)
    : front_(other.front_),
      back_(other.back_),
      store_(other.store_),
      live_(other.live_),
      lookup_(other.lookup_ ? std::make_unique<Lookup>(*other.lookup_) : nullptr),
      raw_(other.raw_),
      gathered_(other.gathering() ? std::make_unique<Gathered>(*other.gathered_) : nullptr) {}

TermSet& TermSet::operator=(const TermSet& other) {
    if (this != &other) *this = TermSet(other);
    return *this;
}

std::uint32_t TermSet::heldAsideEnd() const {
    return lookup_ ? static_cast<std::uint32_t>(lookup_->heldAside.size()) : 0;
}

// The xor of the hashes of the literals held aside from `from` on.
std::uint64_t TermSet::heldAsideHash(std::uint32_t from) const {
    return lookup_ ? lookup_->heldAsidePrefix.back() ^ lookup_->heldAsidePrefix[from] : 0;
}

std::uint64_t TermSet::fullHash(Key key) const { return at(key).hash ^ heldAsideHash(at(key).since); }

// Where the index keeps a term whose hash, with its literals held aside, is
// `fullHash`: the same place while more literals are held aside.
std::uint64_t TermSet::indexHashOf(std::uint64_t fullHash) const {
    return fullHash ^ lookup_->heldAsidePrefix.back() ^ lookup_->settledHash;
}

std::uint64_t TermSet::indexHash(Key key) const { return indexHashOf(fullHash(key)); }

const TermWord* TermSet::fullTerm(Key key) {
    const std::uint32_t since = at(key).since;
    if (since == heldAsideEnd()) return literals(key);
    std::vector<TermWord>& full = lookup_->full;
    full.assign(literals(key), literals(key) + words());
    for (std::uint32_t i = since; i < heldAsideEnd(); ++i) term_bits::add(full.data(), lookup_->heldAside[i]);
    return full.data();
}

// The stored literals and the ones held aside since the entry came never
// overlap, and no literal is held aside twice for a live entry, so counting
// settles equality.
bool TermSet::equalTo(Key key, const TermWord* term) const {
    const TermWord* own = literals(key);
    const std::uint32_t since = at(key).since;
    const std::uint32_t end = heldAsideEnd();
    if (since == end) return term_bits::equal(own, term, words());
    if (!term_bits::within(own, term, words())) return false;
    for (std::uint32_t i = since; i < end; ++i) {
        if (!term_bits::holds(term, lookup_->heldAside[i])) return false;
    }
    return term_bits::literalCount(term, words()) == term_bits::literalCount(own, words()) + (end - since);
}

TermSet::Key TermSet::find(const TermWord* term, std::uint64_t hash) const {
    Key found = kNoKey;
    if (!lookup_) {
        for (Key key = firstKey(); key < endKey() && found == kNoKey; ++key) {
            const Entry& entry = at(key);
            if (entry.live && entry.hash == hash && term_bits::equal(literals(key), term, words())) found = key;
        }
        return found;
    }
    lookup_->byHash.forEach(indexHashOf(hash), [&](Key key) {
        if (found == kNoKey && equalTo(key, term)) found = key;
    });
    return found;
}

// The live entry, other than `key` (which is out of the index), whose term equals its term.
TermSet::Key TermSet::findOther(Key key) {
    Key found = kNoKey;
    const TermWord* term = nullptr;
    lookup_->byHash.forEach(indexHash(key), [&](Key other) {
        if (found != kNoKey) return;
        if (at(other).since == at(key).since) {
            if (term_bits::equal(literals(other), literals(key), words())) found = other;
            return;
        }
        if (term == nullptr) term = fullTerm(key);
        if (equalTo(other, term)) found = other;
    });
    return found;
}

void TermSet::reserve(std::size_t terms) {
    back_.reserve(terms);
    store_.reserve(terms);
    if (terms > kIndexedFrom) {
        if (!lookup_) buildIndex();
        lookup_->byHash.reserve(terms);
    }
}

// Indexes the live entries afresh; nothing may be held aside.
void TermSet::buildIndex() {
    std::unordered_map<LiteralCode, std::pair<Key, Key>> heldRange;
    std::uint64_t settledHash = 0;
    bool tracked = false;
    if (lookup_) {
        heldRange = std::move(lookup_->heldRange);
        settledHash = lookup_->settledHash;
        tracked = lookup_->tracked;
    }
    lookup_ = std::make_unique<Lookup>();
    lookup_->byHash = HashSlots<std::int32_t>(live_);
    lookup_->settledHash = settledHash;
    lookup_->heldRange = std::move(heldRange);
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (at(key).live) lookup_->byHash.insert(indexHash(key), slotOf(key));
    }
    if (tracked) track();
}

// Notes the literals of the live entries, from the first AND with a term on:
// a set that is only read or ORed needs none of it.
void TermSet::track() {
    Lookup& lookup = *lookup_;
    lookup.tracked = true;
    lookup.present.assign(words(), 0);
    lookup.listed.assign(words(), 0);
    lookup.holders.clear();
    everyLiteralCommon();
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (at(key).live) note(key, fullTerm(key));
    }
}

// What an empty set holds in common: every literal, till a term comes.
void TermSet::everyLiteralCommon() {
    lookup_->common.assign(words(), ~TermWord{0});
    lookup_->commonWords.resize(words());
    for (std::size_t w = 0; w < words(); ++w) lookup_->commonWords[w] = w;
}

// Notes the literals of a live entry, which it stores or holds aside.
void TermSet::note(Key key, const TermWord* term) {
    Lookup& lookup = *lookup_;
    std::size_t kept = 0;
    for (std::size_t w : lookup.commonWords) {
        lookup.common[w] &= term[w];
        if (lookup.common[w] != 0) lookup.commonWords[kept++] = w;
    }
    lookup.commonWords.resize(kept);
    for (std::size_t w = 0; w < words(); ++w) {
        if (term[w] == 0) continue;
        const TermWord fresh = term[w] & ~lookup.present[w];
        const TermWord listed = term[w] & lookup.listed[w];
        lookup.present[w] |= term[w];
        if ((fresh | listed) == 0) continue;
        lookup.listed[w] |= fresh;
        term_bits::forEachLiteral(&fresh, 1, [&](LiteralCode bit) {
            lookup.holders[static_cast<LiteralCode>(64 * w) + bit].assign(1, key);
        });
        term_bits::forEachLiteral(&listed, 1, [&](LiteralCode bit) { listHolder(static_cast<LiteralCode>(64 * w) + bit, key); });
    }
}

void TermSet::insert(Key key, const TermWord* term, std::uint64_t hash) {
    if (live_ == 0 && lookup_ && lookup_->tracked) everyLiteralCommon();
    at(key) = Entry{store_.size(), hash, heldAsideEnd(), true};
    store_.append(term);
    ++live_;
    if (lookup_) {
        lookup_->byHash.insert(indexHash(key), slotOf(key));
        if (lookup_->tracked) note(key, literals(key));
    } else if (live_ > kIndexedFrom) {
        buildIndex();
    }
}

void TermSet::kill(Key key) {
    if (lookup_) lookup_->byHash.erase(indexHash(key), slotOf(key));
    at(key).live = false;
    --live_;
}

// Keeps the buffer of the ANDs that wait, which may be the one being taken.
void TermSet::clear() {
    std::unique_ptr<Gathered> gathered = std::move(gathered_);
    *this = TermSet(words(), raw_);
    gathered_ = std::move(gathered);
}

void TermSet::append(const TermWord* term, std::uint64_t hash) {
    andWaiting();
    if (find(term, hash) != kNoKey) return;
    back_.emplace_back();
    insert(endKey() - 1, term, hash);
}

// The new term comes first, so an equal set already present is the later occurrence.
void TermSet::prepend(const TermWord* term, std::uint64_t hash) {
    if (const Key present = find(term, hash); present != kNoKey) kill(present);
    front_.emplace_back();
    insert(firstKey(), term, hash);
}

void TermSet::orWith(TermSet&& other) {
    // A side without terms adds none: the other stays as it is, its ANDs still waiting.
    if (live_ == 0) {
        *this = std::move(other);
        return;
    }
    other.andWaiting();
    if (other.live_ == 0) return;
    andWaiting();
    if (other.live_ <= live_) {
        other.forEach([this](const TermWord* term, std::uint64_t hash) { append(term, hash); });
        return;
    }
    // Put the fewer terms in front of the many.
    settle();
    for (Key key = endKey() - 1; key >= firstKey(); --key) {
        if (at(key).live) other.prepend(literals(key), at(key).hash);
    }
    std::swap(*this, other);
    compactIfSparse();
}

// Few terms: extends each one, then drops the contradictory and the later
// of equal sets. A term's hash takes the literals that the term adds, or the
// term's hash less the literals they share, whichever lie in fewer words: a
// lone term extends a long one, or the other way round, at the cost of the
// few. The term's hash, when not given, is found when first needed.
void TermSet::andTermDirectly(const TermWord* term, std::optional<std::uint64_t> hash) {
    const std::size_t n = words();
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (!at(key).live) continue;
        TermWord* own = literals(key);
        TermWord clashes = 0;
        std::size_t addedWords = 0, sharedWords = 0;
        // Most ANDs bring a few literals: the words they leave alone cost a test.
        for (std::size_t w = 0; w < n; ++w) {
            if (term[w] == 0) continue;
            const TermWord added = term[w] & ~own[w];
            clashes |= term_bits::complementsOf(added) & own[w];
            addedWords += added != 0;
            sharedWords += (term[w] & own[w]) != 0;
        }
        if (clashes != 0) {
            kill(key);
            continue;
        }
        std::uint64_t& ownHash = at(key).hash;
        if (sharedWords < addedWords) {
            if (!hash) hash = hashOf(term, n);
            ownHash ^= *hash;
            for (std::size_t w = 0; w < n; ++w) {
                if (term[w] == 0) continue;
                const TermWord shared = term[w] & own[w];
                if (shared != 0) ownHash ^= hashOf(&shared, 1, w);
                own[w] |= term[w];
            }
        } else {
            for (std::size_t w = 0; w < n; ++w) {
                const TermWord added = term[w] & ~own[w];
                if (added == 0) continue;
                ownHash ^= hashOf(&added, 1, w);
                own[w] |= added;
            }
        }
    }
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (!at(key).live) continue;
        for (Key earlier = firstKey(); earlier < key; ++earlier) {
            if (at(earlier).live && at(earlier).hash == at(key).hash &&
                term_bits::equal(literals(earlier), literals(key), words())) {
                kill(key);
                break;
            }
        }
    }
}

TermSet::Gathered::~Gathered() = default;

void TermSet::andTerm(const TermWord* term, std::uint64_t hash) {
    // The empty term changes nothing; its hash is that of no literal.
    if (live_ == 0 || (hash == 0 && term_bits::empty(term, words()))) return;
    // A lone term costs no more to extend now than to gather for.
    if (live_ == 1 && !lookup_ && !gathering()) {
        andTermDirectly(term, hash);
        return;
    }
    if (!gathered_) gathered_ = std::make_unique<Gathered>();
    Gathered& gathered = *gathered_;
    if (gathered.ands++ == 0) {
        gathered.term.assign(term, term + words());
        return;
    }
    for (std::size_t w = 0; w < words(); ++w) gathered.term[w] |= term[w];
}

// The ANDs that wait, as one AND with the product of their terms: each term
// of the set extended by all of them, the contradictory ones dropped and of
// equal ones the first kept, as the ANDs one by one would leave them.
void TermSet::andGathered() {
    const TermWord* term = gathered_->term.data();  // kept by clear()
    // A term of a set holds no signal in both polarities; a product of terms may.
    const bool contradictory = gathered_->ands > 1 && term_bits::contradictory(term, words());
    gathered_->ands = 0;
    if (contradictory) {
        clear();
    } else if (!lookup_) {
        andTermDirectly(term, std::nullopt);
    } else {
        andTermIndexed(term);
    }
}

void TermSet::andTermIndexed(const TermWord* term) {
    if (!lookup_->tracked) track();
    // Literals that every term holds change nothing; literals that no term
    // holds in either polarity are held aside; the others need work.
    Lookup& lookup = *lookup_;
    std::vector<LiteralCode>& codes = lookup.codes;
    std::vector<LiteralCode>& aside = lookup.aside;
    codes.clear();
    aside.clear();
    std::size_t workedWords = 0;
    for (std::size_t w = 0; w < words(); ++w) {
        if (term[w] == 0) continue;
        if ((term_bits::complementsOf(term[w]) & lookup.common[w]) != 0) {
            clear();  // every term holds the complement of one of the literals
            return;
        }
        const TermWord rest = term[w] & ~lookup.common[w];
        const TermWord free = rest & ~lookup.present[w] & ~term_bits::complementsOf(lookup.present[w]);
        const TermWord worked = rest & ~free;
        const auto first = static_cast<LiteralCode>(64 * w);
        term_bits::forEachLiteral(&free, 1, [&](LiteralCode bit) { aside.push_back(first + bit); });
        term_bits::forEachLiteral(&worked, 1, [&](LiteralCode bit) { codes.push_back(first + bit); });
        workedWords += worked != 0;
    }
    if (!codes.empty()) {
        // Literal by literal while that touches fewer entries than a pass over all of them.
        const std::size_t pass = entries() * (1 + workedWords);
        std::size_t byLiteral = 0;
        for (LiteralCode code : codes) {
            byLiteral += std::min(costOfHolders(code), costOfOthers(code));
            if (byLiteral > pass) break;
        }
        if (byLiteral > pass) {
            std::vector<TermWord> worked(words(), 0);
            for (LiteralCode code : codes) term_bits::add(worked.data(), code);
            andInOnePass(worked);
        } else {
            // Literals whose holders no list or range tells are found in one
            // look at every entry for all of them; the others one by one. An
            // AND that empties the set lets its lookup go.
            if (codes.size() > 1) {
                std::vector<LiteralCode> unknown;
                for (LiteralCode code : codes) {
                    if (costOfHolders(code) > costOfOthers(code) && lookup.heldRange.count(code) == 0) {
                        unknown.push_back(code);
                    }
                }
                if (unknown.size() > 2) changeFewerSides(unknown);
            }
            for (std::size_t i = 0; lookup_ && i < lookup_->codes.size(); ++i) andLiteral(lookup_->codes[i]);
        }
    }
    if (live_ == 0) return;
    for (LiteralCode code : lookup_->aside) holdAside(code);
    compactIfSparse();
}

std::uint32_t TermSet::heldAsideAt(LiteralCode code) const {
    const auto found = lookup_->heldAsideAt.find(code);
    return found == lookup_->heldAsideAt.end() ? kNotHeldAside : found->second;
}

// `heldAsideAt` is heldAsideAt(code), looked up once for many entries.
bool TermSet::holds(Key key, LiteralCode code, std::uint32_t heldAsideAt) const {
    return term_bits::holds(literals(key), code) || (heldAsideAt != kNotHeldAside && heldAsideAt >= at(key).since);
}

bool TermSet::listed(LiteralCode code) const { return term_bits::holds(lookup_->listed.data(), code); }

void TermSet::unlist(LiteralCode code) {
    if (!listed(code)) return;
    lookup_->listed[code / 64] &= ~term_bits::bitOf(code);
    lookup_->holders.erase(code);
}

// The entries to visit when the holders of the literal and of its
// complement change: known when each is listed or held by no term. No
// listed literal is held aside.
std::size_t TermSet::costOfHolders(LiteralCode code) const {
    std::size_t cost = 0;
    for (const LiteralCode literal : {code, code ^ 1u}) {
        if (!term_bits::holds(lookup_->present.data(), literal)) continue;
        if (!listed(literal)) return std::numeric_limits<std::size_t>::max();
        cost += lookup_->holders.at(literal).size();
    }
    return cost;
}

// The entries to visit when the terms that lack the literal change.
std::size_t TermSet::costOfOthers(LiteralCode code) const {
    const auto range = lookup_->heldRange.find(code);
    if (range == lookup_->heldRange.end()) return entries();
    return static_cast<std::size_t>((range->second.first - firstKey()) + (endKey() - range->second.second));
}

// A literal that some term holds, in either polarity.
void TermSet::andLiteral(LiteralCode code) {
    if (live_ == 0 || term_bits::holds(lookup_->common.data(), code)) return;
    if (costOfHolders(code) <= costOfOthers(code)) {
        changeHolders(code);
    } else if (lookup_->heldRange.count(code) != 0) {
        changeOthers(code);
    } else {
        changeFewerSide(code);
    }
}

// Neither the holders of the literal nor the terms that lack it are known:
// one look at every entry finds both, and the fewer change. Without a range
// known to hold it, no live term holds the literal as one held aside.
void TermSet::changeFewerSide(LiteralCode code) {
    const LiteralCode complement = code ^ 1u;
    const std::uint32_t complementAt = heldAsideAt(complement);
    std::vector<Key> holders, others;
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (!at(key).live) continue;
        if (term_bits::holds(literals(key), code)) {
            holders.push_back(key);
        } else if (holds(key, complement, complementAt)) {
            kill(key);
        } else {
            others.push_back(key);
        }
    }
    if (holders.size() <= others.size()) {
        for (Key key : holders) {
            if (at(key).live) strip(key, code);
        }
        if (live_ > 0) holdAside(code);
        return;
    }
    for (Key key : others) {
        if (at(key).live) addLiteral(key, code);
    }
    if (live_ > 0) heldByAll(code);
}

// changeFewerSide for several literals at once: one look at every entry
// finds the holders of each, each literal changes its fewer side, and an
// entry changes once for all of them. While it runs, a changed entry lacks
// the literals that are to be held aside and holds the others, as does every
// entry that does not change, so that equal entries still meet.
void TermSet::changeFewerSides(const std::vector<LiteralCode>& group) {
    // The words that hold literals of the group, and per literal (word place
    // times 64 plus bit) its holders and its hash.
    struct GroupWord {
        std::size_t w;
        TermWord wanted = 0, stripped = 0, added = 0;
    };
    std::vector<GroupWord> groupWords;
    for (LiteralCode code : group) {
        if (groupWords.empty() || groupWords.back().w != code / 64) groupWords.push_back(GroupWord{code / 64});
        groupWords.back().wanted |= term_bits::bitOf(code);
    }
    std::vector<std::size_t> holders(64 * groupWords.size(), 0);
    std::vector<std::uint64_t> hashes(64 * groupWords.size(), 0);
    for (std::size_t g = 0; g < groupWords.size(); ++g) {
        term_bits::forEachLiteral(&groupWords[g].wanted, 1, [&](LiteralCode bit) {
            hashes[64 * g + bit] = literalHash(static_cast<LiteralCode>(64 * groupWords[g].w) + bit);
        });
    }
    // The latest place among the complements held aside: an entry that came at or before it holds one.
    std::uint32_t complementsAsideFrom = kNotHeldAside;
    for (LiteralCode code : group) {
        const std::uint32_t place = heldAsideAt(code ^ 1u);
        if (place != kNotHeldAside && (complementsAsideFrom == kNotHeldAside || place > complementsAsideFrom)) {
            complementsAsideFrom = place;
        }
    }
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (!at(key).live) continue;
        const TermWord* own = literals(key);
        bool complemented = complementsAsideFrom != kNotHeldAside && complementsAsideFrom >= at(key).since;
        for (const GroupWord& word : groupWords) {
            complemented = complemented || (own[word.w] & term_bits::complementsOf(word.wanted)) != 0;
        }
        if (complemented) {
            kill(key);
            continue;
        }
        for (std::size_t g = 0; g < groupWords.size(); ++g) {
            for (TermWord held = own[groupWords[g].w] & groupWords[g].wanted; held != 0; held &= held - 1) {
                ++holders[64 * g + static_cast<std::size_t>(std::countr_zero(held))];
            }
        }
    }
    for (std::size_t g = 0; g < groupWords.size(); ++g) {
        GroupWord& word = groupWords[g];
        term_bits::forEachLiteral(&word.wanted, 1, [&](LiteralCode bit) {
            const std::size_t count = holders[64 * g + bit];
            (count <= live_ - count ? word.stripped : word.added) |= term_bits::bitOf(bit);
        });
    }
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (!at(key).live) continue;
        TermWord* own = literals(key);
        bool changes = false;
        for (const GroupWord& word : groupWords) {
            changes = changes || ((own[word.w] & word.stripped) | (word.added & ~own[word.w])) != 0;
        }
        if (!changes) continue;
        lookup_->byHash.erase(indexHash(key), slotOf(key));
        for (std::size_t g = 0; g < groupWords.size(); ++g) {
            const GroupWord& word = groupWords[g];
            const TermWord changed = (own[word.w] & word.stripped) | (word.added & ~own[word.w]);
            for (TermWord rest = changed; rest != 0; rest &= rest - 1) {
                at(key).hash ^= hashes[64 * g + static_cast<std::size_t>(std::countr_zero(rest))];
            }
            own[word.w] ^= changed;
        }
        reindexChanged(key);
    }
    if (live_ == 0) return;
    for (const GroupWord& word : groupWords) {
        const auto first = static_cast<LiteralCode>(64 * word.w);
        term_bits::forEachLiteral(&word.stripped, 1, [&](LiteralCode bit) { holdAside(first + bit); });
        term_bits::forEachLiteral(&word.added, 1, [&](LiteralCode bit) {
            unlist(first + bit);
            heldByAll(first + bit);
        });
    }
}

// Few terms hold the literal or its complement: the holders of the
// complement go, the holders of the literal give it up, and then every term
// takes it as a literal held aside.
void TermSet::changeHolders(LiteralCode code) {
    const LiteralCode complement = code ^ 1u;
    if (term_bits::holds(lookup_->present.data(), complement)) {
        for (Key key : lookup_->holders.at(complement)) {
            if (at(key).live && term_bits::holds(literals(key), complement)) kill(key);
        }
    }
    if (term_bits::holds(lookup_->present.data(), code)) {
        const std::vector<Key> holders = lookup_->holders.at(code);
        for (Key key : holders) {
            if (at(key).live && term_bits::holds(literals(key), code)) strip(key, code);
        }
    }
    if (live_ > 0) holdAside(code);
}

// Many terms hold the literal: the others take it, or go when they hold its
// complement. Only entries outside the range known to hold it are visited.
void TermSet::changeOthers(LiteralCode code) {
    const LiteralCode complement = code ^ 1u;
    const std::uint32_t codeAt = heldAsideAt(code);
    const std::uint32_t complementAt = heldAsideAt(complement);
    auto visit = [&](Key first, Key end) {
        for (Key key = first; key < end; ++key) {
            if (!at(key).live || holds(key, code, codeAt)) continue;
            if (holds(key, complement, complementAt)) {
                kill(key);
            } else {
                addLiteral(key, code);
            }
        }
    };
    const auto [heldFirst, heldEnd] = lookup_->heldRange.at(code);
    visit(firstKey(), heldFirst);
    visit(heldEnd, endKey());
    if (live_ > 0) heldByAll(code);
}

// Takes the literal out of a term that holds it, before it is held aside
// for all; of two terms that become equal the later one goes.
void TermSet::strip(Key key, LiteralCode code) {
    lookup_->byHash.erase(indexHash(key), slotOf(key));
    literals(key)[code / 64] &= ~term_bits::bitOf(code);
    at(key).hash ^= literalHash(code);
    reindexChanged(key);
}

// Adds the literal to one term that holds neither it nor its complement, and
// drops whichever of two equal sets comes later.
void TermSet::addLiteral(Key key, LiteralCode code) {
    lookup_->byHash.erase(indexHash(key), slotOf(key));
    term_bits::add(literals(key), code);
    at(key).hash ^= literalHash(code);
    term_bits::add(lookup_->present.data(), code);
    if (listed(code)) listHolder(code, key);
    reindexChanged(key);
}

// An entry taken out of the index to change its literals goes back, unless
// an earlier entry now equals it; a later one that equals it goes.
void TermSet::reindexChanged(Key key) {
    const Key equal = findOther(key);
    if (equal != kNoKey && equal < key) {
        at(key).live = false;
        --live_;
        return;
    }
    if (equal != kNoKey) kill(equal);
    lookup_->byHash.insert(indexHash(key), slotOf(key));
}

void TermSet::listHolder(LiteralCode code, Key key) {
    std::vector<Key>& holders = lookup_->holders.at(code);
    holders.push_back(key);
    if (holders.size() > kListedHolders) unlist(code);
}

// No live term holds the literal: every one takes it, the stored literals
// unchanged.
void TermSet::holdAside(LiteralCode code) {
    Lookup& lookup = *lookup_;
    lookup.heldAsideAt[code] = static_cast<std::uint32_t>(lookup.heldAside.size());
    lookup.heldAside.push_back(code);
    lookup.heldAsidePrefix.push_back(lookup.heldAsidePrefix.back() ^ literalHash(code));
    unlist(code);
    heldByAll(code);
}

void TermSet::heldByAll(LiteralCode code) {
    Lookup& lookup = *lookup_;
    term_bits::add(lookup.present.data(), code);
    if (lookup.common[code / 64] == 0) lookup.commonWords.push_back(code / 64);
    term_bits::add(lookup.common.data(), code);
    lookup.heldRange[code] = {firstKey(), endKey()};
    // Only a literal that some term held can have had a range.
    if (term_bits::holds(lookup.present.data(), code ^ 1u)) lookup.heldRange.erase(code ^ 1u);
}

// The AND with many literals that many terms need: one pass over the terms
// and a new index, which drops the later of equal sets.
void TermSet::andInOnePass(const std::vector<TermWord>& term) {
    settle();
    std::vector<std::size_t> held;
    std::vector<TermWord> complements(words(), 0);
    std::vector<std::uint64_t> hashes(words(), 0);
    for (std::size_t w = 0; w < words(); ++w) {
        if (term[w] == 0) continue;
        held.push_back(w);
        complements[w] = term_bits::complementsOf(term[w]);
        hashes[w] = hashOf(&term[w], 1, w);
    }
    for (Key key = firstKey(); key < endKey(); ++key) {
        Entry& entry = at(key);
        if (!entry.live) continue;
        TermWord* own = literals(key);
        if (std::any_of(held.begin(), held.end(), [&](std::size_t w) { return (own[w] & complements[w]) != 0; })) {
            entry.live = false;  // the index is built anew below
            --live_;
            continue;
        }
        for (std::size_t w : held) {
            const TermWord added = term[w] & ~own[w];
            if (added == 0) continue;
            // Whichever of the added and the kept literals are fewer.
            const TermWord kept = term[w] & own[w];
            entry.hash ^= std::popcount(added) <= std::popcount(kept) ? hashOf(&added, 1, w)
                                                                       : hashes[w] ^ hashOf(&kept, 1, w);
            own[w] |= added;
        }
    }
    reindexDroppingLaterEquals();
    term_bits::forEachLiteral(term.data(), words(), [this](LiteralCode code) {
        unlist(code);
        if (live_ > 0) heldByAll(code);
    });
}

// Nothing may be held aside.
void TermSet::reindexDroppingLaterEquals() {
    lookup_->byHash.clear();
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (!at(key).live) continue;
        if (find(literals(key), at(key).hash) != kNoKey) {
            at(key).live = false;
            --live_;
        } else {
            lookup_->byHash.insert(indexHash(key), slotOf(key));
        }
    }
}

// Gives every live term the literals held aside since it came; the index
// follows through settledHash.
void TermSet::settle() {
    if (!lookup_ || lookup_->heldAside.empty()) return;
    Lookup& lookup = *lookup_;
    const auto end = static_cast<std::uint32_t>(lookup.heldAside.size());
    std::vector<Key> waiting;
    bool oneSince = true;
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (!at(key).live || at(key).since == end) continue;
        oneSince = oneSince && (waiting.empty() || at(key).since == at(waiting.front()).since);
        waiting.push_back(key);
    }
    // The latest first, so that the literals held aside since each one gather as the walk goes back.
    if (!oneSince) {
        std::sort(waiting.begin(), waiting.end(), [this](Key a, Key b) { return at(a).since > at(b).since; });
    }
    std::vector<TermWord> gathered(words(), 0);
    std::vector<std::size_t> touched;
    std::uint32_t from = end;
    for (Key key : waiting) {
        Entry& entry = at(key);
        for (; from > entry.since; --from) {
            const LiteralCode code = lookup.heldAside[from - 1];
            if (gathered[code / 64] == 0) touched.push_back(code / 64);
            term_bits::add(gathered.data(), code);
        }
        TermWord* own = literals(key);
        for (std::size_t w : touched) own[w] |= gathered[w];
        entry.hash ^= heldAsideHash(entry.since);
    }
    for (Key key = firstKey(); key < endKey(); ++key) at(key).since = 0;
    lookup.settledHash ^= lookup.heldAsidePrefix.back();
    lookup.heldAside.clear();
    lookup.heldAsidePrefix.assign(1, 0);
    lookup.heldAsideAt.clear();
}

// Drops dead entries once they outnumber the live ones.
void TermSet::compactIfSparse() {
    if (entries() <= 2 * live_ + 64) return;
    settle();
    // Live entries keep their order; a range of keys becomes the range of the live entries in it.
    std::vector<std::size_t> liveBefore(entries() + 1, 0);
    for (Key key = firstKey(); key < endKey(); ++key) {
        liveBefore[static_cast<std::size_t>(key - firstKey()) + 1] =
            liveBefore[static_cast<std::size_t>(key - firstKey())] + (at(key).live ? 1 : 0);
    }
    if (lookup_) {
        for (auto& [code, range] : lookup_->heldRange) {
            range = {static_cast<Key>(liveBefore[static_cast<std::size_t>(range.first - firstKey())]),
                     static_cast<Key>(liveBefore[static_cast<std::size_t>(range.second - firstKey())])};
        }
    }
    std::vector<Entry> kept;
    kept.reserve(live_);
    TermList store(words());
    store.reserve(live_);
    forEach([&](const TermWord* term, std::uint64_t hash) {
        kept.push_back(Entry{store.size(), hash, 0, true});
        store.append(term);
    });
    front_.clear();
    back_ = std::move(kept);
    store_ = std::move(store);
    if (lookup_) buildIndex();
}

std::pair<const TermWord*, std::uint64_t> TermSet::onlyTerm() {
    andWaiting();
    settle();
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (at(key).live) return {literals(key), at(key).hash};
    }
    throw std::logic_error("TermSet::onlyTerm of an empty set");
}

TermList TermSet::terms() {
    andWaiting();
    settle();
    // Terms that lie in the store in their order leave it as it is, without a second copy.
    bool inOrder = front_.empty() && store_.size() == back_.size();
    for (std::size_t i = 0; i < back_.size() && inOrder; ++i) inOrder = back_[i].live && back_[i].slot == i;
    if (inOrder) {
        TermList terms = std::move(store_);
        *this = TermSet(terms.words(), raw_);
        return terms;
    }
    TermList terms(words());
    terms.reserve(live_);
    forEach([&terms](const TermWord* term, std::uint64_t) { terms.append(term); });
    return terms;
}
