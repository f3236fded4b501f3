// DMA controller. Every address a transfer touches is a RAM offset
// (address & RAM mask & 0x7FFFFC) stepped with the same masking, so no
// guest-controlled MADR, BCR or linked list reaches outside guest memory.
#include "runtime/devices/dma.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "diagnostics/fatal.h"
#include "features/mods/mod_runtime.h"
#include "features/overlays/overlay_loader.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/device_services.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/mdec.h"
#include "runtime/devices/spu.h"
#include "runtime/gpu/gpu.h"

int g_dma_exec_depth = 0;
int g_dma_cur_ch = -1;
u32 g_dma_cur_madr = 0;
u32 g_dma_cur_bcr = 0;
u32 g_dma_initiator_pc = 0;

namespace {
struct AsyncRecord {
    u8 active, started;  // started: MDEC only (the CD-ROM record keeps 0)
    u32 total, remaining, credit;
    u32 extra;           // MDEC: reserved 0; CD-ROM: destination start
};
struct DelayedCompletion {
    u8 active;
    u32 words, remaining;
};
struct CdDmaLogEntry {
    i32 tag;
    u32 address, length;
};

PsxDmaChannel channels[PSX_DMA_CHANNELS];
u32 dpcr = PSX_DPCR_RESET;
u32 dicr = 0;
AsyncRecord mdec_async[2];
AsyncRecord cdrom_async;
DelayedCompletion delayed_complete[PSX_DMA_CHANNELS];
PsxGpuLinkedList gpu_linked_list;
u32 s_dma_ch_initiator_pc[PSX_DMA_CHANNELS];
u64 s_open_bus_reads = 0, s_open_bus_writes = 0, s_ot_polls = 0, s_ll_restarts = 0;

PsxDmaTraceRecord dma_trace[PSX_DMA_TRACE_SIZE];
u64 dma_trace_seq = 0;
PsxGpuOtStats gpu_ot_stats;
PsxGpuHoldStats s_hold_stats;
PsxGpuHoldRecord s_hold_ring[PSX_GPU_HOLD_RING_SIZE];
u64 s_hold_seq = 0;

PsxCdDmaRecord s_cd_history[PSX_DMA_CD_HISTORY_SIZE];
u64 s_cd_history_total = 0;
PsxCdDmaRecord* s_cd_open = nullptr;  // the transfer in progress

constexpr u32 k_cd_log_size = 65536;
CdDmaLogEntry cd_dma_log[k_cd_log_size];
u64 cd_dma_log_total = 0;

constexpr u32 k_base = 0x1F801080u;
constexpr u32 k_dpcr = 0x1F8010F0u;
constexpr u32 k_dicr = 0x1F8010F4u;
constexpr u32 CHCR_FROM_RAM = 1u << 0, CHCR_STEP_BACK = 1u << 1, CHCR_BUSY = 1u << 24, CHCR_TRIGGER = 1u << 28;
constexpr u32 DICR_WRITABLE = 0x00FF807Fu, DICR_FORCE = 1u << 15, DICR_MASTER = 1u << 23, DICR_FLAGS = 0x7F000000u;
constexpr u32 k_max_words = 0x80000u;         // all of RAM
constexpr u32 k_spu_cycles_per_word = 48;
constexpr u32 k_mdec_out_cycles_per_word = 14;
constexpr u32 k_overlay_ram_lo = 0x1C0000u, k_overlay_ram_hi = 0x1FFFFFu;
// Device-event ring kinds.
constexpr u16 EV_START = 5, EV_COMPLETE = 6, EV_DELAYED = 8, EV_DEADLINE = 9, EV_EVENT = 10;

u32 ram_offset(u32 addr) { return addr & g_psx_ram_mask & 0x7FFFFCu; }
u32 sync_mode(u32 chcr) { return (chcr >> 9) & 3u; }
int enabled(int n) { return (dpcr >> (4 * n + 3)) & 1u; }
int busy(int n) { return (channels[n].chcr & CHCR_BUSY) != 0; }
u32 step_of(u32 chcr) { return (chcr & CHCR_STEP_BACK) ? 0xFFFFFFFCu : 4u; }
u32 next_addr(u32 addr, u32 chcr) { return ram_offset(addr + step_of(chcr)); }
int irq_flag() { return (dicr & DICR_FORCE) || ((dicr & DICR_MASTER) && (dicr & DICR_FLAGS)); }
u32 stored_dicr() { return dicr; }
int completion_raises(int n) { return (dicr & (1u << (16 + n))) && (dicr & DICR_MASTER); }
u32 sat_add(u32 a, u32 b) { return a + b < a ? 0xFFFFFFFFu : a + b; }
u32 stored_dicr();

void trace(u8 kind, int channel, u32 address, u32 words, u32 dicr_before, u32 istat_before) {
    PsxDmaTraceRecord& r = dma_trace[dma_trace_seq % PSX_DMA_TRACE_SIZE];
    const PsxDmaChannel c = (channel >= 0 && channel < PSX_DMA_CHANNELS) ? channels[channel] : PsxDmaChannel{};
    r = PsxDmaTraceRecord{dma_trace_seq, psx_sched_frame_counter(), kind, static_cast<u8>(channel), {0, 0},
                          address, words, c.madr, c.bcr, c.chcr, dpcr, dicr_before, stored_dicr(), istat_before,
                          i_stat, g_debug_current_func_addr, g_debug_last_store_pc, {0, 0, 0, 0}};
    ++dma_trace_seq;
}

void cd_history_drive(i32* pos, u8* available, PsxCdDmaRecord* r) {
    CdromDebugSnapshot snap{};
    cdrom_debug_snapshot(&snap);
    *pos = snap.slot_pos;
    *available = snap.slot_unread > 0 ? 1 : 0;
    if (r) {
        r->lba = snap.last_sector_lba;
        r->sector_size = snap.slot_size;
        r->mode = snap.mode_reg;
    }
}

void cd_history_begin(u32 start, u32 words) {
    const PsxDmaChannel& c = channels[DMA_CDROM];
    PsxCdDmaRecord& r = s_cd_history[s_cd_history_total % PSX_DMA_CD_HISTORY_SIZE];
    r = PsxCdDmaRecord{};
    r.seq = s_cd_history_total++;
    r.frame_start = r.frame_end = psx_sched_frame_counter();
    r.start_addr = r.final_addr = start;
    r.requested_words = words;
    r.bcr = c.bcr;
    r.chcr = c.chcr;
    r.dpcr = dpcr;
    r.dicr_start = r.dicr_end = stored_dicr();
    r.i_stat_start = r.i_stat_end = i_stat;
    r.func = g_debug_current_func_addr;
    r.pc = g_debug_last_store_pc;
    cd_history_drive(&r.sector_read_pos_start, &r.sector_available_start, &r);
    r.sector_read_pos_end = r.sector_read_pos_start;
    r.sector_available_end = r.sector_available_start;
    s_cd_open = &r;
}

void cd_history_word(u32 w) {
    PsxCdDmaRecord* r = s_cd_open;
    if (!r) return;
    if (r->first_count < 16) r->first_words[r->first_count++] = w;
    if (r->last_count < 16) {
        r->last_words[r->last_count++] = w;
    } else {
        std::memmove(r->last_words, r->last_words + 1, 15 * sizeof(u32));
        r->last_words[15] = w;
    }
    ++r->moved_words;
}

void cd_history_end(u32 final_addr, u8 completed) {
    PsxCdDmaRecord* r = s_cd_open;
    if (!r) return;
    r->frame_end = psx_sched_frame_counter();
    r->final_addr = final_addr;
    r->dicr_end = stored_dicr();
    r->i_stat_end = i_stat;
    r->completed = completed;
    cd_history_drive(&r->sector_read_pos_end, &r->sector_available_end, nullptr);
    s_cd_open = nullptr;
}

void complete_transfer(int n) {
    const u32 dicr_before = stored_dicr(), istat_before = i_stat;
    channels[n].chcr &= ~(CHCR_BUSY | CHCR_TRIGGER);
    if (completion_raises(n)) {
        const int before = irq_flag();
        dicr |= 1u << (24 + n);
        if (!before) psx_irq_raise(PSX_IRQ_DMA, static_cast<int>(dicr >> 24));
    }
    trace('C', n, channels[n].madr, 0, dicr_before, istat_before);
    event_ring_record_aux(EV_COMPLETE, static_cast<u8>(n), channels[n].chcr);
    event_ring_record_aux(EV_EVENT, static_cast<u8>(n + 1), channels[n].chcr);
}

void arm_delayed(int n, u32 words, u32 cycles) {
    delayed_complete[n] = DelayedCompletion{1, words, cycles};
    event_ring_record_aux(EV_DELAYED, static_cast<u8>(n), channels[n].chcr);
}

void cd_log_add(i32 tag, u32 address, u32 length) {
    cd_dma_log[cd_dma_log_total % k_cd_log_size] = CdDmaLogEntry{tag, address, length};
    ++cd_dma_log_total;
}

int in_overlay_window(u32 p) { return p >= k_overlay_ram_lo && p <= k_overlay_ram_hi; }
u32 clamp_bytes(u32 start, u32 words) {
    const u64 want = static_cast<u64>(words) * 4;
    const u32 room = start < g_psx_ram_size ? g_psx_ram_size - start : 0;
    return want < room ? static_cast<u32>(want) : room;
}

// ---------------------------------------------------------------- GPU walker ops

u32 ll_resolve(void*, u32 addr) { return psx_mod_gpu_dma_resolve_address(addr); }
u32 ll_read(void*, u32 addr) { return psx_read_word(addr); }
void ll_observe(void*, u32 node, u32 header) { gpu_ws_validate_linked_list_header(node, header); }
int ll_begin(void*, u32 node, u32 count) {
    gpu_ws_validate_linked_list_node(node, count);
    gpu_set_gp0_linked_list_node(node, static_cast<int>(count));
    return 1;
}
void ll_emit(void*, u32 addr, u32 word) {
    gpu_set_gp0_source(addr);
    gpu_write_gp0(word);
}
void ll_complete(void*, int limited) {
    const PsxGpuLinkedList& w = gpu_linked_list;
    PsxGpuOtStats& st = gpu_ot_stats;
    ++st.walks;
    if (limited) ++st.limited_walks;
    st.total_nodes += w.nodes;
    st.total_words += w.words;
    st.last_nodes = w.nodes;
    st.last_words = w.words;
    if (w.nodes > st.max_nodes) st.max_nodes = w.nodes;
    if (w.words > st.max_words) st.max_words = w.words;
    st.last_cycles = psx_get_cycle_count() - st.start_cycle;
    if (st.last_cycles > st.max_cycles) st.max_cycles = st.last_cycles;
    gpu_timeline_note(5, gpu_linked_list.nodes, gpu_linked_list.words);
    channels[DMA_GPU].madr = limited ? gpu_linked_list.node : PSX_GPU_LL_END;
    gpu_ws_end_linked_list();
    complete_transfer(DMA_GPU);
}
const PsxGpuLinkedListOps k_ll_ops = {ll_resolve, ll_read, ll_observe, ll_begin, ll_emit, ll_complete};

void walker_advance(u32 cycles) {
    if (gpu_linked_list.active && busy(DMA_GPU) && enabled(DMA_GPU))
        dma_gpu_ll_advance(&gpu_linked_list, cycles, &k_ll_ops, nullptr);
}

// Holds the CPU while the walk runs: guest time moves to each walker step
// and the devices (the walker among them) are serviced there.
void hold_cpu_for_walk() {
    const auto host_start = std::chrono::steady_clock::now();
    const u64 start = psx_get_cycle_count();
    const u32 words_before = gpu_linked_list.words;
    u32 iterations = 0;
    while (gpu_linked_list.active && busy(DMA_GPU) && enabled(DMA_GPU)) {
        const u32 before = gpu_linked_list.words;
        psx_advance_cycles_g(dma_gpu_ll_cycles_to_event(&gpu_linked_list));
        psx_devices_service_to_now();
        ++iterations;
        if (gpu_linked_list.active && gpu_linked_list.words == before) break;
    }
    const u64 us = static_cast<u64>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - host_start).count());
    const u64 held = psx_get_cycle_count() - start;
    const u32 words = gpu_linked_list.words - words_before;
    s_hold_ring[s_hold_seq % PSX_GPU_HOLD_RING_SIZE] =
        PsxGpuHoldRecord{start, held, us, words, iterations, psx_sched_frame_counter(), g_debug_last_store_pc,
                         channels[DMA_GPU].madr, static_cast<u8>(psx_get_in_exception() ? 1 : 0),
                         gpu_linked_list.active, {0, 0}};
    ++s_hold_seq;
    ++s_hold_stats.holds;
    s_hold_stats.cycles += held;
    s_hold_stats.words += words;
    s_hold_stats.iterations += iterations;
    s_hold_stats.host_us += us;
    if (held > s_hold_stats.max_cycles) s_hold_stats.max_cycles = held;
    if (psx_get_in_exception()) {
        ++s_hold_stats.exc_holds;
        s_hold_stats.exc_cycles += held;
        s_hold_stats.exc_host_us += us;
    }
}

