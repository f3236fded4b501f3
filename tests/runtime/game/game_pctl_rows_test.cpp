// Every resume row of the player-control unit and of the room-object,
// options and key-table fragments of "game_player" resumes its function at
// the row's block.
#include <gmock/gmock.h>

#include "game_pctl_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gpctltest {
namespace {

TEST(GamePctlRows, EveryResumeRowResumes) {
    Unit u;
    u.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    // A negative fade level, so that the options screen's state-0 entry
    // (whose stub serves the shared body's rows) leaves by another exit
    // than the rows that jump straight to the frame tail.
    put_half(u.h, 0x800C8674u, 0x8000);
    const auto ours = [](u32 a) { return a >= kRoomLo && a < kPctlHi; };
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i)
        rows += ours(k_psx_game_tables.rows[i].addr) && k_psx_game_tables.rows[i].resume_pc != 0;
    EXPECT_GE(rows, 100u);
    EXPECT_THAT(harness::rows_not_resumed(u.h, k_psx_game_tables, ours), testing::IsEmpty());
}

}  // namespace
}  // namespace gpctltest
