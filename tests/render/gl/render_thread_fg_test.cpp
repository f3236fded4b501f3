// Frame generation on the render thread with a real GL context: a guest
// scene of two display buffers whose camera pans at 30 frames per second on
// a 60 Hz display. Between two real frames a generated frame is shown whose
// triangles lie within a pixel of where the camera at its phase (half-way
// when shown on time) puts them while the HUD stays;
// the counters and the status report it. A scene cut is rejected by the
// camera fit, and a guest frame two periods late trips the breaker once a
// generated frame was shown. Generation is forced (PSX_FRAME_GEN_FORCE) so
// that a loaded machine's timing cannot hold it back. The real and generated pictures are written
// as PNGs.
#include <gtest/gtest.h>

#include <stb_image_write.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "render/gl/gl_batch.h"
#include "render/gl/gl_fg.h"
#include "render/gl/gl_fg_state.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_state.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/render/gl/gl_test_display.h"

namespace {

constexpr int k_w = 320, k_h = 240;
constexpr int k_cols = 9, k_rows = 6;
constexpr double k_H = 256.0;
constexpr double k_turn = 0.03;  // radians of camera pan per real frame

struct Vtx {
    i32 cam[3];
    double sx, sy;
};

// The wall's model point (c, r) seen by the camera turned by yaw (key 0 for a scene cut's new models).
Vtx project(int c, int r, double yaw, double depth = 900.0) {
    const double X = (c - (k_cols - 1) / 2.0) * 120.0, Y = (r - (k_rows - 1) / 2.0) * 110.0, Z = depth;
    const double cx = std::cos(yaw) * X + std::sin(yaw) * Z, cz = -std::sin(yaw) * X + std::cos(yaw) * Z;
    Vtx v;
    v.cam[0] = static_cast<i32>(std::lround(cx));
    v.cam[1] = static_cast<i32>(std::lround(Y));
    v.cam[2] = static_cast<i32>(std::lround(cz));
    v.sx = 160.0 + v.cam[0] * k_H / v.cam[2];
    v.sy = 120.0 + v.cam[1] * k_H / v.cam[2];
    return v;
}

// A colour of its own for each triangle (never black, never the HUD's white).
u16 tri_colour(int t) { return static_cast<u16>((t + 1) | ((t * 7 & 31) << 10)); }

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// One guest frame into buffer b: clear, the wall as flat triangles with their
// source notes, then a HUD bar that never moves.
void draw_frame(int b, double yaw, u32 key_base, double depth = 900.0, i32 x0 = 0, bool precise = false) {
    const i32 y0 = b * k_h;
    g_b->set_draw_area(x0, y0, x0 + k_w - 1, y0 + k_h - 1);
    g_b->set_draw_offset(x0, y0);
    g_b->fill_rect(x0, y0, k_w, k_h, 0);
    int t = 0;
    for (int r = 0; r + 1 < k_rows; ++r)
        for (int c = 0; c + 1 < k_cols; ++c) {
            const int cc[2][3] = {{c, c + 1, c}, {c + 1, c + 1, c}};
            const int rr[2][3] = {{r, r, r + 1}, {r, r + 1, r + 1}};
            for (int h = 0; h < 2; ++h, ++t) {
                u32 ids[3], dist[3];
                i32 pos[3][3];
                int xs[3], ys[3];
                for (int k = 0; k < 3; ++k) {
                    const Vtx v = project(cc[h][k], rr[h][k], yaw, depth);
                    ids[k] = key_base + static_cast<u32>(rr[h][k] * k_cols + cc[h][k]);
                    for (int a = 0; a < 3; ++a) pos[k][a] = v.cam[a];
                    dist[k] = static_cast<u32>(k_H);
                    xs[k] = static_cast<int>(std::lround(v.sx)) + x0;
                    ys[k] = static_cast<int>(std::lround(v.sy)) + y0;
                }
                gl_renderer_fg_source(ids, pos, dist, xs, ys);
                if (precise) {
                    // The reference picture: vertices at their exact places, not rounded to pixels.
                    i32 fx[3], fy[3];
                    for (int k = 0; k < 3; ++k) {
                        const Vtx v = project(cc[h][k], rr[h][k], yaw, depth);
                        fx[k] = static_cast<i32>(std::lround((v.sx + x0) * 65536.0));
                        fy[k] = static_cast<i32>(std::lround((v.sy + y0) * 65536.0));
                    }
                    g_b->set_precise_triangle(1, fx[0], fy[0], fx[1], fy[1], fx[2], fy[2]);
                }
                g_b->draw_flat_triangle(xs[0], ys[0], xs[1], ys[1], xs[2], ys[2], tri_colour(t));
            }
        }
    g_b->draw_flat_rect(x0 + 10, y0 + 210, 80, 12, 0x7FFF);
}

// Two VBlanks of one guest frame: the flip and a repeat of the same picture.
void show(int b) {
    for (int v = 0; v < 2; ++v) {
        gl_renderer_present_vram(0, b * k_h, k_w, k_h, 0, 0);
        gl_renderer_render_thread_frame_boundary();
        sleep_ms(17);
    }
}

std::string status() {
    char buf[4096];
    const int n = gl_renderer_frame_gen_json(buf, sizeof buf);
    return std::string(buf, static_cast<size_t>(n > 0 ? n : 0));
}

long long number(const std::string& json, const std::string& key) {
    const size_t at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atoll(json.c_str() + at + key.size() + 3);
}

// RGBA rows of a VRAM rectangle of a surface (scale 1).
std::vector<u8> read_rect(GLuint fbo, int x, int y, int w, int h) {
    std::vector<u8> px(static_cast<size_t>(w) * h * 4);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    p_glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return px;
}

// Centre of each colour's pixels.
struct Spot {
    double x = 0, y = 0;
    int n = 0;
};
std::map<u32, Spot> spots(const std::vector<u8>& px) {
    std::map<u32, Spot> m;
    for (int y = 0; y < k_h; ++y)
        for (int x = 0; x < k_w; ++x) {
            const u8* p = &px[(static_cast<size_t>(y) * k_w + x) * 4];
            Spot& s = m[static_cast<u32>(p[0]) | p[1] << 8 | p[2] << 16];
            s.x += x, s.y += y, ++s.n;
        }
    for (auto& e : m) e.second.x /= e.second.n, e.second.y /= e.second.n;
    return m;
}

u32 at(const std::vector<u8>& px, int x, int y) {
    const u8* p = &px[(static_cast<size_t>(y) * k_w + x) * 4];
    return static_cast<u32>(p[0]) | p[1] << 8 | p[2] << 16;
}

void write_png(const char* name, const std::vector<u8>& px) {
    const std::string path = std::string(CORVANE_GL_OUTPUT_DIR) + "/" + name;
    stbi_write_png(path.c_str(), k_w, k_h, 4, px.data(), k_w * 4);
}

class FrameGeneration : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_Window* w = gl_test::window();
        ASSERT_NE(w, nullptr);
        gr_set_backend(1);
        gr_set_scale(1);
        ASSERT_EQ(gl_renderer_init_context(w), 1);
        gpu_init();
        ASSERT_EQ(gl_renderer_render_thread_start(2), 1);
        setenv("PSX_FRAME_GEN_FORCE", "1", 1);
        gl_renderer_set_frame_generation(1);
        gl_renderer_frame_gen_configure(60.0, 60.0);
    }
    void TearDown() override {
        gl_renderer_set_frame_generation(0);
        unsetenv("PSX_FRAME_GEN_FORCE");
        gl_renderer_shutdown();
        gr_set_backend(0);
    }
};

