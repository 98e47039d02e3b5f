/*
 * Turns the token list into one Design through the statement loop in parse(). On each pass the
 * loop drops the tokens already read, then dispatches on the current token to a routine that
 * consumes one statement and writes it into the Design; equation right-hand sides go to
 * parseExpression. Tokens the loop does not recognise are skipped, and only the first is
 * remembered and reported at end of input, so an error raised by any statement routine on the way
 * takes precedence. The cursor relies on the END_OF_FILE terminator the constructor guarantees.
 */
#include "frontend/parser.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "devices/device_catalogue.h"

namespace {

namespace msg {
// Messages for the statement checks below; the 16-bit SIGNATURE range is applied by parse() only
// when the device is not a GAL.
constexpr const char* kSignatureRange = "SIGNATURE must be between 0x0000 and 0xFFFF for this device";
constexpr const char* kExpectedDeviceName = "Expected device name after DEVICE";
constexpr const char* kDuplicatePackage = "Duplicate PACKAGE declaration";
constexpr const char* kExpectedPackageName = "Expected package name after PACKAGE";
constexpr const char* kDuplicateGalMode = "GAL_MODE may only be declared once";
constexpr const char* kExpectedEqualsAfterGalMode = "Expected '=' after GAL_MODE";
constexpr const char* kInvalidGalMode = "GAL_MODE must be AUTO, SIMPLE, COMPLEX or REGISTERED";
constexpr const char* kExpectedConfigWords = "Expected CONFIG target option value";
constexpr const char* kDuplicateSignature = "SIGNATURE may only be declared once";
constexpr const char* kExpectedEqualsAfterSignature = "Expected '=' after SIGNATURE";
constexpr const char* kExpectedSignatureNumber = "Expected a number after SIGNATURE =";
constexpr const char* kExpectedPowerDownInput = "Expected PD1 or PD2 after POWER_DOWN";
constexpr const char* kDuplicatePowerDownPd1 = "POWER_DOWN PD1 may only be declared once";
constexpr const char* kDuplicatePowerDownPd2 = "POWER_DOWN PD2 may only be declared once";
constexpr const char* kExpectedControlSuffix = "Expected OE, CE, PRESET or RESET after '.'";
constexpr const char* kExpectedEqualsAfterOe = "Expected '=' after .OE";
constexpr const char* kExpectedEqualsAfterCe = "Expected '=' after .CE";
constexpr const char* kExpectedEqualsAfterPreset = "Expected '=' after .PRESET";
constexpr const char* kExpectedEqualsAfterReset = "Expected '=' after .RESET";
constexpr const char* kExpectedEqualsAfterTarget = "Expected '=' after output name";

// The token text goes through printableTokenText before quoting, so control bytes in a stray token
// show as \xNN in the message.
std::string unexpectedToken(const std::string& text) {
    return "Unexpected token '" + printableTokenText(text) + "'";
}
// Same as unexpectedToken, but it names the device for the GAL wording chosen at end of input; the
// device name is inserted as stored.
std::string unexpectedGalToken(const std::string& device, const std::string& text) {
    return "Unexpected " + device + " token '" + printableTokenText(text) + "'";
}
std::string invalidSignature(const std::string& text) {
    return "Invalid SIGNATURE value '" + printableTokenText(text) + "'";
}
}  // namespace msg

// Dropping moves every unread token, so it waits until the read ones are at
// least this many and half the list: each token then moves at most once on
// average, and a small source never moves any.
constexpr std::size_t kDropBatch = 4096;

// Letters, digits and underscore are the only characters a CONFIG word may contain.
constexpr std::string_view kConfigWordCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";

// Whole-range hexadecimal (0x), octal (leading 0) or decimal; nullopt when the
// text is out of range or not read to its end.
std::optional<std::uint64_t> parseSignatureValue(const std::string& text) {
    // std::stoull with base 0 picks the base from the prefix, so "0x1F" gives 31 and "010" gives
    // 8. The consumed count rejects trailing text: "12ab" stops after 2 of its 4 characters and
    // yields nullopt.
    try {
        std::size_t consumed = 0;
        const unsigned long long value = std::stoull(text, &consumed, 0);
        if (consumed != text.size()) return std::nullopt;
        return static_cast<std::uint64_t>(value);
    } catch (const std::logic_error&) {
        // std::invalid_argument (no digits) and std::out_of_range (beyond unsigned long long) both
        // derive from std::logic_error, so either one becomes nullopt.
        return std::nullopt;
    }
}

}  // namespace

Parser::Parser(std::vector<Token> tokens) : tokens(std::move(tokens)) {
    // The cursor never checks the end; a list that does not come from the
    // lexer still gets its terminator.
    if (this->tokens.empty() || this->tokens.back().kind != TokenKind::END_OF_FILE) {
        this->tokens.push_back(Token{TokenKind::END_OF_FILE, std::string()});
    }
}

