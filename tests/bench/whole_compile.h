// The whole in-memory compile of a source as a benchmark, for sources that
// stand for a file of their own.
#pragma once

#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "driver/compile.h"
#include "driver/source_file.h"

// Compiles `source` whole, under the file name `name`; `expected` is the
// message it must stop with, or empty when it must compile.
inline void compileWhole(benchmark::State& state, const std::string& name, const std::string& source,
                         const std::string& expected) {
    if (source.size() > kMaxSourceBytes) state.SkipWithError("the source exceeds the size limit");
    for (auto _ : state) {
        std::ostringstream report;
        try {
            compileSource(name, source, report);
            if (!expected.empty()) state.SkipWithError("the design was not refused");
        } catch (const std::runtime_error& error) {
            if (error.what() != expected) state.SkipWithError(error.what());
        }
    }
    state.counters["source_bytes"] = static_cast<double>(source.size());
}
