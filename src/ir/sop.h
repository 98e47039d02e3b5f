// Sums of products: the form in which synthesis holds every Boolean function.
//
// A product term is a set of literals over a table that the terms of one sum
// share: the names of the sum's signals, and the literals that all its terms
// hold. A term keeps one bit for each other literal of the table, so that it
// costs at most two bits per signal, however long the names. The literals
// come out in literal order: names bytewise, the plain literal of a signal
// before its complement.
//
// The raw forms keep the literals as the expansion writes them, repeats and
// both polarities of a signal included; the minimiser turns them into terms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Names, each once, in literal order; never changed once made.
class SignalNames {
public:
    // Any list of names, in any order and with repeats.
    explicit SignalNames(std::vector<std::string> names);

    std::size_t size() const { return names_.size(); }
    const std::string& operator[](std::size_t number) const { return names_[number]; }
    std::optional<std::uint32_t> numberOf(std::string_view name) const;

private:
    std::vector<std::string> names_;
};

using SharedSignalNames = std::shared_ptr<const SignalNames>;

// Literal 2s of a table's signal s is the signal itself, literal 2s + 1 its
// complement; a set of literals holds bit c of word c / 64 for each literal c.
struct SumTable {
    SharedSignalNames names;
    std::vector<std::uint64_t> common;  // the literals that every term holds
};

// One literal of a term; the name lives in the term's table.
struct Literal {
    const std::string& name;
    bool negated = false;

    friend bool operator==(const Literal& a, const Literal& b) { return a.negated == b.negated && a.name == b.name; }
};

struct RawLiteral {
    std::string name;
    bool negated = false;

    friend bool operator==(const RawLiteral&, const RawLiteral&) = default;
};

// A term as written: its literals in order, repeats and contradictions kept.
using RawTerm = std::vector<RawLiteral>;
using RawSop = std::vector<RawTerm>;

// The AND of its literals; empty is constant 1.
class ProductTerm {
public:
    class Iterator;

    ProductTerm() = default;
    // The set of the given literals (a repeat counts once).
    ProductTerm(std::initializer_list<Literal> literals);
    explicit ProductTerm(const RawTerm& literals);
    // The term of the given set of literals.
    ProductTerm(SharedSignalNames names, std::vector<std::uint64_t> bits);
    // The term of the table's common literals and the others given.
    ProductTerm(std::shared_ptr<const SumTable> table, std::vector<std::uint64_t> own);

    bool empty() const { return words_ == 0; }
    std::size_t size() const;
    Iterator begin() const;
    Iterator end() const;
    // The literal at position i of the order; i below size().
    Literal operator[](std::size_t i) const;

    // The same literals, whatever the tables.
    friend bool operator==(const ProductTerm& a, const ProductTerm& b);

private:
    std::uint64_t word(std::size_t at) const {
        return (at < own_.size() ? own_[at] : 0) | (at < table_->common.size() ? table_->common[at] : 0);
    }
    std::uint32_t nextLiteral(std::uint32_t from) const;
    std::uint32_t endLiteral() const { return static_cast<std::uint32_t>(words_ * 64); }

    std::shared_ptr<const SumTable> table_;  // none for the empty term
    std::vector<std::uint64_t> own_;         // without trailing zero words
    std::size_t words_ = 0;                  // up to the last nonzero word of the term

    friend class Iterator;
};

class ProductTerm::Iterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = Literal;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Literal;

    Iterator() = default;
    Literal operator*() const { return Literal{(*term_->table_->names)[literal_ / 2], (literal_ & 1u) != 0}; }
    Iterator& operator++() {
        literal_ = term_->nextLiteral(literal_ + 1);
        return *this;
    }
    Iterator operator++(int) {
        Iterator before = *this;
        ++*this;
        return before;
    }
    friend bool operator==(const Iterator& a, const Iterator& b) { return a.literal_ == b.literal_; }

private:
    friend class ProductTerm;
    Iterator(const ProductTerm* term, std::uint32_t literal) : term_(term), literal_(literal) {}

    const ProductTerm* term_ = nullptr;
    std::uint32_t literal_ = 0;
};

inline ProductTerm::Iterator ProductTerm::begin() const { return Iterator(this, nextLiteral(0)); }
inline ProductTerm::Iterator ProductTerm::end() const { return Iterator(this, endLiteral()); }

// The OR of its terms; empty is constant 0.
using SumOfProducts = std::vector<ProductTerm>;

bool normalizeProductTerm(RawTerm& term);
bool sameProductTerm(const RawTerm& a, const RawTerm& b);
bool coversProductTerm(const RawTerm& a, const RawTerm& b);
bool mergeProductTerms(const RawTerm& a, const RawTerm& b, RawTerm& merged);
RawTerm andProductTerms(const RawTerm& a, const RawTerm& b);
