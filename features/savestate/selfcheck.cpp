// The determinism self-check (PSX_RB_SELFCHECK): at intervals it snapshots
// the running machine at a safe point, records a window of frames (each
// frame's pads and state digests), restores the snapshot several times and
// replays the window with the recorded pads, comparing the digests frame
// by frame and part by part. Each window ends in one PASS or FAIL line on
// standard error. Emulation thread only; a restore leaves through the
// scheduler's long jump, so nothing here holds a resource across it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/overlays/overlay_loader.h"
#include "features/savestate/digests.h"
#include "features/savestate/savestate.h"
#include "features/savestate/snapshot.h"
#include "features/mods/mod_runtime.h"
#include "frontend/savestate_hooks.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/idle_skip.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/device_services.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/pad_ext.h"
#include "runtime/gpu/gpu.h"

namespace {
constexpr u32 k_max_span = 120;
constexpr u32 k_ports = 8;
constexpr u32 k_first_window = 900;
constexpr u32 k_arm_frames = 10;
constexpr size_t k_parts_text = 128;
constexpr u16 k_mash_bits[12] = {0x0010, 0x0040, 0x0080, 0x0020, 0x1000, 0x2000,
                                 0x4000, 0x8000, 0x0400, 0x0800, 0x0100, 0x0200};

enum Phase : int { OFF = 0, IDLE = 1, ARMED = 2, RECORDING = 3, LOAD_PENDING = 4, REPLAYING = 5 };

struct Row {
    PsxNetPad pads[k_ports];
    CoreDigestParts core;
    u32 av, aux, cd, spad, dma;
    SioDigestParts sio;
};

struct Reference {
    Row row;
    u32 gpr[32];
    u64 cycles;
    u32 csv, pc;
};

struct Settings {
    u32 interval = 600, span = 32, prime = 1, rate = 75, seed = 0xC0FFEE;
    int fault = 0, mash = 0;
};

Settings s_cfg;
Phase s_phase = OFF;
CPUState* s_cpu;
u32 s_bios, s_entry;
u32 s_boundary, s_next_window = k_first_window, s_deadline, s_window;
u8* s_snap;
size_t s_snap_len;
u32 s_snap_boundary, s_snap_csv, s_snap_frame;
int s_pass, s_warming;
u32 s_passes_left, s_replay;
u32 s_drift, s_drift_idx, s_cold, s_cold_idx, s_warm, s_warm_idx, s_passed, s_failed;
char s_drift_parts[k_parts_text];
u32 s_mash_state, s_mash_hold, s_mash_latched = 0xFFFFFFFFu, s_mash_edges;
u16 s_mash_word = 0xFFFF;
PsxNetPad s_staged[k_ports];
Row s_rows[k_max_span];
Reference s_ref[k_max_span];
Reference s_post_load;
bool s_post_load_valid;
u32 s_post_load_frame;

u32 env_number(const char* name, u32 fallback, bool* given = nullptr) {
    const char* v = std::getenv(name);
    if (given) *given = v && *v;
    if (!v || !*v) return fallback;
    return static_cast<u32>(std::strtoul(v, nullptr, 10));
}

void free_snap() {
    std::free(s_snap);
    s_snap = nullptr;
    s_snap_len = 0;
}

void cancel(const char* reason) {
    std::fprintf(stderr, "corvane: selfcheck win#%u aborted (%s)\n", s_window, reason);
    std::fflush(stderr);
    free_snap();
    overlay_loader_set_load_freeze(0);
    s_warming = 0;
    s_phase = IDLE;
    s_next_window = s_boundary + s_cfg.interval;
}

// The digests of the machine now. The CPU copy carries GTE data register
// 31 as a restore leaves it (computed from register 30), so that a frame
// of the recording and the same frame after a restore digest alike.
void capture_digests(Row* row) {
    CPUState copy = *s_cpu;
    copy.pc = 0;
    copy.gte_data[31] = boot_state_leading_count(copy.gte_data[30]);
    netplay_core_digest_parts(&copy, &row->core);
    row->av = netplay_av_digest();
    row->aux = netplay_aux_digest();
    row->cd = netplay_cdrom_digest();
    row->spad = netplay_spad_digest();
    row->dma = netplay_dma_digest();
    netplay_sio_digest_parts(&row->sio);
}

void apply_rows(const Row& row) {
    for (u32 port = 0; port < k_ports; ++port) {
        if (!row.pads[port].present) continue;
        PsxNetPad pad = row.pads[port];
        if (pad.type > 3) pad.type = 0;
        pad.present = 1;
        psx_pad_apply_to_sio(port, &pad);
    }
}

int diff_parts(const Row& a, const Row& b, char* text) {
    const struct {
        u32 x, y;
        const char* label;
    } parts[] = {{a.core.cpu, b.core.cpu, "cpu"}, {a.core.clk, b.core.clk, "clk"},   {a.core.tim, b.core.tim, "tim"},
                 {a.core.ram, b.core.ram, "ram"}, {a.core.dirty, b.core.dirty, "dirty"}, {a.av, b.av, "av"},
                 {a.aux, b.aux, "aux"},           {a.cd, b.cd, "cd"},                  {a.spad, b.spad, "spad"},
                 {a.dma, b.dma, "dma"},           {a.sio.regs, b.sio.regs, "sioR"},    {a.sio.pads, b.sio.pads, "sioP"},
                 {a.sio.card, b.sio.card, "sioM"}, {a.sio.pace, b.sio.pace, "sioT"}};
    int n = 0;
    for (const auto& p : parts) {
        if (p.x == p.y) continue;
        if (n == 0) text[0] = '\0';
        const size_t used = std::strlen(text);
        std::snprintf(text + used, k_parts_text - used, "%s%s", n ? "," : "", p.label);
        ++n;
    }
    return n;
}

void dump_gpr_diff(const u32* ref, const char* label) {
    char text[512] = "";
    int n = 0;
    for (int r = 0; r < 32 && n < 12; ++r) {
        if (ref[r] == s_cpu->gpr[r]) continue;
        const size_t used = std::strlen(text);
        std::snprintf(text + used, sizeof text - used, "%sr%d=%08x/%08x", n ? " " : "", r, ref[r], s_cpu->gpr[r]);
        ++n;
    }
    std::fprintf(stderr, "corvane: selfcheck %s gpr_diff n=%d %s%s\n", label, n, n ? text : "(none)",
                 n == 12 ? " ..." : "");
    std::fflush(stderr);
}

void report() {
    char drift[320];
    if (s_drift)
        std::snprintf(drift, sizeof drift, "restore-drift %u/%u (first idx=%u parts=%s)", s_drift, s_cfg.span,
                      s_drift_idx, s_drift_parts);
    else
        std::snprintf(drift, sizeof drift, "restore-drift 0/%u", s_cfg.span);
    if (s_warm) {
        ++s_failed;
        std::fprintf(stderr,
                     "corvane: selfcheck win#%u FAIL warm-resim(#2vs#3) mismatched=%u/%u first_idx=%u; "
                     "cold(#1vs#2) mismatched=%u/%u first_idx=%u; %s (pass=%u fail=%u)",
                     s_window, s_warm, s_cfg.span, s_warm_idx, s_cold, s_cfg.span, s_cold_idx, drift, s_passed,
                     s_failed);
    } else {
        ++s_passed;
        std::fprintf(stderr,
                     "corvane: selfcheck win#%u PASS warm-resim(#2vs#3) %u/%u; cold(#1vs#2) mismatched=%u/%u; %s "
                     "(pass=%u fail=%u)",
                     s_window, s_cfg.span, s_cfg.span, s_cold, s_cfg.span, drift, s_passed, s_failed);
    }
    if (s_cfg.mash) std::fprintf(stderr, " mash_edges=%u", s_mash_edges);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    overlay_loader_set_load_freeze(0);
}

void keep_reference(Reference* ref, const Row& row) {
    ref->row = row;
    std::memcpy(ref->gpr, s_cpu->gpr, sizeof ref->gpr);
    ref->cycles = psx_cycle_count;
    ref->csv = interrupts_get_cycles_since_vblank();
    ref->pc = s_cpu->pc;
}

void next_load() {
    s_phase = LOAD_PENDING;
    s_deadline = s_boundary + k_arm_frames;
}

// One frame of a replay (state 5).
void replay_frame() {
    const u32 i = s_replay;
    apply_rows(s_rows[i]);
    Row d{};
    capture_digests(&d);
    char parts[k_parts_text] = "";
    if (s_warming) {
        if (++s_replay < s_cfg.span) return;
        if (s_passes_left) --s_passes_left;
        if (s_passes_left > 0) {
            std::fprintf(stderr, "corvane: selfcheck win#%u ambient-prime pass done (%u left)\n", s_window,
                         s_passes_left);
        } else {
            std::fprintf(stderr, "corvane: selfcheck win#%u ambient-prime done — starting counted resims\n", s_window);
            s_warming = 0;
            s_pass = 0;
        }
        std::fflush(stderr);
        next_load();
        return;
    }
    if (s_pass == 1) {
        std::memcpy(d.pads, s_rows[i].pads, sizeof d.pads);
        keep_reference(&s_ref[i], d);
        if (diff_parts(s_rows[i], d, parts) && s_drift++ == 0) {
            s_drift_idx = i;
            std::snprintf(s_drift_parts, sizeof s_drift_parts, "%s", parts);
        }
    } else if (s_pass == 2) {
        if (diff_parts(s_ref[i].row, d, parts) && s_cold++ == 0) {
            s_cold_idx = i;
            std::fprintf(stderr, "corvane: selfcheck win#%u COLD idx=%u parts=%s raw_pc=%08x/%08x\n", s_window, i, parts,
                         s_ref[i].pc, s_cpu->pc);
            char label[64];
            std::snprintf(label, sizeof label, "win#%u cold idx=%u", s_window, i);
            dump_gpr_diff(s_ref[i].gpr, label);
            interrupts_log_last_vblank_irqctx(label);
            std::fflush(stderr);
        }
        keep_reference(&s_ref[i], d);
    } else {
        const Reference& r = s_ref[i];
        if (diff_parts(r.row, d, parts)) {
            const u64 now = psx_cycle_count;
            std::fprintf(stderr,
                         "corvane: selfcheck win#%u DIVERGE idx=%u parts=%s core=%08x/%08x ram=%08x/%08x cpu=%08x/%08x "
                         "clk=%08x/%08x av=%08x/%08x cd=%08x/%08x sioT=%08x/%08x cyc=%llu/%llu d_cyc=%lld csv=%u/%u "
                         "host_f=%llu raw_pc=%08x/%08x\n",
                         s_window, i, parts, r.row.core.core, d.core.core, r.row.core.ram, d.core.ram, r.row.core.cpu,
                         d.core.cpu, r.row.core.clk, d.core.clk, r.row.av, d.av, r.row.cd, d.cd, r.row.sio.pace,
                         d.sio.pace, static_cast<unsigned long long>(r.cycles), static_cast<unsigned long long>(now),
                         static_cast<long long>(now - r.cycles), r.csv, interrupts_get_cycles_since_vblank(),
                         static_cast<unsigned long long>(s_frame_count), r.pc, s_cpu->pc);
            std::fflush(stderr);
            if (s_warm++ == 0) {
                s_warm_idx = i;
                char label[64];
                std::snprintf(label, sizeof label, "win#%u idx=%u", s_window, i);
                dump_gpr_diff(r.gpr, label);
                interrupts_log_last_vblank_irqctx(label);
            }
        }
    }
    if (++s_replay < s_cfg.span) return;
    if (s_pass == 1 && s_cfg.fault) {
        s_ref[s_cfg.span / 2].row.core.ram ^= 1u;
        std::fprintf(stderr, "corvane: selfcheck win#%u fault injected idx=%u\n", s_window, s_cfg.span / 2);
        std::fflush(stderr);
    }
    if (s_pass == 3) {
        report();
        free_snap();
        s_phase = IDLE;
        s_next_window = s_boundary + s_cfg.interval;
        return;
    }
    next_load();
}

bool acceptable(u32 c) {
    if ((c & 3u) || !psx_is_dispatchable(c) || c == 0xBFC00180u || c == 0x80000000u || c == 0x80000080u) return false;
    if ((c >> 20) == 0xBFCu) return true;
    const u32 phys = c & 0x1FFFFFFCu;
    return phys >= 0x1000u && phys < g_psx_ram_size;
}

// Restores the window's snapshot and restarts guest execution at its PC.
[[noreturn]] void restart(const char* tag);

void do_load(const char* tag) {
    if (!s_cpu) return cancel("load with null cpu");
    if (!s_snap || s_snap_len == 0) return cancel("no snap blob");
    KernelBlessStats kb{};
    psx_kernel_bless_stats(&kb);
    std::fprintf(stderr,
                 "corvane: selfcheck win#%u load ambient pre pass=%d via=%s dirty_resume=%08x irq_resume=%08x "
                 "irq_chk_pc=%08x irq_chk_cyc=%llu tot_chk=%llu fast_m=%u code_gen=%u stores=%llu irqctx=%llu "
                 "ls_sup=%d ls_mode=%d idle_skip=%d ovl=%d txt_div=%u kb_clean=%llu kb_mism=%llu\n",
                 s_window, s_warming ? 0 : s_pass + 1, tag, g_dirty_safe_resume_pc, psx_compiled_irq_resume_pc(),
                 psx_last_irq_check_pc(), static_cast<unsigned long long>(psx_last_irq_check_cycle()),
                 static_cast<unsigned long long>(psx_interrupt_total_checks()), psx_interrupt_fast_maintenance(),
                 g_dirty_ram_code_gen, static_cast<unsigned long long>(g_guest_store_count),
                 static_cast<unsigned long long>(g_irqctx_seq), g_ls_suppress_record, g_ls_mode, g_idle_skip_enabled,
                 overlay_loader_registered_count(), dirty_ram_text_diverged_pages(),
                 static_cast<unsigned long long>(kb.verified), static_cast<unsigned long long>(kb.differing));
    std::fflush(stderr);
    if (!boot_state_load_buffer(s_snap, s_snap_len, s_bios, s_entry, s_cpu)) return cancel("snap load failed");
    restart(tag);
}

void restart(const char* tag) {
    psx_cycles_resync_after_restore(s_cpu);
    interrupts_resync_after_restore();
    interrupts_set_cycles_since_vblank(s_snap_csv);
    s_frame_count = s_snap_frame;
    overlay_loader_clear_lazy_miss();
    spu_cd_audio_reset();
    psx_frontend_on_rb_snap_loaded();
    gpu_vblank_release_present_flush_guard();
    gpu_vblank_clear_deferred_present();
    s_replay = 0;
    const u32 pc = s_cpu->pc;
    if (s_warming) {
        s_phase = REPLAYING;
        std::fprintf(stderr, "corvane: selfcheck win#%u ambient-prime begin pc=0x%08x span=%u via=%s\n", s_window, pc,
                     s_cfg.span, tag);
    } else {
        if (s_pass == 0) {
            s_drift = s_drift_idx = s_cold = s_cold_idx = s_warm = s_warm_idx = 0;
            s_drift_parts[0] = '\0';
            s_post_load_valid = false;
        }
        ++s_pass;
        s_phase = REPLAYING;
        Row p{};
        capture_digests(&p);
        if (s_pass == 1) {
            keep_reference(&s_post_load, p);
            s_post_load_frame = s_frame_count;
            s_post_load_valid = true;
            std::fprintf(stderr,
                         "corvane: selfcheck win#%u replay#1 begin pc=0x%08x span=%u post_load core=%08x ram=%08x "
                         "cpu=%08x clk=%08x cyc=%llu host_f=%llu ovl=%d freeze=%d\n",
                         s_window, pc, s_cfg.span, p.core.core, p.core.ram, p.core.cpu, p.core.clk,
                         static_cast<unsigned long long>(psx_cycle_count), static_cast<unsigned long long>(s_frame_count),
                         overlay_loader_registered_count(), overlay_loader_load_frozen());
        } else if (s_post_load_valid) {
            char parts[k_parts_text] = "";
            const int n = diff_parts(s_post_load.row, p, parts);
            const Reference& r = s_post_load;
            std::fprintf(stderr,
                         "corvane: selfcheck win#%u replay#%d begin pc=0x%08x span=%u post_load %s parts=%s "
                         "core=%08x/%08x ram=%08x/%08x cpu=%08x/%08x clk=%08x/%08x cyc=%llu/%llu host_f=%llu/%llu "
                         "ovl=%d freeze=%d\n",
                         s_window, s_pass, pc, s_cfg.span, n ? "MISMATCH" : "MATCH", n ? parts : "-", r.row.core.core,
                         p.core.core, r.row.core.ram, p.core.ram, r.row.core.cpu, p.core.cpu, r.row.core.clk,
                         p.core.clk, static_cast<unsigned long long>(r.cycles),
                         static_cast<unsigned long long>(psx_cycle_count),
                         static_cast<unsigned long long>(s_post_load_frame),
                         static_cast<unsigned long long>(s_frame_count), overlay_loader_registered_count(),
                         overlay_loader_load_frozen());
            char label[48];
            if (n) {
                std::snprintf(label, sizeof label, "win#%u post_load", s_window);
                dump_gpr_diff(r.gpr, label);
            } else if (std::memcmp(r.gpr, s_cpu->gpr, sizeof r.gpr) != 0) {
                std::snprintf(label, sizeof label, "win#%u post_load_gpr", s_window);
                dump_gpr_diff(r.gpr, label);
            }
            if (pc != r.pc)
                std::fprintf(stderr, "corvane: selfcheck win#%u post_load PC 0x%08x vs 0x%08x\n", s_window, r.pc, pc);
        }
    }
    std::fflush(stderr);
    psx_scheduler_resume_at(pc);
}

u32 xorshift(u32 x) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x ? x : 0xA5A5A5A5u;
}
}  // namespace