TEST_F(FrameGeneration, PanIsGeneratedBetweenRealFramesAndTheHudStays) {
    // Real frames until one is followed by a generated frame (the first ones only record).
    const std::string js0 = status();
    int frames = 0;
    for (bool made = false; !made && frames < 16; ++frames) {
        const u64 before = g_fg.generated.load();
        draw_frame(frames % 2, frames * k_turn, 1);
        show(frames % 2);
        made = frames >= 3 && g_fg.generated.load() > before;
    }
    gl_renderer_render_thread_sync("test");
    ASSERT_LT(frames, 16);
    const std::string js = status();
    EXPECT_EQ(number(js, "enabled"), 1) << js;
    EXPECT_GE(number(js, "generated") - number(js0, "generated"), 1) << js;
    EXPECT_GE(number(js, "real") - number(js0, "real"), 1) << js;
    EXPECT_EQ(number(js, "flip_vblanks"), 2) << js;
    EXPECT_EQ(number(js, "slots"), 2) << js;
    EXPECT_EQ(number(js, "verdict_ok"), 1) << js;
    EXPECT_EQ(number(js, "rejected"), 0) << js;
    EXPECT_GE(number(js, "dups") - number(js0, "dups"), frames - 2) << js;
    EXPECT_GE(number(js, "src_triangles") - number(js0, "src_triangles"), 80 * (frames - 1)) << js;  // the first frame after the setter is drawn while it holds the context
    EXPECT_EQ(number(js, "inliers"), k_cols * k_rows) << js;

    // The last generation lies between the last two real frames.
    // (A late tick of the pair before may have made the last generated frame.)
    const int last = g_fg.l[g_fg.pb].disp_y == ((frames - 1) % 2) * k_h ? frames - 1 : frames - 2;
    const int yb = (last % 2) * k_h;
    const std::vector<u8> gen = read_rect(g_fg.hr_fbo, 0, yb, k_w, k_h);
    const std::vector<u8> real = read_rect(g_gl.hr_fbo, 0, yb, k_w, k_h);
    const std::vector<u8> before = read_rect(g_gl.hr_fbo, 0, ((last - 1) % 2) * k_h, k_w, k_h);
    write_png("fg_real_a.png", before);
    write_png("fg_generated.png", gen);
    write_png("fg_real_b.png", real);
    const double phase = g_fg.last_phase;
    EXPECT_GT(phase, 0.45);
    EXPECT_LT(phase, 0.985);
    // Every vertex the generated frame drew lies within a pixel of the
    // projection of its model point by the camera at the frame's phase.
    ASSERT_FALSE(g_fg.src_older);
    const FgFrameRecord& src = g_fg.l[g_fg.pb];
    ASSERT_EQ(src.prims.count, 80u);
    float worst = 0;
    for (u32 i = 0; i < src.prims.count; ++i)
        for (int k = 0; k < 3; ++k) {
            const u32 key = src.prims.items[i].src[k] - 1;
            const Vtx v = project(static_cast<int>(key % k_cols), static_cast<int>(key / k_cols), (last - 1 + phase) * k_turn);
            worst = std::max(worst, static_cast<float>(std::hypot(g_fg.px[3 * i + k] - v.sx, g_fg.py[3 * i + k] - v.sy)));
        }
    EXPECT_LT(worst, 1.0f);
    // The picture at the generated frame's phase drawn directly beside VRAM's
    // display buffers: each triangle of the generated frame covers the same
    // place (its centre within a pixel and a half: the real frame's vertices
    // were rounded to whole pixels before they moved).
    draw_frame(last % 2, (last - 1 + phase) * k_turn, 1, 900.0, 512, true);
    GL_FLUSH_BOTH();
    const std::vector<u8> want = read_rect(g_gl.hr_fbo, 512, yb, k_w, k_h);
    write_png("fg_phase_reference.png", want);
    const std::map<u32, Spot> g = spots(gen), m = spots(want), r = spots(real);
    int checked = 0;
    double off_real = 0;
    // Interior triangles of the wall: at its outer edge the copied background
    // of the newer frame still shows a sliver of the edge triangles.
    for (int row = 1; row + 2 < k_rows; ++row)
        for (int col = 1; col + 2 < k_cols; ++col)
            for (int h = 0; h < 2; ++h) {
                const int cc[2][3] = {{col, col + 1, col}, {col + 1, col + 1, col}};
                const int rr[2][3] = {{row, row, row + 1}, {row, row + 1, row + 1}};
                double cx = 0, cy = 0;
                for (int k = 0; k < 3; ++k) {
                    const Vtx v = project(cc[h][k], rr[h][k], (last - 1 + phase) * k_turn);
                    cx += v.sx / 3, cy += v.sy / 3;
                }
                const u32 colour = at(want, static_cast<int>(cx), static_cast<int>(cy));
                const auto mi = m.find(colour), gi = g.find(colour), ri = r.find(colour);
                ASSERT_NE(mi, m.end());
                ASSERT_NE(gi, g.end()) << std::hex << colour;
                ASSERT_NE(ri, r.end()) << std::hex << colour;
                const Spot& spot = mi->second;
                if (spot.y > 180.0) continue;  // under the HUD bar, which stays while the wall moves
                EXPECT_LT(std::hypot(gi->second.x - spot.x, gi->second.y - spot.y), 1.5) << std::hex << colour;
                off_real += std::hypot(ri->second.x - spot.x, ri->second.y - spot.y);
                ++checked;
            }
    EXPECT_GE(checked, 24);
    // The newer real frame lies well away from the generated one.
    EXPECT_GT(off_real / std::max(checked, 1), (1.0 - phase) * 4.0);
    // The HUD bar is where both real frames have it.
    for (int x = 12; x < 88; x += 9) EXPECT_EQ(at(gen, x, 215), at(real, x, 215));
    EXPECT_EQ(at(gen, 12, 215), at(before, 12, 215));
    EXPECT_NE(gen, real);
    EXPECT_NE(gen, before);
}

