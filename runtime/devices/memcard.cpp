// Memory-card images of both slots and their files.
#include "runtime/devices/memcard.h"

#include <cerrno>
#include <dirent.h>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/files.h"

namespace {

struct MemcardSlot {
    u8 image[MEMCARD_SIZE];
    char path[MEMCARD_PATH_MAX];
    i32 present;
    i32 dirty;
    i32 read_only;  // the file has no write permission: the guest's writes fail
    i32 refusal_logged;  // a refused write was reported (once per card, not per sector)
};

constexpr u32 k_header_frame = 0;
constexpr u32 k_dir_first = 1, k_dir_last = 15;
constexpr u32 k_broken_first = 16, k_broken_last = 35;
constexpr u32 k_header_copy = 63;
constexpr u32 k_data_first = 64;
constexpr u8 k_dir_free = 0xA0;
constexpr u8 k_dir_in_use_nibble = 0x5;

}  // namespace

static MemcardSlot s_cards[2];

static bool valid_slot(int slot) { return slot == 0 || slot == 1; }

static void log_line(const char* what, const char* path, const std::string& detail) {
    std::fprintf(stderr, "corvane: memory card: %s '%s'%s%s\n", what, path, detail.empty() ? "" : ": ",
                 detail.c_str());
}

// Copies `path` into a slot path buffer; false (buffer untouched) when it does not fit.
static bool copy_path(char (&dst)[MEMCARD_PATH_MAX], const char* path) {
    const std::size_t n = std::strlen(path);
    if (n >= MEMCARD_PATH_MAX) return false;
    std::memcpy(dst, path, n + 1);
    return true;
}

// "%s/card%d.mcd" for the folder and slot; false when the name does not fit.
static bool default_card_path(char (&dst)[MEMCARD_PATH_MAX], const char* dir, int slot) {
    const int n = std::snprintf(dst, MEMCARD_PATH_MAX, "%s/card%d.mcd", dir, slot + 1);
    if (n < 0 || static_cast<u32>(n) >= MEMCARD_PATH_MAX) {
        dst[0] = '\0';
        return false;
    }
    return true;
}

static bool write_image(const char* path, const u8* image) {
    std::string error;
    if (host_write_file_atomic(path, image, MEMCARD_SIZE, &error)) return true;
    log_line("cannot write", path, error);
    return false;
}

void memcard_format(u8* image) {
    if (!image) return;
    std::memset(image, 0, MEMCARD_FRAME_BYTES * k_data_first);
    std::memset(image + MEMCARD_FRAME_BYTES * k_data_first, 0xFF, MEMCARD_FRAME_BYTES * (MEMCARD_FRAMES - k_data_first));
    u8* f = image + MEMCARD_FRAME_BYTES * k_header_frame;
    f[0] = 'M';
    f[1] = 'C';
    for (u32 n = k_dir_first; n <= k_dir_last; ++n) {
        f = image + MEMCARD_FRAME_BYTES * n;
        f[0] = k_dir_free;
        f[8] = f[9] = 0xFF;
    }
    for (u32 n = k_broken_first; n <= k_broken_last; ++n) {
        f = image + MEMCARD_FRAME_BYTES * n;
        std::memset(f, 0xFF, 4);
        f[8] = f[9] = 0xFF;
    }
    // Byte 127 of each system frame is the XOR of its bytes 0 to 126.
    for (u32 n = k_header_frame; n <= k_broken_last; ++n) {
        f = image + MEMCARD_FRAME_BYTES * n;
        u8 x = 0;
        for (u32 i = 0; i < MEMCARD_FRAME_BYTES - 1; ++i) x ^= f[i];
        f[MEMCARD_FRAME_BYTES - 1] = x;
    }
    std::memcpy(image + MEMCARD_FRAME_BYTES * k_header_copy, image, MEMCARD_FRAME_BYTES);
}

// A regular file whose size is not a card's: never read whole.
static bool wrong_size_file(const char* path) {
    struct stat st;
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode) && st.st_size != static_cast<off_t>(MEMCARD_SIZE);
}

// Something exists at the path that cannot be read as a file.
static bool exists_unreadable(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0) return errno != ENOENT;
    if (!S_ISREG(st.st_mode)) return true;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    ::close(fd);
    return false;
}

// An existing card file without write permission (no write bit at all, as
// root too, or not writable by this process) is never replaced.
static bool file_read_only(const char* path) {
    struct stat st;
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path, W_OK) != 0;
}

