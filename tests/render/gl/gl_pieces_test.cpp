// The renderer's pieces on their own: the scale decision under GPU limits
// and a memory budget, the pending-upload list, the textured batch policy,
// and the context's life with drivers that lack entry points or programs
// that do not compile.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "render/gl/gl_api.h"
#include "render/gl/gl_backend.h"
#include "render/gl/gl_batch_policy.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_resources.h"
#include "render/gl/gl_state.h"
#include "tests/render/gl/gl_test_display.h"

// The sanitizer build's leak check stays off in this program: Mesa's
// software driver is loaded and unloaded with each context, and what it keeps
// allocated is reported against an unmapped module that no suppression can
// name. Our own code's leaks are checked by every other test program.
extern "C" int __lsan_is_turned_off() { return 1; }

namespace {

struct ScaleCase {
    const char* name;
    i32 requested, limit;
    const char *max_dim, *budget, *window;
    i32 surface, window_scale, use_window, out, reason;
};

TEST(GlScaleDecision, ClampsToLimitsAndBudget) {
    const ScaleCase cases[] = {
        // 40 on a 16384 GPU: surface 16 (texture limit, budget above 22, ceiling), window 32.
        {"ceiling_and_limits", 40, 16384, nullptr, nullptr, nullptr, 16, 32, 1, 32, 1},
        {"max_dim_2048", 4, 16384, "2048", nullptr, nullptr, 2, 4, 1, 4, 1},
        {"max_dim_2048_window_off", 4, 16384, "2048", nullptr, "0", 2, 4, 0, 2, 1},
        {"budget_with_letters_is_2_gib", 32, 65536, nullptr, "64MB", "0", 22, 32, 0, 22, 2 | 4 * 0},
        {"budget_0_is_none", 32, 65536, nullptr, "0", "0", 32, 32, 0, 32, 0},
        {"budget_64_mib", 8, 65536, nullptr, "64", "0", 4, 7, 0, 4, 2},
        {"scale_1", 1, 16384, nullptr, nullptr, nullptr, 1, 0, 0, 1, 0},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GlScaleLimits lim{c.limit, c.limit, c.limit, c.limit};
        const GlScaleDecision d = gl_decide_scale(c.requested, lim, c.max_dim, c.budget, c.window);
        EXPECT_EQ(d.surface_scale, c.surface);
        EXPECT_EQ(d.window_scale, c.window_scale);
        EXPECT_EQ(d.use_window, c.use_window);
        EXPECT_EQ(d.out_scale, c.out);
        if (!c.use_window) {
            EXPECT_EQ(d.reason, c.reason);
        }
    }
    const GlScaleDecision d = gl_decide_scale(40, GlScaleLimits{16384, 16384, 16384, 16384}, nullptr, nullptr, "0");
    EXPECT_EQ(d.reason, 1 | 2 | 4);
}

class GlUploadList : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_gl.raster_ok;
        g_gl.raster_ok = 0;  // no pipeline: the list only collects
        g_gl.up_n = 0;
    }
    void TearDown() override {
        g_gl.up_n = 0;
        g_gl.raster_ok = saved_;
    }
    static std::string rects() {
        std::string s;
        for (int i = 0; i < g_gl.up_n; ++i) {
            const UploadRect& r = g_gl.up_rects[i];
            s += std::to_string(r.x1) + "," + std::to_string(r.y1) + "-" + std::to_string(r.x2) + "," +
                 std::to_string(r.y2) + " ";
        }
        return s;
    }
    i32 saved_ = 0;
};

TEST_F(GlUploadList, TransferWrapsIntoFourRectangles) {
    up_add_transfer(1020, 510, 16, 16);
    EXPECT_EQ(rects(), "1020,510-1023,511 0,510-11,511 1020,0-1023,13 0,0-11,13 ");
}

