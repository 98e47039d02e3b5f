// The option names that set up a registered macrocell's clock, clear, reset,
// clock control and preset. Both ATF families write the same options in the
// same order; only their messages differ.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "atf_architecture/macrocell.h"

struct RegisterOptionMessages {
    std::string noClock;
    std::string missingResetTerm;
};

// Writes the options through `write`, in their binding order. Throws
// std::runtime_error with the family's message for a register with neither a
// global clock nor a clock term, or a product-term reset without its term.
void writeRegisterOptions(const ATF15xxMacrocell& macrocell, const RegisterOptionMessages& messages,
                          const std::function<void(std::string_view)>& write);