void start_gpu(u32 words) {
    PsxDmaChannel& ch = channels[DMA_GPU];
    const u32 sync = sync_mode(ch.chcr);
    if (sync == 2 && (ch.chcr & CHCR_FROM_RAM)) {
        if (gpu_linked_list.active) {
            ++s_ll_restarts;
            ++gpu_ot_stats.restarts;
            return;
        }
        const u32 start = psx_mod_gpu_dma_resolve_address(ch.madr);
        gpu_ws_begin_linked_list();
        gpu_ws_prepass_linked_list(start);
        dma_gpu_ll_start(&gpu_linked_list, start, PSX_GPU_LL_NODE_LIMIT);
        gpu_ot_stats.start_cycle = psx_get_cycle_count();
        ++gpu_ot_stats.starts;
        gpu_ot_stats.walk_start_polls = gpu_ot_stats.ot_polls;
        gpu_timeline_note(4, start, 0);
        event_ring_record_aux(EV_DELAYED, DMA_GPU, ch.chcr);
        if (g_psx_render_pass_active) {
            dma_gpu_ll_advance(&gpu_linked_list, 0xFFFFFFFFu, &k_ll_ops, nullptr);
            return;
        }
        if (psx_in_device_service || g_ls_replay_active || g_psx_guest_time_frozen) return;
        hold_cpu_for_walk();
        return;
    }
    const u32 bs = ch.bcr & 0xFFFFu, ba = ch.bcr >> 16;
    u32 n = 0;
    if (sync == 1) n = bs * ba;
    else n = words;
    u32 addr = ram_offset(ch.madr);
    if (ch.chcr & CHCR_FROM_RAM) {
        if (sync == 1 || sync == 0 || sync == 3) {
            if (sync != 1) n = bs ? bs : 0x10000u;
            for (u32 i = 0; i < n; ++i) {
                const u32 w = psx_read_word(addr);
                gpu_set_gp0_source(addr);
                gpu_write_gp0(w);
                addr = next_addr(addr, ch.chcr);
            }
        }
    } else if (sync == 1) {
        for (u32 i = 0; i < n; ++i) {
            psx_write_word(addr, gpu_read_gpuread());
            addr = next_addr(addr, ch.chcr);
        }
    } else {
        complete_transfer(DMA_GPU);
        return;
    }
    ch.madr = addr;
    if (n && !g_psx_render_pass_active) arm_delayed(DMA_GPU, n, n);
    else complete_transfer(DMA_GPU);
}

