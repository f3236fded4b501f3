// The freeze watchdog thread, its heartbeat file and the freeze dumps.
// The thread reads the emulation's counters without locks (torn values are
// tolerated); every buffer is static.
#include "diagnostics/freeze_watchdog.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/diag_services.h"
#include "diagnostics/diag_text.h"
#include "diagnostics/fatal.h"
#include "platform/clock.h"
#include "platform/crash_signals.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/interp_calls.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/core/traps.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/memcard_protocol.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/timers.h"
#include "runtime/devices/video_timing.h"

namespace {

constexpr u32 k_ring = 64;
constexpr u32 k_window = 19;  // the newest sample against the one 19 places older (about 1.9 s)
constexpr u32 k_period_ms = 100;
constexpr u32 k_dump_limit = 2;
constexpr const char* k_heartbeat = "psx_freeze_heartbeat.json";

char s_backend[32] = "psx-runtime";
std::atomic<int> s_started{0};
volatile int s_paused = 0;
u32 s_last_wedge_kind = 0;
FreezeSample s_ring[k_ring];
u32 s_ring_head = 0, s_ring_count = 0;
FreezeDumpPolicy s_policy{};
std::atomic<int> s_dump_in_progress{0};
u32 s_dump_sequence = 0;
std::atomic<int> s_fatal_dumped{0};
char s_hb[65536];
char s_dump_text[4u << 20];  // a whole dump, built before it is written
char s_cpu_text[6144];

struct Snapshot {
    u64 frame, cycles, reentry, total_checks, exc_entries, cooldown;
    u32 cur_fn, store_pc, i_stat, i_mask;
    int in_exc, dispatch_count;
    i32 sio_irq_pending, sio_countdown;
    u16 sio_stat, sio_ctrl;
    int card_active, mc_max, tx_writes;
    long long wall;
};

Snapshot read_state() {
    Snapshot s{};
    s.frame = s_frame_count;
    s.cycles = psx_get_cycle_count();
    s.cur_fn = g_debug_current_func_addr;
    s.store_pc = g_debug_last_store_pc;
    psx_get_freeze_diag(&s.total_checks, &s.dispatch_count, &s.in_exc, &s.cooldown, &s.exc_entries, &s.reentry);
    sio_get_freeze_diag(&s.sio_irq_pending, &s.sio_countdown, &s.sio_stat, &s.sio_ctrl, &s.card_active);
    s.mc_max = sio_get_mc_max_state();
    s.tx_writes = static_cast<int>(sio_get_tx_writes());
    s.i_stat = i_stat;
    s.i_mask = i_mask;
    s.wall = static_cast<long long>(std::time(nullptr));
    return s;
}

FreezeSample sample_of(const Snapshot& s) {
    FreezeSample x{};
    x.frame = s.frame;
    x.cyc = s.cycles;
    x.exc_re = s.reentry;
    x.dirty_insns = g_dirty_ram_insns_run;
    x.cur_fn = s.cur_fn;
    x.store_pc = s.store_pc;
    x.i_stat = s.i_stat;
    x.sio_stat = s.sio_stat;
    x.sio_ctrl = s.sio_ctrl;
    x.in_exc = static_cast<u8>(s.in_exc ? 1 : 0);
    x.mc_max = static_cast<u8>(s.mc_max);
    x.wall = s.wall;
    x.tcp_ms = debug_server_get_tcp_stall_ms();
    u32 count = 0;
    u64 irqs = 0;
    timers_get_debug(1, &count, nullptr, nullptr, &irqs);
    x.t1_count = static_cast<u16>(count);
    x.t1_irq_fired = irqs;
    return x;
}

void format_sample(DiagText* t, const FreezeSample& x, const char* tail) {
    diag_appendf(t,
                 "    {\"wall\":%lld,\"frame\":%llu,\"cyc\":%llu,\"exc_re\":%llu,\"dirty_insns\":%llu,\"cur_fn\":\"0x%08X\","
                 "\"store_pc\":\"0x%08X\",\"i_stat\":\"0x%08X\",\"sio_stat\":\"0x%04X\",\"sio_ctrl\":\"0x%04X\",\"in_exc\":%u,"
                 "\"mc_max\":%u,\"t1_count\":%u,\"t1_irq_fired\":%llu,\"tcp_ms\":%llu}%s\n",
                 x.wall, static_cast<unsigned long long>(x.frame), static_cast<unsigned long long>(x.cyc),
                 static_cast<unsigned long long>(x.exc_re), static_cast<unsigned long long>(x.dirty_insns), x.cur_fn,
                 x.store_pc, x.i_stat, x.sio_stat, x.sio_ctrl, x.in_exc, x.mc_max, x.t1_count,
                 static_cast<unsigned long long>(x.t1_irq_fired), static_cast<unsigned long long>(x.tcp_ms), tail);
}

// One capture of the main thread's stack as a JSON array.
void main_stack_json(DiagText* f) {
    void* frames[128];
    const int n = platform_main_stack_capture(frames, 128, 200);
    diag_appendf(f, "[");
    for (int i = 0; i < n; ++i) {
        const auto addr = reinterpret_cast<std::uintptr_t>(frames[i]);
        diag_appendf(f, "%s{\"depth\":%d,\"addr\":\"0x%016llX\"", i ? "," : "", i, static_cast<unsigned long long>(addr));
        Dl_info info{};
        if (dladdr(frames[i], &info)) {
            if (info.dli_sname) {
                char name[512];
                std::size_t k = 0;
                for (const char* p = info.dli_sname; *p && k < 510; ++p)
                    name[k++] = (*p == '\\' || *p == '"' || static_cast<unsigned char>(*p) < 0x20) ? '_' : *p;
                name[k] = '\0';
                diag_appendf(f, ",\"symbol\":\"%s\",\"displacement\":%llu", name,
                             static_cast<unsigned long long>(addr - reinterpret_cast<std::uintptr_t>(info.dli_saddr)));
            }
            if (info.dli_fname && *info.dli_fname) {
                char mod[520];
                diag_escape(mod, sizeof mod, info.dli_fname, 500, true);
                diag_appendf(f, ",\"module\":\"%s\",\"rva\":\"0x%llX\"", mod,
                             static_cast<unsigned long long>(addr - reinterpret_cast<std::uintptr_t>(info.dli_fbase)));
            }
        }
        diag_appendf(f, "}");
    }
    diag_appendf(f, "]");
}

int dump_write(const Snapshot& s) {
    int expected = 0;
    if (!s_dump_in_progress.compare_exchange_strong(expected, 1)) return 0;
    const u32 seq = s_dump_sequence++;
    char name[128];
    int ok = 0;
    if (freeze_dump_format_path(name, sizeof name, s_backend, s.wall, seq)) {
        DiagText text{s_dump_text, sizeof s_dump_text, 0};
        DiagText* f = &text;
        s_dump_text[0] = '\0';
        const u32 kind = s_last_wedge_kind;
        diag_appendf(
            f,
            "{\n  \"backend\":\"%s\",\n  \"wall_clock_epoch\":%lld,\n  \"frame_count\":%llu,\n  \"psx_cycle_count\":%llu,\n"
            "  \"current_func\":\"0x%08X\",\n  \"last_store_pc\":\"0x%08X\",\n  \"total_checks\":%llu,\n"
            "  \"dispatch_count\":%u,\n  \"in_exception\":%d,\n  \"exception_entries\":%llu,\n"
            "  \"exception_reentry_blocks\":%llu,\n  \"sio_stat\":\"0x%04X\",\n  \"sio_ctrl\":\"0x%04X\",\n"
            "  \"sio_card_active\":%d,\n  \"i_stat\":\"0x%08X\",\n  \"i_mask\":\"0x%08X\",\n  \"mc_max_state\":%d,\n"
            "  \"tx_writes\":%d,\n  \"dirty_ram_blocks\":%llu,\n  \"dirty_ram_insns\":%llu,\n"
            "  \"dirty_pump_max_gap_insns\":%llu,\n  \"dirty_pump_count\":%llu,\n  \"tcp_send_stall_ms\":%llu,\n"
            "  \"tcp_clients_dropped\":%u,\n  \"bail_first\":%llu,\n  \"bail_resolved\":%llu,\n  \"bail_flattened\":%llu,\n"
            "  \"bail_anomaly\":%llu,\n  \"present_slow_count\":%u,\n  \"present_vsync_disabled\":%d,\n  \"wedge_kind\":%u,\n"
            "  \"wedge_kind_name\":\"%s\",\n  \"caps\":{\"wtrace_all\":%u,\"wtrace\":%u,\"frames\":%u,\"sio_pc\":%u,"
            "\"thread\":%u,\"restore\":%u,\"fn_entry\":%u,\"dirty_block\":%u},\n",
            s_backend, s.wall, static_cast<unsigned long long>(s.frame), static_cast<unsigned long long>(s.cycles),
            s.cur_fn, s.store_pc, static_cast<unsigned long long>(s.total_checks), static_cast<u32>(s.dispatch_count),
            s.in_exc, static_cast<unsigned long long>(s.exc_entries), static_cast<unsigned long long>(s.reentry),
            s.sio_stat, s.sio_ctrl, s.card_active, s.i_stat, s.i_mask, s.mc_max, s.tx_writes,
            static_cast<unsigned long long>(g_dirty_ram_blocks_run), static_cast<unsigned long long>(g_dirty_ram_insns_run),
            static_cast<unsigned long long>(g_dirty_pump_max_gap_insns), static_cast<unsigned long long>(g_dirty_pump_count),
            static_cast<unsigned long long>(debug_server_get_tcp_stall_ms()), debug_server_get_tcp_drops(),
            static_cast<unsigned long long>(g_psx_bail_first), static_cast<unsigned long long>(g_psx_bail_resolved), 0ull,
            0ull, 0u, 0, kind, freeze_wedge_kind_name(kind), 262144u, 65536u, 3600u, 65536u, 65536u, 65536u, 65536u,
            262144u);
        diag_appendf(f, "  \"heartbeat_ring\":[\n");
        const u32 start = s_ring_count < k_ring ? 0 : s_ring_head;
        for (u32 i = 0; i < s_ring_count; ++i) {
            format_sample(f, s_ring[(start + i) % k_ring], i + 1 < s_ring_count ? "," : "");
        }
        diag_appendf(f, "  ],\n");
        struct Section {
            const char* key;
            void (*write)(DiagText*, u32);
            u32 max;
        } const sections[] = {{"wtrace_all", debug_server_freeze_dump_wtrace_all_json, 262144},
                              {"wtrace", debug_server_freeze_dump_wtrace_json, 65536},
                              {"frame_history", debug_server_freeze_dump_frame_history_json, 3600},
                              {"sio_pc_trace", debug_server_freeze_dump_sio_pc_json, 65536},
                              {"thread_trace", debug_server_freeze_dump_thread_trace_json, 65536},
                              {"restore_trace", debug_server_freeze_dump_restore_trace_json, 65536},
                              {"fn_entry", debug_server_freeze_dump_fn_entry_json, 65536},
                              {"dirty_block", debug_server_freeze_dump_dirty_block_json, 262144}};
        for (const Section& sec : sections) {
            diag_appendf(f, "  \"%s\":", sec.key);
            sec.write(f, sec.max);
            diag_appendf(f, ",\n");
        }
        diag_appendf(f, "  \"main_stack\":");
        if (kind == PSX_WEDGE_HARD_FREEZE) {
            main_stack_json(f);
            diag_appendf(f, ",\n  \"main_stack_samples\":[]");
        } else {
            diag_appendf(f, "[],\n  \"main_stack_samples\":");
            if ((kind == 2 || kind == 3 || kind == 5) && !platform_is_main_thread()) {
                diag_appendf(f, "[");
                for (int i = 0; i < 8; ++i) {
                    if (i) diag_appendf(f, ",");
                    main_stack_json(f);
                    psx_host_sleep_ms(2);
                }
                diag_appendf(f, "]");
            } else {
                diag_appendf(f, "[]");
            }
        }
        hb_format_cpu_scratchpad(s_cpu_text, sizeof s_cpu_text);
        diag_appendf(f, "\n,\n%s\n}\n", s_cpu_text);
        ok = diag_write_file_atomic(name, text.buf, text.len, true);
    }
    s_dump_in_progress.store(0);
    return ok;
}

void write_heartbeat(const Snapshot& s) {
    DiagText t{s_hb, sizeof s_hb, 0};
    s_hb[0] = '\0';
    u32 t1_count = 0, t1_target = 0, t1_mode = 0;
    u64 t1_irqs = 0;
    timers_get_debug(1, &t1_count, &t1_target, &t1_mode, &t1_irqs);
    u32 top_ra = 0, top_pc = 0, top_sp = 0, top_gsp = 0, top_unique = 0;
    u64 top_count = 0;
    psx_bail_ledger_top(&top_ra, &top_pc, &top_sp, &top_gsp, &top_count, &top_unique);
    const char* fatal = g_psx_fatal_reason;
    char fatal_esc[400];
    diag_escape(fatal_esc, sizeof fatal_esc, fatal ? fatal : "", 383, false);
    diag_appendf(
        &t,
        "{\n  \"backend\":\"%s\",\n  \"wall_clock_epoch\":%lld,\n  \"frame_count\":%llu,\n  \"psx_cycle_count\":%llu,\n"
        "  \"current_func\":\"0x%08X\",\n  \"last_store_pc\":\"0x%08X\",\n  \"total_checks\":%llu,\n"
        "  \"dispatch_count\":%u,\n  \"in_exception\":%d,\n  \"post_exception_cooldown\":%d,\n"
        "  \"exception_entries\":%llu,\n  \"exception_reentry_blocks\":%llu,\n  \"sio_irq_pending\":%d,\n"
        "  \"sio_irq_countdown\":%d,\n  \"sio_stat\":\"0x%04X\",\n  \"sio_ctrl\":\"0x%04X\",\n  \"sio_card_active\":%d,\n"
        "  \"i_stat\":\"0x%08X\",\n  \"i_mask\":\"0x%08X\",\n  \"mc_max_state\":%d,\n  \"tx_writes\":%d,\n"
        "  \"dirty_ram_blocks\":%llu,\n  \"dirty_ram_insns\":%llu,\n  \"dirty_pump_max_gap_insns\":%llu,\n"
        "  \"dirty_pump_count\":%llu,\n  \"t1_count\":%u,\n  \"t1_target\":%u,\n  \"t1_mode\":\"0x%04X\",\n"
        "  \"t1_clock_src\":%u,\n  \"t1_irq_on_target\":%u,\n  \"t1_irq_fired\":%llu,\n",
        s_backend, s.wall, static_cast<unsigned long long>(s.frame), static_cast<unsigned long long>(s.cycles), s.cur_fn,
        s.store_pc, static_cast<unsigned long long>(s.total_checks), static_cast<u32>(s.dispatch_count), s.in_exc,
        static_cast<int>(s.cooldown), static_cast<unsigned long long>(s.exc_entries),
        static_cast<unsigned long long>(s.reentry), s.sio_irq_pending, s.sio_countdown, s.sio_stat, s.sio_ctrl,
        s.card_active, s.i_stat, s.i_mask, s.mc_max, s.tx_writes, static_cast<unsigned long long>(g_dirty_ram_blocks_run),
        static_cast<unsigned long long>(g_dirty_ram_insns_run), static_cast<unsigned long long>(g_dirty_pump_max_gap_insns),
        static_cast<unsigned long long>(g_dirty_pump_count), t1_count, t1_target, t1_mode & 0xFFFFu, (t1_mode >> 8) & 3u,
        (t1_mode >> 4) & 1u, static_cast<unsigned long long>(t1_irqs));
    diag_appendf(
        &t,
        "  \"bail_top_site_ra\":\"0x%08X\",\n  \"bail_top_wild_pc\":\"0x%08X\",\n  \"bail_top_site_sp\":\"0x%08X\",\n"
        "  \"bail_top_guest_sp\":\"0x%08X\",\n  \"bail_top_count\":%llu,\n  \"bail_unique_keys\":%u,\n"
        "  \"bail_first_site_ra\":\"0x%08X\",\n  \"bail_first_wild_pc\":\"0x%08X\",\n  \"bail_first_frame\":%u,\n"
        "  \"bail_first_in_exc\":%u,\n  \"ra_tw_latched\":%u,\n  \"ra_tw_site\":%u,\n  \"ra_tw_pc\":\"0x%08X\",\n"
        "  \"ra_tw_prev_ra\":\"0x%08X\",\n  \"ra_tw_frame\":%u,\n  \"ra_tw_in_exc\":%u,\n  \"ra_tw_sp\":\"0x%08X\",\n"
        "  \"vblank_raise_count\":%llu,\n  \"vblank_deliver_count\":%llu,\n  \"vblank_ack_count\":%llu,\n"
        "  \"irq_deliver_count\":%llu,\n  \"tcp_send_stall_ms\":%llu,\n  \"tcp_clients_dropped\":%u,\n"
        "  \"bail_first\":%llu,\n  \"bail_resolved\":%llu,\n  \"bail_flattened\":%llu,\n  \"bail_anomaly\":%llu,\n"
        "  \"automatic_freeze_dumps\":%u,\n  \"failed_freeze_dumps\":%u,\n  \"suppressed_freeze_events\":%u,\n"
        "  \"automatic_freeze_dump_limit\":%u,\n  \"fatal\":%s%s%s",
        top_ra, top_pc, top_sp, top_gsp, static_cast<unsigned long long>(top_count), top_unique, g_bail_first_site_ra,
        g_bail_first_wild_pc, g_bail_first_frame, g_bail_first_in_exc, static_cast<u32>(g_ra_tw_latched), g_ra_tw_site,
        g_ra_tw_pc, g_ra_tw_prev_ra, g_ra_tw_frame, g_ra_tw_in_exc, g_ra_tw_sp,
        static_cast<unsigned long long>(g_vblank_raise_count), static_cast<unsigned long long>(g_vblank_deliver_count),
        0ull, static_cast<unsigned long long>(g_irq_deliver_count),
        static_cast<unsigned long long>(debug_server_get_tcp_stall_ms()), debug_server_get_tcp_drops(),
        static_cast<unsigned long long>(g_psx_bail_first), static_cast<unsigned long long>(g_psx_bail_resolved), 0ull,
        0ull, s_policy.written, s_policy.failed, s_policy.suppressed, k_dump_limit, fatal ? "\"" : "null",
        fatal ? fatal_esc : "", fatal ? "\"" : "");
    diag_appendf(&t, ",\n  \"ring\":[\n");
    const u32 start = s_ring_count < k_ring ? 0 : s_ring_head;
    for (u32 i = 0; i < s_ring_count; ++i) {
        const std::size_t before = t.len;
        format_sample(&t, s_ring[(start + i) % k_ring], i + 1 < s_ring_count ? "," : "");
        if (t.len == before) {
            // The buffer is full: close the array cleanly without the last comma.
            if (t.len >= 2 && t.buf[t.len - 2] == ',') {
                t.buf[t.len - 2] = '\n';
                t.buf[--t.len] = '\0';
            }
            break;
        }
    }
    diag_appendf(&t, "  ],\n");
    hb_format_cpu_scratchpad(s_cpu_text, sizeof s_cpu_text);
    diag_appendf(&t, "%s\n}\n", s_cpu_text);
    diag_write_file_atomic(k_heartbeat, s_hb, t.len, false);
}

void pass() {
    const Snapshot s = read_state();
    const u32 n = s_ring_count;
    s_ring[s_ring_head] = sample_of(s);
    const u32 newest = s_ring_head;
    s_ring_head = (s_ring_head + 1) % k_ring;
    if (n < k_ring) s_ring_count = n + 1;
    u32 kind = 0;
    const bool paused = s_paused != 0;
    if (paused) {
        s_ring_count = 0;
        s_last_wedge_kind = 0;
    } else if (n >= k_window) {
        const FreezeSample& c = s_ring[newest];
        const FreezeSample& o = s_ring[(newest + k_ring - k_window) % k_ring];
        const u64 frames = c.frame > o.frame ? c.frame - o.frame : 0;
        kind = freeze_classify(c, o, mdec_recently_active(static_cast<u32>(frames + 1)));
    }
    if (!paused && freeze_dump_policy_observe(&s_policy, kind, g_psx_fatal_reason != nullptr)) {
        s_last_wedge_kind = kind;
        freeze_dump_policy_record_result(&s_policy, dump_write(s));
    }
    write_heartbeat(s);
}

void watchdog_main() {
    for (;;) {
        pass();
        psx_host_sleep_ms(k_period_ms);
    }
}

}  // namespace

