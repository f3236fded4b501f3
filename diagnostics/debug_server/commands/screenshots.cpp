// Commands that write pictures of what the console displays as PNG files:
// the displayed frame at native and internal resolution, a 512 x 240
// window of VRAM, the widescreen composite and the whole wide surface, the
// next presented image, the host's on-screen text, and frames of the
// display ring (which keeps no VRAM copies here: nothing records them).
// Every client path names a file inside debug_out/.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/png_writer.h"
#include "diagnostics/wide_capture.h"
#include "frontend/frontend_services.h"
#include "frontend/osd.h"
#include "frontend/screenshot.h"
#include "render/gl/gl_display.h"
#include "render/gl/gl_render_thread.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/widescreen.h"

namespace {

constexpr int k_path_size = 512;
constexpr u32 k_max_w = 640, k_max_h = 512;
constexpr i32 k_wide_full_pixels = 4194304;
constexpr u64 k_wide_band_default = 67108864ull, k_wide_band_max = 268435455ull;
constexpr char k_out_dir[] = "debug_out/";

const char* kOpen = "cannot open file";
const char* kAlloc = "alloc failed";
const char* kEncode = "png encode failed";

// The request's "path" (or def) in path.
void path_field(const char* line, const char* def, char (&path)[k_path_size]) {
    if (!json_get_str(line, "path", path, sizeof path)) std::snprintf(path, sizeof path, "%s", def);
}

// Writes rgb (w x h) to the client's file inside debug_out/; null or the
// error text. A file opened before a failed encode stays as written.
const char* write_png(const char* client_path, const u8* rgb, u32 w, u32 h) {
    const char* why = nullptr;
    const int fd = debug_out_open(client_path, &why);
    if (fd < 0) return kOpen;
    std::FILE* f = fdopen(fd, "wb");
    if (!f) {
        close(fd);
        return kOpen;
    }
    const bool ok = png_write_rgb(f, rgb, w, h);
    const bool closed = std::fclose(f) == 0;
    return ok && closed ? nullptr : kEncode;
}

// 0x00RRGGBB words to R, G, B bytes.
u8* to_rgb(const u32* px, u64 count) {
    auto* rgb = static_cast<u8*>(std::malloc(count > 0 ? count * 3 : 1));
    if (!rgb) return nullptr;
    for (u64 i = 0; i < count; ++i) {
        rgb[3 * i] = static_cast<u8>(px[i] >> 16);
        rgb[3 * i + 1] = static_cast<u8>(px[i] >> 8);
        rgb[3 * i + 2] = static_cast<u8>(px[i]);
    }
    return rgb;
}

// A display description read pixel by pixel through the display converter.
const char* write_display(const char* path, const GpuDisplayInfo& d, u32 w, u32 h) {
    auto* rgb = static_cast<u8*>(std::malloc(static_cast<size_t>(w) * h * 3));
    if (!rgb) return kAlloc;
    for (u32 y = 0; y < h; ++y)
        for (u32 x = 0; x < w; ++x) {
            u8* o = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            gpu_display_pixel_rgb(&d, x, y, &o[0], &o[1], &o[2]);
        }
    const char* e = write_png(path, rgb, w, h);
    std::free(rgb);
    return e;
}

bool display_off(const GpuDisplayInfo& d) { return d.disabled || d.width <= 0 || d.height <= 0; }
u32 clamp_w(i32 v) { return static_cast<u32>(v) < k_max_w ? static_cast<u32>(v) : k_max_w; }
u32 clamp_h(i32 v) { return static_cast<u32>(v) < k_max_h ? static_cast<u32>(v) : k_max_h; }

void handle_screenshot_file(int id, const char* line) {
    char path[k_path_size];
    path_field(line, "psx_screenshot.png", path);
    GpuDisplayInfo d{};
    gpu_get_display_info(&d);
    if (display_off(d)) return debug_send_error(id, "display disabled");
    if (!d.depth24) gl_renderer_sync_cpu();
    const u32 w = clamp_w(d.width), h = clamp_h(d.height);
    if (const char* e = write_display(path, d, w, h)) return debug_send_error(id, e);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"path\":\"%s\",\"width\":%u,\"height\":%u}", id, path, w, h);
}

