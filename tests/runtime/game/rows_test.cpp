// Every resume row of the SDK library units resumes its function at the
// row's block, not at the function's entry.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "runtime/core/dispatch_table.h"
#include "sdk_fixture.h"

namespace sdktest {
namespace {

TEST(SdkRows, EveryResumeRowResumes) {
    GuestHarness h;
    load(h);
    plant_system_data(h);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i) {
        const PsxDispatchRow& row = k_psx_game_tables.rows[i];
        rows += row.addr >= kTextLo && row.addr < kTextHi && row.resume_pc != 0;
    }
    EXPECT_GT(rows, 0u);
    // Only the SDK units' rows: the reference text here covers their text
    // alone, so a row of a unit outside it runs interpreted. The trail
    // routine that opens the SDK library unit below its first library
    // function has its own rows test.
    constexpr u32 kSdkFirst = 0x8005F584u;
    const auto ours = [](u32 a) { return a >= kSdkFirst && a < kTextHi; };
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(h, k_psx_game_tables, ours)) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (ours(addr)) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
}  // namespace sdktest
