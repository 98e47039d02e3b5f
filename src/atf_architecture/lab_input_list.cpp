/*
 * Keeps one LAB's input signals in a vector searched linearly by name. add keeps names unique and
 * stops at kCapacity, and setUim later edits an entry that find locates.
 */
#include "atf_architecture/lab_input_list.h"

#include <algorithm>

LabInput* LabInputList::find(const std::string& name) {
    const auto it = std::find_if(entryList_.begin(), entryList_.end(),
                                 [&name](const LabInput& entry) { return entry.name == name; });
    return it == entryList_.end() ? nullptr : &*it;
}

bool LabInputList::add(const std::string& name, std::int32_t pin, std::int32_t feedbackSource) {
    // A name already present returns before the capacity check, so re-adding it succeeds even when
    // the list is full.
    if (contains(name)) return true;
    if (size() >= kCapacity) return false;
    entryList_.push_back({name, pin, feedbackSource, 0});
    return true;
}

bool LabInputList::contains(const std::string& name) const {
    return std::any_of(entryList_.begin(), entryList_.end(),
                       [&name](const LabInput& entry) { return entry.name == name; });
}

bool LabInputList::setUim(const std::string& name, std::int32_t uim) {
    LabInput* entry = find(name);
    if (entry == nullptr) return false;
    entry->uim = uim;
    return true;
}
