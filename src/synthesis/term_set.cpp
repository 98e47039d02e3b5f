#include "synthesis/term_set.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Order-free hash of a set: the xor of one random word per literal.
std::uint64_t literalHash(LiteralCode code) {
    std::uint64_t x = code + 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

std::uint64_t setHash(const CodedTerm& literals) {
    std::uint64_t hash = 0;
    for (LiteralCode code : literals) hash ^= literalHash(code);
    return hash;
}

bool holds(const CodedTerm& literals, LiteralCode code) {
    return std::find(literals.begin(), literals.end(), code) != literals.end();
}

bool sameSet(const CodedTerm& a, const CodedTerm& b, LiteralMarks& marks) {
    if (a.size() != b.size()) return false;
    marks.markAll(b);
    return std::all_of(a.begin(), a.end(), [&marks](LiteralCode code) { return marks.marked(code); });
}

}  // namespace

TermSet::TermSet(const TermSet& other)
    : front_(other.front_),
      back_(other.back_),
      live_(other.live_),
      lookup_(other.lookup_ ? std::make_unique<Lookup>(*other.lookup_) : nullptr),
      raw_(other.raw_) {}

TermSet& TermSet::operator=(const TermSet& other) {
    if (this != &other) *this = TermSet(other);
    return *this;
}

TermSet::Key TermSet::find(const CodedTerm& literals, std::uint64_t hash, LiteralMarks& marks) const {
    if (!lookup_) {
        for (Key key = firstKey(); key < endKey(); ++key) {
            const Entry& entry = at(key);
            if (entry.live && entry.hash == hash && sameSet(entry.literals, literals, marks)) return key;
        }
        return kNoKey;
    }
    const auto [first, last] = lookup_->byHash.equal_range(hash ^ lookup_->keyXor);
    for (auto it = first; it != last; ++it) {
        if (sameSet(at(it->second).literals, literals, marks)) return it->second;
    }
    return kNoKey;
}

void TermSet::reserve(std::size_t terms) {
    back_.reserve(terms);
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

void TermSet::insert(Key key, CodedTerm literals, std::uint64_t hash) {
    if (lookup_ && lookup_->counted) {
        for (LiteralCode code : literals) ++lookup_->occurrences[code];
    }
    Entry& entry = at(key);
    entry = Entry{std::move(literals), hash, true};
    ++live_;
    if (!lookup_ && live_ > kIndexedFrom) {
        buildIndex();
    } else {
        index(key);
    }
}

void TermSet::kill(Key key) {
    Entry& entry = at(key);
    unindex(key);
    entry.live = false;
    --live_;
    if (lookup_ && lookup_->counted) {
        for (LiteralCode code : entry.literals) --lookup_->occurrences[code];
    }
    entry.literals = CodedTerm{};
}

void TermSet::append(CodedTerm term, LiteralMarks& marks) {
    const std::uint64_t hash = setHash(term);
    if (find(term, hash, marks) != kNoKey) return;
    back_.emplace_back();
    insert(endKey() - 1, std::move(term), hash);
}

// The new term comes first, so an equal set already present is the later occurrence.
void TermSet::prepend(CodedTerm term, LiteralMarks& marks) {
    const std::uint64_t hash = setHash(term);
    if (const Key present = find(term, hash, marks); present != kNoKey) kill(present);
    front_.emplace_back();
    insert(firstKey(), std::move(term), hash);
}

void TermSet::orWith(TermSet&& other, LiteralMarks& marks) {
    if (other.live_ <= live_) {
        for (Key key = other.firstKey(); key < other.endKey(); ++key) {
            if (other.at(key).live) append(std::move(other.at(key).literals), marks);
        }
        return;
    }
    // Put the fewer terms in front of the many.
    for (Key key = endKey() - 1; key >= firstKey(); --key) {
        if (at(key).live) other.prepend(std::move(at(key).literals), marks);
    }
    std::swap(*this, other);
    compactIfSparse();
}

void TermSet::countLiterals() {
    auto& occurrences = lookup_->occurrences;
    occurrences.clear();
    forEach([&occurrences](const CodedTerm& term) {
        for (LiteralCode code : term) ++occurrences[code];
    });
    lookup_->counted = true;
}

std::uint32_t TermSet::occurrences(LiteralCode code) const {
    const auto found = lookup_->occurrences.find(code);
    return found == lookup_->occurrences.end() ? 0 : found->second;
}

// Adds the literal to one term that holds neither it nor its complement, and
// drops whichever of two equal sets comes later.
void TermSet::addLiteral(Key key, LiteralCode code, LiteralMarks& marks) {
    Entry& entry = at(key);
    unindex(key);
    entry.literals.push_back(code);
    entry.hash ^= literalHash(code);
    ++lookup_->occurrences[code];
    const Key equal = find(entry.literals, entry.hash, marks);
    if (equal != kNoKey && equal < key) {
        kill(key);
        return;
    }
    if (equal != kNoKey) kill(equal);
    index(key);
}

// Few terms: extends each one, then drops the contradictory and the later of equal sets.
void TermSet::andTermDirectly(const CodedTerm& term, LiteralMarks& marks) {
    for (Key key = firstKey(); key < endKey(); ++key) {
        Entry& entry = at(key);
        if (!entry.live) continue;
        marks.markAll(entry.literals);
        bool contradictory = false;
        for (LiteralCode code : term) {
            if (marks.marked(code)) continue;
            if (marks.marked(code ^ 1u)) {
                contradictory = true;
                break;
            }
            entry.literals.push_back(code);
            entry.hash ^= literalHash(code);
        }
        if (contradictory) kill(key);
    }
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (!at(key).live) continue;
        for (Key earlier = firstKey(); earlier < key; ++earlier) {
            const Entry& other = at(earlier);
            if (other.live && other.hash == at(key).hash && sameSet(other.literals, at(key).literals, marks)) {
                kill(key);
                break;
            }
        }
    }
}

