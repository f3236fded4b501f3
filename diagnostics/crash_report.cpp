// The fatal halt, the crash report and the process handlers that write it.
// Everything is built in static buffers and written with open/write, so the
// signal handlers that call in here allocate nothing.
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/diag_services.h"
#include "diagnostics/diag_text.h"
#include "diagnostics/fatal.h"
#include "diagnostics/freeze_watchdog.h"
#include "features/overlays/overlay_loader.h"
#include "platform/clock.h"
#include "platform/crash_signals.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/memory.h"
#include "runtime/core/segment_miss.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler_services.h"

const char* volatile g_psx_fatal_reason = nullptr;

// Whether the netplay layer is re-simulating (it then blocks overlay loads).
int psx_netplay_is_resimulating();

namespace {

// One word of the native stack. The scan walks the whole stack above the
// report, through other frames' locals and red zones, so the load must not
// be instrumented by the address sanitizer.
__attribute__((no_sanitize("address"))) std::uintptr_t read_stack_word(std::uintptr_t slot) {
    return *reinterpret_cast<const volatile std::uintptr_t*>(slot);
}


constexpr const char* k_report_name = "psx_last_run_report.json";
constexpr std::size_t k_report_size = 8u << 20;
char s_report[k_report_size];
char s_scratch_sites[8192];
char s_scratch_xprobe[1u << 20];
char s_scratch_ce[49152];
char s_abort_reason[64];
const char* volatile s_exit_origin = "unknown";
std::atomic<int> s_fatal_once{0};
std::atomic<int> s_fatal_in_progress{0};
PsxFatalTestHook s_test_hook = nullptr;
void* s_test_user = nullptr;
char s_last_reason[512];
const char k_build[] = "unknown (" __DATE__ " " __TIME__ ")";

void append_hex_bytes(DiagText* t, const u8* p, int n) {
    static const char k_hex[] = "0123456789abcdef";
    for (int i = 0; i < n && t->len + 3 < t->cap; ++i) {
        t->buf[t->len++] = k_hex[p[i] >> 4];
        t->buf[t->len++] = k_hex[p[i] & 15];
    }
    if (t->len < t->cap) t->buf[t->len] = '\0';
}

void append_ram_peek(DiagText* t, const char* name, u32 addr, u32 len, bool comma) {
    diag_appendf(t, "%s\"%s\":", comma ? "," : "", name);
    diag_append_peek_object(t, addr, len);
}

void report_head(DiagText* t, const char* reason) {
    char esc_reason[400];
    diag_escape(esc_reason, sizeof esc_reason, (reason && *reason) ? reason : "(unknown)", 383, true);
    char stamp[32];
    diag_utc_timestamp(stamp, sizeof stamp);
    const char* ureason = g_dirty_ram_last_unsupported_reason ? g_dirty_ram_last_unsupported_reason : "(none)";
    char esc_ureason[128];
    diag_escape(esc_ureason, sizeof esc_ureason, ureason, 120, true);
    diag_appendf(t,
                 "{\n  \"reason\": \"%s\",\n  \"exit_origin\": \"%s\",\n  \"autocompile_degraded\": %d,\n"
                 "  \"autocompile_degraded_reason\": \"%s\",\n  \"build\": \"%s\",\n  \"timestamp\": \"%s\",\n"
                 "  \"frame\": %llu,\n  \"dispatch_depth\": %d,\n  \"last_func_addr\": \"0x%08X\",\n"
                 "  \"last_store_pc\": \"0x%08X\",\n  \"interp_unsupported\": {\n    \"midblock_count\": %llu,\n"
                 "    \"pc\": \"0x%08X\",\n    \"insn\": \"0x%08X\",\n    \"reason\": \"%s\",\n"
                 "    \"block_entry\": \"0x%08X\",\n    \"entry_ra\": \"0x%08X\",\n    \"entry_sp\": \"0x%08X\",\n"
                 "    \"insns_into_block\": %u\n  },\n",
                 esc_reason, s_exit_origin, 0, "", k_build, stamp, static_cast<unsigned long long>(s_frame_count),
                 g_psx_dispatch_depth, g_debug_current_func_addr, g_debug_last_store_pc,
                 static_cast<unsigned long long>(g_dirty_ram_unsupported_midblock), g_dirty_ram_last_unsupported_pc,
                 g_dirty_ram_last_unsupported_insn, esc_ureason, g_dirty_ram_last_unsupported_entry,
                 g_dirty_ram_last_unsupported_entry_ra, g_dirty_ram_last_unsupported_entry_sp,
                 g_dirty_ram_last_unsupported_insns);
}

// The stack mapping around sp, from the maps snapshot (no allocation: this
// runs inside fault handlers).
void stack_bounds(std::uintptr_t sp, unsigned long long* base, unsigned long long* limit) {
    std::uintptr_t lo = 0, hi = 0;
    *base = *limit = 0;
    if (platform_mapping_bounds(sp, &lo, &hi)) {
        *limit = lo;
        *base = hi;
    }
}

void report_fault(DiagText* t, const PlatformFault* f) {
    unsigned long long base = 0, limit = 0;
    stack_bounds(f->rsp, &base, &limit);
    const bool segv = f->signo == 11 || f->signo == 7;
    diag_appendf(t,
                 "  \"seh\": {\n    \"code\": \"0x%08lX\",\n    \"address\": \"%p\",\n    \"access\": \"%s\",\n"
                 "    \"fault_addr\": \"0x%llX\",\n    \"rip\": \"0x%llX\",\n    \"rsp\": \"0x%llX\",\n"
                 "    \"stack_base\": \"0x%llX\",\n    \"stack_limit\": \"0x%llX\",\n",
                 static_cast<unsigned long>(f->signo), reinterpret_cast<void*>(f->rip), segv ? f->access : "?",
                 segv ? static_cast<unsigned long long>(f->fault_addr) : 0ull,
                 static_cast<unsigned long long>(f->rip), static_cast<unsigned long long>(f->rsp), base, limit);
    diag_appendf(t,
                 "    \"thread_id\": %lu,\n    \"registers\": {\"rax\":\"0x%llX\",\"rcx\":\"0x%llX\",\"rdx\":\"0x%llX\","
                 "\"r8\":\"0x%llX\",\"r9\":\"0x%llX\"},\n",
                 static_cast<unsigned long>(syscall(SYS_gettid)), static_cast<unsigned long long>(f->rax),
                 static_cast<unsigned long long>(f->rcx), static_cast<unsigned long long>(f->rdx),
                 static_cast<unsigned long long>(f->r8), static_cast<unsigned long long>(f->r9));
    std::uintptr_t mod_base = 0;
    const char* mod_path = "?";
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(f->rip), &info) && info.dli_fname) {
        mod_base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
        mod_path = info.dli_fname;
    } else if (!platform_exec_mapping(f->rip, &mod_base, &mod_path)) {
        mod_base = 0;
        mod_path = "?";
    }
    diag_appendf(t, "    \"module\": \"");
    diag_append_escaped(t, mod_path, 519, true);
    diag_appendf(t, "\",\n    \"module_base\": \"%p\",\n    \"module_offset\": \"0x%llX\",\n    \"stack_scan\": [",
                 reinterpret_cast<void*>(mod_base), static_cast<unsigned long long>(f->rip - mod_base));
    int found = 0;
    std::uintptr_t slot = f->rsp & ~static_cast<std::uintptr_t>(7);
    for (int i = 0; i < 512 && found < 24; ++i, slot += 8) {
        if (!platform_readable(slot, 8)) break;
        const std::uintptr_t v = read_stack_word(slot);
        if (v < 0x10000) continue;
        std::uintptr_t start = 0;
        const char* path = nullptr;
        if (!platform_exec_mapping(v, &start, &path)) continue;
        Dl_info di{};
        std::uintptr_t mbase = start;
        if (dladdr(reinterpret_cast<void*>(v), &di) && di.dli_fbase) mbase = reinterpret_cast<std::uintptr_t>(di.dli_fbase);
        const char* slash = std::strrchr(path, '/');
        diag_appendf(t, "%s\n      {\"module\": \"", found ? "," : "");
        diag_append_escaped(t, slash ? slash + 1 : path, 519, true);
        diag_appendf(t, "\", \"offset\": \"0x%llX\"}", static_cast<unsigned long long>(v - mbase));
        ++found;
    }
    diag_appendf(t, "\n    ]\n  },\n");
}

