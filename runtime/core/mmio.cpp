// Routing of guest accesses to the I/O window 0x1F801000-0x1F803FFF: brings
// the devices up to the current cycle, then hands each access to its
// device by address and width, merging partial writes where a device only
// takes whole registers. Keeps the registers that belong to no device:
// memory control, the RAM-size register, I_STAT and I_MASK.
#include "runtime/core/mmio.h"

#include <cstring>

#include "diagnostics/diag_services.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/gpu/gpu.h"

u32 mem_ctrl[16];
u32 ram_size_reg = 0;
u32 i_stat = 0;
u32 i_mask = 0;
u64 g_mmio_access_count = 0;
u64 g_shadow_mmio_hits = 0;
u32 g_shadow_mmio_watch = 0;
u64 g_io_openbus_reads = 0;
u64 g_io_openbus_writes = 0;
u64 g_vblank_ack_count = 0;

static constexpr u32 k_imask_trace_size = 4096;
static ImaskTraceEntry imask_trace[k_imask_trace_size];
static int imask_trace_idx = 0;
static u32 imask_trace_count = 0;
static u32 imask_bit7_set_count = 0;
static u32 imask_bit7_clear_count = 0;

static constexpr u32 k_irq_bits = 0x7FFu;       // I_STAT / I_MASK bits in use
static constexpr u32 k_irq_vblank = 0x1u;

// Register addresses and device ranges (inclusive bounds).
static constexpr u32 k_memctrl_lo = 0x1F801000u, k_memctrl_hi = 0x1F80103Fu;
static constexpr u32 k_sio_lo = 0x1F801040u, k_sio_hi = 0x1F80105Fu;
static constexpr u32 k_sio_byte_read_hi = 0x1F80104Fu;
static constexpr u32 k_ramsize = 0x1F801060u;
static constexpr u32 k_istat = 0x1F801070u;
static constexpr u32 k_imask = 0x1F801074u;
static constexpr u32 k_dma_lo = 0x1F801080u, k_dma_hi = 0x1F8010FFu;
static constexpr u32 k_timers_lo = 0x1F801100u, k_timers_hi = 0x1F80112Fu;
static constexpr u32 k_cdrom_lo = 0x1F801800u, k_cdrom_hi = 0x1F801803u;
static constexpr u32 k_gp0 = 0x1F801810u;   // GP0 write, GPUREAD read
static constexpr u32 k_gp1 = 0x1F801814u;   // GP1 write, GPUSTAT read
static constexpr u32 k_mdec_lo = 0x1F801820u, k_mdec_hi = 0x1F801827u;
static constexpr u32 k_mdec_cmd = 0x1F801820u, k_mdec_ctrl = 0x1F801824u;
static constexpr u32 k_spu_lo = 0x1F801C00u, k_spu_hi = 0x1F801FFFu;
static constexpr u32 k_exp2_lo = 0x1F802000u, k_exp2_hi = 0x1F802FFFu;

// The retail shell's GP0 copy loop (SCPH-1001): its store pc and the RAM
// word there that still equals its ROM copy while the shell is resident.
static constexpr u32 k_scph1001_crc = 0x37157331u;
static constexpr u32 k_shell_gp0_pc = 0x80050B1Cu;
static constexpr u32 k_shell_gp0_ram = 0x50B1Cu;
static constexpr u32 k_shell_gp0_rom = 0x38B1Cu;

static inline bool in(u32 phys, u32 lo, u32 hi) { return phys >= lo && phys <= hi; }

// The byte or half of a 32-bit register at phys, little-endian.
static inline u32 sub16(u32 reg, u32 phys) { return (reg >> (8 * (phys & 2u))) & 0xFFFFu; }
static inline u32 sub8(u32 reg, u32 phys) { return (reg >> (8 * (phys & 3u))) & 0xFFu; }
static inline u32 merge16(u32 reg, u32 phys, u32 value) {
    u32 s = 8 * (phys & 2u);
    return (reg & ~(0xFFFFu << s)) | ((value & 0xFFFFu) << s);
}
static inline u32 merge8(u32 reg, u32 phys, u32 value) {
    u32 s = 8 * (phys & 3u);
    return (reg & ~(0xFFu << s)) | ((value & 0xFFu) << s);
}
static inline u32& memctrl_reg(u32 phys) { return mem_ctrl[(phys - k_memctrl_lo) >> 2]; }

