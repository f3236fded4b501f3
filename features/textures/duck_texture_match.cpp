// Matching a textured draw to the pack's replacement parts: candidates from
// tracked uploads and from texture-page regions, palette checks, clipping,
// de-duplication and the parts' order; answers are cached per draw.
#include <algorithm>
#include <new>

#include "features/textures/duck_texture_pack_internal.h"

namespace {

constexpr std::size_t kMaxProbes = 4096;
constexpr std::size_t kMaxCandidates = 256;
constexpr std::size_t kMaxGroups = 4096;
constexpr u64 kMaxHashedBytes = 0x400000;
constexpr std::size_t kMatchCacheMax = 256;

struct Collector {
    DuckTexturePack& pack;
    const HdTextureDrawQuery& q;
    std::vector<DuckTextureMatch> parts;
    std::size_t probes = 0;
    bool overflow = false;
    bool budget = false;

    // One probe of the entry table; false once the budget is spent.
    bool probe() {
        if (++probes > kMaxProbes) {
            budget = true;
            return false;
        }
        return true;
    }

    void offer(u64 index, i32 ox, i32 oy, const DuckRect& region) {
        if (parts.size() >= kMaxCandidates) {
            overflow = true;
            return;
        }
        const DuckEntry& entry = pack.entries[index];
        const DuckTextureKey& key = entry.key;
        u64 expected = 0;
        if (q.depth <= 1) {
            u32 limit = q.depth == 0 ? 16 : 256;
            if (key.palette_max < key.palette_min || key.palette_max >= limit) return;
            if (q.clut_x > 1023 || (q.clut_x % 16) || q.clut_y > 511) return;
            u32 n;
            if (key.palette_min == 0 && key.palette_max == limit - 1) {
                n = std::min<u32>(limit, DUCK_VRAM_WIDTH - q.clut_x);
            } else {
                if (static_cast<u32>(q.clut_x) + key.palette_max > 1023) return;
                n = static_cast<u32>(key.palette_max) - key.palette_min + 1;
            }
            expected = duck_texture_hash_words_le(q.vram + static_cast<std::size_t>(q.clut_y) * DUCK_VRAM_WIDTH + q.clut_x,
                                                  n);
        }
        if (expected != key.palette_hash) return;
        const i32 m = 1 << duck_mode_shift(q.depth);
        const i32 rx = static_cast<i32>(region.x) - q.page_x;
        const i32 ry = static_cast<i32>(region.y) - q.page_y;
        i32 x0 = std::max({rx * m, ox, static_cast<i32>(q.u_min)});
        i32 y0 = std::max({ry, oy, static_cast<i32>(q.v_min)});
        i32 x1 = std::min({(rx + static_cast<i32>(region.width)) * m, ox + static_cast<i32>(key.width),
                           static_cast<i32>(q.u_max) + 1});
        i32 y1 = std::min({ry + static_cast<i32>(region.height), oy + static_cast<i32>(key.height),
                           static_cast<i32>(q.v_max) + 1});
        if (x1 <= x0 || y1 <= y0) return;
        DuckTextureMatch match;
        match.key = key;
        match.entry = index + 1;
        match.path = entry.path.c_str();
        match.origin_x = ox;
        match.origin_y = oy;
        match.texture_width = key.width;
        match.texture_height = key.height;
        match.x = x0;
        match.y = y0;
        match.width = static_cast<u16>(x1 - x0);
        match.height = static_cast<u16>(y1 - y0);
        parts.push_back(match);
    }
};

bool same_part(const DuckTextureMatch& a, const DuckTextureMatch& b) {
    return a.key.kind == b.key.kind && a.key.mode == b.key.mode && a.key.texture_hash == b.key.texture_hash &&
           a.key.palette_hash == b.key.palette_hash && a.key.palette_min == b.key.palette_min &&
           a.key.palette_max == b.key.palette_max && a.origin_x == b.origin_x && a.origin_y == b.origin_y &&
           a.texture_width == b.texture_width && a.texture_height == b.texture_height && a.x == b.x && a.y == b.y &&
           a.width == b.width && a.height == b.height;
}

bool part_before(const DuckTextureMatch& a, const DuckTextureMatch& b) {
    if (a.key.kind != b.key.kind) return a.key.kind == DUCK_TEXTURE_KIND_PAGE;
    u32 area_a = static_cast<u32>(a.texture_width) * a.texture_height;
    u32 area_b = static_cast<u32>(b.texture_width) * b.texture_height;
    if (area_a != area_b) return area_a > area_b;
    if (a.entry != b.entry) return a.entry < b.entry;
    if (a.y != b.y) return a.y < b.y;
    return a.x < b.x;
}

bool same_query(const HdTextureDrawQuery& a, const HdTextureDrawQuery& b) {
    return a.vram == b.vram && a.page_x == b.page_x && a.page_y == b.page_y && a.depth == b.depth &&
           a.clut_x == b.clut_x && a.clut_y == b.clut_y && a.u_min == b.u_min && a.u_max == b.u_max &&
           a.v_min == b.v_min && a.v_max == b.v_max;
}

int answer(const std::vector<DuckTextureMatch>& parts, i32 result, DuckTextureMatch* out, std::size_t capacity,
           std::size_t* out_count) {
    if (parts.size() > capacity) return -1;
    std::copy(parts.begin(), parts.end(), out);
    *out_count = parts.size();
    return result;
}

}  // namespace

