// An expression tree as fully parenthesised text, so that a tree prints back
// as the source that parses to it and two trees compare as strings.
#pragma once

#include <string>

#include "ir/design.h"

inline std::string show(const ExpressionPtr& e) {
    if (!e) return "<absent>";
    switch (e->kind) {
        case ExpressionKind::Signal: return e->name;
        case ExpressionKind::Constant: return e->value ? "1" : "0";
        case ExpressionKind::Not: return "!" + show(e->left);
        case ExpressionKind::And: return "(" + show(e->left) + " & " + show(e->right) + ")";
        case ExpressionKind::Or: return "(" + show(e->left) + " | " + show(e->right) + ")";
        case ExpressionKind::Xor: return "(" + show(e->left) + " ^ " + show(e->right) + ")";
    }
    return "?";
}
