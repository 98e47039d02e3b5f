// Configuration options of one ATF1504 macrocell, written by name from the
// fuse-option database. Options share fuses, so the order below is binding.
#include <array>
#include <stdexcept>
#include <string_view>

#include "atf_bitstream/atf1504_encoder.h"
#include "atf_bitstream/atf1504_encoder_messages.h"
#include "atf_bitstream/register_options.h"

namespace {

// Written first for every macrocell that carries logic.
constexpr std::array<std::string_view, 15> kDefaultOptions = {
    "pt_power:on",
    "pt1_mux:sum",
    "pt2_mux:sum",
    "pt3_mux:sum",
    "pt4_mux:sum",
    "pt4_func:ce",
    "pt5_mux:sum",
    "pt5_func:as",
    "xor_a_mux:sum",
    "xor_b_mux:VCC_pt12",
    "d_mux:comb",
    "storage:dff",
    "slew_rate:slow",
    "output_driver:push_pull",
    "low_power:off",
};

// Unused slots in options are value-initialised to empty string_views, which configureOutputEnable
// skips.
struct OutputEnableOptions {
    OutputEnable selection;
    std::array<std::string_view, 3> options;  // in writing order; empty names unused
};

// OE1 is driven by GOE1 and OE2 by GOE2, whose sources the global
// configuration selects.
constexpr std::array<OutputEnableOptions, 6> kOutputEnableOptions = {{
    {OutputEnable::DISABLED, {"oe_mux:GND"}},
    {OutputEnable::ALWAYS, {"oe_mux:VCC_pt5"}},
    {OutputEnable::OE1, {"oe_mux:GOE1"}},
    {OutputEnable::OE2, {"oe_mux:GOE2"}},
    {OutputEnable::GOE6, {"oe_mux:GOE6"}},
    {OutputEnable::PRODUCT, {"pt5_mux:as_oe", "pt5_func:oe", "oe_mux:VCC_pt5"}},
}};

// Binds the database, the option group and the fuse map, so that each step, and
// writeRegisterOptions, can apply an option by name alone. A name missing from the group throws
// from applyOption.
class OptionWriter {
public:
    OptionWriter(const ATF1504FuseDatabase& database, const FuseOptionGroup& group, ATF1504FuseMap& fuses)
        : database_(database), group_(group), fuses_(fuses) {}

    void operator()(std::string_view name) const {
        ATF1504Encoder::applyOption(database_, group_, std::string(name), fuses_);
    }

private:
    const ATF1504FuseDatabase& database_;
    const FuseOptionGroup& group_;
    ATF1504FuseMap& fuses_;
};

const RegisterOptionMessages kRegisterMessages = {atf1504::kRegisteredWithoutClock, atf1504::kMissingResetTerm};

// Only the PRODUCT row writes more than one option: pt5_mux:as_oe, then pt5_func:oe, then
// oe_mux:VCC_pt5. A selection with no row writes nothing, so oe_mux keeps its earlier value.
void configureOutputEnable(OutputEnable selection, const OptionWriter& write) {
    for (const OutputEnableOptions& row : kOutputEnableOptions) {
        if (row.selection != selection) continue;
        for (std::string_view option : row.options) {
            if (!option.empty()) write(option);
        }
    }
}

}  // namespace

// The first option with exactly this name decides. Its fuse and value lists are compared before
// any write, so a malformed option changes no fuse. Each fuse is then set in list order, and the
// map logs only the fuses that actually change.
void ATF1504Encoder::applyOption(const ATF1504FuseDatabase&, const FuseOptionGroup& group, const std::string& name,
                                 ATF1504FuseMap& fuses) {
    for (const FuseOption& option : group.options) {
        if (option.name != name) continue;
        if (option.fuses.size() != option.values.size()) throw std::runtime_error(atf1504::kMalformedOption);
        for (std::size_t i = 0; i < option.fuses.size(); ++i) fuses.set(option.fuses[i], option.values[i]);
        return;
    }
    throw std::runtime_error(atf1504::optionNotFoundMessage(name));
}

// Later writes override earlier ones on shared fuses. For example, xor_invert for a combinational
// macrocell with both hasXorTerm and xorToggle goes on, off, then on, and ends on. Likewise
// pt2_mux goes from sum to xor when an XOR term exists.
void ATF1504Encoder::configureMacrocell(const ATF1504FuseDatabase& database, const ATF15xxMacrocell& macrocell,
                                        ATF1504FuseMap& fuses) {
    const FuseOptionGroup& group = findATF1504MacrocellOptions(database, macrocell.number());
    const bool supplier = !macrocell.cascadeTerms().empty();
    // An empty macrocell keeps whatever configuration the map holds.
    if (macrocell.sumTerms().empty() && !supplier && !macrocell.inUse()) return;

    const OptionWriter write(database, group, fuses);
    for (std::string_view option : kDefaultOptions) write(option);
    write(macrocell.registered() ? "fb_mux:sync" : "fb_mux:comb");
    write(macrocell.registered() ? "o_mux:sync" : "o_mux:comb");
    if (!macrocell.registered()) write("xor_invert:on");
    if (macrocell.hasXorTerm) {
        write("pt2_mux:xor");
        write("xor_invert:off");
    }
    if (macrocell.xorToggle) {
        write("xor_b_mux:ff_qn");
        write("xor_invert:on");
    }
    if (supplier) write("cas_mux:sum");
    // This comes after the defaults and the XOR choices, so whatever it writes wins over them
    // where fuses are shared.
    if (macrocell.registered()) writeRegisterOptions(macrocell, kRegisterMessages, write);
    // A supplier's sum feeds the next macrocell of its chain, never a pad.
    if (supplier) {
        // Writing oe_mux:GND and returning skips configureOutputEnable, so the macrocell's
        // outputEnable selection is ignored.
        write("oe_mux:GND");
        return;
    }
    configureOutputEnable(macrocell.outputEnable(), write);
}
