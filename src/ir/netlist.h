// The result of logic synthesis: everything the back ends need, as minimised
// sums of products. Built once by buildNetlist and never changed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ir/design.h"
#include "ir/sop.h"

// One declared pin as the back ends see it. isOutput is an integer here, and PinDecl's
// presetProduct and globalOe have no field of their own.
struct NetlistPin {
    std::string name;
    std::int32_t pin = 0;
    std::int32_t isOutput = 0;
    bool registered = false;
    ClockSource clock = ClockSource::NONE;
    ResetSource reset = ResetSource::NONE;
    bool ceProduct = false;
    OutputEnable oe = OutputEnable::ALWAYS;
};

// One synthesised output, or a NODE when isNode is set. Each of oeLogic, ceLogic, presetLogic and
// resetLogic has its own has flag, and xorOperand has dedicatedXor and xorToggle beside it.
struct NetlistOutput {
    bool fastInput = false;
    std::string name;
    std::int32_t pin = 0;
    bool isNode = false;
    bool registered = false;
    ClockSource clock = ClockSource::NONE;
    ResetSource reset = ResetSource::NONE;
    bool ceProduct = false;
    bool presetProduct = false;
    OutputEnable oe = OutputEnable::ALWAYS;
    SumOfProducts logic;
    SumOfProducts xorOperand;
    bool dedicatedXor = false;
    bool xorToggle = false;
    SumOfProducts oeLogic;
    bool hasOeLogic = false;
    SumOfProducts ceLogic;
    bool hasCeLogic = false;
    SumOfProducts presetLogic;
    bool hasPresetLogic = false;
    SumOfProducts resetLogic;
    bool hasResetLogic = false;
};

// Carries the device, signature, mode, power-down and CONFIG settings alongside the pins and
// outputs; galMode defaults to AUTO, as in Design.
struct Netlist {
    std::vector<ConfigEntry> config;
    std::string device;
    std::uint64_t signature = 0;
    std::string galMode = "AUTO";
    bool signatureDeclared = false;
    bool powerDownPd1 = false;
    bool powerDownPd2 = false;
    std::vector<NetlistPin> pins;
    std::vector<NetlistOutput> outputs;
};
