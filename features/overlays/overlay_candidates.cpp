// Overlay candidates: the table of registered native functions, their
// validation against live RAM (page generations, then CRC-32), the range
// lookup, the lazy manifest index with its lazy loading, the miss cache and
// the RAM write hooks.
#include <zlib.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "features/overlays/overlay_internal.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/memory.h"

namespace {

OverlayCandidate s_cand_storage[CAND_CAP];

struct IdxSlot {
    u32 phys;
    i32 first;
};
constexpr u32 k_idx_slots = 65536;
IdxSlot s_idx[k_idx_slots];
u32 s_exact_entry_bitmap[0x800000 >> 7];

constexpr int k_pages = 2048;
constexpr int k_range_link_cap = 262144;
struct Link {
    i32 item, next;
};
i32 s_range_page_head[k_pages], s_range_page_tail[k_pages];
Link* s_range_links = nullptr;
int s_range_link_n = 0;
int s_range_index_overflow = 0;

struct RangeCacheEntry {
    u32 key, gen;
    i32 cand;
};
constexpr u32 k_range_cache = 16384;
RangeCacheEntry s_range_pc_cache[k_range_cache];
u32 s_range_candidate_generation = 1;

// Lazy manifest index.
constexpr int k_lazy_link_cap = 524288;
i32 s_lazy_entry_head[65536];
i32 s_lazy_bundle_head[CACHE_IDX_CAP];
i32 s_lazy_page_head[k_pages], s_lazy_page_tail[k_pages];
std::vector<Link> s_lazy_range_links;

struct MissEntry {
    u32 addr, dirty_gen, watched_gen, loader_gen;
};
constexpr u32 k_miss_cache = 16384;
MissEntry s_lazy_miss_cache[k_miss_cache];
u32 s_lazy_watched_code_gen = 1;

int s_last_file_found = 0;
bool s_tables_ready = false;

void ensure_tables() {
    if (s_tables_ready) return;
    s_tables_ready = true;
    s_range_links = new Link[k_range_link_cap];
    for (int p = 0; p < k_pages; ++p) s_range_page_head[p] = s_range_page_tail[p] = s_lazy_page_head[p] =
        s_lazy_page_tail[p] = -1;
    for (auto& h : s_lazy_entry_head) h = -1;
    for (auto& h : s_lazy_bundle_head) h = -1;
}

u32 idx_hash(u32 phys) { return (phys * 31153u) & 0xFFFFu; }
u32 lazy_hash(u32 entry) { return (entry * 0x79B1u) & 0xFFFFu; }

bool range_hashable(u32 start, u32 len) {
    if (!g_psx_ram || start >= 0x800000u || len == 0) return false;
    return u64(start & g_psx_ram_mask) + len <= g_psx_ram_size;
}

u32 pagegen_sum(const u32* start, const u32* length, int count) {
    u32 sum = 0;
    for (int r = 0; r < count; ++r) {
        const u32 s = start[r] & 0x1FFFFFFFu;
        if (range_hashable(s, length[r])) sum += overlay_watch_pagegen_sum(s & g_psx_ram_mask, length[r]);
    }
    return sum;
}

// Live CRC-32 of the ranges in order; false when one is not hashable.
bool live_crc(const u32* start, const u32* length, int count, u32* out) {
    uLong crc = ::crc32(0L, Z_NULL, 0);
    for (int r = 0; r < count; ++r) {
        const u32 s = start[r] & 0x1FFFFFFFu;
        if (!range_hashable(s, length[r])) return false;
        crc = ::crc32(crc, g_psx_ram + (s & g_psx_ram_mask), length[r]);
    }
    *out = static_cast<u32>(crc);
    return true;
}

u32 ram_word(u32 phys) {
    u32 w;
    std::memcpy(&w, g_psx_ram + (phys & g_psx_ram_mask), 4);
    return w;
}

// 0 no delay slot, 1 has a delay slot, -1 a form the test refuses.
int branch_kind(u32 w) {
    const u32 op = w >> 26;
    if (op == 0) {
        const u32 f = w & 63u;
        return (f == 8 || f == 9) ? 1 : 0;
    }
    if (op == 1) {
        const u32 rt = (w >> 16) & 31u;
        return (rt == 0 || rt == 1 || rt == 16 || rt == 17) ? 1 : -1;
    }
    if (op >= 2 && op <= 7) return 1;
    if (op >= 20 && op <= 23) return -1;
    if (op >= 16 && op <= 19 && ((w >> 21) & 31u) == 8) return -1;
    return 0;
}

void miss_cache_clear() { std::memset(s_lazy_miss_cache, 0, sizeof s_lazy_miss_cache); }

// The record's bundle of cache entry ci all match live RAM.
bool bundle_all_match(int ci) {
    for (i32 k = s_lazy_bundle_head[ci]; k >= 0; k = s_lazy_man[static_cast<std::size_t>(k)].next_bundle) {
        OverlayLazyRecord& r = s_lazy_man[static_cast<std::size_t>(k)];
        if (!r.e.present || !lazy_man_matches(&r)) return false;
    }
    return true;
}

bool entry_loadable(int ci) {
    if (ci < 0 || ci >= static_cast<int>(s_cache_idx.size())) return false;
    OverlayCacheEntry& e = s_cache_idx[static_cast<std::size_t>(ci)];
    if (e.load_failed || e.suppressed || e.manifest_count <= 0) return false;
    if (e.loaded_check_len != static_cast<int>(s_loaded_paths.size())) {
        e.loaded_check = overlay_path_is_loaded(e.path.c_str());
        e.loaded_check_len = static_cast<int>(s_loaded_paths.size());
    }
    return !e.loaded_check;
}

bool fully_indexed(int ci) {
    const OverlayCacheEntry& e = s_cache_idx[static_cast<std::size_t>(ci)];
    return e.manifest_count > 0 && e.manifest_count == e.indexed_count;
}

// Better library: higher tier, then later write time, then greater path.
bool better(int a, int b) {
    if (b < 0) return true;
    const OverlayCacheEntry& x = s_cache_idx[static_cast<std::size_t>(a)];
    const OverlayCacheEntry& y = s_cache_idx[static_cast<std::size_t>(b)];
    if (x.tier != y.tier) return x.tier > y.tier;
    if (x.modified != y.modified) return x.modified > y.modified;
    return x.path > y.path;
}

}  // namespace

