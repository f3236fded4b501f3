// Aspect-cone and angle sites: the game's view-cone test of world objects
// widened horizontally by the margin (with hysteresis, a guard band and a
// check against the capacity of the game's object queues), and half-field-
// of-view angle immediates widened to the wide frustum.
#include <cmath>
#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/ws_debug.h"

namespace {

constexpr int k_cone_sites = 256, k_cone_objects = 512, k_probes = 8;
constexpr u32 k_phys = 0x1FFFFFFFu;

struct ConeSite {
    u32 pc, insn;
    i32 g;
    u8 obj, x, y, z, queue_check;
    WsConeCounters c;
};
struct ConeObject {
    u32 pc, object, frame;
    u8 kept;
};
struct AngleSite {
    u32 pc, insn;
};

ConeSite s_sites[k_cone_sites];
int ws_aspect_cone_n = 0;
ConeObject ws_aspect_cone_state[k_cone_objects];
u8 ws_aspect_cone_wide_latched = 0;
u32 s_forward_addr = 0, s_queue_reserve = 0;
i32 s_type_offset = 0, s_hysteresis = 0;
u32 s_queue_count_addrs[3], s_queue_capacities[3], s_queue_type_masks[3];
AngleSite s_angles[256];
int s_angle_n = 0;

ConeSite* find_site(u32 pc) {
    for (int i = 0; i < ws_aspect_cone_n; ++i)
        if (s_sites[i].pc == (pc & k_phys)) return &s_sites[i];
    return nullptr;
}

void count(ConeSite* s, u64 WsConeCounters::*field) {
    ++(ws_aspect_cone_counters.*field);
    ++(s->c.*field);
}

ConeObject* object_entry(u32 site_pc, u32 object, u32 now) {
    const u32 h = (((object >> 2) * 433u) ^ ((site_pc >> 2) * 119u)) & 511u;
    ConeObject* take = nullptr;
    ConeObject* oldest = nullptr;
    for (u32 i = 0; i < k_probes; ++i) {
        ConeObject* e = &ws_aspect_cone_state[(h + i) & 511u];
        if (e->object != 0 && e->pc == site_pc && e->object == object) {
            e->frame = now;
            return e;
        }
        if (!take && (e->object == 0 || now - e->frame > 120u)) take = e;
        if (!oldest || now - e->frame > now - oldest->frame) oldest = e;
    }
    if (!take) take = oldest;
    *take = {site_pc, object, now, 0};
    return take;
}

}  // namespace

WsConeCounters ws_aspect_cone_counters;
u32 ws_aspect_cone_queue_highwater[3];
u64 ws_angle_calls = 0, ws_angle_43_identity = 0;
u32 ws_angle_max_vanilla = 0, ws_angle_max_widened = 0;

int gpu_ws_set_aspect_cone(const u32* pcs, const u32* insns, const i32* params, const i32* obj_regs,
                           const i32* x_regs, const i32* y_regs, const i32* z_regs, const i32* queue_flags, int n,
                           u32 forward_addr, i32 type_offset, i32 hysteresis_px, u32 queue_reserve,
                           const u32 count_addrs[3], const u32 capacities[3], const u32 type_masks[3]) {
    n = n < 0 ? 0 : (n > k_cone_sites ? k_cone_sites : n);
    if (!pcs || !insns) n = 0;
    std::memset(s_sites, 0, sizeof s_sites);
    auto reg = [](const i32* a, int i) { return static_cast<u8>(a ? (a[i] & 31) : 0); };
    for (int i = 0; i < n; ++i) {
        ConeSite& s = s_sites[i];
        s.pc = pcs[i] & k_phys;
        s.insn = insns[i];
        s.g = params ? params[i] : 0;
        s.obj = reg(obj_regs, i);
        s.x = reg(x_regs, i);
        s.y = reg(y_regs, i);
        s.z = reg(z_regs, i);
        s.queue_check = queue_flags ? queue_flags[i] != 0 : 1;
    }
    ws_aspect_cone_n = n;
    s_forward_addr = forward_addr;
    s_type_offset = type_offset;
    s_hysteresis = hysteresis_px;
    s_queue_reserve = queue_reserve;
    for (int q = 0; q < 3; ++q) {
        s_queue_count_addrs[q] = count_addrs ? count_addrs[q] : 0;
        s_queue_capacities[q] = capacities ? capacities[q] : 0;
        s_queue_type_masks[q] = type_masks ? type_masks[q] : 0;
    }
    std::memset(ws_aspect_cone_state, 0, sizeof ws_aspect_cone_state);
    ws_aspect_cone_wide_latched = 0;
    ws_aspect_cone_counters = {};
    std::memset(ws_aspect_cone_queue_highwater, 0, sizeof ws_aspect_cone_queue_highwater);
    return n;
}

