// Programs, VRAM surfaces, vertex layouts and the scale decision.
#include "render/gl/gl_resources.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_shaders.h"

namespace {
constexpr u64 k_default_budget = 2147483648ull;  // 2 GiB
constexpr u64 k_mib = 1048576ull;
constexpr u64 k_budget_read_limit = 16777216ull;
constexpr i32 k_flat_stride = 24;
constexpr i32 k_tex_stride = 108;
}  // namespace

float gl_shift_for(i32 scale) { return 0.5f / static_cast<float>(scale < 1 ? 1 : scale) - 0.015625f; }

GLuint make_tex(GLenum internal_format, i32 width, i32 height, GLenum format, GLenum type) {
    GLuint t = 0;
    p_glGenTextures(1, &t);
    p_glBindTexture(GL_TEXTURE_2D, t);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p_glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal_format), width, height, 0, format, type, nullptr);
    p_glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

static GLuint compile_stage(GLenum kind, const char* text) {
    GLuint s = p_glCreateShader(kind);
    p_glShaderSource(s, 1, &text, nullptr);
    p_glCompileShader(s);
    GLint ok = 0;
    p_glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        p_glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::printf("corvane: GL shader compile failed: %s\n", log);
        std::fflush(stdout);
        p_glDeleteShader(s);
        return 0;
    }
    return s;
}

GLuint build_program_ex(const char* vs, const char* fs, int dual_source) {
    GLuint v = compile_stage(GL_VERTEX_SHADER, vs);
    GLuint f = compile_stage(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) {
        if (v) p_glDeleteShader(v);
        if (f) p_glDeleteShader(f);
        return 0;
    }
    GLuint p = p_glCreateProgram();
    p_glAttachShader(p, v);
    p_glAttachShader(p, f);
    if (dual_source) {
        p_glBindFragDataLocationIndexed(p, 0, 0, "frag");
        p_glBindFragDataLocationIndexed(p, 0, 1, "blend_factor");
    }
    p_glLinkProgram(p);
    p_glDeleteShader(v);
    p_glDeleteShader(f);
    GLint ok = 0;
    p_glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {0};
        p_glGetProgramInfoLog(p, sizeof log, nullptr, log);
        std::printf("corvane: GL program link failed: %s\n", log);
        std::fflush(stdout);
        if (p_glDeleteProgram) p_glDeleteProgram(p);
        return 0;
    }
    return p;
}

int make_fbo(GLuint* fbo, GLuint colour, GLuint depth_stencil) {
    p_glGenFramebuffers(1, fbo);
    p_glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    p_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    if (depth_stencil)
        p_glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_stencil);
    const GLenum status = p_glCheckFramebufferStatus(GL_FRAMEBUFFER);
    g_gl.last_fbo_status = status;
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        std::printf("corvane: GL FBO incomplete (0x%X)\n", static_cast<unsigned>(status));
        std::fflush(stdout);
        return 0;
    }
    return 1;
}

