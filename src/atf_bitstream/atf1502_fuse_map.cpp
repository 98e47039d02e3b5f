/*
 * Stores the fuses in a bit vector. The baseline goes straight into the bits, while set logs only
 * real changes, so the log records what encoding altered on top of the baseline. The free
 * functions map macrocell, product-term and UIM numbers onto fuse positions.
 */
#include "atf_bitstream/atf1502_fuse_map.h"

#include <stdexcept>

namespace {

std::string outsideMapMessage(std::uint64_t index, std::uint64_t size) {
    return "ATF1502 fuse index " + std::to_string(index) + " is outside the " + std::to_string(size) + "-fuse map";
}

void writeConfigRows(std::vector<bool>& bits, std::int32_t firstFuse) {
    std::size_t fuse = static_cast<std::size_t>(firstFuse);
    for (const std::string_view row : atf1502ConfigRowBaseline) {
        // Row strings are written back to back from firstFuse, with no bounds check.
        for (const char value : row) bits[fuse++] = value == '1';
    }
}

}  // namespace

ATF1502FuseMap::ATF1502FuseMap(std::uint64_t count) : bits_(count, false) { applyBaseline(); }

void ATF1502FuseMap::applyBaseline() {
    // This guard keeps writeConfigRows' unchecked writes inside a full-size map.
    if (bits_.size() != kATF1502FuseCount) return;
    writeConfigRows(bits_, kATF1502ConfigFirst);
    writeConfigRows(bits_, kATF1502ConfigLabBFirst);
    // The whole range from the first UIM select fuse through the last global-OE select fuse starts
    // at 1.
    for (std::int32_t fuse = kATF1502UimSelectFirst; fuse <= kATF1502GoeSelectLast; ++fuse) {
        bits_[static_cast<std::size_t>(fuse)] = true;
    }
}

void ATF1502FuseMap::set(std::uint64_t index, bool value) {
    if (index >= size()) throw std::out_of_range(outsideMapMessage(index, size()));
    // Rewriting a fuse's current value logs nothing.
    if (bits_[index] == value) return;
    bits_[index] = value;
    writeLog_.push_back({static_cast<std::int64_t>(index), value});
}

bool ATF1502FuseMap::get(std::uint64_t index) const { return index < size() && bits_[index]; }

void ATF1502FuseMap::reset() {
    bits_.assign(bits_.size(), false);
    applyBaseline();
    writeLog_.clear();
}

std::int32_t atf1502ProductTermRow(std::int32_t mc, std::int32_t pt) {
    if (mc < 1 || mc > 32 || pt < 1 || pt > 5) return -1;
    // Odd macrocells hold PT5 first, even ones PT1 first.
    const std::int32_t k = mc % 2 == 1 ? 5 - pt : pt - 1;
    // Each macrocell spans 5 × 96 = 480 fuses. For example, MC1 PT1 gives k = 4 and fuse 384, and
    // MC2 PT1 gives k = 0 and fuse 480.
    return (mc - 1) * 480 + 96 * k;
}

std::int32_t atf1502ProductTermColumn(std::int32_t uim, bool inverted) {
    if (uim < 1 || uim > 80) return -1;
    // Pair 16+2j, 17+2j carries UIM 2j+2 in LAB A's rows and 2j+1 in LAB B's;
    // odd j swaps the forms.
    const std::int32_t j = (uim - 1) / 2;
    // For example, UIM 1 (j = 0) gives 16 true and 17 inverted. UIM 3 (j = 1) gives 19 true and 18
    // inverted. UIM 80 gives 95 true.
    return inverted ? 17 + 2 * j - j % 2 : 16 + 2 * j + j % 2;
}

std::int32_t parseUimColumnName(const std::string& name) {
    if (name.rfind("UIM", 0) != 0) return -1;
    const std::size_t underscore = name.find('_');
    if (underscore == std::string::npos) return -1;
    // An empty number, as in "UIM_", makes std::stoi throw.
    const int k = std::stoi(name.substr(3, underscore - 3));
    if (k < 2 || k > 80) return -1;
    // Integer division maps both UIM10 and UIM11 to 4, or to 44 when "_N" appears.
    return name.find("_N") != std::string::npos ? k / 2 + 39 : k / 2 - 1;
}
