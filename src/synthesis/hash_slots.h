// Values by hash: open addressing over a power of two of slots, kept at most
// half full. A value leaves by shifting the slots of its run back, so that no
// mark of it remains. The hashes are keyed (hash_key.h), so their low bits
// spread the values whatever the source. A slot keeps only the low half of
// its hash, so that twice as many fit in a cache line: a look-up may visit a
// value whose hash differs in the high half, and callers compare what they
// find.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

template <typename Value>
class HashSlots {
public:
    // Room for this many values before the slots grow.
    static_assert(sizeof(Value) <= 4, "a slot holds a 32-bit value");
    explicit HashSlots(std::size_t values = 0) : slots_(std::bit_ceil(2 * values + 2)), mask_(slots_.size() - 1) {}

    // Calls visit(value) for the values that may lie under the hash.
    template <typename Visit>
    void forEach(std::uint64_t hash, Visit&& visit) const {
        const auto low = static_cast<std::uint32_t>(hash);
        for (std::size_t at = low & mask_; slots_[at].value != kEmpty; at = (at + 1) & mask_) {
            if (slots_[at].hash == low) visit(slots_[at].value);
        }
    }

    void insert(std::uint64_t hash, Value value) {
        if (2 * (count_ + 1) > slots_.size()) grow();
        place(hash, value);
        ++count_;
    }

    // The value must be present under this hash.
    void erase(std::uint64_t hash, Value value) {
        std::size_t hole = hash & mask_;
        while (slots_[hole].value != value) hole = (hole + 1) & mask_;
        for (std::size_t next = (hole + 1) & mask_; slots_[next].value != kEmpty; next = (next + 1) & mask_) {
            // A slot moves into the hole unless its home lies after the hole.
            const std::size_t home = slots_[next].hash & mask_;
            if (((next - home) & mask_) >= ((next - hole) & mask_)) {
                slots_[hole] = slots_[next];
                hole = next;
            }
        }
        slots_[hole].value = kEmpty;
        --count_;
    }

    void clear() {
        for (Slot& slot : slots_) slot.value = kEmpty;
        count_ = 0;
    }

    void reserve(std::size_t values) {
        while (2 * values > slots_.size()) grow();
    }

private:
    static constexpr Value kEmpty = std::numeric_limits<Value>::max();
    struct Slot {
        std::uint32_t hash = 0;  // its low half
        Value value = kEmpty;
    };

    void place(std::uint64_t hash, Value value) {
        std::size_t at = hash & mask_;
        while (slots_[at].value != kEmpty) at = (at + 1) & mask_;
        slots_[at] = Slot{static_cast<std::uint32_t>(hash), value};
    }

    void grow() {
        std::vector<Slot> old(2 * slots_.size());
        std::swap(old, slots_);
        mask_ = slots_.size() - 1;
        for (const Slot& slot : old) {
            if (slot.value != kEmpty) place(slot.hash, slot.value);
        }
    }

    std::vector<Slot> slots_;
    std::size_t mask_;
    std::size_t count_ = 0;
};
