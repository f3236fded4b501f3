// The GPU side of a render-pass transaction: availability, the backup of the
// pass rectangle (high-resolution colour and stencil, the 1x raw mirror, a
// widescreen strip, the CPU VRAM image) with the dirty tracking, the VRAM
// write journal for writes outside the rectangle, and the rollback.
#include "render/gl/gl_render_pass.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/gl/gl_backend.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_pass_internal.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_state.h"
#include "render/gl/gl_wide.h"
#include "runtime/gpu/gpu.h"

i32 s_pass_x = 0, s_pass_y = 0, s_pass_w = 0, s_pass_h = 0;
u32 s_pass_leaks = 0;
u64 s_pj_total = 0;

namespace {

constexpr GLbitfield k_colour_stencil = GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
constexpr u64 k_hash_start = 0x14650FB0739D0383ull;

struct Fbo {
    GLuint tex = 0, rb = 0, fbo = 0;
    i32 w = 0, h = 0;
};

struct PassBackup {
    i32 valid;
    i32 x, y, w, h, scale;
    GLuint wide_src;
    Fbo hr, raw, wide;
    u16* cpu;
    u64 cpu_cap;
    DirtyRect cpu_dirty, pack_dirty;
    UploadRect up_rects[GL_UPLOAD_RECTS];
    i32 up_n, gpu_dirty, stencil_valid;
    u64 present_dirty[32];
    GlPresentTrack present;
};

struct JournalGpu {
    Fbo hr[RP_JOURNAL_MAX];
    Fbo raw[RP_JOURNAL_MAX];
};

int s_pass_local = 0;
PassBackup s_pb;
VramWriteJournal s_pj_cpu;
JournalGpu s_pj;
GlPassBeginDiag s_pass_begin_diag;
u64 s_pb_reused = 0;
u64 s_local_commits = 0;
i32 s_pv_ok = 1;
int s_refuse_latch = -1;
int s_pass_force_refuse = 0;
int s_verify = -1;
GlPassInterp s_interp;

// Verification buffers: the pass rectangle read back at begin and at end.
struct VerifyRead {
    u8* colour = nullptr;
    u64 colour_cap = 0;
    u16* raw = nullptr;
    u64 raw_cap = 0;
    u64 colour_bytes = 0, raw_bytes = 0;
    u64 hash = 0;
    bool ok = false;
};
VerifyRead s_verify_begin, s_verify_end;

bool env_on(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] && v[0] != '0';
}

void latch_refusal() {
    if (s_refuse_latch >= 0) return;
    s_refuse_latch = env_on("PSX_RENDER_PASS_REFUSE") ? 1 : 0;
    if (s_refuse_latch)
        std::fprintf(stderr, "corvane: render passes refused by the backend (PSX_RENDER_PASS_REFUSE, debug)\n");
    s_pass_force_refuse = s_refuse_latch;
}

int verify_enabled() {
    if (s_verify < 0) s_verify = env_on("PSX_RENDER_PASS_VERIFY") ? 1 : 0;
    return s_verify;
}

i32 scale_now() { return g_gl.hr_scale > 0 ? g_gl.hr_scale : 1; }

GLenum first_error() {
    GLenum first = GL_NO_ERROR;
    for (GLenum e = p_glGetError(); e != GL_NO_ERROR; e = p_glGetError())
        if (first == GL_NO_ERROR) first = e;
    return first;
}

u64 vram_hash(const u16* vram) {
    if (!vram) return 0;
    u64 h = k_hash_start;
    const u8* p = reinterpret_cast<const u8*>(vram);
    for (u64 i = 0; i < static_cast<u64>(GL_VRAM_W) * GL_VRAM_H * 2; i += 8) {
        u64 v = 0;
        for (int k = 7; k >= 0; --k) v = (v << 8) | p[i + k];
        h = (h ^ v) * 0x100000001B3ull;
    }
    return h;
}

template <typename T>
bool grow(T** buf, u64* cap, u64 n) {
    if (*cap >= n) return true;
    void* p = std::realloc(*buf, n * sizeof(T));
    if (!p) return false;
    *buf = static_cast<T*>(p);
    *cap = n;
    return true;
}

