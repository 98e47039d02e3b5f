// Fuses to product terms, UIM selections, macrocell modes and global lines.
#include "atf_decoder.h"

#include <stdexcept>

namespace atfcheck {
namespace {

// Each product-term row spans 96 fuses, and decodeRow checks every one of them.
constexpr std::int32_t kRowWidth = 96;
// Columns below 16 have no UIM line; from here on, each two adjacent columns form one UIM line's
// pair, so column c belongs to pair (c - 16) / 2, for example column 27 to pair 5.
constexpr std::int32_t kFirstUimColumn = 16;

// Holds references to the layout and the fuse vector, so both must outlive the reader; at() goes
// through vector::at and throws std::out_of_range past the end.
class FuseReader {
public:
    FuseReader(const AtfLayout& layout, const std::vector<bool>& fuses) : layout_(layout), fuses_(fuses) {}

    bool at(std::int32_t fuse) const { return fuses_.at(static_cast<std::size_t>(fuse)); }

    // A multiplexer's selection: one-cold nine fuses, or a five-bit code
    // whose all-ones value selects nothing.
    std::string selection(std::int32_t first, const std::vector<CodedSource>& sources) const {
        // In coded mode, bit i of the code is fuse first + i: fuses reading 0,1,1,1,1 give code 2
        // + 4 + 8 + 16 = 30.
        std::int32_t code = 0;
        std::int32_t cleared = 0;
        std::int32_t clearedSlot = -1;
        const std::int32_t width = layout_.oneColdMultiplexers ? 9 : 5;
        for (std::int32_t i = 0; i < width; ++i) {
            if (at(first + i)) {
                code |= 1 << i;
            } else {
                ++cleared;
                clearedSlot = i;
            }
        }
        // All fuses set means the multiplexer selects nothing, which callers read as "".
        if (cleared == 0) {
            return "";
        }
        // One-cold mode matches the index of the single cleared fuse; two or more cleared fuses
        // give key -1. In either mode, a key that matches no listed source ends as "?".
        const std::int32_t key = layout_.oneColdMultiplexers ? (cleared == 1 ? clearedSlot : -1) : code;
        for (const CodedSource& source : sources) {
            if (source.code == key) {
                return std::string(source.source);
            }
        }
        return "?";
    }

