// Texture dumping: textured draws recorded as observations of the tracked
// uploads (or of texture-page snapshots), periodic checkpoints that write
// them out, and the reset that starts a fresh dump history.
#include <cstring>

#include "features/textures/duck_texture_pack_internal.h"

namespace {

// Records what a draw sampled inside one source. True when the source
// gained or widened an observation.
bool record_usage(DuckTexturePack& pack, DuckSource& source, const DuckRect& rect, const HdTextureDrawQuery& q,
                  bool semi_transparent) {
    source.used = 1;
    DuckObservation prepared;
    prepared.rect = DuckRect{rect.x - source.rect.x, rect.y - source.rect.y, rect.width, rect.height};
    prepared.mode = q.depth;
    prepared.semi_transparent = semi_transparent ? 1 : 0;
    prepared.page_x = q.page_x;
    prepared.page_y = q.page_y;
    prepared.clut_x = q.clut_x;
    prepared.clut_y = q.clut_y;
    if (q.depth <= 1) {
        if ((q.clut_x % 16) || q.clut_x >= DUCK_VRAM_WIDTH || q.clut_y > 511) return false;
        prepared.palette_count =
            static_cast<u16>(std::min<u32>(q.depth == 0 ? 16 : 256, DUCK_VRAM_WIDTH - q.clut_x));
        std::memcpy(prepared.palette, q.vram + static_cast<std::size_t>(q.clut_y) * DUCK_VRAM_WIDTH + q.clut_x,
                    prepared.palette_count * sizeof(u16));
        prepared.palette_hash = duck_texture_hash_words_le(prepared.palette, prepared.palette_count);
    }
    DuckObservation* merge = nullptr;
    for (DuckObservation& obs : source.observations) {
        if (obs.mode == prepared.mode && obs.palette_hash == prepared.palette_hash &&
            std::memcmp(obs.palette, prepared.palette, sizeof obs.palette) == 0 &&
            (q.depth == 2 || (obs.clut_x == prepared.clut_x && obs.clut_y == prepared.clut_y))) {
            merge = &obs;
            break;
        }
    }
    if (merge) {
        DuckRect grown = prepared.rect;
        const DuckRect& old = merge->rect;
        if (old.width && old.height) {
            u32 x0 = std::min(old.x, grown.x);
            u32 y0 = std::min(old.y, grown.y);
            u32 x1 = std::max(old.x + old.width, grown.x + grown.width);
            u32 y1 = std::max(old.y + old.height, grown.y + grown.height);
            grown = DuckRect{x0, y0, x1 - x0, y1 - y0};
        }
        bool same = grown.x == old.x && grown.y == old.y && grown.width == old.width && grown.height == old.height;
        bool changed = !same || (semi_transparent && !merge->semi_transparent);
        merge->rect = grown;
        merge->semi_transparent |= prepared.semi_transparent;
        if (changed) source.dirty = 1;
        return changed;
    }
    if (pack.observations >= DUCK_MAX_OBSERVATIONS) {
        std::vector<DuckSourcePtr> sources(pack.sources.begin(), pack.sources.end());
        for (const DuckSourcePtr& other : sources) {
            if (pack.observations < DUCK_MAX_OBSERVATIONS) break;
            if (other->owner != &pack || other->observations.empty()) continue;
            if (!duck_finalize_source(pack, other, false)) return false;
        }
        if (pack.observations >= DUCK_MAX_OBSERVATIONS) {
            pack.last_error = "palette record budget exhausted";
            return false;
        }
    }
    source.observations.push_back(prepared);
    ++pack.observations;
    source.dirty = 1;
    return true;
}

}  // namespace

