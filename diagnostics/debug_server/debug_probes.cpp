// Watches and probes: the FMV quiet switch, the cycle watch, the dirty
// break and the PC probe table with its presets.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/debug_server/debug_hooks.h"
#include "diagnostics/debug_server/debug_server.h"
#include "runtime/core/cycles.h"
#include "runtime/core/scheduler_services.h"

DebugCycWatch g_debug_cyc_watch{false, false, 0, 0, 0, 0, 0, 16, 0, 0xFFFFFFFFu, ~0ull, {}};
DebugDirtyBreak g_debug_dirty_break{};
DebugPcProbes g_debug_pc_probes{{}, 0, 0, 32};

namespace {
int s_fmv_quiet = 0;
int s_fmv_allowed = -1;

void probe_add(u32 value) {
    const u32 pc = value & 0x1FFFFFFFu;
    DebugPcProbes& p = g_debug_pc_probes;
    if (!pc || p.n >= PSX_PC_PROBES) return;
    for (int i = 0; i < p.n; ++i)
        if (p.pc[i] == pc) return;
    p.pc[p.n++] = pc;
}
void probe_preset(const u32* pcs, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) probe_add(pcs[i]);
}
}  // namespace

void debug_server_set_fmv_quiet(int on) {
    if (s_fmv_allowed < 0) {
        const char* v = std::getenv("PSX_DEBUG_FMV_QUIET");
        s_fmv_allowed = (!v || v[0] != '0') ? 1 : 0;
    }
    s_fmv_quiet = (s_fmv_allowed && on) ? 1 : 0;
}
int debug_server_fmv_quiet() { return s_fmv_quiet != 0; }
int debug_server_check_watchpoints() { return s_fmv_quiet; }
int debug_guest_ra() {
    const CPUState* c = debug_server_cpu();
    return c ? static_cast<int>(c->gpr[31]) : 0;
}
int debug_guest_sp() {
    const CPUState* c = debug_server_cpu();
    return c ? static_cast<int>(c->gpr[29]) : 0;
}

void debug_cyc_watch_arm(u32 anchor, u32 end, u32 max_hits) {
    DebugCycWatch& w = g_debug_cyc_watch;
    w.armed = true;
    w.anchor_raw = anchor;
    w.anchor = anchor & 0x1FFFFFFFu;
    w.end_raw = end;
    w.end = end & 0x1FFFFFFFu;
    w.in_region = false;
    w.region_start = 0;
    w.max_hits = max_hits < 1 ? 1 : max_hits > PSX_CYC_WATCH_MAX ? PSX_CYC_WATCH_MAX : max_hits;
    w.hits = 0;
    w.last_phys = 0xFFFFFFFFu;
    w.last_cycle = ~0ull;
    std::memset(w.ring, 0, sizeof w.ring);
}

int debug_server_dirty_break_maybe_pause(u32 addr, const CPUState* ctx) {
    DebugCycWatch& w = g_debug_cyc_watch;
    if (w.armed) {
        const u32 phys = addr & 0x1FFFFFFFu;
        const u64 now = psx_get_cycle_count();
        if (!(phys == w.last_phys && now == w.last_cycle)) {
            w.last_phys = phys;
            w.last_cycle = now;
            if (w.end) {
                if (!w.in_region && phys == w.anchor) {
                    w.in_region = true;
                    w.region_start = now;
                } else if (w.in_region && phys == w.end) {
                    if (w.hits < PSX_CYC_WATCH_MAX) w.ring[w.hits] = {w.hits, phys, now - w.region_start};
                    ++w.hits;
                    w.in_region = false;
                    if (w.hits >= w.max_hits) w.armed = false;
                }
            } else if (phys == w.anchor) {
                if (w.hits < w.max_hits) {
                    w.ring[w.hits] = {w.hits, phys, now};
                    ++w.hits;
                }
                if (w.hits >= w.max_hits) w.armed = false;
            }
        }
    }
    DebugDirtyBreak& b = g_debug_dirty_break;
    if (b.active && addr >= b.lo && addr < b.hi) {
        b.active = 0;
        ++b.hits;
        b.target = addr;
        b.ra = ctx ? ctx->gpr[31] : 0;
        b.a0 = ctx ? ctx->gpr[4] : 0;
        b.a1 = ctx ? ctx->gpr[5] : 0;
        b.a2 = ctx ? ctx->gpr[6] : 0;
        b.a3 = ctx ? ctx->gpr[7] : 0;
        b.sp = ctx ? ctx->gpr[29] : 0;
        b.frame = static_cast<u32>(s_frame_count);
        return 1;
    }
    return 0;
}

