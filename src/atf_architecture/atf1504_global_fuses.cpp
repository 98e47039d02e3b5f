/*
 * Works out the fuse numbers of the ATF1504's device-wide controls from fixed bases and strides,
 * and packs the control flags and the 16-bit signature into fuse bits. The GOE lookups scan the
 * header's expanded multiplexer table, and the clock-source lookup scans the three-entry clock pad
 * table. The checks rebuild the layout from these same numbers. The functions outside atf1504 pass
 * in the real tables and codecs, while those inside it accept any copy.
 */
#include "atf_architecture/atf1504_global_fuses.h"

namespace {

constexpr int kGoeCount = 6;
constexpr int kMuxFuses = 9;
constexpr int kGoeMuxFirst = 34080;
constexpr int kGoePolarityBefore = 34137;  // GOE n: 34137 + n
constexpr int kGlobalClearFuse = 34144;
constexpr int kGlobalClockFirst = 34145;
constexpr int kSignatureFirst = 34170;
constexpr int kFirstControlFlagFuse = 34154;

// Only the range of n is checked, and the clock field of each entry is never read, so the first
// entry whose pad matches decides the answer. An unknown pad gives -1, the same as a bad n.
int sourceCodeIn(std::span<const ATF1504GlobalClockPad> pads, int n, std::string_view pad) {
    if (n < 1 || n > 3) return -1;
    for (const ATF1504GlobalClockPad& entry : pads) {
        if (entry.pad == pad) return entry.sourceCode;
    }
    return -1;
}

// Marks of fuses 34080..34153, the multiplexers, polarities, clear and clocks.
class FuseMarks {
public:
    // False when the fuse is outside the window or already marked.
    bool markOnce(int fuse) {
        // The index is fuse minus 34080, so the window holds 74 flags. A repeated fuse is how
        // checkGlobalSources finds two table entries sharing one fuse.
        if (fuse < kFirst || fuse > kLast || marks_[fuse - kFirst]) return false;
        marks_[fuse - kFirst] = true;
        return true;
    }
    // Unlike markOnce, this accepts repeats and fuses outside the window without complaint.
    // checkGlobalSources catches a collision only through its final count.
    void mark(int fuse) {
        if (fuse >= kFirst && fuse <= kLast) marks_[fuse - kFirst] = true;
    }
    int count() const {
        int set = 0;
        for (bool marked : marks_) set += marked ? 1 : 0;
        return set;
    }

private:
    static constexpr int kFirst = 34080;
    static constexpr int kLast = 34153;
    std::array<bool, kLast - kFirst + 1> marks_{};
};

}  // namespace

int atf1504GoeMuxBase(int n) {
    if (n < 1 || n > kGoeCount) return -1;
    // Each multiplexer takes nine fuses starting at 34080, so GOE 6 starts at 34080 + 45 = 34125
    // and all six end at 34133.
    return kGoeMuxFirst + kMuxFuses * (n - 1);
}

int atf1504GoeSourceFuse(int n, std::string_view source) {
    if (n < 1 || n > kGoeCount) return -1;
    for (const ATF1504GoeSource& entry : atf1504GoeSourceTable) {
        // The fuse offset is the entry's slot. For example, GOE 2 with "MC4_FB" in slot 1 gives
        // 34089 + 1 = 34090. A source missing from that GOE's row gives -1.
        if (entry.goe == n && entry.source == source) return atf1504GoeMuxBase(n) + entry.slot;
    }
    return -1;
}

int atf1504GoePolarityFuse(int n) {
    if (n < 1 || n > kGoeCount) return -1;
    // GOE 1 to 6 land on fuses 34138 to 34143.
    return kGoePolarityBefore + n;
}

int atf1504GlobalClearFuse() { return kGlobalClearFuse; }

int atf1504GlobalClockPolarityFuse(int n) {
    if (n < 1 || n > 3) return -1;
    // Each clock takes three consecutive fuses with polarity first: clock 1 at 34145, clock 2 at
    // 34148 and clock 3 at 34151.
    return kGlobalClockFirst + 3 * (n - 1);
}

int atf1504GlobalClockSelectFuse(int n, int bit) {
    if (n < 1 || n > 3 || bit < 0 || bit > 1) return -1;
    // The two select bits follow the polarity fuse. For clock 3, bit 1 this gives 34145 + 1 + 6 +
    // 1 = 34153, the last fuse the FuseMarks window covers.
    return kGlobalClockFirst + 1 + 3 * (n - 1) + bit;
}

int atf1504GlobalClockSourceCode(int n, std::string_view pad) { return sourceCodeIn(atf1504GlobalClockPads, n, pad); }

std::array<bool, 5> encodeControlFlagBits(const std::array<int, 5>& settings) {
    std::array<bool, 5> bits{};
    // Any setting other than 1, such as 0, 2 or -1, yields false.
    for (std::size_t i = 0; i < bits.size(); ++i) bits[i] = settings[i] == 1;
    return bits;
}