void report_cpu_and_peeks(DiagText* t) {
    const CPUState* cpu = debug_cpu_ptr;
    if (cpu) {
        const u32 sr = cpu->cop0[PSX_COP0_SR];
        diag_appendf(t,
                     "  \"cpu\": {\n    \"pc\": \"0x%08X\",\n    \"hi\": \"0x%08X\",\n    \"lo\": \"0x%08X\",\n"
                     "    \"sr\": \"0x%08X\",\n    \"cause\": \"0x%08X\",\n    \"epc\": \"0x%08X\",\n    \"iec\": %u,\n"
                     "    \"im2\": %u,\n    \"gpr\": [",
                     cpu->pc, cpu->hi, cpu->lo, sr, cpu->cop0[PSX_COP0_CAUSE], cpu->cop0[PSX_COP0_EPC], sr & 1u,
                     (sr >> 10) & 1u);
        for (int i = 0; i < 32; ++i) diag_appendf(t, "%s\"0x%08X\"", i ? "," : "", cpu->gpr[i]);
        diag_appendf(t, "]\n  },\n");
    } else {
        diag_appendf(t, "  \"cpu\": null,\n");
    }
    const u32 ra = cpu ? cpu->gpr[PSX_REG_RA] : 0;
    const u32 s0 = cpu ? cpu->gpr[PSX_REG_S0] : 0;
    const u32 r = ra & ~3u, s = s0 & ~3u;
    diag_appendf(t, "  \"ram_peeks\": {");
    append_ram_peek(t, "ra", cpu ? (ra < 32 ? r : r - 32) : 0, 64, false);
    append_ram_peek(t, "s0", cpu ? (s0 < 16 ? s : s - 16) : 0, 48, true);
    const u32 jal = cpu ? diag_jal_target(ra) : 0;
    if (jal) append_ram_peek(t, "jal_target", jal, 64, true);
    else diag_appendf(t, ",\"jal_target\":{\"addr\":\"0x00000000\",\"len\":0,\"hex\":\"\"}");
    append_ram_peek(t, "overlay_80165000", 0x80165000u, 64, true);
    const u8* sp = memory_get_scratchpad_ptr();
    diag_appendf(t, ",\"scratchpad\":{\"addr\":\"0x1F800000\",\"len\":%d,\"hex\":\"", sp ? 1024 : 0);
    if (sp) append_hex_bytes(t, sp, 1024);
    diag_appendf(t, "\"}},\n");
}

