// The player's falling part through a run: start, launch from part 14,
// the crossing spawn, the bounce with its sound, the end; the drawing each
// frame and the freeze.
#include <gmock/gmock.h>

#include "game_text_fixture.h"

namespace gtexttest {
namespace {

constexpr u32 kStop = 0x80030DF0u, kStep = 0x80030E0Cu, kLaunch = 0x80030F84u, kFall1 = 0x8003104Cu;
constexpr u32 kFall2 = 0x800311E0u, kStart = 0x80031264u;
constexpr u32 kLights = 0x8002A8E4u, kRotAngles = 0x8006D234u, kCompose = 0x80067C68u, kMulRotTrans = 0x8006C4E4u;
constexpr u32 kMulRot = 0x8006C3D4u, kSetLight = 0x8006CD44u, kSetRotTrans = 0x80067B68u, kLit = 0x8006FB30u;
constexpr u32 kSpawn = 0x8002202Cu, kSound = 0x80052210u;
constexpr u32 kPlayer = 0x800C5124u, kParts = 0x80140000u, kRec = kParts + 1860u, kPart14 = kParts + 1736u;
constexpr u32 kHandlers = 0x8008F388u, kRoomObjects = 0x800B88C8u, kRoomObj = 0x80148000u;
constexpr u32 kIdentity = 0x80149000u, kFlagWord1 = 0x800C3004u;

i32 s16at(const GuestHarness& h, u32 a) { return static_cast<i16>(half(h, a)); }

struct Fall {
    GuestHarness h;
    std::vector<GuestCall> spawns, sounds;
    std::vector<u32> sound_pos;
    Fall() {
        prepare(h);
        for (u32 f : {kLights, kRotAngles, kCompose, kMulRotTrans, kMulRot, kSetLight, kSetRotTrans, kLit}) h.stub(f);
        h.stub(kSpawn, [this](CPUState& c) {
            GuestCall g{};
            g.args[0] = c.gpr[A0];
            g.args[1] = c.gpr[A1];
            g.args[2] = c.gpr[A2];
            g.args[3] = c.gpr[A3];
            g.stack_args[0] = h.read_word(c.gpr[SP] + 16);
            g.stack_args[1] = h.read_word(c.gpr[SP] + 20);
            spawns.push_back(g);
        });
        h.stub(kSound, [this](CPUState& c) {
            GuestCall g{};
            g.args[0] = c.gpr[A0];
            g.args[1] = c.gpr[A1];
            g.args[3] = c.gpr[A3];
            sounds.push_back(g);
            for (u32 i = 0; i < 3; ++i) sound_pos.push_back(h.read_word(0x1F8003D0u + 4u * i));
        });
        h.write_word(kPlayer + 152, kParts);
        put8(h, kPlayer + 3, 1);
        h.write_word(kPlayer + 56, 1000);
        h.write_word(kHandlers, kLaunch);
        h.write_word(kHandlers + 4, kFall1);
        h.write_word(kHandlers + 8, kFall2);
        for (u32 i = 0; i < 8; ++i) h.write_word(kPart14 + 68 + 4 * i, 0x100 + i);
        h.write_word(kPart14 + 92, 600);
        h.write_word(kPart14 + 4, 0x00220011);
        h.write_word(kPart14 + 8, 0x00440033);
        h.write_word(kRoomObjects, kRoomObj);
        h.write_word(kRoomObj + 56, 800);
        for (u32 i = 0; i < 4; ++i) h.write_word(kIdentity + 20 + 4 * i, 0x50 + i);
        h.write_word(0x801FEC10u, kIdentity);
        h.write_word(kFlagWord1, 1);
        h.write_word(kRec + 20, 0x80150000u);
    }
    RunReport step() {
        RunReport r = h.call(kStep, {});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

// A whole run: launch, fall to the crossing (spawn 23, 8 once), fall on
// without gravity to the floor (bounce, sound 2, 21), drift and end.
TEST(FallingPart, WholeRun) {
    Fall t;
    RunReport r = t.h.call(kStart, {});
    expect_returned(r);
    EXPECT_EQ(t.h.cpu().gpr[V0], 1u);
    EXPECT_EQ(s16at(t.h, kRec + 116), 1);

    r = t.step();  // launch
    EXPECT_EQ(s16at(t.h, kRec + 118), 1);
    EXPECT_EQ(t.h.read_word(kRec + 68), 0x100u);
    EXPECT_EQ(t.h.read_word(kRec + 92), 600u);
    EXPECT_EQ(s16at(t.h, kRec + 114), 600);
    EXPECT_EQ(s16at(t.h, kRec + 122), 1000);
    EXPECT_EQ(s16at(t.h, kRec + 8), 1024);
    EXPECT_EQ(s16at(t.h, kRec + 112), 80);
    EXPECT_EQ(r.calls.back().target, kLit);
    EXPECT_EQ(r.calls.size(), 8u);

    // Speeds 80 (+20 per frame): heights 680, 780 (gravity 100 ->) 880
    // passes the crossing level 800 in its frame.
    int frames = 0;
    while (t.spawns.empty() && frames < 10) {
        t.step();
        ++frames;
    }
    ASSERT_EQ(t.spawns.size(), 1u);
    EXPECT_EQ((std::vector<u32>(t.spawns[0].args, t.spawns[0].args + 4)),
              (std::vector<u32>{23, 8, 0, kIdentity}));
    EXPECT_EQ(t.spawns[0].stack_args[0], kRec + 88);
    EXPECT_EQ(t.h.read_word(0x1F8003DCu), 0x53u);
    EXPECT_EQ(s16at(t.h, kRec + 120), 1);
    const i32 speed = s16at(t.h, kRec + 112);

    while (t.sounds.empty() && frames < 40) {
        t.step();
        ++frames;
        if (t.sounds.empty()) { EXPECT_EQ(s16at(t.h, kRec + 112), speed); }  // no gravity after the crossing
    }
    ASSERT_EQ(t.sounds.size(), 1u);
    EXPECT_EQ(t.spawns.size(), 1u);
    EXPECT_EQ(t.sounds[0].args[0], 2u);
    EXPECT_EQ(t.sounds[0].args[1], 21u);
    EXPECT_EQ(t.sounds[0].args[3], 0x1F8003D0u);
    EXPECT_EQ(t.sound_pos[1], 1000u);
    EXPECT_EQ(s16at(t.h, kRec + 114), 1000);
    EXPECT_EQ(s16at(t.h, kRec + 112), -80);
    EXPECT_EQ(s16at(t.h, kRec + 118), 2);

    while (s16at(t.h, kRec + 116) != 0 && frames < 80) {
        r = t.step();
        ++frames;
    }
    EXPECT_EQ(s16at(t.h, kRec + 116), 0);
    EXPECT_EQ(r.calls.back().target, kLit);  // drawn in its last frame
    r = t.step();
    EXPECT_TRUE(r.calls.empty());
}

TEST(FallingPart, StartStopAndFreeze) {
    Fall t;
    expect_returned(t.h.call(kStart, {}));
    put16(t.h, kRec + 118, 2);
    expect_returned(t.h.call(kStart, {}));  // a running run goes on
    EXPECT_EQ(s16at(t.h, kRec + 118), 2);
    put8(t.h, kPlayer + 3, 0x80);
    const RunReport r = t.step();
    EXPECT_TRUE(r.calls.empty());
    expect_returned(t.h.call(kStop, {}));
    EXPECT_EQ(s16at(t.h, kRec + 116), 0);
    EXPECT_EQ(s16at(t.h, kRec + 118), 0);
}

}  // namespace
}  // namespace gtexttest