void psx_selfcheck_init(CPUState* cpu, u32 bios_checksum, u32 entry_pc) {
    const char* on = std::getenv("PSX_RB_SELFCHECK");
    if (!on || !*on || on[0] == '0') return;
    if (!psx_hle_scheduler_enabled()) {
        std::printf("corvane: selfcheck disabled — requires the HLE scheduler (rewind longjmp)\n");
        return;
    }
    s_cpu = cpu;
    s_bios = bios_checksum;
    s_entry = entry_pc;
    Settings c;
    const u32 interval = env_number("PSX_RB_SELFCHECK_INTERVAL", c.interval);
    c.interval = interval <= 120 ? 120 : (interval > 1000000 ? 1000000 : interval);
    const u32 span = env_number("PSX_RB_SELFCHECK_SPAN", c.span);
    c.span = span <= 4 ? 4 : (span > k_max_span ? k_max_span : span);
    c.fault = env_number("PSX_RB_SELFCHECK_FAULT", 0) != 0;
    const u32 prime = env_number("PSX_RB_SELFCHECK_PRIME", c.prime);
    c.prime = prime > 4 ? 4 : prime;
    c.mash = env_number("PSX_RB_SELFCHECK_MASH", 0) != 0;
    const u32 rate = env_number("PSX_RB_SELFCHECK_MASH_RATE", c.rate);
    c.rate = rate == 0 ? 1 : (rate > 100 ? 100 : rate);
    const u32 seed = env_number("PSX_RB_SELFCHECK_MASH_SEED", c.seed);
    c.seed = seed == 0 ? 1 : seed;
    s_cfg = c;
    s_mash_state = c.seed;
    s_mash_word = 0xFFFF;
    s_mash_hold = 0;
    s_mash_latched = 0xFFFFFFFFu;
    s_mash_edges = 0;
    s_phase = IDLE;
    s_next_window = k_first_window;
    if (g_idle_skip_enabled) {
        g_idle_skip_enabled = 0;
        std::printf("corvane: selfcheck — idle_skip forced off\n");
    }
    std::printf("corvane: selfcheck enabled interval=%u span=%u fault=%d prime=%u mash=%d rate=%u seed=%u\n",
                c.interval, c.span, c.fault, c.prime, c.mash, c.rate, c.seed);
    std::fflush(stdout);
}

