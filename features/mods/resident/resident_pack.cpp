// The resident pack's blob store, sector index and cache file format.
#include "features/mods/resident/resident_pack.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "runtime/cdrom/digest.h"

namespace CorvaneV4 {

namespace {

constexpr char kMagic[8] = {'P', 'S', 'X', 'R', 'E', 'S', '0', '1'};
constexpr std::uint32_t kVersion = 1;
constexpr std::uint64_t kHeader = 64;
constexpr std::uint64_t kFileEntry = 20, kDerivedEntry = 28, kBlobEntry = 48;

std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint64_t get64(const std::uint8_t* p) { return get32(p) | static_cast<std::uint64_t>(get32(p + 4)) << 32; }

std::uint64_t tables_size(std::uint64_t f, std::uint64_t d, std::uint64_t b) {
    return kFileEntry * f + kDerivedEntry * d + kBlobEntry * b;
}

// Rules 3 to 8 over the first 96 + T bytes; the pack without its data.
std::unique_ptr<PSXResidentPack> parse_head(const std::uint8_t* head, std::size_t head_size, std::uint64_t file_size,
                                            std::uint32_t file_count, const std::uint8_t identity[32],
                                            std::uint64_t* data_size) {
    if (head_size < kHeader) return nullptr;
    if (std::memcmp(head, kMagic, 8) != 0 || get32(head + 8) != kVersion || get32(head + 12) != file_count ||
        std::memcmp(head + 24, identity, 32) != 0)
        return nullptr;
    const std::uint64_t f = get32(head + 12), d = get32(head + 16), b = get32(head + 20);
    const std::uint64_t n = get64(head + 56);
    const std::uint64_t t = tables_size(f, d, b);
    if (96 + t > file_size || n != file_size - (96 + t)) return nullptr;
    if (head_size < 96 + t) return nullptr;
    std::uint8_t digest[32];
    psx_sha256_compute(head, static_cast<std::size_t>(kHeader + t), digest);
    if (std::memcmp(digest, head + kHeader + t, 32) != 0) return nullptr;
    auto pack = std::make_unique<PSXResidentPack>();
    const std::uint8_t* p = head + kHeader;
    pack->files.resize(f);
    for (auto& r : pack->files) {
        r = {get32(p), get32(p + 4), get32(p + 8), get32(p + 12), get32(p + 16)};
        p += kFileEntry;
    }
    pack->derived.resize(d);
    for (auto& r : pack->derived) {
        r.file = get32(p);
        r.kind = get32(p + 4);
        std::memcpy(r.tag, p + 8, 16);
        r.blob = get32(p + 24);
        p += kDerivedEntry;
    }
    pack->blobs.resize(b);
    for (auto& r : pack->blobs) {
        r.offset = get64(p);
        r.size = get32(p + 8);
        std::memcpy(r.sha256, p + 16, 32);
        p += kBlobEntry;
        if (r.offset > n || r.size > n - r.offset) return nullptr;
    }
    for (const auto& r : pack->files) {
        if (r.blob >= b) return nullptr;
        const std::uint32_t bs = pack->blobs[r.blob].size;
        if (bs != r.stored || r.stored % kResidentSector != 0 || bs < r.size || bs - r.size > kResidentSector - 1)
            return nullptr;
    }
    for (const auto& r : pack->derived)
        if (r.blob >= b || r.file >= f) return nullptr;
    *data_size = n;
    return pack;
}

// Rules 9 and 10 once the data is in place.
bool check_data(PSXResidentPack& pack) {
    for (const auto& b : pack.blobs) {
        std::uint8_t digest[32];
        psx_sha256_compute(pack.data.data() + b.offset, b.size, digest);
        if (std::memcmp(digest, b.sha256, 32) != 0) return false;
    }
    resident_index_lba(pack);
    return true;
}

}  // namespace

void resident_put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t resident_add_blob(PSXResidentSink& sink, const std::uint8_t* bytes, std::uint32_t length) {
    std::uint8_t digest[32];
    psx_sha256_compute(length ? bytes : nullptr, length, digest);
    const std::string key(reinterpret_cast<const char*>(digest), 32);
    if (auto it = sink.by_digest.find(key); it != sink.by_digest.end()) return it->second;
    PSXResidentPack& pack = *sink.pack;
    const std::uint64_t offset = (pack.data.size() + 15) & ~static_cast<std::uint64_t>(15);
    if (offset + length > kResidentPackLimit) throw std::runtime_error("pack size limit");
    pack.data.resize(offset);
    pack.data.insert(pack.data.end(), bytes, bytes + length);
    ResidentBlob blob;
    blob.offset = offset;
    blob.size = length;
    std::memcpy(blob.sha256, digest, 32);
    pack.blobs.push_back(blob);
    const auto index = static_cast<std::uint32_t>(pack.blobs.size() - 1);
    sink.by_digest.emplace(key, index);
    return index;
}

void resident_index_lba(PSXResidentPack& pack) {
    pack.lba_index.resize(pack.files.size());
    for (std::uint32_t i = 0; i < pack.lba_index.size(); ++i) pack.lba_index[i] = i;
    std::sort(pack.lba_index.begin(), pack.lba_index.end(),
              [&](std::uint32_t a, std::uint32_t b) { return pack.files[a].lba < pack.files[b].lba; });
    pack.modified = static_cast<std::uint32_t>(
        std::count_if(pack.files.begin(), pack.files.end(), [](const ResidentFileRec& r) { return r.stock == 0; }));
}

std::vector<std::uint8_t> resident_pack_header(const PSXResidentPack& pack, const std::uint8_t identity[32]) {
    std::vector<std::uint8_t> out(kMagic, kMagic + 8);
    resident_put32(out, kVersion);
    resident_put32(out, static_cast<std::uint32_t>(pack.files.size()));
    resident_put32(out, static_cast<std::uint32_t>(pack.derived.size()));
    resident_put32(out, static_cast<std::uint32_t>(pack.blobs.size()));
    out.insert(out.end(), identity, identity + 32);
    const std::uint64_t n = pack.data.size();
    resident_put32(out, static_cast<std::uint32_t>(n));
    resident_put32(out, static_cast<std::uint32_t>(n >> 32));
    for (const auto& r : pack.files)
        for (std::uint32_t v : {r.lba, r.size, r.stored, r.stock, r.blob}) resident_put32(out, v);
    for (const auto& r : pack.derived) {
        resident_put32(out, r.file);
        resident_put32(out, r.kind);
        out.insert(out.end(), r.tag, r.tag + 16);
        resident_put32(out, r.blob);
    }
    for (const auto& r : pack.blobs) {
        resident_put32(out, static_cast<std::uint32_t>(r.offset));
        resident_put32(out, static_cast<std::uint32_t>(r.offset >> 32));
        resident_put32(out, r.size);
        resident_put32(out, 0);
        out.insert(out.end(), r.sha256, r.sha256 + 32);
    }
    std::uint8_t digest[32];
    psx_sha256_compute(out.data(), out.size(), digest);
    out.insert(out.end(), digest, digest + 32);
    return out;
}

bool resident_write_pack(std::ostream& out, const PSXResidentPack& pack, const std::uint8_t identity[32]) {
    const std::vector<std::uint8_t> head = resident_pack_header(pack, identity);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    out.write(reinterpret_cast<const char*>(pack.data.data()), static_cast<std::streamsize>(pack.data.size()));
    return static_cast<bool>(out);
}

std::unique_ptr<PSXResidentPack> resident_parse_pack(const std::uint8_t* bytes, std::size_t size,
                                                     std::uint32_t file_count, const std::uint8_t identity[32]) {
    if (size < kHeader || size > kResidentPackLimit) return nullptr;
    std::uint64_t n = 0;
    auto pack = parse_head(bytes, size, size, file_count, identity, &n);
    if (!pack) return nullptr;
    pack->data.assign(bytes + (size - n), bytes + size);
    return check_data(*pack) ? std::move(pack) : nullptr;
}

std::unique_ptr<PSXResidentPack> resident_read_pack(const std::filesystem::path& path, std::uint32_t file_count,
                                                    const std::uint8_t identity[32]) {
    std::error_code ec;
    const std::uint64_t size = std::filesystem::file_size(path, ec);
    if (ec || size < kHeader || size > kResidentPackLimit) return nullptr;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> head(kHeader);
    if (!in || !in.read(reinterpret_cast<char*>(head.data()), kHeader)) return nullptr;
    // The table sizes come from the header; bound them by the file before reading.
    const std::uint64_t t = tables_size(get32(head.data() + 12), get32(head.data() + 16), get32(head.data() + 20));
    if (std::memcmp(head.data(), kMagic, 8) != 0 || 96 + t > size) return nullptr;
    head.resize(96 + t);
    if (!in.read(reinterpret_cast<char*>(head.data() + kHeader), static_cast<std::streamsize>(t + 32))) return nullptr;
    std::uint64_t n = 0;
    auto pack = parse_head(head.data(), head.size(), size, file_count, identity, &n);
    if (!pack) return nullptr;
    pack->data.resize(n);
    if (n && !in.read(reinterpret_cast<char*>(pack->data.data()), static_cast<std::streamsize>(n))) return nullptr;
    return check_data(*pack) ? std::move(pack) : nullptr;
}

}  // namespace CorvaneV4
