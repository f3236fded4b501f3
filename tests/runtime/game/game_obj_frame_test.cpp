// The frame of the object behaviour units: a zero-cycle advance still runs
// the service-due test, the local accumulator is committed in parts, and a
// routine entered at a resume row runs that block without recording an
// entry.
#include "game_obj_fixture.h"
#include "game_obj_rows.h"

namespace gobjtest {
namespace {

TEST(GameObjFrame, ZeroAdvanceStillServicesDueDevices) {
    GuestHarness h;
    psx_cycle_count = 150;
    psx_next_service_cycle = 0;
    g_plp_cycle_diag = 1;
    g_plp_svc_calls = 0;
    psx_advance_cycles(0);
    EXPECT_EQ(g_plp_svc_calls, 1u);
    EXPECT_EQ(psx_cycle_count, 150u);
    // Not due: nothing.
    psx_next_service_cycle = 1000;
    psx_advance_cycles(0);
    EXPECT_EQ(g_plp_svc_calls, 1u);
    g_plp_cycle_diag = 0;
}

TEST(GameObjFrame, LocalAccumulatorCommitsInParts) {
    GuestHarness h;
    u32 acc = 0x0FFFFFF0u;
    const u64 start = psx_cycle_count;
    psx_next_service_cycle = ~0ull;
    g_psx_cyc_local_acc = &acc;
    psx_cyc_charge(0x20);
    g_psx_cyc_local_acc = nullptr;
    EXPECT_EQ(psx_cycle_count - start, 0x0FFFFFF0u);
    EXPECT_EQ(acc, 0x20u);
}

TEST(GameObjFrame, ResumeRowSkipsTheEntryRecord) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(3);
    set_current(h, 3);
    put_byte(h, s + kHold, 9);
    // Entered at its start: the entry is recorded.
    g_psx_last_fn_entry = 0;
    h.cpu().pc = 0;
    func_8001BFA4(&h.cpu());
    EXPECT_EQ(g_psx_last_fn_entry, 0x8001BFA4u);
    EXPECT_EQ(byte_at(h, s + kHold), 0u);
    EXPECT_EQ(g_psx_cyc_bb_defer, 0);
    // Resumed at its return row: only the closing block runs.
    g_psx_last_fn_entry = 0x1234u;
    h.cpu().gpr[SP] = 0x801FFE00u;
    h.write_word(0x801FFE00u + 16u, 0x80012340u);
    h.cpu().pc = 0x8001C01Cu;
    func_8001BFD0(&h.cpu());
    EXPECT_EQ(g_psx_last_fn_entry, 0x1234u);
    EXPECT_EQ(h.cpu().pc, 0x80012340u);
    EXPECT_EQ(h.cpu().gpr[SP], 0x801FFE18u);
    // A foreign pc enters at the start.
    put_byte(h, s + kWait6, 4);
    h.cpu().pc = 0x8001C018u;
    func_8001BFD0(&h.cpu());
    EXPECT_EQ(g_psx_last_fn_entry, 0x8001BFD0u);
    EXPECT_EQ(byte_at(h, s + kWait6), 3u);
}

}  // namespace
}  // namespace gobjtest