void pass_read(VerifyRead* r) {
    r->ok = false;
    const i32 s = scale_now();
    const u64 cw = static_cast<u64>(s_pass_w) * s, ch = static_cast<u64>(s_pass_h) * s;
    if (!grow(&r->colour, &r->colour_cap, cw * ch * 4) ||
        !grow(&r->raw, &r->raw_cap, static_cast<u64>(s_pass_w) * s_pass_h))
        return;
    r->colour_bytes = cw * ch * 4;
    r->raw_bytes = static_cast<u64>(s_pass_w) * s_pass_h * 2;
    p_glPixelStorei(GL_PACK_ALIGNMENT, 1);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.hr_fbo);
    p_glReadPixels(s_pass_x * s, s_pass_y * s, static_cast<GLsizei>(cw), static_cast<GLsizei>(ch), GL_RGBA,
                   GL_UNSIGNED_BYTE, r->colour);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, g_gl.raw_fbo);
    p_glReadPixels(s_pass_x, s_pass_y, s_pass_w, s_pass_h, GL_RED_INTEGER, GL_UNSIGNED_SHORT, r->raw);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    r->hash = vram_hash(g_gl.vram);
    r->ok = true;
}

}  // namespace

// ---- helpers shared with generations and stereo ------------------------------------------

int pass_make_color_fbo(GLuint* tex, GLuint* rb, GLuint* fbo, i32* aw, i32* ah, i32 w, i32 h, GLenum internal,
                        GLenum format, GLenum type) {
    if (*fbo && *aw == w && *ah == h) return 1;
    s_pass_begin_diag.gl_error_before = static_cast<i32>(first_error());
    if (*fbo) p_glDeleteFramebuffers(1, fbo);
    if (*tex) p_glDeleteTextures(1, tex);
    if (rb && *rb) p_glDeleteRenderbuffers(1, rb);
    *fbo = 0;
    *tex = 0;
    if (rb) *rb = 0;
    *aw = *ah = 0;
    gl_pass_count_alloc();
    p_glGenTextures(1, tex);
    p_glBindTexture(GL_TEXTURE_2D, *tex);
    p_glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, type, nullptr);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p_glBindTexture(GL_TEXTURE_2D, 0);
    p_glGenFramebuffers(1, fbo);
    p_glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    p_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, *tex, 0);
    if (rb) {
        p_glGenRenderbuffers(1, rb);
        p_glBindRenderbuffer(GL_RENDERBUFFER, *rb);
        p_glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        p_glBindRenderbuffer(GL_RENDERBUFFER, 0);
        p_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, *rb);
    }
    const GLenum status = p_glCheckFramebufferStatus(GL_FRAMEBUFFER);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    s_pass_begin_diag.fbo_status = static_cast<i32>(status);
    s_pass_begin_diag.gl_error = static_cast<i32>(first_error());
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::fprintf(stderr, "corvane: GL FBO incomplete (0x%X)\n", status);
        return 0;
    }
    *aw = w;
    *ah = h;
    return 1;
}

void pass_blit(GLuint src, GLuint dst, i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h, GLbitfield mask) {
    if (g_gl.hiw) hiw_flush_queue();
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, src);
    p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
    p_glDisable(GL_SCISSOR_TEST);
    p_glBlitFramebuffer(sx, sy, sx + w, sy + h, dx, dy, dx + w, dy + h, mask, GL_NEAREST);
    p_glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
}

GLuint pass_wide_fbo_for(i32 x) { return wide_fbo_existing(x); }

GlPassBeginDiag* gl_pass_begin_diag_record() { return &s_pass_begin_diag; }
const GlPassInterp* gl_pass_interp() { return &s_interp; }
int gl_pass_refusal_on() {
    latch_refusal();
    return s_pass_force_refuse;
}

// ---- availability ----------------------------------------------------------------------

void gl_renderer_pass_set_interp(const GlPassInterp* state) {
    if (state) s_interp = *state;
    else s_interp = GlPassInterp{};
}

