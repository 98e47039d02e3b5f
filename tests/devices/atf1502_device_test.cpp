/*
 * Checks ATF1502Device against the data-sheet macrocell table in kRows, for both the PLCC44 and
 * the TQFP44 package. kPackages pairs each package with a pointer to its pin column in Row and
 * with its dedicated, power and JTAG pins and global pins, so several tests loop over it under
 * SCOPED_TRACE and read row.*pinColumn. Pin classes and arguments outside the package are checked
 * through helpers from pin_classes.h, and further tests pin down package parsing, JTAG macrocells,
 * cascade chains and copying.
 */
#include "devices/atf1502_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "devices/atf1502_tables.h"
#include "pin_classes.h"

namespace {

// One macrocell: its number, its logic array block (0 for macrocells 1 to 16, 1 for 17 to 32) and
// its pin in each package.
struct Row {
    std::int32_t number, lab, plcc44, tqfp44;
};

// The device's macrocell table with both pin columns as the data sheet lists them.
const std::vector<Row> kRows = {
    // number, lab, PLCC44, TQFP44
    {1, 0, 4, 42},
    {2, 0, 5, 43},
    {3, 0, 6, 44},
    {4, 0, 7, 1},
    {5, 0, 8, 2},
    {6, 0, 9, 3},
    {7, 0, 11, 5},
    {8, 0, 12, 6},
    {9, 0, 13, 7},
    {10, 0, 14, 8},
    {11, 0, 16, 10},
    {12, 0, 17, 11},
    {13, 0, 18, 12},
    {14, 0, 19, 13},
    {15, 0, 20, 14},
    {16, 0, 21, 15},
    {17, 1, 41, 35},
    {18, 1, 40, 34},
    {19, 1, 39, 33},
    {20, 1, 38, 32},
    {21, 1, 37, 31},
    {22, 1, 36, 30},
    {23, 1, 34, 28},
    {24, 1, 33, 27},
    {25, 1, 32, 26},
    {26, 1, 31, 25},
    {27, 1, 29, 23},
    {28, 1, 28, 22},
    {29, 1, 27, 21},
    {30, 1, 26, 20},
    {31, 1, 25, 19},
    {32, 1, 24, 18},
};

// Expectations for one package; pinColumn selects the Row field that holds this package's pins,
// and the three lists feed classesFromLists together with that column.
struct PackageCase {
    const char* package;
    std::int32_t Row::*pinColumn;
    std::vector<std::int32_t> dedicated, power, jtag;
    GlobalPins globals;
};

// Each TQFP44 entry is its PLCC44 entry moved six pads back, wrapping past pin 1: PLCC44 power pin
// 3 is TQFP44 pin 41, JTAG pin 7 is pin 1, dedicated pin 1 is pin 39.
const std::vector<PackageCase> kPackages = {
    {"PLCC44", &Row::plcc44, {1, 2, 43, 44}, {3, 10, 15, 22, 23, 30, 35, 42}, {7, 13, 32, 38},
     {43, 2, 41, 44, 2, 34, 1}},
    {"TQFP44", &Row::tqfp44, {39, 40, 37, 38}, {4, 9, 16, 17, 24, 29, 36, 41}, {1, 7, 26, 32},
     {37, 40, 35, 38, 40, 28, 39}},
};

// The pin of each macrocell in table order, in the form classesFromLists takes.
std::vector<std::int32_t> column(std::int32_t Row::*pinColumn) {
    std::vector<std::int32_t> pins;
    for (const auto& row : kRows) pins.push_back(row.*pinColumn);
    return pins;
}

TEST(ATF1502Device, MacrocellTableOfEachPackage) {
    for (const auto& p : kPackages) {
        SCOPED_TRACE(p.package);
        const ATF1502Device device(p.package);
        EXPECT_EQ(device.package(), p.package);
        ASSERT_EQ(device.macrocells().size(), kRows.size());
        for (std::size_t i = 0; i < kRows.size(); ++i) {
            const Row& row = kRows[i];
            // The last three fields are expected as fixed functions of the macrocell number, so
            // across packages the expected entries differ only in the pin.
            const ATF1502MacrocellInfo expected{row.number, row.lab, row.*p.pinColumn,
                                                600 + row.number, 300 + row.number, 5};
            EXPECT_EQ(device.macrocells()[i], expected) << "MC" << row.number;
        }
    }
}

TEST(ATF1502Device, EveryPinHasItsClass) {
    for (const auto& p : kPackages) {
        SCOPED_TRACE(p.package);
        const ATF1502Device device(p.package);
        // Both packages have 44 pins and all 32 macrocells have a pin, so with four dedicated and
        // eight power pins every pin is accounted for.
        EXPECT_EQ(device.pinCount(), 44);
        EXPECT_EQ(device.packageName(), p.package);
        const std::string expected =
            classesFromLists(44, column(p.pinColumn), p.dedicated, p.power, p.jtag);
        // Every pin is exactly one of macrocell pin, dedicated input or power pin.
        EXPECT_EQ(expected.find_first_of("-?"), std::string::npos) << expected;
        EXPECT_EQ(pinClasses(device), expected);
        EXPECT_EQ(globalPins(device), p.globals);
    }
}

TEST(ATF1502Device, MacrocellAtPinBothWays) {
    for (const auto& p : kPackages) {
        SCOPED_TRACE(p.package);
        const ATF1502Device device(p.package);
        for (const auto& row : kRows) {
            const auto found = device.macrocellAtPin(row.*p.pinColumn);
            ASSERT_TRUE(found.has_value()) << "MC" << row.number;
            EXPECT_EQ(found->number, row.number);
        }
        // Sweeps from -1 to 46, past both ends of 1 to 44: a macrocell is found exactly where
        // isIoPin is true, and its pin field gives back the pin asked for.
        for (std::int32_t pin = -1; pin <= 46; ++pin) {
            const auto found = device.macrocellAtPin(pin);
            EXPECT_EQ(found.has_value(), device.isIoPin(pin)) << "pin " << pin;
            if (found) {
                EXPECT_EQ(found->pin, pin);
            }
        }
    }
}

TEST(ATF1502Device, ArgumentsOutsideThePackageAnswerNothing) {
    for (const auto& p : kPackages) {
        SCOPED_TRACE(p.package);
        const ATF1502Device device(p.package);
        expectOutsideArgumentsAnswerNothing(device);
        // Pins 0 and 45 lie just outside the package, and INT32_MIN and INT32_MAX probe the ends
        // of the argument type.
        for (std::int32_t pin : {0, -1, 45, INT32_MIN, INT32_MAX})
            EXPECT_FALSE(device.macrocellAtPin(pin).has_value()) << "pin " << pin;
    }
}

TEST(ATF1502Device, EmptyPackageIsPlcc44) {
    // An empty package text selects PLCC44, and the table then matches the one built from the
    // explicit name.
    const ATF1502Device device("");
    EXPECT_EQ(device.package(), "PLCC44");
    EXPECT_EQ(device.packageName(), "PLCC44");
    EXPECT_EQ(device.macrocells(), ATF1502Device("PLCC44").macrocells());
}

// Matching is exact: another case, a leading or trailing space, a newline, a near name or a bare
// space is each refused with the same message.
TEST(ATF1502Device, RefusesEveryOtherPackageText) {
    for (const char* text : {"plcc44", "Tqfp44", "PLCC44 ", " PLCC44", "TQFP44\n", "PLCC84",
                             "TQFP100", "DIP24", "PLCC", " "}) {
        try {
            ATF1502Device device(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "ATF1502AS/ASV PACKAGE must be PLCC44 or TQFP44") << text;
        }
    }
}

TEST(ATF1502Device, NamedPinsAreMacrocellPins) {
    const ATF1502Device plcc("PLCC44");
    const ATF1502Device tqfp("TQFP44");
    for (const ATF1502Device* device : {&plcc, &tqfp}) {
        SCOPED_TRACE(device->package());
        // GCLK3 and GOE6 are macrocell pins (17 and 23), not dedicated inputs.
        EXPECT_EQ(device->macrocellAtPin(device->globalClockPin(3))->number, 17);
        EXPECT_EQ(device->macrocellAtPin(device->globalOutputEnablePin(3))->number, 23);
        EXPECT_FALSE(device->isDedicatedInputPin(device->globalClockPin(3)));
        // GCLK2 and GOE2 share one dedicated input.
        EXPECT_EQ(device->globalClockPin(2), device->globalOutputEnablePin(2));
        EXPECT_TRUE(device->isDedicatedInputPin(device->globalClockPin(2)));
        // The JTAG port sits on the same four macrocells in both packages.
        std::vector<std::int32_t> jtagMacrocells;
        // Each JTAG pin must map to a macrocell; sorting the numbers makes the comparison
        // independent of pin order.
        for (std::int32_t pin = 1; pin <= 44; ++pin)
            if (device->isJtagPin(pin)) jtagMacrocells.push_back(device->macrocellAtPin(pin)->number);
        std::sort(jtagMacrocells.begin(), jtagMacrocells.end());
        EXPECT_EQ(jtagMacrocells, std::vector<std::int32_t>(ATF1502Device::kJtagMacrocells.begin(),
                                                            ATF1502Device::kJtagMacrocells.end()));
    }
    // On TQFP44, pin 42 is macrocell 1 and pin 1 is macrocell 4, where the six-pad shift wraps,
    // while pin 4 is a power pin and answers nothing.
    EXPECT_EQ(tqfp.macrocellAtPin(42)->number, 1);
    EXPECT_EQ(tqfp.macrocellAtPin(1)->number, 4);
    EXPECT_FALSE(tqfp.macrocellAtPin(4).has_value());
}

TEST(ATF1502Device, JtagMacrocells) {
    const ATF1502Device device("");
    for (std::int32_t mc = -1; mc <= 34; ++mc) {
        // Macrocells 4, 9, 20 and 25 are those at PLCC44 pins 7, 13, 38 and 32, the JTAG list in
        // kPackages; the sweep from -1 to 34 also covers numbers outside 1 to 32.
        const bool jtag = mc == 4 || mc == 9 || mc == 20 || mc == 25;
        EXPECT_EQ(device.isJtagMacrocell(mc), jtag) << "MC" << mc;
    }
}

// Package pins are numbered round the body: TQFP44 pin numbers run six pads
// behind PLCC44 ones, for fixed pins as for macrocell pins.
TEST(ATF1502Device, Tqfp44PinsFollowPlcc44Pins) {
    const auto& plcc = atf1502::kPlcc44;
    const auto& tqfp = atf1502::kTqfp44;
    // Only the TQFP44 side is sorted here, since the wrap moves PLCC44 pins 1 to 6 to the top of
    // the TQFP44 range.
    EXPECT_EQ(mappedToTqfp44(plcc.powerPins), sorted(tqfp.powerPins));
    EXPECT_EQ(mappedToTqfp44(plcc.jtagPins), sorted(tqfp.jtagPins));
    for (auto field : {&AtfPackagePins::gclk1, &AtfPackagePins::gclk2, &AtfPackagePins::gclk3,
                       &AtfPackagePins::goe1, &AtfPackagePins::goe6, &AtfPackagePins::gclr})
        EXPECT_EQ(tqfp44PinFromPlcc44(plcc.*field), tqfp.*field);
    // The wrap point: PLCC44 pin 6 goes to 44 and pin 7 to 1.
    EXPECT_EQ(tqfp44PinFromPlcc44(6), 44);
    EXPECT_EQ(tqfp44PinFromPlcc44(7), 1);
}

// LAB A takes the PLCC44 pins 4 to 21 rising, LAB B 41 down to 24, each
// skipping the supply pins on its side.
TEST(ATF1502Device, Plcc44ColumnRunsRoundThePackage) {
    // Pins 10 and 15 are power pins on the LAB A side and 35 and 30 on the LAB B side, which
    // leaves sixteen pins for each LAB.
    std::vector<std::int32_t> labA, labB;
    for (std::int32_t pin = 4; pin <= 21; ++pin)
        if (pin != 10 && pin != 15) labA.push_back(pin);
    for (std::int32_t pin = 41; pin >= 24; --pin)
        if (pin != 35 && pin != 30) labB.push_back(pin);
    std::vector<std::int32_t> expected = labA;
    expected.insert(expected.end(), labB.begin(), labB.end());
    std::vector<std::int32_t> actual;
    for (std::size_t i = 0; i < atf1502::kMacrocellRows.size(); ++i) {
        const auto& row = atf1502::kMacrocellRows[i];
        EXPECT_EQ(row.number, static_cast<std::int32_t>(i) + 1);
        EXPECT_EQ(row.lab, row.number <= 16 ? 0 : 1);
        actual.push_back(row.plcc44);
    }
    EXPECT_EQ(actual, expected);
}

TEST(ATF1502Device, CascadeChainsOfEight) {
    const ATF1502Device device("");
    struct Case { std::int32_t mc, source, maxTerms; };
    // Each chain starts at macrocell 1, 9, 17 or 25 with source 0, later members take the
    // macrocell before, and numbers outside 1 to 32 give -1 and 0 terms; the limit is five terms
    // per place in the chain, so macrocell 31, seventh of its chain, reaches 35.
    const Case cases[] = {
        {-1, -1, 0}, {0, -1, 0}, {1, 0, 5},   {2, 1, 10},   {8, 7, 40},  {9, 0, 5},
        {10, 9, 10}, {16, 15, 40}, {17, 0, 5}, {24, 23, 40}, {25, 0, 5}, {31, 30, 35},
        {32, 31, 40}, {33, -1, 0}, {INT32_MIN, -1, 0}, {INT32_MAX, -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(device.cascadeSourceOf(c.mc), c.source) << "MC" << c.mc;
        EXPECT_EQ(device.maxProductTerms(c.mc), c.maxTerms) << "MC" << c.mc;
    }
    // Along a chain each macrocell reaches its own five terms plus its source's.
    for (std::int32_t mc = 1; mc <= 32; ++mc) {
        const std::int32_t source = device.cascadeSourceOf(mc);
        // A chain start has source 0, counted as no terms, so its limit is its own five.
        const std::int32_t before = source > 0 ? device.maxProductTerms(source) : 0;
        EXPECT_EQ(device.maxProductTerms(mc), before + 5) << "MC" << mc;
    }
}

TEST(ATF1502Device, IsAnOrdinaryCopyableValue) {
    ATF1502Device copy("");
    {
        const ATF1502Device original("TQFP44");
        // The original is destroyed before the copy is read, so the checks pass only if the copy
        // holds its own data.
        copy = original;
    }
    EXPECT_EQ(copy.packageName(), "TQFP44");
    EXPECT_EQ(copy.macrocellAtPin(42)->number, 1);
    EXPECT_EQ(copy.globalClearPin(), 39);
    // Through the DeviceModel base the copy answers as the TQFP44 device does, with clock 1 at pin
    // 37.
    const DeviceModel& model = copy;
    EXPECT_EQ(model.globalClockPin(1), 37);
}

}  // namespace
