// The parser of the description language: a token list in, one Design out.
// The first error ends the parse with a std::runtime_error carrying the
// complete message.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ir/design.h"
#include "frontend/lexer.h"

// Expressions deeper than this (operator levels from the root; parentheses
// add none) are refused so that no recursive walk of a later stage can
// exhaust the stack. A 4096-term sum of minterms stays well inside.
inline constexpr std::size_t kMaxExpressionDepth = 8192;
inline constexpr const char* kExpressionTooDeepMessage = "Expression nesting exceeds 8192 levels";

class Parser {
public:
    explicit Parser(std::vector<Token> tokens);

    Design parse();

private:
    // Token cursor; the list always ends with END_OF_FILE, which no statement
    // moves past.
    const Token& peek() const;
    const Token& advance();
    // Drops the tokens before the cursor once they are half the list, so that
    // the list shrinks while the tree grows. Called only where no reference
    // to a token is held: between statements and between operands.
    void dropReadTokens();
    bool match(TokenKind kind);
    void expect(TokenKind kind, const std::string& message);

    // Statements.
    void parseDevice(Design& design);
    void parsePackage(Design& design);
    void parseGalMode(Design& design);
    void parseConfig(Design& design);
    std::string parseConfigWord();
    void parseSignature(Design& design);
    void parsePowerDown(Design& design);
    void parseEquation(Design& design);
    void parseOeEquation(Design& design, const std::string& target);
    void parseCeEquation(Design& design, const std::string& target);
    void parsePresetEquation(Design& design, const std::string& target);
    void parsePin(Design& design);
    void parseNode(Design& design);

    // Expressions: "|" binds loosest, then "^", "&", prefix "!"; each binary
    // operator groups from the left. Read with explicit stacks rather than
    // recursion, so that no nesting of "(" or "!" can exhaust the stack.
    ExpressionPtr parseExpression();
    // A signal or a constant.
    ExpressionPtr parsePrimary();

    std::vector<Token> tokens;
    std::size_t pos = 0;
};
