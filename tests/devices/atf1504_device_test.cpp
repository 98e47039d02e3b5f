/*
 * Checks ATF1504Device against the 64-row data-sheet macrocell table in kRows for PLCC44, TQFP44,
 * PLCC84 and TQFP100. As for the ATF1502, kPackages pairs each package with a pointer to its Row
 * pin column and with its expected pin lists, global pins and power-down pins, and several tests
 * loop over it. The 44-pin packages leave half the macrocells buried with pin 0, and TQFP100 has
 * pins in no class, so several checks handle those cases; other tests cover package parsing, JTAG,
 * cascade sources, quarantine and copying.
 */
#include "devices/atf1504_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "devices/atf1504_tables.h"
#include "pin_classes.h"

namespace {

// One macrocell: its number, its LAB and its pin in each of the four packages.
struct Row {
    std::int32_t number, lab, plcc44, tqfp44, plcc84, tqfp100;
};

// The device's macrocell table as the data sheet lists it (0 = buried).
const std::vector<Row> kRows = {
    // number, lab, PLCC44, TQFP44, PLCC84, TQFP100
    {1, 0, 12, 6, 22, 14},
    {2, 0, 0, 0, 21, 13},
    {3, 0, 11, 5, 20, 12},
    {4, 0, 9, 3, 18, 10},
    {5, 0, 8, 2, 17, 9},
    {6, 0, 0, 0, 16, 8},
    {7, 0, 0, 0, 15, 6},
    {8, 0, 7, 1, 14, 4},
    {9, 0, 0, 0, 12, 100},
    {10, 0, 0, 0, 11, 99},
    {11, 0, 6, 44, 10, 98},
    {12, 0, 0, 0, 9, 97},
    {13, 0, 0, 0, 8, 96},
    {14, 0, 5, 43, 6, 94},
    {15, 0, 0, 0, 5, 93},
    {16, 0, 4, 42, 4, 92},
    {17, 1, 21, 15, 41, 37},
    {18, 1, 0, 0, 40, 36},
    {19, 1, 20, 14, 39, 35},
    {20, 1, 19, 13, 37, 33},
    {21, 1, 18, 12, 36, 32},
    {22, 1, 0, 0, 35, 31},
    {23, 1, 0, 0, 34, 30},
    {24, 1, 17, 11, 33, 29},
    {25, 1, 16, 10, 31, 25},
    {26, 1, 0, 0, 30, 23},
    {27, 1, 0, 0, 29, 21},
    {28, 1, 0, 0, 28, 20},
    {29, 1, 0, 0, 27, 19},
    {30, 1, 14, 8, 25, 17},
    {31, 1, 0, 0, 24, 16},
    {32, 1, 13, 7, 23, 15},
    {33, 2, 24, 18, 44, 40},
    {34, 2, 0, 0, 45, 41},
    {35, 2, 25, 19, 46, 42},
    {36, 2, 26, 20, 48, 44},
    {37, 2, 27, 21, 49, 45},
    {38, 2, 0, 0, 50, 46},
    {39, 2, 0, 0, 51, 47},
    {40, 2, 28, 22, 52, 48},
    {41, 2, 29, 23, 54, 52},
    {42, 2, 0, 0, 55, 54},
    {43, 2, 0, 0, 56, 56},
    {44, 2, 0, 0, 57, 57},
    {45, 2, 0, 0, 58, 58},
    {46, 2, 31, 25, 60, 60},
    {47, 2, 0, 0, 61, 61},
    {48, 2, 32, 26, 62, 62},
    {49, 3, 33, 27, 63, 63},
    {50, 3, 0, 0, 64, 64},
    {51, 3, 34, 28, 65, 65},
    {52, 3, 36, 30, 67, 67},
    {53, 3, 37, 31, 68, 68},
    {54, 3, 0, 0, 69, 69},
    {55, 3, 0, 0, 70, 71},
    {56, 3, 38, 32, 71, 73},
    {57, 3, 39, 33, 73, 75},
    {58, 3, 0, 0, 74, 76},
    {59, 3, 0, 0, 75, 79},
    {60, 3, 0, 0, 76, 80},
    {61, 3, 0, 0, 77, 81},
    {62, 3, 40, 34, 79, 83},
    {63, 3, 0, 0, 80, 84},
    {64, 3, 41, 35, 81, 85},
};

// Extends the ATF1502 form with a pin count, the pins that belong to no class, and the power-down
// pins expected for arguments 1 and 2.
struct PackageCase {
    const char* package;
    std::int32_t pinCount;
    std::int32_t Row::*pinColumn;
    std::vector<std::int32_t> dedicated, power, jtag, unusable;
    GlobalPins globals;
    std::int32_t pd1, pd2;
};

// The power-down pins are the macrocell 3 and 35 pins of each column, PLCC44 11 and 25 or TQFP100
// 12 and 42; only TQFP100 lists unusable pins.
const std::vector<PackageCase> kPackages = {
    {"PLCC44", 44, &Row::plcc44, {1, 2, 43, 44}, {3, 10, 15, 22, 23, 30, 35, 42},
     {7, 13, 32, 38}, {}, {43, 2, 41, 44, 2, 0, 1}, 11, 25},
    {"TQFP44", 44, &Row::tqfp44, {39, 40, 37, 38}, {4, 9, 16, 17, 24, 29, 36, 41},
     {1, 7, 26, 32}, {}, {37, 40, 35, 38, 40, 0, 39}, 5, 19},
    {"PLCC84", 84, &Row::plcc84, {1, 2, 83, 84},
     {3, 7, 13, 19, 26, 32, 38, 42, 43, 47, 53, 59, 66, 72, 78, 82}, {14, 23, 62, 71}, {},
     {83, 2, 81, 84, 2, 0, 1}, 20, 46},
    {"TQFP100", 100, &Row::tqfp100, {89, 90, 87, 88},
     {3, 11, 18, 26, 34, 38, 39, 43, 51, 59, 66, 74, 82, 86, 91, 95}, {4, 15, 62, 73},
     {1, 2, 5, 7, 22, 24, 27, 28, 49, 50, 53, 55, 70, 72, 77, 78},
     {87, 90, 85, 88, 90, 0, 89}, 12, 42},
};

// The pin of each macrocell in table order, 0 for buried ones.
std::vector<std::int32_t> column(std::int32_t Row::*pinColumn) {
    std::vector<std::int32_t> pins;
    for (const auto& row : kRows) pins.push_back(row.*pinColumn);
    return pins;
}

TEST(ATF1504Device, MacrocellTableOfEachPackage) {
    for (const auto& p : kPackages) {
        SCOPED_TRACE(p.package);
        const ATF1504Device device(p.package);
        EXPECT_EQ(device.package(), p.package);
        ASSERT_EQ(device.macrocells().size(), kRows.size());
        for (std::size_t i = 0; i < kRows.size(); ++i) {
            const Row& row = kRows[i];
            // Buried macrocells are expected with pin 0, and the fields other than the pin do not
            // depend on the package.
            const ATF1504MacrocellInfo expected{row.number, row.lab, row.*p.pinColumn,
                                                600 + row.number, 300 + row.number, 5};
            EXPECT_EQ(device.macrocells()[i], expected) << "MC" << row.number;
        }
    }
}

TEST(ATF1504Device, EveryPinHasItsClass) {
    for (const auto& p : kPackages) {
        SCOPED_TRACE(p.package);
        const ATF1504Device device(p.package);
        EXPECT_EQ(device.pinCount(), p.pinCount);
        EXPECT_EQ(device.packageName(), p.package);
        const std::string expected =
            classesFromLists(p.pinCount, column(p.pinColumn), p.dedicated, p.power, p.jtag);
        // Every pin is exactly one of macrocell pin, dedicated input or power
        // pin, except the unusable TQFP100 pins, which are none.
        EXPECT_EQ(expected.find('?'), std::string::npos) << expected;
        // Only '?' is ruled out above, since TQFP100 has pins in no list; this loop ties each '-'
        // to the package's unusable list, which is empty for the other three packages.
        for (std::int32_t pin = 1; pin <= p.pinCount; ++pin) {
            const bool unusable =
                std::find(p.unusable.begin(), p.unusable.end(), pin) != p.unusable.end();
            EXPECT_EQ(expected[pin - 1] == '-', unusable) << "pin " << pin;
        }
        EXPECT_EQ(pinClasses(device), expected);
        EXPECT_EQ(globalPins(device), p.globals);
        // outputEnable1Pin must agree with the goe1 value among the expected global pins.
        EXPECT_EQ(device.outputEnable1Pin(), p.globals.goe1);
    }
}

TEST(ATF1504Device, MacrocellAtPinBothWays) {
    for (const auto& p : kPackages) {
        SCOPED_TRACE(p.package);
        const ATF1504Device device(p.package);
        for (const auto& row : kRows) {
            const std::int32_t pin = row.*p.pinColumn;
            // Buried macrocells have no pin to look up.
            if (pin == 0) continue;
            const auto found = device.macrocellAtPin(pin);
            ASSERT_TRUE(found.has_value()) << "MC" << row.number;
            EXPECT_EQ(found->number, row.number);
        }
        // Sweeps from -1 to two past the last pin: a macrocell is found exactly where isIoPin is
        // true, and it reports the pin asked for.
        for (std::int32_t pin = -1; pin <= p.pinCount + 2; ++pin) {
            const auto found = device.macrocellAtPin(pin);
            EXPECT_EQ(found.has_value(), device.isIoPin(pin)) << "pin " << pin;
            if (found) {
                EXPECT_EQ(found->pin, pin);
            }
        }
    }
}

TEST(ATF1504Device, BuriedMacrocellsOnlyIn44PinPackages) {
    for (const auto& p : kPackages) {
        SCOPED_TRACE(p.package);
        const ATF1504Device device(p.package);
        const auto buried = std::count_if(device.macrocells().begin(), device.macrocells().end(),
                                          [](const ATF1504MacrocellInfo& mc) { return mc.pin == 0; });
        // Each 44-pin package buries eight macrocells in every LAB, 32 in all, while PLCC84 and
        // TQFP100 give all 64 a pin.
        EXPECT_EQ(buried, p.pinCount == 44 ? 32 : 0);
        // The buried rows carry pin 0, which still names no macrocell.
        EXPECT_FALSE(device.macrocellAtPin(0).has_value());
        EXPECT_FALSE(device.isIoPin(0));
    }
    const ATF1504Device plcc44("PLCC44");
    // In PLCC44 macrocell 2 is buried, while macrocell 1 is at pin 12.
    EXPECT_EQ(plcc44.macrocells()[1].pin, 0);
    EXPECT_EQ(plcc44.macrocellAtPin(12)->number, 1);
}

TEST(ATF1504Device, ArgumentsOutsideThePackageAnswerNothing) {
    for (const auto& p : kPackages) {
        SCOPED_TRACE(p.package);
        const ATF1504Device device(p.package);
        expectOutsideArgumentsAnswerNothing(device);
        // The first pin past the package differs per package, so it is taken from pinCount.
        for (std::int32_t pin : {0, -1, p.pinCount + 1, INT32_MIN, INT32_MAX})
            EXPECT_FALSE(device.macrocellAtPin(pin).has_value()) << "pin " << pin;
    }
}

TEST(ATF1504Device, PowerDownPins) {
    for (const auto& p : kPackages) {
        SCOPED_TRACE(p.package);
        const ATF1504Device device(p.package);
        EXPECT_EQ(device.powerDownPin(1), p.pd1);
        // Every argument other than 1, including 0, negatives and 3, gives the second power-down
        // pin.
        for (std::int32_t n : {2, 0, -1, 3, INT32_MAX}) EXPECT_EQ(device.powerDownPin(n), p.pd2);
        // PD1 and PD2 are the pins of macrocells 3 and 35.
        EXPECT_EQ(device.macrocellAtPin(p.pd1)->number, 3);
        EXPECT_EQ(device.macrocellAtPin(p.pd2)->number, 35);
    }
}

TEST(ATF1504Device, NamedPinsAreMacrocellPins) {
    for (const auto& p : kPackages) {
        SCOPED_TRACE(p.package);
        const ATF1504Device device(p.package);
        // GCLK3 is the pin of macrocell 64, an I/O pin in every package.
        EXPECT_EQ(device.macrocellAtPin(device.globalClockPin(3))->number, 64);
        EXPECT_FALSE(device.isDedicatedInputPin(device.globalClockPin(3)));
        // The JTAG port sits on the same four macrocells in every package.
        std::vector<std::int32_t> jtagMacrocells;
        // JTAG pins are mapped to macrocell numbers and sorted, so the comparison ignores pin
        // order.
        for (std::int32_t pin = 1; pin <= p.pinCount; ++pin)
            if (device.isJtagPin(pin)) jtagMacrocells.push_back(device.macrocellAtPin(pin)->number);
        std::sort(jtagMacrocells.begin(), jtagMacrocells.end());
        EXPECT_EQ(jtagMacrocells, std::vector<std::int32_t>(ATF1504Device::kJtagMacrocells.begin(),
                                                            ATF1504Device::kJtagMacrocells.end()));
    }
}

TEST(ATF1504Device, JtagMacrocells) {
    const ATF1504Device device("");
    for (std::int32_t mc = -1; mc <= 66; ++mc) {
        // Macrocells 8, 32, 48 and 56 sit at PLCC44 pins 7, 13, 32 and 38, the JTAG list given for
        // that package.
        const bool jtag = mc == 8 || mc == 32 || mc == 48 || mc == 56;
        EXPECT_EQ(device.isJtagMacrocell(mc), jtag) << "MC" << mc;
    }
}

TEST(ATF1504Device, EmptyPackageIsPlcc84) {
    // Unlike the ATF1502, an empty package text selects PLCC84, the 84-pin package.
    const ATF1504Device device("");
    EXPECT_EQ(device.package(), "PLCC84");
    EXPECT_EQ(device.packageName(), "PLCC84");
    EXPECT_EQ(device.pinCount(), 84);
    EXPECT_EQ(device.macrocells(), ATF1504Device("PLCC84").macrocells());
}

TEST(ATF1504Device, RefusesEveryOtherPackageText) {
    // Names must match exactly in case and spacing; near names and other packages are refused with
    // one message naming the four accepted ones.
    for (const char* text : {"plcc84", "Plcc44", "PLCC84 ", " TQFP100", "TQFP100\n", "PLCC68",
                             "TQFP", "PQFP100", "DIP24", " "}) {
        try {
            ATF1504Device device(text);
            ADD_FAILURE() << "accepted '" << text << "'";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(),
                         "ATF1504AS/ASV PACKAGE must be PLCC44, TQFP44, PLCC84 or TQFP100")
                << text;
        }
    }
}

