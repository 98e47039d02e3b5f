#include "frontend/lexer.h"

#include <array>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kUnterminatedComment = "Unterminated block comment";

struct Keyword {
    std::string_view word;
    TokenKind kind;
};

constexpr std::array<Keyword, 23> kKeywords{{
    {"DEVICE", TokenKind::DEVICE},
    {"PIN", TokenKind::PIN},
    {"INPUT", TokenKind::INPUT},
    {"OUTPUT", TokenKind::OUTPUT},
    {"REGISTERED", TokenKind::REGISTERED},
    {"GCLK1", TokenKind::GCLK1},
    {"GCLK2", TokenKind::GCLK2},
    {"GCLK3", TokenKind::GCLK3},
    {"RESET", TokenKind::RESET},
    {"GCLR", TokenKind::GCLR},
    {"OE", TokenKind::OE},
    {"OE1", TokenKind::OE1},
    {"OE2", TokenKind::OE2},
    {"ALWAYS", TokenKind::ALWAYS},
    {"PRODUCT", TokenKind::PRODUCT},
    {"GOE1", TokenKind::GOE1},
    {"GOE2", TokenKind::GOE2},
    {"GOE6", TokenKind::GOE6},
    {"CE", TokenKind::CE},
    {"PRESET", TokenKind::PRESET},
    {"NODE", TokenKind::NODE},
    {"SIGNATURE", TokenKind::SIGNATURE},
    {"POWER_DOWN", TokenKind::POWER_DOWN},
}};

// Character classes of the POSIX locale; bytes of 128 and above are in none.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isWordChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

TokenKind punctuationKind(char c) {
    switch (c) {
        case '=': return TokenKind::EQUALS;
        case '&': return TokenKind::AND;
        case '|': return TokenKind::OR;
        case '^': return TokenKind::XOR;
        case '!': return TokenKind::NOT;
        case '.': return TokenKind::DOT;
        case '(': return TokenKind::LEFT_PAREN;
        case ')': return TokenKind::RIGHT_PAREN;
        default: return TokenKind::UNKNOWN;
    }
}

// Writes every byte that `shown` refuses as \xNN.
std::string escapeBytes(const std::string& text, bool (*shown)(unsigned char)) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string printable;
    printable.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (shown(byte)) {
            printable += c;
        } else {
            printable += "\\x";
            printable += kHexDigits[byte >> 4];
            printable += kHexDigits[byte & 0x0F];
        }
    }
    return printable;
}

bool isPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte <= 0x7E; }

bool isNotControlByte(unsigned char byte) { return byte >= 0x20 && byte != 0x7F; }

}  // namespace

std::string printableTokenText(const std::string& text) { return escapeBytes(text, &isPrintableAscii); }

std::string printableFileName(const std::string& name) { return escapeBytes(name, &isNotControlByte); }

Lexer::Lexer(std::string source) : source(std::move(source)) {}

char Lexer::peek() const { return pos < source.size() ? source[pos] : '\0'; }

char Lexer::get() {
    if (pos >= source.size()) return '\0';
    return source[pos++];
}

std::vector<Token> Lexer::tokenize() {
    std::vector<Token> tokens;
    while (pos < source.size()) {
        skipWhitespaceAndComments();
        if (pos >= source.size()) break;
        const char c = peek();
        if (isLetter(c) || c == '_') {
            tokens.push_back(readIdentifier());
        } else if (isDigit(c)) {
            tokens.push_back(readNumber());
        } else {
            get();
            tokens.push_back(Token{punctuationKind(c), std::string(1, c)});
        }
    }
    tokens.push_back(Token{TokenKind::END_OF_FILE, std::string()});
    return tokens;
}

void Lexer::skipWhitespaceAndComments() {
    for (;;) {
        while (pos < source.size() && isSpace(source[pos])) ++pos;
        if (peek() != '/' || pos + 1 >= source.size()) return;
        const char next = source[pos + 1];
        if (next == '/') {
            pos += 2;
            while (pos < source.size() && source[pos] != '\n' && source[pos] != '\r' && source[pos] != '\0') ++pos;
        } else if (next == '*') {
            pos += 2;
            const std::size_t close = source.find("*/", pos);
            if (close == std::string::npos) throw std::runtime_error(kUnterminatedComment);
            pos = close + 2;
        } else {
            return;
        }
    }
}

Token Lexer::readIdentifier() {
    const std::size_t start = pos;
    while (pos < source.size() && isWordChar(source[pos])) ++pos;
    std::string word = source.substr(start, pos - start);
    for (const Keyword& keyword : kKeywords) {
        if (keyword.word == word) return Token{keyword.kind, std::move(word)};
    }
    return Token{TokenKind::IDENTIFIER, std::move(word)};
}

Token Lexer::readNumber() {
    const std::size_t start = pos;
    if (peek() == '0' && pos + 1 < source.size() && (source[pos + 1] == 'x' || source[pos + 1] == 'X')) {
        pos += 2;
        while (pos < source.size() && isHexDigit(source[pos])) ++pos;
    } else {
        while (pos < source.size() && isDigit(source[pos])) ++pos;
    }
    return Token{TokenKind::NUMBER, source.substr(start, pos - start)};
}
