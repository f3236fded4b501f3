// Save-state slots: naming, the per-BIOS folder with the one-time move of
// older files into it, thumbnails, and the slot queries of the menu and the
// requests. Every file is written through the atomic writer.
#include "features/savestate/slots.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "features/savestate/snapshot.h"
#include "features/textures/hd_textures.h"
#include "platform/files.h"
#include "runtime/gpu/gpu.h"

namespace {
constexpr size_t k_path = 512;
constexpr size_t k_full_path = 600;
constexpr size_t k_token = 32;
constexpr size_t k_disc_token = 16;
constexpr long k_read_slot_max = 0x1000000;  // 16 MiB
constexpr long k_hdres_max = 0x4000000;       // 64 MiB
constexpr u32 k_thumb_pixels = SAVESTATE_THUMB_W * SAVESTATE_THUMB_H;
constexpr size_t k_thumb_bytes = 12 + k_thumb_pixels * 4;
constexpr u32 k_default_w = 320, k_default_h = 240;

bool s_configured;
u32 s_bios, s_entry, s_wordsum;
char s_root[k_path];
char s_token[k_token];
char s_dir[k_path];
char s_disc[k_disc_token];

// The file of a slot with the given extension; false for a bad slot.
bool slot_file(int slot, const char* ext, char* out, size_t size) {
    if (!s_configured || static_cast<unsigned>(slot) >= SAVESTATE_SLOTS) return false;
    std::snprintf(out, size, "%s%sstate_%08X%s_slot%02d.%s", s_dir, s_dir[0] ? "/" : "", s_entry, s_disc, slot, ext);
    return true;
}

bool is_regular(const char* path, long long* size = nullptr, long long* mtime = nullptr) {
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    if (size) *size = st.st_size;
    if (mtime) *mtime = st.st_mtime;
    return true;
}

// Reads a regular file of 1..max bytes whole into a new block.
bool read_whole(const char* path, long max, u8** out, size_t* len) {
    return boot_state_read_bounded(path, 1, static_cast<size_t>(max), out, len) == BSR_OK;
}

// "state_" 1..8 hex digits "_slot" two digits ".pst": the older naming
// without a disc token.
bool legacy_name(const char* name) {
    if (std::strncmp(name, "state_", 6) != 0) return false;
    const char* p = name + 6;
    int hex = 0;
    while (std::isxdigit(static_cast<unsigned char>(p[hex]))) ++hex;
    if (hex < 1 || hex > 8) return false;
    p += hex;
    if (std::strncmp(p, "_slot", 5) != 0) return false;
    p += 5;
    return std::isdigit(static_cast<unsigned char>(p[0])) && std::isdigit(static_cast<unsigned char>(p[1])) &&
           std::strcmp(p + 2, ".pst") == 0;
}

void move_older_files() {
    ensure_dir(s_root);
    int moved = 0, skipped = 0;
    if (DIR* d = ::opendir(s_root)) {
        while (const dirent* e = ::readdir(d)) {
            if (!legacy_name(e->d_name)) continue;
            char from[k_full_path];
            std::snprintf(from, sizeof from, "%s/%s", s_root, e->d_name);
            if (!is_regular(from)) continue;
            u32 head[3] = {};
            bool vidavivo = false;
            if (std::FILE* f = std::fopen(from, "rb")) {
                if (std::fread(head, 1, sizeof head, f) == sizeof head && head[0] == BOOT_STATE_MAGIC &&
                    head[1] >= BOOT_STATE_VERSION_MIN && head[1] <= BOOT_STATE_VERSION && s_wordsum != 0 &&
                    head[2] == s_wordsum)
                    vidavivo = true;
                std::fclose(f);
            }
            char folder[k_full_path], to[k_full_path + 64];
            std::snprintf(folder, sizeof folder, "%s/%s", s_root, vidavivo ? "vidavivo" : "scph1001");
            ensure_dir(folder);
            const int n = std::snprintf(to, sizeof to, "%s/%s", folder, e->d_name);
            // A name that does not fit is left where it is rather than moved to a cut name.
            if (n < 0 || n >= static_cast<int>(sizeof to) || is_regular(to) || std::rename(from, to) != 0) ++skipped;
            else ++moved;
        }
        ::closedir(d);
    }
    char marker[k_full_path], text[128];
    std::snprintf(marker, sizeof marker, "%s/.pst_bios_isolated", s_root);
    const int n = std::snprintf(text, sizeof text, "corvane-pst-bios-isolated-v1\nmoved=%d\nskipped=%d\n", moved, skipped);
    host_write_file_atomic(marker, text, static_cast<size_t>(n));
    if (moved || skipped) {
        std::printf("corvane: savestate BIOS isolate — migrated %d legacy .pst (skipped %d) under %s\n", moved,
                    skipped, s_root);
        std::fflush(stdout);
    }
}

void notice_undiscked_files() {
    int count = 0;
    if (DIR* d = ::opendir(s_dir[0] ? s_dir : ".")) {
        while (const dirent* e = ::readdir(d)) count += legacy_name(e->d_name) ? 1 : 0;
        ::closedir(d);
    }
    if (count) {
        std::printf("corvane: %d savestate(s) in %s predate per-disc naming and are not listed; nothing in them says "
                    "which disc they were taken on, so rename with the disc token to use one.\n",
                    count, s_dir);
        std::fflush(stdout);
    }
}
}  // namespace