// Structure of the data-sheet table the tests above rely on.
TEST(ATF1504Device, TableStructure) {
    for (std::size_t i = 0; i < kRows.size(); ++i) {
        const Row& row = kRows[i];
        EXPECT_EQ(row.number, static_cast<std::int32_t>(i) + 1);
        // LABs hold sixteen macrocells each: macrocell 17 is in LAB 1 and macrocell 64 in LAB 3.
        EXPECT_EQ(row.lab, (row.number - 1) / 16);
        // TQFP44 pins follow PLCC44 pins six pads behind; buried in both.
        EXPECT_EQ(row.tqfp44, tqfp44PinFromPlcc44(row.plcc44)) << "MC" << row.number;
    }
    const auto& plcc = atf1504::kPlcc44;
    const auto& tqfp = atf1504::kTqfp44;
    // The fixed pins follow the same six-pad shift; unlike the ATF1502 check, goe6 is not in the
    // field list here.
    EXPECT_EQ(mappedToTqfp44(plcc.powerPins), sorted(tqfp.powerPins));
    EXPECT_EQ(mappedToTqfp44(plcc.jtagPins), sorted(tqfp.jtagPins));
    for (auto field : {&AtfPackagePins::gclk1, &AtfPackagePins::gclk2, &AtfPackagePins::gclk3,
                       &AtfPackagePins::goe1, &AtfPackagePins::gclr})
        EXPECT_EQ(tqfp44PinFromPlcc44(plcc.*field), tqfp.*field);
}

