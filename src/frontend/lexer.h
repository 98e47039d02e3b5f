// The lexer of the description language: the whole source text in, a token
// list out, always ending with one END_OF_FILE token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// EOF (33) is a macro of <cstdio>, so the end token is spelled END_OF_FILE.
enum class TokenKind : std::int32_t {
    IDENTIFIER = 0,
    NUMBER = 1,
    DEVICE = 2,
    PIN = 3,
    INPUT = 4,
    OUTPUT = 5,
    REGISTERED = 6,
    GCLK1 = 7,
    GCLK2 = 8,
    GCLK3 = 9,
    RESET = 10,
    GCLR = 11,
    OE = 12,
    OE1 = 13,
    OE2 = 14,
    ALWAYS = 15,
    PRODUCT = 16,
    GOE1 = 17,
    GOE2 = 18,
    GOE6 = 19,
    CE = 20,
    PRESET = 21,
    NODE = 22,
    SIGNATURE = 23,
    POWER_DOWN = 24,
    EQUALS = 25,
    AND = 26,
    OR = 27,
    XOR = 28,
    NOT = 29,
    DOT = 30,
    LEFT_PAREN = 31,
    RIGHT_PAREN = 32,
    END_OF_FILE = 33,
    UNKNOWN = 34,
};

struct Token {
    TokenKind kind = TokenKind::UNKNOWN;
    std::string text;  // as written in the source; empty for END_OF_FILE
};

// A token's text as a message quotes it: every byte outside printable ASCII
// written as \xNN, so that a NUL cannot cut the message short and a stray
// byte of an encoded character cannot garble it.
std::string printableTokenText(const std::string& text);

// A file name or command-line argument as a message shows it: every byte of
// a control character (0x00-0x1F, 0x7F, and U+0080-U+009F in UTF-8) and
// every byte that is not part of a well-formed UTF-8 character written as
// \xNN, so that no name can move the terminal's cursor, start a line of its
// own or open a sequence on an 8-bit terminal, while a name in UTF-8 stays
// readable.
std::string printableFileName(const std::string& name);

class Lexer {
public:
    explicit Lexer(std::string source);

    // Throws std::runtime_error("Unterminated block comment").
    std::vector<Token> tokenize();

private:
    char peek() const;
    char get();
    void skipWhitespaceAndComments();
    Token readIdentifier();
    Token readNumber();

    std::string source;
    std::size_t pos = 0;
};
