// GPU register side until it is built: ports that record what they get.
#include "runtime/gpu/gpu.h"
#include "runtime/fakes/fake_log.h"

// GPUSTAT as after a reset with "ready" bits set, so guest polls proceed.
static constexpr u32 k_gpustat_idle = 0x1C000000u;
static u32 s_gp0_source = 0xFFFFFFFFu;

u32 gpu_read_gpustat() { fake_log_note("gpu_read_gpustat", 0, 0); return k_gpustat_idle; }
u32 gpu_read_gpuread() { fake_log_note("gpu_read_gpuread", 0, 0); return 0; }
void gpu_write_gp0(u32 value) { fake_log_note("gpu_write_gp0", value, s_gp0_source); }
void gpu_write_gp1(u32 value) { fake_log_note("gpu_write_gp1", value, 0); }
void gpu_set_gp0_source(u32 source) { s_gp0_source = source; fake_log_note("gpu_set_gp0_source", source, 0); }
void psx_ws_note_gte_project(int) {}
int gpu_ws_present_native_43() { return 0; }
int gpu_ws_precise_nclip_enabled() { return 0; }
void gpu_pgxp_rederive_enable() {}
void gpu_texture_correction_set(int) {}