int gl_resources_create_present() {
    g_gl.present_tex = make_tex(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    g_gl.present_prog = build_program_ex(k_gl_vs_fullscreen_rect, k_gl_fs_present, 0);
    if (!g_gl.present_prog) return 0;
    g_gl.interp_prog = build_program_ex(k_gl_vs_fullscreen_rect, k_gl_fs_interp, 0);
    if (!g_gl.interp_prog) return 0;
    for (GLuint& t : g_gl.interp_tex) t = make_tex(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    return 1;
}

// ---- scale decision ----------------------------------------------------------

GlScaleDecision gl_decide_scale(i32 requested, const GlScaleLimits& lim, const char* env_max_dim,
                                const char* env_budget, const char* env_window) {
    GlScaleDecision d{};
    i32 dim = 0;
    for (i32 v : {lim.max_texture, lim.max_renderbuffer, lim.max_viewport_w, lim.max_viewport_h})
        if (v > 0 && (dim == 0 || v < dim)) dim = v;
    if (env_max_dim && *env_max_dim) {
        const long v = std::strtol(env_max_dim, nullptr, 10);
        if (v > 0 && (dim == 0 || v < dim)) dim = static_cast<i32>(v);
    }
    d.max_dim = dim;
    d.budget = k_default_budget;
    if (env_budget && *env_budget) {
        u64 value = 0;
        const char* p = env_budget;
        while (*p >= '0' && *p <= '9' && value <= k_budget_read_limit) value = value * 10 + static_cast<u64>(*p++ - '0');
        if (*p == '\0') d.budget = value * k_mib;
    }
    const u64 b = d.budget;
    const i32 r = requested;
    const i32 c = std::clamp(r, 1, GL_MAX_SCALE);
    if (r > GL_MAX_SCALE) d.reason |= 4;
    if (r < 2) {
        d.surface_scale = c;
    } else {
        d.surface_scale = 1;
        for (i32 s = c; s >= 2; --s) {
            bool ok = true;
            if (dim > 0 && static_cast<i64>(s) * 1024 > dim) {
                d.reason |= 1;
                ok = false;
            }
            if (b > 0 && static_cast<u64>(s) * s * 4 * k_mib > b) {
                d.reason |= 2;
                ok = false;
            }
            if (ok) {
                d.surface_scale = s;
                break;
            }
        }
    }
    d.window_scale = 0;
    for (i32 s = c; s >= 2; --s) {
        if (dim > 0 && static_cast<i64>(s) * 512 > dim) continue;
        if (b > 0 && static_cast<u64>(s) * s * 5 * k_mib / 4 > b) continue;
        d.window_scale = s;
        break;
    }
    if (dim <= 0 && b == 0) d.window_scale = c;
    const i32 w = d.window_scale;
    if (env_window && env_window[0] == '0') d.use_window = 0;
    else if (env_window && env_window[0] == '1') d.use_window = w > 1;
    else d.use_window = w > 1 && d.surface_scale < w;
    if (d.use_window) {
        d.out_scale = w;
        d.hr_scale = 1;
        d.reason = w < r ? 1 : 0;
    } else {
        d.out_scale = d.hr_scale = d.surface_scale;
    }
    return d;
}

void gl_resources_decide_scale() {
    GlScaleLimits lim{};
    GLint vp[2] = {0, 0};
    p_glGetIntegerv(GL_MAX_TEXTURE_SIZE, &lim.max_texture);
    p_glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &lim.max_renderbuffer);
    p_glGetIntegerv(GL_MAX_VIEWPORT_DIMS, vp);
    lim.max_viewport_w = vp[0];
    lim.max_viewport_h = vp[1];
    // When the whole surface cannot hold the scale, it stays at 1x and the
    // displayed columns get high-resolution window tiles.
    GlScaleDecision d = gl_decide_scale(g_gl.req_scale, lim, std::getenv("PSX_GL_MAX_DIM"),
                                        std::getenv("PSX_GL_VRAM_BUDGET_MB"), std::getenv("PSX_GL_HIRES_WINDOW"));
    g_gl.gl_max_dim = d.max_dim;
    g_gl.vram_budget = d.budget;
    g_gl.hiw = d.use_window ? 1 : 0;
    g_gl.out_scale = d.out_scale;
    g_gl.hr_scale = d.hr_scale;
    g_gl.scale_clamp_reason = d.reason;
    const i32 r = g_gl.req_scale;
    if (g_gl.hiw) {
        std::printf("corvane: GL internal scale %dx: the full-VRAM surface stops at %dx here (GPU max texture %d, budget "
                    "%llu MiB); keeping VRAM at 1x and the displayed area at %dx (high-resolution window)\n",
                    r, d.surface_scale, d.max_dim, static_cast<unsigned long long>(d.budget / k_mib), d.out_scale);
        std::fflush(stdout);
    } else if (r != d.surface_scale) {
        std::printf("corvane: GL internal scale %dx clamped to %dx (%s%s%s; GPU max texture %d, budget %llu MiB)\n", r,
                    d.surface_scale, (d.reason & 1) ? "texture limit " : "", (d.reason & 2) ? "memory budget " : "",
                    (d.reason & 4) ? "ceiling " : "", d.max_dim, static_cast<unsigned long long>(d.budget / k_mib));
        std::fflush(stdout);
    }
}

// ---- programs ----------------------------------------------------------------

static void lookup_draw_uniforms(GLuint p, GlDrawUniforms* u) {
    u->shift = p_glGetUniformLocation(p, "u_shift");
    u->xoff = p_glGetUniformLocation(p, "u_xoff");
    u->xhalf = p_glGetUniformLocation(p, "u_xhalf");
    u->xscale = p_glGetUniformLocation(p, "u_xscale");
    u->xcenter = p_glGetUniformLocation(p, "u_xcenter");
    u->zbias = p_glGetUniformLocation(p, "u_zbias");
    u->bcls = p_glGetUniformLocation(p, "u_bcls");
    u->badd = p_glGetUniformLocation(p, "u_badd");
    u->dither = p_glGetUniformLocation(p, "u_dither");
    u->accurate = p_glGetUniformLocation(p, "u_accurate");
    u->hd_texture = p_glGetUniformLocation(p, "u_hd_texture");
    u->vram = p_glGetUniformLocation(p, "u_vram");
    u->palette = p_glGetUniformLocation(p, "u_palette");
    u->semipass = p_glGetUniformLocation(p, "u_semipass");
    u->semimode = p_glGetUniformLocation(p, "u_semimode");
    u->maskset = p_glGetUniformLocation(p, "u_maskset");
    u->aniso = p_glGetUniformLocation(p, "u_aniso");
}

static void lookup_blit_uniforms(GLuint p, GlBlitUniforms* u) {
    u->src = p_glGetUniformLocation(p, "u_src");
    u->stp_pass = p_glGetUniformLocation(p, "u_stp_pass");
    u->maskset = p_glGetUniformLocation(p, "u_maskset");
    u->src_div = p_glGetUniformLocation(p, "u_src_div");
    u->src_off = p_glGetUniformLocation(p, "u_src_off");
    u->shift = p_glGetUniformLocation(p, "u_shift");
    u->xoff = p_glGetUniformLocation(p, "u_xoff");
    u->xhalf = p_glGetUniformLocation(p, "u_xhalf");
}

int gl_resources_create_programs() {
    g_gl.geo_prog = build_program_ex(k_gl_vs_flat, k_gl_fs_flat, 0);
    if (!g_gl.geo_prog) return 0;
    g_gl.tex_prog = build_program_ex(k_gl_vs_textured, k_gl_fs_textured, 1);
    if (!g_gl.tex_prog) return 0;
    g_gl.tex_ext_prog = build_program_ex(k_gl_vs_textured, gl_fs_textured_extended(), 1);
    if (!g_gl.tex_ext_prog) return 0;
    g_gl.blit_prog = build_program_ex(k_gl_vs_blit, k_gl_fs_copy, 0);
    if (!g_gl.blit_prog) return 0;
    g_gl.blit_hi_prog = build_program_ex(k_gl_vs_blit_hi, k_gl_fs_copy, 0);
    if (!g_gl.blit_hi_prog) return 0;
    g_gl.pack_prog = build_program_ex(k_gl_vs_fullscreen, k_gl_fs_pack, 0);
    if (!g_gl.pack_prog) return 0;
    g_gl.stencil_prog = build_program_ex(k_gl_vs_fullscreen, k_gl_fs_stencil, 0);
    if (!g_gl.stencil_prog) return 0;
    return 1;
}

// ---- targets -----------------------------------------------------------------

static void drain_errors() {
    for (int i = 0; i < 64 && p_glGetError() != GL_NO_ERROR; ++i) {
    }
}

static void scratch_size_for(i32 s, i32* w, i32* h) {
    *w = s < 3 ? 1024 * s : 2048;
    *h = (s < 3 || 512 * s <= 1536) ? 512 * s : 2048;
}

int gl_resources_alloc_surface(i32 s) {
    drain_errors();
    g_gl.hr_tex = make_tex(GL_RGBA8, 1024 * s, 512 * s, GL_RGBA, GL_UNSIGNED_BYTE);
    scratch_size_for(s, &g_gl.scratch_w, &g_gl.scratch_h);
    g_gl.scratch_tex = make_tex(GL_RGBA8, g_gl.scratch_w, g_gl.scratch_h, GL_RGBA, GL_UNSIGNED_BYTE);
    p_glGenRenderbuffers(1, &g_gl.hr_rb);
    p_glBindRenderbuffer(GL_RENDERBUFFER, g_gl.hr_rb);
    p_glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 1024 * s, 512 * s);
    p_glBindRenderbuffer(GL_RENDERBUFFER, 0);
    bool ok = p_glGetError() == GL_NO_ERROR;
    if (ok) ok = make_fbo(&g_gl.hr_fbo, g_gl.hr_tex, g_gl.hr_rb) && make_fbo(&g_gl.scratch_fbo, g_gl.scratch_tex, 0);
    if (ok && p_glGetError() == GL_NO_ERROR) return 1;
    p_glDeleteTextures(1, &g_gl.hr_tex);
    p_glDeleteTextures(1, &g_gl.scratch_tex);
    p_glDeleteRenderbuffers(1, &g_gl.hr_rb);
    if (g_gl.hr_fbo) p_glDeleteFramebuffers(1, &g_gl.hr_fbo);
    if (g_gl.scratch_fbo) p_glDeleteFramebuffers(1, &g_gl.scratch_fbo);
    g_gl.hr_tex = g_gl.scratch_tex = g_gl.hr_rb = g_gl.hr_fbo = g_gl.scratch_fbo = 0;
    g_gl.scratch_w = g_gl.scratch_h = 0;
    return 0;
}

