// Reads ATF1502 and ATF1504 JEDEC files and fuse vectors back into what the
// chip does, from the devices' fuse layouts alone (atf_layout.h): it calls
// none of the compiler's encoders, fuse maps, UIM tables or option databases.
//
// Typical use:
//   AtfJedec file = readAtfJedec(text);                  // both checksums recomputed
//   DecodedAtf chip = decodeAtf(AtfFamily::ATF1504, file.fuses);
//   std::vector<std::string> faults = compareAtfWithSource(chip, parseSource(sourceText));
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "atf_layout.h"

namespace atfcheck {

struct AtfJedec {
    std::string header;             // the text between STX and the first "*"
    std::int32_t fuseCount = 0;     // QF
    std::int32_t packagePins = 0;   // QP, 0 when the file has none
    std::vector<bool> fuses;
    bool securityField = false;     // G1
    std::string transmission;       // the four characters after ETX
    std::uint16_t transmissionSum = 0;  // the checksum those characters stand for, recomputed
};
// Parses the text and checks its framing, fields, QF count, fuse checksum and
// transmission checksum ("0000", which marks it as not computed, or the true
// sum); raises std::runtime_error on any fault.
AtfJedec readAtfJedec(const std::string& text);

// One input of a product term: the source that the UIM line of its column
// pair selects ("M5_PAD", "MC3_FB", "R_PAD", "GND0", ...).
struct DecodedLiteral {
    std::string source;
    bool negated = false;
    std::int32_t column = 0;
};
struct DecodedTerm {
    bool off = false;  // all 96 fuses 0: constant 0
    std::vector<DecodedLiteral> literals;  // AND of these; none: constant 1
    std::string fault;  // not empty: the row has no defined meaning, and why
};

enum class ClockKind { GCLK1, GCLK2, GCLK3, ProductTerm, Undefined };
enum class OeKind { Ground, Always, ProductTerm, Global };
enum class DataKind { Combinational, Pad, ProductTerm2 };

// What the 24 configuration fuses make of a macrocell.
struct MacrocellMode {
    bool powered = false;                    // pt_power:on
    std::array<bool, 5> inSum{};             // PT k + 1 feeds the OR gate
    bool pt1Foldback = false;                // pt1_mux:flb
    bool cascadeOut = false;                 // the sum goes on to the next macrocell, not to the XOR gate
    bool xorOperand = false;                 // PT2 is the XOR gate's second input
    bool toggle = false;                     // the second input is the register's inverted output
    bool xorInverted = false;                // xor_invert:on
    DataKind data = DataKind::Combinational;
    bool latch = false;
    ClockKind clock = ClockKind::Undefined;
    bool clockEnable = false;                // PT4 enables the clock
    bool globalClear = false;
    bool resetTerm = false;                  // PT3 clears asynchronously
    bool presetTerm = false;                 // PT5 sets asynchronously
    OeKind oe = OeKind::Ground;
    std::int32_t goe = 0;                    // 1 to 6 when oe is Global
    bool outputRegistered = false;           // the pin shows the register
    bool feedbackRegistered = false;         // the switch matrix sees the register
};

struct DecodedMacrocell {
    std::int32_t number = 0;
    std::array<DecodedTerm, 5> terms;             // PT1 to PT5
    std::map<std::string, std::string> options;   // field -> value; "?" when the fuses name none
    MacrocellMode mode;
};

// A global line: the source it selects ("" none, "?" a code that names no
// source) and whether its polarity fuse inverts it.
struct GlobalLine {
    std::string source;
    bool inverted = false;
};

struct DecodedAtf {
    AtfFamily family = AtfFamily::ATF1502;
    std::vector<std::string> uims;                 // selection of UIM u at u - 1, as GlobalLine::source
    std::vector<DecodedMacrocell> macrocells;      // macrocell n at n - 1
    std::array<GlobalLine, 6> goe;                 // GOE1 to GOE6
    std::array<GlobalLine, 3> gclk;                // GCLK1 to GCLK3
    GlobalLine gclr;
    std::uint16_t signature = 0;
    bool powerDown1 = false;
    bool powerDown2 = false;
    bool readProtected = false;
    std::vector<std::string> faults;  // fuses that leave the chip unsafe or outside its layout
};

// Raises std::runtime_error when the vector is not the family's fuse count.
DecodedAtf decodeAtf(AtfFamily family, const std::vector<bool>& fuses);

// The family that a DEVICE name selects; raises for any other name.
AtfFamily familyOf(const std::string& device);

}  // namespace atfcheck
