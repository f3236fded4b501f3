// Stereo pairs: each eye drawn by a render pass over the same guest frame,
// captured into its own texture, double-buffered and published for
// side-by-side presentation, dumped as PNG files on request; and the OpenXR
// entry points for mods, whose backend in this program reports the runtime
// missing.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "diagnostics/png_writer.h"
#include "render/gl/gl_backend.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_pass_internal.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_state.h"
#include "render/gl/gl_wide.h"
#include "render/gl/gl_xr.h"
#include "runtime/core/cycles.h"
#include "runtime/core/render_pass_plan.h"
#include "runtime/devices/video_timing.h"
#include "runtime/gpu/gpu.h"

namespace {

constexpr int k_dump_max = 100;
constexpr u64 k_eye_bytes_max = 1ull << 28;

struct StereoPair {
    GLuint tex[2], fbo[2];
    i32 w[2], h[2];
    i32 x, y, rw, rh;
    i32 eye_mask;
    u64 frame, cycles;
    GlStereoViews views;
};

StereoPair s_stereo_pair[2];
int s_stereo_current = 0;
u8 s_stereo_valid = 0;
int s_stereo_mode = 0;
int s_stereo_dump_left = 0;
char s_stereo_dump_dir[400];
u64 s_stereo_presents = 0;
StereoCaptureRecord s_stereo_captures[k_dump_max];
int s_stereo_capture_count = 0;
int s_mirror_mode = -1;

int s_native_surface_enabled = 0, s_native_surface_pending = 0;
double s_native_surface_distance = 0, s_native_surface_width = 0, s_native_surface_units = 0;
u64 s_xr_begin_pair = 0;

StereoPair& building() { return s_stereo_pair[1 - s_stereo_current]; }

bool read_eye(const StereoPair& p, int eye, std::vector<u8>* rgb) {
    const i32 w = p.w[eye], h = p.h[eye];
    rgb->resize(static_cast<std::size_t>(w) * h * 3);
    p_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, p.fbo[eye]);
    p_glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rgb->data());
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The surface holds VRAM row 0 at GL row 0, so rows come out top-down.
    return true;
}

void write_png(const char* path, const u8* rgb, i32 w, i32 h) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return;
    png_write_rgb(f, rgb, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    std::fclose(f);
}

void dump_pair(const StereoPair& p) {
    const i32 w = p.w[0], h = p.h[0];
    std::vector<u8> left, right, sbs;
    try {
        read_eye(p, 0, &left);
        read_eye(p, 1, &right);
        sbs.resize(static_cast<std::size_t>(w) * 2 * h * 3);
    } catch (const std::bad_alloc&) {
        return;  // no memory for the pictures: the pair is published all the same
    }
    char path[512];
    const unsigned long long n = p.frame;
    std::snprintf(path, sizeof(path), "%s/p%06llu_%s.png", s_stereo_dump_dir, n, "left");
    write_png(path, left.data(), w, h);
    std::snprintf(path, sizeof(path), "%s/p%06llu_%s.png", s_stereo_dump_dir, n, "right");
    write_png(path, right.data(), w, h);
    const std::size_t row = static_cast<std::size_t>(w) * 3;
    for (i32 y = 0; y < h; ++y) {
        std::memcpy(sbs.data() + y * row * 2, left.data() + y * row, row);
        std::memcpy(sbs.data() + y * row * 2 + row, right.data() + y * row, row);
    }
    std::snprintf(path, sizeof(path), "%s/p%06llu_sbs.png", s_stereo_dump_dir, n);
    write_png(path, sbs.data(), w * 2, h);
    if (s_stereo_capture_count < k_dump_max) {
        StereoCaptureRecord& r = s_stereo_captures[s_stereo_capture_count++];
        r.frame = p.frame;
        r.cycles = p.cycles;
        r.width = w;
        r.height = h;
        r.views = p.views;
    }
}

}  // namespace