void ensure_dir(const char* path) {
    if (!path || !*path) return;
    char p[k_path];
    std::snprintf(p, sizeof p, "%s", path);
    size_t n = std::strlen(p);
    while (n > 1 && (p[n - 1] == '/' || p[n - 1] == '\\')) p[--n] = '\0';
    for (size_t i = 1; i < n; ++i) {
        if (p[i] != '/' && p[i] != '\\') continue;
        // From the fourth character on; a drive letter with its colon is no folder.
        if (i >= 3 || i == 1 || (i == 2 && p[1] != ':')) {
            const char c = p[i];
            p[i] = '\0';
            ::mkdir(p, 0755);
            p[i] = c;
        }
    }
    ::mkdir(p, 0755);
}

void savestate_configure(const char* root, u32 bios, u32 entry, const char* folder, u32 wordsum) {
    s_bios = bios;
    s_entry = entry;
    s_configured = true;
    if (!root || !*root) {
        s_dir[0] = '\0';
        return;
    }
    if (!folder || !*folder) {
        std::snprintf(s_dir, sizeof s_dir, "%s", root);
        ensure_dir(s_dir);
        return;
    }
    std::snprintf(s_root, sizeof s_root, "%s", root);
    size_t n = std::strlen(s_root);
    while (n > 1 && (s_root[n - 1] == '/' || s_root[n - 1] == '\\')) s_root[--n] = '\0';
    std::snprintf(s_token, sizeof s_token, "%s", folder);
    s_wordsum = wordsum;
    char marker[k_full_path];
    std::snprintf(marker, sizeof marker, "%s/.pst_bios_isolated", s_root);
    if (!host_path_exists(marker)) move_older_files();
    if (std::strlen(s_root) + 1 + std::strlen(s_token) > k_path - 1)
        std::snprintf(s_dir, sizeof s_dir, "%s", s_root);
    else if (std::snprintf(s_dir, sizeof s_dir, "%s/%s", s_root, s_token) >= static_cast<int>(sizeof s_dir))
        std::snprintf(s_dir, sizeof s_dir, "%s", s_root);
    ensure_dir(s_dir);
    if (s_disc[0]) notice_undiscked_files();
}

void savestate_set_disc_scope(int disc) {
    if (disc <= 0) s_disc[0] = '\0';
    else std::snprintf(s_disc, sizeof s_disc, "_disc%d", disc);
}

const char* savestate_dir() { return s_dir; }
const char* savestate_root_dir() { return s_root; }
const char* savestate_bios_token() { return s_token; }
u32 savestate_vidavivo_wordsum() { return s_wordsum; }
int savestate_configured() { return s_configured ? 1 : 0; }

void savestate_get_integrity(u32* bios, u32* entry) {
    if (bios) *bios = s_bios;
    if (entry) *entry = s_entry;
}

int savestate_slot_path(int slot, char* out, size_t size) {
    if (!out || size == 0) return 0;
    return slot_file(slot, "pst", out, size) ? 1 : 0;
}

int savestate_slot_exists(int slot) {
    char path[k_full_path];
    long long size = 0;
    return slot_file(slot, "pst", path, sizeof path) && is_regular(path, &size) && size > 0 ? 1 : 0;
}

int savestate_slot_mtime(int slot, long long* out) {
    if (out) *out = 0;
    char path[k_full_path];
    long long size = 0, mtime = 0;
    if (!slot_file(slot, "pst", path, sizeof path) || !is_regular(path, &size, &mtime) || size <= 0) return 0;
    if (out) *out = mtime;
    return 1;
}