void start_channel(int n) {
    PsxDmaChannel& ch = channels[n];
    if (!(ch.chcr & CHCR_BUSY) || !enabled(n)) return;
    ch.chcr &= ~CHCR_TRIGGER;
    const u32 sync = sync_mode(ch.chcr);
    const u32 bs = ch.bcr & 0xFFFFu, ba = ch.bcr >> 16;
    u64 words = bs ? bs : 0x10000u;
    if (n == DMA_CDROM && bs == 0) words = cdrom_dma_sector_word_count();
    if (sync == 1) words *= ba ? ba : 1u;
    trace('S', n, ch.madr, static_cast<u32>(words), stored_dicr(), i_stat);
    event_ring_record_aux(EV_START, static_cast<u8>(n), ch.chcr);
    event_ring_record_aux(EV_DEADLINE, static_cast<u8>(n + 1), static_cast<u32>(words));
    const int linked_list_gpu = n == DMA_GPU && sync == 2;
    if (!linked_list_gpu && (sync == 1 || (n == DMA_CDROM && bs == 0)) && words > k_max_words) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "DMA ch%d insane transfer length 0x%X words (MADR=0x%08X BCR=0x%08X CHCR=0x%08X)", n,
                      static_cast<u32>(words), ch.madr, ch.bcr, ch.chcr);
        psx_fatal_halt(text);
    }
    s_dma_ch_initiator_pc[n] = g_debug_last_store_pc;
    g_dma_initiator_pc = g_debug_last_store_pc;
    ++g_dma_exec_depth;
    g_dma_cur_ch = n;
    g_dma_cur_madr = ch.madr;
    g_dma_cur_bcr = ch.bcr;
    const u32 count = static_cast<u32>(words);
    u32 addr = ram_offset(ch.madr);
    switch (n) {
    case DMA_MDEC_IN:
    case DMA_MDEC_OUT: {
        AsyncRecord& r = mdec_async[n];
        if (!r.active) {
            r = AsyncRecord{1, 0, count, count, 0, 0};
            if (n == DMA_MDEC_IN) mdec_debug_dma_in_start(addr);
            else mdec_debug_dma_out_start(addr);
            r.started = 1;
        }
        break;
    }
    case DMA_GPU: start_gpu(count); break;
    case DMA_CDROM:
        if (ch.chcr & CHCR_FROM_RAM) {
            ch.chcr &= ~(CHCR_BUSY | CHCR_TRIGGER);
            break;
        }
        if (cdrom_async.active) break;
        cdrom_async = AsyncRecord{1, 0, count, count, 0, addr};
        cd_history_begin(addr, count);
        if (count == 0) {
            cdrom_async.active = 0;
            complete_transfer(DMA_CDROM);
            cd_history_end(addr, 1);
        }
        break;
    case DMA_SPU:
        audio_trace_event((ch.chcr & CHCR_FROM_RAM) ? AUDIO_EV_DMA : AUDIO_EV_DMA_READ, count, addr);
        for (u32 i = 0; i < count; ++i) {
            if (ch.chcr & CHCR_FROM_RAM) spu_dma_write(psx_read_word(addr));
            else psx_write_word(addr, spu_dma_read());
            addr = next_addr(addr, ch.chcr);
        }
        ch.madr = addr;
        if (g_psx_render_pass_active) {
            complete_transfer(DMA_SPU);
        } else {
            const u64 cycles = static_cast<u64>(count) * k_spu_cycles_per_word;
            arm_delayed(DMA_SPU, count, cycles > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(cycles));
        }
        break;
    case DMA_PIO:
        for (u32 i = 0; i < count; ++i) {
            if (ch.chcr & CHCR_FROM_RAM) (void)psx_read_word(addr);
            else psx_write_word(addr, 0);
            addr = next_addr(addr, ch.chcr);
        }
        ch.madr = addr;
        complete_transfer(DMA_PIO);
        break;
    case DMA_OTC: {
        const u32 n_words = bs ? bs : 0x10000u;
        for (u32 i = 0; i < n_words; ++i) {
            const u32 link = (i + 1 == n_words) ? PSX_GPU_LL_END : ((addr - 4) & 0xFFFFFCu);
            psx_write_word(addr, link);
            addr = ram_offset(addr - 4);
        }
        complete_transfer(DMA_OTC);
        break;
    }
    default: break;
    }
    --g_dma_exec_depth;
    g_dma_cur_ch = -1;
}

