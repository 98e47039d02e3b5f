/*
 * Routes the inputs of one LAB onto its 40 UIM lines. assignLAB turns each input into a physical
 * source name and lists the LAB's UIMs in ascending order. It then places the inputs one at a time
 * with an augmenting-path bipartite matching, which may move earlier inputs to other UIMs. Results
 * reach the input list in a single pass at the end.
 */
#include "atf_architecture/atf1504_routing.h"

#include <array>
#include <cstddef>
#include <vector>

#include "atf_architecture/atf1504_uim_table.h"
#include "atf_architecture/source_names.h"
#include "devices/atf1504_device.h"

namespace {

constexpr int kFeedbackBase = 600;

std::string cannotIdentifySource(const std::string& signal) {
    return "Cannot identify physical source for signal '" + signal + "'";
}

std::string noFreeUim(ATF1502LAB lab, const std::string& source, const std::string& signal) {
    const char letter = static_cast<char>('A' + static_cast<int>(lab));
    return std::string("No free UIM in LAB ") + letter + " can select source '" + source + "' for signal '" + signal +
           "'";
}

using UimMembership = bool (*)(int uim);

UimMembership membershipOf(ATF1502LAB lab) {
    switch (lab) {
        case ATF1502LAB::A: return isATF1504LabAUim;
        case ATF1502LAB::B: return isATF1504LabBUim;
        case ATF1502LAB::C: return isATF1504LabCUim;
        case ATF1502LAB::D: return isATF1504LabDUim;
    }
    return nullptr;
}

// Depth-first augmenting paths of LAB inputs onto the LAB's UIMs. What each
// UIM can select is asked once up front; the answers do not change.
class UimMatching {
public:
    UimMatching(const std::vector<int>& candidates, const std::vector<std::string>& sources)
        : candidates_(candidates), assignment_(sources.size(), 0) {
        // -1 marks a free UIM. The array is indexed by UIM number, so slot 0 goes unused.
        owner_.fill(-1);
        for (const std::string& source : sources) {
            std::vector<bool> row;
            // selectable_[i][c] says whether candidate c can carry source i. Each answer costs a
            // scan of up to nine names, so it is computed once.
            for (int uim : candidates_) row.push_back(canATF1504UimSelect(uim, source));
            selectable_.push_back(std::move(row));
        }
    }

    // The nested searches of one entry share the visited set; the next entry
    // starts afresh.
    bool place(std::size_t entry) {
        visited_.fill(false);
        return search(entry);
    }

    // This is 0 until the entry is placed. A later place can move the entry, so the value is final
    // only after every placement.
    int uimOf(std::size_t entry) const { return assignment_[entry]; }

private:
    bool search(std::size_t entry) {
        for (std::size_t c = 0; c < candidates_.size(); ++c) {
            const int uim = candidates_[c];
            // Visited UIMs are skipped, so each level of recursion claims a new UIM and the depth
            // is at most the number of candidates.
            if (visited_[uim]) continue;
            // A UIM that cannot carry this source stays open to the holders
            // that the search moves.
            if (!selectable_[entry][c]) continue;
            visited_[uim] = true;
            const int holder = owner_[uim];
            // A free UIM is taken at once. An occupied UIM is taken only if its holder finds
            // another UIM, which can chain through several holders.
            if (holder < 0 || search(static_cast<std::size_t>(holder))) {
                owner_[uim] = static_cast<int>(entry);
                assignment_[entry] = uim;
                return true;
            }
        }
        return false;
    }

    // This is a reference, so the caller's candidate vector must outlive the matching, as it does
    // in assignLAB.
    const std::vector<int>& candidates_;
    std::vector<std::vector<bool>> selectable_;
    std::array<int, kATF1504UimCount + 1> owner_{};
    std::array<bool, kATF1504UimCount + 1> visited_{};
    std::vector<int> assignment_;
};

}  // namespace

std::string ATF1504Routing::physicalSourceName(const ATF1504Chip& chip, const LabInput& input) {
    // A driven signal is read at its macrocell's feedback even when it has a pin.
    if (input.feedbackSource > kFeedbackBase && input.feedbackSource <= kFeedbackBase + ATF1504Device::kMacrocellCount) {
        return feedbackSourceName(input.feedbackSource - kFeedbackBase);
    }
    return pinSourceName(chip.device(), input.pin);
}

bool ATF1504Routing::assignLAB(ATF1504Chip& chip, ATF1502LAB lab, std::string& error) {
    // This is called first, so a LAB outside A to D throws here and membershipOf below always
    // receives one of the four LABs.
    LabInputList& inputs = chip.labInputs(lab);
    const std::vector<LabInput>& entries = inputs.entries();

    std::vector<std::string> sources;
    for (const LabInput& entry : entries) {
        std::string source = physicalSourceName(chip, entry);
        // An empty name means neither feedback nor a known pad applies, and routing stops at the
        // first such input.
        if (source.empty()) {
            error = cannotIdentifySource(entry.name);
            return false;
        }
        sources.push_back(std::move(source));
    }

    const UimMembership isMember = membershipOf(lab);
    std::vector<int> candidates;
    for (int uim = 1; uim <= kATF1504UimCount; ++uim) {
        if (isMember(uim)) candidates.push_back(uim);
    }

    UimMatching matching(candidates, sources);
    // Inputs are placed in list order, so the error names the first input that cannot be placed,
    // even when earlier inputs used up the UIMs it needed.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!matching.place(i)) {
            error = noFreeUim(lab, sources[i], entries[i].name);
            return false;
        }
    }
    // The UIMs are written only now, because placements keep moving while later inputs are placed.
    for (std::size_t i = 0; i < entries.size(); ++i) inputs.setUim(entries[i].name, matching.uimOf(i));
    return true;
}
