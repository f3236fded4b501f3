// The spawning entity behaviour, with the allocator, keyframe step, flag
// setter and sound service stubbed.
#include <deque>

#include "game_ent28_fixture.h"

namespace gent28test {
namespace {

constexpr u32 kSpawn = 0x800250BCu;
constexpr u32 kAllocate = 0x8002202Cu, kKeyframeStep = 0x8002F7E4u, kFlagSet = 0x80048F00u, kSound = 0x80052210u;
constexpr u32 kCueA = 0x800911C8u, kCueB = 0x80091240u, kCueC = 0x8009129Cu;
constexpr u32 kActor = 0x800C52A4u + 396u * 3;
constexpr u32 kParts = 0x80109000u;
constexpr u32 kPart14 = kParts + 1804u;
constexpr u32 kStates[6] = {0x80025114, 0x80025174, 0x8002542C, 0x8002544C, 0x80025488, 0x800254CC};

// One allocator call: its arguments and the offset vector it was handed.
struct Alloc {
    u32 type, sub, rot, matrix, vec, last;
    i32 x, y, z;
};

struct Spawn {
    GuestHarness h;
    std::vector<Alloc> allocs;
    std::deque<u32> slots;       // the allocator's results, in order (then 5)
    std::deque<u32> steps;       // the keyframe step's results, in order (then 0)
    Spawn(u32 param, u32 state = 0) {
        prepare(h);
        for (u32 i = 0; i < 6; ++i) h.write_word(0x80010188u + 4 * i, kStates[i]);
        h.write_word(kCurrentActor, kActor);
        put8(h, kActor + 2, param);
        put8(h, kActor + 135, state);
        put8(h, kActor + 190, 9);
        put8(h, kActor + 191, 4);
        put8(h, kActor + 189, 6);
        put8(h, kActor + 219, 41);
        h.write_word(kActor + 144, 0x80107000u);
        h.write_word(kActor + 148, 0x80108000u);
        h.write_word(kActor + 152, kParts);
        // Every cue row fires on frame 50 unless a test plants it otherwise.
        for (u32 t : {kCueA, kCueB, kCueC})
            for (u32 k = 0; k < 9; ++k) put8(h, t + 10 * k, 50);
        h.stub(kAllocate, [this](CPUState& c) {
            auto sw = [&](u32 a) { return static_cast<i32>(h.read_word(a)); };
            allocs.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3], h.read_word(c.gpr[SP] + 16),
                              h.read_word(c.gpr[SP] + 20), sw(0x1F8003D0u), sw(0x1F8003D4u), sw(0x1F8003D8u)});
            c.gpr[V0] = slots.empty() ? 5u : slots.front();
            if (!slots.empty()) slots.pop_front();
        });
        h.stub(kKeyframeStep, [this](CPUState& c) {
            EXPECT_THAT(std::vector<u32>({c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}),
                        testing::ElementsAre(0u, 0x80107000u, 0x80108000u, 1024u));
            c.gpr[V0] = steps.empty() ? 0u : steps.front();
            if (!steps.empty()) steps.pop_front();
        });
        h.stub(kFlagSet);
        h.stub(kSound);
    }
    void row(u32 table, u32 k, u32 frame, u32 type, u32 sub, i32 x, i32 y, i32 z) {
        put_bytes(h, table + 10 * k,
                  {static_cast<u8>(frame), static_cast<u8>(type), static_cast<u8>(sub), 0xEE, static_cast<u8>(x),
                   static_cast<u8>(x >> 8), static_cast<u8>(y), static_cast<u8>(y >> 8), static_cast<u8>(z),
                   static_cast<u8>(z >> 8)});
    }
    RunReport call() {
        const u32 s[6] = {h.cpu().gpr[S0], h.cpu().gpr[17], h.cpu().gpr[18], h.cpu().gpr[19], h.cpu().gpr[20], 0};
        RunReport r = h.call(kSpawn);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[S0], s[0]);
        EXPECT_EQ(h.cpu().gpr[20], s[4]);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        EXPECT_EQ(h.read_word(kCurrentActor), kActor);
        return r;
    }
};

