// The HD texture session record and the front end's unit-wide state, shared
// by the session, hook, draw and composition sources.
#pragma once
#include <array>
#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "features/textures/duck_texture_pack.h"
#include "features/textures/hd_texture_draw_query.h"
#include "features/textures/hd_texture_pack.h"
#include "features/textures/hd_textures.h"

namespace hdtex {

struct Composition {
    std::vector<u64> signature;
    std::vector<u8> pixels;
    u32 width = 0, height = 0;
    u64 key = 0, last_used = 0, parts_mask = 0;
};

struct Session {
    std::string root;
    HdTexturePack* hd_pack = nullptr;
    DuckTexturePack* duck_pack = nullptr;
    bool replacements = false;
    bool dump = false;
    bool dump_failed = false;
    bool copy_pending = false;
    std::vector<std::shared_ptr<Composition>> compositions;
    u64 composition_bytes = 0;
    u64 use_clock = 0;
    std::string last_error;
    std::deque<std::string> diag_strings;
    std::vector<std::array<u16, 4>> remembered_uploads;
    GpuHdTextureDiag diag{};

    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session() {
        hd_texture_pack_destroy(hd_pack);
        duck_texture_pack_destroy(duck_pack);
    }
};

extern std::unique_ptr<Session> g_session;
extern u16* g_native_vram;
extern std::atomic<bool> g_dumps_suppressed;
extern u64 g_composition_serial;
extern u64 g_generation;

inline constexpr size_t kErrorText = 256;
inline constexpr size_t kMaxRemembered = 256;
inline constexpr u64 kCompositionMaxBytes = 64ull << 20;
inline constexpr u32 kCompositionMaxSide = 8192;
inline constexpr size_t kCompositionMaxCount = 256;

// Drops the renderer's replacement textures, the compositions and both packs' tracking.
void tracking_reset(Session& s);
// The query of a textured draw; false when the draw cannot be described.
bool build_query(u16 texpage, u16 clut_x, u16 clut_y, const i32* box, u32 texture_window, HdTextureDrawQuery* q);

std::vector<u64> composition_signature(const Session& s, const HdTextureDrawQuery& q, const DuckTextureMatch* parts,
                                       size_t count, u16 clut[256]);
std::shared_ptr<Composition> find_composition(Session& s, const std::vector<u64>& signature, u64 mask);
std::shared_ptr<Composition> compose(Session& s, const HdTextureDrawQuery& q, const DuckTextureMatch* parts,
                                     const DuckTexturePixels* decoded, size_t count, std::vector<u64> signature,
                                     const u16 clut[256]);

}  // namespace hdtex
