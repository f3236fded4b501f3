// Disc images in a mod plan: fingerprints, the raw image behind a cue sheet,
// the derived-disc cache and the external xdelta3 decoder.
#include "features/mods/runtime/disc_media.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/process.h"
#include "runtime/cdrom/digest.h"
#include "runtime/cdrom/disc_path.h"
#include "runtime/cdrom/iso_reader.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

unsigned s_xdelta_time_limit = 600;

bool fail(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

std::string lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

bool is_ext(const fs::path& p, const char* ext) { return lower(p.extension().string()) == ext; }

bool regular_file_of_size(const fs::path& p, std::uint64_t size) {
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(p, ec)) || ec) return false;
    const std::uintmax_t n = fs::file_size(p, ec);
    return !ec && n == size;
}

// The FILE lines of a cue sheet: each name and where it sits in its line.
struct CueFileLine {
    std::size_t line = 0;
    std::size_t begin = 0;  // first character of the name (inside the quotes)
    std::size_t end = 0;    // one past its last character
    std::string name;
};

bool parse_cue_file_line(const std::string& line, std::size_t index, CueFileLine& out) {
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line.size() - i < 4 || lower(line.substr(i, 4)) != "file") return false;
    i = line.find_first_not_of(" \t", i + 4);
    if (i == std::string::npos) return false;
    if (line[i] == '"') {
        const std::size_t close = line.find('"', i + 1);
        if (close == std::string::npos) return false;
        out = {index, i + 1, close, line.substr(i + 1, close - i - 1)};
    } else {
        std::size_t end = line.find_first_of(" \t", i);
        if (end == std::string::npos) end = line.size();
        out = {index, i, end, line.substr(i, end - i)};
    }
    return true;
}

bool read_lines(const fs::path& p, std::vector<std::string>& lines) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

void discard_output(const char*, std::size_t, void*) {}

// A cue sheet beside the derived image that names it as the first file and
// keeps the stock sheet's other files (CD audio tracks) through links in the
// cache folder, since a cue sheet may name only files inside its own folder.
bool write_derived_cue(const fs::path& stock_cue, const fs::path& image, const fs::path& cue, std::string* error) {
    std::vector<std::string> lines;
    if (!read_lines(stock_cue, lines)) return fail(error, "cannot open disc CUE: " + stock_cue.string());
    bool first = true;
    int extra = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CueFileLine f;
        if (!parse_cue_file_line(lines[i], i, f)) continue;
        std::string name;
        if (first) {
            name = image.filename().string();
            first = false;
        } else {
            const fs::path source = fs::absolute(stock_cue.parent_path() / f.name).lexically_normal();
            const fs::path link = image.parent_path() / (image.stem().string() + ".track" + std::to_string(++extra) +
                                                         source.extension().string());
            std::error_code ec;
            fs::remove(link, ec);
            fs::create_symlink(source, link, ec);
            if (ec) {
                fs::copy_file(source, link, fs::copy_options::overwrite_existing, ec);
                if (ec) return fail(error, "cannot link derived-disc track: " + ec.message());
            }
            name = link.filename().string();
        }
        const bool quoted = f.begin > 0 && lines[i][f.begin - 1] == '"';
        lines[i] = lines[i].substr(0, f.begin - (quoted ? 1 : 0)) + "\"" + name + "\"" +
                   lines[i].substr(f.end + (quoted ? 1 : 0));
    }
    const fs::path tmp = cue.string() + ".tmp." + std::to_string(::getpid());
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        for (const std::string& l : lines) out << l << "\r\n";
        if (!out.flush()) return fail(error, "cannot write derived-disc CUE: " + tmp.string());
    }
    std::error_code ec;
    fs::rename(tmp, cue, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return fail(error, "cannot publish derived-disc cache: " + ec.message());
    }
    return true;
}

bool sync_file(const fs::path& p) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool sha256_file(const fs::path& path, std::string& digest, std::string* error) {
    digest.clear();
    if (path.empty()) return true;
    const DiscPathResolution r = resolve_disc_path(path);
    std::uint8_t out[32];
    if (is_ext(r.mount_path, ".chd")) {
        PS1::ISOReader reader;
        if (!reader.Open(r.mount_path.string())) return fail(error, "cannot decode image fingerprint: " + path.string());
        PsxSha256Ctx ctx;
        psx_sha256_init(&ctx);
        std::vector<std::uint8_t> sector(PS1::k_sector_raw);
        for (std::uint32_t lba = 0; lba < reader.GetSectorCount(); ++lba) {
            if (!reader.ReadRawSector(lba, sector.data()))
                return fail(error, "cannot finish decoding image fingerprint: " + path.string());
            psx_sha256_update(&ctx, sector.data(), sector.size());
        }
        psx_sha256_final(&ctx, out);
    } else {
        const fs::path data = r.data_path.empty() ? path : r.data_path;
        const int rc = psx_sha256_file(data.string(), out);
        if (rc == 1) return fail(error, "cannot fingerprint image: " + data.string());
        if (rc != 0) return fail(error, "cannot finish fingerprinting image: " + data.string());
    }
    digest = psx_digest_hex(out, sizeof out);
    return true;
}

