// Start-up of texture replacement: the pack named by the environment, then
// the renderer summary line with the session's state.
#include <cstdio>
#include <cstdlib>

#include "app/startup.h"
#include "features/textures/hd_textures.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_renderer.h"
#include "runtime/core/gte.h"
#include "runtime/core/pgxp.h"
#include "runtime/gpu/gpu.h"

namespace {
bool first_is_one(const char* name) {
    const char* v = std::getenv(name);
    return v && v[0] == '1';
}
}  // namespace

void start_hd_textures() {
    if (const char* root = std::getenv("PS1_TESSARY_HD_TEXTURE_ROOT")) {
        char error[512];
        if (!gpu_hd_textures_configure(root, first_is_one("PS1_TESSARY_HD_REPLACEMENTS") ? 1 : 0,
                                       first_is_one("PS1_TESSARY_HD_DUMP") ? 1 : 0, error, sizeof error))
            std::fprintf(stderr, "TESSARY_TEXTURES failed: %s\n", error);
    }
    GpuHdTextureDiag diag{};
    gpu_hd_textures_get_diag(&diag);
    std::printf(
        "TESSARY_RENDERER geometry=%d perspective=%d cpu_tracking=%d color=%d lod=%d aniso=%d hd_active=%d "
        "replacements=%d dump=%d replacement_count=%zu\n",
        gte_geometry_correction_enabled(), gpu_texture_correction_enabled(), pgxp_cpu_mode(),
        gl_renderer_get_pgxp_color_perspective(), gl_renderer_texture_lod(), gl_renderer_anisotropy(), diag.active,
        diag.replacements, diag.dump, static_cast<size_t>(diag.replacement_count));
    std::fflush(stdout);
}
