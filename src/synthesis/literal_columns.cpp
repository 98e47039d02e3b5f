#include "synthesis/literal_columns.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

TermWord positionBit(std::size_t position) { return TermWord{1} << (position % 64); }

// The set bits of a word, without the call that std::popcount costs where
// the processor's own count cannot be assumed.
std::size_t bitCount(TermWord word) {
    word -= (word >> 1) & 0x5555555555555555ull;
    word = (word & 0x3333333333333333ull) + ((word >> 2) & 0x3333333333333333ull);
    word = (word + (word >> 4)) & 0x0f0f0f0f0f0f0f0full;
    return static_cast<std::size_t>((word * 0x0101010101010101ull) >> 56);
}

// ANDs the blocks of candidates listed in `active` with the bits, or with
// their complement, keeps at the front of `active` those left nonzero and
// gives their count; `removed` counts the candidates lost till they are
// `enough`.
template <bool kLacking>
inline std::size_t andActive(TermWord* candidates, std::size_t* active, std::size_t count, const TermWord* bits,
                             std::size_t enough, std::size_t& removed) {
    std::size_t kept = 0, at = 0;
    for (; at < count && removed < enough; ++at) {
        const std::size_t b = active[at];
        const TermWord before = candidates[b];
        candidates[b] &= kLacking ? ~bits[b] : bits[b];
        if (candidates[b] != before) removed += bitCount(before ^ candidates[b]);
        if (candidates[b] != 0) active[kept++] = b;
    }
    for (; at < count; ++at) {
        const std::size_t b = active[at];
        candidates[b] &= kLacking ? ~bits[b] : bits[b];
        if (candidates[b] != 0) active[kept++] = b;
    }
    return kept;
}

// Calls visit(code) for each literal of `literals` in word w.
template <typename Visit>
void forEachCode(std::size_t w, TermWord literals, Visit&& visit) {
    for (; literals != 0; literals &= literals - 1) visit(w * 64 + static_cast<std::size_t>(std::countr_zero(literals)));
}

// A list of 32-bit positions is as large as the bits at two a word.
constexpr std::size_t kListedUpTo = 2;

// A column narrows the candidates while it rules out one for every so many
// words of bits or positions it reads: a candidate confirmed alone costs a
// look at a word of its own, a few times slower than a word read in turn.
constexpr std::size_t kReadPerRuledOut = 8;
// A candidate confirmed alone costs as much as a few live terms looked at in
// turn when a column is built.
constexpr std::size_t kLiveTermsPerAsked = 4;

// A position of a list costs as much as a few words of bits: a look at a
// place of its own among the candidates.
constexpr std::size_t kListedRead = 4;

}  // namespace

LiteralClasses::LiteralClasses(std::size_t words)
    : parts_(words, WordParts{{~TermWord{0}}, {0}}), groups_(1) {
    groups_[0].parts = static_cast<std::uint32_t>(words);
}

std::size_t LiteralClasses::splitOff(WordParts& parts, std::size_t k, TermWord moved) {
    // At most 64 parts: they are disjoint and none is empty.
    const auto part = static_cast<std::uint8_t>(parts.literals.size());
    parts.literals[k] &= ~moved;
    parts.literals.push_back(moved);
    parts.groups.push_back(parts.groups[k]);
    parts.firsts |= moved & (~moved + 1);
    for (TermWord rest = moved; rest != 0; rest &= rest - 1) {
        parts.partOf[static_cast<std::size_t>(std::countr_zero(rest))] = part;
    }
    ++groups_[parts.groups[k]].parts;
    return part;
}

inline void LiteralClasses::hold(std::uint32_t g) {
    Group& group = groups_[g];
    // A class of one part cannot split across words.
    if (group.parts == 1) {
        ++group.holders;
    } else if (group.held++ == 0) {
        touched_.push_back(g);
    }
}

