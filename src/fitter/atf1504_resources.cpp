/*
 * Fits each placed signal into the chip in netlist order. That covers its own product terms, terms
 * borrowed from free cascade donors below it, the dedicated XOR operand and the requested control
 * terms, with every literal added to the input list of its LAB along the way. A ResourceStage per
 * signal records the first failure it meets, and the next signal still runs. Writes go straight
 * into the chip, so a failed signal leaves partial state behind. Routing then assigns each of the
 * four LABs through ATF1504Routing, and every LAB that fails gives one message.
 */
#include <string>
#include <utility>

#include "atf_architecture/atf1504_routing.h"
#include "fitter/atf1504_fit.h"

namespace fitter {
namespace {

// Control terms are placed in this order, which is also the order in which their failures are
// reported.
constexpr ControlTermOrder kControlOrder = {ControlTerm::RESET, ControlTerm::CE, ControlTerm::OE, ControlTerm::PRESET};
// ATF1502LAB values serve the ATF1504 as well; run casts row_.lab to this type.
constexpr std::array<ATF1502LAB, 4> kLabs = {ATF1502LAB::A, ATF1502LAB::B, ATF1502LAB::C, ATF1502LAB::D};

std::string oeAndPresetShareTerm(const std::string& name) {
    return "ATF1504 output '" + name + "' cannot use OE PRODUCT and PRESET PRODUCT together; both require PT5";
}

std::string chainTooShort(const std::string& name, std::int32_t needed, std::int32_t available) {
    return "Output '" + name + "' needs " + std::to_string(needed) + " ordinary product terms, but only " +
           std::to_string(available) + " are free in its ATF1504 cascade chain";
}

std::string missingMacrocell(std::int32_t number) {
    return "Virtual ATF1504 chip is missing MC" + std::to_string(number);
}

std::string labFullForData(const std::string& literal, const std::string& name) {
    return "LAB switch matrix is full while routing '" + literal + "' for output '" + name + "'";
}

std::string labFullForXor(const std::string& name) {
    return "LAB switch matrix is full while routing XOR for '" + name + "'";
}

std::string outOfNativeTerms(std::int32_t number) {
    return "ATF1504 MC" + std::to_string(number) + " ran out of native product terms";
}

std::string chainBecameUnavailable(const std::string& name) {
    return "ATF1504 cascade chain became unavailable for output '" + name + "'";
}

std::string controlNotOneTerm(ControlTerm term, const std::string& name) {
    switch (term) {
        case ControlTerm::RESET:
            return "ATF1504 RESET PRODUCT for '" + name + "' requires exactly one .RESET product term";
        case ControlTerm::CE: return "ATF1504 clock control for '" + name + "' requires exactly one .CE product term";
        case ControlTerm::OE: return "ATF1504 OE PRODUCT for '" + name + "' requires exactly one product term";
        case ControlTerm::PRESET: break;
    }
    return "ATF1504 PRESET PRODUCT for '" + name + "' requires exactly one product term";
}

std::string labFullForControl(ControlTerm term, const std::string& literal, const std::string& name) {
    switch (term) {
        case ControlTerm::RESET: return "LAB switch matrix is full while routing reset for '" + name + "'";
        case ControlTerm::CE:
            return "LAB switch matrix is full while routing local clock '" + literal + "' for output '" + name + "'";
        case ControlTerm::OE:
            return "LAB switch matrix is full while routing OE '" + literal + "' for output '" + name + "'";
        case ControlTerm::PRESET: break;
    }
    return "LAB switch matrix is full while routing preset '" + literal + "' for output '" + name + "'";
}

std::string oeTermRefused(const std::string& name) {
    return "Failed to allocate ATF1504 OE product term for output '" + name + "'";
}

// One signal's resource stage. Unlike the ATF1502 it writes as it goes; a
// failure midway leaves partial state, which a failed fit never encodes.
class ResourceStage {
public:
    ResourceStage(const NetlistOutput& output, const Netlist& netlist, const ATF1504Device& device, ATF1504Chip& chip,
                  const ATF1504FitState& state, FitResult& result)
        : output_(output),
          row_(state.placements.at(output.name)),
          netlist_(netlist),
          device_(device),
          chip_(chip),
          state_(state),
          result_(result) {}

