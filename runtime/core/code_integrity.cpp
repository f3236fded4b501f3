// Guest code integrity: dirty pages, the game text guard, the overlay page
// watch and the RAM-kernel bless. Every RAM store reports here; the
// dispatchers ask here before running native code for guest code.
//
// Bitmaps hold one bit per 4 KiB page of physical RAM (word = page >> 5,
// bit = page & 31). The executed-code bitmaps hold one bit per guest word.
#include "runtime/core/code_integrity.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "features/overlays/overlay_loader.h"
#include "platform/env.h"
#include "runtime/core/memory.h"

namespace {
constexpr u32 k_page_shift = 12;
constexpr u32 k_page_size = 1u << k_page_shift;
constexpr u32 k_pages = PSX_RAM_ALLOC >> k_page_shift;  // 2,048
constexpr u32 k_bitmap_words = k_pages / 32;             // 64
constexpr u32 k_exec_words_per_page = k_page_size / 4 / 32;  // 32 words = 128 bytes
constexpr u32 k_exec_words = sizeof(g_dirty_ram_exec_pc_bitmap) / sizeof(u32);
constexpr u32 k_phys_mask = 0x1FFFFFFF;
constexpr u32 k_low_ram_end = 0x10000;      // RAM below: kernel and BIOS data
constexpr u32 k_shell_window_lo = 0x30000;  // BIOS intro shell's code window
constexpr u32 k_shell_window_hi = 0x5B000;
constexpr u32 k_text_probe_bytes = 256;     // compared by the single-address check
constexpr u32 k_kbless_max_bodies = 4096;
constexpr u8 k_kb_unknown = 0;
constexpr u8 k_kb_equal = 1;
constexpr u8 k_kb_differs = 2;
static_assert(k_exec_words == k_pages * k_exec_words_per_page);
}  // namespace

u32 g_dirty_ram_code_gen = 0;
u32 g_text_image_lo = 0x10000;
u32 g_overlay_region_floor = 0x98000;
u32 g_text_diverged_pages = 0;
u64 g_text_native_blocked = 0;
u32 g_dirty_ram_exec_page_bitmap[64];
u32 g_dirty_ram_exec_pc_bitmap[0x800000 >> 7];
u32 g_dirty_ram_dispatch_pc_bitmap[0x800000 >> 7];
u32 g_dirty_ram_dispatch_seg_bitmap[3][0x800000 >> 7];

u32 g_dirty_ram_page_bits[k_bitmap_words];
static_assert(k_bitmap_words == PSX_DIRTY_PAGE_WORDS);
static u32 text_modified_bitmap[k_bitmap_words];
static u32 text_diverged_bitmap[k_bitmap_words];
static u32 overlay_watch_bitmap[k_bitmap_words];
static u32 overlay_page_gen[k_pages];

// Reference text image: our own copy, so that text translation can update it.
static std::vector<u8> s_text_ref_storage;
static const u8* text_ref_image = nullptr;
static u32 text_ref_lo = 0;
static u32 text_ref_hi = 0;  // exclusive

static u64 g_text_exact_mismatches = 0;
static TextExactMismatch s_text_exact_last = {};

// Environment switches, read at first use after a full reset.
static int s_force_interp = -1;
static int s_shellwin_interp = -1;

// Kernel bless.
static int kbless_enabled = -1;
static u32 s_kb_lo = 0, s_kb_span = 0, s_kb_rom_off = 0;
static const KernelPatchRange* s_kb_pr = nullptr;
static u32 s_kb_pr_n = 0;
static const PsxBiosKernelBody* s_kb_bodies = nullptr;
static u32 s_kb_n = 0;
static int s_kb_bodies_disjoint = 0;  // sorted by start and non-overlapping
static u8 kbless_state[k_kbless_max_bodies];
static u64 kbless_native_hits = 0, kbless_verifies = 0, kbless_mismatches = 0;
static u64 kbless_invalidations = 0, kbless_patch_skips = 0;