OverlayCandidate* s_cand = s_cand_storage;
int s_cand_n = 0;
int s_valid_count = 0;
int s_loader_active = 0;
int s_load_frozen = 0;
u32 s_last_crc = 0;
OverlayCandidateCounters s_cc = {};
std::vector<OverlayLazyRecord> s_lazy_man;
int s_lazy_overflow = 0;
u32 s_lazy_loader_gen = 1;
std::vector<u32> s_checked;

void overlay_candidates_reset() {
    ensure_tables();
    for (int p = 0; p < k_pages; ++p) s_range_page_head[p] = s_range_page_tail[p] = -1;
    s_range_link_n = 0;
    s_range_index_overflow = 0;
    std::memset(s_range_pc_cache, 0, sizeof s_range_pc_cache);
}

void overlay_candidates_clear_all() {
    overlay_candidates_reset();
    std::memset(s_idx, 0, sizeof s_idx);
    overlay_exact_bitmap_clear_all();
    lazy_index_clear();
    miss_cache_clear();
    s_cand_n = 0;
    s_valid_count = 0;
    s_cc = {};
    s_checked.clear();
    s_last_file_found = 0;
    s_load_frozen = 0;
}

void overlay_exact_bitmap_set(u32 phys) {
    if (phys < 0x800000u && !(phys & 3u)) s_exact_entry_bitmap[phys >> 7] |= 1u << ((phys >> 2) & 31u);
}
void overlay_exact_bitmap_clear_all() { std::memset(s_exact_entry_bitmap, 0, sizeof s_exact_entry_bitmap); }

