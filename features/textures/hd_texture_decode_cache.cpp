// Numbered-PNG pack: background decoding of replacement files into a cache
// bounded by a byte budget, evicted least recently used first, handed out
// as leases that outlive eviction and the pack.
#include <cstdio>
#include <new>

#include "features/textures/hd_image_decode.h"
#include "features/textures/hd_texture_pack_internal.h"
#include "platform/thread_priority.h"

using namespace hdpack;

namespace {

struct Lease {
    std::shared_ptr<DecodedImage> image;
};

// Whole file, 1 byte to 64 MiB; false otherwise or on a read error.
bool read_file(const std::string& path, std::vector<uint8_t>& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = false;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long size = std::ftell(f);
        if (size >= 1 && static_cast<uint64_t>(size) <= kHdDecodeBudget && std::fseek(f, 0, SEEK_SET) == 0) {
            try {
                bytes.resize(static_cast<size_t>(size));
                ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
            } catch (const std::bad_alloc&) {
                ok = false;
            }
        }
    }
    std::fclose(f);
    return ok;
}

// With the lock held: drops least recently used ready items until `incoming` fits.
void evict_decode_cache(DecodeCache& c, uint64_t incoming) {
    while (c.used + incoming > c.budget) {
        auto victim = c.items.end();
        for (auto it = c.items.begin(); it != c.items.end(); ++it)
            if (it->second.state == kReady && (victim == c.items.end() || it->second.last_use < victim->second.last_use))
                victim = it;
        if (victim == c.items.end()) return;
        c.used -= victim->second.bytes;
        c.items.erase(victim);
    }
}

void decode_worker(HdTexturePack* pack) {
    host_thread_lower_priority();
    DecodeCache& c = pack->cache;
    for (;;) {
        uint64_t key;
        std::string path;
        uint64_t budget;
        {
            std::unique_lock<std::mutex> lock(c.mutex);
            c.cv.wait(lock, [&] { return c.stop || !c.queue.empty(); });
            if (c.stop) return;
            key = c.queue.front();
            c.queue.pop_front();
            auto it = c.items.find(key);
            if (it == c.items.end()) continue;
            it->second.state = kDecoding;
            path = it->second.path;
            budget = c.budget;
        }
        std::shared_ptr<DecodedImage> image;
        try {
            std::vector<uint8_t> bytes;
            DecodedTextureImage decoded{};
            std::string error;
            // The header is checked against the budget before any pixel is allocated.
            if (read_file(path, bytes) && texture_image_decode(bytes.data(), bytes.size(), budget, &decoded, &error)) {
                image = std::make_shared<DecodedImage>();
                image->width = static_cast<int32_t>(decoded.width);
                image->height = static_cast<int32_t>(decoded.height);
                image->pixels.swap(decoded.rgba);
            }
        } catch (const std::exception&) {
            image.reset();
        }
        std::lock_guard<std::mutex> lock(c.mutex);
        auto it = c.items.find(key);
        if (it == c.items.end()) continue;
        const uint64_t size = image ? static_cast<uint64_t>(image->width) * static_cast<uint64_t>(image->height) * 4 : 0;
        if (image && size <= c.budget) evict_decode_cache(c, size);
        if (!image || size > c.budget || c.used + size > c.budget) {
            it->second.state = kFailed;
            continue;
        }
        it->second.image = std::move(image);
        it->second.bytes = size;
        it->second.last_use = ++c.use_clock;
        it->second.state = kReady;
        c.used += size;
    }
}

}  // namespace

namespace hdpack {

void stop_decode_worker(HdTexturePack* pack) {
    DecodeCache& c = pack->cache;
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        c.stop = true;
    }
    c.cv.notify_all();
    if (c.worker_started && c.worker.joinable()) c.worker.join();
}

}  // namespace hdpack

extern "C" {

int hd_texture_pack_request_decode(HdTexturePack* pack, uint32_t texture_crc, uint32_t clut_crc) {
    if (!pack || pack->entries.empty()) return -1;
    const uint64_t key = make_key(texture_crc, clut_crc);
    auto entry = pack->entries.find(key);
    if (entry == pack->entries.end() || entry->second.ambiguous) return -1;
    DecodeCache& c = pack->cache;
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.items.find(key);
    if (it != c.items.end()) {
        if (it->second.state == kReady) {
            it->second.last_use = ++c.use_clock;
            return 1;
        }
        return it->second.state == kFailed ? -1 : 0;
    }
    if (c.budget == 0) return -1;
    if (c.queue.size() >= kHdDecodeQueueMax) return 0;
    try {
        c.items.max_load_factor(1.0f);
        c.items.emplace(key, DecodeItem{kQueued, entry->second.path, nullptr, 0, 0});
        c.queue.push_back(key);
        if (!c.worker_started) {
            c.worker_started = true;
            c.worker = std::thread(decode_worker, pack);
        }
    } catch (const std::exception&) {
        // A request that cannot be queued (allocation, thread start) is simply not remembered.
        c.items.erase(key);
        if (!c.queue.empty() && c.queue.back() == key) c.queue.pop_back();
        if (!c.worker.joinable()) c.worker_started = false;
        return 0;
    }
    c.cv.notify_one();
    return 0;
}

int hd_texture_pack_acquire_decoded(HdTexturePack* pack, uint32_t texture_crc, uint32_t clut_crc,
                                    HdTexturePixels* out) {
    if (out) *out = HdTexturePixels{};
    if (!out || !pack) return -1;
    DecodeCache& c = pack->cache;
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.items.find(make_key(texture_crc, clut_crc));
    if (it == c.items.end()) return 0;
    if (it->second.state == kFailed) return -1;
    if (it->second.state != kReady || !it->second.image) return 0;
    auto* lease = new (std::nothrow) Lease{it->second.image};
    if (!lease) return -1;
    it->second.last_use = ++c.use_clock;
    const DecodedImage& im = *it->second.image;
    out->pixels = im.pixels.data();
    out->width = im.width;
    out->height = im.height;
    out->stride = static_cast<uint32_t>(im.width) * 4;
    out->lease = lease;
    return 1;
}

void hd_texture_pixels_release(HdTexturePixels* pixels) {
    if (!pixels) return;
    delete static_cast<Lease*>(pixels->lease);
    *pixels = HdTexturePixels{};
}

void hd_texture_pack_set_decode_budget(HdTexturePack* pack, uint64_t budget) {
    if (!pack) return;
    std::lock_guard<std::mutex> lock(pack->cache.mutex);
    pack->cache.budget = budget;
    evict_decode_cache(pack->cache, 0);
}

}  // extern "C"
