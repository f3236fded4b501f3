// GPU register side until it is built: ports that record what they get.
#include "runtime/gpu/gpu.h"
#include "runtime/fakes/fake_log.h"
#include "runtime/devices/interrupts.h"

// GPUSTAT as after a reset with "ready" bits set, so guest polls proceed.
static constexpr u32 k_gpustat_idle = 0x1C000000u;
static u32 s_gp0_source = 0xFFFFFFFFu;

u32 gpu_read_gpustat() { fake_log_note("gpu_read_gpustat", 0, 0); return k_gpustat_idle; }
u32 gpu_read_gpuread() { fake_log_note("gpu_read_gpuread", 0, 0); return 0; }
void gpu_write_gp0(u32 value) { fake_log_note("gpu_write_gp0", value, s_gp0_source); }
void gpu_write_gp1(u32 value) { fake_log_note("gpu_write_gp1", value, 0); }
void gpu_set_gp0_source(u32 source) { s_gp0_source = source; fake_log_note("gpu_set_gp0_source", source, 0); }

// VBlank tick: raises interrupt 0 as the real tick does; no host callback.
void gpu_vblank_tick() {
    fake_log_note("gpu_vblank_tick", 0, 0);
    psx_irq_raise(PSX_IRQ_VBLANK, 0);
}
void gpu_vblank_clear_deferred_present() {}
// Widescreen linked-list hooks: the walk is only recorded.
void gpu_ws_begin_linked_list() { fake_log_note("gpu_ws_begin_linked_list", 0, 0); }
void gpu_ws_prepass_linked_list(u32 address) { fake_log_note("gpu_ws_prepass_linked_list", address, 0); }
void gpu_ws_end_linked_list() { fake_log_note("gpu_ws_end_linked_list", 0, 0); }
void gpu_ws_restore_linked_list_rank(int rank) { fake_log_note("gpu_ws_restore_linked_list_rank", static_cast<u32>(rank), 0); }
void gpu_ws_validate_linked_list_header(u32, u32) {}
void gpu_ws_validate_linked_list_node(u32, u32) {}
void gpu_set_gp0_linked_list_node(u32 address, int word_count) {
    fake_log_note("gpu_set_gp0_linked_list_node", address, static_cast<u32>(word_count));
}
