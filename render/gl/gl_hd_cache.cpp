// HD texture mode and the GL cache of replacement textures.
#include "render/gl/gl_hd_cache.h"

#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_fg_state.h"
#include "render/gl/gl_hiw.h"
#include "render/gl/gl_render_thread.h"
#include "runtime/gpu/gpu_backend.h"

namespace {
struct HdCacheEntry {
    u64 generation, key, stamp;
    GLuint texture;  // 0 = free
    u64 bytes;
    u32 width, height;
};
HdCacheEntry s_hd_gl_cache[GL_HD_CACHE_ENTRIES];
u64 s_hd_gl_cache_bytes = 0;
u64 s_hd_gl_cache_clock = 0;

// Batches and queued tile draws may still sample a texture about to go.
void flush_before_delete() {
    GL_FLUSH_BOTH();
    hiw_flush_queue();
}

bool image_usable(const GpuHdTextureImage& im, u64* size) {
    if (!im.pixels || im.width == 0 || im.height == 0 || im.texel_width == 0 || im.texel_height == 0) return false;
    if (static_cast<u64>(im.stride) != 4ull * im.width) return false;
    const u64 limit = g_gl.gl_max_dim > 0 ? static_cast<u64>(g_gl.gl_max_dim) : 0;
    if (limit && (im.width > limit || im.height > limit)) return false;
    *size = static_cast<u64>(im.stride) * im.height;
    return *size <= GL_HD_CACHE_BUDGET;
}

// Evicts the least recently used entry; -1 when none is left.
int evict_oldest() {
    int victim = -1;
    for (int i = 0; i < GL_HD_CACHE_ENTRIES; ++i)
        if (s_hd_gl_cache[i].texture && (victim < 0 || s_hd_gl_cache[i].stamp < s_hd_gl_cache[victim].stamp))
            victim = i;
    if (victim < 0) return -1;
    flush_before_delete();
    HdCacheEntry& e = s_hd_gl_cache[victim];
    p_glDeleteTextures(1, &e.texture);
    gpu_hd_textures_note_gl_cache(1);
    s_hd_gl_cache_bytes -= e.bytes;
    e = HdCacheEntry{};
    return victim;
}
}  // namespace

GLuint hd_cache_texture_for(const GpuHdTextureImage& im) {
    int free_slot = -1;
    for (int i = 0; i < GL_HD_CACHE_ENTRIES; ++i) {
        HdCacheEntry& e = s_hd_gl_cache[i];
        if (!e.texture) {
            if (free_slot < 0) free_slot = i;
            continue;
        }
        if (e.key == im.key && e.generation == im.generation) {
            e.stamp = ++s_hd_gl_cache_clock;
            gpu_hd_textures_note_applied();
            return e.texture;
        }
    }
    u64 size = 0;
    if (!image_usable(im, &size)) return 0;
    int slot = free_slot;
    if (slot < 0 || s_hd_gl_cache_bytes + size > GL_HD_CACHE_BUDGET) {
        int last = -1;
        while (slot < 0 || s_hd_gl_cache_bytes + size > GL_HD_CACHE_BUDGET) {
            const int v = evict_oldest();
            if (v < 0) return 0;
            last = v;
            if (s_hd_gl_cache_bytes + size <= GL_HD_CACHE_BUDGET) break;
        }
        slot = last >= 0 ? last : slot;
    }
    while (p_glGetError() != GL_NO_ERROR) {
    }
    GLuint t = 0;
    p_glActiveTexture(GL_TEXTURE2);
    p_glGenTextures(1, &t);
    p_glBindTexture(GL_TEXTURE_2D, t);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    p_glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    p_glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    p_glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(im.width), static_cast<GLsizei>(im.height), 0,
                   GL_RGBA, GL_UNSIGNED_BYTE, im.pixels);
    const bool ok = p_glGetError() == GL_NO_ERROR;
    p_glBindTexture(GL_TEXTURE_2D, 0);
    p_glActiveTexture(GL_TEXTURE0);
    if (!ok) {
        p_glDeleteTextures(1, &t);
        return 0;
    }
    HdCacheEntry& e = s_hd_gl_cache[slot];
    e.generation = im.generation;
    e.key = im.key;
    e.stamp = ++s_hd_gl_cache_clock;
    e.texture = t;
    e.bytes = size;
    e.width = im.width;
    e.height = im.height;
    s_hd_gl_cache_bytes += size;
    gpu_hd_textures_note_gl_cache(0);
    gpu_hd_textures_note_applied();
    return t;
}

u64 hd_cache_bytes() { return s_hd_gl_cache_bytes; }

int hd_cache_count() {
    int n = 0;
    for (const HdCacheEntry& e : s_hd_gl_cache) n += e.texture != 0;
    return n;
}

void hd_cache_destroy() {
    for (HdCacheEntry& e : s_hd_gl_cache) {
        if (e.texture && g_gl.ctx) p_glDeleteTextures(1, &e.texture);
        e = HdCacheEntry{};
    }
    s_hd_gl_cache_bytes = 0;
    g_gl_tb.hd_tex = 0;
}

int gl_renderer_hd_texture_cached(u64 key, u64 generation, u32* width, u32* height) {
    for (const HdCacheEntry& e : s_hd_gl_cache) {
        if (!e.texture || e.key != key || e.generation != generation) continue;
        if (width) *width = e.width;
        if (height) *height = e.height;
        return 1;
    }
    return 0;
}

void gl_renderer_clear_hd_texture_cache() {
    gl_rth_acquire("clear_hd_texture_cache");
    flush_before_delete();
    hd_cache_destroy();
}

namespace {
u8 s_hd_authority_pending;  // a switch-on waits for an open upload to close
}  // namespace

int gl_renderer_hd_texture_mode_pending() { return s_hd_authority_pending; }

void gl_renderer_set_hd_texture_mode(int mode) {
    gl_rth_acquire("set_hd_texture_mode");
    s_hd_authority_pending = 0;
    const i32 on = mode != 0;
    // Switching on waits for an upload open on the render thread to close.
    if (on && !g_gl.hd_native_authority && g_gl.raster_ok == 1 && gl_rth_upload_open()) {
        s_hd_authority_pending = 1;
        return;
    }
    if (on == g_gl.hd_native_authority) return;
    if (g_gl.raster_ok == 1) {
        GL_FLUSH_BOTH();
        flush_cpu_upload();
        hiw_flush_queue();
        if (!on) {
            gl_renderer_restage_vram_after_savestate();
            g_gl.hd_native_authority = 0;
        } else {
            ensure_cpu();
            g_gl.hd_native_authority = 1;
        }
    } else {
        g_gl.hd_native_authority = on;
    }
    g_fg.broken = true;  // frames recorded under the other authority cannot be replayed
    g_gl.gpu_dirty = 0;
    g_gl.cpu_dirty.valid = 0;
    if (on) g_gl.selected_bank_tex = g_gl.selected_bank_live_clut = 0;
}

int gl_renderer_hd_texture_mode() { return g_gl.hd_native_authority; }
