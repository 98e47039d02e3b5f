/*
 * Writes a design's CONFIG entries into a fuse map for either ATF family. One template,
 * applyConfigTo, does the work, and a family traits struct supplies the block base, the reserved
 * range, the GOE polarity and source fuses, the option lookup and the design-level fuses.
 * validateConfig runs first. Every GOE that has a SOURCE entry then gets its polarity fuse preset,
 * and each entry is classified, written and echoed in order. The ATF1502 design fuses come next,
 * and a final read-only check of the recovery, armed and reserved fuses ends the pass.
 */
#include "atf_bitstream/config_apply.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "atf_architecture/atf1504_global_fuses.h"
#include "atf_bitstream/config_fuses.h"
#include "atf_bitstream/config_keys.h"
#include "frontend/config_check.h"

namespace {

const char* const kNotArmedMessage = "ATF configuration must remain armed with JTAG enabled";
const char* const kReservedMessage = "ATF reserved fuse changed";
const char* const kMissingFastInput = "Missing fast-input mapping";
const char* const kMissingFastInputOe = "Missing fast-input OE mapping";
const char* const kFastInputDriverOn = "FAST_INPUT pad output driver is not disabled";

std::string noFittedEquation(const std::string& target) { return "CONFIG target has no fitted equation: " + target; }

// With target GOE2, value x and source S, the message reads "No GOE2 route from x (S)".
std::string noGoeRoute(const ConfigEntry& entry, const std::string& source) {
    return "No " + entry.target + " route from " + entry.value + " (" + source + ")";
}

std::string missingMapping(const std::string& key) { return "Missing device configuration mapping: " + key; }

// The line that follows an entry's echo; an empty value matches any value.
struct ConfigNote {
    std::string_view option;
    std::string_view value;
    std::string_view line;
};

// echo prints at most one of these lines, from the first row whose option matches and whose value
// matches or is empty. DRIVER PUSH_PULL, for example, gets no note.
constexpr std::array<ConfigNote, 4> kNotes = {{
    {"READ_PROTECTION", "ON",
     "WARNING: read protection requested; readback/verification may require programmer-specific handling.\n"},
    {"DRIVER", "OPEN_DRAIN", "NOTE: open-drain high means released; use an external pull-up.\n"},
    {"STANDBY_WAKEUP", "",
     "NOTE: standby-wakeup power management operates only on low-power L variants; setting this bit does not "
     "qualify those variants.\n"},
    {"LOW_POWER", "ON", "NOTE: low-power macrocell mode reduces speed; recheck timing.\n"},
}};

// Together with CLK1..CLK3 from isClockPinName, these names go to deviceConfigSettings and not to
// a fitted signal.
constexpr std::array<std::string_view, 7> kDeviceTargets = {"DEVICE", "TMS", "TDI", "GCLR", "GCLK1", "GCLK2", "GCLK3"};

enum class TargetKind { GlobalOe, Device, Signal };

// The length test keeps goeNumber's read of character 3 inside the string.
bool isExactGlobalOeName(const std::string& text) { return text.size() == 4 && isGlobalOeName(text); }

int goeNumber(const std::string& target) { return target[3] - '0'; }

// The global-OE test runs first. Any target that is neither a global OE nor a device name is
// looked up as a fitted signal.
TargetKind classify(const std::string& target) {
    if (isExactGlobalOeName(target)) return TargetKind::GlobalOe;
    if (isClockPinName(target) ||
        std::find(kDeviceTargets.begin(), kDeviceTargets.end(), target) != kDeviceTargets.end()) {
        return TargetKind::Device;
    }
    return TargetKind::Signal;
}

// The first row wins. DEVICE TERMINATION therefore reaches offset 1 before the catch-all DEVICE
// row at offset 32.
const DeviceConfigSetting& deviceSetting(const ConfigEntry& entry) {
    for (const DeviceConfigSetting& row : deviceConfigSettings) {
        if (row.target == entry.target && (row.option.empty() || row.option == entry.option)) return row;
    }
    throw std::logic_error("No device configuration fuse for CONFIG " + entry.target);
}

const MacrocellPlacement* findPlacement(const FitResult& fit, const std::string& signal) {
    for (const MacrocellPlacement& placement : fit.placements) {
        if (placement.signal == signal) return &placement;
    }
    return nullptr;
}

// The first option of that name, unless its fuse and value lists disagree.
const FuseOption* findWritableOption(const FuseOptionGroup& group, std::string_view name) {
    // Only the first option with this name is considered, even when a later one of the same name
    // is well formed.
    for (const FuseOption& option : group.options) {
        if (option.name != name) continue;
        return option.fuses.size() == option.values.size() ? &option : nullptr;
    }
    return nullptr;
}

// No length check here: every caller passes an option from findWritableOption, whose fuse and
// value lists are of equal length.
template <typename FuseMap>
void writeOption(FuseMap& fuses, const FuseOption& option) {
    for (std::size_t i = 0; i < option.fuses.size(); ++i) fuses.set(option.fuses[i], option.values[i]);
}

// An option with no fuses counts as held.
template <typename FuseMap>
bool holdsOption(const FuseMap& fuses, const FuseOption& option) {
    for (std::size_t i = 0; i < option.fuses.size(); ++i) {
        if (fuses.get(option.fuses[i]) != option.values[i]) return false;
    }
    return true;
}

struct ATF1504Family {
    using FuseMap = ATF1504FuseMap;
    using Database = ATF1504FuseDatabase;
    static constexpr int kBase = kATF1504GlobalFirst;
    static constexpr int kReservedFirst = kATF1504ReservedFirst;
    static constexpr int kReservedLast = kATF1504ReservedLast;

