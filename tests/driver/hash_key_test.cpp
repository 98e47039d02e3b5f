// Synthesis hashes terms, and every stage hashes names, under a key drawn
// once per run. A hash only finds candidates, so no output may depend on the
// key: every end-to-end source, every example (also with its signals renamed
// to names that the standard string hash puts in one bucket) and a few
// sources with sums of many terms compile to the same report, error and JEDEC
// text under keys chosen for the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/compile.h"
#include "ir/hash_key.h"

namespace fs = std::filesystem;

namespace {

struct Source {
    std::string path;
    std::string text;
};

struct Outcome {
    std::string report;
    std::string error;
    std::string jedec;
};

const std::uint64_t kKeys[] = {0, ~std::uint64_t{0}, 0x9e3779b97f4a7c15ull, 0x0123456789abcdefull};

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every *.pld directly in `dir`, in name order.
void addSources(const fs::path& dir, std::vector<Source>& sources) {
    std::vector<fs::path> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        if (entry.is_regular_file() && entry.path().extension() == ".pld") found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    for (const fs::path& path : found) sources.push_back({path.filename().string(), readText(path)});
}

std::vector<Source> shippedSources() {
    std::vector<Source> sources;
    std::vector<fs::path> cases;
    for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(VXC_TEST_DIR) / "e2e")) {
        if (entry.is_directory()) cases.push_back(entry.path());
    }
    std::sort(cases.begin(), cases.end());
    for (const fs::path& dir : cases) addSources(dir, sources);
    addSources(fs::path(VXC_EXAMPLES_DIR), sources);
    return sources;
}

// The source with every name that a PIN or NODE declares replaced, as a
// whole word, by one of the fixture's names.
Source renamed(const Source& source, const std::vector<std::string>& names) {
    static const std::regex declaration(R"((?:PIN\s+\w+|NODE)\s+([A-Za-z_]\w*))");
    std::map<std::string, std::string> renames;
    for (std::sregex_iterator it(source.text.begin(), source.text.end(), declaration), end; it != end; ++it) {
        const std::string name = (*it)[1];
        if (!renames.contains(name) && renames.size() < names.size()) renames.emplace(name, names[renames.size()]);
    }
    static const std::regex word(R"([A-Za-z_]\w*)");
    std::string text;
    auto last = source.text.cbegin();
    for (std::sregex_iterator it(source.text.begin(), source.text.end(), word), end; it != end; ++it) {
        text.append(last, (*it)[0].first);
        const auto found = renames.find((*it)[0]);
        text += found == renames.end() ? (*it)[0].str() : found->second;
        last = (*it)[0].second;
    }
    text.append(last, source.text.cend());
    return {"renamed_" + source.path, text};
}

std::vector<std::string> collidingNames() {
    std::ifstream in(fs::path(VXC_TEST_DIR) / "ir" / "one_standard_hash_names.txt");
    std::vector<std::string> names;
    for (std::string name; in >> name;) names.push_back(name);
    return names;
}

Outcome compileUnder(std::uint64_t key, const Source& source) {
    hash_key::setForTesting(key);
    Outcome outcome;
    std::ostringstream report;
    try {
        outcome.jedec = compileSource(source.path, source.text, report).text;
    } catch (const std::exception& error) {
        outcome.error = error.what();
    }
    outcome.report = report.str();
    return outcome;
}

std::string joined(const std::vector<std::string>& operands, const std::string& op) {
    std::string text = operands.front();
    for (std::size_t i = 1; i < operands.size(); ++i) text += " " + op + " " + operands[i];
    return text;
}

// The operands[begin, end) joined by `op` as a balanced tree, so that the
// nesting stays within the GAL limit however many operands there are.
std::string balanced(const std::vector<std::string>& operands, std::size_t begin, std::size_t end,
                     const std::string& op) {
    if (end - begin == 1) return operands[begin];
    const std::size_t middle = begin + (end - begin) / 2;
    return "(" + balanced(operands, begin, middle, op) + ") " + op + " (" + balanced(operands, middle, end, op) + ")";
}

// (a0 | b0) & (a1 | b1) & ... over `count` factors for partner "b", and
// (a0 | !a0) & ... for partner "!a".
std::string factors(int count, const std::string& partner) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        list.push_back("(a" + n + " | " + partner + n + ")");
    }
    return joined(list, "&");
}

