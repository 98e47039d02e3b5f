/*
 * Runs the resource stage of one placed ATF1502 output against the shared virtual chip. First it
 * checks the control terms, gathers the signals missing from its LAB's switch-matrix inputs and
 * checks their free slots, its own macrocell's room for control terms, and the cascade chain's
 * capacity. Only after all of these pass are inputs, macrocell settings and data terms written.
 * Each failure records one message in result and ends the stage.
 */
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "fitter/atf1502_fit.h"

namespace fitter {
namespace {

// The checks read the control terms in this order, and so does the input
// collection; the commit writes them in its own order.
constexpr ControlTermOrder kCheckOrder = {ControlTerm::OE, ControlTerm::RESET, ControlTerm::CE, ControlTerm::PRESET};
// Only CE and RESET swap places against kCheckOrder; OE comes first in both.
constexpr ControlTermOrder kCommitOrder = {ControlTerm::OE, ControlTerm::CE, ControlTerm::RESET, ControlTerm::PRESET};

std::string missingMacrocell(std::int32_t number) {
    return "Internal error: virtual chip is missing macrocell " + std::to_string(number);
}

std::string controlWithoutLogic(const std::string& name, ControlTerm term) {
    const std::string word = controlWord(term);
    return "Internal error: output '" + name + "' uses " + word + " PRODUCT but has no " + word + " logic";
}

std::string controlNotOneTerm(const std::string& name, ControlTerm term, std::size_t terms) {
    const std::string word = controlWord(term);
    return "Output '" + name + "' " + word + " expression requires " + std::to_string(terms) + " product terms; " +
           word + " PRODUCT currently supports exactly one";
}

std::string oeAndPresetShareTerm(const std::string& name) {
    return "Output '" + name + "' cannot use OE PRODUCT and PRESET PRODUCT together because both require PT5";
}

std::string routingSourceNotFound(const std::string& signal) {
    return "Internal error: routing source for signal '" + signal + "' was not found";
}

std::string controlRoutingSourceNotFound(ControlTerm term, const std::string& signal) {
    return "Internal error: " + controlWord(term) + " routing source for signal '" + signal + "' was not found";
}

// A lab of 0 is named A in the message, and any other value B.
std::string tooManyNewInputs(const std::string& name, std::size_t entries, std::int32_t lab, std::int32_t free) {
    return "Output '" + name + "' requires " + std::to_string(entries) + " additional UIM signals in LAB " +
           (lab == 0 ? "A" : "B") + ", but only " + std::to_string(free) + " selections remain";
}

std::string controlTermsDoNotFit(const std::string& name) {
    return "Output '" + name + "' requires more dedicated control product terms than fit in its destination macrocell";
}

std::string capacityCheckFailed(const std::string& name) {
    return "Internal error while checking cascade capacity for output '" + name + "'";
}

std::string chainTooShort(const std::string& name, std::size_t terms, std::int32_t capacity) {
    return "Output '" + name + "' requires " + std::to_string(terms) +
           " product terms including control terms, but only " + std::to_string(capacity) +
           " are available in its cascade chain";
}

std::string uimCommitFailed(const std::string& name) {
    return "Internal error: UIM allocation failed after successful preflight for output '" + name + "'";
}

std::string oeTermRefused(const std::string& name) {
    return "Failed to allocate OE product term for output '" + name + "'";
}

std::string chainCannotProvide(const std::string& name, std::size_t terms) {
    return "Output '" + name + "' requires " + std::to_string(terms) +
           " product terms, but the available cascade chain cannot provide them";
}

// A signal the LAB's input list lacks: pin is its declared pin or 0, and feedbackSource is the
// feedback of its placed macrocell or 0; commitInputs passes both to add.
struct NewInput {
    std::string name;
    std::int32_t pin = 0;
    std::int32_t feedbackSource = 0;
};

// One output's resource stage: steps that only check come first, so that a
// refused output leaves nothing behind.
class ResourceStage {
public:
    ResourceStage(const NetlistOutput& output, const ATF1502MacrocellInfo& row, const Netlist& netlist,
                  const ATF1502Device& device, ATF1502Chip& chip, const ATF1502FitState& state, FitResult& result)
        : output_(output), row_(row), netlist_(netlist), device_(device), chip_(chip), state_(state), result_(result) {}

