// Every resume row of the game's own units resumes its function at the
// row's block. The reference text covers the whole game text, so every
// unit's rows run natively up to their first exit.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "game_low_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gamelowtest {
namespace {

TEST(GameUnitRows, EveryResumeRowResumes) {
    GuestHarness h;
    h.load_text(0x80011000u, std::vector<u8>(0x800AF000u - 0x80011000u, 0));
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    const auto ours = [](u32 a) {
        return (a >= 0x80011CA8u && a < 0x80014C08u) || (a >= 0x80031294u && a < 0x80032EE4u);
    };
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i)
        rows += ours(k_psx_game_tables.rows[i].addr) && k_psx_game_tables.rows[i].resume_pc != 0;
    EXPECT_GT(rows, 200u);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(h, k_psx_game_tables, ours))
        if (ours(static_cast<u32>(std::stoul(m, nullptr, 16)))) missed.push_back(m);
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
}  // namespace gamelowtest
