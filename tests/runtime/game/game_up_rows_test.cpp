// Every resume row of the upload, movie, item-combination, creature and
// effect-object routines resumes its function at the row's block.
#include <gmock/gmock.h>

#include "game_up_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace guptest {
namespace {

TEST(GameUpRows, EveryResumeRowResumes) {
    Up t;
    t.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    t.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    EXPECT_THAT(harness::rows_not_resumed(t.h, k_psx_game_tables,
                                          [](u32 a) { return a >= kItemLo && a < kMovieHi; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace guptest
