// On-screen display and host volume.
#include "frontend/osd.h"

#include <SDL3/SDL.h>

#include <cstring>

#include "frontend/frontend_services.h"

namespace {
constexpr int k_volume_max = 100;
constexpr int k_default_w = 640;
constexpr int k_default_h = 480;
constexpr int32_t k_strip_scale_lines = 3840;  // image x target lines from which the strip scales

int s_volume = k_volume_max;
SDL_Renderer* s_sdl_ren = nullptr;
SDL_Texture* s_sdl_rw_tex = nullptr;
int32_t s_sdl_rw_tw = 0, s_sdl_rw_th = 0;
SDL_Texture* s_sdl_ssm_tex = nullptr;
int32_t s_sdl_ssm_tw = 0, s_sdl_ssm_th = 0;
SDL_Renderer* s_rw_owner = nullptr;
SDL_Renderer* s_ssm_owner = nullptr;

int clamp_volume(int v) { return v < 0 ? 0 : (v > k_volume_max ? k_volume_max : v); }

void no_image(uint32_t** pixels, int32_t* width, int32_t* height) {
    if (pixels) *pixels = nullptr;
    if (width) *width = 0;
    if (height) *height = 0;
}
}  // namespace

void host_osd_push(const char*, uint16_t) {}
void host_osd_set_status(const char*) {}
void host_osd_set_diagnostics() {}
void host_osd_show_volume() {}
void host_osd_present_done() {}
int host_osd_image(uint32_t** pixels, int32_t* width, int32_t* height) {
    no_image(pixels, width, height);
    return 0;
}
int host_osd_volume_image(uint32_t** pixels, int32_t* width, int32_t* height) {
    no_image(pixels, width, height);
    return 0;
}
bool host_osd_needs_present() { return psx_rewind_needs_present() || psx_savestate_menu_needs_present(); }
int host_volume_get() { return s_volume; }
void host_volume_set(int v) { s_volume = clamp_volume(v); }
void host_volume_adjust(int delta) { s_volume = clamp_volume(s_volume + delta); }

void osd_rewind_strip_geometry(int32_t h, int32_t th, float slide, int32_t* strip_h, int32_t* y) {
    const int32_t d = static_cast<int64_t>(h) * th >= k_strip_scale_lines ? h * th / k_default_h : h;
    *strip_h = d;
    *y = th - static_cast<int32_t>(slide * static_cast<float>(d) + 0.5f);
}

void sdl_blit_argb(SDL_Renderer* renderer, SDL_Texture** cached, int32_t* cached_w, int32_t* cached_h,
                   const uint32_t* pixels, int32_t width, int32_t height, int32_t y, int32_t target_w,
                   int32_t target_h) {
    if (!renderer || !pixels || width <= 0 || height <= 0) return;
    SDL_Renderer** owner = cached == &s_sdl_rw_tex ? &s_rw_owner : &s_ssm_owner;
    if (!*cached || *cached_w != width || *cached_h != height || *owner != renderer) {
        if (*cached && *owner == renderer) SDL_DestroyTexture(*cached);
        *cached = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
        *owner = renderer;
        if (!*cached) return;
        SDL_SetTextureBlendMode(*cached, SDL_BLENDMODE_BLEND);
        *cached_w = width;
        *cached_h = height;
    }
    void* dst = nullptr;
    int pitch = 0;
    if (!SDL_LockTexture(*cached, nullptr, &dst, &pitch)) return;
    for (int32_t r = 0; r < height; ++r)
        std::memcpy(static_cast<uint8_t*>(dst) + static_cast<size_t>(pitch) * r, pixels + static_cast<size_t>(width) * r,
                    static_cast<size_t>(width) * 4);
    SDL_UnlockTexture(*cached);
    const SDL_FRect rect{0.0f, static_cast<float>(y), static_cast<float>(target_w > 0 ? target_w : width),
                         static_cast<float>(target_h > 0 ? target_h : height)};
    SDL_RenderTexture(renderer, *cached, nullptr, &rect);
}

void host_osd_draw_sdl(SDL_Renderer* renderer) {
    if (!renderer) return;
    s_sdl_ren = renderer;
    int tw = 0, th = 0;
    SDL_RendererLogicalPresentation mode = SDL_LOGICAL_PRESENTATION_DISABLED;
    if (!SDL_GetRenderLogicalPresentation(renderer, &tw, &th, &mode) || mode == SDL_LOGICAL_PRESENTATION_DISABLED ||
        tw <= 0 || th <= 0)
        SDL_GetCurrentRenderOutputSize(renderer, &tw, &th);
    if (tw <= 0) tw = k_default_w;
    if (th <= 0) th = k_default_h;
    uint32_t* px = nullptr;
    int32_t w = 0, h = 0;
    if (psx_rewind_overlay_image(&px, &w, &h) && px) {
        int32_t d = 0, y = 0;
        osd_rewind_strip_geometry(h, th, psx_rewind_slide(), &d, &y);
        sdl_blit_argb(renderer, &s_sdl_rw_tex, &s_sdl_rw_tw, &s_sdl_rw_th, px, w, h, y, tw, d);
    }
    if (psx_savestate_menu_overlay_image(&px, &w, &h) && px)
        sdl_blit_argb(renderer, &s_sdl_ssm_tex, &s_sdl_ssm_tw, &s_sdl_ssm_th, px, w, h, 0, tw, th);
}

void osd_shutdown() {
    s_sdl_ren = nullptr;
    s_sdl_rw_tex = s_sdl_ssm_tex = nullptr;  // destroyed with their renderer
    s_rw_owner = s_ssm_owner = nullptr;
    s_sdl_rw_tw = s_sdl_rw_th = s_sdl_ssm_tw = s_sdl_ssm_th = 0;
}
