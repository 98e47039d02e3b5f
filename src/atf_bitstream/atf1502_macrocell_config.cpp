// Configuration options of one ATF1502 macrocell. Fuses are reached only by
// option name; where options share a fuse, the later one decides, so the
// order of the applications below is part of the result.
#include <algorithm>
#include <array>
#include <stdexcept>

#include "atf_bitstream/atf1502_encoder.h"
#include "atf_bitstream/register_options.h"

namespace {

// Every macrocell that carries logic starts from these.
constexpr std::array<std::string_view, 10> kLogicDefaults = {
    "pt_power:on", "pt1_mux:sum", "pt2_mux:sum", "pt3_mux:sum",   "pt4_mux:sum",
    "pt4_func:ce", "pt5_mux:sum", "pt5_func:as", "xor_a_mux:sum", "xor_b_mux:VCC_pt12",
};

constexpr std::array<std::string_view, 4> kPadDefaults = {
    "storage:dff", "slew_rate:slow", "output_driver:push_pull", "low_power:off",
};

struct OutputEnableOptions {
    OutputEnable selection;
    std::array<std::string_view, 3> options;  // "" ends the list
};

// OE1 and OE2 reach the pad through the device's GOE5 and GOE2 lines.
constexpr std::array<OutputEnableOptions, 6> kOutputEnableOptions = {{
    {OutputEnable::DISABLED, {"oe_mux:GND"}},
    {OutputEnable::ALWAYS, {"oe_mux:VCC_pt5"}},
    {OutputEnable::OE1, {"oe_mux:GOE5"}},
    {OutputEnable::OE2, {"oe_mux:GOE2"}},
    {OutputEnable::GOE6, {"oe_mux:GOE6"}},
    {OutputEnable::PRODUCT, {"pt5_mux:as_oe", "pt5_func:oe", "oe_mux:VCC_pt5"}},
}};

class OptionWriter {
public:
    OptionWriter(const FuseOptionGroup& group, ATF1502FuseMap& fuses) : group_(group), fuses_(fuses) {}
    void operator()(std::string_view name) const { ATF1502Encoder::applyOption(group_, name, fuses_); }

private:
    const FuseOptionGroup& group_;
    ATF1502FuseMap& fuses_;
};

const RegisterOptionMessages kRegisterMessages = {"Registered macrocell has no clock source",
                                                  "Registered macrocell is missing its reset product term"};

void applyOutputEnable(OutputEnable selection, const OptionWriter& apply) {
    for (const OutputEnableOptions& row : kOutputEnableOptions) {
        if (row.selection != selection) continue;
        for (std::string_view option : row.options) {
            if (!option.empty()) apply(option);
        }
    }
}

}  // namespace

void ATF1502Encoder::applyOption(const FuseOptionGroup& group, std::string_view name, ATF1502FuseMap& fuses) {
    const auto it = std::find_if(group.options.begin(), group.options.end(),
                                 [name](const FuseOption& option) { return option.name == name; });
    if (it == group.options.end()) throw std::runtime_error("Macrocell option not found: " + std::string(name));
    if (it->fuses.size() != it->values.size()) throw std::runtime_error("Malformed macrocell fuse option");
    for (std::size_t i = 0; i < it->fuses.size(); ++i) {
        // A negative number widens to an index that the map refuses.
        fuses.set(static_cast<std::uint64_t>(it->fuses[i]), it->values[i]);
    }
}

void ATF1502Encoder::configureMacrocell(const ATF15xxMacrocell& mc, ATF1502FuseMap& fuses) const {
    const FuseOptionGroup& group = database.findMacrocellOptions(mc.number());
    const OptionWriter apply(group, fuses);

    if (device.isJtagMacrocell(mc.number())) {
        if (!mc.sumTerms().empty()) {
            throw std::runtime_error("MC" + std::to_string(mc.number()) + " is reserved for the JTAG interface");
        }
        for (std::string_view option : atf1502JtagMacrocellOptions) apply(option);
        return;
    }

    const bool supplier = !mc.cascadeTerms().empty();
    if (mc.sumTerms().empty() && !supplier && !mc.inUse()) {
        apply("pt_power:off");
        apply("oe_mux:GND");
        return;
    }

    for (std::string_view option : kLogicDefaults) apply(option);
    if (!mc.registered()) apply("xor_invert:on");
    if (mc.hasXorTerm) {
        apply("pt2_mux:xor");
        apply("xor_invert:off");
    }
    if (mc.xorToggle) {
        apply("xor_b_mux:ff_qn");
        apply("xor_invert:on");
    }
    apply("d_mux:comb");
    apply(mc.registered() ? "fb_mux:sync" : "fb_mux:comb");
    apply(mc.registered() ? "o_mux:sync" : "o_mux:comb");
    for (std::string_view option : kPadDefaults) apply(option);
    if (supplier) apply("cas_mux:sum");
    if (mc.registered()) writeRegisterOptions(mc, kRegisterMessages, apply);
    // A supplier's sum goes down the chain, never to its own pad.
    if (supplier) {
        apply("oe_mux:GND");
        return;
    }
    applyOutputEnable(mc.outputEnable(), apply);
}