// ------------------------------------------------------------ helpers

static inline bool bit_get(const u32* bm, u32 page) { return (bm[page >> 5] >> (page & 31)) & 1u; }
static inline void bit_set(u32* bm, u32 page) { bm[page >> 5] |= 1u << (page & 31); }
static inline void bit_clear(u32* bm, u32 page) { bm[page >> 5] &= ~(1u << (page & 31)); }

// The guest RAM size, never more than the host allocation.
static inline u32 ram_bytes() { return g_psx_ram_size < PSX_RAM_ALLOC ? g_psx_ram_size : PSX_RAM_ALLOC; }

// Pages covered by [phys, phys + len), clipped at the end of RAM; false
// when nothing is covered.
static bool page_span(u32 phys, u32 len, u32* first, u32* last) {
    u32 size = ram_bytes();
    if (len == 0 || phys >= size) return false;
    u64 end = static_cast<u64>(phys) + len - 1;
    if (end > size - 1) end = size - 1;
    *first = phys >> k_page_shift;
    *last = static_cast<u32>(end) >> k_page_shift;
    return true;
}

static bool force_interp() {
    if (s_force_interp < 0) s_force_interp = host_env_on_if_set("PSX_FORCE_INTERP") ? 1 : 0;
    return s_force_interp == 1;
}
static bool shellwin_interp() {
    if (s_shellwin_interp < 0) s_shellwin_interp = host_env_on_if_set("PSX_SHELLWIN_INTERP") ? 1 : 0;
    return s_shellwin_interp == 1;
}

static inline void raise_code_gen() { ++g_dirty_ram_code_gen; }

// The dirty test for a physical address already folded into RAM.
// (The cheap tests come first; the environment switches, once read, are
// tested before their calls.)
static inline int dirty_at(u32 b) {
    if (b >= ram_bytes()) return 0;
    if (b >= g_overlay_region_floor || bit_get(g_dirty_ram_page_bits, b >> k_page_shift)) return 1;
    if (b < k_low_ram_end) return 0;
    if (b < g_text_image_lo) return 1;
    if (s_force_interp == 0 && (s_shellwin_interp == 0 || b < k_shell_window_lo || b >= k_shell_window_hi))
        return 0;
    return force_interp() || (b >= k_shell_window_lo && b < k_shell_window_hi && shellwin_interp());
}

static void clear_text_tracking() {
    std::memset(text_modified_bitmap, 0, sizeof text_modified_bitmap);
    std::memset(text_diverged_bitmap, 0, sizeof text_diverged_bitmap);
    g_text_diverged_pages = 0;
}

static void clear_exec_bitmaps() {
    std::memset(g_dirty_ram_exec_page_bitmap, 0, sizeof g_dirty_ram_exec_page_bitmap);
    psx_mem_zero(g_dirty_ram_exec_pc_bitmap, sizeof g_dirty_ram_exec_pc_bitmap);
    psx_mem_zero(g_dirty_ram_dispatch_pc_bitmap, sizeof g_dirty_ram_dispatch_pc_bitmap);
    psx_mem_zero(g_dirty_ram_dispatch_seg_bitmap, sizeof g_dirty_ram_dispatch_seg_bitmap);
}

// Forgets every body's verdict; `count` adds the forgotten verdicts to the
// invalidation counter.
static void kbless_reset_states(bool count) {
    if (count) {
        for (u32 i = 0; i < s_kb_n; ++i)
            if (kbless_state[i] != k_kb_unknown) ++kbless_invalidations;
    }
    std::memset(kbless_state, 0, sizeof kbless_state);
}

static bool kbless_window_overlaps(u32 phys, u32 len) {
    if (len == 0 || s_kb_span == 0) return false;
    u64 end = static_cast<u64>(phys) + len;
    return phys < static_cast<u64>(s_kb_lo) + s_kb_span && end > s_kb_lo;
}

// ------------------------------------------------------------ dirty pages

