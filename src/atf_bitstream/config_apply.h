// The CONFIG application: writes a design's CONFIG entries into the fuse map
// that the encoder has filled, and echoes each entry with its note or warning.
#pragma once

#include <ostream>

#include "atf_bitstream/atf1502_fuse_map.h"
#include "atf_bitstream/atf1504_fuse_map.h"
#include "atf_architecture/fit_result.h"
#include "ir/design.h"
#include "fusedb/atf1502_fuse_database.h"
#include "fusedb/atf1504_fuse_database.h"

// Entries are written and echoed in source order; the first error throws and
// leaves the fuses and lines of the entries before it. The ATF1502 form also
// writes the power-down and signature fuses, which the ATF1504 encoder writes
// itself. Both end by refusing a map whose recovery, armed or reserved fuses
// are wrong.
void applyConfig(const Design& design, const FitResult& fit, ATF1502FuseMap& fuses,
                 const ATF1502FuseDatabase& database, std::ostream& out);
void applyConfig(const Design& design, const FitResult& fit, ATF1504FuseMap& fuses,
                 const ATF1504FuseDatabase& database, std::ostream& out);