int psx_selfcheck_enabled() { return s_phase != OFF; }
int psx_selfcheck_defer_present() { return s_phase >= ARMED; }
int psx_selfcheck_resim_active() { return s_phase >= RECORDING; }
int psx_selfcheck_input_locked() { return s_phase >= RECORDING; }
int psx_selfcheck_replay_input() { return s_phase >= LOAD_PENDING; }

void psx_selfcheck_note_pad(unsigned port, int buttons, uint8_t a0, uint8_t a1, uint8_t a2, uint8_t a3, int type) {
    if ((s_phase != ARMED && s_phase != RECORDING) || port >= k_ports) return;
    s_staged[port] = PsxNetPad{static_cast<u16>(buttons), a0, a1, a2, a3, static_cast<u8>(type), 1};
}

int psx_selfcheck_mash_override(uint16_t* word) {
    if (!s_cfg.mash || s_phase == OFF || s_phase == LOAD_PENDING || s_phase == REPLAYING || !word) return 0;
    if (s_boundary == s_mash_latched) {
        *word = s_mash_word;
        return 1;
    }
    s_mash_latched = s_boundary;
    if (s_mash_hold > 0) {
        --s_mash_hold;
        *word = s_mash_word;
        return 1;
    }
    const u16 before = s_mash_word;
    const u32 r1 = xorshift(s_mash_state);
    if (r1 % 100 < s_cfg.rate) {
        const u32 r2 = xorshift(r1), k = r2 % 3;
        u32 r = xorshift(r2);
        u16 bits = k_mash_bits[r % 12];
        for (u32 extra = 0; extra < k; ++extra) {
            r = xorshift(r);
            bits |= k_mash_bits[r % 12];
        }
        const u32 rs = xorshift(r);
        if (rs % 100 < 8) bits |= 0x0008;
        s_mash_word = static_cast<u16>(~bits);
        const u32 rh = xorshift(rs);
        s_mash_state = rh;
        s_mash_hold = rh % 3 + 1;
    } else {
        const u32 r2 = xorshift(r1);
        s_mash_word = 0xFFFF;
        s_mash_state = r2;
        s_mash_hold = r2 % 3;
    }
    if (s_mash_word != before) ++s_mash_edges;
    *word = s_mash_word;
    return 1;
}

