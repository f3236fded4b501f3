// Render passes on the OpenGL renderer: a stereo-eye pass that stores to RAM
// and fills VRAM inside and outside its rectangle leaves RAM, the CPU VRAM
// image, the 1x raw mirror and the high-resolution surface bit-identical
// (compared by dumps); a device read aborts and rolls back; refusals carry
// their reasons; an in-between pass adds its picture to the generation; the
// planner places in-between frames at the present times; a published stereo
// pair is dumped as PNG files.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "render/gl/gl_api.h"
#include "render/gl/gl_diag.h"
#include "render/gl/gl_display.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_render_pass.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_state.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/core/mmio.h"
#include "runtime/core/render_pass.h"
#include "runtime/core/render_pass_mods.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

constexpr int k_scale = 2;
constexpr u16 k_rx = 112, k_ry = 50, k_rw = 64, k_rh = 48;

struct Dump {
    std::vector<u8> ram;
    std::vector<u16> cpu_vram;
    std::vector<u16> raw;
    std::vector<u32> hr;
};

Dump dump() {
    Dump d;
    d.ram.assign(memory_get_ram_ptr(), memory_get_ram_ptr() + memory_get_ram_bytes());
    gl_renderer_flush_cpu_uploads();
    d.cpu_vram.assign(g_gl.vram, g_gl.vram + GL_VRAM_W * GL_VRAM_H);
    d.raw.resize(GL_VRAM_W * GL_VRAM_H);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.raw_fbo);
    p_glReadPixels(0, 0, GL_VRAM_W, GL_VRAM_H, GL_RED_INTEGER, GL_UNSIGNED_SHORT, d.raw.data());
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    d.hr.resize(static_cast<std::size_t>(GL_VRAM_W) * GL_VRAM_H * k_scale * k_scale);
    EXPECT_EQ(gl_renderer_read_surface(0, 0, GL_VRAM_W, GL_VRAM_H, d.hr.data()), 1);
    return d;
}

void fill(u32 bgr, int x, int y, int w, int h) {
    gpu_write_gp0(0x02000000u | bgr);
    gpu_write_gp0(static_cast<u32>(y) << 16 | static_cast<u32>(x));
    gpu_write_gp0(static_cast<u32>(h) << 16 | static_cast<u32>(w));
}

// Stores to RAM, fills inside the rectangle and once outside it (journaled).
int draw_and_store(CPUState*, void*, u32) {
    memory_get_ram_ptr()[0x1000] ^= 0xFF;
    fill(0x0000FFu, k_rx + 16, k_ry + 8, 32, 16);  // fills start on 16-pixel columns
    fill(0x00FF00u, 608, 300, 16, 16);
    return 1;
}

int store_then_read_pad(CPUState*, void*, u32) {
    memory_get_ram_ptr()[0x2000] = 0x33;
    mmio_read32(0x1F801040u);
    ADD_FAILURE() << "the refused read did not abort the pass";
    return 1;
}

int nested_status = -1;
int nested(CPUState* cpu, void*, u32) {
    const RenderPassRequest r{16, 0, k_rx, k_ry, k_rw, k_rh};
    nested_status = render_transaction(cpu, &r, draw_and_store, nullptr, 1);
    return 1;
}

class GlRenderPass : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("PSX_RENDER_PASS_VERIFY", "1", 1);
        static std::vector<u8> rom(PSX_ROM_SIZE, 0);
        ASSERT_EQ(memory_init_with_rom(rom.data(), PSX_ROM_SIZE), 1);
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(k_scale);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        gpu_init();
        const std::vector<u16> start = gl_scene::start_image();
        gr_vram_transfer_in(0, 0, 1024, 512, start.data());
        for (u32 word : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(word);
    }
    static void TearDownTestSuite() {
        gl_renderer_shutdown();
        gr_set_backend(0);
        unsetenv("PSX_RENDER_PASS_VERIFY");
    }
    void SetUp() override {
        render_pass_reset_session();
        gl_renderer_pass_force_refuse(0);
        gl_renderer_pass_set_interp(nullptr);
    }
    CPUState cpu{};
    RenderPassStats stats() {
        RenderPassStats s{};
        render_pass_get_stats(&s);
        return s;
    }
};

