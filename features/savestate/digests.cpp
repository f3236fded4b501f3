// State digests over the live devices. Snapshots are written into scratch
// buffers that only grow; RAM, SPU RAM, VRAM, the scratchpad and the
// instruction-cache tags are hashed in place.
#include "features/savestate/digests.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/digest.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/icache.h"
#include "runtime/core/memory.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/gpu/gpu.h"

int psx_mod_netplay_has_state_digest();
u32 psx_mod_netplay_state_digest();

namespace {
constexpr u32 k_vram_bytes = 1024u * 512u * 2u;
constexpr u32 k_gpu_host_tail = 12;  // host presentation state of the 24-bit display mode
constexpr u32 k_scratch_bytes = 1024;

struct Scratch {
    u8* data;
    u32 capacity;
};
Scratch s_cdrom, s_gpu, s_sio, s_sio_parts, s_module;
int s_regs_only = -1;

// The buffer with room for n bytes; null when it cannot grow (it keeps what it had).
u8* room(Scratch* b, u32 n) {
    if (n > b->capacity) {
        u8* grown = static_cast<u8*>(std::realloc(b->data, n));
        if (!grown) return nullptr;
        b->data = grown;
        b->capacity = n;
    }
    return b->data;
}

u32 crc_of(const void* data, size_t n) { return crc32_compute(data, n); }
u32 more(u32 reg, u32 v) { return crc32_update(reg, &v, 4); }
u32 more64(u32 reg, u64 v) { return crc32_update(reg, &v, 8); }

// CRC of a device snapshot written into a scratch buffer; 0 when empty or
// the buffer cannot grow.
template <typename Size, typename Write>
u32 snapshot_crc(Scratch* b, Size size, Write write) {
    const u32 n = size();
    u8* p = n ? room(b, n) : nullptr;
    if (!p) return 0;
    write(p);
    return crc_of(p, n);
}

u32 cdrom_crc() { return snapshot_crc(&s_cdrom, cdrom_snapshot_bytes, cdrom_snapshot_write); }
u32 mdec_crc() { return snapshot_crc(&s_module, mdec_snapshot_bytes, mdec_snapshot_write); }
}  // namespace

u32 netplay_cdrom_digest() { return cdrom_crc(); }

u32 netplay_av_digest() {
    const u32 n = gpu_snapshot_bytes();
    const u16* vram = gpu_get_vram();
    u32 reg = 0xFFFFFFFFu;
    if (n > 0) {
        u8* p = room(&s_gpu, n);
        if (!p) return 0;
        gpu_snapshot_write(p);
        if (n >= k_gpu_host_tail) std::memset(p + n - k_gpu_host_tail, 0, k_gpu_host_tail);
        reg = crc32_update(reg, p, n);
    }
    if (vram) reg = crc32_update(reg, vram, k_vram_bytes);
    return ~reg;
}

void netplay_core_digest_parts(const CPUState* cpu, CoreDigestParts* parts) {
    if (parts) *parts = CoreDigestParts{};
    if (!cpu) return;
    u32 r = 0xFFFFFFFFu;
    r = crc32_update(r, cpu->gpr, sizeof cpu->gpr);
    r = more(more(more(r, cpu->pc), cpu->hi), cpu->lo);
    r = more(more(more(r, cpu->cop0[12]), cpu->cop0[13]), cpu->cop0[14]);
    r = crc32_update(r, cpu->gte_data, sizeof cpu->gte_data);
    r = crc32_update(r, cpu->gte_ctrl, sizeof cpu->gte_ctrl);
    const u32 cpu_v = ~r;
    r = more(more(more(more64(0xFFFFFFFFu, psx_cycle_count), i_stat), i_mask), interrupts_get_cycles_since_vblank());
    r = crc32_update(r, g_psx_icache_tv, sizeof g_psx_icache_tv);
    const u32 clk = ~r;
    u16 counts[3], targets[3];
    u32 modes[3], irqs[3], fracs[3];
    timers_get_snapshot(counts, modes, targets, irqs, fracs);
    r = crc32_update(0xFFFFFFFFu, counts, sizeof counts);
    r = crc32_update(r, modes, sizeof modes);
    r = crc32_update(r, targets, sizeof targets);
    r = crc32_update(r, irqs, sizeof irqs);
    r = crc32_update(r, fracs, sizeof fracs);
    const u32 tim = ~r;
    const u8* ram = memory_get_ram_ptr();
    const u32 ram_v = ram ? crc_of(ram, memory_get_ram_bytes()) : 0;
    const u32 words = dirty_ram_get_bitmap_word_count();
    u32 dirty = 0;
    if (words) {
        r = 0xFFFFFFFFu;
        for (u32 i = 0; i < words; ++i) r = more(r, dirty_ram_get_bitmap_word(i));
        dirty = ~r;
    }
    r = more(more(more(more(more(0xFFFFFFFFu, cpu_v), clk), tim), ram_v), dirty);
    u32 mod = 0;
    if (psx_mod_netplay_has_state_digest()) {
        mod = psx_mod_netplay_state_digest();
        r = more(r, mod);
    }
    if (parts) *parts = CoreDigestParts{cpu_v, clk, tim, ram_v, dirty, mod, ~r};
}

