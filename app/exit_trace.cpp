// The end of a run: the exit trace "psx_cps_exit_trace.json" (where the guest
// ended and the guest calls that led there), the completion lines, and the
// orderly shutdown of the runtime services.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/startup.h"
#include "diagnostics/fatal.h"
#include "features/textures/hd_textures.h"
#include "runtime/core/cpu_state.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/pending_services.h"
#include "runtime/devices/memcard.h"
#include "features/netplay/netplay_session.h"
#include "features/overlays/overlay_loader.h"
#include "features/savestate/savestate.h"

namespace {
constexpr u64 k_tail_records = 128;
constexpr int k_stack_words = 40;
constexpr u32 k_stack_below = 64;
bool s_shutdown_done = false;

void append(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void append(std::string& out, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    if (n > 0) out.append(buf, static_cast<std::size_t>(n) < sizeof buf ? static_cast<std::size_t>(n) : sizeof buf - 1);
}
}  // namespace

std::string exit_trace_text(CPUState* cpu) {
    std::string out;
    const u64 seq = g_fntrace_seq;
    append(out,
           "{\n  \"final_pc\": \"0x%08X\",\n  \"final_ra\": \"0x%08X\",\n  \"final_sp\": \"0x%08X\",\n"
           "  \"fntrace_seq\": %llu,\n  \"tail\": [\n",
           cpu->pc, cpu->gpr[PSX_REG_RA], cpu->gpr[PSX_REG_SP], static_cast<unsigned long long>(seq));
    const u64 n = seq < k_tail_records ? seq : k_tail_records;
    for (u64 s = seq - n; s < seq; ++s) {
        const u32* r = g_fntrace_ring[s % PSX_FNTRACE_RING_RECORDS];
        append(out,
               "    {\"seq\":%llu,\"frame\":%u,\"target\":\"0x%08X\",\"ra\":\"0x%08X\",\"sp\":\"0x%08X\","
               "\"a0\":\"0x%08X\",\"a1\":\"0x%08X\"}%s\n",
               static_cast<unsigned long long>(s), r[0], r[1], r[2], r[8], r[3], r[4], s + 1 < seq ? "," : "");
    }
    out += "  ],\n  \"stack\": [\n";
    const u32 base = (cpu->gpr[PSX_REG_SP] & ~3u) - k_stack_below;
    for (int i = 0; i < k_stack_words; ++i) {
        const u32 addr = base + static_cast<u32>(i) * 4u;
        const u32 val = cpu->read_word ? cpu->read_word(addr) : 0;
        append(out, "    {\"addr\":\"0x%08X\",\"val\":\"0x%08X\"}%s\n", addr, val, i + 1 < k_stack_words ? "," : "");
    }
    out += "  ]\n}\n";
    return out;
}

void write_exit_trace(CPUState* cpu) {
    const std::string text = exit_trace_text(cpu);
    std::FILE* f = std::fopen("psx_cps_exit_trace.json", "wb");
    if (!f) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

void shutdown_runtime() {
    if (s_shutdown_done) return;
    s_shutdown_done = true;
    psx_netplay_shutdown();
    psx_rewind_shutdown();
    memcard_flush_all();
    gpu_hd_textures_shutdown();  // pending texture dumps are written
    autocompile_shutdown();
    overlay_autocapture_shutdown();
    overlay_capture_wait_pending();
    overlay_capture_write_json();
}

int finish_run(CPUState* cpu) {
    write_exit_trace(cpu);
    const char* halt = std::getenv("PSX_EXIT_HALT");
    if (halt && *halt && halt[0] != '0') psx_fatal_halt("top-level dispatch returned PC=0 (abnormal boot exit \xE2\x80\x94 inspect live)");
    std::printf("corvane runtime: execution completed, PC=0x%08X\n", cpu->pc);
    std::printf(
        "corvane runtime: [slice diag] slice_fired=%llu slice_irq_taken=%llu dirty_insns=%llu exit_pc=0x%08X "
        "reason=%u iter=%u dispatchable=%u dirty=%u in_text=%u want=%u\n",
        static_cast<unsigned long long>(g_slice_fired), static_cast<unsigned long long>(g_slice_irq_taken),
        static_cast<unsigned long long>(g_dirty_ram_insns_run), g_slice_exit_pc, g_slice_exit_reason,
        g_slice_exit_iter, g_slice_exit_dispatchable, g_slice_exit_dirty, g_slice_exit_in_text, g_slice_exit_want);
    std::fflush(stdout);
    shutdown_runtime();
    shutdown_host();
    return 0;
}