int savestate_capture_thumb(int slot) {
    char path[k_full_path];
    if (!slot_file(slot, "thumb", path, sizeof path)) return 0;
    GpuDisplayInfo info{};
    gpu_get_display_info(&info);
    if (info.width == 0) info.width = k_default_w;
    if (info.height == 0) info.height = k_default_h;
    u8* file = static_cast<u8*>(std::malloc(k_thumb_bytes));
    if (!file) return 0;
    const u32 head[3] = {SAVESTATE_THUMB_MAGIC, SAVESTATE_THUMB_W, SAVESTATE_THUMB_H};
    std::memcpy(file, head, sizeof head);
    u32* px = reinterpret_cast<u32*>(file + 12);
    for (u32 y = 0; y < SAVESTATE_THUMB_H; ++y)
        for (u32 x = 0; x < SAVESTATE_THUMB_W; ++x) {
            u32 v = 0xFF000000u;
            if (!info.disabled)
                v = gpu_display_pixel_argb(&info, x * static_cast<u32>(info.width) / SAVESTATE_THUMB_W,
                                           static_cast<u32>(info.height) * y / SAVESTATE_THUMB_H) |
                    0xFF000000u;
            std::memcpy(px + y * SAVESTATE_THUMB_W + x, &v, 4);
        }
    const int ok = host_write_file_atomic(path, file, k_thumb_bytes) ? 1 : 0;
    std::free(file);
    // A thumbnail that could not be written must not show another state's picture.
    if (!ok) std::remove(path);
    return ok;
}

int savestate_read_thumb(int slot, u32* pixels, int width, int height) {
    if (!pixels || width != SAVESTATE_THUMB_W || height != SAVESTATE_THUMB_H) return 0;
    char path[k_full_path];
    if (!slot_file(slot, "thumb", path, sizeof path) || !is_regular(path)) return 0;
    std::FILE* f = std::fopen(path, "rb");
    if (!f) return 0;
    u32 head[3] = {};
    bool ok = std::fread(head, 1, sizeof head, f) == sizeof head && head[0] == SAVESTATE_THUMB_MAGIC &&
              head[1] == SAVESTATE_THUMB_W && head[2] == SAVESTATE_THUMB_H &&
              std::fread(pixels, 4, k_thumb_pixels, f) == k_thumb_pixels;
    std::fclose(f);
    return ok ? 1 : 0;
}

int savestate_read_slot(int slot, u8** out, size_t* out_len) {
    if (!out || !out_len) return 0;
    *out = nullptr;
    *out_len = 0;
    char path[k_full_path];
    if (!slot_file(slot, "pst", path, sizeof path)) return 0;
    return read_whole(path, k_read_slot_max, out, out_len) ? 1 : 0;
}

int savestate_slot_compatible(int slot, char* reason, size_t size) {
    char* r = reason && size ? reason : nullptr;
    if (r) r[0] = '\0';
    if (!s_configured) {
        if (r) std::snprintf(r, size, "not_configured");
        return 0;
    }
    char path[k_full_path];
    u8* block = nullptr;
    size_t len = 0;
    if (!slot_file(slot, "pst", path, sizeof path) || !read_whole(path, static_cast<long>(BOOT_STATE_MAX_BYTES), &block, &len)) {
        if (r) std::snprintf(r, size, "missing");
        return 0;
    }
    const int ok = boot_state_check_buffer(block, len, s_bios, s_entry, r, size);
    std::free(block);
    return ok;
}

int savestate_write_slot(int slot, const u8* bytes, size_t len) {
    if (!bytes || len == 0) return 0;
    char path[k_full_path];
    if (!slot_file(slot, "pst", path, sizeof path)) {
        std::fprintf(stderr, "savestate: write_slot=%d failed (not configured / bad slot) dir='%s' configured=%d\n",
                     slot, s_dir, s_configured ? 1 : 0);
        return 0;
    }
    ensure_dir(s_dir);
    std::string error;
    if (!host_write_file_atomic(path, bytes, len, &error)) {
        std::fprintf(stderr, "savestate: write_slot fwrite('%s') 0/%zu failed: %s\n", path, len, error.c_str());
        return 0;
    }
    return 1;
}

void savestate_write_hd_residency(int slot) {
    char path[k_full_path];
    if (!slot_file(slot, "hdres", path, sizeof path)) return;
    u8* blob = nullptr;
    size_t size = 0;
    if (gpu_hd_textures_residency_save(&blob, &size) && blob) {
        if (!host_write_file_atomic(path, blob, size)) std::remove(path);
    } else {
        std::remove(path);
    }
    std::free(blob);
}

void savestate_read_hd_residency(int slot) {
    char path[k_full_path];
    if (!slot_file(slot, "hdres", path, sizeof path) || !is_regular(path)) return;
    u8* blob = nullptr;
    size_t size = 0;
    if (!read_whole(path, k_hdres_max, &blob, &size)) return;
    if (!gpu_hd_textures_residency_load(blob, size))
        std::fprintf(stderr,
                     "savestate: slot %d HD texture residency not restored (different pack or VRAM); replacements "
                     "resume on new uploads\n",
                     slot);
    std::free(blob);
}
