// The hashes of terms and literals are keyed by words drawn once per run, as
// the hash tables of language runtimes are: a source cannot know the key, so
// it cannot choose names whose terms all hash alike. A hash only finds
// candidates, which are then compared, so no result depends on the key.
#pragma once

#include <cstdint>

namespace hash_key {

// A fixed mixing of the bits of x (the finaliser of splitmix64).
constexpr std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

namespace detail {
extern std::uint64_t inner;
extern std::uint64_t outer;
}  // namespace detail

// A random function of x, another one for each key.
inline std::uint64_t keyed(std::uint64_t x) { return mix(mix(x ^ detail::inner) + detail::outer); }

// For tests alone: sets the key, so that runs under several keys can be
// compared. Nothing may be hashed across the change.
void setForTesting(std::uint64_t key);

}  // namespace hash_key
