// Helpers shared by the fuse-option database tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <exception>
#include <set>
#include <span>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "fusedb/fuse_option.h"

// Passes when `action` throws exactly E (not a type derived from it) with `message`.
template <typename E, typename Action>
::testing::AssertionResult throwsExactly(Action&& action, const std::string& message) {
    try {
        action();
    } catch (const std::exception& error) {
        if (typeid(error) != typeid(E)) {
            return ::testing::AssertionFailure()
                   << "threw " << typeid(error).name() << ": " << error.what();
        }
        if (error.what() != message) {
            return ::testing::AssertionFailure() << "message was \"" << error.what() << "\"";
        }
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "nothing was thrown";
}

inline const FuseOption* optionNamed(const FuseOptionGroup& group, const std::string& name) {
    for (const FuseOption& option : group.options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

inline std::set<int> fusesOf(const FuseOptionGroup& group) {
    std::set<int> fuses;
    for (const FuseOption& option : group.options) fuses.insert(option.fuses.begin(), option.fuses.end());
    return fuses;
}

// A named fuse setting as the tests spell it out.
struct ExpectedOption {
    int macrocell;
    std::string name;
    std::vector<int> fuses;
    std::vector<bool> values;
};

inline void expectOption(const FuseOptionGroup& group, const ExpectedOption& expected) {
    SCOPED_TRACE("MC" + std::to_string(expected.macrocell) + " " + expected.name);
    const FuseOption* option = optionNamed(group, expected.name);
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->fuses, expected.fuses);
    EXPECT_EQ(option->values, expected.values);
}

// The option that sets each (fuse, value), fuses ascending as the database stores them.
inline FuseOption optionFromSettings(const std::string& name, std::vector<std::pair<int, bool>> settings) {
    std::sort(settings.begin(), settings.end());
    FuseOption option{name, {}, {}};
    for (const auto& [fuse, value] : settings) {
        option.fuses.push_back(fuse);
        option.values.push_back(value);
    }
    return option;
}

// Options named in one pair share a cell, so every macrocell must give them
// the same fuses and values.
inline void expectSharedCellsMatch(const std::vector<FuseOptionGroup>& groups,
                                   std::span<const std::pair<const char*, const char*>> pairs) {
    for (const FuseOptionGroup& group : groups) {
        for (const auto& [a, b] : pairs) {
            const FuseOption* first = optionNamed(group, a);
            const FuseOption* second = optionNamed(group, b);
            ASSERT_TRUE(first && second);
            EXPECT_EQ(first->fuses, second->fuses) << a;
            EXPECT_EQ(first->values, second->values) << a;
        }
    }
}