TEST_F(FrameGeneration, SceneCutFailsTheFitAndLateGuestTripsTheBreaker) {
    const std::string js0 = status();
    // The first presents make both display buffers known.
    for (int b = 0; b < 2; ++b) {
        draw_frame(b, 0.0, 1);
        show(b);
    }
    // Two frames of one scene, then a cut to other models: the fit fails.
    draw_frame(0, 0.0, 1);
    show(0);
    draw_frame(1, k_turn, 1);
    show(1);
    draw_frame(0, 0.0, 5000, 700.0);
    show(0);
    gl_renderer_render_thread_sync("test");
    EXPECT_EQ(g_fg.fit.ok, 0u);
    EXPECT_STREQ(g_fg.fit.reason, "few pairs");
    EXPECT_EQ(g_fg.fit.place_camera, 0u);  // nothing may move
    std::string js = status();
    EXPECT_NE(js.find("\"verdict_ok\":0,"), std::string::npos) << js;

    // Generation goes on (until a frame was made) and a guest frame then comes over two periods late.
    int f = 0;
    for (const u64 before = g_fg.generated.load(); g_fg.generated.load() == before && f < 16; ++f) {
        draw_frame(f % 2, f * k_turn, 1);
        show(f % 2);
    }
    gl_renderer_render_thread_sync("test");
    const std::string js1 = status();
    EXPECT_GE(number(js1, "generated") - number(js0, "generated"), 1) << js1;
    sleep_ms(60);  // more than two periods of a 60 Hz guest without a frame boundary
    draw_frame(f % 2, f * k_turn, 1);
    show(f % 2);
    gl_renderer_render_thread_sync("test");
    js = status();
    EXPECT_GE(number(js, "trips_late") - number(js1, "trips_late"), 1) << js;
    EXPECT_NE(js.find("\"last_trip\":\"guest late\""), std::string::npos) << js;
    EXPECT_GT(number(js, "trips"), 0) << js;
    // The generated frames' GPU times reached the cost model (the first ones as warm-up).
    EXPECT_GE(number(js, "gen_samples") + number(js, "gen_cold"), 1) << js;
}

}  // namespace
