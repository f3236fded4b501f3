// Every resume row of the save screen, the card layer and the model script
// machine (unit "game_obj", fragments "save", "card" and "scene") resumes
// its function at the row's block; the stubs of the shared bodies enter
// them at their entries.
#include "game_obj_save_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gsavetest {
namespace {

constexpr u32 kSceneHi = 0x8001BFA4u;

TEST(GameSaveRows, EveryResumeRowResumes) {
    GuestHarness h;
    load_game(h);
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i) {
        const u32 a = k_psx_game_tables.rows[i].addr;
        rows += a >= kOurLo && a < kSceneHi && k_psx_game_tables.rows[i].resume_pc != 0;
    }
    EXPECT_GE(rows, 200u);
    EXPECT_THAT(harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= kOurLo && a < kSceneHi; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace gsavetest
