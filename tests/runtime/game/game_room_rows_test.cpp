// Every resume row of the room-script unit resumes its function at the
// row's block.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game_room_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace groomtest {
namespace {

TEST(GameRoomRows, EveryResumeRowResumes) {
    GuestHarness h;
    prepare(h);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    const auto missed =
        harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= kUnitLo && a < kUnitHi; });
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
}  // namespace groomtest
