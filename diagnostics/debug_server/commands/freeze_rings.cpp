// Commands that help find why the guest stopped making progress: a one-line
// freeze snapshot, windows over the small rings of the execution core, the
// interrupt controller and the DMA controller (watched-word writes,
// interrupt deliveries, GPU DMA holds, stack switches, recent dispatches),
// interrupt statistics per source, GPU DMA hold totals, the CD-ROM timing
// ring, and the capture freeze frame.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "diagnostics/debug_server/command_text.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/diag_services.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/fntrace.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/memcard_protocol.h"
#include "runtime/devices/sio.h"

// The frame a capture should freeze at; set by the client, read by nothing else.
u32 g_capture_freeze_frame = 0;

namespace {


u64 window_n(int count, u64 total, u64 cap) {
    u64 n = count < 1 ? 1 : static_cast<u64>(count);
    if (n > total) n = total;
    if (n > cap) n = cap;
    return n;
}
bool frame_ok(long long frame, int lo, int hi) { return (lo < 0 || frame >= lo) && (hi < 0 || frame <= hi); }

void handle_freeze_check(int id, const char* line) {
    int window = cmd_int_field(line, "window", 256);
    window = window < 1 ? 1 : (window > 65536 ? 65536 : window);
    u64 checks = 0, cooldown = 0, entries = 0, reentry = 0;
    int dispatch = 0, in_exc = 0;
    psx_get_freeze_diag(&checks, &dispatch, &in_exc, &cooldown, &entries, &reentry);
    i32 sio_pending = 0, sio_countdown = 0;
    u16 sio_stat = 0, sio_ctrl = 0;
    int card_active = 0;
    sio_get_freeze_diag(&sio_pending, &sio_countdown, &sio_stat, &sio_ctrl, &card_active);
    u64 irq_total = 0;
    sio_get_irq_ring(&irq_total);
    char buf[8192];
    CommandText t{buf, sizeof buf};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"current_func\":\"0x%08X\",\"last_store_pc\":\"0x%08X\"", id, g_debug_current_func_addr,
          g_debug_last_store_pc);
    t.put(",\"total_checks\":%llu,\"dispatch_count\":%u,\"in_exception\":%d,\"post_exception_cooldown\":%d,"
          "\"exception_entries\":%llu,\"exception_reentry_blocks\":%llu",
          static_cast<unsigned long long>(checks), static_cast<unsigned>(dispatch), in_exc, static_cast<int>(cooldown),
          static_cast<unsigned long long>(entries), static_cast<unsigned long long>(reentry));
    t.put(",\"sio_irq_pending\":%d,\"sio_irq_countdown\":%d,\"sio_stat\":\"0x%04X\",\"sio_ctrl\":\"0x%04X\","
          "\"sio_card_active\":%d,\"i_stat\":\"0x%08X\",\"i_mask\":\"0x%08X\"",
          sio_pending, sio_countdown, sio_stat, sio_ctrl, card_active, i_stat, i_mask);
    // Counters this core does not keep (async-return sets, the committed
    // slice word, the nesting gate) answer 0.
    t.put(",\"async_rfe_resume_pc\":\"0x%08X\",\"dirty_safe_resume_pc\":\"0x%08X\",\"async_rfe_set\":%llu,"
          "\"async_rfe_fire\":%llu,\"reach_dirty\":%llu,\"reach_traps\":%llu,\"reach_async\":\"0x%08X\"",
          g_async_rfe_resume_pc, g_dirty_safe_resume_pc, 0ull, static_cast<unsigned long long>(g_async_rfe_fire_count),
          static_cast<unsigned long long>(g_sentinel_reach_dirty),
          static_cast<unsigned long long>(g_sentinel_reach_traps), g_sentinel_reach_async);
    t.put(",\"dirty_ram_blocks\":%llu,\"dirty_ram_insns\":%llu,\"dirty_ram_aborts\":%llu,\"dirty_ram_guard_yields\":%llu",
          static_cast<unsigned long long>(g_dirty_ram_blocks_run), static_cast<unsigned long long>(g_dirty_ram_insns_run),
          static_cast<unsigned long long>(g_dirty_ram_aborts), static_cast<unsigned long long>(g_dirty_ram_guard_yields));
    t.put(",\"slice_fired\":%llu,\"slice_irq_taken\":%llu,\"slice_block\":\"0x%08X\",\"slice_first_pc\":\"0x%08X\","
          "\"slice_first_insn\":\"0x%08X\",\"slice_committed\":\"0x%08X\",\"slice_istat\":\"0x%08X\","
          "\"slice_imask\":\"0x%08X\",\"slice_sr\":\"0x%08X\",\"slice_entry_deliverable\":%u,\"fn_entry_total\":%llu",
          static_cast<unsigned long long>(g_slice_fired), static_cast<unsigned long long>(g_slice_irq_taken),
          g_slice_last_block, g_slice_last_first_pc, g_slice_last_first_insn, 0u, g_slice_last_istat,
          g_slice_last_imask, g_slice_last_sr, g_slice_entry_deliverable, 0ull);
    t.put(",\"sio_irq_total\":%u,\"sio_byte_seq\":%u,\"mc_max_state\":%d,\"mc_aborts\":%d,\"mc_read_done\":%d,"
          "\"tx_writes\":%d,\"psx_cycle_count\":%llu,\"frame_count\":%llu",
          static_cast<u32>(irq_total), sio_get_seq(), sio_get_mc_max_state(),
          static_cast<int>(sio_get_mc_abort_count()), static_cast<int>(sio_get_mc_read_done()),
          static_cast<int>(sio_get_tx_writes()), static_cast<unsigned long long>(psx_get_cycle_count()),
          static_cast<unsigned long long>(s_frame_count));
    t.put(",\"paused\":0,\"step_count\":0,\"run_to\":0,\"client_connected\":0,\"window\":%d,"
          "\"recent_func_min\":\"0x00000000\",\"recent_func_max\":\"0x00000000\",\"recent_total\":0",
          window);
    t.put(",\"pczero_count\":%llu,\"pczero_addr\":\"0x%08X\",\"pczero_ra\":\"0x%08X\",\"pczero_in_exc\":%u,"
          "\"pczero_async_rfe\":\"0x%08X\",\"pczero_dirty_safe\":\"0x%08X\"",
          static_cast<unsigned long long>(g_pczero_count), g_pczero_addr, g_pczero_ra, g_pczero_in_exc,
          g_pczero_async_rfe, g_pczero_dirty_safe);
    t.put(",\"nestgate_depth\":0,\"nestgate_rfepend\":0,\"nestgate_escreason\":0,\"nestgate_iec\":0,\"hist\":[]}");
    debug_server_send_line(buf);
}

