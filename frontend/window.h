// The program's window: OpenGL context request, initial size, windowed,
// borderless and exclusive fullscreen, the icon, the internal-scale rule
// and the debug resize.
#pragma once

struct SDL_Window;

void configure_core_gl_context_attributes();
void clamp_window_aspect(int* width, int* height, int aspect_w, int aspect_h);
// 0 on success or when the mode is current, -1 on failure.
int psx_window_fullscreen_set(SDL_Window* window, int mode);
// Current recorded mode (0 windowed, 1 borderless, 2 exclusive).
int psx_window_fullscreen_mode();
// Start-up's record right after the window was created.
void psx_window_fullscreen_init();
unsigned psx_resolve_internal_scale_ss(int requested, int reference_lines, int display_height, int max_scale,
                                       int ss_milli);
const char* psx_window_icon_path(const char* argv0);
void psx_apply_window_icon(SDL_Window* window, const char* argv0);
int psx_debug_window_size(int width, int height);
// The video resolution as the host sees it: the internal-resolution preset
// (0 unset, 1 native, -1 the display, else lines), the reference line count,
// the internal scale requested, whether the window is high-DPI, and its size
// in points and in pixels (0 without a window). Outputs may be null.
void psx_video_resolution_info(int* preset, int* reference_lines, int* requested_scale, int* hidpi, int* window_w,
                               int* window_h, int* drawable_w, int* drawable_h);
