// ISO 9660 lookup on a mounted image: the primary volume descriptor at LBA 16, the root
// directory and one directory level below it. Sizes read from the disc are bounded by the
// image before anything is allocated or read.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "runtime/cdrom/iso_reader.h"

namespace PS1 {

static std::string upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

uint32_t ISOReader::Read733(const uint8_t* b) {
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

bool ISOReader::ParseVolumeDescriptor() {
    uint8_t s[k_sector_user];
    if (!ReadSector(16, s) || s[0] != 1 || std::memcmp(s + 1, "CD001", 5) != 0) return false;
    volume_id.clear();
    for (int i = 40; i < 72; ++i)
        if (s[i] != 0x00 && s[i] != 0x20) volume_id.push_back(static_cast<char>(s[i]));
    root_lba = Read733(s + 158);
    root_size = Read733(s + 166);
    return true;
}

// Decodes one record whose length byte and name lie inside `len` bytes.
static bool parse_record(const uint8_t* b, uint32_t len, ISOFileEntry* e) {
    if (b[0] <= 32 || len <= 32) return false;
    const uint32_t name_len = b[32];
    if (name_len == 0) return false;
    e->extent_lba = ISOReader::Read733(b + 2);
    e->size = ISOReader::Read733(b + 10);
    e->is_dir = (b[25] & 2) != 0;
    const uint32_t avail = len > 33 ? std::min<uint32_t>(name_len, len - 33) : 0;
    if (name_len == 1 && avail == 1 && b[33] == 0) e->name = ".";
    else if (name_len == 1 && avail == 1 && b[33] == 1) e->name = "..";
    else {
        e->name.clear();
        for (uint32_t i = 0; i < avail && b[33 + i] != ';'; ++i) e->name.push_back(static_cast<char>(b[33 + i]));
    }
    return true;
}

bool ISOReader::ParseDirectoryRecord(const uint8_t* bytes, ISOFileEntry* entry) {
    if (!bytes || !entry) return false;
    return parse_record(bytes, bytes[0], entry);
}

std::vector<ISOFileEntry> ISOReader::ListFilesByLBA(uint32_t lba, uint32_t size) {
    std::vector<ISOFileEntry> out;
    if (size == 0 || lba == 0 || !open) return out;
    const uint64_t sectors = (static_cast<uint64_t>(size) + k_sector_user - 1) / k_sector_user;
    // The directory must lie inside the image, and be no larger than the data its files
    // hold, before a buffer is sized from it: a cue sheet's gaps read as zeros without
    // taking room in any file.
    if (static_cast<uint64_t>(lba) + sectors > GetSectorCount() || sectors > GetHeldSectorCount()) return out;
    std::vector<uint8_t> buf(sectors * k_sector_user, 0);
    for (uint64_t i = 0; i < sectors; ++i)
        if (!ReadSector(static_cast<uint32_t>(lba + i), buf.data() + i * k_sector_user)) return {};
    uint64_t c = 0;
    while (c < size) {
        const uint32_t len = buf[c];
        if (len == 0) {
            if (c % k_sector_user == 0) break;
            c = (c / k_sector_user + 1) * k_sector_user;
            continue;
        }
        const uint64_t at = c;
        c += len;
        if (c > buf.size()) break;
        ISOFileEntry e;
        if (!parse_record(buf.data() + at, len, &e)) continue;
        if (e.name == "." || e.name == "..") continue;
        out.push_back(e);
    }
    return out;
}

std::vector<ISOFileEntry> ISOReader::ListFiles(const std::string& path) {
    if (!open) return {};
    if (path.empty()) return ListFilesByLBA(root_lba, root_size);
    const std::string want = upper(path);
    for (const ISOFileEntry& e : ListFilesByLBA(root_lba, root_size))
        if (e.is_dir && upper(e.name) == want) return ListFilesByLBA(e.extent_lba, e.size ? e.size : k_sector_user);
    return {};
}

bool ISOReader::FindFile(const std::string& path, ISOFileEntry* entry) {
    if (!open || !entry) return false;
    size_t k = path.find('/');
    if (k == std::string::npos) k = path.find('\\');
    std::vector<ISOFileEntry> list;
    std::string name;
    if (k == std::string::npos) {
        list = ListFiles("");
        name = path;
    } else {
        list = ListFiles(path.substr(0, k));
        name = path.substr(k + 1);
    }
    const std::string want = upper(name);
    for (const ISOFileEntry& e : list)
        if (upper(e.name) == want) {
            *entry = e;
            return true;
        }
    return false;
}

uint64_t ISOReader::ReadFile(const std::string& path, uint8_t* buffer, uint64_t max_bytes) {
    ISOFileEntry e;
    if (!buffer || !FindFile(path, &e)) return 0;
    const uint64_t n = std::min<uint64_t>(max_bytes, e.size);
    uint64_t copied = 0;
    uint8_t sector[k_sector_user];
    for (uint64_t i = 0; copied < n; ++i) {
        if (!ReadSector(static_cast<uint32_t>(e.extent_lba + i), sector)) break;
        const uint64_t take = std::min<uint64_t>(k_sector_user, n - copied);
        std::memcpy(buffer + copied, sector, take);
        copied += take;
    }
    return copied;
}

uint32_t ISOReader::GetFileSize(const std::string& path) {
    ISOFileEntry e;
    return FindFile(path, &e) ? e.size : 0;
}

}  // namespace PS1
