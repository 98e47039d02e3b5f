// The expression parser reads with explicit stacks. These tests hold it
// against a plain recursive-descent reader of the same grammar, on many random
// token lists, comparing trees, where each expression stops, and messages.
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "frontend/lexer.h"
#include "frontend/parser.h"
#include "small_stack.h"

namespace {

using K = TokenKind;

// The texts must match the parser's own messages exactly, since outcomes are compared as strings.
constexpr const char* kExpectedOperand = "Expected signal, 0, 1 or '(' in expression";
constexpr const char* kExpectedCloseParen = "Expected ')'";
constexpr const char* kBadConstant = "Logic constants must be 0 or 1";

// One function per precedence level, each a direct transcription of its rule.
class ReferenceExpressionReader {
public:
    // Keeps references to the caller's token list and position, so the caller sees where the
    // expression stopped. Both must outlive the reader.
    ReferenceExpressionReader(const std::vector<Token>& tokens, std::size_t& pos) : tokens(tokens), pos(pos) {}

    // Precedence climbs from | through ^ and & to ! and then operands, so "a | b & c" reads as
    // Or(a, And(b, c)).
    ExpressionPtr parseOr() { return parseChain(K::OR, ExpressionKind::Or, &ReferenceExpressionReader::parseXor); }

private:
    using Level = ExpressionPtr (ReferenceExpressionReader::*)();

    ExpressionPtr parseXor() { return parseChain(K::XOR, ExpressionKind::Xor, &ReferenceExpressionReader::parseAnd); }
    ExpressionPtr parseAnd() {
        return parseChain(K::AND, ExpressionKind::And, &ReferenceExpressionReader::parseUnary);
    }

    // Left-associative: "a & b & c" becomes And(And(a, b), c). tokens[pos] is read without a
    // bounds check, so every list needs a terminating token that no branch consumes; END_OF_FILE
    // meets no case in parsePrimary, which throws without advancing.
    ExpressionPtr parseChain(K op, ExpressionKind kind, Level next) {
        ExpressionPtr left = (this->*next)();
        while (tokens[pos].kind == op) {
            ++pos;
            ExpressionPtr right = (this->*next)();
            left = Expression::binary(kind, left, right);
        }
        return left;
    }

    ExpressionPtr parseUnary() {
        // Recurses once per "!", so "!!a" becomes Not(Not(a)).
        if (tokens[pos].kind != K::NOT) return parsePrimary();
        ++pos;
        return Expression::unary(ExpressionKind::Not, parseUnary());
    }

    ExpressionPtr parsePrimary() {
        const Token& token = tokens[pos];
        switch (token.kind) {
            case K::NUMBER:
                // The number is consumed before its text is checked, so "2", "00" and "0x1" all
                // throw kBadConstant rather than kExpectedOperand.
                ++pos;
                if (token.text != "0" && token.text != "1") throw std::runtime_error(kBadConstant);
                return Expression::constant(token.text == "1");
            case K::IDENTIFIER: ++pos; return Expression::signal(token.text);
            case K::LEFT_PAREN: {
                ++pos;
                ExpressionPtr node = parseOr();
                if (tokens[pos].kind != K::RIGHT_PAREN) throw std::runtime_error(kExpectedCloseParen);
                ++pos;
                return node;
            }
            // Any other token, including END_OF_FILE, throws without being consumed.
            default: throw std::runtime_error(kExpectedOperand);
        }
    }