void handle_screenshot_hires(int id, const char* line) {
    char path[k_path_size];
    path_field(line, "psx_screenshot_hires.png", path);
    GpuDisplayInfo d{};
    gpu_get_display_info(&d);
    if (display_off(d)) return debug_send_error(id, "display disabled");
    if (d.depth24) return debug_send_error(id, "24bpp scanout (unsupported)");
    i32 s = gr_scale();
    if (s < 1) s = 1;
    const u32 w = clamp_w(d.width), h = clamp_h(d.height);
    const u64 count = static_cast<u64>(s) * w * s * h;
    auto* px = static_cast<u32*>(std::calloc(count, 4));
    if (!px) return debug_send_error(id, kAlloc);
    bool have = false;
    if (gr_backend() == 1 && gr_scale() > 1) {
        i32 ow = 0, oh = 0;
        have = gl_renderer_read_display_hires(d.display_x, d.display_y, static_cast<i32>(w), static_cast<i32>(h), px, count,
                                              &ow, &oh) >= 1 &&
               ow == s * static_cast<i32>(w) && oh == s * static_cast<i32>(h);
    }
    if (!have)
        have = static_cast<u64>(gr_render_display_hires(px, s * static_cast<i32>(w) * 4, d.display_x, d.display_y,
                                                        static_cast<i32>(w), static_cast<i32>(h))) >= count;
    if (!have) {
        s = 1;
        have = static_cast<u64>(gr_render_display(px, static_cast<i32>(w) * 4, d.display_x, d.display_y, static_cast<i32>(w),
                                                  static_cast<i32>(h))) >= static_cast<u64>(w) * h;
    }
    if (!have) {
        std::free(px);
        return debug_send_error(id, "no display surface");
    }
    const u32 ow = static_cast<u32>(s) * w, oh = static_cast<u32>(s) * h;
    u8* rgb = to_rgb(px, static_cast<u64>(ow) * oh);
    std::free(px);
    if (!rgb) return debug_send_error(id, kAlloc);
    const char* e = write_png(path, rgb, ow, oh);
    std::free(rgb);
    if (e) return debug_send_error(id, e);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"path\":\"%s\",\"width\":%u,\"height\":%u,\"scale\":%d}", id, path, ow, oh, s);
}

void handle_wide_shot(int id, const char* line) {
    char path[k_path_size];
    path_field(line, "psx_wide.png", path);
    // The path is checked (and its file made) inside debug_out/ first; the
    // composite is then written there.
    const char* why = nullptr;
    const int fd = debug_out_open(path, &why);
    if (fd < 0) return debug_send_error(id, kOpen);
    close(fd);
    char full[k_path_size + sizeof k_out_dir];
    std::snprintf(full, sizeof full, "%s%s", k_out_dir, path);
    u32 w = 0, h = 0;
    const char* e = write_wide_png(full, &w, &h);
    if (e) {
        // Nothing was written: the empty file made by the check goes.
        if (std::strcmp(e, kEncode) != 0) unlink(full);
        return debug_send_error(id, e);
    }
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"path\":\"%s\",\"width\":%d,\"height\":%d}", id, path, static_cast<int>(w),
                          static_cast<int>(h));
}

void handle_present_screenshot(int id, const char* line) {
    if (gr_wide_supported() && ws_nw_extra() > 0) return handle_wide_shot(id, line);
    handle_screenshot_file(id, line);
}

void handle_present_shot(int id, const char* line) {
    char path[k_path_size];
    path_field(line, "psx_present_shot.png", path);
    char full[k_path_size + sizeof k_out_dir];
    std::snprintf(full, sizeof full, "%s%s", k_out_dir, path);
    if (!present_shot_request(full))
        return debug_send_error(id, "present_shot unavailable (headless, or the Vulkan backend which has no present readback)");
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"path\":\"%s\",\"staged\":true,\"seq\":%d}", id, path,
                          static_cast<int>(present_shot_seq()));
}

void handle_present_shot_seq(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"seq\":%d,\"wrote\":%d}", id, static_cast<int>(present_shot_seq()),
                          present_shot_ok());
}

void handle_host_osd_shot(int id, const char* line) {
    char path[k_path_size];
    if (!json_get_str(line, "path", path, sizeof path)) return debug_send_error(id, "need path");
    u32* px = nullptr;
    i32 w = 0, h = 0;
    if (!host_osd_image(&px, &w, &h) || !px || w <= 0 || h <= 0) return debug_send_error(id, "no host OSD text image");
    u8* rgb = to_rgb(px, static_cast<u64>(w) * h);
    if (!rgb) return debug_send_error(id, kAlloc);
    const char* e = write_png(path, rgb, static_cast<u32>(w), static_cast<u32>(h));
    std::free(rgb);
    if (e) return debug_send_error(id, "png write failed");
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"width\":%d,\"height\":%d}", id, w, h);
}

// The display ring keeps frame numbers only; no VRAM copies are taken, so
// the picture commands find the ring not started.
bool ring_request(int id, const char* line) {
    gl_renderer_render_thread_sync("display_ring");
    int frame = -1;
    char path[k_path_size];
    if (!json_get_int(line, "frame", &frame) || frame < 0) {
        debug_send_error(id, "missing frame");
        return false;
    }
    if (!json_get_str(line, "path", path, sizeof path)) {
        debug_send_error(id, "missing path");
        return false;
    }
    debug_send_error(id, "display ring not started");
    return false;
}

void handle_display_ring_get(int id, const char* line) { ring_request(id, line); }
void handle_display_ring_aux(int id, const char* line) { ring_request(id, line); }

