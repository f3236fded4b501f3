// Every resume row of the room unit "game_rent", and of the player unit's
// routines before it, resumes its function at the row's block.
#include <gmock/gmock.h>

#include "game_rent_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace grenttest {
namespace {

TEST(GameRentRows, EveryResumeRowResumes) {
    GuestHarness h;
    prepare(h);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    EXPECT_THAT(harness::rows_not_resumed(h, k_psx_game_tables,
                                          [](u32 a) { return a >= kRentLo && a < kRentHi; }),
                testing::IsEmpty());
}

TEST(GameWeapEntryRows, EveryResumeRowResumes) {
    GuestHarness h;
    prepare(h);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    EXPECT_THAT(harness::rows_not_resumed(h, k_psx_game_tables,
                                          [](u32 a) { return a >= kPlayerPartLo && a < kRentLo; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace grenttest
