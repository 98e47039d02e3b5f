// Bounded random robustness checks: whatever the input, the front end returns
// a Design that keeps its guarantees or throws a std::exception.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <exception>
#include <random>
#include <string>
#include <vector>

#include "frontend/lexer.h"
#include "frontend/parser.h"

namespace {

// Accepts only a non-empty string that starts with a letter or underscore and continues with
// letters, digits or underscores, so "_x1" passes and "07" and "" fail. Each char is cast to
// unsigned char because the <cctype> functions need a non-negative value for bytes above 0x7F.
bool isWord(const std::string& text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    for (const char c : text) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    }
    return true;
}

// Walks the tree with an explicit stack instead of recursion, so a very deep tree cannot overflow
// the test's own stack. An ASSERT failure returns only from this helper, and the caller carries
// on.
void checkExpression(const ExpressionPtr& root) {
    ASSERT_NE(root, nullptr);
    // Visit order does not matter, because each node's shape is checked on its own.
    std::vector<const Expression*> pending{root.get()};
    while (!pending.empty()) {
        const Expression* node = pending.back();
        pending.pop_back();
        switch (node->kind) {
            case ExpressionKind::Signal:
                ASSERT_TRUE(isWord(node->name) && !node->left && !node->right);
                break;
            case ExpressionKind::Constant: ASSERT_TRUE(node->name.empty() && !node->left && !node->right); break;
            case ExpressionKind::Not:
                ASSERT_TRUE(node->left && !node->right);
                pending.push_back(node->left.get());
                break;
            // Every kind not matched above must carry both operands.
            default:
                ASSERT_TRUE(node->left && node->right);
                pending.push_back(node->left.get());
                pending.push_back(node->right.get());
        }
    }
}

// A template so that each equation list can be passed whatever its container type; each element
// needs a target and an expr.
template <typename List>
void checkEquations(const List& equations) {
    for (const auto& equation : equations) {
        ASSERT_TRUE(isWord(equation.target));
        checkExpression(equation.expr);
    }
}

// What every later stage relies on in a parsed Design.
void checkGuarantees(const Design& d) {
    // Only these device names are exempt from the 16-bit signature bound checked below.
    const bool gal = d.device == "GAL16V8B" || d.device == "GAL20V8B" || d.device == "GAL22V10B";
    // An empty device or package is allowed, since a source need not declare either.
    ASSERT_TRUE(d.device.empty() || isWord(d.device));
    ASSERT_TRUE(d.package.empty() || isWord(d.package));
    ASSERT_TRUE(d.galMode == "AUTO" || d.galMode == "SIMPLE" || d.galMode == "COMPLEX" || d.galMode == "REGISTERED");
    // A mode other than AUTO may appear only when the source declared it, and likewise a non-zero
    // signature.
    ASSERT_TRUE(d.galModeDeclared || d.galMode == "AUTO");
    ASSERT_TRUE(d.signatureDeclared || d.signature == 0);
    ASSERT_TRUE(gal || d.signature <= 0xFFFF);
    for (const ConfigEntry& entry : d.config) ASSERT_TRUE(isWord(entry.target) && isWord(entry.option) && isWord(entry.value));
    for (const PinDecl& pin : d.pins) {
        ASSERT_TRUE(isWord(pin.name));
        // An input pin carries no register, CE, preset or output-enable product, and its reset can
        // only be absent or GCLR.
        if (pin.direction == PinDirection::INPUT) {
            ASSERT_TRUE(!pin.registered && !pin.ceProduct && !pin.presetProduct && pin.oe == OutputEnable::ALWAYS);
            ASSERT_TRUE(pin.reset == ResetSource::NONE || pin.reset == ResetSource::GCLR);
        } else {
            // An output may not name a global OE source, and its enable is never DISABLED.
            ASSERT_TRUE(pin.globalOe == GlobalOeSource::NONE && pin.oe != OutputEnable::DISABLED);
            if (pin.registered) {
                // A registered output needs a clock or a CE product; a combinational one carries
                // none of the register controls.
                ASSERT_TRUE(pin.clock != ClockSource::NONE || pin.ceProduct);
            } else {
                ASSERT_TRUE(pin.clock == ClockSource::NONE && pin.reset == ResetSource::NONE && !pin.ceProduct &&
                            !pin.presetProduct);
            }
        }
    }
    for (const NodeDecl& node : d.nodes) {
        ASSERT_TRUE(isWord(node.name));
        if (node.registered) {
            // A registered node, unlike a pin, must have a clock whether or not a CE product is
            // present.
            ASSERT_NE(node.clock, ClockSource::NONE);
        } else {
            ASSERT_TRUE(node.clock == ClockSource::NONE && node.reset == ResetSource::NONE && !node.ceProduct &&
                        !node.presetProduct);
        }
    }
    checkEquations(d.equations);
    checkEquations(d.oeEquations);
    checkEquations(d.ceEquations);
    checkEquations(d.presetEquations);
    checkEquations(d.resetEquations);
}

