// One change recorded by an ATF fuse map.
#pragma once

#include <cstdint>

struct FuseWrite {
    std::int64_t index = 0;
    bool value = false;
};
