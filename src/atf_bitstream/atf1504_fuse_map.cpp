/*
 * Holds one bool per fuse in a vector sized at construction, preloads the device's fixed baseline
 * when that size is the real device's, and logs each write that changes a value. set throws
 * std::out_of_range for an index outside the map, while get returns false for one. The baseline is
 * written straight into the bits and is never logged, so after construction or reset the log holds
 * only later changes.
 */
#include "atf_bitstream/atf1504_fuse_map.h"

#include <stdexcept>

namespace {

const char* const kIndexOutsideMessage = "ATF1504 fuse index outside QF34192 map";

}  // namespace

ATF1504FuseMap::ATF1504FuseMap(std::size_t count) : bits_(count, false) {
    applyBaseline();
}

void ATF1504FuseMap::set(std::int64_t index, bool value) {
    if (index < 0 || static_cast<std::uint64_t>(index) >= bits_.size()) {
        throw std::out_of_range(kIndexOutsideMessage);
    }
    const auto position = static_cast<std::size_t>(index);
    // A write that leaves the value as it was is not logged. Writing one fuse to 1 and then back
    // to 0 leaves two entries.
    if (bits_[position] == value) return;
    bits_[position] = value;
    writeLog_.push_back(FuseWrite{index, value});
}

bool ATF1504FuseMap::get(std::int64_t index) const {
    if (index < 0 || static_cast<std::uint64_t>(index) >= bits_.size()) return false;
    return bits_[static_cast<std::size_t>(index)];
}

void ATF1504FuseMap::reset() {
    bits_.assign(bits_.size(), false);
    applyBaseline();
    writeLog_.clear();
}

void ATF1504FuseMap::applyBaseline() {
    // The layout below is that of the real device only.
    if (bits_.size() != kATF1504FuseCount) return;
    for (std::size_t i = 0; i < atf1504ConfigRowBaseline.size(); ++i) {
        const bool one = atf1504ConfigRowBaseline[i] == '1';
        // The same baseline string is copied into both halves, at kATF1504ConfigFirst and at
        // kATF1504ConfigSecondHalf.
        bits_[kATF1504ConfigFirst + i] = one;
        bits_[kATF1504ConfigSecondHalf + i] = one;
    }
    // Every UIM and GOE mux fuse starts at 1. The encoder later clears exactly one slot of each
    // mux it uses.
    for (int fuse = kATF1504UimMuxFirst; fuse <= kATF1504GoeMuxLast; ++fuse) bits_[fuse] = true;
    for (std::size_t i = 0; i < atf1504GlobalBaseline.size(); ++i) {
        bits_[kATF1504GlobalFirst + i] = atf1504GlobalBaseline[i] == '1';
    }
}
