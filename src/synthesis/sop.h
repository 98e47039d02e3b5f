// Sums of products: the form in which synthesis holds every Boolean function.
#pragma once

#include <string>
#include <vector>

struct Literal {
    std::string name;
    bool negated = false;

    friend bool operator==(const Literal&, const Literal&) = default;
};

// The AND of its literals; empty is constant 1.
using ProductTerm = std::vector<Literal>;
// The OR of its terms; empty is constant 0.
using SumOfProducts = std::vector<ProductTerm>;

bool normalizeProductTerm(ProductTerm& term);
bool sameProductTerm(const ProductTerm& a, const ProductTerm& b);
bool coversProductTerm(const ProductTerm& a, const ProductTerm& b);
bool mergeProductTerms(const ProductTerm& a, const ProductTerm& b, ProductTerm& merged);
ProductTerm andProductTerms(const ProductTerm& a, const ProductTerm& b);
