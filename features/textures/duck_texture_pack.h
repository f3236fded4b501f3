// The replacements-folder texture pack: a base directory holding
// "replacements" (PNG, JPEG or WebP images whose file names say which VRAM
// content they replace), "dumps" (textures seen at run time, written as PNG)
// and an optional "config.yaml" (options and name aliases).
//
// The pack follows the program's CPU-to-VRAM uploads and VRAM-to-VRAM copies
// (keeping private snapshots of them, "sources"), matches textured draws to
// replacement images, decodes those images on a worker thread and writes
// texture dumps from the same worker. The HD texture session owns one pack
// per open session and calls these functions from the thread that holds the
// OpenGL context (the tracking, matching and dump calls) or the emulation
// thread (creation, destruction, information).
//
// Every function accepts a null pack and then does nothing or reports
// failure. Results are ints: 1 success, 0 failure or "nothing", negative
// values where a function says so. Error texts go into a caller-supplied
// buffer, cut to fit, only when the buffer is given and its size is not 0.
#pragma once
#include <cstddef>
#include <memory>

#include "features/textures/hd_texture_draw_query.h"
#include "runtime/core/types.h"

class DuckTexturePack;

// The parsed name of one replacement file, e.g.
// "texupload-P4-00000000000000AB-00000000000000CD-16x16-0-0-64x16-P0-15.png".
struct DuckTextureKey {
    u64 texture_hash = 0;   // XXH3-64 of the hashed VRAM rectangle
    u64 palette_hash = 0;   // XXH3-64 of the leading CLUT entries; 0 for C16
    u16 source_width = 0;   // hashed rectangle, halfwords (1..1024)
    u16 source_height = 0;  // rows (1..512)
    u16 offset_x = 0;       // replaced texture inside the source, texels
    u16 offset_y = 0;       // rows
    u16 width = 0;          // replaced texture size, texels (non-zero)
    u16 height = 0;         // rows (non-zero)
    u8 kind = 0;            // DUCK_TEXTURE_KIND_*
    u8 mode = 0;            // DUCK_TEXTURE_MODE_*
    u8 semi_transparent = 0;  // 1 for the "ST" mode prefix
    u8 palette_min = 0;     // first palette entry used
    u8 palette_max = 0;     // last palette entry used
};

constexpr u8 DUCK_TEXTURE_KIND_UPLOAD = 0;  // "texupload"
constexpr u8 DUCK_TEXTURE_KIND_PAGE = 1;    // "texpage"
constexpr u8 DUCK_TEXTURE_MODE_P4 = 0;
constexpr u8 DUCK_TEXTURE_MODE_P8 = 1;
constexpr u8 DUCK_TEXTURE_MODE_C16 = 2;

// Longest file name and canonical name, in bytes (without the terminator).
constexpr std::size_t DUCK_TEXTURE_NAME_MAX = 192;
// VRAM size in halfwords (1024 x 512).
constexpr std::size_t DUCK_TEXTURE_VRAM_HALFWORDS = 524288;
// Most parts one draw's answer can hold.
constexpr std::size_t DUCK_TEXTURE_MAX_PARTS = 64;

// Options of config.yaml; each field is named after its key.
struct DuckTexturePackConfig {
    u16 MaxVRAMWriteSplits = 0;
    u16 MaxVRAMWriteCoalesceWidth = 0;
    u16 MaxVRAMWriteCoalesceHeight = 0;
    u16 DumpTextureWidthThreshold = 16;
    u16 DumpTextureHeightThreshold = 16;
    u16 DumpVRAMWriteWidthThreshold = 128;
    u16 DumpVRAMWriteHeightThreshold = 128;
    bool DumpTexturePages = false;
    bool DumpFullTexturePages = false;
    bool DumpTextureForceAlphaChannel = false;
    bool DumpVRAMWriteForceAlphaChannel = true;
    bool DumpC16Textures = false;
    bool ReducePaletteRange = true;
    bool ConvertCopiesToWrites = false;
    bool ReplacementScaleLinearFilter = false;
};

// What `duck_texture_pack_get_info` reports. Both texts stay valid until the
// next get_info call on the same pack or its destruction.
struct DuckTexturePackInfo {
    const char* root = nullptr;    // the pack's base directory
    const char* status = nullptr;  // notes, last error and worker error, "; "-joined
    u64 replacements = 0;          // entries
    u64 ambiguous = 0;             // entries met by a second file of the same name
    u64 ignored = 0;               // notes raised
    u64 dumped_textures = 0;       // textures queued for dumping
    u64 pending_dump_sources = 0;  // dirty sources holding observations
    u64 pending_dump_observations = 0;
    u64 captured_bytes = 0;        // VRAM snapshot bytes held
    u64 decodes_completed = 0;
    u64 decode_evictions = 0;
    u64 decoded_bytes = 0;
};

// One replacement part matched to a textured draw. Texel (tx, ty) of the
// texture page inside the part is texel (tx - origin_x, ty - origin_y) of
// the replacement, whose full size is texture_width x texture_height.
struct DuckTextureMatch {
    DuckTextureKey key;
    u64 entry = 0;                // 1-based entry id (decode requests, leases)
    const char* path = nullptr;   // the entry's file, owned by the pack
    i32 origin_x = 0;
    i32 origin_y = 0;
    u16 texture_width = 0;
    u16 texture_height = 0;
    i32 x = 0;                    // the part inside the texture page, texels
    i32 y = 0;
    u16 width = 0;
    u16 height = 0;
};

// A lease on a decoded replacement image (RGBA, 4 bytes a pixel, rows top to
// bottom). `holder` keeps the pixels alive until the lease is released.
struct DuckTexturePixels {
    const u8* pixels = nullptr;
    u32 width = 0;
    u32 height = 0;
    u32 stride = 0;
    std::shared_ptr<const void> holder;
};