void cancel_channel(int n) {
    if (n == DMA_MDEC_IN || n == DMA_MDEC_OUT) mdec_async[n] = AsyncRecord{};
    if (n == DMA_CDROM) {
        if (cdrom_async.active) cd_history_end(ram_offset(channels[DMA_CDROM].madr), 0);
        cdrom_async = AsyncRecord{};
    }
    if (n == DMA_GPU && gpu_linked_list.active) {
        PsxGpuOtStats& st = gpu_ot_stats;
        const u64 now = psx_get_cycle_count();
        st.cancel_ring[st.cancels % 8] =
            PsxGpuOtCancel{now,
                           gpu_linked_list.node,
                           gpu_linked_list.nodes,
                           gpu_linked_list.words,
                           channels[DMA_GPU].madr,
                           g_debug_last_store_pc,
                           channels[DMA_GPU].chcr,
                           static_cast<u32>(now - st.start_cycle),
                           static_cast<u32>(st.ot_polls - st.walk_start_polls)};
        ++st.cancels;
        gpu_ws_end_linked_list();
        dma_gpu_ll_cancel(&gpu_linked_list);
    }
    delayed_complete[n] = DelayedCompletion{};
}

// ---------------------------------------------------------------- async steps

void mdec_finish(int n) {
    AsyncRecord& r = mdec_async[n];
    const u32 moved = r.total - r.remaining;
    if (n == DMA_MDEC_IN) mdec_debug_dma_in_end(ram_offset(channels[n].madr), moved);
    else mdec_debug_dma_out_end(ram_offset(channels[n].madr), moved);
    r = AsyncRecord{};
    delayed_complete[n] = DelayedCompletion{};
    complete_transfer(n);
}

