// Upload tracking, invalidation, tracking transfer, VRAM-to-VRAM copies,
// source capture and finalisation (observations to dump jobs).
#include <algorithm>
#include <cstring>
#include <map>
#include <new>

#include "features/textures/duck_texture_pack_internal.h"

namespace {

constexpr std::size_t kMaxDumpJobs = 8;
constexpr u64 kMaxPendingDumpBytes = 0x2000000;
constexpr std::size_t kSplitRoom = 8188;

u64 source_bytes(const DuckSource& source) { return static_cast<u64>(source.pixels.size()) * 2; }

bool contains(const DuckRect& outer, const DuckRect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

std::unordered_set<const DuckSource*> referenced_sources(const DuckTexturePack& pack) {
    std::unordered_set<const DuckSource*> used;
    for (const DuckUpload& upload : pack.uploads) used.insert(upload.source.get());
    for (const DuckPageSource& page : pack.page_sources) used.insert(page.source.get());
    return used;
}

// The palette row of a P4/P8 observation overlaps the rectangle.
bool palette_overlaps(const DuckObservation& obs, const DuckRect& r) {
    if (obs.mode > 1 || obs.palette_count == 0) return false;
    if (obs.clut_y < r.y || obs.clut_y >= r.y + r.height) return false;
    return obs.clut_x < r.x + r.width && r.x < static_cast<u32>(obs.clut_x) + obs.palette_count;
}

void cut_uploads(DuckTexturePack& pack, const DuckRect& r) {
    // Most writes (fills, draws) touch no tracked upload: keep the list as it is.
    if (pack.uploads.size() <= DUCK_MAX_UPLOADS &&
        std::none_of(pack.uploads.begin(), pack.uploads.end(),
                     [&](const DuckUpload& u) { return duck_rects_overlap(u.rect, r); })) {
        return;
    }
    std::vector<DuckUpload> kept;
    kept.reserve(pack.uploads.size());
    for (DuckUpload& upload : pack.uploads) {
        const DuckRect& u = upload.rect;
        if (!duck_rects_overlap(u, r)) {
            if (kept.size() < DUCK_MAX_UPLOADS) kept.push_back(std::move(upload));
            continue;
        }
        if (upload.splits >= pack.config.MaxVRAMWriteSplits || contains(r, u) || kept.size() > kSplitRoom) continue;
        u32 ix0 = std::max(u.x, r.x);
        u32 ix1 = std::min(u.x + u.width, r.x + r.width);
        u32 iy0 = std::max(u.y, r.y);
        u32 iy1 = std::min(u.y + u.height, r.y + r.height);
        u32 splits = upload.splits + 1;
        if (u.y < r.y) kept.push_back(DuckUpload{upload.source, DuckRect{u.x, u.y, u.width, iy0 - u.y}, splits});
        if (u.y + u.height - iy1) {
            kept.push_back(DuckUpload{upload.source, DuckRect{u.x, iy1, u.width, u.y + u.height - iy1}, splits});
        }
        if (u.x < r.x) kept.push_back(DuckUpload{upload.source, DuckRect{u.x, iy0, ix0 - u.x, iy1 - iy0}, splits});
        if (u.x + u.width - ix1) {
            kept.push_back(DuckUpload{upload.source, DuckRect{ix1, iy0, u.x + u.width - ix1, iy1 - iy0}, splits});
        }
    }
    pack.uploads = std::move(kept);
}

void invalidate_piece(DuckTexturePack& pack, const DuckRect& r) {
    cut_uploads(pack, r);
    auto page_hit = [&](const DuckPageSource& page) {
        if (duck_rects_overlap(page.source->rect, r)) return true;
        for (const DuckObservation& obs : page.source->observations) {
            if (palette_overlaps(obs, r)) return true;
        }
        return false;
    };
    pack.page_sources.erase(std::remove_if(pack.page_sources.begin(), pack.page_sources.end(), page_hit),
                            pack.page_sources.end());
    pack.rect_hashes.erase(std::remove_if(pack.rect_hashes.begin(), pack.rect_hashes.end(),
                                          [&](const DuckRectHash& h) {
                                              return duck_rects_overlap(DuckRect{h.x, h.y, h.width, h.height}, r);
                                          }),
                           pack.rect_hashes.end());
    auto cache_hit = [&](const DuckMatchCache& cache) {
        const HdTextureDrawQuery& q = cache.query;
        u32 page_width = q.depth == 0 ? 64 : q.depth == 1 ? 128 : 256;
        if (duck_rects_overlap(DuckRect{q.page_x, q.page_y, page_width, 256}, r)) return true;
        if (q.depth <= 1) {
            u32 span = std::min<u32>(q.clut_x < DUCK_VRAM_WIDTH ? DUCK_VRAM_WIDTH - q.clut_x : 0,
                                     q.depth == 0 ? 16 : 256);
            if (span && duck_rects_overlap(DuckRect{q.clut_x, q.clut_y, span, 1}, r)) return true;
        }
        return false;
    };
    pack.match_cache.erase(std::remove_if(pack.match_cache.begin(), pack.match_cache.end(), cache_hit),
                           pack.match_cache.end());
}

// The image of one observation's region, 4 bytes a texel.
std::shared_ptr<DuckImage> region_image(const DuckTexturePack& pack, const DuckSource& source,
                                        const DuckObservation& obs, const DuckRect& region, u32 shift) {
    auto image = std::make_shared<DuckImage>();
    image->width = region.width << shift;
    image->height = region.height;
    image->rgba.resize(static_cast<std::size_t>(image->width) * image->height * 4);
    u8* out = image->rgba.data();
    const bool force_alpha = pack.config.DumpTextureForceAlphaChannel;
    for (u32 r = 0; r < image->height; ++r) {
        const u16* row = source.pixels.data() + static_cast<std::size_t>(region.y + r) * source.rect.width;
        for (u32 c = 0; c < image->width; ++c) {
            u16 word = row[region.x + (c >> shift)];
            u16 colour = word;
            if (obs.mode == 0) colour = obs.palette[(word >> ((c & 3) * 4)) & 0xF];
            else if (obs.mode == 1) colour = obs.palette[(word >> ((c & 1) * 8)) & 0xFF];
            out[0] = static_cast<u8>(((colour & 0x1F) * 255 + 15) / 31);
            out[1] = static_cast<u8>((((colour >> 5) & 0x1F) * 255 + 15) / 31);
            out[2] = static_cast<u8>((((colour >> 10) & 0x1F) * 255 + 15) / 31);
            if (force_alpha) out[3] = 255;
            else if (colour == 0) out[3] = 0;
            else if ((colour & 0x8000) && obs.semi_transparent) out[3] = 0x8F;
            else out[3] = 255;
            out += 4;
        }
    }
    return image;
}

}  // namespace

bool duck_rects_overlap(const DuckRect& a, const DuckRect& b) {
    return a.width && a.height && b.width && b.height && a.x < b.x + b.width && b.x < a.x + a.width &&
           a.y < b.y + b.height && b.y < a.y + a.height;
}

DuckSourcePtr duck_capture_source(DuckTexturePack& pack, const DuckRect& rect, const u16* vram, u8 kind) {
    u64 bytes = static_cast<u64>(rect.width) * rect.height * 2;
    if (bytes > pack.capture_budget) {
        pack.last_error = "upload snapshot exceeds bounded authoring budget";
        return nullptr;
    }
    while (!(pack.captured_bytes + bytes <= pack.capture_budget && pack.uploads.size() < DUCK_MAX_UPLOADS &&
             pack.sources.size() < DUCK_MAX_SOURCES)) {
        if (pack.sources.empty()) return nullptr;
        DuckSourcePtr oldest = pack.sources.front();
        if (!duck_finalize_source(pack, oldest, false)) return nullptr;
        pack.uploads.erase(std::remove_if(pack.uploads.begin(), pack.uploads.end(),
                                          [&](const DuckUpload& u) { return u.source == oldest; }),
                           pack.uploads.end());
        pack.page_sources.erase(std::remove_if(pack.page_sources.begin(), pack.page_sources.end(),
                                               [&](const DuckPageSource& p) { return p.source == oldest; }),
                                pack.page_sources.end());
        pack.captured_bytes -= std::min(pack.captured_bytes, source_bytes(*oldest));
        pack.sources.pop_front();
        pack.match_cache.clear();
    }
    auto source = std::make_shared<DuckSource>();
    source->rect = rect;
    source->kind = kind;
    source->owner = &pack;
    source->pixels.resize(static_cast<std::size_t>(rect.width) * rect.height);
    for (u32 i = 0; i < rect.height; ++i) {
        std::memcpy(source->pixels.data() + static_cast<std::size_t>(i) * rect.width,
                    vram + static_cast<std::size_t>(rect.y + i) * DUCK_VRAM_WIDTH + rect.x, rect.width * 2);
    }
    source->hash = duck_texture_hash_words_le(source->pixels.data(), source->pixels.size());
    pack.captured_bytes += bytes;
    pack.sources.push_back(source);
    return source;
}

bool duck_finalize_source(DuckTexturePack& pack, const DuckSourcePtr& source, bool keep) {
    if (!source || source->owner != &pack) return true;
    const DuckTexturePackConfig& cfg = pack.config;
    bool ok = true;
    for (const DuckObservation& obs : source->observations) {
        DuckRect region = obs.rect;
        if (cfg.DumpFullTexturePages && source->kind == DUCK_TEXTURE_KIND_PAGE) {
            region = DuckRect{0, 0, source->rect.width, source->rect.height};
        }
        u32 shift = duck_mode_shift(obs.mode);
        if (obs.mode == DUCK_TEXTURE_MODE_C16 && !cfg.DumpC16Textures) continue;
        if ((region.width << shift) < cfg.DumpTextureWidthThreshold) continue;
        if (region.height < cfg.DumpTextureHeightThreshold) continue;

        DuckTextureKey key;
        key.kind = source->kind;
        key.mode = obs.mode;
        key.semi_transparent = cfg.DumpTextureForceAlphaChannel ? 0 : obs.semi_transparent;
        key.source_width = static_cast<u16>(source->rect.width);
        key.source_height = static_cast<u16>(source->rect.height);
        key.offset_x = static_cast<u16>(region.x << shift);
        key.offset_y = static_cast<u16>(region.y);
        key.width = static_cast<u16>(region.width << shift);
        key.height = static_cast<u16>(region.height);
        if (source->kind == DUCK_TEXTURE_KIND_UPLOAD) {
            key.texture_hash = source->hash;
        } else {
            // The region's rows of the page snapshot, hashed in place.
            std::vector<u16> rows;
            rows.reserve(static_cast<std::size_t>(region.width) * region.height);
            for (u32 r = 0; r < region.height; ++r) {
                const u16* row = source->pixels.data() + static_cast<std::size_t>(region.y + r) * source->rect.width +
                                 region.x;
                rows.insert(rows.end(), row, row + region.width);
            }
            key.texture_hash = duck_texture_hash_words_le(rows.data(), rows.size());
        }
        if (obs.mode == DUCK_TEXTURE_MODE_C16) {
            key.palette_hash = obs.palette_hash;
        } else if (!cfg.ReducePaletteRange) {
            key.palette_hash = obs.palette_hash;
            key.palette_min = 0;
            key.palette_max = obs.mode == DUCK_TEXTURE_MODE_P4 ? 15 : 255;
        } else {
            u32 limit = obs.mode == DUCK_TEXTURE_MODE_P4 ? 15 : 255;
            u32 lo = limit;
            u32 hi = 0;
            u32 bits = obs.mode == DUCK_TEXTURE_MODE_P4 ? 4 : 8;
            u32 mask = (1u << bits) - 1;
            u32 width = region.width << shift;
            for (u32 r = 0; r < region.height; ++r) {
                const u16* row = source->pixels.data() + static_cast<std::size_t>(region.y + r) * source->rect.width;
                for (u32 c = 0; c < width; ++c) {
                    u32 index = (row[region.x + (c >> shift)] >> ((c & ((1u << shift) - 1)) * bits)) & mask;
                    lo = std::min(lo, index);
                    hi = std::max(hi, index);
                }
            }
            u32 top = obs.palette_count ? obs.palette_count - 1u : 0u;
            lo = std::min(lo, top);
            hi = std::min(hi, top);
            key.palette_min = static_cast<u8>(lo);
            key.palette_max = static_cast<u8>(hi);
            u32 n = hi - lo + 1;
            key.palette_hash = n > 524288 ? 0 : duck_texture_hash_words_le(obs.palette, std::min<u32>(n, 256));
        }
        char name[DUCK_TEXTURE_NAME_MAX];
        if (!duck_texture_format_name(&key, name, sizeof name)) continue;
        std::string name_text(name);
        if (pack.dump_history->names.count(name_text)) continue;

        std::shared_ptr<DuckImage> image = region_image(pack, *source, obs, region, shift);
        u64 image_bytes = image->rgba.size();
        std::unique_lock<std::mutex> lock(pack.worker.mutex);
        duck_worker_start_locked(pack);
        pack.worker.wake.wait(lock, [&] {
            return !pack.worker.error.empty() || (pack.worker.dump_queue.size() < kMaxDumpJobs &&
                                                  pack.worker.pending_dump_bytes + image_bytes <= kMaxPendingDumpBytes);
        });
        if (!pack.worker.error.empty()) {
            pack.last_error = pack.worker.error;
            ok = false;
            continue;
        }
        DuckDumpHistory& history = *pack.dump_history;
        if (history.order.size() >= DUCK_DUMP_HISTORY_MAX) {
            history.names.erase(history.order.front());
            history.order.pop_front();
        }
        history.names.insert(name_text);
        history.order.push_back(name_text);
        pack.worker.dump_queue.push_back(DuckDump{(pack.dumps_dir / (name_text + ".png")).string(), image});
        pack.worker.pending_dump_bytes += image_bytes;
        ++pack.dumped_textures;
        pack.worker.wake.notify_one();
    }
    if (!ok) return false;
    source->dirty = 0;
    if (!keep) {
        pack.observations -= std::min<u64>(pack.observations, source->observations.size());
        source->observations.clear();
    }
    return true;
}

void duck_retire_unused(DuckTexturePack& pack) {
    const std::unordered_set<const DuckSource*> used = referenced_sources(pack);
    std::deque<DuckSourcePtr> kept;
    for (DuckSourcePtr& source : pack.sources) {
        if (used.count(source.get())) {
            kept.push_back(std::move(source));
            continue;
        }
        if (duck_finalize_source(pack, source, false)) {
            pack.captured_bytes -= std::min(pack.captured_bytes, source_bytes(*source));
        } else {
            if (pack.last_error.empty()) pack.last_error = "texture dump could not be finalized";
            kept.push_back(std::move(source));
        }
    }
    pack.sources = std::move(kept);
}

extern "C" {

int duck_texture_pack_track_upload(DuckTexturePack* pack, unsigned x, unsigned y, unsigned width, unsigned height,
                                   const u16* vram, std::size_t vram_halfwords) {
    if (!pack) return 0;
    duck_check_context();
    duck_texture_pack_invalidate(pack, x, y, width, height);
    if (!vram || vram_halfwords < DUCK_TEXTURE_VRAM_HALFWORDS) return 0;
    u32 ux = static_cast<u16>(x);
    u32 uy = static_cast<u16>(y);
    u32 uw = static_cast<u16>(width);
    u32 uh = static_cast<u16>(height);
    if (uw == 0 || uh == 0 || ux + uw > DUCK_VRAM_WIDTH || uy + uh > DUCK_VRAM_HEIGHT) return 0;
    try {
        DuckRect rect{ux, uy, uw, uh};
        if (!pack->uploads.empty()) {
            const DuckUpload& last = pack->uploads.back();
            const DuckRect s = last.source->rect;
            bool below = ux == s.x && uw == s.width && uy == s.y + s.height &&
                         uh <= pack->config.MaxVRAMWriteCoalesceHeight;
            bool right = uy == s.y && uh == s.height && ux == s.x + s.width &&
                         uw <= pack->config.MaxVRAMWriteCoalesceWidth;
            if (last.splits == 0 && !last.source->used && (below || right)) {
                DuckRect merged = rect;
                if (s.width && s.height) {
                    u32 x0 = std::min(s.x, ux);
                    u32 y0 = std::min(s.y, uy);
                    u32 x1 = std::max(s.x + s.width, ux + uw);
                    u32 y1 = std::max(s.y + s.height, uy + uh);
                    merged = DuckRect{x0, y0, x1 - x0, y1 - y0};
                }
                pack->uploads.pop_back();
                duck_retire_unused(*pack);
                DuckSourcePtr source = duck_capture_source(*pack, merged, vram, DUCK_TEXTURE_KIND_UPLOAD);
                if (!source) return 0;
                pack->uploads.push_back(DuckUpload{source, merged, 0});
                pack->match_cache.clear();
                return 1;
            }
        }
        DuckSourcePtr source = duck_capture_source(*pack, rect, vram, DUCK_TEXTURE_KIND_UPLOAD);
        if (!source) return 0;
        pack->uploads.push_back(DuckUpload{source, rect, 0});
        pack->match_cache.clear();
        return 1;
    } catch (const std::exception& e) {
        pack->last_error = e.what();
        return 0;
    }
}

void duck_texture_pack_invalidate(DuckTexturePack* pack, unsigned x, unsigned y, unsigned width, unsigned height) {
    if (!pack) return;
    u32 w = static_cast<u16>(width);
    u32 h = static_cast<u16>(height);
    if (w == 0 || h == 0) return;
    duck_check_context();
    if (w > DUCK_VRAM_WIDTH || h > DUCK_VRAM_HEIGHT) {
        duck_texture_pack_reset_tracking(pack);
        return;
    }
    u32 px = static_cast<u16>(x) % DUCK_VRAM_WIDTH;
    u32 py = static_cast<u16>(y) % DUCK_VRAM_HEIGHT;
    u32 w1 = std::min(w, DUCK_VRAM_WIDTH - px);
    u32 h1 = std::min(h, DUCK_VRAM_HEIGHT - py);
    const DuckRect pieces[4] = {
        {px, py, w1, h1}, {0, py, w - w1, h1}, {px, 0, w1, h - h1}, {0, 0, w - w1, h - h1}};
    ++pack->revision;
    try {
        for (const DuckRect& piece : pieces) {
            if (piece.width && piece.height) invalidate_piece(*pack, piece);
        }
    } catch (const std::bad_alloc&) {
        pack->uploads.clear();
        pack->page_sources.clear();
        pack->rect_hashes.clear();
        pack->match_cache.clear();
        return;
    }
    duck_retire_unused(*pack);
}

void duck_texture_pack_reset_tracking(DuckTexturePack* pack) {
    if (!pack) return;
    int flushed = duck_texture_pack_flush_dumps(pack, nullptr, 0);
    pack->uploads.clear();
    pack->page_sources.clear();
    pack->copy_updates.clear();
    pack->copy_pending = 0;
    if (flushed >= 0) {
        pack->sources.clear();
        pack->captured_bytes = 0;
        pack->observations = 0;
    }
    pack->rect_hashes.clear();
    pack->match_cache.clear();
    ++pack->revision;
}

int duck_texture_pack_copy_tracking(DuckTexturePack* new_pack, const DuckTexturePack* old_pack) {
    if (!new_pack || !old_pack) return 0;
    if (new_pack == old_pack) return 1;
    try {
        std::vector<DuckUpload> uploads = old_pack->uploads;
        std::vector<DuckPageSource> pages = old_pack->page_sources;
        std::map<const DuckSource*, DuckSourcePtr> clones;
        std::deque<DuckSourcePtr> queue;
        u64 bytes = 0;
        u64 observations = 0;
        const bool same_root = new_pack->root_text == old_pack->root_text;
        auto clone_of = [&](const DuckSourcePtr& old_source) {
            auto found = clones.find(old_source.get());
            if (found != clones.end()) return found->second;
            auto clone = std::make_shared<DuckSource>(*old_source);
            clone->owner = new_pack;
            if (!same_root && !clone->observations.empty()) clone->dirty = 1;
            clones.emplace(old_source.get(), clone);
            queue.push_back(clone);
            bytes += source_bytes(*clone);
            observations += clone->observations.size();
            return clone;
        };
        for (DuckUpload& upload : uploads) upload.source = clone_of(upload.source);
        for (DuckPageSource& page : pages) page.source = clone_of(page.source);
        if (bytes > new_pack->capture_budget) return 0;
        if (duck_texture_pack_flush_dumps(new_pack, nullptr, 0) < 0) return 0;
        new_pack->uploads = std::move(uploads);
        new_pack->page_sources = std::move(pages);
        new_pack->sources = std::move(queue);
        new_pack->captured_bytes = bytes;
        new_pack->observations = observations;
        if (same_root) new_pack->dump_history = old_pack->dump_history;
        new_pack->copy_updates.clear();
        new_pack->copy_pending = 0;
        new_pack->rect_hashes.clear();
        new_pack->match_cache.clear();
        ++new_pack->revision;
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}

int duck_texture_pack_begin_copy(DuckTexturePack* pack, unsigned src_x, unsigned src_y, unsigned dst_x,
                                 unsigned dst_y, unsigned width, unsigned height, const u16* vram,
                                 std::size_t vram_halfwords) {
    if (!pack || !vram || vram_halfwords < DUCK_TEXTURE_VRAM_HALFWORDS) return 0;
    duck_check_context();
    try {
        pack->copy_updates.clear();
        pack->copy_pending = 0;
        u32 sx = static_cast<u16>(src_x);
        u32 sy = static_cast<u16>(src_y);
        u32 dx = static_cast<u16>(dst_x);
        u32 dy = static_cast<u16>(dst_y);
        u32 w = static_cast<u16>(width);
        u32 h = static_cast<u16>(height);
        if (w == 0 || h == 0 || sx + w > DUCK_VRAM_WIDTH || sy + h > DUCK_VRAM_HEIGHT || dx + w > DUCK_VRAM_WIDTH ||
            dy + h > DUCK_VRAM_HEIGHT) {
            duck_texture_pack_invalidate(pack, dx, dy, w, h);
            return 0;
        }
        const DuckRect dst{dx, dy, w, h};
        if (pack->config.ConvertCopiesToWrites) {
            std::vector<DuckUpload> hit;
            for (const DuckUpload& upload : pack->uploads) {
                if (duck_rects_overlap(upload.rect, dst)) hit.push_back(upload);
            }
            for (const DuckUpload& upload : hit) {
                if (!duck_finalize_source(*pack, upload.source, false)) {
                    pack->copy_updates.clear();
                    return 0;
                }
                if (contains(upload.rect, dst)) {
                    pack->copy_updates.push_back(DuckCopyUpdate{upload.source->rect, upload.rect, upload.splits});
                }
            }
            pack->uploads.erase(std::remove_if(pack->uploads.begin(), pack->uploads.end(),
                                               [&](const DuckUpload& u) { return contains(u.rect, dst); }),
                                pack->uploads.end());
        }
        duck_texture_pack_invalidate(pack, dx, dy, w, h);
        pack->copy_pending = 1;
        return 1;
    } catch (...) {
        pack->copy_updates.clear();
        return 0;
    }
}

int duck_texture_pack_end_copy(DuckTexturePack* pack, const u16* vram, std::size_t vram_halfwords) {
    if (!pack || !vram || vram_halfwords < DUCK_TEXTURE_VRAM_HALFWORDS || !pack->copy_pending) return 0;
    duck_check_context();
    pack->copy_pending = 0;
    try {
        for (const DuckCopyUpdate& update : pack->copy_updates) {
            DuckSourcePtr source = duck_capture_source(*pack, update.capture_rect, vram, DUCK_TEXTURE_KIND_UPLOAD);
            if (!source) {
                pack->copy_updates.clear();
                return 0;
            }
            pack->uploads.push_back(DuckUpload{source, update.upload_rect, update.splits});
        }
        pack->copy_updates.clear();
        pack->match_cache.clear();
        ++pack->revision;
        return 1;
    } catch (...) {
        pack->copy_updates.clear();
        return 0;
    }
}

}  // extern "C"
