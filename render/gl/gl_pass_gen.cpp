// Image generations of render passes: per real guest frame the real picture
// and up to 16 in-between pictures sorted by phase, captured into one of
// three texture slots; the planner that decides how many in-between frames
// the next interval can afford from measured time and pass cost.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/gl/gl_diag.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_pass_internal.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_state.h"
#include "render/gl/gl_wide.h"
#include "runtime/core/cycles.h"
#include "runtime/core/render_pass_plan.h"

namespace {

constexpr u64 k_cap_bytes = 1ull << 28;  // 256 MiB over three 4-byte copies per frame
constexpr int k_max_inbetween = 16;

PassGeneration s_pgen[GL_PGEN_SLOTS];
GLuint s_pgen_tex[GL_PGEN_SLOTS][GL_PGEN_FRAMES];
i32 s_pgen_alloc_n[GL_PGEN_SLOTS], s_pgen_alloc_w[GL_PGEN_SLOTS], s_pgen_alloc_h[GL_PGEN_SLOTS];
u64 s_pgen_order = 0;
int s_pgen_cur = -1;
int s_pgen_write = -1;
int s_flip_shown = 0;
GLuint s_capture_fbo = 0;

u64 s_idle_ticks_accum = 0, s_pass_ticks_accum = 0, s_present_ticks_accum = 0;
u64 s_intervals_since_plan = 0;
u64 s_idle_ticks_last = 0, s_pass_ticks_last = 0, s_present_ticks_last = 0;
double s_present_cost_ema = 0.0;
int s_pass_budget_pct = -1;
u64 s_pass_allocs = 0, s_pass_allocs_begin = 0;

// One pass's cost in ticks (warm-up samples, periodic re-measurement) at
// the capture size it was measured at.
RenderPassCost s_pass_cost;
i32 s_pass_cost_w = 0, s_pass_cost_h = 0;

GlPassDiag s_diag;
PassPlanDiag s_pass_plan_diag;
char s_dump_dir[400];
int s_dump_left = 0;

double ms(u64 ticks) {
    const u64 f = gl_renderer_perf_frequency();
    return f ? static_cast<double>(ticks) * 1000.0 / static_cast<double>(f) : 0.0;
}

void drain_errors(GlPassBeginDiag* d) {
    GLenum first = GL_NO_ERROR;
    for (GLenum e = p_glGetError(); e != GL_NO_ERROR; e = p_glGetError())
        if (first == GL_NO_ERROR) first = e;
    if (d) d->gl_error_before = static_cast<i32>(first);
}

int pass_gen_reserve(int slot, int count, i32 w, i32 h) {
    GlPassBeginDiag* d = gl_pass_begin_diag_record();
    if (count > GL_PGEN_FRAMES || count > gl_pass_generation_cap(w, h)) {
        d->stage = "generation_slot_cap";
        return 0;
    }
    if (s_pgen_alloc_n[slot] && (s_pgen_alloc_w[slot] != w || s_pgen_alloc_h[slot] != h)) {
        if (g_gl.ctx) p_glDeleteTextures(s_pgen_alloc_n[slot], s_pgen_tex[slot]);
        std::memset(s_pgen_tex[slot], 0, sizeof(s_pgen_tex[slot]));
        s_pgen_alloc_n[slot] = 0;
    }
    s_pgen_alloc_w[slot] = w;
    s_pgen_alloc_h[slot] = h;
    while (s_pgen_alloc_n[slot] < count) {
        drain_errors(d);
        d->stage = "generation_texture";
        GLuint t = 0;
        p_glGenTextures(1, &t);
        if (!t) return 0;
        p_glBindTexture(GL_TEXTURE_2D, t);
        p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        p_glBindTexture(GL_TEXTURE_2D, 0);
        d->gl_error = static_cast<i32>(p_glGetError());
        s_pgen_tex[slot][s_pgen_alloc_n[slot]++] = t;
        gl_pass_count_alloc();
    }
    return 1;
}

void pass_capture_into(GLuint tex, const PassGeneration& g) {
    if (g_gl.hiw) hiw_flush_queue();
    if (!s_capture_fbo) p_glGenFramebuffers(1, &s_capture_fbo);
    p_glBindFramebuffer(GL_FRAMEBUFFER, s_capture_fbo);
    p_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const i32 s = g_gl.hr_scale > 0 ? g_gl.hr_scale : 1;
    if (g.wide) {
        const GLuint src = pass_wide_fbo_for(g.cap_x);
        if (!src) return;
        if (wide_centre_copy_on()) wide_blit_center(src, g.cap_x);
        pass_blit(src, s_capture_fbo, 0, g.cap_y * s, 0, 0, g_gl.wide_w * s, g.cap_h * s, GL_COLOR_BUFFER_BIT);
        return;
    }
    pass_blit(g_gl.hr_fbo, s_capture_fbo, g.cap_x * s, g.cap_y * s, 0, 0, g.cap_w * s, g.cap_h * s,
              GL_COLOR_BUFFER_BIT);
}

u64 freq() { return gl_renderer_perf_frequency(); }

}  // namespace

