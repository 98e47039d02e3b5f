#include "synthesis/term_set.h"

#include <stdexcept>

#include "synthesis/hash_key.h"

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
      pending_(other.pending_),
      pendingHash_(other.pendingHash_),
      hasPending_(other.hasPending_),
      lookup_(other.lookup_ ? std::make_unique<Lookup>(*other.lookup_) : nullptr),
      raw_(other.raw_) {}

TermSet& TermSet::operator=(const TermSet& other) {
    if (this != &other) *this = TermSet(other);
    return *this;
}

TermSet::Key TermSet::find(const TermWord* term, std::uint64_t hash) const {
    if (!lookup_) {
        for (Key key = firstKey(); key < endKey(); ++key) {
            const Entry& entry = at(key);
            if (entry.live && entry.hash == hash && term_bits::equal(literals(key), term, words())) return key;
        }
        return kNoKey;
    }
    const auto [first, last] = lookup_->byHash.equal_range(hash ^ lookup_->keyXor);
    for (auto it = first; it != last; ++it) {
        if (term_bits::equal(literals(it->second), term, words())) return it->second;
    }
    return kNoKey;
}

void TermSet::reserve(std::size_t terms) {
    back_.reserve(terms);
    store_.reserve(terms);
    if (terms > kIndexedFrom) {
        if (!lookup_) buildIndex();
        lookup_->byHash.reserve(terms);
    }
}

void TermSet::buildIndex() {
    if (!lookup_) lookup_ = std::make_unique<Lookup>();
    lookup_->byHash.clear();
    lookup_->keyXor = 0;
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (at(key).live) index(key);
    }
}

void TermSet::index(Key key) {
    if (lookup_) lookup_->byHash.emplace(at(key).hash ^ lookup_->keyXor, key);
}

void TermSet::unindex(Key key) {
    if (!lookup_) return;
    const auto [first, last] = lookup_->byHash.equal_range(at(key).hash ^ lookup_->keyXor);
    for (auto it = first; it != last; ++it) {
        if (it->second == key) {
            lookup_->byHash.erase(it);
            return;
        }
    }
}

void TermSet::insert(Key key, const TermWord* term, std::uint64_t hash) {
    if (lookup_ && lookup_->counted) {
        term_bits::forEachLiteral(term, words(), [this](LiteralCode code) { ++lookup_->occurrences[code]; });
    }
    at(key) = Entry{store_.size(), hash, true};
    store_.append(term);
    ++live_;
    if (!lookup_ && live_ > kIndexedFrom) {
        buildIndex();
    } else {
        index(key);
    }
}

void TermSet::kill(Key key) {
    unindex(key);
    at(key).live = false;
    --live_;
    if (lookup_ && lookup_->counted) {
        term_bits::forEachLiteral(literals(key), words(), [this](LiteralCode code) { --lookup_->occurrences[code]; });
    }
}

void TermSet::append(const TermWord* term, std::uint64_t hash) {
    settle();
    if (find(term, hash) != kNoKey) return;
    back_.emplace_back();
    insert(endKey() - 1, term, hash);
}

// The new term comes first, so an equal set already present is the later occurrence.
void TermSet::prepend(const TermWord* term, std::uint64_t hash) {
    settle();
    if (const Key present = find(term, hash); present != kNoKey) kill(present);
    front_.emplace_back();
    insert(firstKey(), term, hash);
}

void TermSet::orWith(TermSet&& other) {
    settle();
    if (other.live_ <= live_) {
        other.forEach([this](const TermWord* term, std::uint64_t hash) { append(term, hash); });
        return;
    }
    // Put the fewer terms in front of the many.
    for (Key key = endKey() - 1; key >= firstKey(); --key) {
        if (at(key).live) other.prepend(literals(key), at(key).hash);
    }
    std::swap(*this, other);
    compactIfSparse();
}

void TermSet::countLiterals() {
    std::vector<std::uint32_t>& occurrences = lookup_->occurrences;
    occurrences.assign(64 * words(), 0);
    forEach([this, &occurrences](const TermWord* term, std::uint64_t) {
        term_bits::forEachLiteral(term, words(), [&occurrences](LiteralCode code) { ++occurrences[code]; });
    });
    lookup_->counted = true;
}

