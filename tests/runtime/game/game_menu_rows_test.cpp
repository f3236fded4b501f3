// Every resume row of the menu screen's units (game_menu and this group's
// fragments of game_mitem) resumes its function at the row's block.
#include <gmock/gmock.h>

#include "game_menu_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gmenutest {
namespace {

TEST(GameMenuRows, EveryResumeRowResumes) {
    Unit u;
    u.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    // State that makes each shared body's first entry leave by another
    // exit than the rows that run on into the same tail: a negative fade
    // level (the opening page dispatches), a pending item use (the action
    // menu's closing returns at once), the combine action in state 4 with
    // its pieces closed (its drawing ends without a sprite).
    put_half(u.h, kFadeLevel, 0x8000);
    u.b(kReq, 0x80);
    u.b(kActSub, 4);
    const auto ours = [](u32 a) { return a >= kMenuLo && a < kMenuHi; };
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i)
        rows += ours(k_psx_game_tables.rows[i].addr) && k_psx_game_tables.rows[i].resume_pc != 0;
    EXPECT_GE(rows, 130u);
    EXPECT_THAT(harness::rows_not_resumed(u.h, k_psx_game_tables, ours), testing::IsEmpty());
}

}  // namespace
}  // namespace gmenutest
