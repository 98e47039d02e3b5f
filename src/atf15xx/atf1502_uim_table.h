// Stand-in until the ATF1502 UIM location table lands: only the question the
// fitter asks of it.
#pragma once

#include <string>

// True when some ATF1502 UIM can select the named source ("MC5_FB", ...).
bool canRouteATF1502Source(const std::string& source);
