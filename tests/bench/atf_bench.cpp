// The ATF road at full device size: every usable ATF1502 macrocell on cascade
// chains, and every ATF1504 TQFP100 macrocell with each LAB reading 40
// signals. Fit, encoding and the whole in-memory compile, beside the whole
// compile of a one-term GAL design for scale.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>

#include "atf_bitstream/atf1502_encoder.h"
#include "atf_bitstream/atf1504_encoder.h"
#include "atf_bitstream/atf1502_fuse_map.h"
#include "atf_bitstream/atf1504_fuse_map.h"
#include "driver/compile.h"
#include "fitter/fitter.h"
#include "ir/design.h"
#include "frontend/lexer.h"
#include "frontend/parser.h"
#include "frontend/validation.h"
#include "fusedb/atf1504_fuse_database.h"
#include "synthesis/netlist_builder.h"

namespace {

// A literal source that needs no file on disk, compiled whole so the full-device compile times can
// be read against a trivial design.
constexpr const char* kOneTermGal = "DEVICE GAL16V8B\nPIN 2 a INPUT\nPIN 19 y OUTPUT\ny = a\n";

// Reads the whole file in binary mode, so the source bytes reach the compiler unchanged;
// VXC_E2E_DIR must be defined by the build, and the e2e case directory must hold source.pld.
std::string e2eSource(const std::string& name) {
    std::ifstream in(std::string(VXC_E2E_DIR) + "/" + name + "/source.pld", std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing e2e source " + name);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The function-local static reads the file once, on first use, so disk reads never fall inside a
// timed loop.
const std::string& fullATF1502() {
    static const std::string text = e2eSource("atf1502as_plcc44_full_device");
    return text;
}

const std::string& fullATF1504() {
    static const std::string text = e2eSource("atf1504asv_tqfp100_full_device");
    return text;
}

// Lexing, parsing, validation and netlist building run here once, outside the timing, so the fit
// and encode benchmarks measure only their own stage.
Netlist netlistOf(const std::string& text) {
    Lexer lexer(text);
    Parser parser(lexer.tokenize());
    const Design design = parser.parse();
    validateDesign(design);
    return buildNetlist(design);
}

void compileWhole(benchmark::State& state, const std::string& text) {
    // A fresh report stream each iteration keeps report text from growing across iterations, and
    // DoNotOptimize keeps the compile result from being discarded.
    for (auto _ : state) {
        std::ostringstream report;
        benchmark::DoNotOptimize(compileSource("bench.pld", text, report));
    }
}

void BM_CompileOneTermGal(benchmark::State& state) { compileWhole(state, kOneTermGal); }
void BM_CompileFullATF1502(benchmark::State& state) { compileWhole(state, fullATF1502()); }
void BM_CompileFullATF1504(benchmark::State& state) { compileWhole(state, fullATF1504()); }

void BM_FitFullATF1502(benchmark::State& state) {
    const Netlist netlist = netlistOf(fullATF1502());
    const ATF1502Device device("PLCC44");
    // A new chip each iteration, since fitting fills the chip passed in and a reused one would
    // start from the previous fit.
    for (auto _ : state) {
        ATF1502Chip chip;
        benchmark::DoNotOptimize(Fitter::fitATF1502(netlist, device, chip));
    }
}

void BM_EncodeFullATF1502(benchmark::State& state) {
    const Netlist netlist = netlistOf(fullATF1502());
    const ATF1502Device device("PLCC44");
    ATF1502Chip chip;
    // The fit runs once before the loop, so only encoding is timed on an already placed chip.
    Fitter::fitATF1502(netlist, device, chip);
    for (auto _ : state) {
        // A fresh fuse map of kATF1502FuseCount fuses each iteration, so no fuse set by an earlier
        // encode carries over.
        ATF1502FuseMap fuses(kATF1502FuseCount);
        ATF1502Encoder encoder(device);
        encoder.encode(chip, fuses);
        benchmark::DoNotOptimize(fuses);
    }
}

// Routing runs inside the fit: the LAB routing of all four LABs is its tail.
void BM_FitFullATF1504(benchmark::State& state) {
    const Netlist netlist = netlistOf(fullATF1504());
    const ATF1504Device device("TQFP100");
    for (auto _ : state) {
        // ATF1504Chip takes the device at construction, unlike ATF1502Chip.
        ATF1504Chip chip(device);
        benchmark::DoNotOptimize(Fitter::fitATF1504(netlist, device, chip));
    }
}

void BM_EncodeFullATF1504(benchmark::State& state) {
    const Netlist netlist = netlistOf(fullATF1504());
    const ATF1504Device device("TQFP100");
    ATF1504Chip chip(device);
    Fitter::fitATF1504(netlist, device, chip);
    // The fuse database is built once outside the loop, so its construction cost stays out of the
    // encode timing.
    const ATF1504FuseDatabase database = buildATF1504FuseDatabase();
    for (auto _ : state) {
        ATF1504FuseMap fuses(kATF1504FuseCount);
        ATF1504Encoder::encode(database, chip, 0, false, false, fuses);
        benchmark::DoNotOptimize(fuses);
    }
}

}  // namespace

// Every benchmark reports in microseconds, so the GAL and full-device rows compare directly.
BENCHMARK(BM_CompileOneTermGal)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompileFullATF1502)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompileFullATF1504)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitFullATF1502)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeFullATF1502)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FitFullATF1504)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodeFullATF1504)->Unit(benchmark::kMicrosecond);
