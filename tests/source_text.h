// Source text built by repetition, for inputs far larger than a test could
// spell out.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

inline std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? separator : "") + parts[i];
    return text;
}

// The prefix and each index below `count` in base 63, the shortest names the
// language allows after it. None is a keyword for the prefixes in use: no
// keyword starts with a lower-case letter, and those that start with `A` are
// longer than four characters.
inline std::vector<std::string> shortNames(const std::string& prefix, std::size_t count) {
    const std::string digits = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count; ++i) {
        std::string suffix;
        std::size_t rest = i;
        do {
            suffix.insert(suffix.begin(), digits[rest % digits.size()]);
            rest /= digits.size();
        } while (rest != 0);
        names.push_back(prefix + suffix);
    }
    return names;
}