void report_profiles(DiagText* t) {
    // The overlay loader: its in-progress function, the load switches, its
    // status and counters.
    const int frozen = overlay_loader_load_frozen();
    const int resimulating = psx_netplay_is_resimulating();
    int active = 0, valid = 0, regions_checked = 0, file_found = 0;
    u32 last_crc = 0;
    overlay_loader_get_status(&active, &valid, &regions_checked, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, &last_crc,
                              &file_found);
    u32 loads = 0, invalidations = 0, revalidations = 0;
    u64 native = 0, interp = 0, stale_blocked = 0;
    overlay_loader_get_counters(&loads, &invalidations, nullptr, &native, &interp, &stale_blocked, nullptr, nullptr,
                                nullptr, nullptr, &revalidations);
    diag_appendf(t,
                 "  \"overlay_loader\": {\n    \"inprogress\": \"0x%08X\",\n    \"load_freeze\": %d,\n"
                 "    \"resimulating\": %d,\n    \"loads_allowed\": %d,\n    \"active\": %d,\n    \"valid_count\": %d,\n"
                 "    \"registered\": %d,\n    \"regions_checked\": %d,\n    \"last_crc\": \"0x%08X\",\n"
                 "    \"last_file_found\": %d,\n    \"loads\": %u,\n    \"invalidations\": %u,\n"
                 "    \"revalidations\": %u,\n    \"stale_blocked\": %llu,\n    \"disp_native\": %llu,\n"
                 "    \"disp_interp\": %llu\n  },\n",
                 overlay_loader_get_inprogress(), frozen, resimulating, !frozen && !resimulating ? 1 : 0, active,
                 valid, overlay_loader_registered_count(), regions_checked, last_crc, file_found, loads, invalidations,
                 revalidations, static_cast<unsigned long long>(stale_blocked), static_cast<unsigned long long>(native),
                 static_cast<unsigned long long>(interp));
    diag_appendf(t, "  \"recursion_func\": \"0x%08X\",\n  \"recent_fn\": {\n    \"total\": %u,\n    \"count\": %d,\n"
                    "    \"addrs\": []\n  },\n",
                 0u, 0u, 0);
    if (dirty_ram_re954_json(s_scratch_sites, sizeof s_scratch_sites) > 0) diag_appendf(t, "%s", s_scratch_sites);
    if (dirty_ram_xprobe_json(s_scratch_xprobe, sizeof s_scratch_xprobe) > 0)
        diag_appendf(t, "  \"xprobe\": %s,\n", s_scratch_xprobe);
    ce_profile_json(s_scratch_ce, sizeof s_scratch_ce);
    diag_appendf(t, "  \"ce_profile\": %s,\n", s_scratch_ce);
}