    bool run() {
        const std::string& name = output_.name;
        // Checked first because both need PT5, while ownDataBudget subtracts only one term for the
        // pair.
        if (requestsControlTerm(output_, ControlTerm::OE) && requestsControlTerm(output_, ControlTerm::PRESET)) {
            return fail(oeAndPresetShareTerm(name));
        }
        // needed_ counts every data term. For example, 7 terms with an own budget of 4 leave 3 to
        // borrow from donors.
        needed_ = static_cast<std::int32_t>(output_.logic.size());
        ownBudget_ = ownDataBudget(output_, row_.productTerms);
        available_ = countAvailableTerms();
        // Fails before touching the chip, so a chain that is too short writes nothing.
        if (available_ < needed_) return fail(chainTooShort(name, needed_, available_));

        macrocell_ = chip_.macrocell(row_.number);
        if (macrocell_ == nullptr) return fail(missingMacrocell(row_.number));
        inputs_ = &chip_.labInputs(static_cast<ATF1502LAB>(row_.lab));

        // Data terms, the XOR operand, the borrowed terms and then the control terms, in that
        // order. The first step that fails stops this signal and keeps the writes made so far.
        if (!placeDataTerms() || !placeXorTerm() || !placeCascadeTerms()) return false;
        for (ControlTerm term : kControlOrder) {
            if (requestsControlTerm(output_, term) && !placeControlTerm(term)) return false;
        }

        ATF15xxMacrocell& m = *macrocell_;
        m.setInUse(true);
        m.setRegistered(output_.registered);
        m.setClockSource(output_.clock);
        m.setResetSource(output_.reset);
        m.xorToggle = output_.xorToggle;
        // Buried nodes drive no pin, so their output enable is forced off whatever was declared.
        m.setOutputEnable(output_.isNode ? OutputEnable::DISABLED : output_.oe);
        result_.placements.push_back(
            {name, output_.pin, row_.number, row_.lab, needed_, available_, needed_ > ownBudget_});
        return true;
    }

private:
    bool fail(std::string message) {
        recordFailure(result_, std::move(message));
        return false;
    }

    // The own budget, then the free donors below, nearest first, until the
    // need is met.
    std::int32_t countAvailableTerms() const {
        std::int32_t available = ownBudget_;
        // Walks down the cascade chain from the signal's own macrocell and stops at the first
        // donor that is not free, so a busy macrocell cuts off the donors beyond it. Example: need
        // 9 with own budget 4, and a first donor with 5 free terms brings the total to 9 and ends
        // the loop.
        for (std::int32_t s = row_.number; available < needed_;) {
            s = device_.cascadeSourceOf(s);
            const ATF15xxMacrocell* donor = chip_.macrocell(s);
            // isFreeDonor also rejects numbers below 1, which ends the walk at the end of the
            // chain.
            if (!isFreeDonor(donor, s, state_.used)) break;
            available += donor->freeProductTerms();
        }
        return available;
    }

    // fullMessage gives the text for a literal that finds the LAB full.
    template <typename Message>
    bool addLiterals(const ProductTerm& term, Message&& fullMessage) {
        for (const Literal& literal : term) {
            const SignalSource source = lookupSignalPlacement(netlist_, state_.placements, literal.name);
            // Each literal is recorded with both its declared pin and its feedback source. A
            // refused add is reported as a full LAB.
            if (!inputs_->add(literal.name, source.pin, source.feedbackSource)) return fail(fullMessage(literal.name));
        }
        return true;
    }