int ranges_delay_slots_hashed(const u32* starts, const u32* lengths, int count) {
    if (count < 1 || count > OVL_MAX_RANGES || !g_psx_ram) return 0;
    for (int r = 0; r < count; ++r) {
        const u32 s = starts[r] & 0x1FFFFFFFu;
        if ((s & 3u) || lengths[r] < 4 || (lengths[r] & 3u) || s > 0x7FFFFFu) return 0;
        if (u64(s & g_psx_ram_mask) + lengths[r] > g_psx_ram_size) return 0;
    }
    auto covered = [&](u32 phys) {
        for (int r = 0; r < count; ++r) {
            const u32 s = starts[r] & 0x1FFFFFFFu;
            if (phys >= s && u64(phys) + 4 <= u64(s) + lengths[r]) return true;
        }
        return false;
    };
    for (int r = 0; r < count; ++r) {
        const u32 s = starts[r] & 0x1FFFFFFFu;
        for (u32 off = 0; off < lengths[r]; off += 4) {
            const int k = branch_kind(ram_word(s + off));
            if (k < 0) return 0;
            if (k == 0) continue;
            const u32 next = s + off + 4;
            if (next > 0x7FFFFCu || !covered(next)) return 0;
            const u32 w = ram_word(next);
            const u32 op = w >> 26;
            if (branch_kind(w) < 0 || (op >= 1 && op <= 7) || (op == 0 && ((w & 63u) == 8 || (w & 63u) == 9)))
                return 0;
        }
    }
    return 1;
}

int cand_register(u32 phys_entry, void (*function)(CPUState*), const OverlayManifestEntry* e, int owner, int tier) {
    ensure_tables();
    if (s_cand_n >= CAND_CAP) {
        ++s_cand_overflow;
        return 0;
    }
    if (!man_structurally_valid(e)) return 0;
    const int ci = s_cand_n;
    OverlayCandidate& c = s_cand[ci];
    c = OverlayCandidate{};
    c.entry = phys_entry;
    c.segment = e->entry & 0xE0000000u;
    c.function = function;
    c.owner = owner;
    c.tier = static_cast<u8>(tier);
    c.count = e->count;
    for (int r = 0; r < e->count; ++r) {
        c.start[r] = e->start[r] & 0x1FFFFFFFu;
        c.length[r] = e->length[r];
    }
    c.crc = e->crc;
    bool all_hashable = true;
    for (int r = 0; r < c.count; ++r) {
        if (range_hashable(c.start[r], c.length[r])) overlay_watch_set_range(c.start[r] & g_psx_ram_mask, c.length[r]);
        else all_hashable = false;
    }
    c.val_gen = pagegen_sum(c.start, c.length, c.count);
    u32 crc = 0;
    const bool ok = all_hashable && live_crc(c.start, c.length, c.count, &crc) && crc == c.crc &&
                    ranges_delay_slots_hashed(c.start, c.length, c.count);
    c.state = ok ? 0 : 1;
    // Exact-entry chain: tier order, newest first among equal tiers.
    u32 h = idx_hash(phys_entry);
    while (s_idx[h].phys && s_idx[h].phys != phys_entry) h = (h + 1) & (k_idx_slots - 1);
    if (!s_idx[h].phys) {
        s_idx[h].phys = phys_entry;
        s_idx[h].first = -1;
    }
    i32* link = &s_idx[h].first;
    while (*link >= 0 && s_cand[*link].tier > c.tier) link = &s_cand[*link].next;
    c.next = *link;
    *link = ci;
    overlay_exact_bitmap_set(phys_entry);
    for (int r = 0; r < c.count && !s_range_index_overflow; ++r) {
        if (c.start[r] >= 0x800000u) continue;
        const u32 first = c.start[r] >> 12;
        u32 last = (c.start[r] + c.length[r] - 1) >> 12;
        if (last > k_pages - 1) last = k_pages - 1;
        for (u32 p = first; p <= last; ++p) {
            bool seen = false;
            for (i32 k = s_range_page_head[p]; k >= 0 && !seen; k = s_range_links[k].next)
                seen = s_range_links[k].item == ci;
            if (seen) continue;
            if (s_range_link_n >= k_range_link_cap) {
                s_range_index_overflow = 1;
                break;
            }
            const i32 l = s_range_link_n++;
            s_range_links[l] = {ci, -1};
            if (s_range_page_tail[p] >= 0) s_range_links[s_range_page_tail[p]].next = l;
            else s_range_page_head[p] = l;
            s_range_page_tail[p] = l;
        }
    }
    if (++s_range_candidate_generation == 0) s_range_candidate_generation = 1;
    ++s_cand_n;
    if (c.state == 0) ++s_valid_count;
    return 1;
}

