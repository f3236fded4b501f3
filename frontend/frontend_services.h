// Services of other subsystems that the host frame calls and that are not
// built yet; their stand-ins live in runtime/fakes/ (one file per subsystem).
#pragma once
#include <cstdint>

// ---- Save states, rewind and the self-check
int psx_savestate_menu_needs_present();
int psx_savestate_menu_set_state(int open, int slot);
void psx_savestate_menu_note_slots_changed();
int psx_rewind_is_open();
int psx_rewind_needs_present();
int psx_rewind_toggle();
void psx_rewind_note_frame();
void psx_rewind_present_tick(uint32_t now_ms);
// The rewind browser's navigation inputs held this pass.
void psx_rewind_nav_held(int left, int right, int confirm, int cancel, uint32_t now_ms);
int psx_rewind_title_blocked();
int psx_rewind_set_title_blocked(bool blocked);
int savestate_set_title_blocked(bool blocked);
int psx_rewind_overlay_image(uint32_t** pixels, int32_t* width, int32_t* height);
int psx_savestate_menu_overlay_image(uint32_t** pixels, int32_t* width, int32_t* height);
float psx_rewind_slide();
int psx_selfcheck_input_locked();
int psx_selfcheck_resim_active();
int psx_selfcheck_replay_input();
int psx_selfcheck_mash_override(uint16_t* word);
void psx_selfcheck_finish_frame(int multitap_wanted_but_off);
void psx_selfcheck_flush_load();
// Records the pad written to a port for the self-check's comparison.
void psx_selfcheck_note_pad(unsigned port, int buttons, uint8_t lx, uint8_t ly, uint8_t rx, uint8_t ry, int type);

// ---- Netplay (reported unavailable)
int psx_netplay_is_resimulating();
void psx_netplay_finish_frame();
void netplay_barrier_admit(int arg);
int psx_netplay_catchup_budget();
void psx_netplay_catchup_consume_frame();

// ---- OpenGL renderer
int gl_renderer_present_vram(int x, int y, int w, int h, int filter, int classic);
int gl_renderer_present(const uint32_t* pixels, int w, int h, int filter, int classic, int visible_w);
int gl_renderer_present_blank();
void gl_renderer_set_swap_interval(int interval);
void gl_renderer_sync_cpu();
void gl_renderer_flush_cpu_uploads();
void gl_renderer_set_display_aspect(int num, int den);
void gl_renderer_restage_vram_after_savestate();
void gl_renderer_invalidate_present();
int gl_renderer_interp_owns_cadence();
