// Mod-facing presentation and timing setters, the widescreen projection
// refresh and the small reporters the debug server calls. Setters validate
// their arguments, print a "corvane: mod rejected" line on refusal and
// return 0, else store the value and return 1.
#pragma once
#include <cstdint>
#include <string>

extern bool g_video_scanlines;
extern float g_video_scanline_strength;
extern int g_mod_texfilter;
extern uint32_t g_direct_shortcut_allowed;
struct ModRumble {
    uint8_t on;
    uint8_t strength;
    uint8_t active;
    uint32_t stamp;
};
extern ModRumble g_mod_rumble[2];
extern uint32_t g_rumble_vblank;
extern bool g_ws_adaptive_view;
extern int32_t g_ws_adaptive_max_num, g_ws_adaptive_max_den;
extern bool g_mod_native_vblank_rate;
extern int g_video_renderer;
extern int g_frame_interpolation_fps;
extern int g_frame_interpolation_blend;
extern int g_frame_interpolation_source;
extern int g_auto_skip_fmv;
extern std::string g_bezel_path;
extern int g_mod_load_wall_multiplier, g_mod_load_release_frames;
extern int g_mod_disc_speed_divisor, g_mod_disc_instant_rate;
extern int g_mod_controller_mode_override[2];
struct ModControllerPolicy {
    void* callback;
    int32_t initial_mode;
    int32_t flag;
};
extern ModControllerPolicy g_mod_controller_policy[2];
extern int g_ws_native_wide;
extern int g_ws_projection_mode;
extern int g_ws_projection_num, g_ws_projection_den;
extern double g_fov_scale;
extern uint32_t g_ws_anchor_addr;
extern uint8_t g_ws_hud_sprt;
// Host stack depth samples written by the host frame.
struct StackProfileSample {
    uint32_t frame;
    uint32_t kb;
};
extern StackProfileSample g_stack_prof[512];
extern uint32_t g_stack_prof_seq, g_stack_frame_now, g_stack_used_now_kb, g_stack_used_max_kb;

void mod_register_frame_hook(void (*hook)());
// Calls every registered frame hook in registration order.
void mod_run_frame_hooks();
int psx_mod_allow_direct_shortcut(unsigned index);
int psx_mod_set_rewind_blocked(int blocked);
int psx_mod_set_savestate_blocked(int blocked);
int psx_mod_set_host_rumble(unsigned slot, int on, unsigned strength);
int psx_mod_set_fixed_display_aspect(unsigned num, unsigned den);
int psx_mod_set_adaptive_display_aspect(unsigned max_num, unsigned max_den);
int psx_mod_set_native_vblank_rate(unsigned fps);
int psx_mod_set_frame_interpolation(unsigned fps);
int psx_mod_set_frame_interpolation_blend(unsigned blend);
int psx_mod_set_frame_interpolation_source(unsigned source);
int psx_mod_set_auto_skip_fmv(int on);
int psx_mod_set_bezel_artwork(const char* path);
int psx_mod_set_load_acceleration(unsigned wall_multiplier, unsigned release_frames);
int psx_mod_set_disc_speed(unsigned divisor, unsigned instant_budget);
int psx_mod_set_controller_mode_override(unsigned player, unsigned mode);
int psx_mod_set_controller_presentation_policy(unsigned player, void* callback, unsigned initial_mode, int flag);
void psx_ws_set_native_wide(int on);
int psx_ws_get_native_wide();
int psx_video_get_scanlines(float* strength);
int psx_video_set_scanlines(int on, float strength);
int psx_debug_display_aspect(unsigned num, unsigned den, int adaptive);
int stack_profile_json(char* buffer, int size);
// The movie-skip settings and the game configuration path ("(null)" without one); outputs may be null.
void debug_get_fmv_config(int* auto_skip, int* total_table, int* movie_id, int* no_xa_hold, const char** config_path);
int psx_debug_toggle_key(int ignored, char* buffer, int size);
void refresh_widescreen_projection();
// Start-up: the mod-owned values back to unset before plug-ins are activated.
void mod_setters_reset_mod_values();
void psx_mod_set_texture_filter(int mode);
int psx_mod_set_widescreen_hud_size(unsigned mode);
// Widescreen layer of the GPU (stand-in until widescreen lands).
void gpu_ws_configure(int num, int den, uint32_t anchor, int hud_sprite, int mode);
int gpu_ws_local_view_only();
void gpu_ws_set_auto_ui_proportional(int on);