void TermSet::andTerm(const CodedTerm& term, LiteralMarks& marks) {
    if (live_ == 0) return;
    if (!lookup_) {
        andTermDirectly(term, marks);
        return;
    }
    if (!lookup_->counted) countLiterals();
    for (LiteralCode code : term) {
        const LiteralCode complement = code ^ 1u;
        const std::uint32_t holding = occurrences(code);
        if (holding == live_) continue;
        if (holding == 0 && occurrences(complement) == 0) {
            // No term can become contradictory or equal to another: extend them all.
            const std::uint64_t hash = literalHash(code);
            for (Key key = firstKey(); key < endKey(); ++key) {
                Entry& entry = at(key);
                if (!entry.live) continue;
                entry.literals.push_back(code);
                entry.hash ^= hash;
            }
            lookup_->keyXor ^= hash;
            lookup_->occurrences[code] = static_cast<std::uint32_t>(live_);
        } else {
            const auto settled = lookup_->settled.find(code);
            const auto [settledFirst, settledEnd] =
                settled == lookup_->settled.end() ? std::pair<Key, Key>{0, 0} : settled->second;
            for (Key key = firstKey(); key < endKey(); ++key) {
                if (key == settledFirst && settledFirst < settledEnd) key = settledEnd;
                if (key >= endKey()) break;
                const Entry& entry = at(key);
                if (!entry.live || holds(entry.literals, code)) continue;
                if (holds(entry.literals, complement)) {
                    kill(key);
                } else {
                    addLiteral(key, code, marks);
                }
            }
        }
        lookup_->settled[code] = {firstKey(), endKey()};
        lookup_->settled.erase(complement);
        if (live_ == 0) break;
    }
    compactIfSparse();
}

// Drops dead entries once they outnumber the live ones.
void TermSet::compactIfSparse() {
    const std::size_t entries = front_.size() + back_.size();
    if (entries <= 2 * live_ + 64) return;
    std::vector<Entry> kept;
    kept.reserve(live_);
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (at(key).live) kept.push_back(std::move(at(key)));
    }
    front_.clear();
    back_ = std::move(kept);
    if (lookup_) buildIndex();
    if (lookup_) lookup_->settled.clear();
}

const CodedTerm& TermSet::onlyTerm() const {
    for (Key key = firstKey(); key < endKey(); ++key) {
        if (at(key).live) return at(key).literals;
    }
    throw std::logic_error("TermSet::onlyTerm of an empty set");
}

CodedSop TermSet::sortedTerms() && {
    CodedSop terms;
    terms.reserve(live_);
    for (Key key = firstKey(); key < endKey(); ++key) {
        Entry& entry = at(key);
        if (!entry.live) continue;
        std::sort(entry.literals.begin(), entry.literals.end());
        terms.push_back(std::move(entry.literals));
    }
    return terms;
}