int dirty_ram_is_dirty(u32 addr) {
    u32 b = addr & k_phys_mask;
    if (b < PSX_RAM_ALLOC) b &= g_psx_ram_mask;
    return dirty_at(b);
}

void dirty_ram_mark_executable_range(u32 phys, u32 len) {
    if (kbless_enabled == 1 && kbless_window_overlaps(phys, len)) kbless_reset_states(true);
    u32 first, last;
    if (page_span(phys, len, &first, &last))
        for (u32 p = first; p <= last; ++p) bit_set(g_dirty_ram_page_bits, p);
    raise_code_gen();
}

// Bodies of the kernel whose [start, end) holds phys lose their verdict.
static void kbless_invalidate_at(u32 phys) {
    if (s_kb_bodies_disjoint) {
        // Last body starting at or below phys.
        u32 lo = 0, hi = s_kb_n;
        while (lo < hi) {
            u32 mid = lo + (hi - lo) / 2;
            if (s_kb_bodies[mid].body_start <= phys) lo = mid + 1; else hi = mid;
        }
        if (lo == 0) return;
        u32 i = lo - 1;
        if (phys < s_kb_bodies[i].body_end && kbless_state[i] != k_kb_unknown) {
            kbless_state[i] = k_kb_unknown;
            ++kbless_invalidations;
        }
        return;
    }
    for (u32 i = 0; i < s_kb_n; ++i) {
        if (s_kb_bodies[i].body_start <= phys && phys < s_kb_bodies[i].body_end && kbless_state[i] != k_kb_unknown) {
            kbless_state[i] = k_kb_unknown;
            ++kbless_invalidations;
        }
    }
}

void dirty_ram_mark_kernel_write(u32 phys) {
    if (phys >= k_low_ram_end) return;
    u32 page = phys >> k_page_shift;
    if (!bit_get(g_dirty_ram_page_bits, page)) {
        bit_set(g_dirty_ram_page_bits, page);
        raise_code_gen();
    }
    if (kbless_enabled == 1 && phys - s_kb_lo < s_kb_span) kbless_invalidate_at(phys);
}

void dirty_ram_clear_image_baseline() {
    if (g_overlay_region_floor <= k_low_ram_end) return;
    u32 lo = g_text_image_lo > k_low_ram_end ? g_text_image_lo : k_low_ram_end;
    u32 hi = g_overlay_region_floor < ram_bytes() ? g_overlay_region_floor : ram_bytes();
    if (lo >= hi) return;
    for (u32 p = lo >> k_page_shift; p <= (hi - 1) >> k_page_shift; ++p) bit_clear(g_dirty_ram_page_bits, p);
    raise_code_gen();
}

u32 dirty_ram_get_bitmap() { return g_dirty_ram_page_bits[0]; }
u32 dirty_ram_get_bitmap_word(u32 i) { return i < k_bitmap_words ? g_dirty_ram_page_bits[i] : 0; }
u32 dirty_ram_get_bitmap_word_count() { return ((ram_bytes() >> k_page_shift) + 31) >> 5; }

void dirty_ram_set_bitmap_words(const u32* words, u32 n) {
    std::memset(g_dirty_ram_page_bits, 0, sizeof g_dirty_ram_page_bits);
    u32 used = dirty_ram_get_bitmap_word_count();
    if (words) std::memcpy(g_dirty_ram_page_bits, words, (n < used ? n : used) * sizeof(u32));
    raise_code_gen();
}

void dirty_ram_reset_for_boot() {
    std::memset(g_dirty_ram_page_bits, 0, sizeof g_dirty_ram_page_bits);
    clear_text_tracking();
    std::memset(overlay_watch_bitmap, 0, sizeof overlay_watch_bitmap);
    std::memset(overlay_page_gen, 0, sizeof overlay_page_gen);
    clear_exec_bitmaps();
    raise_code_gen();
}

// ------------------------------------------------------------ text image