    const std::vector<Token>& tokens;
    std::size_t& pos;
};

// Every field of every node, so that a stray name, value or operand shows.
std::string render(const ExpressionPtr& node) {
    // Prints fields that should be empty, so a stray name, a true value on a non-constant, or
    // children on a leaf all show up. Not prints its right child too, so Not(a) renders as
    // "Not(a,null)".
    if (!node) return "null";
    std::string fields;
    if (node->kind != ExpressionKind::Signal && !node->name.empty()) fields += "{name}";
    if (node->kind != ExpressionKind::Constant && node->value) fields += "{value}";
    switch (node->kind) {
        case ExpressionKind::Signal:
            return node->name + fields + (node->left || node->right ? "{operands}" : "");
        case ExpressionKind::Constant:
            return std::string(node->value ? "1" : "0") + fields + (node->left || node->right ? "{operands}" : "");
        case ExpressionKind::Not: return "Not" + fields + "(" + render(node->left) + "," + render(node->right) + ")";
        case ExpressionKind::And: return "And" + fields + "(" + render(node->left) + "," + render(node->right) + ")";
        case ExpressionKind::Or: return "Or" + fields + "(" + render(node->left) + "," + render(node->right) + ")";
        case ExpressionKind::Xor: return "Xor" + fields + "(" + render(node->left) + "," + render(node->right) + ")";
    }
    // Reached only for a kind value outside the listed enumerators.
    return "<bad kind>";
}

std::string renderDesign(const Design& design) {
    std::string out;
    // Roles are listed in the fixed order eq, oe, ce, preset, reset, the same order referenceParse
    // joins them in.
    const auto list = [&out](const char* role, const auto& equations) {
        for (const auto& equation : equations) {
            out += std::string(role) + " " + equation.target + " = " + render(equation.expr) + "\n";
        }
    };
    list("eq", design.equations);
    list("oe", design.oeEquations);
    list("ce", design.ceEquations);
    list("preset", design.presetEquations);
    list("reset", design.resetEquations);
    return out;
}

// The statement loop for token lists made only of equations and stray
// tokens (no DEVICE, no declarations), reading expressions with the
// reference reader. Equations render in list order, as renderDesign does.
std::string referenceParse(const std::vector<Token>& tokens) {
    // Skips non-identifier tokens and remembers the text of the first one that is not ";", but
    // reports it only on reaching END_OF_FILE. A later equation error therefore wins: in "~ y = ("
    // the error is kExpectedOperand, not the stray "~".
    std::map<std::string, std::string> lists;
    std::string stray;
    bool strayRecorded = false;
    std::size_t pos = 0;
    const auto equation = [&](const std::string& role, const std::string& target, const char* missingEquals) {
        // The message differs by role, so the caller passes it in.
        if (tokens[pos].kind != K::EQUALS) throw std::runtime_error(missingEquals);
        ++pos;
        const ExpressionPtr expr = ReferenceExpressionReader(tokens, pos).parseOr();
        lists[role] += role + " " + target + " = " + render(expr) + "\n";
    };
    try {
        for (;;) {
            // The list must end with END_OF_FILE; nothing consumes it, so pos never passes the
            // end.
            const Token& token = tokens[pos];
            if (token.kind == K::END_OF_FILE) {
                if (strayRecorded) throw std::runtime_error("Unexpected token '" + stray + "'");
                break;
            }
            if (token.kind != K::IDENTIFIER) {
                if (!strayRecorded && token.text != ";") {
                    stray = token.text;
                    strayRecorded = true;
                }
                ++pos;
                continue;
            }
            const std::string target = token.text;
            ++pos;
            // A lone identifier at the end, as in "y" followed by END_OF_FILE, falls here and
            // reports the missing '='.
            if (tokens[pos].kind != K::DOT) {
                equation("eq", target, "Expected '=' after output name");
                continue;
            }
            ++pos;
            const K suffix = tokens[pos].kind;
            // The suffix token is consumed whatever it is, so "y . GCLR" ends in the
            // OE/CE/PRESET/RESET message.
            ++pos;
            switch (suffix) {
                case K::OE: equation("oe", target, "Expected '=' after .OE"); break;
                case K::CE: equation("ce", target, "Expected '=' after .CE"); break;
                case K::PRESET: equation("preset", target, "Expected '=' after .PRESET"); break;
                case K::RESET: equation("reset", target, "Expected '=' after .RESET"); break;
                default: throw std::runtime_error("Expected OE, CE, PRESET or RESET after '.'");
            }
        }
    } catch (const std::runtime_error& error) {
        return std::string("error: ") + error.what();
    }
    // operator[] yields an empty string for a role that never appeared.
    return lists["eq"] + lists["oe"] + lists["ce"] + lists["preset"] + lists["reset"];
}

// Only runtime_error is caught, so any other exception fails the test instead of being compared.
std::string realParse(const std::vector<Token>& tokens) {
    try {
        return renderDesign(Parser(tokens).parse());
    } catch (const std::runtime_error& error) {
        return std::string("error: ") + error.what();
    }
}

// Token texts as the lexer would give them; identifiers get a name of their
// own position so that the trees show exactly which tokens each took.
struct TokenSource {
    // nextName grows across every pick in the run, so every identifier is unique and the rendered
    // trees show exactly which tokens each expression took.
    std::mt19937 rng;
    int nextName = 0;

