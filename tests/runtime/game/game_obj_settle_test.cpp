// The height-zero settling behaviours and the random re-roll countdown,
// through the dispatcher on prepared RAM (the spawn step and the command
// reader run for real; the allocator and the random routine are stubbed).
#include "game_obj_fixture.h"

namespace gobjtest {
namespace {

constexpr u32 kGround = 0x8001D3DCu, kLevelLand = 0x8001D4F8u, kSettleSpawn = 0x8001DA70u;
constexpr u32 kSettle4007 = 0x8001DB9Cu, kSettleNext = 0x8001DC8Cu, kSettle0006 = 0x8001DD64u;
constexpr u32 kReroll = 0x8001DE74u;
constexpr u32 kLevel = kPlayerActor + 142u;

// What a routine does once it lands (9 = left as it was).
struct Member {
    u32 entry, beh, beh2, flags;  // flags: the landed value (0x0080 planted before)
    bool stops;
};
constexpr Member kMembers[] = {
    {kGround, 1, 1, 0x4087, true},       {kLevelLand, 47, 0, 0x400B, false},
    {kSettleSpawn, 47, 0, 0x0080, false}, {kSettle4007, 47, 9, 0x4007, true},
    {kSettle0006, 47, 0, 0x0006, true},
};

struct Height {
    u32 y, vy, level;
    bool lands_ground, lands_level;
};
constexpr Height kHeights[] = {
    {0xFFFB, 5, 0, true, false},       {0xFFFB, 4, 0, false, false},  {32767, 32767, 0, true, true},
    {0x8000, 0x8000, 0, false, false}, {999, 1, 1000, true, false},   {1000, 1, 1000, true, true},
    {0, 0, 0xFFFF, true, true},
};

TEST(GameObjLanding, OneHeightTableForEveryMember) {
    for (const Member& m : kMembers) {
        for (const Height& t : kHeights) {
            GuestHarness h;
            Rig rig;
            prepare(h, rig);
            const u32 s = slot_addr(11);
            set_current(h, 11);
            put_byte(h, s + kBeh, 9);
            put_byte(h, s + kBeh2, 9);
            put_half(h, s + kFlags, 0x0080);
            put_half(h, s + kWorld + 2, t.y);
            put_half(h, s + kVelY, t.vy);
            put_half(h, s + kVel, 0x55);
            put_half(h, s + kAccel, 0x66);
            put_half(h, s + kLocal + 2, 0x1234);
            put_half(h, kLevel, t.level);
            const RunReport r = run(h, m.entry);
            const bool lands = m.entry == kLevelLand ? t.lands_level : t.lands_ground;
            SCOPED_TRACE(testing::Message() << std::hex << m.entry << " " << t.y << " " << t.vy << " " << t.level);
            EXPECT_EQ(byte_at(h, s + kBeh), lands ? m.beh : 9u);
            EXPECT_EQ(byte_at(h, s + kBeh2), lands ? m.beh2 : 9u);
            const u32 idle_flags = m.entry == kLevelLand ? 0x4003u : 0x0080u;
            EXPECT_EQ(half(h, s + kFlags), lands ? m.flags : idle_flags);
            const bool stopped = lands && m.stops;
            EXPECT_EQ(half(h, s + kVel), stopped ? 0u : 0x55u);
            EXPECT_EQ(half(h, s + kVelY), stopped ? 0u : t.vy);
            EXPECT_EQ(half(h, s + kAccel), stopped ? 0u : 0x66u);
            EXPECT_EQ(half(h, s + kLocal + 2), lands ? (m.entry == kLevelLand ? t.level : 0u) : 0x1234u);
            EXPECT_EQ(r.call_count, lands && m.entry == kSettleSpawn ? 1u : 0u);
        }
    }
}

TEST(GameObjLanding, Snaps) {
    struct Case {
        u32 base_y, trans_y, level, want_ground, want_level;
    };
    for (const u32 entry : {kGround, kLevelLand, kSettleSpawn, kSettle4007, kSettleNext, kSettle0006}) {
        for (const Case c : {Case{100, static_cast<u32>(-300), 0x0A8C, 200, 0x0A8C + 200},
                             Case{30000, 10000, 0xFFFF, 0x63C0, 0x63BF}, Case{0, 0, 0xFFFF, 0, 0xFFFF}}) {
            GuestHarness h;
            Rig rig;
            prepare(h, rig);
            const u32 s = slot_addr(0);
            set_current(h, 0);
            h.write_word(s + kCmdCur, 0x80100000u);
            put_half(h, kLevel, c.level);
            put_half(h, s + kWorld + 2, 0x7000);  // lands for every member
            put_half(h, s + kBase + 2, c.base_y);
            h.write_word(s + kTrans + 4, c.trans_y);
            run(h, entry);
            EXPECT_EQ(half(h, s + kLocal + 2), entry == kLevelLand ? c.want_level : c.want_ground)
                << std::hex << entry << " " << c.base_y;
        }
    }
}

// The spawn's returned slot gets the current size less 3 added to its own;
// the result is used unchecked.
TEST(GameObjSettle, SpawnAdjustsTheReturnedSize) {
    struct Case {
        u32 result, cur_size, ret_size, want;
        u32 where;  // the byte that takes the sum
    };
    for (const Case c : {Case{5, 10, 20, 27, slot_addr(5) + kSize}, Case{5, 2, 0, 255, slot_addr(5) + kSize},
                         Case{0, 10, 1, 8, slot_addr(0) + kSize}, Case{0xFFFFFFFFu, 10, 4, 11, 0x800C2FA3u}}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        rig.alloc_result = c.result;
        const u32 s = slot_addr(40);
        set_current(h, 40);
        put_byte(h, s + kSize, c.cur_size);
        put_byte(h, c.where, c.ret_size);
        put_byte(h, s + kArg4, 3);
        put_byte(h, s + kArg5, 1);
        const RunReport r = run(h, kSettleSpawn);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].args[0], 3u);
        EXPECT_EQ(h.read_word(kResultWord), c.result);
        EXPECT_EQ(byte_at(h, c.where), c.want) << c.result;
        EXPECT_EQ(byte_at(h, s + kBeh), 47u);
    }
}