void dirty_ram_register_text_image(u32 phys, const u8* data, u32 size) {
    u32 ram = ram_bytes();
    if (!data || size == 0 || phys >= ram) return;
    u32 len = size < ram - phys ? size : ram - phys;
    s_text_ref_storage.assign(data, data + len);
    text_ref_image = s_text_ref_storage.data();
    text_ref_lo = phys;
    text_ref_hi = phys + len;
    clear_text_tracking();
    g_text_native_blocked = 0;
    g_text_exact_mismatches = 0;
    s_text_exact_last = {};
}

int dirty_ram_text_image_registered() { return text_ref_image != nullptr; }

int dirty_ram_text_covers(u32 phys) {
    const u32 b = psx_fold_phys(phys);
    return text_ref_image && b >= text_ref_lo && b < text_ref_hi;
}

void text_guard_note_write(u32 phys, u32 value, u32 len) {
    if (!text_ref_image || len == 0 || len > 4) return;
    // A store that straddles either end of the image is clipped to the
    // bytes it writes inside it.
    const u64 end = static_cast<u64>(phys) + len;
    const u32 lo = phys > text_ref_lo ? phys : text_ref_lo;
    const u32 hi = end < text_ref_hi ? static_cast<u32>(end) : text_ref_hi;
    if (lo >= hi) return;
    for (u32 a = lo; a < hi; ++a) {
        if (static_cast<u8>(value >> (8 * (a - phys))) != text_ref_image[a - text_ref_lo]) {
            bit_set(text_modified_bitmap, lo >> k_page_shift);
            bit_set(text_modified_bitmap, (hi - 1) >> k_page_shift);
            return;
        }
    }
}

static int text_refuse() {
    ++g_text_native_blocked;
    return 0;
}

// Compares the live RAM of [p, p + len) with the image; records the first
// differing byte. The range lies inside the registered image.
static bool text_range_matches(u32 p, u32 len) {
    const u8* live = g_psx_ram + p;
    const u8* ref = text_ref_image + (p - text_ref_lo);
    if (std::memcmp(live, ref, len) == 0) return true;
    u32 i = 0;
    while (i < len && live[i] == ref[i]) ++i;
    ++g_text_exact_mismatches;
    s_text_exact_last.range_lo = p;
    s_text_exact_last.range_len = len;
    s_text_exact_last.mismatch = p + i;
    s_text_exact_last.live = i < len ? live[i] : 0;
    s_text_exact_last.ref = i < len ? ref[i] : 0;
    return false;
}

int dirty_ram_text_native_ok_ranges_from(const u32* ranges, u32 count) {
    if (count == 0 || !ranges || !text_ref_image || !g_psx_ram || force_interp()) return text_refuse();
    for (u32 r = 0; r < count; ++r) {
        u32 length = ranges[2 * r + 1];
        if (length == 0) return text_refuse();
        u32 p = ranges[2 * r] & k_phys_mask;
        if (p < text_ref_lo || p >= text_ref_hi || text_ref_hi - p < length) return text_refuse();
        u32 first = p >> k_page_shift, last = (p + length - 1) >> k_page_shift;
        for (u32 page = first; page <= last; ++page) {
            u32 at = page == first ? p : page << k_page_shift;
            if (!bit_get(text_modified_bitmap, page) && !dirty_at(at)) continue;
            if (!text_range_matches(p, length)) return text_refuse();
            break;
        }
    }
    return 1;
}

int dirty_ram_text_native_ok_ranges(const u32* ranges, u32 count) {
    return dirty_ram_text_native_ok_ranges_from(ranges, count);
}

int dirty_ram_text_native_ok(u32 phys) {
    u32 b = psx_fold_phys(phys);
    if (b > 0xFFFF && force_interp()) return text_refuse();
    if (!text_ref_image || b < text_ref_lo || b >= text_ref_hi) return dirty_at(b) ? text_refuse() : 1;
    u32 page = b >> k_page_shift;
    if (bit_get(text_diverged_bitmap, page)) return text_refuse();
    if (!bit_get(text_modified_bitmap, page) && !dirty_at(b)) return 1;
    u32 n = text_ref_hi - b < k_text_probe_bytes ? text_ref_hi - b : k_text_probe_bytes;
    if (g_psx_ram && std::memcmp(g_psx_ram + b, text_ref_image + (b - text_ref_lo), n) == 0) return 1;
    bit_set(text_diverged_bitmap, page);
    ++g_text_diverged_pages;
    return text_refuse();
}

