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

}  // namespace mdectest
