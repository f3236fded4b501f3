// The second re-roll countdown: its two values that differ from the first
// member, six draws per re-roll, and the expiry.
#include "game_obj_fixture.h"

namespace gobjtest {
namespace {

constexpr u32 kReroll2 = 0x8001F1A0u;

TEST(GameEntTwin, RerollValuesAndExpiry) {
    struct Case {
        u32 r[6];
        u32 scale, vel, accel;
    };
    const Case cases[] = {
        {{0, 5, 5, 0, 0, 0}, 0x80, 8320, static_cast<u32>(-15) & 0xFFFF},
        {{1, 11, 0, 1, 1, 1}, 0x7F, static_cast<u32>(-8255) & 0xFFFF, static_cast<u32>(-10) & 0xFFFF},
        {{0, 6, 1, 0, 5, 5}, 0x7F, 7620, static_cast<u32>(-11) & 0xFFFF},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        Rig rig;
        rig.script.assign(c.r, c.r + 6);
        prepare(h, rig);
        const u32 s = slot_addr(19), seq = 0x80110000u;
        set_current(h, 19);
        h.write_word(s + kSeqFirst, seq);
        put_byte(h, s + kWait7, 1);
        put_byte(h, s + kWait6, c.scale);
        put_byte(h, s + kSize, 4);
        run(h, kReroll2);
        EXPECT_EQ(rig.draws.size(), 6u);
        EXPECT_EQ(half(h, s + kVel), c.vel) << c.scale;
        EXPECT_EQ(half(h, s + kAccel + 2), c.accel);
        EXPECT_EQ(half(h, s + kFlags), (c.r[0] % 2) * 0x80u);
        EXPECT_EQ(byte_at(h, s + kSize), 4 - c.r[3] % 2);
        EXPECT_EQ(half(h, s + kHeading), (c.r[4] % 6) * 245760u / 360u);
        EXPECT_EQ(byte_at(h, s + kArg4), c.r[5] % 6);
        EXPECT_EQ(h.read_word(s + kSeqCur), seq + 4 * (c.r[5] % 6));
        // The next run expires without a draw.
        h.write_word(s + kSrcMatrix, 0x80120000u);
        h.write_word(0x80120000u + 28, 0xABCD);
        run(h, kReroll2);
        EXPECT_EQ(rig.draws.size(), 6u);
        EXPECT_EQ(byte_at(h, s + kBeh), 17u);
        EXPECT_EQ(byte_at(h, s + kWait7), 0u);
        EXPECT_EQ(byte_at(h, s + kMatMode), 2u);
        EXPECT_EQ(h.read_word(s + kMatrix + 28), 0xABCDu);
    }
}

}  // namespace
}  // namespace gobjtest
