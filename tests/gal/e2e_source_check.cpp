// The source expressions as the oracle of decoded GAL fuses.
#include "e2e_source_check.h"

#include <algorithm>
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_map>

#include "frontend/lexer.h"
#include "frontend/parser.h"

namespace galcheck {
namespace {

// compareFunction walks 2^n rows for n names; 20 caps that at 1,048,576 rows and keeps `1U << n`
// inside 32 bits.
constexpr std::size_t kMaxTruthTableNames = 20;

// The V8 devices' active-low OE pin of registered outputs.
std::int32_t registeredOePin(GalDevice device) { return device == GalDevice::GAL16V8B ? 11 : 13; }

// Indexes the design's output and enable equations by target and remembers which names are NODEs.
// It keeps a reference to the Design, so the Design must outlive the oracle; emplace keeps the
// first equation when a target appears twice.
class SourceOracle {
public:
    explicit SourceOracle(const Design& source) : source_(source) {
        for (const Equation& equation : source.equations) {
            plain_.emplace(equation.target, equation.expr);
        }
        for (const OeEquation& equation : source.oeEquations) {
            enable_.emplace(equation.target, equation.expr);
        }
        for (const NodeDecl& node : source.nodes) {
            nodes_.insert(node.name);
        }
    }

    // A null result means the source has no equation for that name; compareFunction reports it as
    // "has no source equation".
    ExpressionPtr plainOf(const std::string& name) const { return find(plain_, name); }
    ExpressionPtr enableOf(const std::string& name) const { return find(enable_, name); }

    // Signal names the expression reads, with every NODE replaced by its body.
    void collectNames(const ExpressionPtr& e, std::set<std::string>& names) const {
        if (!e) {
            return;
        }
        // A NODE contributes the names of its own equation rather than itself, so the truth table
        // ranges only over signals that the fuses could also read.
        if (e->kind == ExpressionKind::Signal) {
            if (nodes_.count(e->name) != 0) {
                collectNames(plainOf(e->name), names);
            } else {
                names.insert(e->name);
            }
            return;
        }
        // Absent children end at the null check above, so Not, which uses only `left`, needs no
        // special case.
        collectNames(e->left, names);
        collectNames(e->right, names);
    }

    // `values` must hold every non-NODE signal the expression reads, or `at` throws
    // std::out_of_range; compareFunction builds it from collectNames, which gathers exactly those
    // names.
    bool evaluate(const ExpressionPtr& e, const std::map<std::string, bool>& values) const {
        if (!e) {
            throw std::runtime_error("absent expression");
        }
        switch (e->kind) {
        case ExpressionKind::Signal:
            // A NODE is evaluated through its body, as collectNames expands it.
            return nodes_.count(e->name) != 0 ? evaluate(plainOf(e->name), values) : values.at(e->name);
        case ExpressionKind::Constant:
            return e->value;
        case ExpressionKind::Not:
            return !evaluate(e->left, values);
        case ExpressionKind::And:
            return evaluate(e->left, values) && evaluate(e->right, values);
        case ExpressionKind::Or:
            return evaluate(e->left, values) || evaluate(e->right, values);
        case ExpressionKind::Xor:
            return evaluate(e->left, values) != evaluate(e->right, values);
        }
        // Reached only for a kind outside the enumerators handled above.
        throw std::runtime_error("unknown expression kind");
    }

    const Design& source() const { return source_; }

private:
    // Returns nullptr for an absent name instead of inserting one.
    static ExpressionPtr find(const std::unordered_map<std::string, ExpressionPtr>& map, const std::string& name) {
        const auto found = map.find(name);
        return found == map.end() ? nullptr : found->second;
    }

