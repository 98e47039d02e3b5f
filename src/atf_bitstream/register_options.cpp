/*
 * Turns a registered macrocell's clock, reset, clock-control and preset settings into option names
 * and passes them one at a time to the caller's write callback, in a fixed order: global clock,
 * clear mux, PT3 reset, PT4 clock or enable, then PT5 preset. Each check throws part way through,
 * so options written before it have already reached the callback.
 */
#include "atf_bitstream/register_options.h"

#include <array>
#include <stdexcept>

namespace {

struct ClockOption {
    ClockSource clock;
    std::string_view option;
};

constexpr std::array<ClockOption, 3> kGlobalClockOptions = {{
    {ClockSource::GCLK1, "gclk_mux:GCLK1"},
    {ClockSource::GCLK2, "gclk_mux:GCLK2"},
    {ClockSource::GCLK3, "gclk_mux:GCLK3"},
}};

}  // namespace

void writeRegisterOptions(const ATF15xxMacrocell& macrocell, const RegisterOptionMessages& messages,
                          const std::function<void(std::string_view)>& write) {
    // At most one entry matches, because clockSource() returns a single value. NONE matches no
    // entry and writes nothing here.
    for (const ClockOption& entry : kGlobalClockOptions) {
        if (macrocell.clockSource() == entry.clock) write(entry.option);
    }
    if (macrocell.clockSource() == ClockSource::NONE && !macrocell.hasClockControlTerm()) {
        throw std::runtime_error(messages.noClock);
    }
    // Every register writes a clear mux option, so a product-term reset still writes gclr_mux:GND
    // before pt3_mux:ar.
    write(macrocell.resetSource() == ResetSource::GCLR ? "gclr_mux:GCLR" : "gclr_mux:GND");
    if (macrocell.resetSource() == ResetSource::PRODUCT) {
        if (!macrocell.hasResetTerm) throw std::runtime_error(messages.missingResetTerm);
        write("pt3_mux:ar");
    }
    if (macrocell.hasClockControlTerm()) {
        write("pt4_mux:clk_ce");
        // Without a global clock PT4 is the clock itself, else its enable.
        write(macrocell.clockSource() == ClockSource::NONE ? "pt4_func:clk" : "pt4_func:ce");
    }
    if (macrocell.hasPresetTerm()) {
        write("pt5_mux:as_oe");
        write("pt5_func:as");
    }
}
