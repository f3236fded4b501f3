// The climb handler frame by frame (facing easing, sound schedules, the
// arrival displacement) and the reaction and push handlers, through the
// dispatcher with their callees stubbed.
#include <gmock/gmock.h>

#include <string>

#include "game_hand_fixture.h"

namespace ghandtest {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

constexpr u32 kClimb = 0x8003E79Cu, kPush = 0x8003E57Cu;
constexpr u32 kPartBlock = 0x80130000u;

struct Climb : Unit {
    std::vector<std::string> log;
    u32 anim_end = 0;
    Climb() {
        h.write_word(P(kParts), kPartBlock);
        h.stub(kFnAnimStep, [this](CPUState& c) {
            put_byte(h, P(kFrame), byte_at(h, P(kFrame)) + 1);
            c.gpr[2] = anim_end;
        });
        h.stub(kFnSound, [this](CPUState& c) {
            log.push_back(std::to_string(c.gpr[5]) + "@" + std::to_string(byte_at(h, P(kFrame))));
        });
        h.stub(kFnStepSound, [this](CPUState& c) {
            log.push_back("step" + std::to_string(c.gpr[4]) + "@" + std::to_string(byte_at(h, P(kFrame))));
        });
        stub_ret(kFnQuadExtents, 0);
    }
};

TEST(GameHandClimb, FacingEasing) {
    struct Row {
        u32 flag0, flag1, flags3, facing;
        std::vector<u32> course;  // facing after each call; the last call snaps
    };
    const Row rows[] = {
        {0x80, 0, 0, 0x0C30, {0x0C24, 0x0C00}},
        {0x80, 0, 0, 0x0E50, {0x0EE4, 0x0F9D, 0x1084, 0x1063, 0x104B, 0x1039, 0x102B, 0x1021, 0x1000}},
        {0x80, 0, 0, 0x0400, {0x0400}},
        {0, 0, 0, 0x0400, {0x0400}},
        {0, 0, 0, 0x0C30, {0x0C30, 0x0C30}},
        {0, 0x00400000, 0, 0x0C30, {0x0C3C, 0x0C4B, 0x0C5D, 0x0C74, 0x0C91}},
        {0, 0x00400000, 0x40, 0x0C30, {0x0C24, 0x0C00}},
    };
    for (const Row& r : rows) {
        Climb t;
        t.h.write_word(kFlagWord0, r.flag0);
        t.h.write_word(kFlagWord1, r.flag1);
        put_byte(t.h, P(kFlags3), r.flags3);
        put_half(t.h, P(kFacing), r.facing);
        for (size_t i = 0; i < r.course.size(); ++i) {
            t.call(kClimb);
            EXPECT_EQ(half(t.h, P(kFacing)), r.course[i]) << std::hex << r.facing << " call " << i;
            const bool last = i + 1 == r.course.size() && (r.course[i] & 0x3E0u) == 0;
            EXPECT_EQ(byte_at(t.h, P(kStep)), last ? 1u : 0u) << std::hex << r.facing << " call " << i;
        }
        if (r.flag0) { EXPECT_EQ(t.h.read_word(kFlagWord1) & 0x01000000u, 0x01000000u); }
        EXPECT_EQ(byte_at(t.h, P(kAnim)), 2u);
    }
}

TEST(GameHandClimb, SoundSchedules) {
    struct Row {
        const char* what;
        u32 flag0, flags3, frames;
        std::vector<std::string> sounds;
    };
    const Row rows[] = {
        {"plain", 0, 0, 60, {"45@12", "45@27", "45@42", "45@57"}},
        {"bit 0x80, up", 0x80, 0, 110, {"35@12", "35@27", "35@42", "35@53", "step0@62", "35@102"}},
        {"bit 0x80, down", 0x80, 0x10, 110, {"35@12", "35@27", "step0@44", "step0@53", "35@102"}},
    };
    for (const Row& r : rows) {
        Climb t;
        t.h.write_word(kFlagWord0, r.flag0);
        put_byte(t.h, P(kFlags3), r.flags3);
        put_byte(t.h, P(kStep), 1);
        for (u32 i = 0; i < r.frames; ++i) t.call(kClimb);
        EXPECT_THAT(t.log, ElementsAreArray(r.sounds)) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kStep)), 2u);
    }
}