    // The index is taken modulo the table size. Callers rely on positions: 0 identifier, 1–2
    // constants, 3 "!", 4–6 binary operators, 7 "(", 8 ")", 12 ";", 14 "=", 15 ".", 16–19 the four
    // suffixes.
    Token pick(std::size_t weightIndex) {
        static const std::vector<Token> kTokens = {
            {K::IDENTIFIER, ""}, {K::NUMBER, "0"}, {K::NUMBER, "1"},     {K::NOT, "!"},
            {K::AND, "&"},       {K::OR, "|"},     {K::XOR, "^"},        {K::LEFT_PAREN, "("},
            {K::RIGHT_PAREN, ")"}, {K::NUMBER, "2"}, {K::NUMBER, "00"}, {K::NUMBER, "0x1"},
            {K::UNKNOWN, ";"},   {K::UNKNOWN, "~"}, {K::EQUALS, "="},   {K::DOT, "."},
            {K::OE, "OE"},       {K::CE, "CE"},     {K::PRESET, "PRESET"}, {K::RESET, "RESET"},
            {K::GCLR, "GCLR"},
        };
        Token token = kTokens[weightIndex % kTokens.size()];
        if (token.kind == K::IDENTIFIER) token.text = "s" + std::to_string(nextName++);
        return token;
    }

    // Mostly expression tokens, the rest rarer.
    Token any() {
        // 25% identifiers, 35% constants, operators and parentheses, and 40% drawn evenly from all
        // 21 entries.
        const std::size_t roll = rng() % 100;
        if (roll < 25) return pick(0);
        if (roll < 60) return pick(1 + rng() % 8);
        return pick(rng() % 21);
    }

    // A well-formed expression of bounded height, with extra parentheses.
    void expression(std::vector<Token>& out, int height) {
        // Height zero or a roll below 3 gives a leaf, three quarters of them identifiers; rolls
        // 3–4 give "!"; the rest give a binary operation. Extra parentheses wrap one subexpression
        // in six and leave the tree unchanged.
        const std::size_t roll = rng() % 10;
        const bool paren = rng() % 6 == 0;
        if (paren) out.push_back(pick(7));
        if (height == 0 || roll < 3) {
            out.push_back(rng() % 4 ? pick(0) : pick(1 + rng() % 2));
        } else if (roll < 5) {
            out.push_back(pick(3));
            expression(out, height - 1);
        } else {
            expression(out, height - 1);
            out.push_back(pick(4 + rng() % 3));
            expression(out, height - 1);
        }
        if (paren) out.push_back(pick(8));
    }

    std::vector<Token> soup() {
        // Every soup starts with "sN =", so an equation is always begun before the random tail of
        // 0 to 19 tokens.
        std::vector<Token> tokens{pick(0), pick(14)};
        const int count = static_cast<int>(rng() % 20);
        for (int i = 0; i < count; ++i) tokens.push_back(any());
        return tokens;
    }

    // Several equations, each possibly broken by a few edits.
    std::vector<Token> statements() {
        std::vector<Token> tokens;
        // One to three equations. One in four gets "." and a suffix, each has an expression of
        // height 0 to 6, and one in three is followed by ";". Then up to three erase, insert or
        // overwrite edits break them.
        const int equations = 1 + static_cast<int>(rng() % 3);
        for (int e = 0; e < equations; ++e) {
            tokens.push_back(pick(0));
            if (rng() % 4 == 0) {
                tokens.push_back(pick(15));
                tokens.push_back(pick(16 + rng() % 4));
            }
            tokens.push_back(pick(14));
            expression(tokens, static_cast<int>(rng() % 7));
            if (rng() % 3 == 0) tokens.push_back(pick(12));
        }
        const int edits = static_cast<int>(rng() % 4);
        // Guards the modulo against an empty list after erasures.
        for (int i = 0; i < edits && !tokens.empty(); ++i) {
            const std::size_t at = rng() % tokens.size();
            switch (rng() % 3) {
                case 0: tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(at)); break;
                case 1: tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(at), any()); break;
                default: tokens[at] = any();
            }
        }
        return tokens;
    }
};