TEST_F(GlRenderPass, EyePassRollsBackRamAndVramBitExactly) {
    const Dump before = dump();
    const u64 journaled = gl_renderer_pass_journaled();
    const RenderPassRequest r{16, 0, k_rx, k_ry, k_rw, k_rh};
    ASSERT_EQ(transaction_status(RP_STATUS_KIND_EYE), RP_STATUS_OK);
    ASSERT_EQ(render_transaction(&cpu, &r, draw_and_store, nullptr, 0), 1);
    const Dump after = dump();
    EXPECT_TRUE(after.ram == before.ram);
    EXPECT_TRUE(after.cpu_vram == before.cpu_vram);
    EXPECT_TRUE(after.raw == before.raw);
    EXPECT_TRUE(after.hr == before.hr);
    const RenderPassStats s = stats();
    EXPECT_EQ(s.passes, 1u);
    EXPECT_EQ(s.vram_leaks, 0u);
    EXPECT_EQ(s.verify_checks, 1u);
    EXPECT_EQ(s.verify_mismatch, 0u);
    EXPECT_EQ(gl_renderer_pass_journaled(), journaled + 1);
    EXPECT_EQ(gl_renderer_pass_verify_vram(), 1);
    StereoDiag d{};
    gl_renderer_stereo_diag(&d);
    EXPECT_EQ(d.building_mask, 1);
}

TEST_F(GlRenderPass, DeviceReadAbortsAndRollsBack) {
    const Dump before = dump();
    const RenderPassRequest r{16, 0, k_rx, k_ry, k_rw, k_rh};
    EXPECT_EQ(render_transaction(&cpu, &r, store_then_read_pad, nullptr, 0), 0);
    const Dump after = dump();
    EXPECT_TRUE(after.ram == before.ram);
    EXPECT_TRUE(after.cpu_vram == before.cpu_vram);
    const RenderPassStats s = stats();
    EXPECT_EQ(s.device_reads, 1u);
    EXPECT_EQ(s.last_device_read, 0x1F801040u);
    EXPECT_EQ(s.last_device_read_width, 4u);
    EXPECT_EQ(s.aborted, 1u);
    EXPECT_EQ(s.passes, 0u);
    EXPECT_STREQ(s.last_failure.reason, "device_read");
    EXPECT_EQ(g_psx_render_pass_active, 0);
}

