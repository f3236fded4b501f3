// Guest memory map: decodes every guest load and store into main RAM, the
// scratchpad, the BIOS ROM, the mod arenas, the I/O window and the
// cache-control register; feeds the store bookkeeping; adds the timing of
// loads by region; and keeps the guest console (TTY) ring.
#include "runtime/core/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "diagnostics/diag_services.h"
#include "features/overlays/overlay_loader.h"
#include "platform/env.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/icache.h"
#include "runtime/core/mmio.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/interrupts.h"

// ---------------------------------------------------------------------------
// Storage

alignas(64) static u8 s_ram[PSX_RAM_ALLOC + PSX_MEM_PAD];
u8* g_psx_ram = s_ram;
u32 g_psx_ram_size = 0x200000u;
u32 g_psx_ram_mask = 0x1FFFFFu;
alignas(64) u8 scratchpad[PSX_SCRATCH_SIZE + PSX_MEM_PAD];
alignas(64) u8 bios_rom[PSX_ROM_SIZE + PSX_MEM_PAD];
u32 cache_ctrl = 0;

u64 g_guest_store_count = 0;
u64 g_kseg2_ignored_reads = 0;
u64 g_kseg2_ignored_writes = 0;
int g_host_store_depth = 0;
u32 g_debug_last_store_pc = 0;

PsxD44Entry g_d44_ring[32];
u64 g_d44_seq = 0;

int g_psx_load_delay = -1;
int g_psx_mmio_wait = -1;
int g_psx_poll_proof = -1;
int g_psx_evcb_protect = -1;

static constexpr u32 k_ram_2mb = 0x200000u;
static constexpr u32 k_ram_8mb = 0x800000u;
static constexpr u32 k_phys_mask = 0x1FFFFFFFu;
static constexpr u32 k_ram_phys_end = 0x800000u;   // RAM and its mirrors
static constexpr u32 k_scratch_end = PSX_SCRATCH_PHYS + PSX_SCRATCH_SIZE;
static constexpr u32 k_rom_end = PSX_ROM_PHYS + PSX_ROM_SIZE;

static int s_ram_8mb_requested = 0;
static u32 s_bios_checksum = 0;
static u32* s_sr_ptr = nullptr;
// Set while a lockstep-recorded access is in progress (nested accesses made
// by devices are then not recorded again).
static int s_ls_op_active = 0;

// ---------------------------------------------------------------------------
// Little-endian helpers (host memory through memcpy only)

static inline u32 load_le(const u8* p, u32 width) {
    if (width == 4) {
        u32 v;
        std::memcpy(&v, p, 4);
        return v;
    }
    if (width == 2) {
        u16 v;
        std::memcpy(&v, p, 2);
        return v;
    }
    return p[0];
}

static inline void store_le(u8* p, u32 value, u32 width) {
    if (width == 4) {
        std::memcpy(p, &value, 4);
    } else if (width == 2) {
        u16 v = static_cast<u16>(value);
        std::memcpy(p, &v, 2);
    } else {
        p[0] = static_cast<u8>(value);
    }
}

static inline u32 ram_word(u32 phys) { return load_le(g_psx_ram + phys, 4); }
static inline u32 rom_word(u32 offset) { return load_le(bios_rom + offset, 4); }
static inline u32 width_ones(u32 width) { return width == 4 ? 0xFFFFFFFFu : width == 2 ? 0xFFFFu : 0xFFu; }

static inline bool dma_running() { return g_dma_exec_depth > 0; }

// The retail SCPH-1001 image, whose shell code some store guards recognise.
static constexpr u32 k_scph1001_crc = 0x37157331u;
static inline bool scph1001_active() { return psx_bios_image.crc32 == k_scph1001_crc; }

// ---------------------------------------------------------------------------
// Mod arenas

