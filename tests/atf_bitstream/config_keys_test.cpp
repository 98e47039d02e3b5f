#include "atf_bitstream/config_keys.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "frontend/parse_helpers.h"

namespace {

TEST(ConfigKeys, ClockPinNames) {
    for (const char* name : {"CLK1", "CLK2", "CLK3"}) EXPECT_TRUE(isClockPinName(name)) << name;
    for (const char* name : {"clk1", "CLK4", "CLK0", "CLK10", "CLK", "GCLK1", "", "CLK1 "}) {
        EXPECT_FALSE(isClockPinName(name)) << name;
    }
}

TEST(ConfigKeys, MacrocellOptionKeys) {
    const struct {
        const char* option;
        const char* value;
        const char* key;
    } cases[] = {
        // Every value that the CONFIG check accepts.
        {"SLEW", "FAST", "slew_rate:fast"},
        {"SLEW", "SLOW", "slew_rate:slow"},
        {"DRIVER", "OPEN_DRAIN", "output_driver:open_drain"},
        {"DRIVER", "PUSH_PULL", "output_driver:push_pull"},
        {"LOW_POWER", "ON", "low_power:on"},
        {"LOW_POWER", "OFF", "low_power:off"},
        {"STORAGE", "DFF", "storage:dff"},
        {"STORAGE", "LATCH", "storage:latch"},
        {"GLOBAL_OE", "GOE1", "oe_mux:GOE1"},
        {"GLOBAL_OE", "GOE6", "oe_mux:GOE6"},
        // Only the value of a macrocell option is lower-cased, and only A to Z.
        {"DRIVER", "Open_Drain", "output_driver:open_drain"},
        {"GLOBAL_OE", "goe3", "oe_mux:goe3"},
        {"SLEW", "F4\xC3\x89_X", "slew_rate:f4\xC3\x89_x"},
        // Options compare exactly; anything else falls to the storage field.
        {"Slew", "FAST", "storage:fast"},
        {"global_oe", "GOE1", "storage:goe1"},
        {"SLEW", "", "slew_rate:"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(macrocellOptionKey(ConfigEntry{"Q", c.option, c.value}), c.key) << c.option << " " << c.value;
    }
}

// A design with one INPUT pin EN on `pin`.
Design inputDesign(const std::string& device, const std::string& package, int pin) {
    std::string source = "DEVICE " + device + "\n";
    if (!package.empty()) source += "PACKAGE " + package + "\n";
    return parseSource(source + "PIN " + std::to_string(pin) + " EN INPUT\n");
}

TEST(ConfigKeys, InputPadsAreNamedThroughThePackage) {
    const struct {
        const char* device;
        const char* package;
        int pin;
        const char* name;
    } cases[] = {
        // The dedicated pins of every device and package.
        {"ATF1502AS", "", 1, "R_PAD"},        {"ATF1502AS", "", 2, "C2_PAD"},
        {"ATF1502AS", "", 43, "C1_PAD"},      {"ATF1502ASV", "PLCC44", 44, "E1_PAD"},
        {"ATF1502AS", "TQFP44", 39, "R_PAD"}, {"ATF1502AS", "TQFP44", 40, "C2_PAD"},
        {"ATF1502AS", "TQFP44", 37, "C1_PAD"}, {"ATF1502AS", "TQFP44", 38, "E1_PAD"},
        {"ATF1504AS", "PLCC44", 1, "R_PAD"},  {"ATF1504AS", "PLCC44", 2, "C2_PAD"},
        {"ATF1504AS", "PLCC44", 43, "C1_PAD"}, {"ATF1504AS", "PLCC44", 44, "E1_PAD"},
        {"ATF1504AS", "TQFP44", 39, "R_PAD"}, {"ATF1504AS", "TQFP44", 40, "C2_PAD"},
        {"ATF1504AS", "TQFP44", 37, "C1_PAD"}, {"ATF1504AS", "TQFP44", 38, "E1_PAD"},
        {"ATF1504AS", "", 1, "R_PAD"},        {"ATF1504AS", "", 2, "C2_PAD"},
        {"ATF1504AS", "", 83, "C1_PAD"},      {"ATF1504ASV", "PLCC84", 84, "E1_PAD"},
        {"ATF1504AS", "TQFP100", 89, "R_PAD"}, {"ATF1504AS", "TQFP100", 90, "C2_PAD"},
        {"ATF1504AS", "TQFP100", 87, "C1_PAD"}, {"ATF1504AS", "TQFP100", 88, "E1_PAD"},
        // Macrocell pads carry the macrocell number, not the pin number; the
        // pins of GCLK3 and of the ATF1502's GOE6 are macrocell pads.
        {"ATF1502AS", "", 4, "M1_PAD"},       {"ATF1502AS", "", 41, "M17_PAD"},
        {"ATF1502AS", "", 34, "M23_PAD"},     {"ATF1502AS", "TQFP44", 42, "M1_PAD"},
        {"ATF1502AS", "TQFP44", 43, "M2_PAD"}, {"ATF1504AS", "", 44, "M33_PAD"},
        {"ATF1504AS", "", 81, "M64_PAD"},     {"ATF1504AS", "PLCC44", 41, "M64_PAD"},
        {"ATF1504AS", "TQFP100", 85, "M64_PAD"}, {"ATF1504AS", "TQFP100", 14, "M1_PAD"},
    };
    for (const auto& c : cases) {
        const Design design = inputDesign(c.device, c.package, c.pin);
        EXPECT_EQ(globalOeSourceName(design, FitResult{}, "EN"), c.name)
            << c.device << " " << c.package << " pin " << c.pin;
    }
}

TEST(ConfigKeys, PlacedSignalsAreNamedByTheirFeedback) {
    const Design design = inputDesign("ATF1504AS", "", 84);
    FitResult fit;
    fit.placements = {{"Y", 0, 7, 0}, {"EN", 0, 64, 3}, {"EN", 0, 12, 0}};
    EXPECT_EQ(globalOeSourceName(design, fit, "Y"), "MC7_FB");
    // The first placement wins, and a placement wins over the INPUT pin.
    EXPECT_EQ(globalOeSourceName(design, fit, "EN"), "MC64_FB");
}

TEST(ConfigKeys, OnlyInputPinsThatYieldAPadName) {
    // Pin 3 is no macrocell pin of the PLCC84; the second EN on pin 44 is.
    EXPECT_EQ(globalOeSourceName(parseSource("DEVICE ATF1504AS PIN 3 EN INPUT PIN 44 EN INPUT"), FitResult{}, "EN"),
              "M33_PAD");
    // An OUTPUT of that name is skipped.
    EXPECT_EQ(globalOeSourceName(parseSource("DEVICE ATF1502AS PIN 4 EN OUTPUT PIN 5 EN INPUT"), FitResult{}, "EN"),
              "M2_PAD");

    const char* failing[] = {
        "DEVICE ATF1504AS PIN 4 A INPUT",               // no pin of that name
        "DEVICE ATF1504AS PIN 4 EN OUTPUT",             // only an OUTPUT
        "DEVICE ATF1504AS PIN 3 EN INPUT",              // a pin without a pad name
        "DEVICE ATF1502AS PACKAGE TQFP44 PIN 4 en INPUT",  // names compare exactly
    };
    for (const char* source : failing) {
        try {
            globalOeSourceName(parseSource(source), FitResult{}, "EN");
            ADD_FAILURE() << source;
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Global OE source has no fitted driver: EN") << source;
        }
    }
}

}  // namespace
