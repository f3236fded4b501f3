// Mod-facing setters, OSD and volume, the audio pump's gain steps, the
// speed decisions, the diagnostic rings and the host frame itself (headless
// and with the display off).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "frontend/audio/audio_output.h"
#include "frontend/frame_speed.h"
#include "frontend/host_frame.h"
#include "frontend/mod_setters.h"
#include "frontend/netplay_present.h"
#include "frontend/osd.h"
#include "frontend/present_cadence.h"
#include "frontend/present_diag.h"
#include "frontend/presenter.h"
#include "frontend/savestate_hooks.h"
#include "runtime/gpu/gpu.h"

TEST(ModSetters, ValidateTheirArguments) {
    struct Case {
        int (*call)(unsigned, unsigned);
        unsigned a, b;
        int ok;
    } cases[] = {
        {psx_mod_set_fixed_display_aspect, 4, 3, 1},
        {psx_mod_set_fixed_display_aspect, 5, 4, 0},
        {psx_mod_set_fixed_display_aspect, 99, 99, 0},
        {psx_mod_set_fixed_display_aspect, 0, 1, 0},
        {psx_mod_set_adaptive_display_aspect, 0, 0, 1},
        {psx_mod_set_adaptive_display_aspect, 0, 9, 0},
        {psx_mod_set_disc_speed, 4, 0, 1},
        {psx_mod_set_disc_speed, 0, 0, 0},
        {psx_mod_set_disc_speed, 0, 256, 1},
        {psx_mod_set_load_acceleration, 1025, 0, 0},
        {psx_mod_set_controller_mode_override, 1, 2, 1},
        {psx_mod_set_controller_mode_override, 2, 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.call(c.a, c.b), c.ok) << c.a << ":" << c.b;
    EXPECT_EQ(psx_mod_set_disc_speed(4, 0), 1);
    EXPECT_EQ(g_mod_disc_instant_rate, -1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(psx_mod_set_fixed_display_aspect(5, 4), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "corvane: mod rejected invalid display aspect 5:4\n");
    g_video_aspect_num = 4;
    g_video_aspect_den = 3;
    g_ws_adaptive_view = false;
}

TEST(ModSetters, NativeVblankRateAndVsync) {
    const double guest = g_guest_frame_period_ms;
    g_video_vsync = 1;
    EXPECT_EQ(psx_mod_set_native_vblank_rate(60), 1);
    EXPECT_EQ(g_video_vsync, 1);
    EXPECT_EQ(psx_mod_set_native_vblank_rate(61), 1);
    EXPECT_EQ(g_video_vsync, 0);
    EXPECT_EQ(psx_mod_set_native_vblank_rate(59), 0);
    EXPECT_EQ(psx_mod_set_native_vblank_rate(1001), 0);
    EXPECT_EQ(psx_mod_set_native_vblank_rate(0), 1);
    EXPECT_EQ(g_frame_period_ms, 0.0);
    g_mod_native_vblank_rate = false;
    g_guest_frame_period_ms = g_frame_period_ms = guest;
    g_video_vsync = 1;
}

TEST(ModSetters, RumbleScanlinesBlendAndStackProfile) {
    EXPECT_EQ(psx_mod_set_host_rumble(1, 1, 300), 1);
    EXPECT_EQ(g_mod_rumble[1].strength, 255);
    EXPECT_EQ(psx_mod_set_host_rumble(2, 1, 10), 0);
    g_mod_rumble[1] = ModRumble{};
    g_video_scanline_strength = 0.5f;
    psx_video_set_scanlines(1, 1.5f);
    float s = 0.0f;
    EXPECT_EQ(psx_video_get_scanlines(&s), 1);
    EXPECT_FLOAT_EQ(s, 0.5f);
    testing::internal::CaptureStdout();
    EXPECT_EQ(psx_mod_set_frame_interpolation_blend(1), 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "corvane: frame-interpolation blend = motion-adaptive clarity\n");
    // The JSON never runs past the buffer.
    g_stack_prof_seq = 600;
    char small[64];
    const int n = stack_profile_json(small, sizeof small);
    EXPECT_LT(n, static_cast<int>(sizeof small));
    EXPECT_EQ(std::string(small).substr(0, 8), "{\"now\":{");
    g_stack_prof_seq = 0;
}

TEST(Osd, VolumeClampsAndRewindStripGeometry) {
    host_volume_set(98);
    host_volume_adjust(5);
    EXPECT_EQ(host_volume_get(), 100);
    host_volume_set(3);
    host_volume_adjust(-5);
    EXPECT_EQ(host_volume_get(), 0);
    host_volume_set(150);
    EXPECT_EQ(host_volume_get(), 100);
    int32_t d = 0, y = 0;
    osd_rewind_strip_geometry(64, 720, 0.0f, &d, &y);
    EXPECT_EQ(d, 96);
    EXPECT_EQ(y, 720);
    osd_rewind_strip_geometry(64, 720, 1.0f, &d, &y);
    EXPECT_EQ(y, 624);
    uint32_t* px = reinterpret_cast<uint32_t*>(1);
    int32_t w = 5;
    EXPECT_EQ(host_osd_image(&px, &w, nullptr), 0);
    EXPECT_EQ(px, nullptr);
    EXPECT_EQ(w, 0);
}

TEST(AudioPump, FadeInIsContinuousAcrossPumpsAndVolumeTruncates) {
    std::vector<int16_t> all;
    int32_t left = 1764;
    for (int pump = 0; pump < 3; ++pump) {
        std::vector<int16_t> f(735 * 2, 10000);
        audio_apply_fadein_and_volume(f.data(), 735, &left, 100);
        all.insert(all.end(), f.begin(), f.end());
    }
    EXPECT_EQ(left, 0);
    EXPECT_EQ(all[0], 0);
    for (size_t i = 2; i < 1764 * 2; i += 2) EXPECT_GE(all[i], all[i - 2]) << i / 2;  // no step back at 735, 1470
    EXPECT_EQ(all[1763 * 2], static_cast<int16_t>(10000.0f * (1.0f - 1.0f / 1764.0f)));
    EXPECT_EQ(all[1764 * 2], 10000);
    int16_t v[4] = {-3, 3, 7, -32768};
    int32_t none = 0;
    audio_apply_fadein_and_volume(v, 2, &none, 50);
    EXPECT_EQ(v[0], -1);
    EXPECT_EQ(v[1], 1);
    EXPECT_EQ(v[2], 3);
    EXPECT_EQ(v[3], -16384);
    int16_t w[2] = {1234, -1234};
    audio_apply_fadein_and_volume(w, 1, &none, 100);
    EXPECT_EQ(w[0], 1234);
}

TEST(AudioPump, LegacyModeIsReadOnce) {
    struct Case {
        const char* value;  // null: unset
        bool legacy;
    } cases[] = {{nullptr, false}, {"", false}, {"0", false}, {"0yes", false}, {"1", true}, {"yes", true}};
    for (const Case& c : cases) {
        if (c.value) setenv("CORVANE_AUDIO_LEGACY", c.value, 1);
        else unsetenv("CORVANE_AUDIO_LEGACY");
        audio_output_reset_for_tests();
        EXPECT_EQ(audio_legacy_mode(), c.legacy) << (c.value ? c.value : "(unset)");
        setenv("CORVANE_AUDIO_LEGACY", c.legacy ? "0" : "1", 1);
        EXPECT_EQ(audio_legacy_mode(), c.legacy);  // cached
    }
    unsetenv("CORVANE_AUDIO_LEGACY");
    audio_output_reset_for_tests();
}

TEST(AudioPump, StateLoadMakesTheNextPumpDropPendingOutput) {
    psx_frontend_on_savestate_loaded();
    EXPECT_TRUE(g_audio_cycle_resync);
    sdl_audio_pump(false);
    EXPECT_FALSE(g_audio_cycle_resync);
    EXPECT_EQ(g_audio_unmute_resync, 1);
    g_audio_unmute_resync = 0;
    host_frame_reset_for_tests();
}

TEST(FrameSpeed, FastForwardMultiplier) {
    struct Case {
        const char* text;
        int m;
    } cases[] = {{nullptr, 4}, {"", 4}, {"1", 4}, {"17", 4}, {"05", 5}, {"0", -1}, {"max", -1},
                 {"MAX", -1}, {"16", 16}, {"2", 2}, {"3x", 4}, {"-2", 4}, {"00", 4}};
    for (const Case& c : cases) EXPECT_EQ(fast_forward_multiplier_parse(c.text), c.m) << (c.text ? c.text : "null");
}

TEST(FrameSpeed, FastForwardSkipsEveryOtherPresent) {
    frame_speed_reset_for_tests();
    setenv("PSX_FAST_FORWARD_SPEED", "1", 1);  // falls back to 4: one present in 2
    const double period = g_frame_period_ms;
    g_frame_period_ms = 0.0;                   // no waiting in a test
    std::vector<bool> skips;
    for (int i = 0; i < 4; ++i) {
        bool paced = false;
        skips.push_back(fast_forward_tick(true, &paced));
        EXPECT_TRUE(paced);
    }
    EXPECT_EQ(skips, (std::vector<bool>{true, false, true, false}));
    bool paced = false;
    EXPECT_FALSE(fast_forward_tick(false, &paced));
    EXPECT_FALSE(paced);
    g_frame_period_ms = period;
    unsetenv("PSX_FAST_FORWARD_SPEED");
    frame_speed_reset_for_tests();
}

TEST(HostFrame, DirectShortcutClaims) {
    struct Case {
        int code;
        uint32_t claimed;
    } cases[] = {{1000, 0}, {1003, 0}, {1001, 1}, {1008, 8}, {999, 0}};
    for (const Case& c : cases) {
        host_frame_reset_for_tests();
        const int codes[4] = {0, c.code, 0, 0};
        host_frame_update_shortcut_claims(0xFFFFFFFFu, codes, 0x2u, true);
        EXPECT_EQ(g_p1_claimed_buttons, c.claimed) << c.code;
    }
    // Not allowed by a mod: never claimed.
    host_frame_reset_for_tests();
    const int codes[4] = {1001, 1001, 1001, 1001};
    host_frame_update_shortcut_claims(1, codes, 0, true);
    EXPECT_EQ(g_p1_claimed_buttons, 0u);
    host_frame_reset_for_tests();
}

TEST(Diagnostics, RingsKeepTheirNewestRecords) {
    present_diag_reset_for_tests();
    for (int i = 0; i < 5000; ++i) present_ring_commit(PRESENT_NORMAL, 320, 240, 320);
    PresentRecord r{};
    EXPECT_FALSE(present_ring_get(903, &r));
    EXPECT_TRUE(present_ring_get(904, &r));
    EXPECT_TRUE(present_ring_get(4999, &r));
    EXPECT_FALSE(present_ring_get(5000, &r));
    for (int i = 0; i < 3; ++i) load_transition_note(false, true, false, 1);
    EXPECT_EQ(load_transition_total(), 1u);
    for (int i = 0; i < 4; ++i) load_transition_note(i % 2 == 0, true, false, 1);
    EXPECT_EQ(load_transition_total(), 5u);
    uint32_t gaps[2] = {30, 5};
    uint32_t p95 = 0, max = 0;
    present_gap_p95_max(gaps, 2, &p95, &max);
    EXPECT_EQ(p95, 5u);
    EXPECT_EQ(max, 30u);
    present_diag_reset_for_tests();
}

TEST(NetplayPresent, CropAndHoldInterval) {
    std::vector<uint32_t> img(641 * 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 641; ++c) img[r * 641 + c] = static_cast<uint32_t>(r * 1000 + c);
    std::vector<uint32_t> right = img;
    int w = 641;
    ASSERT_TRUE(crop_image_to_half(right.data(), &w, 2, 1));
    EXPECT_EQ(w, 320);
    EXPECT_EQ(right[0], 321u);
    EXPECT_EQ(right[319], 640u);
    EXPECT_EQ(right[320], 1321u);
    w = 641;
    ASSERT_TRUE(crop_image_to_half(img.data(), &w, 2, 0));
    EXPECT_EQ(img[319], 319u);
    EXPECT_EQ(img[320], 1000u);
    EXPECT_EQ(netplay_hold_interval_ms(16.68), 17);
    EXPECT_EQ(netplay_hold_interval_ms(40.0), 33);
    EXPECT_EQ(netplay_hold_interval_ms(0.0), 8);
}

TEST(SavestateHooks, ResultTexts) {
    char text[64];
    savestate_notify_text(0, 2, 1, text, sizeof text);
    EXPECT_STREQ(text, "Saved slot 3");
    savestate_notify_text(1, 0, 0, text, sizeof text);
    EXPECT_STREQ(text, "Load failed slot 1");
}

TEST(HostFrame, HeadlessNeverPresents) {
    const bool headless = g_headless;
    g_headless = true;
    present_diag_reset_for_tests();
    const uint32_t frames = s_frame_count;
    for (int i = 0; i < 3; ++i) {
        VBlankFrameResult r{};
        sdl_vblank_present_body(&r);
        EXPECT_EQ(r.skip_present, 1);
        EXPECT_EQ(r.barrier_arg, -1);
    }
    EXPECT_EQ(s_frame_count, frames + 3);
    EXPECT_EQ(present_ring_total(), 0u);
    g_headless = headless;
}

TEST(HostFrame, DisplayOffShowsOneBlankFrameAndOneMoreAfterALoad) {
    const bool headless = g_headless;
    const double period = g_frame_period_ms;
    g_headless = false;
    g_frame_period_ms = 0.0;
    gpu_init();
    host_frame_reset_for_tests();
    present_diag_reset_for_tests();
    GpuDisplayInfo d{};
    gpu_get_display_info(&d);
    ASSERT_TRUE(d.disabled);
    VBlankFrameResult r{};
    sdl_vblank_present_body(&r);
    EXPECT_TRUE(host_frame_disabled_frame_presented());
    sdl_vblank_present_body(&r);
    EXPECT_EQ(present_ring_total(), 2u);  // each frame is recorded as blank
    PresentRecord rec{};
    ASSERT_TRUE(present_ring_get(1, &rec));
    EXPECT_EQ(rec.kind, PRESENT_BLANK);
    EXPECT_EQ(rec.presented_width, 0);
    psx_frontend_on_savestate_loaded();
    EXPECT_TRUE(host_frame_force_present_pending());
    sdl_vblank_present_body(&r);
    EXPECT_FALSE(host_frame_force_present_pending());
    EXPECT_TRUE(host_frame_disabled_frame_presented());
    g_headless = headless;
    g_frame_period_ms = period;
    g_audio_cycle_resync = false;
    g_audio_unmute_resync = 0;
    host_frame_reset_for_tests();
    present_diag_reset_for_tests();
}

TEST(Diagnostics, PerfSettingsParse) {
    struct Interval {
        const char* text;
        bool ok;
        uint32_t ms;
    } intervals[] = {{"100", true, 250}, {"10000000", true, 600000}, {"2000", true, 2000},
                     {"12ab", false, 5000}, {"", false, 5000}, {"-5", false, 5000}};
    for (const Interval& c : intervals) {
        uint32_t ms = 5000;
        testing::internal::CaptureStderr();
        EXPECT_EQ(runtime_perf_parse_interval(c.text, &ms), c.ok) << c.text;
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ms, c.ms) << c.text;
        EXPECT_EQ(err.empty(), c.ok) << c.text;
    }
    struct Window {
        const char* text;
        bool ok;
    } windows[] = {{"100:400", true}, {"0:10", false}, {"5:5", false}, {"100", false}, {"1:2x", false}};
    for (const Window& c : windows) {
        uint64_t a = 0, b = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(runtime_perf_parse_bench_window(c.text, &a, &b), c.ok) << c.text;
        testing::internal::GetCapturedStderr();
    }
}

TEST(FrameSpeed, TurboStartsOnTheFourthLoadingFrameAndHoldsForTheReleaseFrames) {
    frame_speed_reset_for_tests();
    uint16_t run = 0;
    std::vector<bool> turbo;
    for (int i = 0; i < 4; ++i) turbo.push_back(turbo_load_step(true, true, &run));
    EXPECT_EQ(turbo, (std::vector<bool>{false, false, false, true}));
    EXPECT_EQ(run, 4);
    int released = 0;
    while (turbo_load_step(false, true, &run)) ++released;
    EXPECT_EQ(released, g_turbo_load_release_frames);
    EXPECT_EQ(run, 0);
    EXPECT_FALSE(turbo_load_step(true, false, &run));  // not allowed: counting restarts
    EXPECT_FALSE(turbo_load_step(true, true, &run));
    frame_speed_reset_for_tests();
}

TEST(FrameSpeed, MovieWithXaKeepsSkippingAfterItsLastPicture) {
    frame_speed_reset_for_tests();
    // Four skipping frames, the last picture's own included: the hold counts down from 4.
    EXPECT_TRUE(movie_skip_step(true, true));
    std::vector<bool> after;
    for (int i = 0; i < 5; ++i) after.push_back(movie_skip_step(false, true));
    EXPECT_EQ(after, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_FALSE(movie_skip_step(true, false));  // without XA, and without the no-XA switch
    frame_speed_reset_for_tests();
}

TEST(FrameSpeed, RumbleSendsOneStopAndNothingWhileIdle) {
    frame_speed_reset_for_tests();
    RumbleCommand c{};
    rumble_slot_step(1, 0, 200, true, &c);
    EXPECT_TRUE(c.send);
    EXPECT_EQ(c.low, 200 * 0x101);
    EXPECT_EQ(c.high, 0);
    EXPECT_EQ(c.duration_ms, 100u);
    rumble_slot_step(1, 0, 200, true, &c);  // active rumble is re-sent every frame
    EXPECT_TRUE(c.send);
    EXPECT_TRUE(rumble_slot_step(1, 0, 0, true, &c));
    EXPECT_TRUE(c.send);
    EXPECT_EQ(c.duration_ms, 0u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(rumble_slot_step(1, 0, 0, true, &c));
        EXPECT_FALSE(c.send);
    }
    rumble_slot_step(2, 5, 0, true, &c);
    EXPECT_EQ(c.high, 0xFFFF);
    rumble_slot_step(2, 5, 0, false, &c);  // no gamepad: nothing to send
    EXPECT_FALSE(c.send);
    frame_speed_reset_for_tests();
}
