// CPU-image present, the SDL software presenter, 24-bit staging and the
// adaptive display aspect.
#include "frontend/presenter.h"
#include "frontend/port_ini.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <vector>

#include "diagnostics/diag_services.h"
#include "frontend/frontend_services.h"
#include "frontend/host_frame.h"
#include "frontend/mod_setters.h"
#include "frontend/netplay_present.h"
#include "frontend/osd.h"
#include "frontend/present_cadence.h"
#include "frontend/screenshot.h"
#include "runtime/devices/mdec.h"
#include "runtime/gpu/gpu_backend.h"

namespace {
constexpr int k_logical_h = 480;          // logical height per display-scale step
constexpr int k_logical_w = 640;
constexpr int k_texture_h = 576;          // texture and staging rows per scale step
constexpr uint64_t k_staging_per_scale = 640ull * 576ull;
constexpr int k_max_staging_scale = 4;
constexpr uint32_t k_opaque_black = 0xFF000000u;
constexpr uint32_t k_blend_capacity = 327680;
constexpr double k_slow_present_s = 0.251;
constexpr int k_slow_presents_before_fallback = 3;
constexpr int k_cutover_blank_frames = 2;
constexpr int k_cutover_recent_frames = 3;
constexpr int k_cutover_gap_frames = 30;
constexpr int k_classic_lines = 240;
constexpr int k_classic_short_sdl = 239;   // logical-coordinate rule
constexpr int k_classic_short_fit = 191;   // output-pixel rule
constexpr int k_shot_path_chars = 512;

int32_t s_d24_cutover_blank = 0;
int32_t s_d24_saw_gap = 0;
int32_t s_d24_prev_mdec = 0;
int32_t s_sw_scale_nearest = -1;
std::vector<uint32_t> s_black_pad;
std::vector<uint32_t> s_blend_history;
uint32_t s_blend_pixels = 0;

int env_switch_once(const char* name, int* cache) {
    if (*cache < 0) {
        const char* v = std::getenv(name);
        *cache = v && v[0] == '1' ? 1 : 0;
    }
    return *cache;
}

// The image-fit choices: read again whenever the display menu changed them.
bool fill_screen() {
    static int cache = -1;
    static unsigned generation = ~0u;
    if (generation != tessary_env_generation()) {
        generation = tessary_env_generation();
        std::string v;
        cache = tessary_env_get("PS1_TESSARY_FILL_SCREEN", &v) && !v.empty() && v[0] == '1' ? 1 : 0;
    }
    return cache != 0;
}

// 0 none, 1 16:9, 2 21:9.
int output_aspect_override() {
    static int cache = -1;
    static unsigned generation = ~0u;
    if (generation != tessary_env_generation()) {
        generation = tessary_env_generation();
        std::string v;
        const bool set = tessary_env_get("PS1_TESSARY_OUTPUT_ASPECT", &v);
        cache = set && v == "16:9" ? 1 : (set && v == "21:9" ? 2 : 0);
    }
    return cache;
}

bool frame_blend_on() {
    static int cache = -1;
    return env_switch_once("PSX_FRAME_BLEND", &cache) != 0;
}

int display_scale() { return netplay_scale_forced_native() ? 1 : g_video_scale; }

uint32_t avg_pixel(uint32_t a, uint32_t b) { return (((a >> 1) & 0x7F7F7Fu) + ((b >> 1) & 0x7F7F7Fu)) | k_opaque_black; }

void take_sdl_screenshot() {
    char path[k_shot_path_chars];
    if (!present_shot_take(path, sizeof path)) return;
    bool ok = false;
    SDL_Surface* shot = SDL_RenderReadPixels(sdl_renderer, nullptr);
    SDL_Surface* rgb = shot ? SDL_ConvertSurface(shot, SDL_PIXELFORMAT_RGB24) : nullptr;
    if (shot) SDL_DestroySurface(shot);
    if (rgb && rgb->w >= 1 && rgb->h >= 1) {
        const size_t row = static_cast<size_t>(rgb->w) * 3;
        uint8_t* buf = static_cast<uint8_t*>(std::malloc(row * static_cast<size_t>(rgb->h)));
        if (buf) {
            for (int y = 0; y < rgb->h; ++y)
                std::memcpy(buf + row * y, static_cast<const uint8_t*>(rgb->pixels) + static_cast<size_t>(rgb->pitch) * y,
                            row);
            ok = present_shot_write_file(path, buf, static_cast<uint32_t>(rgb->w), static_cast<uint32_t>(rgb->h));
            std::free(buf);
        }
    }
    if (rgb) SDL_DestroySurface(rgb);
    present_shot_done(ok ? 1 : 0);
}

// The SDL presenter for an image of w x h pixels.
bool sdl_show_image(const uint32_t* image, int w, int h, bool classic, int present_h, const GpuDisplayInfo& d) {
    if ((!sdl_renderer || !sdl_texture) && (ensure_sw_sdl_present() != 0 || !sdl_renderer || !sdl_texture))
        return false;
    if (ensure_sdl_present_texture(w > 1 ? w : 1, h > 1 ? h : 1) != 0) return false;
    if (w >= 1 && h >= 1) {
        const SDL_Rect rect{0, 0, w, h};
        SDL_UpdateTexture(sdl_texture, &rect, image, w * 4);
    }
    gpu_timeline_note(6, 3, static_cast<u32>(d.display_y) << 16 | static_cast<u32>(d.display_x & 0xFFFF));
    const int ds = display_scale();
    if (w >= 1 && h >= 1 && h < ds * k_texture_h && h < sdl_texture_height) {
        if (s_black_pad.size() < static_cast<size_t>(w)) s_black_pad.resize(static_cast<size_t>(w), k_opaque_black);
        const SDL_Rect pad{0, h, w, 1};
        SDL_UpdateTexture(sdl_texture, &pad, s_black_pad.data(), w * 4);
    }
    PresentRect dst{};
    if (classic) {
        dst.w = ds * k_logical_w;
        dst.x = (g_logical_w - dst.w) / 2;
    } else {
        dst.w = g_logical_w;
    }
    dst.h = ds * k_logical_h;
    if (classic && present_h >= 1 && present_h <= k_classic_short_sdl) {
        const int full = dst.h;
        dst.h = ds * k_logical_h * present_h / k_classic_lines;
        if (dst.h < 1) dst.h = 1;
        dst.y = (full - dst.h) / 2;
    }
    int ow = 0, oh = 0;
    if (SDL_GetCurrentRenderOutputSize(sdl_renderer, &ow, &oh) && ow > 0 && oh > 0) {
        SDL_SetRenderLogicalPresentation(sdl_renderer, 0, 0, SDL_LOGICAL_PRESENTATION_DISABLED);
        dst = sdl_present_fit(ow, oh, classic, present_h);
    }
    const int nearest = (g_video_aa == 0 || d.depth24) ? 1 : 0;
    if (nearest != s_sw_scale_nearest) {
        SDL_SetTextureScaleMode(sdl_texture, nearest ? SDL_SCALEMODE_NEAREST : SDL_SCALEMODE_LINEAR);
        s_sw_scale_nearest = nearest;
    }
    SDL_SetRenderDrawColor(sdl_renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_renderer);
    const PresentRect src{0, 0, w, h};
    psx_sdl_render_copy(sdl_renderer, sdl_texture, &src, &dst);
    host_osd_draw_sdl(sdl_renderer);
    take_sdl_screenshot();
    s_sw_hold_src = src;
    s_sw_hold_dst = dst;
    s_sw_hold_valid = true;
    const uint64_t t0 = SDL_GetPerformanceCounter();
    SDL_RenderPresent(sdl_renderer);
    sdl_present_note_duration(SDL_GetPerformanceCounter() - t0, SDL_GetPerformanceFrequency());
    netplay_note_present();
    return true;
}
}  // namespace

