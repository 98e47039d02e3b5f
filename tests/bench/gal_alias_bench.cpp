// A GAL22V10B source filled to the 1 MiB limit with NODEs that nothing reads,
// each an alias of one input under 127 complements: the deepest body that
// NODE lowering accepts, repeated as often as the limit allows. The whole
// in-memory compile, which succeeds.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "driver/compile.h"
#include "driver/source_file.h"

namespace {

std::string aliasSource() {
    std::string source = "DEVICE GAL22V10B\nPIN 2 a INPUT\nPIN 14 o OUTPUT\no = a\n";
    const std::string body = std::string(127, '!') + "a\n";
    for (int k = 0;; ++k) {
        const std::string name = "n" + std::to_string(k);
        const std::string statements = "NODE " + name + "\n" + name + " = " + body;
        if (source.size() + statements.size() > kMaxSourceBytes) return source;
        source += statements;
    }
}

void BM_UnusedGalAliases(benchmark::State& state) {
    static const std::string source = aliasSource();
    for (auto _ : state) {
        std::ostringstream report;
        const CompiledJedec compiled = compileSource("aliases.pld", source, report);
        if (compiled.text.empty()) state.SkipWithError("no JEDEC text");
        benchmark::DoNotOptimize(compiled.text.data());
    }
    state.counters["source_bytes"] = static_cast<double>(source.size());
}
BENCHMARK(BM_UnusedGalAliases)->Unit(benchmark::kMillisecond);

}  // namespace