// The atomic writer's temporaries ("<card>.tmpXXXXXX") that a killed run left
// beside the card file (its link target's folder for a symbolic link).
static void remove_stale_temporaries(const char* path) {
    const std::string target = host_resolve_symlinks(path);
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const std::string prefix = (slash == std::string::npos ? target : target.substr(slash + 1)) + ".tmp";
    constexpr std::size_t k_temp_suffix = 6;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return;
    std::vector<std::string> stale;
    while (const dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != prefix.size() + k_temp_suffix || name.compare(0, prefix.size(), prefix) != 0) continue;
        bool alnum = true;
        for (std::size_t i = prefix.size(); i < name.size(); ++i) {
            const char ch = name[i];
            alnum = alnum && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'));
        }
        if (alnum) stale.push_back(folder + "/" + name);
    }
    ::closedir(d);
    for (const std::string& f : stale) {
        struct stat st;
        if (::lstat(f.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(f.c_str()) == 0)
            log_line("removed a temporary file an interrupted write left", f.c_str(), "");
    }
}

// True when both paths name one file: the same file when it exists, else the
// same resolved name.
static bool same_card_file(const char* a, const char* b) {
    struct stat sa, sb;
    if (::stat(a, &sa) == 0 && ::stat(b, &sb) == 0) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    char ra[PATH_MAX], rb[PATH_MAX];
    const std::string la = host_resolve_symlinks(a), lb = host_resolve_symlinks(b);
    if (::realpath(la.c_str(), ra) && ::realpath(lb.c_str(), rb)) return std::strcmp(ra, rb) == 0;
    return la == lb;
}

// Opens one slot at its path: reads an existing card, creates a missing one.
static void open_slot(MemcardSlot& c) {
    remove_stale_temporaries(c.path);
    if (wrong_size_file(c.path)) {
        log_line("not a 131072-byte card image, slot left empty", c.path, "");
        return;
    }
    std::vector<unsigned char> data;
    std::string error;
    switch (host_read_file(c.path, &data, &error)) {
    case HostReadResult::ok:
        if (data.size() == MEMCARD_SIZE) {
            std::memcpy(c.image, data.data(), MEMCARD_SIZE);
            c.present = 1;
            if (file_read_only(c.path)) {
                c.read_only = 1;
                log_line("no write permission, the card is read-only and the guest's saves will fail", c.path, "");
            }
        } else {
            log_line("not a 131072-byte card image, slot left empty", c.path, "");
        }
        return;
    case HostReadResult::missing:
        memcard_format(c.image);
        c.present = write_image(c.path, c.image) ? 1 : 0;
        return;
    case HostReadResult::unreadable:
        log_line("cannot read, slot left empty and the file untouched", c.path, error);
        return;
    }
}

void memcard_init_slots(const char* dir, const MemcardSlotConfig* config) {
    std::memset(s_cards, 0, sizeof s_cards);
    const bool have_dir = dir && dir[0];
    if (have_dir) memcard_ensure_dir(dir);
    for (int slot = 0; slot < 2; ++slot) {
        MemcardSlot& c = s_cards[slot];
        if (config && !config->inserted[slot]) continue;
        const char* explicit_path = config ? config->path[slot] : nullptr;
        if (explicit_path && explicit_path[0]) {
            if (!copy_path(c.path, explicit_path)) {
                log_line("path too long, slot left empty", explicit_path, "");
                continue;
            }
        } else if (!have_dir) {
            continue;
        } else if (!default_card_path(c.path, dir, slot)) {
            log_line("card path too long, slot left empty", dir, "");
            continue;
        }
        if (slot == 1 && s_cards[0].path[0] && same_card_file(s_cards[0].path, c.path)) {
            // Each flush writes a whole image: one slot would destroy the other's saves.
            log_line("slots 1 and 2 name the same card file, slot 2 left empty", c.path, "");
            c.path[0] = '\0';
            continue;
        }
        open_slot(c);
    }
}

void memcard_init(const char* dir) { memcard_init_slots(dir, nullptr); }

int memcard_is_present(int slot) { return valid_slot(slot) ? s_cards[slot].present : 0; }

int memcard_read_sector(int slot, u32 sector, u8* out) {
    if (!valid_slot(slot) || sector >= MEMCARD_FRAMES || !out || !s_cards[slot].present) return -1;
    std::memcpy(out, s_cards[slot].image + sector * MEMCARD_FRAME_BYTES, MEMCARD_FRAME_BYTES);
    return 0;
}

int memcard_write_sector(int slot, u32 sector, const u8* data) {
    if (!valid_slot(slot) || sector >= MEMCARD_FRAMES || !data || !s_cards[slot].present) return -1;
    std::memcpy(s_cards[slot].image + sector * MEMCARD_FRAME_BYTES, data, MEMCARD_FRAME_BYTES);
    s_cards[slot].dirty = 1;
    return 0;
}

