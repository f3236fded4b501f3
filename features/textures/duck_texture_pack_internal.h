// The replacements-folder texture pack's record and the helpers its source
// files share. Only the pack's own files and its tests include this header;
// everyone else uses duck_texture_pack.h.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "features/textures/duck_texture_pack.h"

// A VRAM rectangle in halfwords and rows.
struct DuckRect {
    u32 x = 0;
    u32 y = 0;
    u32 width = 0;
    u32 height = 0;
};

constexpr u32 DUCK_VRAM_WIDTH = 1024;
constexpr u32 DUCK_VRAM_HEIGHT = 512;
constexpr std::size_t DUCK_MAX_UPLOADS = 8192;
constexpr std::size_t DUCK_MAX_SOURCES = 8192;
constexpr u64 DUCK_MAX_OBSERVATIONS = 8192;
constexpr std::size_t DUCK_DUMP_HISTORY_MAX = 8192;
constexpr u64 DUCK_DEFAULT_BUDGET = 64ull * 1024 * 1024;

// One distinct way draws sampled a source (mode, palette).
struct DuckObservation {
    DuckRect rect;  // relative to the source's origin, halfwords
    u16 palette[256] = {};
    u64 palette_hash = 0;
    u16 palette_count = 0;
    u16 clut_x = 0;
    u16 clut_y = 0;
    u16 page_x = 0;
    u16 page_y = 0;
    u8 mode = 0;
    u8 semi_transparent = 0;
};

// A private copy of a VRAM rectangle: an upload (kind 0) or a texture page (kind 1).
struct DuckSource {
    DuckRect rect;
    u64 hash = 0;
    std::vector<u16> pixels;
    std::vector<DuckObservation> observations;
    const DuckTexturePack* owner = nullptr;
    u8 kind = 0;
    u8 used = 0;
    u8 dirty = 0;
};
using DuckSourcePtr = std::shared_ptr<DuckSource>;

struct DuckUpload {
    DuckSourcePtr source;
    DuckRect rect;  // the part of VRAM still holding the source's data
    u32 splits = 0;
};

struct DuckPageSource {
    DuckSourcePtr source;
    u8 mode = 0;
    u16 clut_x = 0;
    u16 clut_y = 0;
};

struct DuckCopyUpdate {
    DuckRect capture_rect;
    DuckRect upload_rect;
    u32 splits = 0;
};

struct DuckRectHash {
    u32 x = 0;
    u32 y = 0;
    u32 width = 0;
    u32 height = 0;
    u64 hash = 0;
    const u16* vram = nullptr;
};

struct DuckMatchCache {
    HdTextureDrawQuery query;
    u32 semi_transparent = 0;
    i32 result = 0;
    std::vector<DuckTextureMatch> matches;
};

struct DuckDumpHistory {
    std::unordered_set<std::string> names;
    std::deque<std::string> order;
};

struct DuckEntry {
    DuckTextureKey key;
    std::string path;
    bool ambiguous = false;
};

struct DuckPageGroup {
    u32 x = 0;
    u32 y = 0;
    u32 width = 0;
    u32 height = 0;
    std::unordered_map<u64, std::vector<u64>> by_hash;
};

// A decoded or dumped image: RGBA, rows top to bottom.
struct DuckImage {
    std::vector<u8> rgba;
    u32 width = 0;
    u32 height = 0;
};

struct DuckDump {
    std::string path;
    std::shared_ptr<DuckImage> image;
};

struct DuckDecode {
    i32 state = 0;  // 0 queued, 1 decoding, 2 ready, 3 failed
    std::string path;
    std::shared_ptr<DuckImage> image;
    u64 last_use = 0;
};

struct DuckWorker {
    std::mutex mutex;
    std::condition_variable wake;
    std::unordered_map<u64, DuckDecode> decodes;
    std::deque<u64> decode_queue;
    std::deque<DuckDump> dump_queue;
    std::thread thread;
    u64 decode_budget = DUCK_DEFAULT_BUDGET;
    u64 decoded_bytes = 0;
    u64 pending_dump_bytes = 0;
    u64 use_clock = 0;
    u64 decodes_completed = 0;
    u64 decode_evictions = 0;
    bool stopping = false;
    bool dump_busy = false;
    std::string error;
};

