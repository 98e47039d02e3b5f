// Where each source signal sits on the decoded chip, and whether it computes
// there what the source says.
#include "atf_source_check.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>

#include "atf_chip_logic.h"
#include "atf_source_oracle.h"
#include "atf_truth_table.h"
#include "frontend/lexer.h"
#include "frontend/parser.h"

namespace atfcheck {
namespace {

// Enough to try every order of a handful of registered NODEs.
constexpr std::int32_t kMaxMatchings = 720;

using Thunk = std::function<ExpressionPtr()>;

// Both thunks run inside the try, expected first, so a throw from either is reported as the label
// plus its message and no comparison is made. The thunks delay building each expression until this
// point, so exceptions from ChipLogic or the oracle are caught here rather than at the call site.
void compare(std::vector<std::string>& faults, const std::string& what, const Thunk& actual, const Thunk& expected) {
    ExpressionPtr wanted;
    ExpressionPtr found;
    try {
        wanted = expected();
        found = actual();
    } catch (const std::exception& error) {
        faults.push_back(what + ": " + error.what());
        return;
    }
    // firstDifference yields nothing when the two functions agree. Otherwise it yields a
    // description of one disagreeing row, which ends the fault, e.g. "a=0 b=0 gives 1".
    if (const std::optional<std::string> row = firstDifference(found, wanted)) {
        faults.push_back(what + " differs from the source where " + *row);
    }
}

// A target with a pin is named as an output and any other as a NODE, e.g. "output 'y' (MC1)".
std::string describe(const Expectation& target, std::int32_t mc) {
    return (target.pin != nullptr ? "output '" : "NODE '") + target.name + "' (" + macrocellName(mc) + ")";
}

// Undefined, and any value outside the listed enumerators, falls through to the text after the
// switch.
std::string clockName(ClockKind kind) {
    switch (kind) {
    case ClockKind::GCLK1:
        return "GCLK1";
    case ClockKind::GCLK2:
        return "GCLK2";
    case ClockKind::GCLK3:
        return "GCLK3";
    case ClockKind::ProductTerm:
        return "its product-term clock";
    case ClockKind::Undefined:
        break;
    }
    return "an undefined clock";
}

// mc is the 1-based macrocell number. 0 marks a target that no macrocell took; naming and the
// checks skip such placements.
struct Placement {
    const Expectation* target = nullptr;
    std::int32_t mc = 0;
};

class Checker {
public:
    // Only references are kept, so the chip and oracle must outlive the Checker.
    Checker(const DecodedAtf& chip, SourceOracle& oracle) : chip_(chip), oracle_(oracle) {}

    // mc is 1-based; at() throws std::out_of_range for 0 or for a number past the last macrocell.
    const DecodedMacrocell& cell(std::int32_t mc) const { return chip_.macrocells.at(static_cast<std::size_t>(mc - 1)); }

    // Pads are named through the oracle, and each placed registered target's name goes into its
    // macrocell's slot. ChipLogic therefore reads that register's feedback as the same free
    // variable the oracle uses for the source signal. The pad lambda captures this, so the
    // SignalNaming must not outlive the Checker.
    SignalNaming naming(const std::vector<Placement>& placements) const {
        SignalNaming names;
        names.pad = [this](const std::string& pad) { return oracle_.padVariable(pad); };
        names.registers.resize(chip_.macrocells.size());
        for (const Placement& placed : placements) {
            if (placed.target->registered && placed.mc > 0) {
                names.registers[static_cast<std::size_t>(placed.mc - 1)] = placed.target->name;
            }
        }
        return names;
    }

