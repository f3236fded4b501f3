// The compiled RAM kernel's interrupt chains, hardware-event routine, root
// counters and event delivery, run through the BIOS unit's dispatcher.
#include <gtest/gtest.h>

#include "kernel_fixture.h"

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace kernel_test;

namespace {

constexpr u32 kLink = 0x1EB8, kUnlink = 0x1EDC;
constexpr u32 kNodeA = 0x80007800u, kNodeB = 0x80007810u, kNodeC = 0x80007820u;

u32 head(GuestHarness& h, u32 p) { return h.read_word(kChainHeads + 8 * p); }
u32 phys(u32 a) { return a & 0x1FFFFFFFu; }

u32 call_v0(GuestHarness& h, u32 fn, std::vector<u32> args) {
    RunReport r = h.call(fn, std::move(args));
    EXPECT_EQ(r.stop, Stop::Returned) << std::hex << fn << " " << r.fatal_reason;
    EXPECT_EQ(r.interpreted, 0u) << std::hex << fn;
    return h.cpu().gpr[2];
}

// Calls of DeliverEvent (stubbed) in a run.
std::vector<std::pair<u32, u32>> deliveries(const RunReport& r) {
    std::vector<std::pair<u32, u32>> out;
    for (const GuestCall& c : r.calls)
        if (c.target == 0x2610u) out.push_back({c.args[0], c.args[1]});
    return out;
}

// A node address that is not word aligned stops the run with the
// misaligned-access report at the first access through it; nothing is
// written through it.
TEST(KernelChains, AMisalignedNodeStopsTheRunWithoutWritingThroughIt) {
    const struct {
        const char* what;
        u32 fn, node, head_before;
        const char* report;
    } cases[] = {
        {"link", kLink, kNodeA + 2, 0, "ADEL: addr=0x00007802 "},
        {"unlink along a chain holding it", kUnlink, kNodeB, kNodeA + 2, "ADEL: addr=0x00007802 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GuestHarness h;
        boot_kernel(h);
        h.write_word(kChainHeads + 8, c.head_before ? phys(c.head_before) : 0);
        for (u32 a = kNodeA; a < kNodeA + 8; a += 4) h.write_word(a, 0x11111111u);
        const RunReport r = h.call(c.fn, {1, c.fn == kLink ? phys(c.node) : phys(c.node)});
        EXPECT_EQ(r.stop, Stop::Fatal);
        EXPECT_EQ(r.fatal_reason.rfind(c.report, 0), 0u) << r.fatal_reason;
        EXPECT_EQ(h.read_word(kNodeA), 0x11111111u);
        EXPECT_EQ(h.read_word(kNodeA + 4), 0x11111111u);
    }
}

TEST(KernelChains, LinkPushesAtTheHeadAndUnlinkFindsNodesAnywhere) {
    GuestHarness h;
    boot_kernel(h);
    EXPECT_EQ(call_v0(h, kLink, {2, phys(kNodeA)}), 0u);
    EXPECT_EQ(call_v0(h, kLink, {2, phys(kNodeB)}), 0u);
    EXPECT_EQ(head(h, 2), phys(kNodeB));
    EXPECT_EQ(h.read_word(kNodeB), phys(kNodeA));
    EXPECT_EQ(h.read_word(kNodeA), 0u);
    // Unlink of the head.
    EXPECT_EQ(call_v0(h, kUnlink, {2, phys(kNodeB)}), phys(kNodeB));
    EXPECT_EQ(head(h, 2), phys(kNodeA));
    // Empty priority, node in another priority, node 0: 0 and no change.
    std::vector<u8> before(0x40);
    h.read_ram(kChainHeads, before.data(), 0x40);
    EXPECT_EQ(call_v0(h, kUnlink, {1, phys(kNodeA)}), 0u);
    EXPECT_EQ(call_v0(h, kUnlink, {2, phys(kNodeC)}), 0u);
    EXPECT_EQ(call_v0(h, kUnlink, {2, 0}), 0u);
    std::vector<u8> after(0x40);
    h.read_ram(kChainHeads, after.data(), 0x40);
    EXPECT_EQ(before, after);
    // The last node of three: the middle node takes its successor (0).
    call_v0(h, kLink, {2, phys(kNodeB)});
    call_v0(h, kLink, {2, phys(kNodeC)});  // C, B, A
    EXPECT_EQ(call_v0(h, kUnlink, {2, phys(kNodeA)}), phys(kNodeA));
    EXPECT_EQ(h.read_word(kNodeB), 0u);
    EXPECT_EQ(head(h, 2), phys(kNodeC));
}

// ---------------------------------------------------------------------------
// Hardware-event routine
// ---------------------------------------------------------------------------

struct HwCase {
    const char* name;
    u32 stat, mask;
    std::vector<u32> flagged_lines;
    std::vector<std::pair<u32, u32>> events;
    u32 stat_after;
};

TEST(KernelHardwareEvents, DeliversPendingEnabledLinesInTheKernelsOrder) {
    const HwCase cases[] = {
        {"only the enabled line", 0x005, 0x004, {}, {{0xF0000003u, 0x1000}}, 0x005},
        {"CD-ROM before SPU", 0x204, 0x204, {}, {{0xF0000003u, 0x1000}, {0xF0000009u, 0x1000}}, 0x204},
        {"VBlank acknowledged by flag", 0x011, 0x001, {0}, {{0xF0000001u, 0x1000}}, 0x010},
        {"counters 1 and 2 share a class", 0x060, 0x060, {}, {{0xF0000006u, 0x1000}, {0xF0000006u, 0x1000}}, 0x060},
        {"every line, the fixed order", 0x7FF, 0x7FF, {},
         {{0xF0000003u, 0x1000}, {0xF0000009u, 0x1000}, {0xF0000002u, 0x1000}, {0xF000000Au, 0x1000},
          {0xF000000Bu, 0x1000}, {0xF0000001u, 0x1000}, {0xF0000005u, 0x1000}, {0xF0000006u, 0x1000},
          {0xF0000006u, 0x1000}, {0xF0000008u, 0x1000}, {0xF0000004u, 0x1000}},
         0x7FF},
        {"lines 8 and 10 acknowledged", 0x500, 0x500, {8, 10}, {{0xF000000Au, 0x1000}, {0xF000000Bu, 0x1000}}, 0},
    };
    for (const HwCase& c : cases) {
        GuestHarness h;
        boot_kernel(h);
        h.stub(0x2610);
        // Set-up clears every flag and links the node at priority 0.
        for (u32 i = 0; i < 11; ++i) h.write_word(0x8000650Cu + 4 * i, 0xFFFFFFFFu);
        EXPECT_EQ(call_v0(h, 0x1CA0, {0}), 0u);
        for (u32 i = 0; i < 11; ++i) EXPECT_EQ(h.read_word(0x8000650Cu + 4 * i), 0u);
        EXPECT_EQ(head(h, 0), 0x462Cu);
        for (u32 line : c.flagged_lines) call_v0(h, 0x1CC8, {line, 1});
        i_stat = c.stat;
        i_mask = c.mask;
        const u32 sp = h.cpu().gpr[29];
        RunReport r = h.call(0x16E4);
        ASSERT_EQ(r.stop, Stop::Returned) << c.name << " " << r.fatal_reason;
        EXPECT_EQ(r.interpreted, 0u);
        EXPECT_EQ(h.cpu().gpr[2], 0u) << c.name;
        EXPECT_EQ(h.cpu().gpr[29], sp) << c.name;
        EXPECT_EQ(deliveries(r), c.events) << c.name;
        EXPECT_EQ(i_stat, c.stat_after) << c.name;
        if (c.flagged_lines.empty()) {
            EXPECT_TRUE(mmio_at(r, 0x1F801070u, true).empty()) << c.name;
        }
    }
}

// ---------------------------------------------------------------------------
// Root counters
// ---------------------------------------------------------------------------

TEST(KernelRootCounters, InterruptRoutineDeliversOnlyForAnEnabledPendingLine) {
    GuestHarness h;
    boot_kernel(h);
    h.stub(0x2610);
    i_stat = 0x20;
    i_mask = 0x20;
    RunReport r = h.call(0x1B24);  // counter 1
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(h.cpu().gpr[2], 1u);
    EXPECT_EQ(deliveries(r), (std::vector<std::pair<u32, u32>>{{0xF2000001u, 2}}));
    // Counter 2 pending but masked: nothing delivered, I_STAT not read.
    i_stat = 0x40;
    i_mask = 0;
    r = h.call(0x1ACC);
    EXPECT_EQ(h.cpu().gpr[2], 0u);
    EXPECT_TRUE(deliveries(r).empty());
    EXPECT_TRUE(mmio_at(r, 0x1F801070u, false).empty());
    EXPECT_EQ(i_stat, 0x40u);
}

TEST(KernelRootCounters, AcknowledgeEndsTheExceptionOnlyWhenFlagged) {
    GuestHarness h;
    boot_kernel(h);
    bool returned = false;
    h.stub(0x29CC, [&](CPUState& cpu) {
        returned = true;
        cpu.gpr[31] = GuestHarness::kSentinel;
    });
    // Flag 0: back to the walk, the line stays pending.
    h.write_word(0x80006500u, 0);
    i_stat = 0x21;
    RunReport r = h.call(0x1C38, {1});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_FALSE(returned);
    EXPECT_EQ(i_stat, 0x21u);
    // Flag 1: 0xFFFFFFDF to I_STAT, then the return from exception.
    h.write_word(0x80006500u, 1);
    r = h.call(0x1C38, {1});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_TRUE(returned);
    EXPECT_EQ(i_stat, 0x01u);
    auto writes = mmio_at(r, 0x1F801070u, true);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].value, 0xFFFFFFDFu);
    // Every acknowledge routine clears its own line.
    const u32 acks[4][3] = {{0x1C6C, 0x800064FCu, 0x10}, {0x1C38, 0x80006500u, 0x20},
                            {0x1C04, 0x80006504u, 0x40}, {0x1BD0, 0x80006508u, 0x01}};
    for (const auto& a : acks) {
        h.write_word(a[1], 1);
        i_stat = 0x71;
        returned = false;
        r = h.call(a[0]);
        EXPECT_TRUE(returned) << std::hex << a[0];
        EXPECT_EQ(i_stat, 0x71u & ~a[2]) << std::hex << a[0];
    }
}

