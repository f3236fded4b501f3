// Mod memory arenas, their save-state section and the render-pass page log.
#include "runtime/core/mod_memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/gl/gl_render_pass.h"
#include "runtime/core/cycles.h"
#include "runtime/core/icache.h"
#include "runtime/core/memory.h"
#include "runtime/core/mmio.h"
#include "runtime/core/pending_services.h"

u8 mod_memory[PSX_MOD_MEMORY_SIZE];
u32 mod_memory_used = 0;
u8 mod_gpu_dma_memory[PSX_MOD_GPU_DMA_SIZE];
u32 mod_gpu_dma_memory_used = 0;
u64 g_render_pass_mod_pages = 0;
u64 g_render_pass_dropped_writes[PSX_RENDER_PASS_DROP_CLASSES];

namespace {
constexpr u32 k_max_align = 4096;
constexpr u32 k_snapshot_version = 1;
constexpr u32 k_snapshot_marker = 0x800000u;
constexpr u32 k_snapshot_header = 16;
constexpr u32 k_page = 4096;
constexpr u32 k_general_pages = PSX_MOD_MEMORY_SIZE / k_page;       // 256
constexpr u32 k_dma_pages = PSX_MOD_GPU_DMA_SIZE / k_page;          // 2048
constexpr u32 k_log_initial = 64;
constexpr u64 k_fnv_basis = 0xCBF29CE484222325ull;
constexpr u64 k_fnv_prime = 0x100000001B3ull;

struct RpPage {
    u8* page;
    u32 bit;
    u8 saved[k_page];
};
RpPage* s_rp_mod_log = nullptr;
u32 s_rp_mod_n = 0;
u32 s_rp_mod_cap = 0;
u8 s_rp_mod_bits[(k_general_pages + k_dma_pages) / 8];

// The offset of a zeroed block of len bytes, or -1 when refused.
i64 alloc_in(u8* arena, u32* used, u32 capacity, u32 len, u32 align) {
    if (len == 0 || align > k_max_align || (align & (align - 1u)) != 0) return -1;
    if (*used > capacity) return -1;
    u64 offset = *used;
    if (align) offset = (offset + align - 1u) / align * align;
    if (offset > capacity || capacity - offset < len) return -1;
    std::memset(arena + offset, 0, len);
    *used = static_cast<u32>(offset + len);
    return static_cast<i64>(offset);
}

bool gpu_dma_used_ok() { return mod_gpu_dma_memory_used <= PSX_MOD_GPU_DMA_SIZE; }

u32 get32(const u8* p) {
    u32 v;
    std::memcpy(&v, p, 4);
    return v;
}
void put32(u8* p, u32 v) { std::memcpy(p, &v, 4); }

// Logs one arena page before its first change in this pass.
bool log_page(u8* page, u32 bit) {
    if (s_rp_mod_bits[bit >> 3] & (1u << (bit & 7))) return true;
    if (s_rp_mod_n == s_rp_mod_cap) {
        const u32 cap = s_rp_mod_cap ? s_rp_mod_cap * 2 : k_log_initial;
        void* grown = std::realloc(s_rp_mod_log, sizeof(RpPage) * cap);
        if (!grown) return false;
        s_rp_mod_log = static_cast<RpPage*>(grown);
        s_rp_mod_cap = cap;
    }
    RpPage& e = s_rp_mod_log[s_rp_mod_n++];
    e.page = page;
    e.bit = bit;
    std::memcpy(e.saved, page, k_page);
    s_rp_mod_bits[bit >> 3] |= static_cast<u8>(1u << (bit & 7));
    ++g_render_pass_mod_pages;
    return true;
}

bool log_range(u8* arena, u32 bit_base, u32 off, u32 len) {
    if (!len) return true;
    for (u32 p = off / k_page; p <= (off + len - 1u) / k_page; ++p)
        if (!log_page(arena + p * k_page, bit_base + p)) return false;
    return true;
}
}  // namespace