TEST(GameEnt28Spawn, StartFiresTablesABCInOrderOnOneFrame) {
    Spawn s(4);  // k = 2
    put8(s.h, kActor + 1, 7);  // odd type: table B's y gets 300 * (1 - 2)
    s.row(kCueA, 2, 0, 20, 1, 10, -20, 30);
    s.row(kCueB, 2, 0, 21, 2, -5, 1000, 7);
    s.row(kCueC, 2, 0, 22, 3, 1, 2, -3);
    s.slots = {60, 61, 12, 40};
    s.steps = {0};
    RunReport r = s.call();
    EXPECT_EQ(targets(r), (std::vector<u32>{kAllocate, kAllocate, kAllocate, kAllocate, kKeyframeStep}));
    ASSERT_EQ(s.allocs.size(), 4u);
    const Alloc want[4] = {
        {20, 1, 0, kPart14, 0x1F8003D0u, 0, 10, -20, 30},
        {17, 3, 0, kPart14, 0x1F8003D0u, 0, 150, 380, 0},
        {21, 2, 1365, kActor + 32, 0x1F8003D0u, 0, -5, 700, 7},
        {22, 3, 0, kPart14, 0x1F8003D0u, 0, 1, 2, -3},
    };
    for (u32 i = 0; i < 4; ++i) {
        const Alloc& a = s.allocs[i];
        const Alloc& w = want[i];
        EXPECT_EQ(std::vector<u32>({a.type, a.sub, a.rot, a.matrix, a.vec, a.last}),
                  std::vector<u32>({w.type, w.sub, w.rot, w.matrix, w.vec, w.last})) << i;
        EXPECT_EQ(std::vector<i32>({a.x, a.y, a.z}), std::vector<i32>({w.x, w.y, w.z})) << i;
    }
    EXPECT_EQ(get8(s.h, 0x800C3024u + 132 * 12 + 7), 2u);  // table B's slot
    EXPECT_EQ(get8(s.h, 0x800C3024u + 132 * 40 + 4), 2u);  // table C's slot
    EXPECT_EQ(s.h.read_word(0x1F800000u), 40u);
    EXPECT_EQ(get8(s.h, kActor + 135), 1u);
    EXPECT_EQ(get8(s.h, kActor + 190), 0u);
    EXPECT_EQ(get8(s.h, kActor + 191), 0u);
    EXPECT_EQ(get8(s.h, kActor + 140), 3u);
    EXPECT_EQ(get8(s.h, kActor + 189), 6u);  // the spawn's animation is kept
}

TEST(GameEnt28Spawn, TableBLiftAndRotationByVariant) {
    struct Case {
        u32 type, k;
        i32 y;
        u32 rot;
    } cases[] = {
        {1, 0, 300, 1365}, {1, 1, 0, 1365}, {1, 2, -300, 1365}, {1, 8, -2100, 0}, {2, 0, 0, 1365},
    };
    for (const Case& c : cases) {
        Spawn s(c.k + 2, 1);
        put8(s.h, kActor + 1, c.type);
        put8(s.h, kActor + 190, 17);
        s.row(kCueB, c.k, 17, 9, 0, 0, 0, 0);
        s.call();
        ASSERT_EQ(s.allocs.size(), 1u) << c.k;
        EXPECT_EQ(s.allocs[0].y, c.y) << c.type << " " << c.k;
        EXPECT_EQ(s.allocs[0].rot, c.rot) << c.k;
    }
}

