// Motion capture for in-between passes: tags and pairing across frames,
// spherical blending of rotations (reflections included), wrapped angles
// and the kinds that write back only part of a value.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/core/render_motion.h"

namespace {

constexpr u32 k_base = 0x80040000u;

class RenderMotion : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static std::vector<u8> rom(PSX_ROM_SIZE, 0);
        ASSERT_EQ(memory_init_with_rom(rom.data(), PSX_ROM_SIZE), 1);
    }
    void SetUp() override { set = psx_motion_set_create(16); }
    void TearDown() override { psx_motion_set_destroy(set); }
    PSXMotionSet* set = nullptr;

    static void put_rotation(u32 a, double angle, bool reflect = false) {
        const double c = std::cos(angle) * 4096, s = std::sin(angle) * 4096;
        const i32 m[9] = {static_cast<i32>(std::lround(c)), static_cast<i32>(std::lround(-s)), 0,
                          static_cast<i32>(std::lround(s)), static_cast<i32>(std::lround(c)), 0,
                          0, 0, reflect ? -4096 : 4096};
        for (int k = 0; k < 9; ++k) psx_host_write_half(a + 2 * k, static_cast<u16>(m[k]));
    }
    static i16 half(u32 a) { return static_cast<i16>(psx_read_half(a)); }
    // Records one frame of the given kind at k_base.
    void frame(u32 id, u32 kind) {
        psx_motion_begin(set, id);
        ASSERT_EQ(psx_motion_track(set, kind, k_base, 7), 1);
    }
};

TEST_F(RenderMotion, IdentityIsFnv1aOfTwelveBytes) {
    u32 h = 0x811C9DC5u;
    for (int i = 0; i < 12; ++i) h *= 0x01000193u;
    EXPECT_EQ(psx_motion_identity(0, 0, 0), h);
    EXPECT_NE(psx_motion_identity(1, 0, 0), h);
    EXPECT_EQ(psx_motion_set_create(0), nullptr);
}

TEST_F(RenderMotion, PairsWordsAcrossFramesAndKeepsTheLastRecording) {
    psx_host_write_word(k_base, 100);
    psx_motion_begin(set, 1);
    psx_motion_track(set, PSX_MOTION_WORD, k_base, 7);
    psx_host_write_word(k_base, 200);
    psx_motion_begin(set, 2);
    psx_motion_track(set, PSX_MOTION_WORD, k_base, 7);
    psx_host_write_word(k_base, 300);
    psx_motion_track(set, PSX_MOTION_WORD, k_base, 7);  // the later value counts
    PSXMotionStats st{};
    ASSERT_EQ(psx_motion_prepare(set, nullptr, &st), 1u);
    EXPECT_EQ(st.entries, 1u);
    EXPECT_EQ(st.frame_gap, 1u);
    PSXMotionMatrix out{};
    EXPECT_EQ(psx_motion_blend_at(set, PSX_MOTION_WORD, k_base, 0.25, &out), 1);
    EXPECT_EQ(reinterpret_cast<const i32*>(&out)[0], 150);
    EXPECT_EQ(psx_motion_blend_at(set, PSX_MOTION_WORD, k_base + 4, 0.25, &out), -1);
    psx_motion_apply(set, 0.5);
    EXPECT_EQ(psx_read_word(k_base), 200u);
    // A limit of 50 per frame rejects the jump of 200.
    const PSXMotionLimits tight{50.0, 0.0};
    EXPECT_EQ(psx_motion_prepare(set, &tight, &st), 0u);
    EXPECT_EQ(st.rejected, 1u);
}

TEST_F(RenderMotion, GapsOutsideOneToEightLeaveEverythingUnmatched) {
    for (u32 gap : {0u, 9u}) {
        psx_motion_invalidate(set);
        frame(10, PSX_MOTION_WORD);
        frame(10 + gap, PSX_MOTION_WORD);
        PSXMotionStats st{};
        EXPECT_EQ(psx_motion_prepare(set, nullptr, &st), 0u) << gap;
        EXPECT_EQ(st.unmatched, 1u) << gap;
    }
}