    static int goePolarityFuse(int n) { return atf1504GoePolarityFuse(n); }

    // One-cold: the source's fuse 0, the other eight 1, whatever was there.
    static bool selectGoeSource(FuseMap& fuses, int n, const std::string& source) {
        // A negative result means this GOE cannot select the source. The function then returns
        // false without touching a fuse, and the caller throws.
        const int selected = atf1504GoeSourceFuse(n, source);
        if (selected < 0) return false;
        const int first = atf1504GoeMuxBase(n);
        // Nine fuses, first..first+8. With selected = first+3, they become 1,1,1,0,1,1,1,1,1.
        for (int fuse = first; fuse <= first + 8; ++fuse) fuses.set(fuse, fuse != selected);
        return true;
    }

    static const FuseOptionGroup& optionsOf(const Database& database, int macrocell) {
        return findATF1504MacrocellOptions(database, macrocell);
    }

    // The encoder writes the signature and power-down fuses of this family.
    static void writeDesignFuses(const Design&, FuseMap&) {}
};

struct ATF1502Family {
    using FuseMap = ATF1502FuseMap;
    using Database = ATF1502FuseDatabase;
    static constexpr int kBase = kATF1502ConfigBase;
    static constexpr int kReservedFirst = kATF1502ReservedFirst;
    static constexpr int kReservedLast = kATF1502ReservedLast;

    static int goePolarityFuse(int n) { return atf1502GoePolarityFuse(n); }

    // The route's code is written bit 0 first from atf1502GoeSelectFuse(n). For example, GOE1 from
    // MC1_FB has code 30 (binary 11110), so fuses 16745..16749 become 0,1,1,1,1.
    static bool selectGoeSource(FuseMap& fuses, int n, const std::string& source) {
        const auto route = std::find_if(atf1502GoeSourceTable.begin(), atf1502GoeSourceTable.end(),
                                        [&](const ATF1502GoeRoute& r) { return r.goe == n && r.source == source; });
        if (route == atf1502GoeSourceTable.end()) return false;
        for (int bit = 0; bit < kATF1502GoeCodeBits; ++bit) {
            fuses.set(atf1502GoeSelectFuse(n) + bit, ((route->code >> bit) & 1) != 0);
        }
        return true;
    }

    static const FuseOptionGroup& optionsOf(const Database& database, int macrocell) {
        return database.findMacrocellOptions(macrocell);
    }

