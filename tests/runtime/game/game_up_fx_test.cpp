// The effect objects through the dispatcher: the frame routine, the start
// state, a set-up routine, the slide and the first calls of the two one-shot
// sequences, their callees as stubs.
#include <gmock/gmock.h>

#include "game_up_fixture.h"

namespace guptest {
namespace {

constexpr u32 kFxFrame = 0x800591C0u, kStart = 0x80059290u, kSlide = 0x80059C88u;
constexpr u32 kSeq51 = 0x80059EB4u, kSeq48 = 0x8005A2B4u, kEmpty = 0x80059BE4u;
constexpr u32 kLook = 0x80042110u, kInZone = 0x80017FF8u, kDrawQuad = 0x8003E120u;
constexpr u32 kStateFn = 0x80108000u, kSetupFn = 0x80108100u;
constexpr u32 kParts = 0x80110000u, kIdentity = 0x800B8B18u;

TEST(GameUpFx, FrameRoutineRunsTheStateOnlyWhileActive) {
    for (u32 bits : {0u, 2u}) {
        Up t;
        for (u32 fn : {kStateFn, kLook, kDrawQuad}) t.h.stub(fn);
        t.h.stub(kInZone, [](CPUState& c) { c.gpr[V0] = 1; });
        t.put16(0x800CAB00u, bits);
        t.put8(kActor + kActMain, 3);
        t.h.write_word(0x80092A88u + 12u, kStateFn);
        t.h.write_word(0x800CAB0Cu, 0x80107000u);
        t.h.write_word(kActor + 28u, 0xFFFFFFFFu);
        t.h.write_word(kActor + kActY, 0x00018000u);
        t.put16(kActor + kActFacing, 0xF000);
        const RunReport r = t.call(kFxFrame);
        const std::vector<u32> expect = bits ? std::vector<u32>{kStateFn, kLook, kInZone, kDrawQuad}
                                             : std::vector<u32>{kInZone, kDrawQuad};
        EXPECT_EQ(targets(r), expect);
        EXPECT_EQ(t.h.read_word(kActor + 28u), 0u);
        EXPECT_EQ(t.u8at(kActor + 3u), 1u);
        const GuestCall draw = calls_to(r, kDrawQuad)[0];
        EXPECT_THAT(draw.args, testing::ElementsAre(kActor + kActX, kActor + kActQuad, 0x00018000u, 0xFFFFF000u));
    }
}

TEST(GameUpFx, HiddenOrOutOfViewIsNotDrawn) {
    for (u32 in_view : {0u, 1u}) {
        Up t;
        t.h.stub(kDrawQuad);
        t.h.stub(kInZone, [=](CPUState& c) { c.gpr[V0] = in_view; });
        t.put16(kActor + 224u, in_view ? 0x40u : 0u);
        const RunReport r = t.call(kFxFrame);
        EXPECT_TRUE(calls_to(r, kDrawQuad).empty());
        EXPECT_EQ(t.u8at(kActor + 3u), in_view);
    }
}

TEST(GameUpFx, StartStateAndSetUpOfType6) {
    Up t;
    for (u32 fn : {kRestPose, kTurnPoints, kQuadSetup, kAnimStep}) t.h.stub(fn);
    t.h.write_word(kActor + kActMain, 0xFFFFFFFFu);
    t.put8(kActor + kActType, 6);
    t.h.write_word(0x80092A30u + 24u, 0x800597C0u);
    t.put8(kActor + kActAnim, 9);
    t.put8(kActor + kActBlend, 5);
    const RunReport r = t.call(kStart);
    EXPECT_EQ(targets(r), (std::vector<u32>{kRestPose, kQuadSetup, kAnimStep, kTurnPoints}));
    EXPECT_EQ(t.h.read_word(kActor + kActMain), 1u);
    EXPECT_EQ(t.u16at(kActor + 136u), 0xFFFFu);
    EXPECT_THAT(r.calls[1].args, testing::ElementsAre(kSpVec, kActor + kActQuad, 500u, 700u));
    EXPECT_THAT(r.calls[2].args, testing::ElementsAre(0u, 0u, 0u, 0x400u));
    EXPECT_EQ(t.u8at(kActor + kActAnim), 0u);
    EXPECT_EQ(t.u8at(kActor + kActBlend), 0u);
    EXPECT_EQ(t.h.read_word(kActor + kActPoints), 0x80092A4Cu);
    EXPECT_EQ(r.calls[3].args[0], kActor);
    t.call(kEmpty);
}

TEST(GameUpFx, SlideStartsSlidesAndStopsAtABoxCode) {
    Up t;
    for (u32 fn : {kAnimStep, 0x8005DB20u, 0x80014C60u}) t.h.stub(fn);
    u32 code = 0;
    t.h.stub(0x8004FA64u, [&](CPUState& c) {
        t.h.write_word(kActor + kActX, 0x7777u);
        c.gpr[V0] = code;
    });
    t.h.write_word(kActor + kActPoints, 0x80092A10u);
    t.put16(0x80092A10u + 10u, 300);
    t.h.write_word(kActor + kActX, 1234);
    const RunReport first = t.call(kSlide);
    EXPECT_EQ(t.u16at(kActor + kActSpeed), 1000u);
    EXPECT_EQ(t.u8at(kActor + kActAnim), 53u);
    EXPECT_EQ(t.h.read_word(kActor + kActX), 1234u);
    EXPECT_EQ(calls_to(first, 0x8005DB20u)[0].args[0], 0x800u);
    EXPECT_EQ(calls_to(first, 0x8004FA64u)[0].args[1], 300u);
    t.put8(kActor + kActFrame, 4);
    code = 3;
    const RunReport hit = t.call(kSlide);
    EXPECT_EQ(t.u16at(kActor + kActSpeed), 940u);
    EXPECT_EQ(t.u8at(kActor + kActStep), 2u);
    EXPECT_EQ(t.h.read_word(0x800C3000u), 0x20000u);
    EXPECT_THAT(calls_to(hit, 0x80014C60u)[0].args, testing::ElementsAre(1u, 169u, testing::_, testing::_));
}

TEST(GameUpFx, FlaggedSetUpsStartPosed) {
    struct Case {
        u32 fn, flags_word, flag_mask, stage_room;
        std::vector<u32> calls;
        u32 anim, frame, points, mark;
    };
    const std::vector<u32> plain = {kQuadSetup, kFnFlagTest, kAnimStep, kFnModelLoad};
    const Case cases[] = {
        {0x8005950Cu, 0x800C86ACu, 0, 0, plain, 9, 7, 0x80092A34u, 0},
        {0x8005950Cu, 0x800C86ACu, 0x80000000u, 0,
         {kQuadSetup, kFnFlagTest, kQuadColour, kQuadSize, kRecolour, kRecolour, kRecolour, kAnimStep, kFnModelLoad},
         51, 61, 0x80092A34u, 0},
        {0x80059680u, 0x800C8704u, 0, 0x1104, plain, 9, 7, 0x80092A40u, 2},
        {0x80059680u, 0x800C8704u, 0x100u, 0x0411,
         {kQuadSetup, kFnFlagTest, kQuadColour, kQuadSize, kAnimStep, kFnModelLoad}, 48, 109, 0x80092A40u, 0},
    };
    for (const Case& c : cases) {
        Up t;
        for (u32 fn : {kQuadSetup, kAnimStep, kFnModelLoad, kQuadColour, kQuadSize, kRecolour}) t.h.stub(fn);
        t.h.stub(kFnFlagTest, [&t](CPUState& k) {
            const u32 word = k.gpr[A0] + 4u * (k.gpr[A1] >> 5);
            k.gpr[V0] = t.h.read_word(word) & (0x80000000u >> (k.gpr[A1] & 31u));
        });
        t.h.write_word(c.flags_word, c.flag_mask);
        t.put16(0x800C8660u, c.stage_room);
        t.h.write_word(kActor + kActParts, kParts);
        t.put8(kParts + kPartBytes, 0xFF);
        t.put8(kActor + kActAnim, 9);
        t.put8(kActor + kActFrame, 7);
        t.put8(kActor + kActHold, 5);
        const RunReport r = t.call(c.fn);
        EXPECT_EQ(targets(r), c.calls) << std::hex << c.fn << " " << c.flag_mask;
        EXPECT_EQ(t.u8at(kActor + kActAnim), c.anim);
        EXPECT_EQ(t.u8at(kActor + kActFrame), c.frame);
        EXPECT_EQ(t.h.read_word(kActor + kActPoints), c.points);
        EXPECT_EQ(t.u8at(kActor + kActFlags), c.mark);
        if (c.fn == 0x8005950Cu && c.flag_mask) {
            EXPECT_EQ(t.u8at(kActor + kActHold), 0u);
            EXPECT_EQ(t.u8at(kParts + kPartBytes), 0xFEu);
            const auto parts = calls_to(r, kRecolour);
            EXPECT_EQ(parts[1].args[0], kParts + 1116u);
            EXPECT_EQ(parts[2].args[0], kParts + 1488u);
            EXPECT_EQ(calls_to(r, kQuadSize)[0].args[1], 480u);
        }
        if (c.fn == 0x80059680u) {
            EXPECT_EQ(t.u8at(kActor + kActHold), 5u);
            EXPECT_EQ(t.u16at(kParts + kPartBytes + 122u), 16u);
        }
    }
}

// An object for the sequences: 13 parts, the identity matrix in place.
struct Seq : Up {
    Seq() {
        for (u32 fn : {kSpawn, kRecolour, kSound3d, kLimb, 0x8005CFB4u, kQuadColour, kQuadSize}) h.stub(fn);
        h.stub(kAnimStep, [](CPUState& c) { c.gpr[V0] = 0; });
        h.write_word(kActor + kActParts, kParts);
        h.write_word(kIdentityMatrixPointer, kIdentity);
        h.write_word(kIdentity + 32u, 0xABCD0000u);
        h.write_word(0x80010910u, 0x80059EF8u);
        h.write_word(0x80010914u, 0x80059FC8u);
        h.write_word(0x80010918u, 0x8005A114u);
        h.write_word(0x8001091Cu, 0x8005A24Cu);
        h.write_word(0x80010920u, 0x8005A29Cu);
    }
};

TEST(GameUpFx, FirstCallOfTheAnimation51SequenceSpawnsThree) {
    Seq t;
    const RunReport r = t.call(kSeq51);
    const auto spawns = calls_to(r, kSpawn);
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_THAT(spawns[0].args, testing::ElementsAre(0u, 3u, 0u, kParts + kPartBytes + 68u));
    EXPECT_EQ(spawns[0].stack_args[0], kSpPos);
    EXPECT_THAT(spawns[1].args, testing::ElementsAre(0u, 3u, 0u, kIdentity));
    EXPECT_EQ(spawns[1].stack_args[0], kParts + kPartBytes + 88u);
    EXPECT_THAT(spawns[2].args, testing::ElementsAre(0u, 0u, 0u, kActor + kActMatrix));
    EXPECT_EQ(t.h.read_word(kSpPos + 4u), static_cast<u32>(-2200));
    EXPECT_EQ(t.h.read_word(kSpPos + 12u), 0xABCD0000u);
    EXPECT_EQ(t.u8at(kActor + kActAnim), 51u);
    EXPECT_EQ(t.u8at(kActor + 188u), 180u);
    EXPECT_EQ(t.u8at(kActor + kActBlend), 3u);
    EXPECT_EQ(t.u8at(kParts + kPartBytes), 8u);
    EXPECT_EQ(t.u8at(kActor + kActStep), 1u);
    // Steps past the table leave the object alone.
    t.put8(kActor + kActStep, 5);
    EXPECT_TRUE(t.call(kSeq51).calls.empty());
}

TEST(GameUpFx, Animation51StepsTwoAndThree) {
    Seq t;
    t.h.stub(0x8006D754u);
    t.h.stub(0x8006CB54u);
    t.put8(kActor + kActStep, 2);
    t.put16(kSpVec, 0);
    t.put16(kActor + kActQuad, static_cast<u32>(-32000));
    t.call(kSeq51);
    EXPECT_EQ(t.u16at(kActor + kActQuad), 32636u);
    EXPECT_EQ(t.u8at(kActor + kActStep), 3u);
    EXPECT_EQ(t.u16at(kActor + kActCounter), 30u);
    for (int i = 0; i < 30; ++i) t.call(kSeq51);
    EXPECT_EQ(t.u8at(kActor + kActStep), 4u);
    EXPECT_TRUE(t.call(kSeq51).calls.empty());
}

TEST(GameUpFx, FirstCallOfTheAnimation48SequenceSpawnsOne) {
    Seq t;
    t.put16(0x800C54A4u, 1234);
    const RunReport r = t.call(kSeq48);
    const auto spawns = calls_to(r, kSpawn);
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(t.h.read_word(kSpPos + 4u), static_cast<u32>(-1500));
    EXPECT_EQ(t.u16at(kActor + kActFacing), 1234u);
    EXPECT_EQ(t.u8at(kActor + kActFlags), 6u);
    EXPECT_EQ(t.u8at(kActor + 138u), 128u);
    EXPECT_EQ(t.u16at(kActor + kActCounter), 250u);
    EXPECT_EQ(t.u8at(kActor + kActStep), 1u);
}

}  // namespace
}  // namespace guptest
