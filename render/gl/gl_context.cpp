// The life of the renderer's OpenGL context: creation on the program's
// window, entry points, bring-up of the pipeline in a fixed order, the swap
// interval, and teardown.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/gl/gl_batch.h"
#include "render/gl/gl_batch_policy.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_hd_cache.h"
#include "render/gl/gl_postfx.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_present_thread.h"
#include "render/gl/gl_render_pass.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_resources.h"
#include "render/gl/gl_rt_cost.h"
#include "render/gl/gl_wide.h"
#include "render/gl/gl_xr.h"
#include "runtime/gpu/gpu_backend.h"

GlRendererState g_gl;

namespace {
constexpr int k_need_major = 3, k_need_minor = 3;
const char* const k_pipeline_failed = "corvane: GL pipeline init failed \xE2\x80\x94 falling back to software renderer\n";

void print_flush(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// The driver's version number from GL_VERSION ("3.3 (Core Profile) Mesa ...").
bool version_at_least(const char* v, int major, int minor) {
    int a = 0, b = 0;
    if (!v || std::sscanf(v, "%d.%d", &a, &b) != 2) return false;
    return a > major || (a == major && b >= minor);
}

int fail_pipeline() {
    print_flush(k_pipeline_failed);
    if (g_gl.ctx) {
        gl_resources_destroy();
        SDL_GL_DestroyContext(g_gl.ctx);
    }
    g_gl.ctx = nullptr;
    g_gl.raster_ok = 0;
    std::free(g_gl.conv);
    g_gl.conv = nullptr;
    gl_api_clear();
    return 0;
}
}  // namespace

void gl_state_reset() {
    u16* vram = g_gl.vram;
    CohEvent* ring = g_gl.coh_ring;
    g_gl = GlRendererState{};
    g_gl.vram = vram;
    g_gl.coh_ring = ring;
    g_gl.swap_interval = 1;
    g_gl.req_scale = g_gl.hr_scale = g_gl.out_scale = 1;
    g_gl.mod_r = g_gl.mod_g = g_gl.mod_b = 128;
    g_gl.tex_aniso = 1;
    g_gl.accurate_blend = 1;
    g_gl.dither_mode = 1;
    g_gl.stencil_valid = 1;
    g_gl.area_x2 = GL_VRAM_W - 1;
    g_gl.area_y2 = GL_VRAM_H - 1;
    g_gl.wide_cur_base = -1;
}

// Start values before anything is set (the record is zero-initialised).
static const bool s_state_initialised = (gl_state_reset(), true);

int gl_renderer_ready() { return g_gl.ctx && g_gl.raster_ok == 1 ? 1 : 0; }

int gl_renderer_init_context(SDL_Window* window) {
    (void)s_state_initialised;
    if (g_gl.ctx) return g_gl.raster_ok == 1;
    g_gl.win = window;
    g_gl.present_w = g_gl.present_h = 0;
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    g_gl.ctx = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!g_gl.ctx) {
        std::printf("corvane: GL context creation failed (%s)\n", window ? SDL_GetError() : "no window");
        std::printf("corvane: the OpenGL renderer needs an OpenGL %d.%d core-profile context\n", k_need_major,
                    k_need_minor);
        std::fflush(stdout);
        return 0;
    }
    if (!SDL_GL_MakeCurrent(window, g_gl.ctx)) {
        std::printf("corvane: MakeCurrent failed (%s)\n", SDL_GetError());
        std::fflush(stdout);
        SDL_GL_DestroyContext(g_gl.ctx);
        g_gl.ctx = nullptr;
        return 0;
    }
    if (!SDL_GL_SetSwapInterval(g_gl.swap_interval) && g_gl.swap_interval < 0) {
        SDL_GL_SetSwapInterval(1);
        g_gl.swap_interval = 1;
    }
    const char* missing = nullptr;
    const int missing_count = gl_api_load(&missing);
    const char* version = p_glGetString ? reinterpret_cast<const char*>(p_glGetString(GL_VERSION)) : nullptr;
    if (p_glDisable) {
        p_glDisable(GL_DEPTH_TEST);
        p_glDisable(GL_CULL_FACE);
    }
    std::printf("corvane: OpenGL context created (%s)\n", version ? version : "?");
    std::fflush(stdout);
    if (!version_at_least(version, k_need_major, k_need_minor)) {
        std::printf("corvane: the OpenGL renderer needs OpenGL %d.%d; the driver offers %s\n", k_need_major,
                    k_need_minor, version ? version : "no version");
        return fail_pipeline();
    }
    if (missing_count) {
        std::printf("corvane: GL entry point %s missing (%d required entry points absent)\n", missing, missing_count);
        return fail_pipeline();
    }
    if (!g_gl.coh_ring) g_gl.coh_ring = new CohEvent[GL_COH_RING]();
    if (!gl_resources_create_present()) return fail_pipeline();
    gl_resources_decide_scale();
    if (!gl_resources_create_programs()) return fail_pipeline();
    if (!gl_resources_create_targets()) return fail_pipeline();
    g_gl.raster_ok = 1;
    gl_resources_start_state();
    gl_present_reset();
    gl_dynres_context_up();
    std::printf("corvane: GL GPU pipeline ready (internal scale %dx%s, mask-bit stencil, texture window, GPU "
                "copy/upload)\n",
                g_gl.out_scale, g_gl.hiw ? " windowed" : "");
    std::printf("corvane: GL textured batching = %s\n", gl_batch_policy_name());
    std::fflush(stdout);
    return 1;
}

