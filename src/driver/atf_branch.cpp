/*
 * Turns a netlist into JEDEC text for the ATF1502 and ATF1504. Each branch builds the device from
 * the design's package and lets the fitter fill a chip object. It reports the fit, or throws on
 * failure. The encoder then reads that chip into a fuse map of the family's fuse count,
 * applyConfig works on the same map, and the map is rendered. The ATF1504 branch also validates
 * its layout tables before any fuse is written.
 */
#include "driver/atf_branch.h"

#include <array>
#include <cstdint>
#include <stdexcept>

#include "atf_architecture/atf1502_chip.h"
#include "atf_bitstream/atf1502_encoder.h"
#include "atf_bitstream/atf1502_fuse_map.h"
#include "atf_bitstream/atf1502_jedec.h"
#include "atf_architecture/atf1504_chip.h"
#include "atf_bitstream/atf1504_encoder.h"
#include "atf_bitstream/atf1504_fuse_map.h"
#include "atf_architecture/atf1504_global_fuses.h"
#include "atf_bitstream/atf1504_jedec.h"
#include "atf_architecture/atf1504_product_terms.h"
#include "atf_architecture/atf1504_uim_table.h"
#include "atf_bitstream/config_apply.h"
#include "atf_architecture/fit_result.h"
#include "devices/atf1502_device.h"
#include "devices/atf1504_device.h"
#include "driver/report.h"
#include "fitter/fitter.h"
#include "fusedb/atf1502_fuse_database.h"
#include "fusedb/atf1504_fuse_database.h"

namespace {

// Per-family report data: capacity is the report's macrocell total, and fitFailedMessage is the
// text of the exception thrown on a failed fit.
struct AtfFamily {
    std::size_t capacity;
    const char* fitFailedMessage;
};

constexpr AtfFamily kATF1502Family = {ATF1502Device::kMacrocellCount, "Fitting failed; no JEDEC was produced"};
constexpr AtfFamily kATF1504Family = {ATF1504Device::kMacrocellCount, "ATF1504 fitting failed"};

// Every diagnostic of a failed fit is shown before the run ends; a successful
// fit is reported before any fuse is computed.
void reportFit(const FitResult& fit, const Netlist& netlist, const AtfFamily& family, std::ostream& out) {
    // All errors are printed before the throw, so none is lost. The usage report below is never
    // reached on failure.
    if (!fit.success) {
        out << "Fitting... FAILED\n";
        for (const std::string& error : fit.errors) {
            out << "Error: " << error << "\n";
        }
        throw std::runtime_error(family.fitFailedMessage);
    }
    // For example, two placements using 3 and 5 product terms report 2 macrocells and 8 terms.
    ResourceUsage usage;
    usage.macrocells = fit.placements.size();
    usage.capacity = family.capacity;
    usage.outputs = netlist.outputs.size();
    for (const MacrocellPlacement& placement : fit.placements) {
        usage.productTerms += static_cast<std::size_t>(placement.productTerms);
    }
    out << "Fitting... OK\n";
    printResourceReport(out, usage);
}

// The layout tables are checked before any fuse is written from them.
void checkATF1504Layout() {
    using Check = bool (*)();
    // The && in each loop stops calling checks after the first failure, but the single exception
    // below still names no particular table.
    static constexpr std::array<Check, 5> kTableChecks = {
        &checkATF1504UimTable, &checkATF1504GlobalSources, &checkATF1504GlobalFlagFuses,
        &checkATF1504SignatureCodec, &checkATF1504ControlFuseNumbers};
    bool passed = true;
    // All four LABs, A to D, are checked with the ATF1502LAB values.
    for (ATF1502LAB lab : {ATF1502LAB::A, ATF1502LAB::B, ATF1502LAB::C, ATF1502LAB::D}) {
        passed = passed && checkATF1504LabProductTerms(lab);
    }
    for (Check check : kTableChecks) {
        passed = passed && check();
    }
    if (!passed) {
        throw std::logic_error("ATF1504 product-term fuse layout failed validation");
    }
}

}  // namespace

std::string compileATF1504(const Design& design, const Netlist& netlist, std::ostream& out) {
    const ATF1504Device device(design.package);
    ATF1504Chip chip(device);
    const FitResult fit = Fitter::fitATF1504(netlist, device, chip);
    reportFit(fit, netlist, kATF1504Family, out);

    // Built for its own consistency checks only.
    (void)buildATF1504FuseDatabase();
    checkATF1504Layout();

    ATF1504FuseMap fuses(kATF1504FuseCount);
    // Only the low 16 bits are kept: a declared 0x12345 gives 0x2345. An undeclared signature
    // gives 0.
    const std::uint16_t signature =
        netlist.signatureDeclared ? static_cast<std::uint16_t>(netlist.signature & 0xFFFFu) : 0;
    ATF1504Encoder::encode(buildATF1504FuseDatabase(), chip, signature, netlist.powerDownPd1, netlist.powerDownPd2,
                           fuses);
    // Runs after encode, on the already encoded fuse map.
    applyConfig(design, fit, fuses, buildATF1504FuseDatabase(), out);

    // The flag is true only when the design has CONFIG entries.
    return writeATF1504Jedec(fuses, !design.config.empty(), device.pinCount());
}

std::string compileATF1502(const Design& design, const Netlist& netlist, std::ostream& out) {
    const ATF1502Device device(design.package);
    ATF1502Chip chip;
    const FitResult fit = Fitter::fitATF1502(netlist, device, chip);
    reportFit(fit, netlist, kATF1502Family, out);

    ATF1502FuseMap fuses(kATF1502FuseCount);
    ATF1502Encoder encoder(device);
    encoder.encode(chip, fuses);
    applyConfig(design, fit, fuses, buildATF1502FuseDatabase(), out);

    // Unlike the ATF1504 branch, the signature and power-down flags here are read from the design,
    // not the netlist. Any of the four makes the flag true.
    const bool deviceSettingsChanged =
        !design.config.empty() || design.signatureDeclared || design.powerDownPd1 || design.powerDownPd2;
    return writeATF1502Jedec(fuses, deviceSettingsChanged);
}
