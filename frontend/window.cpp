// Window helpers.
#include "frontend/window.h"

#include <SDL3/SDL.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "render/gl/gl_dynres_host.h"
#include "runtime/gpu/gpu.h"

#include "frontend/host_frame.h"
#include "platform/files.h"

#include <stb/stb_image.h>

namespace {
constexpr int k_min_width = 640;
constexpr int k_debug_min = 64, k_debug_max = 16384;
constexpr int k_max_target_lines = 34560;
// The largest scale a request can name (the longest target over 240 lines).
constexpr int k_max_requested_scale = k_max_target_lines / 240;
constexpr double k_refresh_tolerance = 0.6;

struct PsxWindowFullscreen {
    int mode;
    int x, y, width, height;
    uint8_t maximized, bordered, resizable, cursor_visible;
};
PsxWindowFullscreen s_window_fullscreen{0, 0, 0, 0, 0, 0, 1, 1, 1};

int refresh_hz_request() {
    const char* v = std::getenv("PS1_TESSARY_REFRESH_HZ");
    if (!v || !*v) return 0;
    char* end = nullptr;
    const long n = std::strtol(v, &end, 10);
    return *end == '\0' && n > 0 && n < INT_MAX ? static_cast<int>(n) : 0;
}

bool choose_exclusive_mode(SDL_DisplayID display, SDL_DisplayMode* out) {
    const SDL_DisplayMode* desk = SDL_GetDesktopDisplayMode(display);
    if (!desk) return false;
    if (!SDL_GetClosestFullscreenDisplayMode(display, desk->w, desk->h, desk->refresh_rate, true, out)) return false;
    const int r = refresh_hz_request();
    if (r <= 0) return true;
    SDL_DisplayMode at{};
    if (SDL_GetClosestFullscreenDisplayMode(display, desk->w, desk->h, static_cast<float>(r), true, &at) &&
        at.refresh_rate >= r - k_refresh_tolerance && at.refresh_rate <= r + k_refresh_tolerance) {
        *out = at;
        std::printf("Brindlecast: requested refresh %d Hz accepted at %dx%d\n", r, at.w, at.h);
    } else {
        std::printf("Brindlecast: refresh %d Hz unsupported at %dx%d; using desktop %.2f Hz\n", r, desk->w, desk->h,
                    static_cast<double>(desk->refresh_rate));
    }
    return true;
}

std::string s_icon_path;
bool s_icon_resolved = false;
}  // namespace

void configure_core_gl_context_attributes() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

void clamp_window_aspect(int* width, int* height, int aw, int ah) {
    if (!width || !height || aw <= 0 || ah <= 0) return;
    SDL_Rect usable{};
    const bool have = SDL_GetDisplayUsableBounds(SDL_GetPrimaryDisplay(), &usable) && usable.w > 0;
    const int W = *width;
    int e;
    if (W > 0) {
        e = W;
    } else if (have && usable.h > 0) {
        int k = usable.h / 360;
        if (k < 3) k = 2;
        e = aw * k * 240 / ah;
    } else {
        e = aw * 480 / ah;
    }
    if (e < k_min_width) e = k_min_width;
    if (have && usable.h > 0) {
        if (e > usable.w) e = usable.w;
        if (ah * e / aw > usable.h) e = aw * usable.h / ah;
    }
    *width = e;
    *height = ah * e / aw;
}

void psx_window_fullscreen_init() { s_window_fullscreen = PsxWindowFullscreen{0, 0, 0, 0, 0, 0, 1, 1, 1}; }
int psx_window_fullscreen_mode() { return s_window_fullscreen.mode; }

int psx_window_fullscreen_set(SDL_Window* window, int mode) {
    PsxWindowFullscreen& st = s_window_fullscreen;
    if (!window || mode < 0 || mode > 2) return -1;
    if (mode == st.mode) return 0;
    if (st.mode == 0) {
        const SDL_WindowFlags f = SDL_GetWindowFlags(window);
        st.maximized = (f & SDL_WINDOW_MAXIMIZED) ? 1 : 0;
        st.bordered = (f & SDL_WINDOW_BORDERLESS) ? 0 : 1;
        st.resizable = (f & SDL_WINDOW_RESIZABLE) ? 1 : 0;
        if (st.maximized) {
            SDL_RestoreWindow(window);
            SDL_SyncWindow(window);
        }
        SDL_GetWindowPosition(window, &st.x, &st.y);
        SDL_GetWindowSize(window, &st.width, &st.height);
        st.cursor_visible = SDL_CursorVisible() ? 1 : 0;
    }
    const SDL_DisplayID display = SDL_GetDisplayForWindow(window);
    SDL_Rect bounds{};
    SDL_DisplayMode exclusive{};
    if (mode == 1 && (!display || !SDL_GetDisplayBounds(display, &bounds))) return -1;
    if (mode == 2 && !choose_exclusive_mode(display, &exclusive)) return -1;
    if (!SDL_SetWindowFullscreen(window, false)) return -1;
    if (!SDL_SetWindowFullscreenMode(window, mode == 2 ? &exclusive : nullptr)) return -1;
    SDL_RestoreWindow(window);
    SDL_SyncWindow(window);
    if (mode == 1) {
        SDL_SetWindowBordered(window, false);
        SDL_SetWindowResizable(window, false);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, bounds.w, bounds.h);
        SDL_SyncWindow(window);
        st.mode = 1;
        SDL_HideCursor();
        return 0;
    }
    SDL_SetWindowBordered(window, st.bordered != 0);
    SDL_SetWindowResizable(window, st.resizable != 0);
    if (st.width > 0 && st.height > 0) SDL_SetWindowSize(window, st.width, st.height);
    SDL_SetWindowPosition(window, st.x, st.y);
    if (mode == 2) {
        if (!SDL_SetWindowFullscreen(window, true)) return -1;
    } else if (st.maximized) {
        SDL_MaximizeWindow(window);
    }
    SDL_SyncWindow(window);
    st.mode = mode;
    if (mode == 0 && st.cursor_visible) SDL_ShowCursor();
    else SDL_HideCursor();
    return 0;
}

