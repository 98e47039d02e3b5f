// The GAL20V8B subset check walks each equation's expressions for undefined
// names and registered-mode use of pins 1 and 13, then searches the outputs
// for combinational feedback. It walks a shared subtree once where a walk of
// the expanded tree would list its outputs once per use. The check as a walk
// of the tree that lists every occurrence is kept here as the reference, and
// both must give the same verdict on random designs with shared subtrees.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "devices/gal_devices.h"
#include "frontend/design_builders.h"
#include "ir/design.h"

namespace {

// Steps after the pin checks, on a design that passes them: every OUTPUT
// that each equation target reads, once per occurrence, then a depth-first
// search of those lists.
std::string referenceVerdict(const Design& design, bool registeredMode) {
    std::unordered_map<std::string, const PinDecl*> pinsByName;
    for (const PinDecl& pin : design.pins) pinsByName.emplace(pin.name, &pin);
    std::unordered_map<std::string, std::vector<std::string>> reads;
    std::function<void(const ExpressionPtr&, const std::string&)> collect = [&](const ExpressionPtr& e,
                                                                                const std::string& target) {
        if (!e) return;
        if (e->kind != ExpressionKind::Signal) {
            collect(e->left, target);
            collect(e->right, target);
            return;
        }
        const auto found = pinsByName.find(e->name);
        if (found == pinsByName.end()) throw std::runtime_error("Undefined signal '" + e->name + "'");
        const PinDecl& pin = *found->second;
        if (registeredMode && (pin.number == 1 || pin.number == 13)) {
            throw std::runtime_error("GAL20V8B: clock/OE data use is not supported in registered mode");
        }
        if (pin.direction == PinDirection::OUTPUT) reads[target].push_back(pin.name);
    };
    std::unordered_set<std::string> done;
    std::unordered_set<std::string> onPath;
    std::function<void(const std::string&)> search = [&](const std::string& name) {
        if (done.contains(name)) return;
        const auto pin = pinsByName.find(name);
        if (pin != pinsByName.end() && pin->second->registered) return;
        if (!onPath.insert(name).second) {
            throw std::runtime_error("GAL20V8B: combinational feedback cycle at '" + name + "'");
        }
        for (const std::string& read : reads[name]) search(read);
        onPath.erase(name);
        done.insert(name);
    };
    try {
        for (const Equation& equation : design.equations) collect(equation.expr, equation.target);
        for (const OeEquation& equation : design.oeEquations) collect(equation.expr, equation.target);
        for (const Equation& equation : design.equations) search(equation.target);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

struct RandomDesign {
    Design design;
    bool registeredMode = false;
};

// Inputs a, b, c, two to seven outputs (some registered in registered mode,
// some with an OE product), one equation for each output and a few more for
// undeclared targets, over a pool of subtrees that the later ones share.
RandomDesign randomDesign(std::mt19937& random) {
    auto below = [&random](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    RandomDesign made;
    Design& design = made.design;
    design.device = "GAL20V8B";
    design.galMode = "AUTO";
    made.registeredMode = below(3) == 0;
    std::vector<std::string> names = {"a", "b", "c"};
    design.pins = {pin(2, "a", PinDirection::INPUT), pin(3, "b", PinDirection::INPUT),
                   pin(4, "c", PinDirection::INPUT)};
    if (made.registeredMode) {
        design.galMode = "REGISTERED";
        PinDecl clock = pin(1, "clk", PinDirection::INPUT);
        clock.clock = ClockSource::GCLK1;
        PinDecl enable = pin(13, "oe_n", PinDirection::INPUT);
        enable.globalOe = GlobalOeSource::GOE1;
        design.pins.push_back(clock);
        design.pins.push_back(enable);
    }
    std::vector<std::string> outputs;
    for (std::size_t i = 0, count = 2 + below(6); i < count; ++i) {
        PinDecl output = pin(static_cast<std::int32_t>(14 + i), "o" + std::to_string(i), PinDirection::OUTPUT);
        if (made.registeredMode && below(4) == 0) {
            output.registered = true;
            output.clock = ClockSource::GCLK1;
            output.oe = OutputEnable::OE1;
        } else if (below(4) == 0) {
            output.oe = OutputEnable::PRODUCT;
        }
        design.pins.push_back(output);
        outputs.push_back(output.name);
        names.push_back(output.name);
    }

    auto leaf = [&]() -> ExpressionPtr {
        if (below(60) == 0) return Expression::signal("u");
        if (made.registeredMode && below(60) == 0) return Expression::signal(below(2) ? "clk" : "oe_n");
        if (below(15) == 0) return Expression::constant(below(2) == 0);
        return Expression::signal(names[below(names.size())]);
    };
    std::vector<ExpressionPtr> pool;
    for (int i = 0; i < 4; ++i) pool.push_back(leaf());
    auto pick = [&]() { return below(3) == 0 ? leaf() : pool[below(pool.size())]; };
    for (std::size_t i = 0, count = 3 + below(12); i < count; ++i) {
        const std::size_t choice = below(10);
        if (choice < 2) {
            pool.push_back(Expression::unary(ExpressionKind::Not, pick()));
        } else if (choice < 4) {
            const ExpressionPtr operand = pick();
            pool.push_back(Expression::binary(ExpressionKind::And, operand, operand));
        } else {
            const ExpressionKind kind = choice < 7 ? ExpressionKind::And : choice < 9 ? ExpressionKind::Or
                                                                                      : ExpressionKind::Xor;
            pool.push_back(Expression::binary(kind, pick(), pick()));
        }
    }
    auto expression = [&]() { return below(4) == 0 ? leaf() : pool[below(pool.size())]; };
    for (const std::string& output : outputs) design.equations.push_back({output, expression()});
    for (std::size_t i = 0, count = below(4); i < count; ++i) {
        design.equations.insert(design.equations.begin() + below(design.equations.size() + 1),
                                {below(2) ? "q" : "r", expression()});
    }
    for (const PinDecl& output : design.pins) {
        if (output.oe == OutputEnable::PRODUCT || below(8) == 0) {
            design.oeEquations.push_back({output.name, expression()});
        }
    }
    return made;
}

TEST(GalSubsetCheck, GAL20V8VerdictOfTheWalkOfEveryOccurrence) {
    std::mt19937 random(3102);
    std::unordered_map<std::string, int> verdicts;
    for (int i = 0; i < 6000; ++i) {
        const RandomDesign made = randomDesign(random);
        const std::string expected = referenceVerdict(made.design, made.registeredMode);
        const std::string kind = expected.substr(0, expected.find('\''));
        ++verdicts[kind];
        ASSERT_EQ(checkError(&GAL20V8Device::validateSubset, made.design), expected) << "design " << i;
    }
    EXPECT_GT(verdicts[""], 500);
    EXPECT_GT(verdicts["GAL20V8B: combinational feedback cycle at "], 500);
    EXPECT_GT(verdicts["Undefined signal "], 100);
    EXPECT_GT(verdicts["GAL20V8B: clock/OE data use is not supported in registered mode"], 100);
}

}  // namespace
