// Present screenshots, written through the diagnostics PNG writer.
#include "frontend/screenshot.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "frontend/host_frame.h"
#include "diagnostics/png_writer.h"

namespace {
constexpr int k_path_chars = 512;
constexpr uint64_t k_env_shot_default_frame = 60;

std::mutex s_present_shot_mtx;
char s_present_shot_path[k_path_chars];
int s_present_shot_pending = 0;
std::atomic<int> s_present_shot_ok{0};
std::atomic<uint32_t> s_present_shot_seq{0};

}  // namespace

bool present_shot_confine(const char* path, char* out, int size) {
    if (!path || !*path || !out || size <= 0) return false;
    const std::string p = path;
    if (p[0] == '/' || p.find('\\') != std::string::npos || p.find(':') != std::string::npos) return false;
    std::size_t start = 0;
    while (start <= p.size()) {
        std::size_t slash = p.find('/', start);
        const std::string part = p.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // A path the debug server already placed inside its output folder stays
    // there; every other path goes to the screenshot folder.
    const bool debug_out = p.rfind("debug_out/", 0) == 0;
    const std::string full = debug_out ? p : std::string(k_screenshot_folder) + "/" + p;
    if (full.size() >= static_cast<std::size_t>(size) || full.size() >= static_cast<std::size_t>(k_path_chars))
        return false;
    std::memcpy(out, full.c_str(), full.size() + 1);
    return true;
}

int present_shot_request(const char* path) {
    if (!path || !*path || g_headless || g_vk_active) return 0;
    char confined[k_path_chars];
    if (!present_shot_confine(path, confined, sizeof confined)) {
        std::fprintf(stderr, "corvane: screenshot path refused (must stay inside \"%s\"): %s\n", k_screenshot_folder,
                     path);
        return 0;
    }
    std::lock_guard<std::mutex> lock(s_present_shot_mtx);
    std::memcpy(s_present_shot_path, confined, sizeof s_present_shot_path);
    s_present_shot_pending = 1;
    return 1;
}

int present_shot_take(char* out, int size) {
    if (!out || size <= 0) return 0;
    std::lock_guard<std::mutex> lock(s_present_shot_mtx);
    if (!s_present_shot_pending) return 0;
    std::size_t n = std::strlen(s_present_shot_path);
    if (n > static_cast<std::size_t>(size - 1)) n = static_cast<std::size_t>(size - 1);
    std::memcpy(out, s_present_shot_path, n);
    out[n] = '\0';
    s_present_shot_pending = 0;
    return 1;
}

void present_shot_env_tick(uint64_t frame) {
    static int s_read = 0;
    static const char* s_path = nullptr;
    static uint64_t s_frame = k_env_shot_default_frame;
    if (!s_read) {
        s_read = 1;
        const char* p = std::getenv("PSX_PRESENT_SHOT");
        s_path = p && *p ? p : nullptr;
        const char* f = std::getenv("PSX_PRESENT_SHOT_FRAME");
        if (f && *f) {
            char* end = nullptr;
            const unsigned long long v = std::strtoull(f, &end, 10);
            if (*end == '\0' && v >= 1) s_frame = v;
        }
    }
    if (s_path && frame == s_frame) present_shot_request(s_path);
}

void present_shot_done(int ok) {
    s_present_shot_ok.store(ok != 0 ? 1 : 0);
    s_present_shot_seq.fetch_add(1);
}

uint32_t present_shot_seq() { return s_present_shot_seq.load(); }
int present_shot_ok() { return s_present_shot_ok.load(); }

bool present_shot_write_file(const char* path, const uint8_t* rgb, uint32_t width, uint32_t height) {
    if (!path || !rgb || width == 0 || height == 0) return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = png_write_rgb(f, rgb, width, height);
    return std::fclose(f) == 0 && ok;
}
