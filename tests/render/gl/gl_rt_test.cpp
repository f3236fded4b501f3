// The render thread against direct drawing: every GPU command fixture, and
// all of them as one scene, runs once through GL_BACKEND on the calling
// thread and once recorded through GL_RT_BACKEND and replayed on the render
// thread; the VRAM read back and the window read back after a present must
// be bit-identical. Also the lifecycle: the backend switch, frames in
// flight, refusal while ineligible, and the context taken back by a
// read-back and released again at the frame boundary.
#include <gtest/gtest.h>

#include <stb_image_write.h>
#include <unistd.h>
#include <zlib.h>

#include <fstream>
#include <string>
#include <vector>

#include "frontend/screenshot.h"
#include "render/gl/gl_backend.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_display.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_hd_cache.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_present_thread.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_rt_cost.h"
#include "render/gl/gl_rt_ring.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/ws_tags.h"
#include "tests/render/gl/gl_scene.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

struct Result {
    std::vector<u16> vram;
    std::string window;  // the PNG's pixel rows
};

std::string read_png_rows(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string idat;
    for (size_t pos = 8; pos + 12 <= data.size();) {
        const u32 len = static_cast<u32>(static_cast<u8>(data[pos])) << 24 |
                        static_cast<u32>(static_cast<u8>(data[pos + 1])) << 16 |
                        static_cast<u32>(static_cast<u8>(data[pos + 2])) << 8 | static_cast<u8>(data[pos + 3]);
        if (data.compare(pos + 4, 4, "IDAT") == 0) idat += data.substr(pos + 8, len);
        pos += 12 + len;
    }
    std::string raw(4u << 20, '\0');
    uLongf n = raw.size();
    if (uncompress(reinterpret_cast<Bytef*>(&raw[0]), &n, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) !=
        Z_OK)
        return "";
    raw.resize(n);
    return raw;
}

// The "present_thread" member's number after key.
long long json_number(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atoll(json.c_str() + at + key.size() + 3);
}

std::string present_thread_json() {
    char buf[512];
    const int n = gl_renderer_present_thread_json(buf, sizeof buf);
    return n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string();
}

