#include "fusedb/atf1504_self_check.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "fuse_test_support.h"

namespace {

const std::string kKnownFuses = "ATF1504 macrocell known-fuse count differs from the supplied map";
const std::string kValueCount = "ATF1504 fuse option has mismatched address/value counts: ";
const std::string kFuseRange = "ATF1504 macrocell fuse lies outside its configuration range";

// A macrocell whose single option names the 24 fuses first, first + 1, ...
FuseOptionGroup groupFrom(int number, int first) {
    FuseOption option{"all", {}, {}};
    for (int fuse = first; fuse < first + 24; ++fuse) {
        option.fuses.push_back(fuse);
        option.values.push_back(true);
    }
    return {number, {option}};
}

::testing::AssertionResult failsWith(const ATF1504FuseDatabase& database, const std::string& message) {
    return throwsExactly<std::logic_error>([&] { fusedb::checkATF1504FuseDatabase(database); }, message);
}

// Its options share fuses ("pt_power:off" and "pt_power:on"), each counted once.
TEST(ATF1504SelfCheck, TheBuiltTablePasses) {
    EXPECT_NO_THROW(fusedb::checkATF1504FuseDatabase(buildATF1504FuseDatabase()));
    EXPECT_NO_THROW(fusedb::checkATF1504FuseDatabase({}));
}

TEST(ATF1504SelfCheck, RangeBoundsAreInclusive) {
    EXPECT_NO_THROW(fusedb::checkATF1504FuseDatabase({groupFrom(1, 30720), groupFrom(2, 32616)}));
    EXPECT_TRUE(failsWith({groupFrom(1, 30719)}, kFuseRange));
    EXPECT_TRUE(failsWith({groupFrom(1, 32617)}, kFuseRange));
    EXPECT_TRUE(failsWith({groupFrom(1, -24)}, kFuseRange));
}

TEST(ATF1504SelfCheck, UnequalLengthsNameTheOption) {
    ATF1504FuseDatabase database = buildATF1504FuseDatabase();
    database[4].options[10].values.pop_back();  // macrocell 5, "pt4_mux:clk_ce"
    EXPECT_TRUE(failsWith(database, kValueCount + "pt4_mux:clk_ce"));

    database = buildATF1504FuseDatabase();
    database[63].options[54].values.push_back(true);
    EXPECT_TRUE(failsWith(database, kValueCount + "low_power:on"));
}

TEST(ATF1504SelfCheck, OptionWithoutFusesPasses) {
    ATF1504FuseDatabase database = buildATF1504FuseDatabase();
    database[0].options.push_back({"", {}, {}});
    EXPECT_NO_THROW(fusedb::checkATF1504FuseDatabase(database));
}

TEST(ATF1504SelfCheck, KnownFuseCountComesFirstInAGroup) {
    FuseOptionGroup tooFew = groupFrom(1, 30800);
    tooFew.options[0].fuses.pop_back();
    tooFew.options[0].values.pop_back();
    EXPECT_TRUE(failsWith({tooFew}, kKnownFuses));

    FuseOptionGroup tooMany = groupFrom(1, 30800);
    tooMany.options.push_back({"extra", {30900}, {true}});
    EXPECT_TRUE(failsWith({tooMany}, kKnownFuses));

    // Faults that the options would also show do not get the first word.
    FuseOptionGroup everything = groupFrom(1, 30800);
    everything.options.push_back({"broken", {1}, {}});
    EXPECT_TRUE(failsWith({everything}, kKnownFuses));

    ATF1504FuseDatabase database = buildATF1504FuseDatabase();
    database[2].options[0].fuses = {31118};  // macrocell 3 now also names a fuse of macrocell 1
    EXPECT_TRUE(failsWith(database, kKnownFuses));
}

TEST(ATF1504SelfCheck, FaultsAreReportedInCheckingOrder) {
    // Within one option, the lengths are compared before any fuse.
    FuseOptionGroup both = groupFrom(1, 30719);
    both.options[0].values.pop_back();
    EXPECT_TRUE(failsWith({both}, kValueCount + "all"));

    // A fuse out of range in one option stops the check before the next option.
    FuseOptionGroup rangeFirst = groupFrom(1, 30719);
    rangeFirst.options.push_back({"uneven", {30720}, {}});
    EXPECT_TRUE(failsWith({rangeFirst}, kFuseRange));

    // Earlier groups are checked whole before later ones.
    FuseOptionGroup uneven = groupFrom(1, 30800);
    uneven.options[0].values.pop_back();
    FuseOptionGroup tooFew = groupFrom(2, 30900);
    tooFew.options[0].fuses.pop_back();
    tooFew.options[0].values.pop_back();
    EXPECT_TRUE(failsWith({uneven, tooFew}, kValueCount + "all"));
    EXPECT_TRUE(failsWith({tooFew, uneven}, kKnownFuses));
    EXPECT_TRUE(failsWith({groupFrom(1, 30720), groupFrom(2, 30719), uneven}, kFuseRange));
}

}  // namespace