u32 netplay_core_digest(const CPUState* cpu) {
    if (!cpu) return 0;
    CoreDigestParts p;
    netplay_core_digest_parts(cpu, &p);
    return p.core;
}

u32 netplay_spu_regs_digest() { return snapshot_crc(&s_module, spu_snapshot_bytes, spu_snapshot_write); }

u32 netplay_spu_digest() {
    const u32 s = netplay_spu_regs_digest();
    u32 reg = more(0xFFFFFFFFu, s);
    if (s_regs_only < 0) {
        const char* v = std::getenv("PSX_RB_SPU_DIG_REGS_ONLY");
        s_regs_only = v && !std::strcmp(v, "1") ? 1 : 0;
        if (s_regs_only) {
            std::fprintf(stderr,
                         "corvane: rb SPU digest REGS-ONLY (PSX_RB_SPU_DIG_REGS_ONLY=1 — skip SPU RAM in spu/aux)\n");
            std::fflush(stderr);
        }
    }
    if (!s_regs_only && spu_get_ram_ptr() && spu_get_ram_bytes()) reg = crc32_update(reg, spu_get_ram_ptr(), spu_get_ram_bytes());
    return ~reg;
}

u32 netplay_mdec_digest() { return mdec_crc(); }

u32 netplay_aux_digest() {
    const u32 spu = netplay_spu_digest();
    return ~more(more(0xFFFFFFFFu, spu), mdec_crc());
}

u32 netplay_spad_digest() {
    const u8* p = memory_get_scratchpad_ptr();
    return p ? crc_of(p, k_scratch_bytes) : 0;
}

u32 netplay_dma_digest() { return snapshot_crc(&s_module, dma_snapshot_bytes, dma_snapshot_write); }

u32 netplay_sio_digest() {
    const u32 n = sio_snapshot_bytes();
    if (n == 0) return 0;
    u8* p = room(&s_sio, n);
    if (!p) return 0;
    sio_snapshot_write(p);
    u32 e[5];
    sio_snapshot_section_ends(&e[0], &e[1], &e[2], &e[3], &e[4]);
    if (e[4] == n && e[3] <= n) return crc_of(p, e[3]);
    return snapshot_crc(&s_module, sio_snapshot_bytes, sio_snapshot_write);
}

void netplay_sio_digest_parts(SioDigestParts* parts) {
    if (!parts) return;
    *parts = SioDigestParts{};
    const u32 n = sio_snapshot_bytes();
    u8* p = n ? room(&s_sio_parts, n) : nullptr;
    if (!p) return;
    sio_snapshot_write(p);
    u32 e[5];
    sio_snapshot_section_ends(&e[0], &e[1], &e[2], &e[3], &e[4]);
    if (e[4] != n || !(e[0] <= e[1] && e[1] <= e[2] && e[2] <= e[3] && e[3] <= n)) return;
    *parts = SioDigestParts{crc_of(p, e[0]), crc_of(p + e[0], e[1] - e[0]), crc_of(p + e[1], e[2] - e[1]),
                            crc_of(p + e[2], e[3] - e[2]), crc_of(p + e[3], e[4] - e[3])};
}

u32 netplay_baseline_ext_digest() {
    u32 r = more(0xFFFFFFFFu, netplay_aux_digest());
    r = more(r, cdrom_crc());
    r = more(r, netplay_spad_digest());
    r = more(r, netplay_dma_digest());
    r = more(r, netplay_sio_digest());
    return ~r;
}

u32 netplay_master_digest(const CPUState* cpu) {
    if (!cpu) return 0;
    const u32 core = netplay_core_digest(cpu);
    return ~more(more(0xFFFFFFFFu, core), cdrom_crc());
}
