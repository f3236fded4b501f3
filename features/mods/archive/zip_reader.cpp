// The ZIP container: the end record, the central directory and each entry's
// local header and data, all bounds-checked against the archive in memory.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "features/mods/archive/zip_reader.h"
#include "features/mods/packages/mod_package.h"
#include "runtime/cdrom/digest.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

constexpr std::uint32_t kEndSignature = 0x06054B50;
constexpr std::uint32_t kCentralSignature = 0x02014B50;
constexpr std::uint32_t kLocalSignature = 0x04034B50;
constexpr std::size_t kEndRecordSize = 22;
constexpr std::size_t kMaxCommentSize = 65535;
constexpr std::size_t kCentralRecordSize = 46;
constexpr std::size_t kLocalHeaderSize = 30;

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t u32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

// A name byte that has no place in a file name: NUL and the other control bytes.
bool has_control_byte(const std::string& name) {
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

// The name with "." and "x/.." steps folded away, for the duplicate check.
std::string normalised(const std::string& name) { return fs::path(name).lexically_normal().generic_string(); }

}  // namespace

bool read_zip_directory(const std::vector<std::uint8_t>& archive, std::vector<ZipEntry>& entries, std::string* error) {
    entries.clear();
    const std::size_t size = archive.size();
    if (size < kEndRecordSize) return fail(error, "not a ZIP archive");
    const std::uint8_t* a = archive.data();
    std::size_t end = size - kEndRecordSize;
    if (u32(a + end) != kEndSignature) {
        const std::size_t lowest = size - std::min(size, kEndRecordSize + kMaxCommentSize);
        bool found = false;
        for (std::size_t p = size - kEndRecordSize; p-- > lowest;) {
            if (u32(a + p) == kEndSignature) {
                end = p;
                found = true;
                break;
            }
        }
        if (!found) return fail(error, "ZIP end record is missing");
    }
    const std::uint32_t count = u16(a + end + 10);
    const std::uint64_t dir_size = u32(a + end + 12), dir_offset = u32(a + end + 16);
    if (count > kZipMaxEntries || dir_offset + dir_size > size) return fail(error, "ZIP central directory is invalid");
    std::vector<ZipEntry> out;
    std::vector<std::string> seen;
    std::uint64_t expanded = 0;
    std::uint64_t p = dir_offset;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (p + kCentralRecordSize > size || u32(a + p) != kCentralSignature)
            return fail(error, "ZIP entry record is invalid");
        const std::uint8_t* r = a + p;
        if (u16(r + 8) & 1u) return fail(error, "encrypted ZIP entries are not supported");
        ZipEntry e;
        e.method = u16(r + 10);
        if (e.method != 0 && e.method != 8) return fail(error, "ZIP compression method is not supported");
        const std::uint64_t n = u16(r + 28), m = u16(r + 30), k = u16(r + 32);
        if (p + kCentralRecordSize + n + m + k > size) return fail(error, "ZIP entry name is truncated");
        e.crc32 = u32(r + 16);
        e.compressed_size = u32(r + 20);
        e.uncompressed_size = u32(r + 24);
        e.local_header_offset = u32(r + 42);
        e.name.assign(reinterpret_cast<const char*>(r + kCentralRecordSize), n);
        for (char& c : e.name)
            if (c == '\\') c = '/';
        e.directory = !e.name.empty() && e.name.back() == '/';
        const std::string bare = e.directory ? e.name.substr(0, e.name.size() - 1) : e.name;
        // A NUL or control byte would cut or disguise the name on the way to
        // the file system, and two entries that name one file after folding
        // ("a/../manifest.toml" and "manifest.toml") would let a later entry
        // replace a file the installer already looked at.
        if (!safe_archive_name(bare) || has_control_byte(bare)) return fail(error, "unsafe ZIP path: " + e.name);
        const std::string key = normalised(bare);
        for (const std::string& s : seen)
            if (s == key) return fail(error, "unsafe ZIP path: " + e.name);
        seen.push_back(key);
        expanded += e.uncompressed_size;
        if (expanded > kZipMaxExpandedBytes) return fail(error, "expanded archive exceeds the size limit");
        out.push_back(std::move(e));
        p += kCentralRecordSize + n + m + k;
    }
    entries.swap(out);
    return true;
}

bool zip_entry_bytes(const std::vector<std::uint8_t>& archive, const ZipEntry& e, std::vector<std::uint8_t>& out,
                     std::string* error) {
    const std::uint64_t size = archive.size();
    const std::uint8_t* a = archive.data();
    const std::uint64_t h = e.local_header_offset;
    if (h + kLocalHeaderSize > size || u32(a + h) != kLocalSignature) return fail(error, "ZIP local entry is invalid");
    const std::uint64_t data = h + kLocalHeaderSize + u16(a + h + 26) + u16(a + h + 28);
    if (data > size || e.compressed_size > size - data) return fail(error, "ZIP entry payload is invalid");
    if (e.method == 0) {
        if (e.compressed_size != e.uncompressed_size) return fail(error, "stored ZIP entry has inconsistent size");
        out.assign(a + data, a + data + e.compressed_size);
    } else if (!inflate_deflate(a + data, e.compressed_size, e.uncompressed_size, out)) {
        return fail(error, "cannot inflate ZIP entry: " + e.name);
    }
    if (crc32_compute(out.data(), out.size()) != e.crc32) return fail(error, "ZIP entry checksum failed: " + e.name);
    return true;
}

bool extract_zip_entry(const std::vector<std::uint8_t>& archive, const ZipEntry& e, const fs::path& folder,
                       std::string* error) {
    const fs::path target = folder / e.name;
    std::error_code ec;
    if (e.directory) {
        fs::create_directories(target, ec);
        if (ec) return fail(error, "cannot create archive directory: " + ec.message());
        return true;
    }
    std::vector<std::uint8_t> bytes;
    if (!zip_entry_bytes(archive, e, bytes, error)) return false;
    fs::create_directories(target.parent_path(), ec);
    if (ec) return fail(error, "cannot create archive parent directory: " + ec.message());
    // The parent must still lie inside the staging folder once links are
    // followed: an earlier entry cannot have become a link (entries are
    // written as plain files), but the check keeps that true by construction.
    const fs::path real_parent = fs::weakly_canonical(target.parent_path(), ec);
    const fs::path real_folder = fs::weakly_canonical(folder, ec);
    const std::string rel = real_parent.lexically_relative(real_folder).generic_string();
    if (ec || rel.empty() || rel == ".." || rel.rfind("../", 0) == 0) return fail(error, "unsafe ZIP path: " + e.name);
    // A new plain file only: never through a link, never over a file already there.
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, "cannot extract archive entry: " + e.name);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return fail(error, "cannot extract archive entry: " + e.name);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return fail(error, "cannot extract archive entry: " + e.name);
    return true;
}

}  // namespace CorvaneV4
