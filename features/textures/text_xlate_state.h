// State shared by the translation unit's files: the tables one load makes,
// the inventory of captured strings and the counters. Everything here is
// guarded by g_xlate.mtx unless it is atomic.
#pragma once
#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "runtime/core/types.h"

enum : u32 { XLATE_TERM_NONE = 0, XLATE_TERM_NUL = 1, XLATE_TERM_FFFF = 2 };

struct XlateEntry {
    std::string text;  // UTF-8, as read
    u32 term = XLATE_TERM_NUL;
};
struct XlateGlyphLabel {
    u32 addr = 0, width = 0;
    std::vector<u8> src;
    std::string text;
    bool patched = false;
};
struct XlateVramPatch {
    i32 x = 0, y = 0, w = 0, h = 0;
    std::vector<u16> expect, repl;
    u64 applied = 0;
};
struct XlateMsgInplace {
    u32 addr = 0;
    std::vector<u8> src;
    std::string text;
    u32 term = XLATE_TERM_NUL;
    bool patched = false;
};
struct XlateSeparator {
    u32 addr = 0;
    bool done = false;
};
constexpr std::size_t kXlateCaptureBytes = 96;
constexpr std::size_t kXlateInventoryMax = 60000;
struct XlateCaptured {
    u8 bytes[kXlateCaptureBytes] = {};
    u8 stored = 0;
    u16 len = 0;
    u32 addr = 0, pc = 0, ra = 0;
    u64 count = 0;
    u32 term = XLATE_TERM_NUL;
    bool xl = false;
};

constexpr int kXlateScratchRing = 32;

struct TextXlateState {
    std::mutex mtx;
    std::unordered_map<u64, XlateEntry> table;
    std::vector<XlateGlyphLabel> glyph_labels;
    std::vector<XlateVramPatch> vram_patches;
    std::vector<XlateMsgInplace> msg_inplace;
    std::vector<XlateSeparator> msg_seps;
    std::unordered_map<u64, XlateCaptured> inv;
    std::string lang = "en";
    std::string dir;
    std::atomic<bool> capture_on{false}, apply_armed{false};
    std::atomic<int> glyph_pending{0}, msg_inplace_pending{0}, msg_sep_pending{0}, vram_patch_n{0};
    std::atomic<u64> calls{0}, hits{0};
    std::atomic<u32> scratch_ring[kXlateScratchRing] = {};
    std::atomic<u32> scratch_pos{0};
};
extern TextXlateState g_xlate;

// Clears and reloads every record from g_xlate.dir; the caller holds the lock.
void text_xlate_load_tables_locked();
// The fixed-address passes over the RAM buffer; the caller holds the lock.
void text_xlate_glyph_labels_patch_locked(u8* ram);
void text_xlate_msg_inplace_patch_locked(u8* ram);
void msg_seps_patch_locked(u8* ram);
// Applies the VRAM patches lying inside the rectangle (all when force);
// returns how many applied. The caller holds the lock.
int vram_patches_apply_locked(int x, int y, int w, int h, bool force);
// Forgets the cached PSX_XLATE_ALLOW_NUL / PSX_XLATE_LE switches.
void text_xlate_reset_env_switches();