uint32_t* sdl_pixel_buf = nullptr;
uint64_t sdl_pixel_buf_capacity = 0;
SDL_Renderer* sdl_renderer = nullptr;
SDL_Texture* sdl_texture = nullptr;
int32_t sdl_texture_width = 0, sdl_texture_height = 0;
int32_t g_logical_w = k_logical_w;
int32_t g_video_aspect_num = 4, g_video_aspect_den = 3;
int32_t g_video_depth24_trailing_margin = 8;
int32_t g_present_slow_count = 0;
PresentRect s_sw_hold_src{}, s_sw_hold_dst{};
bool s_sw_hold_valid = false;

bool ensure_sdl_pixel_buf_capacity(uint64_t pixels) {
    if (pixels <= sdl_pixel_buf_capacity) return true;
    void* grown = std::realloc(sdl_pixel_buf, static_cast<size_t>(pixels) * sizeof(uint32_t));
    if (!grown) {
        std::fprintf(stderr, "corvane: failed to allocate %zu present pixels\n", static_cast<size_t>(pixels));
        return false;
    }
    sdl_pixel_buf = static_cast<uint32_t*>(grown);
    sdl_pixel_buf_capacity = pixels;
    return true;
}

int ensure_sdl_present_texture(int w, int h) {
    if (sdl_texture && sdl_texture_width >= w && sdl_texture_height >= h) return 0;
    const int nw = w > sdl_texture_width ? w : sdl_texture_width;
    const int nh = h > sdl_texture_height ? h : sdl_texture_height;
    SDL_Texture* t = SDL_CreateTexture(sdl_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, nw, nh);
    if (!t) {
        std::fprintf(stderr, "corvane: SDL_CreateTexture %dx%d failed: %s\n", nw, nh, SDL_GetError());
        return -1;
    }
    SDL_SetTextureScaleMode(t, g_video_aa ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST);
    s_sw_scale_nearest = g_video_aa ? 0 : 1;
    if (sdl_texture) SDL_DestroyTexture(sdl_texture);
    sdl_texture = t;
    sdl_texture_width = nw;
    sdl_texture_height = nh;
    return 0;
}

