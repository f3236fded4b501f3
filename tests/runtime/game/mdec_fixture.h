// Shared set-up of the movie-decoder tests: the library's register pointer
// words aimed at the real registers or at plain RAM words, and the
// decoder's code tables and bitstreams.
#pragma once
#include <vector>

#include "sdk_fixture.h"

namespace mdectest {

using harness::GuestHarness;

// Physical addresses of the registers the library reaches.
constexpr u32 kCh0Base = 0x1F801080u, kCh0Block = 0x1F801084u, kCh0Ctrl = 0x1F801088u;
constexpr u32 kCh1Base = 0x1F801090u, kCh1Block = 0x1F801094u, kCh1Ctrl = 0x1F801098u;
constexpr u32 kMdecCmd = 0x1F801820u, kMdecCtrl = 0x1F801824u;

struct MmioWrite {
    u32 phys, value;
    bool operator==(const MmioWrite&) const = default;
};

// Where each pointer word of the state block points.
struct Registers {
    u32 ch0_base, ch0_block, ch0_ctrl, ch1_base, ch1_block, ch1_ctrl, mdec_cmd, mdec_ctrl, dma_ctrl;
};

inline Registers real_registers() {
    return {kCh0Base, kCh0Block, kCh0Ctrl, kCh1Base, kCh1Block, kCh1Ctrl, kMdecCmd, kMdecCtrl, sdktest::kDmaControl};
}

// Plain RAM words standing in for the registers, so a test can hold a bit
// stuck or read back what was written.
inline Registers ram_registers() {
    constexpr u32 b = 0x80150000u;
    return {b, b + 4, b + 8, b + 16, b + 20, b + 24, b + 32, b + 36, b + 40};
}

inline void plant_state(GuestHarness& h, const Registers& r) {
    const u32 words[] = {r.ch0_base, r.ch0_block, r.ch0_ctrl, r.ch1_base, r.ch1_block, r.ch1_ctrl};
    for (u32 i = 0; i < 6; ++i) h.write_word(0x80095860u + 4 * i, words[i]);
    h.write_word(0x80095890u, r.mdec_cmd);
    h.write_word(0x80095894u, r.mdec_ctrl);
    h.write_word(0x80095898u, r.dma_ctrl);
}

// Bits of a frame bitstream, most significant first, packed into
// little-endian halfwords after the 8-byte header.
struct Bitstream {
    std::vector<u16> halves;
    u32 used = 16;  // bits used of the last halfword
    Bitstream(u16 count, u16 command, u16 scale, u16 version) : halves{count, command, scale, version} {}
    Bitstream& bits(const char* text) {
        for (const char* c = text; *c; ++c) {
            if (*c == ' ') continue;
            if (used == 16) {
                halves.push_back(0);
                used = 0;
            }
            if (*c == '1') halves.back() |= static_cast<u16>(0x8000u >> used);
            ++used;
        }
        return *this;
    }
    void plant(GuestHarness& h, u32 addr) const {
        std::vector<u16> padded = halves;
        padded.resize(padded.size() + 4, 0);  // the reader fetches ahead
        h.write_ram(addr, padded.data(), static_cast<u32>(padded.size() * 2));
    }
};

// The decoder's code tables, zero but for the entries a test sets.
constexpr u32 kLumaDc = 0x8009589Cu, kChromaDc = 0x80095C9Cu, kAcCodes = 0x8009609Cu, kLongCodes = 0x800A609Cu;

// Every 8-bit index that begins with the code `prefix` of `len` bits.
inline void set_dc_code(GuestHarness& h, u32 table, u32 prefix, u32 len, u16 size) {
    const u32 first = prefix << (8 - len), n = 1u << (8 - len);
    for (u32 i = first; i < first + n; ++i) h.write_word(table + 4 * i, len | (static_cast<u32>(size) << 16));
}

// Every 13-bit index that begins with the code: words w0 (bit count in its
// low byte) and w1.
inline void set_ac_code(GuestHarness& h, u32 prefix, u32 len, u32 w0, u32 w1) {
    const u32 first = prefix << (13 - len), n = 1u << (13 - len);
    for (u32 i = first; i < first + n; ++i) {
        h.write_word(kAcCodes + 8 * i, w0);
        h.write_word(kAcCodes + 8 * i + 4, w1);
    }
}

}  // namespace mdectest
