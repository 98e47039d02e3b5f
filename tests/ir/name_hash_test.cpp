// Tables keyed by names hash them with SipHash-1-3 under the run's key. The
// standard string hash starts from a fixed state, so names whose hashes all
// collide can be computed once for every run; the fixture holds 4096 such
// names of 16 identifier characters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ir/hash_key.h"

namespace {

// The reference vectors: key 00 01 ... 0f, message 00 01 ... (length - 1).
TEST(NameHash, SipHashGivesTheReferenceVectors) {
    constexpr std::uint64_t k0 = 0x0706050403020100ull;
    constexpr std::uint64_t k1 = 0x0f0e0d0c0b0a0908ull;
    std::string fifteen;
    for (char c = 0; c < 15; ++c) fifteen.push_back(c);
    EXPECT_EQ((hash_key::sipHash<2, 4>(k0, k1, "")), 0x726fdb47dd0e0e31ull);
    EXPECT_EQ((hash_key::sipHash<2, 4>(k0, k1, fifteen)), 0xa129ca6149be45e5ull);
    EXPECT_EQ((hash_key::sipHash<1, 3>(k0, k1, "")), 0xabac0158050fc4dcull);
}

// Evaluated at compile time the hash reads the text byte by byte; in a run it
// reads whole words, and a short tail with overlapping loads.
constexpr std::string_view kText = "The quick brown fox jumps over the lazy dog";

TEST(NameHash, WordLoadsReadTheBytesInOrder) {
    constexpr std::uint64_t k0 = 0x0123456789abcdefull;
    constexpr std::uint64_t k1 = 0xfedcba9876543210ull;
    constexpr std::size_t kLengths = 26;
    constexpr std::size_t kOffsets = 8;
    constexpr auto compiled = [] {
        std::array<std::uint64_t, kLengths * kOffsets> hashes{};
        for (std::size_t offset = 0; offset < kOffsets; ++offset) {
            for (std::size_t length = 0; length < kLengths; ++length) {
                hashes[offset * kLengths + length] = hash_key::sipHash<1, 3>(k0, k1, kText.substr(offset, length));
            }
        }
        return hashes;
    }();
    const std::string copy(kText);
    for (std::size_t offset = 0; offset < kOffsets; ++offset) {
        for (std::size_t length = 0; length < kLengths; ++length) {
            const std::string_view part = std::string_view(copy).substr(offset, length);
            EXPECT_EQ((hash_key::sipHash<1, 3>(k0, k1, part)), compiled[offset * kLengths + length])
                << offset << " " << length;
        }
    }
}

std::vector<std::string> collidingNames() {
    std::ifstream in(std::filesystem::path(VXC_TEST_DIR) / "ir" / "one_standard_hash_names.txt");
    std::vector<std::string> names;
    for (std::string name; in >> name;) names.push_back(name);
    return names;
}

class NameHashKeys : public ::testing::Test {
protected:
    void TearDown() override {
        std::random_device device;
        hash_key::setForTesting((static_cast<std::uint64_t>(device()) << 32) ^ device());
    }
};

TEST_F(NameHashKeys, NamesOfOneStandardHashSpreadOverTheBuckets) {
    const std::vector<std::string> names = collidingNames();
    ASSERT_EQ(names.size(), 4096u);
    // The premise: distinct identifiers that the standard hash puts in one bucket.
    const std::size_t standard = std::hash<std::string>{}(names.front());
    for (const std::string& name : names) {
        ASSERT_EQ(name.size(), 16u);
        ASSERT_TRUE(std::all_of(name.begin(), name.end(),
                                [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }));
        ASSERT_EQ(std::hash<std::string>{}(name), standard) << name;
    }
    const std::unordered_set<std::string> standardTable(names.begin(), names.end());
    ASSERT_EQ(standardTable.size(), names.size());
    EXPECT_EQ(standardTable.bucket_size(standardTable.bucket(names.front())), names.size());

    for (const std::uint64_t key : {0x0ull, 0x1ull, 0x9e3779b97f4a7c15ull, ~0x0ull}) {
        SCOPED_TRACE("key " + std::to_string(key));
        hash_key::setForTesting(key);
        std::unordered_set<std::uint64_t> hashes;
        for (const std::string& name : names) hashes.insert(hash_key::ofName(name));
        EXPECT_EQ(hashes.size(), names.size());
        const NameSet<std::string> table(names.begin(), names.end());
        std::size_t fullest = 0;
        for (std::size_t b = 0; b < table.bucket_count(); ++b) fullest = std::max(fullest, table.bucket_size(b));
        EXPECT_LE(table.load_factor(), 1.0f);
        EXPECT_LE(fullest, 8u);
    }
}

TEST_F(NameHashKeys, EachKeyHashesNamesAnew) {
    hash_key::setForTesting(1);
    const std::uint64_t first = hash_key::ofName("carry");
    hash_key::setForTesting(2);
    EXPECT_NE(hash_key::ofName("carry"), first);
    hash_key::setForTesting(1);
    EXPECT_EQ(hash_key::ofName("carry"), first);
    // A table of views finds a string of the same text.
    const NameMap<std::string_view, int> table{{"carry", 7}};
    EXPECT_EQ(table.find(std::string("carry"))->second, 7);
}

// Short names keep their hash in a small table of recent ones: whatever came
// before, and under whichever key, each name hashes as SipHash does. Names
// that differ in one byte anywhere, of every length up to past the table's
// 16 bytes, and far more of them than the table has places.
TEST_F(NameHashKeys, RecentNamesHashAsSipHashDoes) {
    std::vector<std::string> names;
    for (std::size_t length = 1; length <= 20; ++length) {
        for (std::size_t offset = 0; offset + length <= kText.size(); ++offset) {
            names.emplace_back(kText.substr(offset, length));
        }
        for (std::size_t at = 0; at < length; ++at) {
            std::string name(length, 'q');
            name[at] = 'Q';
            names.push_back(name);
        }
    }
    std::mt19937 random(5);
    for (const std::uint64_t key : {0x1ull, 0x2ull}) {
        hash_key::setForTesting(key);
        for (int pass = 0; pass < 3; ++pass) {
            std::shuffle(names.begin(), names.end(), random);
            for (const std::string& name : names) {
                ASSERT_EQ(hash_key::ofName(name),
                          (hash_key::sipHash<1, 3>(hash_key::detail::nameKey0, hash_key::detail::nameKey1, name)))
                    << name << " under key " << key;
            }
        }
    }
}

}  // namespace
