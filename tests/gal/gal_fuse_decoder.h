// Reads GAL fuse arrays and JEDEC files back into logic, from the devices' fuse
// layouts alone: it shares no code or table with the encoders it checks.
//
// Typical use:
//   JedecFile file = readJedec(text);                       // checks both checksums
//   DecodedGal chip = decodeFuses(GalDevice::GAL22V10B, file.fuses);
//   std::vector<std::string> faults = compareWithNetlist(chip, intended);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ir/netlist.h"
#include "ir/sop.h"

namespace galcheck {

enum class GalDevice { GAL16V8B, GAL20V8B, GAL22V10B };

// One input of a product term, as the AND array sees it.
struct DecodedLiteral {
    std::int32_t pin = 0;
    // True: the OLMC register of that pin, taken as the value the pin shows
    // when driven. False: the level on the pin itself.
    bool fromRegister = false;
    bool negated = false;
};
using DecodedTerm = std::vector<DecodedLiteral>;
// OR of terms; rows that are constant 0 are left out, so {} is constant 0
// and a term without literals is constant 1.
using DecodedSum = std::vector<DecodedTerm>;

struct DecodedOlmc {
    std::int32_t pin = 0;
    bool registered = false;  // the data sum is latched at the pin-1 clock
    bool activeHigh = false;  // the pin shows the data sum, else its complement
    DecodedSum outputEnable;  // the pin is driven while this holds
    DecodedSum data;
};

// What the array reads for a pin signal: the even column of a pair carries it
// plain unless `inverted`.
struct PinRead {
    std::int32_t pin = 0;
    bool fromRegister = false;
    bool inverted = false;
};

struct DecodedGal {
    GalDevice device = GalDevice::GAL16V8B;
    std::string mode;  // "simple", "complex" or "registered"; empty on the GAL22V10B
    std::uint64_t signature = 0;
    std::vector<DecodedOlmc> olmcs;  // every OLMC, highest pin first
    std::vector<PinRead> reads;      // every pin signal the array can read
    DecodedSum asyncReset;           // GAL22V10B only
    DecodedSum syncPreset;           // GAL22V10B only
};

// Raises std::runtime_error on a wrong size or a configuration the devices do
// not define (undefined mode, disabled product term, AC1 0 in complex mode,
// a row reading a column that carries nothing).
DecodedGal decodeFuses(GalDevice device, const std::vector<bool>& fuses);

struct JedecFile {
    std::string header;  // the text between STX and the first "*"
    std::vector<bool> fuses;
};
// Parses a JEDEC text and checks its framing, QF count, fuse checksum and
// transmission checksum; raises std::runtime_error on any fault.
JedecFile readJedec(const std::string& text);

// The decoded sum in signal names: each literal takes the name of the first
// pin declared with its number. Raises when a literal's pin declares nothing,
// or when it reads a register where the pin is not a registered output (or
// the pin where it is one).
SumOfProducts nameSum(const DecodedSum& sum, const std::vector<NetlistPin>& pins);

// Whether two sums compute the same function of their names (truth table;
// at most 20 distinct names).
bool sameFunction(const SumOfProducts& a, const SumOfProducts& b);

// Every way in which the chip differs from the intended netlist: per output
// its OLMC, register, polarity, output enable and data function; unused
// OLMCs never driving; INPUT pins read from the pin; signature; GAL22V10B
// reset and preset rows unused. Empty when they agree.
std::vector<std::string> compareWithNetlist(const DecodedGal& chip, const Netlist& intended);

}  // namespace galcheck