u32 psx_mod_memory_alloc(u32 len, u32 align) {
    const i64 off = alloc_in(mod_memory, &mod_memory_used, PSX_MOD_MEMORY_SIZE, len, align);
    if (off < 0) {
        std::fprintf(stderr, "corvane: mod rejected: psx_mod_memory_alloc(len %u, align %u)\n", len, align);
        return 0;
    }
    return PSX_MOD_MEMORY_GUEST | static_cast<u32>(off);
}

u32 psx_mod_gpu_dma_memory_alloc(u32 len, u32 align) {
    const i64 off = alloc_in(mod_gpu_dma_memory, &mod_gpu_dma_memory_used, PSX_MOD_GPU_DMA_SIZE, len, align);
    if (off < 0) {
        std::fprintf(stderr, "corvane: mod rejected: psx_mod_gpu_dma_memory_alloc(len %u, align %u)\n", len, align);
        return 0;
    }
    return PSX_MOD_GPU_DMA_GUEST + static_cast<u32>(off);
}

int psx_mod_gpu_dma_memory_contains(u32 addr, u32 len) {
    if (len == 0 || (addr & 0x1F800000u) != 0x800000u || !gpu_dma_used_ok()) return 0;
    const u32 off = (addr & 0xFFFFFFu) - 0x800000u;
    const u32 used = mod_gpu_dma_memory_used;
    return off <= used && len <= used - off;
}

u32 psx_gpu_packet_key(u32 addr) {
    if ((addr & 0x1F800000u) == 0x800000u && gpu_dma_used_ok()) {
        const u32 off = (addr & 0xFFFFFCu) - 0x800000u;
        if (off < mod_gpu_dma_memory_used && mod_gpu_dma_memory_used - off >= 4) return addr & 0xFFFFFCu;
    }
    return addr & g_psx_ram_mask & 0x7FFFFCu;
}

u32 psx_mod_gpu_dma_resolve_address(u32 addr) {
    if ((addr & 0x800000u) && gpu_dma_used_ok()) {
        const u32 off = (addr & 0xFFFFFCu) - 0x800000u;
        if (off < mod_gpu_dma_memory_used && mod_gpu_dma_memory_used - off >= 4) return addr & 0xFFFFFCu;
    }
    return addr & g_psx_ram_mask & 0x7FFFFCu;
}

// ---------------------------------------------------------------- snapshot

u32 psx_mod_memory_snapshot_bytes() {
    if (!mod_memory_used && !mod_gpu_dma_memory_used) return 0;
    return mod_memory_used + mod_gpu_dma_memory_used + k_snapshot_header;
}

u32 psx_mod_memory_layout_cookie() {
    if (!mod_memory_used && !mod_gpu_dma_memory_used) return 0;
    return (mod_memory_used * 0x01000193u) ^ mod_gpu_dma_memory_used ^ 0x4D4F4402u;
}

void psx_mod_memory_snapshot_write(u8* body) {
    if (!body || (!mod_memory_used && !mod_gpu_dma_memory_used)) return;
    put32(body, k_snapshot_version);
    put32(body + 4, k_snapshot_marker);
    put32(body + 8, mod_memory_used);
    put32(body + 12, mod_gpu_dma_memory_used);
    std::memcpy(body + k_snapshot_header, mod_memory, mod_memory_used);
    std::memcpy(body + k_snapshot_header + mod_memory_used, mod_gpu_dma_memory, mod_gpu_dma_memory_used);
}

int psx_mod_memory_snapshot_validate(const u8* body, u32 size) {
    if (!body || size < k_snapshot_header || size != psx_mod_memory_snapshot_bytes()) return 0;
    return get32(body) == k_snapshot_version && get32(body + 4) == k_snapshot_marker &&
           get32(body + 8) == mod_memory_used && get32(body + 12) == mod_gpu_dma_memory_used;
}

int psx_mod_memory_snapshot_read(const u8* body, u32 size) {
    if (!psx_mod_memory_snapshot_validate(body, size)) return 0;
    if (g_psx_render_pass_active) {
        if (!log_range(mod_memory, 0, 0, mod_memory_used) ||
            !log_range(mod_gpu_dma_memory, k_general_pages, 0, mod_gpu_dma_memory_used))
            return 0;
    }
    std::memcpy(mod_memory, body + k_snapshot_header, mod_memory_used);
    std::memcpy(mod_gpu_dma_memory, body + k_snapshot_header + mod_memory_used, mod_gpu_dma_memory_used);
    return 1;
}