void LiteralClasses::separate(const TermWord* term) {
    touched_.clear();
    for (std::size_t w = 0; w < parts_.size(); ++w) {
        const TermWord word = term[w];
        if (word == 0) continue;
        WordParts& parts = parts_[w];
        // The parts whose first literal the term holds, found without waiting
        // on each other; the term holds most of them whole.
        TermWord seen = 0;
        for (TermWord rest = word & parts.firsts; rest != 0; rest &= rest - 1) {
            const std::size_t k = parts.partOf[static_cast<std::size_t>(std::countr_zero(rest))];
            const TermWord literals = parts.literals[k];
            seen |= literals;
            if ((literals & ~word) != 0) splitOff(parts, k, literals & ~word);
            hold(parts.groups[k]);
        }
        // The parts that it holds without their first literal.
        for (TermWord rest = word & ~seen; rest != 0;) {
            const std::size_t k = parts.partOf[static_cast<std::size_t>(std::countr_zero(rest))];
            rest &= ~parts.literals[k];
            hold(parts.groups[splitOff(parts, k, parts.literals[k] & word)]);
        }
    }
    // A class that the term holds in part splits: its parts that the term
    // holds move to a class of their own.
    bool split = false;
    for (std::uint32_t g : touched_) {
        Group& group = groups_[g];
        const std::uint32_t held = std::exchange(group.held, 0);
        if (held == group.parts) {
            ++group.holders;
            continue;
        }
        group.parts -= held;
        group.split = static_cast<std::uint32_t>(groups_.size());
        Group taken;
        taken.parts = held;
        taken.holders = group.holders + 1;
        groups_.push_back(taken);
        split = true;
    }
    if (!split) return;
    for (std::size_t w = 0; w < parts_.size(); ++w) {
        WordParts& parts = parts_[w];
        for (TermWord rest = term[w]; rest != 0;) {
            const std::size_t k = parts.partOf[static_cast<std::size_t>(std::countr_zero(rest))];
            rest &= ~parts.literals[k];
            std::uint32_t& g = parts.groups[k];
            if (groups_[g].split != kUnheld) g = groups_[g].split;
        }
    }
    for (std::uint32_t g : touched_) groups_[g].split = kUnheld;
}

std::vector<std::uint32_t> LiteralClasses::classOfLiterals() const {
    std::vector<std::uint32_t> classOf(64 * parts_.size(), kUnheld);
    for (std::size_t w = 0; w < parts_.size(); ++w) {
        const WordParts& parts = parts_[w];
        for (std::size_t k = 0; k < parts.literals.size(); ++k) {
            if (groups_[parts.groups[k]].holders == 0) continue;
            for (TermWord rest = parts.literals[k]; rest != 0; rest &= rest - 1) {
                classOf[w * 64 + static_cast<std::size_t>(std::countr_zero(rest))] = parts.groups[k];
            }
        }
    }
    return classOf;
}

std::vector<std::size_t> LiteralClasses::holders() const {
    std::vector<std::size_t> holders(groups_.size());
    for (std::size_t g = 0; g < groups_.size(); ++g) holders[g] = groups_[g].holders;
    return holders;
}

