// Every resume row of the actor-helper fragments (0x8005BBCC-0x8005E6FF)
// resumes its function at the row's block.
#include <gmock/gmock.h>

#include <vector>

#include "game_actor_rows.h"
#include "tests/harness/guest_harness.h"

namespace {

TEST(GameActorHelpRows, EveryResumeRowResumes) {
    harness::GuestHarness h;
    h.load_text(0x8005B000u, std::vector<u8>(0x4000u, 0));
    h.cpu().gpr[29] = harness::GuestHarness::kStackTop;
    h.cpu().gpr[31] = harness::GuestHarness::kSentinel;
    EXPECT_THAT(harness::rows_not_resumed(h, k_psx_game_tables,
                                          [](u32 a) { return a >= 0x8005BBCCu && a < 0x8005E700u; }),
                testing::IsEmpty());
}

}  // namespace
