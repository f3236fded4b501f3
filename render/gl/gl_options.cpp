// Texture options (texture LOD with anisotropy, accurate blending,
// dithering) and the texture-bank selection.
#include "features/mods/mod_runtime.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_state.h"

namespace {
// The queued window-tile draws are replayed under the options they were
// drawn with.
void flush_for_option() {
    GL_FLUSH_BOTH();
    hiw_flush_queue();
}

// Sets an int uniform in a program and restores the current program.
void set_uniform_in(GLuint prog, GLint loc, int value) {
    if (!prog || loc < 0) return;
    GLint current = 0;
    p_glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    p_glUseProgram(prog);
    p_glUniform1i(loc, value);
    p_glUseProgram(static_cast<GLuint>(current));
}
}  // namespace

void accurate_apply_uniforms() {
    if (!g_gl.tex_prog) return;
    set_uniform_in(g_gl.tex_prog, g_gl.tex_u.accurate, g_gl.accurate_blend);
    set_uniform_in(g_gl.tex_ext_prog, g_gl.tex_ext_u.accurate, g_gl.accurate_blend);
    set_uniform_in(g_gl.geo_prog, g_gl.geo_u.accurate, g_gl.accurate_blend);
}

void dither_apply_uniforms() {
    if (!g_gl.tex_prog || !g_gl.geo_prog) return;
    set_uniform_in(g_gl.geo_prog, g_gl.geo_u.dither, g_gl.dither_mode);
    set_uniform_in(g_gl.tex_prog, g_gl.tex_u.dither, g_gl.dither_mode);
    set_uniform_in(g_gl.tex_ext_prog, g_gl.tex_ext_u.dither, g_gl.dither_mode);
}

void gl_renderer_set_texture_lod(int lod, int aniso) {
    gl_rth_acquire("texture_lod");
    aniso = aniso < 2 ? 1 : (aniso > 16 ? 16 : aniso);
    if (!g_gl.ctx) {
        g_gl.tex_lod = lod != 0;
        g_gl.tex_aniso = aniso;
        return;
    }
    flush_for_option();
    g_gl.tex_lod = lod != 0;
    g_gl.tex_aniso = aniso;
    set_uniform_in(g_gl.tex_prog, g_gl.tex_u.aniso, aniso);
    set_uniform_in(g_gl.tex_ext_prog, g_gl.tex_ext_u.aniso, aniso);
}

int gl_renderer_texture_lod() { return g_gl.tex_lod; }
int gl_renderer_anisotropy() { return g_gl.tex_aniso; }

void gl_renderer_set_accurate_blending(int on) {
    gl_rth_acquire("accurate_blending");
    if (!g_gl.ctx) {
        g_gl.accurate_blend = on != 0;
        return;
    }
    flush_for_option();
    g_gl.accurate_blend = on != 0;
    accurate_apply_uniforms();
}

int gl_renderer_accurate_blending() { return g_gl.accurate_blend; }

void gl_renderer_set_dithering(int mode) {
    gl_rth_acquire("dithering");
    if (mode != 1 && mode != 2) mode = 0;
    if (mode == g_gl.dither_mode) return;
    if (!g_gl.ctx) {
        g_gl.dither_mode = mode;
        return;
    }
    flush_for_option();
    g_gl.dither_mode = mode;
    dither_apply_uniforms();
}

int gl_renderer_dithering() { return g_gl.dither_mode; }

namespace {
// One GL texture per bank number (the low 16 bits of a bank key), made on
// first selection from the mod runtime's texels and kept until the context
// goes.
GLuint s_bank_tex[65536];
}  // namespace

void gl_bank_textures_destroy() {
    for (GLuint& t : s_bank_tex) {
        if (t && g_gl.ctx) p_glDeleteTextures(1, &t);
        t = 0;
    }
    g_gl.selected_bank_tex = 0;
    g_gl.selected_bank_live_clut = 0;
}

// Netplay never runs in this build, so no title profile asks for banks in
// dual-raster mode.
int gl_renderer_texture_banks_supported() {
    return g_gl.raster_ok == 1 && !g_gl.hd_native_authority && !g_gl.cpu_auth_dual;
}

int gl_renderer_select_texture_bank(u32 key) {
    gl_rth_acquire("select_texture_bank");
    g_gl.selected_bank_live_clut = 0;
    const u32 bank = key & 0xFFFFu;
    if (bank == 0) {
        g_gl.selected_bank_tex = 0;
        return 1;
    }
    if (!gl_renderer_texture_banks_supported()) return 0;
    if (!s_bank_tex[bank]) {
        int w = 0, h = 0;
        const u16* px = mod_texture_bank_pixels(key, &w, &h);
        if (!px || w <= 0 || h <= 0) return 0;
        while (p_glGetError() != GL_NO_ERROR) {
        }
        GLint align = 4, row = 0;
        p_glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
        p_glGetIntegerv(GL_UNPACK_ROW_LENGTH, &row);
        GLuint t = 0;
        p_glActiveTexture(GL_TEXTURE0);
        p_glGenTextures(1, &t);
        p_glBindTexture(GL_TEXTURE_2D, t);
        p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        p_glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        p_glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        p_glTexImage2D(GL_TEXTURE_2D, 0, GL_R16UI, w, h, 0, GL_RED_INTEGER, GL_UNSIGNED_SHORT, px);
        const bool ok = p_glGetError() == GL_NO_ERROR;
        p_glPixelStorei(GL_UNPACK_ALIGNMENT, align);
        p_glPixelStorei(GL_UNPACK_ROW_LENGTH, row);
        p_glBindTexture(GL_TEXTURE_2D, 0);
        if (!ok) {
            p_glDeleteTextures(1, &t);
            return 0;
        }
        s_bank_tex[bank] = t;
    }
    g_gl.selected_bank_tex = static_cast<i32>(s_bank_tex[bank]);
    return 1;
}

int gl_renderer_select_texture_bank_live_clut(int key) {
    gl_rth_acquire("select_texture_bank_live_clut");
    if (!gl_renderer_select_texture_bank(static_cast<u32>(key))) return 0;
    g_gl.selected_bank_live_clut = (key & 0xFFFF) != 0;
    return 1;
}
