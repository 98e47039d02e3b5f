// JEDEC fuse files of the three GAL devices.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "gal/gal_v8.h"
#include "gal/jedec_text.h"

namespace gal {
namespace {

// STX opens the transmission and ETX closes it; the transmission checksum covers both.
constexpr char kStx = '\x02';
constexpr char kEtx = '\x03';

// Prints the low 16 bits as four uppercase hex digits, so 0x1ABCD becomes "ABCD".
std::string hex4(std::uint32_t value) {
    char text[5];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(value & 0xFFFFU));
    return text;
}

// Zero-pads to four digits, so 12 becomes "0012"; a value with more digits prints in full.
std::string decimal4(std::int32_t value) {
    char text[12];
    std::snprintf(text, sizeof text, "%04d", static_cast<int>(value));
    return text;
}

std::string v8Header(const GalV8Layout& layout, std::string_view package, std::string_view mode) {
    return "Varnix " + std::string(layout.device) + " " + std::string(package) + " - " + std::string(mode) + " mode";
}

// Throws the caller's message when the array length differs from the layout's fuse count.
void checkV8Size(const GalV8Layout& layout, const GalFuseArray& fuses, std::string_view message) {
    if (fuses.size() != static_cast<std::size_t>(layout.fuseCount)) {
        throw std::runtime_error(std::string(message));
    }
}

}  // namespace

// Builds the text in this order: STX, the header, QF with the fuse count, F0, G0, the L lines, C
// with the fuse checksum, ETX, and finally the transmission checksum.
std::string renderJedec(const GalFuseArray& fuses, std::string_view header, std::int32_t fuseCount,
                        std::int32_t lineWidth) {
    std::string text;
    text += kStx;
    text += '\n';
    text += header;
    text += "\n*\nQF" + std::to_string(fuseCount) + "*\nF0*\nG0*\n";

    // Each set fuse adds 1 << (i % 8), which reads the fuses as bytes with the lowest bit first
    // and sums them. Only the low 16 bits are printed.
    std::uint32_t fuseChecksum = 0;
    for (std::size_t i = 0; i < fuses.size(); ++i) {
        if (fuses[i]) {
            fuseChecksum += 1U << (i % 8);
        }
    }
    const std::size_t width = static_cast<std::size_t>(lineWidth);
    // Each L line holds lineWidth fuses and starts with its first address in decimal; the last
    // line may be short. For example, 2194 fuses at width 32 give 69 lines, and the last one holds
    // 18 fuses.
    for (std::size_t first = 0; first < fuses.size(); first += width) {
        text += 'L' + decimal4(static_cast<std::int32_t>(first)) + ' ';
        for (std::size_t i = first; i < fuses.size() && i < first + width; ++i) {
            text += fuses[i] ? '1' : '0';
        }
        text += "*\n";
    }
    text += 'C' + hex4(fuseChecksum) + "*\n";
    text += kEtx;

    // Sums every character from STX through ETX inclusive; the checksum digits and the trailing
    // newline are not counted.
    std::uint32_t transmissionChecksum = 0;
    for (const char c : text) {
        transmissionChecksum += static_cast<unsigned char>(c);
    }
    return text + hex4(transmissionChecksum) + '\n';
}

// When SYN is clear the mode is reported as registered whatever AC0 holds; otherwise AC0 tells
// complex from simple. This matches the pairs in galModeFuses.
std::string_view modeNameOf(const GalV8Layout& layout, const GalFuseArray& fuses) {
    if (!fuses[static_cast<std::size_t>(layout.synFuse)]) {
        return "registered";
    }
    return fuses[static_cast<std::size_t>(layout.ac0Fuse)] ? "complex" : "simple";
}

}  // namespace gal

std::string GAL16V8Device::modeName(const GalFuseArray& fuses) {
    gal::checkV8Size(gal::gal16v8Layout, fuses, "GAL16V8B requires 2194 fuses");
    return std::string(gal::modeNameOf(gal::gal16v8Layout, fuses));
}

// toJedec reads the mode name from the fuses, while writeJedec prints whatever mode name the
// caller passes.
std::string GAL16V8Device::toJedec(const GalFuseArray& fuses) { return writeJedec(fuses, modeName(fuses)); }

std::string GAL16V8Device::writeJedec(const GalFuseArray& fuses, const std::string& modeName) {
    const gal::GalV8Layout& layout = gal::gal16v8Layout;
    return gal::renderJedec(fuses, gal::v8Header(layout, "DIP20", modeName), layout.fuseCount, layout.rowWidth);
}

std::string GAL20V8Device::modeName(const GalFuseArray& fuses) {
    gal::checkV8Size(gal::gal20v8Layout, fuses, "GAL20V8B requires exactly 2706 fuses");
    return std::string(gal::modeNameOf(gal::gal20v8Layout, fuses));
}

std::string GAL20V8Device::toJedec(const GalFuseArray& fuses) {
    const gal::GalV8Layout& layout = gal::gal20v8Layout;
    const std::string mode = modeName(fuses);
    return gal::renderJedec(fuses, gal::v8Header(layout, "DIP24", mode), layout.fuseCount, layout.rowWidth);
}

std::string GAL22V10Device::toJedec(const GalFuseArray& fuses) {
    // The header's QF count is always kG22FuseCount, but the L lines cover the array as given;
    // this check keeps the two equal.
    if (fuses.size() != static_cast<std::size_t>(gal::kG22FuseCount)) {
        throw std::runtime_error("GAL22V10B requires 5892 fuses");
    }
    return writeJedec(fuses);
}

std::string GAL22V10Device::writeJedec(const GalFuseArray& fuses) {
    return gal::renderJedec(fuses, "Varnix GAL22V10B DIP24", gal::kG22FuseCount, gal::kG22RowWidth);
}
