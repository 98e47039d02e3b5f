/*
 * Draws one seed for the run during static initialisation and derives four hashing words from it,
 * each from a distinct constant. setForTesting later rebuilds the same four words from a given
 * key.
 */
#include "ir/hash_key.h"

#include <chrono>
#include <random>

namespace {

std::uint64_t drawnSeed() {
    try {
        std::random_device device;
        // device() returns unsigned int, so two draws are shifted and combined to fill the 64-bit
        // seed.
        return (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (...) {
        // No entropy source: the clock and the stack's place still differ from run to run.
        int local = 0;
        return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
               reinterpret_cast<std::uintptr_t>(&local);
    }
}

const std::uint64_t kSeed = drawnSeed();

}  // namespace

namespace hash_key::detail {
std::uint64_t inner = mix(kSeed ^ 0x243f6a8885a308d3ull);
std::uint64_t outer = mix(kSeed ^ 0x13198a2e03707344ull);
std::uint64_t nameKey0 = mix(kSeed ^ 0xa4093822299f31d0ull);
std::uint64_t nameKey1 = mix(kSeed ^ 0x082efa98ec4e6c89ull);
}  // namespace hash_key::detail

void hash_key::setForTesting(std::uint64_t key) {
    detail::inner = mix(key ^ 0x243f6a8885a308d3ull);
    detail::outer = mix(key ^ 0x13198a2e03707344ull);
    detail::nameKey0 = mix(key ^ 0xa4093822299f31d0ull);
    detail::nameKey1 = mix(key ^ 0x082efa98ec4e6c89ull);
    // ofName compares each cached entry's generation to this one, so every hash cached under the
    // old key is recomputed.
    ++detail::nameGeneration;
}