int overlay_idx_first(u32 phys) {
    if (!phys) return -1;
    u32 h = idx_hash(phys);
    for (u32 n = 0; n < k_idx_slots && s_idx[h].phys; ++n, h = (h + 1) & (k_idx_slots - 1))
        if (s_idx[h].phys == phys) return s_idx[h].first;
    return -1;
}

int overlay_cand_validate(int ci, int mode) {
    OverlayCandidate& c = s_cand[ci];
    if (c.state == 2) return 0;  // blacklisted for good
    const u32 sum = pagegen_sum(c.start, c.length, c.count);
    if (sum == c.val_gen) {
        if (c.state == 0) {
            ++s_cc.gen_fastpath;
            return 1;
        }
        if (mode != OVL_VALIDATE_DISPATCH_RANGE) return 0;
    }
    ++s_cc.rehashes;
    u32 crc = 0;
    const bool hashable = live_crc(c.start, c.length, c.count, &crc);
    s_last_crc = hashable ? crc : 0;
    c.val_gen = sum;
    if (hashable && crc == c.crc && ranges_delay_slots_hashed(c.start, c.length, c.count)) {
        if (c.state != 0) {
            if (mode == OVL_VALIDATE_EXACT) ++s_cc.revalidations;
            ++s_valid_count;
        }
        c.state = 0;
        return 1;
    }
    ++s_cc.rehash_misses;
    if (mode == OVL_VALIDATE_DISPATCH_RANGE && c.state != 0) return 0;
    if (c.state == 0) {
        ++s_cc.invalidations;
        if (s_valid_count > 0) --s_valid_count;
    }
    c.state = 1;
    ++s_cc.stale_blocked;
    return 0;
}

int range_candidate_matches(int ci, u32 segment, u32 phys) {
    const OverlayCandidate& c = s_cand[ci];
    if (c.state == 2 || c.segment != segment) return 0;
    bool inside = false;
    u32 lowest = 0xFFFFFFFFu;
    for (int r = 0; r < c.count; ++r) {
        if (phys >= c.start[r] && u64(phys) < u64(c.start[r]) + c.length[r]) inside = true;
        if (c.start[r] < lowest) lowest = c.start[r];
    }
    if (!inside || lowest != c.entry) return 0;
    return overlay_cand_validate(ci, OVL_VALIDATE_RANGE);
}

int overlay_find_by_range(u32 segment, u32 phys) {
    if (!s_loader_active || phys >= 0x800000u) return -1;
    const u32 key = segment | phys;
    RangeCacheEntry& ce = s_range_pc_cache[(key * 14769u) & (k_range_cache - 1)];
    if (ce.gen == s_range_candidate_generation && ce.key == key) {
        if (ce.cand < 0) return -1;
        if (range_candidate_matches(ce.cand, segment, phys)) return ce.cand;
    }
    int best = -1;
    auto consider = [&](int ci) {
        if (!range_candidate_matches(ci, segment, phys)) return;
        if (best < 0 || s_cand[ci].tier > s_cand[best].tier || (s_cand[ci].tier == s_cand[best].tier && ci > best))
            best = ci;
    };
    if (s_range_index_overflow) {
        for (int ci = 0; ci < s_cand_n; ++ci) consider(ci);
    } else {
        for (i32 k = s_range_page_head[phys >> 12]; k >= 0; k = s_range_links[k].next) consider(s_range_links[k].item);
    }
    ce = {key, s_range_candidate_generation, best};
    return best;
}