int ensure_sw_sdl_present() {
    if (!sdl_window) return -1;
    const int ds = display_scale();
    if (!sdl_renderer) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        const int flags = psx_present_vsync_owns_cadence() ? 3 : 1;
        sdl_renderer = psx_sdl_create_renderer(sdl_window, flags);
        if (!sdl_renderer) {
            // The second try lets SDL choose: a video driver without OpenGL
            // still has its software renderer.
            SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
            sdl_renderer = psx_sdl_create_renderer(sdl_window, flags);
        }
        if (!sdl_renderer) {
            std::fprintf(stderr, "corvane: netplay SW present: SDL_CreateRenderer failed: %s\n", SDL_GetError());
            return -1;
        }
        const int lh = k_logical_h * ds;
        int lw = g_video_aspect_den > 0 ? g_video_aspect_num * lh / g_video_aspect_den : 0;
        if (lw <= 0) lw = k_logical_w;
        g_logical_w = lw;
        SDL_SetRenderLogicalPresentation(sdl_renderer, lw, lh, SDL_LOGICAL_PRESENTATION_LETTERBOX);
    }
    if (!sdl_texture) {
        const int tw = k_logical_w * ds, th = k_texture_h * ds;
        sdl_texture = SDL_CreateTexture(sdl_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, tw, th);
        if (!sdl_texture) {
            std::fprintf(stderr, "corvane: netplay SW present: SDL_CreateTexture failed: %s\n", SDL_GetError());
            return -1;
        }
        sdl_texture_width = tw;
        sdl_texture_height = th;
        SDL_SetTextureScaleMode(sdl_texture, g_video_aa ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST);
        s_sw_scale_nearest = g_video_aa ? 0 : 1;
    }
    int s = netplay_scale_forced_native() ? 1 : (g_video_scale < k_max_staging_scale ? g_video_scale : k_max_staging_scale);
    if (s < 1) s = 1;
    const uint64_t want = static_cast<uint64_t>(s) * s * k_staging_per_scale;
    if (sdl_pixel_buf_capacity < want && !ensure_sdl_pixel_buf_capacity(want)) {
        std::fprintf(stderr, "corvane: netplay SW present: staging alloc failed\n");
        return -1;
    }
    return 0;
}