    bool run() {
        macrocell_ = chip_.macrocell(row_.number);
        if (macrocell_ == nullptr) return fail(missingMacrocell(row_.number));
        // Lab 0 uses LAB A's input list and any other lab LAB B's; the new inputs are counted
        // against that list's free slots.
        inputs_ = row_.lab == 0 ? &chip_.labAInputs() : &chip_.labBInputs();

        if (!checkControlTerms() || !collectNewInputs()) return false;
        // Example: three new signals against two free selections fail here, before anything on the
        // chip is written.
        if (static_cast<std::int32_t>(newInputs_.size()) > inputs_->freeSlots()) {
            return fail(tooManyNewInputs(output_.name, newInputs_.size(), row_.lab, inputs_->freeSlots()));
        }
        // The count includes one term for a dedicated XOR term, so an output with both XOR and OE
        // needs two free product terms in its own macrocell.
        if (controlTermCount() > macrocell_->freeProductTerms()) return fail(controlTermsDoNotFit(output_.name));
        if (!checkCascadeCapacity()) return false;

        if (!commitInputs() || !commitSettings() || !commitDataTerms()) return false;
        // The placement records the sum-term count, the device's maximum for the row and whether
        // any sum term went to a donor.
        result_.placements.push_back({output_.name, output_.pin, row_.number, row_.lab,
                                      static_cast<std::int32_t>(output_.logic.size()),
                                      device_.maxProductTerms(row_.number), usesCascade_});
        return true;
    }

private:
    bool fail(std::string message) {
        recordFailure(result_, std::move(message));
        return false;
    }

    bool checkControlTerms() {
        for (ControlTerm term : kCheckOrder) {
            if (!requestsControlTerm(output_, term)) continue;
            // PRESET comes after OE in the check order, so an output requesting both fails here
            // unless its OE check failed first.
            if (term == ControlTerm::PRESET && requestsControlTerm(output_, ControlTerm::OE)) {
                return fail(oeAndPresetShareTerm(output_.name));
            }
            if (!hasControlLogic(output_, term)) return fail(controlWithoutLogic(output_.name, term));
            const std::size_t terms = controlLogic(output_, term).size();
            // Every requested control term must be exactly one product term; zero and two both
            // fail.
            if (terms != 1) return fail(controlNotOneTerm(output_.name, term, terms));
        }
        return true;
    }

    std::int32_t controlTermCount() const {
        // Only requested terms that have logic are counted; after checkControlTerms, every request
        // has logic, so this is the XOR term plus one per request.
        std::int32_t count = output_.dedicatedXor ? 1 : 0;
        for (ControlTerm term : kCheckOrder) {
            if (requestsControlTerm(output_, term) && hasControlLogic(output_, term)) ++count;
        }
        return count;
    }

    bool collectNewInputs() {
        // Signals are gathered from the sum terms, then the XOR term, then the first term of each
        // requested control in check order.
        for (const ProductTerm& term : output_.logic) {
            if (!collectTerm(term, std::nullopt)) return false;
        }
        const ProductTerm* xorTerm = dedicatedXorTerm(output_);
        if (xorTerm != nullptr && !collectTerm(*xorTerm, std::nullopt)) return false;
        for (ControlTerm control : kCheckOrder) {
            if (!requestsControlTerm(output_, control)) continue;
            if (!collectTerm(controlLogic(output_, control).front(), control)) return false;
        }
        return true;
    }

    bool collectTerm(const ProductTerm& term, std::optional<ControlTerm> control) {
        for (const Literal& literal : term) {
            const std::string& signal = literal.name;
            // A signal already in the LAB list or gathered earlier is skipped, so each new signal
            // takes one slot.
            if (inputs_->contains(signal) || isNewInput(signal)) continue;
            const ATF1502MacrocellInfo* placed = findPlacement(state_.placements, signal);
            if (const NetlistPin* pin = findDeclaredPin(netlist_, signal)) {
                // An output pin is read at the feedback of the signal placed
                // under its name; one without an equation has none and is
                // read at its pad.
                const std::int32_t feedback = pin->isOutput != 0 && placed != nullptr ? placed->feedbackSource : 0;
                newInputs_.push_back({signal, pin->pin, feedback});
            } else if (placed != nullptr) {
                newInputs_.push_back({signal, 0, placed->feedbackSource});
            } else {
                return fail(control ? controlRoutingSourceNotFound(*control, signal) : routingSourceNotFound(signal));
            }
        }
        return true;
    }

    bool isNewInput(const std::string& signal) const {
        for (const NewInput& input : newInputs_) {
            if (input.name == signal) return true;
        }
        return false;
    }

    bool canLend(std::int32_t number) const {
        // A donor must pass isFreeDonor against the cells used by placement and must not sit on a
        // JTAG pin.
        return isFreeDonor(chip_.macrocell(number), number, state_.used) && !isJtagMacrocell(device_, number);
    }

