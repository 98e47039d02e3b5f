#include "atf15xx/atf1504_routing.h"

namespace {

constexpr std::int32_t kFirstFeedback = 601;
constexpr std::int32_t kLastFeedback = 664;
constexpr std::int32_t kFeedbackBase = 600;

}  // namespace

std::string ATF1504Routing::physicalSourceName(const ATF1504Chip& chip, const LabInput& input) {
    // A driven signal is always read back from its macrocell, even when it has a pin.
    if (input.feedbackSource >= kFirstFeedback && input.feedbackSource <= kLastFeedback) {
        return "MC" + std::to_string(input.feedbackSource - kFeedbackBase) + "_FB";
    }
    const ATF1504Device& device = chip.device();
    if (input.pin == device.globalClearPin()) return "R_PAD";
    // GOE2 shares this pin with global clock 2.
    if (input.pin == device.globalClockPin(2)) return "C2_PAD";
    if (input.pin == device.globalClockPin(1)) return "C1_PAD";
    if (input.pin == device.globalOutputEnablePin(1)) return "E1_PAD";
    if (input.pin <= 0) return "";
    // Global clock 3 has no name of its own: its pin is a macrocell's pad.
    for (std::int32_t number = 1; number <= ATF1504Device::kMacrocellCount; ++number) {
        const ATF15xxMacrocell* macrocell = chip.macrocell(number);
        if (macrocell != nullptr && macrocell->pin() == input.pin) return "M" + std::to_string(number) + "_PAD";
    }
    return "";
}
