/*
 * Counts the distinct fuse numbers named by the options of one macrocell or of a range of
 * macrocells, collecting them in a std::set so that a fuse shared by several options counts once.
 * On a built database each macrocell names 24 fuses and the macrocells of a LAB share none, so
 * each LAB count is 16 x 24 = 384.
 */
#include <set>

#include "fusedb/atf1504_fuse_database.h"

namespace {

void addFuses(const FuseOptionGroup& group, std::set<int>& fuses) {
    for (const FuseOption& option : group.options) {
        fuses.insert(option.fuses.begin(), option.fuses.end());
    }
}

}  // namespace

std::size_t countMacrocellFuses(const ATF1504FuseDatabase& database, int macrocell) {
    std::set<int> fuses;
    addFuses(findATF1504MacrocellOptions(database, macrocell), fuses);
    return fuses.size();
}

// Groups are chosen by number, never by position, so the walk covers them all.
std::size_t countDistinctFuses(const ATF1504FuseDatabase& database, int firstMacrocell,
                               int lastMacrocell) {
    std::set<int> fuses;
    // The range is inclusive, and a first number greater than the last gives 0.
    for (const FuseOptionGroup& group : database) {
        if (firstMacrocell <= group.number && group.number <= lastMacrocell) addFuses(group, fuses);
    }
    return fuses.size();
}

std::size_t countLabAFuses(const ATF1504FuseDatabase& database) {
    return countDistinctFuses(database, 1, 16);
}

std::size_t countLabBFuses(const ATF1504FuseDatabase& database) {
    return countDistinctFuses(database, 17, 32);
}

std::size_t countLabCFuses(const ATF1504FuseDatabase& database) {
    return countDistinctFuses(database, 33, 48);
}

std::size_t countLabDFuses(const ATF1504FuseDatabase& database) {
    return countDistinctFuses(database, 49, 64);
}

std::size_t countFuseOptionGroups(const ATF1504FuseDatabase& database) {
    // Counts groups, not macrocells: 64 for a built database.
    return database.size();
}
