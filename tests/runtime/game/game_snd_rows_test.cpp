// Every resume row of the game sound interface unit resumes its function
// at the row's block.
#include <gmock/gmock.h>

#include "game_snd_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gsndtest {
namespace {

TEST(GameSndRows, EveryResumeRowResumes) {
    GuestHarness h;
    load_text(h);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    const auto missed =
        harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= kUnitLo && a < kUnitHi; });
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
}  // namespace gsndtest
