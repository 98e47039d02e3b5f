// The ATF1502 encoder: fills a baseline fuse map from a fitted virtual chip.
// It routes each LAB's inputs onto UIMs, writes the ISP/JTAG block and the
// global output enables, programs every product term and macrocell option,
// and verifies the regions that no macrocell may touch.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "atf_architecture/atf1502_chip.h"
#include "atf_bitstream/atf1502_fuse_map.h"
#include "atf_architecture/atf1502_lab.h"
#include "devices/atf1502_device.h"
#include "fusedb/atf1502_fuse_database.h"
#include "ir/hash_key.h"
#include "ir/sop.h"

using ATF1502UimMap = NameMap<std::string, std::int32_t>;

// Options of a macrocell on a JTAG pin, in the order they are applied; they
// write all 24 of its configuration fuses.
inline constexpr std::array<std::string_view, 24> atf1502JtagMacrocellOptions = {
    "slew_rate:slow", "output_driver:push_pull", "low_power:off",      "pt_power:off",
    "storage:dff",    "gclk_mux:GCLK2",          "pt4_func:clk",       "gclr_mux:GND",
    "pt5_func:oe",    "xor_a_mux:VCC_pt2",       "cas_mux:sum",        "xor_b_mux:VCC_pt12",
    "pt2_mux:sum",    "pt3_mux:ar",              "pt4_mux:clk_ce",     "pt5_mux:as_oe",
    "fb_mux:comb",    "xor_invert:on",           "reset:GND",          "oe_mux:GND",
    "o_mux:comb",     "d_mux:comb",              "dfast_mux:pt2",      "pt1_mux:sum",
};

struct ATF1502Encoder {
    // device: the model of the design's package, which names the input pads.
    explicit ATF1502Encoder(const ATF1502Device& device);

    ATF1502FuseDatabase database;
    ATF1502UimMap labAUims;  // signal -> UIM, macrocells 1..16
    ATF1502UimMap labBUims;  // signal -> UIM, macrocells 17..32
    ATF1502Device device;

    // Throws std::runtime_error at the first fault; writes made before it stay.
    void encode(const ATF1502Chip& chip, ATF1502FuseMap& fuses);

    // The steps of encode.

    // The switch-matrix source of a LAB input ("MC5_FB", "M17_PAD", "R_PAD",
    // ...), or "" when it has none.
    std::string physicalSourceName(const LabInput& input) const;
    // Gives every input of one LAB a UIM that the LAB's rows read (LAB A the
    // even UIMs, LAB B the odd), records it in uims and writes its select
    // fuses. A source that both LABs take in gets a UIM in each.
    void routeLabInputs(ATF1502LAB lab, const LabInputList& inputs, ATF1502UimMap& uims,
                        ATF1502FuseMap& fuses) const;
    // The ISP/JTAG block and the global output enables the macrocells select.
    void encodeGlobalConfig(const ATF1502Chip& chip, ATF1502FuseMap& fuses) const;
    // Product terms PT1..PT5, then the configuration options.
    void encodeMacrocell(const ATF15xxMacrocell& macrocell, ATF1502FuseMap& fuses) const;
    void programProductTerm(std::int32_t macrocell, std::int32_t pt, const ProductTerm& term,
                            ATF1502FuseMap& fuses) const;
    // A row of all 0: constant false.
    void disableProductTerm(std::int32_t macrocell, std::int32_t pt, ATF1502FuseMap& fuses) const;
    void configureMacrocell(const ATF15xxMacrocell& macrocell, ATF1502FuseMap& fuses) const;
    static void applyOption(const FuseOptionGroup& group, std::string_view name, ATF1502FuseMap& fuses);
};