int gl_renderer_pass_force_refuse(int flag) {
    latch_refusal();
    s_pass_force_refuse = flag ? 1 : 0;
    return s_pass_force_refuse;
}

static int pass_unavailable_now() {
    latch_refusal();
    if (!g_gl.ctx || !g_gl.raster_ok || !s_interp.on || s_interp.suspended || !s_interp.flip_source ||
        !(s_interp.source_rate > 0.0))
        return RP_STATUS_UNSUPPORTED;
    if (g_gl.hd_native_authority || (g_gl.cpu_auth_dual && !render_pass_netplay_allowed()) ||
        s_pass_force_refuse || g_gl.hiw)
        return RP_STATUS_REFUSED;
    if (!s_interp.has_frame) return RP_STATUS_BUSY;
    return RP_STATUS_OK;
}

int gl_renderer_pass_unavailable() {
    gl_rth_acquire("pass_unavailable");
    return pass_unavailable_now();
}

int gl_renderer_pass_ready() { return gl_renderer_pass_unavailable() == 0 ? 1 : 0; }

int gl_renderer_local_view_unavailable() {
    latch_refusal();
    if (!g_gl.ctx || !g_gl.raster_ok || !g_gl.hr_fbo || gpu_display_is_depth24()) return RP_STATUS_UNSUPPORTED;
    if (s_pass_force_refuse || !g_gl.cpu_auth_dual || g_gl.hiw) return RP_STATUS_REFUSED;
    return RP_STATUS_OK;
}

int gl_renderer_pass_active() { return g_gl.pass_active; }

// ---- opening ---------------------------------------------------------------------------------

static int kind_unavailable(int kind) {
    if (kind == GL_PASS_KIND_LOCAL) return gl_renderer_local_view_unavailable();
    if (kind == GL_PASS_KIND_EYE) return gl_stereo_unavailable_now();
    return pass_unavailable_now();
}

static int refuse_begin(const char* reason) {
    s_pass_begin_diag.reason = reason;
    return 0;
}

static void take_tracking() {
    s_pb.cpu_dirty = g_gl.cpu_dirty;
    s_pb.pack_dirty = g_gl.pack_dirty;
    std::memcpy(s_pb.up_rects, g_gl.up_rects, sizeof(s_pb.up_rects));
    s_pb.up_n = g_gl.up_n;
    s_pb.gpu_dirty = g_gl.gpu_dirty;
    s_pb.stencil_valid = g_gl.stencil_valid;
    std::memcpy(s_pb.present_dirty, g_gl.present_dirty, sizeof(s_pb.present_dirty));
    gl_present_track_save(&s_pb.present);
}

static void restore_tracking() {
    g_gl.cpu_dirty = s_pb.cpu_dirty;
    g_gl.pack_dirty = s_pb.pack_dirty;
    std::memcpy(g_gl.up_rects, s_pb.up_rects, sizeof(s_pb.up_rects));
    g_gl.up_n = s_pb.up_n;
    g_gl.gpu_dirty = s_pb.gpu_dirty;
    g_gl.stencil_valid = s_pb.stencil_valid;
    std::memcpy(g_gl.present_dirty, s_pb.present_dirty, sizeof(s_pb.present_dirty));
    gl_present_track_restore(&s_pb.present);
}