// ---- allocation accounting -------------------------------------------------------------------

void gl_pass_count_alloc() { ++s_pass_allocs; }
void gl_pass_mark_allocs_begin() { s_pass_allocs_begin = s_pass_allocs; }

int gl_pass_generation_cap(i32 w, i32 h) {
    const u64 area = static_cast<u64>(w > 0 ? w : 0) * static_cast<u64>(h > 0 ? h : 0);
    if (!area) return GL_PGEN_FRAMES;
    const u64 cap = k_cap_bytes / (area * 12);
    return cap < GL_PGEN_FRAMES ? static_cast<int>(cap) : GL_PGEN_FRAMES;
}

// ---- opening and adding --------------------------------------------------------------------------

void gl_pgen_choose_write_slot() {
    u32 busy = 0;
    u64 stamps[GL_PGEN_SLOTS];
    for (int i = 0; i < GL_PGEN_SLOTS; ++i) {
        if (s_pgen[i].valid) busy |= 1u << i;
        stamps[i] = s_pgen[i].order;
    }
    const u32 current = s_pgen_cur >= 0 ? static_cast<u32>(s_pgen_cur) : 0xFFFFFFFFu;
    s_pgen_write = render_pass_generation_write(current, busy, stamps, GL_PGEN_SLOTS);
}

void gl_pgen_note_diag(GlPassBeginDiag* d) {
    d->slot = s_pgen_write;
    if (s_pgen_write < 0) return;
    const PassGeneration& g = s_pgen[s_pgen_write];
    d->slot_valid = g.valid;
    d->slot_closed = g.closed;
    d->capture_rect[0] = g.cap_x;
    d->capture_rect[1] = g.cap_y;
    d->capture_rect[2] = g.cap_w;
    d->capture_rect[3] = g.cap_h;
}

const char* gl_pgen_open(const GlCapture* cap, i32 x, i32 y, i32 w, i32 h, i32 flips) {
    const GlPassInterp* in = gl_pass_interp();
    if (s_pgen_write < 0) return "generation_state";
    if (cap->px != in->target_w || cap->py != in->target_h) return "capture_size";
    if (!pass_gen_reserve(s_pgen_write, 1, cap->px, cap->py)) return "generation_reserve";
    PassGeneration& g = s_pgen[s_pgen_write];
    g = PassGeneration{};
    g.order = ++s_pgen_order;
    g.cycles = psx_cycle_count;
    g.cap_x = cap->x;
    g.cap_y = cap->y;
    g.cap_w = cap->w;
    g.cap_h = cap->h;
    g.rect_x = x;
    g.rect_y = y;
    g.rect_w = w;
    g.rect_h = h;
    g.capture_w = cap->px;
    g.capture_h = cap->py;
    g.wide = cap->wide;
    g.flips = flips > 0 ? flips : 1;
    g.flip_shown = s_flip_shown;
    pass_capture_into(s_pgen_tex[s_pgen_write][0], g);
    g.count = 1;
    g.phases[0] = 0;
    g.valid = 1;
    return nullptr;
}

const char* gl_pgen_check_continue(i32 x, i32 y, i32 w, i32 h) {
    if (s_pgen_write < 0) return "generation_state";
    const PassGeneration& g = s_pgen[s_pgen_write];
    if (!g.valid || g.closed || g.rect_x != x || g.rect_y != y || g.rect_w != w || g.rect_h != h)
        return "generation_state";
    return nullptr;
}

