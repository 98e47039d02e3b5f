// An independent reader of the ATF1502 and ATF1504 JEDEC texts.
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "atf_decoder.h"

namespace atfcheck {
namespace {

// Every reader error goes through here, so every message begins "ATF JEDEC: ", which the reader
// tests match exactly.
[[noreturn]] void fail(const std::string& why) { throw std::runtime_error("ATF JEDEC: " + why); }

// stol skips leading whitespace and parses in the given base. A field with no digits, or one out
// of range, is reported as having no number.
std::int32_t number(const std::string& text, int base, const std::string& field) {
    std::size_t used = 0;
    std::int32_t value = 0;
    try {
        value = static_cast<std::int32_t>(std::stol(text, &used, base));
    } catch (const std::exception&) {
        fail("field " + field + " has no number");
    }
    // Only blanks and line feeds may follow the digits, so "16808\n" is accepted but "16808x" is
    // not.
    if (text.find_first_not_of(" \n", used) != std::string::npos) {
        fail("field " + field + " has trailing text");
    }
    return value;
}

}  // namespace

AtfJedec readAtfJedec(const std::string& text) {
    if (text.empty() || text[0] != '\x02') {
        fail("does not start with STX");
    }
    const std::size_t etx = text.find('\x03');
    // ETX, four checksum characters and '\n' make the text exactly etx + 6 bytes long, so nothing
    // may follow the checksum line.
    if (etx == std::string::npos || text.size() != etx + 6 || text.back() != '\n') {
        fail("does not end with ETX, four characters and one line feed");
    }
    AtfJedec file;
    file.transmission = text.substr(etx + 1, 4);
    std::uint32_t transmission = 0;
    // The transmission sum covers every byte from STX through ETX inclusive, kept modulo 65536.
    for (std::size_t i = 0; i <= etx; ++i) {
        transmission += static_cast<unsigned char>(text[i]);
    }
    file.transmissionSum = static_cast<std::uint16_t>(transmission & 0xFFFFU);
    if (file.transmission.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        fail("transmission checksum is not four hexadecimal digits");
    }
    // "0000" is accepted without any comparison; any other four digits must equal the recomputed
    // sum.
    if (file.transmission != "0000" && std::stoul(file.transmission, nullptr, 16) != file.transmissionSum) {
        fail("transmission checksum is wrong");
    }

    // The body lies strictly between STX and ETX. The header is everything before its first '*',
    // with trailing blanks trimmed.
    const std::string body = text.substr(1, etx - 1);
    const std::size_t headerEnd = body.find('*');
    if (headerEnd == std::string::npos) {
        fail("has no field");
    }
    file.header = body.substr(0, headerEnd);
    while (!file.header.empty() && std::isspace(static_cast<unsigned char>(file.header.back())) != 0) {
        file.header.pop_back();
    }

    std::istringstream fields(body.substr(headerEnd + 1));
    std::vector<bool> written;
    bool defaultValue = false;
    std::int32_t checksum = -1;
    // Fields are split on '*' and stripped of leading blanks and line feeds, so line breaks
    // between fields do not matter.
    for (std::string field; std::getline(fields, field, '*');) {
        field.erase(0, field.find_first_not_of(" \n"));
        if (field.empty()) {
            continue;
        }
        const std::string rest = field.substr(1);
        // QF and QP are tested before the single-letter F so that a "QF..." field is not taken for
        // the default field.
        if (field.rfind("QF", 0) == 0) {
            file.fuseCount = number(field.substr(2), 10, "QF");
            // QF sizes both the fuse and written arrays. An L field that comes before QF finds
            // them empty and fails as running past QF.
            file.fuses.assign(static_cast<std::size_t>(file.fuseCount), false);
            written.assign(static_cast<std::size_t>(file.fuseCount), false);
        } else if (field.rfind("QP", 0) == 0) {
            file.packagePins = number(field.substr(2), 10, "QP");
        } else if (field[0] == 'F') {
            defaultValue = number(rest, 10, "F") != 0;
        } else if (field[0] == 'G') {
            file.securityField = number(rest, 10, "G") != 0;
        } else if (field[0] == 'C') {
            checksum = number(rest, 16, "C");
        } else if (field[0] == 'L') {
            const std::size_t blank = rest.find(' ');
            // The L address is decimal. Each following 0 or 1 sets one fuse and advances the
            // address, so one field may cover any span.
            std::size_t address = static_cast<std::size_t>(number(rest.substr(0, blank), 10, "L"));
            for (const char c : rest.substr(blank == std::string::npos ? rest.size() : blank)) {
                if (c == '0' || c == '1') {
                    if (address >= file.fuses.size()) {
                        fail("fuse line runs past QF");
                    }
                    file.fuses[address] = c == '1';
                    written[address++] = true;
                } else if (c != ' ' && c != '\n') {
                    fail("fuse line holds '" + std::string(1, c) + "'");
                }
            }
        } else {
            fail("unexpected field " + field);
        }
    }
    // Both a positive QF and a C field must have been seen.
    if (file.fuseCount <= 0 || checksum < 0) {
        fail("QF or C field missing");
    }
    // Fuses packed eight to a byte, the lowest-numbered fuse least significant.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < file.fuses.size(); ++i) {
        // Fuses that no L field wrote take the F default. It is applied after the loop, so the
        // position of the F field does not matter.
        if (!written[i]) {
            file.fuses[i] = defaultValue;
        }
        sum += (file.fuses[i] ? 1U : 0U) << (i % 8);
    }
    // For example, with only fuse 9 set, fuse 9 is bit 1 of byte 1, giving a sum of 2, so only
    // "C0002*" passes.
    if (static_cast<std::int32_t>(sum & 0xFFFFU) != checksum) {
        fail("fuse checksum is wrong");
    }
    return file;
}

}  // namespace atfcheck