    const Design& source_;
    std::unordered_map<std::string, ExpressionPtr> plain_;
    std::unordered_map<std::string, ExpressionPtr> enable_;
    std::set<std::string> nodes_;
};

// A sum is true when any term has all its literals true; an empty sum is false and an empty term
// is true. A literal holds when its value differs from `negated`: a negated literal on a 0 signal
// gives 0 != 1, true.
bool sumValue(const SumOfProducts& sum, const std::map<std::string, bool>& values) {
    return std::any_of(sum.begin(), sum.end(), [&](const ProductTerm& term) {
        return std::all_of(term.begin(), term.end(),
                           [&](const Literal& literal) { return values.at(literal.name) != literal.negated; });
    });
}

// The map orders names alphabetically, giving for example "A=1 B=0".
std::string describeRow(const std::map<std::string, bool>& values) {
    std::string text;
    for (const auto& [name, value] : values) {
        text += (text.empty() ? "" : " ") + name + "=" + (value ? "1" : "0");
    }
    return text;
}

// Compares the decoded sum against the expected expression over every input combination and
// appends at most one fault, returning at the first problem found.
void compareFunction(std::vector<std::string>& faults, const std::string& what, const DecodedSum& decoded,
                     const ExpressionPtr& expected, const SourceOracle& oracle, const std::vector<NetlistPin>& pins) {
    if (!expected) {
        faults.push_back(what + " has no source equation");
        return;
    }
    SumOfProducts actual;
    try {
        actual = nameSum(decoded, pins);
    } catch (const std::exception& error) {
        faults.push_back(what + ": " + error.what());
        return;
    }
    // The names of both sides are merged so that a signal only the fuses read still gets a value,
    // and sumValue's `at` cannot throw.
    std::set<std::string> names;
    oracle.collectNames(expected, names);
    for (const ProductTerm& term : actual) {
        for (const Literal& literal : term) {
            names.insert(literal.name);
        }
    }
    if (names.size() > kMaxTruthTableNames) {
        faults.push_back(what + " reads too many signals for a truth table");
        return;
    }
    // Bit i of `row` sets order[i]; with names {A, B}, row 2 sets A=0 and B=1.
    const std::vector<std::string> order(names.begin(), names.end());
    std::map<std::string, bool> values;
    for (std::uint32_t row = 0; row < (1U << order.size()); ++row) {
        for (std::size_t i = 0; i < order.size(); ++i) {
            values[order[i]] = ((row >> i) & 1U) != 0;
        }
        const bool fuses = sumValue(actual, values);
        // Only the first differing row is reported, for example "output 'Y' data is 1 for A=0
        // B=1".
        if (fuses != oracle.evaluate(expected, values)) {
            faults.push_back(what + " is " + (fuses ? "1" : "0") + " for " + describeRow(values));
            return;
        }
    }
}

// Rebuilds only the pin fields that nameSum uses, straight from the declarations.
std::vector<NetlistPin> pinsOf(const Design& source) {
    std::vector<NetlistPin> pins;
    for (const PinDecl& decl : source.pins) {
        NetlistPin pin;
        pin.name = decl.name;
        pin.pin = decl.number;
        pin.isOutput = decl.direction == PinDirection::OUTPUT ? 1 : 0;
        pin.registered = decl.registered;
        pins.push_back(pin);
    }
    return pins;
}

// What drives the pin while the expression holds, as the source declares it.
ExpressionPtr expectedEnable(const DecodedGal& chip, const PinDecl& pin, const SourceOracle& oracle) {
    // On the V8 devices SIMPLE mode drives every output, and registered outputs are enabled by the
    // active-low pin 11 or 13, so the expected enable is the negation of whatever the source
    // declares on that pin; with nothing declared there, the null result becomes a "no source
    // equation" fault. Other OE settings count as never driven.
    const bool v8 = chip.device != GalDevice::GAL22V10B;
    if (v8 && chip.mode == "simple") {
        return Expression::constant(true);
    }
    if (v8 && pin.registered) {
        for (const PinDecl& other : oracle.source().pins) {
            if (other.number == registeredOePin(chip.device)) {
                return Expression::unary(ExpressionKind::Not, Expression::signal(other.name));
            }
        }
        return nullptr;
    }
    switch (pin.oe) {
    case OutputEnable::ALWAYS:
        return Expression::constant(true);
    case OutputEnable::PRODUCT:
        return oracle.enableOf(pin.name);
    default:
        return Expression::constant(false);
    }
}

}  // namespace

// Errors from the lexer or parser propagate; galCasesWithFiles catches them to skip a source that
// does not parse.
Design parseSource(const std::string& text) {
    Lexer lexer(text);
    Parser parser(lexer.tokenize());
    return parser.parse();
}

// Returns an empty list when the fuses match the source; faults come in this order: each declared
// output, then OLMCs with stray terms, INPUT pins read through their OLMC, the signature, and the
// reset and preset rows.
std::vector<std::string> compareWithSource(const DecodedGal& chip, const Design& source) {
    std::vector<std::string> faults;
    const SourceOracle oracle(source);
    const std::vector<NetlistPin> pins = pinsOf(source);

    std::set<std::int32_t> outputPins;
    for (const PinDecl& pin : source.pins) {
        if (pin.direction != PinDirection::OUTPUT) {
            continue;
        }
        const std::string what = "output '" + pin.name + "'";
        const auto cell = std::find_if(chip.olmcs.begin(), chip.olmcs.end(),
                                       [&](const DecodedOlmc& olmc) { return olmc.pin == pin.number; });
        if (cell == chip.olmcs.end()) {
            faults.push_back(what + " has no OLMC on pin " + std::to_string(pin.number));
            continue;
        }
        // Recorded so the loop below can flag OLMCs that hold terms while no output is declared on
        // their pin.
        outputPins.insert(pin.number);
        if (cell->registered != pin.registered) {
            faults.push_back(what + (cell->registered ? " is registered" : " is not registered"));
        }
        if (!cell->activeHigh) {
            faults.push_back(what + " is inverted at its pin");
        }
        compareFunction(faults, what + " output enable", cell->outputEnable, expectedEnable(chip, pin, oracle),
                        oracle, pins);
        compareFunction(faults, what + " data", cell->data, oracle.plainOf(pin.name), oracle, pins);
    }

    for (const DecodedOlmc& cell : chip.olmcs) {
        if (outputPins.count(cell.pin) == 0 && (!cell.outputEnable.empty() || !cell.data.empty())) {
            faults.push_back("the OLMC of pin " + std::to_string(cell.pin) + " holds terms without an output");
        }
    }
    for (const PinDecl& pin : source.pins) {
        for (const PinRead& read : chip.reads) {
            // A read taken from the register or through the inverting path comes from the OLMC
            // rather than straight from the pin.
            const bool throughOlmc = read.fromRegister || read.inverted;
            if (pin.direction == PinDirection::INPUT && read.pin == pin.number && throughOlmc) {
                faults.push_back("INPUT '" + pin.name + "' is read from its OLMC, not from pin " +
                                 std::to_string(pin.number));
            }
        }
    }
    if (chip.signature != source.signature) {
        faults.push_back("signature differs");
    }
    // Neither row may hold any term, since the sources declare no reset or preset.
    if (!chip.asyncReset.empty() || !chip.syncPreset.empty()) {
        faults.push_back("the reset or preset row is in use");
    }
    return faults;
}

// Counts each declared output's data terms and adds its enable terms only when its OE is PRODUCT:
// 3 data terms and 1 enable term give 4, while a registered or ALWAYS output adds only its data
// terms.
std::int32_t reportedProductTerms(const DecodedGal& chip, const Design& source) {
    std::size_t terms = 0;
    for (const PinDecl& pin : source.pins) {
        for (const DecodedOlmc& cell : chip.olmcs) {
            if (pin.direction == PinDirection::OUTPUT && cell.pin == pin.number) {
                terms += cell.data.size() + (pin.oe == OutputEnable::PRODUCT ? cell.outputEnable.size() : 0);
            }
        }
    }
    return static_cast<std::int32_t>(terms);
}

// Rebuilds the stdout of a successful compile. Macrocells and Outputs both show the count of
// OUTPUT pins, against 10 on the GAL22V10B and 8 otherwise; the file name swaps its last
// extension, so "source.pld" gives "source.jed", and a name without a dot keeps it whole and gains
// ".jed".
std::string successReport(const std::string& sourcePath, const Design& source, std::int32_t productTerms) {
    const std::string rule = "+------------------------------------------------------------------+";
    const auto outputs = std::count_if(source.pins.begin(), source.pins.end(),
                                       [](const PinDecl& pin) { return pin.direction == PinDirection::OUTPUT; });
    const std::string capacity = source.device == "GAL22V10B" ? "10" : "8";
    const std::string jedPath = sourcePath.substr(0, sourcePath.rfind('.')) + ".jed";
    return "Varnix Compiler v0.0.1\n" + rule + "\n\nSource: " + sourcePath + "\nDevice: " + source.device +
           "\nParsing... OK\nLogic synthesis... OK\nFitting... OK\nResource usage:\n  Macrocells:    " +
           std::to_string(outputs) + " / " + capacity + "\n  Product terms: " + std::to_string(productTerms) +
           "\n  Outputs:       " + std::to_string(outputs) + "\nJEDEC generation... OK\nJEDEC written: " + jedPath +
           "\n\n" + rule + "\n";
}

}  // namespace galcheck
