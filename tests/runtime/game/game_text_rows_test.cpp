// Every resume row of the game's text unit resumes its function at the
// row's block.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game_text_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gtexttest {
namespace {

TEST(GameTextRows, EveryResumeRowResumes) {
    GuestHarness h;
    h.load_text(0x80011000u, std::vector<u8>(0x800AF000u - 0x80011000u, 0));
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    const auto ours = [](u32 a) { return (a >= kTextLo && a < 0x80031294u) || (a >= 0x80032EE4u && a < kTextHi); };
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i)
        rows += ours(k_psx_game_tables.rows[i].addr) && k_psx_game_tables.rows[i].resume_pc != 0;
    EXPECT_GE(rows, 10u);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(h, k_psx_game_tables, ours))
        if (ours(static_cast<u32>(std::stoul(m, nullptr, 16)))) missed.push_back(m);
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
}  // namespace gtexttest
