// Every message of the ATF1504 encoder.
#pragma once

#include <string>
#include <string_view>

namespace atf1504 {

// Product terms.
inline constexpr const char* kInvalidProductTermLocation = "Invalid ATF1504 product-term location";
inline constexpr const char* kInvalidDisabledProductTerm = "Invalid ATF1504 product term while disabling";
inline std::string noUimAssignmentMessage(const std::string& signal) {
    return "No ATF1504 UIM assignment for signal: " + signal;
}

// UIM multiplexers.
inline std::string lacksPhysicalUimMessage(const std::string& signal) {
    // Raised by ATF1504Encoder::routeLabInputs when an input has no source name or its UIM is zero
    // or negative.
    return "ATF1504 signal lacks physical UIM: " + signal;
}
inline std::string uimCannotSelectMessage(const std::string& source) {
    // Raised when atf1504UimSourceFuse returns -1, meaning the fitted UIM's multiplexer has no
    // slot for the source.
    return "ATF1504 UIM cannot select source: " + source;
}

// Macrocell options.
inline std::string optionNotFoundMessage(const std::string& name) {
    return "ATF1504 macrocell option not found: " + name;
}
inline constexpr const char* kMalformedOption = "Malformed ATF1504 macrocell option";
inline constexpr const char* kRegisteredWithoutClock = "Registered ATF1504 output has no clock";
inline constexpr const char* kMissingResetTerm = "Missing ATF1504 reset product term";

// Macrocell product terms.
inline constexpr const char* kCascadeSupplierHasOutput = "ATF1504 cascade supplier also has local output";
// Raised by encodeMacrocell because both roles need PT5, the only product term either can use.
inline constexpr const char* kOeAndPresetOnPt5 = "ATF1504 PT5 cannot be OE and preset together";
// Raised when the data terms outnumber the free product terms. For example, with XOR and reset
// terms taking PT2 and PT3, only PT1, PT4 and PT5 are free, so four data terms are refused.
inline constexpr const char* kTooManyLocalTerms = "Too many local ATF1504 product terms";

// Driver and global configuration.
inline constexpr const char* kWrongFuseCount = "ATF1504 fuse map must contain QF34192 fuses";
inline std::string unsupportedGoeSourceMessage(std::string_view source) {
    // The view is converted first because std::string's operator+ does not accept a
    // std::string_view.
    return "Unsupported ATF1504 GOE source: " + std::string(source);
}
// Raised by encodeGlobalConfig as soon as any macrocell selects OE GOE6, after the other global
// fuses are already written.
inline constexpr const char* kGoe6WithoutSource = "ATF1504 GOE6 has no PLCC84 package source";
// Raised by the encoder's final check when any fuse in the reserved range is 1.
inline constexpr const char* kReservedFuseSet = "ATF1504 reserved fuse unexpectedly set";

}  // namespace atf1504
