// Every resume row of the player-handler units "game_hand" and "game_weap"
// resumes its function at the row's block.
#include <gmock/gmock.h>

#include <string>

#include "game_hand_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace ghandtest {
namespace {

TEST(GameHandRows, EveryResumeRowResumes) {
    Unit t;
    t.h.cpu().gpr[29] = GuestHarness::kStackTop;
    t.h.cpu().gpr[31] = GuestHarness::kSentinel;
    const auto ours = [](u32 a) { return a >= kHandLo && a < kWeapHi; };
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i)
        rows += ours(k_psx_game_tables.rows[i].addr) && k_psx_game_tables.rows[i].resume_pc != 0;
    EXPECT_GE(rows, 300u);
    EXPECT_THAT(harness::rows_not_resumed(t.h, k_psx_game_tables, ours), testing::IsEmpty());
}

}  // namespace
}  // namespace ghandtest