void mdec_step(int n, u32 cycles) {
    AsyncRecord& r = mdec_async[n];
    PsxDmaChannel& ch = channels[n];
    if (!r.active || !busy(n) || !enabled(n)) return;
    const int from_ram = (ch.chcr & CHCR_FROM_RAM) != 0;
    if ((n == DMA_MDEC_IN) != from_ram) {
        mdec_finish(n);
        return;
    }
    if (n == DMA_MDEC_IN ? !mdec_dma_write_ready() : !mdec_dma_read_ready()) return;
    r.credit = sat_add(r.credit, cycles);
    const u32 cost = n == DMA_MDEC_IN ? 1u : k_mdec_out_cycles_per_word;
    const u32 allowed = r.credit / cost;
    u32 addr = ram_offset(ch.madr);
    u32 moved = 0;
    if (n == DMA_MDEC_IN && !(ch.chcr & CHCR_STEP_BACK)) {
        while (moved < allowed && r.remaining && mdec_dma_write_ready()) {
            u32 block = allowed - moved;
            if (block > r.remaining) block = r.remaining;
            const u32 to_end = (g_psx_ram_size - addr) / 4;
            if (block > to_end) block = to_end;
            if (block == 0) break;
            u32 buf[256];
            if (block > 256) block = 256;
            std::memcpy(buf, g_psx_ram + addr, block * 4);
            const u32 took = mdec_dma_write_words(buf, block);
            if (took == 0) break;
            moved += took;
            r.remaining -= took;
            addr = ram_offset(addr + 4 * took);
        }
    } else if (n == DMA_MDEC_IN) {
        while (moved < allowed && r.remaining && mdec_dma_write_ready()) {
            mdec_dma_write_word(psx_read_word(addr));
            addr = next_addr(addr, ch.chcr);
            ++moved;
            --r.remaining;
        }
    } else {
        while (moved < allowed && r.remaining && mdec_dma_read_ready()) {
            psx_write_word(addr, mdec_dma_read_word());
            addr = next_addr(addr, ch.chcr);
            ++moved;
            --r.remaining;
        }
    }
    r.credit -= moved * cost;
    ch.madr = addr;
    if (r.remaining == 0) mdec_finish(n);
}

void cdrom_step(u32 cycles) {
    AsyncRecord& r = cdrom_async;
    PsxDmaChannel& ch = channels[DMA_CDROM];
    if (!r.active || !busy(DMA_CDROM) || (ch.chcr & CHCR_FROM_RAM) || !enabled(DMA_CDROM)) return;
    if (!cdrom_dma_ready()) return;
    r.credit = sat_add(r.credit, cycles);
    const u32 start = r.extra;
    if (r.remaining == r.total && !in_overlay_window(start))
        overlay_capture_before_dma(start, clamp_bytes(start, r.total));
    u32 addr = ram_offset(ch.madr);
    if (r.remaining == r.total) addr = start;
    u32 moved = 0;
    while (r.remaining && moved < r.credit && cdrom_dma_ready()) {
        const u32 w = cdrom_dma_read();
        cd_history_word(w);
        psx_write_word(addr, w);
        dirty_ram_mark_executable_range(addr, 4);
        addr = next_addr(addr, ch.chcr);
        --r.remaining;
        ++moved;
    }
    r.credit -= moved;
    ch.madr = addr;
    if (r.remaining) return;
    if (!(ch.chcr & CHCR_STEP_BACK) && r.total && !in_overlay_window(start)) {
        const u32 bytes = clamp_bytes(start, r.total);
        const int tag = cdrom_get_setloc_lba();
        if (tag >= 0) cd_log_add(tag, start, bytes);
        overlay_capture_on_dma(start, bytes, g_psx_ram + start);
    }
    r = AsyncRecord{};
    delayed_complete[DMA_CDROM] = DelayedCompletion{};
    complete_transfer(DMA_CDROM);
    cd_history_end(addr, 1);
}

void put_u32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
u32 get_u32(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }
}  // namespace

// ---------------------------------------------------------------- registers

u32 dma_read(u32 phys) {
    if (phys == k_dpcr) return dpcr;
    if (phys == k_dicr) return dma_get_dicr();
    if (phys >= k_base && phys < k_base + 16 * PSX_DMA_CHANNELS && !(phys & 3u)) {
        const int n = static_cast<int>((phys - k_base) >> 4);
        switch (phys & 0xFu) {
        case 0: return channels[n].madr;
        case 4: return channels[n].bcr;
        case 8:
            if (n == DMA_GPU) ++gpu_ot_stats.chcr_reads;
            if (n == DMA_GPU && gpu_linked_list.active) {
                ++s_ot_polls;
                ++gpu_ot_stats.ot_polls;
            }
            return channels[n].chcr;
        default: return 0;
        }
    }
    ++s_open_bus_reads;
    return 0;
}

void dma_write(u32 phys, u32 value) { dma_write_masked(phys, value, 0xFFFFFFFFu); }

