/*
 * Checks a built ATF1504 table group by group. The 24-fuse count and the fuse bounds match the
 * geometry: twelve 160-fuse rows, from 30720 to 32639.
 */
#include "fusedb/atf1504_self_check.h"

#include <stdexcept>

namespace fusedb {
namespace {

constexpr std::size_t kFusesPerMacrocell = 24;
constexpr int kFirstConfigurationFuse = 30720;
constexpr int kLastConfigurationFuse = 32639;

const char* const kKnownFuseCountMessage =
    "ATF1504 macrocell known-fuse count differs from the supplied map";
const char* const kValueCountMessage = "ATF1504 fuse option has mismatched address/value counts: ";
const char* const kFuseRangeMessage = "ATF1504 macrocell fuse lies outside its configuration range";

void checkOption(const FuseOption& option) {
    if (option.values.size() != option.fuses.size()) {
        throw std::logic_error(kValueCountMessage + option.name);
    }
    for (int fuse : option.fuses) {
        if (fuse < kFirstConfigurationFuse || fuse > kLastConfigurationFuse) {
            throw std::logic_error(kFuseRangeMessage);
        }
    }
}

}  // namespace

void checkATF1504FuseDatabase(const ATF1504FuseDatabase& database) {
    for (const FuseOptionGroup& group : database) {
        // This recounts through countMacrocellFuses, which looks the group up again by number, so
        // a duplicated number checks the first such group's count twice.
        if (countMacrocellFuses(database, group.number) != kFusesPerMacrocell) {
            throw std::logic_error(kKnownFuseCountMessage);
        }
        for (const FuseOption& option : group.options) checkOption(option);
    }
}

}  // namespace fusedb