// ---------------------------------------------------------------- lazy index

void lazy_index_clear() {
    ensure_tables();
    s_lazy_man.clear();
    s_lazy_range_links.clear();
    s_lazy_overflow = 0;
    for (auto& h : s_lazy_entry_head) h = -1;
    for (auto& h : s_lazy_bundle_head) h = -1;
    for (int p = 0; p < k_pages; ++p) s_lazy_page_head[p] = s_lazy_page_tail[p] = -1;
}

int lazy_index_add(int ci, const OverlayManifestEntry& e) {
    ensure_tables();
    overlay_exact_bitmap_set(e.entry & 0x1FFFFFFFu);
    if (s_lazy_man.size() >= OVL_LAZY_CAP) {
        s_lazy_overflow = 1;
        return 0;
    }
    const i32 ri = static_cast<i32>(s_lazy_man.size());
    OverlayLazyRecord r{};
    r.cache_index = ci;
    r.e = e;
    r.state = 0xFF;
    const u32 h = lazy_hash(e.entry);
    r.next_hash = s_lazy_entry_head[h];
    s_lazy_entry_head[h] = ri;
    r.next_bundle = s_lazy_bundle_head[ci];
    s_lazy_bundle_head[ci] = ri;
    s_lazy_man.push_back(r);
    ++s_cache_idx[static_cast<std::size_t>(ci)].indexed_count;
    for (int k = 0; k < e.count; ++k) {
        const u32 s = e.start[k] & 0x1FFFFFFFu;
        if (s >= 0x800000u) continue;
        if (range_hashable(s, e.length[k])) overlay_watch_set_range(s & g_psx_ram_mask, e.length[k]);
        u32 last = (s + e.length[k] - 1) >> 12;
        if (last > k_pages - 1) last = k_pages - 1;
        for (u32 p = s >> 12; p <= last; ++p) {
            if (s_lazy_page_tail[p] >= 0 && s_lazy_range_links[static_cast<std::size_t>(s_lazy_page_tail[p])].item == ri)
                continue;
            if (s_lazy_range_links.size() >= k_lazy_link_cap) {
                s_lazy_overflow = 1;
                return 0;
            }
            const i32 l = static_cast<i32>(s_lazy_range_links.size());
            s_lazy_range_links.push_back({ri, -1});
            if (s_lazy_page_tail[p] >= 0) s_lazy_range_links[static_cast<std::size_t>(s_lazy_page_tail[p])].next = l;
            else s_lazy_page_head[p] = l;
            s_lazy_page_tail[p] = l;
        }
    }
    return 1;
}

int lazy_find_exact(u32 guest_addr) {
    if (s_lazy_man.empty()) return -1;
    for (i32 k = s_lazy_entry_head[lazy_hash(guest_addr)]; k >= 0; k = s_lazy_man[static_cast<std::size_t>(k)].next_hash)
        if (s_lazy_man[static_cast<std::size_t>(k)].e.entry == guest_addr) return k;
    return -1;
}

int lazy_man_matches(OverlayLazyRecord* r) {
    if (!man_structurally_valid(&r->e)) {
        r->state = 1;
        return 0;
    }
    u32 starts[OVL_MAX_RANGES];
    for (int k = 0; k < r->e.count; ++k) starts[k] = r->e.start[k] & 0x1FFFFFFFu;
    const u32 sum = pagegen_sum(starts, r->e.length, r->e.count);
    if (sum == r->val_gen && r->state == 1) return 0;
    if (sum == r->val_gen && r->state == 0) return 1;
    r->val_gen = sum;
    u32 crc = 0;
    if (!live_crc(starts, r->e.length, r->e.count, &crc)) {
        s_last_crc = 0;
        r->state = 1;
        return 0;
    }
    s_last_crc = crc;
    r->state = (crc == r->e.crc && ranges_delay_slots_hashed(starts, r->e.length, r->e.count)) ? 0 : 1;
    return r->state == 0;
}