void report_native_stack(DiagText* t, const PlatformFault* f) {
    Dl_info self{};
    std::uintptr_t image = 0;
    if (dladdr(reinterpret_cast<void*>(&report_native_stack), &self) && self.dli_fbase)
        image = reinterpret_cast<std::uintptr_t>(self.dli_fbase);
    std::uintptr_t text_lo = 0, text_hi = 0;
    {
        std::uintptr_t start = 0;
        const char* path = nullptr;
        if (platform_exec_mapping(reinterpret_cast<std::uintptr_t>(&report_native_stack), &start, &path)) {
            text_lo = start;
            // The mapping's end: probe upward page by page.
            std::uintptr_t end = start;
            std::uintptr_t s2 = 0;
            const char* p2 = nullptr;
            while (platform_exec_mapping(end, &s2, &p2) && s2 == start) end += 4096;
            text_hi = end;
        }
    }
    diag_appendf(t, "  \"native_stack\": {\n    \"module_base\": \"0x%llX\",\n    \"text_lo_rva\": \"0x%llX\",\n"
                    "    \"text_hi_rva\": \"0x%llX\",\n    \"frames\": [",
                 static_cast<unsigned long long>(image), static_cast<unsigned long long>(text_lo ? text_lo - image : 0),
                 static_cast<unsigned long long>(text_hi ? text_hi - image : 0));
    int total = 0, runs = 0, hist_n = 0;
    u32 hist_rva[24];
    u32 hist_cnt[24];
    if (text_lo && text_hi > text_lo + 8) {
        unsigned long long base = 0, limit = 0;
        std::uintptr_t slot = f ? f->rsp : reinterpret_cast<std::uintptr_t>(&base);
        slot &= ~static_cast<std::uintptr_t>(7);
        stack_bounds(slot, &base, &limit);
        u32 run_rva = 0;
        int run_n = 0;
        auto flush = [&]() {
            if (run_n && runs < 256) {
                diag_appendf(t, "%s{\"rva\":\"0x%X\",\"n\":%d}", runs ? "," : "", run_rva, run_n);
                ++runs;
            }
        };
        while (base != 0 && slot + 8 <= base && total < 300000) {
            const std::uintptr_t v = read_stack_word(slot);
            slot += 8;
            if (v < text_lo + 7 || v >= text_hi) continue;
            const u8* b = reinterpret_cast<const u8*>(v);
            const bool call = b[-5] == 0xE8 || (b[-6] == 0xFF && b[-5] == 0x15) ||
                              (b[-3] == 0xFF && ((b[-2] & 0xF8) == 0x10 || (b[-2] & 0xF8) == 0xD0)) ||
                              (b[-4] == 0xFF && (b[-3] & 0xF8) == 0x50);
            if (!call) continue;
            ++total;
            const u32 rva = static_cast<u32>(v - image);
            if (run_n && rva == run_rva) {
                ++run_n;
            } else {
                flush();
                run_rva = rva;
                run_n = 1;
            }
            int h = 0;
            while (h < hist_n && hist_rva[h] != rva) ++h;
            if (h < hist_n) ++hist_cnt[h];
            else if (hist_n < 24) {
                hist_rva[hist_n] = rva;
                hist_cnt[hist_n++] = 1;
            }
        }
        flush();
    }
    diag_appendf(t, "],\n    \"total_frames\": %d,\n    \"runs_emitted\": %d,\n    \"histogram\": [", total, runs);
    for (int h = 0; h < hist_n; ++h) diag_appendf(t, "%s{\"rva\":\"0x%X\",\"n\":%u}", h ? "," : "", hist_rva[h], hist_cnt[h]);
    diag_appendf(t, "]\n  },\n");
}