TEST_F(GlRenderPass, RefusalsCarryTheirReasons) {
    struct Case {
        RenderPassRequest r;
        int kind;
        const char* reason;
        u32 status;
    } cases[] = {
        {{16, 0, 0, 0, 8, 8}, RP_KIND_PASS, "arguments", 1},
        {{16, 65536, 0, 0, 8, 8}, RP_KIND_PASS, "arguments", 1},
        {{15, 0, 0, 0, 8, 8}, 0, "arguments", 0},
        {{16, 0, 0, 0, 0, 8}, 0, "arguments", 0},
        {{16, 100, 0, 0, 8, 8}, RP_KIND_PASS, "status", 1},       // no interpolation source
        {{16, 0, 0, 0, 8, 8}, RP_KIND_LOCAL, "status", 4},        // no netplay session
        {{16, 0, 1000, 0, 30, 8}, 0, "rect_range", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(render_transaction(&cpu, &c.r, draw_and_store, nullptr, c.kind), 0);
        const RenderPassStats s = stats();
        ASSERT_NE(s.last_failure.reason, nullptr);
        EXPECT_STREQ(s.last_failure.reason, c.reason) << c.r.x << " kind " << c.kind;
        EXPECT_EQ(s.last_failure.status, c.status) << c.reason;
    }
    const RenderPassRequest fits{16, 0, 994, 0, 30, 8};
    EXPECT_EQ(render_transaction(&cpu, &fits, draw_and_store, nullptr, 1), 1);
    gl_renderer_pass_force_refuse(1);
    EXPECT_EQ(transaction_status(RP_STATUS_KIND_EYE), RP_STATUS_REFUSED);
    gl_renderer_pass_force_refuse(0);
    // A transaction started inside a pass is busy; the open one carries on.
    const RenderPassRequest r{16, 0, k_rx, k_ry, k_rw, k_rh};
    EXPECT_EQ(render_transaction(&cpu, &r, nested, nullptr, 0), 1);
    EXPECT_EQ(nested_status, 0);
    EXPECT_EQ(stats().last_failure.status, static_cast<u32>(RP_STATUS_BUSY));
    EXPECT_EQ(stats().passes, 2u);
    const RenderPassStats s = stats();
    EXPECT_EQ(s.argument_refused, 4u);
    EXPECT_EQ(s.status_refused, 3u);
    EXPECT_EQ(s.begin_refused, 1u);
}

TEST_F(GlRenderPass, BackupIsReusedWhileNothingRan) {
    const u64 reused = gl_renderer_pass_backups_reused();
    ASSERT_EQ(transaction_begin(k_rx, k_ry, k_rw, k_rh, 0, 0, 0, GL_PASS_KIND_EYE), 1);
    transaction_restore_ex(0);
    ASSERT_EQ(transaction_begin(k_rx, k_ry, k_rw, k_rh, 0, 0, 1, GL_PASS_KIND_EYE), 1);
    EXPECT_EQ(transaction_begin(k_rx, k_ry, k_rw, k_rh, 0, 0, 1, GL_PASS_KIND_EYE), 0);
    GlPassBeginDiag d{};
    gl_renderer_pass_begin_diag(&d);
    EXPECT_STREQ(d.reason, "gl_active");
    transaction_restore_ex(0);
    EXPECT_EQ(gl_renderer_pass_backups_reused(), reused + 1);
}

GlPassInterp interp_on() {
    GlPassInterp in{};
    in.on = 1;
    in.flip_source = 1;
    in.has_frame = 1;
    in.source_rate = 30.0;
    in.target_w = k_rw * k_scale;
    in.target_h = k_rh * k_scale;
    const double f = static_cast<double>(gl_renderer_perf_frequency());
    in.schedule_base = 1000.0 * f;
    in.schedule_period = f / 60.0;
    in.next_present = in.schedule_base + f / 60.0;
    return in;
}

TEST_F(GlRenderPass, InBetweenPassJoinsTheGeneration) {
    const GlPassInterp in = interp_on();
    gl_renderer_pass_set_interp(&in);
    ASSERT_EQ(transaction_status(RP_STATUS_KIND_PASS), RP_STATUS_OK);
    const Dump before = dump();
    render_pass_open_generation(1);
    const RenderPassRequest r{16, 32768, k_rx, k_ry, k_rw, k_rh};
    ASSERT_EQ(render_transaction(&cpu, &r, draw_and_store, nullptr, RP_KIND_PASS), 1);
    const RenderPassRequest later{16, 16384, k_rx, k_ry, k_rw, k_rh};
    ASSERT_EQ(render_transaction(&cpu, &later, draw_and_store, nullptr, RP_KIND_PASS), 1);
    const Dump after = dump();
    EXPECT_TRUE(after.ram == before.ram);
    EXPECT_TRUE(after.hr == before.hr);
    int slot = -1;
    for (int i = 0; i < GL_PGEN_SLOTS; ++i)
        if (gl_pass_generation(i)->valid) slot = i;
    ASSERT_GE(slot, 0);
    const PassGeneration* g = gl_pass_generation(slot);
    ASSERT_EQ(g->count, 3);
    EXPECT_EQ(g->phases[0], 0u);
    EXPECT_EQ(g->phases[1], 16384u);
    EXPECT_EQ(g->phases[2], 32768u);
    EXPECT_EQ(g->capture_w, k_rw * k_scale);
    u64 bytes = 0;
    EXPECT_EQ(gl_renderer_pass_image_textures(&bytes), 3);
    EXPECT_EQ(bytes, 3ull * k_rw * k_scale * k_rh * k_scale * 4);
    // A capture size other than the interpolation target is refused.
    GlPassInterp other = in;
    other.target_w = 10;
    gl_renderer_pass_set_interp(&other);
    render_pass_open_generation(1);
    EXPECT_EQ(render_transaction(&cpu, &r, draw_and_store, nullptr, RP_KIND_PASS), 0);
    EXPECT_STREQ(stats().last_failure.reason, "capture_size");
}

TEST_F(GlRenderPass, PlannerPlacesFramesAtPresentTimes) {
    // Tick values that are exact in binary: an interval of 2^25 ticks.
    GlPassInterp in = interp_on();
    const double f = static_cast<double>(gl_renderer_perf_frequency());
    const double T = 33554432.0;
    in.source_rate = f / T;
    in.schedule_base = 1073741824.0;
    in.schedule_period = T / 2;
    in.next_present = in.schedule_base + T / 2;  // one present halfway through the interval
    gl_renderer_pass_set_interp(&in);
    u32 phases[16] = {};
    int found = -1;
    EXPECT_EQ(gl_renderer_pass_plan(1, 0, phases, 16, &found), 0);  // no interval elapsed yet
    gl_pass_note_interval(static_cast<u64>(T / 2), 0);
    EXPECT_EQ(gl_renderer_pass_plan(1, 0, phases, 16, &found), 1);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(phases[0], 32768u);
    // Over two intervals: three present times, but with no cost measured at
    // this size only one pass is planned, in the middle.
    gl_pass_note_interval(static_cast<u64>(T), 0);
    EXPECT_EQ(gl_renderer_pass_plan(2, 0, phases, 16, &found), 1);
    EXPECT_EQ(found, 3);
    EXPECT_EQ(phases[0], 32768u);
    PassPlanDiag d{};
    gl_renderer_pass_plan_diag(&d);
    EXPECT_EQ(d.found, 3);
    EXPECT_EQ(d.planned, 1);
    EXPECT_GE(d.plans, 2u);
}

TEST_F(GlRenderPass, PublishedPairIsDumped) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) / ("stereo_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    gl_renderer_stereo_dump_arm(dir.c_str(), 250);
    const RenderPassRequest r{16, 0, k_rx, k_ry, k_rw, k_rh};
    gl_renderer_stereo_stage_reset();
    ASSERT_EQ(render_transaction(&cpu, &r, draw_and_store, nullptr, 0), 1);
    EXPECT_EQ(gl_renderer_stereo_publish(7, psx_cycle_count, nullptr), 0);  // left eye only
    ASSERT_EQ(render_transaction(&cpu, &r, draw_and_store, nullptr, 1), 1);
    ASSERT_EQ(gl_renderer_stereo_publish(7, psx_cycle_count, nullptr), 1);
    for (const char* name : {"p000007_left.png", "p000007_right.png", "p000007_sbs.png"})
        EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    // The side-by-side picture: both eyes, rows top-down as in VRAM, the fill
    // (columns 16..47, rows 8..23 of the eye rectangle) red at scale 2.
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load((dir / "p000007_sbs.png").c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 2 * k_rw * k_scale);
    EXPECT_EQ(h, k_rh * k_scale);
    auto red = [&](int x, int y) {
        const unsigned char* p = px + (static_cast<std::size_t>(y) * w + x) * 3;
        return p[0] >= 0xF0 && p[1] < 0x10 && p[2] < 0x10;
    };
    EXPECT_TRUE(red(40, 20));
    EXPECT_TRUE(red(k_rw * k_scale + 40, 20));
    EXPECT_FALSE(red(40, 2 * k_rh - 20));
    stbi_image_free(px);
    StereoCaptureRecord recs[4];
    ASSERT_EQ(gl_renderer_stereo_capture_records(recs, 4), 1);
    EXPECT_EQ(recs[0].frame, 7u);
    EXPECT_EQ(recs[0].width, k_rw * k_scale);
    StereoDiag d{};
    gl_renderer_stereo_diag(&d);
    EXPECT_EQ(d.valid, 1);
    EXPECT_EQ(d.frame, 7u);
    EXPECT_EQ(d.left_h, k_rh * k_scale);
    EXPECT_EQ(gl_renderer_stereo_set_presentation(2), 0);
    EXPECT_EQ(gl_renderer_stereo_set_presentation(1), 1);
    gl_renderer_stereo_diag(&d);
    EXPECT_EQ(d.mode, 1);
    // Side by side in place of a display of the eye's size; not for another.
    gl_present_force(1);
    ASSERT_EQ(gl_renderer_present_vram(k_rx, k_ry, k_rw, k_rh, 0, 0), 1);
    gl_present_force(1);
    ASSERT_EQ(gl_renderer_present_vram(0, 0, 320, 240, 0, 0), 1);
    gl_renderer_stereo_diag(&d);
    EXPECT_EQ(d.presents, 1u);
    std::filesystem::remove_all(dir);
}

