// Logic-array-block identifier of both ATF families; the ATF1502 uses A and B.
#pragma once

#include <cstdint>

enum class ATF1502LAB : std::int32_t { A = 0, B = 1, C = 2, D = 3 };