void report_tails(DiagText* t) {
    diag_appendf(t, "  \"dispatch_tail\": {\n    \"total\": %llu,\n    \"count\": %d,\n    \"addrs\": [",
                 static_cast<unsigned long long>(crash_trace_dispatch_seq_get()), 0);
    diag_appendf(t, "]\n  },\n");
    const u64 total = crash_trace_unknown_seq_get();
    const int count = total < 50 ? static_cast<int>(total) : 50;
    diag_appendf(t, "  \"unknown_dispatch_tail\": {\n    \"total\": %llu,\n    \"count\": %d,\n    \"entries\": [",
                 static_cast<unsigned long long>(total), count);
    for (int i = 0; i < count; ++i) {
        UnknownDispatchRecord r{};
        crash_trace_unknown_get(&r, total - static_cast<u64>(count) + static_cast<u64>(i));
        diag_appendf(t,
                     "%s{\"seq\":%llu,\"addr\":\"0x%08X\",\"phys\":\"0x%08X\",\"ra\":\"0x%08X\",\"a0\":\"0x%08X\","
                     "\"a1\":\"0x%08X\",\"frame\":%u}",
                     i ? "," : "", static_cast<unsigned long long>(r.seq), r.addr, r.phys, r.ra, r.a0, r.a1, r.frame);
    }
    diag_appendf(t, "]\n  },\n");
    diag_appendf(t, "  \"segment_misses\": {\n    \"total\": %llu,\n    \"unique\": %u,\n    \"top\": [",
                 static_cast<unsigned long long>(psx_segment_miss_total()), psx_segment_miss_unique());
    {
        constexpr u32 k_top = 8;
        u32 addrs[k_top], homes[k_top], kinds[k_top];
        u64 counts[k_top];
        const u32 n = psx_segment_miss_summary(addrs, homes, counts, kinds, k_top);
        for (u32 i = 0; i < n; ++i)
            diag_appendf(t, "%s{\"addr\":\"0x%08X\",\"home\":\"0x%08X\",\"count\":%llu,\"kind\":\"%s\"}", i ? "," : "",
                         addrs[i], homes[i], static_cast<unsigned long long>(counts[i]),
                         psx_segment_miss_kind_name(static_cast<int>(kinds[i])));
    }
    diag_appendf(t, "]\n  },\n");
    diag_appendf(t, "  \"dirty_block_tail\": {\n    \"total\": %llu,\n    \"count\": %d,\n    \"entries\": [", 0ull, 0);
    diag_appendf(t, "]\n  }\n}\n");
}