unsigned psx_resolve_internal_scale_ss(int requested, int reference_lines, int display_height, int max_scale,
                                       int ss_milli) {
    const long long m = ss_milli < 1000 ? 1000 : (ss_milli > 4000 ? 4000 : ss_milli);
    const long long ref = reference_lines > 0 ? reference_lines : 240;
    long long t;
    if (ss_milli > 1000) {
        if (requested == -1) {
            t = display_height > 0 ? (static_cast<long long>(display_height) * m + 999) / 1000 : display_height;
        } else if (requested >= 2) {
            const long long prod = static_cast<long long>(requested) * m;
            t = prod > static_cast<long long>(k_max_target_lines) * 1000 ? k_max_target_lines : (prod + 999) / 1000;
        } else {
            return 1;
        }
    } else {
        if (requested == -1) t = display_height;
        else if (requested < 2) return 1;
        else t = requested;
    }
    if (t <= ref) return 1;
    long long scale = (t + ref - 1) / ref;
    if (scale > max_scale) scale = max_scale;
    return scale < 2 ? 1u : static_cast<unsigned>(scale);
}

const char* psx_window_icon_path(const char* argv0) {
    if (s_icon_resolved) return s_icon_path.c_str();
    s_icon_resolved = true;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty()) {
        base = self.parent_path();
    } else if (const char* app = std::getenv("APPIMAGE"); app && *app && fs::path(app).is_absolute()) {
        base = fs::path(app).parent_path();
    } else if (argv0 && *argv0 && fs::path(argv0).is_absolute()) {
        base = fs::path(argv0).parent_path();
    } else if (const char* b = SDL_GetBasePath()) {
        base = b;
    } else {
        base = ".";
    }
    for (const fs::path& c : {base / "assets" / "corvane.png", base / "corvane.png", base / ".." / "assets" / "corvane.png"})
        if (fs::is_regular_file(c, ec)) {
            s_icon_path = c.string();
            break;
        }
    return s_icon_path.c_str();
}

void psx_apply_window_icon(SDL_Window* window, const char* argv0) {
    const char* path = psx_window_icon_path(argv0);
    if (!window || !path || !*path) return;
    std::vector<unsigned char> bytes;
    if (host_read_file(path, &bytes) != HostReadResult::ok || bytes.empty() || bytes.size() > INT_MAX) return;
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &n, 4);
    if (!px) return;
    SDL_Surface* s = SDL_CreateSurfaceFrom(w, h, SDL_PIXELFORMAT_RGBA32, px, w * 4);
    if (s) {
        SDL_SetWindowIcon(window, s);
        SDL_DestroySurface(s);
    }
    stbi_image_free(px);
}

int psx_debug_window_size(int width, int height) {
    if (!sdl_window || width < k_debug_min || width > k_debug_max || height < k_debug_min || height > k_debug_max)
        return 0;
    SDL_SetWindowSize(sdl_window, width, height);
    return 1;
}

void psx_video_resolution_info(int* preset, int* reference_lines, int* requested_scale, int* hidpi, int* window_w,
                               int* window_h, int* drawable_w, int* drawable_h) {
    const int request = g_video_internal_res_env ? g_video_internal_res_env : g_video_internal_res;
    const int ref = g_video_ref_lines > 0 ? g_video_ref_lines : 240;
    int w = 0, h = 0, pw = 0, ph = 0;
    if (sdl_window) {
        SDL_GetWindowSize(sdl_window, &w, &h);
        SDL_GetWindowSizeInPixels(sdl_window, &pw, &ph);
    }
    if (preset) *preset = request;
    if (reference_lines) *reference_lines = ref;
    if (requested_scale) {
        GpuDisplayInfo d{};
        gpu_get_display_info(&d);
        *requested_scale = static_cast<int>(psx_resolve_internal_scale_ss(request, ref, d.height, k_max_requested_scale, 1000));
    }
    if (hidpi) *hidpi = sdl_window && (SDL_GetWindowFlags(sdl_window) & SDL_WINDOW_HIGH_PIXEL_DENSITY) ? 1 : 0;
    if (window_w) *window_w = w;
    if (window_h) *window_h = h;
    if (drawable_w) *drawable_w = pw;
    if (drawable_h) *drawable_h = ph;
}
