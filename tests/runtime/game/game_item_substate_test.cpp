// Sub-states 1 to 3 of the 3-D item view through the dispatcher, callees
// as recording stubs: the twist of the two parts frame by frame, the wait
// for the message with its follow-ups, and the fade-out with the
// replacement of item 64 by item 37.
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

constexpr u32 kTwist = 0x8002EB8Cu, kWait = 0x8002EC98u, kFade = 0x8002ED3Cu;
constexpr u32 kItemLo = 0x8002CD78u, kItemHi = 0x8002FD7Cu;
constexpr u32 kText = 0x80034A08u, kMessage = 0x80035428u, kFlagSet = 0x80048F00u;
constexpr u32 kSetLight = 0x80068068u, kFileRead = 0x8002AE94u, kIconUpload = 0x8005A8E4u;
constexpr u32 kLoadModel = 0x80054C28u;
constexpr u32 kSub = 0x800B8C32u, kCounter = 0x800B8D6Cu, kAngle1 = 0x800B8C46u, kAngle0 = 0x800B8C3Eu;

struct Sub {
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
    u32 u16at(u32 a) {
        u16 x;
        h.read_ram(a, &x, 2);
        return x;
    }
    Sub(u32 item) {
        h.load_text(kItemLo, std::vector<u8>(kItemHi - kItemLo, 0));
        for (u32 fn : {kText, kMessage, kFlagSet, kSetLight, kFileRead, kIconUpload, kLoadModel}) h.stub(fn);
        put8(0x800B8C03u, item);
    }
    RunReport call(u32 fn) {
        RunReport r = h.call(fn, {});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

TEST(GameItemSubState, PartsTwistApartThenTheMessage) {
    Sub s(63);
    s.put8(kSub, 1);
    s.put8(0x8008E8A4u + 4u * 62u + 3u, 5);
    s.put8(0x8008E9F0u + 5u, 99);
    u32 names = 0;
    for (u32 frame = 1; frame <= 28; ++frame) {
        const RunReport r = s.call(kTwist);
        ASSERT_EQ(r.calls.size(), 1u);
        if (frame == 8) { EXPECT_EQ(s.u16at(kAngle1), 144u); }
        if (r.calls[0].target == kText) {
            ++names;
            EXPECT_EQ(s.u8at(kSub), 1u);
        } else {
            EXPECT_EQ(frame, 28u);
            EXPECT_EQ(r.calls[0].target, kMessage);
            EXPECT_EQ(r.calls[0].args[0], 99u);
        }
    }
    EXPECT_EQ(names, 27u);
    EXPECT_EQ(s.u16at(kAngle1), 784u);
    EXPECT_EQ(s.u16at(kAngle0), 2528u);
    EXPECT_EQ(s.u8at(kSub), 2u);
}

TEST(GameItemSubState, WaitForTheMessage) {
    struct Case {
        u32 item, message, angle1, sub, flag;
    } cases[] = {
        {62, 0x80, 5, 2, 0}, {62, 0, 5, 0, 1}, {62, 0, 0, 0, 0}, {63, 0, 5, 3, 0},
        {64, 0, 0, 0, 0},    {10, 0, 5, 0, 0},
    };
    for (const Case& k : cases) {
        Sub s(k.item);
        s.put8(kSub, 2);
        s.put8(0x800C8665u, k.message);
        s.put16(kAngle1, k.angle1);
        const RunReport r = s.call(kWait);
        EXPECT_EQ(s.u8at(kSub), k.sub) << k.item << " " << k.angle1;
        EXPECT_EQ(r.calls.size(), k.flag);
        if (k.flag) {
            EXPECT_EQ(r.calls[0].args[0], 0x800C86FCu);
            EXPECT_EQ(r.calls[0].args[1], 13u);
        }
        if (k.sub == 3) { EXPECT_EQ(s.u8at(kCounter), 64u); }
    }
}

TEST(GameItemSubState, FadeOutReplacesTheItem) {
    Sub s(64);
    s.put8(kSub, 3);
    s.put8(kCounter, 64);
    s.put8(0x800B8C0Bu, 12);  // list entry 2
    s.put8(0x800BAD00u + 2u, 5);
    s.h.write_word(0x800BAC20u, 0x800C8784u);
    s.put8(0x800C8784u + 4u, 64);
    s.put8(0x800C8784u + 5u, 9);
    s.h.write_word(0x800B8D34u, 6528u);
    s.put8(0x800B8C31u, 2);
    std::vector<u32> colours;
    for (u32 frame = 0; frame < 64; ++frame) {
        const RunReport r = s.call(kFade);
        colours.push_back(s.u8at(0x800B7F34u));
        EXPECT_EQ(s.u8at(0x800B7F56u), colours.back());
        EXPECT_EQ(s.u8at(0x800C3013u), (63u - frame) >> 1);
        ASSERT_GE(r.calls.size(), 3u);
        EXPECT_EQ(r.calls[2].target, kSetLight);
        EXPECT_EQ(r.calls[2].args[0], 2u);
        EXPECT_EQ(r.calls[2].args[1], 0x800B7F48u);
        if (frame < 63) {
            EXPECT_EQ(r.calls.size(), 3u);
            continue;
        }
        ASSERT_EQ(r.calls.size(), 6u);
        EXPECT_EQ(r.calls[3].target, kFileRead);
        EXPECT_EQ(r.calls[3].args[0], 19u);
        EXPECT_EQ(r.calls[4].target, kIconUpload);
        EXPECT_EQ(r.calls[4].args[0], 1u);
        EXPECT_EQ(r.calls[4].args[1], 5u);
        EXPECT_EQ(r.calls[4].args[2], 0x801D10ECu);
        EXPECT_EQ(r.calls[5].target, kLoadModel);
    }
    EXPECT_EQ(colours.front(), 251u);
    EXPECT_EQ(colours.back(), 255u);
    EXPECT_EQ(static_cast<i32>(s.h.read_word(0x800B8D34u)), 6528 - 51328);
    EXPECT_EQ(s.u16at(0x800B8C4Eu), static_cast<u16>(-12288));
    EXPECT_EQ(s.u8at(0x800B8C03u), 37u);
    EXPECT_EQ(s.u8at(0x800C8784u + 4u), 37u);
    EXPECT_EQ(s.u8at(0x800C8784u + 5u), 1u);
    EXPECT_EQ(s.u8at(0x800B8C31u), 0u);
}

}  // namespace
