// Source text built by repetition, for inputs far larger than a test could
// spell out.
#pragma once

#include <cstddef>
#include <string>

inline std::string repeat(const std::string& text, std::size_t count) {
    std::string out;
    out.reserve(text.size() * count);
    for (std::size_t i = 0; i < count; ++i) out += text;
    return out;
}

// A chain of `count` operands joined by `op`, grouped from the left.
inline std::string chain(const std::string& operand, const std::string& op, std::size_t count) {
    return operand + repeat(" " + op + " " + operand, count - 1);
}
