// Numbered-PNG pack: matching a textured draw to the one tracked upload
// that still holds every word it samples, keyed with the draw's CLUT.
#include "features/textures/hd_texture_pack_internal.h"

using namespace hdpack;

extern "C" {

int hd_texture_pack_match(const HdTexturePack* pack, const HdTextureDrawQuery* query, HdTexturePackMatch* out) {
    if (out) *out = HdTexturePackMatch{};
    if (!pack || !query || query->depth > 2 || !query->vram || query->vram_words < kHdVramWords) return -1;
    const HdTextureDrawQuery& q = *query;
    const uint32_t shift = 2u - q.depth;

    struct Span {
        uint32_t lo, hi;
    };
    std::vector<Span> us, vs;
    if (q.u_max < q.u_min) us = {{q.u_min, 255}, {0, q.u_max}};
    else us = {{q.u_min, q.u_max}};
    if (q.v_max < q.v_min) vs = {{q.v_min, 255}, {0, q.v_max}};
    else vs = {{q.v_min, q.v_max}};
    std::vector<Rect> sampled;
    for (const Span& v : vs)
        for (const Span& u : us)
            for (const Rect& r : physical_rects(q.page_x + (u.lo >> shift), q.page_y + v.lo,
                                                (u.hi >> shift) - (u.lo >> shift) + 1, v.hi - v.lo + 1))
                sampled.push_back(r);
    if (sampled.empty()) return -1;

    const uint32_t clut_crc = hd_texture_hash_clut(q.vram, q.vram_words, q.clut_x, q.clut_y, q.depth);
    const EntryRecord* chosen = nullptr;
    const Upload* chosen_upload = nullptr;
    std::vector<Fragment> remaining, next;
    for (uint64_t id : upload_index_collect(pack, sampled)) {
        auto found = pack->upload_by_id.find(id);
        if (found == pack->upload_by_id.end()) continue;
        const Upload& u = *found->second;
        auto entry = pack->entries.find(make_key(u.crc, clut_crc));
        if (entry == pack->entries.end()) continue;
        if (u.fragments.empty()) continue;
        bool covered = true;
        for (const Rect& r : sampled) {
            remaining.assign(1, Fragment{r.x, r.y, r.width, r.height, 0, 0});
            for (const Fragment& f : u.fragments) {
                next.clear();
                for (const Fragment& piece : remaining) subtract_fragment(piece, frag_rect(f), next);
                remaining.swap(next);
                if (remaining.empty()) break;
            }
            if (!remaining.empty()) {
                covered = false;
                break;
            }
        }
        if (!covered) continue;
        if (entry->second.ambiguous || chosen) return 2;
        chosen = &entry->second;
        chosen_upload = &u;
    }
    if (!chosen) return 0;
    if (!out) return 1;
    out->texture_crc = chosen->texture_crc;
    out->clut_crc = chosen->clut_crc;
    out->path = chosen->path.c_str();
    out->label = chosen->label.c_str();
    out->upload_id = chosen_upload->id;
    out->upload_width = chosen_upload->width;
    out->upload_height = chosen_upload->height;
    const uint32_t px = ((q.u_min >> shift) + q.page_x) & 1023u, py = (q.v_min + q.page_y) & 511u;
    for (const Fragment& f : chosen_upload->fragments)
        if (px >= f.x && px < f.x + f.width && py >= f.y && py < f.y + f.height) {
            out->source_x = static_cast<uint16_t>(px - f.x + f.src_x);
            out->source_y = static_cast<uint16_t>(py - f.y + f.src_y);
            break;
        }
    return 1;
}

int hd_texture_pack_match_draw(const HdTexturePack* pack, uint16_t page_word, uint16_t clut_x, uint16_t clut_y,
                               uint8_t u_min, uint8_t u_max, uint8_t v_min, uint8_t v_max, const uint16_t* vram,
                               uint64_t vram_words, HdTexturePackMatch* out) {
    const uint8_t depth = static_cast<uint8_t>((page_word >> 7) & 3);
    if (depth == 3) {
        if (out) *out = HdTexturePackMatch{};
        return -1;
    }
    HdTextureDrawQuery q{};
    q.page_x = static_cast<uint16_t>((page_word & 15) * 64);
    q.page_y = static_cast<uint16_t>(((page_word >> 4) & 1) * 256);
    q.depth = depth;
    q.u_min = u_min;
    q.u_max = u_max;
    q.v_min = v_min;
    q.v_max = v_max;
    q.clut_x = clut_x;
    q.clut_y = clut_y;
    q.vram = vram;
    q.vram_words = vram_words;
    return hd_texture_pack_match(pack, &q, out);
}

}  // extern "C"