// Buried nodes whose sums run to a few thousand raw terms that merge and
// absorb down to a literal or two.
Source wideAtfSums() {
    std::string text = "DEVICE ATF1504AS\nPACKAGE PLCC84\n";
    const int inputPins[] = {4, 5, 6, 8, 9, 10, 11, 12, 15, 16, 17, 18, 20, 21, 22, 24, 25, 27, 28, 29,
                             30, 31, 33, 34, 35, 36, 37, 39, 40, 41};
    std::vector<std::string> inputs;
    for (int i = 0; i < 11; ++i) inputs.push_back("a" + std::to_string(i));
    for (int i = 0; i < 11; ++i) inputs.push_back("b" + std::to_string(i));
    for (const char* name : {"x", "e", "c1", "c2", "c3", "c4"}) inputs.push_back(name);
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        text += "PIN " + std::to_string(inputPins[i]) + " " + inputs[i] + " INPUT\n";
    }
    text += "PIN 63 y1 OUTPUT\nPIN 64 y2 OUTPUT\nPIN 65 y3 OUTPUT\nPIN 67 y4 OUTPUT\n";
    text += "NODE n1\nNODE n2\nNODE n3\nNODE n4\nNODE n5\n";
    text += "n1 = " + factors(11, "!a") + " & e\n";
    text += "n2 = " + factors(11, "b") + " & e | e\n";
    text += "n3 = (" + factors(10, "!a") + " & (b0 | b1) | x) & x\n";
    std::string rounds = factors(11, "b");
    for (const char* c : {"c1", "c2", "c3", "c4"}) rounds = "(" + rounds + " | " + c + ") & " + c;
    text += "n4 = " + rounds + "\n";
    text += "n5 = " + factors(10, "b") + " & c1 | " + factors(10, "!a") + " & c1 | x\n";
    text += "y1 = n1 & n2\ny2 = n3 | n4 & a0\ny3 = n5\ny4 = n1 & b3 | n4\n";
    return {"wide_atf.pld", text};
}

// Sums of a few hundred minterms that merge, some in a shuffled order, which
// merges less, and then absorb, down to a few terms.
Source wideGalSums() {
    std::string text = "DEVICE GAL22V10B\n";
    const int inputPins[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (int i = 0; i < 10; ++i) text += "PIN " + std::to_string(inputPins[i]) + " i" + std::to_string(i) + " INPUT\n";
    text += "PIN 17 o1 OUTPUT\nPIN 18 o2 OUTPUT\nPIN 19 o3 OUTPUT\nPIN 20 o4 OUTPUT\n";
    std::mt19937 random(515);
    auto minterms = [&random](int width, bool shuffled, auto holds) {
        std::vector<std::string> terms;
        for (int value = 0; value < (1 << width); ++value) {
            if (!holds(value)) continue;
            std::vector<std::string> literals;
            for (int bit = 0; bit < width; ++bit) {
                literals.push_back(((value >> bit) & 1) != 0 ? "i" + std::to_string(bit) : "!i" + std::to_string(bit));
            }
            terms.push_back(joined(literals, "&"));
        }
        if (shuffled) std::shuffle(terms.begin(), terms.end(), random);
        return "(" + balanced(terms, 0, terms.size(), "|") + ")";
    };
    auto bit = [](int value, int b) { return ((value >> b) & 1) != 0; };
    auto any = [](int) { return true; };
    text += "o1 = " + minterms(8, true, any) + " & i8 | i8\n";
    text += "o2 = " + minterms(9, false, [&](int v) { return (bit(v, 1) && bit(v, 2)) || (bit(v, 3) && !bit(v, 4)); }) +
            "\n";
    text += "o3 = " + minterms(8, true, [&](int v) { return bit(v, 0); }) + " & i9 | i0 & i9\n";
    text += "o4 = " +
            minterms(10, false, [&](int v) { return (bit(v, 9) && bit(v, 8)) || (!bit(v, 9) && bit(v, 7)); }) + "\n";
    return {"wide_gal.pld", text};
}

class HashKeyIndependence : public ::testing::Test {
protected:
    // Later tests run under a key of their own draw again, as a run would.
    void TearDown() override {
        std::random_device device;
        hash_key::setForTesting((static_cast<std::uint64_t>(device()) << 32) ^ device());
    }

    // The outcome under the first key.
    static Outcome expectSameUnderEveryKey(const Source& source) {
        SCOPED_TRACE(source.path);
        const Outcome first = compileUnder(kKeys[0], source);
        for (std::size_t k = 1; k < std::size(kKeys); ++k) {
            SCOPED_TRACE("key " + std::to_string(kKeys[k]));
            const Outcome other = compileUnder(kKeys[k], source);
            EXPECT_EQ(other.report, first.report);
            EXPECT_EQ(other.error, first.error);
            EXPECT_EQ(other.jedec, first.jedec);
        }
        return first;
    }
};

TEST_F(HashKeyIndependence, EndToEndSourcesAndExamples) {
    const std::vector<Source> sources = shippedSources();
    ASSERT_GT(sources.size(), 100u);
    int written = 0;
    for (const Source& source : sources) written += !expectSameUnderEveryKey(source).jedec.empty();
    EXPECT_GT(written, 30);
}

TEST_F(HashKeyIndependence, SourcesWithNamesOfOneStandardHash) {
    const std::vector<std::string> names = collidingNames();
    ASSERT_FALSE(names.empty());
    int written = 0;
    for (const Source& source : shippedSources()) {
        written += !expectSameUnderEveryKey(renamed(source, names)).jedec.empty();
    }
    EXPECT_GT(written, 30);
}

TEST_F(HashKeyIndependence, SumsOfManyTerms) {
    for (const Source& source : {wideAtfSums(), wideGalSums()}) {
        // The sums must reach the fitter and the encoder, not stop at an error.
        const Outcome outcome = expectSameUnderEveryKey(source);
        EXPECT_EQ(outcome.error, "") << source.path << "\n" << outcome.report;
        EXPECT_NE(outcome.jedec, "") << source.path;
    }
}

}  // namespace