const char* freeze_wedge_kind_name(u32 kind) {
    switch (kind) {
    case 1: return "hard_freeze";
    case 2: return "reentry_storm";
    case 3: return "slow_frames";
    case 4: return "fatal";
    case 5: return "spin_freeze";
    default: return "unknown";
    }
}

u32 freeze_classify(const FreezeSample& c, const FreezeSample& o, int mdec_recent) {
    if (c.frame <= o.frame) return PSX_WEDGE_HARD_FREEZE;
    const u64 frames = c.frame - o.frame;
    const u64 reentries = c.exc_re > o.exc_re ? c.exc_re - o.exc_re : 0;
    if (reentries / frames > 20000) return PSX_WEDGE_REENTRY_STORM;
    if (frames < 10) return PSX_WEDGE_SLOW_FRAMES;
    const bool still = c.cur_fn == o.cur_fn && c.store_pc == o.store_pc && c.dirty_insns == o.dirty_insns;
    if (still) return mdec_recent ? PSX_WEDGE_HEALTHY : PSX_WEDGE_SPIN_FREEZE;
    return PSX_WEDGE_HEALTHY;
}

int freeze_dump_policy_observe(FreezeDumpPolicy* p, u32 kind, int fatal_seen) {
    if (fatal_seen || !p) return 0;
    if (kind == 0) {
        if (p->episode_active && ++p->healthy_streak > 19) {
            p->healthy_streak = 0;
            p->episode_kind = 0;
            p->episode_active = 0;
        }
        return 0;
    }
    if (kind == 4 || kind > 5) return 0;
    p->healthy_streak = 0;
    if (p->episode_active) {
        if (!(kind == 1 && p->episode_kind != 1)) return 0;
        p->episode_kind = 1;
    } else {
        p->episode_active = 1;
        p->episode_kind = kind;
        if (kind != 1) {
            if (p->other_done) {
                ++p->suppressed;
                return 0;
            }
            p->pending_kind = kind;
            return 1;
        }
    }
    if (p->hard_done) {
        ++p->suppressed;
        return 0;
    }
    p->pending_kind = 1;
    return 1;
}