const Token& Parser::peek() const { return tokens[pos]; }

// Returns the current token, then moves on; the reference points into tokens and stays valid only
// until dropReadTokens or parse() replaces the list.
const Token& Parser::advance() { return tokens[pos++]; }

void Parser::dropReadTokens() {
    // Example: with 9000 tokens, pos 3000 is kept because 6000 < 9000, while pos 5000 moves the
    // 4000 unread tokens into a new list and resets pos to 0. Below 4096 read tokens nothing
    // moves, however short the list.
    if (pos < kDropBatch || 2 * pos < tokens.size()) return;
    std::vector<Token> unread(std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(pos)),
                              std::make_move_iterator(tokens.end()));
    tokens = std::move(unread);
    pos = 0;
}

// Consumes the token only when the kind matches and leaves the cursor alone otherwise, so callers
// can test optional keywords one after another.
bool Parser::match(TokenKind kind) {
    if (peek().kind != kind) return false;
    ++pos;
    return true;
}

// Used wherever a token is mandatory; the caller's message becomes the whole error text.
void Parser::expect(TokenKind kind, const std::string& message) {
    if (!match(kind)) throw std::runtime_error(message);
}

// Each iteration handles one statement or one unrecognised token. The only normal exit is
// END_OF_FILE, and every failure leaves by exception.
Design Parser::parse() {
    Design design;
    std::optional<std::string> stray;
    for (;;) {
        // Must run before peek(): dropping replaces the list, which would invalidate the token
        // reference taken next.
        dropReadTokens();
        const Token& token = peek();
        switch (token.kind) {
            case TokenKind::IDENTIFIER:
                // Identifiers are matched by text, so CONFIG, PACKAGE and GAL_MODE act as keywords
                // only at the start of a statement; any other identifier begins an equation.
                if (token.text == "CONFIG") {
                    parseConfig(design);
                } else if (token.text == "PACKAGE") {
                    parsePackage(design);
                } else if (token.text == "GAL_MODE") {
                    parseGalMode(design);
                } else {
                    parseEquation(design);
                }
                break;
            case TokenKind::DEVICE: parseDevice(design); break;
            case TokenKind::PIN: parsePin(design); break;
            case TokenKind::NODE: parseNode(design); break;
            case TokenKind::SIGNATURE: parseSignature(design); break;
            case TokenKind::POWER_DOWN: parsePowerDown(design); break;
            case TokenKind::END_OF_FILE:
                // The GALs word a stray token differently and take a 64-bit signature.
                if (isGalDevice(design.device)) {
                    // The stray-token check runs before the signature range, so a design with both
                    // problems reports the stray token.
                    if (stray) throw std::runtime_error(msg::unexpectedGalToken(design.device, *stray));
                } else {
                    if (stray) throw std::runtime_error(msg::unexpectedToken(*stray));
                    // The signature is held as 64 bits. Here, for a device not treated as a GAL,
                    // 0x10000 or anything larger is refused, while a GAL keeps the value.
                    if (design.signature > 0xFFFF) throw std::runtime_error(msg::kSignatureRange);
                }
                // The tree is built: only the end token stays.
                tokens = std::vector<Token>(1, peek());
                // pos 0 now points at the kept END_OF_FILE, so a second parse() call returns a
                // default Design straight away.
                pos = 0;
                return design;
            default:
                // Only reported when nothing else fails before the end.
                if (!stray && token.text != ";") stray = token.text;
                ++pos;
                break;
        }
    }
}

// There is no duplicate check: a later DEVICE replaces the stored name, and any statement that
// consults design.device sees whichever name was read before it.
void Parser::parseDevice(Design& design) {
    advance();
    if (peek().kind != TokenKind::IDENTIFIER) throw std::runtime_error(msg::kExpectedDeviceName);
    design.device = advance().text;
}

void Parser::parsePackage(Design& design) {
    advance();
    // A duplicate is detected by a non-empty stored name, and this is checked before the new name
    // is read.
    if (!design.package.empty()) throw std::runtime_error(msg::kDuplicatePackage);
    if (peek().kind != TokenKind::IDENTIFIER) throw std::runtime_error(msg::kExpectedPackageName);
    design.package = advance().text;
}

void Parser::parseGalMode(Design& design) {
    advance();
    if (design.galModeDeclared) throw std::runtime_error(msg::kDuplicateGalMode);
    expect(TokenKind::EQUALS, msg::kExpectedEqualsAfterGalMode);
    // The check is on the text, not the kind, so the REGISTERED keyword token passes, as does an
    // identifier spelled AUTO. END_OF_FILE's empty text fails.
    const std::string& mode = peek().text;
    if (mode != "AUTO" && mode != "SIMPLE" && mode != "COMPLEX" && mode != "REGISTERED") {
        throw std::runtime_error(msg::kInvalidGalMode);
    }
    design.galMode = advance().text;
    design.galModeDeclared = true;
}

