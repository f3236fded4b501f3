// Shared set-up of the tests of the game's SPU library units: a harness
// with a zero reference text over the library's guest text (so that the
// kernel-call stubs may fall through natively), a freshly started SPU, and
// the executable's data words the routines read: the register pointers,
// the reverb tables, the volume-mode jump tables and the time-out texts.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "runtime/devices/spu.h"
#include "tests/harness/guest_harness.h"

namespace spulibtest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::MmioAccess;
using harness::RunReport;
using harness::Stop;

constexpr u32 kTextLo = 0x80087000u;
constexpr u32 kTextHi = 0x8008C000u;

enum : u32 { V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7, T1 = 9, S0 = 16, S1 = 17, SP = 29, RA = 31 };

// SpuLibState.
constexpr u32 kMethodCode = 0x800AE4D8u, kReverbEnabled = 0x800AE4DCu, kReserved = 0x800AE4E0u;
constexpr u32 kReverbType = 0x800AE4E8u, kDepth = 0x800AE4ECu, kDelay = 0x800AE4F0u, kFeedback = 0x800AE4F4u;
constexpr u32 kAreaStart = 0x800AE4F8u, kKeyStatus = 0x800AE52Cu, kDmaEvent = 0x800AE530u;
constexpr u32 kZeroBlock = 0x800AE540u, kEventOpen = 0x800AE940u, kWaitCount = 0x800AE944u;
constexpr u32 kTransferAddress = 0x800AE948u, kSpuRegsPtr = 0x800AE94Cu, kMethod = 0x800AE964u;
constexpr u32 kAddrConvert = 0x800AE968u, kAddrAlign = 0x800AE96Cu, kAddrShift = 0x800AE970u;
constexpr u32 kAddrUnit = 0x800AE974u, kAddrMask = 0x800AE978u, kTransferDone = 0x800AE97Cu;
constexpr u32 kCallback = 0x800AE980u, kResetBlock = 0x800AE988u, kDirection = 0x800AE998u;
constexpr u32 kDmaRamAddress = 0x800AE99Cu, kDmaBlockCount = 0x800AE9A0u;
constexpr u32 kTableCount = 0x800AE9A4u, kTableTail = 0x800AE9A8u, kTable = 0x800AE9ACu;
constexpr u32 kWorkAreaTable = 0x800AE9B0u, kPresetTable = 0x800AEA00u;

// Hardware.
constexpr u32 kSpu = 0x1F801C00u;
constexpr u32 kSpuControl = 0x1F801DAAu, kSpuStatus = 0x1F801DAEu;
constexpr u32 kMadr = 0x1F8010C0u, kBcr = 0x1F8010C4u, kChcr = 0x1F8010C8u, kDpcr = 0x1F8010F0u;
constexpr u32 kDicr = 0x1F8010F4u, kBusTiming = 0x1F801014u;

// Routines of other libraries the SPU library calls.
constexpr u32 kPrint = 0x8005FE10u, kIrqRestart = 0x8007C2C8u, kSetDmaCallbackSys = 0x8007C328u;
constexpr u32 kEnterCritical = 0x8005F6C8u, kLeaveCritical = 0x8005F6D8u;
constexpr u32 kOpenEvent = 0x8005F668u, kTestEvent = 0x8005F678u, kEnableEvent = 0x8005F688u;
constexpr u32 kDeliverEvent = 0x80078128u;

// Reverb work-area starts per type (any values serve).
constexpr u32 kWorkAreas[10] = {0xFFFEu, 0xFB28u, 0xFC18u, 0xF6F8u, 0xF204u, 0xEA44u, 0xE128u, 0xCFF8u, 0xCFF8u, 0xF880u};

inline void put_half(GuestHarness& h, u32 addr, u32 v) {
    u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(addr, b, 2);
}
inline u32 half(GuestHarness& h, u32 addr) {
    u8 b[2];
    h.read_ram(addr, b, 2);
    return b[0] | (b[1] << 8u);
}

// Register values of preset type t: distinct words, mask word as given.
inline u32 preset_value(u32 type, u32 reg) { return (type << 8) | (reg * 3u + 1u); }

// The harness ready for the library: reference text, the SPU started, the
// data words, the preset table (masks of type t: 0 except where given).
inline void prepare(GuestHarness& h, const u32 (&preset_masks)[10] = {}) {
    h.load_text(kTextLo, std::vector<u8>(kTextHi - kTextLo, 0));
    spu_init();
    h.write_word(kSpuRegsPtr, kSpu);
    h.write_word(0x800AE950u, kMadr);
    h.write_word(0x800AE954u, kBcr);
    h.write_word(0x800AE958u, kChcr);
    h.write_word(0x800AE95Cu, kDpcr);
    h.write_word(0x800AE960u, kBusTiming);
    h.write_word(kEventOpen, 0);
    for (u32 t = 0; t < 10; ++t) {
        h.write_word(kWorkAreaTable + 4u * t, kWorkAreas[t]);
        h.write_word(kPresetTable + 68u * t, preset_masks[t]);
        for (u32 r = 0; r < 32; ++r) put_half(h, kPresetTable + 68u * t + 4u + 2u * r, preset_value(t, r));
    }
    h.set_dispatch_budget(5000000);
    h.set_cycle_budget(400000000);
}

// The start-up's address constants, as after the hardware reset.
inline void plant_address_constants(GuestHarness& h) {
    h.write_word(kAddrAlign, 2);
    h.write_word(kAddrShift, 3);
    h.write_word(kAddrUnit, 8);
    h.write_word(kAddrMask, 7);
}

inline void expect_returned(const RunReport& r) {
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
}

// Writes to one physical register, in order (the MMIO log).
inline std::vector<u32> writes_to(const RunReport& r, u32 phys) {
    std::vector<u32> out;
    for (const MmioAccess& m : r.mmio)
        if (m.write && m.phys == phys) out.push_back(m.value);
    return out;
}
inline u32 reads_of(const RunReport& r, u32 phys) {
    u32 n = 0;
    for (const MmioAccess& m : r.mmio) n += !m.write && m.phys == phys;
    return n;
}
inline u32 calls_to(const RunReport& r, u32 target) {
    u32 n = 0;
    for (const GuestCall& c : r.calls) n += c.target == target;
    return n;
}
inline u32 dispatches_of(const RunReport& r, u32 addr) {
    u32 n = 0;
    for (u32 a : r.dispatches) n += a == addr;
    return n;
}

}  // namespace spulibtest
