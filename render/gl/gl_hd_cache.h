// HD texture mode and the GL cache of replacement textures: while
// replacement is active the CPU copy of VRAM is the authority for texture
// contents, and the replacement images that textured draws use are kept as
// GL textures, each uploaded once.
#pragma once
#include "render/gl/gl_state.h"

struct GpuHdTextureImage;

constexpr int GL_HD_CACHE_ENTRIES = 256;
constexpr u64 GL_HD_CACHE_BUDGET = 134217728ull;  // 128 MiB

// The GL texture for a replacement image (a cache hit, or a new texture);
// 0 when the image cannot be used (the draw then samples VRAM). Reports the
// use and every texture created or evicted to the replacement front end.
GLuint hd_cache_texture_for(const GpuHdTextureImage& image);
// Bytes held by the cache and textures in it.
u64 hd_cache_bytes();
int hd_cache_count();
// Deletes every cached texture (context destruction) without flushing.
void hd_cache_destroy();

// Public operations (each takes the context back first).
int gl_renderer_hd_texture_cached(u64 key, u64 generation, u32* width, u32* height);
void gl_renderer_clear_hd_texture_cache();
void gl_renderer_set_hd_texture_mode(int mode);
int gl_renderer_hd_texture_mode();
// 1 while a switch-on waits for a CPU-to-VRAM upload open on the render
// thread to close (the close or a GPU re-initialisation applies it).
int gl_renderer_hd_texture_mode_pending();