int gl_stereo_unavailable_now() {
    const int refuse = gl_pass_refusal_on();
    if (!g_gl.ctx || !g_gl.raster_ok || !g_gl.hr_fbo || (!gl_rth_on_render_thread() && gpu_display_is_depth24()))
        return RP_STATUS_UNSUPPORTED;
    if (wide_any_surface() || refuse || g_gl.hd_native_authority || g_gl.cpu_auth_dual || g_gl.hiw)
        return RP_STATUS_REFUSED;
    return RP_STATUS_OK;
}

int gl_renderer_stereo_unavailable() {
    gl_rth_acquire("stereo_unavailable");
    return gl_stereo_unavailable_now();
}

int gl_renderer_stereo_begin(i32 x, i32 y, i32 w, i32 h, int reuse_allowed) {
    gl_rth_acquire("stereo_begin");
    return gl_pass_begin_eye(x, y, w, h, reuse_allowed);
}

void gl_stereo_note_eye_rect(i32 x, i32 y, i32 w, i32 h) {
    StereoPair& p = building();
    p.x = x;
    p.y = y;
    p.rw = w;
    p.rh = h;
}

int gl_renderer_stereo_end(int eye, int keep) {
    gl_rth_acquire("stereo_end");
    if (!g_gl.pass_active) return 0;
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    StereoPair& p = building();
    const i32 s = g_gl.hr_scale > 0 ? g_gl.hr_scale : 1;
    const i32 ew = p.rw * s, eh = p.rh * s;
    if (eye >= 0 && eye < 2 && keep && static_cast<u64>(ew) * static_cast<u64>(eh) * 16 <= k_eye_bytes_max) {
        if (pass_make_color_fbo(&p.tex[eye], nullptr, &p.fbo[eye], &p.w[eye], &p.h[eye], ew, eh, GL_RGBA8, GL_RGBA,
                                GL_UNSIGNED_BYTE)) {
            while (p_glGetError() != GL_NO_ERROR) {
            }
            pass_blit(g_gl.hr_fbo, p.fbo[eye], p.x * s, p.y * s, 0, 0, ew, eh, GL_COLOR_BUFFER_BIT);
            if (p_glGetError() == GL_NO_ERROR) {
                p.eye_mask |= 1 << eye;
                transaction_restore_ex(0);
                return 1;
            }
        }
    }
    transaction_restore_ex(0);
    return keep ? 0 : 1;
}

void gl_renderer_stereo_stage_reset() {
    gl_rth_acquire("stereo_stage_reset");
    building().eye_mask = 0;
}

int gl_renderer_stereo_publish(u64 frame, u64 cycles, const GlStereoViews* views) {
    gl_rth_acquire("stereo_publish");
    StereoPair& p = building();
    if (p.eye_mask != 3 || p.w[0] != p.w[1] || p.h[0] != p.h[1]) return 0;
    p.frame = frame;
    p.cycles = cycles;
    p.views = views ? *views : GlStereoViews{};
    s_stereo_current = 1 - s_stereo_current;
    s_stereo_valid = 1;
    if (s_stereo_dump_left > 0) {
        dump_pair(s_stereo_pair[s_stereo_current]);
        --s_stereo_dump_left;
    }
    return 1;
}

void gl_renderer_stereo_reset() {
    gl_rth_acquire("stereo_reset");
    s_stereo_valid = 0;
    s_stereo_pair[0].eye_mask = s_stereo_pair[1].eye_mask = 0;
    s_stereo_mode = 0;
    s_stereo_dump_left = 0;
    s_stereo_capture_count = 0;
    s_stereo_presents = 0;
}

int gl_renderer_stereo_set_presentation(int mode) {
    gl_rth_acquire("stereo_set_presentation");
    if (mode != 0 && mode != 1) return 0;
    s_stereo_mode = mode;
    return 1;
}

