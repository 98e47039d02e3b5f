#include "frontend/lexer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Found by argument-dependent lookup from the comparisons of token lists.
bool operator==(const Token& a, const Token& b) { return a.kind == b.kind && a.text == b.text; }

namespace {

using namespace std::string_literals;
using K = TokenKind;

// The tokens before the final END_OF_FILE, which is checked separately.
std::vector<Token> lex(const std::string& source) {
    std::vector<Token> tokens = Lexer(source).tokenize();
    EXPECT_FALSE(tokens.empty());
    EXPECT_EQ(tokens.back(), (Token{K::END_OF_FILE, ""}));
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) EXPECT_NE(tokens[i].kind, K::END_OF_FILE);
    tokens.pop_back();
    return tokens;
}

std::string describe(const std::vector<Token>& tokens) {
    std::string text;
    for (const Token& token : tokens) {
        text += std::to_string(static_cast<int>(token.kind)) + ":" + token.text + " ";
    }
    return text;
}

struct LexCase {
    std::string source;
    std::vector<Token> tokens;
};

const std::vector<LexCase> kLexCases = {
    {"", {}},
    {" \t\n\v\f\r ", {}},
    {"// only a comment", {}},
    {"/* block */ // line\n", {}},
    {"/**/", {}},
    {"/***/", {}},
    {"/* a ** b **/x", {{K::IDENTIFIER, "x"}}},
    {"/* a /* b */ z", {{K::IDENTIFIER, "z"}}},
    {"/*\n*/a", {{K::IDENTIFIER, "a"}}},
    {"/", {{K::UNKNOWN, "/"}}},
    {"/ a", {{K::UNKNOWN, "/"}, {K::IDENTIFIER, "a"}}},
    {"a/b", {{K::IDENTIFIER, "a"}, {K::UNKNOWN, "/"}, {K::IDENTIFIER, "b"}}},
    {"a // c\nb", {{K::IDENTIFIER, "a"}, {K::IDENTIFIER, "b"}}},
    // A line comment ends at CR and at NUL as well as at LF.
    {"a // c\rb", {{K::IDENTIFIER, "a"}, {K::IDENTIFIER, "b"}}},
    {"// c\0b"s, {{K::UNKNOWN, "\0"s}, {K::IDENTIFIER, "b"}}},
    {"12AB", {{K::NUMBER, "12"}, {K::IDENTIFIER, "AB"}}},
    {"0X1fG", {{K::NUMBER, "0X1f"}, {K::IDENTIFIER, "G"}}},
    {"0xDEADbeef", {{K::NUMBER, "0xDEADbeef"}}},
    {"00x1", {{K::NUMBER, "00"}, {K::IDENTIFIER, "x1"}}},
    {"0x ", {{K::NUMBER, "0x"}}},
    {"0xg", {{K::NUMBER, "0x"}, {K::IDENTIFIER, "g"}}},
    {"0", {{K::NUMBER, "0"}}},
    {"1x2", {{K::NUMBER, "1"}, {K::IDENTIFIER, "x2"}}},
    {"A1_b", {{K::IDENTIFIER, "A1_b"}}},
    {"_", {{K::IDENTIFIER, "_"}}},
    {"1_", {{K::NUMBER, "1"}, {K::IDENTIFIER, "_"}}},
    {"OE OE1 OE3 GOE6 GOE3",
     {{K::OE, "OE"}, {K::OE1, "OE1"}, {K::IDENTIFIER, "OE3"}, {K::GOE6, "GOE6"}, {K::IDENTIFIER, "GOE3"}}},
    {"pin Pin PINS PIN", {{K::IDENTIFIER, "pin"}, {K::IDENTIFIER, "Pin"}, {K::IDENTIFIER, "PINS"}, {K::PIN, "PIN"}}},
    {"device Device DEVICE1", {{K::IDENTIFIER, "device"}, {K::IDENTIFIER, "Device"}, {K::IDENTIFIER, "DEVICE1"}}},
    // Statement words recognised by the parser are not keywords.
    {"PACKAGE CONFIG GAL_MODE PD1",
     {{K::IDENTIFIER, "PACKAGE"}, {K::IDENTIFIER, "CONFIG"}, {K::IDENTIFIER, "GAL_MODE"}, {K::IDENTIFIER, "PD1"}}},
    {"a.OE=b", {{K::IDENTIFIER, "a"}, {K::DOT, "."}, {K::OE, "OE"}, {K::EQUALS, "="}, {K::IDENTIFIER, "b"}}},
    {"=&|^!.()",
     {{K::EQUALS, "="}, {K::AND, "&"}, {K::OR, "|"}, {K::XOR, "^"}, {K::NOT, "!"}, {K::DOT, "."},
      {K::LEFT_PAREN, "("}, {K::RIGHT_PAREN, ")"}}},
    {";,-+#~*",
     {{K::UNKNOWN, ";"}, {K::UNKNOWN, ","}, {K::UNKNOWN, "-"}, {K::UNKNOWN, "+"}, {K::UNKNOWN, "#"},
      {K::UNKNOWN, "~"}, {K::UNKNOWN, "*"}}},
    // Bytes of 128 and above are in no character class, not even inside a word.
    {"a\xC3\xA9z", {{K::IDENTIFIER, "a"}, {K::UNKNOWN, "\xC3"}, {K::UNKNOWN, "\xA9"}, {K::IDENTIFIER, "z"}}},
    {"\xFF", {{K::UNKNOWN, "\xFF"}}},
    {"\x01\0"s, {{K::UNKNOWN, "\x01"}, {K::UNKNOWN, "\0"s}}},
};

