// The section catalogue of a snapshot: what each of the 21 section ids
// holds, the fixed order in which they are written (and so restored), the
// rule each payload must meet before anything is applied, and what applying
// it does. Also the incremental VRAM mirror of in-memory snapshots and the
// one-shot capture at game start.
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/savestate/snapshot.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/compiled_unit.h"
#include "runtime/core/cycles.h"
#include "runtime/core/fntrace.h"
#include "runtime/core/gte.h"
#include "runtime/core/guest_cycle_scale.h"
#include "runtime/core/icache.h"
#include "runtime/core/memory.h"
#include "runtime/core/mod_memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/vram_dirty.h"


namespace {
constexpr u32 k_vram_w = 1024, k_vram_h = 512;
constexpr u32 k_vram_bytes = k_vram_w * k_vram_h * 2u;
constexpr u32 k_row_bytes = k_vram_w * 2u;
constexpr u32 k_icache_bytes = PSX_ICACHE_WORDS * 4u;
constexpr u32 k_scale_bytes = 12;
constexpr u32 k_capture_path = 511;

u8 s_mirror[k_vram_bytes];
bool s_mirror_valid;
u32 s_last_dirty_rows;
bool s_last_incremental;
char s_capture_path[k_capture_path + 1];
u32 s_capture_bios, s_capture_entry;

// A device record: sized, filled by the device, written as a section.
template <typename Size, typename Fill>
int write_device(BootStateSink* sink, u32 id, Size size, Fill fill) {
    const u32 n = size();
    u8* block = static_cast<u8*>(std::calloc(n ? n : 1, 1));
    if (!block) return 0;
    fill(block);
    const int ok = boot_state_write_section(sink, id, block, n);
    std::free(block);
    return ok;
}

// A small fixed record built by its writer, always stored.
template <typename Write>
int write_stored(BootStateSink* sink, u32 id, Write write) {
    u8 body[64];
    const u32 n = write(body, static_cast<u32>(sizeof body));
    return n != 0 && boot_state_write_section_raw(sink, id, 0, body, n);
}

int write_vram_full(BootStateSink* sink) {
    u16* block = static_cast<u16*>(std::malloc(k_vram_bytes));
    if (!block) return 0;
    gr_vram_transfer_out(0, 0, k_vram_w, k_vram_h, block);
    s_last_dirty_rows = k_vram_h;
    s_last_incremental = false;
    const int ok = boot_state_write_section(sink, BSS_VRAM, block, k_vram_bytes);
    std::free(block);
    return ok;
}

void full_mirror_from(const u16* image) {
    if (image) std::memcpy(s_mirror, image, k_vram_bytes);
    else gr_vram_transfer_out(0, 0, k_vram_w, k_vram_h, reinterpret_cast<u16*>(s_mirror));
    s_mirror_valid = true;
    s_last_dirty_rows = k_vram_h;
    s_last_incremental = false;
}

void sync_vram_mirror_for_save() {
    const u16* image = gpu_get_vram();
    if (!gpu_vram_dirty_tracking()) {
        full_mirror_from(image);
        return;
    }
    s_last_dirty_rows = gpu_vram_dirty_row_count();
    if (!image) {
        full_mirror_from(nullptr);
    } else if (s_last_dirty_rows >= k_vram_h || !s_mirror_valid) {
        full_mirror_from(image);
        s_last_dirty_rows = gpu_vram_dirty_row_count();
    } else {
        const u64* mask = gpu_vram_dirty_mask();
        for (u32 row = 0; row < k_vram_h && s_last_dirty_rows; ++row)
            if (mask[row >> 6] >> (row & 63) & 1u)
                std::memcpy(s_mirror + row * k_row_bytes, reinterpret_cast<const u8*>(image) + row * k_row_bytes,
                            k_row_bytes);
        s_last_incremental = true;
    }
    gpu_vram_dirty_clear();
}

u32 rd32(const u8* p) { u32 v; std::memcpy(&v, p, 4); return v; }
}  // namespace

u32 boot_state_leading_count(u32 v) {
    if (v == 0 || v == 0xFFFFFFFFu) return 32;
    const u32 x = (v & 0x80000000u) ? ~v : v;
    return static_cast<u32>(__builtin_clz(x));
}

u32 boot_state_section_count() {
    return 19u + (psx_mod_memory_snapshot_bytes() != 0 ? 1u : 0u) + (psx_guest_cycle_scale_config() != 1 ? 1u : 0u);
}

void boot_state_prepare_for_save() {
    psx_cyc_batch_flush();
    psx_devices_service_to_now();
    spu_catch_up();
}