int memcard_flush(int slot) {
    if (!valid_slot(slot)) return 0;
    MemcardSlot& c = s_cards[slot];
    if (!c.dirty || !c.path[0]) return 0;
    if (c.read_only || file_read_only(c.path)) {
        c.read_only = 1;
        if (!c.refusal_logged) log_line("write refused, the card file has no write permission", c.path, "");
        c.refusal_logged = 1;
        return -1;
    }
    if (!write_image(c.path, c.image)) return -1;
    c.dirty = 0;
    return 0;
}

int memcard_commit_sector(int slot, u32 sector, const u8* data) {
    u8 old[MEMCARD_FRAME_BYTES];
    if (memcard_read_sector(slot, sector, old) != 0) return -1;
    MemcardSlot& c = s_cards[slot];
    const i32 was_dirty = c.dirty;
    memcard_write_sector(slot, sector, data);
    if (!c.path[0] || memcard_flush(slot) != 0) {
        // Not on disk: the guest is told so, and the image stays what the file holds.
        std::memcpy(c.image + sector * MEMCARD_FRAME_BYTES, old, MEMCARD_FRAME_BYTES);
        c.dirty = was_dirty;
        return -1;
    }
    return 0;
}

int memcard_flush_all() {
    const int a = memcard_flush(0);
    const int b = memcard_flush(1);
    return (a == 0 && b == 0) ? 0 : -1;
}

int memcard_format_file(const char* path) {
    if (!path || !path[0]) return -1;
    std::vector<u8> image(MEMCARD_SIZE);
    memcard_format(image.data());
    return write_image(path, image.data()) ? 0 : -1;
}

int memcard_summary_path(const char* path, MemcardSummary* summary) {
    if (!summary) return -1;
    std::memset(summary, 0, sizeof *summary);
    summary->total_blocks = MEMCARD_BLOCKS;
    if (!path || !path[0]) return 0;
    const int fd = host_open_regular_file(path);
    if (fd < 0) return 0;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return 0;
    }
    summary->file_opened = 1;
    std::vector<u8> image(MEMCARD_SIZE);
    const std::size_t n = std::fread(image.data(), 1, MEMCARD_SIZE, f);
    std::fclose(f);
    summary->bytes_read = n;
    struct stat st;
    if (::stat(path, &st) == 0) summary->mtime = static_cast<i64>(st.st_mtime);
    if (n != MEMCARD_SIZE || image[0] != 'M' || image[1] != 'C') return 0;
    summary->valid_image = 1;
    for (u32 b = 0; b < MEMCARD_BLOCKS; ++b) {
        if ((image[(k_dir_first + b) * MEMCARD_FRAME_BYTES] >> 4) == k_dir_in_use_nibble) {
            summary->block_in_use[b] = 1;
            ++summary->blocks_in_use;
        }
    }
    return 0;
}

int memcard_export_raw(int slot, u8* out) {
    if (!valid_slot(slot) || !out || !s_cards[slot].present) return -1;
    std::memcpy(out, s_cards[slot].image, MEMCARD_SIZE);
    return 0;
}

int memcard_import_raw(int slot, const u8* image) {
    if (!valid_slot(slot) || !image) return -1;
    MemcardSlot& c = s_cards[slot];
    if (!c.path[0]) return -1;
    if (!c.present && exists_unreadable(c.path)) {
        log_line("cannot read, import refused so the file stays untouched", c.path, "");
        return -1;
    }
    std::memcpy(c.image, image, MEMCARD_SIZE);
    c.present = 1;
    c.dirty = 1;
    return memcard_flush(slot);
}

int memcard_rebind_dir(const char* dir) {
    if (!dir || !dir[0]) return -1;
    memcard_ensure_dir(dir);
    char paths[2][MEMCARD_PATH_MAX] = {};
    for (int slot = 0; slot < 2; ++slot) {
        const MemcardSlot& c = s_cards[slot];
        if (!c.present && !c.path[0]) continue;
        if (!default_card_path(paths[slot], dir, slot)) {
            log_line("card path too long, rebind refused", dir, "");
            return -1;
        }
        // A card file already in the new folder is someone's card: never clobbered.
        if (std::strcmp(paths[slot], c.path) != 0 && host_path_exists(paths[slot])) {
            log_line("a card file already exists there, rebind refused", paths[slot], "");
            return -1;
        }
    }
    int result = 0;
    for (int slot = 0; slot < 2; ++slot) {
        MemcardSlot& c = s_cards[slot];
        if (!paths[slot][0]) continue;
        std::memcpy(c.path, paths[slot], MEMCARD_PATH_MAX);
        c.read_only = c.refusal_logged = 0;
        if (!c.present) continue;   // no card: nothing to write, a later start creates it
        c.dirty = 1;
        if (memcard_flush(slot) != 0) result = -1;
    }
    return result;
}

