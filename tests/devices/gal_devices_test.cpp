/*
 * Checks the three GAL models against one table of expected facts: pin count, package name, a
 * class string for every pin, and the global pins. pinClasses and globalPins from pin_classes.h
 * turn a model into comparable values. Further tests check that out-of-range arguments answer
 * nothing, that no GAL reports a JTAG pin, and where the output-enable input sits.
 */
#include "devices/gal_devices.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pin_classes.h"

namespace {

// One row per GAL model, and the model is shared so the vector can be copied.
struct GalCase {
    const char* device;
    std::shared_ptr<const DeviceModel> model;
    std::int32_t pinCount;
    const char* package;
    // Pin 1 first.
    const char* classes;
    // The fourth value is 11 or 13 for the V8 parts, which is the pin that
    // globalOutputEnablePin(1) reports in the last test.
    GlobalPins globals;
};

std::vector<GalCase> galCases() {
    return {
        {"GAL16V8B", std::make_shared<GAL16V8Device>(), 20, "DIP20",
         "DDDDDDDDDPDIIIIIIIIP", {1, 0, 0, 11, 0, 0, 0}},
        {"GAL20V8B", std::make_shared<GAL20V8Device>(), 24, "DIP24",
         "DDDDDDDDDDDPDDIIIIIIIIDP", {1, 0, 0, 13, 0, 0, 0}},
        {"GAL22V10B", std::make_shared<GAL22V10Device>(), 24, "DIP24",
         "DDDDDDDDDDDPDIIIIIIIIIIP", {1, 0, 0, 0, 0, 0, 0}},
    };
}

TEST(GalDevices, EveryPinHasItsClass) {
    for (const auto& c : galCases()) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(c.model->pinCount(), c.pinCount);
        EXPECT_EQ(c.model->packageName(), c.package);
        EXPECT_EQ(pinClasses(*c.model), c.classes);
    }
}

TEST(GalDevices, GlobalPins) {
    for (const auto& c : galCases()) {
        SCOPED_TRACE(c.device);
        EXPECT_EQ(globalPins(*c.model), c.globals);
    }
}

TEST(GalDevices, ArgumentsOutsideThePackageAnswerNothing) {
    for (const auto& c : galCases()) {
        SCOPED_TRACE(c.device);
        expectOutsideArgumentsAnswerNothing(*c.model);
    }
}

TEST(GalDevices, NoGalHasJtagPins) {
    for (const auto& c : galCases()) {
        // Every pin from 1 to the pin count must answer false.
        for (std::int32_t pin = 1; pin <= c.pinCount; ++pin) EXPECT_FALSE(c.model->isJtagPin(pin));
    }
}

// The global output-enable pin must also be classed as a dedicated input.
TEST(GalDevices, OutputEnableInputIsADedicatedInput) {
    const GAL16V8Device gal16;
    EXPECT_TRUE(gal16.isDedicatedInputPin(11));
    EXPECT_EQ(gal16.globalOutputEnablePin(1), 11);
    const GAL20V8Device gal20;
    EXPECT_TRUE(gal20.isDedicatedInputPin(13));
    EXPECT_EQ(gal20.globalOutputEnablePin(1), 13);
}

}  // namespace