static inline u32 openbus_read() {
    ++g_io_openbus_reads;
    return 0;
}
static inline void openbus_write() { ++g_io_openbus_writes; }

// I_STAT as the guest reads it: the serial port first raises what is due.
static u32 istat_read() {
    if (!g_psx_render_pass_active) sio_tick(0);
    return i_stat;
}

// Writing I_STAT acknowledges: a 0 bit inside the written window clears
// that request; bits outside the window and above bit 10 stay.
static void istat_ack(u32 written, u32 window) {
    u32 old = i_stat;
    i_stat &= written | ~window | ~k_irq_bits;
    if ((old & k_irq_vblank) && !(i_stat & k_irq_vblank)) ++g_vblank_ack_count;
    psx_irq_refresh_cause_ip2();
}

// Every access brings the devices to the current cycle and is counted.
static inline void access_begin() {
    psx_devices_mmio_sync();
    ++g_mmio_access_count;
    g_shadow_mmio_hits += g_shadow_mmio_watch;
}

// ---------------------------------------------------------------------------
// Reads

static u32 route_read32(u32 phys) {
    if (in(phys, k_memctrl_lo, k_memctrl_hi)) return memctrl_reg(phys);
    if (phys == k_ramsize) return ram_size_reg;
    if (in(phys, k_sio_lo, k_sio_hi)) return sio_read(phys);
    if (phys == k_istat) return istat_read();
    if (phys == k_imask) return i_mask;
    if (in(phys, k_dma_lo, k_dma_hi)) return dma_read(phys);
    if (in(phys, k_timers_lo, k_timers_hi)) return timers_read(phys);
    if (in(phys, k_cdrom_lo, k_cdrom_hi)) return cdrom_read(phys);
    if (phys == k_gp1) return gpu_read_gpustat();
    if (phys == k_gp0) return gpu_read_gpuread();
    if (phys == k_mdec_cmd || phys == k_mdec_ctrl) return mdec_read(phys);
    if (in(phys, k_spu_lo, k_spu_hi)) return spu_read(phys);
    if (in(phys, k_exp2_lo, k_exp2_hi)) return 0;
    return openbus_read();
}

static u32 route_read16(u32 phys) {
    if (in(phys, k_memctrl_lo, k_memctrl_hi)) return sub16(memctrl_reg(phys), phys);
    if (in(phys, k_ramsize, k_ramsize + 3)) return sub16(ram_size_reg, phys);
    if (in(phys, k_sio_lo, k_sio_hi)) return sio_read(phys) & 0xFFFFu;
    if (in(phys, k_istat, k_istat + 2)) return sub16(istat_read(), phys);
    if (in(phys, k_imask, k_imask + 2)) return sub16(i_mask, phys);
    if (in(phys, k_dma_lo, k_dma_hi)) return sub16(dma_read(phys & 0x1F8010FCu), phys);
    if (in(phys, k_timers_lo, k_timers_hi)) return timers_read(phys) & 0xFFFFu;
    if (in(phys, k_mdec_lo, k_mdec_hi)) return sub16(mdec_read(phys & 0x1F801824u), phys);
    if (in(phys, k_spu_lo, k_spu_hi)) return spu_read(phys);
    return openbus_read();
}

static u32 route_read8(u32 phys) {
    if (in(phys, k_memctrl_lo, k_memctrl_hi)) return sub8(memctrl_reg(phys), phys);
    if (in(phys, k_ramsize, k_ramsize + 3)) return sub8(ram_size_reg, phys);
    if (in(phys, k_sio_lo, k_sio_byte_read_hi)) return sio_read(phys & 0x1F803FFCu) & 0xFFu;
    if (in(phys, k_istat, k_istat + 3)) return sub8(istat_read(), phys);
    if (in(phys, k_imask, k_imask + 3)) return sub8(i_mask, phys);
    if (in(phys, k_dma_lo, k_dma_hi)) return sub8(dma_read(phys & 0x1F8010FCu), phys);
    if (in(phys, k_cdrom_lo, k_cdrom_hi)) return cdrom_read(phys) & 0xFFu;
    if (in(phys, k_mdec_lo, k_mdec_hi)) return sub8(mdec_read(phys & 0x1F801824u), phys);
    if (in(phys, k_exp2_lo, k_exp2_hi)) return 0;
    return openbus_read();
}

