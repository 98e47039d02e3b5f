/*
 * Lookups over the compile-time UIM table: finding a UIM's entry, reading the select code for a
 * named source, and first-fit allocation. Allocation walks the table in stored order (even UIMs 2
 * to 80, then odd 1 to 79), skips UIMs on the caller's used list, and takes the first entry that
 * offers the source. canRouteATF1502Source is that allocation with nothing used.
 */
#include "atf_architecture/atf1502_uim_table.h"

#include <algorithm>
#include <stdexcept>

namespace {

const ATF1502UimLocation* locationOf(std::int32_t uim) {
    const auto it = std::find_if(atf1502UimTable.begin(), atf1502UimTable.end(),
                                 [uim](const ATF1502UimLocation& location) { return location.uim == uim; });
    return it == atf1502UimTable.end() ? nullptr : &*it;
}

bool isUsed(const std::vector<std::int32_t>& usedUims, std::int32_t uim) {
    return std::find(usedUims.begin(), usedUims.end(), uim) != usedUims.end();
}

}  // namespace

bool atf1502UimSourceCode(std::int32_t uim, std::string_view source, std::int32_t& firstSelectFuse,
                          UimSelectBits& selectBits) {
    const ATF1502UimLocation* location = locationOf(uim);
    if (location == nullptr) return false;
    // Exact-name match over all six slots, slot 0 included; for UIM 2 and "MC29_FB" (slot 2) the
    // result is fuse 16710 with bits {1,0,1,1,1}.
    for (const UimSource& offered : location->sources) {
        if (offered.name != source) continue;
        firstSelectFuse = location->firstSelectFuse;
        selectBits = offered.selectBits;
        return true;
    }
    return false;
}

bool allocateATF1502Uim(std::string_view source, const std::vector<std::int32_t>& usedUims, std::int32_t& uim,
                        std::int32_t& firstSelectFuse, UimSelectBits& selectBits) {
    for (const ATF1502UimLocation& location : atf1502UimTable) {
        // Out-parameters are written only on a match, so they stay untouched on failure. "C1_PAD"
        // is offered by UIMs 1, 2, 17 to 20; with none used, UIM 2 wins.
        if (isUsed(usedUims, location.uim)) continue;
        if (atf1502UimSourceCode(location.uim, source, firstSelectFuse, selectBits)) {
            uim = location.uim;
            return true;
        }
    }
    return false;
}

bool canRouteATF1502Source(std::string_view source) {
    std::int32_t uim = 0;
    std::int32_t firstSelectFuse = 0;
    UimSelectBits selectBits{};
    // An empty used list makes this true for any source some UIM offers, "GND1" included.
    return allocateATF1502Uim(source, {}, uim, firstSelectFuse, selectBits);
}

const ATF1502UimLocation& findATF1502Uim(std::int32_t uim) {
    const ATF1502UimLocation* location = locationOf(uim);
    if (location == nullptr) throw std::runtime_error("UIM location not found");
    return *location;
}