int transaction_begin(i32 x, i32 y, i32 w, i32 h, int new_generation, i32 flips, int reuse_allowed, int kind) {
    GlPassBeginDiag& d = s_pass_begin_diag;
    d = GlPassBeginDiag{};
    d.status = kind_unavailable(kind);
    d.active = g_gl.pass_active;
    d.new_generation = new_generation;
    d.internal_scale = scale_now();
    d.output_scale = g_gl.out_scale;
    d.source_path = s_interp.source_path;
    d.target_w = s_interp.target_w;
    d.target_h = s_interp.target_h;
    if (kind == GL_PASS_KIND_PASS && new_generation) gl_pgen_choose_write_slot();
    gl_pgen_note_diag(&d);
    if (d.status != 0) return refuse_begin("gl_status");
    if (g_gl.pass_active) return refuse_begin("gl_active");
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > GL_VRAM_W || y + h > GL_VRAM_H) return refuse_begin("rect_range");
    gl_pass_mark_allocs_begin();
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    const i32 s = scale_now();
    const GLuint wide_here = pass_wide_fbo_for(x);
    const int wide_capture = kind == GL_PASS_KIND_PASS && s_interp.source_path == 1 && wide_here;
    GlCapture cap{};
    cap.wide = wide_capture;
    cap.x = x;
    cap.y = y;
    cap.w = wide_capture ? g_gl.wide_w : w;
    cap.h = h;
    cap.px = s * cap.w;
    cap.py = s * cap.h;
    d.wide = cap.wide;
    d.capture_w = cap.px;
    d.capture_h = cap.py;
    if (kind == GL_PASS_KIND_EYE) gl_stereo_note_eye_rect(x, y, w, h);
    if (kind == GL_PASS_KIND_PASS) {
        const char* why = new_generation ? gl_pgen_open(&cap, x, y, w, h, flips) : gl_pgen_check_continue(x, y, w, h);
        gl_pgen_note_diag(&d);
        if (why) return refuse_begin(why);
    }
    const GLuint wide_src = wide_here;
    if (reuse_allowed && s_pb.valid && s_pb.x == x && s_pb.y == y && s_pb.w == w && s_pb.h == h && s_pb.scale == s &&
        s_pb.wide_src == wide_src) {
        ++s_pb_reused;
    } else {
        s_pb.valid = 0;
        d.stage = "backup_hr";
        if (!pass_make_color_fbo(&s_pb.hr.tex, &s_pb.hr.rb, &s_pb.hr.fbo, &s_pb.hr.w, &s_pb.hr.h, w * s, h * s,
                                 GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE))
            return refuse_begin("backup_hr");
        d.stage = "backup_raw";
        if (!pass_make_color_fbo(&s_pb.raw.tex, nullptr, &s_pb.raw.fbo, &s_pb.raw.w, &s_pb.raw.h, w, h, GL_R16UI,
                                 GL_RED_INTEGER, GL_UNSIGNED_SHORT))
            return refuse_begin("backup_raw");
        pass_blit(g_gl.hr_fbo, s_pb.hr.fbo, x * s, y * s, 0, 0, w * s, h * s, k_colour_stencil);
        pass_blit(g_gl.raw_fbo, s_pb.raw.fbo, x, y, 0, 0, w, h, GL_COLOR_BUFFER_BIT);
        if (wide_src) {
            d.stage = "backup_wide";
            if (!pass_make_color_fbo(&s_pb.wide.tex, &s_pb.wide.rb, &s_pb.wide.fbo, &s_pb.wide.w, &s_pb.wide.h,
                                     g_gl.wide_w * s, h * s, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE))
                return refuse_begin("backup_wide");
            pass_blit(wide_src, s_pb.wide.fbo, 0, y * s, 0, 0, g_gl.wide_w * s, h * s, k_colour_stencil);
        }
        if (!grow(&s_pb.cpu, &s_pb.cpu_cap, static_cast<u64>(w) * h)) return refuse_begin("backup_cpu");
        for (i32 row = 0; row < h; ++row)
            std::memcpy(s_pb.cpu + static_cast<u64>(row) * w, g_gl.vram + static_cast<u64>(y + row) * GL_VRAM_W + x,
                        static_cast<std::size_t>(w) * 2);
        take_tracking();
        s_pb.x = x;
        s_pb.y = y;
        s_pb.w = w;
        s_pb.h = h;
        s_pb.scale = s;
        s_pb.wide_src = wide_src;
    }
    s_pass_x = x;
    s_pass_y = y;
    s_pass_w = w;
    s_pass_h = h;
    if (verify_enabled()) pass_read(&s_verify_begin);
    s_pj_cpu.count = 0;
    g_gl.pass_active = 1;
    s_pass_local = kind == GL_PASS_KIND_LOCAL ? 1 : 0;
    return 1;
}

int gl_renderer_pass_begin(i32 x, i32 y, i32 w, i32 h, int new_generation, i32 flips, int reuse_allowed) {
    gl_rth_acquire("pass_begin");
    return transaction_begin(x, y, w, h, new_generation, flips, reuse_allowed, GL_PASS_KIND_PASS);
}

