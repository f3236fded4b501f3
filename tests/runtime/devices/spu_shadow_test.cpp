// SPU shadow mix: the enable switch, the verifier's calibration and
// silence rules, and through the real mixer: a plain voice makes the
// shadow trusted; heavy reverb, which the shadow does not render, makes
// the verifier revert to the canonical mix with one message.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/spu_shadow.h"
#include "tests/runtime/devices/adpcm_test_util.h"

namespace {

constexpr u32 kBase = 0x1F801C00u;
constexpr u32 kWindow = 65536;  // samples per verifier evaluation

void w(u32 off, u16 v) { spu_write(kBase + off, v); }

struct SpuShadow : testing::Test {
    void SetUp() override {
        unsetenv("PSX_AUDIO_SHADOW");
        spu_shadow_set_enabled(1);
        g_psx_cyc_batch = 0;
        g_psx_cyc_local_acc = nullptr;
        psx_cycle_count = 0;
        spu_init();
        spu_catch_up();
        w(0x1AA, 0x8000);  // SPU on
        w(0x180, 0x3FFF);
        w(0x182, 0x3FFF);
        const std::vector<u8> bank = adpcm_test::sine_bank(8);
        ASSERT_EQ(spu_register_sample_bank(1, bank.data(), static_cast<u32>(bank.size())), 1);
    }
    void TearDown() override { spu_shadow_set_enabled(0); }
    // Notes of a quarter second with rests between them: the level moves,
    // so the verifier has an envelope to correlate.
    static void play(u32 windows, u32 mode) {
        const u16 regs[8] = {0x3FFF, 0x3FFF, 0x1000, 0, 0x000F, 0x1FC0, 0, 0};
        const u64 end = psx_cycle_count + 768ull * kWindow * windows;
        bool on = false;
        while (psx_cycle_count < end) {
            if (on) spu_private_voice_stop(1);
            else spu_private_voice_play(0, 1, regs, mode);
            on = !on;
            psx_cycle_count += 768ull * 11025;
            spu_catch_up();
            spu_output_flush();
        }
    }
    static SpuShadowInfo info() {
        SpuShadowInfo i;
        spu_shadow_get_info(&i);
        return i;
    }
};

TEST(SpuShadowSwitch, TheEnvironmentOverridesTheSettingByItsFirstCharacter) {
    struct Case {
        const char* value;
        int setting, expect;
    } cases[] = {{"yes", 0, 1}, {"no", 1, 0}, {"off", 0, 1}, {"", 1, 0}, {"True", 0, 1}, {"0", 1, 0}, {nullptr, 1, 1},
                 {nullptr, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "(unset)");
        if (c.value) setenv("PSX_AUDIO_SHADOW", c.value, 1);
        else unsetenv("PSX_AUDIO_SHADOW");
        spu_shadow_set_enabled(c.setting);
        EXPECT_EQ(spu_shadow_enabled(), c.expect);
    }
    unsetenv("PSX_AUDIO_SHADOW");
    spu_shadow_set_enabled(0);
}

TEST(SpuShadowVerifier, SilenceGivesNoVerdictAndATwiceLoudShadowIsCalibrated) {
    ShadowVerifier v;
    shadow_verifier_init(&v);
    for (u32 i = 0; i < 2 * kWindow; ++i) ASSERT_EQ(shadow_verifier_judge(&v, 0.001f, -0.001f, 0.5f, 0.5f), 0);
    EXPECT_FALSE(v.trusted);
    for (u32 win = 0; win < 3; ++win)
        for (u32 i = 0; i < kWindow; ++i) {
            const float level = 0.2f + 0.1f * std::sin(i / 3000.0f);
            const float x = level * ((i & 1) ? 1.0f : -1.0f);
            shadow_verifier_judge(&v, x, x, 2 * x, 2 * x);
        }
    EXPECT_TRUE(v.calibrated);
    EXPECT_NEAR(v.gain, 0.5f, 0.01f);
}

TEST_F(SpuShadow, APlainVoiceIsTrustedAndHeavyReverbRevertsToTheCanonicalMix) {
    play(2, 0);
    SpuShadowInfo i = info();
    EXPECT_EQ(i.enabled, 1u);
    EXPECT_EQ(i.trusted, 1u) << "correlation " << i.last_correlation << " level ratio " << i.last_level_ratio;
    EXPECT_NEAR(i.last_level_ratio, 1.0f, 0.1f);

    // Reverb: an echo a quarter second late (1,378 units of 8 bytes), fed by
    // the voice at full volume, that fills the rests between the notes.
    w(0x1A2, 0x8000);
    w(0x1C4, 0x7FFF);
    w(0x1C6, 0x7FFF);
    w(0x1D4, 0x1000);
    w(0x1D6, 0x2000);
    w(0x1D8, 0x1000 - 1378);
    w(0x1DA, 0x2000 - 1378);
    w(0x1FC, 0x7FFF);
    w(0x1FE, 0x7FFF);
    w(0x184, 0x7FFF);
    w(0x186, 0x7FFF);
    w(0x1AA, 0x8080);
    testing::internal::CaptureStderr();
    play(6, 2);
    const std::string err = testing::internal::GetCapturedStderr();
    i = info();
    EXPECT_EQ(i.trusted, 0u) << "correlation " << i.last_correlation << " level ratio " << i.last_level_ratio;
    EXPECT_EQ(i.degradations, 1u);
    EXPECT_NE(err.find("[spu_shadow] DEGRADED: reverting to canon SPU mix \xE2\x80\x94 shadow/canon correlation "),
              std::string::npos)
        << err;
    EXPECT_NE(std::string(i.reason).find("(driver variant or unsupported feature)"), std::string::npos);
    size_t n = 0;
    for (size_t p = err.find("DEGRADED"); p != std::string::npos; p = err.find("DEGRADED", p + 1)) ++n;
    EXPECT_EQ(n, 1u);
}

TEST_F(SpuShadow, TapsRecordEveryPlayingVoiceAndTheFooter) {
    const u16 regs[8] = {0x3FFF, 0x2000, 0x1000, 0, 0x000F, 0x1FC0, 0, 0};
    ASSERT_EQ(spu_private_voice_play(2, 1, regs, 0), 1);
    psx_cycle_count += 768ull * 100;
    spu_catch_up();
    ASSERT_EQ(spu_shadow_tap_count(), 100u);
    const SpuShadowTapFrame& f = spu_shadow_tap_buffer()[99];
    EXPECT_EQ(f.voice[26].valid, 1);
    EXPECT_EQ(f.voice[26].vol_l, 0x3FFF);
    EXPECT_EQ(f.voice[26].vol_r, 0x2000);
    EXPECT_EQ(f.voice[0].valid, 0);
    EXPECT_EQ(f.footer.spu_enabled, 1u);
    EXPECT_EQ(f.footer.main_l, 0x3FFF);
}

}  // namespace