int s_inner_stereo = -1;
int eye_draw(CPUState* cpu, void*, u32 eye) {
    fill(eye ? 0xFF0000u : 0x00FF00u, k_rx, k_ry, 32, 16);
    const RenderPassRequest r{16, 1, k_rx, k_ry, k_rw, k_rh};
    s_inner_stereo = psx_mod_render_stereo(cpu, &r, eye_draw, nullptr);
    return 1;
}

TEST_F(GlRenderPass, ModStereoPairs) {
    const RenderPassRequest bad[] = {
        {16, 0, k_rx, k_ry, k_rw, k_rh},   // no frame budget
        {16, 9, k_rx, k_ry, k_rw, k_rh},   // above 8 frames
        {16, 1, 1000, 0, 25, 8},           // x + w = 1025
        {12, 1, k_rx, k_ry, k_rw, k_rh},   // too short
    };
    for (const RenderPassRequest& r : bad) EXPECT_EQ(psx_mod_render_stereo(&cpu, &r, eye_draw, nullptr), 0);
    StereoPairStats st{};
    render_stereo_get_stats(&st);
    EXPECT_EQ(st.refused, 4u);
    EXPECT_STREQ(st.last_failure, "arguments");
    const Dump before = dump();
    const RenderPassRequest r{16, 1, k_rx, k_ry, k_rw, k_rh};
    ASSERT_EQ(psx_mod_render_stereo(&cpu, &r, eye_draw, nullptr), 1);
    EXPECT_EQ(s_inner_stereo, 0);  // a pair inside an eye is refused uncounted
    const Dump after = dump();
    EXPECT_TRUE(after.ram == before.ram);
    EXPECT_TRUE(after.hr == before.hr);
    render_stereo_get_stats(&st);
    EXPECT_EQ(st.attempts, 5u);
    EXPECT_EQ(st.pairs, 1u);
    EXPECT_EQ(st.last_pair_id, 5u);
    EXPECT_EQ(st.eye_cycles[0], st.eye_cycles[1]);
    EXPECT_EQ(st.eye_hashes[0], st.eye_hashes[1]);
    EXPECT_NE(st.eye_hashes[0], 0u);
    StereoDiag d{};
    gl_renderer_stereo_diag(&d);
    EXPECT_EQ(d.frame, 5u);
    EXPECT_EQ(psx_mod_set_stereo_presentation(1), 1);
    EXPECT_EQ(psx_mod_set_stereo_presentation(2), 0);
    EXPECT_EQ(psx_mod_render_stereo_status(), RP_STATUS_OK);
}