TEST(ATF1504Device, CascadeChainsOfEight) {
    const ATF1504Device device("");
    struct Case { std::int32_t mc, source; };
    // Chains of eight start at 1, 9, 17 and so on up to 57 with source 0, while 65 and numbers
    // below 1 give -1.
    const Case cases[] = {
        {-1, -1}, {0, -1}, {1, 0},   {2, 1},   {8, 7},   {9, 0},   {17, 0},  {25, 0},
        {33, 0},  {34, 33}, {41, 0}, {49, 0},  {56, 55}, {57, 0},  {64, 63}, {65, -1},
        {INT32_MIN, -1}, {INT32_MAX, -1},
    };
    for (const auto& c : cases) EXPECT_EQ(device.cascadeSourceOf(c.mc), c.source) << "MC" << c.mc;
}

TEST(ATF1504Device, NoMacrocellIsQuarantined) {
    const ATF1504Device device("");
    // The list covers the JTAG macrocells 8, 32, 48 and 56 and numbers outside 1 to 64, and none
    // of them is quarantined.
    for (std::int32_t mc : {INT32_MIN, -1, 0, 1, 8, 32, 48, 56, 64, 65, INT32_MAX})
        EXPECT_FALSE(device.isQuarantined(mc)) << "MC" << mc;
}

TEST(ATF1504Device, IsAnOrdinaryCopyableValue) {
    ATF1504Device copy("");
    {
        const ATF1504Device original("TQFP100");
        // The original is destroyed before the copy is read, so the checks hold only if the copy
        // carries its own data.
        copy = original;
    }
    EXPECT_EQ(copy.packageName(), "TQFP100");
    EXPECT_EQ(copy.pinCount(), 100);
    // The expected values come from the TQFP100 rows: macrocell 1 at pin 14, power-down pin 1 at
    // 12 and clock 1 at pin 87.
    EXPECT_EQ(copy.macrocellAtPin(14)->number, 1);
    EXPECT_EQ(copy.powerDownPin(1), 12);
    const DeviceModel& model = copy;
    EXPECT_EQ(model.globalClockPin(1), 87);
}

}  // namespace
