// Stand-ins until the CPLD fitter and the ATF15xx back ends are built.
#include "driver/atf_branch.h"

#include <stdexcept>

std::string compileATF1504(const Design&, const Netlist&, std::ostream&) {
    throw std::runtime_error("The ATF1504 back end is not available in this build");
}

std::string compileATF1502(const Design&, const Netlist&, std::ostream&) {
    throw std::runtime_error("The ATF1502 back end is not available in this build");
}