void dirty_ram_text_bless(u32 phys, const u8* src, u32 len) {
    if (!text_ref_image || !src || len == 0) return;
    u64 a = phys > text_ref_lo ? phys : text_ref_lo;
    u64 b = static_cast<u64>(phys) + len;
    if (b > text_ref_hi) b = text_ref_hi;
    if (a >= b) return;
    u8* ref = s_text_ref_storage.data() + (a - text_ref_lo);
    const u8* from = src + (a - phys);
    u32 n = static_cast<u32>(b - a);
    if (std::memcmp(ref, from, n) == 0) return;
    std::memcpy(ref, from, n);
    for (u32 p = static_cast<u32>(a) >> k_page_shift; p <= static_cast<u32>(b - 1) >> k_page_shift; ++p) {
        if (bit_get(text_diverged_bitmap, p)) {
            bit_clear(text_diverged_bitmap, p);
            if (g_text_diverged_pages) --g_text_diverged_pages;
        }
    }
}

u64 dirty_ram_text_native_blocked() { return g_text_native_blocked; }
u32 dirty_ram_text_diverged_pages() { return g_text_diverged_pages; }
u32 dirty_ram_text_modified_bitmap_word(u32 i) { return i < k_bitmap_words ? text_modified_bitmap[i] : 0; }
u32 dirty_ram_text_diverged_bitmap_word(u32 i) { return i < k_bitmap_words ? text_diverged_bitmap[i] : 0; }

void dirty_ram_text_exact_mismatch_stats(u64* count, TextExactMismatch* last) {
    if (count) *count = g_text_exact_mismatches;
    if (last) *last = s_text_exact_last;
}

void dirty_ram_text_guard_resync_after_restore() {
    clear_text_tracking();
    if (!text_ref_image || !g_psx_ram) return;
    u32 hi = text_ref_hi < ram_bytes() ? text_ref_hi : ram_bytes();
    if (text_ref_lo >= hi) return;
    for (u32 p = text_ref_lo >> k_page_shift; p <= (hi - 1) >> k_page_shift; ++p) {
        u32 a = p << k_page_shift;
        if (a < text_ref_lo) a = text_ref_lo;
        u32 b = (p + 1) << k_page_shift;
        if (b > hi) b = hi;
        if (std::memcmp(g_psx_ram + a, text_ref_image + (a - text_ref_lo), b - a) != 0)
            bit_set(text_modified_bitmap, p);
    }
}

// ------------------------------------------------------------ overlay watch

void overlay_watch_set_range(u32 phys, u32 len) {
    u32 first, last;
    if (page_span(phys, len, &first, &last))
        for (u32 p = first; p <= last; ++p) bit_set(overlay_watch_bitmap, p);
}

void overlay_watch_clear_range(u32 phys, u32 len) {
    u32 first, last;
    if (page_span(phys, len, &first, &last))
        for (u32 p = first; p <= last; ++p) bit_clear(overlay_watch_bitmap, p);
}

void overlay_watch_note_write(u32 phys, u32 width) {
    if (phys >= ram_bytes()) return;
    u32 page = phys >> k_page_shift;
    if (bit_get(g_dirty_ram_exec_page_bitmap, page)) {
        u32 at = page * k_exec_words_per_page;
        u32 bytes = k_exec_words_per_page * sizeof(u32);
        std::memset(g_dirty_ram_exec_pc_bitmap + at, 0, bytes);
        std::memset(g_dirty_ram_dispatch_pc_bitmap + at, 0, bytes);
        for (auto& seg : g_dirty_ram_dispatch_seg_bitmap) std::memset(seg + at, 0, bytes);
        bit_clear(g_dirty_ram_exec_page_bitmap, page);
    }
    if (bit_get(overlay_watch_bitmap, page)) {
        ++overlay_page_gen[page];
        overlay_loader_note_code_write();
        overlay_loader_active_write_check(phys, width);
    }
}