    // The ATF1502 encoder is given neither, so they reach the fuses here.
    static void writeDesignFuses(const Design& design, FuseMap& fuses) {
        // A requested power-down clears its fuse, 16752 or 16753. An unrequested one leaves the
        // fuse as it was.
        if (design.powerDownPd1) fuses.set(kBase + config_block::kPowerDown1, false);
        if (design.powerDownPd2) fuses.set(kBase + config_block::kPowerDown2, false);
        // All 16 bits are written, zeros included. Signature 0x0001 sets only fuse 16793, while
        // bit 7 lands on 16786 and bit 15 on 16794.
        if (!design.signatureDeclared) return;
        auto bitOf = [&design](int bit) { return ((design.signature >> bit) & 1u) != 0; };
        for (int bit = 0; bit < 8; ++bit) fuses.set(kATF1502SignatureLowLast - bit, bitOf(bit));
        for (int bit = 8; bit < 16; ++bit) fuses.set(kATF1502SignatureHighLast - (bit - 8), bitOf(bit));
    }
};

// A polarity fuse reads 1 for not inverted, so INVERT OFF writes 1. Any option other than INVERT
// is taken as a source selection.
template <typename Family>
void applyGoeEntry(const Design& design, const FitResult& fit, const ConfigEntry& entry,
                   typename Family::FuseMap& fuses) {
    const int n = goeNumber(entry.target);
    if (entry.option == "INVERT") {
        fuses.set(Family::goePolarityFuse(n), entry.value == "OFF");
        return;
    }
    // The signal resolves to its fitted macrocell's feedback name or to its input pad name; with
    // neither, globalOeSourceName throws.
    const std::string source = globalOeSourceName(design, fit, entry.value);
    if (!Family::selectGoeSource(fuses, n, source)) throw std::runtime_error(noGoeRoute(entry, source));
}

// The fuse is 1 only for the row's valueForOne. For example, GCLK2 ON sets base+14, while any
// other value clears it.
template <typename FuseMap>
void applyDeviceEntry(const ConfigEntry& entry, int base, FuseMap& fuses) {
    const DeviceConfigSetting& setting = deviceSetting(entry);
    fuses.set(base + setting.offset, entry.value == setting.valueForOne);
}

// The register takes its data straight from the pad, so the pad's own output
// driver must already be off.
template <typename FuseMap>
void applyFastInput(const FuseOptionGroup& group, FuseMap& fuses) {
    // The fast-input options are written, but oe_mux:GND is only checked here. The driver must
    // therefore already have been turned off by the encoder, as configureMacrocell does for
    // DISABLED outputs and chain suppliers.
    for (const std::string_view name : {"d_mux:fast", "dfast_mux:pad"}) {
        const FuseOption* option = findWritableOption(group, name);
        if (!option) throw std::runtime_error(kMissingFastInput);
        writeOption(fuses, *option);
    }
    const FuseOption* driverOff = findWritableOption(group, "oe_mux:GND");
    if (!driverOff) throw std::runtime_error(kMissingFastInputOe);
    if (!holdsOption(fuses, *driverOff)) throw std::runtime_error(kFastInputDriverOn);
}

template <typename Family>
void applySignalEntry(const FitResult& fit, const ConfigEntry& entry, typename Family::FuseMap& fuses,
                      const typename Family::Database& database) {
    // An unplaced target throws before any fuse is written.
    const MacrocellPlacement* placement = findPlacement(fit, entry.target);
    if (!placement) throw std::runtime_error(noFittedEquation(entry.target));
    const FuseOptionGroup& group = Family::optionsOf(database, placement->macrocell);
    if (entry.option == "FAST_INPUT") {
        applyFastInput(group, fuses);
        return;
    }
    if (entry.option == "XOR") return;  // synthesis has already built the toggle
    // SLEW FAST becomes slew_rate:fast. GLOBAL_OE keeps its value's case, so GLOBAL_OE GOE1
    // becomes oe_mux:GOE1. Unlisted options map to the storage field.
    const std::string key = macrocellOptionKey(entry);
    const FuseOption* option = findWritableOption(group, key);
    if (!option) throw std::runtime_error(missingMapping(key));
    writeOption(fuses, *option);
}

void echo(const ConfigEntry& entry, std::ostream& out) {
    out << "CONFIG " << entry.target << ' ' << entry.option << ' ' << entry.value << '\n';
    for (const ConfigNote& note : kNotes) {
        if (note.option == entry.option && (note.value.empty() || note.value == entry.value)) {
            out << note.line;
            return;
        }
    }
}

// Only reads: a wrong value here was left by the baseline or the encoder.
template <typename Family>
void checkFinalFuses(const typename Family::FuseMap& fuses) {
    // The recovery fuse is block offset 0 and must read 0, and the armed fuse is offset 33 and
    // must read 1. The whole reserved range must read 0.
    if (fuses.get(Family::kBase + config_block::kRecovery) || !fuses.get(Family::kBase + config_block::kArmed)) {
        throw std::runtime_error(kNotArmedMessage);
    }
    for (int fuse = Family::kReservedFirst; fuse <= Family::kReservedLast; ++fuse) {
        if (fuses.get(fuse)) throw std::runtime_error(kReservedMessage);
    }
}

template <typename Family>
void applyConfigTo(const Design& design, const FitResult& fit, typename Family::FuseMap& fuses,
                   const typename Family::Database& database, std::ostream& out) {
    // Validation runs before any fuse is touched, so a rejected design leaves the map as the
    // encoder left it.
    validateConfig(design);

    // Before any INVERT entry, so that INVERT decides wherever it stands.
    for (const ConfigEntry& entry : design.config) {
        if (isExactGlobalOeName(entry.target) && entry.option == "SOURCE") {
            fuses.set(Family::goePolarityFuse(goeNumber(entry.target)), true);
        }
    }

    // Each entry is echoed only after it has been applied, so an entry that throws is never
    // echoed.
    for (const ConfigEntry& entry : design.config) {
        switch (classify(entry.target)) {
            case TargetKind::GlobalOe: applyGoeEntry<Family>(design, fit, entry, fuses); break;
            case TargetKind::Device: applyDeviceEntry(entry, Family::kBase, fuses); break;
            case TargetKind::Signal: applySignalEntry<Family>(fit, entry, fuses, database); break;
        }
        echo(entry, out);
    }

    // This runs after every entry, so on the ATF1502 the signature bits override any CONFIG write
    // to the same fuses.
    Family::writeDesignFuses(design, fuses);
    // The check covers the whole map, encoder work included, not just the fuses written here.
    checkFinalFuses<Family>(fuses);
}

}  // namespace

// The overloads differ only in the traits struct they pass to applyConfigTo.
void applyConfig(const Design& design, const FitResult& fit, ATF1502FuseMap& fuses,
                 const ATF1502FuseDatabase& database, std::ostream& out) {
    applyConfigTo<ATF1502Family>(design, fit, fuses, database, out);
}

void applyConfig(const Design& design, const FitResult& fit, ATF1504FuseMap& fuses,
                 const ATF1504FuseDatabase& database, std::ostream& out) {
    applyConfigTo<ATF1504Family>(design, fit, fuses, database, out);
}