void psx_selfcheck_finish_frame(int hold) {
    if (s_phase == OFF) return;
    if (psx_netplay_active()) {
        std::fprintf(stderr, "corvane: selfcheck off (netplay active)\n");
        std::fflush(stderr);
        free_snap();
        overlay_loader_set_load_freeze(0);
        s_phase = OFF;
        return;
    }
    if (s_phase == REPLAYING) psx_scheduler_top_level_resume_clear();
    const u32 b = ++s_boundary;
    switch (s_phase) {
    case IDLE:
        if (!hold && b >= s_next_window && fntrace_is_game_started() && !gpu_display_is_depth24() &&
            !savestate_pending()) {
            ++s_window;
            std::memset(s_staged, 0, sizeof s_staged);
            overlay_loader_set_load_freeze(1);
            s_phase = ARMED;
            s_deadline = b + k_arm_frames;
        }
        break;
    case ARMED:
        std::memset(s_staged, 0, sizeof s_staged);
        if (b > s_deadline) cancel("no BB-edge save opportunity");
        break;
    case RECORDING: {
        if (savestate_pending()) {
            cancel("user savestate during record");
            break;
        }
        const u32 i = b - 1 - s_snap_boundary;
        if (i < s_cfg.span) {
            std::memcpy(s_rows[i].pads, s_staged, sizeof s_staged);
            capture_digests(&s_rows[i]);
        }
        std::memset(s_staged, 0, sizeof s_staged);
        if (b - s_snap_boundary >= s_cfg.span) {
            s_pass = 0;
            s_passes_left = s_cfg.prime;
            s_warming = s_cfg.prime != 0;
            next_load();
        }
        break;
    }
    case LOAD_PENDING:
        if (b > s_deadline) cancel("no BB-edge load opportunity");
        break;
    case REPLAYING:
        if (savestate_pending()) {
            cancel("user savestate during replay");
            break;
        }
        replay_frame();
        break;
    default: break;
    }
}