void psx_sdl_render_copy(SDL_Renderer* renderer, SDL_Texture* texture, const PresentRect* src, const PresentRect* dst) {
    SDL_FRect fs, fd;
    if (src) fs = {static_cast<float>(src->x), static_cast<float>(src->y), static_cast<float>(src->w), static_cast<float>(src->h)};
    if (dst) fd = {static_cast<float>(dst->x), static_cast<float>(dst->y), static_cast<float>(dst->w), static_cast<float>(dst->h)};
    SDL_RenderTexture(renderer, texture, src ? &fs : nullptr, dst ? &fd : nullptr);
}

int present_staging_scale() {
    int s = gr_scale() > g_video_scale ? gr_scale() : g_video_scale;
    if (s < 1) s = 1;
    return s > k_max_staging_scale ? k_max_staging_scale : s;
}

PresentRect sdl_present_fit(int out_w, int out_h, bool classic, int present_h) {
    int aw = classic ? 4 : g_video_aspect_num, ah = classic ? 3 : g_video_aspect_den;
    if (output_aspect_override() == 1) aw = 16, ah = 9;
    else if (output_aspect_override() == 2) aw = 21, ah = 9;
    if (fill_screen() || aw == 0 || ah == 0) return PresentRect{0, 0, out_w, out_h};
    int w = out_w;
    int h = static_cast<int>(static_cast<long long>(out_w) * ah / aw);
    if (h > out_h) {
        w = static_cast<int>(static_cast<long long>(out_h) * aw / ah);
        h = out_h;
    }
    PresentRect r{(out_w - w) / 2, (out_h - h) / 2, w, h};
    if (classic && present_h >= 1 && present_h <= k_classic_short_fit) {
        int sh = h * present_h / k_classic_lines;
        if (sh < 1) sh = 1;
        r.y += (h - sh) / 2;
        r.h = sh;
    }
    return r;
}

void sdl_present_note_duration(uint64_t ticks, uint64_t freq) {
    if (freq == 0 || g_present_vsync_disabled) return;
    if (static_cast<double>(ticks) < k_slow_present_s * static_cast<double>(freq)) return;
    if (++g_present_slow_count < k_slow_presents_before_fallback) return;
    if (!sdl_renderer || SDL_SetRenderVSync(sdl_renderer, 0)) g_present_vsync_disabled = 1;
}

void sdl_present_blank() {
    if (ensure_sw_sdl_present() != 0 || !sdl_renderer) return;
    SDL_SetRenderDrawColor(sdl_renderer, 0, 0, 0, 255);
    SDL_RenderClear(sdl_renderer);
    host_osd_draw_sdl(sdl_renderer);
    SDL_RenderPresent(sdl_renderer);
}

