// GPU register side: GP0/GP1 ports and status.
#pragma once
#include "runtime/core/types.h"

u32 gpu_read_gpustat();
u32 gpu_read_gpuread();
void gpu_write_gp0(u32 value);
void gpu_write_gp1(u32 value);
// Guest address of the GP0 command's first word (0xFFFFFFFF when unknown).
void gpu_set_gp0_source(u32 source);
// Used by other devices; stand-in until built.
void psx_ws_note_gte_project(int vertices);
int gpu_ws_present_native_43();
int gpu_ws_precise_nclip_enabled();
void gpu_pgxp_rederive_enable();
void gpu_texture_correction_set(int on);
