// Shared set-up of the tests of the graphics library unit "gfx": the
// library's data words (the low-level function table with the unit's own
// routines in its slots, the print routine, the VRAM limits, the
// terminator), the nine register pointers aimed at RAM mailboxes or at the
// real registers, and stubs of the system library's callees that record
// what reached them.
#pragma once
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/gfx_common.h"
#include "sdk_fixture.h"

namespace gfxtest {

using namespace sdktest;

constexpr u32 kTablePtr = 0x800A7474u, kPrintPtr = 0x800A7478u;
constexpr u32 kGpuType = 0x800A747Cu, kQueueMode = 0x800A747Du, kDebugLevel = 0x800A747Eu;
constexpr u32 kReverse = 0x800A747Fu;
constexpr u32 kLimits = 0x800A7480u, kRequestFlag = 0x800A7484u, kSyncCallback = 0x800A7488u;
constexpr u32 kDrawEnvCurrent = 0x800A748Cu, kDispEnvCache = 0x800A74E8u;
constexpr u32 kCopyPacket = 0x800A7524u, kTerminator = 0x800A7538u;
constexpr u32 kRegPtrs = 0x800A754Cu;
constexpr u32 kLastRun = 0x800A7570u, kWriteIndex = 0x800A7580u, kReadIndex = 0x800A7584u;
constexpr u32 kDeadline = 0x800A7594u, kPollCount = 0x800A7598u;
constexpr u32 kQueue = 0x800B92B0u, kShadow = 0x800B3704u, kFillPackets = 0x800B36C0u;
constexpr u32 kWorkPtr = 0x800B7490u, kSortOffsetX = 0x800B89AAu, kSortOffsetY = 0x800B89B0u;

// Where the table, the print stub and the mailboxes live in the tests.
constexpr u32 kTable = 0x80100000u, kPrint = 0x80100100u;
constexpr u32 kMailboxes = 0x80101000u;

// The callees outside the unit.
constexpr u32 kIrqMask = 0x8007C444u, kDmaCallback = 0x8007C328u, kVsync = 0x8007C0D4u;
constexpr u32 kConsolePrint = 0x8005FE10u, kVideoMode = 0x8007CE90u;

// The unit's routines.
constexpr u32 kRunOrQueue = 0x80065970u, kQueue3 = 0x8006594Cu, kServer = 0x80065C50u, kDrawSync = 0x80066098u;
constexpr u32 kLowReset = 0x80065F3Cu, kTypeDetect = 0x80066380u, kArm = 0x800661E0u, kCheck = 0x80066214u;
constexpr u32 kByteFill = 0x8006645Cu, kByteCopy = 0x80066498u, kGp0Stub = 0x80066488u;

// The nine registers in the pointer words' order, and their real addresses.
enum Reg : u32 { GP0, GP1, MADR2, BCR2, CHCR2, MADR6, BCR6, CHCR6, DPCR, kRegCount };
constexpr u32 kRealRegs[kRegCount] = {0x1F801810u, 0x1F801814u, 0x1F8010A0u, 0x1F8010A4u, 0x1F8010A8u,
                                      0x1F8010E0u, 0x1F8010E4u, 0x1F8010E8u, 0x1F8010F0u};
inline u32 mailbox(Reg r) { return kMailboxes + 4u * r; }

// The table's slots: the unit's low-level routines.
constexpr std::pair<u32, u32> kSlots[] = {{8, 0x80065970u},  {12, 0x80065128u}, {16, 0x80065844u}, {20, 0x80065880u},
                                          {24, 0x800658D0u}, {28, 0x800655C0u}, {32, 0x80065384u}, {40, 0x8006586Cu},
                                          {44, 0x80065040u}, {52, 0x80065F3Cu}, {56, 0x80065028u}, {60, 0x80066098u}};

// What the stubs of the system library saw and hold.
struct Rig {
    u32 mask = 0xFFFFu;        // the interrupt mask behind func_8007C444
    u32 vblank = 1000;         // the counter func_8007C0D4(-1) returns
    u32 video_mode = 0;        // func_8007CE90's result
    std::vector<u32> masks;    // every argument of func_8007C444
    std::vector<std::pair<u32, u32>> dma_callbacks;  // (channel, routine)
    std::vector<std::vector<u32>> prints;            // console prints: a0-a3, sp+16
};

// The library's data and the stubs. Registers at RAM mailboxes (GPUSTAT
// ready for commands and DMA blocks) unless `real` is set.
inline void prepare(GuestHarness& h, Rig& rig, bool real = false) {
    load(h);
    h.write_word(kTablePtr, kTable);
    h.write_word(kPrintPtr, kPrint);
    for (const auto& [slot, fn] : kSlots) h.write_word(kTable + slot, fn);
    for (u32 t = 0; t < 5; ++t) {
        h.write_word(0x800A74FCu + 4u * t, 1024u);
        h.write_word(0x800A7510u + 4u * t, 512u);
    }
    h.write_word(kLimits, 1024u | (512u << 16));
    h.write_word(0x800A7524u, 0x04FFFFFFu);
    h.write_word(0x800A7528u, 0x80000000u);
    h.write_word(kTerminator, 0x00FFFFFFu);
    for (u32 r = 0; r < kRegCount; ++r) h.write_word(kRegPtrs + 4u * r, real ? kRealRegs[r] : mailbox(Reg(r)));
    if (!real) h.write_word(mailbox(GP1), 0x14000000u);
    h.stub(kIrqMask, [&rig](CPUState& c) {
        rig.masks.push_back(c.gpr[A0]);
        c.gpr[V0] = rig.mask;
        rig.mask = c.gpr[A0] & 0xFFFFu;
    });
    h.stub(kDmaCallback, [&rig](CPUState& c) {
        rig.dma_callbacks.push_back({c.gpr[A0], c.gpr[A1]});
        c.gpr[V0] = 0;
    });
    h.stub(kVsync, [&rig](CPUState& c) { c.gpr[V0] = rig.vblank; });
    h.stub(kVideoMode, [&rig](CPUState& c) { c.gpr[V0] = rig.video_mode; });
    h.stub(kConsolePrint, [&rig](CPUState& c) {
        rig.prints.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3], c.read_word(c.gpr[SP] + 16u)});
    });
    h.stub(kPrint);
    gfx::g_blk_miscounted = 0;
    gfx::g_blk_open_start = gfx::g_blk_open_pc = gfx::g_blk_open_end = 0;
}

