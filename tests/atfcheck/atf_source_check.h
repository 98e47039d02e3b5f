// Holds a decoded ATF1502 or ATF1504 chip against the source it was compiled
// from. The oracle is the parsed source itself: its equations are evaluated
// directly, with combinational NODEs and outputs substituted and every
// register a free variable, so synthesis and fitting play no part in what the
// fuses are expected to compute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "atf_decoder.h"
#include "ir/design.h"

namespace atfcheck {

// Lexes and parses a source text with the project's own front end.
Design parseSource(const std::string& text);

// Every way in which the chip differs from the source; empty when they agree.
// Per plain equation: the macrocell of the output's pin (a FAST_INPUT NODE
// at its pad; a registered NODE at the register that matches it), the value
// on the pin, the feedback, and for registers D (T for XOR TOGGLE), clock,
// clock enable, asynchronous reset and preset, storage; for pins the output
// enable, slew rate, driver and low-power mode. Besides: no other macrocell
// drives its pin, no programmed product term feeds nothing, the signature,
// power-down inputs and read protection, and the faults the decoder found.
std::vector<std::string> compareAtfWithSource(const DecodedAtf& chip, const Design& source);

// The resource report as the fuses give it: macrocells in use (powered, not
// passing their sum down a cascade), the device's macrocells, the data
// product terms feeding OR gates, and the source's plain equations.
struct ResourceFigures {
    std::int32_t macrocells = 0;
    std::int32_t capacity = 0;
    std::int32_t productTerms = 0;
    std::int32_t outputs = 0;
};
ResourceFigures resourceFigures(const DecodedAtf& chip, const Design& source);

}  // namespace atfcheck
