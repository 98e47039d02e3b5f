// Holds a decoded GAL chip against the source it was compiled from: the
// expression trees of the parsed source are the oracle, evaluated directly,
// so synthesis plays no part in what the fuses are expected to compute.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ir/design.h"
#include "gal_fuse_decoder.h"

namespace galcheck {

// Lexes and parses a source text with the project's own front end.
Design parseSource(const std::string& text);

// Every way in which the chip differs from the source: per OUTPUT pin its
// OLMC, register, polarity, output enable and data function (truth tables of
// the decoded rows against the source equations, NODEs substituted); OLMCs
// without an output neither drive nor hold terms; INPUT pins are read from the
// pin; signature; GAL22V10B reset and preset rows unused. Empty when they agree.
std::vector<std::string> compareWithSource(const DecodedGal& chip, const Design& source);

// The product-term count of the resource report, worked out from the fuses:
// the data terms of every output and the terms of product-term enables.
std::int32_t reportedProductTerms(const DecodedGal& chip, const Design& source);

// The progress report of a successful GAL run of `source.pld`, framed.
std::string successReport(const std::string& sourcePath, const Design& source, std::int32_t productTerms);

}  // namespace galcheck