TEST(GameHandClimb, StartAndClimbFrame) {
    Climb t;
    put_byte(t.h, P(kStep), 1);
    put_byte(t.h, P(kFlags3), 0x10);
    t.h.write_word(kFlagWord0, 0x80);
    t.h.write_word(P(kX), 1000);
    t.h.write_word(P(kZ), 2000);
    t.h.write_word(kPartBlock + 88u, 1100);
    t.h.write_word(kPartBlock + 96u, 1800);
    put_half(t.h, P(kGround), 500);
    put_byte(t.h, kRoomByte, 14);
    RunReport r;
    t.call(kClimb, {}, &r);
    EXPECT_EQ(byte_at(t.h, P(kAnim)), 53u);
    EXPECT_EQ(byte_at(t.h, P(kStep)), 2u);
    ASSERT_THAT(targets(r), ElementsAre(kFnQuadExtents, kFnAnimStep));
    EXPECT_EQ(r.calls[0].args[0], kPlayerQuad);
    EXPECT_EQ(r.calls[0].args[1], 800u);
    EXPECT_EQ(r.calls[0].args[2], 700u);
    EXPECT_EQ(r.calls[0].args[3], 700u);
    EXPECT_EQ(r.calls[0].stack_args[0], 700u);
    EXPECT_EQ(shalf(t.h, kSpShort + 2u), 36);
    EXPECT_EQ(shalf(t.h, P(kGround)), 536);
    EXPECT_EQ(shalf(t.h, P(kQuad)), 100);
    EXPECT_EQ(shalf(t.h, P(kQuad + 4u)), -200);
    EXPECT_EQ(half(t.h, P(kFlags224)) & 0x40u, 0x40u);
    t.anim_end = 1;
    t.call(kClimb);
    EXPECT_EQ(byte_at(t.h, P(kStep)), 3u);
}

TEST(GameHandClimb, Arrival) {
    struct Row {
        const char* what;
        u32 flag0, flags3, room, facing;
        i32 s;
        i32 x, y, z;
        u32 flag0_after;
    };
    const Row rows[] = {
        {"up along x", 0, 0, 3, 0x0000, 2, 1000 + 8700, 5000 - 2885, 3000, 0},
        {"down along z", 0, 0x10, 3, 0x0400, 1, 1000, 5000 + 2885, 3000 + 4350, 0},
        {"room 5", 0, 0, 5, 0x0000, 2, 1000 + 4228, 5000 - 1402, 3000, 0},
        {"backward", 0, 0, 3, 0x0000, -1, 1000 - 4350, 5000 - 2885, 3000, 0},
        {"bit 0x80 up", 0x80, 0, 5, 0x0000, 2, 1000 - 3700, 5000 - 1800, 3000, 0x80},
        {"bit 0x80 down along z", 0x80, 0x10, 3, 0x0400, 2, 1000, 5000 + 1800, 3000 + 3700, 0},
    };
    for (const Row& r : rows) {
        Climb t;
        put_byte(t.h, P(kStep), 3);
        put_byte(t.h, P(kAnim), 51);
        put_byte(t.h, P(kFlags3), r.flags3);
        put_byte(t.h, kRoomByte, r.room);
        put_half(t.h, P(kFacing), r.facing);
        put_half(t.h, P(kTimer), static_cast<u32>(r.s));
        put_half(t.h, P(kFlags224), 0x41);
        t.h.write_word(kFlagWord0, r.flag0);
        t.h.write_word(kFlagWord1, 0x01400000u);
        t.h.write_word(P(kX), 1000);
        t.h.write_word(P(kY), 5000);
        t.h.write_word(P(kZ), 3000);
        put_byte(t.h, P(kHitByte), 9);
        put_half(t.h, P(kQuad), 55);
        RunReport rep;
        t.call(kClimb, {}, &rep);
        EXPECT_EQ(static_cast<i32>(t.h.read_word(P(kX))), r.x) << r.what;
        EXPECT_EQ(static_cast<i32>(t.h.read_word(P(kY))), r.y) << r.what;
        EXPECT_EQ(static_cast<i32>(t.h.read_word(P(kZ))), r.z) << r.what;
        EXPECT_EQ(shalf(t.h, P(kCopyY)), static_cast<i16>(r.y)) << r.what;
        EXPECT_EQ(shalf(t.h, P(kGround)), static_cast<i16>(r.y)) << r.what;
        EXPECT_EQ(t.h.read_word(P(kMain)), 1u) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kAnim)), 52u) << r.what;
        EXPECT_EQ(byte_at(t.h, P(kHitByte)), 0u) << r.what;
        EXPECT_EQ(half(t.h, P(kQuad)), 0u) << r.what;
        EXPECT_EQ(t.h.read_word(kFlagWord0), r.flag0_after) << r.what;
        EXPECT_EQ(t.h.read_word(kFlagWord1), r.flag0 ? 0u : 0x01000000u) << r.what;
        EXPECT_EQ(half(t.h, P(kFlags224)), r.flag0 && r.flags3 ? 0x01u : 0x41u) << r.what;
        ASSERT_THAT(targets(rep), ElementsAre(kFnAnimStep, kFnQuadExtents)) << r.what;
        EXPECT_EQ(rep.calls[1].args[1], 500u);
        EXPECT_EQ(rep.calls[1].args[2], 500u);
    }
    {
        Climb t;
        put_byte(t.h, P(kStep), 4);
        RunReport rep;
        t.call(kClimb, {}, &rep);
        EXPECT_TRUE(rep.calls.empty());
    }
}