int psx_ws_aspect_cone_contains(i32 px, i32 py, i32 pz, i32 fx, i32 fy, i32 fz, i32 g, i32 margin) {
    if (g < 1 || g > 1023 || margin < 0) return 0;
    const double o = std::hypot(static_cast<double>(fx), static_cast<double>(fy));
    if (o < 1.0) return 0;
    const double v = (static_cast<double>(px) * fx + static_cast<double>(py) * fy + static_cast<double>(pz) * fz) / 4096.0;
    if (v <= 0) return 0;
    const double w = g / 1024.0;
    const double t = std::sqrt((1.0 - w * w) / (w * w));
    const double nv = (fz * (static_cast<double>(fx) * px + static_cast<double>(fy) * py) - o * o * pz) / (4096.0 * o);
    if (std::fabs(nv) > v * t) return 0;
    const double l = (static_cast<double>(px) * fy - static_cast<double>(py) * fx) / o;
    return std::fabs(l) <= (margin + 160.0) / 160.0 * v * t ? 1 : 0;
}

int psx_ws_aspect_cone_result(u32 pc, int vanilla, u32 object, i32 x, i32 y, i32 z) {
    ConeSite* s = find_site(pc);
    if (!s) return vanilla;
    count(s, &WsConeCounters::calls);
    const i32 m = psx_ws_x_margin();
    if (ws_local_view_blocks() || m <= 0) {
        count(s, &WsConeCounters::identity_43);
        if (ws_aspect_cone_wide_latched) {
            std::memset(ws_aspect_cone_state, 0, sizeof ws_aspect_cone_state);
            ws_aspect_cone_wide_latched = 0;
        }
        return vanilla;
    }
    ws_aspect_cone_wide_latched = 1;
    u32 lengths[3] = {0, 0, 0};
    for (int q = 0; q < 3; ++q) {
        if (!s_queue_count_addrs[q]) continue;
        lengths[q] = psx_read_half(s_queue_count_addrs[q]);
        if (lengths[q] > ws_aspect_cone_queue_highwater[q]) ws_aspect_cone_queue_highwater[q] = lengths[q];
    }
    ConeObject* e = object_entry(s->pc, object, psx_sched_frame_counter());
    if (vanilla == 0) {
        e->kept = 1;
        count(s, &WsConeCounters::vanilla_keep);
        return 0;
    }
    const i32 fx = static_cast<i16>(psx_read_half(s_forward_addr));
    const i32 fy = static_cast<i16>(psx_read_half(s_forward_addr + 2u));
    const i32 fz = static_cast<i16>(psx_read_half(s_forward_addr + 4u));
    const i32 guard = ws_cull_guard_pixels;
    if (psx_ws_aspect_cone_contains(x, y, z, fx, fy, fz, s->g, m - guard > 0 ? m - guard : 0)) {
        e->kept = 1;
        count(s, &WsConeCounters::visible_keep);
        return 0;
    }
    const bool inside = psx_ws_aspect_cone_contains(x, y, z, fx, fy, fz, s->g, m) != 0;
    if ((!inside && !e->kept) || !psx_ws_aspect_cone_contains(x, y, z, fx, fy, fz, s->g, m + s_hysteresis)) {
        e->kept = 0;
        count(s, &WsConeCounters::outside_reject);
        return 1;
    }
    if (s->queue_check) {
        bool reject = object == 0;
        if (!reject) {
            const u32 type = psx_read_byte(object + static_cast<u32>(s_type_offset));
            if (type <= 31) {
                for (int q = 0; q < 3; ++q) {
                    if (!(s_queue_type_masks[q] & (1u << type))) continue;
                    if (s_queue_capacities[q] && s_queue_count_addrs[q]) {
                        const i64 limit = static_cast<i64>(s_queue_capacities[q]) - s_queue_reserve;
                        reject = static_cast<i64>(lengths[q]) >= (limit > 0 ? limit : 0);
                    }
                    break;
                }
            }
        }
        if (reject) {
            e->kept = 0;
            count(s, &WsConeCounters::queue_reject);
            return 1;
        }
    }
    e->kept = 1;
    count(s, inside ? &WsConeCounters::guard_keep : &WsConeCounters::hysteresis_keep);
    return 0;
}

