#include "frontend/validation.h"

#include <stdexcept>

void validateDesign(const Design&) {
    throw std::runtime_error("Design validation is not available in this build");
}
