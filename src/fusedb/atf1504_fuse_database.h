// The ATF1504 fuse-option database: the 55 configuration options of each of
// the 64 macrocells, its lookups and counts of the fuses its options name.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "fusedb/fuse_option.h"

// One group per macrocell, numbers 1 to 64 in ascending order.
using ATF1504FuseDatabase = std::vector<FuseOptionGroup>;

// A new, complete database on every call, proved by its self-check
// (std::logic_error when the table is inconsistent).
ATF1504FuseDatabase buildATF1504FuseDatabase();

// The first group whose number equals `macrocell`; std::out_of_range when none does.
const FuseOptionGroup& findATF1504MacrocellOptions(const ATF1504FuseDatabase& database, int macrocell);

// The first option of that macrocell named exactly `name`; std::out_of_range when none is.
const FuseOption& findFuseOption(const ATF1504FuseDatabase& database, int macrocell,
                                 const std::string& name);

// Distinct fuses named by the options of one macrocell (the group lookup's
// std::out_of_range when absent) or of every group numbered in
// [firstMacrocell, lastMacrocell].
std::size_t countMacrocellFuses(const ATF1504FuseDatabase& database, int macrocell);
std::size_t countDistinctFuses(const ATF1504FuseDatabase& database, int firstMacrocell,
                               int lastMacrocell);
std::size_t countLabAFuses(const ATF1504FuseDatabase& database);
std::size_t countLabBFuses(const ATF1504FuseDatabase& database);
std::size_t countLabCFuses(const ATF1504FuseDatabase& database);
std::size_t countLabDFuses(const ATF1504FuseDatabase& database);
std::size_t countFuseOptionGroups(const ATF1504FuseDatabase& database);
