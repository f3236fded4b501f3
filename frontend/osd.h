// On-screen display and host volume. The text OSD accepts and drops its
// messages; what is real: the host volume that the audio pump applies,
// whether an overlay must be presented (save-state menu or rewind open),
// and drawing those two overlays with an SDL renderer.
#pragma once
#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;

void host_osd_push(const char* text, uint16_t duration_ms);
void host_osd_set_status(const char* text);
void host_osd_set_diagnostics();
void host_osd_show_volume();
void host_osd_present_done();
int host_osd_image(uint32_t** pixels, int32_t* width, int32_t* height);
int host_osd_volume_image(uint32_t** pixels, int32_t* width, int32_t* height);
bool host_osd_needs_present();
int host_volume_get();
void host_volume_set(int v);
void host_volume_adjust(int delta);
void host_osd_draw_sdl(SDL_Renderer* renderer);
void sdl_blit_argb(SDL_Renderer* renderer, SDL_Texture** cached, int32_t* cached_w, int32_t* cached_h,
                   const uint32_t* pixels, int32_t width, int32_t height, int32_t y, int32_t target_w, int32_t target_h);
// The rewind strip's height and top row for an image of h lines in a target of th lines.
void osd_rewind_strip_geometry(int32_t h, int32_t th, float slide, int32_t* strip_h, int32_t* y);
// Forgets the cached overlay textures (the renderer goes away).
void osd_shutdown();