u32 mmio_read32(u32 phys) {
    if (g_psx_render_pass_active && !render_pass_mmio_read_allowed(phys, 4)) return 0;
    access_begin();
    u32 v = route_read32(phys);
    debug_server_trace_mmio_read(phys, v, 4);
    return v;
}

u16 mmio_read16(u32 phys) {
    if (g_psx_render_pass_active && !render_pass_mmio_read_allowed(phys, 2)) return 0;
    access_begin();
    u32 v = route_read16(phys);
    debug_server_trace_mmio_read(phys, v, 2);
    return static_cast<u16>(v);
}

u8 mmio_read8(u32 phys) {
    if (g_psx_render_pass_active && !render_pass_mmio_read_allowed(phys, 1)) return 0;
    access_begin();
    u32 v = route_read8(phys);
    debug_server_trace_mmio_read(phys, v, 1);
    return static_cast<u8>(v);
}

// ---------------------------------------------------------------------------
// Writes

// GP0 words carry their source: the MMIO port, or, for the retail shell's
// copy loop, the packet it copies from (a0 - 4).
static void gp0_write(u32 value) {
    u32 source = k_gp0;
    if (debug_cpu_ptr && g_debug_last_store_pc == k_shell_gp0_pc && psx_bios_image.crc32 == k_scph1001_crc) {
        u32 ram, rom;
        std::memcpy(&ram, g_psx_ram + k_shell_gp0_ram, 4);
        std::memcpy(&rom, bios_rom + k_shell_gp0_rom, 4);
        if (ram == rom) source = psx_gpu_packet_key(debug_cpu_ptr->gpr[PSX_REG_A0] - 4u);
    }
    gpu_set_gp0_source(source);
    gpu_write_gp0(value);
}

static void route_write32(u32 phys, u32 value) {
    if (in(phys, k_memctrl_lo, k_memctrl_hi)) memctrl_reg(phys) = value;
    else if (in(phys, k_sio_lo, k_sio_hi)) sio_write(phys, value);
    else if (phys == k_ramsize) ram_size_reg = value;
    else if (phys == k_istat) istat_ack(value, 0xFFFFFFFFu);
    else if (phys == k_imask) interrupt_write_mask_masked(value, 0xFFFFFFFFu, 32);
    else if (in(phys, k_dma_lo, k_dma_hi)) dma_write(phys, value);
    else if (in(phys, k_timers_lo, k_timers_hi)) timers_write(phys, value);
    else if (in(phys, k_cdrom_lo, k_cdrom_hi)) cdrom_write(phys, value);
    else if (phys == k_gp0) gp0_write(value);
    else if (phys == k_gp1) gpu_write_gp1(value);
    else if (phys == k_mdec_cmd || phys == k_mdec_ctrl) mdec_write(phys, value);
    else if (in(phys, k_spu_lo, k_spu_hi)) spu_write(phys, static_cast<u16>(value));
    else if (in(phys, k_exp2_lo, k_exp2_hi)) return;
    else openbus_write();
}

static void route_write16(u32 phys, u32 value) {
    u32 s = 8 * (phys & 2u);
    if (in(phys, k_memctrl_lo, k_memctrl_hi)) memctrl_reg(phys) = merge16(memctrl_reg(phys), phys, value);
    else if (in(phys, k_sio_lo, k_sio_hi)) sio_write(phys, value);
    else if (in(phys, k_ramsize, k_ramsize + 3)) ram_size_reg = merge16(ram_size_reg, phys, value);
    else if (in(phys, k_istat, k_istat + 2)) istat_ack(value << s, 0xFFFFu << s);
    else if (in(phys, k_imask, k_imask + 2)) interrupt_write_mask_masked(value << s, 0xFFFFu << s, 16);
    else if (in(phys, k_dma_lo, k_dma_hi)) dma_write_masked(phys & 0x1F8010FCu, value << s, 0xFFFFu << s);
    else if (in(phys, k_timers_lo, k_timers_hi)) timers_write(phys, value);
    else if (in(phys, k_mdec_lo, k_mdec_hi)) {
        u32 reg = phys & 0x1F801824u;
        mdec_write(reg, merge16(mdec_read(reg), phys, value));
    } else if (in(phys, k_spu_lo, k_spu_hi)) spu_write(phys, static_cast<u16>(value));
    else openbus_write();
}