int gl_resources_create_targets() {
    g_gl.conv = static_cast<u32*>(std::malloc(static_cast<size_t>(GL_VRAM_W) * GL_VRAM_H * 4));
    if (!g_gl.conv) return 0;
    g_gl.up_tex = make_tex(GL_RGBA8, GL_VRAM_W, GL_VRAM_H, GL_RGBA, GL_UNSIGNED_BYTE);
    g_gl.raw_tex = make_tex(GL_R16UI, GL_VRAM_W, GL_VRAM_H, GL_RED_INTEGER, GL_UNSIGNED_SHORT);
    const u32 zero32 = 0;
    const u16 zero16 = 0;
    p_glBindTexture(GL_TEXTURE_2D, g_gl.up_tex);
    p_glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &zero32);
    p_glBindTexture(GL_TEXTURE_2D, g_gl.raw_tex);
    p_glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RED_INTEGER, GL_UNSIGNED_SHORT, &zero16);
    p_glBindTexture(GL_TEXTURE_2D, 0);
    p_glFinish();
    g_gl.hd_placeholder_tex = make_tex(GL_RGBA8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE);
    i32 s = g_gl.hr_scale;
    while (!gl_resources_alloc_surface(s)) {
        if (s <= 1) return 0;
        std::printf("corvane: GL hr surface %dx%d (%dx) failed to allocate; retrying at %dx\n", 1024 * s, 512 * s, s,
                    s - 1);
        std::fflush(stdout);
        --s;
        if (!g_gl.hiw) g_gl.out_scale = s;
        ++g_gl.scale_alloc_retries;
    }
    g_gl.hr_scale = s;
    if (!g_gl.hiw) g_gl.out_scale = s;
    g_gl.hr_alloc = s;
    return make_fbo(&g_gl.raw_fbo, g_gl.raw_tex, 0);
}

