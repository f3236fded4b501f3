// Post-processing at present: settings, the preset stages run on the image
// rectangle, and the glow mask built from the stencil marks of the surface, tiles
// and wide targets.
#include "render/gl/gl_postfx.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "render/gl/gl_hiw.h"
#include "render/gl/gl_pfx.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_resources.h"
#include "render/gl/gl_shaders.h"
#include "render/gl/gl_wide.h"
#include "render/gl/gl_state.h"

namespace {
constexpr float k_bloom_max = 2.0f;
constexpr float k_gamma_min = 0.5f, k_gamma_max = 3.0f, k_gamma_snap = 0.005f;
constexpr int k_gamma_forced_presents = 2;
constexpr i32 k_min_rect = 8;
constexpr GLint k_glow_stencil = 2;

float s_bloom = 0.0f;
float s_bloom_thr = 0.55f;
int s_post_aa = 0;
int s_fmv_filter_cfg = 0;
int s_fmv_chroma = 0;
int s_present_d24 = 0;
int s_scanline_on = 0;
float s_scanline_strength = 0.5f;
float s_present_gamma = 1.0f;
int s_bcls_on = 0;

u64 s_bloom_runs, s_aa_runs, s_reused, s_programs_built, s_chroma_frames, s_mask_builds;

// Mask state.
GLuint s_mask_tex, s_mask_fbo;
i32 s_mask_w, s_mask_h;
bool s_mask_valid;
struct SurfMask {
    GLuint tex, fbo, rb;
    i32 w, h;
};
SurfMask s_surf[2];
struct SourceRecord {
    GLuint rb;
    i32 tw, th;
    i32 x0, y0, x1, y1;
};
SourceRecord s_src;
bool s_src_noted;
// Native-wide present: the band of the picture copied from the main surface,
// as fractions x0..x1 of the wide width, and its surface record.
SourceRecord s_centre;
double s_centre_x0, s_centre_x1;
bool s_centre_valid;
GLuint s_mask_prog, s_map_prog;
bool s_mask_programs_failed;
GLuint s_copy_tex;
i32 s_copy_w, s_copy_h;

const char* const k_fs_mask = R"(#version 330
uniform float u_v;
in vec2 v_uv;
out vec4 o;
void main() { o = vec4(u_v); }
)";

const char* const k_fs_mask_map = R"(#version 330
uniform sampler2D u_s;
uniform ivec4 u_src;
uniform vec4 u_dst;
in vec2 v_uv;
out vec4 o;
void main() {
    float fx = gl_FragCoord.x, fy = gl_FragCoord.y;
    int sx = u_src.x + int(floor((fx - u_dst.x) * float(u_src.z - u_src.x) / u_dst.y));
    int sy = u_src.y + int(floor((u_dst.z - fy) * float(u_src.w - u_src.y) / u_dst.z));
    o = vec4(texelFetch(u_s, ivec2(sx, sy), 0).r);
}
)";

void pfx_tex_alloc(GLuint* tex, i32 w, i32 h, int format, int nearest) {
    if (!*tex) p_glGenTextures(1, tex);
    p_glBindTexture(GL_TEXTURE_2D, *tex);
    if (format == -1) p_glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    else if (format == 1) p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_FLOAT, nullptr);
    else p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    const GLint f = nearest ? GL_NEAREST : GL_LINEAR;
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, f);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, f);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void attach(GLuint* fbo, GLuint tex) {
    if (!*fbo) p_glGenFramebuffers(1, fbo);
    p_glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    p_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
}

void set_uv_rect(GLuint prog) { p_glUniform4f(p_glGetUniformLocation(prog, "u_uv_rect"), 0.0f, 1.0f, 1.0f, 0.0f); }

void draw_triangle() {
    p_glBindVertexArray(g_gl.empty_vao);
    p_glDrawArrays(GL_TRIANGLES, 0, 3);
}

bool stage_wanted(int slot, int full) {
    if (slot >= 2 && !full) return false;
    switch (slot) {
        case PFX_SLOT_BLOOM: return s_bloom > 0.0f;
        case PFX_SLOT_USER: return pfx_user_path()[0] != '\0';
        case PFX_SLOT_FXAA: return s_post_aa == 1;
        default: return s_post_aa == 2;
    }
}

