// Every resume row of the screen-module unit resumes its function at the
// row's block.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game_scrmod_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gscrtest {
namespace {

TEST(GameScrmodRows, EveryResumeRowResumes) {
    GuestHarness h;
    prepare(h);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    const auto missed =
        harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= kUnitLo && a < kUnitHi; });
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
}  // namespace gscrtest