void dma_write_masked(u32 phys, u32 value, u32 mask) {
    if (phys == k_dpcr) {
        dpcr = (dpcr & ~mask) | (value & mask);
        return;
    }
    if (phys == k_dicr) {
        const u32 dicr_before = dicr, istat_before = i_stat;
        const int before = irq_flag();
        const u32 w = mask & DICR_WRITABLE;
        dicr = (dicr & ~w) | (value & w);
        dicr &= ~(value & mask & DICR_FLAGS);
        dicr &= ~0x80000000u;
        if (!before && ((dicr & DICR_FORCE) || ((dicr & DICR_MASTER) && (dicr & DICR_FLAGS))))
            psx_irq_raise(PSX_IRQ_DMA, static_cast<int>(dicr >> 24));
        trace('W', -1, phys, 0, dicr_before, istat_before);
        return;
    }
    if (phys < k_base || phys >= k_base + 16 * PSX_DMA_CHANNELS || (phys & 3u)) {
        ++s_open_bus_writes;
        return;
    }
    const int n = static_cast<int>((phys - k_base) >> 4);
    PsxDmaChannel& ch = channels[n];
    switch (phys & 0xFu) {
    case 0: ch.madr = (ch.madr & ~mask) | (value & mask); break;
    case 4: ch.bcr = (ch.bcr & ~mask) | (value & mask); break;
    case 8:
        ch.chcr = (ch.chcr & ~mask) | (value & mask);
        if (mask & CHCR_BUSY) {
            if (value & CHCR_BUSY) start_channel(n);
            else cancel_channel(n);
        }
        break;
    default: break;
    }
}

// ---------------------------------------------------------------- stepping

void dma_advance(u32 cycles) {
    mdec_step(DMA_MDEC_IN, cycles);
    mdec_step(DMA_MDEC_OUT, cycles);
    walker_advance(cycles);
    cdrom_step(cycles);
    for (int n = 0; n < PSX_DMA_CHANNELS; ++n) {
        DelayedCompletion& d = delayed_complete[n];
        if (!d.active) continue;
        if (d.remaining <= cycles) {
            d = DelayedCompletion{};
            complete_transfer(n);
        } else {
            d.remaining -= cycles;
        }
    }
}

u32 dma_cycles_to_internal_event() {
    u32 best = 0xFFFFFFFFu;
    auto take = [&best](u32 c) {
        if (c < best) best = c;
    };
    for (int n = DMA_MDEC_IN; n <= DMA_MDEC_OUT; ++n) {
        const AsyncRecord& r = mdec_async[n];
        if (!r.active || !r.remaining || !busy(n) || !enabled(n)) continue;
        const int from_ram = (channels[n].chcr & CHCR_FROM_RAM) != 0;
        if ((n == DMA_MDEC_IN) != from_ram) take(1);
        else if (n == DMA_MDEC_IN && mdec_dma_write_ready()) take(1);
        else if (n == DMA_MDEC_OUT && mdec_dma_read_ready())
            take(r.credit >= k_mdec_out_cycles_per_word ? 1 : k_mdec_out_cycles_per_word - r.credit);
    }
    if (cdrom_async.active && cdrom_async.remaining && busy(DMA_CDROM) && enabled(DMA_CDROM)) {
        if (channels[DMA_CDROM].chcr & CHCR_FROM_RAM) take(1);
        else if (cdrom_dma_ready()) take(1);
    }
    if (gpu_linked_list.active && busy(DMA_GPU) && enabled(DMA_GPU))
        take(dma_gpu_ll_cycles_to_event(&gpu_linked_list));
    for (const DelayedCompletion& d : delayed_complete)
        if (d.active) take(d.remaining);
    return best;
}

static u32 cycles_to_irq(u32 filter, int deliverable_only) {
    if (!(filter & (1u << PSX_IRQ_DMA))) return 0xFFFFFFFFu;
    u32 best = 0xFFFFFFFFu;
    auto take = [&best, deliverable_only](int n, u32 c) {
        if (deliverable_only && !completion_raises(n)) return;
        if (c < best) best = c;
    };
    for (int n = DMA_MDEC_IN; n <= DMA_MDEC_OUT; ++n) {
        const AsyncRecord& r = mdec_async[n];
        if (r.active && r.remaining) take(n, r.remaining > r.credit ? r.remaining - r.credit : 0);
    }
    if (cdrom_async.active && cdrom_async.remaining)
        take(DMA_CDROM, cdrom_async.remaining > cdrom_async.credit ? cdrom_async.remaining - cdrom_async.credit : 0);
    if (gpu_linked_list.active) take(DMA_GPU, dma_gpu_ll_cycles_to_event(&gpu_linked_list));
    for (int n = 0; n < PSX_DMA_CHANNELS; ++n)
        if (delayed_complete[n].active) take(n, delayed_complete[n].remaining);
    return best;
}

u32 dma_cycles_to_irq(u32 filter) { return cycles_to_irq(filter, 0); }
u32 dma_cycles_to_deliverable_irq(u32 filter) { return cycles_to_irq(filter, 1); }

// ---------------------------------------------------------------- queries

void dma_init() {
    std::memset(channels, 0, sizeof channels);
    dpcr = PSX_DPCR_RESET;
    dicr = 0;
    mdec_async[0] = mdec_async[1] = cdrom_async = AsyncRecord{};
    s_cd_open = nullptr;
    for (DelayedCompletion& d : delayed_complete) d = DelayedCompletion{};
    dma_gpu_ll_cancel(&gpu_linked_list);
    std::memset(s_dma_ch_initiator_pc, 0, sizeof s_dma_ch_initiator_pc);
    s_open_bus_reads = s_open_bus_writes = s_ot_polls = s_ll_restarts = 0;
    cd_dma_log_total = 0;
    dma_debug_clear_trace();
    std::memset(s_cd_history, 0, sizeof s_cd_history);
    s_cd_history_total = 0;
    s_cd_open = nullptr;
    gpu_ot_stats = PsxGpuOtStats{};
    s_hold_stats = PsxGpuHoldStats{};
    s_hold_seq = 0;
    g_dma_exec_depth = 0;
    g_dma_cur_ch = -1;
    g_dma_cur_madr = g_dma_cur_bcr = g_dma_initiator_pc = 0;
}

