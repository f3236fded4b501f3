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
// Once per frame, from the VBlank event: field state, mod VBlank work,
// interrupt 0, the host's VBlank callback.
void gpu_vblank_tick();
void gpu_vblank_clear_deferred_present();
// Widescreen layer around a GPU linked-list DMA walk.
void gpu_ws_begin_linked_list();
void gpu_ws_prepass_linked_list(u32 address);
void gpu_ws_end_linked_list();
void gpu_ws_restore_linked_list_rank(int rank);
void gpu_ws_validate_linked_list_header(u32 address, u32 header);
void gpu_ws_validate_linked_list_node(u32 address, u32 word_count);
void gpu_set_gp0_linked_list_node(u32 address, int word_count);