u32 overlay_watch_pagegen_sum(u32 phys, u32 len) {
    u32 first, last, sum = 0;
    if (page_span(phys, len, &first, &last))
        for (u32 p = first; p <= last; ++p) sum += overlay_page_gen[p];
    return sum;
}

void overlay_watch_invalidate_after_ram_restore() {
    for (u32& gen : overlay_page_gen) ++gen;
    overlay_loader_note_code_write();
    dirty_ram_text_guard_resync_after_restore();
    kbless_reset_states(false);
    overlay_loader_resync_validation_after_restore();
}

// ------------------------------------------------------------ kernel bless

static void kbless_decide() {
    kbless_enabled = 0;
    s_kb_lo = s_kb_span = s_kb_rom_off = 0;
    s_kb_pr = nullptr;
    s_kb_pr_n = 0;
    s_kb_bodies = nullptr;
    s_kb_n = 0;
    s_kb_bodies_disjoint = 0;
    if (!host_env_on_unless_zero("PSX_KERNEL_BLESS")) return;
    u32 n = psx_bios_kernel_body_count;
    if (n > k_kbless_max_bodies || (n && !psx_bios_kernel_bodies)) return;
    const PsxBiosImage* img = &psx_bios_image;
    if (img->kbless_ram_hi <= img->kbless_ram_lo) return;  // empty window
    u32 span = img->kbless_ram_hi - img->kbless_ram_lo;
    if (static_cast<u64>(img->kbless_rom_off) + span > PSX_ROM_SIZE) {
        std::fprintf(stderr, "FATAL: psx_bios_image kbless window [0x%X,+0x%X) exceeds the %u-byte ROM\n",
                     img->kbless_rom_off, span, PSX_ROM_SIZE);
        std::fflush(stderr);
        std::exit(1);
    }
    s_kb_lo = img->kbless_ram_lo;
    s_kb_span = span;
    s_kb_rom_off = img->kbless_rom_off;
    if (host_env_on_unless_zero("PSX_KERNEL_PATCH_RANGES") && psx_bios_kernel_patch_ranges) {
        s_kb_pr = psx_bios_kernel_patch_ranges;
        s_kb_pr_n = psx_bios_kernel_patch_range_count;
    }
    s_kb_bodies = psx_bios_kernel_bodies;
    s_kb_n = n;
    s_kb_bodies_disjoint = 1;
    for (u32 i = 0; i < n; ++i) {
        if (s_kb_bodies[i].body_start > s_kb_bodies[i].body_end || (i && s_kb_bodies[i].body_start < s_kb_bodies[i - 1].body_end))
            s_kb_bodies_disjoint = 0;
    }
    kbless_enabled = 1;
}

// A body can be compared only when it lies inside the window and in RAM.
static bool kbless_body_comparable(const PsxBiosKernelBody& body) {
    u64 win_end = static_cast<u64>(s_kb_lo) + s_kb_span;
    return g_psx_ram && body.body_start >= s_kb_lo && body.body_start <= body.body_end && body.body_end <= win_end &&
           body.body_end <= PSX_RAM_ALLOC;
}