std::vector<TermWord> LiteralClasses::loneLiterals() const {
    std::vector<TermWord> lone(parts_.size(), 0);
    for (std::size_t w = 0; w < parts_.size(); ++w) {
        for (const TermWord literals : parts_[w].literals) {
            if (std::has_single_bit(literals)) lone[w] |= literals;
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
        const WordParts& word = parts_[w];
        for (std::size_t k = 0; k < word.literals.size(); ++k) {
            const TermWord literals = word.literals[k] & held[w];
            if (literals == 0) continue;
            auto& [fromWord, fromLiteral] = first[word.groups[k]];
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

LiteralColumns::LiteralColumns(std::size_t words, std::size_t capacity, std::vector<std::uint32_t> classOf,
                               const std::vector<std::size_t>& holders, std::size_t rare)
    : words_(words),
      blocks_((capacity + 63) / 64),
      classOf_(std::move(classOf)),
      columnOfClass_(holders.size(), kNone),
      asked_(holders.size(), 0),
      columnAt_(classOf_.size(), kNone),
      holding_(words, 0),
      lacking_(words, 0),
      live_(blocks_, 0),
      candidates_(blocks_, 0),
      kept_(blocks_, 0),
      activeBlocks_(blocks_, 0) {
    // The first literal of each rare class stands for it.
    for (std::size_t code = 0; code < classOf_.size(); ++code) {
        const std::uint32_t c = classOf_[code];
        if (c != LiteralClasses::kUnheld && holders[c] <= rare && columnOfClass_[c] == kNone) {
            columnOfClass_[c] = newColumn(code, false, holders[c]);
        }
    }
}

std::uint32_t LiteralColumns::newColumn(std::size_t code, bool lacking, std::size_t expected) {
    const auto column = static_cast<std::uint32_t>(columns_.size());
    columns_.emplace_back();
    columns_.back().lacking = lacking;
    counts_.push_back(0);
    bitsAt_.push_back(kListed);
    if (expected >= kListedUpTo * blocks_) toBits(column);
    columnAt_[code] = column;
    if (lacking && lacking_[code / 64] == 0) lackingWords_.push_back(code / 64);
    (lacking ? lacking_ : holding_)[code / 64] |= term_bits::bitOf(static_cast<LiteralCode>(code));
    return column;
}

bool LiteralColumns::live(std::size_t position) const { return (live_[position / 64] & positionBit(position)) != 0; }

template <typename Visit>
void LiteralColumns::forEachColumnOf(const TermWord* term, Visit&& visit) const {
    for (std::size_t w = 0; w < words_; ++w) {
        forEachCode(w, term[w] & holding_[w], [&](std::size_t code) { visit(columnAt_[code]); });
    }
    for (std::size_t w : lackingWords_) {
        forEachCode(w, lacking_[w] & ~term[w], [&](std::size_t code) { visit(columnAt_[code]); });
    }
}

void LiteralColumns::toBits(std::uint32_t c) {
    bitsAt_[c] = bits_.size();
    bits_.resize(bits_.size() + blocks_, 0);
    for (std::size_t position : columns_[c].listed) {
        if (live(position)) bits_[bitsAt_[c] + position / 64] |= positionBit(position);
    }
    std::vector<std::uint32_t>().swap(columns_[c].listed);
}

void LiteralColumns::put(std::uint32_t c, std::size_t position) {
    ++counts_[c];
    if (bitsAt_[c] != kListed) {
        bits_[bitsAt_[c] + position / 64] |= positionBit(position);
        return;
    }
    std::vector<std::uint32_t>& listed = columns_[c].listed;
    listed.push_back(static_cast<std::uint32_t>(position));
    if (listed.size() >= kListedUpTo * blocks_) toBits(c);
}

void LiteralColumns::takeOut(std::uint32_t c, std::size_t position) {
    --counts_[c];
    if (bitsAt_[c] != kListed) bits_[bitsAt_[c] + position / 64] &= ~positionBit(position);
}

void LiteralColumns::add(std::size_t position, const TermWord* term) {
    live_[position / 64] |= positionBit(position);
    ++liveCount_;
    forEachColumnOf(term, [&](std::uint32_t column) { put(column, position); });
}

void LiteralColumns::remove(std::size_t position, const TermWord* term) {
    live_[position / 64] &= ~positionBit(position);
    --liveCount_;
    forEachColumnOf(term, [&](std::uint32_t column) { takeOut(column, position); });
}

std::uint32_t LiteralColumns::columnAmong(std::size_t w, TermWord literals, const TermList& terms) {
    std::size_t wanted = 0;
    for (TermWord rest = literals; rest != 0; rest &= rest - 1) {
        const std::size_t code = w * 64 + static_cast<std::size_t>(std::countr_zero(rest));
        if (columnOfClass_[classOf_[code]] != kNone) return columnOfClass_[classOf_[code]];
        if (rest == literals) wanted = code;
    }
    // Building a column costs a look at one word of each live term, in
    // turn, where each candidate left is confirmed alone: it is built once
    // the candidates it was asked for come to a share of the live terms.
    const std::uint32_t c = classOf_[wanted];
    for (std::size_t i = 0; i < activeCount_ && kLiveTermsPerAsked * asked_[c] < liveCount_; ++i) {
        asked_[c] += bitCount(candidates_[activeBlocks_[i]]);
    }
    if (kLiveTermsPerAsked * asked_[c] < liveCount_) return kNone;
    // Literals of a class always come together, so one stands for it.
    const TermWord bit = term_bits::bitOf(static_cast<LiteralCode>(wanted));
    const std::size_t blocks = (terms.size() + 63) / 64;
    std::size_t lacking = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        // Every term of the block is looked at, then the live ones kept.
        TermWord lack = 0;
        for (std::size_t at = 0, count = std::min<std::size_t>(64, terms.size() - 64 * b); at < count; ++at) {
            lack |= static_cast<TermWord>((terms[64 * b + at][w] & bit) == 0) << at;
        }
        kept_[b] = lack & live_[b];
        lacking += bitCount(kept_[b]);
    }
    const std::uint32_t column = newColumn(wanted, true, lacking);
    columnOfClass_[c] = column;
    counts_[column] = static_cast<std::uint32_t>(lacking);
    if (bitsAt_[column] != kListed) {
        std::copy(kept_.begin(), kept_.begin() + static_cast<std::ptrdiff_t>(blocks),
                  bits_.begin() + static_cast<std::ptrdiff_t>(bitsAt_[column]));
    } else {
        for (std::size_t b = 0; b < blocks; ++b) {
            for (TermWord rest = kept_[b]; rest != 0; rest &= rest - 1) {
                columns_[column].listed.push_back(static_cast<std::uint32_t>(b * 64 + std::countr_zero(rest)));
            }
        }
    }
    return column;
}

template <bool kLacking>
std::size_t LiteralColumns::andBlocks(const TermWord* bits, std::size_t enough) {
    std::size_t removed = 0;
    activeCount_ = andActive<kLacking>(candidates_.data(), activeBlocks_.data(), activeCount_, bits, enough, removed);
    return removed;
}

bool LiteralColumns::narrow(std::uint32_t c, std::size_t least, std::size_t built) {
    const Column& column = columns_[c];
    std::size_t removed = 0;
    std::size_t read = built + kListedRead * column.listed.size();
    if (bitsAt_[c] == kListed && column.lacking) {
        TermWord* candidates = candidates_.data();
        for (const std::uint32_t position : column.listed) {
            removed += (candidates[position / 64] >> (position % 64)) & 1;
            candidates[position / 64] &= ~positionBit(position);
        }
    } else {
        read += activeCount_;
        const TermWord* bits = kept_.data();
        if (bitsAt_[c] != kListed) {
            bits = bits_.data() + bitsAt_[c];
        } else {
            for (std::size_t i = 0; i < activeCount_; ++i) kept_[activeBlocks_[i]] = 0;
            for (std::size_t position : column.listed) kept_[position / 64] |= positionBit(position);
        }
        const std::size_t needed = std::max(least, read / kReadPerRuledOut);
        removed = column.lacking ? andBlocks<true>(bits, needed) : andBlocks<false>(bits, needed);
    }
    return removed >= std::max(least, read / kReadPerRuledOut);
}

std::size_t LiteralColumns::failingWord(const TermWord* candidate, const TermWord* term) {
    const auto failing =
        std::find_if(order_.begin(), order_.end(), [&](std::size_t w) { return (term[w] & ~candidate[w]) != 0; });
    if (failing == order_.end()) return kListed;
    std::iter_swap(failing, order_.begin());
    return order_.front();
}

void LiteralColumns::confirm(std::size_t candidate, const TermWord* term, const TermList& terms,
                             std::vector<std::size_t>& found) {
    if (failingWord(terms[candidate], term) == kListed) found.push_back(candidate);
}

void LiteralColumns::supersetsOf(std::size_t position, const TermList& terms, std::vector<std::size_t>& found) {
    const TermWord* term = terms[position];
    const std::size_t first = found.size();
    order_.clear();
    std::uint32_t rarest = kNone;
    std::uint32_t fewest = static_cast<std::uint32_t>(-1);
    for (std::size_t w = 0; w < words_; ++w) {
        if (term[w] == 0) continue;
        order_.push_back(w);
        forEachCode(w, term[w] & holding_[w], [&](std::size_t code) {
            const std::uint32_t column = columnAt_[code];
            if (counts_[column] < fewest) {
                fewest = counts_[column];
                rarest = column;
            }
        });
    }
    if (rarest != kNone && bitsAt_[rarest] == kListed) {
        for (std::size_t other : columns_[rarest].listed) {
            if (other != position && live(other)) confirm(other, term, terms, found);
        }
        return;
    }

    // With no rare class, every live term is a candidate.
    const TermWord* start = rarest == kNone ? live_.data() : bits_.data() + bitsAt_[rarest];
    const std::size_t blocks = (terms.size() + 63) / 64;
    std::copy(start, start + blocks, candidates_.begin());
    candidates_[position / 64] &= ~positionBit(position);
    activeCount_ = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        activeBlocks_[activeCount_] = b;
        activeCount_ += candidates_[b] != 0;
    }
    // First the columns of the term's own classes, in the order of its
    // words, while they pay: the columns of holders, which rule out more,
    // then those of the terms that lack a class.
    bool paying = true;
    for (const bool lacking : {false, true}) {
        for (std::size_t i = 0; i < order_.size() && paying && activeCount_ != 0; ++i) {
            const std::size_t w = order_[i];
            for (TermWord rest = term[w] & (lacking ? lacking_[w] : holding_[w]); rest != 0 && paying && activeCount_ != 0;
                 rest &= rest - 1) {
                const std::uint32_t column = columnAt_[w * 64 + static_cast<std::size_t>(std::countr_zero(rest))];
                if (column == rarest || (bitsAt_[column] == kListed && !lacking)) continue;
                if (bitsAt_[column] == kListed) {
                    paying = narrow(column, 0, 0);
                    continue;
                }
                // Columns with bits, as most are here, without the call.
                const std::size_t needed = activeCount_ / kReadPerRuledOut;
                const TermWord* bits = bits_.data() + bitsAt_[column];
                paying = (lacking ? andBlocks<true>(bits, needed) : andBlocks<false>(bits, needed)) >= needed;
            }
        }
    }
    // Then each candidate tried is found, or ruled out by the column of a
    // literal it lacks, while such columns pay and rule out more than the
    // candidate tried, which a look at its words alone would.
    std::size_t cursor = 0;
    while (true) {
        while (cursor < activeCount_ && candidates_[activeBlocks_[cursor]] == 0) ++cursor;
        if (cursor == activeCount_) break;
        const std::size_t b = activeBlocks_[cursor];
        const std::size_t candidate = b * 64 + static_cast<std::size_t>(std::countr_zero(candidates_[b]));
        const std::size_t w = failingWord(terms[candidate], term);
        if (w == kListed) {
            found.push_back(candidate);
            candidates_[b] &= ~positionBit(candidate);
            continue;
        }
        // A column built for the step counts with what the step reads.
        const std::size_t columns = columns_.size();
        const std::uint32_t column = columnAmong(w, term[w] & ~terms[candidate][w], terms);
        if (column == kNone || !narrow(column, 2, columns_.size() > columns ? liveCount_ : 0)) break;
        cursor = 0;
    }
    for (std::size_t i = 0; i < activeCount_; ++i) {
        const std::size_t b = activeBlocks_[i];
        for (TermWord rest = candidates_[b]; rest != 0; rest &= rest - 1) {
            confirm(b * 64 + static_cast<std::size_t>(std::countr_zero(rest)), term, terms, found);
        }
    }
    std::sort(found.begin() + static_cast<std::ptrdiff_t>(first), found.end());
}