void gl_pgen_add_pass(u32 phase, int keep) {
    if (!keep || !phase || s_pgen_write < 0) return;
    const int slot = s_pgen_write;
    PassGeneration& g = s_pgen[slot];
    if (!g.valid || g.closed || g.count > k_max_inbetween || g.count >= gl_pass_generation_cap(g.capture_w, g.capture_h))
        return;
    if (!pass_gen_reserve(slot, g.count + 1, g.capture_w, g.capture_h)) return;
    // The spare texture past the last frame receives the capture, then moves
    // to its place by phase (never before the real frame).
    const GLuint tex = s_pgen_tex[slot][g.count];
    pass_capture_into(tex, g);
    int at = 1;
    while (at < g.count && g.phases[at] <= phase) ++at;
    for (int i = g.count; i > at; --i) {
        s_pgen_tex[slot][i] = s_pgen_tex[slot][i - 1];
        g.phases[i] = g.phases[i - 1];
    }
    s_pgen_tex[slot][at] = tex;
    g.phases[at] = phase;
    ++g.count;
}

void gl_pgen_destroy() {
    for (int s = 0; s < GL_PGEN_SLOTS; ++s) {
        if (g_gl.ctx && p_glDeleteTextures && s_pgen_alloc_n[s]) p_glDeleteTextures(s_pgen_alloc_n[s], s_pgen_tex[s]);
        std::memset(s_pgen_tex[s], 0, sizeof(s_pgen_tex[s]));
        s_pgen_alloc_n[s] = 0;
        s_pgen[s] = PassGeneration{};
    }
    if (s_capture_fbo && g_gl.ctx && p_glDeleteFramebuffers) p_glDeleteFramebuffers(1, &s_capture_fbo);
    s_capture_fbo = 0;
    s_pgen_cur = s_pgen_write = -1;
}

// ---- slots as interpolation reads them --------------------------------------------------------

const PassGeneration* gl_pass_generation(int slot) {
    return slot >= 0 && slot < GL_PGEN_SLOTS ? &s_pgen[slot] : nullptr;
}
int gl_pass_generation_texture(int slot, int index) {
    if (slot < 0 || slot >= GL_PGEN_SLOTS || index < 0 || index >= s_pgen[slot].count) return 0;
    return static_cast<int>(s_pgen_tex[slot][index]);
}
int gl_pass_generation_current() { return s_pgen_cur; }

void gl_pass_generation_promote(int slot, double start, double period) {
    if (slot < 0 || slot >= GL_PGEN_SLOTS || !s_pgen[slot].valid) return;
    if (s_pgen_cur >= 0 && s_pgen_cur != slot) s_pgen[s_pgen_cur].valid = 0;
    s_pgen_cur = slot;
    s_pgen[slot].closed = 1;
    s_pgen[slot].start = start;
    s_pgen[slot].period = period;
    ++s_diag.promotions;
}

void gl_pass_note_interval(u64 idle_ticks, u64 present_ticks) {
    s_idle_ticks_accum += idle_ticks;
    s_present_ticks_accum += present_ticks;
    ++s_intervals_since_plan;
    if (present_ticks)
        s_present_cost_ema = s_present_cost_ema <= 0.0 ? static_cast<double>(present_ticks)
                                                      : 0.1 * static_cast<double>(present_ticks) + 0.9 * s_present_cost_ema;
}

// ---- planning ---------------------------------------------------------------------------------

