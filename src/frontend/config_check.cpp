#include "frontend/config_check.h"

#include <stdexcept>

void validateConfig(const Design&) {
    throw std::runtime_error("The CONFIG check is not available in this build");
}

bool isGlobalOeName(const std::string& text) {
    return text.size() >= 4 && text.compare(0, 3, "GOE") == 0 && text[3] >= '1' && text[3] <= '6';
}

bool isATF1502Name(const std::string& text) { return text == "ATF1502AS" || text == "ATF1502ASV"; }

bool isATF1504Name(const std::string& text) { return text == "ATF1504AS" || text == "ATF1504ASV"; }