int memcard_rebind_paths(const char* path0, const char* path1) {
    const char* paths[2] = {path0, path1};
    const char* after[2] = {path0 && path0[0] ? path0 : s_cards[0].path, path1 && path1[0] ? path1 : s_cards[1].path};
    if (after[0][0] && after[1][0] && same_card_file(after[0], after[1])) {
        log_line("slots 1 and 2 would name the same card file, rebind refused", after[1], "");
        return -1;
    }
    int result = 0;
    for (int slot = 0; slot < 2; ++slot) {
        if (!paths[slot] || !paths[slot][0]) continue;
        if (!copy_path(s_cards[slot].path, paths[slot])) {
            log_line("path too long, slot path unchanged", paths[slot], "");
            result = -1;
        } else {
            s_cards[slot].read_only = s_cards[slot].refusal_logged = 0;
        }
    }
    return result;
}

int memcard_rebind_path(int slot, const char* path) {
    if (!valid_slot(slot)) return -1;
    MemcardSlot& c = s_cards[slot];
    if (!path || !path[0]) {
        c.path[0] = '\0';
        c.present = 0;
        c.dirty = 0;
        return 0;
    }
    const MemcardSlot& other = s_cards[slot ^ 1];
    if (other.path[0] && same_card_file(other.path, path)) {
        log_line("the other slot names the same card file, rebind refused", path, "");
        return -1;
    }
    if (!copy_path(c.path, path)) {
        log_line("path too long, slot path unchanged", path, "");
        return -1;
    }
    c.read_only = c.refusal_logged = 0;
    // The parent folder: the part before the last separator, unless that is the first character.
    std::string parent(c.path);
    const std::size_t sep = parent.find_last_of("/\\");
    if (sep != std::string::npos && sep > 0) {
        parent.resize(sep);
        memcard_ensure_dir(parent.c_str());
    }
    return 0;
}

int memcard_reload_bound() {
    for (MemcardSlot& c : s_cards) {
        c.dirty = 0;
        c.present = 0;
        c.read_only = c.refusal_logged = 0;
        if (!c.path[0]) continue;
        std::vector<unsigned char> data;
        if (!wrong_size_file(c.path) && host_read_file(c.path, &data) == HostReadResult::ok &&
            data.size() == MEMCARD_SIZE) {
            std::memcpy(c.image, data.data(), MEMCARD_SIZE);
            c.present = 1;
            c.read_only = file_read_only(c.path) ? 1 : 0;
        }
    }
    return 0;
}

int memcard_debug_info(int slot, const char** path, u8 first_bytes[2], int* present, int* dirty) {
    if (!valid_slot(slot)) return -1;
    const MemcardSlot& c = s_cards[slot];
    if (path) *path = c.path;
    if (first_bytes) {
        first_bytes[0] = c.image[0];
        first_bytes[1] = c.image[1];
    }
    if (present) *present = c.present;
    if (dirty) *dirty = c.dirty;
    return 0;
}

u32 memcard_debug_read_buffer(int slot, u32 offset, u32 length, u8* out) {
    if (!valid_slot(slot) || !s_cards[slot].present || offset >= MEMCARD_SIZE || length == 0 || !out) return 0;
    const u32 n = length < MEMCARD_SIZE - offset ? length : MEMCARD_SIZE - offset;
    std::memcpy(out, s_cards[slot].image + offset, n);
    return n;
}

void memcard_ensure_dir(const char* path) {
    if (!path) return;
    const std::size_t len = std::strlen(path);
    if (len == 0 || len >= MEMCARD_PATH_MAX) return;
    std::string p(path);
    while (p.size() >= 2 && (p.back() == '/' || p.back() == '\\')) p.pop_back();
    auto is_sep = [](char ch) { return ch == '/' || ch == '\\'; };
    auto make = [](const std::string& dir) { ::mkdir(dir.c_str(), 0777); };
    if (p.size() >= 2 && is_sep(p[1])) make(p.substr(0, 1));
    if (p.size() >= 3 && is_sep(p[2]) && p[1] != ':') make(p.substr(0, 2));
    for (std::size_t i = 3; i < p.size(); ++i)
        if (is_sep(p[i])) make(p.substr(0, i));
    make(p);
}