void pc_probe_clear() {
    g_debug_pc_probes.n = 0;
    g_debug_pc_probes.armed = 0;
    std::memset(g_debug_pc_probes.pc, 0, sizeof g_debug_pc_probes.pc);
}

void pc_probe_parse_list(const char* text) {
    if (!text) return;
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s", text);
    char* save = nullptr;
    for (char* tok = strtok_r(buf, ", \t\n", &save); tok; tok = strtok_r(nullptr, ", \t\n", &save)) {
        errno = 0;
        const unsigned long v = std::strtoul(tok, nullptr, 0);
        probe_add(static_cast<u32>(v));
    }
}

void pc_probe_arm_vq_intro_defaults() {
    static const u32 k[] = {0x44580, 0x44C80, 0x44CB0, 0x44CDC, 0x44D10, 0x44D18, 0x44DA4, 0x44E58, 0x44EC8};
    probe_preset(k, sizeof k / sizeof k[0]);
}
void pc_probe_arm_vq_intro_ot_defaults() {
    static const u32 k[] = {0x44580, 0x440A0, 0x44120, 0x44154, 0x441A8, 0x441C0, 0x44268, 0x44DA4};
    probe_preset(k, sizeof k / sizeof k[0]);
}
void pc_probe_arm_vq_intro_wood_defaults() {
    static const u32 k[] = {0x6A52C, 0x6A564, 0x6A57C, 0x6A590, 0x6A5B4, 0x6A610, 0x6A69C, 0x6A6B8};
    probe_preset(k, sizeof k / sizeof k[0]);
}
void pc_probe_arm_vq_intro_depth_defaults() {
    static const u32 k[] = {0x6A608, 0x23094, 0x53E10, 0x440A0, 0x44580, 0x441A8, 0x52F98, 0x444EC, 0x44DA4};
    probe_preset(k, sizeof k / sizeof k[0]);
}
void pc_probe_arm_vq_intro_wood_dl_defaults() {
    static const u32 k[] = {0x6AAF0, 0x6AB58, 0x6ACE0, 0x6A52C, 0x6A608, 0x6AE90, 0x6AD20, 0x44580};
    probe_preset(k, sizeof k / sizeof k[0]);
}

void debug_probes_read_env() {
    bool preset = false;
    if (const char* v = std::getenv("PSX_VQ_INTRO_PROBE"); v && *v) {
        const long which = std::strtol(v, nullptr, 0);
        if (which != 0) {
            pc_probe_clear();
            g_debug_pc_probes.sample_max = 48;
            switch (which) {
            case 2: pc_probe_arm_vq_intro_ot_defaults(); break;
            case 3: pc_probe_arm_vq_intro_wood_defaults(); break;
            case 4: pc_probe_arm_vq_intro_depth_defaults(); break;
            case 5: pc_probe_arm_vq_intro_wood_dl_defaults(); break;
            default: pc_probe_arm_vq_intro_defaults(); break;
            }
            preset = true;
        }
    }
    if (const char* v = std::getenv("PSX_PC_PROBE"); v && *v) {
        if (!preset) pc_probe_clear();
        g_debug_pc_probes.sample_max = 48;
        pc_probe_parse_list(v);
    }
    if (g_debug_pc_probes.n > 0 && (preset || std::getenv("PSX_PC_PROBE"))) {
        g_debug_pc_probes.armed = 1;
        std::printf("corvane: pc_probe armed (%d pcs)\n", g_debug_pc_probes.n);
    }
    if (const char* v = std::getenv("PSX_CYC_WATCH"); v && *v) {
        char* end = nullptr;
        const u32 anchor = static_cast<u32>(std::strtoul(v, &end, 0));
        const u32 stop = (end && *end == '-') ? static_cast<u32>(std::strtoul(end + 1, nullptr, 0)) : 0;
        long n = 16;
        if (const char* nv = std::getenv("PSX_CYC_WATCH_N"); nv && *nv) n = std::strtol(nv, nullptr, 0);
        if (n < 2) n = 1;
        if (n > static_cast<long>(PSX_CYC_WATCH_MAX)) n = PSX_CYC_WATCH_MAX;
        debug_cyc_watch_arm(anchor, stop, static_cast<u32>(n));
        std::printf("corvane: cyc_watch armed from boot pc=0x%08X end=0x%08X n=%u\n", anchor, stop,
                    g_debug_cyc_watch.max_hits);
    }
    std::fflush(stdout);
}

