// Guards that keep a render pass inside what its rollback can undo: device
// reads of the devices outside the checkpoint, guest stores, and the VRAM
// write journal the OpenGL renderer keeps for writes outside the pass
// rectangle.
#include <cstdlib>
#include <cstring>

#include "runtime/core/render_pass.h"
#include "runtime/core/render_pass_internal.h"

namespace {

constexpr u32 k_io_lo = 0x1F801000u, k_io_hi = 0x1F803FFFu;
constexpr u32 k_gp0 = 0x1F801810u, k_gp1 = 0x1F801814u;
constexpr u32 k_scratch_base = 0x1F800000u;

void store_bytes(u8* base, u32 size, u32 off, u32 value, u32 width) {
    for (u32 k = 0; k < width; ++k)
        if (off + k < size) base[off + k] = static_cast<u8>(value >> (8 * k));
}

int passed_through(u32 p, u32 value, u32 width) {
    if (p == k_gp1) return width == 4 && ((value >> 24) == 0x04u || (value >> 24) == 0x10u);
    if (p == k_gp0) return width == 4;
    // Interrupt status/mask, DPCR/DICR, and the GPU and ordering-table DMA channels.
    return ((p | 0x80u) & 0x1F803FF8u) == 0x1F8010F0u || ((p | 0x40u) & 0x1F803FF0u) == 0x1F8010E0u;
}

int device_class(u32 p) {
    if ((p & 0x1F803F80u) == 0x1F801080u) return RP_DROP_DMA;
    if ((p & 0x1F803C00u) == 0x1F801C00u) return RP_DROP_SPU;
    if ((p & 0x1F803FFCu) == 0x1F801800u) return RP_DROP_CD;
    if (p - 0x1F801100u < 0x30u) return RP_DROP_TIMER;
    return RP_DROP_OTHER;
}

}  // namespace

int render_pass_mmio_read_allowed(u32 phys, int width) {
    if (!render_pass_running()) return 1;
    const int refused = (phys & ~0x1Fu) == 0x1F801040u || (phys & ~0x3u) == 0x1F801800u ||
                        (phys & ~0x7u) == 0x1F801820u || (phys & ~0x3FFu) == 0x1F801C00u;
    if (!refused) return 1;
    render_pass_device_read_refused(phys, static_cast<u32>(width));
    return 0;
}

int render_pass_mmio_class(u32 phys, u32 value, u32 width) {
    if (phys == k_gp0 || phys == k_gp1) return passed_through(phys, value, width) ? -1 : RP_DROP_GPU;
    if (phys < k_io_lo || phys > k_io_hi) return RP_DROP_OTHER;
    if (passed_through(phys, value, width)) return -1;
    return device_class(phys);
}

int render_pass_store_to(const RenderPassStoreContext* ctx, u32 addr, u32 value, u32 width) {
    if (!ctx) return RP_DROP_OTHER;
    if (addr > 0xBFFFFFFFu) return RP_DROP_OTHER;
    if (ctx->cache_isolated) return -1;
    u32 p = addr & 0x1FFFFFFFu;
    if (p < 0x800000u && ctx->ram_size) p &= ctx->ram_size - 1;
    if (p < ctx->ram_size) {
        store_bytes(ctx->ram, ctx->ram_size, p, value, width);
        return -1;
    }
    if (p < k_scratch_base) return RP_DROP_OTHER;
    if (p < k_scratch_base + ctx->scratchpad_size) {
        store_bytes(ctx->scratchpad, ctx->scratchpad_size, p - k_scratch_base, value, width);
        return -1;
    }
    if (p < k_io_lo || p > k_io_hi) return RP_DROP_OTHER;
    if (p == k_gp0 || p == k_gp1) {
        if (!passed_through(p, value, width)) return RP_DROP_GPU;
    } else if (!passed_through(p, value, width)) {
        return device_class(p);
    }
    if (ctx->mmio_write) ctx->mmio_write(p, value, static_cast<int>(width));
    return -1;
}

// ---- VRAM write journal ---------------------------------------------------------

int render_pass_vram_policy(const VramWriteJournal* journal, i32 px, i32 py, i32 pw, i32 ph, i32 limit_w,
                            i32 limit_h, int may_journal, i32* x, i32* y, i32* w, i32* h) {
    if (!x || !y || !w || !h || *w <= 0 || *h <= 0) return 0;
    if (*x < 0) {
        *w += *x;
        *x = 0;
    }
    if (*y < 0) {
        *h += *y;
        *y = 0;
    }
    if (*w > limit_w - *x) *w = limit_w - *x;
    if (*h > limit_h - *y) *h = limit_h - *y;
    if (*w <= 0 || *h <= 0) return 0;
    if (*x >= px && *y >= py && *x + *w <= px + pw && *y + *h <= py + ph) return 0;
    if (!may_journal) return 2;
    const int n = journal ? journal->count : 0;
    for (int i = 0; i < n; ++i)
        if (*x >= journal->x[i] && *y >= journal->y[i] && *x + *w <= journal->x[i] + journal->w[i] &&
            *y + *h <= journal->y[i] + journal->h[i])
            return 0;
    if (n >= RP_JOURNAL_MAX) return 2;
    if (n == RP_JOURNAL_MAX - 1) {
        *x = 0;
        *y = 0;
        *w = limit_w;
        *h = limit_h;
    }
    return 1;
}

int render_pass_journal_add(VramWriteJournal* j, const u16* vram, i32 stride, i32 x, i32 y, i32 w, i32 h) {
    if (!j || !vram || w <= 0 || h <= 0 || j->count >= RP_JOURNAL_MAX) return -1;
    const int i = j->count;
    const u64 need = static_cast<u64>(w) * static_cast<u64>(h);
    if (j->capacity[i] < need) {
        void* grown = std::realloc(j->pixels[i], need * sizeof(u16));
        if (!grown) return -1;
        j->pixels[i] = static_cast<u16*>(grown);
        j->capacity[i] = need;
    }
    for (i32 row = 0; row < h; ++row)
        std::memcpy(j->pixels[i] + static_cast<u64>(row) * w, vram + static_cast<i64>(y + row) * stride + x,
                    static_cast<std::size_t>(w) * sizeof(u16));
    j->x[i] = x;
    j->y[i] = y;
    j->w[i] = w;
    j->h[i] = h;
    ++j->count;
    return i;
}

void render_pass_journal_rollback(VramWriteJournal* j, u16* vram, i32 stride) {
    if (!j) return;
    for (int i = j->count - 1; i >= 0 && vram; --i)
        for (i32 row = 0; row < j->h[i]; ++row)
            std::memcpy(vram + static_cast<i64>(j->y[i] + row) * stride + j->x[i],
                        j->pixels[i] + static_cast<u64>(row) * j->w[i], static_cast<std::size_t>(j->w[i]) * sizeof(u16));
    j->count = 0;
}

void render_pass_journal_free(VramWriteJournal* j) {
    if (!j) return;
    for (int i = 0; i < RP_JOURNAL_MAX; ++i) {
        std::free(j->pixels[i]);
        j->pixels[i] = nullptr;
        j->capacity[i] = 0;
    }
    j->count = 0;
}
