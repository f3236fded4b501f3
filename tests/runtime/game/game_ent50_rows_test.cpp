// Every resume row of the object system's fragments resumes its function
// at the row's block.
#include <gmock/gmock.h>

#include <string>

#include "game_ent50_fixture.h"

namespace gent50test {
namespace {

TEST(GameEnt50Rows, EveryResumeRowResumes) {
    GuestHarness h;
    prepare_text(h);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    EXPECT_THAT(harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= kUnitLo && a < kUnitHi; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace gent50test
