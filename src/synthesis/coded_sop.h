// The working form of expansion and minimisation: sums of products over
// numbered literals. Signals are numbered in literal order, and a literal's
// code is its signal's number times two plus one when negated, so sorting
// codes sorts literals, and a code and its complement differ in the low bit.
// The raw forms keep each term's codes in order; the minimiser's terms are
// sets (term_list.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ir/design.h"
#include "ir/sop.h"
#include "synthesis/term_list.h"

using CodedTerm = std::vector<LiteralCode>;
using CodedSop = std::vector<CodedTerm>;

class SignalTable {
public:
    // Any list of names, in any order and with repeats.
    explicit SignalTable(std::vector<std::string> names);

    std::size_t size() const { return names_->size(); }
    // The words of a term over the table's signals.
    std::size_t termWords() const { return term_bits::wordsFor(size()); }

    // The name must be one of the table's.
    LiteralCode code(const std::string& name, bool negated) const;

    CodedSop encode(const RawSop& sop) const;
    SumOfProducts decode(const TermList& sop) const;
    RawSop decodeRaw(const CodedSop& sop) const;

private:
    SharedSignalNames names_;
};

// Every signal named in the sum of products.
SignalTable signalTableOf(const RawSop& sop);

// The raw expansion, term for term the one of sumOfProductsOf, over the
// signals that the expression names.
struct CodedExpansion {
    SignalTable signals;
    CodedSop sop;
};
CodedExpansion expandCoded(const ExpressionPtr& expr);
CodedSop complementCoded(const CodedSop& sop);

// Each raw term as the set of its literals, in `words` words a term.
TermList termListOf(const CodedSop& sop, std::size_t words);

// The expansion that the minimiser takes in: terms as sets, over the signals
// that the expression names.
struct SetExpansion {
    SignalTable signals;
    TermList sop;
};

// The minimised form, term for term the one of minimizeSumOfProducts: the
// terms may hold a literal and its complement, which drops them. The list is
// taken by value, to be let go once the minimiser holds what it needs of it.
TermList minimizeCoded(TermList sop);
