// The live terms of a list by class of literals: for each class, the set of
// live terms that hold it, or for a class that most terms hold, the set of
// those that lack it. The terms that hold every literal of a term are found
// from its rarest class: through a few terms tried one by one when that
// class is rare, or else as a column of bits over term positions, 64
// positions a word, narrowed by the columns of literals that the
// candidates lack. The cost follows what the terms share, not how many
// there are or how wide.
//
// A class of literals that the terms always hold together needs one column
// (LiteralClasses). The classes that at most half of the terms hold have
// their column from the start; the others get the column of the terms that
// lack them once searches have asked for it as often as building it costs.
// Which columns there are changes the cost alone, as every term found is
// confirmed on all its literals.
//
// A column's terms are listed by position until they are as many as make a
// column of bits no larger than the list, so that memory follows the
// literals the terms hold, not the literals times the positions.
//
// A search starts from the term's rarest class and narrows the candidates
// by the columns of its other classes, in the order of its words, holders
// first, while each rules out a candidate for every few words of bits or
// positions it reads. Then it takes one candidate at a time, finds a word
// where that one lacks a literal of the term (trying first the word where a
// candidate failed last), and narrows by that literal's column, while such
// columns pay and rule out more than the candidate tried. The rest are
// confirmed one by one, each dropped at its first failing word.
#pragma once

#include <array>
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
    // The class of each literal, by code over the words; kUnheld for the
    // literals that no term holds.
    std::vector<std::uint32_t> classOfLiterals() const;
    // By class: the terms that hold it.
    std::vector<std::size_t> holders() const;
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
    // The parts of one word: the literals that the terms so far hold all or
    // none of, and the class each part belongs to. By literal, its part, and
    // the first literal of each part, so that a term's word costs the parts
    // it holds.
    struct WordParts {
        std::vector<TermWord> literals;
        std::vector<std::uint32_t> groups;
        std::array<std::uint8_t, 64> partOf{};
        TermWord firsts = 1;
    };
    // A class: the parts in it, across words, and the terms that hold it.
    struct Group {
        std::uint32_t parts = 0;
        std::uint32_t holders = 0;
        // While a term is separated: its parts of the class, and the class
        // that takes them if it splits.
        std::uint32_t held = 0;
        std::uint32_t split = kUnheld;
    };
    std::vector<WordParts> parts_;  // per word
    std::vector<Group> groups_;
    std::vector<std::uint32_t> touched_;  // the classes the term holds part of

    // Moves `moved`, literals of part k, to a new part of the same class.
    std::size_t splitOff(WordParts& parts, std::size_t k, TermWord moved);
    // Counts a part of class g as held by the term.
    void hold(std::uint32_t g);
};

class LiteralColumns {
public:
    // Terms of `words` words, at positions below `capacity`. `classOf` gives
    // the class of each literal code (LiteralClasses::kUnheld for literals
    // that no term holds), `holders` the terms that hold each class at the
    // start; those that at most `rare` hold have a column from the start.
    LiteralColumns(std::size_t words, std::size_t capacity, std::vector<std::uint32_t> classOf,
                   const std::vector<std::size_t>& holders, std::size_t rare);

    void add(std::size_t position, const TermWord* term);
    void remove(std::size_t position, const TermWord* term);

    // Appends to `found`, in order, the position of every live term of
    // `terms` that holds every literal of the term at `position` and is not
    // that term.
    void supersetsOf(std::size_t position, const TermList& terms, std::vector<std::size_t>& found);

private:
    static constexpr std::size_t kListed = static_cast<std::size_t>(-1);
    static constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
    // A column's terms, by column: the live ones counted, and either listed
    // by position (removed ones too) or as bits. A column of the terms that
    // lack its class is marked as such.
    struct Column {
        std::vector<std::uint32_t> listed;  // till it has bits: every term put in it
        bool lacking = false;
    };

    bool live(std::size_t position) const;
    // Calls visit(column) for the column of each class that the term holds
    // and that has a column of holders, and for each class that the term
    // lacks and that has a column of the terms that lack it.
    template <typename Visit>
    void forEachColumnOf(const TermWord* term, Visit&& visit) const;
    void put(std::uint32_t column, std::size_t position);
    void takeOut(std::uint32_t column, std::size_t position);
    // Gives the column bits of its live terms in place of its list.
    void toBits(std::uint32_t column);
    // A column for the class of the literal `code`, which stands for it;
    // with bits from the start when it will hold `expected` terms or more.
    std::uint32_t newColumn(std::size_t code, bool lacking, std::size_t expected);
    // The column of one of the classes of `literals` of word w, which the
    // candidates may lack; built when asked for often enough, else kNone.
    std::uint32_t columnAmong(std::size_t w, TermWord literals, const TermList& terms);
    // Drops the candidates that the column rules out; true when they are
    // enough for the words of bits and positions it read, with `built` for
    // building it, and `least` at least.
    bool narrow(std::uint32_t column, std::size_t least, std::size_t built);
    // ANDs the candidates with the bits, or with their complement; gives
    // how many candidates that ruled out, counted till they are `enough`.
    template <bool kLacking>
    std::size_t andBlocks(const TermWord* bits, std::size_t enough);
    // The first word, in the order of the search, where the candidate lacks
    // a literal of the term, swapped to the front; or kListed.
    std::size_t failingWord(const TermWord* candidate, const TermWord* term);
    // Appends the candidate to `found` when it holds every literal of the term.
    void confirm(std::size_t candidate, const TermWord* term, const TermList& terms, std::vector<std::size_t>& found);

    std::size_t words_;
    std::size_t blocks_;  // words of a column of bits
    std::size_t liveCount_ = 0;
    std::vector<std::uint32_t> classOf_;        // by literal code
    std::vector<std::uint32_t> columnOfClass_;  // by class, or kNone
    std::vector<std::size_t> asked_;            // by class without a column: candidates it was asked for
    // One literal of each class with a column stands for it; by code, the
    // column it stands for.
    std::vector<std::uint32_t> columnAt_;
    std::vector<TermWord> holding_;  // per word: the literals that stand for columns of holders
    std::vector<TermWord> lacking_;  // per word: the literals that stand for columns of terms that lack them
    std::vector<std::size_t> lackingWords_;  // the words where lacking_ is not zero
    std::vector<Column> columns_;
    std::vector<std::uint32_t> counts_;  // by column: the live terms in it
    std::vector<std::size_t> bitsAt_;    // by column: where its bits start in bits_, or kListed
    std::vector<TermWord> bits_;         // the columns that have bits, one after another
    std::vector<TermWord> live_;         // the live terms, as a column of bits
    // The working lists of a search.
    std::vector<TermWord> candidates_;
    std::vector<TermWord> kept_;
    std::vector<std::size_t> activeBlocks_;  // the blocks of candidates that may not be zero, at the front
    std::size_t activeCount_ = 0;
    std::vector<std::size_t> order_;  // the words of the term, in the order they are tried
};