TEST_F(RenderMotion, RotationsBlendOnTheSphere) {
    const double quarter = std::acos(-1.0) / 2;
    put_rotation(k_base, 0.0);
    frame(1, PSX_MOTION_ROTATION);
    put_rotation(k_base, quarter);
    frame(2, PSX_MOTION_ROTATION);
    ASSERT_EQ(psx_motion_prepare(set, nullptr, nullptr), 1u);
    psx_motion_apply(set, 0.5);
    EXPECT_EQ(half(k_base + 0), 2896);   // cos 45 degrees in 4.12
    EXPECT_EQ(half(k_base + 6), 2896);   // sin 45 degrees
    EXPECT_EQ(half(k_base + 2), -2896);
    EXPECT_EQ(half(k_base + 16), 4096);
    const PSXMotionLimits narrow{0.0, 1.0};  // 90 degrees is 1.571 radians
    PSXMotionStats st{};
    EXPECT_EQ(psx_motion_prepare(set, &narrow, &st), 0u);
    EXPECT_EQ(st.rejected, 1u);
}

TEST_F(RenderMotion, ReflectionsBlendAndMixedPairsAreRejected) {
    const double quarter = std::acos(-1.0) / 2;
    put_rotation(k_base, 0.0, true);
    frame(1, PSX_MOTION_ROTATION);
    put_rotation(k_base, quarter, true);
    frame(2, PSX_MOTION_ROTATION);
    ASSERT_EQ(psx_motion_prepare(set, nullptr, nullptr), 1u);
    psx_motion_apply(set, 0.5);
    EXPECT_EQ(half(k_base + 0), 2896);
    EXPECT_EQ(half(k_base + 16), -4096);  // the third row negated back
    put_rotation(k_base, quarter, false);
    frame(3, PSX_MOTION_ROTATION);
    PSXMotionStats st{};
    EXPECT_EQ(psx_motion_prepare(set, nullptr, &st), 0u);
    EXPECT_EQ(st.rejected, 1u);
}

TEST_F(RenderMotion, AnglesTakeTheShortWayAndWrap) {
    for (int i = 0; i < 3; ++i) psx_host_write_half(k_base + 2 * i, 4000);
    frame(1, PSX_MOTION_ANGLES);
    for (int i = 0; i < 3; ++i) psx_host_write_half(k_base + 2 * i, 100);
    frame(2, PSX_MOTION_ANGLES);
    ASSERT_EQ(psx_motion_prepare(set, nullptr, nullptr), 1u);
    PSXMotionMatrix out{};
    ASSERT_EQ(psx_motion_blend_at(set, PSX_MOTION_ANGLES, k_base, 0.5, &out), 1);
    EXPECT_EQ(reinterpret_cast<const i32*>(&out)[0], 4098);
    psx_motion_apply(set, 0.5);
    EXPECT_EQ(psx_read_half(k_base), 2u);
}

TEST_F(RenderMotion, TranslationKindKeepsTheRotationInMemory) {
    PSXMotionMatrix m{};
    m.rotation[0] = m.rotation[4] = m.rotation[8] = 4096;
    m.translation[0] = 0;
    psx_motion_write_matrix(k_base, &m, 1);
    frame(1, PSX_MOTION_TRANSLATION);
    m.translation[0] = 100;
    m.rotation[0] = 1234;  // not a rotation any more: untouched by this kind
    psx_motion_write_matrix(k_base, &m, 1);
    frame(2, PSX_MOTION_TRANSLATION);
    ASSERT_EQ(psx_motion_prepare(set, nullptr, nullptr), 1u);
    psx_host_write_half(k_base, 777);
    psx_motion_apply(set, 0.25);
    EXPECT_EQ(psx_read_word(k_base + 20), 25u);
    EXPECT_EQ(half(k_base), 777);
}

TEST_F(RenderMotion, BlendMatrixCopiesTheTargetWhenRefused) {
    PSXMotionMatrix a{}, b{}, out{};
    a.rotation[0] = a.rotation[4] = a.rotation[8] = 4096;
    b.rotation[0] = 4096;
    b.rotation[4] = b.rotation[8] = -4096;  // half a turn about x
    b.translation[1] = 40;
    EXPECT_EQ(psx_motion_blend_matrix(&a, &b, 0.5, 1.2, &out), 0);
    EXPECT_EQ(out.rotation[4], -4096);
    EXPECT_EQ(out.translation[1], 40);
    b.rotation[4] = b.rotation[8] = 4096;
    ASSERT_EQ(psx_motion_blend_matrix(&a, &b, 0.5, 1.2, &out), 1);
    EXPECT_EQ(out.translation[1], 20);
    EXPECT_EQ(out.rotation[0], 4096);
}

}  // namespace
