// A plain fuse bit array without log or baseline; nothing in the compiler
// uses it. Reads and writes outside it are ignored, reading as 1.
#pragma once

#include <cstdint>
#include <vector>

class FuseBitArray {
public:
    // count fuses, all 1.
    explicit FuseBitArray(std::uint32_t count) : bits_(count, true) {}

    void set(std::uint32_t index, bool value) {
        if (index < size()) bits_[index] = value;
    }
    bool get(std::uint32_t index) const { return index >= size() || bits_[index]; }
    std::uint32_t size() const { return static_cast<std::uint32_t>(bits_.size()); }
    // Every fuse back to 1.
    void fill() { bits_.assign(bits_.size(), true); }

private:
    std::vector<bool> bits_;
};
