// CPU-image present and the SDL software presenter: the displayed picture
// built as a 32-bit image in a grow-only staging buffer (24-bit movie
// staging with its cut-over blanking and trailing-margin mask, optional
// frame blend and 60 FPS smoothing), shown through an SDL 2-D renderer with
// a streaming texture and letterboxing; and the adaptive display aspect.
#pragma once
#include <cstdint>

#include "runtime/gpu/gpu.h"

struct SDL_Renderer;
struct SDL_Texture;

struct PresentRect {
    int32_t x, y, w, h;
};

extern uint32_t* sdl_pixel_buf;
extern uint64_t sdl_pixel_buf_capacity;
extern SDL_Renderer* sdl_renderer;
extern SDL_Texture* sdl_texture;
extern int32_t sdl_texture_width, sdl_texture_height;
extern int32_t g_logical_w;
extern int32_t g_video_aspect_num, g_video_aspect_den;
extern int32_t g_video_depth24_trailing_margin;
extern int32_t g_present_slow_count;
extern PresentRect s_sw_hold_src, s_sw_hold_dst;
extern bool s_sw_hold_valid;

// What the present-path choice of the host frame decided for the CPU-image path.
struct CpuPresentRequest {
    GpuDisplayInfo d;
    int32_t present_h;        // frame_height for 24-bit frames, else height
    int32_t presented_w;      // width with wide margins
    bool classic;             // the classic (4:3) aspect applied in the path choice
    bool wide;                // a wide frame
    bool wide_projection;     // the wide projection flag
    uint8_t* present_kind;    // the present record's kind, corrected on a wide fallback (may be null)
    uint8_t* fallback;        // the present record's fallback flag (may be null)
    uint16_t* record_width;   // the present record's presented width (may be null)
};

bool ensure_sdl_pixel_buf_capacity(uint64_t pixels);
int ensure_sdl_present_texture(int w, int h);
int ensure_sw_sdl_present();
void psx_sdl_render_copy(SDL_Renderer* renderer, SDL_Texture* texture, const PresentRect* src, const PresentRect* dst);
// The staging scale of the host frame (max of renderer scale and display scale, 1..4).
int present_staging_scale();
// Builds and shows the CPU image; returns whether something was shown.
bool cpu_image_present(const CpuPresentRequest& r);
// Shows an opaque black frame with the SDL presenter (blank present).
void sdl_present_blank();
void depth24_stage_scanout(const GpuDisplayInfo* d, uint32_t* out, uint32_t width);
void depth24_cutover_tick(int depth24);
void depth24_cutover_reset(bool prev_mdec);
int32_t depth24_cutover_blank_left();
void depth24_cutover_clear_blank();
// Adaptive display aspect (only with a window and the adaptive view on).
void adaptive_display_aspect();
// Pure form: the aspect for a window of w x h with the adaptive maximum.
void adaptive_aspect_for(int w, int h, int max_num, int max_den, int* num, int* den);
// The SDL presenter's destination for an image in output pixels (aspect fit, classic height rule).
PresentRect sdl_present_fit(int out_w, int out_h, bool classic, int present_h);
// Notes a present that took ticks (performance counter) for the slow-present vsync fallback.
void sdl_present_note_duration(uint64_t ticks, uint64_t freq);
// Frees the presenter's buffers and SDL objects.
void presenter_shutdown();
