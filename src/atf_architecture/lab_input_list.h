// The signals that one logic-array block takes in through the switch matrix.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LabInput {
    std::string name;
    std::int32_t pin = 0;             // pin of the PIN of this name, 0 when none
    std::int32_t feedbackSource = 0;  // 600 + macrocell holding the signal, 0 when none
    std::int32_t uim = 0;             // set by the ATF1504 LAB routing only

    friend bool operator==(const LabInput&, const LabInput&) = default;
};

class LabInputList {
public:
    static constexpr std::int32_t kCapacity = 40;

    // True when the name is in the list afterwards: added now or present
    // before (then nothing changes). False only for a new name when the list
    // is full.
    bool add(const std::string& name, std::int32_t pin, std::int32_t feedbackSource);
    bool contains(const std::string& name) const;
    // False, changing nothing, when no entry has the name.
    bool setUim(const std::string& name, std::int32_t uim);
    std::int32_t size() const { return static_cast<std::int32_t>(entryList_.size()); }
    std::int32_t freeSlots() const { return kCapacity - size(); }
    void clear() { entryList_.clear(); }
    // Insertion order.
    const std::vector<LabInput>& entries() const { return entryList_; }

    friend bool operator==(const LabInputList&, const LabInputList&) = default;

private:
    LabInput* find(const std::string& name);

    std::vector<LabInput> entryList_;
};
