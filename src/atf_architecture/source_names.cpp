#include "atf_architecture/source_names.h"

// Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal plus a
// temporary string at -O3.
std::string feedbackSourceName(std::int32_t macrocell) {
    std::string name = "MC";
    name += std::to_string(macrocell);
    name += "_FB";
    return name;
}

std::string padSourceName(std::int32_t macrocell) {
    std::string name = "M";
    name += std::to_string(macrocell);
    name += "_PAD";
    return name;
}
