// Every resume row of the unit "game_coll" resumes its function at the
// row's block.
#include <gmock/gmock.h>

#include "game_coll_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gcolltest {
namespace {

TEST(GameCollRows, EveryResumeRowResumes) {
    Unit t;
    t.h.cpu().gpr[29] = GuestHarness::kStackTop;
    t.h.cpu().gpr[31] = GuestHarness::kSentinel;
    EXPECT_THAT(harness::rows_not_resumed(t.h, k_psx_game_tables, [](u32 a) { return a >= kUnitLo && a < kUnitHi; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace gcolltest
