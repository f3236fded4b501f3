// The VBlank host frame: everything the host does for one emulated frame,
// run from the GPU's VBlank callback on the emulation thread (input into
// the serial port, audio, pacing, the present), and the settings it reads.
#pragma once
#include <cstdint>

struct SDL_Window;

// Run mode and host objects set by start-up.
extern bool g_headless;
extern SDL_Window* sdl_window;
extern bool g_gl_active;
extern bool g_vk_active;
extern bool g_gl_fbo_present;
extern int g_video_aa;     // 0/1: linear filtering
extern int g_video_scale;  // display scale, default 1
extern bool g_ws_engaged;
extern int g_netplay_local_viewport;
extern int g_netplay_local_viewport_projection;
extern int g_low_latency_input;
extern int g_offline_pad_count;
extern int g_render_thread;
// Frames in flight for the render thread (below 1 becomes 2).
extern int g_render_thread_frames;
extern int g_present_thread;
// Slots of the present thread (2..4 once the renderer clamps it).
extern int g_present_thread_slots;
extern int g_frame_generation;
extern int g_frame_generation_method;
// Player-1 gamepad buttons bound as direct shortcuts and held (read by pad sampling).
extern uint32_t g_p1_claim_latched;
extern uint32_t g_p1_claimed_buttons;
// Host frames run (the runtime's s_frame_count, scheduler_services.h).
extern uint32_t s_frame_count;

// What the body reports to the outer function.
struct VBlankFrameResult {
    int32_t netplay;
    int32_t skip_present;
    int32_t barrier_arg;
};

// Present kinds recorded in the present ring.
enum PresentKind : uint8_t { PRESENT_BLANK = 0, PRESENT_NATIVE_4_3 = 1, PRESENT_WIDE = 2, PRESENT_NORMAL = 3 };

// The VBlank callback registered with the GPU.
void sdl_vblank_present();
void sdl_vblank_present_body(VBlankFrameResult* out);
// 1 while turbo loading, movie skipping or fast forward is in effect this frame.
int psx_presentation_fast_forward();

// Runs once when the event drain reports that the program must stop (set by start-up).
void host_frame_set_quit_action(void (*action)());
// The window was closed: runs that action and ends the process with status 0.
[[noreturn]] void host_frame_quit_now();

// Save-state load hooks of the presentation state.
void host_frame_note_state_loaded();
void host_frame_force_present_after_load(bool on);
bool host_frame_force_present_pending();
bool host_frame_disabled_frame_presented();
// Test seam: clears the frame-level state.
void host_frame_reset_for_tests();
// The direct-shortcut claim of player 1 (host frame step 6), with the
// player's held gamepad buttons and the four pad hotkey codes.
void host_frame_update_shortcut_claims(uint32_t held, const int hotkey_codes[4], uint32_t allowed_mask,
                                       bool rewind_usable);
