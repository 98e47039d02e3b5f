#include "frontend/lexer.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kUnterminatedComment = "Unterminated block comment";

struct Keyword {
    std::string_view word;
    TokenKind kind;
};

// Matched exactly and case-sensitively against the whole identifier, so pin and PINX both become
// IDENTIFIER tokens.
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

// Any other byte, such as ';' or a byte above 127, gives an UNKNOWN token that carries it.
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

// Writes the text with every byte outside the runs that `shownLength` admits
// as \xNN; `shownLength` answers how many bytes at the start of what is left
// are shown as they are, 0 for none.
std::string escapeBytes(std::string_view text, std::size_t (*shownLength)(std::string_view)) {
    // Each escaped byte becomes two uppercase hex digits, from its high and low nibble; byte 0x0A
    // becomes \x0A.
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string printable;
    printable.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t shown = shownLength(text.substr(pos));
        if (shown > 0) {
            printable.append(text, pos, shown);
            pos += shown;
            continue;
        }
        const auto byte = static_cast<unsigned char>(text[pos++]);
        printable += "\\x";
        printable += kHexDigits[byte >> 4];
        printable += kHexDigits[byte & 0x0F];
    }
    return printable;
}

std::size_t printableAsciiLength(std::string_view text) {
    // Only 0x20 to 0x7E are shown as they are, one byte at a time. Tab, newline and every byte of
    // 128 or above are escaped.
    const auto byte = static_cast<unsigned char>(text.front());
    return byte >= 0x20 && byte <= 0x7E ? 1 : 0;
}

// The well-formed UTF-8 sequences of two bytes or more, by lead byte: the
// range of the second byte shuts out overlong forms, surrogates and code
// points past U+10FFFF; every later byte is a plain continuation byte.
struct Utf8Lead {
    unsigned char first, last;  // lead bytes
    std::size_t length;
    unsigned char secondLow, secondHigh;
};

constexpr std::array<Utf8Lead, 8> kUtf8Leads{{
    {0xC2, 0xDF, 2, 0x80, 0xBF},
    {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F},
    {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF},
    {0xF4, 0xF4, 4, 0x80, 0x8F},
}};

// The length of the well-formed UTF-8 character at the start of `text`, 0
// where it starts with no whole one.
std::size_t utf8CharacterLength(std::string_view text) {
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // ASCII has length 1 here, control characters included; printableCharacterLength filters those
    // out.
    if (byteAt(0) < 0x80) return 1;
    for (const Utf8Lead& lead : kUtf8Leads) {
        if (byteAt(0) < lead.first || byteAt(0) > lead.last) continue;
        // The size test short-circuits before any byte past the end is read. A truncated sequence
        // or a bad second byte gives 0, so escapeBytes escapes only the lead byte and retries at
        // the next one. E0 80 fails, because after E0 the second byte must be A0 to BF.
        if (text.size() < lead.length || byteAt(1) < lead.secondLow || byteAt(1) > lead.secondHigh) return 0;
        for (std::size_t i = 2; i < lead.length; ++i) {
            if ((byteAt(i) & 0xC0) != 0x80) return 0;
        }
        return lead.length;
    }
    // Stray continuation bytes, C0, C1 and F5 to FF match no row.
    return 0;
}

// A whole UTF-8 character other than a C0 control, DEL or a C1 control
// (U+0080-U+009F, which some terminals obey as they do ESC sequences).
std::size_t printableCharacterLength(std::string_view text) {
    const std::size_t length = utf8CharacterLength(text);
    const auto lead = static_cast<unsigned char>(text.front());
    const bool c0 = length == 1 && (lead < 0x20 || lead == 0x7F);
    // U+0080 to U+009F are encoded as C2 80 to C2 9F, hence the test on the lead and second bytes.
    const bool c1 = length == 2 && lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0;
    return c0 || c1 ? 0 : length;
}

}  // namespace

// Token text is shown as ASCII only, so each byte of a UTF-8 character appears as its own \xNN.
std::string printableTokenText(const std::string& text) { return escapeBytes(text, &printableAsciiLength); }

// File names keep their well-formed UTF-8 characters other than controls.
std::string printableFileName(const std::string& name) { return escapeBytes(name, &printableCharacterLength); }

Lexer::Lexer(std::string source) : source(std::move(source)) {}

// Returns NUL at the end, which no character class accepts, so callers can test peek without a
// bounds check.
char Lexer::peek() const { return pos < source.size() ? source[pos] : '\0'; }

char Lexer::get() {
    if (pos >= source.size()) return '\0';
    return source[pos++];
}

std::vector<Token> Lexer::tokenize() {
    std::vector<Token> tokens;
    // Each pass skips spaces and comments first. The second end test catches a source that ends in
    // them.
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
    // Always appended, so even empty input yields one token.
    tokens.push_back(Token{TokenKind::END_OF_FILE, std::string()});
    return tokens;
}

void Lexer::skipWhitespaceAndComments() {
    for (;;) {
        while (pos < source.size() && isSpace(source[pos])) ++pos;
        // A '/' that starts no comment, including a final one, is left for tokenize to emit as an
        // UNKNOWN token.
        if (peek() != '/' || pos + 1 >= source.size()) return;
        const char next = source[pos + 1];
        if (next == '/') {
            // The line end is not consumed here; the outer loop skips it as whitespace. A NUL byte
            // also ends the comment.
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
    // Text is kept as written, with no conversion to a value. A digit run stops at the first
    // non-digit, so 12AB gives NUMBER 12 then IDENTIFIER AB, and 0x with no hex digit after it
    // gives the text 0x.
    if (peek() == '0' && pos + 1 < source.size() && (source[pos + 1] == 'x' || source[pos + 1] == 'X')) {
        pos += 2;
        while (pos < source.size() && isHexDigit(source[pos])) ++pos;
    } else {
        while (pos < source.size() && isDigit(source[pos])) ++pos;
    }
    return Token{TokenKind::NUMBER, source.substr(start, pos - start)};
}