void gl_renderer_set_swap_interval(int interval) {
    gl_rth_acquire("set_swap_interval");
    // The present thread reads both and applies the interval on its own context.
    __atomic_store_n(&g_gl.swap_interval, interval, __ATOMIC_RELEASE);
    __atomic_add_fetch(&g_gl.pt_interval_gen, 1u, __ATOMIC_RELEASE);
    if (!g_gl.ctx) return;
    if (!SDL_GL_SetSwapInterval(interval) && interval < 0) {
        SDL_GL_SetSwapInterval(1);
        g_gl.swap_interval = 1;
    }
}

int gl_renderer_get_swap_interval() {
    gl_rth_acquire("get_swap_interval");
    if (!g_gl.ctx) return -2;
    if (gl_renderer_present_thread_active()) return g_gl.swap_interval;
    int v = 0;
    if (!SDL_GL_GetSwapInterval(&v)) return -2;
    return v;
}

void gl_renderer_render_thread_stop() {
    if (!gl_rth_on()) return;
    gl_rth_stop();
    gr_refresh_backend();
}

void gl_renderer_shutdown() {
    gl_renderer_render_thread_stop();
    if (g_gl.ctx) {
        ensure_cpu();
        wide_free_all();
        gl_bank_textures_destroy();
        hd_cache_destroy();
        gl_present_destroy();
        gl_postfx_destroy();
        gl_dynres_destroy();
        gl_render_pass_destroy();
        rthf_reset();
        gl_resources_destroy();
        SDL_GL_DestroyContext(g_gl.ctx);
        g_gl.ctx = nullptr;
    }
    std::free(g_gl.conv);
    g_gl.conv = nullptr;
    g_gl.raster_ok = 0;
    g_gl.present_w = g_gl.present_h = 0;
    psx_openxr_shutdown();
    gl_batch_reset();
    gl_api_clear();
}

int gl_renderer_read_surface(i32 x, i32 y, i32 w, i32 h, u32* out) {
    gl_rth_acquire("read_surface");
    if (!gl_renderer_ready() || w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > GL_VRAM_W || y + h > GL_VRAM_H) return 0;
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    const i32 s = g_gl.hr_scale;
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.hr_fbo);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 4);
    p_glReadPixels(x * s, y * s, w * s, h * s, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, out);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return 1;
}