static void route_write8(u32 phys, u32 value) {
    u32 s = 8 * (phys & 3u);
    if (in(phys, k_memctrl_lo, k_memctrl_hi)) memctrl_reg(phys) = merge8(memctrl_reg(phys), phys, value);
    else if (in(phys, k_sio_lo, k_sio_hi)) sio_write(phys & 0x1F80105Cu, value);
    else if (in(phys, k_ramsize, k_ramsize + 3)) ram_size_reg = merge8(ram_size_reg, phys, value);
    else if (in(phys, k_istat, k_istat + 3)) istat_ack(value << s, 0xFFu << s);
    else if (in(phys, k_imask, k_imask + 3)) interrupt_write_mask_masked(value << s, 0xFFu << s, 8);
    else if (in(phys, k_dma_lo, k_dma_hi)) dma_write_masked(phys & 0x1F8010FCu, value << s, 0xFFu << s);
    else if (in(phys, k_timers_lo, k_timers_hi)) {
        u32 reg = phys & 0x1F80113Cu;
        timers_write(reg, merge8(timers_read(reg), phys, value));
    } else if (in(phys, k_cdrom_lo, k_cdrom_hi)) cdrom_write(phys, value);
    else if (in(phys, k_mdec_lo, k_mdec_hi)) {
        u32 reg = phys & 0x1F801824u;
        mdec_write(reg, merge8(mdec_read(reg), phys, value));
    } else if (in(phys, k_exp2_lo, k_exp2_hi)) return;
    else openbus_write();
}

void mmio_write32(u32 phys, u32 value) {
    access_begin();
    debug_server_trace_mmio_write(phys, value, 4);
    route_write32(phys, value);
}

void mmio_write16(u32 phys, u16 value) {
    access_begin();
    debug_server_trace_mmio_write(phys, value, 2);
    route_write16(phys, value);
}

void mmio_write8(u32 phys, u8 value) {
    access_begin();
    debug_server_trace_mmio_write(phys, value, 1);
    route_write8(phys, value);
}

void render_pass_mmio_write(u32 phys, u32 value, int width) {
    if (width == 2) mmio_write16(phys, static_cast<u16>(value));
    else if (width == 4) mmio_write32(phys, value);
    else mmio_write8(phys, static_cast<u8>(value));
}

// ---------------------------------------------------------------------------
// I_MASK

void interrupt_write_mask_masked(u32 value, u32 mask, u8 width) {
    u32 old = i_mask;
    u32 merged = old ^ (mask & (value ^ old));
    u32 nw = merged & k_irq_bits;
    i_mask = nw;
    u8 bit7_set = (mask & value & 0x80u) && !(old & 0x80u);
    u8 bit7_cleared = (old & 0x80u) && !(nw & 0x80u);
    ImaskTraceEntry& e = imask_trace[imask_trace_idx];
    e.old_mask = old;
    e.new_mask = nw;
    e.func = g_debug_current_func_addr;
    e.store_pc = g_debug_last_store_pc;
    e.width_bits = width;
    e.bit7_set = bit7_set;
    e.bit7_cleared = bit7_cleared;
    e.in_exception = psx_get_in_exception() ? 1 : 0;
    imask_trace_idx = static_cast<int>((static_cast<u32>(imask_trace_idx) + 1) % k_imask_trace_size);
    ++imask_trace_count;
    if (bit7_set) ++imask_bit7_set_count;
    if (bit7_cleared) ++imask_bit7_clear_count;
    sio_card_handoff_on_imask(old, nw);
    psx_irq_refresh_cause_ip2();
}

const ImaskTraceEntry* memory_get_imask_trace(int* index, u32* count) {
    if (index) *index = imask_trace_idx;
    if (count) *count = imask_trace_count;
    return imask_trace;
}
u32 memory_get_imask_bit7_set_count() { return imask_bit7_set_count; }
u32 memory_get_imask_bit7_clear_count() { return imask_bit7_clear_count; }

void mmio_reset() {
    std::memset(mem_ctrl, 0, sizeof mem_ctrl);
    ram_size_reg = 0;
    i_stat = 0;
    i_mask = 0;
    g_mmio_access_count = 0;
    g_shadow_mmio_hits = 0;
    g_io_openbus_reads = 0;
    g_io_openbus_writes = 0;
    g_vblank_ack_count = 0;
    std::memset(imask_trace, 0, sizeof imask_trace);
    imask_trace_idx = 0;
    imask_trace_count = 0;
    imask_bit7_set_count = 0;
    imask_bit7_clear_count = 0;
}