TEST_F(GlUploadList, NeighboursMergeAndAFullListCollapses) {
    up_add(10, 10, 10, 10);
    up_add(11, 10, 11, 10);
    EXPECT_EQ(rects(), "10,10-11,10 ");
    g_gl.up_n = 0;
    for (int i = 0; i < 17; ++i) up_add(i * 10, i * 3, i * 10 + 1, i * 3);
    EXPECT_EQ(rects(), "0,0-161,48 ");
}

TEST(GlBatchPolicy, ClassesAndTheUnbatchableMark) {
    struct {
        int semi, check, batchable;
        i32 klass;
        bool mark;
    } cases[] = {{-1, 1, 0, -1, false}, {1, 0, 0, 4, true}, {1, 0, 1, 4, false}, {2, 0, 1, 2, false}, {0, 1, 0, 0, true}};
    for (const auto& c : cases) {
        const u64 v = gl_batch_classify(c.semi, c.check, c.batchable);
        EXPECT_EQ(static_cast<i32>(static_cast<u32>(v)), c.klass);
        EXPECT_EQ((v >> 32) != 0, c.mark);
    }
    EXPECT_EQ(static_cast<i32>(static_cast<u32>(gl_batch_policy_hle(-1, 0, 0))), 4);
    EXPECT_STREQ(gl_batch_policy_name(), "LLE");
}

TEST(GlBackendSetters, OutOfRangeValues) {
    glb_set_scale(40);
    EXPECT_EQ(g_gl.req_scale, 32);
    glb_set_scale(0);
    EXPECT_EQ(g_gl.req_scale, 1);
    glb_set_texture_filter(7);
    EXPECT_EQ(glb_texture_filter(), 0);
    glb_set_perspective_triangle(1, 1.0f, 0.0f, 2.0f);
    EXPECT_EQ(g_gl.pq_valid, 0);
}

TEST(GlSeams, WidthAndTheOutwardMove) {
    EXPECT_EQ(gl_renderer_set_pgxp_seam(7), 1);
    EXPECT_EQ(gl_renderer_get_pgxp_seam(), 2);
    gl_renderer_set_pgxp_seam(1);
    const i32 saved = g_gl.out_scale;
    g_gl.out_scale = 1;
    EXPECT_EQ(gl_pgxp_seam_width(), 0.0f);  // nothing at scale 1
    g_gl.out_scale = 4;
    EXPECT_FLOAT_EQ(gl_pgxp_seam_width(), 0.25f);
    g_gl.out_scale = saved;
    gl_renderer_set_pgxp_seam(-1);
    EXPECT_EQ(gl_renderer_get_pgxp_seam(), 0);

    float xs[3] = {0, 10, 0}, ys[3] = {0, 0, 10}, w[9];
    ASSERT_EQ(seam_expand(xs, ys, 0.5f, w), 1);
    EXPECT_FLOAT_EQ(xs[0], -0.5f);
    EXPECT_FLOAT_EQ(ys[0], -0.5f);
    // The weights place each new vertex in the old triangle.
    const float ox[3] = {0, 10, 0}, oy[3] = {0, 0, 10};
    for (int v = 0; v < 3; ++v) {
        EXPECT_NEAR(w[3 * v] * ox[0] + w[3 * v + 1] * ox[1] + w[3 * v + 2] * ox[2], xs[v], 1e-4);
        EXPECT_NEAR(w[3 * v] * oy[0] + w[3 * v + 1] * oy[1] + w[3 * v + 2] * oy[2], ys[v], 1e-4);
    }
    float line_x[3] = {0, 5, 10}, line_y[3] = {0, 0, 0};
    EXPECT_EQ(seam_expand(line_x, line_y, 0.5f, w), 0);  // degenerate: unchanged
}

// ---- the context -------------------------------------------------------------

const char* s_hidden = nullptr;
void* hiding_lookup(const char* name) {
    if (s_hidden && !std::strcmp(name, s_hidden)) return nullptr;
    return reinterpret_cast<void*>(SDL_GL_GetProcAddress(name));
}

class GlContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = gl_test::window();
        ASSERT_NE(window_, nullptr);
        gl_renderer_shutdown();
    }
    void TearDown() override {
        gl_renderer_shutdown();
        gl_api_set_lookup(nullptr);
        s_hidden = nullptr;
    }
    SDL_Window* window_ = nullptr;
};

TEST_F(GlContextTest, AMissingRequiredEntryPointLeavesNoContext) {
    for (const char* name : {"glBindFragDataLocationIndexed", "glBlitFramebuffer", "glUniform4fv"}) {
        SCOPED_TRACE(name);
        s_hidden = name;
        gl_api_set_lookup(hiding_lookup);
        testing::internal::CaptureStdout();
        EXPECT_EQ(gl_renderer_init_context(window_), 0);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(std::string("corvane: GL entry point ") + name + " missing"), std::string::npos) << out;
        EXPECT_NE(out.find("corvane: GL pipeline init failed \xE2\x80\x94 falling back to software renderer"),
                  std::string::npos);
        EXPECT_EQ(gl_renderer_ready(), 0);
        EXPECT_EQ(g_gl.ctx, nullptr);
        EXPECT_EQ(gl_renderer_get_swap_interval(), -2);
    }
}

TEST_F(GlContextTest, OptionalEntryPointsMayBeMissing) {
    s_hidden = "glFenceSync";
    gl_api_set_lookup(hiding_lookup);
    EXPECT_EQ(gl_renderer_init_context(window_), 1);
    EXPECT_EQ(p_glFenceSync, nullptr);
    EXPECT_EQ(gl_renderer_ready(), 1);
}

TEST_F(GlContextTest, SwapIntervalAndRepeatedShutdown) {
    EXPECT_EQ(gl_renderer_get_swap_interval(), -2);
    gl_renderer_set_swap_interval(0);
    ASSERT_EQ(gl_renderer_init_context(window_), 1);
    EXPECT_EQ(gl_renderer_get_swap_interval(), 0);
    gl_renderer_shutdown();
    gl_renderer_shutdown();
    EXPECT_EQ(gl_renderer_ready(), 0);
    gl_renderer_set_swap_interval(1);
}

TEST_F(GlContextTest, AShaderThatDoesNotCompileIsReported) {
    ASSERT_EQ(gl_renderer_init_context(window_), 1);
    testing::internal::CaptureStdout();
    const GLuint p = build_program_ex("#version 330\nvoid main() { gl_Position = vec4(0.0); }\n",
                                      "#version 330\nout vec4 frag;\nvoid main() { frag = undeclared; }\n", 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(p, 0u);
    EXPECT_NE(out.find("corvane: GL shader compile failed: "), std::string::npos) << out;
    EXPECT_NE(out.find("undeclared"), std::string::npos) << out;
}

TEST_F(GlContextTest, AnUploadedMaskBitReachesTheMirrorAndThePeek) {
    ASSERT_EQ(gl_renderer_init_context(window_), 1);
    static u16 vram[1024 * 512];
    glb_init(vram);
    const u16 pixels[2] = {0x8000u, 0x7FFFu};
    glb_vram_transfer_in(100, 50, 2, 1, pixels);
    u16 peek[2] = {0, 0};
    ASSERT_EQ(gl_renderer_fbo_peek(100, 50, 2, 1, peek), 1);
    EXPECT_EQ(peek[0], 0x8000u);
    EXPECT_EQ(peek[1], 0x7FFFu);
    EXPECT_EQ(gl_renderer_fbo_peek(1000, 0, 30, 1, peek), 0);
    EXPECT_EQ(gl_renderer_present_rect_dirty(0, 0, 1024, 512), 1);
    EXPECT_EQ(gl_renderer_present_rect_dirty(2000, 0, 10, 10), 0);
}

}  // namespace
