// The records of the ATF1502 and ATF1504 fuse-option databases.
#pragma once

#include <string>
#include <vector>

// One named setting of configuration fuses, such as "slew_rate:fast".
// values[i] is the state that fuses[i] must take.
struct FuseOption {
    std::string name;
    std::vector<int> fuses;
    std::vector<bool> values;

    friend bool operator==(const FuseOption&, const FuseOption&) = default;
};

// The options of one macrocell (or UIM), identified by `number`.
struct FuseOptionGroup {
    int number = 0;
    std::vector<FuseOption> options;

    friend bool operator==(const FuseOptionGroup&, const FuseOptionGroup&) = default;
};