TEST(KernelRootCounters, SetUpLinksTheFourNodesAndClearsTheCounters) {
    GuestHarness h;
    boot_kernel(h);
    i_mask = 0x7FF;
    EXPECT_EQ(call_v0(h, 0x1CE0, {1}), 0u);
    EXPECT_EQ(i_mask, 0x7FFu & 0xFFFFFF8Eu);
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(h.read_word(0x800064FCu + 4 * i), 1u);
    // Linked last runs first: 0x461C, 0x460C, 0x45FC, 0x45EC.
    u32 node = head(h, 1);
    for (u32 expect : {0x461Cu, 0x460Cu, 0x45FCu, 0x45ECu}) {
        EXPECT_EQ(node, expect);
        node = h.read_word(0x80000000u | node);
    }
    EXPECT_EQ(node, 0u);
    // The flag exchange returns the old value.
    EXPECT_EQ(call_v0(h, 0x1D84, {3, 0}), 1u);
    EXPECT_EQ(h.read_word(0x80006508u), 0u);
}

TEST(KernelRootCounters, ApiRoutines) {
    GuestHarness h;
    boot_kernel(h);
    // Program counter 0xF2000001: mode 0, target, mode 0x58; result 1.
    RunReport r = h.call(0x1DC4, {0xF2000001u, 0x1234, 0x1000});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(h.cpu().gpr[2], 1u);
    std::vector<std::pair<u32, u32>> seen;
    for (const auto& m : r.mmio)
        if (m.write) seen.push_back({m.phys, m.value});
    EXPECT_EQ(seen, (std::vector<std::pair<u32, u32>>{{0x1F801114u, 0}, {0x1F801118u, 0x1234}, {0x1F801114u, 0x58}}));
    r = h.call(0x1DC4, {2, 0x10, 0x0011});
    EXPECT_EQ(mmio_at(r, 0x1F801124u, true).back().value, 0x149u);
    r = h.call(0x1DC4, {3, 0x10, 0x1000});
    EXPECT_EQ(h.cpu().gpr[2], 0u);
    EXPECT_TRUE(r.mmio.empty());
    // Read: a plain index only.
    EXPECT_EQ(call_v0(h, 0x1DA0, {0xF2000001u}), 0u);
    call_v0(h, 0x1DA0, {1});  // reads counter 1's count
    // Start and stop change I_MASK by the ROM table's bits.
    i_mask = 0;
    EXPECT_EQ(call_v0(h, 0x1E24, {3}), 0u);
    EXPECT_EQ(i_mask, 0x01u);
    EXPECT_EQ(call_v0(h, 0x1E24, {0xF2000002u}), 1u);
    EXPECT_EQ(i_mask, 0x41u);
    EXPECT_EQ(call_v0(h, 0x1E58, {3}), 1u);
    EXPECT_EQ(i_mask, 0x40u);
    // Reset: counter 3 refused without a write.
    r = h.call(0x1E8C, {3});
    EXPECT_EQ(h.cpu().gpr[2], 0u);
    EXPECT_TRUE(r.mmio.empty());
    r = h.call(0x1E8C, {0});
    EXPECT_EQ(h.cpu().gpr[2], 1u);
    EXPECT_EQ(mmio_at(r, 0x1F801100u, true).size(), 1u);
}