static void set_draw_start_uniforms(GLuint prog, const GlDrawUniforms& u) {
    p_glUseProgram(prog);
    if (u.xscale >= 0) p_glUniform1f(u.xscale, 1.0f);
    if (u.xcenter >= 0) p_glUniform1f(u.xcenter, 0.0f);
    if (u.shift >= 0) p_glUniform1f(u.shift, g_gl.shift_hr);
    if (u.xoff >= 0) p_glUniform1f(u.xoff, 0.0f);
    if (u.xhalf >= 0) p_glUniform1f(u.xhalf, 512.0f);
    if (u.zbias >= 0) p_glUniform1f(u.zbias, 0.0f);
    if (u.bcls >= 0) p_glUniform1i(u.bcls, 0);
    if (u.badd >= 0) p_glUniform1i(u.badd, 0);
    if (u.vram >= 0) p_glUniform1i(u.vram, 0);
    if (u.palette >= 0) p_glUniform1i(u.palette, 1);
    if (u.hd_texture >= 0) p_glUniform1i(u.hd_texture, 2);
    if (u.aniso >= 0) p_glUniform1i(u.aniso, g_gl.tex_aniso);
    if (u.accurate >= 0) p_glUniform1i(u.accurate, g_gl.accurate_blend);
    if (u.dither >= 0) p_glUniform1i(u.dither, g_gl.dither_mode);
}

