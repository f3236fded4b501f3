// The numbered-PNG pack's record, shared by its catalogue, tracking, blob,
// matcher and decode cache sources.
#pragma once
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "features/textures/hd_texture_pack.h"

namespace hdpack {

struct Rect {
    uint32_t x, y, width, height;
};
struct Fragment {
    uint32_t x, y, width, height, src_x, src_y;
    bool operator==(const Fragment&) const = default;
};
struct Upload {
    uint64_t id;
    uint32_t crc;
    uint16_t width, height;
    Rect bounds;
    std::vector<Fragment> fragments;
    std::vector<uint16_t> cells;
};
struct EntryRecord {
    uint32_t texture_crc, clut_crc;
    std::string path, label;
    bool ambiguous;
};
struct DecodedImage {
    std::vector<uint8_t> pixels;
    int32_t width, height;
};
enum : uint32_t { kQueued = 0, kDecoding = 1, kReady = 2, kFailed = 3 };
struct DecodeItem {
    uint32_t state;
    std::string path;
    std::shared_ptr<DecodedImage> image;
    uint64_t bytes, last_use;
};
struct DecodeCache {
    std::mutex mutex;
    std::condition_variable cv;
    std::unordered_map<uint64_t, DecodeItem> items;
    std::deque<uint64_t> queue;
    std::thread worker;
    uint64_t budget = kHdDecodeBudget;
    uint64_t used = 0;
    uint64_t use_clock = 0;
    bool worker_started = false;
    bool stop = false;
};

inline constexpr uint32_t kCellColumns = 32, kCellRows = 16, kCellSize = 32;

inline uint64_t make_key(uint32_t texture_crc, uint32_t clut_crc) {
    return (static_cast<uint64_t>(texture_crc) << 32) | clut_crc;
}

Rect rect_union(Rect a, const Rect& b);
bool rects_intersect(const Rect& a, const Rect& b);
inline Rect frag_rect(const Fragment& f) { return {f.x, f.y, f.width, f.height}; }
std::vector<Fragment> physical_fragments(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
std::vector<Rect> physical_rects(uint32_t x, uint32_t y, uint32_t width, uint32_t height);
void subtract_fragment(const Fragment& f, const Rect& r, std::vector<Fragment>& out);
std::vector<uint64_t> upload_index_collect(const struct ::HdTexturePack* pack, const std::vector<Rect>& rects);
void upload_index_rebuild(struct ::HdTexturePack* pack);
void stop_decode_worker(struct ::HdTexturePack* pack);

}  // namespace hdpack

struct HdTexturePack {
    std::string root;
    std::string replacement_dir;
    std::unordered_map<uint64_t, hdpack::EntryRecord> entries;
    std::unordered_set<uint32_t> texture_crcs;
    uint32_t identity = 0;
    uint64_t png_files = 0;
    uint64_t ambiguous_keys = 0;
    uint64_t hashes_ini_entries = 0;
    uint64_t next_upload_id = 1;
    std::list<hdpack::Upload> uploads;
    std::array<std::vector<uint64_t>, hdpack::kCellColumns * hdpack::kCellRows> cells;
    std::unordered_map<uint64_t, hdpack::Upload*> upload_by_id;
    hdpack::Rect upload_bounds{};
    hdpack::DecodeCache cache;
};
