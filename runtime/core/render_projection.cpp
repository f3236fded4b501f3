// Projection capture and replay for in-between render passes.
#include "runtime/core/render_projection.h"

#include <cstdlib>
#include <new>

#include "runtime/core/cycles.h"
#include "runtime/core/gte.h"

namespace {

constexpr u32 k_rtps = 0x01, k_rtpt = 0x30;
constexpr double k_max_turn = 1.2;  // radians between frames; a camera cut turns further
constexpr u64 k_hash_start = 0x14650FB0739D0383ull;

PSXProjectionHistory* s_histories = nullptr;
PSXProjectionHistory* s_active = nullptr;

void unhook(PSXProjectionHistory* h) {
    if (s_active == h) {
        s_active = nullptr;
        g_psx_projection_command = nullptr;
    }
}

void hook(PSXProjectionHistory* h) {
    s_active = h;
    g_psx_projection_command = psx_projection_command;
}

u64 mix(u64 h, u64 v) { return (h ^ v) * 0x100000001B3ull; }

void matrix_from_ctrl(const u32* c, PSXMotionMatrix* m) {
    *m = PSXMotionMatrix{};
    for (int i = 0; i < 9; ++i) m->rotation[i] = static_cast<i16>(c[i / 2] >> (16 * (i & 1)));
    for (int i = 0; i < 3; ++i) m->translation[i] = static_cast<i32>(c[5 + i]);
}

void matrix_to_ctrl(const PSXMotionMatrix& m, u32* c) {
    for (int w = 0; w < 5; ++w) {
        const u32 lo = static_cast<u16>(m.rotation[2 * w]);
        const u32 hi = 2 * w + 1 < 9 ? static_cast<u16>(m.rotation[2 * w + 1]) : 0;
        c[w] = lo | hi << 16;
    }
    for (int i = 0; i < 3; ++i) c[5 + i] = static_cast<u32>(m.translation[i]);
}

bool same_matrix(const PSXMotionMatrix& a, const PSXMotionMatrix& b) {
    for (int i = 0; i < 9; ++i)
        if (a.rotation[i] != b.rotation[i]) return false;
    for (int i = 0; i < 3; ++i)
        if (a.translation[i] != b.translation[i]) return false;
    return true;
}

bool same_source(const Projection& a, const Projection& b) {
    return a.key == b.key && a.call_site == b.call_site && a.command == b.command && a.v0_xy == b.v0_xy &&
           a.v0_z == b.v0_z && a.v1_xy == b.v1_xy && a.v1_z == b.v1_z && a.v2_xy == b.v2_xy && a.v2_z == b.v2_z;
}

void build_index(PSXProjectionHistory* h, const std::vector<Projection>& records) {
    h->index.clear();
    h->index.max_load_factor(1.0f);
    for (u32 i = 0; i < records.size(); ++i) h->index[records[i].key].push_back(i);
    h->used.assign(records.size(), 0);
}

void clear_counters(PSXProjectionHistory* h) {
    h->captured = h->blended = h->changed = h->unmatched = h->rejected = h->overflow = h->replayed = 0;
}

}  // namespace

PSXProjectionHistory* psx_projection_create(u32 capacity) {
    if (capacity == 0 || capacity > PSX_PROJECTION_MAX) return nullptr;
    PSXProjectionHistory* h = new (std::nothrow) PSXProjectionHistory();
    if (!h) return nullptr;
    try {
        h->current.reserve(capacity);
        h->previous.reserve(capacity);
    } catch (const std::bad_alloc&) {
        delete h;
        return nullptr;
    }
    h->capacity = capacity;
    h->replay_alpha = 1.0;
    h->next = s_histories;
    s_histories = h;
    return h;
}

void psx_projection_invalidate(PSXProjectionHistory* h) {
    if (!h) return;
    unhook(h);
    h->current.clear();
    h->previous.clear();
    h->index.clear();
    h->used.clear();
    clear_counters(h);
    h->capturing = h->replaying = h->previous_usable = 0;
}

void psx_projection_destroy(PSXProjectionHistory* h) {
    if (!h) return;
    psx_projection_invalidate(h);
    for (PSXProjectionHistory** p = &s_histories; *p; p = &(*p)->next)
        if (*p == h) {
            *p = h->next;
            break;
        }
    delete h;
}

void psx_projection_reset_session() {
    for (PSXProjectionHistory* h = s_histories; h; h = h->next) psx_projection_invalidate(h);
    s_active = nullptr;
    g_psx_projection_command = nullptr;
}

void psx_projection_capture_begin(PSXProjectionHistory* h) {
    if (!h || g_psx_render_pass_active) return;
    h->previous.swap(h->current);
    h->current.clear();
    clear_counters(h);
    h->capturing = 1;
    h->replaying = 0;
    hook(h);
}