int boot_state_write_sections(BootStateSink* sink, CPUState* cpu) {
    if (!cpu) return 0;
    u8 regs[PSX_CPU_SAVED_BYTES];
    std::memcpy(regs, cpu, sizeof regs);
    const u32 lzc = boot_state_leading_count(cpu->gte_data[30]);
    std::memcpy(regs + offsetof(CPUState, gte_data) + 31 * 4, &lzc, 4);
    if (!boot_state_write_section(sink, BSS_CPU, regs, sizeof regs)) return 0;
    if (!boot_state_write_section(sink, BSS_RAM, memory_get_ram_ptr(), memory_get_ram_bytes())) return 0;
    if (!boot_state_write_section(sink, BSS_SCRATCHPAD, memory_get_scratchpad_ptr(), PSX_SCRATCH_SIZE)) return 0;
    if (psx_mod_memory_snapshot_bytes() != 0 &&
        !write_device(sink, BSS_MOD_MEMORY, psx_mod_memory_snapshot_bytes, psx_mod_memory_snapshot_write))
        return 0;
    if (!write_stored(sink, BSS_IRQ, interrupts_snapshot_write)) return 0;
    if (!write_stored(sink, BSS_TIMERS, timers_snapshot_write)) return 0;
    psx_cyc_batch_flush();
    if (!write_stored(sink, BSS_CYCLES, psx_cycles_snapshot_counter_write)) return 0;
    if (!write_device(sink, BSS_GPU, gpu_snapshot_bytes, gpu_snapshot_write)) return 0;
    if (sink->raw && gpu_vram_dirty_tracking()) {
        sync_vram_mirror_for_save();
        if (!boot_state_write_section(sink, BSS_VRAM, s_mirror, k_vram_bytes)) return 0;
    } else if (!write_vram_full(sink)) {
        return 0;
    }
    if (!write_device(sink, BSS_SPU, spu_snapshot_bytes, spu_snapshot_write)) return 0;
    if (!boot_state_write_section(sink, BSS_SPU_RAM, spu_get_ram_ptr(), spu_get_ram_bytes())) return 0;
    if (!write_device(sink, BSS_CDROM, cdrom_snapshot_bytes, cdrom_snapshot_write)) return 0;
    if (!write_device(sink, BSS_DMA, dma_snapshot_bytes, dma_snapshot_write)) return 0;
    if (!write_device(sink, BSS_SIO, sio_snapshot_bytes, sio_snapshot_write)) return 0;
    if (!write_device(sink, BSS_MDEC, mdec_snapshot_bytes, mdec_snapshot_write)) return 0;
    if (!boot_state_write_section(sink, BSS_ICACHE, g_psx_icache_tv, k_icache_bytes)) return 0;
    {
        const u32 n = dirty_ram_get_bitmap_word_count();
        u32* words = static_cast<u32*>(std::malloc((n ? n : 1) * 4u));
        if (!words) return 0;
        for (u32 i = 0; i < n; ++i) words[i] = dirty_ram_get_bitmap_word(i);
        const int ok = boot_state_write_section(sink, BSS_DIRTY_RAM, words, n * 4ull);
        std::free(words);
        if (!ok) return 0;
    }
    const u32 started = fntrace_is_game_started() ? 1u : 0u;
    if (!boot_state_write_section_raw(sink, BSS_GAME_STARTED, 0, &started, 4)) return 0;
    if (!write_device(sink, BSS_CD_AUDIO, spu_cd_snapshot_bytes, spu_cd_snapshot_write)) return 0;
    if (!write_stored(sink, BSS_CPU_TIMING,
                      [cpu](u8* out, u32 cap) { return psx_cycles_snapshot_cpu_timing_write(cpu, out, cap); }))
        return 0;
    if (psx_guest_cycle_scale_config() != 1) {
        u32 scale[3];
        psx_guest_cycle_scale_snapshot(scale);
        if (!boot_state_write_section_raw(sink, BSS_CYCLE_SCALE, 0, scale, k_scale_bytes)) return 0;
    }
    return 1;
}

int boot_state_section_size_ok(u32 id, u64 len) {
    if (len > BOOT_STATE_MAX_BYTES) return 0;
    const u32 n = static_cast<u32>(len);
    switch (id) {
    case BSS_CPU: return len == PSX_CPU_SAVED_BYTES;
    case BSS_RAM: return len == memory_get_ram_bytes();
    case BSS_SCRATCHPAD: return len == PSX_SCRATCH_SIZE;
    case BSS_IRQ: return len == 8 || len == PSX_IRQ_SNAPSHOT_BYTES;
    case BSS_TIMERS: return len == PSX_TIMERS_SNAPSHOT_BYTES;
    case BSS_CYCLES: return len == PSX_CYCLES_COUNTER_BYTES;
    case BSS_GPU: return len == gpu_snapshot_bytes();
    case BSS_VRAM: return len == k_vram_bytes;
    case BSS_SPU: return spu_snapshot_len_ok(n);
    case BSS_SPU_RAM: return len == spu_get_ram_bytes();
    case BSS_CDROM: return len == cdrom_snapshot_bytes();
    case BSS_DMA: return len == dma_snapshot_bytes();
    case BSS_DIRTY_RAM: return len % 4 == 0 && len / 4 <= dirty_ram_get_bitmap_word_count();
    case BSS_ICACHE: return len == k_icache_bytes;
    case BSS_GAME_STARTED: return len == 4;
    case BSS_CYCLE_SCALE: return len == k_scale_bytes;
    case BSS_CPU_TIMING: return len == PSX_CYCLES_CPU_TIMING_BYTES;
    case BSS_CD_AUDIO: return len >= 4 && len % 4 == 0;
    default: return 1;  // serial port, movie decoder, mod arenas: their validators judge the bytes
    }
}