void handle_d44_ring(int id, const char*) {
    char buf[8192];
    CommandText t{buf, sizeof buf};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"entries\":[", id, static_cast<unsigned long long>(g_d44_seq));
    const u64 n = g_d44_seq < 32 ? g_d44_seq : 32;
    for (u64 s = g_d44_seq - n, i = 0; s < g_d44_seq && t.len < 7936; ++s, ++i) {
        const PsxD44Entry& e = g_d44_ring[s % 32];
        t.put("%s{\"seq\":%llu,\"frame\":%u,\"old\":\"0x%08X\",\"new\":\"0x%08X\",\"store_pc\":\"0x%08X\",\"dma_depth\":%d,"
              "\"dma_ch\":%d,\"dma_madr\":\"0x%08X\",\"dma_bcr\":\"0x%08X\"}",
              i ? "," : "", static_cast<unsigned long long>(e.seq), e.frame, e.old_value, e.new_value, e.store_pc,
              e.dma_depth, static_cast<int>(e.dma_channel), e.dma_madr, e.dma_bcr);
    }
    t.put("]}");
    debug_server_send_line(buf);
}

// A window's text buffer: budget plus room for the head and tail.
bool open_text(CommandText& t, std::size_t budget, int id) {
    t.buf = static_cast<char*>(std::malloc(budget + 512));
    t.size = budget + 512;
    t.len = 0;
    if (!t.buf) {
        debug_send_error(id, "oom");
        return false;
    }
    t.buf[0] = '\0';
    return true;
}

