// Device-wide settings that the ATF1504 encoder derives from the fitted
// macrocells: the global clocks, the global clear and the global output
// enables behind OE1 and OE2.
#include <array>
#include <stdexcept>
#include <string_view>

#include "atf_bitstream/atf1504_encoder.h"
#include "atf_bitstream/atf1504_encoder_messages.h"
#include "atf_architecture/atf1504_global_fuses.h"

namespace {

constexpr int kGoeMuxFuses = 9;

// The fixed dedicated input behind each usable output-enable selection.
struct GoeLine {
    OutputEnable selection;
    int goe;
    std::string_view source;
};

constexpr std::array<GoeLine, 2> kGoeLines = {{
    {OutputEnable::OE1, 1, "E1_PAD"},
    {OutputEnable::OE2, 2, "C2_PAD"},
}};

struct GlobalUse {
    std::array<bool, 3> clocks{};  // GCLK1..GCLK3
    bool clear = false;
    std::array<bool, kGoeLines.size()> goeLines{};
    bool goe6 = false;
};

// Every macrocell counts, in use or not.
GlobalUse scanGlobalUse(const ATF1504Chip& chip) {
    GlobalUse use;
    for (std::int32_t number = 1; number <= ATF1504Device::kMacrocellCount; ++number) {
        const ATF15xxMacrocell* macrocell = chip.macrocell(number);
        if (macrocell == nullptr) continue;
        for (const ATF1504GlobalClockPad& pad : atf1504GlobalClockPads) {
            if (static_cast<int>(macrocell->clockSource()) == pad.clock) use.clocks[pad.clock - 1] = true;
        }
        if (macrocell->resetSource() == ResetSource::GCLR) use.clear = true;
        for (std::size_t i = 0; i < kGoeLines.size(); ++i) {
            if (macrocell->outputEnable() == kGoeLines[i].selection) use.goeLines[i] = true;
        }
        if (macrocell->outputEnable() == OutputEnable::GOE6) use.goe6 = true;
    }
    return use;
}

void encodeGlobalClock(const ATF1504GlobalClockPad& pad, ATF1504FuseMap& fuses) {
    const int code = atf1504GlobalClockSourceCode(pad.clock, pad.pad);
    fuses.set(atf1504GlobalClockPolarityFuse(pad.clock), false);
    fuses.set(atf1504GlobalClockSelectFuse(pad.clock, 0), (code & 1) != 0);
    fuses.set(atf1504GlobalClockSelectFuse(pad.clock, 1), (code & 2) != 0);
}

void encodeGoeLine(const GoeLine& line, ATF1504FuseMap& fuses) {
    const int select = atf1504GoeSourceFuse(line.goe, line.source);
    if (select == -1) throw std::runtime_error(atf1504::unsupportedGoeSourceMessage(line.source));
    const int base = atf1504GoeMuxBase(line.goe);
    for (int slot = 0; slot < kGoeMuxFuses; ++slot) fuses.set(base + slot, true);
    fuses.set(select, false);
    // Not inverted: an OE1 or OE2 output drives while its pin is high, as on
    // the ATF1502. CONFIG GOEn INVERT may change it afterwards.
    fuses.set(atf1504GoePolarityFuse(line.goe), true);
}

}  // namespace

void ATF1504Encoder::encodeGlobalConfig(const ATF1504FuseDatabase&, const ATF1504Chip& chip, ATF1504FuseMap& fuses) {
    const GlobalUse use = scanGlobalUse(chip);
    for (const ATF1504GlobalClockPad& pad : atf1504GlobalClockPads) {
        if (use.clocks[pad.clock - 1]) encodeGlobalClock(pad, fuses);
    }
    if (use.clear) fuses.set(atf1504GlobalClearFuse(), true);
    for (std::size_t i = 0; i < kGoeLines.size(); ++i) {
        if (use.goeLines[i]) encodeGoeLine(kGoeLines[i], fuses);
    }
    // No ATF1504 package brings a source to GOE6 that OE GOE6 could name.
    if (use.goe6) throw std::runtime_error(atf1504::kGoe6WithoutSource);
}

std::array<bool, 7> encodeGlobalFlagBits(const ATF1504GlobalFlagSettings& settings) {
    const int inFuseOrder[7] = {
        settings.recovery,         // 34134
        settings.termination,      // 34135
        settings.powerDown1Off,    // 34136
        settings.powerDown2Off,    // 34137
        settings.resetHysteresis,  // 34159
        settings.readProtection,   // 34166
        settings.encoded,          // 34167
    };
    std::array<bool, 7> bits{};
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = inFuseOrder[i] == 1;
    return bits;
}
