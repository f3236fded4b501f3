// Guest memory map: RAM, scratchpad, BIOS ROM, mod arenas, MMIO and the
// cache-control register, with the raw, hooked and timed accessors.
#pragma once
#include <cstddef>

#include "runtime/core/cpu_state.h"

// Host arrays are padded past their guest size so that a word or half
// access at the very end never touches host memory beyond them.
constexpr u32 PSX_RAM_ALLOC = 0x800000;
constexpr u32 PSX_SCRATCH_SIZE = 0x400;
constexpr u32 PSX_ROM_SIZE = 0x80000;
constexpr u32 PSX_MEM_PAD = 16;

extern u8* g_psx_ram;          // main RAM (8 MiB allocated)
extern u32 g_psx_ram_size;     // 0x200000 or 0x800000
extern u32 g_psx_ram_mask;     // 0x1FFFFF or 0x7FFFFF
extern u8 scratchpad[PSX_SCRATCH_SIZE + PSX_MEM_PAD];
extern u8 bios_rom[PSX_ROM_SIZE + PSX_MEM_PAD];
extern u32 cache_ctrl;
extern u64 g_guest_store_count;
extern u64 g_kseg2_ignored_reads;
extern u64 g_kseg2_ignored_writes;
extern int g_host_store_depth;
extern u32 g_debug_last_store_pc;

// Guest addresses the map treats specially.
constexpr u32 PSX_KSEG2_BASE = 0xC0000000u;
constexpr u32 PSX_CACHE_CTRL_ADDR = 0xFFFE0130u;
constexpr u32 PSX_SCRATCH_PHYS = 0x1F800000u;
constexpr u32 PSX_ROM_PHYS = 0x1FC00000u;
constexpr u32 PSX_EXP1_PHYS = 0x1F000000u;   // expansion region 1 (reads all ones)
constexpr u32 PSX_EXP1_END = 0x1F800000u;
constexpr u32 PSX_IO_PHYS = 0x1F801000u;     // MMIO window 0x1F801000-0x1F803FFF
constexpr u32 PSX_IO_END = 0x1F804000u;
// SR bit 16: stores go to the isolated cache, not to memory.
constexpr u32 PSX_SR_ISOLATE_CACHE = 0x10000u;

// Write trace of the game word at RAM 0x79D44 (32-entry ring).
constexpr u32 PSX_D44_PHYS = 0x79D44u;
struct PsxD44Entry {
    u64 seq;
    u32 new_value, old_value, store_pc;
    i32 dma_depth;
    u32 dma_channel, dma_madr, dma_bcr, frame;
};
extern PsxD44Entry g_d44_ring[32];
extern u64 g_d44_seq;
void d44_note(u32 old_value, u32 new_value);

// Folds a guest address to its physical address (RAM mirrors folded).
inline u32 psx_fold_phys(u32 addr) {
    u32 phys = addr & 0x1FFFFFFFu;
    return phys < 0x800000u ? (phys & g_psx_ram_mask) : phys;
}

// Raw accessors (decode only).
u32 psx_read_word_raw(u32 addr);
u16 psx_read_half_raw(u32 addr);
u8 psx_read_byte_raw(u32 addr);
void psx_write_word_raw(u32 addr, u32 value);
void psx_write_half_raw(u32 addr, u16 value);
void psx_write_byte_raw(u32 addr, u8 value);

// Hooked accessors: what guest code reads and writes through.
u32 psx_read_word(u32 addr);
u16 psx_read_half(u32 addr);
u8 psx_read_byte(u32 addr);
void psx_write_word(u32 addr, u32 value);
void psx_write_half(u32 addr, u16 value);
void psx_write_byte(u32 addr, u8 value);
u32 psx_guest_read_word(u32 addr);
u16 psx_guest_read_half(u32 addr);
u8 psx_guest_read_byte(u32 addr);
// Host writes into guest memory (mods, debug server, BIOS helpers).
void psx_host_write_word(u32 addr, u32 value);
void psx_host_write_half(u32 addr, u16 value);
void psx_host_write_byte(u32 addr, u8 value);
// The accessors in the shape of the CPUState slots.
u32 psx_slot_read_word(u32 addr);
void psx_slot_write_word(u32 addr, u32 value);
u32 psx_slot_read_half(u32 addr);
void psx_slot_write_half(u32 addr, u32 value);
u32 psx_slot_read_byte(u32 addr);
void psx_slot_write_byte(u32 addr, u32 value);
void psx_install_accessors(CPUState* cpu);

// Side-effect-free read for diagnostics; null out only tests readability.
int psx_peek_word(u32 addr, u32* out);

u8* memory_get_ram_ptr();
u8* memory_get_scratchpad_ptr();
u32 memory_get_ram_bytes();
int psx_ram_8mb_active();
u32 memory_get_bios_checksum();
void memory_set_sr_ptr(u32* sr);
u32 memory_get_sr();
void memory_clear_low_boot_scratch();
int psx_mod_set_main_ram_8mb(int on);
void psx_ram_reset_size_request();
void psx_ram_apply_size_request();
// Creates the memory and loads the BIOS ROM; exits with a FATAL message
// when the file is missing or short.
void memory_init(const char* bios_path);
// The same with a ROM image already in memory (tests); returns 0 when the
// image is not exactly 512 KiB.
int memory_init_with_rom(const u8* rom, u32 size);
// Clears n bytes at p. Whole pages inside the range are handed back to the
// system, which gives zero pages again when they are next touched, so that
// clearing the large start-up tables costs nothing for pages never used.
void psx_mem_zero(void* p, size_t n);

// Timed loads (compiled code and the interpreter).
u32 psx_cyc_load_word_slow(CPUState* cpu, u32 addr, u32 dest, u32 srcmask);
u16 psx_cyc_load_half_slow(CPUState* cpu, u32 addr, u32 dest, u32 srcmask);
void psx_cyc_load_word_timing_only(CPUState* cpu, u32 addr, u32 dest, u32 srcmask);
u8 psx_cyc_load_byte(CPUState* cpu, u32 addr, u32 dest, u32 srcmask);
u32 psx_cyc_lwc2_read(CPUState* cpu, u32 addr);
void psx_cyc_load_timing(CPUState* cpu, u32 addr, u32 width, u32 dest, u32 srcmask);
void psx_cyc_readmem(CPUState* cpu, u32 phys, u32 width, u32 base, u32 dest);
int psx_load_delay_enabled();
// Cached environment switches of the load timing (-1 until first read).
extern int g_psx_load_delay;   // PSX_LOAD_DELAY: 0 or 1 (default 1)
extern int g_psx_mmio_wait;    // PSX_MMIO_WAIT: 0 or 1 (default 1)
extern int g_psx_poll_proof;   // PSX_POLL_PROOF: extra cycles per RAM load (default 0)
extern int g_psx_evcb_protect; // PSX_FERN_CARD_EVCB_PROTECT: 0 or 1 (default 0)

// Guest console.
void psx_guest_tty_putchar(u8 ch);
u64 psx_guest_tty_snapshot(u8* buf, u64 len, u64* total);
void psx_guest_tty_reset();