void psx_selfcheck_poll(CPUState* cpu, u32 pc) {
    if (!cpu || s_phase != ARMED || psx_netplay_active()) return;
    // Interpreted code publishes the PC it resumes at for the duration of
    // its interrupt check; the check's own PC may be left from an earlier
    // check, and a snapshot resuming there would not be the machine it
    // holds. So the published resume PC comes first.
    const u32 published = psx_irq_resume_context_snapshot_site() ? psx_irq_resume_context_snapshot_pc() : 0u;
    const u32 candidates[] = {published, pc, psx_last_irq_check_pc(), psx_compiled_irq_resume_pc(), cpu->gpr[31],
                              cpu->pc};
    u32 chosen = 0;
    for (u32 c : candidates)
        if (acceptable(c)) {
            chosen = c;
            break;
        }
    if (!chosen) return;
    CPUState copy = *cpu;
    copy.pc = chosen;
    free_snap();
    if (!boot_state_save_buffer_raw(&copy, s_bios, s_entry, &s_snap, &s_snap_len)) return cancel("snap save failed");
    s_snap_boundary = s_boundary;
    s_snap_csv = interrupts_get_cycles_since_vblank();
    s_snap_frame = s_frame_count;
    s_phase = RECORDING;
    std::fprintf(stderr, "corvane: selfcheck win#%u snap boundary=%u pc=0x%08x bytes=%zu span=%u csv=%u host_f=%llu%s\n",
                 s_window, s_snap_boundary, chosen, s_snap_len, s_cfg.span, s_snap_csv,
                 static_cast<unsigned long long>(s_frame_count), chosen != pc ? " (picked)" : "");
    std::fflush(stderr);
}

void psx_selfcheck_flush_load() {
    if (s_phase == LOAD_PENDING && !psx_netplay_active()) do_load("present");
}
