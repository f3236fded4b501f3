// Numbered-PNG pack: CPU-to-VRAM upload tracking with its cell index and
// invalidation, and the "HDT1" blob that saves and restores it.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <unordered_set>

#include "features/textures/hd_texture_pack_internal.h"

namespace hdpack {

Rect rect_union(Rect a, const Rect& b) {
    if (a.width == 0 || a.height == 0) return b;
    const uint32_t left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    const uint32_t right = std::max(a.x + a.width, b.x + b.width), bottom = std::max(a.y + a.height, b.y + b.height);
    return {left, top, right - left, bottom - top};
}

bool rects_intersect(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::vector<Fragment> physical_fragments(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    std::vector<Fragment> out;
    if (width < 1 || width > 1024 || height < 1 || height > 512) return out;
    const uint32_t x0 = x & 1023, y0 = y & 511;
    const uint32_t w1 = std::min(width, 1024 - x0), w2 = width - w1;
    const uint32_t h1 = std::min(height, 512 - y0), h2 = height - h1;
    out.push_back({x0, y0, w1, h1, 0, 0});
    if (w2) out.push_back({0, y0, w2, h1, w1, 0});
    if (h2) out.push_back({x0, 0, w1, h2, 0, h1});
    if (w2 && h2) out.push_back({0, 0, w2, h2, w1, h1});
    return out;
}

std::vector<Rect> physical_rects(uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    std::vector<Rect> out;
    for (const Fragment& f : physical_fragments(x, y, width, height)) out.push_back(frag_rect(f));
    return out;
}

void subtract_fragment(const Fragment& f, const Rect& r, std::vector<Fragment>& out) {
    if (!rects_intersect(frag_rect(f), r)) {
        out.push_back(f);
        return;
    }
    const uint32_t ix0 = std::max(f.x, r.x), ix1 = std::min(f.x + f.width, r.x + r.width);
    const uint32_t iy0 = std::max(f.y, r.y), iy1 = std::min(f.y + f.height, r.y + r.height);
    auto add = [&](uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t sx, uint32_t sy) {
        if (w && h) out.push_back({x, y, w, h, sx, sy});
    };
    add(f.x, f.y, f.width, iy0 - f.y, f.src_x, f.src_y);
    add(f.x, iy1, f.width, f.y + f.height - iy1, f.src_x, f.src_y + iy1 - f.y);
    add(f.x, iy0, ix0 - f.x, iy1 - iy0, f.src_x, f.src_y + iy0 - f.y);
    add(ix1, iy0, f.x + f.width - ix1, iy1 - iy0, f.src_x + ix1 - f.x, f.src_y + iy0 - f.y);
}

namespace {

void cell_span(const Rect& r, uint32_t* cx0, uint32_t* cx1, uint32_t* cy0, uint32_t* cy1) {
    *cx0 = std::min(r.x / kCellSize, kCellColumns - 1);
    *cx1 = std::min((r.x + r.width - 1) / kCellSize, kCellColumns - 1);
    *cy0 = std::min(r.y / kCellSize, kCellRows - 1);
    *cy1 = std::min((r.y + r.height - 1) / kCellSize, kCellRows - 1);
}

void upload_index_add(HdTexturePack* pack, Upload& u) {
    if (u.fragments.empty() || u.bounds.width == 0 || u.bounds.height == 0) return;
    pack->upload_by_id[u.id] = &u;
    uint32_t cx0, cx1, cy0, cy1;
    cell_span(u.bounds, &cx0, &cx1, &cy0, &cy1);
    for (uint32_t cy = cy0; cy <= cy1; ++cy)
        for (uint32_t cx = cx0; cx <= cx1; ++cx) {
            const uint16_t cell = static_cast<uint16_t>(cx + kCellColumns * cy);
            pack->cells[cell].push_back(u.id);
            u.cells.push_back(cell);
        }
}

void upload_index_remove(HdTexturePack* pack, Upload& u) {
    for (uint16_t cell : u.cells) {
        auto& list = pack->cells[cell];
        list.erase(std::remove(list.begin(), list.end(), u.id), list.end());
    }
    u.cells.clear();
    pack->upload_by_id.erase(u.id);
}

void upload_index_clear(HdTexturePack* pack) {
    for (auto& c : pack->cells) c.clear();
    pack->upload_by_id.clear();
    for (Upload& u : pack->uploads) u.cells.clear();
}

}  // namespace

std::vector<uint64_t> upload_index_collect(const HdTexturePack* pack, const std::vector<Rect>& rects) {
    std::vector<uint64_t> ids;
    for (const Rect& r : rects) {
        if (!r.width || !r.height) continue;
        uint32_t cx0, cx1, cy0, cy1;
        cell_span(r, &cx0, &cx1, &cy0, &cy1);
        for (uint32_t cy = cy0; cy <= cy1; ++cy)
            for (uint32_t cx = cx0; cx <= cx1; ++cx) {
                const auto& list = pack->cells[cx + kCellColumns * cy];
                ids.insert(ids.end(), list.begin(), list.end());
            }
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void upload_index_rebuild(HdTexturePack* pack) {
    upload_index_clear(pack);
    pack->upload_by_id.max_load_factor(1.0f);
    pack->upload_bounds = Rect{};
    for (Upload& u : pack->uploads) {
        upload_index_add(pack, u);
        pack->upload_bounds = rect_union(pack->upload_bounds, u.bounds);
    }
}

}  // namespace hdpack

using namespace hdpack;

namespace {

// Validates a blob; with `out` set, also builds its uploads.
bool parse_tracking_state(const uint8_t* blob, size_t size, uint64_t* next_id, std::list<Upload>* out) {
    if (!blob || size < 24 || size > kHdBlobMaxBytes) return false;
    size_t pos = 0;
    auto u16 = [&]() {
        const uint16_t v = static_cast<uint16_t>(blob[pos] | blob[pos + 1] << 8);
        pos += 2;
        return v;
    };
    auto u32 = [&]() {
        const uint32_t v = static_cast<uint32_t>(blob[pos]) | static_cast<uint32_t>(blob[pos + 1]) << 8 |
                           static_cast<uint32_t>(blob[pos + 2]) << 16 | static_cast<uint32_t>(blob[pos + 3]) << 24;
        pos += 4;
        return v;
    };
    auto u64 = [&]() {
        const uint64_t lo = u32();
        return lo | static_cast<uint64_t>(u32()) << 32;
    };
    if (std::memcmp(blob, "HDT1", 4) != 0) return false;
    pos = 4;
    const uint32_t version = u32();
    const uint64_t next = u64();
    const uint32_t count = u32();
    const uint32_t reserved = u32();
    if (version != 1 || next == 0 || reserved != 0 || count > kHdBlobMaxUploads) return false;
    std::list<Upload> uploads;
    std::unordered_set<uint64_t> seen;
    uint64_t total_fragments = 0, largest_id = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (size - pos < 20) return false;
        Upload u{};
        u.id = u64();
        u.crc = u32();
        const uint16_t w = u16(), h = u16();
        const uint32_t nfrag = u32();
        if (u.id == 0 || w == 0 || h == 0 || w > 1024 || h > 512 || nfrag == 0) return false;
        total_fragments += nfrag;
        if (total_fragments > kHdBlobMaxFragments) return false;
        u.width = w;
        u.height = h;
        for (uint32_t k = 0; k < nfrag; ++k) {
            if (size - pos < 12) return false;
            Fragment f{};
            f.x = u16();
            f.y = u16();
            f.width = u16();
            f.height = u16();
            f.src_x = u16();
            f.src_y = u16();
            if (!f.width || !f.height || f.x > 1023 || f.y > 511 || f.x + f.width > 1024 || f.y + f.height > 512 ||
                f.src_x >= w || f.src_y >= h || f.src_x + f.width > w || f.src_y + f.height > h)
                return false;
            for (const Fragment& g : u.fragments)
                if (rects_intersect(frag_rect(f), frag_rect(g))) return false;
            u.fragments.push_back(f);
            u.bounds = rect_union(u.bounds, frag_rect(f));
        }
        if (!seen.insert(u.id).second) return false;
        largest_id = std::max(largest_id, u.id);
        if (out) uploads.push_back(std::move(u));
    }
    if (pos != size) return false;
    if (count && largest_id >= next) return false;
    *next_id = next;
    if (out) *out = std::move(uploads);
    return true;
}

void append_u32_le(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void append_u16_le(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

bool tracking_savable(const HdTexturePack& pack, uint64_t* fragments) {
    if (pack.next_upload_id == 0 || pack.uploads.size() > kHdBlobMaxUploads) return false;
    uint64_t total = 0;
    for (const Upload& u : pack.uploads) {
        if (u.id < 1 || u.id >= pack.next_upload_id || u.width < 1 || u.width > 1024 || u.height < 1 ||
            u.height > 512 || u.fragments.empty())
            return false;
        total += u.fragments.size();
        if (total > kHdBlobMaxFragments) return false;
        for (const Fragment& f : u.fragments)
            if (!f.width || !f.height || f.x > 1023 || f.y > 511 || f.x + f.width > 1024 || f.y + f.height > 512 ||
                f.src_x >= u.width || f.src_y >= u.height || f.src_x + f.width > u.width ||
                f.src_y + f.height > u.height)
                return false;
    }
    *fragments = total;
    return true;
}

}  // namespace

extern "C" {

int hd_texture_pack_track_upload(HdTexturePack* pack, int x, int y, uint32_t width, uint32_t height,
                                 const uint16_t* words, size_t word_count, uint32_t* out_crc) {
    if (out_crc) *out_crc = 0;
    const uint32_t w = static_cast<uint16_t>(width), h = static_cast<uint16_t>(height);
    if (!pack || !words || w == 0 || w > 1024 || h == 0 || h > 512 || word_count < static_cast<size_t>(w) * h)
        return 0;
    const uint32_t crc = hd_texture_crc32_words_le(words, static_cast<size_t>(w) * h);
    hd_texture_pack_invalidate(pack, static_cast<uint32_t>(x), static_cast<uint32_t>(y), w, h);
    Upload u{};
    u.id = pack->next_upload_id++;
    u.crc = crc;
    u.width = static_cast<uint16_t>(w);
    u.height = static_cast<uint16_t>(h);
    u.fragments = physical_fragments(static_cast<uint32_t>(x) & 0xFFFF, static_cast<uint32_t>(y) & 0xFFFF, w, h);
    for (const Fragment& f : u.fragments) u.bounds = rect_union(u.bounds, frag_rect(f));
    pack->upload_bounds = rect_union(pack->upload_bounds, u.bounds);
    pack->uploads.push_back(std::move(u));
    upload_index_rebuild(pack);
    if (out_crc) *out_crc = crc;
    return 1;
}

void hd_texture_pack_invalidate(HdTexturePack* pack, uint32_t x, uint32_t y, uint32_t width, uint32_t height) {
    const uint32_t w = static_cast<uint16_t>(width), h = static_cast<uint16_t>(height);
    if (!pack || w == 0 || w > 1024 || h == 0 || h > 512) return;
    if (pack->upload_bounds.width == 0 || pack->upload_bounds.height == 0) return;
    const uint32_t x16 = static_cast<uint16_t>(x), y16 = static_cast<uint16_t>(y);
    if (x16 + w <= 1024 && y16 + h <= 512 && !rects_intersect({x16, y16, w, h}, pack->upload_bounds)) return;
    const std::vector<Rect> rects = physical_rects(x, y, w, h);
    const std::vector<uint64_t> ids = upload_index_collect(pack, rects);
    for (uint64_t id : ids) {
        for (const Rect& r : rects) {
            auto found = pack->upload_by_id.find(id);
            if (found == pack->upload_by_id.end()) break;
            Upload& u = *found->second;
            if (!rects_intersect(r, u.bounds)) continue;
            std::vector<Fragment> next;
            for (const Fragment& f : u.fragments) subtract_fragment(f, r, next);
            u.fragments = std::move(next);
            if (u.fragments.empty()) {
                u.bounds = Rect{};
                upload_index_remove(pack, u);
            } else {
                u.bounds = Rect{};
                for (const Fragment& f : u.fragments) u.bounds = rect_union(u.bounds, frag_rect(f));
                upload_index_remove(pack, u);
                upload_index_add(pack, u);
            }
        }
    }
    const size_t before = pack->uploads.size();
    pack->uploads.remove_if([](const Upload& u) { return u.fragments.empty(); });
    if (pack->uploads.size() != before) upload_index_rebuild(pack);
}

void hd_texture_pack_reset_tracking(HdTexturePack* pack) {
    if (!pack) return;
    pack->uploads.clear();
    for (auto& c : pack->cells) c.clear();
    pack->upload_by_id.clear();
    pack->upload_bounds = Rect{};
}

uint64_t hd_texture_pack_tracking_upload_count(const HdTexturePack* pack) { return pack ? pack->uploads.size() : 0; }

int hd_texture_pack_tracking_state_save(const HdTexturePack* pack, uint8_t** out_blob, size_t* out_size) {
    if (!out_blob || !out_size) return 0;
    *out_blob = nullptr;
    *out_size = 0;
    try {
        uint64_t fragments = 0;
        if (pack && !tracking_savable(*pack, &fragments)) return 0;
        const uint64_t count = pack ? pack->uploads.size() : 0;
        const uint64_t length = 24 + 20 * count + 12 * fragments;
        if (length > kHdBlobMaxBytes) return 0;
        std::vector<uint8_t> b;
        b.reserve(length);
        b.insert(b.end(), {'H', 'D', 'T', '1'});
        append_u32_le(b, 1);
        const uint64_t next = pack ? pack->next_upload_id : 1;
        append_u32_le(b, static_cast<uint32_t>(next));
        append_u32_le(b, static_cast<uint32_t>(next >> 32));
        append_u32_le(b, static_cast<uint32_t>(count));
        append_u32_le(b, 0);
        if (pack)
            for (const Upload& u : pack->uploads) {
                append_u32_le(b, static_cast<uint32_t>(u.id));
                append_u32_le(b, static_cast<uint32_t>(u.id >> 32));
                append_u32_le(b, u.crc);
                append_u16_le(b, u.width);
                append_u16_le(b, u.height);
                append_u32_le(b, static_cast<uint32_t>(u.fragments.size()));
                for (const Fragment& f : u.fragments) {
                    append_u16_le(b, f.x);
                    append_u16_le(b, f.y);
                    append_u16_le(b, f.width);
                    append_u16_le(b, f.height);
                    append_u16_le(b, f.src_x);
                    append_u16_le(b, f.src_y);
                }
            }
        auto* buffer = static_cast<uint8_t*>(std::malloc(b.size()));
        if (!buffer) return 0;
        std::memcpy(buffer, b.data(), b.size());
        *out_blob = buffer;
        *out_size = b.size();
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int hd_texture_pack_tracking_state_check(const uint8_t* blob, size_t size) {
    try {
        uint64_t next = 0;
        return parse_tracking_state(blob, size, &next, nullptr) ? 1 : 0;
    } catch (const std::exception&) {
        return 0;
    }
}

int hd_texture_pack_tracking_state_load(HdTexturePack* pack, const uint8_t* blob, size_t size) {
    try {
        uint64_t next = 0;
        std::list<Upload> uploads;
        if (!parse_tracking_state(blob, size, &next, &uploads)) return 0;
        if (pack) {
            pack->next_upload_id = next;
            pack->uploads = std::move(uploads);
            upload_index_rebuild(pack);
        }
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

}  // extern "C"