// Every block run so far charged its count, the last one included.
inline void expect_counts_kept() {
    EXPECT_NE(gfx::g_blk_open_start, 0u) << "no block of the unit ran";
    EXPECT_EQ(gfx::g_blk_miscounted, 0u) << std::hex << "block miscounted: 0x" << gfx::g_blk_miscounted;
    EXPECT_EQ(gfx::g_blk_open_pc, gfx::g_blk_open_end) << std::hex << "block miscounted: 0x" << gfx::g_blk_open_start;
}

inline u8 byte_at(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}

// A call that must return through compiled code only, every block having
// charged its count.
inline u32 run(GuestHarness& h, u32 entry, std::vector<u32> args = {}) {
    RunReport r = h.call(entry, std::move(args));
    EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
    expect_counts_kept();
    return h.cpu().gpr[V0];
}

inline RunReport run_report(GuestHarness& h, u32 entry, std::vector<u32> args = {}) {
    RunReport r = h.call(entry, std::move(args));
    EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
    expect_counts_kept();
    return r;
}

// The calls that reached one stub, in order.
inline std::vector<GuestCall> calls_to(const RunReport& r, u32 target) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == target) out.push_back(c);
    return out;
}

// MMIO writes to one register, in order.
inline std::vector<u32> writes_to(const RunReport& r, u32 phys) {
    std::vector<u32> out;
    for (const harness::MmioAccess& a : r.mmio)
        if (a.write && a.phys == phys) out.push_back(a.value);
    return out;
}

}  // namespace gfxtest