int gl_renderer_local_view_begin(i32 x, i32 y, i32 w, i32 h) {
    gl_rth_acquire("local_view_begin");
    return transaction_begin(x, y, w, h, 0, 0, 0, GL_PASS_KIND_LOCAL);
}

int gl_pass_begin_eye(i32 x, i32 y, i32 w, i32 h, int reuse_allowed) {
    return transaction_begin(x, y, w, h, 0, 0, reuse_allowed, GL_PASS_KIND_EYE);
}

// ---- rolling back ----------------------------------------------------------------------------

void transaction_restore_ex(int keep) {
    if (!g_gl.pass_active) return;
    const i32 s = scale_now();
    for (int i = s_pj_cpu.count - 1; i >= 0; --i) {
        const i32 jx = s_pj_cpu.x[i], jy = s_pj_cpu.y[i], jw = s_pj_cpu.w[i], jh = s_pj_cpu.h[i];
        if (s_pj.hr[i].fbo) pass_blit(s_pj.hr[i].fbo, g_gl.hr_fbo, 0, 0, jx * s, jy * s, jw * s, jh * s, k_colour_stencil);
        if (s_pj.raw[i].fbo) pass_blit(s_pj.raw[i].fbo, g_gl.raw_fbo, 0, 0, jx, jy, jw, jh, GL_COLOR_BUFFER_BIT);
    }
    render_pass_journal_rollback(&s_pj_cpu, g_gl.vram, GL_VRAM_W);
    const GLbitfield mask = keep ? GL_STENCIL_BUFFER_BIT : k_colour_stencil;
    pass_blit(s_pb.hr.fbo, g_gl.hr_fbo, 0, 0, s_pb.x * s_pb.scale, s_pb.y * s_pb.scale, s_pb.w * s_pb.scale,
              s_pb.h * s_pb.scale, mask);
    pass_blit(s_pb.raw.fbo, g_gl.raw_fbo, 0, 0, s_pb.x, s_pb.y, s_pb.w, s_pb.h, GL_COLOR_BUFFER_BIT);
    if (s_pb.wide_src && pass_wide_fbo_for(s_pass_x) == s_pb.wide_src) {
        pass_blit(s_pb.wide.fbo, s_pb.wide_src, 0, 0, 0, s_pb.y * s_pb.scale, g_gl.wide_w * s_pb.scale,
                  s_pb.h * s_pb.scale, mask);
        const int slot = wide_slot_of(s_pb.wide_src);
        const i32 y0 = s_pb.y > 0 ? s_pb.y : 0;
        const i32 y1 = s_pb.y + s_pb.h < GL_VRAM_H ? s_pb.y + s_pb.h : GL_VRAM_H;
        if (slot >= 0) wst_add(slot, 0, y0, g_gl.wide_w, y1);
    }
    for (i32 row = 0; row < s_pb.h; ++row)
        std::memcpy(g_gl.vram + static_cast<u64>(s_pb.y + row) * GL_VRAM_W + s_pb.x, s_pb.cpu + static_cast<u64>(row) * s_pb.w,
                    static_cast<std::size_t>(s_pb.w) * 2);
    restore_tracking();
    g_gl.pass_active = 0;
    s_pass_local = 0;
    s_pb.valid = keep ? 0 : 1;
    if (keep) {
        present_dirty_rect(s_pass_x, s_pass_y, s_pass_x + s_pass_w - 1, s_pass_y + s_pass_h - 1, 1);
        s_pv_ok = 1;
        return;
    }
    if (verify_enabled()) {
        pass_read(&s_verify_end);
        const VerifyRead& a = s_verify_begin;
        const VerifyRead& b = s_verify_end;
        s_pv_ok = a.ok && b.ok && a.colour_bytes == b.colour_bytes && a.raw_bytes == b.raw_bytes &&
                          std::memcmp(a.colour, b.colour, a.colour_bytes) == 0 &&
                          std::memcmp(a.raw, b.raw, a.raw_bytes) == 0 && a.hash == b.hash
                      ? 1
                      : 0;
    }
}

