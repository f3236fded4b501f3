// The HD texture session: opening, reloading and closing it, the dump
// switch, the diagnostics record, the VRAM hooks that keep both packs'
// upload tracking current, and the residency blob of save states.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>

#include "features/textures/hd_textures_session.h"
#include "render/gl/gl_hd_cache.h"
#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_rt_ring.h"

namespace fs = std::filesystem;

namespace hdtex {

std::unique_ptr<Session> g_session;
u16* g_native_vram = nullptr;
std::atomic<bool> g_dumps_suppressed{false};
u64 g_composition_serial = 0;
u64 g_generation = 1;

void tracking_reset(Session& s) {
    gl_renderer_clear_hd_texture_cache();
    while (!s.compositions.empty()) s.compositions.pop_back();
    s.composition_bytes = 0;
    s.copy_pending = false;
    hd_texture_pack_reset_tracking(s.hd_pack);
    duck_texture_pack_reset_tracking(s.duck_pack);
}

}  // namespace hdtex

using namespace hdtex;

namespace {

constexpr const char kReplacementsSuffix[] = "-texture-replacements";
constexpr u32 kPhdrMagic = 0x52444850u;  // "PHDR"
constexpr u32 kPhdrVersion = 2;

void write_error(char* error, size_t size, const char* text) {
    if (error && size) std::snprintf(error, size, "%s", text);
}

bool entry_exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

fs::path last_component_path(const std::string& root) {
    fs::path p(root);
    if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
    return p;
}

bool is_numbered_png_pack(const std::string& root) {
    const fs::path p = last_component_path(root);
    if (entry_exists(p / "Hashes.ini")) return true;
    if (entry_exists(p.parent_path() / "Hashes.ini")) return true;
    const std::string name = p.filename().string();
    const size_t n = sizeof kReplacementsSuffix - 1;
    return name.size() >= n && name.compare(name.size() - n, n, kReplacementsSuffix) == 0;
}

// Reads a rectangle out of VRAM with wrapping; empty on allocation failure.
bool read_rect(const u16* vram, u32 x, u32 y, u32 w, u32 h, std::vector<u16>& out) {
    try {
        out.resize(static_cast<size_t>(w) * h);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (u32 r = 0; r < h; ++r)
        for (u32 c = 0; c < w; ++c) out[r * w + c] = vram[((y + r) & 511) * 1024 + ((x + c) & 1023)];
    return true;
}

void put_u32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
u32 get_u32(const u8* p) {
    return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
           static_cast<u32>(p[3]) << 24;
}

// The caller may use the packs' tracking: it is the render thread, or the
// render thread is off or has handed the OpenGL context back.
int holds_gl_context() { return !gl_rth_on() || gl_rth_on_render_thread() || rt_held() ? 1 : 0; }

int configure(const char* root, int replacements, int dump, char* error, size_t error_size) {
    duck_texture_pack_set_context_check(holds_gl_context);
    if (!root || !*root) {
        if (!replacements && !dump) {
            gpu_hd_textures_shutdown();
            return 1;
        }
        write_error(error, error_size, "Select an external texture-pack directory.");
        return 0;
    }
    try {
        auto fresh = std::make_unique<Session>();
        fresh->root = root;
        fresh->replacements = replacements != 0;
        fresh->dump = dump != 0;
        if (is_numbered_png_pack(fresh->root)) {
            if (!hd_texture_pack_create(root, &fresh->hd_pack, error, error_size)) return 0;
        } else {
            char ignored[kErrorText];
            hd_texture_pack_create(root, &fresh->hd_pack, ignored, sizeof ignored);
        }
        if (!fresh->hd_pack) {
            fs::path base = last_component_path(fresh->root);
            if (base.filename() == "replacements") base = base.parent_path();
            fs::create_directories(base / "replacements");
            fs::create_directories(base / "dumps");
        }
        if (!duck_texture_pack_create(root, &fresh->duck_pack, error, error_size)) return 0;

        if (g_session) {
            Session& old = *g_session;
            gl_renderer_clear_hd_texture_cache();
            char text[kErrorText] = "";
            if (duck_texture_pack_flush_dumps(old.duck_pack, text, sizeof text) < 0) {
                old.last_error = text;
                write_error(error, error_size, text);
                return 0;
            }
            if ((old.replacements || old.dump) && old.root == fresh->root) {
                if (!duck_texture_pack_copy_tracking(fresh->duck_pack, old.duck_pack)) {
                    write_error(error, error_size, "Could not preserve texture-upload tracking during reload.");
                    return 0;
                }
                if (old.hd_pack && fresh->hd_pack) {
                    u8* blob = nullptr;
                    size_t size = 0;
                    if (!hd_texture_pack_tracking_state_save(old.hd_pack, &blob, &size)) {
                        write_error(error, error_size, "Could not save Beetle texture-upload tracking during reload.");
                        return 0;
                    }
                    const int loaded = hd_texture_pack_tracking_state_load(fresh->hd_pack, blob, size);
                    std::free(blob);
                    if (!loaded) {
                        write_error(error, error_size,
                                    "Could not restore Beetle texture-upload tracking during reload.");
                        return 0;
                    }
                    fresh->remembered_uploads = old.remembered_uploads;
                }
            }
        }
        gl_renderer_set_hd_texture_mode(fresh->replacements ? 1 : fresh->dump);
        gl_renderer_clear_hd_texture_cache();
        g_session = std::move(fresh);
        ++g_generation;

        Session& s = *g_session;
        DuckTexturePackInfo duck{};
        duck_texture_pack_get_info(s.duck_pack, &duck);
        HdTexturePackInfo hd{};
        if (s.hd_pack) hd_texture_pack_get_info(s.hd_pack, &hd);
        std::printf("corvane: texture pack '%s': %zu replacements, %zu ambiguous, %zu ignored\n", s.root.c_str(),
                    static_cast<size_t>(s.hd_pack ? hd.replacements : duck.replacements),
                    static_cast<size_t>(s.hd_pack ? hd.ambiguous_keys : duck.ambiguous),
                    static_cast<size_t>(duck.ignored));
        std::fflush(stdout);
        if (duck.status && *duck.status) std::fprintf(stderr, "corvane: texture pack: %s\n", duck.status);
        return 1;
    } catch (const std::exception& e) {
        write_error(error, error_size, e.what());
        return 0;
    }
}

}  // namespace

extern "C" {

int gpu_hd_textures_configure(const char* root, int replacements, int dump, char* error, size_t error_size) {
    if (error && error_size) error[0] = 0;
    return configure(root, replacements, dump, error, error_size);
}

void gpu_hd_textures_shutdown() {
    gl_renderer_set_hd_texture_mode(0);
    gl_renderer_clear_hd_texture_cache();
    g_session.reset();
    ++g_generation;
}

int gpu_hd_textures_reload(char* error, size_t error_size) {
    if (error && error_size) error[0] = 0;
    if (!g_session) {
        write_error(error, error_size, "No texture-pack session is active.");
        return 0;
    }
    const std::string root = g_session->root;
    return configure(root.c_str(), g_session->replacements, g_session->dump, error, error_size);
}

void gpu_hd_textures_set_dump_enabled(int on) {
    if (!g_session || g_session->dump == (on != 0)) return;
    gl_renderer_render_thread_sync("hd_set_dump");
    Session& s = *g_session;
    if (on && !s.replacements) tracking_reset(s);
    if (!on) {
        char text[kErrorText] = "";
        if (duck_texture_pack_flush_dumps(s.duck_pack, text, sizeof text) < 0) {
            s.last_error = text;
            s.dump_failed = true;
            return;
        }
    }
    gl_renderer_set_hd_texture_mode(on || s.replacements ? 1 : 0);
    s.dump = on != 0;
    s.dump_failed = false;
}

int gpu_hd_textures_replacements_enabled() { return g_session && g_session->replacements ? 1 : 0; }
i32 gpu_hd_textures_dump_enabled() { return g_session && g_session->dump ? 1 : 0; }
i32 gpu_hd_textures_active() {
    if (!g_session) return 0;
    return g_session->replacements || g_session->dump ? 1 : 0;
}

void gpu_hd_textures_get_diag(GpuHdTextureDiag* out) {
    if (!out) return;
    std::memset(out, 0, sizeof *out);
    if (!g_session) {
        out->root = "";
        out->diagnostic = "";
        return;
    }
    gl_renderer_render_thread_sync("hd_diag");
    Session& s = *g_session;
    *out = s.diag;
    out->root = s.root.c_str();
    out->replacements = s.replacements ? 1 : 0;
    out->active = s.replacements ? 1 : (s.dump ? 1 : 0);
    out->dump = s.dump && !s.dump_failed ? 1 : 0;
    out->format = s.hd_pack ? 1 : 2;
    DuckTexturePackInfo duck{};
    duck_texture_pack_get_info(s.duck_pack, &duck);
    out->dumped_textures = duck.dumped_textures;
    out->pending_dump_sources = duck.pending_dump_sources;
    out->decoded_images = duck.decodes_completed;
    out->decode_evictions = duck.decode_evictions;
    out->decoded_bytes = duck.decoded_bytes;
    if (s.hd_pack) {
        HdTexturePackInfo hd{};
        hd_texture_pack_get_info(s.hd_pack, &hd);
        out->replacement_count = hd.replacements;
    } else {
        out->replacement_count = duck.replacements;
    }
    std::string text = duck.status ? duck.status : "";
    if (!s.last_error.empty()) text = text.empty() ? s.last_error : text + "; " + s.last_error;
    try {
        if (s.diag_strings.empty() || s.diag_strings.back() != text) s.diag_strings.push_back(text);
        out->diagnostic = s.diag_strings.back().c_str();
    } catch (const std::bad_alloc&) {
        out->diagnostic = "";
    }
}

void gpu_hd_textures_note_applied() {
    if (g_session) ++g_session->diag.applied_draws;
}

void gpu_hd_textures_note_gl_cache(int evicted) {
    if (!g_session) return;
    if (evicted) ++g_session->diag.gl_evictions;
    else ++g_session->diag.gl_uploads;
}

void gpu_hd_textures_bind_vram(u16* vram) { g_native_vram = vram; }

void gpu_hd_textures_set_vram(u16* vram) {
    g_native_vram = vram;
    if (g_session) tracking_reset(*g_session);
}

void gpu_hd_textures_suppress_dumps(int on) { g_dumps_suppressed.store(on != 0); }

void gpu_hd_textures_reset_tracking() {
    if (g_session) tracking_reset(*g_session);
}

// ---- VRAM hooks ----

void gpu_hd_textures_invalidate(i32 x, i32 y, i32 w, i32 h) {
    if (w <= 0 || h <= 0 || !g_session) return;
    Session& s = *g_session;
    if (w > 1024 || h > 512) {
        tracking_reset(s);
        return;
    }
    const u32 ux = static_cast<u32>(x) & 1023u, uy = static_cast<u32>(y) & 511u;
    hd_texture_pack_invalidate(s.hd_pack, ux, uy, static_cast<u32>(w), static_cast<u32>(h));
    duck_texture_pack_invalidate(s.duck_pack, ux, uy, static_cast<u32>(w), static_cast<u32>(h));
}

void gpu_hd_textures_begin_upload(i32 x, i32 y, i32 w, i32 h) { gpu_hd_textures_invalidate(x, y, w, h); }

void gpu_hd_textures_begin_copy(i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h) {
    if (!g_session || !g_native_vram) return;
    Session& s = *g_session;
    s.copy_pending = false;
    if (w < 1 || w > 1024 || h < 1 || h > 512) {
        tracking_reset(s);
        return;
    }
    const u32 usx = static_cast<u32>(sx) & 1023u, usy = static_cast<u32>(sy) & 511u;
    const u32 udx = static_cast<u32>(dx) & 1023u, udy = static_cast<u32>(dy) & 511u;
    hd_texture_pack_invalidate(s.hd_pack, udx, udy, static_cast<u32>(w), static_cast<u32>(h));
    if (duck_texture_pack_begin_copy(s.duck_pack, usx, usy, udx, udy, static_cast<u32>(w), static_cast<u32>(h),
                                     g_native_vram, kHdVramWords) > 0)
        s.copy_pending = true;
    else
        duck_texture_pack_invalidate(s.duck_pack, udx, udy, static_cast<u32>(w), static_cast<u32>(h));
}

void gpu_hd_textures_end_copy() {
    if (!g_session || !g_session->copy_pending) return;
    Session& s = *g_session;
    s.copy_pending = false;
    if (duck_texture_pack_end_copy(s.duck_pack, g_native_vram, kHdVramWords) < 0) tracking_reset(s);
}

void gpu_hd_textures_track_upload(i32 x, i32 y, i32 w, i32 h) {
    if (h < 1 || h > 512 || w < 1 || w > 1024 || !g_session || !g_native_vram) return;
    Session& s = *g_session;
    if (w == 1024 && h == 512) {
        tracking_reset(s);
        return;
    }
    const u32 ux = static_cast<u32>(x) & 1023u, uy = static_cast<u32>(y) & 511u;
    std::vector<u16> words;
    if (!read_rect(g_native_vram, ux, uy, static_cast<u32>(w), static_cast<u32>(h), words)) {
        tracking_reset(s);
        return;
    }
    u32 key = 0;
    hd_texture_pack_track_upload(s.hd_pack, static_cast<int>(ux), static_cast<int>(uy), static_cast<u32>(w),
                                 static_cast<u32>(h), words.data(), words.size(), &key);
    duck_texture_pack_track_upload(s.duck_pack, ux, uy, static_cast<u32>(w), static_cast<u32>(h), g_native_vram,
                                   kHdVramWords);
    if (!s.hd_pack || !hd_texture_pack_has_texture(s.hd_pack, key)) return;
    const std::array<u16, 4> rec = {static_cast<u16>(ux), static_cast<u16>(uy), static_cast<u16>(w),
                                    static_cast<u16>(h)};
    auto& list = s.remembered_uploads;
    try {
        bool present = false;
        for (const auto& r : list) present = present || r == rec;
        if (!present) list.push_back(rec);
    } catch (const std::bad_alloc&) {
        return;
    }
    auto area = [&]() {
        u64 a = 0;
        for (const auto& r : list) a += static_cast<u64>(r[2]) * r[3];
        return a;
    };
    while (list.size() >= 2 && (list.size() > kMaxRemembered || area() > kHdVramWords)) list.erase(list.begin());
}

void gpu_hd_textures_restage() {
    if (!g_session) return;
    Session& s = *g_session;
    tracking_reset(s);
    if (!s.hd_pack || !g_native_vram) return;
    std::vector<u16> words;
    for (const auto& r : s.remembered_uploads) {
        if (!read_rect(g_native_vram, r[0], r[1], r[2], r[3], words)) return;
        const u32 crc = hd_texture_crc32_words_le(words.data(), words.size());
        if (hd_texture_pack_has_texture(s.hd_pack, crc))
            hd_texture_pack_track_upload(s.hd_pack, r[0], r[1], r[2], r[3], words.data(), words.size(), nullptr);
    }
}

int gpu_hd_textures_residency_save(u8** blob, size_t* size) {
    if (blob) *blob = nullptr;
    if (size) *size = 0;
    if (!blob || !size || !g_session || !g_session->hd_pack || !g_native_vram) return 0;
    Session& s = *g_session;
    u8* inner = nullptr;
    size_t n = 0;
    if (!hd_texture_pack_tracking_state_save(s.hd_pack, &inner, &n)) return 0;
    auto* out = static_cast<u8*>(std::malloc(n + 16));
    if (!out) {
        std::free(inner);
        return 0;
    }
    put_u32(out, kPhdrMagic);
    put_u32(out + 4, kPhdrVersion);
    put_u32(out + 8, hd_texture_crc32_words_le(g_native_vram, kHdVramWords));
    put_u32(out + 12, hd_texture_pack_identity(s.hd_pack));
    std::memcpy(out + 16, inner, n);
    std::free(inner);
    *blob = out;
    *size = n + 16;
    return 1;
}

int gpu_hd_textures_residency_load(const u8* blob, size_t size) {
    if (!blob || size < 16 || !g_session || !g_session->hd_pack || !g_native_vram) return 0;
    Session& s = *g_session;
    if (get_u32(blob) != kPhdrMagic || get_u32(blob + 4) != kPhdrVersion) return 0;
    if (get_u32(blob + 12) != hd_texture_pack_identity(s.hd_pack)) return 0;
    if (get_u32(blob + 8) != hd_texture_crc32_words_le(g_native_vram, kHdVramWords)) return 0;
    if (!hd_texture_pack_tracking_state_check(blob + 16, size - 16)) return 0;
    return hd_texture_pack_tracking_state_load(s.hd_pack, blob + 16, size - 16);
}

}  // extern "C"
