// The ATF1502 fuse-option database: the 55 configuration options of each of
// the 32 macrocells, looked up by macrocell number.
#pragma once

#include <vector>

#include "fusedb/fuse_option.h"

struct ATF1502FuseDatabase {
    std::vector<FuseOptionGroup> macrocells;  // numbers 1 to 32
    std::vector<FuseOptionGroup> uims;        // left empty

    // The first group whose number matches; std::runtime_error when none does.
    const FuseOptionGroup& findMacrocellOptions(int macrocell) const;
    const FuseOptionGroup& findUimOptions(int uim) const;
};

// A new, complete database on every call.
ATF1502FuseDatabase buildATF1502FuseDatabase();

// 32 groups without options, numbered 0 to 31 (not the macrocell numbers).
std::vector<FuseOptionGroup> makeEmptyATF1502Groups();
