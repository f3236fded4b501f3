// The examine turn through the dispatcher with the geometry routines as
// recording stubs: the call order and arguments, the corrected sine from
// the third column (including a zero column: the divide unit's -1), the
// cosine's square-root argument, and the three angles stored.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kTurn = 0x8002F044u;
constexpr u32 kItemLo = 0x8002CD78u, kItemHi = 0x8002FD7Cu;
constexpr u32 kProductIntoB = 0x8006C9F4u, kAtan = 0x80077DD0u, kSqrt = 0x8006C334u;
constexpr u32 kTranspose = 0x8006D1E4u, kMatVec = 0x8006CB04u;

struct Turn {
    GuestHarness h;
    std::vector<std::pair<u32, u32>> atan_args;
    u32 atan_result = 100;
    Turn(i16 m00, i16 m10, i16 m20, i16 m02, i16 m12, i16 m22) {
        h.load_text(kItemLo, std::vector<u8>(kItemHi - kItemLo, 0));
        h.stub(kFnRotMatrix);
        h.stub(kProductIntoB, [this, m00, m10, m20, m02, m12, m22](CPUState& c) {
            const i16 m[9] = {m00, 1, m02, m10, 2, m12, m20, 3, m22};
            h.write_ram(c.gpr[A1], m, sizeof m);
        });
        h.stub(kAtan, [this](CPUState& c) {
            atan_args.emplace_back(c.gpr[A0], c.gpr[A1]);
            c.gpr[V0] = atan_result;
            atan_result += 100;
        });
        h.stub(kSqrt, [](CPUState& c) { c.gpr[V0] = 4000; });
        h.stub(kTranspose);
        h.stub(kMatVec, [this](CPUState& c) {
            h.write_word(c.gpr[A2], 0x11);
            h.write_word(c.gpr[A2] + 4u, 0x22);
        });
    }
    RunReport call() {
        RunReport r = h.call(kTurn, {});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
    i32 s16at(u32 a) {
        i16 x;
        h.read_ram(a, &x, 2);
        return x;
    }
};

TEST(GameItemTurn, DecomposesTheTurnedMatrix) {
    Turn t(4096, -5, 7, 1000, -2000, 3000);
    t.h.write_word(0x1F800194u, 0x99);
    const RunReport r = t.call();
    std::vector<u32> order;
    for (const GuestCall& c : r.calls) order.push_back(c.target);
    EXPECT_EQ(order, (std::vector<u32>{kFnRotMatrix, kProductIntoB, kAtan, kSqrt, kAtan, kFnRotMatrix, kTranspose,
                                       kMatVec, kAtan}));
    EXPECT_EQ(r.calls[0].args[0], 0x800B8C34u);
    EXPECT_EQ(r.calls[0].args[1], 0x1F800180u);
    EXPECT_EQ(r.calls[1].args[0], 0x1F800180u);
    EXPECT_EQ(r.calls[1].args[1], 0x800B8D20u);
    // Q = 14,000,000, D = 3417, s = 4,096,000 / 3417 = 1198; S = 350.
    ASSERT_EQ(t.atan_args.size(), 3u);
    EXPECT_EQ(t.atan_args[0], std::make_pair(2000u, 3000u));
    EXPECT_EQ(r.calls[3].args[0], 4096u - 350u);
    EXPECT_EQ(t.atan_args[1], std::make_pair(1198u, 4000u));
    EXPECT_EQ(r.calls[5].args[0], 0x800B8C4Cu);
    EXPECT_EQ(t.h.read_word(0x1F800194u), 0u);
    EXPECT_EQ(r.calls[7].args[0], 0x1F8001A0u);
    EXPECT_EQ(r.calls[7].args[1], 0x1F8001D0u);
    EXPECT_EQ(r.calls[7].args[2], 0x1F8001C0u);
    EXPECT_EQ(t.s16at(0x1F8001D0u), 4096);
    EXPECT_EQ(t.s16at(0x1F8001D2u), -5);
    EXPECT_EQ(t.s16at(0x1F8001D4u), 7);
    EXPECT_EQ(t.atan_args[2], std::make_pair(0x22u, 0x11u));
    EXPECT_EQ(t.s16at(0x800B8C4Cu), 100);
    EXPECT_EQ(t.s16at(0x800B8C4Eu), 200);
    EXPECT_EQ(t.s16at(0x800B8C50u), 300);
}

TEST(GameItemTurn, ZeroColumnDividesByZeroWithoutTrapping) {
    Turn t(4096, 0, 0, 0, 0, 0);
    const RunReport r = t.call();
    ASSERT_EQ(t.atan_args.size(), 3u);
    EXPECT_EQ(t.atan_args[1].first, 0xFFFFFFFFu);  // 0 / 0 on the divide unit
    EXPECT_EQ(r.calls[3].args[0], 4096u);
}

}  // namespace
