#include "diagnostics/wide_capture.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "diagnostics/png_writer.h"
#include "frontend/frontend_services.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/widescreen.h"

const char* write_wide_png(const char* path, uint32_t* out_width, uint32_t* out_height) {
    gl_renderer_sync_cpu();
    if (!gr_wide_supported()) return "active backend has no wide compositor";
    const int extra = ws_nw_extra();
    if (extra < 1) return "native-wide not engaged (extra=0; need a wide game frame)";
    GpuDisplayInfo d{};
    gpu_get_display_info(&d);
    if (d.disabled || d.width <= 0 || d.height <= 0) return "display disabled";
    int scale = gr_scale();
    if (scale < 1) scale = 1;
    int width = extra + d.width;
    int base_x = d.display_x;
    if (gpu_ws_netplay_local_viewport_width() >= 1) {
        width = gpu_ws_netplay_local_viewport_width();
        base_x = gpu_ws_netplay_local_viewport_base_x();
    }
    const uint64_t w = static_cast<uint64_t>(scale) * static_cast<uint64_t>(width);
    const uint64_t h = static_cast<uint64_t>(scale) * static_cast<uint64_t>(d.height);
    if (w == 0 || h == 0 || w > 65536 || h > 65536) return "alloc failed";
    auto* px = static_cast<uint32_t*>(std::malloc(w * h * 4));
    if (!px) return "alloc failed";
    if (gr_render_wide_display(px, static_cast<int32_t>(w * 4), base_x, d.display_y, d.height) < 1) {
        std::free(px);
        return "no wide surface for displayed buffer";
    }
    auto* rgb = static_cast<uint8_t*>(std::malloc(w * h * 3));
    if (!rgb) {
        std::free(px);
        return "alloc failed";
    }
    for (uint64_t i = 0; i < w * h; ++i) {
        rgb[3 * i] = static_cast<uint8_t>(px[i] >> 16);
        rgb[3 * i + 1] = static_cast<uint8_t>(px[i] >> 8);
        rgb[3 * i + 2] = static_cast<uint8_t>(px[i]);
    }
    std::free(px);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    std::FILE* f = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (!f) {
        if (fd >= 0) close(fd);
        std::free(rgb);
        return "cannot open file";
    }
    const bool ok = png_write_rgb(f, rgb, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
    const bool closed = std::fclose(f) == 0;
    std::free(rgb);
    if (!ok || !closed) return "png encode failed";
    if (out_width) *out_width = static_cast<uint32_t>(w);
    if (out_height) *out_height = static_cast<uint32_t>(h);
    return nullptr;
}