    // Each option row is named "field:value". A field becomes "?" only when none of its rows
    // match, because emplace never overwrites. When several rows match, the last listed one wins,
    // because assignment overwrites.
    std::map<std::string, std::string> options(std::int32_t mc) const {
        std::map<std::string, std::string> fields;
        for (const OptionRow& option : layout_.options) {
            const std::string name(option.name);
            const std::string field = name.substr(0, name.find(':'));
            bool matches = true;
            for (std::size_t i = 0; i < option.values.size(); ++i) {
                // A row matches only when every listed configuration fuse equals its '1' or '0' in
                // the row's value string.
                matches = matches && at(layout_.configFuse(mc, option.cells[i])) == (option.values[i] == '1');
            }
            if (matches) {
                fields[field] = name.substr(name.find(':') + 1);
            } else {
                fields.emplace(field, "?");
            }
        }
        return fields;
    }

private:
    const AtfLayout& layout_;
    const std::vector<bool>& fuses_;
};

// The source that a column pair of macrocell mc's rows carries: the one that
// its UIM line selects ("" none, "?" a code that names no source).
std::string pairSource(const AtfLayout& layout, const std::vector<std::string>& uims, std::int32_t mc,
                       std::int32_t pair, std::string& why) {
    const std::int32_t u = layout.uimOfColumnPair(mc, pair);
    // Only a positive line number indexes uims, at u - 1. why is written only when the source is
    // unusable, and callers read it only then.
    const std::string source = u >= 1 ? uims[static_cast<std::size_t>(u - 1)] : "";
    const std::string line = "UIM " + std::to_string(u);
    if (u < 1) {
        why = "no UIM line feeds it";
    } else if (source.empty()) {
        why = line + " selects nothing";
    } else if (source == "?") {
        why = line + " holds a code that names no source";
    }
    return source;
}

DecodedTerm decodeRow(const AtfLayout& layout, const FuseReader& reader, const std::vector<std::string>& uims,
                      std::int32_t mc, std::int32_t pt) {
    DecodedTerm term;
    const std::int32_t row = layout.productTermRow(mc, pt);
    // A cleared fuse connects its column. A row with no set fuse is treated as off (constant 0);
    // an all-ones row keeps off false and gets no literals, which is constant 1.
    bool anySet = false;
    for (std::int32_t column = 0; column < kRowWidth; ++column) {
        anySet = anySet || reader.at(row + column);
    }
    if (!anySet) {
        term.off = true;
        return term;
    }
    for (std::int32_t column = 0; column < kRowWidth; ++column) {
        if (reader.at(row + column)) {
            continue;
        }
        // A fault does not stop the scan. Each new fault overwrites term.fault, so only the last
        // problem found is reported.
        if (column < kFirstUimColumn) {
            term.fault = "connects column " + std::to_string(column) + ", which no UIM line feeds";
            continue;
        }
        const std::int32_t pair = (column - kFirstUimColumn) / 2;
        std::string why;
        DecodedLiteral literal{pairSource(layout, uims, mc, pair, why),
                               column != layout.trueColumnOfPair(mc, pair), column};
        if (literal.source.empty() || literal.source == "?") {
            term.fault = "reads column " + std::to_string(column) + ", where " + why;
        }
        // Faulty literals are still stored, so every connected UIM column appears in literals.
        term.literals.push_back(literal);
    }
    return term;
}

MacrocellMode modeOf(const std::map<std::string, std::string>& options) {
    // options.at throws std::out_of_range for a missing field. A "?" value makes every comparison
    // false.
    auto is = [&](const char* field, const char* value) { return options.at(field) == value; };
    MacrocellMode mode;
    mode.powered = is("pt_power", "on");
    mode.inSum = {is("pt1_mux", "sum"), is("pt2_mux", "sum"), is("pt3_mux", "sum"), is("pt4_mux", "sum"),
                  is("pt5_mux", "sum")};
    mode.pt1Foldback = is("pt1_mux", "flb");
    mode.cascadeOut = is("cas_mux", "sum");
    mode.xorOperand = is("pt2_mux", "xor");
    mode.toggle = is("xor_b_mux", "ff_qn");
    mode.xorInverted = is("xor_invert", "on");
    // d_mux:comb takes precedence over dfast_mux:pad; anything else falls back to PT2.
    mode.data = is("d_mux", "comb") ? DataKind::Combinational
                : is("dfast_mux", "pad") ? DataKind::Pad
                                         : DataKind::ProductTerm2;
    mode.latch = is("storage", "latch");
    const bool pt4Control = is("pt4_mux", "clk_ce");
    mode.clockEnable = pt4Control && is("pt4_func", "ce");
    // PT4 as a clock takes precedence over gclk_mux. If neither matches, clock stays Undefined.
    if (pt4Control && is("pt4_func", "clk")) {
        mode.clock = ClockKind::ProductTerm;
    } else if (is("gclk_mux", "GCLK1")) {
        mode.clock = ClockKind::GCLK1;
    } else if (is("gclk_mux", "GCLK2")) {
        mode.clock = ClockKind::GCLK2;
    } else if (is("gclk_mux", "GCLK3")) {
        mode.clock = ClockKind::GCLK3;
    }
    mode.globalClear = is("gclr_mux", "GCLR");
    mode.resetTerm = is("pt3_mux", "ar");
    const bool pt5Control = is("pt5_mux", "as_oe");
    mode.presetTerm = pt5Control && is("pt5_func", "as");
    const std::string& oe = options.at("oe_mux");
    if (oe == "VCC_pt5") {
        // VCC_pt5 gives a product-term enable only when PT5 is routed to as_oe with function oe;
        // otherwise the output is always enabled.
        mode.oe = pt5Control && is("pt5_func", "oe") ? OeKind::ProductTerm : OeKind::Always;
    } else if (oe.rfind("GOE", 0) == 0) {
        mode.oe = OeKind::Global;
        // The digit after "GOE" is the line number, so "GOE4" gives 4. Any other oe_mux value
        // leaves the enable as Ground.
        mode.goe = oe[3] - '0';
    }
    mode.outputRegistered = is("o_mux", "sync");
    mode.feedbackRegistered = is("fb_mux", "sync");
    return mode;
}

std::string fuseText(std::int32_t fuse) { return "fuse " + std::to_string(fuse); }

}  // namespace

// Only these exact device names are accepted; no case folding or trimming is done.
AtfFamily familyOf(const std::string& device) {
    if (device == "ATF1502AS" || device == "ATF1502ASV") {
        return AtfFamily::ATF1502;
    }
    if (device == "ATF1504AS" || device == "ATF1504ASV") {
        return AtfFamily::ATF1504;
    }
    throw std::runtime_error("not an ATF15xx device: " + device);
}

DecodedAtf decodeAtf(AtfFamily family, const std::vector<bool>& fuses) {
    const AtfLayout& layout = layoutOf(family);
    // The size is checked before any fuse is read, so a vector from another family throws here.
    if (fuses.size() != static_cast<std::size_t>(layout.fuseCount)) {
        throw std::runtime_error(std::string(layout.device) + " needs " + std::to_string(layout.fuseCount) +
                                 " fuses, not " + std::to_string(fuses.size()));
    }
    const FuseReader reader(layout, fuses);
    DecodedAtf chip;
    chip.family = family;

    // UIMs are decoded first because decodeRow names each literal from chip.uims.
    for (std::int32_t u = 1; u <= layout.uims; ++u) {
        chip.uims.push_back(reader.selection(layout.uimFirstFuse(u), layout.uimSources(u)));
    }
    for (std::int32_t mc = 1; mc <= layout.macrocells; ++mc) {
        DecodedMacrocell cell;
        cell.number = mc;
        for (std::int32_t pt = 1; pt <= 5; ++pt) {
            cell.terms[static_cast<std::size_t>(pt - 1)] = decodeRow(layout, reader, chip.uims, mc, pt);
        }
        cell.options = reader.options(mc);
        cell.mode = modeOf(cell.options);
        chip.macrocells.push_back(cell);
    }

    const std::int32_t block = layout.deviceBlock;
    for (std::int32_t n = 1; n <= 6; ++n) {
        chip.goe[static_cast<std::size_t>(n - 1)] = {reader.selection(layout.goeFirstFuse(n), layout.goeSources(n)),
                                                     !reader.at(layout.goePolarityFuse(n))};
    }
    for (std::int32_t n = 1; n <= 3; ++n) {
        // Each clock line uses three fuses: a polarity fuse followed by two code bits. Code 1
        // gives C2_PAD, 3 gives C1_PAD, 0 gives the family's gclk3 pad, and 2 gives "?".
        const std::int32_t polarity = block + block::kGclk1 + 3 * (n - 1);
        const std::int32_t code = (reader.at(polarity + 1) ? 1 : 0) | (reader.at(polarity + 2) ? 2 : 0);
        const std::string pads[4] = {std::string(layout.gclk3Pad), "C2_PAD", "?", "C1_PAD"};
        // Clock inversion follows a set polarity fuse, unlike the GOE lines and gclr, which count
        // as inverted when their fuse is clear.
        chip.gclk[static_cast<std::size_t>(n - 1)] = {pads[code], reader.at(polarity)};
    }
    chip.gclr = {"R_PAD", !reader.at(block + block::kGclrPolarity)};
    // Power-down and read protection are reported as active when their fuse is clear.
    chip.powerDown1 = !reader.at(block + block::kPowerDown1);
    chip.powerDown2 = !reader.at(block + block::kPowerDown2);
    chip.readProtected = !reader.at(block + block::kReadUnprotected);
    for (std::int32_t byte = 0; byte < 2; ++byte) {
        for (std::int32_t bit = 0; bit < 8; ++bit) {
            // Each byte's eight fuses run from most to least significant bit. For byte 0, fuse
            // signatureFirst + 7 sets bit 0 and signatureFirst sets bit 7; byte 1 fills bits 8 to
            // 15.
            if (reader.at(layout.signatureFirst + 8 * byte + 7 - bit)) {
                chip.signature = static_cast<std::uint16_t>(chip.signature | (1U << (8 * byte + bit)));
            }
        }
    }

    // Faults are appended in a fixed order: armed, JTAG, reserved, fixed configuration, then UIM
    // codes. The tests compare the whole list in that order.
    if (reader.at(block + block::kArmed)) {
        chip.faults.push_back(fuseText(block + block::kArmed) + " is set: the device would leave its ISP state");
    }
    if (!reader.at(block + block::kJtagEnabled)) {
        chip.faults.push_back(fuseText(block + block::kJtagEnabled) + " is clear: JTAG would be disabled");
    }
    for (std::int32_t fuse = layout.reservedFirst; fuse < layout.reservedFirst + 6; ++fuse) {
        if (reader.at(fuse)) {
            chip.faults.push_back("reserved " + fuseText(fuse) + " is set");
        }
    }
    // The configuration area is walked in 80-fuse rows, and the first 16 fuses of each row must
    // stay set.
    for (std::int32_t row = layout.configFirst; row < layout.configFirst + layout.configSize; row += 80) {
        for (std::int32_t fuse = row; fuse < row + kFirstUimColumn; ++fuse) {
            if (!reader.at(fuse)) {
                chip.faults.push_back("fixed configuration " + fuseText(fuse) + " is clear");
            }
        }
    }
    for (std::int32_t u = 1; u <= layout.uims; ++u) {
        // Only a code naming no source counts as a fault here; a UIM that selects nothing ("")
        // does not.
        if (chip.uims[static_cast<std::size_t>(u - 1)] == "?") {
            chip.faults.push_back("UIM " + std::to_string(u) + " holds a select code that names no source");
        }
    }
    return chip;
}

}  // namespace atfcheck