void on_fault(const PlatformFault* f) {
    psx_crash_trace_dump("seh", f);
    if (!g_psx_fatal_reason) g_psx_fatal_reason = "seh";
    freeze_heartbeat_fatal_dump("seh");
}

void on_abort(int signo) {
    std::snprintf(s_abort_reason, sizeof s_abort_reason, "signal_%d", signo);
    psx_crash_trace_dump(s_abort_reason, nullptr);
    if (!g_psx_fatal_reason) g_psx_fatal_reason = s_abort_reason;
    freeze_heartbeat_fatal_dump(s_abort_reason);
}

void on_soft_exit(int signo) {
    s_exit_origin = signo == 2 ? "signal_sigint" : signo == 15 ? "signal_sigterm" : "signal_sighup";
}

void on_exit() {
    if (!g_psx_fatal_reason) psx_crash_trace_dump("atexit", nullptr);
}

}  // namespace

void psx_crash_trace_dump(const char* reason, const PlatformFault* fault) {
    DiagText t{s_report, k_report_size, 0};
    s_report[0] = '\0';
    platform_maps_refresh();
    report_head(&t, reason);
    if (fault) report_fault(&t, fault);
    report_cpu_and_peeks(&t);
    report_profiles(&t);
    // The provisional file: complete JSON without the native stack, so a
    // crash in the stack walk still leaves a report.
    static const char k_provisional_end[] = "  \"native_stack\": null\n}\n";
    if (t.len + sizeof k_provisional_end <= t.cap) {
        std::memcpy(s_report + t.len, k_provisional_end, sizeof k_provisional_end);
        diag_write_file_atomic(k_report_name, s_report, t.len + sizeof k_provisional_end - 1, false);
    }
    report_native_stack(&t, fault);
    report_tails(&t);
    diag_write_file_atomic(k_report_name, s_report, t.len, true);
}

void psx_crash_trace_set_exit_origin(const char* origin) {
    if (origin) s_exit_origin = origin;
}
const char* psx_crash_trace_exit_origin() { return s_exit_origin; }

void psx_crash_trace_install_handlers() {
    platform_main_thread_register();
    PlatformCrashHooks hooks{};
    hooks.fault = on_fault;
    hooks.abort_signal = on_abort;
    hooks.soft_exit = on_soft_exit;
    platform_crash_install(hooks);
    static bool s_atexit = false;
    if (!s_atexit) {
        s_atexit = true;
        std::atexit(on_exit);
    }
}

void psx_fatal_set_test_hook(PsxFatalTestHook hook, void* user) {
    s_test_hook = hook;
    s_test_user = user;
    s_last_reason[0] = '\0';
}
const char* psx_fatal_last_reason() { return s_last_reason; }
int psx_fatal_halt_in_progress() { return s_fatal_in_progress.load(); }

void psx_fatal_halt(const char* reason) {
    if (!reason) reason = "(fatal)";
    std::snprintf(s_last_reason, sizeof s_last_reason, "%s", reason);
    if (s_test_hook) s_test_hook(s_last_reason, s_test_user);
    s_fatal_in_progress.store(1);
    if (!s_fatal_once.exchange(1)) {
        if (!g_psx_fatal_reason) g_psx_fatal_reason = s_last_reason;
        std::fprintf(stderr, "corvane: FATAL: %s\n", s_last_reason);
        std::fflush(stderr);
        psx_crash_trace_dump(s_last_reason, nullptr);
        freeze_heartbeat_fatal_dump(s_last_reason);
    }
    int listening = 0, port = 0;
    debug_server_get_status(&listening, &port, nullptr);
    if (!listening) std::exit(1);
    debug_server_abandon_command();
    std::fprintf(stderr,
                 "FATAL: %s \xE2\x80\x94 emulation halted; TCP debug server stays live on port %d for post-mortem ring "
                 "queries.\n",
                 g_psx_fatal_reason ? g_psx_fatal_reason : s_last_reason, port);
    std::fflush(stderr);
    for (;;) {
        debug_server_poll();
        psx_host_sleep_ms(1);
    }
}