extern "C" {

// ---- record and creation ----
// Opens the pack at `root` (a base directory, or its "replacements" folder).
// 1 with the pack in *out; 0 with *out null and the message in `error`.
int duck_texture_pack_create(const char* root, DuckTexturePack** out, char* error, std::size_t error_size);
// Writes every pending dump, stops the worker and frees the pack.
void duck_texture_pack_destroy(DuckTexturePack* pack);
// Finalises every source and waits until every queued dump is written.
// 1, or -1 with the message.
int duck_texture_pack_flush_dumps(DuckTexturePack* pack, char* error, std::size_t error_size);
void duck_texture_pack_get_info(DuckTexturePack* pack, DuckTexturePackInfo* out);
void duck_texture_pack_get_config(const DuckTexturePack* pack, DuckTexturePackConfig* out);
// 1 when replacements are scaled with linear filtering.
int duck_texture_pack_linear_filter(const DuckTexturePack* pack);
// Raised by every change of the tracked VRAM state; 0 for a null pack.
u64 duck_texture_pack_revision(const DuckTexturePack* pack);

// ---- file names, keys and hashes ----
// Parses a file name (last path element). 1 with *out filled, else 0.
int duck_texture_parse_name(const char* name, DuckTextureKey* out);
// Writes the canonical name (no extension). 1 when it fit, else 0.
int duck_texture_format_name(const DuckTextureKey* key, char* buffer, std::size_t size);
// XXH3-64 of `count` 16-bit words as little-endian bytes; 0 for more than
// 524,288 words or a null pointer with a non-zero count.
u64 duck_texture_hash_words_le(const u16* words, std::size_t count);
// XXH3-64 of a VRAM rectangle taken row by row; 0 for bad arguments.
u64 duck_texture_hash_rect(const u16* vram, std::size_t length, u16 x, u16 y, u16 width, u16 height);

// ---- upload tracking ----
// After an upload's data landed in `vram`: 1 when it is tracked.
int duck_texture_pack_track_upload(DuckTexturePack* pack, unsigned x, unsigned y, unsigned width, unsigned height,
                                   const u16* vram, std::size_t vram_halfwords);
// Before an area of VRAM is overwritten (wraps at VRAM's right and bottom).
void duck_texture_pack_invalidate(DuckTexturePack* pack, unsigned x, unsigned y, unsigned width, unsigned height);
// VRAM replaced wholesale: drop all tracking.
void duck_texture_pack_reset_tracking(DuckTexturePack* pack);
// Moves the tracking of `old_pack` into a freshly created `new_pack`.
int duck_texture_pack_copy_tracking(DuckTexturePack* new_pack, const DuckTexturePack* old_pack);

// ---- VRAM-to-VRAM copies ----
// Before the copy changes VRAM: 1 when the pack follows it (call end_copy).
int duck_texture_pack_begin_copy(DuckTexturePack* pack, unsigned src_x, unsigned src_y, unsigned dst_x,
                                 unsigned dst_y, unsigned width, unsigned height, const u16* vram,
                                 std::size_t vram_halfwords);
// After the copy landed: 1 on success, 0 when nothing was pending or a
// re-capture failed.
int duck_texture_pack_end_copy(DuckTexturePack* pack, const u16* vram, std::size_t vram_halfwords);

// ---- matching ----
// Parts covering the draw, ordered. 1 parts found, 0 none, 2 ambiguous
// entry, -1 bad arguments / budget exceeded / too many parts for `capacity`.
int duck_texture_pack_match_parts(DuckTexturePack* pack, const HdTextureDrawQuery* query, int semi_transparent,
                                  DuckTextureMatch* out, std::size_t capacity, std::size_t* out_count);
// The single part covering the draw's whole texel box: 1 found, 0 none,
// 2 several or ambiguous, -1 bad arguments or unusable answer.
int duck_texture_pack_match(DuckTexturePack* pack, const HdTextureDrawQuery* query, DuckTextureMatch* out);
int duck_texture_pack_match_draw(DuckTexturePack* pack, const HdTextureDrawQuery* query, int semi_transparent,
                                 DuckTextureMatch* out);

// ---- decoding ----
// 1 ready, 0 queued / decoding / ask again later, -1 refused or failed.
int duck_texture_pack_request_decode(DuckTexturePack* pack, u64 entry);
// 1 with the lease filled, 0 not ready, -1 failed or null arguments.
int duck_texture_pack_acquire_decoded(DuckTexturePack* pack, u64 entry, DuckTexturePixels* pixels);
void duck_texture_pixels_release(DuckTexturePixels* pixels);
void duck_texture_pack_set_decode_budget(DuckTexturePack* pack, u64 bytes);

// ---- dumping ----
// Records what a textured draw sampled. 1 added or widened an observation,
// 0 nothing new, -1 dumping failed (message in the buffer).
int duck_texture_pack_dump_draw(DuckTexturePack* pack, const HdTextureDrawQuery* query, int semi_transparent,
                                char* error, std::size_t error_size);
// Writes the dumps of every source with new observations. 1, or -1.
int duck_texture_pack_checkpoint_dumps(DuckTexturePack* pack, char* error, std::size_t error_size);
// Writes everything pending, then forgets which names were dumped and
// clears the dump errors.
void duck_texture_pack_reset_dump(DuckTexturePack* pack);

// Debug builds check that tracking, matching and dumping run on the thread
// that holds the OpenGL context: `holds_context` answers non-zero there.
// Null (the default) switches the check off.
void duck_texture_pack_set_context_check(int (*holds_context)(void));

}  // extern "C"