void surf_mask(int slot, GLuint rb, i32 w, i32 h, const SourceRecord& r) {
    SurfMask& m = s_surf[slot];
    if (m.rb != rb || m.w != w || m.h != h) {
        pfx_tex_alloc(&m.tex, w, h, -1, 1);
        attach(&m.fbo, m.tex);
        p_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
        m.rb = rb;
        m.w = w;
        m.h = h;
    }
    p_glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    p_glViewport(r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0);
    p_glUseProgram(s_mask_prog);
    set_uv_rect(s_mask_prog);
    const GLint v = p_glGetUniformLocation(s_mask_prog, "u_v");
    p_glUniform1f(v, 0.0f);
    draw_triangle();
    p_glEnable(GL_STENCIL_TEST);
    p_glStencilFunc(GL_EQUAL, k_glow_stencil, static_cast<GLuint>(k_glow_stencil));
    p_glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    p_glUniform1f(v, 1.0f);
    draw_triangle();
    p_glDisable(GL_STENCIL_TEST);
}

// The mask for this call; false when the stage must be skipped.
bool make_mask(int real, i32 w, i32 h, bool* made) {
    if (*made) return s_mask_valid;
    *made = true;
    if (!s_mask_prog && !s_mask_programs_failed) {
        s_mask_prog = build_program_ex(k_gl_vs_fullscreen_rect, k_fs_mask, 0);
        s_map_prog = build_program_ex(k_gl_vs_fullscreen_rect, k_fs_mask_map, 0);
        if (!s_mask_prog || !s_map_prog) s_mask_programs_failed = true;
    }
    if (s_mask_programs_failed) return false;
    if (s_mask_w != w || s_mask_h != h || !s_mask_tex) {
        pfx_tex_alloc(&s_mask_tex, w, h, -1, 1);
        attach(&s_mask_fbo, s_mask_tex);
        s_mask_w = w;
        s_mask_h = h;
        s_mask_valid = false;
    }
    if (real && s_src_noted) {
        surf_mask(0, s_src.rb, s_src.tw, s_src.th, s_src);
        p_glBindFramebuffer(GL_FRAMEBUFFER, s_mask_fbo);
        p_glViewport(0, 0, w, h);
        p_glUseProgram(s_map_prog);
        set_uv_rect(s_map_prog);
        p_glActiveTexture(GL_TEXTURE0);
        p_glBindTexture(GL_TEXTURE_2D, s_surf[0].tex);
        p_glUniform1i(p_glGetUniformLocation(s_map_prog, "u_s"), 0);
        p_glUniform4i(p_glGetUniformLocation(s_map_prog, "u_src"), s_src.x0, s_src.y0, s_src.x1, s_src.y1);
        p_glUniform4f(p_glGetUniformLocation(s_map_prog, "u_dst"), 0.0f, static_cast<float>(w), static_cast<float>(h),
                      0.0f);
        draw_triangle();
        const i32 cx0 = static_cast<i32>(std::lrint(s_centre_x0 * w)), cx1 = static_cast<i32>(std::lrint(s_centre_x1 * w));
        if (s_centre_valid && cx0 < cx1) {
            surf_mask(1, s_centre.rb, s_centre.tw, s_centre.th, s_centre);
            p_glBindFramebuffer(GL_FRAMEBUFFER, s_mask_fbo);
            p_glViewport(cx0, 0, cx1 - cx0, h);
            p_glUseProgram(s_map_prog);
            set_uv_rect(s_map_prog);
            p_glActiveTexture(GL_TEXTURE0);
            p_glBindTexture(GL_TEXTURE_2D, s_surf[1].tex);
            p_glUniform1i(p_glGetUniformLocation(s_map_prog, "u_s"), 0);
            p_glUniform4i(p_glGetUniformLocation(s_map_prog, "u_src"), s_centre.x0, s_centre.y0, s_centre.x1,
                          s_centre.y1);
            p_glUniform4f(p_glGetUniformLocation(s_map_prog, "u_dst"), static_cast<float>(cx0),
                          static_cast<float>(cx1 - cx0), static_cast<float>(h), 0.0f);
            draw_triangle();
        }
        s_mask_valid = true;
        ++s_mask_builds;
    }
    return s_mask_valid;
}