// Start of the dirty region holding p: down page by page while the page
// below is marked dirty, never below the floor page.
u32 overlay_dirty_region_start(u32 p) {
    u32 floor_page;
    if (p < 0x10000u) floor_page = 0;
    else if ((p >> 12) < (g_overlay_region_floor >> 12)) floor_page = 16;
    else floor_page = g_overlay_region_floor >> 12;
    u32 page = p >> 12;
    while (page > floor_page && page - 1 < 2048 && ((g_dirty_ram_page_bits[(page - 1) >> 5] >> ((page - 1) & 31u)) & 1u))
        --page;
    return page << 12;
}

int try_load_region(u32 segment, u32 p) {
    if (s_load_frozen || psx_netplay_is_resimulating()) return 0;
    const u32 region = overlay_dirty_region_start(p);
    bool seen = false;
    for (u32 r : s_checked) seen = seen || r == region;
    if (!seen && s_checked.size() < 256) s_checked.push_back(region);
    const u32 guest = segment | p;
    for (std::size_t pass = 0; pass < s_cache_idx.size(); ++pass) {
        int single = -1, whole = -1;
        auto consider_lib = [&](OverlayLazyRecord& r, bool exact) {
            const int ci = r.cache_index;
            if (!entry_loadable(ci)) return;
            if ((r.e.entry & 0xE0000000u) != segment) return;
            OverlayCacheEntry& ce = s_cache_idx[static_cast<std::size_t>(ci)];
            if (!exact && ce.region != region) return;
            if (!exact) {
                bool inside = false;
                for (int k = 0; k < r.e.count; ++k) {
                    const u32 s = r.e.start[k] & 0x1FFFFFFFu;
                    if (p >= s && u64(p) < u64(s) + r.e.length[k]) inside = true;
                }
                if (!inside) return;
            }
            if (!lazy_man_matches(&r)) return;
            if (ce.region == region && better(ci, single)) single = ci;
            if (fully_indexed(ci) && bundle_all_match(ci) && better(ci, whole)) whole = ci;
        };
        for (i32 k = s_lazy_entry_head[lazy_hash(guest)]; k >= 0; k = s_lazy_man[static_cast<std::size_t>(k)].next_hash) {
            OverlayLazyRecord& r = s_lazy_man[static_cast<std::size_t>(k)];
            if ((r.e.entry & 0x1FFFFFFFu) == p) consider_lib(r, true);
        }
        if (single < 0 && p < 0x800000u) {
            for (i32 k = s_lazy_page_head[p >> 12]; k >= 0; k = s_lazy_range_links[static_cast<std::size_t>(k)].next) {
                OverlayLazyRecord& r = s_lazy_man[static_cast<std::size_t>(s_lazy_range_links[static_cast<std::size_t>(k)].item)];
                if ((r.e.entry & 0x1FFFFFFFu) != p) consider_lib(r, false);
            }
        }
        int chosen = whole;
        if (single >= 0 && (whole < 0 || s_cache_idx[static_cast<std::size_t>(single)].tier >
                                              s_cache_idx[static_cast<std::size_t>(whole)].tier))
            chosen = single;
        if (chosen < 0) return 0;
        if (!entry_loadable(chosen)) return 0;
        s_last_file_found = 1;
        const std::string path = s_cache_idx[static_cast<std::size_t>(chosen)].path;
        const int got = load_one_dll(path.c_str(), nullptr);
        if (got < 1) {
            s_cache_idx[static_cast<std::size_t>(chosen)].load_failed = 1;
            continue;
        }
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------- miss cache

int overlay_miss_cached(u32 addr) {
    const MissEntry& m = s_lazy_miss_cache[(addr >> 2) & (k_miss_cache - 1)];
    return m.addr == addr && m.dirty_gen == g_dirty_ram_code_gen && m.watched_gen == s_lazy_watched_code_gen &&
           m.loader_gen == s_lazy_loader_gen;
}

void overlay_miss_store(u32 addr) {
    s_lazy_miss_cache[(addr >> 2) & (k_miss_cache - 1)] = {addr, g_dirty_ram_code_gen, s_lazy_watched_code_gen,
                                                          s_lazy_loader_gen};
}

void overlay_loader_gen_advance() {
    if (++s_lazy_loader_gen == 0) {
        miss_cache_clear();
        s_lazy_loader_gen = 1;
    }
}

// ---------------------------------------------------------------- interfaces

int overlay_loader_is_candidate(u32 addr) {
    const u32 phys = addr & 0x1FFFFFFFu;
    if (!s_loader_active || (phys & 3u) || phys >= 0x800000u) return 0;
    return (s_exact_entry_bitmap[phys >> 7] >> ((phys >> 2) & 31u)) & 1u;
}

void overlay_loader_note_code_write() {
    if (++s_lazy_watched_code_gen == 0) {
        miss_cache_clear();
        s_lazy_watched_code_gen = 1;
    }
}

void overlay_loader_active_write_check(u32 addr, u32 width) {
    const u64 a = addr & 0x1FFFFFFFu, b = a + width;
    for (int d = 0; d < s_active_depth && d < 64; ++d) {
        OverlayCandidate& c = s_cand[s_active_stack[d]];
        for (int r = 0; r < c.count; ++r) {
            if (a < u64(c.start[r]) + c.length[r] && c.start[r] < b) {
                if (c.state != 2) {
                    ++s_cc.selfmod;
                    if (c.state == 0 && s_valid_count > 0) --s_valid_count;
                    c.state = 2;
                    s_cc.selfmod_pc = g_debug_last_store_pc;
                    s_cc.selfmod_addr = addr;
                    s_cc.selfmod_size = width;
                    loader_log("blacklist self-mod entry 0x%08X (write 0x%08X)", c.entry, addr);
                }
                break;
            }
        }
    }
}

u32 psx_overlay_resident_crc_at(u32, u32* flag) {
    if (flag) *flag = 0;
    return s_last_crc;
}

void overlay_loader_resync_validation_after_restore() {
    for (int i = 0; i < s_cand_n; ++i) s_cand[i].val_gen += 0x80000000u;
}

void overlay_loader_clear_lazy_miss() {
    overlay_loader_gen_advance();
    s_checked.clear();
}

void overlay_loader_set_load_freeze(int frozen) { s_load_frozen = frozen ? 1 : 0; }
int overlay_loader_load_frozen() { return s_load_frozen; }
int overlay_loader_registered_count() { return s_valid_count; }

// ---------------------------------------------------------------- dumps

namespace {

struct Out {
    char* buf;
    int size, len = 0;
    void add(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
        if (len >= size) return;
        va_list ap;
        va_start(ap, fmt);
        const int n = std::vsnprintf(buf + len, static_cast<std::size_t>(size - len), fmt, ap);
        va_end(ap);
        if (n > 0) len = n < size - len ? len + n : size - 1;
    }
    bool room(int margin) const { return size - len >= margin; }
};

void live_of(const u32* start, const u32* length, int count, u32* live, int* match, u32 expected) {
    u32 crc = 0;
    const bool ok = live_crc(start, length, count, &crc);
    *live = ok ? crc : 0;
    *match = ok && crc == expected;
}

}  // namespace

int overlay_loader_dump_candidates(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    Out o{buf, size};
    buf[0] = 0;
    o.add("[");
    for (int i = 0; i < s_cand_n && o.room(160); ++i) {
        const OverlayCandidate& c = s_cand[i];
        u32 live;
        int match;
        live_of(c.start, c.length, c.count, &live, &match, c.crc);
        o.add("%s{\"addr\":\"0x%08X\",\"state\":%d,\"nranges\":%d,\"crc\":\"0x%08X\",\"live\":\"0x%08X\",\"match\":%d,"
              "\"val_gen\":%u,\"gen\":%u,\"dll\":%d,\"diff_passes\":%u}",
              i ? "," : "", c.entry, c.state, c.count, c.crc, live, match, c.val_gen,
              pagegen_sum(c.start, c.length, c.count), c.owner, c.diff_passes);
    }
    o.add("]");
    return o.len;
}

int overlay_loader_dump_candidates_at(u32 addr, char* buf, int size) {
    if (!buf || size <= 0) return 0;
    Out o{buf, size};
    buf[0] = 0;
    o.add("[");
    int n = 0;
    for (int i = overlay_idx_first(addr & 0x1FFFFFFFu); i >= 0 && o.room(180); i = s_cand[i].next) {
        const OverlayCandidate& c = s_cand[i];
        u32 live;
        int match;
        live_of(c.start, c.length, c.count, &live, &match, c.crc);
        o.add("%s{\"index\":%d,\"addr\":\"0x%08X\",\"seg\":\"0x%08X\",\"state\":%d,\"nranges\":%d,\"crc\":\"0x%08X\","
              "\"live\":\"0x%08X\",\"match\":%d,\"val_gen\":%u,\"gen\":%u,\"dll\":%d,\"diff_passes\":%u,\"device_touch\":%d}",
              n++ ? "," : "", i, c.entry, c.segment, c.state, c.count, c.crc, live, match, c.val_gen,
              pagegen_sum(c.start, c.length, c.count), c.owner, c.diff_passes, static_cast<int>(c.device_touch));
    }
    o.add("]");
    return o.len;
}

int overlay_loader_dump_lazy_at(u32 addr, char* buf, int size) {
    if (!buf || size <= 0) return 0;
    Out o{buf, size};
    buf[0] = 0;
    const u32 p = addr & 0x1FFFFFFFu;
    o.add("{\"recovered_region\":\"0x%08X\",\"entries\":[", overlay_dirty_region_start(p));
    int n = 0;
    if (!s_lazy_man.empty()) {
        for (i32 k = s_lazy_entry_head[lazy_hash(addr)]; k >= 0 && o.room(320);
             k = s_lazy_man[static_cast<std::size_t>(k)].next_hash) {
            const OverlayLazyRecord& r = s_lazy_man[static_cast<std::size_t>(k)];
            if ((r.e.entry & 0x1FFFFFFFu) != p) continue;
            const OverlayCacheEntry& ce = s_cache_idx[static_cast<std::size_t>(r.cache_index)];
            u32 starts[OVL_MAX_RANGES], live;
            int match, contains = 1;
            for (int q = 0; q < r.e.count; ++q) starts[q] = r.e.start[q] & 0x1FFFFFFFu;
            live_of(starts, r.e.length, r.e.count, &live, &match, r.e.crc);
            const std::size_t slash = ce.path.rfind('/');
            o.add("%s{\"li\":%d,\"ci\":%d,\"region\":\"0x%08X\",\"entry\":\"0x%08X\",\"file\":\"%s\",\"funcs\":%d,"
                  "\"indexed\":%d,\"loaded\":%d,\"crc\":\"0x%08X\",\"live\":\"0x%08X\",\"match\":%d,\"contains\":%d}",
                  n++ ? "," : "", k, r.cache_index, ce.region, r.e.entry,
                  slash == std::string::npos ? ce.path.c_str() : ce.path.c_str() + slash + 1, ce.manifest_count,
                  ce.indexed_count, overlay_path_is_loaded(ce.path.c_str()), r.e.crc, live, match, contains);
        }
    }
    o.add("]}");
    return o.len;
}

void overlay_loader_get_index_stats(int* range_links, int* range_overflow, int* lazy_overflow, int* file_found) {
    if (range_links) *range_links = s_range_link_n;
    if (range_overflow) *range_overflow = s_range_index_overflow;
    if (lazy_overflow) *lazy_overflow = s_lazy_overflow;
    if (file_found) *file_found = s_last_file_found;
}
