/*
 * Fills a fuse map in a fixed order: a size check, UIM routing for LAB A then LAB B, the ISP block
 * and the used global output enables, then each macrocell. A final pass re-reads the reserved,
 * global-OE and JTAG fuses. The expected global-OE pattern is derived from the same macrocell
 * selections that encodeGlobalConfig writes, so the two stay in step.
 */
#include "atf_bitstream/atf1502_encoder.h"

#include <stdexcept>

#include "atf_bitstream/config_fuses.h"

namespace {

// A global output enable that a macrocell's selection drives, and the mux
// code (bit 0 on the mux's first fuse) that feeds it.
struct GlobalOeLine {
    OutputEnable selection;
    std::int32_t goe;
    std::int32_t code;
};

constexpr std::array<GlobalOeLine, 3> kGlobalOeLines = {{
    {OutputEnable::OE1, 5, 15},   // "E1_PAD"
    {OutputEnable::OE2, 2, 15},   // "C2_PAD"
    {OutputEnable::GOE6, 6, 30},  // "M23_PAD"
}};

constexpr std::int32_t kPolarityFirst = atf1502GoePolarityFuse(6);
constexpr std::int32_t kPolarityLast = atf1502GoePolarityFuse(1);
// The fuses that keep the JTAG port usable for reprogramming: 16750 must be
// 0 and these 1.
constexpr std::int32_t kJtagRecoveryClear = 16750;
constexpr std::array<std::int32_t, 4> kJtagRecoverySet = {16782, 16783, 16784, 16785};

using GlobalOeUse = std::array<bool, kGlobalOeLines.size()>;

// Every macrocell counts, in use or not: its selection is written into its
// options either way.
GlobalOeUse usedGlobalOeLines(const ATF1502Chip& chip) {
    GlobalOeUse used{};
    for (std::int32_t n = 1; n <= ATF1502Device::kMacrocellCount; ++n) {
        const ATF15xxMacrocell* mc = chip.macrocell(n);
        if (mc == nullptr) continue;
        for (std::size_t line = 0; line < kGlobalOeLines.size(); ++line) {
            // A line is marked once any macrocell selects it, and later matches leave it true.
            if (mc->outputEnable() == kGlobalOeLines[line].selection) used[line] = true;
        }
    }
    return used;
}

std::array<bool, 30> expectedGoeMuxFuses(const GlobalOeUse& used) {
    std::array<bool, 30> expected{};
    // Unused lines stay all 1, matching the map baseline, which sets the whole select range to 1.
    expected.fill(true);
    for (std::size_t line = 0; line < kGlobalOeLines.size(); ++line) {
        if (!used[line]) continue;
        // offset places the line's first select fuse relative to kATF1502GoeSelectFirst, which is
        // index 0 of the array.
        const std::int32_t offset = atf1502GoeSelectFuse(kGlobalOeLines[line].goe) - kATF1502GoeSelectFirst;
        for (std::int32_t bit = 0; bit < kATF1502GoeCodeBits; ++bit) {
            // Bit 0 goes on the line's first fuse: code 15 gives 1 there and code 30 gives 0.
            expected[static_cast<std::size_t>(offset + bit)] = ((kGlobalOeLines[line].code >> bit) & 1) != 0;
        }
    }
    return expected;
}

bool fuse(const ATF1502FuseMap& fuses, std::int32_t index) { return fuses.get(static_cast<std::uint64_t>(index)); }

// Guards the regions that no encoding step may leave other than expected.
void verifyEncodedMap(const ATF1502Chip& chip, const ATF1502FuseMap& fuses) {
    // Every fuse in the reserved range must read 0.
    for (std::int32_t f = kATF1502ReservedFirst; f <= kATF1502ReservedLast; ++f) {
        if (fuse(fuses, f)) throw std::runtime_error("Reserved ATF1502 fuse was set: " + std::to_string(f));
    }
    const std::array<bool, 30> expected = expectedGoeMuxFuses(usedGlobalOeLines(chip));
    for (std::int32_t f = kATF1502GoeSelectFirst; f <= kATF1502GoeSelectLast; ++f) {
        if (fuse(fuses, f) != expected[static_cast<std::size_t>(f - kATF1502GoeSelectFirst)]) {
            throw std::runtime_error("Unexpected ATF1502 global-OE mux fuse value at " + std::to_string(f));
        }
    }
    // The range runs from GOE6's polarity fuse up to GOE1's, and every fuse in it must read 1,
    // whether or not its line is used.
    for (std::int32_t f = kPolarityFirst; f <= kPolarityLast; ++f) {
        if (!fuse(fuses, f)) throw std::runtime_error("ATF1502 global-OE polarity must remain active high");
    }
    // The check passes only if 16750 reads 0 and all four fuses in kJtagRecoverySet read 1. It
    // re-reads what the ISP baseline write produced.
    bool recoverable = !fuse(fuses, kJtagRecoveryClear);
    for (std::int32_t f : kJtagRecoverySet) recoverable = recoverable && fuse(fuses, f);
    if (!recoverable) {
        throw std::runtime_error(
            "Unsafe ATF1502AS device configuration: ISP/JTAG recovery fuses do not match the verified vendor "
            "baseline");
    }
}

}  // namespace