// Reads three words in fixed order (target, option, value) and appends them with no duplicate
// check; their meaning is checked later by validateConfig.
void Parser::parseConfig(Design& design) {
    advance();
    ConfigEntry entry;
    entry.target = parseConfigWord();
    entry.option = parseConfigWord();
    entry.value = parseConfigWord();
    design.config.push_back(std::move(entry));
}

std::string Parser::parseConfigWord() {
    const Token& token = peek();
    // The test is on the text, not the kind, so keyword tokens such as PIN or OUTPUT count as
    // words. A token the lexer marked NUMBER is refused even though its digits are allowed
    // characters.
    const bool wordOnly = !token.text.empty() &&
                          token.text.find_first_not_of(kConfigWordCharacters) == std::string::npos;
    if (!wordOnly || token.kind == TokenKind::NUMBER || token.kind == TokenKind::END_OF_FILE) {
        throw std::runtime_error(msg::kExpectedConfigWords);
    }
    return advance().text;
}

void Parser::parseSignature(Design& design) {
    advance();
    // Checked after the keyword is consumed but before '=', so a second SIGNATURE fails even when
    // its own syntax is also wrong.
    if (design.signatureDeclared) throw std::runtime_error(msg::kDuplicateSignature);
    expect(TokenKind::EQUALS, msg::kExpectedEqualsAfterSignature);
    if (peek().kind != TokenKind::NUMBER) throw std::runtime_error(msg::kExpectedSignatureNumber);
    const std::string text = advance().text;
    // Only syntax and 64-bit range are judged here; the device's range is applied at end of input
    // by parse() or by validation.
    const std::optional<std::uint64_t> value = parseSignatureValue(text);
    if (!value) throw std::runtime_error(msg::invalidSignature(text));
    design.signature = *value;
    design.signatureDeclared = true;
}

void Parser::parsePowerDown(Design& design) {
    advance();
    if (peek().kind != TokenKind::IDENTIFIER) throw std::runtime_error(msg::kExpectedPowerDownInput);
    const std::string input = advance().text;
    // Each input has its own flag, so PD1 and PD2 may each appear once. Any other name, even a
    // valid identifier, gets the same message as a missing one.
    if (input == "PD1") {
        if (design.powerDownPd1) throw std::runtime_error(msg::kDuplicatePowerDownPd1);
        design.powerDownPd1 = true;
    } else if (input == "PD2") {
        if (design.powerDownPd2) throw std::runtime_error(msg::kDuplicatePowerDownPd2);
        design.powerDownPd2 = true;
    } else {
        throw std::runtime_error(msg::kExpectedPowerDownInput);
    }
}

void Parser::parseEquation(Design& design) {
    // The target is copied, not referenced, because parseExpression calls dropReadTokens, which
    // can move the list the token lives in.
    const std::string target = advance().text;
    // Without a dot the statement is a plain equation. With one, the suffix decides which list
    // receives the equation, and .RESET is handled inline.
    if (match(TokenKind::DOT)) {
        switch (peek().kind) {
            case TokenKind::OE: advance(); parseOeEquation(design, target); return;
            case TokenKind::CE: advance(); parseCeEquation(design, target); return;
            case TokenKind::PRESET: advance(); parsePresetEquation(design, target); return;
            case TokenKind::RESET:
                advance();
                expect(TokenKind::EQUALS, msg::kExpectedEqualsAfterReset);
                design.resetEquations.push_back(Equation{target, parseExpression()});
                return;
            default: throw std::runtime_error(msg::kExpectedControlSuffix);
        }
    }
    expect(TokenKind::EQUALS, msg::kExpectedEqualsAfterTarget);
    design.equations.push_back(Equation{target, parseExpression()});
}

void Parser::parseOeEquation(Design& design, const std::string& target) {
    expect(TokenKind::EQUALS, msg::kExpectedEqualsAfterOe);
    design.oeEquations.push_back(OeEquation{target, parseExpression()});
}

void Parser::parseCeEquation(Design& design, const std::string& target) {
    expect(TokenKind::EQUALS, msg::kExpectedEqualsAfterCe);
    design.ceEquations.push_back(CeEquation{target, parseExpression()});
}

void Parser::parsePresetEquation(Design& design, const std::string& target) {
    expect(TokenKind::EQUALS, msg::kExpectedEqualsAfterPreset);
    design.presetEquations.push_back(PresetEquation{target, parseExpression()});
}