TEST(GameObjSettle, NextCommandAfterTheStop) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(6), stream = 0x80100002u, seq = 0x80110000u;
    set_current(h, 6);
    const Command next = command(0x40);
    h.write_ram(stream + 24, next.data(), 24);
    h.write_word(s + kCmdCur, stream);
    put_byte(h, s + kArg4, 1);
    h.write_word(s + kSeqFirst, seq);
    h.write_word(seq + 4, 0x0402);
    put_half(h, s + kWorld + 2, 0);
    put_half(h, s + kBase + 2, 100);
    h.write_word(s + kTrans + 4, static_cast<u32>(-300));
    run(h, kSettleNext);
    EXPECT_EQ(h.read_word(s + kSeqCur), seq + 4);
    EXPECT_EQ(byte_at(h, s + kHold), 4u);
    EXPECT_EQ(bytes_at(h, s + 8, 14), std::vector<u8>(next.begin() + 8, next.begin() + 22));
    EXPECT_EQ(half(h, s + kLocal + 2), 200u);
    EXPECT_EQ(h.read_word(s + kCmdCur), stream + 24);
}

// The re-roll's six draws, from a fixed seed and from scripted values.
struct Roll {
    u32 flags, vel, accel, size, heading, entry;
};
Roll expected_roll(const u32 r[6], u32 flags, u32 scale, u32 size) {
    const i32 factor = 120 - 50 * static_cast<i32>(r[1] % 6);
    return {flags | (r[0] % 2) * 0x80u,
            static_cast<u32>(factor * static_cast<i8>(scale)) & 0xFFFFu,
            static_cast<u32>(-8 - static_cast<i32>(r[2] % 6)) & 0xFFFFu,
            (size - r[3] % 2) & 0xFFu,
            (r[4] % 6) * 245760u / 360u,
            r[5] % 6};
}