TEST(GameEnt28Spawn, PlaysOnceThenKeepsSettingTheFlag) {
    Spawn s(3, 1);  // k = 1
    put8(s.h, kActor + 190, 4);
    s.row(kCueC, 1, 4, 3, 0, 0, 0, 0);
    s.slots = {0xFFFFFFFFu};  // no slot free: the guest still writes k below the table
    s.steps = {1};
    RunReport r = s.call();
    EXPECT_EQ(targets(r), (std::vector<u32>{kAllocate, kKeyframeStep}));
    EXPECT_EQ(s.h.read_word(0x1F800000u), 0xFFFFFFFFu);
    EXPECT_EQ(get8(s.h, 0x800C2FA4u), 1u);
    EXPECT_EQ(get8(s.h, kActor + 135), 2u);
    for (int i = 0; i < 2; ++i) {
        r = s.call();
        ASSERT_EQ(targets(r), std::vector<u32>{kFlagSet});
        EXPECT_THAT(r.calls[0].args, testing::ElementsAre(0x800C3008u, 41u, testing::_, testing::_));
    }
    for (u32 state : {6u, 255u}) {
        put8(s.h, kActor + 135, state);
        EXPECT_TRUE(s.call().calls.empty());
        EXPECT_EQ(get8(s.h, kActor + 135), state);
    }
}

TEST(GameEnt28Spawn, LoopVariantSpawnsEverySixthFrameSoundsEverySixteenthCallAndTurns) {
    Spawn s(5);  // k = 3
    put8(s.h, kActor + 190, 0);
    s.row(kCueA, 3, 0, 1, 1, 0, 0, 0);  // never read by this variant
    s.steps = {0, 1};
    RunReport r = s.call();
    EXPECT_EQ(targets(r), std::vector<u32>{kKeyframeStep});
    EXPECT_EQ(get8(s.h, kActor + 135), 3u);
    EXPECT_EQ(get8(s.h, kActor + 189), 23u);
    EXPECT_EQ(get8(s.h, kActor + 140), 3u);
    s.call();
    EXPECT_EQ(get8(s.h, kActor + 135), 4u);
    put16(s.h, kActor + 116, 65000);
    put16(s.h, kActor + 222, 100);
    // State 4 falls into state 5; the frame counter is held by the stub.
    std::vector<u32> sound_calls, spawn_calls;
    for (u32 call = 1; call <= 33; ++call) {
        put8(s.h, kActor + 190, call == 1 ? 0 : (call % 3 == 0 ? 12 : 7));
        s.allocs.clear();
        r = s.call();
        u32 sounds = 0;
        for (const GuestCall& c : r.calls) {
            if (c.target != kSound) continue;
            EXPECT_THAT(c.args, testing::ElementsAre(2u, sounds ? 31u : 30u, 0u, kActor + 52));
            ++sounds;
        }
        if (sounds) {
            EXPECT_EQ(sounds, 2u);
            sound_calls.push_back(call);
        }
        if (!s.allocs.empty()) {
            const Alloc& a = s.allocs[0];
            EXPECT_EQ(std::vector<u32>({a.type, a.sub, a.rot, a.matrix}), std::vector<u32>({12u, 0u, 0u, kPart14}));
            EXPECT_EQ(std::vector<i32>({a.x, a.y, a.z}), std::vector<i32>({540, 1260, 0}));
            spawn_calls.push_back(call);
        }
    }
    EXPECT_EQ(get8(s.h, kActor + 189), 20u);
    EXPECT_EQ(get8(s.h, kActor + 135), 5u);
    EXPECT_EQ(sound_calls, (std::vector<u32>{16, 32}));
    EXPECT_EQ(spawn_calls, (std::vector<u32>{1, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30, 33}));
    EXPECT_EQ(get16(s.h, kActor + 116), (65000u + 33u * 100u) & 0xFFFFu);
}

TEST(GameEnt28Spawn, EveryRowResumesItsBlock) {
    Spawn s(4);
    EXPECT_THAT(rows_missed(s.h, 0x800250BCu, 0x800255F8u), testing::IsEmpty());
}

}  // namespace
}  // namespace gent28test