extern "C" {

int duck_texture_pack_dump_draw(DuckTexturePack* pack, const HdTextureDrawQuery* query, int semi_transparent,
                                char* error, std::size_t error_size) {
    if (!pack || !query) return -1;
    duck_check_context();
    try {
        DuckRect draw;
        if (!duck_query_rect(query, &draw)) return 0;
        {
            std::lock_guard<std::mutex> lock(pack->worker.mutex);
            if (!pack->worker.error.empty()) {
                duck_error_text(error, error_size, pack->worker.error.c_str());
                return -1;
            }
        }
        for (DuckUpload& upload : pack->uploads) {
            if (duck_rects_overlap(upload.rect, draw)) upload.source->used = 1;
        }
        if (query->depth == DUCK_TEXTURE_MODE_C16 && !pack->config.DumpC16Textures) return 0;
        bool result = false;
        if (pack->config.DumpTexturePages) {
            DuckSourcePtr page;
            for (const DuckPageSource& ps : pack->page_sources) {
                if (ps.mode == query->depth && ps.source->rect.x == query->page_x &&
                    ps.source->rect.y == query->page_y &&
                    (query->depth == 2 || (ps.clut_x == query->clut_x && ps.clut_y == query->clut_y))) {
                    page = ps.source;
                    break;
                }
            }
            if (!page) {
                u32 width = query->depth == 0 ? 64 : query->depth == 1 ? 128 : 256;
                page = duck_capture_source(*pack, DuckRect{query->page_x, query->page_y, width, 256}, query->vram,
                                           DUCK_TEXTURE_KIND_PAGE);
                if (page) pack->page_sources.push_back(DuckPageSource{page, query->depth, query->clut_x, query->clut_y});
            }
            if (page) result = record_usage(*pack, *page, draw, *query, semi_transparent != 0);
        } else {
            // Recording may finalise sources but never changes the upload list.
            for (const DuckUpload& upload : pack->uploads) {
                if (!duck_rects_overlap(upload.rect, draw)) continue;
                u32 x0 = std::max(upload.rect.x, draw.x);
                u32 y0 = std::max(upload.rect.y, draw.y);
                u32 x1 = std::min(upload.rect.x + upload.rect.width, draw.x + draw.width);
                u32 y1 = std::min(upload.rect.y + upload.rect.height, draw.y + draw.height);
                if (record_usage(*pack, *upload.source, DuckRect{x0, y0, x1 - x0, y1 - y0}, *query,
                                 semi_transparent != 0)) {
                    result = true;
                }
            }
        }
        if (!pack->last_error.empty()) {
            duck_error_text(error, error_size, pack->last_error.c_str());
            return -1;
        }
        ++pack->dump_counter;
        if ((pack->dump_counter & 0xFF) == 0 && std::chrono::steady_clock::now() >= pack->next_checkpoint) {
            if (duck_texture_pack_checkpoint_dumps(pack, error, error_size) < 0) return -1;
            pack->next_checkpoint = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        }
        return result ? 1 : 0;
    } catch (const std::exception& e) {
        duck_error_text(error, error_size, e.what());
        return -1;
    } catch (...) {
        duck_error_text(error, error_size, "texture dump allocation failed");
        return -1;
    }
}

int duck_texture_pack_checkpoint_dumps(DuckTexturePack* pack, char* error, std::size_t error_size) {
    if (!pack) return -1;
    bool failed = false;
    try {
        std::vector<DuckSourcePtr> sources(pack->sources.begin(), pack->sources.end());
        for (const DuckSourcePtr& source : sources) {
            if (source->dirty && !duck_finalize_source(*pack, source, true)) failed = true;
        }
    } catch (const std::exception& e) {
        duck_error_text(error, error_size, e.what());
        return -1;
    } catch (...) {
        duck_error_text(error, error_size, "texture dump checkpoint allocation failed");
        return -1;
    }
    if (failed) {
        duck_error_text(error, error_size, pack->last_error.c_str());
        return -1;
    }
    return 1;
}

void duck_texture_pack_reset_dump(DuckTexturePack* pack) {
    if (!pack) return;
    duck_texture_pack_flush_dumps(pack, nullptr, 0);
    pack->dump_history = std::make_shared<DuckDumpHistory>();
    pack->last_error.clear();
    std::lock_guard<std::mutex> lock(pack->worker.mutex);
    pack->worker.error.clear();
}

}  // extern "C"
