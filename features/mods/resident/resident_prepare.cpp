// Preparing a resident pack: the request is checked, looked up in the cache
// folder (only while a mod plan is committed) and otherwise built from the
// disc through the mod runtime, then saved by temporary name and rename.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "features/mods/mod_plugin_api.h"
#include "features/mods/resident/resident_pack.h"
#include "features/mods/resident/resident_records.h"
#include "features/mods/runtime/runtime_mods.h"
#include "runtime/cdrom/digest.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {

std::deque<ResidentRecord>& resident_records() {
    static std::deque<ResidentRecord> records;
    return records;
}

void resident_reset_for_test() { resident_records().clear(); }

namespace {

constexpr std::uint32_t kRequestSize = 72;
constexpr std::uint32_t kDefaultMaxBytes = 737280000;
constexpr std::uint32_t kDefaultKeep = 3;

std::string hex(const std::uint8_t* bytes, std::size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

bool request_ok(const PSXResidentSpec* request) {
    if (!request || request->struct_size < kRequestSize || !request->title || !*request->title || !request->format ||
        !*request->format || !request->files || request->file_count < 1 || request->require_original > 1)
        return false;
    for (const char* c = request->format; *c; ++c)
        if (!std::isalnum(static_cast<unsigned char>(*c)) && *c != '-' && *c != '.' && *c != '_') return false;
    for (const char* c = request->title; *c; ++c)
        if (*c == '.' || *c == '/' || *c == ':' || *c == '\\') return false;
    for (std::uint32_t i = 0; i < request->file_count; ++i) {
        const PSXResidentFileSpec& f = request->files[i];
        if (!f.name || !*f.name || (f.sha256 && std::strlen(f.sha256) != 64)) return false;
    }
    return true;
}

void identity_digest(const PSXResidentSpec& request, const std::string& fingerprint, std::uint8_t out[32]) {
    PsxSha256Ctx ctx;
    psx_sha256_init(&ctx);
    auto text = [&](const std::string& s) { psx_sha256_update(&ctx, s.c_str(), s.size() + 1); };
    text("PSXRES01");
    text(fingerprint);
    text(request.title);
    text(request.format);
    text(std::to_string(request.require_original) + "/" + std::to_string(request.max_file_bytes));
    for (std::uint32_t i = 0; i < request.file_count; ++i) {
        const PSXResidentFileSpec& f = request.files[i];
        text(f.name);
        text(std::to_string(f.size));
        text(f.sha256 ? f.sha256 : "");
    }
    psx_sha256_final(&ctx, out);
}

// PSX_RESIDENT_CACHE/title, else the user's cache folder ($XDG_CACHE_HOME,
// else ~/.cache)/title/seamless.
fs::path cache_folder(const std::string& title) {
    const char* own = std::getenv("PSX_RESIDENT_CACHE");
    if (own && *own) return fs::path(own) / title;
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg) return fs::path(xdg) / title / "seamless";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".cache" / title / "seamless";
    throw std::runtime_error("no cache directory");
}

// Writes the pack to `tmp`, flushes it to the disk and renames it over `path`.
void publish(const fs::path& path, const PSXResidentPack& pack, const std::uint8_t identity[32]) {
    const fs::path tmp = path.string() + "." + std::to_string(::getpid()) + ".tmp";
    std::error_code ec;
    bool ok;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        ok = out && resident_write_pack(out, pack, identity);
        out.close();
        ok = ok && !out.fail();
    }
    if (ok) {
        const int fd = ::open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
    }
    if (!ok) {
        fs::remove(tmp, ec);
        throw std::runtime_error("cannot write " + tmp.string());
    }
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        throw std::runtime_error("cannot publish " + path.string());
    }
}

bool extents_match(const PSXResidentSpec& request, const PSXResidentPack& pack) {
    for (std::uint32_t i = 0; i < request.file_count; ++i) {
        std::uint32_t lba = 0, size = 0;
        if (!psx_mod_disc_file_extent(request.files[i].name, &lba, &size) || lba != pack.files[i].lba ||
            size != pack.files[i].size)
            return false;
    }
    return true;
}

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::unique_ptr<PSXResidentPack> build(const PSXResidentSpec& request, ResidentRecord& rec) {
    auto pack = std::make_unique<PSXResidentPack>();
    PSXResidentSink sink;
    sink.pack = pack.get();
    sink.file_count = request.file_count;
    const std::uint32_t limit = request.max_file_bytes ? request.max_file_bytes : kDefaultMaxBytes;
    for (std::uint32_t i = 0; i < request.file_count; ++i) {
        const PSXResidentFileSpec& f = request.files[i];
        std::vector<std::uint8_t> bytes;
        std::uint32_t lba = 0, size = 0;
        if (!mod_runtime_read_disc_file_sectors(f.name, limit, bytes, lba, size, &rec.error)) throw Failure(rec.error);
        std::uint32_t stock = 0;
        if (f.sha256) {
            std::uint8_t digest[32];
            psx_sha256_compute(bytes.data(), bytes.size(), digest);
            if ((f.size == 0 || f.size == size) && hex(digest, 32) == f.sha256) stock = 1;
            else if (request.require_original)
                throw Failure(rec.error = std::string(f.name) + ": differs from the original disc");
        }
        const auto stored = static_cast<std::uint32_t>(bytes.size());
        const std::uint32_t blob = resident_add_blob(sink, bytes.data(), stored);
        pack->files.push_back({lba, size, stored, stock, blob});
        if (request.derive) {
            const std::size_t before = pack->derived.size();
            if (!request.derive(&sink, i, bytes.data(), stored, stock, request.user))
                throw Failure(rec.error = sink.error.empty() ? std::string(f.name) + ": derive failed" : sink.error);
            for (std::size_t d = before; d < pack->derived.size(); ++d)
                if (pack->derived[d].file != i)
                    throw Failure(rec.error = std::string(f.name) + ": derived blob names another file");
        }
    }
    resident_index_lba(*pack);
    return pack;
}

}  // namespace

