// The part hierarchy pass through the dispatcher on a prepared actor with
// a four-part tree (root children 2 then 1, part 1's child 3), the
// geometry library's rotation, scale and composition as recording stubs:
// the order of the compositions, the compose-once freeze, the special
// types, the scale vector and the kept actor rotation.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "runtime/core/dispatch_table.h"
#include "generated/game/units/game_item_frame.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gitem;

constexpr u32 kPass = 0x800307A0u;
constexpr u32 kAnimLo = 0x8002FD7Cu, kAnimHi = 0x80031294u;
constexpr u32 kActor = 0x80100000u;
constexpr u32 kParts = 0x80101000u;
constexpr u32 kKeyframes = 0x80102000u;
constexpr u32 kTree = kKeyframes + 0x40u;

u32 part(u32 i) { return kParts + kPartBytes * i; }

struct Tree {
    GuestHarness h;
    void put8(u32 a, u32 v) {
        const u8 x = static_cast<u8>(v);
        h.write_ram(a, &x, 1);
    }
    void put16(u32 a, u32 v) {
        const u16 x = static_cast<u16>(v);
        h.write_ram(a, &x, 2);
    }
    u32 u8at(u32 a) {
        u8 x;
        h.read_ram(a, &x, 1);
        return x;
    }
    Tree() {
        h.load_text(kAnimLo, std::vector<u8>(kAnimHi - kAnimLo, 0));
        h.write_word(kCurrentActor, kActor);
        put8(kActor + kActParts, 4);
        h.write_word(kActor + kActKeyframes, kKeyframes);
        h.write_word(kActor + kActPartStates, kParts);
        put16(kKeyframes + 0u, 0x43);  // low bits ignored
        // Entries: part 0 two children at +0x10, part 1 one child at +0x12,
        // parts 2 and 3 none.
        const u8 entries[16] = {2, 0, 0x10, 0, 1, 0, 0x12, 0, 0, 0, 0x13, 0, 0, 0, 0x13, 0};
        h.write_ram(kTree, entries, sizeof entries);
        const u8 lists[3] = {2, 1, 3};
        h.write_ram(kTree + 0x10u, lists, sizeof lists);
        for (u32 i = 0; i < 4; ++i) {
            put8(part(i) + kPartFlags, 0x03);
            put8(part(i) + kPartMark, 0x77);
        }
        h.stub(kFnRotMatrix);
        h.stub(kFnScaleMatrix);
        h.stub(kFnCompose);
    }
    RunReport pass(u32 scale) {
        RunReport r = h.call(kPass, {scale});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

// The composed parts, in order, as (outer, part) pairs.
std::vector<std::pair<u32, u32>> compositions(const RunReport& r) {
    std::vector<std::pair<u32, u32>> out;
    for (const GuestCall& c : r.calls) {
        if (c.target != kFnCompose) continue;
        EXPECT_EQ(c.args[2], c.args[1] - kPartRotation + kPartWorld);
        out.emplace_back(c.args[0], (c.args[1] - kPartRotation - kParts) / kPartBytes);
    }
    return out;
}

TEST(GameAnimTree, ComposesDepthFirstInListOrder) {
    Tree t;
    const RunReport r = t.pass(0);
    ASSERT_GE(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, kFnRotMatrix);
    EXPECT_EQ(r.calls[0].args[0], kActor + kActAngles);
    EXPECT_EQ(r.calls[0].args[1], kActor + kActMatrix);
    using P = std::pair<u32, u32>;
    EXPECT_THAT(compositions(r), testing::ElementsAre(P{kActor + kActMatrix, 0}, P{part(0) + kPartWorld, 2},
                                                      P{part(0) + kPartWorld, 1}, P{part(1) + kPartWorld, 3}));
    for (const GuestCall& c : r.calls) EXPECT_NE(c.target, kFnScaleMatrix);
}

TEST(GameAnimTree, ComposeOnceFreezesThePart) {
    Tree t;
    t.put8(part(0) + kPartFlags, 0x0A);  // once and recompose: composed once only
    t.put8(part(2) + kPartFlags, 0x48);  // once after freezing: nothing
    t.put8(part(1) + kPartFlags, 0x00);  // nothing, its child against its old matrix
    const RunReport r = t.pass(0);
    using P = std::pair<u32, u32>;
    EXPECT_THAT(compositions(r),
                testing::ElementsAre(P{kActor + kActMatrix, 0}, P{part(1) + kPartWorld, 3}));
    EXPECT_EQ(t.u8at(part(0) + kPartFlags), 0x50u);
    EXPECT_EQ(t.u8at(part(0) + kPartMark), 0u);
    EXPECT_EQ(t.u8at(part(2) + kPartFlags), 0x48u);
    EXPECT_EQ(t.u8at(part(2) + kPartMark), 0x77u);
}

TEST(GameAnimTree, ScaleAndKeptRotation) {
    Tree t;
    t.put8(kActor + kActFlags3, 0x80);
    t.h.write_word(0x1F8003D8u, 0xDEADu);
    const RunReport r = t.pass(2048);
    ASSERT_GE(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, kFnScaleMatrix);  // no rotation rebuild
    EXPECT_EQ(r.calls[0].args[0], kActor + kActMatrix);
    EXPECT_EQ(r.calls[0].args[1], 0x1F8003D0u);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(t.h.read_word(0x1F8003D0u + 4u * i), 2048u);
}

TEST(GameAnimTree, FrozenTypesKeepEverything) {
    struct Case {
        u32 type, variant;
        bool untouched;
    } cases[] = {{13, 1, true}, {18, 1, true}, {13, 0, false}, {12, 1, false}};
    for (const Case& k : cases) {
        Tree t;
        t.put8(kActor + kActType, k.type);
        t.put8(kActor + kActVariant, k.variant);
        t.put8(part(0) + kPartFlags, 0x0A);
        const RunReport r = t.pass(4096);
        EXPECT_EQ(r.calls.empty(), k.untouched) << k.type << "/" << k.variant;
        EXPECT_EQ(t.u8at(part(0) + kPartFlags), k.untouched ? 0x0Au : 0x50u);
    }
}

TEST(GameAnimRows, EveryRowResumesItsFunction) {
    Tree t;
    t.h.cpu().gpr[A2] = 1;
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(t.h, k_psx_game_tables, [](u32 a) { return a >= kAnimLo && a < kAnimHi; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= kAnimLo && addr < kAnimHi) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
