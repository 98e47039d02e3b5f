/*
 * Reads the PIN and NODE statements into PinDecl and NodeDecl records appended to the Design.
 * After the number, name and direction, the optional modifiers are tried in one fixed order:
 * clock, GCLR, global OE, OE, RESET, CE, PRESET. Each is tried with a single match or peek, so a
 * modifier written out of that order is not consumed here and falls back to parse()'s loop as a
 * stray token. The mapping helpers turn a token kind into the matching selection, or into NONE or
 * DISABLED for a kind that is not one. Rules between modifiers are checked as soon as enough has
 * been read.
 */
#include <stdexcept>
#include <string>
#include <utility>

#include "devices/device_catalogue.h"
#include "frontend/parser.h"

namespace {

constexpr const char* kExpectedPinNumber = "Expected pin number after PIN";
constexpr const char* kExpectedPinName = "Expected pin name";
constexpr const char* kRegisteredOnInput = "REGISTERED can only be used with an OUTPUT";
constexpr const char* kExpectedDirection = "Expected INPUT or OUTPUT after pin name";
constexpr const char* kGlobalOeOnOutput = "A global OE source can only be declared on an INPUT pin";
constexpr const char* kClockNeedsRegistered = "A clock source on an OUTPUT requires REGISTERED";
constexpr const char* kOeOnInput = "OE can only be used with an OUTPUT";
constexpr const char* kExpectedOeSelection = "Expected ALWAYS, OE1, OE2, GOE6 or PRODUCT after OE";
constexpr const char* kResetNeedsRegistered = "RESET can only be used with a REGISTERED OUTPUT";
constexpr const char* kExpectedResetSelection = "Expected GCLR or PRODUCT after RESET";
constexpr const char* kCeNeedsRegistered = "CE can only be used with a REGISTERED OUTPUT";
constexpr const char* kExpectedCeProduct = "Expected PRODUCT after CE";
constexpr const char* kPresetNeedsRegistered = "PRESET can only be used with a REGISTERED OUTPUT";
constexpr const char* kExpectedPresetProduct = "Expected PRODUCT after PRESET";
constexpr const char* kRegisteredNeedsClock =
    "REGISTERED output requires GCLK1/GCLK2/GCLK3 or CE PRODUCT as a local clock";
constexpr const char* kExpectedNodeName = "Expected node name after NODE";
constexpr const char* kNodeNeedsClock = "REGISTERED NODE requires GCLK1/GCLK2/GCLK3";
constexpr const char* kNodeHasNoOe = "Buried NODE has no output driver for OE";
constexpr const char* kNodeControlsUnsupported =
    "Control modifiers on REGISTERED NODE are not yet supported for this device";

// Built with the device name as stored, for the GAL wording of a REGISTERED node.
std::string registeredNodeOnGal(const std::string& device) {
    return "Unexpected " + device + " token 'REGISTERED' on NODE";
}

// The clock selection a token names, or NONE.
ClockSource clockOf(TokenKind kind) {
    // Only the three clock keywords map to a clock; any other kind, GCLR included, yields NONE,
    // which callers read as no clock.
    switch (kind) {
        case TokenKind::GCLK1: return ClockSource::GCLK1;
        case TokenKind::GCLK2: return ClockSource::GCLK2;
        case TokenKind::GCLK3: return ClockSource::GCLK3;
        default: return ClockSource::NONE;
    }
}

// GOE6 maps here and in outputEnableOf, so its meaning depends on position: before OE it names an
// input's global OE source, after OE it is an output's selection.
GlobalOeSource globalOeOf(TokenKind kind) {
    switch (kind) {
        case TokenKind::GOE1: return GlobalOeSource::GOE1;
        case TokenKind::GOE2: return GlobalOeSource::GOE2;
        case TokenKind::GOE6: return GlobalOeSource::GOE6;
        default: return GlobalOeSource::NONE;
    }
}

// The selection after OE; DISABLED stands for "not a selection".
OutputEnable outputEnableOf(TokenKind kind) {
    switch (kind) {
        case TokenKind::ALWAYS: return OutputEnable::ALWAYS;
        case TokenKind::OE1: return OutputEnable::OE1;
        case TokenKind::OE2: return OutputEnable::OE2;
        case TokenKind::GOE6: return OutputEnable::GOE6;
        case TokenKind::PRODUCT: return OutputEnable::PRODUCT;
        default: return OutputEnable::DISABLED;
    }
}

// The selection after RESET; NONE stands for "not a selection".
ResetSource resetOf(TokenKind kind) {
    switch (kind) {
        case TokenKind::GCLR: return ResetSource::GCLR;
        case TokenKind::PRODUCT: return ResetSource::PRODUCT;
        default: return ResetSource::NONE;
    }
}

}  // namespace

