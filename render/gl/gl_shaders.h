// GLSL 3.30 texts of the renderer's programs.
#pragma once

extern const char* const k_gl_vs_fullscreen_rect;  // present and interpolation
extern const char* const k_gl_fs_present;
extern const char* const k_gl_fs_interp;
extern const char* const k_gl_vs_flat;
extern const char* const k_gl_fs_flat;
extern const char* const k_gl_vs_textured;
extern const char* const k_gl_fs_textured;
// The textured fragment stage with the extended sampling modes compiled in.
const char* gl_fs_textured_extended();
extern const char* const k_gl_vs_blit;
extern const char* const k_gl_vs_blit_hi;
extern const char* const k_gl_fs_copy;
extern const char* const k_gl_vs_fullscreen;
extern const char* const k_gl_fs_pack;
extern const char* const k_gl_fs_stencil;