TEST(LexerTest, TokenizesEachCaseExactly) {
    for (const LexCase& c : kLexCases) {
        const std::vector<Token> tokens = lex(c.source);
        EXPECT_EQ(tokens, c.tokens) << "source: " << c.source << "\n got: " << describe(tokens);
    }
}

TEST(LexerTest, EveryKeywordHasItsKindAndValue) {
    const std::vector<std::pair<std::string, int>> keywords = {
        {"DEVICE", 2},  {"PIN", 3},     {"INPUT", 4},    {"OUTPUT", 5},  {"REGISTERED", 6},  {"GCLK1", 7},
        {"GCLK2", 8},   {"GCLK3", 9},   {"RESET", 10},   {"GCLR", 11},   {"OE", 12},         {"OE1", 13},
        {"OE2", 14},    {"ALWAYS", 15}, {"PRODUCT", 16}, {"GOE1", 17},   {"GOE2", 18},       {"GOE6", 19},
        {"CE", 20},     {"PRESET", 21}, {"NODE", 22},    {"SIGNATURE", 23}, {"POWER_DOWN", 24},
    };
    for (const auto& [word, value] : keywords) {
        const std::vector<Token> tokens = lex(word);
        ASSERT_EQ(tokens.size(), 1u) << word;
        EXPECT_EQ(static_cast<int>(tokens[0].kind), value) << word;
        EXPECT_EQ(tokens[0].text, word);
    }
    EXPECT_EQ(static_cast<int>(K::IDENTIFIER), 0);
    EXPECT_EQ(static_cast<int>(K::NUMBER), 1);
    EXPECT_EQ(static_cast<int>(K::EQUALS), 25);
    EXPECT_EQ(static_cast<int>(K::RIGHT_PAREN), 32);
    EXPECT_EQ(static_cast<int>(K::END_OF_FILE), 33);
    EXPECT_EQ(static_cast<int>(K::UNKNOWN), 34);
}

TEST(LexerTest, UnclosedBlockCommentIsTheOnlyError) {
    for (const std::string source : {"/*", "/*/", "/* *", "a /* b", "/* x *\n/", "/* x */ /*"}) {
        try {
            Lexer(source).tokenize();
            ADD_FAILURE() << "no error for: " << source;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Unterminated block comment") << source;
        }
    }
}

