// The fuse layouts of the ATF1502 and ATF1504 as a reader needs them, written
// from the devices' layout tables alone: nothing here is shared with the
// compiler's encoders, fuse maps or option databases, so that a wrong table
// there cannot hide behind the same table here.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace atfcheck {

enum class AtfFamily { ATF1502, ATF1504 };

// One configuration cell of a macrocell: row 0 to 5, slot 0 to 3.
struct Cell {
    std::int32_t row = 0;
    std::int32_t slot = 0;
};

// One named option: the fuse values it gives its cells, in cell order.
struct OptionRow {
    std::string_view name;  // "field:value"
    std::array<Cell, 3> cells;
    std::string_view values;  // one '0' or '1' per cell
};

// A source that a select code or a one-cold slot picks.
struct CodedSource {
    std::int32_t code = 0;  // five-bit code (ATF1502) or slot 0 to 8 (ATF1504)
    std::string_view source;
};

// Everything that differs between the two families; the decoder is one walk
// over this table.
struct AtfLayout {
    AtfFamily family;
    std::string_view device;  // as the JEDEC header names it
    std::int32_t fuseCount;
    std::int32_t macrocells;
    std::int32_t uims;
    std::span<const OptionRow> options;
    std::int32_t configFirst;       // macrocell configuration region, in rows of 80 whose
    std::int32_t configSize;        // first 16 fuses belong to no macrocell and stay 1
    std::int32_t deviceBlock;       // fuse of offset 0 of the device configuration block
    std::int32_t signatureFirst;    // fuse of signature bit 7
    std::int32_t reservedFirst;     // six reserved fuses from here
    std::string_view gclk3Pad;      // the pad behind global clock select code 0
    bool oneColdMultiplexers;       // ATF1504: nine fuses, one cleared; ATF1502: five-bit codes

    // First fuse of the row of product term pt (1 to 5) of macrocell mc.
    std::int32_t (*productTermRow)(std::int32_t mc, std::int32_t pt);
    // Fuse of a configuration cell of macrocell mc.
    std::int32_t (*configFuse)(std::int32_t mc, Cell cell);
    // First select fuse of UIM u; its sources; the one UIM whose line enters
    // column pair 0 to 39 of the rows of macrocell mc.
    std::int32_t (*uimFirstFuse)(std::int32_t u);
    std::vector<CodedSource> (*uimSources)(std::int32_t u);
    std::int32_t (*uimOfColumnPair)(std::int32_t mc, std::int32_t pair);
    // True column of the pair (the other is the complement).
    std::int32_t (*trueColumnOfPair)(std::int32_t mc, std::int32_t pair);
    // Global output enable n (1 to 6): first select fuse, sources, polarity
    // fuse (1 means the line is not inverted).
    std::int32_t (*goeFirstFuse)(std::int32_t n);
    std::vector<CodedSource> (*goeSources)(std::int32_t n);
    std::int32_t (*goePolarityFuse)(std::int32_t n);
};

const AtfLayout& atf1502Layout();
const AtfLayout& atf1504Layout();
const AtfLayout& layoutOf(AtfFamily family);

// Device configuration block offsets; both families give an offset the same
// role.
namespace block {
constexpr std::int32_t kArmed = 0;         // must stay 0
constexpr std::int32_t kPowerDown1 = 2;    // 0 when POWER_DOWN PD1 is declared
constexpr std::int32_t kPowerDown2 = 3;
constexpr std::int32_t kGclrPolarity = 10;  // 1: not inverted
constexpr std::int32_t kGclk1 = 11;        // polarity (1: inverted), then select bits 0 and 1; GCLKn at +3(n-1)
constexpr std::int32_t kReadUnprotected = 32;  // 0: read protection on
constexpr std::int32_t kJtagEnabled = 33;      // must stay 1
}  // namespace block

}  // namespace atfcheck