void handle_irqctx_ring(int id, const char* line) {
    const int lo = cmd_int_field(line, "frame_lo", -1), hi = cmd_int_field(line, "frame_hi", -1);
    int count = cmd_int_field(line, "count", 128);
    count = count > 4096 ? 4096 : count;
    const u64 n = window_n(count, g_irqctx_seq, PSX_IRQCTX_RING_SIZE);
    CommandText t{};
    const std::size_t budget = 480 * (n ? n : 1);
    if (!open_text(t, budget, id)) return;
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"entries\":[", id, static_cast<unsigned long long>(g_irqctx_seq));
    int emitted = 0;
    for (u64 s = g_irqctx_seq - n; s < g_irqctx_seq && t.len < budget; ++s) {
        const PsxIrqCtxRecord& r = g_irqctx_ring[s % PSX_IRQCTX_RING_SIZE];
        if (!frame_ok(static_cast<i32>(r.frame), lo, hi)) continue;
        t.put("%s{\"seq\":%llu,\"cycle\":%llu,\"frame\":%u,\"vblank\":%u,\"d44\":\"0x%08X\",\"cdrom_active\":%u,"
              "\"dma_depth\":%d,\"sr\":\"0x%08X\",\"istat\":\"0x%08X\",\"imask\":\"0x%08X\",\"take_pc\":\"0x%08X\","
              "\"real_epc\":\"0x%08X\",\"exit_pc\":\"0x%08X\",\"exit_reason\":%u,\"same_thread\":%u,\"restored\":%u,"
              "\"v0_exit\":\"0x%08X\",\"v0_saved\":\"0x%08X\",\"v1_exit\":\"0x%08X\",\"v1_saved\":\"0x%08X\","
              "\"ra_exit\":\"0x%08X\",\"ra_saved\":\"0x%08X\",\"redirects\":%u,\"entry_sp\":\"0x%08X\","
              "\"pump_site\":%u,\"exit_cycle\":%llu}",
              emitted ? "," : "", static_cast<unsigned long long>(r.seq), static_cast<unsigned long long>(r.cycle_entry),
              r.frame, r.vblank_pending, r.game_word, r.cdrom_dma_active, static_cast<int>(r.dma_depth), r.sr,
              r.istat, r.imask, r.candidate, r.epc, r.pc_after, r.reason, r.same_thread, r.restored, r.v0_after,
              r.v0_saved, r.v1_after, r.v1_saved, r.ra_after, r.ra_saved, r.redispatches, r.sp, r.pump_site,
              static_cast<unsigned long long>(r.cycle_exit));
        ++emitted;
    }
    t.put("],\"emitted\":%d}", emitted);
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

void handle_irq_exc_stats(int id, const char*) {
    static const char* names[12] = {"vblank", "gpu", "cdrom", "dma", "tmr0", "tmr1",
                                    "tmr2",   "sio0", "sio1", "spu", "lightpen", "sw"};
    char buf[2048];
    CommandText t{buf, sizeof buf};
    buf[0] = '\0';
    t.put("{\"id\":%d,\"ok\":true,\"cycle\":%llu,\"frame\":%llu,\"deliveries\":%llu,\"exits\":%llu,\"exc_cycles\":%llu,"
          "\"src\":{",
          id, static_cast<unsigned long long>(psx_get_cycle_count()), static_cast<unsigned long long>(s_frame_count),
          static_cast<unsigned long long>(g_irqctx_seq), static_cast<unsigned long long>(g_exc_exits_total),
          static_cast<unsigned long long>(g_exc_cycles_total));
    for (int i = 0; i < 12; ++i)
        t.put("%s\"%s\":{\"n\":%llu,\"cyc\":%llu}", i ? "," : "", names[i],
              static_cast<unsigned long long>(g_exc_src_deliveries[i]),
              static_cast<unsigned long long>(g_exc_src_cycles[i]));
    t.put("}}");
    debug_server_send_line(buf);
}