fs::path raw_image_path(const fs::path& stock_disc, std::string* error) {
    if (!is_ext(stock_disc, ".cue")) return stock_disc;
    std::vector<std::string> lines;
    if (!read_lines(stock_disc, lines)) {
        fail(error, "cannot open disc CUE: " + stock_disc.string());
        return {};
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        CueFileLine f;
        if (parse_cue_file_line(lines[i], i, f)) return (stock_disc.parent_path() / f.name).lexically_normal();
    }
    fail(error, "disc CUE has no source file: " + stock_disc.string());
    return {};
}

bool valid_cached_disc(const fs::path& path, const ModResolution::DerivedDisc& disc) {
    return regular_file_of_size(path, disc.output_size);
}

fs::path xdelta_decoder_path(const fs::path& mods_root) {
    const char* env = std::getenv("CORVANE_XDELTA3");
    if (env && *env) return env;
    const fs::path beside = mods_root.parent_path() / "xdelta3";
    if (host_is_regular_file(beside.string())) return beside;
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "";
    for (std::size_t start = 0; start <= all.size();) {
        const std::size_t colon = all.find(':', start);
        const std::string dir = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!dir.empty() && host_is_regular_file(dir + "/xdelta3") && ::access((dir + "/xdelta3").c_str(), X_OK) == 0)
            return fs::path(dir) / "xdelta3";
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return beside;
}

void set_xdelta_time_limit_for_tests(unsigned seconds) { s_xdelta_time_limit = seconds; }

bool run_xdelta_decode(const fs::path& decoder, const fs::path& source, const fs::path& patch, const fs::path& output,
                       std::string* error) {
    // Every path is its own argument: nothing in a name is read by a shell.
    const std::vector<std::string> argv = {decoder.string(), "-f", "-n", "-d", "-s", source.string(),
                                           patch.string(),   output.string()};
    const int rc = host_run_capture(argv, discard_output, nullptr, s_xdelta_time_limit, false);
    if (rc == HOST_PROCESS_START_FAILED) return fail(error, "cannot start trusted xdelta3 decoder: " + decoder.string());
    if (rc == HOST_PROCESS_TIMED_OUT) return fail(error, "trusted xdelta3 decoder timed out");
    if (rc == HOST_PROCESS_SIGNALLED) return fail(error, "trusted xdelta3 decoder was ended by a signal");
    if (rc != 0)
        return fail(error, "trusted xdelta3 decoder failed with exit code " + std::to_string(static_cast<unsigned>(rc)));
    return true;
}

bool build_derived_disc(const fs::path& mods_root, const std::string& fingerprint,
                        const ModResolution::DerivedDisc& disc, const fs::path& stock_disc, fs::path& effective,
                        std::string* error) {
    effective.clear();
    std::string digest;
    if (!sha256_file(disc.patch, digest, nullptr) || digest != disc.patch_sha256)
        return fail(error, disc.package_id + ": derived-disc patch checksum failed");
    // The patch applies to file bytes, while a CHD's fingerprint covers its
    // decoded sectors: a derived disc cannot be made from a CHD.
    if (is_ext(stock_disc, ".chd"))
        return fail(error, disc.package_id + ": a derived disc cannot be built from a CHD image; use a cue/bin image");
    const fs::path cache = mods_root / "cache";
    const fs::path image = cache / (fingerprint + ".bin");
    const bool cue = is_ext(stock_disc, ".cue");
    const fs::path sheet = cache / (fingerprint + ".cue");
    if (valid_cached_disc(image, disc)) {
        if (cue && !fs::exists(sheet) && !write_derived_cue(stock_disc, image, sheet, error)) return false;
        effective = cue ? sheet : image;
        return true;
    }
    std::error_code ec;
    fs::create_directories(cache, ec);
    if (ec) return fail(error, "cannot create derived-disc cache: " + ec.message());
    const fs::path decoder = xdelta_decoder_path(mods_root);
    if (!host_is_regular_file(decoder.string()))
        return fail(error, "this mod needs the trusted xdelta3 decoder, but it is missing: " + decoder.string());
    if (stock_disc.empty()) return fail(error, disc.package_id + ": a derived disc needs a stock disc image");
    const fs::path raw = raw_image_path(stock_disc, error);
    if (raw.empty()) return false;
    const fs::path tmp = cache / (fingerprint + ".tmp." + std::to_string(::getpid()));
    fs::remove(tmp, ec);
    std::printf("corvane: building derived disc for %s...\n", disc.package_id.c_str());
    std::fflush(stdout);
    if (!run_xdelta_decode(decoder, raw, disc.patch, tmp, error)) {
        fs::remove(tmp, ec);
        return false;
    }
    if (!regular_file_of_size(tmp, disc.output_size)) {
        fs::remove(tmp, ec);
        return fail(error, disc.package_id + ": derived disc has the wrong output size");
    }
    if (!sha256_file(tmp, digest, nullptr) || digest != disc.output_sha256) {
        fs::remove(tmp, ec);
        return fail(error, disc.package_id + ": derived disc checksum failed");
    }
    if (!sync_file(tmp)) {
        fs::remove(tmp, ec);
        return fail(error, "cannot publish derived-disc cache: cannot sync " + tmp.string());
    }
    fs::rename(tmp, image, ec);
    if (ec) {
        fs::remove(image, ec);
        fs::rename(tmp, image, ec);
        if (ec) {
            std::error_code ignored;
            fs::remove(tmp, ignored);
            return fail(error, "cannot publish derived-disc cache: " + ec.message());
        }
    }
    if (cue && !write_derived_cue(stock_disc, image, sheet, error)) return false;
    std::printf("corvane: cached derived disc %s\n", image.string().c_str());
    std::fflush(stdout);
    effective = cue ? sheet : image;
    return true;
}

