// The object pass, the per-slot update and placement with its sprite, and
// the mirrored drawing: call order, placement arithmetic, the flags, the
// screen offsets of both buffers, motion, the sprite record and its scale
// saturation, the depth limit, and the walk with the mirror on and off.
#include <algorithm>

#include "game_ent50_fixture.h"

namespace gent50test {
namespace {

constexpr u32 kPass = 0x8002248Cu, kUpdate = 0x8002267Cu, kMirror = 0x80022ECCu;
constexpr u32 kRoutineA = 0x80090000u, kRoutineB = 0x80090010u;
constexpr u32 kData = 0x80100000u, kRoom = 0x80110000u, kRefMatrix = 0x80104000u;

struct Scene {
    GuestHarness h;
    Geometry g;
    u32 s = slot_addr(20);
    std::vector<u32> routines;
    Scene(u32 flags, u32 enable = 8) {
        prepare_text(h);
        stub_geometry(h, g);
        // Type data: frame 0 is 16 x 24, part 0 at (40, 50) with pivot offsets 8, 12.
        build_type(h, 2, kData, {{0, 4, 16, 24}}, {{40, 50, 8, 12}}, {}, 0x7C81u, 0x0019u);
        set_current(h, 20);
        put_half(h, kUpdateEnable, enable);
        put_word(h, kHandlerTable + 4 * 3, kRoutineA);
        put_word(h, kHandlerTable + 4 * 4, kRoutineB);
        h.stub(kRoutineA, [this](CPUState&) { g.order.push_back(kRoutineA); });
        h.stub(kRoutineB, [this](CPUState&) { g.order.push_back(kRoutineB); });
        h.stub(kFnFrameStep, [this](CPUState&) { g.order.push_back(kFnFrameStep); });
        put_byte(h, s + kBeh, 3);
        put_byte(h, s + kBeh2, 4);
        put_byte(h, s + kMatMode, 1);
        put_byte(h, s + kSize, 16);
        put_half(h, s + kFlags, flags);
        put_byte(h, s + kVariant, 0x1D);
        put_word(h, s + kTypeRec, kData);
        put_word(h, s + kSeqCur, kData + 8);
        put_word(h, s + kFrameCur, kData + 12);
        put_word(h, s + kSrcMatrix, kRefMatrix);
        const u16 accel[3] = {1, 2, 3}, vel[3] = {10, 20, 30}, offset[3] = {100, 200, 300}, origin[3] = {1000, 2000, 3000};
        h.write_ram(s + kAccel, accel, 6);
        h.write_ram(s + kVel, vel, 6);
        h.write_ram(s + kLocal, offset, 6);
        h.write_ram(s + kBase, origin, 6);
        for (u32 k = 0; k < 5; ++k) put_word(h, kRefMatrix + 4 * k, 0x00010001u * (k + 1));
        for (u32 k = 0; k < 3; ++k) put_word(h, kRefMatrix + 20 + 4 * k, 10000u * (k + 1));
        put_half(h, kPlayerHeight, 0xFF80);
        // The room's view 1 with projection distance 256.
        put_word(h, kRoomData, kRoom);
        put_byte(h, kGameViewIndex, 1);
        put_word(h, kRoom + 188 + 44, 256);
        put_word(h, kViewZonePtr, 0x80112000u);
    }
};

TEST(GameEnt50Update, PlacesProjectsMovesAndSorts) {
    Scene sc(0x0043);
    run(sc.h, kUpdate);
    const std::vector<u32> want = {kRoutineA, kFnRotY, kFnRotVecS, kFnRotVecL, kFnSetTrans, kFnSetRot, kFnProject,
                                   kRoutineB, kFnFrameStep, kFnZone, kFnSortSprite};
    EXPECT_EQ(sc.g.order, want);
    // Offset + origin, turned by the identity, plus the copied translation.
    EXPECT_EQ(half(sc.h, sc.s + kWorld), 11100u);
    EXPECT_EQ(half(sc.h, sc.s + kWorld + 2), 22200u);
    EXPECT_EQ(half(sc.h, sc.s + kWorld + 4), 33300u & 0xFFFF);
    EXPECT_EQ(word(sc.h, sc.s + kTrans), 10000u);
    EXPECT_EQ(word(sc.h, sc.s + kMatrix), 0x00010001u);
    EXPECT_EQ(word(sc.h, sc.s + 80), 0x200u);
    EXPECT_EQ(half(sc.h, sc.s + kDepth), 0x800u);
    // Motion after the placement.
    EXPECT_EQ(half(sc.h, sc.s + kVel), 11u);
    EXPECT_EQ(half(sc.h, sc.s + kVelZ), 33u);
    EXPECT_EQ(half(sc.h, sc.s + kLocal), 111u);
    EXPECT_EQ(half(sc.h, sc.s + kLocal + 4), 333u);
    // The sprite: screen (256 - 160, 256 - 360), scale 16 * 256 * 256 * 16 / 0x801.
    ASSERT_EQ(sc.g.records.size(), 1u);
    const std::vector<u8>& r = sc.g.records[0];
    EXPECT_EQ(rec_half(r, 0) | (rec_half(r, 2) << 16), (1u << 22) | 0x40u);
    EXPECT_EQ(rec_half(r, 4), 96u);
    EXPECT_EQ(rec_half(r, 6), static_cast<u32>(-104 & 0xFFFF));
    EXPECT_EQ(rec_half(r, 8), 16u);
    EXPECT_EQ(rec_half(r, 10), 24u);
    EXPECT_EQ(rec_half(r, 12), 0x19u);
    EXPECT_EQ(r[14], 40u);
    EXPECT_EQ(r[15], 50u);
    EXPECT_EQ(rec_half(r, 16), 16u);
    EXPECT_EQ(rec_half(r, 18), (0x7C81u >> 6) + 3);
    EXPECT_EQ(rec_half(r, 24), 120u);
    EXPECT_EQ(rec_half(r, 26), 116u);
    EXPECT_EQ(rec_half(r, 28), 16u * 256 * 256 * 16 / 0x801);
    EXPECT_EQ(rec_half(r, 30), 16u * 256 * 256 * 16 / 0x801);
    EXPECT_EQ(sc.g.sorts[0].args[0], kSpriteRec);
    EXPECT_EQ(sc.g.sorts[0].args[1], kOtHeaders);
    EXPECT_EQ(sc.g.sorts[0].args[2], 0x20u);
    EXPECT_EQ(sc.g.sorts[0].ra, 0x80022EB0u);
    EXPECT_EQ(sc.h.cpu().gpr[SP], GuestHarness::kStackTop);
}

TEST(GameEnt50Update, FlagsAndEnable) {
    struct Case {
        u32 flags, enable, buffer, height;
        bool routines, placed, sorted;
        u32 screen_y;
    };
    const Case cases[] = {
        {0x0006, 8, 1, 0, true, true, true, 136},            // height forced to 0; buffer 1
        {0x000A, 8, 0, 0xFF80, true, true, true, 0xFF98},    // the player's height
        {0x000E, 8, 0, 0xFF80, true, true, true, 0xFF98},    // both: the player wins
        {0x8002, 8, 0, 22200, true, true, false, 0},         // not drawn
        {0x0002, 0, 0, 22200, false, true, true, 0xFF98},    // disabled: placed and drawn only
        {0x0000, 8, 0, 0, true, false, true, 0},             // not placed: no turn, no motion
    };
    for (const Case& c : cases) {
        Scene sc(c.flags, c.enable);
        put_byte(sc.h, kBufferIndex, c.buffer);
        sc.h.write_word(GuestHarness::kStackTop - 56 + 16, 0x00070005u);
        run(sc.h, kUpdate);
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.enable);
        const auto called = [&](u32 fn) { return std::count(sc.g.order.begin(), sc.g.order.end(), fn); };
        EXPECT_EQ(called(kRoutineA), c.routines ? 1 : 0);
        EXPECT_EQ(called(kRoutineB), c.routines ? 1 : 0);
        EXPECT_EQ(called(kFnProject), c.placed ? 1 : 0);
        EXPECT_EQ(called(kFnSortSprite), c.sorted ? 1 : 0);
        EXPECT_EQ(called(kFnZone), (c.flags & 0x8000) ? 0 : 1);
        if (c.placed) {
            EXPECT_EQ(half(sc.h, sc.s + kWorld + 2), c.height);
        }
        const bool moved = c.placed && c.enable;
        EXPECT_EQ(half(sc.h, sc.s + kLocal), moved ? 111u : 100u);
        if (c.sorted && c.placed) {
            EXPECT_EQ(rec_half(sc.g.records[0], 6), c.screen_y);
            EXPECT_EQ(sc.g.sorts[0].args[1], kOtHeaders + 20 * c.buffer);
        }
        if (c.sorted && !c.placed) {
            EXPECT_EQ(rec_half(sc.g.records[0], 4), 5u);  // the stack word as it was
            EXPECT_EQ(sc.g.sorts[0].args[2], 0u);          // depth fields still 0
        }
    }
}

TEST(GameEnt50Update, ScaleSaturationAndDepthLimit) {
    struct Case {
        u32 size, distance, depth;
        u32 scale;
        bool sorted;
    };
    const Case cases[] = {
        {16, 256, 0x200, 16u * 256 * 256 * 16 / 0x801, true},
        {255, 256, 0x010, 0x8000, true},      // at least 32768
        {16, static_cast<u32>(-256), 0x200, 0x8000, true},  // negative
        {0, 256, 0x200, 0, true},             // scale factor 0
        {16, 256, 0x3FFF, 16u * 256 * 256 * 16 / 0xFFFD, true},
    };
    for (const Case& c : cases) {
        Scene sc(0x0002);
        put_byte(sc.h, sc.s + kSize, c.size);
        put_word(sc.h, kRoom + 188 + 44, c.distance);
        sc.g.depth = c.depth;
        run(sc.h, kUpdate);
        SCOPED_TRACE(testing::Message() << c.size << " " << c.distance << " " << c.depth);
        ASSERT_EQ(sc.g.records.size(), c.sorted ? 1u : 0u);
        EXPECT_EQ(rec_half(sc.g.records[0], 28), c.scale);
        EXPECT_EQ(rec_half(sc.g.records[0], 30), c.scale);
        EXPECT_EQ(sc.g.sorts[0].args[2], c.depth >> 4);
    }
    {  // a depth value of 1024 x 16 or more (written by other code) is not sorted
        Scene sc(0x0000);
        put_word(sc.h, sc.s + 80, 0x4000);
        run(sc.h, kUpdate);
        EXPECT_TRUE(sc.g.records.empty());
        EXPECT_EQ(std::count(sc.g.order.begin(), sc.g.order.end(), kFnZone), 1);
    }
}

TEST(GameEnt50Mirror, DrawsTheReflection) {
    struct Case {
        u32 flags, mirror, zone;
        std::vector<u32> order;
    };
    const Case cases[] = {
        {0x0002, 1, 1, {kFnSetTrans, kFnSetRot, kFnProject, kFnMirrorTest, kFnZone, kFnSortSprite}},
        {0x0002, 0, 1, {kFnSetTrans, kFnSetRot, kFnProject, kFnMirrorTest}},
        {0x0002, 1, 0, {kFnSetTrans, kFnSetRot, kFnProject, kFnMirrorTest, kFnZone}},
        {0x8002, 1, 1, {kFnSetTrans, kFnSetRot, kFnProject}},
        // No projection: the caller's s4 (BaseMatrix's address) fails the depth test.
        {0x0000, 1, 1, {kFnMirrorTest, kFnZone}},
    };
    for (const Case& c : cases) {
        Scene sc(c.flags);
        sc.g.mirror = c.mirror;
        sc.g.zone = c.zone;
        sc.g.depth = 0x123;
        put_half(sc.h, sc.s + kWorld, 0xFFF0);
        put_word(sc.h, kGameFlags, 3);
        sc.h.cpu().gpr[S4] = kDefaultMatrix;
        sc.h.cpu().gpr[S5] = 0x44;
        const RunReport r = run(sc.h, kMirror);
        SCOPED_TRACE(testing::Message() << std::hex << c.flags << " " << c.mirror << " " << c.zone);
        EXPECT_EQ(sc.g.order, c.order);
        for (const GuestCall& g : r.calls) {
            if (g.target == kFnMirrorTest) {
                EXPECT_EQ(g.args[0], kRoom + 156 + 44);
                EXPECT_EQ(g.args[1], 1u);
            }
            if (g.target == kFnProject) {
                EXPECT_EQ(g.args[0], sc.s + kWorld);
            }
        }
        if (c.flags == 0x0002 && c.mirror && c.zone) {
            EXPECT_EQ(word(sc.h, GuestHarness::kStackTop - 72 + 24), 0xFFFFFFF0u);
            EXPECT_EQ(sc.g.sorts[0].args[2], 0x12u);
            EXPECT_EQ(sc.g.sorts[0].ra, 0x80023278u);
            EXPECT_EQ(rec_half(sc.g.records[0], 28), 16u * 256 * 256 * 16 / (0x123 * 4 + 1));
            EXPECT_EQ(word(sc.h, sc.s + 80), 0u);  // the slot's own depth is left alone
        }
        EXPECT_EQ(sc.h.cpu().gpr[S4], kDefaultMatrix);
        EXPECT_EQ(sc.h.cpu().gpr[S5], 0x44u);
        EXPECT_EQ(sc.h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

TEST(GameEnt50Pass, WalksSlotsWithAndWithoutMirror) {
    for (u32 mirror : {0u, 1u, 3u}) {
        GuestHarness h;
        prepare_text(h);
        put_byte(h, slot_addr(40) + kBeh, 1);
        put_byte(h, slot_addr(7) + kBeh, 2);
        put_word(h, kGameFlags, mirror);
        put_word(h, kRoomData, kRoom);
        put_byte(h, kGameViewIndex, 2);
        put_half(h, kMirrorPlane, 0x8123);
        put_half(h, kDefaultMatrix, 0x1000);
        for (u32 k = 1; k < 8; ++k) put_word(h, kDefaultMatrix + 4 * k, 0x100 * k);
        std::vector<std::pair<u32, u32>> seen;  // callee, CurrentObjectIndex
        std::vector<u32> a01;
        u32 negated = 0;
        for (u32 fn : {kFnUpdate, kFnMirrorView, kFnViewMatrix, kFnMirrorDraw}) {
            h.stub(fn, [&, fn](CPUState& c) {
                seen.emplace_back(fn, byte_at(h, kCurrentIndex));
                if (fn == kFnUpdate) {
                    a01.push_back(c.gpr[A0]);
                    a01.push_back(c.gpr[A1]);
                    EXPECT_EQ(c.gpr[S4], kDefaultMatrix);
                }
                if (fn == kFnMirrorView) {
                    EXPECT_EQ(c.gpr[A0], kRoom + 156 + 88);
                    EXPECT_EQ(c.gpr[A2], (mirror & 2) >> 1);
                    EXPECT_EQ(c.gpr[A3], 0x8123u);
                }
                if (fn == kFnMirrorDraw) {
                    EXPECT_EQ(c.gpr[S4], kDefaultMatrix);
                }
            });
        }
        h.stub(kFnCompose, [&](CPUState& c) {
            seen.emplace_back(kFnCompose, byte_at(h, kCurrentIndex));
            negated = half(h, kScratchMatrix);
            EXPECT_EQ(c.gpr[A0], kScratchMatrix);
            EXPECT_EQ(c.gpr[A1], kWorldScreen);
        });
        const RunReport r = run(h, kPass);
        SCOPED_TRACE(mirror);
        std::vector<std::pair<u32, u32>> want;
        for (u32 slot : {40u, 7u}) {
            want.emplace_back(kFnUpdate, slot);
            if (mirror & 1) {
                for (u32 fn : {kFnMirrorView, kFnViewMatrix, kFnCompose, kFnMirrorDraw, kFnViewMatrix})
                    want.emplace_back(fn, slot);
            }
        }
        EXPECT_EQ(seen, want);
        EXPECT_EQ(byte_at(h, kCurrentIndex), 0u);
        EXPECT_EQ(a01[0], 0x600u);
        EXPECT_EQ(a01[1], 0x700u);
        EXPECT_EQ(bytes_at(h, kScratchMatrix + 4, 28), bytes_at(h, kDefaultMatrix + 4, 28));
        if (mirror & 1) {
            EXPECT_EQ(negated, 0xF000u);
        }
        EXPECT_EQ(r.calls.size(), want.size());
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

}  // namespace
}  // namespace gent50test