void handle_dma_hold_stats(int id, const char*) {
    const PsxGpuHoldRecord* ring = nullptr;
    u64 seq = 0;
    const PsxGpuHoldStats* s = dma_debug_get_gpu_hold(&ring, &seq);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"frame\":%llu,\"count\":%llu,\"held_cycles\":%llu,\"host_us\":%llu,"
                          "\"words\":%llu,\"steps\":%llu,\"exc_count\":%llu,\"exc_held_cycles\":%llu,\"exc_host_us\":%llu}",
                          id, static_cast<unsigned long long>(s_frame_count), static_cast<unsigned long long>(s->holds),
                          static_cast<unsigned long long>(s->cycles), static_cast<unsigned long long>(s->host_us),
                          static_cast<unsigned long long>(s->words), static_cast<unsigned long long>(s->iterations),
                          static_cast<unsigned long long>(s->exc_holds), static_cast<unsigned long long>(s->exc_cycles),
                          static_cast<unsigned long long>(s->exc_host_us));
}

void handle_dma_hold_ring(int id, const char* line) {
    const int lo = cmd_int_field(line, "frame_lo", -1), hi = cmd_int_field(line, "frame_hi", -1);
    const PsxGpuHoldRecord* ring = nullptr;
    u64 seq = 0;
    const PsxGpuHoldStats* st = dma_debug_get_gpu_hold(&ring, &seq);
    const u64 total = st->holds;
    const u64 n = window_n(cmd_int_field(line, "count", 256), total, PSX_GPU_HOLD_RING_SIZE);
    CommandText t{};
    const std::size_t budget = 260 * (n ? n : 1) - 4;
    if (!open_text(t, budget, id)) return;
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"entries\":[", id, static_cast<unsigned long long>(total));
    int emitted = 0;
    for (u64 s = total - n; s < total && t.len < budget; ++s) {
        const PsxGpuHoldRecord& r = ring[s % PSX_GPU_HOLD_RING_SIZE];
        if (!frame_ok(static_cast<i32>(r.frame), lo, hi)) continue;
        t.put("%s{\"seq\":%llu,\"cycle\":%llu,\"frame\":%u,\"held_cycles\":%u,\"words\":%u,\"steps\":%u,\"host_us\":%u,"
              "\"kick_pc\":\"0x%08X\",\"madr\":\"0x%08X\",\"in_exc\":%u,\"still_active\":%u}",
              emitted ? "," : "", static_cast<unsigned long long>(s), static_cast<unsigned long long>(r.start_cycle),
              r.frame, static_cast<u32>(r.cycles_held), r.words, r.iterations, static_cast<u32>(r.host_us), r.store_pc,
              r.madr, r.in_exception, r.still_running);
        ++emitted;
    }
    t.put("],\"emitted\":%d}", emitted);
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

void handle_sp_ring(int id, const char* line) {
    const u64 n = window_n(cmd_int_field(line, "count", 64), g_spdom_seq, PSX_SPDOM_RING);
    CommandText t{};
    const std::size_t budget = 200 * (n ? n : 1);
    if (!open_text(t, budget, id)) return;
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"entries\":[", id, static_cast<unsigned long long>(g_spdom_seq));
    for (u64 s = g_spdom_seq - n, i = 0; s < g_spdom_seq && t.len < budget; ++s, ++i) {
        const SpdomRecord& r = g_spdom_ring[s % PSX_SPDOM_RING];
        t.put("%s{\"seq\":%llu,\"cycle\":%llu,\"frame\":%u,\"prev_sp\":\"0x%08X\",\"new_sp\":\"0x%08X\",\"target\":\"0x%08X\","
              "\"ra\":\"0x%08X\",\"tcb\":\"0x%08X\"}",
              i ? "," : "", static_cast<unsigned long long>(r.seq), static_cast<unsigned long long>(r.cycle), r.frame,
              r.prev_sp, r.sp, r.target, r.ra, r.thread);
    }
    t.put("]}");
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