int pose_results[8];
int try_poses(CPUState*, void*, u32) {
    RenderPose good{};
    good.struct_size = 76;
    good.rotation[0] = good.rotation[4] = good.rotation[8] = 4096;
    RenderPose rot = good, tr = good, mode = good, scale = good, small = good;
    rot.rotation[1] = 4097;
    tr.translation[2] = 65537;
    mode.projection_mode = 2;
    scale.projection_mode = 1;
    scale.scale_x = 1;
    scale.scale_y = 0;
    small.struct_size = 72;
    const RenderPose* poses[] = {&good, &rot, &tr, &mode, &scale, &small};
    for (int i = 0; i < 6; ++i) pose_results[i] = psx_mod_render_view(poses[i]);
    pose_results[6] = psx_mod_render_view_offset(1, 2, 3);
    return 1;
}

TEST_F(GlRenderPass, ModViewsAndPlansCheckTheirArguments) {
    RenderPose pose{};
    pose.struct_size = 76;
    EXPECT_EQ(psx_mod_render_view(&pose), 0);  // outside a pass
    EXPECT_EQ(psx_mod_render_view_offset(1, 2, 3), 0);
    EXPECT_EQ(psx_mod_run_guest_span(&cpu, 0x80010000u, 0x80010010u), 0);
    EXPECT_EQ(stats().span_failures, 0u);
    const RenderPassRequest r{16, 0, k_rx, k_ry, k_rw, k_rh};
    ASSERT_EQ(render_transaction(&cpu, &r, try_poses, nullptr, 0), 1);
    const int want[7] = {1, 0, 0, 0, 0, 0, 1};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(pose_results[i], want[i]) << i;
    u32 alphas[4];
    const GlPassInterp in = interp_on();
    gl_renderer_pass_set_interp(&in);
    EXPECT_EQ(psx_mod_render_pass_plan(9, 0, alphas, 4), 0);
    EXPECT_EQ(psx_mod_render_pass_plan(0, 0, alphas, 4), 0);
    EXPECT_EQ(psx_mod_render_pass_plan(1, 9, alphas, 4), 0);
    EXPECT_EQ(stats().plans, 0u);
    const RenderPassFrameRequest short_frame{16, 1, 0, k_rx, k_ry, k_rw, k_rh};
    EXPECT_EQ(psx_mod_render_pass_frame(&cpu, &short_frame, draw_and_store, nullptr), 0);
    EXPECT_EQ(psx_mod_set_render_pass_flip(2), 0);
    EXPECT_EQ(psx_mod_set_render_pass_flip(1), 1);
    EXPECT_EQ(psx_mod_render_local_view_status(), RP_STATUS_EXCLUDED);
    const RenderPassRequest local{16, 0, 1000, 0, 25, 8};
    EXPECT_EQ(psx_mod_render_local_view(&cpu, &local, draw_and_store, nullptr), 0);
    EXPECT_EQ(stats().local_attempts, 1u);
    EXPECT_STREQ(stats().last_failure.reason, "arguments");
    EXPECT_EQ(stats().last_failure.status, static_cast<u32>(RP_STATUS_EXCLUDED));
}