static void make_vertex_array(GLuint* vao, GLuint* vbo, const int* comps, const int* offsets, int n, int stride) {
    p_glGenVertexArrays(1, vao);
    p_glGenBuffers(1, vbo);
    p_glBindVertexArray(*vao);
    p_glBindBuffer(GL_ARRAY_BUFFER, *vbo);
    for (int i = 0; i < n; ++i) {
        p_glEnableVertexAttribArray(static_cast<GLuint>(i));
        p_glVertexAttribPointer(static_cast<GLuint>(i), comps[i], GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(offsets[i])));
    }
    p_glBindVertexArray(0);
    p_glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void gl_resources_start_state() {
    g_gl.shift_hr = gl_shift_for(g_gl.hr_scale);
    g_gl.shift_hi = gl_shift_for(g_gl.out_scale);
    lookup_draw_uniforms(g_gl.geo_prog, &g_gl.geo_u);
    lookup_draw_uniforms(g_gl.tex_prog, &g_gl.tex_u);
    lookup_draw_uniforms(g_gl.tex_ext_prog, &g_gl.tex_ext_u);
    g_gl.tex_cur_prog = g_gl.tex_prog;
    g_gl.tex_cur_u = &g_gl.tex_u;
    lookup_blit_uniforms(g_gl.blit_prog, &g_gl.blit_u);
    lookup_blit_uniforms(g_gl.blit_hi_prog, &g_gl.blit_hi_u);
    g_gl.pack_u_hr = p_glGetUniformLocation(g_gl.pack_prog, "u_hr");
    g_gl.pack_u_scale = p_glGetUniformLocation(g_gl.pack_prog, "u_scale");
    g_gl.stencil_u_src = p_glGetUniformLocation(g_gl.stencil_prog, "u_src");
    g_gl.stencil_u_off = p_glGetUniformLocation(g_gl.stencil_prog, "u_off");
    set_draw_start_uniforms(g_gl.geo_prog, g_gl.geo_u);
    set_draw_start_uniforms(g_gl.tex_prog, g_gl.tex_u);
    set_draw_start_uniforms(g_gl.tex_ext_prog, g_gl.tex_ext_u);
    p_glUseProgram(g_gl.blit_prog);
    if (g_gl.blit_u.shift >= 0) p_glUniform1f(g_gl.blit_u.shift, g_gl.shift_hr);
    if (g_gl.blit_u.src >= 0) p_glUniform1i(g_gl.blit_u.src, 0);
    p_glUseProgram(g_gl.blit_hi_prog);
    if (g_gl.blit_hi_u.shift >= 0) p_glUniform1f(g_gl.blit_hi_u.shift, g_gl.shift_hi);
    if (g_gl.blit_hi_u.src >= 0) p_glUniform1i(g_gl.blit_hi_u.src, 0);
    p_glUseProgram(0);

    static const int flat_c[2] = {2, 4}, flat_o[2] = {0, 8};
    make_vertex_array(&g_gl.geo_vao, &g_gl.geo_vbo, flat_c, flat_o, 2, k_flat_stride);
    static const int tex_c[14] = {2, 2, 4, 2, 2, 1, 1, 4, 1, 1, 1, 4, 1, 1};
    static const int tex_o[14] = {0, 8, 16, 32, 40, 48, 52, 56, 72, 76, 80, 84, 100, 104};
    make_vertex_array(&g_gl.tex_vao, &g_gl.tex_vbo, tex_c, tex_o, 14, k_tex_stride);
    static const int blit_c[1] = {2}, blit_o[1] = {0};
    make_vertex_array(&g_gl.blit_vao, &g_gl.blit_vbo, blit_c, blit_o, 1, 8);
    p_glGenVertexArrays(1, &g_gl.empty_vao);

    p_glBindFramebuffer(GL_FRAMEBUFFER, g_gl.hr_fbo);
    p_glDisable(GL_SCISSOR_TEST);
    p_glStencilMask(0xFF);
    p_glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    p_glClearStencil(0);
    p_glClearDepth(1.0);
    p_glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    p_glBindFramebuffer(GL_FRAMEBUFFER, 0);

    gl_coherence_reset();
    g_gl.up_n = 0;
    up_add(0, 0, GL_VRAM_W - 1, GL_VRAM_H - 1);
    g_gl.stencil_valid = 1;
    g_gl.wide_cur = 0;
    g_gl.wide_cur_base = -1;
    gl_batch_reset();
}