// ---------------------------------------------------------------------------
// Event delivery
// ---------------------------------------------------------------------------

TEST(KernelEvents, DeliverMarksOrCallsEveryEnabledMatch) {
    GuestHarness h;
    boot_kernel(h);
    constexpr u32 kHandler = 0x80008000u;
    std::vector<std::pair<u32, u32>> handled;
    h.stub(kHandler, [&](CPUState& cpu) {
        handled.push_back({cpu.gpr[4], cpu.gpr[5]});
        cpu.gpr[4] = cpu.gpr[5] = 0xDEAD;  // handlers may clobber a0/a1
    });
    put_event(h, 0, {0xF0000001u, 0x2000, 2, 0x2000, 0});
    put_event(h, 1, {0xF0000001u, 0x2000, 2, 0x1000, kHandler & 0x1FFFFFFFu});
    put_event(h, 2, {0xF0000001u, 0x1000, 2, 0x2000, 0});  // disabled
    put_event(h, 3, {0xF0000001u, 0x2000, 2, 0x1000, 0});  // no handler
    put_event(h, 4, {0xF0000001u, 0x2000, 3, 0x2000, 0});  // other specifier
    put_event(h, 5, {0xF0000001u, 0x2000, 2, 0x2000, 0});  // after the handler: still seen
    const u32 sp = h.cpu().gpr[29];
    EXPECT_EQ(call_v0(h, 0x2610, {0xF0000001u, 2}), 0u);
    EXPECT_EQ(h.cpu().gpr[29], sp);
    EXPECT_EQ(handled, (std::vector<std::pair<u32, u32>>{{0xF0000001u, 2}}));
    const u32 expect[] = {0x4000, 0x2000, 0x1000, 0x2000, 0x2000, 0x4000};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(event_status(h, i), expect[i]) << i;
    // A delivered record is not touched again.
    call_v0(h, 0x2610, {0xF0000001u, 2});
    EXPECT_EQ(event_status(h, 0), 0x4000u);
    EXPECT_EQ(handled.size(), 2u);
    // Re-arm: delivered mark-mode records of that class and specifier only.
    put_event(h, 6, {0xF0000001u, 0x4000, 2, 0x1000, 0});
    put_event(h, 7, {0xF0000002u, 0x4000, 2, 0x2000, 0});
    RunReport r = h.call(0x26E4, {0xF0000001u, 2});
    ASSERT_EQ(r.stop, Stop::Returned);
    const u32 rearmed[] = {0x2000, 0x2000, 0x1000, 0x2000, 0x2000, 0x2000, 0x4000, 0x4000};
    for (u32 i = 0; i < 8; ++i) EXPECT_EQ(event_status(h, i), rearmed[i]) << i;
}

TEST(KernelEvents, EmptyTableReturnsAtOnce) {
    GuestHarness h;
    boot_kernel(h);
    h.write_word(0x80000124u, 0);
    put_event(h, 0, {1, 0x2000, 1, 0x2000, 0});
    EXPECT_EQ(call_v0(h, 0x2610, {1, 1}), 0u);
    EXPECT_EQ(event_status(h, 0), 0x2000u);
}

}  // namespace