    bool checkCascadeCapacity() {
        std::int32_t capacity = 0;
        // The walk follows cascadeSourceOf from the output's own macrocell until it yields 0 or
        // less, or reaches a cell that cannot lend. Example: the own cell has 5 free terms and 2
        // control terms, giving 3, and one lending donor with 5 free adds 5, so up to 8 sum terms
        // fit.
        for (std::int32_t m = row_.number; m > 0; m = device_.cascadeSourceOf(m)) {
            const ATF15xxMacrocell* macrocell = chip_.macrocell(m);
            if (macrocell == nullptr) return fail(capacityCheckFailed(output_.name));
            if (m == row_.number) {
                // The own cell's share leaves out the control terms counted for it, which
                // commitSettings stores before any sum term is added.
                capacity += macrocell->freeProductTerms() - controlTermCount();
            } else if (!canLend(m)) {
                break;
            } else {
                capacity += macrocell->freeProductTerms();
            }
        }
        if (static_cast<std::int32_t>(output_.logic.size()) > capacity) {
            return fail(chainTooShort(output_.name, output_.logic.size(), capacity));
        }
        return true;
    }

    bool commitInputs() {
        for (const NewInput& input : newInputs_) {
            // After the free-slot check, add is expected to take every gathered input; a refusal
            // is reported as an internal error.
            if (!inputs_->add(input.name, input.pin, input.feedbackSource)) return fail(uimCommitFailed(output_.name));
        }
        return true;
    }

    bool commitSettings() {
        ATF15xxMacrocell& m = *macrocell_;
        m.setRegistered(output_.registered);
        m.setInUse(true);
        m.setClockSource(output_.clock);
        m.setResetSource(output_.reset);
        m.xorToggle = output_.xorToggle;
        if (const ProductTerm* term = dedicatedXorTerm(output_)) {
            m.xorTerm = *term;
            m.hasXorTerm = true;
        }
        // A buried node always has its output enable disabled; an output pin takes its setting
        // from the netlist.
        m.setOutputEnable(output_.isNode ? OutputEnable::DISABLED : output_.oe);
        for (ControlTerm control : kCommitOrder) {
            if (!requestsControlTerm(output_, control)) continue;
            // A refusal from storeControlTerm records the OE allocation message, whichever control
            // term was being stored.
            if (!storeControlTerm(m, control, controlLogic(output_, control).front())) {
                return fail(oeTermRefused(output_.name));
            }
        }
        return true;
    }

    // Own macrocell first, then the nearest donor below it, term by term.
    bool commitDataTerms() {
        const SumOfProducts& terms = output_.logic;
        std::size_t next = 0;
        // The own macrocell takes sum terms while it has free product terms; any refusal from
        // tryAddSumTerm ends the stage.
        while (next < terms.size() && macrocell_->freeProductTerms() > 0) {
            if (!macrocell_->tryAddSumTerm(terms[next])) return fail(chainCannotProvide(output_.name, terms.size()));
            ++next;
        }
        std::int32_t m = row_.number;
        while (next < terms.size()) {
            m = device_.cascadeSourceOf(m);
            // Donors are taken one at a time down the chain; reaching its end or a cell that
            // cannot lend fails the stage. Example: 7 terms, own cell free 3, donor free 5: three
            // stay, four go to the donor and usesCascade_ is set.
            if (m < 1 || !canLend(m)) return fail(chainCannotProvide(output_.name, terms.size()));
            ATF15xxMacrocell& donor = *chip_.macrocell(m);
            while (next < terms.size() && donor.freeProductTerms() > 0) {
                if (!donor.tryAddCascadeTerm(terms[next], row_.number)) {
                    return fail(chainCannotProvide(output_.name, terms.size()));
                }
                ++next;
                usesCascade_ = true;
            }
        }
        return true;
    }

    // References to the caller's objects, held only while the one call that builds the stage runs.
    const NetlistOutput& output_;
    const ATF1502MacrocellInfo& row_;
    const Netlist& netlist_;
    const ATF1502Device& device_;
    ATF1502Chip& chip_;
    const ATF1502FitState& state_;
    FitResult& result_;

    // Filled by run: the chip's macrocell for the row, the LAB's input list, the signals gathered
    // for it, and whether a donor took any term.
    ATF15xxMacrocell* macrocell_ = nullptr;
    LabInputList* inputs_ = nullptr;
    std::vector<NewInput> newInputs_;
    bool usesCascade_ = false;
};

}  // namespace

bool fitATF1502Resources(const NetlistOutput& output, const ATF1502MacrocellInfo& row, const Netlist& netlist,
                         const ATF1502Device& device, ATF1502Chip& chip, const ATF1502FitState& state,
                         FitResult& result) {
    // A new stage for each output, so no gathered inputs or cascade flag carry over to the next
    // output.
    return ResourceStage(output, row, netlist, device, chip, state, result).run();
}

}  // namespace fitter