    // Clock kind and latch mode are compared as decoded settings; the five register functions and
    // the feedback are compared as functions. Each mismatch is a separate fault, and
    // registerFaults counts them to rank matchings.
    void checkRegister(std::vector<std::string>& faults, ChipLogic& logic, const Expectation& target,
                       std::int32_t mc) {
        const std::string what = describe(target, mc);
        const MacrocellMode& mode = cell(mc).mode;
        const ClockKind clock = oracle_.clockKind(target);
        if (mode.clock != clock) {
            faults.push_back(what + " is clocked by " + clockName(mode.clock) + ", not " + clockName(clock));
        }
        // A latch is expected only for an exact STORAGE LATCH entry on this name.
        const bool latch = oracle_.configured(target.name, "STORAGE", "LATCH");
        if (mode.latch != latch) {
            faults.push_back(what + (mode.latch ? " is a latch" : " is not a latch"));
        }
        compare(faults, what + (target.toggle ? " D (T XOR Q)" : " D"), [&] { return logic.data(mc); },
                [&] { return oracle_.data(target); });
        compare(faults, what + " clock", [&] { return logic.clock(mc); }, [&] { return oracle_.clock(target); });
        compare(faults, what + " clock enable", [&] { return logic.clockEnable(mc); },
                [&] { return oracle_.clockEnable(target); });
        compare(faults, what + " asynchronous reset", [&] { return logic.asyncReset(mc); },
                [&] { return oracle_.asyncReset(target); });
        compare(faults, what + " asynchronous preset", [&] { return logic.asyncPreset(mc); },
                [&] { return oracle_.asyncPreset(target); });
        // Because naming gives this register the target's name, a correct feedback is exactly the
        // free variable signalOf(target.name).
        compare(faults, what + " feedback", [&] { return logic.feedback(mc); },
                [&] { return signalOf(target.name); });
    }

    void checkSignal(std::vector<std::string>& faults, ChipLogic& logic, const Expectation& target, std::int32_t mc) {
        const std::string what = describe(target, mc);
        const DecodedMacrocell& decoded = cell(mc);
        // The power check is only recorded; the function checks still run on an unpowered
        // macrocell.
        if (!decoded.mode.powered) {
            faults.push_back(what + " has its product terms powered off");
        }
        if (target.registered) {
            checkRegister(faults, logic, target, mc);
        } else {
            // Combinational logic and its feedback must both equal the resolved source equation.
            compare(faults, what + " logic", [&] { return logic.combinational(mc); },
                    [&] { return oracle_.data(target); });
            compare(faults, what + " feedback", [&] { return logic.feedback(mc); },
                    [&] { return oracle_.data(target); });
        }
        // lowered returns the configured value in lower case or the default, so with no LOW_POWER
        // entry the cell must read "off".
        expectOption(faults, what, decoded, "low_power", lowered(target.name, "LOW_POWER", "off"));
        // NODEs stop here; pin value, output enable, slew and driver apply only to targets with a
        // pin.
        if (target.pin == nullptr) {
            return;
        }
        compare(faults, what + " pin", [&] { return logic.pinValue(mc); }, [&] { return oracle_.pinValue(target); });
        compare(faults, what + " output enable", [&] { return logic.outputEnable(mc); },
                [&] { return oracle_.outputEnable(target); });
        expectOption(faults, what, decoded, "slew_rate", lowered(target.name, "SLEW", "slow"));
        expectOption(faults, what, decoded, "output_driver", lowered(target.name, "DRIVER", "push_pull"));
    }