    bool placeDataTerms() {
        for (std::int32_t i = 0; i < needed_; ++i) {
            const ProductTerm& term = output_.logic[static_cast<std::size_t>(i)];
            if (!addLiterals(term,
                             [this](const std::string& literal) { return labFullForData(literal, output_.name); })) {
                return false;
            }
            // The rest go to the cascade donors.
            if (i < ownBudget_ && !macrocell_->tryAddSumTerm(term)) return fail(outOfNativeTerms(row_.number));
        }
        return true;
    }

    bool placeXorTerm() {
        const ProductTerm* term = dedicatedXorTerm(output_);
        if (term == nullptr) return true;
        // The XOR message does not name the literal, so the lambda ignores it.
        if (!addLiterals(*term, [this](const std::string&) { return labFullForXor(output_.name); })) return false;
        macrocell_->xorTerm = *term;
        macrocell_->hasXorTerm = true;
        return true;
    }

    // Nearest donor first, term by term in the order of the data terms.
    bool placeCascadeTerms() {
        // Follows the same walk as countAvailableTerms and fills each donor until its free terms
        // run out before moving to the next. Example: own budget 4 and need 9 send terms 4 to 8 to
        // donors, starting with the nearest.
        std::int32_t i = ownBudget_;
        for (std::int32_t s = row_.number; i < needed_;) {
            s = device_.cascadeSourceOf(s);
            ATF15xxMacrocell* donor = chip_.macrocell(s);
            if (!isFreeDonor(donor, s, state_.used)) return fail(chainBecameUnavailable(output_.name));
            while (i < needed_ && donor->freeProductTerms() > 0) {
                // The receiving macrocell's number goes along with each borrowed term.
                if (!donor->tryAddCascadeTerm(output_.logic[static_cast<std::size_t>(i)], row_.number)) {
                    return fail(chainBecameUnavailable(output_.name));
                }
                ++i;
            }
        }
        return true;
    }

    bool placeControlTerm(ControlTerm term) {
        const SumOfProducts& logic = controlLogic(output_, term);
        // Logic must be present and be exactly one term; a RESET written as two OR'd terms fails
        // here.
        if (!hasControlLogic(output_, term) || logic.size() != 1) return fail(controlNotOneTerm(term, output_.name));
        const auto fullMessage = [this, term](const std::string& literal) {
            return labFullForControl(term, literal, output_.name);
        };
        if (!addLiterals(logic.front(), fullMessage)) return false;
        // storeControlTerm can refuse only the OE term, so oeTermRefused is the only message this
        // check needs.
        if (!storeControlTerm(*macrocell_, term, logic.front())) return fail(oeTermRefused(output_.name));
        return true;
    }

    const NetlistOutput& output_;
    const ATF1504MacrocellInfo& row_;
    const Netlist& netlist_;
    const ATF1504Device& device_;
    ATF1504Chip& chip_;
    const ATF1504FitState& state_;
    FitResult& result_;

    std::int32_t needed_ = 0;
    std::int32_t ownBudget_ = 0;
    std::int32_t available_ = 0;
    ATF15xxMacrocell* macrocell_ = nullptr;
    LabInputList* inputs_ = nullptr;
};

}  // namespace

SignalSource lookupSignalPlacement(const Netlist& netlist, const PlacementMap<ATF1504MacrocellInfo>& placements,
                                   const std::string& signal) {
    SignalSource source;
    if (const NetlistPin* pin = findDeclaredPin(netlist, signal)) source.pin = pin->pin;
    if (const ATF1504MacrocellInfo* row = findPlacement(placements, signal)) {
        source.feedbackSource = row->feedbackSource;
    }
    return source;
}

void fitATF1504Resources(const Netlist& netlist, const ATF1504Device& device, ATF1504Chip& chip,
                         const ATF1504FitState& state, FitResult& result) {
    for (const NetlistOutput& output : netlist.outputs) {
        ResourceStage(output, netlist, device, chip, state, result).run();
    }
}

void routeATF1504Labs(ATF1504Chip& chip, FitResult& result) {
    for (ATF1502LAB lab : kLabs) {
        std::string error;
        if (!ATF1504Routing::assignLAB(chip, lab, error)) recordFailure(result, error);
    }
}

}  // namespace fitter
