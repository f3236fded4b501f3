// Files of the mounted disc as the game sees them: looked up in the disc's
// ISO 9660 file system and read with the committed plan's disc writes and
// overlays applied. Each call opens and closes its own reader.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "features/mods/mod_plugin_api.h"
#include "features/mods/runtime/runtime_internal.h"
#include "runtime/cdrom/iso_reader.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

constexpr std::uint32_t kUser = 2048;
constexpr std::uint32_t kMaxFileSize = 737280000u;  // 360,000 sectors

struct Entry {
    std::uint32_t lba = 0;
    std::uint32_t size = 0;
    bool directory = false;
};

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// One 2048-byte user sector of the mounted image through the plan.
bool read_effective_user_sector(RuntimeMods& s, PS1::ISOReader& reader, std::uint32_t lba, std::uint8_t* out) {
    std::uint8_t raw[PS1::k_sector_raw];
    if (reader.ReadRawSector(lba, raw)) {
        const bool mode1 = raw[15] == 1;
        const bool form1 = raw[15] == 2 && (raw[18] & 0x20) == 0;
        if (!mode1 && !form1) return false;
        mod_patch_sector(s, lba, true, raw, PS1::k_sector_raw);
        std::memcpy(out, raw + (mode1 ? 16 : 24), kUser);
        if (mode1) mod_patch_sector(s, lba, false, out, kUser);
    } else {
        if (!reader.ReadSector(lba, out)) return false;
        mod_patch_sector(s, lba, false, out, kUser);
    }
    return !s.disc_patches_rejected;
}

bool find_effective_file(RuntimeMods& s, PS1::ISOReader& reader, const std::string& path, Entry& out) {
    std::uint8_t sector[kUser];
    if (!read_effective_user_sector(s, reader, 16, sector)) return false;
    if (sector[0] != 1 || std::memcmp(sector + 1, "CD001", 5) != 0) return false;
    Entry cur{le32(sector + 156 + 2), le32(sector + 156 + 10), true};
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find_first_of("/\\", at);
        if (end == std::string::npos) end = path.size();
        const std::string component = path.substr(at, end - at);
        at = end + 1;
        if (component.empty()) continue;
        if (!cur.directory) return false;
        const std::string want = upper(component);
        const std::uint32_t sectors = static_cast<std::uint32_t>((static_cast<std::uint64_t>(cur.size) + kUser - 1) / kUser);
        bool found = false;
        for (std::uint32_t i = 0; i < sectors && !found; ++i) {
            if (!read_effective_user_sector(s, reader, cur.lba + i, sector)) return false;
            std::uint32_t pos = 0;
            while (pos < kUser && sector[pos] != 0) {
                const std::uint32_t len = sector[pos];
                if (len < 34 || pos + len > kUser) return false;
                const std::uint8_t* rec = sector + pos;
                const std::uint32_t name_len = rec[32];
                if (name_len + 33 > len) return false;
                pos += len;
                if (name_len == 1 && (rec[33] == 0 || rec[33] == 1)) continue;
                std::string name(reinterpret_cast<const char*>(rec + 33), name_len);
                const std::size_t semi = name.find(';');
                if (semi != std::string::npos) name.resize(semi);
                if (upper(name) != want) continue;
                cur = Entry{le32(rec + 2), le32(rec + 10), (rec[25] & 0x02) != 0};
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    out = cur;
    return true;
}

// Opens the mounted image; false when none is mounted or it fails to open.
bool open_mounted(const RuntimeMods& s, PS1::ISOReader& reader, std::string* why) {
    const fs::path& image = mod_mounted_image(s);
    if (image.empty()) {
        if (why) *why = "no disc mounted";
        return false;
    }
    if (!reader.Open(image.string())) {
        if (why) *why = "cannot open disc";
        return false;
    }
    return true;
}

}  // namespace

bool mod_runtime_read_disc_file_sectors(const std::string& path, std::uint32_t max_size,
                                        std::vector<std::uint8_t>& bytes, std::uint32_t& lba, std::uint32_t& size,
                                        std::string* error) {
    bytes.clear();
    lba = 0;
    size = 0;
    std::string why;
    try {
        RuntimeMods& s = mod_runtime_state();
        PS1::ISOReader reader;
        if (open_mounted(s, reader, &why)) {
            Entry e;
            if (!find_effective_file(s, reader, path, e) || e.directory) {
                why = "not found on the disc";
            } else {
                lba = e.lba;
                size = e.size;
                if (e.size == 0 || e.size > kMaxFileSize || (max_size != 0 && e.size > max_size)) {
                    why = "unsupported size " + std::to_string(e.size);
                } else {
                    const std::uint32_t sectors = (e.size + kUser - 1) / kUser;
                    bytes.resize(static_cast<std::size_t>(sectors) * kUser);
                    for (std::uint32_t i = 0; i < sectors && why.empty(); ++i)
                        if (!read_effective_user_sector(s, reader, e.lba + i, bytes.data() + static_cast<std::size_t>(i) * kUser))
                            why = "unreadable sector " + std::to_string(e.lba + i);
                    if (why.empty()) return true;
                }
            }
        }
    } catch (const std::exception& ex) {
        why = ex.what();
    }
    bytes.clear();
    if (error) *error = path + ": " + why;
    return false;
}

}  // namespace CorvaneV4

using CorvaneV4::RuntimeMods;

// A file of the mounted disc as the plan shows it: not a folder, not empty,
// within the size a disc file can have.
static bool find_readable_file(RuntimeMods& s, PS1::ISOReader& reader, const char* path, CorvaneV4::Entry& e) {
    return CorvaneV4::open_mounted(s, reader, nullptr) && CorvaneV4::find_effective_file(s, reader, path, e) &&
           !e.directory && e.size != 0 && e.size <= CorvaneV4::kMaxFileSize;
}

extern "C" int psx_mod_disc_file_extent(const char* path, std::uint32_t* lba, std::uint32_t* size) {
    if (lba) *lba = 0;
    if (size) *size = 0;
    if (!path || !*path || !lba || !size) return 0;
    try {
        RuntimeMods& s = CorvaneV4::mod_runtime_state();
        PS1::ISOReader reader;
        CorvaneV4::Entry e;
        if (!find_readable_file(s, reader, path, e)) return 0;
        *lba = e.lba;
        *size = e.size;
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" int psx_mod_read_disc_file(const char* path, std::uint8_t* buffer, std::uint32_t length,
                                      std::uint32_t* size) {
    if (size) *size = 0;
    if (!path || !*path || !size || (!buffer && length != 0)) return 0;
    try {
        RuntimeMods& s = CorvaneV4::mod_runtime_state();
        PS1::ISOReader reader;
        CorvaneV4::Entry e;
        if (!find_readable_file(s, reader, path, e)) return 0;
        if (!buffer) {
            *size = e.size;
            return 1;
        }
        if (length < e.size) return 0;
        std::uint8_t sector[CorvaneV4::kUser];
        for (std::uint32_t done = 0, i = 0; done < e.size; ++i) {
            if (!CorvaneV4::read_effective_user_sector(s, reader, e.lba + i, sector)) return 0;
            const std::uint32_t n = std::min(CorvaneV4::kUser, e.size - done);
            std::memcpy(buffer + done, sector, n);
            done += n;
        }
        *size = e.size;
        return 1;
    } catch (...) {
        return 0;
    }
}