    // The register-holding macrocells that no pin or FAST_INPUT pad fixes,
    // given to the registered NODEs in the order that leaves fewest faults.
    std::vector<Placement> matchRegisteredNodes(const std::vector<Placement>& fixed,
                                                std::vector<std::string>& faults) {
        // Outputs and FAST_INPUT NODEs are already in fixed by their pins, so only pinless
        // registered NODEs without a pad are left to match.
        std::vector<const Expectation*> nodes;
        for (const Expectation& target : oracle_.targets()) {
            if (target.pin == nullptr && target.registered && target.fastPad.empty()) {
                nodes.push_back(&target);
            }
        }
        // A candidate is a macrocell not fixed by a pin, powered, not passing its sum down a
        // cascade, and feeding back from its register.
        std::vector<std::int32_t> candidates;
        for (const DecodedMacrocell& decoded : chip_.macrocells) {
            const bool taken = std::any_of(fixed.begin(), fixed.end(),
                                           [&](const Placement& p) { return p.mc == decoded.number; });
            const MacrocellMode& mode = decoded.mode;
            if (!taken && mode.powered && !mode.cascadeOut && mode.feedbackRegistered) {
                candidates.push_back(decoded.number);
            }
        }
        // best starts at the maximum fault count, so the first complete matching scored always
        // replaces it.
        Matching best;
        Matching current;
        // current starts with the fixed placements, so registerFaults also scores the fixed
        // registered outputs under each trial naming.
        current.placements = fixed;
        std::int32_t tried = 0;
        search(nodes, candidates, 0, current, best, tried);
        // After the search, mc 0 marks a NODE for which no free candidate had its clock kind.
        for (const Placement& placed : best.placements) {
            if (placed.mc == 0) {
                faults.push_back("registered NODE '" + placed.target->name +
                                 "' has no macrocell whose register feeds back with its clock");
            }
        }
        // A candidate left out of the best matching is a register with no source signal to explain
        // it.
        for (const std::int32_t mc : candidates) {
            const bool used = std::any_of(best.placements.begin(), best.placements.end(),
                                          [&](const Placement& p) { return p.mc == mc; });
            if (!used) {
                faults.push_back(macrocellName(mc) + " feeds back a register that no source signal explains");
            }
        }
        return best.placements;
    }

private:
    struct Matching {
        std::vector<Placement> placements;
        std::size_t faults = std::numeric_limits<std::size_t>::max();
    };

    // The search is depth-first over nodes in order. Each node tries every unused candidate with
    // its clock kind. When none fits, the node gets mc 0, so the search still reaches a complete
    // matching that can be scored. For example, three nodes on three same-clock candidates give 6
    // orders. The search stops early at a zero-fault matching or after kMaxMatchings complete
    // ones.
    void search(const std::vector<const Expectation*>& nodes, const std::vector<std::int32_t>& candidates,
                std::size_t next, Matching& current, Matching& best, std::int32_t& tried) {
        if (best.faults == 0 || tried >= kMaxMatchings) {
            return;
        }
        if (next == nodes.size()) {
            ++tried;
            current.faults = registerFaults(current.placements);
            // The strict comparison keeps the first of equally scored matchings.
            if (current.faults < best.faults) {
                best = current;
            }
            return;
        }
        const ClockKind clock = oracle_.clockKind(*nodes[next]);
        bool placedAny = false;
        for (const std::int32_t mc : candidates) {
            const bool used = std::any_of(current.placements.begin(), current.placements.end(),
                                          [&](const Placement& p) { return p.mc == mc; });
            // The used check also covers fixed placements, and a node never takes a register on a
            // different clock.
            if (used || cell(mc).mode.clock != clock) {
                continue;
            }
            placedAny = true;
            current.placements.push_back({nodes[next], mc});
            search(nodes, candidates, next + 1, current, best, tried);
            current.placements.pop_back();
        }
        if (!placedAny) {
            current.placements.push_back({nodes[next], 0});
            search(nodes, candidates, next + 1, current, best, tried);
            current.placements.pop_back();
        }
    }

    // A NODE left without a register weighs more than any set of wrong
    // functions, so that a full matching always wins.
    std::size_t registerFaults(const std::vector<Placement>& placements) {
        // A matching with two unplaced NODEs and no other faults scores 2000. One with a single
        // unplaced NODE and 5 faults scores 1005.
        constexpr std::size_t kUnplaced = 1000;
        // A fresh ChipLogic is built for each matching, because the register names depend on the
        // placements.
        ChipLogic logic(chip_, naming(placements));
        std::vector<std::string> faults;
        std::size_t unplaced = 0;
        for (const Placement& placed : placements) {
            if (placed.mc == 0) {
                ++unplaced;
            } else if (placed.target->registered) {
                checkRegister(faults, logic, *placed.target, placed.mc);
            }
        }
        return faults.size() + kUnplaced * unplaced;
    }