struct React : Unit {
    std::vector<std::string> log;
    u32 anim_end = 0, frame_after = 0;
    React() {
        h.stub(kFnAnimStep, [this](CPUState& c) {
            log.push_back("anim " + std::to_string(c.gpr[5] - kPlayer));
            put_byte(h, P(kFrame), frame_after);
            c.gpr[2] = anim_end;
        });
        h.stub(kFnSound, [this](CPUState& c) {
            log.push_back("sound " + std::to_string(c.gpr[4]) + " " + std::to_string(c.gpr[5]));
        });
        h.stub(kFnForward, [this](CPUState&) { log.push_back("forward " + std::to_string(half(h, P(kSpeed)))); });
        // The set words hold their own offsets, so the log names the set.
        for (u32 off : {kOwnPose, kOwnAnims, kActPose, kActAnims, kReactPose, kReactAnims})
            h.write_word(P(off), kPlayer + off);
    }
};

TEST(GameHandReact, Reactions) {
    struct Row {
        u32 fn, hit, anim, speed;
        const char* sound;
        const char* set;
    };
    const Row rows[] = {
        {0x8003E32C, 4, 1, 0, "sound 3 0", "anim 144"},
        {0x8003E3E8, 4, 3, 250, "sound 3 0", "anim 364"},
        {0x8003E3E8, 0, 255, 250, "sound 3 0", "anim 364"},
        {0x8003E4B4, 2, 1, 0, "sound 3 3", "anim 364"},
    };
    for (const Row& r : rows) {
        React t;
        put_byte(t.h, P(kHitByte), r.hit);
        put_byte(t.h, P(kState), 100);
        t.anim_end = 1;  // a one-frame animation: state 1 in the same call
        t.call(r.fn);
        EXPECT_THAT(t.log, ElementsAre(r.sound, r.set)) << std::hex << r.fn;
        EXPECT_EQ(byte_at(t.h, P(kAnim)), r.anim) << std::hex << r.fn;
        EXPECT_EQ(half(t.h, P(kSpeed)), r.speed) << std::hex << r.fn;
        EXPECT_EQ(byte_at(t.h, P(kBlend)), 3u);
        EXPECT_EQ(t.h.read_word(P(kMain)), 1u) << std::hex << r.fn;
        EXPECT_EQ(byte_at(t.h, P(kHitByte)), 0u) << std::hex << r.fn;
    }
    for (u32 step : {2u, 9u}) {
        React t;
        put_byte(t.h, P(kStep), step);
        t.call(0x8003E3E8);
        EXPECT_TRUE(t.log.empty());
        EXPECT_EQ(byte_at(t.h, P(kStep)), step);
    }
}

TEST(GameHandReact, Push) {
    React t;
    t.h.write_word(kFlagWord0, 0x40);
    t.h.write_word(0x800BAD58u, 0x80140000u);
    put_byte(t.h, 0x80140001u, 0x40);
    t.anim_end = 1;
    t.call(kPush);  // step 0 then 1: animation 48 ends at once
    EXPECT_THAT(t.log, ElementsAre("anim 356"));
    EXPECT_EQ(byte_at(t.h, P(kStep)), 2u);
    EXPECT_EQ(byte_at(t.h, P(kAnim)), 49u);
    t.log.clear();
    t.anim_end = 0;
    t.frame_after = 1;
    t.call(kPush);  // frame 1: the move and the contact sound 23
    EXPECT_THAT(t.log, ElementsAre("anim 356", "forward 50", "sound 2 23"));
    t.log.clear();
    t.frame_after = 16;
    t.call(kPush);  // frame 16: no move, no sound
    EXPECT_THAT(t.log, ElementsAre("anim 356"));
    t.log.clear();
    t.h.write_word(kFlagWord0, 0);
    t.frame_after = 3;
    t.call(kPush);  // flag dropped: one move, then animation 50
    EXPECT_THAT(t.log, ElementsAre("anim 356", "forward 50"));
    EXPECT_EQ(byte_at(t.h, P(kStep)), 3u);
    EXPECT_EQ(byte_at(t.h, P(kAnim)), 50u);
    t.log.clear();
    t.anim_end = 1;
    put_half(t.h, kControl, 0x0001);
    t.call(kPush);
    EXPECT_EQ(t.h.read_word(P(kMain)), 1u);
    EXPECT_EQ(half(t.h, kControl), 0x41u);
}

}  // namespace
}  // namespace ghandtest
