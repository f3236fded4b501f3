// The landing with random re-launch in both modes: the landing test, the
// spawn of room-object mode, and re-launch mode's two masked draws, command
// choice, velocities, heading, mirror and sound, with +5 = 0 dividing by
// zero without a host trap.
#include "game_obj_fixture.h"

namespace gobjtest {
namespace {

constexpr u32 kRelaunch = 0x8001D5E0u;
constexpr u32 kLevel = kPlayerActor + 142u;
constexpr u32 kFlagWords = 0x800C3004u, kRoomObjects = 0x800B88C8u, kRoomObject = 0x80130000u;
constexpr u32 kStream = 0x80100001u;

struct Scene {
    u32 mode = 0, level = 1000, room_height = 1000, y = 1000, vy = 1;
    u32 alternatives = 5, mirror = 0, key = 3, player_key = 0, mask = 0xFFFF;
};

// Slot 9 on command 0 of a stream whose command k carries +1 = k, +16 =
// 100 + k, +18 = 200 + k, +20 = 0xFFF0, +22 = 0x2000.
u32 prepare_slot(GuestHarness& h, const Scene& st) {
    const u32 s = slot_addr(9);
    set_current(h, 9);
    h.write_word(kFlagWords, st.mode);
    h.write_word(kRoomObjects, kRoomObject);
    h.write_word(kRoomObject + 56, st.room_height);
    put_half(h, kLevel, st.level);
    put_byte(h, kPlayerActor + 2, st.player_key);
    put_half(h, kFrameRandom, st.mask);
    for (u32 k = 0; k < 12; ++k) {
        Command c{};
        c[1] = static_cast<u8>(k);
        c[16] = static_cast<u8>(100 + k);
        c[18] = static_cast<u8>(200 + k);
        c[20] = 0xF0;
        c[21] = 0xFF;
        c[23] = 0x20;
        h.write_ram(kStream + 24 * k, c.data(), 24);
    }
    h.write_word(s + kCmdCur, kStream);
    put_byte(h, s + kBeh, 33);
    put_byte(h, s + kBeh2, 44);
    put_byte(h, s + kArg5, st.alternatives);
    put_byte(h, s + kWait6, st.mirror);
    put_byte(h, s + kWait7, st.key);
    put_half(h, s + kFlags, 0x0080);
    put_half(h, s + kHeading, 0xF000);
    put_half(h, s + kWorld, 7);
    put_half(h, s + kWorld + 2, st.y);
    put_half(h, s + kWorld + 4, 0xFFFF);
    put_half(h, s + kVelY, st.vy);
    put_half(h, s + kBase + 2, 100);
    h.write_word(s + kTrans + 4, static_cast<u32>(-300));
    return s;
}

TEST(GameObjRelaunch, RoomObjectMode) {
    for (const u32 y : {999u, 1000u}) {  // 999 + 1 does not pass 1000; 1000 + 1 does
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        Scene st;
        st.mode = 1;
        st.level = 0x0A8C;
        st.y = y;
        const u32 s = prepare_slot(h, st);
        const RunReport r = run(h, kRelaunch);
        if (y == 999) {
            EXPECT_EQ(r.call_count, 0u);
            EXPECT_EQ(byte_at(h, s + kBeh), 33u);
            EXPECT_EQ(half(h, s + kFlags), 0x0080u);
            continue;
        }
        ASSERT_EQ(r.calls.size(), 1u);
        const GuestCall& c = r.calls[0];
        EXPECT_EQ(c.target, kFnAllocate);
        EXPECT_EQ((std::vector<u32>{c.args[0], c.args[1], c.args[2], c.args[3], c.stack_args[0], c.stack_args[1]}),
                  (std::vector<u32>{23, 8, 0xFFFFF000u, 0, kPosRecord, 5}));
        EXPECT_EQ(h.read_word(kPosRecord + 8), 0xFFFFFFFFu);
        EXPECT_EQ(byte_at(h, s + kBeh), 47u);
        EXPECT_EQ(byte_at(h, s + kBeh2), 0u);
        EXPECT_EQ(half(h, s + kFlags), 0x408Bu);
        EXPECT_EQ(half(h, s + kLocal + 2), 0x0A8Cu + 200);
        EXPECT_EQ(h.read_word(s + kCmdCur), kStream);
        EXPECT_TRUE(rig.draws.empty());
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

TEST(GameObjRelaunch, RelaunchDrawsAndCommandChoice) {
    struct Case {
        Scene st;
        std::vector<u32> draws;
        bool lands;
        u32 q1, q2;
        bool sound;
    };
    Scene base;
    Scene below = base;
    below.y = 999;
    Scene masked = base;
    masked.mask = 0x00FF;
    Scene no_mask = base;
    no_mask.mask = 0;
    Scene one = base;
    one.alternatives = 1;
    Scene mirrored = base;
    mirrored.mirror = 1;
    mirrored.player_key = 5;
    Scene key01 = base;
    key01.player_key = 1;
    key01.key = 0xFF;
    const Case cases[] = {
        {below, {}, false, 0, 0, false},
        {masked, {0x1234, 0x0003}, true, 2, 3, false},
        {no_mask, {0x7FFF, 0x7FFF}, true, 0, 0, false},
        {one, {0x7FFF, 0x1235}, true, 0, 0, false},
        {mirrored, {7, 9}, true, 2, 4, true},
        {key01, {1, 2}, true, 1, 2, false},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        Rig rig;
        rig.script = c.draws;
        prepare(h, rig);
        const u32 s = prepare_slot(h, c.st);
        const RunReport r = run(h, kRelaunch);
        SCOPED_TRACE(testing::Message() << c.st.mask << " " << c.st.alternatives << " " << c.draws.size());
        EXPECT_EQ(rig.draws.size(), c.lands ? 2u : 0u);
        EXPECT_EQ(byte_at(h, s + kBeh), 33u);
        if (!c.lands) {
            EXPECT_EQ(h.read_word(s + kCmdCur), kStream);
            EXPECT_EQ(half(h, s + kFlags), 0x0080u);
            continue;
        }
        const u32 k = 1 + c.q1;
        EXPECT_EQ(h.read_word(s + kCmdCur), kStream + 24 * k);
        EXPECT_EQ(byte_at(h, s + kBeh2), k);
        EXPECT_EQ(half(h, s + kVel), c.st.mirror ? (0x10000u - (100 + k)) & 0xFFFFu : 100 + k);
        EXPECT_EQ(half(h, s + kVelY), 200 + k);
        EXPECT_EQ(half(h, s + kVelZ), (0xFFF0u + 10 * c.q2) & 0xFFFFu);
        EXPECT_EQ(half(h, s + kHeading), 0x1000u);
        EXPECT_EQ(half(h, s + kFlags), 0x408Bu);
        EXPECT_EQ(half(h, s + kLocal + 2), 1000u + 200);
        ASSERT_EQ(r.calls.size(), c.sound ? 3u : 2u);
        if (c.sound) {
            EXPECT_EQ(r.calls[2].target, kFnSound);
            EXPECT_EQ((std::vector<u32>{r.calls[2].args[0], r.calls[2].args[1], r.calls[2].args[2], r.calls[2].args[3]}),
                      (std::vector<u32>{1, 10, 0, kPosRecord}));
            EXPECT_EQ(h.read_word(kPosRecord), 7u);
        }
    }
}

TEST(GameObjRelaunch, ZeroAlternativesDividesByZeroWithoutTrap) {
    GuestHarness h;
    Rig rig;
    rig.script = {0x7FFF, 0x0005};
    prepare(h, rig);
    Scene st;
    st.alternatives = 0;
    const u32 s = prepare_slot(h, st);
    run(h, kRelaunch);
    // The remainder is the masked draw itself: 1 + 0x7FFF commands on.
    EXPECT_EQ(h.read_word(s + kCmdCur), kStream + 24u * 0x8000u);
    // The velocities come from wherever that points (zero RAM here).
    EXPECT_EQ(half(h, s + kVelZ), 10u * 5);
    EXPECT_EQ(half(h, s + kVel), 0u);
}

}  // namespace
}  // namespace gobjtest
