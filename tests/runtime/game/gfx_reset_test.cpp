// The graphics library's reset (full and partial kinds by the mode's low
// three bits) and its debug-level setter, on the library's state block.
#include <gmock/gmock.h>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kReset = 0x800633F4u, kLevel = 0x8006368Cu;
constexpr u32 kPrint = 0x8005FE10u, kFill = 0x8006645Cu, kCallbackReset = 0x8007C2C8u;
constexpr u32 kGp0Word = 0x80066488u, kLowReset = 0x80065F3Cu;
constexpr u32 kRoutines = 0x80100000u, kSlot52 = 0x80100100u, kDebugPrint = 0x80100200u;
constexpr u32 kState = 0x800A7474u;

void prepare(GuestHarness& h, u8 level) {
    load(h);
    h.write_word(kState, kRoutines);
    h.write_word(kState + 4, kDebugPrint);
    for (u32 a = kState + 8; a < kState + 136; a += 4) h.write_word(a, 0x5A5A5A5Au);
    h.write_ram(kState + 10, &level, 1);
    for (u32 t = 0; t < 5; ++t) {
        h.write_word(0x800A74FCu + 4 * t, 0x00010000u | (1024 + t));
        h.write_word(0x800A7510u + 4 * t, 0x00028000u | t);
    }
    h.write_word(kRoutines + 52, kSlot52);
    h.stub(kPrint);
    h.stub(kCallbackReset);
    h.stub(kGp0Word);
    h.stub(kFill, [](CPUState& c) {
        for (u32 i = 0; i < c.gpr[A2]; ++i) c.write_byte(c.gpr[A0] + i, c.gpr[A1] & 0xFF);
    });
    h.stub(kLowReset, [](CPUState& c) { c.gpr[V0] = (c.gpr[A0] & 7u) == 0 ? 2u : 0u; });
    h.stub(kSlot52, [](CPUState& c) { c.gpr[V0] = 0x77u; });
    h.stub(kDebugPrint);
}

u8 byte_at(GuestHarness& h, u32 addr) {
    u8 b;
    h.read_ram(addr, &b, 1);
    return b;
}

TEST(SdkGfxReset, FullResets) {
    struct Case {
        u32 mode;
        bool prints;
        u32 type;
    } cases[] = {{0, true, 2}, {8, true, 2}, {3, true, 0}, {5, false, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        GuestHarness h;
        prepare(h, 3);
        RunReport r = h.call(kReset, {k.mode});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.type);
        std::vector<u32> targets;
        for (const GuestCall& c : r.calls) targets.push_back(c.target);
        std::vector<u32> expected = {kFill, kCallbackReset, kGp0Word, kLowReset, kFill, kFill};
        if (k.prints) expected.insert(expected.begin(), kPrint);
        EXPECT_EQ(targets, expected);
        if (k.prints) {
            EXPECT_EQ((std::vector<u32>(r.calls[0].args, r.calls[0].args + 3)),
                      (std::vector<u32>{0x80010E98u, 0x800A7434u, 0x800A747Cu}));
        }
        for (const GuestCall& c : r.calls) {
            if (c.target == kGp0Word) { EXPECT_EQ(c.args[0], kRoutines & 0xFFFFFFu); }
            if (c.target == kLowReset) { EXPECT_EQ(c.args[0], k.mode); }
        }
        EXPECT_EQ(h.read_word(kState), kRoutines);
        EXPECT_EQ(h.read_word(kState + 4), kDebugPrint);
        EXPECT_EQ(h.read_word(kState + 8), k.type | (1u << 8));  // type, queue 1, level 0, reverse 0
        EXPECT_EQ(h.read_word(kState + 12), ((0x8000u | k.type) << 16) | (1024u + k.type));
        EXPECT_EQ(h.read_word(kState + 16), 0u);
        EXPECT_EQ(h.read_word(kState + 20), 0u);
        for (u32 a = kState + 24; a < kState + 136; ++a) EXPECT_EQ(byte_at(h, a), 0xFFu) << std::hex << a;
    }
}

// Partial resets change nothing in the block, print only at level 2 or
// more (with the mode as passed) and reset the low-level layer with 1.
TEST(SdkGfxReset, PartialResets) {
    struct Case {
        u32 mode;
        u8 level;
    } cases[] = {{1, 0}, {1, 1}, {6, 2}, {0x0000000Eu, 5}, {2, 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.mode << " level " << int(k.level));
        GuestHarness h;
        prepare(h, k.level);
        RunReport r = h.call(kReset, {k.mode});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0x77u);
        ASSERT_FALSE(r.calls.empty());
        EXPECT_EQ(r.calls.back().target, kSlot52);
        EXPECT_EQ(r.calls.back().args[0], 1u);
        if (k.level >= 2) {
            ASSERT_EQ(r.calls.size(), 2u);
            EXPECT_EQ(r.calls[0].target, kDebugPrint);
            EXPECT_EQ((std::vector<u32>{r.calls[0].args[0], r.calls[0].args[1]}),
                      (std::vector<u32>{0x80010EB8u, k.mode}));
        } else {
            EXPECT_EQ(r.calls.size(), 1u);
        }
        EXPECT_EQ(h.read_word(kState + 16), 0x5A5A5A5Au);
        EXPECT_EQ(byte_at(h, kState + 10), k.level);
    }
}

TEST(SdkGfxReset, FullResetClearsTheLevelSoAPartialOnePrintsNothing) {
    GuestHarness h;
    prepare(h, 4);
    expect_returned(h.call(kReset, {0}));
    RunReport r = h.call(kReset, {1});
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, kSlot52);
}

TEST(SdkGfxReset, DebugLevelSetter) {
    GuestHarness h;
    prepare(h, 0);
    h.write_word(kState + 8, 0x7F000003u);  // type 3, reverse 0x7F, level 0
    RunReport r = h.call(kLevel, {2});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ((std::vector<u32>(r.calls[0].args, r.calls[0].args + 4)),
              (std::vector<u32>{0x80010EE4u, 2, 3, 0x7F}));
    EXPECT_EQ(byte_at(h, kState + 10), 2u);

    r = h.call(kLevel, {0x100});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 2u);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(byte_at(h, kState + 10), 0u);

    h.write_ram(kState + 10, "\3", 1);
    r = h.call(kLevel, {0});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 3u);
    EXPECT_TRUE(r.calls.empty());
}

}  // namespace
}  // namespace sdktest
