// libFuzzer target: the input bytes are one source file, compiled in memory
// through the whole pipeline. An error the stages raise is an ordinary
// outcome; anything that escapes as another kind of exception, a crash, a
// sanitizer report, a time-out or a memory blow-up is a finding.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>

#include "driver/compile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string source(reinterpret_cast<const char*>(data), size);
    std::ostringstream report;
    try {
        const CompiledJedec compiled = compileSource("fuzz.pld", source, report);
        if (compiled.text.empty()) {
            __builtin_trap();  // a successful compile always renders a file
        }
    } catch (const std::exception&) {
    }
    return 0;
}
