// Renderer choice and picture settings: the backend, the GPU, the render
// scale from the internal-resolution target and supersampling, texture
// filtering and the precise-geometry switches. The environment (which
// "tessary-port.ini" may have filled) overrides the configured values here.
//
// The OpenGL request selects the OpenGL backend table here; its context
// comes up with the window (startup_host.cpp), and a failure there goes
// back to the software renderer. The Vulkan renderer is not built.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/port_ini.h"
#include "app/startup.h"
#include "config/config_values.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_renderer.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/render_pass.h"
#include "runtime/core/render_projection.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"

namespace {
constexpr int k_max_scale_opengl = 32;
constexpr int k_max_scale_software = 4;
constexpr int k_default_ref_lines = 240;
constexpr long long k_max_ss_lines_milli = 34560000;

struct IrPreset {
    const char* key;
    const char* label;
    int value;
};
constexpr IrPreset k_psx_ir_presets[] = {{"native", "Native", 1},     {"720p", "720p", 720}, {"1080p", "1080p", 1080},
                                         {"1440p", "1440p", 1440},    {"4k", "4K", 2160},    {"5k", "5K", 2880},
                                         {"8k", "8K", 4320},          {"display", "Match display", -1}};

const char* env_nonempty(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}
}  // namespace

int psx_ss_parse_milli(const char* text) {
    if (!text || !(*text >= '0' && *text <= '9')) return 0;
    const char* p = text;
    long whole = 0;
    while (*p >= '0' && *p <= '9') {
        whole = whole * 10 + (*p++ - '0');
        if (whole > 100) return 0;
    }
    long frac = 0;
    if (*p == '.') {
        ++p;
        int digits = 0;
        while (*p >= '0' && *p <= '9') {
            if (digits < 3) {
                frac = frac * 10 + (*p - '0');
                ++digits;
            }
            ++p;
        }
        while (digits++ < 3) frac *= 10;
    }
    if (*p == 'x' || *p == 'X') ++p;
    if (*p != '\0') return 0;
    const long value = whole * 1000 + frac;
    return value >= 1000 && value <= 4000 ? static_cast<int>(value) : 0;
}

const char* psx_ir_label_for(int value) {
    for (const IrPreset& p : k_psx_ir_presets)
        if (p.value == value) return p.label;
    return nullptr;
}

int internal_resolution_scale(int target, int ss_milli, int ref_lines, bool opengl, int display_height) {
    const int ref = ref_lines > 0 ? ref_lines : k_default_ref_lines;
    const int max = opengl ? k_max_scale_opengl : k_max_scale_software;
    long long lines = 0;
    if (ss_milli > 1000) {
        const long long ss = ss_milli > 4000 ? 4000 : ss_milli;
        if (target == -1) lines = display_height > 0 ? (display_height * ss + 999) / 1000 : display_height;
        else if (target >= 2)
            lines = static_cast<long long>(target) * ss > k_max_ss_lines_milli ? k_max_ss_lines_milli / 1000
                                                                              : (target * ss + 999) / 1000;
        else return 1;
    } else {
        lines = target == -1 ? display_height : target;
        if (lines < 2) return 1;
    }
    if (lines <= ref) return 1;
    long long scale = (lines + ref - 1) / ref;
    if (scale > max) scale = max;
    return scale >= 2 ? static_cast<int>(scale) : 1;
}

