// The hashes of terms, literals and names are keyed by words drawn once per
// run, as the hash tables of language runtimes are: a source cannot know the
// key, so it cannot choose names whose terms, or names, all hash alike. A hash
// only finds candidates, which are then compared, so no result depends on the
// key.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

namespace hash_key {

// A fixed mixing of the bits of x (the finaliser of splitmix64).
constexpr std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

namespace detail {

// The `count` bytes from p, count at most 8, as a little-endian word.
constexpr std::uint64_t littleEndianBytes(const char* p, std::size_t count) {
    std::uint64_t word = 0;
    for (std::size_t b = count; b > 0; --b) word = (word << 8) | static_cast<unsigned char>(p[b - 1]);
    return word;
}

template <typename Word>
Word load(const char* p) {
    Word word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The 8 bytes from p as a little-endian word.
constexpr std::uint64_t littleEndianWord(const char* p) {
    if (std::is_constant_evaluated() || std::endian::native != std::endian::little) return littleEndianBytes(p, 8);
    return load<std::uint64_t>(p);
}

// The last size % 8 bytes of the text as a little-endian word, read with at
// most three loads from within the text, as short names are all tail.
constexpr std::uint64_t tailWord(std::string_view text) {
    const std::size_t tail = text.size() & 7;
    const char* end = text.data() + text.size();
    if (std::is_constant_evaluated() || std::endian::native != std::endian::little) {
        return littleEndianBytes(end - tail, tail);
    }
    if (tail == 0) return 0;
    if (text.size() >= 8) return load<std::uint64_t>(end - 8) >> (8 * (8 - tail));
    const char* p = text.data();
    if (tail >= 4) {
        // Two loads that overlap where tail < 8 put the same bytes in place.
        return load<std::uint32_t>(p) | std::uint64_t{load<std::uint32_t>(end - 4)} << (8 * (tail - 4));
    }
    auto byte = [](char c) { return std::uint64_t{static_cast<unsigned char>(c)}; };
    return byte(p[0]) | byte(p[tail / 2]) << (8 * (tail / 2)) | byte(p[tail - 1]) << (8 * (tail - 1));
}

}  // namespace detail

// SipHash-c-d of the bytes under the 128-bit key (k0, k1): a pseudo-random
// function of the bytes for each key, so that colliding names cannot be
// found without the key, as they can for a hash whose only secret is a seed.
template <int CompressionRounds, int FinalRounds>
constexpr std::uint64_t sipHash(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
    std::uint64_t v0 = k0 ^ 0x736f6d6570736575ull;
    std::uint64_t v1 = k1 ^ 0x646f72616e646f6dull;
    std::uint64_t v2 = k0 ^ 0x6c7967656e657261ull;
    std::uint64_t v3 = k1 ^ 0x7465646279746573ull;
    auto rotl = [](std::uint64_t x, int b) { return (x << b) | (x >> (64 - b)); };
    auto rounds = [&](int count) {
        for (int i = 0; i < count; ++i) {
            v0 += v1, v1 = rotl(v1, 13), v1 ^= v0, v0 = rotl(v0, 32);
            v2 += v3, v3 = rotl(v3, 16), v3 ^= v2;
            v0 += v3, v3 = rotl(v3, 21), v3 ^= v0;
            v2 += v1, v1 = rotl(v1, 17), v1 ^= v2, v2 = rotl(v2, 32);
        }
    };
    auto absorb = [&](std::uint64_t word) {
        v3 ^= word;
        rounds(CompressionRounds);
        v0 ^= word;
    };
    const std::size_t whole = bytes.size() & ~std::size_t{7};
    for (std::size_t at = 0; at < whole; at += 8) absorb(detail::littleEndianWord(bytes.data() + at));
    const std::uint64_t last = static_cast<std::uint64_t>(bytes.size()) << 56 | detail::tailWord(bytes);
    absorb(last);
    v2 ^= 0xff;
    rounds(FinalRounds);
    return v0 ^ v1 ^ v2 ^ v3;
}

namespace detail {
extern std::uint64_t inner;
extern std::uint64_t outer;
extern std::uint64_t nameKey0;
extern std::uint64_t nameKey1;
}  // namespace detail

// A random function of x, another one for each key.
inline std::uint64_t keyed(std::uint64_t x) { return mix(mix(x ^ detail::inner) + detail::outer); }

// The hash of a name (any source text) under the run's key: SipHash-1-3, as
// several language runtimes hash their strings.
namespace detail {
// A design names few signals many times over: names of up to 16 bytes keep
// their hash in a small table, placed by an unkeyed mix of their bytes. A
// source can only make its names miss there, which costs a comparison.
struct RecentName {
    std::uint64_t head = 0;  // the first 8 bytes, or all of fewer
    std::uint64_t tail = 0;  // the last 8 bytes of a name of 8 or more
    std::uint64_t hash = 0;
    std::uint32_t size = 0;
    std::uint32_t generation = 0;  // of the key it was hashed under
};
inline constinit thread_local RecentName recentNames[256]{};
inline std::uint32_t nameGeneration = 1;
}  // namespace detail

inline std::uint64_t ofName(std::string_view name) {
    if (name.empty() || name.size() > 16 || std::endian::native != std::endian::little) {
        return sipHash<1, 3>(detail::nameKey0, detail::nameKey1, name);
    }
    // With the size, the two words hold every byte of the name; a name of 8
    // bytes or fewer is all in the first.
    const bool wide = name.size() >= 8;
    const std::uint64_t head = wide ? detail::load<std::uint64_t>(name.data()) : detail::tailWord(name);
    const std::uint64_t tail = wide ? detail::load<std::uint64_t>(name.data() + name.size() - 8) : 0;
    const auto size = static_cast<std::uint32_t>(name.size());
    detail::RecentName& recent =
        detail::recentNames[((head * 0x9e3779b97f4a7c15ull) ^ (tail * 0xc2b2ae3d27d4eb4full) ^ size) >> 56];
    if (recent.head != head || recent.tail != tail || recent.size != size ||
        recent.generation != detail::nameGeneration) {
        recent = {head, tail, sipHash<1, 3>(detail::nameKey0, detail::nameKey1, name), size, detail::nameGeneration};
    }
    return recent.hash;
}

// The hasher of every table keyed by names, std::string or std::string_view.
struct NameHash {
    std::size_t operator()(std::string_view name) const { return static_cast<std::size_t>(ofName(name)); }
};

// For tests alone: sets the key, so that runs under several keys can be
// compared. Nothing may be hashed across the change.
void setForTesting(std::uint64_t key);

}  // namespace hash_key

#if defined(__GLIBCXX__)
// A hash that libstdc++ counts as slow, as it counts its own string hash: its
// tables then keep each entry's hash and look through a table of up to 20
// entries without hashing at all.
template <>
struct std::__is_fast_hash<hash_key::NameHash> : std::false_type {};
#endif

// Tables keyed by names (std::string or std::string_view), hashed under the
// run's key.
template <typename Key, typename Value>
using NameMap = std::unordered_map<Key, Value, hash_key::NameHash>;
template <typename Key>
using NameSet = std::unordered_set<Key, hash_key::NameHash>;
