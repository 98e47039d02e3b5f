// The working form of expansion and minimisation: sums of products over
// numbered literals. Signals are numbered in literal order, and a literal's
// code is its signal's number times two plus one when negated, so sorting
// codes sorts literals, and a code and its complement differ in the low bit.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frontend/design.h"
#include "synthesis/sop.h"

using LiteralCode = std::uint32_t;
using CodedTerm = std::vector<LiteralCode>;
using CodedSop = std::vector<CodedTerm>;

class SignalTable {
public:
    // Any list of names, in any order and with repeats.
    explicit SignalTable(std::vector<std::string> names);

    // The name must be one of the table's.
    LiteralCode code(const std::string& name, bool negated) const;

    CodedSop encode(const RawSop& sop) const;
    // Each term as the set of its literals.
    SumOfProducts decode(const CodedSop& sop) const;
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
// The minimised form, term for term the one of minimizeSumOfProducts.
CodedSop minimizeCoded(CodedSop sop);
