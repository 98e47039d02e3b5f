// LAB input routing of the ATF1502 encoder: source naming and UIM choice.
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "atf15xx/atf1502_encoder.h"
#include "atf15xx/atf1502_uim_table.h"
#include "atf15xx/source_names.h"

namespace {

std::string noSourceMessage(const std::string& signal) {
    return "Cannot identify physical source for signal '" + signal + "'";
}

std::string noUimMessage(const std::string& source, const std::string& signal) {
    return "No UIM location can select source '" + source + "' for signal '" + signal + "'";
}

// The source a UIM's select fuses already hold, for either LAB: none at the
// baseline code, "" for a code that the table does not know.
std::optional<std::string_view> heldSource(const ATF1502FuseMap& fuses, const ATF1502UimLocation& location) {
    UimSelectBits bits{};
    for (std::size_t i = 0; i < bits.size(); ++i) {
        bits[i] = fuses.get(static_cast<std::uint64_t>(location.firstSelectFuse) + i);
    }
    if (bits == location.sources[0].selectBits) return std::nullopt;
    for (const UimSource& offered : location.sources) {
        if (offered.selectBits == bits) return offered.name;
    }
    return std::string_view{};
}

// Two UIMs of a pair meet on one column pair, so each taken UIM takes its
// partner too. The select fuses are the record of what the other LAB holds;
// a UIM already carrying this very source may be shared.
std::vector<std::int32_t> takenUims(const ATF1502UimMap& labUims, const ATF1502FuseMap& fuses,
                                    std::string_view source) {
    std::vector<std::int32_t> taken;
    const auto take = [&taken](std::int32_t uim) {
        taken.push_back(uim);
        taken.push_back(atf1502UimPartner(uim));
    };
    for (const auto& entry : labUims) take(entry.second);
    for (const ATF1502UimLocation& location : atf1502UimTable) {
        const std::optional<std::string_view> held = heldSource(fuses, location);
        if (held && *held != source) take(location.uim);
    }
    return taken;
}

}  // namespace

std::string ATF1502Encoder::physicalSourceName(const LabInput& input) const {
    const std::int32_t feedback = input.feedbackSource - 600;
    if (feedback >= 1 && feedback <= ATF1502Device::kMacrocellCount) return feedbackSourceName(feedback);
    // Pins in the numbering of the design's package.
    return pinSourceName(device, input.pin);
}

void ATF1502Encoder::routeLabInputs(const LabInputList& inputs, ATF1502UimMap& uims, ATF1502FuseMap& fuses) const {
    for (const LabInput& input : inputs.entries()) {
        const std::string source = physicalSourceName(input);
        if (source.empty()) throw std::runtime_error(noSourceMessage(input.name));
        std::int32_t uim = 0;
        std::int32_t firstSelectFuse = 0;
        UimSelectBits selectBits{};
        if (!allocateATF1502Uim(source, takenUims(uims, fuses, source), uim, firstSelectFuse, selectBits)) {
            throw std::runtime_error(noUimMessage(source, input.name));
        }
        uims[input.name] = uim;
        for (std::size_t i = 0; i < selectBits.size(); ++i) {
            fuses.set(static_cast<std::uint64_t>(firstSelectFuse) + i, selectBits[i]);
        }
    }
}
