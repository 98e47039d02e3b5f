#include "synthesis/coded_sop.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>
#include <utility>


SignalTable::SignalTable(std::vector<std::string> names) : names_(std::move(names)) {
    // std::string orders as unsigned bytes with a proper prefix first: the literal order.
    std::sort(names_.begin(), names_.end());
    names_.erase(std::unique(names_.begin(), names_.end()), names_.end());
    numbers_.reserve(names_.size());
    for (std::uint32_t number = 0; number < names_.size(); ++number) {
        numbers_.emplace(names_[number], number);
    }
}

LiteralCode SignalTable::code(const std::string& name, bool negated) const {
    return numbers_.at(name) * 2 + (negated ? 1 : 0);
}

Literal SignalTable::literal(LiteralCode code) const {
    return Literal{names_[code / 2], (code & 1) != 0};
}

CodedSop SignalTable::encode(const SumOfProducts& sop) const {
    CodedSop coded;
    coded.reserve(sop.size());
    for (const ProductTerm& term : sop) {
        CodedTerm& codes = coded.emplace_back();
        codes.reserve(term.size());
        for (const Literal& literal : term) codes.push_back(code(literal.name, literal.negated));
    }
    return coded;
}

SumOfProducts SignalTable::decode(const CodedSop& sop) const {
    SumOfProducts decoded;
    decoded.reserve(sop.size());
    for (const CodedTerm& codes : sop) {
        ProductTerm& term = decoded.emplace_back();
        term.reserve(codes.size());
        for (LiteralCode code : codes) term.push_back(literal(code));
    }
    return decoded;
}

SignalTable signalTableOf(const SumOfProducts& sop) {
    std::unordered_set<std::string_view> seen;
    for (const ProductTerm& term : sop) {
        for (const Literal& literal : term) seen.insert(literal.name);
    }
    return SignalTable(std::vector<std::string>(seen.begin(), seen.end()));
}
