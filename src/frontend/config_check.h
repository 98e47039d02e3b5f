// The CONFIG check and the small name tests that other stages share.
#pragma once

#include <string>
#include <vector>

#include "frontend/design.h"

void validateConfig(const Design& design);
bool isGlobalOeName(const std::string& text);
bool isATF1502Name(const std::string& text);
bool isATF1504Name(const std::string& text);
