// Decodes GAL fuse arrays from the devices' fuse layouts, written here column
// by column and row by row.
#include "gal_fuse_decoder.h"

#include <array>
#include <stdexcept>

namespace galcheck {
namespace {

// ---- device layouts, written column by column -------------------------------

// Pin carried by each even column (index = column / 2); 0 = nothing.
using ColumnPins16 = std::array<std::int32_t, 16>;
using ColumnPins20 = std::array<std::int32_t, 20>;
using ColumnPins22 = std::array<std::int32_t, 22>;

// GAL16V8B: columns 0, 4, ..., 28 are pins 2 to 9; the others depend on the mode.
constexpr ColumnPins16 kG16Simple{2, 1, 3, 19, 4, 18, 5, 17, 6, 14, 7, 13, 8, 12, 9, 11};
constexpr ColumnPins16 kG16Complex{2, 1, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 11};
constexpr ColumnPins16 kG16Registered{2, 19, 3, 18, 4, 17, 5, 16, 6, 15, 7, 14, 8, 13, 9, 12};

// GAL20V8B: columns 0, 4, ..., 36 are pins 2 to 11.
constexpr ColumnPins20 kG20Simple{2, 1, 3, 23, 4, 22, 5, 21, 6, 20, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13};
constexpr ColumnPins20 kG20Complex{2, 1, 3, 23, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 14, 11, 13};
constexpr ColumnPins20 kG20Registered{2, 23, 3, 22, 4, 21, 5, 20, 6, 19, 7, 18, 8, 17, 9, 16, 10, 15, 11, 14};

// GAL22V10B: columns 0, 4, ..., 40 are pins 1 to 11, column 42 pin 13.
constexpr ColumnPins22 kG22Columns{1, 23, 2, 22, 3, 21, 4, 20, 5, 19, 6, 18, 7, 17, 8, 16, 9, 15, 10, 14, 11, 13};

// Each fuse index is the first of its group: 8 fuses for XOR and AC1, 64 for the signature and
// PTD, and single fuses for SYN and AC0.
struct V8Layout {
    std::int32_t fuseCount, width, topOlmcPin, xorFuse, signatureFuse, ac1Fuse, ptdFuse, synFuse, ac0Fuse;
    std::int32_t registeredOePin;  // active low
};
// The 16V8 array is 64 rows of 32 (2048 fuses), then XOR 2048..2055, signature 2056..2119, AC1
// 2120..2127, PTD 2128..2191, SYN 2192 and AC0 2193, for 2194 in all. The 20V8 has the same groups
// after 64 rows of 40.
constexpr V8Layout kG16{2194, 32, 19, 2048, 2056, 2120, 2128, 2192, 2193, 11};
constexpr V8Layout kG20{2706, 40, 22, 2560, 2568, 2632, 2640, 2704, 2705, 13};

// 132 rows of 44 fuses make 5808, then 20 mode fuses and 64 signature fuses.
constexpr std::int32_t kG22Fuses = 5892;
constexpr std::int32_t kG22Width = 44;
// Data terms of the OLMCs of pins 23 down to 14; each OLMC's rows are its
// output-enable row and then its data rows, after the reset row 0.
constexpr std::array<std::int32_t, 10> kG22DataTerms{8, 10, 12, 14, 16, 16, 14, 12, 10, 8};
constexpr std::int32_t kG22PresetRow = 131;
// OLMC n's S0 is at 5808 + 2n and its S1 at the next fuse.
constexpr std::int32_t kG22ModeFuses = 5808;
constexpr std::int32_t kG22Signature = 5828;

// ---- rows -------------------------------------------------------------------

struct ColumnSource {
    bool present = false;
    std::int32_t pin = 0;
    bool fromRegister = false;
    bool inverted = false;  // the even column carries the complement
};

// Each pair of columns carries one signal, the even column plain and the odd one its complement;
// pairs_ gives the source of pair column / 2.
class ArrayReader {
public:
    ArrayReader(const std::vector<bool>& fuses, std::int32_t width, std::vector<ColumnSource> pairs)
        : fuses_(fuses), width_(width), pairs_(std::move(pairs)) {}

