/*
 * Checks ATF15xxMacrocell, the record of one macrocell's number, pin, product terms and
 * configuration. Sum terms, cascade terms and the special terms (XOR operand, reset, clock
 * control, output enable, preset) all draw on a budget of five product terms. The try methods
 * refuse once it is spent and leave the record equal to before; the set methods always apply and
 * can push the count past five. reset() returns the record to a new one with the same number and
 * pin. Copies share no state.
 */
#include "atf_architecture/macrocell.h"

#include <gtest/gtest.h>

namespace {

// One literal, optionally complemented, as a one-term product.
ProductTerm term(const std::string& name, bool negated = false) { return {Literal{name, negated}}; }

// A record whose every field differs from a new record's.
ATF15xxMacrocell filledRecord() {
    ATF15xxMacrocell mc(7, 11);
    EXPECT_TRUE(mc.tryAddSumTerm(term("a")));
    EXPECT_TRUE(mc.tryAddCascadeTerm(term("b"), 8));
    mc.hasXorTerm = true;
    mc.xorTerm = term("x");
    mc.xorToggle = true;
    mc.hasResetTerm = true;
    mc.resetTerm = term("r", true);
    mc.setInUse(true);
    mc.setRegistered(true);
    mc.setClockSource(ClockSource::GCLK2);
    mc.setResetSource(ResetSource::PRODUCT);
    mc.setOutputEnable(OutputEnable::PRODUCT);
    mc.setClockControlTerm(term("ce"));
    mc.setPresetTerm(term("p"));
    mc.setOeTerm(term("oe"));
    return mc;
}

TEST(ATF15xxMacrocell, NewRecordIsEmptyWithOutputAlwaysEnabled) {
    const ATF15xxMacrocell mc(3, 6);
    EXPECT_EQ(mc.number(), 3);
    EXPECT_EQ(mc.pin(), 6);
    EXPECT_EQ(mc.usedProductTerms(), 0);
    EXPECT_EQ(mc.freeProductTerms(), 5);
    EXPECT_EQ(mc.outputEnable(), OutputEnable::ALWAYS);
    EXPECT_EQ(mc.clockSource(), ClockSource::NONE);
    EXPECT_EQ(mc.resetSource(), ResetSource::NONE);
    EXPECT_FALSE(mc.inUse());
    EXPECT_FALSE(mc.registered());
    EXPECT_FALSE(mc.hasXorTerm || mc.xorToggle || mc.hasResetTerm);
    EXPECT_FALSE(mc.hasOeTerm() || mc.hasClockControlTerm() || mc.hasPresetTerm());
    EXPECT_TRUE(mc.sumTerms().empty());
    EXPECT_TRUE(mc.cascadeTerms().empty());
    EXPECT_TRUE(mc.cascadeOwners().empty());
    EXPECT_TRUE(mc.xorTerm.empty() && mc.resetTerm.empty() && mc.oeTerm().empty());
}

struct BudgetCase {
    const char* what;
    bool xorTerm, resetTerm, clockControl, oeTerm, preset;
    int acceptedSumTerms;
};

// Each special costs one of the five terms. The XOR and reset flags count when set, even with no
// term stored, so XOR, reset and clock control leave 5 - 3 = 2 sum terms.
TEST(ATF15xxMacrocell, SpecialTermsShrinkTheSumTermBudget) {
    const BudgetCase cases[] = {
        {"no special term", false, false, false, false, false, 5},
        {"XOR operand", true, false, false, false, false, 4},
        {"XOR, reset and clock control", true, true, true, false, false, 2},
        {"output enable and preset count two", false, false, false, true, true, 3},
        {"all five specials", true, true, true, true, true, 0},
    };
    for (const BudgetCase& c : cases) {
        SCOPED_TRACE(c.what);
        ATF15xxMacrocell mc(1, 4);
        mc.hasXorTerm = c.xorTerm;
        mc.hasResetTerm = c.resetTerm;
        if (c.clockControl) mc.setClockControlTerm(term("ce"));
        if (c.oeTerm) mc.setOeTerm(term("oe"));
        if (c.preset) mc.setPresetTerm(term("p"));
        int accepted = 0;
        while (accepted < 10 && mc.tryAddSumTerm(term("t" + std::to_string(accepted)))) ++accepted;
        EXPECT_EQ(accepted, c.acceptedSumTerms);
        // Specials plus accepted sum terms always reach five here, e.g. 2 specials + 3 sums.
        EXPECT_EQ(mc.usedProductTerms(), 5);
        EXPECT_EQ(mc.freeProductTerms(), 0);
        EXPECT_EQ(static_cast<int>(mc.sumTerms().size()), c.acceptedSumTerms);
    }
}

// XOR flag, two sum terms and two cascade terms fill all five, so each of the three attempts below
// must fail without changing anything.
TEST(ATF15xxMacrocell, RefusalsLeaveTheRecordUnchanged) {
    ATF15xxMacrocell mc(9, 13);
    mc.hasXorTerm = true;
    ASSERT_TRUE(mc.tryAddSumTerm(term("a")));
    ASSERT_TRUE(mc.tryAddCascadeTerm(term("b"), 10));
    ASSERT_TRUE(mc.tryAddCascadeTerm(term("c"), 10));
    ASSERT_TRUE(mc.tryAddSumTerm(term("d")));
    const ATF15xxMacrocell full = mc;

    EXPECT_FALSE(mc.tryAddSumTerm(term("e")));
    EXPECT_FALSE(mc.tryAddCascadeTerm(term("e"), 10));
    EXPECT_FALSE(mc.trySetOeTerm(term("e")));
    EXPECT_EQ(mc, full);
    EXPECT_FALSE(mc.hasOeTerm());
    EXPECT_TRUE(mc.oeTerm().empty());
}

// Reset, one sum term and three cascade terms use the five terms. Each cascade term records its
// owner in the same position, and clearing drops terms and owners together, leaving 2 used for
// reset and the sum term.
TEST(ATF15xxMacrocell, CascadeTermsShareTheBudgetAndKeepTheirOwners) {
    ATF15xxMacrocell mc(2, 5);
    mc.hasResetTerm = true;
    ASSERT_TRUE(mc.tryAddSumTerm(term("s")));
    ASSERT_TRUE(mc.tryAddCascadeTerm(term("a"), 3));
    ASSERT_TRUE(mc.tryAddCascadeTerm(term("b", true), 3));
    ASSERT_TRUE(mc.tryAddCascadeTerm(term("c"), 4));
    EXPECT_FALSE(mc.tryAddCascadeTerm(term("d"), 4));

    const SumOfProducts expected = {term("a"), term("b", true), term("c")};
    EXPECT_EQ(mc.cascadeTerms(), expected);
    EXPECT_EQ(mc.cascadeOwners(), (std::vector<std::int32_t>{3, 3, 4}));
    EXPECT_EQ(mc.cascadeTermCount(), 3);

    mc.clearCascadeTerms();
    EXPECT_TRUE(mc.cascadeTerms().empty());
    EXPECT_TRUE(mc.cascadeOwners().empty());
    EXPECT_EQ(mc.usedProductTerms(), 2);
}

// The earlier output-enable term still counts, so replacing it needs a free term: with 4 used the
// swap keeps 4, and with 5 used it is refused and the old term stays.
TEST(ATF15xxMacrocell, OutputEnableTermCountsAgainstItsOwnReplacement) {
    // Four terms including an earlier output-enable term: replaced.
    ATF15xxMacrocell mc(1, 4);
    ASSERT_TRUE(mc.trySetOeTerm(term("old")));
    for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(mc.tryAddSumTerm(term(name)));
    EXPECT_TRUE(mc.trySetOeTerm(term("new")));
    EXPECT_EQ(mc.oeTerm(), term("new"));
    EXPECT_EQ(mc.usedProductTerms(), 4);

    // Five terms including the output-enable term: refused, term kept.
    ASSERT_TRUE(mc.tryAddSumTerm(term("d")));
    EXPECT_FALSE(mc.trySetOeTerm(term("newer")));
    EXPECT_TRUE(mc.hasOeTerm());
    EXPECT_EQ(mc.oeTerm(), term("new"));
}

// Five sum terms plus an unconditional preset give 6 used and -1 free; later try calls stay
// refused.
TEST(ATF15xxMacrocell, UnconditionalSettersMayExceedTheBudget) {
    ATF15xxMacrocell mc(1, 4);
    for (const char* name : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(mc.tryAddSumTerm(term(name)));
    mc.setPresetTerm(term("p"));
    EXPECT_TRUE(mc.hasPresetTerm());
    EXPECT_EQ(mc.presetTerm(), term("p"));
    EXPECT_EQ(mc.usedProductTerms(), 6);
    EXPECT_EQ(mc.freeProductTerms(), -1);
    EXPECT_FALSE(mc.tryAddSumTerm(term("f")));
}

// Equality with a new record shows that reset() clears every field set in filledRecord, not only
// the ones checked by name.
TEST(ATF15xxMacrocell, ResetKeepsNumberAndPinOnly) {
    ATF15xxMacrocell mc = filledRecord();
    ASSERT_NE(mc, ATF15xxMacrocell(7, 11));
    mc.reset();
    EXPECT_EQ(mc, ATF15xxMacrocell(7, 11));
    EXPECT_EQ(mc.outputEnable(), OutputEnable::ALWAYS);

    // Cascade terms and their owners are cleared by reset() too.
    ATF15xxMacrocell lender(8, 12);
    ASSERT_TRUE(lender.tryAddCascadeTerm(term("a"), 9));
    lender.reset();
    EXPECT_EQ(lender, ATF15xxMacrocell(8, 12));
}

// Changing the copy's sum terms and XOR term leaves the original with its one term and an empty
// XOR term.
TEST(ATF15xxMacrocell, CopiesAreIndependentValues) {
    ATF15xxMacrocell original(5, 8);
    ASSERT_TRUE(original.tryAddSumTerm(term("a")));
    ATF15xxMacrocell copy = original;
    ASSERT_TRUE(copy.tryAddSumTerm(term("b")));
    copy.xorTerm = term("x");
    EXPECT_EQ(original.sumTerms().size(), 1U);
    EXPECT_TRUE(original.xorTerm.empty());
}

}  // namespace