void handle_display_ring_stats(int id, const char*) {
    gl_renderer_render_thread_sync("display_ring");
    u32 lo = 0, hi = 0;
    const int valid = debug_display_ring_span(&lo, &hi);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"capacity\":%d,\"valid\":%d,\"oldest_frame\":%u,\"newest_frame\":%u}", id,
                          static_cast<int>(PSX_DISP_RING), valid, lo, hi);
}

void handle_dump_buffer(int id, const char* line) {
    char path[k_path_size];
    path_field(line, "psx_buffer.png", path);
    int y = 0;
    json_get_int(line, "y", &y);
    gl_renderer_sync_cpu();
    GpuDisplayInfo d{};
    d.display_x = 0;
    d.display_y = y;
    d.width = 512;
    d.height = 240;
    if (const char* e = write_display(path, d, 512, 240)) return debug_send_error(id, e);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"path\":\"%s\",\"y\":%d}", id, path, y);
}

void handle_wide_full(int id, const char* line) {
    char path[k_path_size];
    path_field(line, "psx_wide_full.png", path);
    int base_x = 0;
    json_get_int(line, "base_x", &base_x);
    gl_renderer_sync_cpu();
    auto* px = static_cast<u32*>(std::malloc(static_cast<size_t>(k_wide_full_pixels) * 4));
    if (!px) return debug_send_error(id, kAlloc);
    u32 w = 0, h = 0;
    if (gr_wide_dump_full(px, k_wide_full_pixels, &w, &h, base_x) <= 0) {
        std::free(px);
        return debug_send_error(id, "no wide surface (SW backend? native-wide engaged?)");
    }
    u8* rgb = to_rgb(px, static_cast<u64>(w) * h);
    std::free(px);
    if (!rgb) return debug_send_error(id, kAlloc);
    const char* e = write_png(path, rgb, w, h);
    std::free(rgb);
    if (e) return debug_send_error(id, e);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"path\":\"%s\",\"width\":%d,\"height\":%d}", id, path, static_cast<int>(w),
                          static_cast<int>(h));
}

void handle_screenshot_wide_hires(int id, const char* line) {
    char path[k_path_size];
    path_field(line, "psx_screenshot_wide_hires.png", path);
    GpuDisplayInfo d{};
    gpu_get_display_info(&d);
    if (d.disabled || d.height <= 0) return debug_send_error(id, "display disabled");
    int base_x = d.display_x;
    json_get_int(line, "base_x", &base_x);
    i32 s = gr_scale();
    if (s < 1) s = 1;
    const u64 c = static_cast<u64>(s) * s * static_cast<u64>(d.height + d.display_y) *
                  static_cast<u64>(ws_nw_present_width() > 0 ? ws_nw_present_width() : 0);
    const u64 cap = (c >= k_wide_band_default + 1 && c <= k_wide_band_max) ? c : k_wide_band_default;
    auto* px = static_cast<u32*>(std::malloc(cap * 4));
    if (!px) return debug_send_error(id, kAlloc);
    u32 sw = 0, sh = 0;
    if (gr_wide_dump_full(px, static_cast<i32>(cap), &sw, &sh, base_x) < 1) {
        std::free(px);
        return debug_send_error(id, "no wide surface (native-wide not engaged?)");
    }
    const i64 top = static_cast<i64>(s) * d.display_y > 0 ? static_cast<i64>(s) * d.display_y : 0;
    const i64 band = static_cast<i64>(s) * d.height;
    const i64 rows = top + band <= static_cast<i64>(sh) ? band : static_cast<i64>(sh) - top;
    if (rows < 1) {
        std::free(px);
        return debug_send_error(id, "display band outside the surface");
    }
    u8* rgb = to_rgb(px + static_cast<u64>(top) * sw, static_cast<u64>(sw) * static_cast<u64>(rows));
    std::free(px);
    if (!rgb) return debug_send_error(id, kAlloc);
    const char* e = write_png(path, rgb, sw, static_cast<u32>(rows));
    std::free(rgb);
    if (e) return debug_send_error(id, e);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"path\":\"%s\",\"width\":%d,\"height\":%d,\"scale\":%d}", id, path,
                          static_cast<int>(sw), static_cast<int>(rows), s);
}

}  // namespace

void debug_command_group_screenshots() {
    debug_command_register("screenshot", handle_present_screenshot);
    debug_command_register("screenshot_file", handle_screenshot_file);
    debug_command_register("screenshot_hires", handle_screenshot_hires);
    debug_command_register("present_shot", handle_present_shot);
    debug_command_register("present_shot_seq", handle_present_shot_seq);
    debug_command_register("host_osd_shot", handle_host_osd_shot);
    debug_command_register("display_ring_get", handle_display_ring_get);
    debug_command_register("display_ring_aux", handle_display_ring_aux);
    debug_command_register("display_ring_stats", handle_display_ring_stats);
    debug_command_register("dump_buffer", handle_dump_buffer);
    debug_command_register("wide_full", handle_wide_full);
    debug_command_register("screenshot_wide_hires", handle_screenshot_wide_hires);
    debug_command_register("wide_shot", handle_wide_shot);
}