ATF1502Encoder::ATF1502Encoder(const ATF1502Device& deviceModel)
    : database(buildATF1502FuseDatabase()), device(deviceModel) {
    // A default map holds one bucket.
    labAUims.max_load_factor(1.0F);
    labBUims.max_load_factor(1.0F);
}

void ATF1502Encoder::encode(const ATF1502Chip& chip, ATF1502FuseMap& fuses) {
    // The size is checked before any write, so a wrong-sized map is left untouched.
    if (fuses.size() != kATF1502FuseCount) {
        throw std::runtime_error("ATF1502 fuse map must contain exactly 16808 fuses");
    }
    // The maps are cleared first, so after each call they hold only this chip's routing.
    labAUims.clear();
    labBUims.clear();
    // Both LABs are routed before any macrocell is encoded, so both UIM maps are complete by then.
    routeLabInputs(ATF1502LAB::A, chip.labAInputs(), labAUims, fuses);
    routeLabInputs(ATF1502LAB::B, chip.labBInputs(), labBUims, fuses);
    encodeGlobalConfig(chip, fuses);
    for (std::int32_t n = 1; n <= ATF1502Device::kMacrocellCount; ++n) {
        if (const ATF15xxMacrocell* mc = chip.macrocell(n)) encodeMacrocell(*mc, fuses);
    }
    // Verification runs after every write. When it throws, the map keeps all of those writes.
    verifyEncodedMap(chip, fuses);
}

void ATF1502Encoder::encodeGlobalConfig(const ATF1502Chip& chip, ATF1502FuseMap& fuses) const {
    // Each character '1' writes 1 and any other character writes 0, starting at kATF1502IspFirst.
    for (std::size_t i = 0; i < atf1502IspBaseline.size(); ++i) {
        fuses.set(static_cast<std::uint64_t>(kATF1502IspFirst) + i, atf1502IspBaseline[i] == '1');
    }
    const GlobalOeUse used = usedGlobalOeLines(chip);
    for (std::size_t line = 0; line < kGlobalOeLines.size(); ++line) {
        // Only selected lines get their code written; unused lines keep their baseline value.
        if (!used[line]) continue;
        const GlobalOeLine& goe = kGlobalOeLines[line];
        const std::int32_t first = atf1502GoeSelectFuse(goe.goe);
        for (std::int32_t bit = 0; bit < kATF1502GoeCodeBits; ++bit) {
            fuses.set(static_cast<std::uint64_t>(first + bit), ((goe.code >> bit) & 1) != 0);
        }
        // Polarity is set only for lines in use.
        fuses.set(static_cast<std::uint64_t>(atf1502GoePolarityFuse(goe.goe)), true);  // active high
    }
}
