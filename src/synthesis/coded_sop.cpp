#include "synthesis/coded_sop.h"

#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>

SignalTable::SignalTable(std::vector<std::string> names)
    : names_(std::make_shared<const SignalNames>(std::move(names))) {}

LiteralCode SignalTable::code(const std::string& name, bool negated) const {
    return *names_->numberOf(name) * 2 + (negated ? 1 : 0);
}

CodedSop SignalTable::encode(const RawSop& sop) const {
    CodedSop coded;
    coded.reserve(sop.size());
    for (const RawTerm& term : sop) {
        CodedTerm& codes = coded.emplace_back();
        codes.reserve(term.size());
        for (const RawLiteral& literal : term) codes.push_back(code(literal.name, literal.negated));
    }
    return coded;
}

SumOfProducts SignalTable::decode(const TermList& sop) const {
    SumOfProducts decoded;
    decoded.reserve(sop.size());
    for (std::size_t t = 0; t < sop.size(); ++t) {
        decoded.emplace_back(names_, std::vector<TermWord>(sop[t], sop[t] + sop.words()));
    }
    return decoded;
}

RawSop SignalTable::decodeRaw(const CodedSop& sop) const {
    RawSop decoded;
    decoded.reserve(sop.size());
    for (const CodedTerm& codes : sop) {
        RawTerm& term = decoded.emplace_back();
        term.reserve(codes.size());
        for (LiteralCode code : codes) term.push_back(RawLiteral{(*names_)[code / 2], (code & 1) != 0});
    }
    return decoded;
}

TermList termListOf(const CodedSop& sop, std::size_t words) {
    TermList terms(words);
    terms.reserve(sop.size());
    for (const CodedTerm& codes : sop) {
        TermWord* term = terms.appendEmpty();
        for (LiteralCode code : codes) term_bits::add(term, code);
    }
    return terms;
}

SignalTable signalTableOf(const RawSop& sop) {
    std::unordered_set<std::string_view> seen;
    for (const RawTerm& term : sop) {
        for (const RawLiteral& literal : term) seen.insert(literal.name);
    }
    return SignalTable(std::vector<std::string>(seen.begin(), seen.end()));
}