void Parser::parsePin(Design& design) {
    advance();
    PinDecl pin;
    // Only the kind is checked here; the text is converted below.
    if (peek().kind != TokenKind::NUMBER) throw std::runtime_error(kExpectedPinNumber);
    // Leading decimal digits only (a hexadecimal number gives 0); out of range
    // passes the library's own error through.
    pin.number = std::stoi(advance().text);
    if (peek().kind != TokenKind::IDENTIFIER) throw std::runtime_error(kExpectedPinName);
    pin.name = advance().text;

    if (match(TokenKind::INPUT)) {
        pin.direction = PinDirection::INPUT;
        // An INPUT followed by REGISTERED is refused with its own message, instead of leaving
        // REGISTERED behind as a stray token.
        if (peek().kind == TokenKind::REGISTERED) throw std::runtime_error(kRegisteredOnInput);
    } else if (match(TokenKind::OUTPUT)) {
        pin.direction = PinDirection::OUTPUT;
        // REGISTERED is optional on an OUTPUT; for an input, registered and registeredOutput stay
        // false.
        pin.registered = match(TokenKind::REGISTERED);
    } else {
        throw std::runtime_error(kExpectedDirection);
    }
    const bool isInput = pin.direction == PinDirection::INPUT;
    const bool registeredOutput = !isInput && pin.registered;

    // Accepted for both directions. On an INPUT the clock marks the pin as that clock's source; on
    // an OUTPUT it selects the register's clock, which the check below requires to be REGISTERED.
    if (const ClockSource clock = clockOf(peek().kind); clock != ClockSource::NONE) {
        pin.clock = clock;
        advance();
    }
    // GCLR after an OUTPUT is left for the statement loop to report.
    if (isInput && match(TokenKind::GCLR)) pin.reset = ResetSource::GCLR;
    if (const GlobalOeSource source = globalOeOf(peek().kind); source != GlobalOeSource::NONE) {
        // Consumed before the direction test, so an OUTPUT followed by GOE1 gets the placement
        // message rather than a stray-token report.
        advance();
        if (!isInput) throw std::runtime_error(kGlobalOeOnOutput);
        pin.globalOe = source;
    }
    // Example: "PIN 14 Q OUTPUT GCLK1" without REGISTERED fails here, after the clock was stored.
    if (!isInput && !pin.registered && pin.clock != ClockSource::NONE) {
        throw std::runtime_error(kClockNeedsRegistered);
    }
    if (match(TokenKind::OE)) {
        if (isInput) throw std::runtime_error(kOeOnInput);
        // Anything other than the five selections, END_OF_FILE included, maps to DISABLED and is
        // refused here.
        const OutputEnable oe = outputEnableOf(peek().kind);
        if (oe == OutputEnable::DISABLED) throw std::runtime_error(kExpectedOeSelection);
        advance();
        pin.oe = oe;
    }
    if (match(TokenKind::RESET)) {
        // On an INPUT the GCLR form was already taken above, so RESET reaching here on an input
        // fails, as do CE and PRESET below.
        if (!registeredOutput) throw std::runtime_error(kResetNeedsRegistered);
        const ResetSource reset = resetOf(peek().kind);
        if (reset == ResetSource::NONE) throw std::runtime_error(kExpectedResetSelection);
        advance();
        pin.reset = reset;
    }
    if (match(TokenKind::CE)) {
        if (!registeredOutput) throw std::runtime_error(kCeNeedsRegistered);
        expect(TokenKind::PRODUCT, kExpectedCeProduct);
        pin.ceProduct = true;
    }
    if (match(TokenKind::PRESET)) {
        if (!registeredOutput) throw std::runtime_error(kPresetNeedsRegistered);
        expect(TokenKind::PRODUCT, kExpectedPresetProduct);
        pin.presetProduct = true;
    }
    // Without a global clock, CE PRODUCT serves as the register's local clock.
    if (pin.registered && pin.clock == ClockSource::NONE && !pin.ceProduct) {
        // Runs after CE so that CE PRODUCT can count. "OUTPUT REGISTERED CE PRODUCT" passes
        // without a GCLK, while "OUTPUT REGISTERED" alone fails.
        throw std::runtime_error(kRegisteredNeedsClock);
    }
    design.pins.push_back(std::move(pin));
}

void Parser::parseNode(Design& design) {
    advance();
    NodeDecl node;
    if (peek().kind != TokenKind::IDENTIFIER) throw std::runtime_error(kExpectedNodeName);
    node.name = advance().text;
    // A NODE without REGISTERED takes no modifiers and is stored at once; any token after the name
    // is left for the statement loop.
    if (!match(TokenKind::REGISTERED)) {
        design.nodes.push_back(std::move(node));
        return;
    }
    // Judged against the DEVICE statements read so far, not a later one.
    if (isGalDevice(design.device)) throw std::runtime_error(registeredNodeOnGal(design.device));
    node.registered = true;
    // The clock is mandatory and must come first; GCLR or OE in its place yields NONE and the
    // clock message.
    node.clock = clockOf(peek().kind);
    if (node.clock == ClockSource::NONE) throw std::runtime_error(kNodeNeedsClock);
    advance();
    if (peek().kind == TokenKind::OE) {
        // An OE right after the clock gets a message that depends on the family; a device name
        // that familyOf does not know compares unequal to ATF1504 and gets the unsupported
        // message.
        throw std::runtime_error(familyOf(design.device) == DeviceFamily::ATF1504 ? kNodeHasNoOe : kNodeControlsUnsupported);
    }
    bool tookOption = false;
    // RESET, CE and PRESET follow the same fixed order as on pins; no direction check is needed
    // because the node is registered.
    if (match(TokenKind::RESET)) {
        node.reset = resetOf(peek().kind);
        if (node.reset == ResetSource::NONE) throw std::runtime_error(kExpectedResetSelection);
        advance();
        tookOption = true;
    }
    if (match(TokenKind::CE)) {
        expect(TokenKind::PRODUCT, kExpectedCeProduct);
        node.ceProduct = true;
        tookOption = true;
    }
    if (match(TokenKind::PRESET)) {
        expect(TokenKind::PRODUCT, kExpectedPresetProduct);
        node.presetProduct = true;
        tookOption = true;
    }
    // An OE after any option gets the buried-node message whatever the family. With no option, the
    // check above has already looked at this same position.
    if (tookOption && peek().kind == TokenKind::OE) throw std::runtime_error(kNodeHasNoOe);
    design.nodes.push_back(std::move(node));
}
