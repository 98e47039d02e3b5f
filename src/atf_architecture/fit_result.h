// What a fitter returns: where each signal went and every reason the design
// does not fit. Fitters report failures here instead of throwing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MacrocellPlacement {
    std::string signal;
    std::int32_t pin = 0;  // 0 for a buried node
    std::int32_t macrocell = 0;
    std::int32_t lab = 0;           // 0 LAB A to 3 LAB D
    std::int32_t productTerms = 0;  // data terms only, own and borrowed
    std::int32_t availableTerms = 0;
    bool usesCascade = false;
};

struct FitResult {
    bool success = true;  // false from the first recorded failure on
    std::vector<MacrocellPlacement> placements;
    std::vector<std::string> errors;  // complete texts, without "Error: "
};