int psx_projection_command(CPUState* cpu, u32 command) {
    PSXProjectionHistory* h = s_active;
    const u32 op = command & 0x3F;
    if (!h || !cpu || (op != k_rtps && op != k_rtpt)) return 0;
    if (h->replaying && !g_psx_render_pass_active) {
        h->replaying = 0;
        unhook(h);
        return 0;
    }
    Projection q{};
    q.v0_xy = cpu->gte_data[0];
    q.v0_z = static_cast<u16>(cpu->gte_data[1]);
    if (op == k_rtpt) {
        q.v1_xy = cpu->gte_data[2];
        q.v1_z = static_cast<u16>(cpu->gte_data[3]);
        q.v2_xy = cpu->gte_data[4];
        q.v2_z = static_cast<u16>(cpu->gte_data[5]);
    }
    q.call_site = cpu->gpr[PSX_REG_RA] & 0x1FFFFFFFu;
    q.command = command;
    matrix_from_ctrl(cpu->gte_ctrl, &q.current);
    u64 key = mix(mix(k_hash_start, q.call_site), q.command);
    key = mix(mix(key, q.v0_xy), q.v0_z);
    if (op == k_rtpt) key = mix(mix(mix(mix(key, q.v1_xy), q.v1_z), q.v2_xy), q.v2_z);
    q.key = key;
    if (!g_psx_render_pass_active && h->capturing) {
        if (h->current.size() >= h->capacity) ++h->overflow;
        else h->current.push_back(q);
        return 0;
    }
    if (!g_psx_render_pass_active || !h->replaying) return 0;
    const auto it = h->index.find(key);
    if (it == h->index.end()) return 0;
    for (u32 i : it->second) {
        if (i >= h->current.size() || i >= h->used.size() || h->used[i]) continue;
        const Projection& r = h->current[i];
        if (!same_source(r, q) || !same_matrix(r.current, q.current)) continue;
        h->used[i] = 1;
        if (!r.blend || same_matrix(r.previous, r.current)) return 0;
        PSXMotionMatrix m{};
        psx_motion_blend_matrix(&r.previous, &r.current, h->replay_alpha, k_max_turn, &m);
        matrix_to_ctrl(m, cpu->gte_ctrl);
        ++h->replayed;
        return 1;
    }
    return 0;
}

void psx_projection_capture_end(PSXProjectionHistory* h, u32 max_frames, double max_translation) {
    if (!h) return;
    h->capturing = 0;
    unhook(h);
    h->captured = static_cast<u32>(h->current.size());
    h->index.clear();
    if (max_frames >= 1 && max_frames <= 8 && h->previous_usable && h->overflow == 0) {
        build_index(h, h->previous);
        const double limit = max_translation * max_frames;
        for (Projection& q : h->current) {
            const auto it = h->index.find(q.key);
            long best = -1;
            double best_score = 0.0;
            if (it != h->index.end())
                for (u32 i : it->second) {
                    const Projection& c = h->previous[i];
                    if (h->used[i] || !same_source(c, q)) continue;
                    double score = 0.0;
                    for (int k = 0; k < 9; ++k) {
                        const double d = (q.current.rotation[k] - c.current.rotation[k]) / 16.0;
                        score += d * d;
                    }
                    for (int k = 0; k < 3; ++k) {
                        const double d = static_cast<double>(q.current.translation[k]) - c.current.translation[k];
                        score += d * d;
                    }
                    if (best < 0 || score < best_score) {
                        best = i;
                        best_score = score;
                    }
                }
            if (best < 0) {
                ++h->unmatched;
                q.blend = 0;
                continue;
            }
            h->used[static_cast<u32>(best)] = 1;
            q.previous = h->previous[static_cast<u32>(best)].current;
            bool far = false;
            for (int k = 0; k < 3; ++k)
                if (std::abs(static_cast<double>(q.current.translation[k]) - q.previous.translation[k]) > limit) far = true;
            if (far) {
                q.blend = 0;
                ++h->rejected;
                continue;
            }
            PSXMotionMatrix probe{};
            if (psx_motion_blend_matrix(&q.previous, &q.current, 0.5, k_max_turn, &probe)) {
                q.blend = 1;
                ++h->blended;
                if (!same_matrix(q.previous, q.current)) ++h->changed;
            } else {
                q.blend = 0;
                ++h->rejected;
            }
        }
    } else {
        h->unmatched = h->captured;
        for (Projection& q : h->current) q.blend = 0;
    }
    h->previous_usable = h->overflow == 0 && !h->current.empty();
    build_index(h, h->current);
}

void psx_projection_replay_begin(PSXProjectionHistory* h, u32 alpha_q16) {
    if (!h || !g_psx_render_pass_active) return;
    h->replaying = 1;
    h->capturing = 0;
    h->used.assign(h->current.size(), 0);
    h->replay_alpha = (alpha_q16 < 65536u ? alpha_q16 : 65536u) / 65536.0;
    h->replayed = 0;
    hook(h);
}

void psx_projection_replay_end(PSXProjectionHistory* h) {
    if (!h) return;
    h->replaying = 0;
    unhook(h);
}

void psx_projection_stats(const PSXProjectionHistory* h, PSXProjectionStats* out) {
    if (!out) return;
    if (!h) {
        *out = PSXProjectionStats{};
        return;
    }
    *out = PSXProjectionStats{h->captured, h->blended, h->changed, h->unmatched, h->rejected, h->overflow, h->replayed};
}