TEST_F(GlRenderPass, KeptLocalViewKeepsItsPictureOnly) {
    ASSERT_EQ(gl_renderer_local_view_unavailable(), RP_STATUS_REFUSED);  // needs dual-raster authority
    gl_renderer_set_cpu_auth_dual(1);
    ASSERT_EQ(gl_renderer_local_view_unavailable(), RP_STATUS_OK);
    const Dump before = dump();
    const u64 commits = gl_renderer_local_commits();
    ASSERT_EQ(gl_renderer_local_view_begin(k_rx, k_ry, k_rw, k_rh), 1);
    EXPECT_EQ(gl_renderer_local_view_end(1), 1);  // nothing drawn yet: a plain commit
    ASSERT_EQ(gl_renderer_local_view_begin(k_rx, k_ry, k_rw, k_rh), 1);
    fill(0x0000FFu, k_rx + 16, k_ry + 8, 32, 16);
    EXPECT_EQ(gl_renderer_local_view_end(1), 1);
    EXPECT_EQ(gl_renderer_local_view_end(1), 0);  // none open
    const Dump after = dump();
    gl_renderer_set_cpu_auth_dual(0);
    EXPECT_EQ(gl_renderer_local_commits(), commits + 2);
    EXPECT_TRUE(after.cpu_vram == before.cpu_vram);
    EXPECT_TRUE(after.raw == before.raw);
    EXPECT_FALSE(after.hr == before.hr);  // the view's picture stays for presentation
    EXPECT_EQ(gl_renderer_pass_verify_vram(), 1);
}

}  // namespace