void gl_renderer_stereo_diag(StereoDiag* out) {
    gl_rth_acquire("stereo_diag");
    if (!out) return;
    const StereoPair& pub = s_stereo_pair[s_stereo_current];
    *out = StereoDiag{};
    out->frame = pub.frame;
    out->cycles = pub.cycles;
    out->presents = s_stereo_presents;
    out->valid = s_stereo_valid;
    out->building_mask = s_stereo_pair[1 - s_stereo_current].eye_mask;
    out->mode = s_stereo_mode;
    out->left_w = pub.w[0];
    out->left_h = pub.h[0];
}

void gl_renderer_stereo_dump_arm(const char* folder, int count) {
    gl_rth_acquire("stereo_dump_arm");
    s_stereo_capture_count = 0;
    if (!folder || !folder[0] || count < 1) {
        s_stereo_dump_left = 0;
        return;
    }
    std::snprintf(s_stereo_dump_dir, sizeof(s_stereo_dump_dir), "%s", folder);
    s_stereo_dump_left = count < k_dump_max ? count : k_dump_max;
}

int gl_renderer_stereo_capture_records(StereoCaptureRecord* out, int capacity) {
    gl_rth_acquire("stereo_capture_records");
    if (!out || capacity <= 0) return 0;
    const int n = s_stereo_capture_count < capacity ? s_stereo_capture_count : capacity;
    std::memcpy(out, s_stereo_captures, static_cast<std::size_t>(n) * sizeof(StereoCaptureRecord));
    return n;
}

int gl_stereo_present(i32 w, i32 h, int smooth, i32 dx, i32 dy, i32 dw, i32 dh) {
    if (!s_stereo_valid || s_stereo_mode != 1 || g_gl.pass_active) return 0;
    const StereoPair& p = s_stereo_pair[s_stereo_current];
    const i32 s = g_gl.hr_scale > 0 ? g_gl.hr_scale : 1;
    if (!render_pass_stereo_pair_fresh(p.cycles, psx_cycle_count, g_psx_vblank_cycles) || p.rw != w || p.rh != h ||
        p.w[0] != w * s || gl_stereo_unavailable_now() != 0)
        return 0;
    const i32 half = dw / 2;
    present_target_quad(p.tex[0], p.rw, p.rh, 0, 0, p.rw, p.rh, smooth, dx, dy, half, dh, 1, 1, s);
    present_target_quad(p.tex[1], p.rw, p.rh, 0, 0, p.rw, p.rh, smooth, dx + half, dy, dw - half, dh, 1, 1, s);
    ++s_stereo_presents;
    return 1;
}

u32 gl_stereo_eye_fbo(int eye, i32* w, i32* h) {
    if (!s_stereo_valid || eye < 0 || eye > 1) return 0;
    const StereoPair& p = s_stereo_pair[s_stereo_current];
    if (w) *w = p.w[eye];
    if (h) *h = p.h[eye];
    return p.fbo[eye];
}

int xr_mirror_mode_parse(const char* v) {
    if (!v || !v[0]) return 1;
    if (v[0] == '0') return 0;
    if (!std::strcmp(v, "sbs") || !std::strcmp(v, "both") || !std::strcmp(v, "2")) return 2;
    if (!std::strcmp(v, "right") || !std::strcmp(v, "3") || !std::strcmp(v, "r")) return 3;
    return 1;
}

int xr_mirror_mode() {
    if (s_mirror_mode < 0) s_mirror_mode = xr_mirror_mode_parse(std::getenv("PSX_VR_DESKTOP_MIRROR"));
    return s_mirror_mode;
}

int xr_mirror_active() {
    OpenXrStats st;
    psx_openxr_stats(&st);
    return xr_mirror_mode() != 0 && st.running ? 1 : 0;
}

