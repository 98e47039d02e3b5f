// The consistency check that every ATF1504 database build runs before
// returning its table. Internal to the fuse databases; exposed for tests.
#pragma once

#include "fusedb/atf1504_fuse_database.h"

namespace fusedb {

// Throws std::logic_error at the first fault, group by group: a macrocell
// whose options name other than 24 distinct fuses, then per option unequal
// fuse and value counts, then a fuse outside the configuration block.
void checkATF1504FuseDatabase(const ATF1504FuseDatabase& database);

}  // namespace fusedb
