// The frame of the game units "game_task" and "game_player": the message
// kind func_8003809C traced through its entry and its resumption, and the
// unit's cycle functions (instruction step, load timing, batch commit,
// RAM mirror) on prepared states.
#include <gmock/gmock.h>

#include <vector>

#include "game_task_fixture.h"
#include "game_task_rows.h"
#include "runtime/core/cycles.h"
#include "runtime/devices/interrupts.h"

namespace gtasktest {
namespace {

struct Seen {
    u32 addr, value, store_pc;
    i32 nesting;
};
std::vector<Seen> g_seen;
void (*g_forward)(u32, u32) = nullptr;
void seen_write_word(u32 a, u32 v) {
    g_seen.push_back({a, v, g_debug_last_store_pc, g_psx_cyc_bb_defer});
    g_forward(a, v);
}

std::vector<u32>& checks() {
    static std::vector<u32> pcs;
    return pcs;
}

TEST(GameTaskFrame, MessageKindEntersCallsAndResumes) {
    Unit u;
    CPUState& cpu = u.h.cpu();
    g_forward = cpu.write_word;
    cpu.write_word = seen_write_word;
    g_seen.clear();
    checks().clear();
    psx_irq_set_check_observer([](CPUState*, u32 pc, void*) { checks().push_back(pc); }, nullptr);

    constexpr u32 kRecord = 0x80100000u;
    put_half(u.h, kRecord + kTrigParam1, 0x0123);
    put_half(u.h, kRecord + kTrigParam2, 0x0045);
    cpu.gpr[A0] = kRecord;
    cpu.gpr[SP] = 0x801FF000u;
    cpu.gpr[RA] = 0x80029B40u;
    cpu.pc = 0;
    g_psx_last_fn_entry = 0;
    const i32 nest = g_psx_cyc_bb_defer;
    func_8003809C(&cpu);
    EXPECT_EQ(g_psx_last_fn_entry, 0x8003809Cu);
    ASSERT_EQ(g_seen.size(), 1u);
    EXPECT_EQ(g_seen[0].addr, 0x801FF000u - 24u + 16u);
    EXPECT_EQ(g_seen[0].value, 0x80029B40u);
    EXPECT_EQ(g_seen[0].store_pc, 0x800380A4u);
    EXPECT_EQ(g_seen[0].nesting, nest + 1);
    EXPECT_EQ(g_psx_cyc_bb_defer, nest);
    EXPECT_EQ(cpu.gpr[RA], 0x800380B8u);
    EXPECT_EQ(cpu.pc, kFnMessageStart);
    EXPECT_EQ(cpu.gpr[A0], 0x0123u);
    EXPECT_EQ(cpu.gpr[A1], 0x0045u);
    EXPECT_EQ(checks(), std::vector<u32>{kFnMessageStart});

    // Back from the message start: the resume block, out through ra.
    checks().clear();
    g_psx_last_fn_entry = 0;
    cpu.gpr[V0] = 7;
    cpu.pc = 0x800380B8u;
    func_8003809C(&cpu);
    EXPECT_EQ(g_psx_last_fn_entry, 0u);  // a resumption records no entry
    EXPECT_EQ(cpu.pc, 0x80029B40u);
    EXPECT_EQ(cpu.gpr[V0], 0u);
    EXPECT_EQ(cpu.gpr[SP], 0x801FF000u);
    EXPECT_EQ(checks(), std::vector<u32>{0x80029B40u});
    psx_irq_set_check_observer(nullptr, nullptr);
    cpu.write_word = g_forward;
}

// The unit's cycle functions inside compiled code (nesting count 1, so
// every charge lands in the batch).
struct Cycles {
    Unit u;
    CPUState cpu{};
    Cycles() {
        g_psx_load_delay = 1;
        g_psx_cyc_bb_defer = 1;
        g_psx_cyc_batch = 0;
        g_psx_icache_active = 0;
    }
    ~Cycles() { g_psx_cyc_bb_defer = 0; g_psx_cyc_batch = 0; }
    u32 step(u32 mask = 0) {
        const u32 b = g_psx_cyc_batch;
        psx_cyc_step(&cpu, mask);
        return g_psx_cyc_batch - b;
    }
    u32 load(u32 d, u32 base = SP) {
        const u32 b = g_psx_cyc_batch;
        psx_cyc_load_word(&cpu, 0x80000100u, d, PSX_RM(base));
        return g_psx_cyc_batch - b;
    }
};

TEST(GameTaskCycles, StepsAndLoadsChargeByTheLoadDelayModel) {
    {
        Cycles c;  // zero-filled state: one cycle, the pending register becomes 32
        EXPECT_EQ(c.step(), 1u);
        EXPECT_EQ(c.cpu.ld_pending, 32u);
        EXPECT_EQ(c.cpu.ld_countdown[0], 0u);
    }
    {
        Cycles c;
        c.step();
        c.step();
        EXPECT_EQ(c.load(T0), 1u + 7u);  // after a non-load
        EXPECT_EQ(c.load(T1), 1u + 5u);  // right after a load
    }
    struct Case {
        const char* what;
        bool name_d_first;
        std::vector<u32> charges;  // of the slot and the following steps
    };
    for (const Case& c : {Case{"shadow absorbs five", false, {1, 0, 0, 0, 0, 0, 1}},
                          Case{"naming d ends the shadow", true, {1, 0, 1, 1}}}) {
        Cycles k;
        k.step();
        k.load(T0);
        std::vector<u32> got;
        for (u32 i = 0; i < c.charges.size(); ++i)
            got.push_back(k.step(c.name_d_first && i == 1 ? PSX_RM(T0) : 0));
        EXPECT_EQ(got, c.charges) << c.what;
    }
    {
        Cycles c;  // two loads into one register: the first countdown is cancelled
        c.step();
        c.load(T0);
        c.load(T0);
        EXPECT_EQ(c.cpu.ld_countdown[0], 0u);
        EXPECT_EQ(c.cpu.ld_countdown[T0], 0u);
        EXPECT_EQ(c.cpu.ld_pending, T0);
    }
}

TEST(GameTaskCycles, TenthChargeOutsideCompiledCodeCommits) {
    Cycles c;
    g_psx_cyc_bb_defer = 0;
    const u64 start = psx_cycle_count;
    psx_next_service_cycle = start + 10u;
    for (u32 i = 0; i < 9; ++i) psx_cyc_charge(1);
    EXPECT_EQ(g_psx_cyc_batch, 9u);
    EXPECT_EQ(psx_cycle_count, start);
    psx_cyc_charge(1);
    EXPECT_EQ(g_psx_cyc_batch, 0u);
    EXPECT_EQ(psx_cycle_count, start + 10u);
}

TEST(GameTaskCycles, MirrorLoadReadsTheSameRamWord) {
    Cycles c;
    c.u.h.write_word(0x80000100u, 0xCAFEF00Du);
    EXPECT_EQ(g_psx_ram_mask, 0x1FFFFFu);
    EXPECT_EQ(psx_cyc_load_word(&c.cpu, 0x80200100u, T0, PSX_RM(SP)), 0xCAFEF00Du);
    EXPECT_EQ(psx_cyc_load_half(&c.cpu, 0x80200102u, T0, PSX_RM(SP)), 0xCAFEu);
}

}  // namespace
}  // namespace gtasktest
