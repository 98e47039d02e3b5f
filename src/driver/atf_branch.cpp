// Stand-ins until the CPLD fitter and the ATF15xx back ends are built.
#include "driver/atf_branch.h"

#include <stdexcept>

void compileATF1504(const Design&, const Netlist&, const std::string&, std::ostream&) {
    throw std::runtime_error("The ATF1504 back end is not available in this build");
}

void compileATF1502(const Design&, const Netlist&, const std::string&, std::ostream&) {
    throw std::runtime_error("The ATF1502 back end is not available in this build");
}
