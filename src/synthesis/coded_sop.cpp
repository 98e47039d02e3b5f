/*
 * Moves sums of products between signal names and literal codes over one shared name list, keeping
 * each raw term's order and repeats, and turns coded terms into bit sets and those sets back into
 * product terms.
 */
#include "synthesis/coded_sop.h"

#include <memory>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "ir/hash_key.h"

SignalTable::SignalTable(std::vector<std::string> names)
    : names_(std::make_shared<const SignalNames>(std::move(names))) {}

LiteralCode SignalTable::code(const std::string& name, bool negated) const {
    // numberOf is dereferenced unchecked; the third name, number 2, codes as 4, or as 5 when
    // negated.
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

// The literals that every term holds go to the table, once for all.
SumOfProducts SignalTable::decode(const TermList& sop) const {
    // An empty list has no common literal; otherwise the AND over all terms keeps what each holds,
    // so {a, b} and {a, c'} share {a} and keep {b} and {c'}.
    std::vector<TermWord> common(sop.words(), sop.empty() ? 0 : ~TermWord{0});
    for (std::size_t t = 0; t < sop.size(); ++t) {
        for (std::size_t w = 0; w < sop.words(); ++w) common[w] &= sop[t][w];
    }
    const auto table = std::make_shared<const SumTable>(SumTable{names_, common});
    SumOfProducts decoded;
    decoded.reserve(sop.size());
    for (std::size_t t = 0; t < sop.size(); ++t) {
        std::size_t words = sop.words();
        while (words > 0 && (sop[t][words - 1] & ~common[words - 1]) == 0) --words;
        std::vector<TermWord> own(words);
        for (std::size_t w = 0; w < words; ++w) own[w] = sop[t][w] & ~common[w];
        decoded.emplace_back(table, std::move(own));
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
        // Repeated codes collapse into one bit.
        for (LiteralCode code : codes) term_bits::add(term, code);
    }
    return terms;
}

SignalTable signalTableOf(const RawSop& sop) {
    NameSet<std::string_view> seen;
    for (const RawTerm& term : sop) {
        for (const RawLiteral& literal : term) seen.insert(literal.name);
    }
    // The order of collection does not matter: SignalNames orders and deduplicates the copied
    // names.
    return SignalTable(std::vector<std::string>(seen.begin(), seen.end()));
}