int dma_cdrom_transfer_active() {
    return cdrom_async.active && busy(DMA_CDROM) && !(channels[DMA_CDROM].chcr & CHCR_FROM_RAM) &&
           enabled(DMA_CDROM);
}
int dma_gpu_linked_list_active() { return gpu_linked_list.active; }
u32 dma_get_dpcr() { return dpcr; }
u32 dma_get_dicr() { return (dicr & 0x7FFFFFFFu) | (irq_flag() ? 0x80000000u : 0u); }
const PsxDmaChannel* dma_channel(int n) { return (n >= 0 && n < PSX_DMA_CHANNELS) ? &channels[n] : nullptr; }
const PsxGpuLinkedList* dma_gpu_walker() { return &gpu_linked_list; }

int dma_host_cdrom_write(u32 address, const u8* data, u32 length, int tag) {
    if ((address & 3u) || (length & 3u) || (!data && length)) return 0;
    const u32 p = address & g_psx_ram_mask & 0x7FFFFCu;
    if (p >= g_psx_ram_size || length > g_psx_ram_size - p) return 0;
    if (length == 0) return 1;
    const int saved_ch = g_dma_cur_ch;
    const u32 saved_madr = g_dma_cur_madr, saved_bcr = g_dma_cur_bcr;
    ++g_dma_exec_depth;
    g_dma_cur_ch = DMA_CDROM;
    g_dma_cur_madr = p;
    g_dma_cur_bcr = length / 4;
    const int outside = !in_overlay_window(p);
    if (outside) overlay_capture_before_dma(p, length);
    for (u32 i = 0; i < length; i += 4) {
        u32 w;
        std::memcpy(&w, data + i, 4);
        psx_write_word(p + i, w);
    }
    dirty_ram_mark_executable_range(p, length);
    if (outside) {
        if (tag >= 0) cd_log_add(tag, p, length);
        overlay_capture_on_dma(p, length, g_psx_ram + p);
    }
    --g_dma_exec_depth;
    g_dma_cur_ch = saved_ch;
    g_dma_cur_madr = saved_madr;
    g_dma_cur_bcr = saved_bcr;
    return 1;
}

u64 cd_dma_log_get_total() { return cd_dma_log_total; }

void dma_debug_get_state(PsxDmaDebugState* out) {
    out->dpcr = dpcr;
    out->dicr = dma_get_dicr();
    for (int n = 0; n < PSX_DMA_CHANNELS; ++n) {
        out->channels[n] = channels[n];
        u32 left = delayed_complete[n].active ? delayed_complete[n].remaining : 0;
        if (n <= DMA_MDEC_OUT && mdec_async[n].active) left = mdec_async[n].remaining;
        if (n == DMA_CDROM && cdrom_async.active) left = cdrom_async.remaining;
        if (n == DMA_GPU && gpu_linked_list.active) left = gpu_linked_list.countdown;
        out->remaining[n] = left;
    }
    out->open_bus_reads = s_open_bus_reads;
    out->open_bus_writes = s_open_bus_writes;
}

const PsxDmaTraceRecord* dma_debug_get_trace(u64* seq) {
    if (seq) *seq = dma_trace_seq;
    return dma_trace;
}

void dma_debug_clear_trace() {
    std::memset(dma_trace, 0, sizeof dma_trace);
    dma_trace_seq = 0;
}

u64 dma_debug_get_cdrom_history(const PsxCdDmaRecord** ring) {
    if (ring) *ring = s_cd_history;
    return s_cd_history_total;
}

const PsxGpuOtStats* dma_debug_get_gpu_ot_stats() { return &gpu_ot_stats; }
int dma_debug_gpu_ot_active() { return gpu_linked_list.active ? 1 : 0; }
u32 dma_debug_initiator_pc(int ch) { return ch >= 0 && ch < PSX_DMA_CHANNELS ? s_dma_ch_initiator_pc[ch] : 0; }

const PsxGpuHoldStats* dma_debug_get_gpu_hold(const PsxGpuHoldRecord** ring, u64* seq) {
    if (ring) *ring = s_hold_ring;
    if (seq) *seq = s_hold_seq;
    return &s_hold_stats;
}

void cd_dma_log_get_entry(u64 index, i32* tag, u32* address, u32* length) {
    const int valid = index < cd_dma_log_total && cd_dma_log_total - index <= k_cd_log_size;
    const CdDmaLogEntry e = valid ? cd_dma_log[index % k_cd_log_size] : CdDmaLogEntry{-1, 0, 0};
    if (tag) *tag = e.tag;
    if (address) *address = e.address;
    if (length) *length = e.length;
}

// ---------------------------------------------------------------- snapshot

u32 dma_snapshot_bytes() { return PSX_DMA_SNAPSHOT_BYTES; }

static u8* put_async(u8* p, const AsyncRecord& r) {
    p[0] = r.active;
    p[1] = r.started;
    put_u32(p + 2, r.total);
    put_u32(p + 6, r.remaining);
    put_u32(p + 10, r.credit);
    put_u32(p + 14, r.extra);
    return p + 18;
}

