// The screen fade requests.
#include "game_ent28_fixture.h"

namespace gent28test {
namespace {

TEST(GameEnt28Fade, BlockingRequestUnlessALevelAboveZeroRuns) {
    struct Case {
        u32 level, mode, step;
        bool taken;
        u32 want_mode, want_step;
    } cases[] = {
        {0xFFFF, 2, 0x800, true, 2, 0x800},
        {1, 2, 0x800, false, 0x77, 0x1111},
        {0, 0x102, 0x12345, true, 0x02, 0x2345},
    };
    for (const Case& k : cases) {
        GuestHarness h;
        prepare(h);
        put16(h, kFadeLevel, k.level);
        put8(h, kFadeMode, 0x77);
        put16(h, kFadeStep, 0x1111);
        h.write_word(kGameFlags, 0x5);
        expect_returned(h.call(kBlockingFade, {k.mode, k.step}));
        EXPECT_EQ(get8(h, kFadeMode), k.want_mode);
        EXPECT_EQ(get16(h, kFadeStep), k.want_step);
        EXPECT_EQ(h.read_word(kGameFlags), k.taken ? 0x20000005u : 0x5u);
        EXPECT_EQ(get16(h, kFadeLevel), k.level);
    }
}

TEST(GameEnt28Fade, OverlayFadeStartsFromTheStepsDirection) {
    struct Case {
        u32 level, step, want_level;
    } cases[] = {
        {0xFFFF, 0xFC00, 0x7FFF}, {0xFFFF, 0x400, 0}, {0xFFFF, 0, 0xFFFF}, {0x100, 0x400, 0x100}, {0, 0xF000, 0x7FFF},
    };
    for (const Case& k : cases) {
        GuestHarness h;
        prepare(h);
        put16(h, kFadeLevel, k.level);
        put16(h, kFadeStep, k.step);
        expect_returned(h.call(kOverlayFade));
        EXPECT_EQ(get16(h, kFadeLevel), k.want_level) << std::hex << k.level << " " << k.step;
        EXPECT_EQ(get16(h, kFadeStep), k.step);
    }
}

}  // namespace
}  // namespace gent28test