void gl_stereo_destroy() {
    for (StereoPair& p : s_stereo_pair) {
        for (int e = 0; e < 2; ++e) {
            if (g_gl.ctx && p_glDeleteFramebuffers) {
                if (p.fbo[e]) p_glDeleteFramebuffers(1, &p.fbo[e]);
                if (p.tex[e]) p_glDeleteTextures(1, &p.tex[e]);
            }
            p.fbo[e] = p.tex[e] = 0;
            p.w[e] = p.h[e] = 0;
        }
        p.eye_mask = 0;
    }
    s_stereo_valid = 0;
}

// ---- OpenXR entry points for mods ------------------------------------------------------------

int psx_mod_openxr_enable(int on) {
    gl_rth_acquire("openxr_enable");
    OpenXrStats st;
    psx_openxr_stats(&st);
    if (g_gl.pass_active || st.frame_open) return 0;
    return psx_openxr_enable(on);
}

u64 psx_mod_openxr_recenter() {
    gl_rth_acquire("openxr_recenter");
    psx_openxr_recenter();
    return psx_openxr_hands_sequence();
}

int psx_mod_openxr_quad(double distance, double width, double height) {
    gl_rth_acquire("openxr_quad");
    if (g_gl.pass_active) return 0;
    psx_openxr_quad(distance, width, height);
    return 0;
}

int psx_mod_openxr_native_surface(double distance, double width, double units) {
    gl_rth_acquire("openxr_native_surface");
    OpenXrStats st;
    psx_openxr_stats(&st);
    if (g_gl.pass_active || st.frame_open || !st.compiled) return 0;
    if (!std::isfinite(distance) || !std::isfinite(width) || !std::isfinite(units)) return 0;
    s_native_surface_enabled = distance != 0.0;
    s_native_surface_pending = 0;
    s_native_surface_distance = distance;
    s_native_surface_width = width;
    s_native_surface_units = units;
    return 1;
}

int psx_mod_openxr_begin(int width, int height, double time) {
    gl_rth_acquire("openxr_begin");
    if (s_native_surface_enabled || g_gl.pass_active || gl_stereo_unavailable_now() != 0 || width < 1 ||
        width > 1024 || height < 1 || height > 512)
        return 0;
    s_xr_begin_pair = s_stereo_valid ? s_stereo_pair[s_stereo_current].frame : 0;
    return psx_openxr_begin(width, height, time);
}

int psx_mod_openxr_view(int, void*) {
    gl_rth_acquire("openxr_view");
    return psx_openxr_view();
}

int psx_mod_openxr_input(void* record) {
    gl_rth_acquire("openxr_input");
    if (g_gl.pass_active) return 0;
    return psx_openxr_input(static_cast<OpenXrInput*>(record));
}

int psx_mod_openxr_hands(void* record) {
    gl_rth_acquire("openxr_hands");
    return psx_openxr_hands(static_cast<OpenXrHands*>(record));
}

// The eye copy a running OpenXR backend would call with its swapchain
// texture; the backend of this program never calls it.
static int openxr_copy_eye(int eye, u32 texture, i32 width, i32 height) {
    i32 ew = 0, eh = 0;
    const u32 src = gl_stereo_eye_fbo(eye, &ew, &eh);
    if (!src || !texture) return 0;
    GLuint tmp = 0;
    p_glGenFramebuffers(1, &tmp);
    p_glBindFramebuffer(GL_FRAMEBUFFER, tmp);
    p_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = p_glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (complete) {
        p_glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
        p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, tmp);
        p_glDisable(GL_SCISSOR_TEST);
        p_glBlitFramebuffer(0, 0, ew, eh, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        p_glFlush();
    }
    p_glDeleteFramebuffers(1, &tmp);
    return complete ? 1 : 0;
}

int psx_mod_openxr_end(int submit) {
    gl_rth_acquire("openxr_end");
    if (submit && s_stereo_valid && !g_gl.pass_active && s_stereo_pair[s_stereo_current].frame != s_xr_begin_pair)
        psx_openxr_pair_metadata(s_stereo_pair[s_stereo_current].frame, s_stereo_pair[s_stereo_current].cycles);
    return psx_openxr_end(submit, openxr_copy_eye);
}