void gl_renderer_pass_end(u32 phase, int keep) {
    gl_rth_acquire("pass_end");
    if (!g_gl.pass_active) return;
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    gl_pgen_add_pass(phase, keep);
    transaction_restore_ex(0);
}

int gl_renderer_local_view_end(int keep) {
    gl_rth_acquire("local_view_end");
    if (!g_gl.pass_active || !s_pass_local) return 0;
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    transaction_restore_ex(keep);
    if (keep) ++s_local_commits;
    return 1;
}

void gl_renderer_pass_begin_diag(GlPassBeginDiag* out) {
    gl_rth_acquire("pass_begin_diag");
    if (out) *out = s_pass_begin_diag;
}

i32 gl_renderer_pass_leaks() { return static_cast<i32>(s_pass_leaks); }
i32 gl_renderer_pass_verify_vram() { return s_pv_ok; }
u64 gl_renderer_pass_journaled() { return s_pj_total; }
u64 gl_renderer_pass_backups_reused() { return s_pb_reused; }
u64 gl_renderer_local_commits() { return s_local_commits; }

// ---- journal ---------------------------------------------------------------------------------------

int gl_pass_journal_write(i32* x, i32* y, i32* w, i32* h) {
    const int policy = render_pass_vram_policy(&s_pj_cpu, s_pass_x, s_pass_y, s_pass_w, s_pass_h, GL_VRAM_W,
                                               GL_VRAM_H, 1, x, y, w, h);
    if (policy == 0) return 0;
    if (policy != 1) return 1;
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    const int i = s_pj_cpu.count;
    if (i >= RP_JOURNAL_MAX) return 1;
    const i32 s = scale_now();
    if (!pass_make_color_fbo(&s_pj.hr[i].tex, &s_pj.hr[i].rb, &s_pj.hr[i].fbo, &s_pj.hr[i].w, &s_pj.hr[i].h, *w * s,
                             *h * s, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE) ||
        !pass_make_color_fbo(&s_pj.raw[i].tex, nullptr, &s_pj.raw[i].fbo, &s_pj.raw[i].w, &s_pj.raw[i].h, *w, *h,
                             GL_R16UI, GL_RED_INTEGER, GL_UNSIGNED_SHORT))
        return 1;
    if (render_pass_journal_add(&s_pj_cpu, g_gl.vram, GL_VRAM_W, *x, *y, *w, *h) < 0) return 1;
    pass_blit(g_gl.hr_fbo, s_pj.hr[i].fbo, *x * s, *y * s, 0, 0, *w * s, *h * s, k_colour_stencil);
    pass_blit(g_gl.raw_fbo, s_pj.raw[i].fbo, *x, *y, 0, 0, *w, *h, GL_COLOR_BUFFER_BIT);
    ++s_pj_total;
    return 0;
}

// ---- shutdown --------------------------------------------------------------------------------------

static void free_fbo(Fbo& f) {
    if (f.fbo) p_glDeleteFramebuffers(1, &f.fbo);
    if (f.tex) p_glDeleteTextures(1, &f.tex);
    if (f.rb) p_glDeleteRenderbuffers(1, &f.rb);
    f = Fbo{};
}

void gl_render_pass_destroy() {
    if (g_gl.ctx && p_glDeleteFramebuffers) {
        free_fbo(s_pb.hr);
        free_fbo(s_pb.raw);
        free_fbo(s_pb.wide);
        for (int i = 0; i < RP_JOURNAL_MAX; ++i) {
            free_fbo(s_pj.hr[i]);
            free_fbo(s_pj.raw[i]);
        }
    } else {
        s_pb.hr = s_pb.raw = s_pb.wide = Fbo{};
        for (int i = 0; i < RP_JOURNAL_MAX; ++i) s_pj.hr[i] = s_pj.raw[i] = Fbo{};
    }
    s_pb.valid = 0;
    render_pass_journal_free(&s_pj_cpu);
    gl_pgen_destroy();
    gl_stereo_destroy();
    g_gl.pass_active = 0;
    s_pass_local = 0;
}
