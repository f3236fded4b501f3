// Every resume row of the extended graphics library unit resumes its
// function at the row's block, and every block run on the way charges
// exactly its given instruction count.
#include "runtime/core/dispatch_table.h"
#include "xgfx_fixture.h"

namespace xgfxtest {
namespace {

constexpr u32 kUnitLo = 0x80066E90u, kUnitHi = 0x80069E6Cu;

TEST(XgfxRows, EveryRowResumesAndEveryBlockKeepsItsCount) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(h, k_psx_game_tables, [](u32 a) { return a >= kUnitLo && a < kUnitHi; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= kUnitLo && addr < kUnitHi) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
    EXPECT_EQ(g_blk_miscounted, 0u) << std::hex << "block miscounted: 0x" << g_blk_miscounted;
}

}  // namespace
}  // namespace xgfxtest