int psx_ws_aspect_cone_site(const u32 gpr[32], u32 pc, u32 insn, int vanilla, int* out) {
    for (int i = 0; i < ws_aspect_cone_n; ++i) {
        const ConeSite& s = s_sites[i];
        if (s.pc != (pc & k_phys) || (insn != 0 && s.insn != insn)) continue;
        if (out)
            *out = psx_ws_aspect_cone_result(pc, vanilla, gpr[s.obj], static_cast<i16>(gpr[s.x]),
                                             static_cast<i16>(gpr[s.y]), static_cast<i16>(gpr[s.z]));
        return 1;
    }
    return 0;
}

int gpu_ws_set_angle_sites(const u32* pcs, const u32* insns, int n) {
    n = n < 0 ? 0 : (n > 256 ? 256 : n);
    if (!pcs || !insns) n = 0;
    for (int i = 0; i < n; ++i) s_angles[i] = {pcs[i] & k_phys, insns[i]};
    s_angle_n = n;
    ws_angle_calls = ws_angle_43_identity = 0;
    ws_angle_max_vanilla = ws_angle_max_widened = 0;
    return n;
}

i32 psx_ws_widen_angle_q12(i32 a, i32 m) {
    if (m <= 0) return a;
    if (a == 0) return 0;
    if (static_cast<u32>(a) < 1u || static_cast<u32>(a) > 1023u) return 1023;
    const double two_pi = 6.283185307179586;
    const double r = std::atan(std::tan(a * two_pi / 4096.0) * (m + 160.0) / 160.0) * 4096.0 / two_pi;
    const long v = std::lround(r);
    return static_cast<i32>(v < 1 ? 1 : (v > 1023 ? 1023 : v));
}

u32 psx_ws_angle_widen(u32 angle) {
    ++ws_angle_calls;
    const i32 m = psx_ws_x_margin();
    if (m <= 0) {
        ++ws_angle_43_identity;
        return angle;
    }
    const u32 r = static_cast<u32>(psx_ws_widen_angle_q12(static_cast<i32>(angle), m));
    if (angle > ws_angle_max_vanilla) ws_angle_max_vanilla = angle;
    if (r > ws_angle_max_widened) ws_angle_max_widened = r;
    return r;
}

int psx_ws_angle_site(u32 pc, u32 insn, int* out) {
    for (int i = 0; i < s_angle_n; ++i)
        if (s_angles[i].pc == (pc & k_phys) && s_angles[i].insn == insn) {
            if (out) *out = static_cast<int>(psx_ws_angle_widen(static_cast<u32>(static_cast<i32>(static_cast<i16>(insn & 0xFFFFu)))));
            return 1;
        }
    return 0;
}

int gpu_ws_get_aspect_cone_site_debug(u32 pc, u32 out[18]) {
    const ConeSite* s = find_site(pc);
    if (!s || !out) return 0;
    out[0] = s->pc | 0x80000000u;
    out[1] = 0;
    const u64 c[8] = {s->c.calls,      s->c.identity_43,     s->c.vanilla_keep,   s->c.visible_keep,
                      s->c.guard_keep, s->c.hysteresis_keep, s->c.outside_reject, s->c.queue_reject};
    for (int i = 0; i < 8; ++i) {
        out[2 + 2 * i] = static_cast<u32>(c[i]);
        out[3 + 2 * i] = static_cast<u32>(c[i] >> 32);
    }
    return 1;
}