bool build_pass_program(PfxStage& st, int i) {
    PfxPass& ps = st.chain.passes[i];
    PfxPassGl& g = st.gl[i];
    std::string fs = "#version 330\nin vec2 v_uv; out vec4 o;\nuniform vec2 u_rcp; uniform vec2 u_size; uniform ivec2 u_org;\n";
    for (int k = 0; k < ps.input_count; ++k) fs += std::string("uniform sampler2D ") + ps.inputs[k].sampler + ";\n";
    fs += ps.source;
    g.prog = build_program_ex(k_gl_vs_fullscreen_rect, fs.c_str(), 0);
    ++s_programs_built;
    if (!g.prog) {
        std::printf("corvane: post effect '%s' pass '%s' did not compile; effect off\n", st.chain.name, ps.name);
        std::fflush(stdout);
        st.failed = 1;
        return false;
    }
    g.u_rcp = p_glGetUniformLocation(g.prog, "u_rcp");
    g.u_size = p_glGetUniformLocation(g.prog, "u_size");
    g.u_org = p_glGetUniformLocation(g.prog, "u_org");
    g.u_uv_rect = p_glGetUniformLocation(g.prog, "u_uv_rect");
    for (int k = 0; k < ps.input_count; ++k) g.samplers[k] = p_glGetUniformLocation(g.prog, ps.inputs[k].sampler);
    for (int k = 0; k < ps.uniform_count; ++k) g.uniforms[k] = p_glGetUniformLocation(g.prog, ps.uniforms[k].name);
    return true;
}

// Copies the window rectangle into a texture of the given size.
void blit_window_into(GLuint* tex, GLuint* fbo, i32* tw, i32* th, i32 x0, i32 y0, i32 w, i32 h, i32 dw, i32 dh) {
    if (*tw != dw || *th != dh || !*tex) {
        pfx_tex_alloc(tex, dw, dh, 0, 0);
        attach(fbo, *tex);
        *tw = dw;
        *th = dh;
    }
    gl_bind_fb_redirect(GL_READ_FRAMEBUFFER, 0);
    p_glBindFramebuffer(GL_DRAW_FRAMEBUFFER, *fbo);
    p_glBlitFramebuffer(x0, y0, x0 + w, y0 + h, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_LINEAR);
}

GLuint s_copy_fbo;

void run_stage(int slot, int real, int full, i32 x0, i32 y0, i32 w, i32 h, bool* mask_made) {
    PfxStage& st = s_pfx[slot];
    PfxChain& ch = st.chain;
    if (ch.uses_mask && !make_mask(real, w, h, mask_made)) return;
    if (slot == PFX_SLOT_BLOOM) {
        pfx_chain_set_uniform(&ch, "u_strength", 1, &s_bloom);
        pfx_chain_set_uniform(&ch, "u_thr", 1, &s_bloom_thr);
    }
    bool source_copied = false;
    for (int i = 0; i < ch.pass_count; ++i) {
        PfxPass& ps = ch.passes[i];
        PfxPassGl& g = st.gl[i];
        if (!g.prog && !build_pass_program(st, i)) return;
        const bool last = i == ch.pass_count - 1;
        const i32 ow = last ? w : std::max(1, static_cast<i32>(ps.scale * w));
        const i32 oh = last ? h : std::max(1, static_cast<i32>(ps.scale * h));
        if (!full && ps.generated == 1 && g.out_fbo && g.out_w == ow && g.out_h == oh) {
            ++s_reused;
            continue;
        }
        if (!last && (g.out_w != ow || g.out_h != oh || !g.out_fbo)) {
            pfx_tex_alloc(&g.out_tex, ow, oh, ps.format, ps.filter);
            attach(&g.out_fbo, g.out_tex);
            g.out_w = ow;
            g.out_h = oh;
        }
        GLuint inputs[PFX_MAX_INPUTS] = {};
        for (int k = 0; k < ps.input_count; ++k) {
            const i32 s = ps.inputs[k].source;
            if (s == PFX_SRC_SOURCE) {
                if (!source_copied) {
                    blit_window_into(&s_copy_tex, &s_copy_fbo, &s_copy_w, &s_copy_h, x0, y0, w, h, w, h);
                    source_copied = true;
                }
                inputs[k] = s_copy_tex;
            } else if (s == PFX_SRC_SOURCE_DOWN) {
                blit_window_into(&g.down_tex, &g.down_fbo, &g.down_w, &g.down_h, x0, y0, w, h, ow, oh);
                inputs[k] = g.down_tex;
            } else if (s == PFX_SRC_MASK) {
                inputs[k] = s_mask_tex;
            } else {
                inputs[k] = st.gl[s].out_tex;
            }
        }
        if (last) {
            gl_bind_fb_redirect(GL_FRAMEBUFFER, 0);
            p_glViewport(x0, y0, w, h);
        } else {
            p_glBindFramebuffer(GL_FRAMEBUFFER, g.out_fbo);
            p_glViewport(0, 0, ow, oh);
        }
        p_glUseProgram(g.prog);
        for (int k = 0; k < ps.input_count; ++k) {
            p_glActiveTexture(GL_TEXTURE0 + k);
            p_glBindTexture(GL_TEXTURE_2D, inputs[k]);
            p_glUniform1i(g.samplers[k], k);
        }
        p_glUniform2f(g.u_rcp, 1.0f / ow, 1.0f / oh);
        p_glUniform2f(g.u_size, static_cast<float>(ow), static_cast<float>(oh));
        p_glUniform2i(g.u_org, last ? x0 : 0, last ? y0 : 0);
        for (int k = 0; k < ps.uniform_count; ++k) {
            const PfxUniform& u = ps.uniforms[k];
            if (u.count == 1) p_glUniform1f(g.uniforms[k], u.values[0]);
            else if (u.count == 2) p_glUniform2f(g.uniforms[k], u.values[0], u.values[1]);
            else if (u.count == 3) p_glUniform3f(g.uniforms[k], u.values[0], u.values[1], u.values[2]);
            else p_glUniform4f(g.uniforms[k], u.values[0], u.values[1], u.values[2], u.values[3]);
        }
        p_glUniform4f(g.u_uv_rect, 0.0f, 1.0f, 1.0f, 0.0f);
        if (ps.blend == 1) {
            p_glEnable(GL_BLEND);
            p_glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
            p_glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_COLOR, GL_ZERO, GL_ONE);
        }
        draw_triangle();
        if (ps.blend == 1) p_glDisable(GL_BLEND);
    }
    for (int k = 3; k >= 0; --k) {
        p_glActiveTexture(GL_TEXTURE0 + k);
        p_glBindTexture(GL_TEXTURE_2D, 0);
    }
    p_glBindVertexArray(0);
    p_glUseProgram(0);
    if (slot == PFX_SLOT_BLOOM) ++s_bloom_runs;
    if (slot >= PFX_SLOT_FXAA) ++s_aa_runs;
}
}  // namespace