TEST(GameObjReroll, SixDrawsPerRunThenExpiry) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 s = slot_addr(17), seq = 0x80110000u, mat = 0x80120000u;
    set_current(h, 17);
    h.write_word(s + kSeqFirst, seq);
    for (u32 e = 0; e < 6; ++e) h.write_word(seq + 4 * e, 0x0100 * (e + 1));
    for (u32 k = 0; k < 8; ++k) h.write_word(mat + 4 * k, 0xABC00000u + k);
    h.write_word(s + kSrcMatrix, mat);
    put_byte(h, s + kBeh, 30);
    put_byte(h, s + kMatMode, 1);
    put_byte(h, s + kWait7, 2);
    put_byte(h, s + kWait6, 0x85);
    put_byte(h, s + kSize, 1);
    put_half(h, s + kFlags, 0x0003);
    u32 seed = rig.seed;
    for (u32 run_no = 0; run_no < 2; ++run_no) {
        u32 r[6];
        for (u32& x : r) x = next_random(seed);
        const Roll want = expected_roll(r, half(h, s + kFlags), byte_at(h, s + kWait6), byte_at(h, s + kSize));
        run(h, kReroll);
        EXPECT_EQ(rig.seed, seed);
        EXPECT_EQ(rig.draws.size(), 6u * (run_no + 1));
        EXPECT_EQ(half(h, s + kFlags), want.flags);
        EXPECT_EQ(half(h, s + kVel), want.vel);
        EXPECT_EQ(half(h, s + kAccel + 2), want.accel);
        EXPECT_EQ(byte_at(h, s + kSize), want.size);
        EXPECT_EQ(half(h, s + kHeading), want.heading);
        EXPECT_EQ(byte_at(h, s + kArg4), want.entry);
        EXPECT_EQ(h.read_word(s + kSeqCur), seq + 4 * want.entry);
        EXPECT_EQ(byte_at(h, s + kWait7), 1 - run_no);
        EXPECT_EQ(byte_at(h, s + kBeh), 30u);
    }
    run(h, kReroll);
    EXPECT_EQ(rig.draws.size(), 12u);
    EXPECT_EQ(byte_at(h, s + kBeh), 17u);
    EXPECT_EQ(byte_at(h, s + kWait7), 0u);
    EXPECT_EQ(byte_at(h, s + kMatMode), 2u);
    for (u32 k = 0; k < 8; ++k) EXPECT_EQ(h.read_word(s + kMatrix + 4 * k), 0xABC00000u + k);
}

TEST(GameObjReroll, ScriptedEdges) {
    struct Case {
        u32 r[6];
        u32 scale, size, flags;
    };
    const Case cases[] = {
        {{2, 5, 0, 1, 5, 5}, 0x80, 0, 0x0080},       // scale -128, m 5: 16640; size 0 - 1 = 255
        {{1, 11, 5, 0, 4, 3}, 0x7F, 9, 0x0000},      // scale 127, m 5: -16510
        {{0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF, 0x7FFF}, 1, 3, 0x0000},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        Rig rig;
        rig.script.assign(c.r, c.r + 6);
        prepare(h, rig);
        const u32 s = slot_addr(1);
        set_current(h, 1);
        put_byte(h, s + kWait7, 1);
        put_byte(h, s + kWait6, c.scale);
        put_byte(h, s + kSize, c.size);
        put_half(h, s + kFlags, c.flags);
        run(h, kReroll);
        const Roll want = expected_roll(c.r, c.flags, c.scale, c.size);
        EXPECT_EQ(half(h, s + kFlags), want.flags);
        EXPECT_EQ(half(h, s + kVel), want.vel) << c.scale;
        EXPECT_EQ(half(h, s + kAccel + 2), want.accel);
        EXPECT_EQ(byte_at(h, s + kSize), want.size);
        EXPECT_EQ(half(h, s + kHeading), want.heading);
        EXPECT_EQ(byte_at(h, s + kArg4), want.entry);
    }
    EXPECT_EQ(expected_roll(cases[0].r, 0, 0x80, 0).vel, 16640u);
    EXPECT_EQ(expected_roll(cases[1].r, 0, 0x7F, 0).vel, static_cast<u32>(-16510) & 0xFFFFu);
    EXPECT_EQ(expected_roll(cases[0].r, 0, 0x80, 0).heading, 3413u);
}

}  // namespace
}  // namespace gobjtest