void depth24_stage_scanout(const GpuDisplayInfo* d, uint32_t* out, uint32_t width) {
    if (!out || width == 0 || !d || d->frame_height <= 0) return;
    const uint32_t fh = static_cast<uint32_t>(d->frame_height);
    for (uint64_t i = 0, n = static_cast<uint64_t>(width) * fh; i < n; ++i) out[i] = k_opaque_black;
    const int32_t top = d->top;
    if (top < 0 || top >= d->frame_height) return;
    int32_t rows = d->frame_height - top;
    if (d->height < rows) rows = d->height;
    for (int32_t j = 0; j < rows; ++j)
        gpu_depth24_present_row(d, static_cast<u32>(d->skip + j), out + static_cast<size_t>(top + j) * width, width);
    if (width < 8 || rows <= 0) return;
    uint32_t* first = out + static_cast<size_t>(top) * width;
    if (s_d24_cutover_blank > 0) {
        --s_d24_cutover_blank;
        for (uint64_t i = 0, n = static_cast<uint64_t>(rows) * width; i < n; ++i) first[i] = k_opaque_black;
        return;
    }
    const int32_t m = g_video_depth24_trailing_margin;
    if (m <= 0 || static_cast<uint32_t>(m) >= width) return;
    const uint32_t limit = gpu_depth24_rgb_limit(static_cast<u32>(d->display_x), width);
    const uint32_t cut = (limit != 0 && limit < width && limit < width - static_cast<uint32_t>(m))
                             ? limit
                             : width - static_cast<uint32_t>(m);
    for (int32_t j = 0; j < rows; ++j)
        for (uint32_t c = cut; c < width; ++c) first[static_cast<size_t>(j) * width + c] = k_opaque_black;
}

void depth24_cutover_tick(int depth24) {
    if (!depth24) {
        s_d24_prev_mdec = 0;
        s_d24_cutover_blank = 0;
        s_d24_saw_gap = 1;
        return;
    }
    const int a3 = mdec_recently_active(k_cutover_recent_frames);
    const int a30 = mdec_recently_active(k_cutover_gap_frames);
    if (!a30) s_d24_saw_gap = 1;
    if (a3 && !s_d24_prev_mdec && (!a30 || s_d24_saw_gap)) {
        s_d24_cutover_blank = k_cutover_blank_frames;
        s_d24_saw_gap = 0;
    }
    s_d24_prev_mdec = a3 ? 1 : 0;
}

void depth24_cutover_reset(bool prev_mdec) {
    s_d24_cutover_blank = 0;
    s_d24_saw_gap = 0;
    s_d24_prev_mdec = prev_mdec ? 1 : 0;
}

int32_t depth24_cutover_blank_left() { return s_d24_cutover_blank; }

void depth24_cutover_clear_blank() { s_d24_cutover_blank = 0; }