TEST(ParserReferenceTest, StackReaderMatchesRecursiveGrammarOnRandomTokenLists) {
    TokenSource source{std::mt19937(20250117)};
    std::map<std::string, int> outcomes;
    constexpr int kCases = 100000;
    for (int ran = 0; ran < kCases; ++ran) {
        // Odd runs use soups and even runs structured statements. Both readers need the
        // END_OF_FILE appended next.
        std::vector<Token> tokens = ran % 2 ? source.soup() : source.statements();
        tokens.push_back(Token{K::END_OF_FILE, ""});
        const std::string expected = referenceParse(tokens);
        const std::string got = realParse(tokens);
        if (got != expected) {
            std::string listing;
            for (const Token& token : tokens) listing += token.text + " ";
            FAIL() << "tokens: " << listing << "\nexpected: " << expected << "\ngot:      " << got;
        }
        // rfind with position 0 tests for a prefix. Stray-token errors are counted together
        // because their text varies; other errors are counted under their full message.
        const bool stray = expected.rfind("error: Unexpected token '", 0) == 0;
        ++outcomes[stray ? "stray" : expected.rfind("error: ", 0) == 0 ? expected : "parsed"];
    }
    // Each way out of an expression was reached.
    EXPECT_GT(outcomes["parsed"], 0);
    EXPECT_GT(outcomes["stray"], 0);
    // Each message must occur at least once, which shows that the random lists reach every exit of
    // the reader.
    for (const char* message : {kExpectedOperand, kExpectedCloseParen, kBadConstant, "Expected '=' after output name",
                                "Expected '=' after .OE", "Expected OE, CE, PRESET or RESET after '.'"}) {
        EXPECT_GT(outcomes[std::string("error: ") + message], 0) << message;
    }
}

// Hand-picked lists whose stop position or error order is easy to get wrong.
TEST(ParserReferenceTest, StackReaderMatchesRecursiveGrammarOnTrickyLists) {
    // Lists built by the real lexer. For example, "y = (a) (b)" ends the expression after "(a)",
    // records "(" as a stray, and then fails on "b )" with "Expected '=' after output name", which
    // wins over the stray.
    const std::vector<std::string> sources = {
        "y = a & b c = d",        "y = (a) (b)",           "y = !(a) & !(b) | c",   "y = ((a | b) & c) ^ d",
        "y = a | (b ^ (c & !d))", "y = !!(!a)",            "y = a & (b | c) d = e", "y = (a | b) )",
        "y = ((a) | 2",           "y = (a | ) b",          "y = a ^ (b",            "y = !(",
        "y = a & !!",             "y = (((a & b) | c) ^ d) & e | f ^ g & !h",     "y = a . OE = b",
        "y.OE = a | b y.CE = (c) y.PRESET = !d y.RESET = e ^ f",                    "y = a = b",
        "y = 1 & 0 | 00",         "y = ( ( ( 1 ) ) ) ^ 0", "y = a | b & c ^ d | e & f ^ g",
    };
    for (const std::string& text : sources) {
        const std::vector<Token> tokens = Lexer(text).tokenize();
        EXPECT_EQ(realParse(tokens), referenceParse(tokens)) << text;
    }
}

// Random trees near the depth limit, printed with the fewest parentheses the
// precedence needs plus some extra, must read back as the same tree; a tree
// one level too deep is refused with the limit's message.
struct TreePrinter {
    // A reference to the caller's generator, so its draws interleave with randomTree's.
    std::mt19937& rng;

    // A higher level binds tighter; leaves sit at 5, above every operator.
    static int level(ExpressionKind kind) {
        switch (kind) {
            case ExpressionKind::Or: return 1;
            case ExpressionKind::Xor: return 2;
            case ExpressionKind::And: return 3;
            case ExpressionKind::Not: return 4;
            default: return 5;
        }
    }

    static const char* symbol(ExpressionKind kind) {
        switch (kind) {
            case ExpressionKind::Or: return "|";
            case ExpressionKind::Xor: return "^";
            default: return "&";
        }
    }

