// LAB input routing of the ATF1502 encoder: source naming and UIM choice.
#include <stdexcept>
#include <vector>

#include "atf_bitstream/atf1502_encoder.h"
#include "atf_architecture/atf1502_uim_table.h"
#include "atf_architecture/source_names.h"

namespace {

std::string noSourceMessage(const std::string& signal) {
    return "Cannot identify physical source for signal '" + signal + "'";
}

std::string noUimMessage(const std::string& source, const std::string& signal) {
    return "No UIM location can select source '" + source + "' for signal '" + signal + "'";
}

// The product-term rows of LAB A read only the even UIMs, those of LAB B only
// the odd ones; the other LAB's UIMs count as used from the start.
std::vector<std::int32_t> unreadUims(ATF1502LAB lab) {
    std::vector<std::int32_t> uims;
    for (std::int32_t uim = lab == ATF1502LAB::A ? 1 : 2; uim <= kATF1502UimCount; uim += 2) uims.push_back(uim);
    return uims;
}

}  // namespace

std::string ATF1502Encoder::physicalSourceName(const LabInput& input) const {
    const std::int32_t feedback = input.feedbackSource - 600;
    if (feedback >= 1 && feedback <= ATF1502Device::kMacrocellCount) return feedbackSourceName(feedback);
    // Pins in the numbering of the design's package.
    return pinSourceName(device, input.pin);
}

void ATF1502Encoder::routeLabInputs(ATF1502LAB lab, const LabInputList& inputs, ATF1502UimMap& uims,
                                    ATF1502FuseMap& fuses) const {
    std::vector<std::int32_t> used = unreadUims(lab);
    for (const LabInput& input : inputs.entries()) {
        const std::string source = physicalSourceName(input);
        if (source.empty()) throw std::runtime_error(noSourceMessage(input.name));
        std::int32_t uim = 0;
        std::int32_t firstSelectFuse = 0;
        UimSelectBits selectBits{};
        if (!allocateATF1502Uim(source, used, uim, firstSelectFuse, selectBits)) {
            throw std::runtime_error(noUimMessage(source, input.name));
        }
        uims[input.name] = uim;
        used.push_back(uim);
        for (std::size_t i = 0; i < selectBits.size(); ++i) {
            fuses.set(static_cast<std::uint64_t>(firstSelectFuse) + i, selectBits[i]);
        }
    }
}
