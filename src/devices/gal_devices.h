// The three GAL device classes: their pin answers (src/devices) and, as static
// members, their back-end operations (defined in src/gal).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/device_model.h"

struct Design;
struct Netlist;

// Operating mode of the GAL16V8B and GAL20V8B.
enum class GalMode : std::int32_t { SIMPLE = 0, COMPLEX = 1, REGISTERED = 2 };

// A GAL fuse array: exactly the device's fuse count of bits.
using GalFuseArray = std::vector<bool>;

class GAL16V8Device : public DeviceModel {
public:
    std::int32_t pinCount() const override;
    std::string_view packageName() const override;
    bool isIoPin(std::int32_t pin) const override;
    bool isDedicatedInputPin(std::int32_t pin) const override;
    bool isPowerPin(std::int32_t pin) const override;
    bool isJtagPin(std::int32_t pin) const override;
    std::int32_t globalClockPin(std::int32_t n) const override;
    std::int32_t globalOutputEnablePin(std::int32_t n) const override;
    std::int32_t globalClearPin() const override;

    // --- subset check (src/gal) ---
    static void validateSubset(const Design& design);

    // --- modes, encoding and JEDEC (src/gal) ---
    static GalFuseArray encode(const Netlist& netlist);
    static std::string toJedec(const GalFuseArray& fuses);
};

class GAL20V8Device : public DeviceModel {
public:
    std::int32_t pinCount() const override;
    std::string_view packageName() const override;
    bool isIoPin(std::int32_t pin) const override;
    bool isDedicatedInputPin(std::int32_t pin) const override;
    bool isPowerPin(std::int32_t pin) const override;
    bool isJtagPin(std::int32_t pin) const override;
    std::int32_t globalClockPin(std::int32_t n) const override;
    std::int32_t globalOutputEnablePin(std::int32_t n) const override;
    std::int32_t globalClearPin() const override;

    // --- NODE lowering and subset check (src/gal) ---
    static Design lowerNodes(const Design& design);
    static void validateSubset(const Design& design);

    // --- modes, encoding and JEDEC (src/gal) ---
    static GalFuseArray encode(const Netlist& netlist);
    static std::string toJedec(const GalFuseArray& fuses);
};

class GAL22V10Device : public DeviceModel {
public:
    std::int32_t pinCount() const override;
    std::string_view packageName() const override;
    bool isIoPin(std::int32_t pin) const override;
    bool isDedicatedInputPin(std::int32_t pin) const override;
    bool isPowerPin(std::int32_t pin) const override;
    bool isJtagPin(std::int32_t pin) const override;
    std::int32_t globalClockPin(std::int32_t n) const override;
    std::int32_t globalOutputEnablePin(std::int32_t n) const override;
    std::int32_t globalClearPin() const override;

    // --- subset check (src/gal) ---
    static void validateSubset(const Design& design);

    // --- encoding and JEDEC (src/gal) ---
    static GalFuseArray encode(const Netlist& netlist);
    static std::string toJedec(const GalFuseArray& fuses);
};
