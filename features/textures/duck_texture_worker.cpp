// The pack's worker thread: decodes replacement images into a bounded,
// least-recently-used cache that hands out leases, and writes the queued
// texture dumps as PNG files (dumps always go first).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "features/textures/duck_texture_pack_internal.h"
#include "features/textures/hd_image_decode.h"
#include "platform/thread_priority.h"


namespace fs = std::filesystem;

namespace {

constexpr u64 kFileMaxBytes = 0x4000000;
constexpr std::size_t kDecodeQueueMax = 32;
constexpr std::size_t kDecodeEntriesMax = 512;
constexpr std::size_t kStoredBlockMax = 65535;

// Serialises the writing and publishing of dump files across all packs,
// and the removal of stale temporary files.
std::mutex s_png_writer_mutex;
std::atomic<u64> s_dump_sequence{0};

const u32* crc_table() {
    static const struct Table {
        u32 v[256];
        Table() {
            for (u32 n = 0; n < 256; ++n) {
                u32 c = n;
                for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                v[n] = c;
            }
        }
    } table;
    return table.v;
}

void put_be32(std::vector<u8>& out, u32 v) {
    out.push_back(static_cast<u8>(v >> 24));
    out.push_back(static_cast<u8>(v >> 16));
    out.push_back(static_cast<u8>(v >> 8));
    out.push_back(static_cast<u8>(v));
}

void png_chunk(std::vector<u8>& out, const char* type, const std::vector<u8>& data) {
    put_be32(out, static_cast<u32>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const u32* table = crc_table();
    u32 crc = 0xFFFFFFFFu;
    for (std::size_t i = start; i < out.size(); ++i) crc = table[(crc ^ out[i]) & 0xFF] ^ (crc >> 8);
    put_be32(out, crc ^ 0xFFFFFFFFu);
}

bool is_partial_name(const std::string& name) {
    std::size_t at = name.rfind(".partial-");
    if (at == std::string::npos || at + 9 >= name.size()) return false;
    for (std::size_t i = at + 9; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
}

bool write_all(int fd, const u8* data, std::size_t size) {
    while (size) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Moves `temp` to `path` unless something exists there. 1 published,
// 0 the final file exists (temp removed), -1 failure (temp removed).
int publish(const std::string& temp, const std::string& path) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 1;
    int err = errno;
    if (err != EEXIST && (err == EINVAL || err == ENOSYS || err == EOPNOTSUPP)) {
        // File systems without the no-replace rename: a hard link never
        // replaces either.
        if (::link(temp.c_str(), path.c_str()) == 0) {
            ::unlink(temp.c_str());
            return 1;
        }
        err = errno;
    }
    ::unlink(temp.c_str());
    return err == EEXIST ? 0 : -1;
}

void sync_directory(const fs::path& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::shared_ptr<DuckImage> decode_file(const std::string& path, u64 budget) {
    std::ifstream in(fs::u8path(path), std::ios::binary);
    if (!in) return nullptr;
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 1 || static_cast<u64>(size) > kFileMaxBytes) return nullptr;
    in.seekg(0);
    std::vector<u8> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return nullptr;
    auto image = std::make_shared<DuckImage>();
    if (!duck_decode_image(bytes.data(), bytes.size(), budget, image.get())) return nullptr;
    return image;
}

// Erases the entry in `states` with the smallest last use; false when none.
bool evict_oldest(DuckWorker& w, bool ready_only) {
    auto best = w.decodes.end();
    for (auto it = w.decodes.begin(); it != w.decodes.end(); ++it) {
        bool eligible = it->second.state == 2 || (!ready_only && it->second.state == 3);
        if (eligible && (best == w.decodes.end() || it->second.last_use < best->second.last_use)) best = it;
    }
    if (best == w.decodes.end()) return false;
    if (best->second.image) w.decoded_bytes -= std::min<u64>(w.decoded_bytes, best->second.image->rgba.size());
    w.decodes.erase(best);
    return true;
}

void worker_main(DuckWorker* w) {
    host_thread_lower_priority();
    std::unique_lock<std::mutex> lock(w->mutex);
    for (;;) {
        if (w->stopping) {
            if (w->dump_queue.empty()) return;
        } else {
            w->wake.wait(lock, [&] { return w->stopping || !w->dump_queue.empty() || !w->decode_queue.empty(); });
            if (w->stopping && w->dump_queue.empty()) return;
        }
        if (!w->dump_queue.empty()) {
            DuckDump dump = std::move(w->dump_queue.front());
            w->dump_queue.pop_front();
            w->dump_busy = true;
            w->wake.notify_all();
            lock.unlock();
            std::string error = duck_write_dump(dump.path, *dump.image);
            lock.lock();
            if (!error.empty()) w->error = error;
            w->pending_dump_bytes -= std::min<u64>(w->pending_dump_bytes, dump.image->rgba.size());
            w->dump_busy = false;
            lock.unlock();
            w->wake.notify_all();
            lock.lock();
            continue;
        }
        u64 id = w->decode_queue.front();
        w->decode_queue.pop_front();
        auto found = w->decodes.find(id);
        if (found == w->decodes.end()) continue;
        found->second.state = 1;
        std::string path = found->second.path;
        u64 budget = w->decode_budget;
        lock.unlock();
        std::shared_ptr<DuckImage> image;
        try {
            image = decode_file(path, budget);
        } catch (...) {
            image = nullptr;
        }
        lock.lock();
        found = w->decodes.find(id);
        if (found == w->decodes.end()) continue;
        if (!image) {
            found->second.state = 3;
            continue;
        }
        u64 bytes = image->rgba.size();
        while (w->decoded_bytes + bytes > w->decode_budget && evict_oldest(*w, true)) ++w->decode_evictions;
        found = w->decodes.find(id);
        if (found == w->decodes.end()) continue;
        if (w->decoded_bytes + bytes > w->decode_budget) {
            found->second.state = 3;
            continue;
        }
        w->decoded_bytes += bytes;
        found->second.image = std::move(image);
        found->second.state = 2;
        found->second.last_use = ++w->use_clock;
        ++w->decodes_completed;
    }
}

}  // namespace

bool duck_decode_image(const u8* data, std::size_t size, u64 budget, DuckImage* out) {
    if (!data || !size || size > kFileMaxBytes || !out) return false;
    // The header is probed against the limits and the budget before any
    // pixel buffer is allocated; the decoder's error text is not kept.
    DecodedTextureImage decoded;
    std::string error;
    if (!texture_image_decode(data, size, budget, &decoded, &error)) return false;
    out->width = decoded.width;
    out->height = decoded.height;
    out->rgba = std::move(decoded.rgba);
    return true;
}

std::vector<u8> duck_png_encode(const u8* rgba, u32 width, u32 height) {
    std::vector<u8> out = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<u8> ihdr;
    put_be32(ihdr, width);
    put_be32(ihdr, height);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    png_chunk(out, "IHDR", ihdr);

    const std::size_t row_bytes = static_cast<std::size_t>(width) * 4 + 1;
    std::vector<u8> raw;
    raw.reserve(row_bytes * height);
    for (u32 y = 0; y < height; ++y) {
        raw.push_back(0);
        const u8* row = rgba + static_cast<std::size_t>(y) * width * 4;
        raw.insert(raw.end(), row, row + static_cast<std::size_t>(width) * 4);
    }
    std::vector<u8> idat = {0x78, 0x01};
    idat.reserve(raw.size() + raw.size() / kStoredBlockMax * 5 + 16);
    std::size_t at = 0;
    do {
        std::size_t len = std::min(kStoredBlockMax, raw.size() - at);
        bool last = at + len == raw.size();
        idat.push_back(last ? 1 : 0);
        idat.push_back(static_cast<u8>(len));
        idat.push_back(static_cast<u8>(len >> 8));
        idat.push_back(static_cast<u8>(~len));
        idat.push_back(static_cast<u8>(~len >> 8));
        idat.insert(idat.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                    raw.begin() + static_cast<std::ptrdiff_t>(at + len));
        at += len;
    } while (at < raw.size());
    u32 a = 1;
    u32 b = 0;
    for (std::size_t i = 0; i < raw.size();) {
        std::size_t end = std::min(raw.size(), i + 5552);
        for (; i < end; ++i) {
            a += raw[i];
            b += a;
        }
        a %= 65521;
        b %= 65521;
    }
    put_be32(idat, b << 16 | a);
    png_chunk(out, "IDAT", idat);
    png_chunk(out, "IEND", {});
    return out;
}

std::string duck_write_dump(const std::string& path, const DuckImage& image) {
    std::string temp;
    bool opened = false;
    try {
        temp = path + ".partial-" + std::to_string(++s_dump_sequence);
        fs::path final_path = fs::u8path(path);
        std::error_code ec;
        fs::create_directories(final_path.parent_path(), ec);
        if (ec) return "cannot create texture dump directory: " + ec.message();

        std::lock_guard<std::mutex> lock(s_png_writer_mutex);
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0) return std::string();
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return "cannot create temporary texture dump PNG";
        opened = true;
        bool ok;
        try {
            std::vector<u8> png = duck_png_encode(image.rgba.data(), image.width, image.height);
            ok = write_all(fd, png.data(), png.size()) && ::fsync(fd) == 0;
        } catch (const std::bad_alloc&) {
            ok = false;
        }
        if (::close(fd) != 0) ok = false;
        if (!ok) {
            ::unlink(temp.c_str());
            return "cannot write texture dump PNG";
        }
        int published = publish(temp, path);
        if (published < 0) return "cannot publish texture dump PNG";
        if (published > 0) sync_directory(final_path.parent_path());
        return std::string();
    } catch (const std::exception& e) {
        if (opened) ::unlink(temp.c_str());
        return e.what();
    } catch (...) {
        if (opened) ::unlink(temp.c_str());
        return "texture dump allocation failed";
    }
}

void duck_remove_stale_partials(const fs::path& dumps_dir) {
    std::lock_guard<std::mutex> lock(s_png_writer_mutex);
    std::error_code ec;
    fs::directory_iterator it(dumps_dir, ec);
    if (ec) return;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return;
        std::error_code file_ec;
        if (it->is_regular_file(file_ec) && is_partial_name(it->path().filename().string())) {
            fs::remove(it->path(), file_ec);
        }
    }
}

