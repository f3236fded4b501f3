// Shared set-up of the tests of the game's SDK library units: a harness
// whose reference text covers both units' guest text (zero words unless a
// test plants others before the text is registered), and the executable's
// data words the routines read.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "tests/harness/guest_harness.h"

namespace sdktest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

constexpr u32 kTextLo = 0x8005F000u;
constexpr u32 kTextHi = 0x8007D000u;

// Guest registers.
enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, T1 = 9, T2 = 10, S0 = 16, GP = 28, SP = 29, FP = 30, RA = 31 };

// Hardware registers.
constexpr u32 kIrqStatus = 0x1F801070u, kIrqMask = 0x1F801074u;
constexpr u32 kDmaControl = 0x1F8010F0u, kDicr = 0x1F8010F4u;

// The text image with words planted at guest addresses.
struct TextImage {
    std::vector<u8> bytes = std::vector<u8>(kTextHi - kTextLo, 0);
    void word(u32 addr, u32 v) {
        for (u32 i = 0; i < 4; ++i) bytes[addr - kTextLo + i] = static_cast<u8>(v >> (8 * i));
    }
};

inline void load(GuestHarness& h, const TextImage& t = {}) { h.load_text(kTextLo, t.bytes); }

// The pointer words and tables of the system library's data.
inline void plant_system_data(GuestHarness& h) {
    h.write_word(0x800AE2A8u, 0x800AE288u);  // IrqServiceTable
    h.write_word(0x800AE288u + 8u, 0x8007C724u);
    h.write_word(0x800AE288u + 12u, 0x8007C460u);
    h.write_word(0x800AE288u + 16u, 0x8007C878u);
    h.write_word(0x800AE288u + 24u, 0x8007C924u);
    h.write_word(0x800AE288u + 28u, 0x800AD220u);
    h.write_word(0x800AE2ACu, kIrqStatus);
    h.write_word(0x800AE2B0u, kIrqMask);
    h.write_word(0x800AE2B4u, kDmaControl);
    h.write_word(0x800AE2E0u, 0x1F801114u);
    h.write_word(0x800AE2E4u, kDicr);
    h.write_word(0x800AE308u, 0x1F801080u);
    h.write_word(0x800AD210u, 0x1F801814u);
    h.write_word(0x800AD214u, 0x1F801110u);
}

inline u32 half(GuestHarness& h, u32 addr) {
    u8 b[2];
    h.read_ram(addr, b, 2);
    return b[0] | (b[1] << 8);
}

inline void expect_returned(const RunReport& r) {
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
}

}  // namespace sdktest
