// The three GAL device classes: their pin answers and subset checks
// (src/devices) and, as static members, their back-end operations (defined in
// src/gal).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/device_model.h"
#include "ir/design.h"
#include "ir/hash_key.h"
#include "ir/sop.h"

struct Netlist;
struct NetlistPin;

// Operating mode of the GAL16V8B and GAL20V8B.
enum class GalMode : std::int32_t { SIMPLE = 0, COMPLEX = 1, REGISTERED = 2 };

// A GAL fuse array: exactly the device's fuse count of bits.
using GalFuseArray = std::vector<bool>;
// Signal name to its netlist pin (the first pin of that name).
using GalPinMap = NameMap<std::string, NetlistPin>;
// Signal name to the even AND-array column that carries it.
using GalColumnMap = NameMap<std::string, std::int32_t>;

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

    // --- subset check (src/devices) ---
    static void validateSubset(const Design& design);

    // --- modes, encoding and JEDEC (src/gal) ---
    static GalFuseArray encode(const Netlist& netlist);
    static std::string toJedec(const GalFuseArray& fuses);
    static std::string tryMode(const Netlist& netlist, GalMode mode);
    static std::string checkRoutes(const GalPinMap& pins, GalMode mode, const SumOfProducts& sum);
    static void encodeTerms(GalFuseArray& fuses, const GalColumnMap& columns, const SumOfProducts& sum,
                            std::int32_t firstFuse, std::int32_t maxTerms);
    static std::string modeName(const GalFuseArray& fuses);
    static std::string writeJedec(const GalFuseArray& fuses, const std::string& modeName);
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

    // --- NODE lowering (src/gal) ---
    static Design lowerNodes(const Design& design);
    // --- subset check (src/devices) ---
    static void validateSubset(const Design& design);
    // What the subset check knows while it walks the equations: the pins by
    // name, the mode, and the expressions of each equation target.
    struct DependencyScan;
    static void collectDependencies(const ExpressionPtr& expr, const std::string& target, DependencyScan& scan);

    // --- modes, encoding and JEDEC (src/gal) ---
    static GalFuseArray encode(const Netlist& netlist);
    static std::string toJedec(const GalFuseArray& fuses);
    static std::string tryMode(const Netlist& netlist, GalMode mode);
    static std::string checkRoutes(const GalPinMap& pins, GalMode mode, const SumOfProducts& sum);
    static void encodeTerms(GalFuseArray& fuses, const GalColumnMap& columns, const SumOfProducts& sum,
                            std::int32_t firstFuse, std::int32_t maxTerms);
    static std::string modeName(const GalFuseArray& fuses);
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

    // --- subset check (src/devices) ---
    static void validateSubset(const Design& design);

    // --- encoding and JEDEC (src/gal) ---
    static GalFuseArray encode(const Netlist& netlist);
    static std::string toJedec(const GalFuseArray& fuses);
    static void encodeTerms(GalFuseArray& fuses, const GalPinMap& pins, const SumOfProducts& sum,
                            std::int32_t firstRow, std::int32_t maxTerms);
    static std::string writeJedec(const GalFuseArray& fuses);
};
