// An independent reader of the JEDEC texts of the GAL devices.
#include "gal_fuse_decoder.h"

#include <sstream>
#include <stdexcept>

namespace galcheck {

JedecFile readJedec(const std::string& text) {
    // Every fault leaves by throwing; the JedecFile return type only lets each check read as
    // "return fail(...)".
    auto fail = [](const std::string& why) -> JedecFile { throw std::runtime_error("JEDEC: " + why); };
    // STX, line feed, ETX, four digits and a line feed come to eight bytes, the shortest text that
    // can pass both framing checks.
    if (text.size() < 8 || text[0] != '\x02' || text[1] != '\n') {
        return fail("does not start with STX and a line feed");
    }
    const std::size_t etx = text.find('\x03');
    // The text must end exactly six bytes after the first ETX, so nothing follows the checksum's
    // line feed.
    if (etx == std::string::npos || text.size() != etx + 6 || text.back() != '\n') {
        return fail("does not end with ETX, four digits and one line feed");
    }
    std::uint32_t transmission = 0;
    // The transmission sum runs from STX through ETX inclusive, each byte taken unsigned; only its
    // low 16 bits are compared.
    for (std::size_t i = 0; i <= etx; ++i) {
        transmission += static_cast<unsigned char>(text[i]);
    }
    if (std::stoul(text.substr(etx + 1, 4), nullptr, 16) != (transmission & 0xFFFFU)) {
        return fail("transmission checksum is wrong");
    }

    JedecFile file;
    const std::string body = text.substr(2, etx - 2);
    const std::size_t headerEnd = body.find('*');
    file.header = body.substr(0, headerEnd);
    if (!file.header.empty() && file.header.back() == '\n') {
        file.header.pop_back();
    }
    std::istringstream fields(body.substr(headerEnd + 1));
    std::string field;
    long fuseCount = -1;
    long checksum = -1;
    bool defaultValue = false;
    std::vector<bool> written;
    // Fields end at each "*" and lose leading blanks and line breaks, so the writer's line layout
    // does not matter.
    while (std::getline(fields, field, '*')) {
        field.erase(0, field.find_first_not_of("\n\r \t"));
        if (field.empty()) {
            continue;
        }
        if (field.rfind("QF", 0) == 0) {
            fuseCount = std::stol(field.substr(2));
            // A QF field sizes the array and clears any fuses read before it.
            file.fuses.assign(static_cast<std::size_t>(fuseCount), false);
            written.assign(static_cast<std::size_t>(fuseCount), false);
        } else if (field[0] == 'F') {
            defaultValue = field.substr(1) == "1";
        } else if (field[0] == 'L') {
            // The address is the decimal number before the first space; each later 0 or 1 sets the
            // next fuse, and other characters are skipped.
            std::size_t address = std::stoul(field.substr(1, field.find(' ') - 1));
            for (const char c : field.substr(field.find(' '))) {
                if (c == '0' || c == '1') {
                    if (address >= file.fuses.size()) {
                        return fail("fuse line runs past QF");
                    }
                    file.fuses[address] = c == '1';
                    written[address++] = true;
                }
            }
        } else if (field[0] == 'C') {
            checksum = std::stol(field.substr(1), nullptr, 16);
        } else if (field[0] != 'G') {
            return fail("unexpected field " + field);
        }
    }
    if (fuseCount < 0 || checksum < 0) {
        return fail("QF or C field missing");
    }
    // The fuse checksum adds the fuses packed into bytes, first fuse lowest.
    std::uint32_t sum = 0;
    std::uint32_t byte = 0;
    for (std::size_t i = 0; i < file.fuses.size(); ++i) {
        // Defaults are filled in only after every field is read, so an F field counts wherever it
        // stands.
        if (!written[i]) {
            file.fuses[i] = defaultValue;
        }
        // Fuse i is bit i % 8 of its byte, and a short last byte is still added; fuses 0 and 2 set
        // make the first byte 5.
        byte |= (file.fuses[i] ? 1U : 0U) << (i % 8);
        if (i % 8 == 7 || i + 1 == file.fuses.size()) {
            sum += byte;
            byte = 0;
        }
    }
    if (static_cast<long>(sum & 0xFFFFU) != checksum) {
        return fail("fuse checksum is wrong");
    }
    return file;
}

}  // namespace galcheck
