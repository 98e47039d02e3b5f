// The ATF1504 encoder: turns a fitted virtual chip into fuses, namely the
// UIM selections of every LAB input, the global clocks, clear and output
// enables, the product terms and options of every macrocell, the user
// signature and the device control fuses.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "atf_architecture/atf1504_chip.h"
#include "atf_bitstream/atf1504_fuse_map.h"
#include "fusedb/atf1504_fuse_database.h"
#include "ir/sop.h"

// Holds no state. Every operation takes the database first, also those that
// do not consult it, and writes fuses only through ATF1504FuseMap::set. Errors
// are std::runtime_error raised at the first fault; earlier writes stay.
class ATF1504Encoder {
public:
    // signature: the low 16 bits of the declared SIGNATURE, else 0.
    static void encode(const ATF1504FuseDatabase& database, const ATF1504Chip& chip, std::uint16_t signature,
                       bool powerDownPd1, bool powerDownPd2, ATF1504FuseMap& fuses);

    // Makes each LAB input's UIM, chosen during fitting, select its source.
    static void routeLabInputs(const ATF1504FuseDatabase& database, const ATF1504Chip& chip, ATF1504FuseMap& fuses);
    // The global clocks, clear and output enables that any macrocell uses.
    static void encodeGlobalConfig(const ATF1504FuseDatabase& database, const ATF1504Chip& chip,
                                   ATF1504FuseMap& fuses);

    // PT1..PT5 of one macrocell, then its configuration options.
    static void encodeMacrocell(const ATF1504FuseDatabase& database, const ATF1504Chip& chip,
                                const ATF15xxMacrocell& macrocell, ATF1504FuseMap& fuses);
    // Each literal reaches the row through the UIM of its signal in the
    // macrocell's LAB.
    static void programProductTerm(const ATF1504FuseDatabase& database, const ATF1504Chip& chip, int macrocell,
                                   int pt, const ProductTerm& term, ATF1504FuseMap& fuses);
    // An all-zero row: constant false.
    static void disableProductTerm(const ATF1504FuseDatabase& database, int macrocell, int pt,
                                   ATF1504FuseMap& fuses);

    static void applyOption(const ATF1504FuseDatabase& database, const FuseOptionGroup& group,
                            const std::string& name, ATF1504FuseMap& fuses);
    // Options are written in a fixed order: where two share a fuse, the later decides.
    static void configureMacrocell(const ATF1504FuseDatabase& database, const ATF15xxMacrocell& macrocell,
                                   ATF1504FuseMap& fuses);
};

// One integer setting per global flag fuse; a fuse becomes 1 exactly when its
// setting is 1.
struct ATF1504GlobalFlagSettings {
    int recovery = 0;         // 34134, must stay 0
    int readProtection = 0;   // 34166, 1 leaves the device readable
    int encoded = 0;          // 34167, 1 tells the JEDEC writer the encoder has run
    int powerDown1Off = 0;    // 34136, 0 when PD1 is a power-down input
    int powerDown2Off = 0;    // 34137, 0 when PD2 is a power-down input
    int termination = 0;      // 34135, 1 high-Z, 0 bus keeper
    int resetHysteresis = 0;  // 34159, 1 small, 0 large
};

// The seven fuse values in the order of atf1504GlobalFlagFuses:
// 34134, 34135, 34136, 34137, 34159, 34166, 34167.
std::array<bool, 7> encodeGlobalFlagBits(const ATF1504GlobalFlagSettings& settings);