int atf1504SignatureFuse(int byte, int bit) {
    if (byte < 0 || byte > 1 || bit < 0 || bit > 7) return -1;
    // Bit 7 of each byte comes first: byte 0 bit 7 is 34170, byte 0 bit 0 is 34177, and byte 1 bit
    // 0 is 34185.
    return kSignatureFirst + 8 * byte + (7 - bit);
}

std::array<bool, 16> encodeATF1504Signature(std::uint16_t value) {
    std::array<bool, 16> fuses{};
    for (int byte = 0; byte < 2; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            // Value bit 8*byte+bit goes to array index fuse - 34170. For the value 1, only index 7
            // is set.
            fuses[atf1504SignatureFuse(byte, bit) - kSignatureFirst] = ((value >> (8 * byte + bit)) & 1) != 0;
        }
    }
    return fuses;
}

int decodeATF1504Signature(const std::array<bool, 16>& fuses) {
    int value = 0;
    for (int byte = 0; byte < 2; ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            // This reads back through the same fuse map the encoder uses, so the result is the
            // encoded value and always lies in 0 to 65535.
            if (fuses[atf1504SignatureFuse(byte, bit) - kSignatureFirst]) value |= 1 << (8 * byte + bit);
        }
    }
    return value;
}

bool checkATF1504GlobalSources() {
    return atf1504::checkGlobalSources(atf1504GoeSourceTable, atf1504GlobalClockPads);
}

bool checkATF1504GlobalFlagFuses() { return atf1504::checkGlobalFlagFuses(atf1504GlobalFlagFuses); }

bool checkATF1504SignatureCodec() {
    return atf1504::checkSignatureCodec(encodeATF1504Signature, decodeATF1504Signature);
}

bool checkATF1504ControlFuseNumbers() { return atf1504::checkControlFuseNumbers(atf1504ControlFlagFuses); }

namespace atf1504 {

bool checkGlobalSources(std::span<const ATF1504GoeSource> goeTable, std::span<const ATF1504GlobalClockPad> clockPads) {
    FuseMarks marks;
    for (const ATF1504GoeSource& entry : goeTable) {
        if (entry.goe < 1 || entry.goe > kGoeCount || entry.slot < 0 || entry.slot >= kMuxFuses) return false;
        // markOnce fails on a second entry for the same fuse, so all 54 multiplexer inputs must
        // land on distinct fuses.
        if (!marks.markOnce(atf1504GoeMuxBase(entry.goe) + entry.slot)) return false;
    }
    for (int n = 1; n <= kGoeCount; ++n) {
        // Polarity fuses must not fall on any multiplexer fuse already marked.
        if (!marks.markOnce(atf1504GoePolarityFuse(n))) return false;
    }
    // The clear and clock fuses use plain mark, so a collision among them or with earlier fuses
    // shows up only as a count below 70. This leaves 34134 to 34137 as the four unmarked fuses of
    // the window.
    marks.mark(atf1504GlobalClearFuse());
    for (int n = 1; n <= 3; ++n) {
        marks.mark(atf1504GlobalClockPolarityFuse(n));
        marks.mark(atf1504GlobalClockSelectFuse(n, 0));
        marks.mark(atf1504GlobalClockSelectFuse(n, 1));
    }
    // 54 multiplexer inputs, 6 polarities, the clear and nine clock fuses.
    if (marks.count() != 70) return false;
    // Last, the given clock table must still map each fixed pad to its select code.
    return sourceCodeIn(clockPads, 1, "C1_PAD") == 3 && sourceCodeIn(clockPads, 2, "C2_PAD") == 1 &&
           sourceCodeIn(clockPads, 3, "M64_PAD") == 0;
}

bool checkGlobalFlagFuses(std::span<const int> fuses) {
    // Every pair is compared, so any two equal fuse numbers fail, while an empty or one-element
    // list passes.
    for (std::size_t i = 0; i < fuses.size(); ++i) {
        for (std::size_t j = i + 1; j < fuses.size(); ++j) {
            if (fuses[i] == fuses[j]) return false;
        }
    }
    return true;
}

bool checkSignatureCodec(SignatureEncoder encode, SignatureDecoder decode) {
    for (std::uint16_t value : {std::uint16_t{0xA55A}, std::uint16_t{0x0000}, std::uint16_t{0xFFFF}}) {
        // Three values are round-tripped, including all zeros and all ones. The mask ignores
        // anything a decoder sets above bit 15.
        if ((decode(encode(value)) & 0xFFFF) != value) return false;
    }
    return true;
}

bool checkControlFuseNumbers(std::span<const int> fuses) {
    // The list must hold exactly five fuses, with entry i equal to 34154 + i.
    if (fuses.size() != atf1504ControlFlagFuses.size()) return false;
    for (std::size_t i = 0; i < fuses.size(); ++i) {
        if (fuses[i] != kFirstControlFlagFuse + static_cast<int>(i)) return false;
    }
    return true;
}

}  // namespace atf1504
