// Design validation: checks a parsed Design against the model of its device.
#pragma once

#include "frontend/design.h"

void validateDesign(const Design& design);