static const u8* get_async(const u8* p, AsyncRecord* r) {
    *r = AsyncRecord{p[0], p[1], get_u32(p + 2), get_u32(p + 6), get_u32(p + 10), get_u32(p + 14)};
    return p + 18;
}

void dma_snapshot_write(u8* out) {
    u8* p = out;
    for (const PsxDmaChannel& c : channels) {
        put_u32(p, c.madr);
        put_u32(p + 4, c.bcr);
        put_u32(p + 8, c.chcr);
        p += 12;
    }
    put_u32(p, dpcr);
    put_u32(p + 4, dicr & 0x7FFFFFFFu);
    p += 8;
    p = put_async(p, mdec_async[0]);
    p = put_async(p, mdec_async[1]);
    p = put_async(p, cdrom_async);
    const PsxGpuLinkedList& w = gpu_linked_list;
    p[0] = w.active;
    p[1] = w.state;
    p[2] = w.accepted;
    p[3] = w.ended;
    const u32 f[10] = {w.start, w.node, w.next, w.count, w.index, w.countdown, w.nodes, w.limit, w.words,
                       static_cast<u32>(w.rank)};
    for (int i = 0; i < 10; ++i) put_u32(p + 4 + 4 * i, f[i]);
    p += 44;
    for (const DelayedCompletion& d : delayed_complete) {
        p[0] = d.active;
        put_u32(p + 1, d.words);
        put_u32(p + 5, d.remaining);
        p += 9;
    }
}

// What a running program can hold in each field: a body outside these
// bounds did not come from a save and is refused whole.
static bool async_ok(const AsyncRecord& r, bool cdrom) {
    if (r.active > 1 || r.started > (cdrom ? 0 : 1)) return false;
    if (r.total > k_max_words || r.remaining > r.total) return false;
    // The CD-ROM destination is a RAM offset the channel writes from; the
    // MDEC records keep their reserved word 0.
    if (cdrom) return r.extra == ram_offset(r.extra) && r.extra < g_psx_ram_size;
    return r.extra == 0;
}

static bool walker_ok(const PsxGpuLinkedList& w) {
    if (w.active > 1 || w.state >= 4 || w.accepted > 1 || w.ended > 1) return false;
    if (!w.active && w.state != 0) return false;
    if (w.count > 0xFFu || w.index > w.count || w.countdown > 1) return false;
    if (w.limit > PSX_GPU_LL_NODE_LIMIT || w.nodes > w.limit || w.words < w.nodes) return false;
    return w.rank >= -1 && static_cast<i64>(w.rank) <= static_cast<i64>(w.nodes);
}

static bool delayed_ok(const DelayedCompletion& d) {
    return d.active <= 1 && d.words <= k_max_words &&
           static_cast<u64>(d.remaining) <= static_cast<u64>(k_max_words) * k_spu_cycles_per_word;
}

int dma_snapshot_read(const u8* in, u32 size) {
    if (!in || size != PSX_DMA_SNAPSHOT_BYTES) return 0;
    // Parsed whole into temporaries and checked before anything is applied:
    // a refused body changes nothing.
    PsxDmaChannel ch[PSX_DMA_CHANNELS];
    const u8* p = in;
    for (PsxDmaChannel& c : ch) {
        c = PsxDmaChannel{get_u32(p), get_u32(p + 4), get_u32(p + 8)};
        p += 12;
    }
    const u32 new_dpcr = get_u32(p);
    const u32 new_dicr = get_u32(p + 4) & 0x7FFFFFFFu;
    p += 8;
    AsyncRecord mdec[2], cd;
    p = get_async(p, &mdec[0]);
    p = get_async(p, &mdec[1]);
    p = get_async(p, &cd);
    PsxGpuLinkedList w{};
    w.active = p[0];
    w.state = p[1];
    w.accepted = p[2];
    w.ended = p[3];
    u32 f[10];
    for (int i = 0; i < 10; ++i) f[i] = get_u32(p + 4 + 4 * i);
    w.start = f[0];
    w.node = f[1];
    w.next = f[2];
    w.count = f[3];
    w.index = f[4];
    w.countdown = f[5];
    w.nodes = f[6];
    w.limit = f[7];
    w.words = f[8];
    w.rank = static_cast<i32>(f[9]);
    p += 44;
    DelayedCompletion delayed[PSX_DMA_CHANNELS];
    for (DelayedCompletion& d : delayed) {
        d = DelayedCompletion{p[0], get_u32(p + 1), get_u32(p + 5)};
        p += 9;
    }
    if (!async_ok(mdec[0], false) || !async_ok(mdec[1], false) || !async_ok(cd, true) || !walker_ok(w)) return 0;
    for (const DelayedCompletion& d : delayed)
        if (!delayed_ok(d)) return 0;

    const int was_walking = gpu_linked_list.active;
    std::memcpy(channels, ch, sizeof channels);
    dpcr = new_dpcr;
    dicr = new_dicr;
    mdec_async[0] = mdec[0];
    mdec_async[1] = mdec[1];
    cdrom_async = cd;
    s_cd_open = nullptr;  // the history does not follow a transfer across a restore
    gpu_linked_list = w;
    std::memcpy(delayed_complete, delayed, sizeof delayed_complete);
    if (was_walking) gpu_ws_end_linked_list();
    if (gpu_linked_list.active) {
        gpu_ws_begin_linked_list();
        gpu_ws_prepass_linked_list(gpu_linked_list.start);
        gpu_ws_restore_linked_list_rank(gpu_linked_list.rank);
    }
    return 1;
}