int psx_kernel_bless_dispatchable(u32 phys) {
    if (kbless_enabled < 0) kbless_decide();
    if (kbless_enabled != 1 || phys - s_kb_lo >= s_kb_span) return 0;
    u32 lo = 0, hi = s_kb_n;
    while (lo < hi) {
        u32 mid = lo + (hi - lo) / 2;
        if (s_kb_bodies[mid].key < phys) lo = mid + 1; else hi = mid;
    }
    if (lo == s_kb_n || s_kb_bodies[lo].key != phys) return 0;
    switch (kbless_state[lo]) {
    case k_kb_differs:
        return 0;
    case k_kb_equal:
        ++kbless_native_hits;
        return 1;
    default:
        break;
    }
    ++kbless_verifies;
    const PsxBiosKernelBody& body = s_kb_bodies[lo];
    if (!kbless_body_comparable(body) || psx_kernel_patch_cmp(s_kb_pr, s_kb_pr_n, g_psx_ram, bios_rom, s_kb_lo,
                                                              s_kb_rom_off, body.body_start, body.body_end,
                                                              &kbless_patch_skips)) {
        kbless_state[lo] = k_kb_differs;
        ++kbless_mismatches;
        return 0;
    }
    kbless_state[lo] = k_kb_equal;
    ++kbless_native_hits;
    return 1;
}

void psx_kernel_bless_note_range(u32 phys, u32 len) {
    if (kbless_enabled == 1 && s_kb_n >= 1 && s_kb_n <= k_kbless_max_bodies && kbless_window_overlaps(phys, len))
        kbless_reset_states(true);
}

void psx_kernel_bless_resync_after_restore() { kbless_reset_states(false); }

void psx_kernel_bless_reset_for_boot() {
    kbless_enabled = -1;
    s_kb_lo = s_kb_span = s_kb_rom_off = 0;
    s_kb_pr = nullptr;
    s_kb_pr_n = 0;
    s_kb_bodies = nullptr;
    s_kb_n = 0;
    s_kb_bodies_disjoint = 0;
    kbless_reset_states(false);
}

void psx_kernel_bless_stats(KernelBlessStats* out) {
    if (!out) return;
    *out = {};
    out->bodies = psx_bios_kernel_body_count;
    for (u32 i = 0; i < s_kb_n; ++i) {
        if (kbless_state[i] == k_kb_equal) ++out->verified;
        if (kbless_state[i] == k_kb_differs) ++out->differing;
    }
    out->native_hits = kbless_native_hits;
    out->verifies = kbless_verifies;
    out->invalidations = kbless_invalidations;
    out->patch_ranges = s_kb_pr_n;
    out->patch_skips = kbless_patch_skips;
}

int psx_kernel_patch_cmp(const KernelPatchRange* ranges, u32 n, const u8* ram, const u8* rom, u32 lo, u32 rom_off,
                         u32 start, u32 end, u64* skips) {
    auto differs = [&](u32 from, u32 to) {
        return from < to && std::memcmp(ram + from, rom + rom_off + (from - lo), to - from) != 0;
    };
    u32 pos = start;
    for (u32 i = 0; ranges && i < n && pos < end; ++i) {
        if (ranges[i].hi <= pos) continue;
        if (ranges[i].lo >= end) break;
        if (differs(pos, ranges[i].lo)) return 1;
        if (skips) ++*skips;
        pos = ranges[i].hi < end ? ranges[i].hi : end;
    }
    return differs(pos, end) ? 1 : 0;
}

int psx_kernel_patch_ends_at(const KernelPatchRange* ranges, u32 n, u32 addr) {
    for (u32 i = 0; ranges && i < n; ++i)
        if (ranges[i].hi == addr) return 1;
    return 0;
}

int psx_kernel_patch_range_ends_at(u32 phys) { return psx_kernel_patch_ends_at(s_kb_pr, s_kb_pr_n, phys); }

// ------------------------------------------------------------ full reset

void code_integrity_reset_all() {
    dirty_ram_reset_for_boot();
    s_text_ref_storage.clear();
    text_ref_image = nullptr;
    text_ref_lo = text_ref_hi = 0;
    g_text_native_blocked = 0;
    g_text_exact_mismatches = 0;
    s_text_exact_last = {};
    s_force_interp = -1;
    s_shellwin_interp = -1;
    psx_kernel_bless_reset_for_boot();
    kbless_native_hits = kbless_verifies = kbless_mismatches = 0;
    kbless_invalidations = kbless_patch_skips = 0;
}
