// Guest code integrity: which RAM pages hold code that must be
// interpreted, which pages of the game text differ from the reference
// image, and which RAM-kernel bodies still equal their ROM copy.
#pragma once
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/memory.h"

extern u32 g_dirty_ram_code_gen;
extern u32 g_text_image_lo;
extern u32 g_overlay_region_floor;
extern u32 g_text_diverged_pages;
extern u64 g_text_native_blocked;
// Executed-code bitmaps kept for the interpreter and the dirty dispatch.
extern u32 g_dirty_ram_exec_page_bitmap[64];
extern u32 g_dirty_ram_exec_pc_bitmap[0x800000 >> 7];
extern u32 g_dirty_ram_dispatch_pc_bitmap[0x800000 >> 7];
extern u32 g_dirty_ram_dispatch_seg_bitmap[3][0x800000 >> 7];

int dirty_ram_is_dirty(u32 addr);
// The pages marked as holding code, one bit per 4 KiB page of RAM.
constexpr u32 PSX_DIRTY_PAGE_WORDS = 64;
extern u32 g_dirty_ram_page_bits[PSX_DIRTY_PAGE_WORDS];
// 1 when every address of the 4 KiB page holding m (a RAM address already
// folded onto the RAM size) is dirty: a marked page, or one wholly above
// the overlay floor. 0 says nothing: ask dirty_ram_is_dirty.
inline int dirty_ram_page_wholly_dirty(u32 m) {
    if (m >= g_psx_ram_size || m >= PSX_RAM_ALLOC) return 0;
    return (m & ~0xFFFu) >= g_overlay_region_floor || ((g_dirty_ram_page_bits[m >> 17] >> ((m >> 12) & 31u)) & 1u);
}
void dirty_ram_mark_executable_range(u32 phys, u32 len);
void dirty_ram_mark_kernel_write(u32 phys);
void dirty_ram_clear_image_baseline();
u32 dirty_ram_get_bitmap();
u32 dirty_ram_get_bitmap_word(u32 i);
u32 dirty_ram_get_bitmap_word_count();
void dirty_ram_set_bitmap_words(const u32* words, u32 n);
void dirty_ram_reset_for_boot();

void dirty_ram_register_text_image(u32 phys, const u8* data, u32 size);
int dirty_ram_text_image_registered();
// 1 when the registered game text image holds the physical address.
int dirty_ram_text_covers(u32 phys);
void text_guard_note_write(u32 phys, u32 value, u32 len);
int dirty_ram_text_native_ok(u32 phys);
int dirty_ram_text_native_ok_ranges_from(const u32* ranges, u32 count);
int dirty_ram_text_native_ok_ranges(const u32* ranges, u32 count);
void dirty_ram_text_bless(u32 phys, const u8* src, u32 len);
u64 dirty_ram_text_native_blocked();
u32 dirty_ram_text_diverged_pages();
u32 dirty_ram_text_modified_bitmap_word(u32 i);
u32 dirty_ram_text_diverged_bitmap_word(u32 i);
struct TextExactMismatch { u32 range_lo, range_len, mismatch, live, ref; };
void dirty_ram_text_exact_mismatch_stats(u64* count, TextExactMismatch* last);
void dirty_ram_text_guard_resync_after_restore();

void overlay_watch_set_range(u32 phys, u32 len);
void overlay_watch_clear_range(u32 phys, u32 len);
void overlay_watch_note_write(u32 phys, u32 width);
u32 overlay_watch_pagegen_sum(u32 phys, u32 len);
void overlay_watch_invalidate_after_ram_restore();

using KernelPatchRange = PsxBiosPatchRange;
struct KernelBlessStats {
    u64 bodies, verified, differing, native_hits, verifies, invalidations, patch_ranges, patch_skips;
};
int psx_kernel_bless_dispatchable(u32 phys);
void psx_kernel_bless_note_range(u32 phys, u32 len);
void psx_kernel_bless_resync_after_restore();
void psx_kernel_bless_reset_for_boot();
void psx_kernel_bless_stats(KernelBlessStats* out);
int psx_kernel_patch_cmp(const KernelPatchRange* ranges, u32 n, const u8* ram, const u8* rom,
                         u32 lo, u32 rom_off, u32 start, u32 end, u64* skips);
int psx_kernel_patch_ends_at(const KernelPatchRange* ranges, u32 n, u32 addr);
int psx_kernel_patch_range_ends_at(u32 phys);
// Clears every bitmap and table and raises the code generation (memory_init).
void code_integrity_reset_all();
