// Present screenshots and the PNG writer.
#include "frontend/screenshot.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>

#include "frontend/host_frame.h"
#include "runtime/cdrom/digest.h"

namespace {
constexpr int k_path_chars = 512;
constexpr uint64_t k_env_shot_default_frame = 60;
constexpr uint32_t k_stored_block = 65535;
constexpr uint32_t k_adler_mod = 65521;
constexpr uint32_t k_adler_run = 5552;
constexpr uint8_t k_png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

std::mutex s_present_shot_mtx;
char s_present_shot_path[k_path_chars];
int s_present_shot_pending = 0;
std::atomic<int> s_present_shot_ok{0};
std::atomic<uint32_t> s_present_shot_seq{0};

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

uint32_t adler32(const uint8_t* data, uint64_t size) {
    uint32_t a = 1, b = 0;
    while (size > 0) {
        const uint32_t run = size < k_adler_run ? static_cast<uint32_t>(size) : k_adler_run;
        for (uint32_t i = 0; i < run; ++i) {
            a += data[i];
            b += a;
        }
        a %= k_adler_mod;
        b %= k_adler_mod;
        data += run;
        size -= run;
    }
    return b << 16 | a;
}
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
    const std::string full = std::string(k_screenshot_folder) + "/" + p;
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

void png_chunk(std::FILE* file, const char type[4], const uint8_t* data, uint64_t length) {
    uint8_t head[8];
    put_be32(head, static_cast<uint32_t>(length));
    std::memcpy(head + 4, type, 4);
    std::fwrite(head, 1, sizeof head, file);
    if (length > 0) std::fwrite(data, 1, static_cast<std::size_t>(length), file);
    uint32_t crc = crc32_update(0xFFFFFFFFu, type, 4);
    if (length > 0) crc = crc32_update(crc, data, static_cast<std::size_t>(length));
    uint8_t tail[4];
    put_be32(tail, ~crc);
    std::fwrite(tail, 1, sizeof tail, file);
}

bool png_write_rgb(std::FILE* file, const uint8_t* rgb, uint32_t width, uint32_t height) {
    if (!file) return false;
    std::fwrite(k_png_signature, 1, sizeof k_png_signature, file);
    uint8_t ihdr[13];
    put_be32(ihdr, width);
    put_be32(ihdr + 4, height);
    ihdr[8] = 8;   // bit depth
    ihdr[9] = 2;   // truecolour
    ihdr[10] = 0;  // deflate
    ihdr[11] = 0;  // adaptive filtering
    ihdr[12] = 0;  // no interlace
    png_chunk(file, "IHDR", ihdr, sizeof ihdr);

    const uint64_t row = static_cast<uint64_t>(width) * 3;
    const uint64_t size = static_cast<uint64_t>(height) * (row + 1);
    uint8_t* lines = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!lines) return false;
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* d = lines + y * (row + 1);
        d[0] = 0;  // filter None
        if (row) std::memcpy(d + 1, rgb + y * row, static_cast<std::size_t>(row));
    }
    const uint64_t blocks = (size + k_stored_block - 1) / k_stored_block;
    const uint64_t zsize = size + 5 * blocks + 6 + (blocks == 0 ? 5 : 0);
    uint8_t* z = static_cast<uint8_t*>(std::malloc(zsize));
    if (!z) {
        std::free(lines);
        return false;
    }
    uint64_t at = 0;
    z[at++] = 0x78;
    z[at++] = 0x01;
    uint64_t done = 0;
    do {
        const uint64_t left = size - done;
        const uint32_t n = left > k_stored_block ? k_stored_block : static_cast<uint32_t>(left);
        z[at++] = done + n == size ? 1 : 0;
        z[at++] = static_cast<uint8_t>(n);
        z[at++] = static_cast<uint8_t>(n >> 8);
        z[at++] = static_cast<uint8_t>(~n);
        z[at++] = static_cast<uint8_t>(~n >> 8);
        if (n) std::memcpy(z + at, lines + done, n);
        at += n;
        done += n;
    } while (done < size);
    put_be32(z + at, adler32(lines, size));
    at += 4;
    png_chunk(file, "IDAT", z, at);
    std::free(z);
    std::free(lines);
    png_chunk(file, "IEND", nullptr, 0);
    return std::ferror(file) == 0;
}