int gl_postfx_have_context() { return g_gl.ctx ? 1 : 0; }
int postfx_bcls_on() { return s_bcls_on; }

void postfx_recompute_mask_switch() {
    bool want = s_bloom > 0.0f;
    if (!want && pfx_user_path()[0] && s_pfx[PFX_SLOT_USER].loaded && s_pfx[PFX_SLOT_USER].chain.uses_mask) want = true;
    if (!want && s_post_aa == 1 && s_pfx[PFX_SLOT_FXAA].loaded && s_pfx[PFX_SLOT_FXAA].chain.uses_mask) want = true;
    if (!want && s_post_aa == 2 && s_pfx[PFX_SLOT_FXAA_HQ].loaded && s_pfx[PFX_SLOT_FXAA_HQ].chain.uses_mask)
        want = true;
    if (want == (s_bcls_on != 0)) return;
    s_bcls_on = want ? 1 : 0;
    gl_pgxp_recompute_render_wanted();
}

int gl_renderer_set_bloom(float strength) {
    gl_rth_acquire("set_bloom");
    if (const char* v = std::getenv("PSX_BLOOM"); v && *v) strength = std::strtof(v, nullptr);
    if (!(strength > 0.0f)) strength = 0.0f;
    s_bloom = std::min(strength, k_bloom_max);
    postfx_recompute_mask_switch();
    return s_bloom > 0.0f ? 1 : 0;
}

float gl_renderer_get_bloom() { return s_bloom; }

void gl_renderer_bloom_debug(float strength, float threshold, GlBloomDebug* out) {
    gl_rth_acquire("bloom_debug");
    if (strength >= 0.0f && strength <= k_bloom_max) {
        s_bloom = strength;
        postfx_recompute_mask_switch();
    }
    if (threshold > 0.0f) s_bloom_thr = threshold;
    if (out) {
        *out = GlBloomDebug{};
        out->strength = s_bloom;
        out->threshold = s_bloom_thr;
        out->runs = s_bloom_runs;
        out->reused = s_reused;
    }
}

int gl_renderer_set_post_aa(int mode) {
    gl_rth_acquire("post_aa");
    s_post_aa = mode >= 0 && mode <= 2 ? mode : 0;
    postfx_recompute_mask_switch();
    return 1;
}