bool cpu_image_present(const CpuPresentRequest& r) {
    const GpuDisplayInfo& d = r.d;
    int scale = (!g_gl_active && !d.depth24 && g_video_scale >= 2 && !netplay_scale_forced_native()) ? g_video_scale : 1;
    int img_w = 0, img_h = 0;
    bool wide_drawn = false;
    if (r.wide) {
        const int gs = gr_scale() > 0 ? gr_scale() : 1;
        const uint64_t need = static_cast<uint64_t>(gs) * r.presented_w * gs * d.height;
        if (need <= sdl_pixel_buf_capacity &&
            gr_render_wide_display(sdl_pixel_buf, gs * r.presented_w * 4, d.display_x, d.display_y, d.height) > 0) {
            img_w = gs * r.presented_w;
            img_h = gs * d.height;
            scale = gs;
            wide_drawn = true;
        } else {
            if (r.present_kind) *r.present_kind = PRESENT_NORMAL;
            if (r.fallback) *r.fallback = 1;
            if (r.record_width) *r.record_width = static_cast<uint16_t>(d.width);
        }
    }
    const bool classic = r.classic || (r.wide_projection && !wide_drawn);
    if (!wide_drawn) {
        img_w = d.width * scale;
        img_h = r.present_h * scale;
        if (scale >= 2) {
            gr_render_display_hires(sdl_pixel_buf, d.width * scale * 4, d.display_x, d.display_y, d.width, d.height);
        } else if (d.depth24) {
            depth24_stage_scanout(&d, sdl_pixel_buf, static_cast<uint32_t>(d.width));
        } else {
            for (int row = 0; row < r.present_h; ++row)
                for (int col = 0; col < d.width; ++col)
                    sdl_pixel_buf[static_cast<size_t>(row) * d.width + col] =
                        gpu_display_pixel_argb(&d, static_cast<u32>(col), static_cast<u32>(row));
        }
    }
    bool crop_classic_off = false;
    if (!wide_drawn && img_w >= 2 && crop_present_to_netplay_local_viewport(sdl_pixel_buf, &img_w, img_h))
        crop_classic_off = true;  // one half of a split screen is shown at its own aspect
    const bool show_classic = classic && !crop_classic_off;
    smooth_60_present(sdl_pixel_buf, static_cast<uint32_t>(img_w), static_cast<uint32_t>(img_h),
                      !d.depth24 && !r.classic && !g_gl_active && !g_vk_active);
    const uint64_t n = static_cast<uint64_t>(img_w) * img_h;
    if (frame_blend_on() && !g_gl_active && !g_vk_active && !wide_drawn && !d.depth24 && scale == 1 && !g_smooth_60fps &&
        n <= k_blend_capacity) {
        if (s_blend_history.size() < k_blend_capacity) s_blend_history.resize(k_blend_capacity);
        if (n != s_blend_pixels) {
            std::memcpy(s_blend_history.data(), sdl_pixel_buf, n * sizeof(uint32_t));
            s_blend_pixels = static_cast<uint32_t>(n);
        } else {
            for (uint64_t i = 0; i < n; ++i) {
                const uint32_t cur = sdl_pixel_buf[i];
                sdl_pixel_buf[i] = avg_pixel(cur, s_blend_history[i]);
                s_blend_history[i] = cur;
            }
        }
    }
    if (g_gl_active) {
        gl_renderer_present(sdl_pixel_buf, img_w, img_h, g_video_aa, show_classic ? 1 : 0, 0);
        return true;
    }
    return sdl_show_image(sdl_pixel_buf, img_w, img_h, show_classic, r.present_h, d);
}

void adaptive_aspect_for(int w, int h, int max_num, int max_den, int* num, int* den) {
    if (3LL * (w - 1) <= 4LL * h) {
        *num = 4;
        *den = 3;
    } else if (max_num > 0 && max_den > 0 && static_cast<long long>(w) * max_den >= static_cast<long long>(max_num) * h) {
        *num = max_num;
        *den = max_den;
    } else {
        const int g = std::gcd(w, h);
        *num = w / g;
        *den = h / g;
    }
}

void adaptive_display_aspect() {
    if (!sdl_window || !g_ws_adaptive_view) return;
    int w = 0, h = 0;
    if (!SDL_GetWindowSize(sdl_window, &w, &h) || w <= 0 || h <= 0) return;
    int num = 4, den = 3;
    adaptive_aspect_for(w, h, g_ws_adaptive_max_num, g_ws_adaptive_max_den, &num, &den);
    if (num == g_video_aspect_num && den == g_video_aspect_den) return;
    g_video_aspect_num = num;
    g_video_aspect_den = den;
    if (g_gl_active) gl_renderer_set_display_aspect(num, den);
    if (sdl_renderer) {
        g_logical_w = num * g_video_scale * k_logical_h / den;
        SDL_SetRenderLogicalPresentation(sdl_renderer, g_logical_w, g_video_scale * k_logical_h,
                                         SDL_LOGICAL_PRESENTATION_LETTERBOX);
    }
    refresh_widescreen_projection();
}

void presenter_shutdown() {
    if (sdl_texture) SDL_DestroyTexture(sdl_texture);
    if (sdl_renderer) SDL_DestroyRenderer(sdl_renderer);
    sdl_texture = nullptr;
    sdl_renderer = nullptr;
    sdl_texture_width = sdl_texture_height = 0;
    std::free(sdl_pixel_buf);
    sdl_pixel_buf = nullptr;
    sdl_pixel_buf_capacity = 0;
    s_black_pad.clear();
    s_blend_history.clear();
    s_blend_pixels = 0;
    s_sw_hold_valid = false;
    osd_shutdown();
}
