#include "synthesis/literal_columns.h"

#include <algorithm>
#include <bit>

namespace {

TermWord positionBit(std::size_t position) { return TermWord{1} << (position % 64); }

// So few candidates are confirmed on their literals rather than through more columns.
constexpr std::size_t kConfirmedAlone = 8;

}  // namespace

LiteralClasses::LiteralClasses(std::size_t words)
    : parts_(words, std::vector<Part>{Part{~TermWord{0}, 0}}), groups_(1) {
    groups_[0].parts = words;
}

void LiteralClasses::separate(const TermWord* term) {
    touched_.clear();
    for (std::size_t w = 0; w < parts_.size(); ++w) {
        if (term[w] == 0) continue;
        std::vector<Part>& parts = parts_[w];
        for (std::size_t k = 0, count = parts.size(); k < count; ++k) {
            const TermWord held = parts[k].literals & term[w];
            if (held == 0) continue;
            const std::uint32_t g = parts[k].group;
            if (held != parts[k].literals) {
                parts.push_back(Part{parts[k].literals & ~term[w], g});
                parts[k].literals = held;
                ++groups_[g].parts;
            }
            Group& group = groups_[g];
            if (group.held++ == 0) {
                touched_.push_back(g);
                group.firstWord = w;
            }
            group.lastWord = w;
        }
    }
    // A class that the term holds in part splits: its parts that the term
    // holds move to a class of their own.
    std::size_t from = parts_.size(), to = 0;
    for (std::uint32_t g : touched_) {
        if (groups_[g].held == groups_[g].parts) continue;
        Group taken;
        taken.parts = groups_[g].held;
        taken.holders = groups_[g].holders;
        groups_.push_back(taken);
        Group& group = groups_[g];
        from = std::min(from, group.firstWord);
        to = std::max(to, group.lastWord + 1);
        group.split = static_cast<std::uint32_t>(groups_.size() - 1);
        group.parts -= group.held;
    }
    for (std::size_t w = from; w < to; ++w) {
        for (Part& part : parts_[w]) {
            if ((part.literals & term[w]) != 0 && groups_[part.group].split != kUnheld) {
                part.group = groups_[part.group].split;
            }
        }
    }
    for (std::uint32_t g : touched_) {
        Group& group = groups_[g];
        ++groups_[group.split != kUnheld ? group.split : g].holders;
        group.held = 0;
        group.split = kUnheld;
    }
}

std::vector<TermWord> LiteralClasses::representatives(std::size_t holders) const {
    std::vector<TermWord> lowest(parts_.size(), 0);
    std::vector<bool> seen(groups_.size(), false);
    for (std::size_t w = 0; w < parts_.size(); ++w) {
        for (const Part& part : parts_[w]) {
            if (groups_[part.group].holders <= holders && !seen[part.group]) {
                seen[part.group] = true;
                lowest[w] |= part.literals & (~part.literals + 1);
            }
        }
    }
    return lowest;
}

std::vector<TermWord> LiteralClasses::loneLiterals() const {
    std::vector<TermWord> lone(parts_.size(), 0);
    for (std::size_t w = 0; w < parts_.size(); ++w) {
        for (const Part& part : parts_[w]) {
            if (std::has_single_bit(part.literals)) lone[w] |= part.literals;
        }
    }
    return lone;
}

std::vector<LiteralClasses::Repeat> LiteralClasses::repeatedWords(const std::vector<TermWord>& held) const {
    // By class: the first word that holds it and its first literal there.
    std::vector<std::pair<std::size_t, TermWord>> first(groups_.size(), {0, 0});
    std::vector<Repeat> repeats, parts;
    for (std::size_t w = 0; w < parts_.size(); ++w) {
        parts.clear();
        bool repeated = held[w] != 0;
        for (const Part& part : parts_[w]) {
            const TermWord literals = part.literals & held[w];
            if (literals == 0) continue;
            auto& [fromWord, fromLiteral] = first[part.group];
            if (fromLiteral == 0) {
                fromWord = w;
                fromLiteral = literals & (~literals + 1);
                repeated = false;
            } else if ((term_bits::complementsOf(literals) & held[w]) != 0) {
                repeated = false;
            } else {
                parts.push_back(Repeat{w, literals, fromWord, fromLiteral});
            }
        }
        if (repeated) repeats.insert(repeats.end(), parts.begin(), parts.end());
    }
    return repeats;
}

LiteralColumns::LiteralColumns(const TermWord* indexed, std::size_t words, std::size_t capacity)
    : words_(words),
      blocks_((capacity + 63) / 64),
      indexed_(indexed, indexed + words),
      columnOf_(64 * words, 0),
      live_(blocks_, 0),
      candidates_(blocks_, 0) {
    std::size_t columns = 0;
    term_bits::forEachLiteral(indexed, words,
                              [&](LiteralCode code) { columnOf_[code] = static_cast<std::uint32_t>(columns++); });
    columns_.resize(columns);
}