bool duck_query_rect(const HdTextureDrawQuery* q, DuckRect* rect) {
    if (!q || !q->vram || q->vram_words < DUCK_TEXTURE_VRAM_HALFWORDS || q->depth > 2) return false;
    if (q->u_min > q->u_max || q->v_min > q->v_max) return false;
    if ((q->page_x % 64) || q->page_x >= 1024 || (q->page_y != 0 && q->page_y != 256)) return false;
    u32 page_width = q->depth == 0 ? 64 : q->depth == 1 ? 128 : 256;
    if (q->page_x + page_width > DUCK_VRAM_WIDTH) return false;
    u32 s = duck_mode_shift(q->depth);
    rect->x = q->page_x + (static_cast<u32>(q->u_min) >> s);
    rect->y = q->page_y + q->v_min;
    rect->width = (static_cast<u32>(q->u_max) >> s) - (static_cast<u32>(q->u_min) >> s) + 1;
    rect->height = static_cast<u32>(q->v_max) - q->v_min + 1;
    return rect->width && rect->height && q->page_x + (static_cast<u32>(q->u_max) >> s) + 1 <= DUCK_VRAM_WIDTH &&
           rect->y + rect->height <= DUCK_VRAM_HEIGHT;
}

extern "C" {

int duck_texture_pack_match_parts(DuckTexturePack* pack, const HdTextureDrawQuery* query, int semi_transparent,
                                  DuckTextureMatch* out, std::size_t capacity, std::size_t* out_count) {
    if (!out_count) return -1;
    *out_count = 0;
    if (!pack || !query || (!out && capacity)) return -1;
    duck_check_context();
    DuckRect draw;
    if (!duck_query_rect(query, &draw)) return 0;
    const u32 semi = semi_transparent ? 1 : 0;
    for (const DuckMatchCache& cached : pack->match_cache) {
        if (cached.semi_transparent == semi && same_query(cached.query, *query)) {
            return answer(cached.matches, cached.result, out, capacity, out_count);
        }
    }
    try {
        Collector c{*pack, *query, {}, 0, false, false};
        const u32 m = 1u << duck_mode_shift(query->depth);
        // Upload phase.
        const auto& uploads_by_hash = pack->upload_index[query->depth];
        for (const DuckUpload& upload : pack->uploads) {
            if (c.overflow || c.budget) break;
            if (!duck_rects_overlap(upload.rect, draw)) continue;
            DuckSource& source = *upload.source;
            source.used = 1;
            auto listed = uploads_by_hash.find(source.hash);
            if (listed == uploads_by_hash.end()) continue;
            for (u64 index : listed->second) {
                if (!c.probe()) break;
                const DuckTextureKey& key = pack->entries[index].key;
                if (key.source_width != source.rect.width || key.source_height != source.rect.height) continue;
                u32 ex = key.offset_x / m + source.rect.x;
                u32 ey = key.offset_y + source.rect.y;
                if (!duck_rects_overlap(DuckRect{ex, ey, key.width / m, key.height}, draw)) continue;
                i32 ox = static_cast<i32>(key.offset_x) +
                         static_cast<i32>(m) * (static_cast<i32>(source.rect.x) - query->page_x);
                i32 oy = static_cast<i32>(ey) - query->page_y;
                c.offer(index, ox, oy, upload.rect);
                if (c.overflow) break;
            }
        }
        // Page phase.
        std::size_t groups = 0;
        u64 hashed = 0;
        if (!c.overflow && !c.budget) {
            for (const auto& [region_key, group] : pack->page_index[query->depth]) {
                (void)region_key;
                DuckRect g{group.x / m + query->page_x, query->page_y + group.y, group.width / m, group.height};
                if (!duck_rects_overlap(g, draw)) continue;
                if (++groups > kMaxGroups) {
                    c.budget = true;
                    break;
                }
                const DuckRectHash* cached = nullptr;
                for (const DuckRectHash& h : pack->rect_hashes) {
                    if (h.vram == query->vram && h.x == g.x && h.y == g.y && h.width == g.width &&
                        h.height == g.height) {
                        cached = &h;
                        break;
                    }
                }
                u64 hash;
                if (cached) {
                    hash = cached->hash;
                } else {
                    hashed += static_cast<u64>(g.width) * g.height * 2;
                    if (hashed > kMaxHashedBytes) {
                        c.budget = true;
                        break;
                    }
                    hash = duck_texture_hash_rect(query->vram, query->vram_words, static_cast<u16>(g.x),
                                                  static_cast<u16>(g.y), static_cast<u16>(g.width),
                                                  static_cast<u16>(g.height));
                    if (pack->rect_hash_limit) {
                        if (pack->rect_hashes.size() >= pack->rect_hash_limit) {
                            pack->rect_hashes.erase(pack->rect_hashes.begin());
                        }
                        pack->rect_hashes.push_back(DuckRectHash{g.x, g.y, g.width, g.height, hash, query->vram});
                    }
                }
                auto listed = group.by_hash.find(hash);
                if (listed == group.by_hash.end()) continue;
                for (u64 index : listed->second) {
                    if (!c.probe()) break;
                    c.offer(index, static_cast<i32>(group.x), static_cast<i32>(group.y), g);
                    if (c.overflow) break;
                }
                if (c.overflow || c.budget) break;
            }
        }
        bool exceeded = c.budget || c.overflow;
        if (exceeded && !pack->budget_note_raised) {
            duck_note(*pack, "page candidate geometry/hash budget exceeded");
            pack->budget_note_raised = 1;
        }
        std::vector<DuckTextureMatch> kept;
        if (!exceeded) {
            for (const DuckTextureMatch& candidate : c.parts) {
                auto equal = std::find_if(kept.begin(), kept.end(),
                                          [&](const DuckTextureMatch& k) { return same_part(k, candidate); });
                if (equal == kept.end()) {
                    kept.push_back(candidate);
                } else if (candidate.key.semi_transparent == semi && equal->key.semi_transparent != semi) {
                    *equal = candidate;
                }
            }
        }
        i32 result;
        if (exceeded || kept.size() > DUCK_TEXTURE_MAX_PARTS) {
            result = -1;
        } else if (std::any_of(kept.begin(), kept.end(),
                               [&](const DuckTextureMatch& k) { return pack->entries[k.entry - 1].ambiguous; })) {
            result = 2;
        } else {
            result = kept.empty() ? 0 : 1;
        }
        if (result != 1) kept.clear();
        else std::sort(kept.begin(), kept.end(), part_before);
        if (pack->match_cache.size() >= kMatchCacheMax) pack->match_cache.erase(pack->match_cache.begin());
        pack->match_cache.push_back(DuckMatchCache{*query, semi, result, kept});
        return answer(pack->match_cache.back().matches, result, out, capacity, out_count);
    } catch (const std::bad_alloc&) {
        return -1;
    }
}

int duck_texture_pack_match_draw(DuckTexturePack* pack, const HdTextureDrawQuery* query, int semi_transparent,
                                 DuckTextureMatch* out) {
    if (out) *out = DuckTextureMatch{};
    if (!pack || !query) return -1;
    DuckTextureMatch parts[DUCK_TEXTURE_MAX_PARTS];
    std::size_t count = 0;
    int result = duck_texture_pack_match_parts(pack, query, semi_transparent, parts, DUCK_TEXTURE_MAX_PARTS, &count);
    if (result != 1) return result;
    int found = 0;
    const DuckTextureMatch* covering = nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        const DuckTextureMatch& p = parts[i];
        if (p.x <= query->u_min && p.y <= query->v_min && p.x + p.width > query->u_max &&
            p.y + p.height > query->v_max) {
            ++found;
            covering = &p;
        }
    }
    if (found == 0) return 0;
    if (found > 1) return 2;
    if (out) *out = *covering;
    return 1;
}

int duck_texture_pack_match(DuckTexturePack* pack, const HdTextureDrawQuery* query, DuckTextureMatch* out) {
    return duck_texture_pack_match_draw(pack, query, 0, out);
}

}  // extern "C"