    // Without recursion: the trees are thousands of levels deep.
    std::string print(const ExpressionPtr& root) {
        // A step either prints a node (text null) or emits literal text such as a closing
        // parenthesis or an operator.
        struct Step {
            const Expression* node;
            const char* text;
            bool paren;
        };
        std::string out;
        std::vector<Step> steps{{root.get(), nullptr, false}};
        while (!steps.empty()) {
            const Step step = steps.back();
            steps.pop_back();
            if (step.text) {
                out += step.text;
                continue;
            }
            const Expression& node = *step.node;
            // Parentheses come either from precedence or, one time in eight, as an extra.
            const bool paren = step.paren || rng() % 8 == 0;
            if (paren) {
                out += "(";
                steps.push_back({nullptr, ")", false});
            }
            if (node.kind == ExpressionKind::Signal) {
                out += node.name;
            } else if (node.kind == ExpressionKind::Constant) {
                out += node.value ? "1" : "0";
            } else if (node.kind == ExpressionKind::Not) {
                out += "!";
                // Only an operand that binds looser than "!" (a binary operation) needs
                // parentheses: Not(And(a, b)) prints "!(a & b)".
                steps.push_back({node.left.get(), nullptr, level(node.left->kind) < level(ExpressionKind::Not)});
            } else {
                const int own = level(node.kind);
                // Pushed in reverse because the stack pops the last entry first. A right operand
                // of equal level is parenthesized because the grammar is left-associative: And(a,
                // And(b, c)) prints "a & (b & c)", while And(And(a, b), c) prints "a & b & c".
                steps.push_back({node.right.get(), nullptr, level(node.right->kind) <= own});
                steps.push_back({nullptr, symbol(node.kind), false});
                steps.push_back({node.left.get(), nullptr, level(node.left->kind) < own});
            }
        }
        return out;
    }
};

// A random tree whose longest path has exactly `depth` operator levels.
ExpressionPtr randomTree(std::mt19937& rng, std::size_t depth) {
    // Each of the depth steps wraps the spine once, so its height grows by exactly one per step.
    static const ExpressionKind kBinary[] = {ExpressionKind::Or, ExpressionKind::Xor, ExpressionKind::And};
    ExpressionPtr spine = Expression::signal("x");
    for (std::size_t i = 0; i < depth; ++i) {
        const std::size_t roll = rng() % 10;
        if (roll < 3) {
            spine = Expression::unary(ExpressionKind::Not, spine);
            continue;
        }
        // A small side operand that never outgrows the spine.
        ExpressionPtr side =
            rng() % 2 ? Expression::signal("s" + std::to_string(i % 7)) : Expression::constant(rng() % 2 == 1);
        // A side operand is at most a negated leaf, height one. This is allowed only from the
        // second step on, when the spine is already at least that tall.
        if (i > 0 && rng() % 4 == 0) side = Expression::unary(ExpressionKind::Not, side);
        const ExpressionKind kind = kBinary[rng() % 3];
        spine = rng() % 2 ? Expression::binary(kind, spine, side) : Expression::binary(kind, side, spine);
    }
    return spine;
}

// Iterative for the same reason as the printer. Kind, name, value and both children must match,
// and a null child must meet a null child.
bool sameTree(const ExpressionPtr& a, const ExpressionPtr& b) {
    std::vector<std::pair<const Expression*, const Expression*>> pending{{a.get(), b.get()}};
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        if (!x || !y) {
            if (x != y) return false;
            continue;
        }
        if (x->kind != y->kind || x->name != y->name || x->value != y->value) return false;
        pending.push_back({x->left.get(), y->left.get()});
        pending.push_back({x->right.get(), y->right.get()});
    }
    return true;
}

TEST(ParserReferenceTest, RandomDeepTreesReadBackUpToTheDepthLimit) {
    std::mt19937 rng(8192);
    TreePrinter printer{rng};
    for (int i = 0; i < 12; ++i) {
        // i % 4 gives depths of the limit minus two, minus one, the limit itself and one over,
        // three trees each.
        const std::size_t depth = kMaxExpressionDepth - 2 + static_cast<std::size_t>(i % 4);
        const ExpressionPtr tree = randomTree(rng, depth);
        const std::string text = "y = " + printer.print(tree);
        // Read on a stack that a reader recursing once per level would overflow.
        runOnSmallStack([&] {
            try {
                const Design design = Parser(Lexer(text).tokenize()).parse();
                EXPECT_LE(depth, kMaxExpressionDepth);
                ASSERT_EQ(design.equations.size(), 1u);
                EXPECT_TRUE(sameTree(design.equations[0].expr, tree)) << "depth " << depth;
            } catch (const std::runtime_error& error) {
                // A refusal is correct only for the tree that is too deep, and only with the
                // limit's exact message.
                EXPECT_GT(depth, kMaxExpressionDepth) << error.what();
                EXPECT_STREQ(error.what(), kExpressionTooDeepMessage);
            }
        });
    }
}

}  // namespace