template <typename Visit>
void LiteralColumns::forEachColumn(const TermWord* term, Visit&& visit) {
    for (std::size_t w = 0; w < words_; ++w) {
        for (TermWord rest = term[w] & indexed_[w]; rest != 0; rest &= rest - 1) {
            visit(columns_[columnOf_[w * 64 + static_cast<std::size_t>(std::countr_zero(rest))]]);
        }
    }
}

bool LiteralColumns::live(std::size_t position) const { return (live_[position / 64] & positionBit(position)) != 0; }

void LiteralColumns::toBits(Column& column) {
    column.bits = bits_.size();
    bits_.resize(bits_.size() + blocks_, 0);
    for (std::size_t position : column.listed) {
        if (live(position)) bits_[column.bits + position / 64] |= positionBit(position);
    }
    std::vector<std::uint32_t>().swap(column.listed);
}

void LiteralColumns::add(std::size_t position, const TermWord* term) {
    live_[position / 64] |= positionBit(position);
    forEachColumn(term, [&](Column& column) {
        ++column.count;
        if (column.bits != kListed) {
            bits_[column.bits + position / 64] |= positionBit(position);
            return;
        }
        column.listed.push_back(static_cast<std::uint32_t>(position));
        // A list of 32-bit positions is as large as the bits at two a word.
        if (column.listed.size() >= 2 * blocks_) toBits(column);
    });
}

void LiteralColumns::remove(std::size_t position, const TermWord* term) {
    live_[position / 64] &= ~positionBit(position);
    forEachColumn(term, [&](Column& column) {
        --column.count;
        if (column.bits != kListed) bits_[column.bits + position / 64] &= ~positionBit(position);
    });
}

bool LiteralColumns::andBits(const TermWord* bits) {
    std::size_t kept = 0;
    for (std::size_t b : activeBlocks_) {
        candidates_[b] &= bits[b];
        if (candidates_[b] != 0) activeBlocks_[kept++] = b;
    }
    activeBlocks_.resize(kept);
    // Each block left holds a candidate, so only a few blocks can hold few.
    if (kept > kConfirmedAlone) return false;
    std::size_t left = 0;
    for (std::size_t b : activeBlocks_) {
        for (TermWord rest = candidates_[b]; rest != 0 && left <= kConfirmedAlone; rest &= rest - 1) ++left;
    }
    return left <= kConfirmedAlone;
}

void LiteralColumns::confirm(std::size_t candidate, const TermWord* term, const TermList& terms,
                             std::vector<std::size_t>& found) {
    const TermWord* superset = terms[candidate];
    if (std::all_of(heldWords_.begin(), heldWords_.end(),
                    [&](std::size_t w) { return (term[w] & ~superset[w]) == 0; })) {
        found.push_back(candidate);
    }
}

void LiteralColumns::supersetsOf(std::size_t position, const TermList& terms, std::vector<std::size_t>& found) {
    const TermWord* term = terms[position];
    byCount_.clear();
    forEachColumn(term, [&](const Column& column) { byCount_.push_back(&column); });
    std::sort(byCount_.begin(), byCount_.end(), [](const Column* a, const Column* b) { return a->count < b->count; });
    heldWords_.clear();
    for (std::size_t w = 0; w < words_; ++w) {
        if (term[w] != 0) heldWords_.push_back(w);
    }
    const Column* rarest = byCount_.empty() ? nullptr : byCount_.front();
    if (rarest != nullptr && rarest->bits == kListed) {
        for (std::size_t other : rarest->listed) {
            if (other != position && live(other)) confirm(other, term, terms, found);
        }
        return;
    }

    // With no literal that has a column, every live term is a candidate.
    const TermWord* first = rarest == nullptr ? live_.data() : bits_.data() + rarest->bits;
    const std::size_t blocks = (terms.size() + 63) / 64;
    std::copy(first, first + blocks, candidates_.begin());
    candidates_[position / 64] &= ~positionBit(position);
    activeBlocks_.clear();
    for (std::size_t b = 0; b < blocks; ++b) {
        if (candidates_[b] != 0) activeBlocks_.push_back(b);
    }
    // Then the others that have bits, the rarest first, till few candidates are left.
    for (std::size_t c = 1; c < byCount_.size() && !activeBlocks_.empty(); ++c) {
        if (byCount_[c]->bits != kListed && andBits(bits_.data() + byCount_[c]->bits)) break;
    }
    for (std::size_t b : activeBlocks_) {
        for (TermWord rest = candidates_[b]; rest != 0; rest &= rest - 1) {
            confirm(b * 64 + static_cast<std::size_t>(std::countr_zero(rest)), term, terms, found);
        }
    }
}
