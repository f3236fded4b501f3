// Every resume row of the save screen and the card layer (unit "game_obj",
// fragments "save" and "card") resumes its function at the row's block;
// the state stubs enter the shared body at their state.
#include "game_obj_save_fixture.h"
#include "runtime/core/dispatch_table.h"

extern const PsxDispatchTables k_psx_game_tables;

namespace gsavetest {
namespace {

TEST(GameSaveRows, EveryResumeRowResumes) {
    GuestHarness h;
    load_game(h);
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i) {
        const u32 a = k_psx_game_tables.rows[i].addr;
        rows += a >= kOurLo && a < kOurHi && k_psx_game_tables.rows[i].resume_pc != 0;
    }
    EXPECT_GE(rows, 150u);
    EXPECT_THAT(harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= kOurLo && a < kOurHi; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace gsavetest