int choose_renderer(StartupSettings& s) {
    int renderer = s.renderer;
    if (g_headless_opengl) renderer = 1;
    if (renderer == 2) {
        std::printf("corvane: Vulkan renderer is not available in this build (PSX_ENABLE_VULKAN=OFF); using OpenGL "
                    "instead.\n");
        renderer = 1;
    }
    int backend = renderer;
    if (g_headless && !g_headless_opengl) backend = 0;
    static const char* const names[] = {"software", "opengl", "vulkan"};
    const char* suffix = g_headless_opengl ? " (hidden context)" : (g_headless && renderer != 0 ? " (headless)" : "");
    std::printf("corvane: renderer backend requested: %s%s\n", names[backend], suffix);
    s.renderer = renderer;
    int fs = tessary_port.number("fullscreen", s.fullscreen);
    s.fullscreen = fs < 0 ? 0 : (fs > 2 ? 2 : fs);
    gr_set_backend(backend);
    gpu_init();
    render_pass_reset_session();
    psx_projection_reset_session();

    // Picture settings.
    int env_ir = 0;
    if (const char* v = env_nonempty("PSX_INTERNAL_RESOLUTION")) {
        if (!psx_ir_parse(v, &env_ir))
            std::printf("corvane: PSX_INTERNAL_RESOLUTION=%s not understood (native, 720p, 1080p, 1440p, 4k, 5k, 8k, "
                        "display, or lines)\n",
                        v);
    }
    s.internal_res_env = env_ir;
    if (const char* v = env_nonempty("PSX_SUPERSAMPLE")) {
        const int m = psx_ss_parse_milli(v);
        if (m) s.ss_milli = m;
        else std::printf("corvane: PSX_SUPERSAMPLE=%s not understood (1.0..4.0)\n", v);
    }
    if (const char* v = env_nonempty("PSX_AA_MODE")) {
        if (std::strcmp(v, "off") && std::strcmp(v, "fxaa") && std::strcmp(v, "fxaa_hq"))
            std::printf("corvane: PSX_AA_MODE=%s not understood (off, fxaa, fxaa_hq)\n", v);
    }
    if (s.ss_milli != 1000) std::printf("corvane: supersample %.3gx on the internal-resolution target\n", s.ss_milli / 1000.0);
    const int target = env_ir ? env_ir : s.internal_res;
    const bool opengl = renderer == 1;
    if (target) s.video_scale = internal_resolution_scale(target, s.ss_milli, s.ref_lines, opengl, 0);
    if (s.video_scale < 1) s.video_scale = 1;
    if (const char* v = env_nonempty("PSX_DYNRES_MIN")) {
        if (!psx_ir_parse(v, &s.dynres_min_env))
            std::printf("corvane: PSX_DYNRES_MIN=%s not understood (native, 720p, 1080p, 1440p, 4k, 5k, 8k, display, or "
                        "lines)\n",
                        v);
    }
    const int limit = opengl ? k_max_scale_opengl : k_max_scale_software;
    if (s.video_scale > limit) {
        std::printf("corvane: supersampling %dx clamped to %dx (%s maximum)\n", s.video_scale, limit,
                    opengl ? "opengl" : "software");
        s.video_scale = limit;
    }
    gr_set_scale(s.video_scale);
    const int requested_scale = s.video_scale;
    s.video_scale = gr_scale();
    if (const char* v = env_nonempty("PSX_TEXTURE_FILTER")) s.texture_filter = std::atoi(v);
    gr_set_texture_filter(s.texture_filter);
    if (opengl) {
        // Texture options of the OpenGL renderer from the environment.
        const char* lod = env_nonempty("PSX_TEXTURE_LOD");
        const char* aniso = env_nonempty("PSX_ANISO");
        if (lod || aniso)
            gl_renderer_set_texture_lod(lod ? std::atoi(lod) : gl_renderer_texture_lod(),
                                        aniso ? std::atoi(aniso) : gl_renderer_anisotropy());
        if (const char* v = std::getenv("PSX_ACCURATE_BLENDING")) gl_renderer_set_accurate_blending(*v && *v != '0');
        if (const char* v = env_nonempty("PSX_DITHERING")) gl_renderer_set_dithering(std::atoi(v));
        // Precise geometry in the OpenGL renderer.
        if (const char* v = std::getenv("PSX_PGXP_DEPTH")) gl_renderer_set_pgxp_depth(*v && *v != '0');
        if (const char* v = std::getenv("PSX_PGXP_COLOR")) gl_renderer_set_pgxp_color_perspective(*v && *v != '0');
        if (const char* v = env_nonempty("PSX_PGXP_SEAM")) gl_renderer_set_pgxp_seam(std::atoi(v));
        if (const char* v = env_nonempty("PSX_PGXP_DEPTH_THRESHOLD"))
            gl_renderer_set_pgxp_depth_threshold(static_cast<float>(std::atof(v)));
    }

    PgxpSessionSettings in{};
    in.geometry = s.geometry_correction;
    in.perspective = s.perspective_texturing;
    in.cpu_mode = s.pgxp_cpu_mode;
    in.tolerance = s.pgxp_tolerance;
    in.tolerance_given = s.pgxp_tolerance_given;
    in.position_fallback = s.pgxp_position_fallback;
    in.fallback_given = s.pgxp_fallback_given;
    in.preserve_projection = s.pgxp_preserve_projection;
    in.netplay_sim = s.netplay;
    PgxpSessionDecision decided{};
    PgxpSessionReport report{};
    psx_pgxp_session_arm(&decided, &in, &report);
    std::printf("TESSARY_PRECISION geometry=%d perspective=%d cpu_tracking=%d culling=%d\n", decided.geometry,
                decided.perspective, decided.cpu, decided.culling);
    std::fflush(stdout);
    if (const char* v = env_nonempty("PSX_FRAME_GEN_METHOD")) {
        if (std::strcmp(v, "redraw") && std::strcmp(v, "reprojection"))
            std::fprintf(stderr, "corvane: PSX_FRAME_GEN_METHOD=%s ignored (redraw|reprojection)\n", v);
    }

    // Summary.
    if (decided.geometry || decided.perspective)
        std::printf("corvane: geometry correction %s, perspective texturing %s%s%s%s\n", decided.geometry ? "on" : "off",
                    decided.perspective ? "on" : "off", decided.culling ? ", precise culling" : "",
                    report.mod_request ? " (PGXP mod)" : "",
                    decided.geometry && requested_scale < 2 ? " (needs [video] supersampling >= 2 to be visible)" : "");
    if (s.aspect_num * 3 != s.aspect_den * 4)
        std::printf("corvane: widescreen %d:%d (%s%s%s; engages at game entry)\n", s.aspect_num, s.aspect_den,
                    s.native_wide ? "native-wide, present 1:1" : "GTE X-squash + stretched present",
                    s.sprite_anchor_addr ? " + sprite tags" : "", s.hud_squash ? " + HUD squash" : "");
    gpu_set_screen_kind(static_cast<u32>(s.screen_kind));
    if (target) {
        char lines[32];
        const char* label = psx_ir_label_for(target);
        if (!label) {
            std::snprintf(lines, sizeof lines, "%d lines", target);
            label = lines;
        }
        const int ref = s.ref_lines > 0 ? s.ref_lines : k_default_ref_lines;
        if (target == -1 && requested_scale < 2)
            std::printf("corvane: internal resolution %s (reference %d lines): measured when the game window opens\n",
                        label, ref);
        else
            std::printf("corvane: internal resolution %s (reference %d lines): %dx requested\n", label, ref,
                        requested_scale);
    }
    if (s.video_scale > 1 || s.texture_filter)
        std::printf("corvane: supersampling %dx (antialiasing %s, texture filter %s)\n", s.video_scale,
                    s.antialiasing ? "on" : "off", s.texture_filter ? "bilinear" : "nearest");
    if (s.screen_kind)
        std::printf("corvane: screen-colour model %s\n",
                    s.screen_kind == 1 ? "crt" : (s.screen_kind == 2 ? "composite" : "trinitron"));
    std::fflush(stdout);
    return 0;
}
