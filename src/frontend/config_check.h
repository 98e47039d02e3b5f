// The CONFIG check and the small name tests and searches that other stages
// share (the CONFIG application, logic synthesis).
#pragma once

#include <string>
#include <vector>

#include "ir/design.h"

// Throws std::runtime_error with the first refused entry, entries in source
// order. Returns at once when the design has no CONFIG entry.
void validateConfig(const Design& design);

// "GOE1" to "GOE6" as the first four characters; later characters are not
// looked at, so callers that need the exact name also check the length.
bool isGlobalOeName(const std::string& text);

// Linear searches over Design::config.
bool hasStorageLatch(const std::vector<ConfigEntry>& entries, const std::string& name);
bool hasGlobalOeSource(const std::vector<ConfigEntry>& entries, const std::string& goe);
bool hasGlobalOeConsumer(const std::vector<ConfigEntry>& entries, const std::string& goe);
// The first SOURCE entry whose target is entry.value, or entries.end().
std::vector<ConfigEntry>::const_iterator findGlobalOeSource(const std::vector<ConfigEntry>& entries,
                                                            const ConfigEntry& entry);