DebugTraceRangeState g_debug_trace_ranges;

int debug_parse_boot_ranges(const char* text, char* refusal, std::size_t size) {
    constexpr int k_max = 8;
    auto blanks = [](const char*& p) {
        while (*p == ' ' || *p == '\t') ++p;
    };
    auto hex = [&](const char*& p, u32* out) {
        blanks(p);
        if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) p += 2;
        const char* start = p;
        u64 v = 0;
        while (std::isxdigit(static_cast<unsigned char>(*p)) && v <= 0xFFFFFFFFull) {
            v = v * 16 + static_cast<u64>(std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (*p | 0x20) - 'a' + 10);
            ++p;
        }
        blanks(p);
        *out = static_cast<u32>(v);
        return p != start && v <= 0xFFFFFFFFull;
    };
    const char* p = text;
    int n = 0;
    for (;;) {
        if (n == k_max) {
            std::snprintf(refusal, size, "more than %d ranges", k_max);
            return -1;
        }
        u32 lo = 0, hi = 0;
        const bool ok = hex(p, &lo) && *p == '-' && (++p, hex(p, &hi)) && (*p == ',' || *p == '\0');
        if (!ok) {
            std::snprintf(refusal, size, "range %d: expected hex lo-hi", n + 1);
            return -1;
        }
        if ((hi & 0x1FFFFFFFu) <= (lo & 0x1FFFFFFFu)) {
            std::snprintf(refusal, size, "range %d: hi must exceed lo (physical)", n + 1);
            return -1;
        }
        ++n;
        if (*p == '\0') return n;
        ++p;
    }
}

void debug_trace_ranges_read_env() {
    DebugTraceRangeState& t = g_debug_trace_ranges;
    t.fn_filter_on = 0;
    t.fn_filter_lo = 0;
    t.fn_filter_hi = 0xFFFFFFFFu;
    if (const char* v = std::getenv("PSX_FN_FILTER"); v && *v) {
        char* end = nullptr;
        const u32 lo = static_cast<u32>(std::strtoul(v, &end, 0));
        while (end && (*end == ' ' || *end == '\t')) ++end;
        if (end && (*end == '-' || *end == ',' || *end == ':' || *end == ';')) {
            const u32 hi = static_cast<u32>(std::strtoul(end + 1, nullptr, 0));
            if (hi > lo) {
                t.fn_filter_lo = lo;
                t.fn_filter_hi = hi;
                t.fn_filter_on = 1;
            }
        }
    }
    if (const char* v = std::getenv("PSX_WTRACE_BOOT_RANGES"); v && *v) {
        const int n = debug_parse_boot_ranges(v, t.boot_refusal, sizeof t.boot_refusal);
        if (n < 0) {
            std::printf("corvane: PSX_WTRACE_BOOT_RANGES refused (%s); no extra write-ring ranges armed\n", t.boot_refusal);
            std::fflush(stdout);
        } else {
            t.boot_extra = n;
            t.boot_range_count += n;
            t.trans_range_count += n;
        }
    }
}
