// The live terms of a list by literal: for each literal, the set of live
// terms that hold it. The terms that hold every literal of a term are found
// from its rarest literal: through a few terms tried one by one when that
// literal is rare, or else by ANDing the term's columns of bits over term
// positions, 64 positions a word, dropping the words that fall to zero. The
// cost follows what the terms share, not how many there are or how wide.
//
// Only some literals have a column: a block of literals that the terms
// always hold together needs one (LiteralClasses). Which ones have a column
// changes the cost alone, as every term found is confirmed on all its
// literals.
//
// A literal's terms are listed by position until they are as many as make
// a column of bits no larger than the list, so that memory follows the
// literals the terms hold, not the literals times the positions. The
// columns of bits are ANDed from the rarest up, and once few candidates are
// left they are confirmed one by one, so that the cost follows the
// candidates rather than the literals of the term.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "synthesis/term_list.h"

// The literals in classes that every term given holds all or none of: a
// block of literals that always come together is one class, whatever words
// it spans. A term merged from two such terms, or covering one, keeps to
// the classes too, so one literal of a class stands for it. The classes are
// exact: each term splits the classes it holds part of, across all words.
class LiteralClasses {
public:
    static constexpr std::uint32_t kUnheld = static_cast<std::uint32_t>(-1);

    explicit LiteralClasses(std::size_t words);

    void separate(const TermWord* term);
    // One literal of each class that at most `holders` of the terms hold, as
    // a set over the words of the terms; it may hold literals that no term
    // holds.
    std::vector<TermWord> representatives(std::size_t holders) const;
    // The literals that no other literal of their word always comes with.
    // A term has a merge partner only where it flips one of them: flipping
    // a literal that comes with another leaves a term that holds one of the
    // two alone, which no term does.
    std::vector<TermWord> loneLiterals() const;

    // Parts of words that a term holds exactly when it holds one literal of
    // an earlier word: a word all of whose literals that the terms hold (in
    // `held`) are in classes that an earlier word holds too, and whose
    // complements no term holds. No merge flips such literals, so the word
    // can be left out and restored from those literals.
    struct Repeat {
        std::size_t word;
        TermWord literals;
        std::size_t fromWord;
        TermWord fromLiteral;
    };
    std::vector<Repeat> repeatedWords(const std::vector<TermWord>& held) const;

private:
    // The literals of one word that the terms so far hold all or none of,
    // and the class they belong to.
    struct Part {
        TermWord literals;
        std::uint32_t group;
    };
    // A class: the parts in it, across words, and the terms that hold it.
    struct Group {
        std::size_t parts = 0;
        std::size_t holders = 0;
        // While a term is separated: its parts of the class, the words
        // where they lie, and the class that takes them if it splits.
        std::size_t held = 0;
        std::size_t firstWord = 0;
        std::size_t lastWord = 0;
        std::uint32_t split = kUnheld;
    };
    std::vector<std::vector<Part>> parts_;  // per word
    std::vector<Group> groups_;
    std::vector<std::uint32_t> touched_;  // the classes the term holds part of
};

class LiteralColumns {
public:
    // Terms of `words` words, at positions below `capacity`; the literals of
    // `indexed` have a column.
    LiteralColumns(const TermWord* indexed, std::size_t words, std::size_t capacity);

    void add(std::size_t position, const TermWord* term);
    void remove(std::size_t position, const TermWord* term);

    // Appends to `found` the position of every live term of `terms` that
    // holds every literal of the term at `position` and is not that term.
    void supersetsOf(std::size_t position, const TermList& terms, std::vector<std::size_t>& found);

private:
    static constexpr std::size_t kListed = static_cast<std::size_t>(-1);
    struct Column {
        std::size_t count = 0;              // live terms holding the literal
        std::size_t bits = kListed;         // where its bits start in bits_, once it has them
        std::vector<std::uint32_t> listed;  // till then: every term added that holds it, removed ones too
    };

    // Calls visit(column) for the column of each indexed literal of the term.
    template <typename Visit>
    void forEachColumn(const TermWord* term, Visit&& visit);
    bool live(std::size_t position) const;
    // Gives the column bits of its live terms in place of its list.
    void toBits(Column& column);
    // Keeps the candidates that the bits hold; true when so few are left
    // that they are best confirmed one by one.
    bool andBits(const TermWord* bits);
    // Appends the candidates that hold every literal of the term.
    void confirm(std::size_t candidate, const TermWord* term, const TermList& terms, std::vector<std::size_t>& found);

    std::size_t words_;
    std::size_t blocks_;  // words of a column of bits
    std::vector<TermWord> indexed_;
    std::vector<std::uint32_t> columnOf_;  // by literal code, for the indexed ones
    std::vector<Column> columns_;
    std::vector<TermWord> bits_;  // the columns that have bits, one after another
    std::vector<TermWord> live_;  // the live terms, as a column of bits
    // The working lists of a query.
    std::vector<TermWord> candidates_;
    std::vector<std::size_t> activeBlocks_;
    std::vector<std::size_t> heldWords_;
    std::vector<const Column*> byCount_;
};