void duck_worker_start_locked(DuckTexturePack& pack) {
    if (pack.worker.thread.joinable()) return;
    pack.worker.thread = std::thread(worker_main, &pack.worker);
}

void duck_worker_stop(DuckTexturePack& pack) {
    {
        std::lock_guard<std::mutex> lock(pack.worker.mutex);
        pack.worker.stopping = true;
    }
    pack.worker.wake.notify_all();
    if (pack.worker.thread.joinable()) pack.worker.thread.join();
}

extern "C" {

int duck_texture_pack_request_decode(DuckTexturePack* pack, u64 entry) {
    if (!pack || entry == 0 || entry > pack->entries.size() || pack->entries[entry - 1].ambiguous) return -1;
    DuckWorker& w = pack->worker;
    std::lock_guard<std::mutex> lock(w.mutex);
    auto found = w.decodes.find(entry);
    if (found != w.decodes.end()) {
        found->second.last_use = ++w.use_clock;
        return found->second.state == 2 ? 1 : found->second.state == 3 ? -1 : 0;
    }
    if (w.decode_budget == 0) return -1;
    if (w.decode_queue.size() >= kDecodeQueueMax) return 0;
    if (w.decodes.size() >= kDecodeEntriesMax && !evict_oldest(w, false)) return 0;
    duck_worker_start_locked(*pack);
    DuckDecode decode;
    decode.path = pack->entries[entry - 1].path;
    w.decodes.emplace(entry, std::move(decode));
    w.decode_queue.push_back(entry);
    w.wake.notify_one();
    return 0;
}

int duck_texture_pack_acquire_decoded(DuckTexturePack* pack, u64 entry, DuckTexturePixels* pixels) {
    if (!pixels) return -1;
    *pixels = DuckTexturePixels{};
    if (!pack) return -1;
    DuckWorker& w = pack->worker;
    std::lock_guard<std::mutex> lock(w.mutex);
    auto found = w.decodes.find(entry);
    if (found == w.decodes.end()) return 0;
    if (found->second.state == 3) return -1;
    if (found->second.state != 2) return 0;
    std::shared_ptr<const DuckImage> image = found->second.image;
    found->second.last_use = ++w.use_clock;
    pixels->pixels = image->rgba.data();
    pixels->width = image->width;
    pixels->height = image->height;
    pixels->stride = image->width * 4;
    pixels->holder = image;
    return 1;
}

void duck_texture_pixels_release(DuckTexturePixels* pixels) {
    if (pixels) *pixels = DuckTexturePixels{};
}

void duck_texture_pack_set_decode_budget(DuckTexturePack* pack, u64 bytes) {
    if (!pack) return;
    DuckWorker& w = pack->worker;
    std::lock_guard<std::mutex> lock(w.mutex);
    w.decode_budget = bytes;
    while (w.decoded_bytes > w.decode_budget && evict_oldest(w, true)) ++w.decode_evictions;
}

}  // extern "C"