bool verify_stock_overlays(const ModResolution& plan, const fs::path& stock_disc, std::string* error) {
    for (const ModResolution::Overlay& o : plan.overlays) {
        if (o.expected_sha256.empty()) continue;
        const bool raw_target = o.target == ModPatchTarget::disc_raw;
        const std::uint64_t s = raw_target ? PS1::k_sector_raw : PS1::k_sector_user;
        PsxSha256Ctx ctx;
        psx_sha256_init(&ctx);
        if (is_ext(stock_disc, ".chd")) {
            PS1::ISOReader reader;
            if (!reader.Open(stock_disc.string())) return fail(error, "cannot open stock CHD range: " + stock_disc.string());
            std::vector<std::uint8_t> sector(PS1::k_sector_raw);
            std::uint64_t position = o.offset, remaining = o.payload.size();
            while (remaining) {
                const std::uint64_t lba = position / s, skip = position % s;
                if (lba >= reader.GetSectorCount()) return fail(error, "overlay expected range exceeds stock CHD");
                const bool ok = raw_target ? reader.ReadRawSector(static_cast<std::uint32_t>(lba), sector.data())
                                           : reader.ReadSector(static_cast<std::uint32_t>(lba), sector.data());
                if (!ok) return fail(error, "cannot decode stock CHD overlay range");
                const std::uint64_t n = std::min(s - skip, remaining);
                psx_sha256_update(&ctx, sector.data() + skip, n);
                position += n;
                remaining -= n;
            }
        } else {
            const fs::path file = raw_image_path(stock_disc, error);
            if (file.empty()) return false;
            std::ifstream in(file, std::ios::binary);
            if (!in) return fail(error, "cannot open stock image range: " + file.string());
            in.seekg(0, std::ios::end);
            const std::streamoff size_off = in.tellg();
            if (size_off < 0) return fail(error, "cannot size stock image: " + file.string());
            const std::uint64_t size = static_cast<std::uint64_t>(size_off);
            bool raw_image = false;
            if (!raw_target && !PS1::ISOReader::FirstFileIsRaw(stock_disc.string(), &raw_image))
                return fail(error, "cannot determine stock image sector geometry: " + stock_disc.string());
            std::uint64_t u = o.offset, remaining = o.payload.size();
            std::vector<char> chunk(2048);
            while (remaining) {
                std::uint64_t position = u, n = std::min<std::uint64_t>(remaining, 2048);
                if (!raw_target && raw_image) {
                    position = (u & 0x7FF) + (u >> 11) * PS1::k_sector_raw + 24;
                    n = std::min<std::uint64_t>(n, 2048 - (u & 0x7FF));
                }
                if (position > size || n > size - position)
                    return fail(error, "overlay expected range exceeds stock image");
                in.seekg(static_cast<std::streamoff>(position));
                if (!in || !in.read(chunk.data(), static_cast<std::streamsize>(n)))
                    return fail(error, "cannot read stock image overlay range");
                psx_sha256_update(&ctx, chunk.data(), n);
                u += n;
                remaining -= n;
            }
        }
        std::uint8_t digest[32];
        psx_sha256_final(&ctx, digest);
        if (psx_digest_hex(digest, sizeof digest) != o.expected_sha256)
            return fail(error, o.package_id + "/" + o.feature_id + ": stock overlay range checksum failed");
    }
    return true;
}

}  // namespace CorvaneV4