    // The first config entry for target and option wins. Its value is lower-cased through unsigned
    // char, which keeps std::tolower defined for bytes above 127.
    std::string lowered(const std::string& target, const std::string& option, const std::string& otherwise) const {
        for (const ConfigEntry& entry : oracle_.design().config) {
            if (entry.target == target && entry.option == option) {
                std::string value = entry.value;
                for (char& c : value) {
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                return value;
            }
        }
        return otherwise;
    }

    // options.at throws std::out_of_range when the decoder gave no such field. Nothing here
    // catches it, so it leaves compareAtfWithSource.
    static void expectOption(std::vector<std::string>& faults, const std::string& what, const DecodedMacrocell& cell,
                             const std::string& field, const std::string& value) {
        const std::string& found = cell.options.at(field);
        if (found != value) {
            faults.push_back(what + " has " + field + ":" + found + ", not " + value);
        }
    }

    const DecodedAtf& chip_;
    SourceOracle& oracle_;
};

// Whether some function consumes the programmed row of PT pt.
bool termConsumed(const MacrocellMode& mode, std::int32_t pt) {
    // pt runs from 1 to 5, and inSum is indexed from 0. A term in the OR sum is always consumed.
    // Otherwise only the dedicated use of that term counts: PT2 as XOR operand when toggle is
    // clear, or as D. PT3 as reset, PT4 as clock or clock enable, and PT5 as preset or output
    // enable. PT1 has no use outside the sum.
    if (mode.inSum[static_cast<std::size_t>(pt - 1)]) {
        return true;
    }
    switch (pt) {
    case 2:
        return (mode.xorOperand && !mode.toggle) || mode.data == DataKind::ProductTerm2;
    case 3:
        return mode.resetTerm;
    case 4:
        return mode.clock == ClockKind::ProductTerm || mode.clockEnable;
    case 5:
        return mode.presetTerm || mode.oe == OeKind::ProductTerm;
    default:
        return false;
    }
}

void checkDevice(std::vector<std::string>& faults, const DecodedAtf& chip, const SourceOracle& oracle) {
    const Design& design = oracle.design();
    // The ATF1502 keeps its all-ones baseline signature unless one is declared.
    const std::uint16_t undeclared = chip.family == AtfFamily::ATF1502 ? 0xFFFF : 0;
    const std::uint16_t signature =
        design.signatureDeclared ? static_cast<std::uint16_t>(design.signature & 0xFFFFU) : undeclared;
    if (chip.signature != signature) {
        faults.push_back("signature is " + std::to_string(chip.signature) + ", not " + std::to_string(signature));
    }
    if (chip.powerDown1 != design.powerDownPd1 || chip.powerDown2 != design.powerDownPd2) {
        faults.push_back("power-down inputs differ from the source");
    }
    // Read protection is expected only for an exact DEVICE READ_PROTECTION ON entry.
    if (chip.readProtected != oracle.configured("DEVICE", "READ_PROTECTION", "ON")) {
        faults.push_back(chip.readProtected ? "read protection is on" : "read protection is off");
    }
}

}  // namespace

// The whole text is tokenized before parsing; front-end errors propagate to the caller.
Design parseSource(const std::string& text) { return Parser(Lexer(text).tokenize()).parse(); }

std::vector<std::string> compareAtfWithSource(const DecodedAtf& chip, const Design& source) {
    // The result starts with the decoder's own faults. A family mismatch returns at once, because
    // the pin map comes from the source's family and would not match these fuses.
    std::vector<std::string> faults = chip.faults;
    SourceOracle oracle(source);
    if (oracle.family() != chip.family) {
        faults.push_back("the fuses are of the other ATF15xx family than " + source.device);
        return faults;
    }
    Checker checker(chip, oracle);

    // Outputs are fixed at their own pin, and FAST_INPUT NODEs at their pad's pin. A pad not
    // declared as a pin gives pin 0, which macrocellAt maps to no macrocell. Combinational NODEs
    // are never placed; the oracle substitutes their equations wherever they are read.
    std::vector<Placement> fixed;
    for (const Expectation& target : oracle.targets()) {
        std::int32_t pin = 0;
        if (target.pin != nullptr) {
            pin = target.pin->number;
        } else if (!target.fastPad.empty()) {
            const PinDecl* pad = source.findPin(target.fastPad);
            pin = pad != nullptr ? pad->number : 0;
        } else {
            continue;
        }
        const std::int32_t mc = oracle.pins().macrocellAt(pin);
        if (mc == 0) {
            faults.push_back("'" + target.name + "' on pin " + std::to_string(pin) + " has no macrocell");
            continue;
        }
        fixed.push_back({&target, mc});
    }
    const std::vector<Placement> placements = checker.matchRegisteredNodes(fixed, faults);

    // A single ChipLogic named by the final matching serves every signal check.
    ChipLogic logic(chip, checker.naming(placements));
    for (const Placement& placed : placements) {
        if (placed.mc > 0) {
            checker.checkSignal(faults, logic, *placed.target, placed.mc);
        }
    }

    for (const DecodedMacrocell& cell : chip.macrocells) {
        const std::int32_t mc = cell.number;
        // A pin of 0 marks a macrocell with no pin in this package, which skips the stray-driver
        // check.
        const std::int32_t pin = oracle.pins().macrocellPin[static_cast<std::size_t>(mc - 1)];
        const bool output = std::any_of(placements.begin(), placements.end(), [&](const Placement& p) {
            return p.mc == mc && p.target->pin != nullptr;
        });
        if (!output && pin != 0) {
            try {
                // Any row where the output enable is 1 counts as driving the pin.
                if (firstDifference(logic.outputEnable(mc), constantOf(false))) {
                    faults.push_back(macrocellName(mc) + " drives pin " + std::to_string(pin) +
                                     ", where the source has no output");
                }
            } catch (const std::exception& error) {
                faults.push_back(macrocellName(mc) + " output enable: " + error.what());
            }
        }
        // Each of the five terms whose row is programmed must be consumed, as decided by
        // termConsumed.
        for (std::int32_t pt = 1; pt <= 5; ++pt) {
            if (!cell.terms[static_cast<std::size_t>(pt - 1)].off && !termConsumed(cell.mode, pt)) {
                faults.push_back(macrocellName(mc) + " PT" + std::to_string(pt) + " is programmed but feeds nothing");
            }
        }
    }
    checkDevice(faults, chip, oracle);
    return faults;
}

// In the cascade test, MC1 passes its sum to MC2, so only one macrocell counts, but both
// programmed PT1s do, giving 1 and 2. outputs counts every equation entry, NODEs included.
ResourceFigures resourceFigures(const DecodedAtf& chip, const Design& source) {
    ResourceFigures figures;
    figures.capacity = static_cast<std::int32_t>(chip.macrocells.size());
    figures.outputs = static_cast<std::int32_t>(source.equations.size());
    for (const DecodedMacrocell& cell : chip.macrocells) {
        if (!cell.mode.powered) {
            continue;
        }
        if (!cell.mode.cascadeOut) {
            ++figures.macrocells;
        }
        for (std::size_t pt = 0; pt < 5; ++pt) {
            // A term counts only if it is both in the OR sum and programmed; dedicated control
            // terms are left out.
            if (cell.mode.inSum[pt] && !cell.terms[pt].off) {
                ++figures.productTerms;
            }
        }
    }
    return figures;
}

}  // namespace atfcheck