// present_slots > 0: the render thread runs with the present thread.
Result run(bool render_thread, const std::vector<u32>& words, int filter, const char* picture = nullptr,
           int present_slots = 0) {
    Result out;
    SDL_Window* w = gl_test::window();
    EXPECT_NE(w, nullptr);
    gr_set_backend(1);
    gr_set_scale(2);
    EXPECT_EQ(gl_renderer_init_context(w), 1);
    gpu_init();
    gr_set_texture_filter(filter);
    gpu_set_gp0_source(0xFFFFFFFFu);
    gl_renderer_set_present_thread(present_slots > 0, present_slots);
    if (render_thread) {
        EXPECT_EQ(gl_renderer_render_thread_start(2), 1);
        EXPECT_EQ(g_b, &GL_RT_BACKEND);
    }
    EXPECT_EQ(gl_renderer_present_thread_active(), present_slots > 0 ? 1 : 0);
    const std::vector<u16> start = gl_scene::start_image();
    gr_vram_transfer_in(0, 0, 1024, 512, start.data());
    for (u32 word : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(word);
    for (u32 word : words) gpu_write_gp0(word);
    const std::string name = std::string("gl_rt_") + std::to_string(::getpid()) + (render_thread ? "_rt" : "_direct") +
                             ".png";
    EXPECT_EQ(present_shot_request(name.c_str()), 1);
    EXPECT_EQ(gl_renderer_present_vram(0, 0, 512, 256, 0, 0), 1);
    gl_renderer_render_thread_frame_boundary();
    if (render_thread) {
        EXPECT_EQ(rt_held(), 0);  // the present was recorded
        RtStats st;
        rt_get_stats(&st);
        EXPECT_GE(st.records, 2u + (words.empty() ? 0u : 1u));  // upload, drawing, present
        RtAcquireEvent ev[1] = {};
        EXPECT_EQ(gl_rth_presents(), 1u) << (rt_acquire_events(ev, 1) ? ev[0].reason : "no hand-over");
    }
    out.vram.assign(1024 * 512, 0);
    gr_vram_transfer_out(0, 0, 1024, 512, out.vram.data());  // takes the context back
    if (render_thread) {
        EXPECT_EQ(rt_held(), 1);
    }
    const std::string path = std::string(k_screenshot_folder) + "/" + name;
    out.window = read_png_rows(path);
    if (picture) {
        std::ifstream src(path, std::ios::binary);
        std::ofstream(std::string(CORVANE_GL_OUTPUT_DIR) + "/" + picture, std::ios::binary) << src.rdbuf();
    }
    std::remove(path.c_str());
    if (present_slots > 0) {
        const std::string json = present_thread_json();
        EXPECT_EQ(json.rfind("\"present_thread\":{\"active\":1,\"slots\":" + std::to_string(present_slots) + ",", 0),
                  0u)
            << json;
        EXPECT_GE(json_number(json, "submits"), 1) << json;
    }
    gl_renderer_shutdown();
    gl_renderer_set_present_thread(0, 3);
    if (present_slots > 0) {
        // Stopping lets the present thread copy every frame handed over.
        const std::string json = present_thread_json();
        EXPECT_EQ(json_number(json, "active"), 0) << json;
        EXPECT_EQ(json_number(json, "presents"), json_number(json, "submits")) << json;
    }
    EXPECT_EQ(g_b == &GL_RT_BACKEND, false);
    gr_set_backend(0);
    return out;
}

class GlRenderThreadReplay : public ::testing::TestWithParam<gl_scene::Fixture> {};

TEST_P(GlRenderThreadReplay, IsBitIdenticalToDirectDrawing) {
    const gl_scene::Fixture& f = GetParam();
    const Result direct = run(false, f.gp0, f.filter);
    const Result replay = run(true, f.gp0, f.filter);
    ASSERT_FALSE(direct.window.empty());
    EXPECT_TRUE(direct.vram == replay.vram) << "VRAM differs";
    EXPECT_TRUE(direct.window == replay.window) << "window differs";
}

INSTANTIATE_TEST_SUITE_P(Fixtures, GlRenderThreadReplay, ::testing::ValuesIn(gl_scene::fixtures()),
                         [](const ::testing::TestParamInfo<gl_scene::Fixture>& i) { return i.param.name; });

TEST(GlRenderThread, WholeSceneReplayedAndWritten) {
    std::vector<u32> all;
    for (const gl_scene::Fixture& f : gl_scene::fixtures()) all.insert(all.end(), f.gp0.begin(), f.gp0.end());
    const Result direct = run(false, all, 0);
    const Result replay = run(true, all, 0, "gl_render_thread_scene.png");
    ASSERT_FALSE(direct.window.empty());
    EXPECT_TRUE(direct.vram == replay.vram);
    EXPECT_TRUE(direct.window == replay.window);
}

// With the present thread each frame is drawn into a slot target (every bind
// of the window's framebuffer lands there) and copied to the window by the
// present thread: what the present shows is the same picture.
TEST(GlRenderThread, PresentThreadShowsTheSamePicture) {
    std::vector<u32> all;
    for (const gl_scene::Fixture& f : gl_scene::fixtures()) all.insert(all.end(), f.gp0.begin(), f.gp0.end());
    const Result direct = run(false, all, 0);
    const Result presented = run(true, all, 0, "gl_present_thread_scene.png", 3);
    ASSERT_FALSE(direct.window.empty());
    EXPECT_TRUE(direct.vram == presented.vram);
    EXPECT_TRUE(direct.window == presented.window);
}

TEST(GlRenderThread, LifecycleAndEligibility) {
    SDL_Window* w = gl_test::window();
    ASSERT_NE(w, nullptr);
    gr_set_backend(1);
    gr_set_scale(1);
    ASSERT_EQ(gl_renderer_init_context(w), 1);
    gpu_init();
    // Dual-raster mode makes the renderer ineligible.
    gl_renderer_set_cpu_auth_dual(1);
    EXPECT_EQ(gl_renderer_render_thread_start(2), 0);
    gl_renderer_set_cpu_auth_dual(0);
    const struct {
        int asked, limit;
    } frames[] = {{0, 1}, {20, 8}, {3, 3}};
    for (const auto& c : frames) {
        ASSERT_EQ(gl_renderer_render_thread_start(c.asked), 1);
        EXPECT_EQ(gl_renderer_render_thread_start(c.asked), 1);  // already on
        RtStats st;
        rt_get_stats(&st);
        EXPECT_EQ(st.frames_ahead_limit, c.limit);
        EXPECT_EQ(g_b, &GL_RT_BACKEND);
        gl_renderer_render_thread_stop();
        EXPECT_EQ(g_b, &GL_BACKEND);
    }
    // Taken back by a read, released at the next eligible frame boundary.
    ASSERT_EQ(gl_renderer_render_thread_start(2), 1);
    gpu_write_gp0(0x02F80000u);
    gpu_write_gp0(0);
    gpu_write_gp0(16u << 16 | 16u);
    u16 px[4] = {};
    gr_vram_transfer_out(0, 0, 2, 2, px);
    EXPECT_EQ(px[0] & 0x7FFFu, 0x7C00u);
    EXPECT_EQ(rt_held(), 1);
    RtAcquireEvent ev[1];
    ASSERT_EQ(rt_acquire_events(ev, 1), 1);
    EXPECT_STREQ(ev[0].reason, "vram_transfer_out");
    gl_renderer_render_thread_frame_boundary();
    EXPECT_EQ(rt_held(), 0);
    gl_renderer_shutdown();
    gr_set_backend(0);
}

}  // namespace