void freeze_dump_policy_record_result(FreezeDumpPolicy* p, int ok) {
    if (!p || !p->pending_kind) return;
    const bool hard = p->pending_kind == 1;
    if (ok) {
        (hard ? p->hard_done : p->other_done) = 1;
        ++p->written;
    } else {
        ++p->failed;
        u32& fails = hard ? p->hard_failures : p->other_failures;
        if (++fails >= 3) (hard ? p->hard_done : p->other_done) = 1;
        p->healthy_streak = 0;
        p->episode_kind = 0;
        p->episode_active = 0;
    }
    p->pending_kind = 0;
}

int freeze_dump_format_path(char* buf, std::size_t size, const char* backend, long long epoch, u32 seq) {
    if (!buf || size == 0) return 0;
    const int n = std::snprintf(buf, size, "psx_freeze_dump_%s_%lld_%u.json", backend ? backend : "", epoch, seq);
    return (n > 0 && static_cast<std::size_t>(n) < size) ? 1 : 0;
}

int hb_format_cpu_scratchpad(char* buf, std::size_t size) {
    if (!buf || size == 0) return 0;
    buf[0] = '\0';
    if (size < 64) return 0;
    DiagText t{buf, size, 0};
    const CPUState* cpu = debug_cpu_ptr;
    const u32 sr = cpu ? cpu->cop0[PSX_COP0_SR] : 0;
    diag_appendf(&t,
                 "  \"cpu\":{\"pc\":\"0x%08X\",\"hi\":\"0x%08X\",\"lo\":\"0x%08X\",\"sr\":\"0x%08X\",\"cause\":\"0x%08X\","
                 "\"epc\":\"0x%08X\",\"iec\":%u,\"im2\":%u,\"gpr\":[",
                 cpu ? cpu->pc : 0, cpu ? cpu->hi : 0, cpu ? cpu->lo : 0, sr, cpu ? cpu->cop0[PSX_COP0_CAUSE] : 0,
                 cpu ? cpu->cop0[PSX_COP0_EPC] : 0, sr & 1u, (sr >> 10) & 1u);
    for (int i = 0; i < 32; ++i) diag_appendf(&t, "%s\"0x%08X\"", i ? "," : "", cpu ? cpu->gpr[i] : 0);
    diag_appendf(&t, "]},\n  \"scratchpad\":\"");
    if (const u8* sp = memory_get_scratchpad_ptr()) {
        static const char k_hex[] = "0123456789abcdef";
        for (u32 i = 0; i < PSX_SCRATCH_SIZE && t.len + 3 < t.cap; ++i) {
            t.buf[t.len++] = k_hex[sp[i] >> 4];
            t.buf[t.len++] = k_hex[sp[i] & 15];
        }
        t.buf[t.len] = '\0';
    }
    const u32 ra = cpu ? cpu->gpr[PSX_REG_RA] & ~3u : 0;
    const u32 s0 = cpu ? cpu->gpr[PSX_REG_S0] & ~3u : 0;
    const u32 jal = cpu ? diag_jal_target(cpu->gpr[PSX_REG_RA]) : 0;
    diag_appendf(&t, "\",\n  \"ram_peeks\":{\"ra\":");
    diag_append_peek_object(&t, ra < 32 ? ra : ra - 32, 64);
    diag_appendf(&t, ",\"s0\":");
    diag_append_peek_object(&t, s0 < 16 ? s0 : s0 - 16, 48);
    diag_appendf(&t, ",\"jal_target\":");
    diag_append_peek_object(&t, jal, jal ? 64 : 0);
    diag_appendf(&t, ",\"overlay_80165000\":");
    diag_append_peek_object(&t, 0x80165000u, 64);
    diag_appendf(&t, "}");
    return static_cast<int>(t.len);
}

void freeze_heartbeat_start(const char* backend) {
    if (s_started.exchange(1)) return;
    if (backend && *backend) std::snprintf(s_backend, sizeof s_backend, "%s", backend);
    platform_main_thread_register();
    try {
        std::thread(watchdog_main).detach();
    } catch (...) {
        s_started.store(0);
    }
}

void freeze_heartbeat_set_paused(int paused) { s_paused = paused ? 1 : 0; }

void freeze_heartbeat_fatal_dump(const char*) {
    if (s_fatal_dumped.exchange(1)) return;
    const Snapshot s = read_state();
    s_last_wedge_kind = PSX_WEDGE_FATAL;
    dump_write(s);
}

void freeze_heartbeat_pass_for_test() { pass(); }