int gl_renderer_pass_plan(int intervals, int offset, u32* phases, int capacity, int* found) {
    gl_rth_acquire("pass_plan");
    if (found) *found = 0;
    s_idle_ticks_last = s_idle_ticks_accum;
    s_pass_ticks_last = s_pass_ticks_accum;
    s_present_ticks_last = s_present_ticks_accum;
    s_idle_ticks_accum = s_pass_ticks_accum = s_present_ticks_accum = 0;
    const u64 elapsed = s_intervals_since_plan;
    s_intervals_since_plan = 0;
    const GlPassInterp* in = gl_pass_interp();
    if (intervals < 1) intervals = 1;
    if (intervals > 8) intervals = 8;
    if (offset < 0) offset = 0;
    if (offset > 8) offset = 8;
    if (capacity <= 0 || !phases || gl_renderer_pass_unavailable() != 0 || !elapsed || !(in->schedule_period > 0.0) ||
        !(in->schedule_base > 0.0))
        return 0;
    if (s_pass_budget_pct < 0) {
        const char* v = std::getenv("PSX_RENDER_PASS_BUDGET");
        const int pct = v ? std::atoi(v) : 0;
        s_pass_budget_pct = pct >= 5 && pct <= 100 ? pct : 80;
    }
    const int m = gl_pass_generation_cap(in->target_w, in->target_h);
    if (m < 2) return 0;
    const double T = static_cast<double>(freq()) / in->source_rate;
    const double L = intervals * T;
    const bool measured = s_pass_cost_w == in->target_w && s_pass_cost_h == in->target_h;
    const double spare = static_cast<double>(s_idle_ticks_last) + static_cast<double>(s_present_ticks_last) -
                         2.0 * s_present_cost_ema;
    const double budget = render_pass_budget(spare, static_cast<double>(s_pass_ticks_last), L, s_pass_budget_pct / 100.0);
    RenderPassPlanInput plan{};
    plan.first_present = in->next_present;
    plan.present_interval = in->schedule_period;
    plan.source_start = in->schedule_base + offset * T;
    plan.source_interval = L;
    plan.pass_cost = measured ? render_pass_cost_estimate(&s_pass_cost) : 0.0;
    plan.budget = budget;
    plan.max_passes = static_cast<u32>(capacity < m - 1 ? capacity : m - 1);
    u32 n_found = 0;
    int planned = static_cast<int>(render_pass_plan_phases(&plan, phases, &n_found));
    if (n_found && measured && render_pass_cost_note_plan(&s_pass_cost)) {
        ++s_diag.rewarms;
        plan.pass_cost = 0.0;
        planned = static_cast<int>(render_pass_plan_phases(&plan, phases, &n_found));
    }
    const double cost = plan.pass_cost;
    if (found) *found = static_cast<int>(n_found);
    PassPlanDiag& d = s_pass_plan_diag;
    ++d.plans;
    d.frame = g_gl.frame_count;
    if (n_found && !planned && !(budget > 0.0)) ++d.starved;
    d.idle_ms = ms(s_idle_ticks_last);
    d.present_ms = ms(s_present_ticks_last);
    d.pass_ms = ms(s_pass_ticks_last);
    d.present_cost2_ms = ms(static_cast<u64>(2.0 * s_present_cost_ema));
    d.available_ms = ms(static_cast<u64>(spare > 0.0 ? spare : 0.0));
    d.interval_ms = ms(static_cast<u64>(L));
    d.cost_ms = ms(static_cast<u64>(cost));
    d.budget_ms = ms(static_cast<u64>(budget));
    d.found = static_cast<i32>(n_found);
    d.planned = planned;
    return planned;
}

void gl_renderer_pass_note_cost(u64 ticks) {
    const GlPassInterp* in = gl_pass_interp();
    if (s_pass_cost_w != in->target_w || s_pass_cost_h != in->target_h) {
        s_pass_cost = RenderPassCost{};
        s_pass_cost_w = in->target_w;
        s_pass_cost_h = in->target_h;
    }
    render_pass_cost_add(&s_pass_cost, static_cast<double>(ticks), s_pass_allocs != s_pass_allocs_begin);
    s_pass_ticks_accum += ticks;
    gl_dynres_note_pass_ticks(ticks);
}

void gl_renderer_pass_service_presents() {
    // In-between presents follow the interpolation schedule; without an
    // interpolation source there is nothing due.
    const GlPassInterp* in = gl_pass_interp();
    if (!in->on || s_pgen_cur < 0) return;
}

void gl_renderer_pass_plan_diag(PassPlanDiag* out) {
    if (out) *out = s_pass_plan_diag;
}

void gl_renderer_pass_diag(GlPassDiag* out) {
    if (!out) return;
    *out = s_diag;
    const u64 f = freq();
    out->cost_us = f ? static_cast<u64>(render_pass_cost_estimate(&s_pass_cost) * 1e6 / static_cast<double>(f)) : 0;
    out->current_count = s_pgen_cur >= 0 ? static_cast<u64>(s_pgen[s_pgen_cur].count) : 0;
}

int gl_renderer_pass_image_textures(u64* bytes) {
    int n = 0;
    u64 b = 0;
    for (int s = 0; s < GL_PGEN_SLOTS; ++s) {
        n += s_pgen_alloc_n[s];
        b += static_cast<u64>(s_pgen_alloc_n[s]) * static_cast<u64>(s_pgen_alloc_w[s]) * s_pgen_alloc_h[s] * 4;
    }
    if (bytes) *bytes = b;
    return n;
}

int gl_renderer_pass_set_flip_shown(int flag) {
    s_flip_shown = flag ? 1 : 0;
    return s_flip_shown;
}

int gl_renderer_pass_dump_arm(const char* folder, int count) {
    if (!folder || !folder[0] || count < 1) {
        s_dump_left = 0;
        s_dump_dir[0] = 0;
        return 0;
    }
    std::snprintf(s_dump_dir, sizeof(s_dump_dir), "%s", folder);
    s_dump_left = count;
    return count;
}
