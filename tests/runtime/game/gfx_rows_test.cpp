// Every resume row of the graphics library unit resumes its function at the
// row's block, on the library's data, and every block run on the way
// charges exactly its given instruction count.
#include "gfx_fixture.h"
#include "runtime/core/dispatch_table.h"

namespace gfxtest {
namespace {

constexpr u32 kUnitLo = 0x800636F0u, kUnitHi = 0x80066E90u;

TEST(GfxRows, EveryRowResumesAndEveryBlockKeepsItsCount) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i) {
        const PsxDispatchRow& row = k_psx_game_tables.rows[i];
        rows += row.addr >= kUnitLo && row.addr < kUnitHi;
    }
    EXPECT_EQ(rows, 533u);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= kUnitLo && a < kUnitHi; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= kUnitLo && addr < kUnitHi) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
    EXPECT_EQ(gfx::g_blk_miscounted, 0u) << std::hex << "block miscounted: 0x" << gfx::g_blk_miscounted;
}

}  // namespace
}  // namespace gfxtest