// Counts the outcomes so that the test can show it reached both.
struct Outcomes {
    int parsed = 0;
    int refused = 0;
};

// Lexes and parses one source. A std::exception counts as a refusal and skips the checks. Any
// other exception escapes and fails the test. The Design is declared before the try so that it
// outlives the block.
void runSource(const std::string& source, Outcomes& outcomes) {
    Design design;
    try {
        design = Parser(Lexer(source).tokenize()).parse();
    } catch (const std::exception&) {
        ++outcomes.refused;
        return;
    }
    ++outcomes.parsed;
    checkGuarantees(design);
}

// Words the generators splice together: keywords, device names, identifiers, numbers at the edges
// of the accepted forms (leading zero, a bare hex prefix, 0xFFFF against 0x10000, very long
// decimals), operators, comment markers, line endings, a NUL byte and non-ASCII bytes.
const std::vector<std::string> kVocabulary = {
    "DEVICE", "PIN", "INPUT", "OUTPUT", "REGISTERED", "GCLK1", "GCLK2", "GCLK3", "RESET", "GCLR", "OE", "OE1",
    "OE2", "ALWAYS", "PRODUCT", "GOE1", "GOE2", "GOE6", "CE", "PRESET", "NODE", "SIGNATURE", "POWER_DOWN",
    "PACKAGE", "CONFIG", "GAL_MODE", "AUTO", "SIMPLE", "PD1", "PD2", "GAL16V8B", "GAL22V10B", "ATF1502AS",
    "ATF1504AS", "a", "b", "y", "_x1", "0", "1", "2", "07", "08", "0x", "0xFFFF", "0x10000", "99999999999",
    "18446744073709551616", "=", "&", "|", "^", "!", ".", "(", ")", ";", "/", "//", "/*", "*/", "*", "\n", "\r",
    std::string(1, '\0'), "\xC3", "\x80",
};

// Two sources that must parse as they stand, one per device family. Together they use comments,
// dotted suffixes, NODE, CONFIG, PACKAGE, GAL_MODE and POWER_DOWN, so truncating or mutating them
// reaches deep into the grammar.
const std::vector<std::string> kValidSources = {
    "DEVICE GAL22V10B\nPIN 1 clk INPUT\nPIN 2 a INPUT\nPIN 3 b INPUT\n"
    "PIN 14 y OUTPUT REGISTERED GCLK1 OE PRODUCT\nPIN 15 z OUTPUT\n"
    "SIGNATURE = 0x1234\n/* the logic */\ny = a & !b | (a ^ b); // next\ny.OE = a;\nz = !(a | b) & 1;\n",
    "DEVICE ATF1504AS\nPACKAGE PLCC84\nGAL_MODE = AUTO\nPOWER_DOWN PD1\n"
    "PIN 2 g INPUT GCLK1 GCLR GOE1\nPIN 4 q OUTPUT REGISTERED RESET PRODUCT CE PRODUCT PRESET PRODUCT\n"
    "NODE n REGISTERED GCLK2 RESET GCLR CE PRODUCT\nNODE c\nCONFIG MC1 slew_rate fast;\n"
    "q = n ^ c; q.CE = g; q.RESET = !g; q.PRESET = 0; n = g; n.CE = 1; c = g & q;\n",
};

TEST(ParserFuzzTest, RandomBytesNeverCrash) {
    std::mt19937 rng(20240601);
    Outcomes outcomes;
    for (int i = 0; i < 4000; ++i) {
        // The length runs from 0 to 95, so the empty source is included; a fixed seed keeps every
        // run repeatable.
        std::string source(rng() % 96, '\0');
        for (char& c : source) c = static_cast<char>(rng() % 256);
        runSource(source, outcomes);
    }
    EXPECT_GT(outcomes.refused, 0);
}