// ---------------------------------------------------------------- render passes

int render_pass_store(u32 addr, u32 value, u32 width) {
    if (g_ls_mode == 1) ls_shadow_record_unreplayable();
    const u32 phys = addr & 0x1FFFFFFFu;
    if (addr < 0xC0000000u && phys > 0x7FFFFFu) {
        u8* arena = nullptr;
        u32 bit_base = 0, off = 0;
        if (((addr >> 23) & 0x3Fu) == 1 && gpu_dma_used_ok()) {
            off = phys - PSX_MOD_GPU_DMA_BASE;
            if (off < mod_gpu_dma_memory_used && mod_gpu_dma_memory_used - off >= width) {
                arena = mod_gpu_dma_memory;
                bit_base = k_general_pages;
            }
        }
        if (!arena && phys >= PSX_MOD_MEMORY_BASE) {
            off = phys - PSX_MOD_MEMORY_BASE;
            if (off < mod_memory_used && mod_memory_used - off >= width) arena = mod_memory;
        }
        if (arena) {
            if (!log_range(arena, bit_base, off, width)) return 0;
            for (u32 k = 0; k < width; ++k) arena[off + k] = static_cast<u8>(value >> (8 * k));
            return 1;
        }
    }
    const bool isolated = (memory_get_sr() & PSX_SR_ISOLATE_CACHE) && g_dma_exec_depth == 0 && g_host_store_depth == 0;
    if (isolated) {
        psx_icache_isc_store(cache_ctrl, addr, value);
        if ((cache_ctrl & 0x81u) == 0x80u)
            for (u32 k = 0; k < width; ++k) scratchpad[(addr + k) & 0x3FFu] = static_cast<u8>(value >> (8 * k));
    }
    const RenderPassStoreContext ctx{g_psx_ram, g_psx_ram_size, scratchpad, PSX_SCRATCH_SIZE, isolated ? 1 : 0,
                                     render_pass_mmio_write};
    const int dropped = render_pass_store_to(&ctx, addr, value, width);
    if (dropped >= 0 && dropped < PSX_RENDER_PASS_DROP_CLASSES) ++g_render_pass_dropped_writes[dropped];
    return 1;
}

void render_pass_mod_arenas_rollback() {
    while (s_rp_mod_n) {
        const RpPage& e = s_rp_mod_log[--s_rp_mod_n];
        std::memcpy(e.page, e.saved, k_page);
        s_rp_mod_bits[e.bit >> 3] &= static_cast<u8>(~(1u << (e.bit & 7)));
    }
}

u64 render_pass_mod_arenas_hash() {
    u64 h = k_fnv_basis;
    const u32 a = mod_memory_used < PSX_MOD_MEMORY_SIZE ? mod_memory_used : PSX_MOD_MEMORY_SIZE;
    const u32 b = mod_gpu_dma_memory_used < PSX_MOD_GPU_DMA_SIZE ? mod_gpu_dma_memory_used : PSX_MOD_GPU_DMA_SIZE;
    for (u32 i = 0; i < a; ++i) h = (h ^ mod_memory[i]) * k_fnv_prime;
    for (u32 i = 0; i < b; ++i) h = (h ^ mod_gpu_dma_memory[i]) * k_fnv_prime;
    return h;
}

void psx_mod_memory_reset() {
    std::memset(mod_memory, 0, mod_memory_used < PSX_MOD_MEMORY_SIZE ? mod_memory_used : PSX_MOD_MEMORY_SIZE);
    std::memset(mod_gpu_dma_memory, 0,
                mod_gpu_dma_memory_used < PSX_MOD_GPU_DMA_SIZE ? mod_gpu_dma_memory_used : PSX_MOD_GPU_DMA_SIZE);
    mod_memory_used = 0;
    mod_gpu_dma_memory_used = 0;
    s_rp_mod_n = 0;
    std::memset(s_rp_mod_bits, 0, sizeof s_rp_mod_bits);
}