void handle_disp_ring(int id, const char* line) {
    const u64 n = window_n(cmd_int_field(line, "count", 64), g_disp_tail_seq, PSX_DISP_TAIL);
    CommandText t{};
    const std::size_t budget = 130 * (n ? n : 1) + 56;
    if (!open_text(t, budget, id)) return;
    t.put("{\"id\":%d,\"ok\":true,\"total\":%llu,\"entries\":[", id, static_cast<unsigned long long>(g_disp_tail_seq));
    for (u64 s = g_disp_tail_seq - n, i = 0; s < g_disp_tail_seq && t.len < budget; ++s, ++i) {
        const DispTailRecord& r = g_disp_tail[s % PSX_DISP_TAIL];
        t.put("%s{\"seq\":%llu,\"cycle\":%llu,\"target\":\"0x%08X\",\"ra\":\"0x%08X\",\"sp\":\"0x%08X\"}", i ? "," : "",
              static_cast<unsigned long long>(s), static_cast<unsigned long long>(r.cycle), r.target, r.ra, r.sp);
    }
    t.put("]}");
    debug_server_send_line(t.buf);
    std::free(t.buf);
}

void handle_cdrom_timing_dump(int id, const char* line) {
    int tail = cmd_int_field(line, "tail", 1024);
    tail = tail < 1 ? 1 : (tail > 4096 ? 4096 : tail);
    const int lo = cmd_int_field(line, "lba_lo", -1), hi = cmd_int_field(line, "lba_hi", -1);
    const u64 total = cdrom_timing_total();
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"total\":%llu,\"entries\":[", id, static_cast<unsigned long long>(total));
    int emitted = 0;
    for (u64 s = total > static_cast<u64>(tail) ? total - tail : 0; s < total; ++s) {
        CdromTimingRecord r{};
        if (!cdrom_timing_record(s, &r)) continue;
        if ((lo >= 0 && r.lba < lo) || (hi >= 0 && r.lba > hi)) continue;
        debug_server_send_fmt("%s{\"seq\":%llu,\"lba\":%d,\"frame\":%u,\"due\":%llu,\"buffer\":%llu,\"irq_arm\":%llu,"
                              "\"intc\":%llu,\"data\":%u,\"dma\":%u,\"pended\":%u,\"lost\":%u,\"irq_armed\":%u,"
                              "\"intc_seen\":%u}",
                              emitted ? "," : "", static_cast<unsigned long long>(r.seq), r.lba,
                              static_cast<unsigned>(r.frame), static_cast<unsigned long long>(r.due),
                              static_cast<unsigned long long>(r.delivery), static_cast<unsigned long long>(r.armed),
                              static_cast<unsigned long long>(r.exposed), r.flags & 1u, r.flags >> 1 & 1u,
                              r.flags >> 2 & 1u, r.flags >> 3 & 1u, r.flags >> 4 & 1u, r.flags >> 5 & 1u);
        ++emitted;
    }
    debug_server_send_fmt("]}\n");
}

void handle_capture_freeze(int id, const char* line) {
    int frame = -1;
    if (json_get_int(line, "frame", &frame) && frame >= 0) g_capture_freeze_frame = static_cast<u32>(frame);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"freeze_frame\":%u,\"cur_frame\":%u,\"frozen\":%d}", id,
                          g_capture_freeze_frame, s_frame_count,
                          g_capture_freeze_frame && s_frame_count >= g_capture_freeze_frame ? 1 : 0);
}

}  // namespace

void debug_command_group_freeze_rings() {
    debug_command_register("freeze_check", handle_freeze_check);
    debug_command_register("d44_ring", handle_d44_ring);
    debug_command_register("irqctx_ring", handle_irqctx_ring);
    debug_command_register("irq_exc_stats", handle_irq_exc_stats);
    debug_command_register("dma_hold_stats", handle_dma_hold_stats);
    debug_command_register("dma_hold_ring", handle_dma_hold_ring);
    debug_command_register("sp_ring", handle_sp_ring);
    debug_command_register("disp_ring", handle_disp_ring);
    debug_command_register("cdrom_timing_dump", handle_cdrom_timing_dump);
    debug_command_register("capture_freeze", handle_capture_freeze);
}