int stage_tex_grow(GLuint tex, i32* width, i32* height, i32 need_w, i32 need_h, const char* label, int* logged) {
    if (*width >= need_w && *height >= need_h) return 1;
    const i32 nw = std::max(*width, need_w), nh = std::max(*height, need_h);
    if (nw <= 0 || nh <= 0 || (g_gl.gl_max_dim > 0 && (nw > g_gl.gl_max_dim || nh > g_gl.gl_max_dim))) {
        if (logged && !*logged) {
            *logged = 1;
            std::printf("corvane: GL %s %dx%d refused (GPU limit %d); kept at %dx%d\n", label, nw, nh, g_gl.gl_max_dim,
                        *width, *height);
            std::fflush(stdout);
        }
        return 0;
    }
    drain_errors();
    p_glBindTexture(GL_TEXTURE_2D, tex);
    p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, nw, nh, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    if (p_glGetError() != GL_NO_ERROR) {
        if (*width > 0 && *height > 0)
            p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, *width, *height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        p_glBindTexture(GL_TEXTURE_2D, 0);
        return 0;
    }
    p_glBindTexture(GL_TEXTURE_2D, 0);
    *width = nw;
    *height = nh;
    return 1;
}

void gl_resources_destroy() {
    auto del_tex = [](GLuint& t) {
        if (t) p_glDeleteTextures(1, &t);
        t = 0;
    };
    auto del_fbo = [](GLuint& f) {
        if (f) p_glDeleteFramebuffers(1, &f);
        f = 0;
    };
    auto del_prog = [](GLuint& p) {
        if (p && p_glDeleteProgram) p_glDeleteProgram(p);
        p = 0;
    };
    auto del_vao = [](GLuint& vao, GLuint& vbo) {
        if (vao) p_glDeleteVertexArrays(1, &vao);
        if (vbo) p_glDeleteBuffers(1, &vbo);
        vao = vbo = 0;
    };
    hiw_destroy();
    del_fbo(g_gl.hr_fbo);
    del_fbo(g_gl.scratch_fbo);
    del_fbo(g_gl.raw_fbo);
    if (g_gl.hr_rb) p_glDeleteRenderbuffers(1, &g_gl.hr_rb);
    g_gl.hr_rb = 0;
    del_tex(g_gl.hr_tex);
    del_tex(g_gl.scratch_tex);
    del_tex(g_gl.raw_tex);
    del_tex(g_gl.up_tex);
    del_tex(g_gl.present_tex);
    del_tex(g_gl.hd_placeholder_tex);
    for (GLuint& t : g_gl.interp_tex) del_tex(t);
    for (GLuint* p : {&g_gl.present_prog, &g_gl.interp_prog, &g_gl.geo_prog, &g_gl.tex_prog, &g_gl.tex_ext_prog, &g_gl.blit_prog,
                      &g_gl.blit_hi_prog, &g_gl.pack_prog, &g_gl.stencil_prog})
        del_prog(*p);
    del_vao(g_gl.geo_vao, g_gl.geo_vbo);
    del_vao(g_gl.tex_vao, g_gl.tex_vbo);
    del_vao(g_gl.blit_vao, g_gl.blit_vbo);
    GLuint none = 0;
    del_vao(g_gl.empty_vao, none);
}