int gl_renderer_post_aa() {
    gl_rth_acquire("post_aa");
    return s_post_aa;
}

u64 gl_renderer_post_aa_passes() {
    gl_rth_acquire("post_aa_stats");
    return s_aa_runs;
}

u64 gl_renderer_post_aa_gpu_us() { return 0; }

void gl_renderer_set_fmv_filter(int mode) {
    gl_rth_acquire("set_fmv_filter");
    if (mode >= 0 && mode <= 3) s_fmv_filter_cfg = mode;
}

int gl_renderer_fmv_filter() { return s_fmv_filter_cfg; }

int gl_renderer_set_fmv_chroma_smoothing(int on) {
    gl_rth_acquire("fmv_chroma");
    s_fmv_chroma = on ? 1 : 0;
    return s_fmv_chroma;
}

int gl_renderer_fmv_chroma_smoothing() { return s_fmv_chroma; }

u64 gl_renderer_fmv_chroma_frames() {
    gl_rth_acquire("fmv_chroma_stats");
    return s_chroma_frames;
}

void gl_renderer_fmv_chroma_count() { ++s_chroma_frames; }

int gl_renderer_note_present_depth24(int on) {
    gl_rth_acquire("present_d24");
    s_present_d24 = on ? 1 : 0;
    return s_present_d24;
}

int gl_renderer_present_depth24() { return s_present_d24; }

int gl_renderer_set_scanlines(int on, float strength) {
    gl_rth_acquire("set_scanlines");
    s_scanline_on = on ? 1 : 0;
    s_scanline_strength = std::clamp(std::isfinite(strength) ? strength : 0.0f, 0.0f, 1.0f);
    return s_scanline_on;
}

int gl_renderer_get_scanlines(float* strength) {
    if (strength) *strength = s_scanline_strength;
    return s_scanline_on;
}

void gl_renderer_set_post_gamma(float gamma) {
    gl_rth_acquire("set_post_gamma");
    if (!std::isfinite(gamma)) gamma = 1.0f;
    gamma = std::clamp(gamma, k_gamma_min, k_gamma_max);
    if (std::fabs(gamma - 1.0f) <= k_gamma_snap) gamma = 1.0f;
    if (gamma == s_present_gamma) return;
    s_present_gamma = gamma;
    gl_present_force(k_gamma_forced_presents);
}

float gl_renderer_get_post_gamma() { return s_present_gamma; }

namespace {
// The surface record of a region of a framebuffer: the glow marks live in
// the stencil of the surface, a window tile or a wide target; the texture's
// real size maps the rectangle to texels. False when the framebuffer has none.
bool note_region(SourceRecord* rec, GLuint fbo, GLuint tex, i32 tex_w, i32 tex_h, i32 x, i32 y, i32 w, i32 h) {
    if (tex_w <= 0 || tex_h <= 0 || w <= 0 || h <= 0 || !tex || !fbo || !s_bcls_on) return false;
    GLuint rb = 0;
    i32 tw = 0, th = 0;
    const i32 out = std::max(g_gl.out_scale, 1);
    if (fbo == g_gl.hr_fbo) {
        rb = g_gl.hr_rb;
        tw = GL_VRAM_W * std::max(g_gl.hr_scale, 1);
        th = GL_VRAM_H * std::max(g_gl.hr_scale, 1);
    }
    for (int i = 0; !rb && g_gl.hiw && i < hiw_tile_count(); ++i) {
        const HiwTile* t = hiw_tile(i);
        if (!t || t->fbo != fbo) continue;
        rb = t->rb;
        tw = (t->x1 - t->x0) * out;
        th = GL_VRAM_H * out;
    }
    if (!rb && (rb = wide_rb_of(fbo)) != 0) {
        tw = g_gl.wide_w * out;
        th = GL_VRAM_H * out;
    }
    if (!rb || tw <= 0) return false;
    rec->rb = rb;
    rec->tw = tw;
    rec->th = th;
    rec->x0 = static_cast<i32>(std::lrint(static_cast<double>(x) * tw / tex_w));
    rec->y0 = static_cast<i32>(std::lrint(static_cast<double>(y) * th / tex_h));
    rec->x1 = static_cast<i32>(std::lrint(static_cast<double>(tw) / tex_w * (x + w)));
    rec->y1 = static_cast<i32>(std::lrint(static_cast<double>(y + h) * th / tex_h));
    return true;
}
}  // namespace