int boot_state_section_valid(u32 id, const u8* data, u64 len) {
    if (!boot_state_section_size_ok(id, len)) return 0;
    const u32 n = static_cast<u32>(len);
    switch (id) {
    case BSS_IRQ: return interrupts_snapshot_validate(data, n);
    case BSS_TIMERS: return timers_snapshot_validate(data, n);
    case BSS_CYCLES: return psx_cycles_snapshot_counter_validate(data, n);
    case BSS_SIO: return sio_snapshot_validate(data, n);
    case BSS_MDEC: return mdec_snapshot_validate(data, n);
    case BSS_MOD_MEMORY: return psx_mod_memory_snapshot_validate(data, n);
    case BSS_GAME_STARTED: return data[0] <= 1 && data[1] == 0 && data[2] == 0 && data[3] == 0;
    default: return 1;
    }
}

int boot_state_section_apply(u32 id, const u8* data, u64 len, CPUState* cpu) {
    const u32 n = static_cast<u32>(len);
    switch (id) {
    case BSS_CPU:
        if (!cpu) return 0;
        std::memcpy(cpu, data, PSX_CPU_SAVED_BYTES);
        gte_canonicalize_cpu_state(cpu);
        return 1;
    case BSS_RAM:
        std::memcpy(memory_get_ram_ptr(), data, n);
        psx_kernel_bless_note_range(0, n);
        return 1;
    case BSS_SCRATCHPAD: std::memcpy(memory_get_scratchpad_ptr(), data, n); return 1;
    case BSS_IRQ: return interrupts_snapshot_read(data, n);
    case BSS_TIMERS: return timers_snapshot_read(data, n);
    case BSS_CYCLES: return psx_cycles_snapshot_counter_read(data, n);
    case BSS_GPU: return gpu_snapshot_read(data, n) ? 1 : 0;
    case BSS_VRAM: {
        // The payload may be unaligned inside the file: copy it whole first.
        u16* image = static_cast<u16*>(std::malloc(k_vram_bytes));
        if (!image) return 0;
        std::memcpy(image, data, k_vram_bytes);
        gr_vram_transfer_in(0, 0, k_vram_w, k_vram_h, image);
        std::free(image);
        if (gpu_vram_dirty_tracking()) {
            std::memcpy(s_mirror, data, k_vram_bytes);
            s_mirror_valid = true;
            gpu_vram_dirty_clear();
        } else {
            s_mirror_valid = false;
        }
        return 1;
    }
    case BSS_SPU: return spu_snapshot_read(data, n);
    case BSS_SPU_RAM: std::memcpy(spu_get_ram_ptr(), data, n); return 1;
    case BSS_CDROM: return cdrom_snapshot_read(data, n);
    case BSS_DMA: return dma_snapshot_read(data, n);
    case BSS_SIO: return sio_snapshot_read(data, n);
    case BSS_DIRTY_RAM: {
        const u32 count = n / 4;
        u32* words = static_cast<u32*>(std::malloc((count ? count : 1) * 4u));
        if (!words) return 0;
        std::memcpy(words, data, n);
        dirty_ram_set_bitmap_words(words, count);
        std::free(words);
        return 1;
    }
    case BSS_MDEC: return mdec_snapshot_read(data, n);
    case BSS_ICACHE: std::memcpy(g_psx_icache_tv, data, k_icache_bytes); return 1;
    case BSS_MOD_MEMORY: return psx_mod_memory_snapshot_read(data, n);
    case BSS_GAME_STARTED: fntrace_restore_game_started(data[0]); return 1;
    case BSS_CYCLE_SCALE: {
        const u32 scale[3] = {rd32(data), rd32(data + 4), rd32(data + 8)};
        psx_guest_cycle_scale_restore(scale);
        return 1;
    }
    case BSS_CPU_TIMING: return cpu ? psx_cycles_snapshot_cpu_timing_read(cpu, data, n) : 0;
    case BSS_CD_AUDIO: return spu_cd_snapshot_read(data, n);
    default: return 1;
    }
}

void boot_state_vram_mirror_reset() {
    s_mirror_valid = false;
    s_last_dirty_rows = k_vram_h;
    s_last_incremental = false;
}

u32 boot_state_last_vram_dirty_rows() { return s_last_dirty_rows; }
int boot_state_last_vram_incremental() { return s_last_incremental ? 1 : 0; }

void boot_state_set_capture(const char* path, u32 bios, u32 entry) {
    s_capture_path[0] = '\0';
    if (path) std::snprintf(s_capture_path, sizeof s_capture_path, "%s", path);
    s_capture_bios = bios;
    s_capture_entry = entry;
}

void boot_state_trigger_capture(CPUState* cpu) {
    if (!s_capture_path[0]) return;
    char path[k_capture_path + 1];
    std::memcpy(path, s_capture_path, sizeof path);
    s_capture_path[0] = '\0';
    boot_state_save(cpu, s_capture_bios, s_capture_entry, path);
}
