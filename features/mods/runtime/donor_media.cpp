// Donor media: files the user owns that a plan reads whole (a file, an N64 ROM
// brought into big-endian order, or the user data of a PS1 disc's data track),
// checked against the manifest's declared size and SHA-256.
#include <fstream>

#include "features/mods/packages/mod_package.h"
#include "features/mods/plan/plan_build.h"
#include "runtime/cdrom/digest.h"
#include "runtime/cdrom/iso_reader.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

constexpr std::uint64_t kMaxDonorBytes = 536870912;
constexpr std::uint64_t kMaxN64RomBytes = 67108864;

using Bytes = std::vector<std::uint8_t>;

bool refuse(std::string* error, const char* text) {
    if (error) *error = text;
    return false;
}

bool read_donor_sector(PS1::ISOReader& reader, std::uint32_t lba, std::uint8_t* out, std::string* error) {
    std::uint8_t raw[PS1::k_sector_raw];
    if (reader.ReadRawSector(lba, raw)) {
        const std::uint8_t mode = raw[15];
        if (mode != 1 && mode != 2) return refuse(error, "donor volume contains a non-data sector");
        std::copy(raw + (mode == 1 ? 16 : 24), raw + (mode == 1 ? 16 : 24) + PS1::k_sector_user, out);
        return true;
    }
    if (reader.ReadSector(lba, out)) return true;
    return refuse(error, "cannot read donor volume sector");
}

std::uint32_t le32(const std::uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24; }
std::uint32_t be32(const std::uint8_t* p) { return p[3] | p[2] << 8 | p[1] << 16 | static_cast<std::uint32_t>(p[0]) << 24; }

bool load_disc(const fs::path& path, std::uint64_t size, Bytes& bytes, std::string* error) {
    PS1::ISOReader reader;
    if (!reader.Open(path.string())) return refuse(error, "cannot open donor disc");
    std::uint8_t pvd[PS1::k_sector_user];
    if (!read_donor_sector(reader, 16, pvd, error)) return false;
    const bool block_2048 = pvd[128] == 0x00 && pvd[129] == 0x08 && pvd[130] == 0x08 && pvd[131] == 0x00;
    if (pvd[0] != 1 || std::string(reinterpret_cast<const char*>(pvd + 1), 5) != "CD001" || pvd[6] != 1 ||
        !block_2048 || le32(pvd + 80) != be32(pvd + 84))
        return refuse(error, "donor disc is not a 2048-byte ISO9660 volume");
    const std::uint64_t tracks = reader.TrackCount() > 0 ? static_cast<std::uint64_t>(reader.TrackCount()) : 0;
    const std::uint64_t t = tracks > 1 ? reader.TrackPregapLBA(2) : reader.GetSectorCount();
    if (tracks == 0 || reader.TrackIsAudio(1) || reader.TrackStartLBA(1) != 0 || le32(pvd + 80) < t || t < 17 ||
        t * PS1::k_sector_user != size)
        return refuse(error, "donor data-track size does not match");
    bytes.resize(size);
    for (std::uint64_t lba = 0; lba < t; ++lba)
        if (!read_donor_sector(reader, static_cast<std::uint32_t>(lba), bytes.data() + lba * PS1::k_sector_user, error))
            return false;
    return true;
}

bool load_file(const fs::path& path, std::uint64_t size, bool n64, Bytes& bytes, std::string* error) {
    std::error_code ec;
    const std::uintmax_t actual = fs::is_regular_file(path, ec) ? fs::file_size(path, ec) : 0;
    if (ec || actual != size) return refuse(error, "donor file size does not match");
    if (n64 && (size < 64 || size > kMaxN64RomBytes || size % 4)) return refuse(error, "invalid N64 ROM size");
    std::ifstream in(path, std::ios::binary);
    bytes.resize(size);
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)) ||
        in.peek() != std::char_traits<char>::eof())
        return refuse(error, "cannot read complete donor file");
    if (!n64) return true;
    const std::uint32_t head = be32(bytes.data());
    if (head == 0x80371240u) return true;
    if (head == 0x37804012u) {
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
        return true;
    }
    if (head == 0x40123780u) {
        for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
            std::swap(bytes[i], bytes[i + 3]);
            std::swap(bytes[i + 1], bytes[i + 2]);
        }
        return true;
    }
    return refuse(error, "unrecognized N64 ROM byte order");
}

}  // namespace

bool load_mod_media(const fs::path& path, const std::string& format, std::uint64_t size, const std::string& sha256,
                    std::shared_ptr<const std::vector<std::uint8_t>>& out, std::string* error) {
    out.reset();
    if (error) error->clear();
    if (size < 1 || size > kMaxDonorBytes || !valid_lower_sha256(sha256))
        return refuse(error, "invalid donor size or SHA-256");
    try {
        auto bytes = std::make_shared<Bytes>();
        bool ok = false;
        if (format == "file" || format == "n64-rom")
            ok = load_file(path, size, format == "n64-rom", *bytes, error);
        else if (format == "psx-disc")
            ok = load_disc(path, size, *bytes, error);
        else
            return refuse(error, "unsupported donor media format");
        if (!ok) return false;
        std::uint8_t digest[32];
        psx_sha256_compute(bytes->data(), bytes->size(), digest);
        if (psx_digest_hex(digest, sizeof digest) != sha256) return refuse(error, "donor SHA-256 does not match");
        out = std::move(bytes);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace CorvaneV4
