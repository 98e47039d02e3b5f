// Stand-in: the names the ATF1502 UIM table offers are every macrocell
// feedback and pad of 1 to 32, the four dedicated pads and the two grounds.
#include "atf15xx/atf1502_uim_table.h"

#include <array>
#include <cctype>
#include <string_view>

namespace {

constexpr int kMacrocellCount = 32;

// The decimal number between prefix and suffix, without leading zeros; 0
// when the text has another shape.
int macrocellIn(std::string_view name, std::string_view prefix, std::string_view suffix) {
    if (name.size() <= prefix.size() + suffix.size()) return 0;
    if (name.substr(0, prefix.size()) != prefix || name.substr(name.size() - suffix.size()) != suffix) return 0;
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 2 || digits.front() == '0') return 0;
    int value = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return 0;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isMacrocell(int n) { return n >= 1 && n <= kMacrocellCount; }

}  // namespace

bool canRouteATF1502Source(const std::string& source) {
    constexpr std::array<std::string_view, 6> kFixed = {"R_PAD", "C1_PAD", "C2_PAD", "E1_PAD", "GND0", "GND1"};
    for (std::string_view fixed : kFixed) {
        if (source == fixed) return true;
    }
    return isMacrocell(macrocellIn(source, "MC", "_FB")) || isMacrocell(macrocellIn(source, "M", "_PAD"));
}
