// The picture screen's per-frame handler and dispatchers, the picture
// reveal over its 95 frames and the step list with the picture fade.
#include <gmock/gmock.h>

#include <vector>

#include "game_scrmod_fixture.h"

namespace gscrtest {
namespace {

constexpr u32 kPerFrame = 0x80049E58u, kPhasePick = 0x80049EACu, kPicture = 0x80049EF4u;
constexpr u32 kFadeTail = 0x8004A2E4u;
constexpr u32 kSubTable = 0x800923FCu, kStepTable = 0x80092410u;
constexpr u32 kRecordPass = 0x8004C450u, kSequencer = 0x8004C69Cu;

TEST(ScrmodPictureScreen, PerFrameHandlerAndPhasePick) {
    GuestHarness h;
    prepare(h);
    h.stub(0x80102000u, [&](CPUState&) { put8(h, kContext + 1, 4); });
    h.stub(kFadeTail);
    h.stub(kPicture);
    h.write_word(kSubTable + 12, 0x80102000u);
    h.write_word(kContext, 0x00000301u);
    RunReport r = h.call(kPerFrame);
    expect_returned(r);
    // The two per-frame routines run (compiled, not stubbed) after the handler.
    EXPECT_EQ(targets(r), (std::vector<u32>{0x80102000u}));
    EXPECT_EQ(h.read_word(kPlayPtr), kPlay);
    EXPECT_EQ(h.read_word(kRecPtr), kRecPtr);

    r = h.call(kPhasePick);
    EXPECT_EQ(targets(r), (std::vector<u32>{kPicture}));
    put8(h, kContext + 2, 1);
    r = h.call(kPhasePick);
    EXPECT_EQ(targets(r), (std::vector<u32>{kFadeTail}));
}

struct Frame {
    u32 scale_x, scale_y, attr, colour;
};

TEST(ScrmodPictureScreen, RevealOverItsFrames) {
    for (const bool held : {false, true}) {
        GuestHarness h;
        prepare(h);
        h.stub(kSound);
        std::vector<Frame> frames;
        h.stub(kSprite, [&](CPUState& c) {
            frames.push_back({half(h, kSpSprite + 0x1C), half(h, kSpSprite + 0x1E), h.read_word(kSpSprite),
                              byte(h, kSpSprite + 0x14)});
        });
        const u32 steps[4] = {0x80049FE8u, 0x8004A040u, 0x8004A0D8u, 0x8004A15Cu};
        for (u32 i = 0; i < 4; ++i) h.write_word(kStepTable + 4 * i, steps[i]);
        h.write_word(kSpSprite, 0x7777u);
        put8(h, kSpSprite + 0x14, 0x33);
        put8(h, 0x800C3010u, 1);
        put8(h, kStepProgress, 2);
        h.write_word(kContext, 0x00000001u);
        put16(h, kMappedHeld, held ? 0x4000 : 0x0100);
        std::vector<int> sound_at, jitter3_from;
        for (int f = 1; f <= 95; ++f) {
            const RunReport r = h.call(kPicture);
            expect_returned(r);
            const auto draw = calls_to(r, kSprite);
            ASSERT_EQ(draw.size(), 1u);
            EXPECT_EQ(draw[0].args[0], kSpSprite);
            EXPECT_EQ(draw[0].args[1], 0x800C88A0u + 20u);
            EXPECT_EQ(draw[0].args[2], 3u);
            if (!calls_to(r, kSound).empty()) sound_at.push_back(f);
            if (byte(h, kJitter) == 3 && jitter3_from.empty()) jitter3_from.push_back(f);
            if (f == 1) {
                EXPECT_EQ(byte(h, kDraw4State), 0x83u);
                EXPECT_EQ(byte(h, kJitter), 1u);
            }
            if (f == 5) {
                EXPECT_EQ(byte(h, kDraw4State), 0u);
            }
        }
        ASSERT_EQ(frames.size(), 95u);
        EXPECT_EQ(frames[0].scale_x, 0u);
        EXPECT_EQ(frames[0].scale_y, 100u);
        EXPECT_EQ(frames[0].attr, 0x7777u);  // step 0 leaves attribute and colour
        EXPECT_EQ(frames[0].colour, 0x33u);
        EXPECT_EQ(frames[1].scale_x, 0x800u);
        EXPECT_EQ(frames[1].colour, 0x80u);
        EXPECT_EQ(frames[2].scale_x, 0x1000u);
        EXPECT_EQ(frames[3].scale_y, 2148u);
        EXPECT_EQ(frames[4].scale_y, 0x1000u);
        EXPECT_EQ(frames[5].attr, 0x01000000u);  // n = 89
        EXPECT_EQ(frames[5].colour, 44u);
        EXPECT_EQ(frames[34].attr, 0x41000000u);  // n = 60
        EXPECT_EQ(frames[34].colour, 30u);
        EXPECT_EQ(frames[65].colour, 14u);
        EXPECT_EQ(frames[94].attr, 0x41000000u);
        EXPECT_EQ(frames[94].colour, 0u);
        EXPECT_EQ(sound_at, (std::vector<int>{35}));
        EXPECT_EQ(jitter3_from, (std::vector<int>{66}));
        EXPECT_EQ(byte(h, kJitter), 1u);
        EXPECT_EQ(byte(h, kStepProgress), 0u);
        EXPECT_EQ(ctx8(h, 2), 1u);
        if (held) {
            EXPECT_EQ(ctx8(h, 3), 1u);
            EXPECT_EQ(byte(h, kDraw4State), 1u);
            EXPECT_EQ(ctx16(h, 0x10), 30u);
        } else {
            EXPECT_EQ(ctx8(h, 3), 0u);
            EXPECT_EQ(byte(h, kDraw4State), 0u);
        }
        // The fixed fields.
        EXPECT_EQ(half(h, kSpSprite + 0x08), 120u);
        EXPECT_EQ(half(h, kSpSprite + 0x0A), 104u);
        EXPECT_EQ(half(h, kSpSprite + 0x0C), 7u);
        EXPECT_EQ(byte(h, kSpSprite + 0x0F), 104u);
        EXPECT_EQ(half(h, kSpSprite + 0x12), 491u);
        EXPECT_EQ(half(h, kSpSprite + 0x06), 0xFFD5u);
        EXPECT_EQ(half(h, kSpSprite + 0x18), 60u);
        EXPECT_EQ(half(h, kSpSprite + 0x1A), 52u);
    }
}

TEST(ScrmodPictureScreen, StepListThenFadeThenNextSubScreen) {
    GuestHarness h;
    prepare(h);
    int list_calls = 0;
    h.stub(kStepList, [&](CPUState&) {
        if (++list_calls == 3) put8(h, kStepProgress, 2);
    });
    int fade_calls = 0;
    h.stub(kFadeStep, [&](CPUState& c) {
        EXPECT_EQ(c.gpr[A0], 8u);
        EXPECT_EQ(c.gpr[A1], 2u);
        c.gpr[V0] = ++fade_calls >= 32 ? 0x101u : 0x100u;  // only the low byte counts
    });
    h.write_word(kContext, 0x00010001u);
    put8(h, kStepProgress, 1);
    int frame = 0;
    auto until = [&](auto done) {
        while (!done() && frame < 400) {
            expect_returned(h.call(kFadeTail));
            ++frame;
        }
        return frame;
    };
    EXPECT_EQ(until([&] { return ctx8(h, 3) == 1; }), 3);
    EXPECT_EQ(byte(h, kDraw4State), 1u);
    EXPECT_EQ(until([&] { return ctx8(h, 3) == 2; }), 33);
    EXPECT_EQ(ctx16(h, 0x12), 0u);
    EXPECT_EQ(until([&] { return ctx8(h, 1) == 1; }), 33 + 31 + 30);
    EXPECT_EQ(h.read_word(kContext), 0x02000101u);
    // Step 3 and above do nothing.
    put8(h, kContext + 3, 3);
    const RunReport r = h.call(kFadeTail);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
}

}  // namespace
}  // namespace gscrtest