    // The term of one row, or false when the row is constant 0.
    bool readRow(std::int32_t row, DecodedTerm& term) const {
        term.clear();
        for (std::int32_t pair = 0; pair * 2 < width_; ++pair) {
            // A fuse of 0 connects its column into the row's AND term.
            const bool plain = !fuse(row, pair * 2);
            const bool complement = !fuse(row, pair * 2 + 1);
            // Both columns of a pair connected gives x & !x, so the row is constant 0.
            if (plain && complement) {
                return false;
            }
            if (!plain && !complement) {
                continue;
            }
            const ColumnSource& source = pairs_[static_cast<std::size_t>(pair)];
            if (!source.present) {
                throw std::runtime_error("row " + std::to_string(row) + " reads column " +
                                         std::to_string(pair * 2) + ", which carries nothing");
            }
            // The literal is negated when the complement column is used on a plain source, or the
            // plain column on an inverted source.
            term.push_back({source.pin, source.fromRegister, complement != source.inverted});
        }
        return true;
    }

    // Constant-0 rows are dropped, so a block of them gives an empty sum (0), while a row with no
    // connection gives an empty term (1).
    DecodedSum readRows(std::int32_t firstRow, std::int32_t count) const {
        DecodedSum sum;
        DecodedTerm term;
        for (std::int32_t row = firstRow; row < firstRow + count; ++row) {
            if (readRow(row, term)) {
                sum.push_back(term);
            }
        }
        return sum;
    }

private:
    bool fuse(std::int32_t row, std::int32_t column) const {
        return fuses_[static_cast<std::size_t>(row * width_ + column)];
    }
    const std::vector<bool>& fuses_;
    std::int32_t width_;
    std::vector<ColumnSource> pairs_;
};

// The first fuse becomes bit 63; only fuse first + 63 set gives 1.
std::uint64_t readSignature(const std::vector<bool>& fuses, std::int32_t first) {
    std::uint64_t value = 0;
    for (std::int32_t i = 0; i < 64; ++i) {
        value = (value << 1) | (fuses[static_cast<std::size_t>(first + i)] ? 1U : 0U);
    }
    return value;
}

void checkSize(const std::vector<bool>& fuses, std::int32_t count) {
    if (fuses.size() != static_cast<std::size_t>(count)) {
        throw std::runtime_error("fuse array holds " + std::to_string(fuses.size()) + " fuses, not " +
                                 std::to_string(count));
    }
}

std::vector<PinRead> readsOf(const std::vector<ColumnSource>& pairs) {
    std::vector<PinRead> reads;
    for (const ColumnSource& source : pairs) {
        if (source.present) {
            reads.push_back({source.pin, source.fromRegister, source.inverted});
        }
    }
    return reads;
}

// ---- GAL16V8B / GAL20V8B -------------------------------------------------------

template <std::size_t Pairs>
DecodedGal decodeV8(GalDevice device, const V8Layout& layout, const std::vector<bool>& fuses,
                    const std::array<std::array<std::int32_t, Pairs>, 3>& modeColumns) {
    checkSize(fuses, layout.fuseCount);
    auto at = [&](std::int32_t index) { return static_cast<bool>(fuses[static_cast<std::size_t>(index)]); };
    // Every PTD fuse must be 1; a disabled product term is refused rather than decoded.
    for (std::int32_t i = 0; i < 64; ++i) {
        if (!at(layout.ptdFuse + i)) {
            throw std::runtime_error("product term " + std::to_string(i) + " is disabled");
        }
    }
    const bool syn = at(layout.synFuse);
    const bool ac0 = at(layout.ac0Fuse);
    if (!syn && !ac0) {
        throw std::runtime_error("SYN 0 with AC0 0 is no operating mode");
    }
    DecodedGal chip;
    chip.device = device;
    // SYN 0 is registered; with SYN 1, AC0 1 is complex and AC0 0 is simple.
    chip.mode = !syn ? "registered" : ac0 ? "complex" : "simple";
    // The index follows the order of the tables that decodeFuses passes.
    const std::size_t modeIndex = chip.mode == "simple" ? 0 : chip.mode == "complex" ? 1 : 2;
    chip.signature = readSignature(fuses, layout.signatureFuse);

    // OLMC 0 is the top pin; on the 16V8, pin 19 is OLMC 0 and pin 12 is OLMC 7.
    auto olmcOfPin = [&](std::int32_t pin) { return layout.topOlmcPin - pin; };
    auto isOlmcPin = [&](std::int32_t pin) { return olmcOfPin(pin) >= 0 && olmcOfPin(pin) < 8; };
    auto registeredOlmc = [&](std::int32_t olmc) { return chip.mode == "registered" && !at(layout.ac1Fuse + olmc); };

    std::vector<ColumnSource> pairs;
    for (const std::int32_t pin : modeColumns[modeIndex]) {
        // A registered OLMC feeds back the value its pin shows, from the register.
        pairs.push_back({true, pin, isOlmcPin(pin) && registeredOlmc(olmcOfPin(pin)), false});
    }
    const ArrayReader array(fuses, layout.width, pairs);
    chip.reads = readsOf(pairs);

    for (std::int32_t olmc = 0; olmc < 8; ++olmc) {
        // Each OLMC owns eight consecutive rows.
        const std::int32_t firstRow = olmc * 8;
        const bool ac1 = at(layout.ac1Fuse + olmc);
        DecodedOlmc cell;
        cell.pin = layout.topOlmcPin - olmc;
        cell.activeHigh = at(layout.xorFuse + olmc);
        if (chip.mode == "simple") {
            // AC1 1 makes the pin an input; 0 an always-driven output.
            cell.outputEnable = ac1 ? DecodedSum{} : DecodedSum{DecodedTerm{}};
            cell.data = array.readRows(firstRow, 8);
        } else if (!ac1 && chip.mode == "registered") {
            cell.registered = true;
            // The OE pin enables registered outputs active low: one term reading that pin negated.
            cell.outputEnable = DecodedSum{DecodedTerm{{layout.registeredOePin, false, true}}};
            cell.data = array.readRows(firstRow, 8);
        } else if (!ac1) {
            throw std::runtime_error("OLMC of pin " + std::to_string(cell.pin) + " has AC1 0 in complex mode");
        } else {
            // The first row is the output-enable term, which leaves seven data rows.
            cell.outputEnable = array.readRows(firstRow, 1);
            cell.data = array.readRows(firstRow + 1, 7);
        }
        chip.olmcs.push_back(cell);
    }
    return chip;
}

// ---- GAL22V10B --------------------------------------------------------------

DecodedGal decode22V10(const std::vector<bool>& fuses) {
    checkSize(fuses, kG22Fuses);
    auto at = [&](std::int32_t index) { return static_cast<bool>(fuses[static_cast<std::size_t>(index)]); };
    auto s0 = [&](std::int32_t olmc) { return at(kG22ModeFuses + 2 * olmc); };
    auto s1 = [&](std::int32_t olmc) { return at(kG22ModeFuses + 2 * olmc + 1); };

    DecodedGal chip;
    chip.device = GalDevice::GAL22V10B;
    chip.signature = readSignature(fuses, kG22Signature);

    std::vector<ColumnSource> pairs;
    for (const std::int32_t pin : kG22Columns) {
        const std::int32_t olmc = 23 - pin;
        ColumnSource source{true, pin, false, false};
        // Only pins 14..23 have an OLMC; for them, 23 - pin is the OLMC index.
        if (pin >= 14 && pin <= 23 && !s1(olmc)) {
            // The register feeds back its inverted output; the pin shows it
            // inverted again when S0 selects active high.
            source.fromRegister = true;
            source.inverted = s0(olmc);
        }
        pairs.push_back(source);
    }
    const ArrayReader array(fuses, kG22Width, pairs);
    chip.reads = readsOf(pairs);
    // Row 0 holds the asynchronous reset and row 131 the synchronous preset, each a single term.
    chip.asyncReset = array.readRows(0, 1);
    chip.syncPreset = array.readRows(kG22PresetRow, 1);

    std::int32_t row = 1;
    for (std::int32_t olmc = 0; olmc < 10; ++olmc) {
        const std::int32_t dataTerms = kG22DataTerms[static_cast<std::size_t>(olmc)];
        DecodedOlmc cell;
        cell.pin = 23 - olmc;
        cell.registered = !s1(olmc);
        cell.activeHigh = s0(olmc);
        cell.outputEnable = array.readRows(row, 1);
        cell.data = array.readRows(row + 1, dataTerms);
        chip.olmcs.push_back(cell);
        // The rows follow on: OLMC 0 uses rows 1..9, so OLMC 1 starts at 10.
        row += 1 + dataTerms;
    }
    if (row != kG22PresetRow) {
        throw std::logic_error("GAL22V10B row plan does not end at the preset row");
    }
    return chip;
}

}  // namespace

DecodedGal decodeFuses(GalDevice device, const std::vector<bool>& fuses) {
    switch (device) {
    case GalDevice::GAL16V8B:
        return decodeV8<16>(device, kG16, fuses, {kG16Simple, kG16Complex, kG16Registered});
    case GalDevice::GAL20V8B:
        return decodeV8<20>(device, kG20, fuses, {kG20Simple, kG20Complex, kG20Registered});
    case GalDevice::GAL22V10B:
        return decode22V10(fuses);
    }
    // Reached only for a GalDevice value outside the three cases.
    throw std::logic_error("unknown GAL device");
}

}  // namespace galcheck