class DuckTexturePack {
public:
    std::string root_text;
    std::string notes;
    std::string status_text;
    std::filesystem::path replacements_dir;
    std::filesystem::path dumps_dir;
    std::vector<DuckEntry> entries;
    std::unordered_map<u64, std::vector<u64>> upload_index[3];
    std::unordered_map<u64, DuckPageGroup> page_index[3];
    std::unordered_map<std::string, u64> name_index;
    std::vector<DuckUpload> uploads;
    std::vector<DuckPageSource> page_sources;
    std::deque<DuckSourcePtr> sources;
    std::vector<DuckCopyUpdate> copy_updates;
    u8 copy_pending = 0;
    std::vector<DuckRectHash> rect_hashes;
    std::vector<DuckMatchCache> match_cache;
    std::shared_ptr<DuckDumpHistory> dump_history = std::make_shared<DuckDumpHistory>();
    DuckTexturePackConfig config;
    u64 captured_bytes = 0;
    u64 observations = 0;
    u64 dumped_textures = 0;
    u64 capture_budget = DUCK_DEFAULT_BUDGET;
    u64 rect_hash_limit = 256;
    u64 revision = 1;
    std::string last_error;
    u64 note_count = 0;
    u64 ambiguous_count = 0;
    u8 budget_note_raised = 0;
    u32 dump_counter = 0;
    std::chrono::steady_clock::time_point next_checkpoint;
    DuckWorker worker;
};

// ---- names (duck_texture_names.cpp) ----
bool duck_image_extension(std::string_view path);
bool duck_parse_u16(std::string_view text, u16* out);
bool duck_parse_u32(std::string_view text, u32* out);
bool duck_valid_key(const DuckTextureKey& key);
bool duck_key_equal(const DuckTextureKey& a, const DuckTextureKey& b);
std::string duck_stem(const DuckTextureKey& key);
// Texels per halfword for a mode (4, 2, 1) and the matching shift (2, 1, 0).
u32 duck_mode_shift(u8 mode);

// ---- record (duck_texture_pack.cpp) ----
void duck_note(DuckTexturePack& pack, const std::string& text);
void duck_add_entry(DuckTexturePack& pack, const DuckTextureKey& key, const std::string& path);
void duck_error_text(char* buffer, std::size_t size, const char* text);
// Debug builds: the calling thread holds the OpenGL context.
void duck_check_context();

// ---- config.yaml (duck_texture_config.cpp) ----
std::string duck_config_trim(std::string_view text);
std::string duck_config_unquote(std::string_view text);
bool duck_alias_path_safe(std::string_view value);
void duck_read_config(DuckTexturePack& pack, const std::filesystem::path& file);

// ---- tracking and sources (duck_texture_tracking.cpp) ----
bool duck_rects_overlap(const DuckRect& a, const DuckRect& b);
DuckSourcePtr duck_capture_source(DuckTexturePack& pack, const DuckRect& rect, const u16* vram, u8 kind);
bool duck_finalize_source(DuckTexturePack& pack, const DuckSourcePtr& source, bool keep);
void duck_retire_unused(DuckTexturePack& pack);

// ---- matching (duck_texture_match.cpp) ----
bool duck_query_rect(const HdTextureDrawQuery* query, DuckRect* rect);

// ---- worker (duck_texture_worker.cpp) ----
// Starts the worker thread; the worker mutex is held by the caller.
void duck_worker_start_locked(DuckTexturePack& pack);
// Sets stopping, wakes the worker and joins it (queued dumps are written).
void duck_worker_stop(DuckTexturePack& pack);
// The PNG file of an RGBA image: 8-bit RGBA, stored deflate blocks.
std::vector<u8> duck_png_encode(const u8* rgba, u32 width, u32 height);
// Writes one dump the way the worker does; the error text on failure
// (empty when the file exists already or was written).
std::string duck_write_dump(const std::string& path, const DuckImage& image);
// Decodes a PNG, JPEG or WebP file's bytes into RGBA within `budget` bytes.
bool duck_decode_image(const u8* data, std::size_t size, u64 budget, DuckImage* out);
// Removes "*.partial-N" files a killed process left under the dumps directory.
void duck_remove_stale_partials(const std::filesystem::path& dumps_dir);
