// Builders for the hand-made designs of the design check tests.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>

#include "ir/design.h"

inline ExpressionPtr sig(const std::string& name) { return Expression::signal(name); }
inline ExpressionPtr andOf(ExpressionPtr a, ExpressionPtr b) {
    return Expression::binary(ExpressionKind::And, std::move(a), std::move(b));
}
inline ExpressionPtr xorOf(ExpressionPtr a, ExpressionPtr b) {
    return Expression::binary(ExpressionKind::Xor, std::move(a), std::move(b));
}

inline PinDecl pin(std::int32_t number, const std::string& name, PinDirection direction) {
    PinDecl decl;
    decl.number = number;
    decl.name = name;
    decl.direction = direction;
    return decl;
}

inline PinDecl input(std::int32_t number, const std::string& name) { return pin(number, name, PinDirection::INPUT); }

inline PinDecl& pinNamed(Design& d, const std::string& name) {
    for (auto& p : d.pins) {
        if (p.name == name) return p;
    }
    throw std::logic_error("test design has no pin " + name);
}

// The complete message of the runtime error that `check` raises on the design,
// or "" when the design passes.
template <typename Check>
std::string checkError(Check&& check, const Design& d) {
    try {
        check(d);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}
