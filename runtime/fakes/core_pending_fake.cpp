// Services the memory map and the MMIO dispatch call in components not
// built yet: no lockstep run, no data-shard capture, the game not started
// (tests can change that), no card audit, empty mod arenas, no render-pass
// filter, no DMA transfer and no debug server. Calls that reach them are logged like the other stand-ins.
#include "runtime/core/pending_services.h"

#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/fakes/core_pending_fake.h"
#include "runtime/fakes/fake_log.h"

static int s_game_started = 0;

int g_ls_suppress_record = 0;
u32 ls_read_hook(u32 addr, int size, u32 value) {
    fake_log_note("ls_read_hook", addr, static_cast<u32>(size));
    return value;
}
void ls_write_hook(u32 addr, int size, u32 value) { fake_log_note("ls_write_hook", addr, value); }
void ls_shadow_record_unreplayable() { fake_log_note("ls_shadow_record_unreplayable", 0, 0); }

void ds_note_read(u32 addr, int len) { fake_log_note("ds_note_read", addr, static_cast<u32>(len)); }
void ds_note_write(u32 addr, int len) { fake_log_note("ds_note_write", addr, static_cast<u32>(len)); }
void ds_note_dma_write() { fake_log_note("ds_note_dma_write", 0, 0); }

int fntrace_is_game_started() { return s_game_started; }

int card_data_writes_check(u32, u32, int) { return 0; }

u8 mod_memory[PSX_MOD_MEMORY_SIZE];
u32 mod_memory_used = 0;
u8 mod_gpu_dma_memory[PSX_MOD_GPU_DMA_SIZE];
u32 mod_gpu_dma_memory_used = 0;
int render_pass_store(u32 addr, u32 value, u32) {
    fake_log_note("render_pass_store", addr, value);
    return 0;
}
u32 psx_gpu_packet_key(u32 addr) { return addr & g_psx_ram_mask & 0x7FFFFCu; }

int render_pass_mmio_read_allowed(u32, int) { return 1; }

int g_dma_exec_depth = 0;
int g_dma_cur_ch = -1;
u32 g_dma_cur_madr = 0;
u32 g_dma_cur_bcr = 0;
u32 g_dma_initiator_pc = 0;

CPUState* debug_cpu_ptr = nullptr;

void fake_pending_set_game_started(int started) { s_game_started = started ? 1 : 0; }

void fake_pending_reset() {
    s_game_started = 0;
    g_ls_suppress_record = 0;
    if (mod_memory_used) std::memset(mod_memory, 0, mod_memory_used < PSX_MOD_MEMORY_SIZE ? mod_memory_used : PSX_MOD_MEMORY_SIZE);
    if (mod_gpu_dma_memory_used)
        std::memset(mod_gpu_dma_memory, 0,
                    mod_gpu_dma_memory_used < PSX_MOD_GPU_DMA_SIZE ? mod_gpu_dma_memory_used : PSX_MOD_GPU_DMA_SIZE);
    mod_memory_used = 0;
    mod_gpu_dma_memory_used = 0;
    debug_cpu_ptr = nullptr;
}