void resident_prune(const fs::path& current, const std::string& format, std::uint32_t keep) {
    std::error_code ec;
    std::vector<std::pair<fs::file_time_type, fs::path>> candidates;
    for (fs::directory_iterator it(current.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        const std::string name = p.filename().string();
        if (name == current.filename().string() || name.rfind(format + "-", 0) != 0 || p.extension() != ".pack")
            continue;
        std::error_code sec;
        if (!fs::is_regular_file(fs::symlink_status(p, sec)) || sec) continue;  // no symlink, no folder
        const auto t = fs::last_write_time(p, sec);
        if (!sec) candidates.emplace_back(t, p);
    }
    if (candidates.size() <= keep) return;
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = keep; i < candidates.size(); ++i) fs::remove(candidates[i].second, ec);
}

}  // namespace CorvaneV4

extern "C" PSXResidentPack* psx_resident_prepare(const PSXResidentSpec* request) {
    using namespace CorvaneV4;
    if (!request_ok(request)) {
        psx_mod_counter_add("resident.invalid_spec", 1);
        return nullptr;
    }
    auto& records = resident_records();
    auto found = std::find_if(records.begin(), records.end(),
                              [&](const ResidentRecord& r) {
                                  return r.title == request->title && r.format == request->format;
                              });
    if (found == records.end()) {
        records.emplace_back();
        records.back().title = request->title;
        records.back().format = request->format;
        found = records.end() - 1;
    }
    ResidentRecord& rec = *found;
    rec.pack.reset();
    rec.error.clear();
    rec.path.clear();
    const auto start = std::chrono::steady_clock::now();
    auto finish = [&] {
        rec.ms = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count() /
                 1e6;
    };
    const std::string fingerprint = mod_runtime_fingerprint();
    std::uint8_t identity[32];
    identity_digest(*request, fingerprint, identity);
    const std::uint32_t keep = request->keep_packs ? request->keep_packs : kDefaultKeep;
    try {
        bool cacheable = false;
        std::string reason;
        fs::path path;
        if (!fingerprint.empty()) {
            try {
                path = cache_folder(request->title) /
                       (std::string(request->format) + "-" + hex(identity, 16) + ".pack");
                rec.path = path.string();
                cacheable = true;
            } catch (const std::exception& e) {
                reason = e.what();
            }
        }
        if (cacheable) {
            std::unique_ptr<PSXResidentPack> pack = resident_read_pack(path, request->file_count, identity);
            if (pack && !extents_match(*request, *pack)) pack.reset();
            std::error_code ec;
            const fs::file_status st = fs::symlink_status(path, ec);
            if (!pack && st.type() != fs::file_type::not_found && st.type() != fs::file_type::none)
                psx_mod_counter_add("resident.cache_rejected", 1);
            if (pack) {
                rec.state = "verified";
                fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
                resident_prune(path, request->format, keep);
                psx_mod_counter_add("resident.verified", 1);
                rec.pack = std::move(pack);
                finish();
                return rec.pack.get();
            }
        }
        std::unique_ptr<PSXResidentPack> pack = build(*request, rec);
        if (cacheable) {
            try {
                fs::create_directories(path.parent_path());
                publish(path, *pack, identity);
                resident_prune(path, request->format, keep);
            } catch (const std::exception& e) {
                reason = e.what();
            }
        }
        if (reason.empty()) {
            rec.state = cacheable ? "prepared" : "prepared (uncached: no mod plan)";
        } else {
            rec.state = "prepared (memory only: " + reason + ")";
            psx_mod_counter_add("resident.cache_write_failed", 1);
        }
        psx_mod_counter_add("resident.prepared", 1);
        rec.pack = std::move(pack);
        finish();
        return rec.pack.get();
    } catch (const std::exception& e) {
        rec.state = "failed";
        if (rec.error.empty()) rec.error = e.what();
        psx_mod_counter_add("resident.prepare_failed", 1);
        finish();
        return nullptr;
    }
}

extern "C" int psx_resident_emit(PSXResidentSink* sink, std::uint32_t file, std::uint32_t kind, const std::uint8_t* tag,
                                 const void* bytes, std::uint32_t length) {
    if (!sink || file >= sink->file_count || (!bytes && length)) return 0;
    std::uint32_t blob;
    try {
        blob = CorvaneV4::resident_add_blob(*sink, static_cast<const std::uint8_t*>(bytes), length);
    } catch (const std::exception& e) {
        sink->error = e.what();
        return 0;
    }
    CorvaneV4::ResidentDerivedRec rec;
    rec.file = file;
    rec.kind = kind;
    if (tag) std::memcpy(rec.tag, tag, 16);
    rec.blob = blob;
    sink->pack->derived.push_back(rec);
    return 1;
}