// Host bytes of an arena access that lies wholly below the arena's used
// size, or null when the access is not an arena access.
static u8* arena_bytes(u32 phys, u32 width) {
    if (phys >= PSX_MOD_GPU_DMA_BASE && phys < PSX_MOD_GPU_DMA_BASE + PSX_MOD_GPU_DMA_SIZE) {
        u32 used = mod_gpu_dma_memory_used;
        if (used > PSX_MOD_GPU_DMA_SIZE) return nullptr;
        u32 off = phys - PSX_MOD_GPU_DMA_BASE;
        return off + width <= used ? mod_gpu_dma_memory + off : nullptr;
    }
    if (phys >= PSX_MOD_MEMORY_BASE && phys < PSX_EXP1_END) {
        u32 used = mod_memory_used < PSX_MOD_MEMORY_SIZE ? mod_memory_used : PSX_MOD_MEMORY_SIZE;
        u32 off = phys - PSX_MOD_MEMORY_BASE;
        return off + width <= used ? mod_memory + off : nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Raw reads

// Everything above the RAM mirrors: arenas, expansion region, scratchpad,
// I/O window, ROM; anything else reads 0.
static u32 read_high(u32 phys, u32 width) {
    if (const u8* a = arena_bytes(phys, width)) return load_le(a, width);
    if (phys >= PSX_EXP1_PHYS && phys < PSX_EXP1_END) return width_ones(width);
    if (phys >= PSX_SCRATCH_PHYS && phys < k_scratch_end) return load_le(scratchpad + (phys - PSX_SCRATCH_PHYS), width);
    if (phys >= PSX_IO_PHYS && phys < PSX_IO_END) {
        if (width == 4) return mmio_read32(phys);
        if (width == 2) return mmio_read16(phys);
        return mmio_read8(phys);
    }
    if (phys >= PSX_ROM_PHYS && phys < k_rom_end) return load_le(bios_rom + (phys - PSX_ROM_PHYS), width);
    return 0;
}

static inline u32 raw_read(u32 addr, u32 width) {
    if (addr >= PSX_KSEG2_BASE) {
        if (width == 4 && addr == PSX_CACHE_CTRL_ADDR) return cache_ctrl;
        ++g_kseg2_ignored_reads;
        return 0;
    }
    u32 phys = addr & k_phys_mask;
    if (phys < k_ram_phys_end) {
        phys &= g_psx_ram_mask;
        u32 v = load_le(g_psx_ram + phys, width);
        if (width == 4 && g_ram_read_watch_active) debug_server_trace_ram_read_watch(phys, v);
        return v;
    }
    return read_high(phys, width);
}

u32 psx_read_word_raw(u32 addr) { return raw_read(addr, 4); }
u16 psx_read_half_raw(u32 addr) { return static_cast<u16>(raw_read(addr, 2)); }
u8 psx_read_byte_raw(u32 addr) { return static_cast<u8>(raw_read(addr, 1)); }

// ---------------------------------------------------------------------------
// Raw writes

// A store made while SR isolates the cache goes to the instruction-cache
// model (and, with the scratchpad enabled in cache-control, to the
// scratchpad), never to memory.
static void isolated_store(u32 addr, u32 value, u32 width) {
    if (g_ls_mode == 1) ls_shadow_record_unreplayable();
    psx_icache_isc_store(cache_ctrl, addr, value);
    if ((cache_ctrl & 0x81u) == 0x80u) {
        for (u32 k = 0; k < width; ++k) scratchpad[(addr + k) & 0x3FFu] = static_cast<u8>(value >> (8 * k));
    }
}

static inline bool cache_isolated() {
    return s_sr_ptr && (*s_sr_ptr & PSX_SR_ISOLATE_CACHE) && !dma_running() && g_host_store_depth == 0;
}

// Word stores to RAM words 0-0xF that the retail BIOS shell and kernel make
// after the game has started would clobber the game's low-memory data.
static bool store_guard_drops(u32 phys) {
    static const u32 k_zero_store_pcs[] = {0x80012434u, 0x800125ACu, 0xBFC04E90u,
                                           0xBFC04EF0u, 0xBFC05164u, 0xBFC0D634u};
    struct ShellSite { u32 pc, ram, rom; };
    static const ShellSite k_shell_sites[] = {
        {0x80056EB4u, 0x56EB4u, 0x3EEB4u},
        {0x800585E4u, 0x585E4u, 0x405E4u},
        {0x80058788u, 0x58788u, 0x40788u},
        {0x80059C50u, 0x59C50u, 0x41C50u},
    };
    if (!fntrace_is_game_started()) return false;
    u32 pc = g_debug_last_store_pc;
    bool scph = scph1001_active();
    if (pc == 0x00000F00u && scph && ram_word(0xF00u) == rom_word(0x10A00u)) return true;
    if (phys != 0) return false;
    for (u32 site : k_zero_store_pcs)
        if (pc == site) return true;
    if (!scph) return false;
    for (const ShellSite& s : k_shell_sites)
        if (pc == s.pc && ram_word(s.ram) == rom_word(s.rom)) return true;
    return false;
}

// With PSX_FERN_CARD_EVCB_PROTECT=1: the retail kernel's card handler at
// 0x1CE4 re-arms (0x2000) a memory-card event control block that has
// already fired; the store is dropped so the game sees the event.
static bool evcb_protect_drops(u32 phys, u32 value) {
    if (g_psx_evcb_protect < 0) g_psx_evcb_protect = host_env_on_if_one("PSX_FERN_CARD_EVCB_PROTECT") ? 1 : 0;
    if (!g_psx_evcb_protect) return false;
    if (value != 0x2000u || g_debug_last_store_pc != 0x00001CE4u) return false;
    if (phys < 4 || phys > 0x7FFFF7u) return false;
    if (!fntrace_is_game_started() || !scph1001_active()) return false;
    if (ram_word(0x1CE4u) != rom_word(0x117E4u)) return false;
    if (ram_word(phys) != 0x4000u || ram_word(phys - 4) != 0xF0000011u || ram_word(phys + 8) != 0x2000u) return false;
    u32 kind = ram_word(phys + 4);
    return kind == 0x4u || kind == 0x100u || kind == 0x200u || kind == 0x2000u || kind == 0x8000u;
}

// Everything above the RAM mirrors: arenas, expansion region (ignored),
// scratchpad, I/O window; anything else (ROM included) is ignored.
static void write_high(u32 phys, u32 value, u32 width) {
    if (u8* a = arena_bytes(phys, width)) {
        store_le(a, value, width);
        return;
    }
    if (phys >= PSX_EXP1_PHYS && phys < PSX_EXP1_END) return;
    if (phys >= PSX_SCRATCH_PHYS && phys < k_scratch_end) {
        if (dma_running() || g_host_store_depth > 0) pgxp_invalidate_word(phys);
        store_le(scratchpad + (phys - PSX_SCRATCH_PHYS), value, width);
        return;
    }
    if (phys >= PSX_IO_PHYS && phys < PSX_IO_END) {
        if (width == 4) mmio_write32(phys, value);
        else if (width == 2) mmio_write16(phys, static_cast<u16>(value));
        else mmio_write8(phys, static_cast<u8>(value));
    }
}

// Bookkeeping of every RAM store, then the store itself.
static inline void ram_store(u32 phys, u32 value, u32 width) {
    bool dma = dma_running();
    u32 pc = (dma && g_dma_initiator_pc) ? g_dma_initiator_pc : g_debug_last_store_pc;
    parity_trace_note_write(phys, width, pc);
    card_data_writes_check(phys, value, static_cast<int>(width));
    dirty_ram_mark_kernel_write(phys);
    text_guard_note_write(phys, value, width);
    overlay_watch_note_write(phys, width);
    if (dma || g_host_store_depth > 0) pgxp_invalidate_word(phys);
    store_le(g_psx_ram + phys, value, width);
}

static inline __attribute__((always_inline)) void raw_write_body(u32 addr, u32 value, u32 width) {
    ++g_guest_store_count;
    if (cache_isolated()) {
        isolated_store(addr, value, width);
        return;
    }
    if (width == 4 && addr == PSX_CACHE_CTRL_ADDR) {
        cache_ctrl = value;
        return;
    }
    if (addr >= PSX_KSEG2_BASE) {
        ++g_kseg2_ignored_writes;
        return;
    }
    u32 phys = psx_fold_phys(addr);
    if (width == 4 && phys <= 0xFu && store_guard_drops(phys)) return;
    if (phys >= k_ram_phys_end) {
        write_high(phys, value, width);
        return;
    }
    if (width == 4) {
        if (value == 0x2000u && g_psx_evcb_protect != 0 && evcb_protect_drops(phys, value)) return;
        if (phys == PSX_D44_PHYS) d44_note(ram_word(phys), value);
    }
    ram_store(phys, value, width);
}

// One copy of the raw write per width, so that every store path of a
// width runs the width's own code.
static __attribute__((noinline)) void raw_write_word(u32 addr, u32 value) { raw_write_body(addr, value, 4); }
static __attribute__((noinline)) void raw_write_half(u32 addr, u32 value) { raw_write_body(addr, value, 2); }
static __attribute__((noinline)) void raw_write_byte(u32 addr, u32 value) { raw_write_body(addr, value, 1); }

static inline void raw_write(u32 addr, u32 value, u32 width) {
    if (width == 4)
        raw_write_word(addr, value);
    else if (width == 2)
        raw_write_half(addr, value);
    else
        raw_write_byte(addr, value);
}

void psx_write_word_raw(u32 addr, u32 value) { raw_write(addr, value, 4); }
void psx_write_half_raw(u32 addr, u16 value) { raw_write(addr, value, 2); }
void psx_write_byte_raw(u32 addr, u8 value) { raw_write(addr, value, 1); }

void d44_note(u32 old_value, u32 new_value) {
    PsxD44Entry& e = g_d44_ring[g_d44_seq & 31u];
    e.seq = g_d44_seq;
    e.new_value = new_value;
    e.old_value = old_value;
    e.store_pc = g_debug_last_store_pc;
    e.dma_depth = g_dma_exec_depth;
    e.dma_channel = static_cast<u32>(g_dma_cur_ch);
    e.dma_madr = g_dma_cur_madr;
    e.dma_bcr = g_dma_cur_bcr;
    e.frame = psx_sched_frame_counter();
    ++g_d44_seq;
}

// ---------------------------------------------------------------------------
// Hooked accessors

static inline bool ls_record_allowed() { return !s_ls_op_active && g_ls_suppress_record <= 0 && !dma_running(); }

// Reads with lockstep and data-shard hooks. Data shards note every width:
// a capture that missed byte accesses would replay with the wrong data.
static u32 hooked_read_slow(u32 addr, u32 width) {
    if (g_ls_mode == 2) return ls_read_hook(addr, static_cast<int>(width), 0);
    if (g_ds_recording && !dma_running() && !psx_get_in_exception()) ds_note_read(addr, static_cast<int>(width));
    if (g_ls_mode == 1 && ls_record_allowed()) {
        s_ls_op_active = 1;
        u32 v = raw_read(addr, width);
        s_ls_op_active = 0;
        if (!psx_get_in_exception()) ls_read_hook(addr, static_cast<int>(width), v);
        return v;
    }
    return raw_read(addr, width);
}

static inline u32 hooked_read(u32 addr, u32 width) {
    if (g_ls_mode == 0 && !g_ds_recording) return raw_read(addr, width);
    return hooked_read_slow(addr, width);
}

static void hooked_write_slow(u32 addr, u32 value, u32 width) {
    if (g_overlay_flush_pending_cycles) g_overlay_flush_pending_cycles();
    if (g_psx_render_pass_active) {
        render_pass_store(addr, value, width);
        return;
    }
    if (g_ls_mode == 2) {
        ls_write_hook(addr, static_cast<int>(width), value);
        return;
    }
    if (g_ds_recording) {
        if (dma_running()) ds_note_dma_write();
        else if (!psx_get_in_exception()) ds_note_write(addr, static_cast<int>(width));
    }
    if (g_ls_mode == 1 && ls_record_allowed()) {
        if (!psx_get_in_exception()) ls_write_hook(addr, static_cast<int>(width), value);
        s_ls_op_active = 1;
        raw_write(addr, value, width);
        s_ls_op_active = 0;
        return;
    }
    raw_write(addr, value, width);
}

static inline void hooked_write(u32 addr, u32 value, u32 width) {
    if (!g_overlay_flush_pending_cycles && !g_psx_render_pass_active && g_ls_mode == 0 && !g_ds_recording) {
        raw_write(addr, value, width);
        return;
    }
    hooked_write_slow(addr, value, width);
}

u32 psx_read_word(u32 addr) { return hooked_read(addr, 4); }
u16 psx_read_half(u32 addr) { return static_cast<u16>(hooked_read(addr, 2)); }
u8 psx_read_byte(u32 addr) { return static_cast<u8>(hooked_read(addr, 1)); }
void psx_write_word(u32 addr, u32 value) { hooked_write(addr, value, 4); }
void psx_write_half(u32 addr, u16 value) { hooked_write(addr, value, 2); }
void psx_write_byte(u32 addr, u8 value) { hooked_write(addr, value, 1); }

u32 psx_guest_read_word(u32 addr) { return hooked_read(addr, 4); }
u16 psx_guest_read_half(u32 addr) { return static_cast<u16>(hooked_read(addr, 2)); }
u8 psx_guest_read_byte(u32 addr) { return static_cast<u8>(hooked_read(addr, 1)); }

static void host_write(u32 addr, u32 value, u32 width) {
    ++g_host_store_depth;
    hooked_write(addr, value, width);
    --g_host_store_depth;
}
void psx_host_write_word(u32 addr, u32 value) { host_write(addr, value, 4); }
void psx_host_write_half(u32 addr, u16 value) { host_write(addr, value, 2); }
void psx_host_write_byte(u32 addr, u8 value) { host_write(addr, value, 1); }

u32 psx_slot_read_word(u32 addr) { return hooked_read(addr, 4); }
void psx_slot_write_word(u32 addr, u32 value) { hooked_write(addr, value, 4); }
u32 psx_slot_read_half(u32 addr) { return hooked_read(addr, 2); }
void psx_slot_write_half(u32 addr, u32 value) { hooked_write(addr, value & 0xFFFFu, 2); }
u32 psx_slot_read_byte(u32 addr) { return hooked_read(addr, 1); }
void psx_slot_write_byte(u32 addr, u32 value) { hooked_write(addr, value & 0xFFu, 1); }

void psx_install_accessors(CPUState* cpu) {
    cpu->read_word = psx_slot_read_word;
    cpu->write_word = psx_slot_write_word;
    cpu->read_half = psx_slot_read_half;
    cpu->write_half = psx_slot_write_half;
    cpu->read_byte = psx_slot_read_byte;
    cpu->write_byte = psx_slot_write_byte;
}

// ---------------------------------------------------------------------------
// Diagnostics and small services

int psx_peek_word(u32 addr, u32* out) {
    if (addr >= PSX_KSEG2_BASE || (addr & 3u)) return 0;
    u32 phys = psx_fold_phys(addr);
    const u8* src = nullptr;
    if (phys < k_ram_phys_end) {
        if (phys + 4 <= g_psx_ram_size) src = g_psx_ram + phys;
    } else if (phys >= PSX_SCRATCH_PHYS && phys <= k_scratch_end - 4) {
        src = scratchpad + (phys - PSX_SCRATCH_PHYS);
    } else if (phys >= PSX_ROM_PHYS && phys <= k_rom_end - 4) {
        src = bios_rom + (phys - PSX_ROM_PHYS);
    }
    if (!src) return 0;
    if (out) *out = load_le(src, 4);
    return 1;
}

u8* memory_get_ram_ptr() { return g_psx_ram; }
u8* memory_get_scratchpad_ptr() { return scratchpad; }
u32 memory_get_ram_bytes() { return g_psx_ram_size; }
int psx_ram_8mb_active() { return g_psx_ram_size > k_ram_2mb; }
u32 memory_get_bios_checksum() { return s_bios_checksum; }
void memory_set_sr_ptr(u32* sr) { s_sr_ptr = sr; }
u32 memory_get_sr() { return s_sr_ptr ? *s_sr_ptr : 0; }
void memory_clear_low_boot_scratch() { std::memset(g_psx_ram, 0, 16); }

int psx_mod_set_main_ram_8mb(int on) {
    s_ram_8mb_requested = on ? 1 : 0;
    return 1;
}
void psx_ram_reset_size_request() { s_ram_8mb_requested = 0; }
void psx_ram_apply_size_request() {
    g_psx_ram_size = s_ram_8mb_requested ? k_ram_8mb : k_ram_2mb;
    g_psx_ram_mask = g_psx_ram_size - 1;
}

// ---------------------------------------------------------------------------
// Start-up

void psx_mem_zero(void* p, size_t n) {
    constexpr uintptr_t k_page = 4096;
    constexpr size_t k_worth = 16 * k_page;  // below this a plain clear is cheaper
    u8* const b = static_cast<u8*>(p);
    const uintptr_t lo = (reinterpret_cast<uintptr_t>(b) + k_page - 1) & ~(k_page - 1);
    const uintptr_t hi = (reinterpret_cast<uintptr_t>(b) + n) & ~(k_page - 1);
    // The arrays cleared here are zero-initialised statics or anonymous
    // memory: a dropped private page reads as zeros.
    if (n < k_worth || hi <= lo ||
        madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_DONTNEED) != 0) {
        std::memset(b, 0, n);
        return;
    }
    std::memset(b, 0, lo - reinterpret_cast<uintptr_t>(b));
    std::memset(reinterpret_cast<u8*>(hi), 0, reinterpret_cast<uintptr_t>(b) + n - hi);
}

static void memory_reset_state() {
    psx_ram_apply_size_request();
    psx_mem_zero(s_ram, sizeof s_ram);
    std::memset(scratchpad, 0, sizeof scratchpad);
    mmio_reset();
    code_integrity_reset_all();
    psx_kernel_bless_reset_for_boot();
    cache_ctrl = 0;
    g_guest_store_count = 0;
    g_kseg2_ignored_reads = 0;
    g_kseg2_ignored_writes = 0;
    g_host_store_depth = 0;
    s_ls_op_active = 0;
    std::memset(g_d44_ring, 0, sizeof g_d44_ring);
    g_d44_seq = 0;
}

static void bios_checksum_update() {
    u32 sum = 0;
    for (u32 off = 0; off < PSX_ROM_SIZE; off += 4) sum += rom_word(off);
    s_bios_checksum = sum;
}

void memory_init(const char* bios_path) {
    memory_reset_state();
    std::FILE* f = bios_path ? std::fopen(bios_path, "rb") : nullptr;
    if (!f) {
        std::fprintf(stderr, "FATAL: cannot open BIOS file: %s\n", bios_path ? bios_path : "(null)");
        std::exit(1);
    }
    std::memset(bios_rom, 0, sizeof bios_rom);
    std::size_t got = std::fread(bios_rom, 1, PSX_ROM_SIZE, f);
    std::fclose(f);
    if (got < PSX_ROM_SIZE) {
        std::fprintf(stderr, "FATAL: BIOS file %s is %zu bytes (expected %d)\n", bios_path, got,
                     static_cast<int>(PSX_ROM_SIZE));
        std::exit(1);
    }
    bios_checksum_update();
}

int memory_init_with_rom(const u8* rom, u32 size) {
    if (!rom || size != PSX_ROM_SIZE) return 0;
    memory_reset_state();
    std::memset(bios_rom, 0, sizeof bios_rom);
    std::memcpy(bios_rom, rom, PSX_ROM_SIZE);
    bios_checksum_update();
    return 1;
}

// ---------------------------------------------------------------------------
// Timed loads

int psx_load_delay_enabled() {
    if (g_psx_load_delay < 0) g_psx_load_delay = host_env_on_unless_zero("PSX_LOAD_DELAY") ? 1 : 0;
    return g_psx_load_delay;
}

static inline int mmio_wait_enabled() {
    if (g_psx_mmio_wait < 0) g_psx_mmio_wait = host_env_on_unless_zero("PSX_MMIO_WAIT") ? 1 : 0;
    return g_psx_mmio_wait;
}

static inline int poll_proof_cycles() {
    if (g_psx_poll_proof < 0) {
        long long v = host_env_int("PSX_POLL_PROOF", 0);
        g_psx_poll_proof = (v > 0 && v <= 0x7FFFFFFF) ? static_cast<int>(v) : 0;
    }
    return g_psx_poll_proof;
}

static inline bool in_range(u32 phys, u32 lo, u32 hi_incl) { return phys >= lo && phys <= hi_incl; }

// Wait states of a load by region (cycles beyond the base access time).
static u32 region_wait(u32 phys, u32 width) {
    if (phys < k_ram_phys_end) return 3;
    if (phys < PSX_IO_PHYS || phys > 0x1F802FFFu) return 0;
    if (!mmio_wait_enabled()) return 0;
    if (in_range(phys, 0x1F801C00u, 0x1F801FFFu)) return width == 4 ? 36 : 16;
    if (in_range(phys, 0x1F801800u, 0x1F80180Fu)) return 6 * width;
    if (in_range(phys, 0x1F801000u, 0x1F801023u) || in_range(phys, 0x1F801040u, 0x1F80105Fu) ||
        in_range(phys, 0x1F801070u, 0x1F801077u) || in_range(phys, 0x1F801080u, 0x1F8010FFu) ||
        in_range(phys, 0x1F801100u, 0x1F80113Fu) || in_range(phys, 0x1F801810u, 0x1F801817u) ||
        in_range(phys, 0x1F801820u, 0x1F801827u))
        return 1;
    return 0;
}

void psx_cyc_readmem(CPUState* cpu, u32 phys, u32 width, u32 base, u32 dest) {
    // A new load ends the running shadow.
    cpu->ld_countdown[cpu->ld_current & 0x1Fu] = 0;
    cpu->ld_current = 0;
    if ((phys & 0x1FFFFC00u) == PSX_SCRATCH_PHYS) {
        cpu->ld_latency = 0;
        cpu->ld_pending = static_cast<u8>(dest);
        return;
    }
    u32 wait = region_wait(phys, width);
    cpu->ld_latency = base + wait;
    u32 charge = base + wait + (cpu->ld_last == PSX_LD_NONE ? 2u : 0u);
    psx_cyc_charge_g(charge);
    cpu->ld_pending = static_cast<u8>(dest);
}

// Extra cycles per RAM load (PSX_POLL_PROOF) that make tight guest polling
// loops advance time faster.
static void poll_proof_charge(u32 n) {
    if (g_psx_gcs_recip_q16 != 0x10000u) {
        psx_cpu_charge_g(n);
    } else if (!g_event_step_conservative && g_psx_cycle_fast_limit && psx_cycle_count + n <= g_psx_cycle_fast_limit) {
        psx_cycle_count += n;
    } else {
        psx_cyc_charge_g(n);
    }
}

void psx_cyc_load_timing(CPUState* cpu, u32 addr, u32 width, u32 dest, u32 srcmask) {
    if (!psx_load_delay_enabled()) return;
    // The instruction's own cycle: absorbed by the shadow's countdown or charged.
    u8& shadow = cpu->ld_countdown[cpu->ld_current & 0x1Fu];
    if (shadow) --shadow;
    else psx_cyc_charge_g(1);
    // The source registers' countdowns (r0 excluded), one set bit at a time.
    for (u32 m = srcmask & ~1u; m != 0; m &= m - 1u) cpu->ld_countdown[__builtin_ctz(m)] = 0;
    // Commit the pending load; one into the same destination is dropped
    // (its latency lands in the r0 slot).
    u32 p = cpu->ld_pending <= PSX_LD_NONE ? cpu->ld_pending : PSX_LD_NONE;
    if (p != PSX_LD_NONE && p == dest) p = 0;
    cpu->ld_countdown[p] = static_cast<u8>(cpu->ld_latency);
    cpu->ld_last = static_cast<u8>(p);
    cpu->ld_current = static_cast<u8>(cpu->ld_current | (p & 0x1Fu));
    cpu->ld_pending = PSX_LD_NONE;
    u32 phys = addr & k_phys_mask;
    psx_cyc_readmem(cpu, phys, width, 2, dest);
    if (phys < k_ram_phys_end && !g_ls_replay_active) {
        int extra = poll_proof_cycles();
        if (extra > 0) poll_proof_charge(static_cast<u32>(extra));
    }
}

u32 psx_cyc_load_word_slow(CPUState* cpu, u32 addr, u32 dest, u32 srcmask) {
    psx_cyc_load_timing(cpu, addr, 4, dest, srcmask);
    return psx_read_word(addr);
}

u16 psx_cyc_load_half_slow(CPUState* cpu, u32 addr, u32 dest, u32 srcmask) {
    psx_cyc_load_timing(cpu, addr, 2, dest, srcmask);
    return psx_read_half(addr);
}

void psx_cyc_load_word_timing_only(CPUState* cpu, u32 addr, u32 dest, u32 srcmask) {
    psx_cyc_load_timing(cpu, addr, 4, dest, srcmask);
}

// True when no hook can be interested in a direct RAM read at addr.
static inline bool direct_ram_ok(u32 addr) {
    return g_ls_mode == 0 && !g_ls_replay_active && !g_ds_recording && !g_ram_read_watch_active && !dma_running() &&
           addr < PSX_KSEG2_BASE && (addr & k_phys_mask) < k_ram_phys_end;
}

u8 psx_cyc_load_byte(CPUState* cpu, u32 addr, u32 dest, u32 srcmask) {
    psx_cyc_load_timing(cpu, addr, 1, dest, srcmask);
    if (direct_ram_ok(addr)) return g_psx_ram[addr & k_phys_mask & g_psx_ram_mask];
    return psx_read_byte(addr);
}

u32 psx_cyc_lwc2_read(CPUState* cpu, u32 addr) {
    psx_cyc_readmem(cpu, addr & k_phys_mask, 4, 1, PSX_LD_NONE);
    if (direct_ram_ok(addr)) {
        u32 off = addr & k_phys_mask & g_psx_ram_mask;
        if (off + 3 <= g_psx_ram_mask) return ram_word(off);
    }
    return psx_read_word(addr);
}

// ---------------------------------------------------------------------------
// Guest console

static constexpr u32 k_tty_ring_size = 65536;
static constexpr u32 k_tty_line_max = 256;
static u8 s_guest_tty_ring[k_tty_ring_size];
static u64 s_guest_tty_total = 0;
static char s_guest_tty_line[k_tty_line_max + 1];
static u32 s_guest_tty_line_len = 0;

static void tty_flush_line() {
    s_guest_tty_line[s_guest_tty_line_len] = '\0';
    std::fprintf(stderr, "tty: %s\n", s_guest_tty_line);
    s_guest_tty_line_len = 0;
}

void psx_guest_tty_putchar(u8 ch) {
    s_guest_tty_ring[s_guest_tty_total % k_tty_ring_size] = ch;
    ++s_guest_tty_total;
    if (ch == '\n') {
        tty_flush_line();
        return;
    }
    if (s_guest_tty_line_len >= k_tty_line_max) tty_flush_line();
    if (ch == '\r') return;
    s_guest_tty_line[s_guest_tty_line_len++] = static_cast<char>(ch);
}

u64 psx_guest_tty_snapshot(u8* buf, u64 len, u64* total) {
    if (total) *total = s_guest_tty_total;
    if (!buf) return 0;
    u64 n = len;
    if (n > s_guest_tty_total) n = s_guest_tty_total;
    if (n > k_tty_ring_size) n = k_tty_ring_size;
    u64 start = s_guest_tty_total - n;
    for (u64 i = 0; i < n; ++i) buf[i] = s_guest_tty_ring[(start + i) % k_tty_ring_size];
    return n;
}

void psx_guest_tty_reset() {
    s_guest_tty_total = 0;
    s_guest_tty_line_len = 0;
}
