// The parsed source file: declarations, equations and CONFIG entries, and the
// expression trees of the equations. Plain values; the parser is their writer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum class ExpressionKind : std::int32_t { Signal = 0, Constant = 1, Not = 2, And = 3, Or = 4, Xor = 5 };
enum class PinDirection : std::int32_t { INPUT = 0, OUTPUT = 1 };
enum class ClockSource : std::int32_t { NONE = 0, GCLK1 = 1, GCLK2 = 2, GCLK3 = 3 };
enum class ResetSource : std::int32_t { NONE = 0, GCLR = 1, PRODUCT = 2 };
enum class OutputEnable : std::int32_t { DISABLED = 0, ALWAYS = 1, OE1 = 2, OE2 = 3, GOE6 = 4, PRODUCT = 5 };
enum class GlobalOeSource : std::int32_t { NONE = 0, GOE1 = 1, GOE2 = 2, GOE6 = 3 };

struct Expression;
using ExpressionPtr = std::shared_ptr<const Expression>;

// Immutable once linked into a tree; subtrees may be shared between parents.
// Create nodes only through the factories: destruction unlinks the children of
// solely owned nodes, which is only sound for objects not created const.
struct Expression {
    ExpressionKind kind = ExpressionKind::Signal;
    std::string name;
    bool value = false;
    ExpressionPtr left;
    ExpressionPtr right;

    Expression() = default;
    Expression(ExpressionKind kind, std::string name, bool value, ExpressionPtr left, ExpressionPtr right)
        : kind(kind), name(std::move(name)), value(value), left(std::move(left)), right(std::move(right)) {}
    Expression(const Expression&) = default;
    Expression& operator=(const Expression&) = default;
    // Releases the subtrees it solely owns without recursion, so that a very
    // deep tree cannot exhaust the stack when it is destroyed.
    ~Expression();

    static ExpressionPtr signal(std::string name);
    static ExpressionPtr constant(bool value);
    static ExpressionPtr unary(ExpressionKind kind, ExpressionPtr operand);
    static ExpressionPtr binary(ExpressionKind kind, ExpressionPtr left, ExpressionPtr right);
};

struct PinDecl {
    std::int32_t number = 0;
    std::string name;
    PinDirection direction = PinDirection::INPUT;
    bool registered = false;
    ClockSource clock = ClockSource::NONE;
    ResetSource reset = ResetSource::NONE;
    bool ceProduct = false;
    bool presetProduct = false;
    OutputEnable oe = OutputEnable::ALWAYS;
    GlobalOeSource globalOe = GlobalOeSource::NONE;
};

struct NodeDecl {
    std::string name;
    bool registered = false;
    ClockSource clock = ClockSource::NONE;
    ResetSource reset = ResetSource::NONE;
    bool ceProduct = false;
    bool presetProduct = false;
};

struct Equation {
    std::string target;
    ExpressionPtr expr;
};
struct OeEquation {
    std::string target;
    ExpressionPtr expr;
};
struct CeEquation {
    std::string target;
    ExpressionPtr expr;
};
struct PresetEquation {
    std::string target;
    ExpressionPtr expr;
};

struct ConfigEntry {
    std::string target;
    std::string option;
    std::string value;
};

struct Design {
    std::string device;
    std::string package;
    std::uint64_t signature = 0;
    std::string galMode = "AUTO";
    bool galModeDeclared = false;
    bool signatureDeclared = false;
    bool powerDownPd1 = false;
    bool powerDownPd2 = false;
    std::vector<ConfigEntry> config;
    std::vector<PinDecl> pins;
    std::vector<Equation> equations;
    std::vector<OeEquation> oeEquations;
    std::vector<CeEquation> ceEquations;
    std::vector<PresetEquation> presetEquations;
    std::vector<Equation> resetEquations;
    std::vector<NodeDecl> nodes;

    // The first declaration with exactly this name, or null.
    const PinDecl* findPin(const std::string& name) const;
    const NodeDecl* findNode(const std::string& name) const;
};