// Adds the literal to one term that holds neither it nor its complement, and
// drops whichever of two equal sets comes later.
void TermSet::addLiteral(Key key, LiteralCode code) {
    unindex(key);
    term_bits::add(literals(key), code);
    at(key).hash ^= literalHash(code);
    ++lookup_->occurrences[code];
    const Key equal = find(literals(key), at(key).hash);
    if (equal != kNoKey && equal < key) {
        kill(key);
        return;
    }
    if (equal != kNoKey) kill(equal);
    index(key);
}

// Few terms: extends each one, then drops the contradictory and the later of equal sets.
void TermSet::andTermDirectly(const TermWord* term) {
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (!at(key).live) continue;
        TermWord* own = literals(key);
        bool contradictory = false;
        for (std::size_t w = 0; w < words() && !contradictory; ++w) {
            const TermWord added = term[w] & ~own[w];
            const TermWord complements = ((added & term_bits::kPlainLiterals) << 1) | ((added >> 1) & term_bits::kPlainLiterals);
            contradictory = (complements & own[w]) != 0;
        }
        if (contradictory) {
            kill(key);
            continue;
        }
        for (std::size_t w = 0; w < words(); ++w) {
            const TermWord added = term[w] & ~own[w];
            at(key).hash ^= hashOf(&added, 1, w);
            own[w] |= added;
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

void TermSet::andTerm(const TermWord* term) {
    if (live_ == 0) return;
    if (!lookup_) {
        andTermDirectly(term);
        return;
    }
    if (!lookup_->counted) countLiterals();
    std::vector<LiteralCode> codes;
    term_bits::forEachLiteral(term, words(), [&codes](LiteralCode code) { codes.push_back(code); });
    for (LiteralCode code : codes) {
        const LiteralCode complement = code ^ 1u;
        const std::uint32_t holding = lookup_->occurrences[code];
        if (holding == live_) continue;
        if (holding == 0 && lookup_->occurrences[complement] == 0) {
            // No term can become contradictory or equal to another: extend them all.
            extendAll(code);
        } else {
            settle();
            const auto settled = lookup_->settled.find(code);
            const auto [settledFirst, settledEnd] =
                settled == lookup_->settled.end() ? std::pair<Key, Key>{0, 0} : settled->second;
            for (Key key = firstKey(); key < endKey(); ++key) {
                if (key == settledFirst && settledFirst < settledEnd) key = settledEnd;
                if (key >= endKey()) break;
                if (!at(key).live || term_bits::holds(literals(key), code)) continue;
                if (term_bits::holds(literals(key), complement)) {
                    kill(key);
                } else {
                    addLiteral(key, code);
                }
            }
        }
        lookup_->settled[code] = {firstKey(), endKey()};
        lookup_->settled.erase(complement);
        if (live_ == 0) break;
    }
    compactIfSparse();
}

void TermSet::extendAll(LiteralCode code) {
    if (!hasPending_) pending_.assign(words(), 0);
    hasPending_ = true;
    term_bits::add(pending_.data(), code);
    pendingHash_ ^= literalHash(code);
    lookup_->occurrences[code] = static_cast<std::uint32_t>(live_);
}

// Gives every live term the literals held aside; the index follows through keyXor.
void TermSet::settle() {
    if (!hasPending_) return;
    hasPending_ = false;
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (!at(key).live) continue;
        TermWord* term = literals(key);
        for (std::size_t w = 0; w < words(); ++w) term[w] |= pending_[w];
        at(key).hash ^= pendingHash_;
    }
    if (lookup_) lookup_->keyXor ^= pendingHash_;
    pendingHash_ = 0;
}

// Drops dead entries once they outnumber the live ones.
void TermSet::compactIfSparse() {
    const std::size_t entries = front_.size() + back_.size();
    if (entries <= 2 * live_ + 64) return;
    std::vector<Entry> kept;
    kept.reserve(live_);
    TermList store(words());
    store.reserve(live_);
    forEach([&](const TermWord* term, std::uint64_t hash) {
        kept.push_back(Entry{store.size(), hash, true});
        store.append(term);
    });
    front_.clear();
    back_ = std::move(kept);
    store_ = std::move(store);
    if (lookup_) buildIndex();
    if (lookup_) lookup_->settled.clear();
}

const TermWord* TermSet::onlyTerm() {
    settle();
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (at(key).live) return literals(key);
    }
    throw std::logic_error("TermSet::onlyTerm of an empty set");
}

TermList TermSet::terms() {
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