void postfx_note_source(GLuint fbo, GLuint tex, i32 tex_w, i32 tex_h, i32 x, i32 y, i32 w, i32 h) {
    s_centre_valid = false;
    s_src_noted = note_region(&s_src, fbo, tex, tex_w, tex_h, x, y, w, h);
}

void postfx_note_center(GLuint fbo, GLuint tex, i32 tex_w, i32 tex_h, i32 x, i32 y, i32 w, i32 h, i32 margin,
                        i32 wide_w) {
    s_centre_valid = false;
    if (wide_w == 0 || !note_region(&s_centre, fbo, tex, tex_w, tex_h, x, y, w, h)) return;
    s_centre_x0 = static_cast<double>(margin) / wide_w;
    s_centre_x1 = static_cast<double>(w + margin) / wide_w;
    s_centre_valid = true;
}

int postfx_centre_noted(double* x0, double* x1) {
    if (s_centre_valid) {
        if (x0) *x0 = s_centre_x0;
        if (x1) *x1 = s_centre_x1;
    }
    return s_centre_valid ? 1 : 0;
}

void postfx_present(int real, int full, i32 x, i32 y, i32 w, i32 h) {
    if (!g_gl.ctx) return;
    i32 win_w = 0, win_h = 0;
    if (!g_gl.win || !SDL_GetWindowSizeInPixels(g_gl.win, &win_w, &win_h)) return;
    i32 x0 = std::max(x, 0), y0 = std::max(y, 0);
    w -= x0 - x;
    h -= y0 - y;
    w = std::min(w, win_w - x0);
    h = std::min(h, win_h - y0);
    if (w < k_min_rect || h < k_min_rect) {
        s_src_noted = false;
        s_centre_valid = false;
        return;
    }
    const GLboolean blend = p_glIsEnabled(GL_BLEND), depth = p_glIsEnabled(GL_DEPTH_TEST),
                    scissor = p_glIsEnabled(GL_SCISSOR_TEST), stencil = p_glIsEnabled(GL_STENCIL_TEST);
    GLint vp[4] = {};
    p_glGetIntegerv(GL_VIEWPORT, vp);
    p_glDisable(GL_BLEND);
    p_glDisable(GL_DEPTH_TEST);
    p_glDisable(GL_SCISSOR_TEST);
    p_glDisable(GL_STENCIL_TEST);
    bool mask_made = false;
    for (int slot = 0; slot < PFX_SLOTS; ++slot) {
        if (!stage_wanted(slot, full) || !pfx_stage_load(slot) || s_pfx[slot].failed) continue;
        run_stage(slot, real, full, x0, y0, w, h, &mask_made);
    }
    s_src_noted = false;
    s_centre_valid = false;
    if (blend) p_glEnable(GL_BLEND);
    if (depth) p_glEnable(GL_DEPTH_TEST);
    if (scissor) p_glEnable(GL_SCISSOR_TEST);
    if (stencil) p_glEnable(GL_STENCIL_TEST);
    p_glViewport(vp[0], vp[1], vp[2], vp[3]);
    gl_bind_fb_redirect(GL_FRAMEBUFFER, 0);
    p_glActiveTexture(GL_TEXTURE0);
}

GlPostfxStats gl_postfx_stats() {
    return GlPostfxStats{s_bloom_runs, s_aa_runs, s_reused, s_programs_built, s_mask_builds};
}

void gl_postfx_destroy() {
    for (int i = 0; i < PFX_SLOTS; ++i) pfx_stage_release_gl(i, 1);
    for (GLuint* t : {&s_mask_tex, &s_surf[0].tex, &s_surf[1].tex, &s_copy_tex})
        if (*t) p_glDeleteTextures(1, t), *t = 0;
    for (GLuint* f : {&s_mask_fbo, &s_surf[0].fbo, &s_surf[1].fbo, &s_copy_fbo})
        if (*f) p_glDeleteFramebuffers(1, f), *f = 0;
    if (p_glDeleteProgram) {
        if (s_mask_prog) p_glDeleteProgram(s_mask_prog);
        if (s_map_prog) p_glDeleteProgram(s_map_prog);
    }
    s_mask_prog = s_map_prog = 0;
    s_mask_programs_failed = false;
    s_mask_w = s_mask_h = s_copy_w = s_copy_h = 0;
    s_surf[0] = s_surf[1] = SurfMask{};
    s_mask_valid = false;
    s_src_noted = false;
    s_centre_valid = false;
}