namespace {

// Cost measurement on the render thread without the GPU timer: each frame
// between two boundaries counts its CPU time; a frame during which the
// context was handed over is dropped; the status lists the hand-overs.
TEST(GlRenderThread, MeasuresFrameCostsAndReportsStatus) {
    ::setenv("PSX_DYNRES_GPU_TIMER", "0", 1);
    SDL_Window* w = gl_test::window();
    ASSERT_NE(w, nullptr);
    gr_set_backend(1);
    gr_set_scale(1);
    ASSERT_EQ(gl_renderer_init_context(w), 1);
    gpu_init();
    for (u32 word : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(word);
    ASSERT_EQ(gl_renderer_render_thread_start(2), 1);
    EXPECT_EQ(gl_renderer_render_thread_measure(1), 0);
    for (int i = 0; i < 4; ++i) {
        for (u32 word : {0x20F0F0F0u | static_cast<u32>(i), 0x00100010u, 0x00800100u, 0x00F00020u}) gpu_write_gp0(word);
        gl_renderer_render_thread_frame_boundary();
    }
    // A frame whose context is taken while it is open is dropped.
    for (u32 word : {0x20F0F0F0u, 0x00100010u, 0x00800100u, 0x00F00020u}) gpu_write_gp0(word);
    gl_renderer_render_thread_sync("test");
    gl_renderer_render_thread_frame_boundary();  // released; the boundary closes the tainted frame
    gl_renderer_render_thread_sync("drain");
    RtCostCounters c{};
    gl_renderer_render_thread_costs(&c);
    EXPECT_EQ(c.frames, 4u);
    EXPECT_EQ(c.gpu_frames, 0u);
    EXPECT_EQ(c.cost_ns, c.cpu_ns);
    EXPECT_EQ(c.dropped, 1u);
    char json[2048];
    const int n = gl_renderer_render_thread_json(json, sizeof json);
    ASSERT_GT(n, 0);
    const std::string text(json, static_cast<size_t>(n));
    EXPECT_NE(text.find("\"active\":1,\"held\":1,\"max_frames\":2,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"recent_acquires\":[{\"frame\":5,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"reason\":\"drain\"},{\"frame\":4,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"reason\":\"test\"}],\"present_thread\":{\"active\":0,"), std::string::npos) << text;
    // A buffer too small for the first piece: nothing more is written after it.
    char small[16];
    EXPECT_EQ(gl_renderer_render_thread_json(small, sizeof small), static_cast<int>(text.find('[') + 1));
    gl_renderer_render_thread_measure(0);
    gl_renderer_shutdown();
    gr_set_backend(0);
    ::unsetenv("PSX_DYNRES_GPU_TIMER");
}

// The commands that carry more than a backend call: a projected triangle
// (the same picture as drawn directly), a deferred surface read (its words
// arrive once the render thread ran it, the batched triangle included) and
// a dynamic-resolution step (the render thread steps the scale).
TEST(GlRenderThread, ProjectedTrianglePeekAndStepAreRecorded) {
    const double tri[24] = {10, 10, 1, 0, 0, 1, 1, 1, 138, 10, 1, 128, 0, 1, 1, 1, 10, 138, 1, 0, 128, 1, 1, 1};
    auto draw = [&](bool render_thread) {
        SDL_Window* w = gl_test::window();
        EXPECT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(2);
        gl_renderer_set_dynamic_resolution(1);
        EXPECT_EQ(gl_renderer_init_context(w), 1);
        gpu_init();
        const std::vector<u16> start = gl_scene::start_image();
        gr_vram_transfer_in(0, 0, 1024, 512, start.data());
        gr_set_draw_area(0, 0, 1023, 511);
        if (render_thread) {
            EXPECT_EQ(gl_renderer_render_thread_start(2), 1);
        }
        gl_renderer_draw_projected_triangle(tri, 0x0010u, 0, 480, 1, -1, 0);
        std::vector<u16> peeked(64 * 64, 0xDEAD);
        if (render_thread) {
            RtStats before;
            rt_get_stats(&before);
            EXPECT_EQ(gl_renderer_fbo_peek_deferred(0, 0, 64, 64, peeked.data()), 1);
            EXPECT_EQ(gl_renderer_step_internal_scale_now(1), 1);
            RtStats after;
            rt_get_stats(&after);
            EXPECT_EQ(after.records - before.records, 2u);  // recorded, not drawn here
            EXPECT_EQ(rt_held(), 0);
            gl_renderer_render_thread_sync("test");
            EXPECT_EQ(gr_scale(), 1);
            EXPECT_NE(peeked[0], 0xDEAD);
        } else {
            EXPECT_EQ(gl_renderer_step_internal_scale_now(1), 1);
        }
        std::vector<u16> vram(1024 * 512);
        gr_vram_transfer_out(0, 0, 1024, 512, vram.data());
        gl_renderer_shutdown();
        gl_renderer_set_dynamic_resolution(0);
        gr_set_backend(0);
        return vram;
    };
    const std::vector<u16> direct = draw(false);
    const std::vector<u16> replayed = draw(true);
    EXPECT_TRUE(direct == replayed);
}

// With a wide surface, the widescreen module's answers travel to the render
// thread as one command ahead of the first recorded operation, and again
// only when they change.
TEST(GlRenderThread, WidescreenAnswersAreSentWhenTheyChange) {
    SDL_Window* w = gl_test::window();
    ASSERT_NE(w, nullptr);
    gr_set_backend(1);
    gr_set_scale(1);
    ASSERT_EQ(gl_renderer_init_context(w), 1);
    gpu_init();
    gpu_ws_set_nw_flat_backdrop(1);
    ASSERT_EQ(gl_renderer_render_thread_start(2), 1);
    auto records = [] {
        RtStats st;
        rt_get_stats(&st);
        return st.records;
    };
    gr_wide_configure(512, 64);  // no wide surface yet when this is decided
    const u64 base = records();
    gr_fill_rect(0, 0, 16, 16, 0x001Fu);
    EXPECT_EQ(records() - base, 2u);  // the answers, then the fill
    gr_fill_rect(16, 0, 16, 16, 0x03E0u);
    EXPECT_EQ(records() - base, 3u);  // unchanged answers are not sent again
    gpu_ws_set_nw_flat_backdrop(0);
    gr_fill_rect(32, 0, 16, 16, 0x7C00u);
    EXPECT_EQ(records() - base, 5u);
    EXPECT_EQ(gl_rth_ws_flat_backdrop(), 0);  // off the render thread: the module's answer
    gl_renderer_render_thread_sync("test");
    std::vector<u16> vram(48 * 16);
    gr_vram_transfer_out(0, 0, 48, 16, vram.data());
    EXPECT_EQ(vram[0], 0x001Fu);
    EXPECT_EQ(vram[47], 0x7C00u);
    gl_renderer_shutdown();
    gr_wide_configure(0, 0);
    gr_set_backend(0);
}

// Native authority switched on while a CPU-to-VRAM upload is open on the
// render thread waits for the upload to close; under that authority an
// upload that opens takes the context back and runs on this thread.
TEST(GlRenderThread, NativeAuthorityWaitsForAnOpenUpload) {
    SDL_Window* w = gl_test::window();
    ASSERT_NE(w, nullptr);
    gr_set_backend(1);
    gr_set_scale(2);
    ASSERT_EQ(gl_renderer_init_context(w), 1);
    gpu_init();
    ASSERT_EQ(gl_renderer_render_thread_start(2), 1);
    const std::vector<u16> px(16 * 16, 0x7FFFu);
    gr_vram_upload_begin(0, 0, 16, 16);
    gl_renderer_set_hd_texture_mode(1);
    EXPECT_EQ(gl_renderer_hd_texture_mode(), 0);
    EXPECT_EQ(gl_renderer_hd_texture_mode_pending(), 1);
    gr_vram_upload_commit(0, 0, 16, 16, px.data());
    EXPECT_EQ(gl_renderer_hd_texture_mode(), 1);
    EXPECT_EQ(gl_renderer_hd_texture_mode_pending(), 0);
    gl_renderer_render_thread_frame_boundary();
    EXPECT_EQ(rt_held(), 0);  // eligible again: no upload is open
    gr_vram_upload_begin(16, 0, 16, 16);
    EXPECT_EQ(rt_held(), 1);
    gl_renderer_render_thread_frame_boundary();
    EXPECT_EQ(rt_held(), 1);  // not eligible while the upload is open
    gr_vram_upload_commit(16, 0, 16, 16, px.data());
    gl_renderer_render_thread_frame_boundary();
    EXPECT_EQ(rt_held(), 0);
    gl_renderer_set_hd_texture_mode(0);
    gl_renderer_shutdown();
    gr_set_backend(0);
}

}  // namespace
