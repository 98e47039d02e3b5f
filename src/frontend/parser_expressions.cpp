#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "frontend/parser.h"

namespace {

constexpr const char* kBadConstant = "Logic constants must be 0 or 1";
constexpr const char* kExpectedOperand = "Expected signal, 0, 1 or '(' in expression";
constexpr const char* kExpectedCloseParen = "Expected ')'";

// Pending operators, by rising precedence; an open parenthesis stops every
// reduction.
enum class Pending : std::uint8_t { Paren, Or, Xor, And, Not };

Pending binaryOperator(TokenKind kind) {
    switch (kind) {
        case TokenKind::OR: return Pending::Or;
        case TokenKind::XOR: return Pending::Xor;
        case TokenKind::AND: return Pending::And;
        default: return Pending::Paren;
    }
}

ExpressionKind nodeKind(Pending op) {
    switch (op) {
        case Pending::Or: return ExpressionKind::Or;
        case Pending::Xor: return ExpressionKind::Xor;
        case Pending::And: return ExpressionKind::And;
        default: return ExpressionKind::Not;
    }
}

void checkDepth(std::size_t levels) {
    if (levels > kMaxExpressionDepth) throw std::runtime_error(kExpressionTooDeepMessage);
}

// The operands read so far with their heights, and the operators still
// waiting for their right (or only) operand. Every waiting operator becomes an
// ancestor of whatever is read next, so their count bounds the depth from
// below and deep input is refused as soon as it gets too deep.
class ExpressionStack {
public:
    void pushOperand(ExpressionPtr leaf) { operands.push_back(Operand{std::move(leaf), 0}); }

    void pushNot() { pushOperator(Pending::Not); }

    // Binds what precedes it as its left operand: equal or tighter operators
    // are reduced first, which makes each level group from the left.
    void pushBinary(Pending op) {
        while (!operators.empty() && operators.back() != Pending::Paren && operators.back() >= op) reduce();
        pushOperator(op);
    }

    void openParen() {
        operators.push_back(Pending::Paren);
        ++parens;
    }

    bool insideParens() const { return parens > 0; }

    void closeParen() {
        while (operators.back() != Pending::Paren) reduce();
        operators.pop_back();
        --parens;
    }

    ExpressionPtr finish() {
        while (!operators.empty()) reduce();
        return std::move(operands.back().node);
    }

private:
    struct Operand {
        ExpressionPtr node;
        std::size_t height = 0;  // operator levels on its longest path
    };

    void pushOperator(Pending op) {
        operators.push_back(op);
        ++waiting;
        checkDepth(waiting);
    }

    void reduce() {
        const Pending op = operators.back();
        operators.pop_back();
        --waiting;
        Operand right = std::move(operands.back());
        operands.pop_back();
        Operand result;
        if (op == Pending::Not) {
            result = Operand{Expression::unary(ExpressionKind::Not, std::move(right.node)), right.height + 1};
        } else {
            Operand left = std::move(operands.back());
            operands.pop_back();
            const std::size_t height = 1 + std::max(left.height, right.height);
            result = Operand{Expression::binary(nodeKind(op), std::move(left.node), std::move(right.node)), height};
        }
        checkDepth(waiting + result.height);
        operands.push_back(std::move(result));
    }

    std::vector<Operand> operands;
    std::vector<Pending> operators;
    std::size_t waiting = 0;  // operators on the stack other than "("
    std::size_t parens = 0;
};

}  // namespace

// The expression ends at the first token after a complete operand that is
// neither a binary operator nor a ")" closing an open "("; that token is left
// for the statement routines.
ExpressionPtr Parser::parseExpression() {
    ExpressionStack stack;
    for (;;) {
        dropReadTokens();
        for (;;) {
            if (match(TokenKind::NOT)) {
                stack.pushNot();
            } else if (match(TokenKind::LEFT_PAREN)) {
                stack.openParen();
            } else {
                break;
            }
        }
        stack.pushOperand(parsePrimary());
        for (;;) {
            const Pending op = binaryOperator(peek().kind);
            if (op != Pending::Paren) {
                advance();
                stack.pushBinary(op);
                break;
            }
            if (!stack.insideParens()) return stack.finish();
            expect(TokenKind::RIGHT_PAREN, kExpectedCloseParen);
            stack.closeParen();
        }
    }
}

ExpressionPtr Parser::parsePrimary() {
    const Token& token = peek();
    switch (token.kind) {
        case TokenKind::NUMBER: {
            if (token.text != "0" && token.text != "1") throw std::runtime_error(kBadConstant);
            return Expression::constant(advance().text == "1");
        }
        case TokenKind::IDENTIFIER: return Expression::signal(advance().text);
        default: throw std::runtime_error(kExpectedOperand);
    }
}