TEST(ParserFuzzTest, TokenSoupsNeverCrash) {
    std::mt19937 rng(7);
    // A space appears twice to weight it. The empty separator glues neighbours into new tokens,
    // for example "/" then "/" becomes "//".
    const std::vector<std::string> separators = {" ", " ", "\n", "", "\t"};
    Outcomes outcomes;
    for (int i = 0; i < 20000; ++i) {
        std::string source;
        // Between 0 and 23 tokens per source. Both outcomes are required so that the soup is known
        // to reach real parses as well as refusals.
        const int count = static_cast<int>(rng() % 24);
        for (int t = 0; t < count; ++t) {
            source += kVocabulary[rng() % kVocabulary.size()];
            source += separators[rng() % separators.size()];
        }
        runSource(source, outcomes);
    }
    EXPECT_GT(outcomes.parsed, 0);
    EXPECT_GT(outcomes.refused, 0);
}

TEST(ParserFuzzTest, LongRunsOfOneTokenNeverCrash) {
    std::mt19937 rng(99);
    Outcomes outcomes;
    for (int i = 0; i < 120; ++i) {
        const std::string& token = kVocabulary[rng() % kVocabulary.size()];
        // Between 1000 and 20999 pieces per source. About half are "(", so most sources nest far
        // deeper than any sensible input and end unclosed.
        const std::size_t count = 1000 + rng() % 20000;
        std::string source = "y = ";
        // One piece in three is followed by " a &", which mixes binary chains into the nesting.
        for (std::size_t t = 0; t < count; ++t) source += (rng() % 2 ? "(" : token) + std::string(rng() % 3 ? "" : " a &");
        runSource(source, outcomes);
    }
    EXPECT_GT(outcomes.refused, 0);
}

TEST(ParserFuzzTest, TruncatedAndMutatedSourcesNeverCrash) {
    std::mt19937 rng(12345);
    Outcomes outcomes;
    for (const std::string& valid : kValidSources) {
        const int refusedBefore = outcomes.refused;
        runSource(valid, outcomes);
        // The untouched source must parse, or the mutations below would only be exercising the
        // refusal path.
        ASSERT_EQ(outcomes.refused, refusedBefore) << valid;
        // Every prefix, from the empty string to the whole text, is fed in.
        for (std::size_t length = 0; length <= valid.size(); ++length) runSource(valid.substr(0, length), outcomes);
        for (int i = 0; i < 3000; ++i) {
            std::string mutated = valid;
            // at is always a valid index. erase clamps a count that runs past the end, so removing
            // up to 8 chars near the end is still well defined.
            const std::size_t at = rng() % mutated.size();
            switch (rng() % 3) {
                case 0: mutated[at] = static_cast<char>(rng() % 256); break;
                case 1: mutated.erase(at, 1 + rng() % 8); break;
                default: mutated.insert(at, kVocabulary[rng() % kVocabulary.size()]);
            }
            runSource(mutated, outcomes);
        }
    }
    EXPECT_GT(outcomes.parsed, 0);
    EXPECT_GT(outcomes.refused, 0);
}

// Token lists that no lexer would produce: any kind with any text, with or
// without a terminator, and terminators in the middle.
TEST(ParserFuzzTest, ArbitraryTokenListsNeverCrash) {
    std::mt19937 rng(4242);
    for (int i = 0; i < 5000; ++i) {
        // Up to 15 tokens, possibly none, so the parser may see a list with no END_OF_FILE at all.
        std::vector<Token> tokens(rng() % 16);
        for (Token& token : tokens) {
            // Kinds are forced with a cast, so a kind may arrive with a text that would never lex
            // to it.
            token.kind = static_cast<TokenKind>(rng() % 35);
            token.text = kVocabulary[rng() % kVocabulary.size()];
            // One token in eight gets an empty text.
            if (rng() % 8 == 0) token.text.clear();
        }
        // Any std::exception counts as a pass; only a crash or a non-standard exception fails.
        try {
            Parser(tokens).parse();
        } catch (const std::exception&) {
        }
    }
    // Marks the pass explicitly, since the loop holds no expectation of its own.
    SUCCEED();
}

}  // namespace
