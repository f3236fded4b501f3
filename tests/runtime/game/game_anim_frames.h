// The three-part actor the animation integrations share: its keyframe
// data (rest offsets, five frame records, two animations), the keyframe
// rules and the hierarchy's matrix products computed on the test's side,
// and the twelve frames (a held key, plain keys, a blended start of a
// second animation with unwrapping, backwards play) with the hierarchy pass
// after every step. Each frame the part angles and root translation equal
// what the rules give, each local rotation lies within 3 of the exact
// rotation of its angles, and each world matrix is exactly its parent's
// world matrix composed with the part's local matrix.
#pragma once

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geom_fixture.h"
#include "runtime/core/compiled_unit.h"
#include "generated/game/units/game_item_frame.h"

namespace animframes {

using namespace geomtest;
using gitem::kCurrentActor;
using gitem::kPartBytes;

constexpr u32 kStep = 0x8002F7E4u, kTreePass = 0x800307A0u, kRestPose = 0x8002FD7Cu, kCarve = 0x80030000u;
constexpr u32 kActor = 0x80100000u, kKeyframes = 0x80102000u, kAnims = 0x80103000u;
constexpr u32 kWork = 0x80110000u;
constexpr u32 kParts = 3u, kFrameOff = 0x40u, kFrameBytes = 12u + 6u * kParts;
constexpr i16 kRest[3][3] = {{0, 0, 0}, {0, -300, 0}, {50, -200, 10}};
// FrameRecords: root position and the three parts' angles.
struct Frame {
    i16 root[3];
    i16 ang[3][3];
};
constexpr Frame kFrames[] = {
    {{0, 0, 0}, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
    {{10, -20, 30}, {{1024, 0, 0}, {0, 1024, 0}, {0, 0, 1024}}},
    {{20, -40, 60}, {{0, 2048, 0}, {1024, 1024, 0}, {0, 0, 0}}},
    {{30, -60, 90}, {{4000, 0, 100}, {0, 3072, 0}, {512, 0, 0}}},
    {{5, 201, 7}, {{100, 0, 4000}, {2048, 0, 0}, {0, 512, 1024}}},
};
// Animation 0: frames 1, 2, 3 (holds 2, 0, 1); animation 1: frames 4, 0.
struct Key {
    u16 frame, hold;
};
inline const std::vector<std::vector<Key>> kAnimKeys = {{{1, 2}, {2, 0}, {3, 1}}, {{4, 0}, {0, 0}}};

struct Pose {
    i32 ang[3][3] = {};
    i32 t[3] = {};
};

// The keyframe rules on the test's side.
struct Player {
    u32 anim = 0, key = 0, hold = 0, blend = 0;
    Pose pose;
    static i32 trunc12(i32 v) { return (v < 0 ? v + 4095 : v) >> 12; }
    u32 step(bool backwards, i32 s) {
        if (hold >= 2) {
            --hold;
            return 0;
        }
        const auto& keys = kAnimKeys[anim];
        const u32 count = static_cast<u32>(keys.size());
        const Key& k = keys[backwards ? count - 1 - key : key];
        const Frame& f = kFrames[k.frame];
        pose.t[0] = f.root[0];
        pose.t[2] = f.root[2];
        if (blend == 0) {
            pose.t[1] = f.root[1];
            for (u32 p = 0; p < kParts; ++p)
                for (u32 a = 0; a < 3; ++a) pose.ang[p][a] = f.ang[p][a];
        } else {
            const i32 r = static_cast<i32>(blend), q = 4096 / s, wo = s * r, wn = s * (q - r);
            pose.t[1] = trunc12(pose.t[1] * s * r) + trunc12(f.root[1] * s * (q - r));
            for (u32 p = 0; p < kParts; ++p)
                for (u32 a = 0; a < 3; ++a) {
                    i32 cur = pose.ang[p][a];
                    if (r == q - 1) {
                        const u32 d = static_cast<u32>(f.ang[p][a] - cur + 2048) & 0xFFFFu;
                        if (d > 4096) cur = static_cast<i16>((d & 0x8000u) ? cur - 4096 : cur + 4096);
                    }
                    const i32 v = ((cur * wo) >> 12) + ((f.ang[p][a] * wn) >> 12);
                    pose.ang[p][a] = std::clamp(v, -32768, 32767);
                }
            --blend;
        }
        hold = k.hold & 0xFFu;
        key = (key + 1) & 0xFFu;
        if (static_cast<i32>(count) - 1 < static_cast<i32>(key)) {
            key = 0;
            return 1;
        }
        return 0;
    }
};

struct Rot {
    double m[3][3];
};
inline Rot mul(const Rot& a, const Rot& b) {
    Rot r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}
inline void sc(i32 angle, double& s, double& c) {
    const u32 i = (angle < 0 ? 0u - static_cast<u32>(angle) : static_cast<u32>(angle)) & 0xFFFu;
    s = table_sin(static_cast<int>(i)) / 4096.0 * (angle < 0 ? -1 : 1);
    c = table_cos(static_cast<int>(i)) / 4096.0;
}
inline Rot rot_xyz(const i32 ang[3]) {
    double s, c;
    sc(ang[0], s, c);
    const Rot x{{{1, 0, 0}, {0, c, -s}, {0, s, c}}};
    sc(ang[1], s, c);
    const Rot y{{{c, 0, s}, {0, 1, 0}, {-s, 0, c}}};
    sc(ang[2], s, c);
    const Rot z{{{c, -s, 0}, {s, c, 0}, {0, 0, 1}}};
    return mul(mul(x, y), z);
}

inline i64 floordiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline Mat compose(const Mat& a, const Mat& b) {
    Mat c{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            i64 s = 0;
            for (int k = 0; k < 3; ++k) s += i64(a.m[3 * i + k]) * b.m[3 * k + j];
            c.m[3 * i + j] = static_cast<i16>(std::clamp<i64>(s >> 12, -32768, 32767));
        }
        i64 s = 0;
        for (int k = 0; k < 3; ++k) s += i64(a.m[3 * i + k]) * b.t[k];
        c.t[i] = static_cast<i32>(static_cast<u32>(floordiv(s, 4096)) + static_cast<u32>(a.t[i]));
    }
    return c;
}

inline u32 part(u32 i) { return kWork + kPartBytes * i; }

inline void put16(GuestHarness& h, u32 a, i32 v) {
    const u16 x = static_cast<u16>(v);
    h.write_ram(a, &x, 2);
}
inline void put8(GuestHarness& h, u32 a, u32 v) {
    const u8 x = static_cast<u8>(v);
    h.write_ram(a, &x, 1);
}

// The actor's keyframe data and animation table, its position, the
// identity matrix and the current-actor and work-area pointers.
inline void plant_actor(GuestHarness& h) {
    const u32 identity[8] = {0x1000, 0, 0x1000, 0, 0x1000, 0, 0, 0};
    h.write_ram(gitem::kIdentityMatrix, identity, sizeof identity);
    h.write_word(kCurrentActor, kActor);
    h.write_word(gitem::kWorkBufferPointer, kWork);
    // KeyframeData: tree at +0x20 (root child 1, part 1 child 2), frames.
    put16(h, kKeyframes + 0u, 0x20);
    put16(h, kKeyframes + 2u, kFrameOff);
    put16(h, kKeyframes + 4u, kParts);
    put16(h, kKeyframes + 6u, kFrameBytes);
    for (u32 p = 0; p < kParts; ++p)
        for (u32 a = 0; a < 3; ++a) put16(h, kKeyframes + 8u + 6u * p + 2u * a, kRest[p][a]);
    const u8 tree[16] = {1, 0, 12, 0, 1, 0, 13, 0, 0, 0, 14, 0, 1, 2, 0, 0};
    h.write_ram(kKeyframes + 0x20u, tree, sizeof tree);
    for (u32 f = 0; f < 5; ++f) {
        const u32 at = kKeyframes + kFrameOff + kFrameBytes * f;
        for (u32 a = 0; a < 3; ++a) put16(h, at + 2u * a, kFrames[f].root[a]);
        for (u32 p = 0; p < kParts; ++p)
            for (u32 a = 0; a < 3; ++a) put16(h, at + 12u + 6u * p + 2u * a, kFrames[f].ang[p][a]);
    }
    for (u32 n = 0; n < kAnimKeys.size(); ++n) {
        put16(h, kAnims + 4u * n, static_cast<i32>(kAnimKeys[n].size()));
        put16(h, kAnims + 4u * n + 2u, 0x10 + 0x10 * static_cast<i32>(n));
        for (u32 k = 0; k < kAnimKeys[n].size(); ++k) {
            put16(h, kAnims + 0x10u + 0x10u * n + 4u * k, kAnimKeys[n][k].frame);
            put16(h, kAnims + 0x12u + 0x10u * n + 4u * k, kAnimKeys[n][k].hold);
        }
    }
    h.write_word(kActor + gitem::kActKeyframes, kKeyframes);
    h.write_word(kActor + 52u, 100u);
    h.write_word(kActor + 56u, 200u);
    h.write_word(kActor + 60u, 300u);
}

// Twelve animation steps, each followed by the hierarchy pass, checked
// against the rules.
inline void run_twelve_frames(GuestHarness& h) {
    Player model;
    // Frames: animation 0 forwards (a held key), then animation 1 started
    // with a blend of three changes at step 0x400, then backwards.
    struct Plan {
        u32 start_anim;  // 0xFF: keep going
        u32 blend;
        bool backwards;
    } plan[12] = {{0, 0, false},    {0xFF, 0, false}, {0xFF, 0, false}, {0xFF, 0, false},
                  {0xFF, 0, false}, {1, 3, false},    {0xFF, 0, false}, {0xFF, 0, false},
                  {0, 0, true},     {0xFF, 0, true},  {0xFF, 0, true},  {0xFF, 0, true}};
    std::vector<u32> results, want_results;
    for (u32 frame = 0; frame < 12; ++frame) {
        const Plan& pl = plan[frame];
        if (pl.start_anim != 0xFF) {
            model.anim = pl.start_anim;
            model.key = model.hold = 0;
            model.blend = pl.blend;
            put8(h, kActor + gitem::kActAnim, pl.start_anim);
            put8(h, kActor + gitem::kActKey, 0);
            put8(h, kActor + gitem::kActHold, 0);
            put8(h, kActor + gitem::kActBlend, pl.blend);
        }
        const RunReport r = h.call(kStep, {pl.backwards ? 1u : 0u, kKeyframes, kAnims, 0x400});
        expect_returned(r);
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        results.push_back(h.cpu().gpr[2]);
        want_results.push_back(model.step(pl.backwards, 0x400));
        expect_returned(h.call(kTreePass, {0}));

        Mat parent_world = get(h, kActor + 32u);
        for (u32 a = 0; a < 3; ++a) EXPECT_EQ(parent_world.m[4 * a], 4096) << frame;
        for (u32 p = 0; p < kParts; ++p) {
            i16 ang[3];
            h.read_ram(part(p) + 4u, ang, sizeof ang);
            i32 ang32[3];
            for (u32 a = 0; a < 3; ++a) {
                EXPECT_EQ(ang[a], model.pose.ang[p][a]) << "frame " << frame << " part " << p << " axis " << a;
                ang32[a] = ang[a];
            }
            const Mat local = get(h, part(p) + 36u);
            const Rot want = rot_xyz(ang32);
            for (int i = 0; i < 3; ++i)
                for (int j = 0; j < 3; ++j)
                    EXPECT_LT(std::abs(local.m[3 * i + j] - 4096.0 * want.m[i][j]), 3.0) << frame << " " << p;
            const i32 t_want[3] = {p ? kRest[p][0] : model.pose.t[0], p ? kRest[p][1] : model.pose.t[1],
                                   p ? kRest[p][2] : model.pose.t[2]};
            for (u32 a = 0; a < 3; ++a) EXPECT_EQ(local.t[a], t_want[a]) << frame << " " << p;
            const Mat world = get(h, part(p) + 68u);
            const Mat expect = compose(parent_world, local);
            for (int e = 0; e < 9; ++e) EXPECT_EQ(world.m[e], expect.m[e]) << frame << " " << p << " " << e;
            for (int a = 0; a < 3; ++a) EXPECT_EQ(world.t[a], expect.t[a]) << frame << " " << p << " " << a;
            parent_world = world;
        }
    }
    EXPECT_EQ(results, want_results);
    EXPECT_THAT(results, testing::Contains(1u));
}

}  // namespace animframes
