/*
 * Checks LabInputList, a list of named LAB inputs that holds at most 40 entries in insertion
 * order. add() stores a new name once and returns true; for a name already present it also returns
 * true but keeps the first pin and feedback code, even when the list is full; it returns false
 * only for a new name on a full list. Names compare exactly. setUim() changes the named entry in
 * place, and clear() frees all 40 slots.
 */
#include "atf_architecture/lab_input_list.h"

#include <gtest/gtest.h>

namespace {

std::string nameOf(int i) { return "s" + std::to_string(i); }

LabInputList fullList() {
    LabInputList list;
    // Pin i and feedback code 600 + i make every entry differ, so a changed entry would break
    // equality.
    for (int i = 0; i < 40; ++i) EXPECT_TRUE(list.add(nameOf(i), i, 600 + i));
    return list;
}

TEST(LabInputList, EmptyList) {
    LabInputList list;
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.freeSlots(), 40);
    EXPECT_FALSE(list.contains("a"));
    EXPECT_FALSE(list.contains(""));
    EXPECT_FALSE(list.setUim("a", 3));
    EXPECT_TRUE(list.entries().empty());
}

TEST(LabInputList, HoldsFortyDistinctNames) {
    LabInputList list;
    for (int i = 0; i < 39; ++i) ASSERT_TRUE(list.add(nameOf(i), 0, 0));
    EXPECT_EQ(list.freeSlots(), 1);
    EXPECT_TRUE(list.add(nameOf(39), 0, 0));  // 39 entries still take one more
    EXPECT_EQ(list.freeSlots(), 0);

    // The copy is compared with operator== to prove that the refused add changed nothing.
    const LabInputList before = list;
    EXPECT_FALSE(list.add("new", 1, 2));
    EXPECT_EQ(list, before);
    EXPECT_FALSE(list.contains("new"));
}

TEST(LabInputList, AddingAPresentNameAnswersTrueAndChangesNothing) {
    LabInputList full = fullList();
    const LabInputList before = full;
    EXPECT_TRUE(full.add(nameOf(17), 99, 699));  // a full list still confirms a present name
    EXPECT_EQ(full, before);

    LabInputList list;
    ASSERT_TRUE(list.add("a", 4, 601));
    EXPECT_TRUE(list.add("a", 5, 602));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.entries()[0], (LabInput{"a", 4, 601, 0}));
}

TEST(LabInputList, NamesCompareExactly) {
    LabInputList list;
    ASSERT_TRUE(list.add("a", 1, 0));
    EXPECT_TRUE(list.add("A", 2, 0));
    EXPECT_TRUE(list.add("a ", 3, 0));
    EXPECT_EQ(list.size(), 3);
    EXPECT_TRUE(list.contains("A"));
    EXPECT_FALSE(list.contains("b"));
}

TEST(LabInputList, SetUimChangesOnlyTheNamedEntryAndKeepsOrder) {
    LabInputList list;
    ASSERT_TRUE(list.add("b", 4, 0));
    ASSERT_TRUE(list.add("a", 0, 617));
    EXPECT_TRUE(list.setUim("a", 57));
    EXPECT_FALSE(list.setUim("c", 1));
    const std::vector<LabInput> expected = {{"b", 4, 0, 0}, {"a", 0, 617, 57}};
    EXPECT_EQ(list.entries(), expected);
}

TEST(LabInputList, ClearRestoresAllSlots) {
    LabInputList list = fullList();
    list.clear();
    EXPECT_EQ(list.freeSlots(), 40);
    EXPECT_FALSE(list.contains(nameOf(0)));
    EXPECT_TRUE(list.add("x", 0, 0));
}

}  // namespace
