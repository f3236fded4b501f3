// The numbered-PNG texture pack: replacement PNGs named "<texture crc>-<clut
// crc>.png", optionally labelled by a "Hashes.ini" file. One pack owns its
// catalogue (fixed at creation), the record of CPU-to-VRAM uploads that
// draws are matched against, the matcher, and a decode cache with one worker.
//
// Plain functions over an opaque pack; every function accepts a null pack.
// Keys are texture CRC * 2^32 + CLUT CRC.
#pragma once
#include <cstddef>
#include <cstdint>

#include "features/textures/hd_texture_draw_query.h"

struct HdTexturePack;

struct HdTexturePackInfo {
    const char* root;
    const char* replacement_dir;
    uint64_t png_files;
    uint64_t replacements;  // entries minus ambiguous keys
    uint64_t ambiguous_keys;
    uint64_t hashes_ini_entries;
};

struct HdTexturePackEntryInfo {
    uint32_t texture_crc;
    uint32_t clut_crc;
    const char* path;
    const char* label;
};

struct HdTexturePackMatch {
    uint32_t texture_crc;
    uint32_t clut_crc;
    const char* path;
    const char* label;
    uint64_t upload_id;
    uint16_t upload_width, upload_height;
    uint16_t source_x, source_y;  // the draw's first sampled word inside the upload
};

// Decoded pixels leased from a pack's decode cache; valid until released,
// even after the pack is gone.
struct HdTexturePixels {
    const uint8_t* pixels;  // RGBA8
    int32_t width, height;
    uint32_t stride;  // width * 4
    void* lease;
};

// Hashes.ini is read up to this size; a larger one is left unread.
inline constexpr uint64_t kHdHashesIniMaxBytes = 16ull << 20;
// Default decode budget, and the largest replacement file read.
inline constexpr uint64_t kHdDecodeBudget = 64ull << 20;
inline constexpr uint32_t kHdDecodeQueueMax = 32;
// Limits of the upload-tracking blob.
inline constexpr uint32_t kHdBlobMaxUploads = 8192;
inline constexpr uint32_t kHdBlobMaxFragments = 0x40000;
inline constexpr uint64_t kHdBlobMaxBytes = 0x800000;

extern "C" {
// Catalogue.
int hd_texture_pack_create(const char* root, HdTexturePack** out_pack, char* error, size_t error_size);
void hd_texture_pack_destroy(HdTexturePack* pack);
void hd_texture_pack_get_info(const HdTexturePack* pack, HdTexturePackInfo* out);
// -1 null pack; 0 absent; 2 ambiguous (out zeroed); 1 found (out filled when given).
int hd_texture_pack_lookup(const HdTexturePack* pack, uint32_t texture_crc, uint32_t clut_crc,
                           HdTexturePackEntryInfo* out);
uint32_t hd_texture_pack_identity(const HdTexturePack* pack);
int hd_texture_pack_has_texture(const HdTexturePack* pack, uint32_t texture_crc);
uint32_t hd_texture_crc32_words_le(const uint16_t* words, size_t count);
uint32_t hd_texture_hash_clut(const uint16_t* vram, size_t vram_words, uint32_t clut_x, uint32_t clut_y,
                              uint8_t mode);

// Upload tracking.
int hd_texture_pack_track_upload(HdTexturePack* pack, int x, int y, uint32_t width, uint32_t height,
                                 const uint16_t* words, size_t word_count, uint32_t* out_crc);
void hd_texture_pack_invalidate(HdTexturePack* pack, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
void hd_texture_pack_reset_tracking(HdTexturePack* pack);
uint64_t hd_texture_pack_tracking_upload_count(const HdTexturePack* pack);

// Upload-tracking blob ("HDT1"); a saved buffer is released with free().
int hd_texture_pack_tracking_state_save(const HdTexturePack* pack, uint8_t** out_blob, size_t* out_size);
int hd_texture_pack_tracking_state_check(const uint8_t* blob, size_t size);
int hd_texture_pack_tracking_state_load(HdTexturePack* pack, const uint8_t* blob, size_t size);

// Matching: -1 unusable input, 0 none, 1 one replacement (out filled), 2 ambiguous.
int hd_texture_pack_match(const HdTexturePack* pack, const HdTextureDrawQuery* query, HdTexturePackMatch* out);
int hd_texture_pack_match_draw(const HdTexturePack* pack, uint16_t page_word, uint16_t clut_x, uint16_t clut_y,
                               uint8_t u_min, uint8_t u_max, uint8_t v_min, uint8_t v_max, const uint16_t* vram,
                               uint64_t vram_words, HdTexturePackMatch* out);

// Decode cache: 1 ready, 0 pending, -1 not possible.
int hd_texture_pack_request_decode(HdTexturePack* pack, uint32_t texture_crc, uint32_t clut_crc);
// 1 out filled with a new lease; 0 not ready; -1 failed or null arguments.
int hd_texture_pack_acquire_decoded(HdTexturePack* pack, uint32_t texture_crc, uint32_t clut_crc,
                                    HdTexturePixels* out);
void hd_texture_pixels_release(HdTexturePixels* pixels);
void hd_texture_pack_set_decode_budget(HdTexturePack* pack, uint64_t budget);
}