TEST(LexerTest, ReadsAStatementSequence) {
    const std::vector<Token> tokens = lex("DEVICE GAL22V10B\nPIN 2 a INPUT; // clock\ny = !a & (b | 1);\n");
    const std::vector<Token> expected = {
        {K::DEVICE, "DEVICE"}, {K::IDENTIFIER, "GAL22V10B"}, {K::PIN, "PIN"},     {K::NUMBER, "2"},
        {K::IDENTIFIER, "a"},  {K::INPUT, "INPUT"},          {K::UNKNOWN, ";"},   {K::IDENTIFIER, "y"},
        {K::EQUALS, "="},      {K::NOT, "!"},                {K::IDENTIFIER, "a"}, {K::AND, "&"},
        {K::LEFT_PAREN, "("},  {K::IDENTIFIER, "b"},         {K::OR, "|"},       {K::NUMBER, "1"},
        {K::RIGHT_PAREN, ")"}, {K::UNKNOWN, ";"},
    };
    EXPECT_EQ(tokens, expected) << describe(tokens);
}

// A name keeps its printable characters, UTF-8 ones too; every byte of a
// control character and every byte outside a well-formed UTF-8 character is
// shown as \xNN, and the scan goes on at the byte after it.
TEST(PrintableFileName, ShowsEachByteOfAControlOrMalformedCharacterAsHex) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"boards/cpu rev2.pld", "boards/cpu rev2.pld"},
        {" ~", " ~"},
        // C0 controls and DEL.
        {"a\0b"s, "a\\x00b"},
        {"\x1B[2J\n\t\x7F", "\\x1B[2J\\x0A\\x09\\x7F"},
        // C1 controls, U+0080 to U+009F; U+00A0 is the first character after them.
        {"\xC2\x80", "\\xC2\\x80"},
        {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},
        {"\xC2\x9F", "\\xC2\\x9F"},
        {"\xC2\xA0", "\xC2\xA0"},
        {"\xC3\xA9\xC2\x85", "\xC3\xA9\\xC2\\x85"},
        // Bytes that start no character.
        {"a\x9B" "31m", "a\\x9B31m"},
        {"\x80", "\\x80"},
        {"\xFF\xFE", "\\xFF\\xFE"},
        {"\xC1\xBF", "\\xC1\\xBF"},
        {"\xF5\x80\x80\x80", "\\xF5\\x80\\x80\\x80"},
        // Overlong forms.
        {"\xC0\x80", "\\xC0\\x80"},
        {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
        {"\xF0\x8F\xBF\xBF", "\\xF0\\x8F\\xBF\\xBF"},
        // Surrogates, and the last character before them.
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"\xED\xBF\xBF", "\\xED\\xBF\\xBF"},
        {"\xED\x9F\xBF", "\xED\x9F\xBF"},
        // Past U+10FFFF, and U+10FFFF itself.
        {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
        {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        // Cut short at the end, or by a byte that is no continuation.
        {"x\xE2\x82", "x\\xE2\\x82"},
        {"\xF0\x9F\x98", "\\xF0\\x9F\\x98"},
        {"\xE2" "A\xAC", "\\xE2A\\xAC"},
        {"\xE2\x82" "A", "\\xE2\\x82" "A"},
        {"\xE2\xC3\xA9", "\\xE2\xC3\xA9"},
        {"\xF0\x9F\x98" "x", "\\xF0\\x9F\\x98x"},
        // Well-formed characters of two, three and four bytes.
        {"caf\xC3\xA9", "caf\xC3\xA9"},
        {"\xE2\x82\xAC" "5", "\xE2\x82\xAC" "5"},
        {"\xF0\x9F\x98\x80.pld", "\xF0\x9F\x98\x80.pld"},
    };
    for (const auto& [name, shown] : cases) {
        EXPECT_EQ(printableFileName(name), shown) << printableTokenText(name);
    }
}

// Source text keeps its own rule: everything outside printable ASCII.
TEST(PrintableTokenText, ShowsEveryByteOutsidePrintableAsciiAsHex) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {" a~", " a~"},
        {"\0\x1F\x7F"s, "\\x00\\x1F\\x7F"},
        {"\xC3\xA9", "\\xC3\\xA9"},
        {"\xC2\x9B", "\\xC2\\x9B"},
        {"\xF0\x9F\x98\x80", "\\xF0\\x9F\\x98\\x80"},
        {"\xFF", "\\xFF"},
    };
    for (const auto& [text, shown] : cases) {
        EXPECT_EQ(printableTokenText(text), shown) << shown;
    }
}

}  // namespace
