// The ANDs that wait on a set of terms: an OR that brings no term, and an AND
// with the empty term, leave them waiting, and the terms come out as if each
// AND had been taken at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synthesis/term_set.h"

namespace {

constexpr std::size_t kSignals = 64;
const std::size_t kWords = term_bits::wordsFor(kSignals);

// Codes 2s and 2s + 1 are signal s and its complement.
std::vector<TermWord> termOf(const std::vector<LiteralCode>& codes) {
    std::vector<TermWord> term(kWords, 0);
    for (LiteralCode code : codes) term_bits::add(term.data(), code);
    return term;
}

void append(TermSet& set, const std::vector<LiteralCode>& codes) {
    const std::vector<TermWord> term = termOf(codes);
    set.append(term.data(), TermSet::hashOf(term.data(), kWords));
}

void andTerm(TermSet& set, const std::vector<LiteralCode>& codes) {
    const std::vector<TermWord> term = termOf(codes);
    set.andTerm(term.data(), TermSet::hashOf(term.data(), kWords));
}

// Signal s alone in term s, for `count` terms: enough to be indexed.
TermSet oneSignalEach(std::size_t count) {
    TermSet set(kWords);
    for (std::size_t s = 0; s < count; ++s) append(set, {static_cast<LiteralCode>(2 * s)});
    return set;
}

std::string shown(TermSet& set) {
    std::string text;
    const TermList terms = set.terms();
    for (std::size_t t = 0; t < terms.size(); ++t) {
        text += "[";
        term_bits::forEachLiteral(terms[t], kWords, [&text](LiteralCode code) {
            text += (code % 2 == 1 ? "!" : "") + std::to_string(code / 2) + " ";
        });
        text += "]";
    }
    return text;
}

TEST(TermSet, AnOrThatBringsNoTermLeavesTheAndsWaiting) {
    TermSet expected = oneSignalEach(20);
    andTerm(expected, {60});
    andTerm(expected, {63});
    const std::string text = shown(expected);

    TermSet set = oneSignalEach(20);
    andTerm(set, {60});
    set.orWith(TermSet(kWords));
    andTerm(set, {63});
    // Empty only once its own ANDs are taken.
    TermSet contradicted = oneSignalEach(20);
    andTerm(contradicted, {58});
    andTerm(contradicted, {59});
    set.orWith(std::move(contradicted));
    EXPECT_TRUE(set.gathering());
    EXPECT_EQ(shown(set), text);

    TermSet waiting = oneSignalEach(20);
    andTerm(waiting, {60});
    andTerm(waiting, {63});
    TermSet empty(kWords);
    empty.orWith(std::move(waiting));
    EXPECT_TRUE(empty.gathering());
    EXPECT_EQ(shown(empty), text);
}

TEST(TermSet, AnAndWithTheEmptyTermChangesNothing) {
    TermSet set = oneSignalEach(20);
    const std::string text = shown(set);
    set = oneSignalEach(20);
    andTerm(set, {});
    EXPECT_FALSE(set.gathering());
    EXPECT_EQ(shown(set), text);

    TermSet lone(kWords);
    append(lone, {4, 9});
    andTerm(lone, {});
    EXPECT_EQ(shown(lone), "[2 !4 ]");
}

}  // namespace
