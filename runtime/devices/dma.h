// DMA controller: seven channels (0 MDEC in, 1 MDEC out, 2 GPU, 3 CD-ROM,
// 4 SPU, 5 PIO, 6 OTC), DPCR and DICR with the DMA interrupt (line 3).
// Block transfers move their words at the start and only delay the
// completion; MDEC and CD-ROM transfers run in the device-service steps;
// GPU linked lists are walked one step per cycle while the CPU is held.
#pragma once
#include "runtime/core/types.h"
#include "runtime/devices/dma_gpu_ll.h"

u32 dma_read(u32 phys);
void dma_write(u32 phys, u32 value);
void dma_write_masked(u32 phys, u32 value, u32 mask);
void dma_advance(u32 cycles);
u32 dma_cycles_to_internal_event();

struct PsxDmaChannel { u32 madr, bcr, chcr; };
enum : int { DMA_MDEC_IN = 0, DMA_MDEC_OUT = 1, DMA_GPU = 2, DMA_CDROM = 3, DMA_SPU = 4, DMA_PIO = 5, DMA_OTC = 6 };
constexpr int PSX_DMA_CHANNELS = 7;
constexpr u32 PSX_DPCR_RESET = 0x07654321u;

void dma_init();
// Estimates of the cycles to the next completion (all ones when I_MASK
// bit 3 is clear in filter or nothing runs); the second only for channels
// whose completion raises the DMA interrupt.
u32 dma_cycles_to_irq(u32 filter);
u32 dma_cycles_to_deliverable_irq(u32 filter);
int dma_cdrom_transfer_active();
int dma_gpu_linked_list_active();
u32 dma_get_dpcr();
u32 dma_get_dicr();
const PsxDmaChannel* dma_channel(int n);
const PsxGpuLinkedList* dma_gpu_walker();
// Writes a host buffer into guest RAM as a CD-ROM transfer would; 0 for a
// misaligned or out-of-RAM range, 1 otherwise.
int dma_host_cdrom_write(u32 address, const u8* data, u32 length, int tag);
// The ring of completed CD-ROM data transfers into RAM (last 65,536).
u64 cd_dma_log_get_total();
// tag -1 when the index was never written or has been overwritten.
void cd_dma_log_get_entry(u64 index, i32* tag, u32* address, u32* length);

// Diagnostics for the debug server.
// One record per start ('S'), completion ('C') and DICR write ('W').
struct PsxDmaTraceRecord {
    u64 seq;
    u32 frame;
    u8 kind, channel, pad[2];
    u32 address, words, madr, bcr, chcr, dpcr, dicr_before, dicr_after, istat_before, istat_after;
    u32 func, store_pc;
    u32 reserved[4];
};
static_assert(sizeof(PsxDmaTraceRecord) == 80);
constexpr u32 PSX_DMA_TRACE_SIZE = 16384;
// One record per CD-ROM DMA transfer (channel 3, drive to RAM): where it
// went, how much moved, the controller and drive state at its start and
// end, and the first and last 16 words it moved.
struct PsxCdDmaRecord {
    u64 seq;
    u32 frame_start, frame_end, start_addr, final_addr, requested_words, moved_words;
    u32 bcr, chcr, dpcr, dicr_start, dicr_end, i_stat_start, i_stat_end, func, pc;
    i32 lba, sector_size, sector_read_pos_start, sector_read_pos_end;
    u8 mode, sector_available_start, sector_available_end, completed, first_count, last_count, pad[2];
    u32 first_words[16], last_words[16];
};
constexpr u32 PSX_DMA_CD_HISTORY_SIZE = 8192;
// Linked-list walk statistics: starts (and starts dropped while a walk
// runs), walks completed, cancellations, guest reads of channel 2's CHCR,
// the last and largest walk, and the last eight cancellations.
struct PsxGpuOtCancel {
    u64 cycle;
    u32 node, nodes, words, madr;
    u32 pc, chcr, cycles, polls;  // store pc and CHCR at the cancel, cycles and CHCR reads of the walk
};
struct PsxGpuOtStats {
    u64 walks, limited_walks, restarts, cancels, ot_polls, total_nodes, total_words, start_cycle;
    u32 last_nodes, last_words, max_nodes, max_words;
    u64 last_cycles, max_cycles;
    u64 starts, chcr_reads;  // walks begun; every guest read of channel 2's CHCR
    u64 walk_start_polls;     // ot_polls when the current walk began
    PsxGpuOtCancel cancel_ring[8];  // the last eight cancellations, slot = cancels mod 8
};
// CPU holds while a linked list is walked.
struct PsxGpuHoldRecord {
    u64 start_cycle, cycles_held, host_us;
    u32 words, iterations, frame, store_pc, madr;
    u8 in_exception, still_running, pad[2];
};
struct PsxGpuHoldStats {
    u64 holds, cycles, words, iterations, host_us, max_cycles;
    u64 exc_holds, exc_cycles, exc_host_us;  // the holds begun inside an exception
};
constexpr u32 PSX_GPU_HOLD_RING_SIZE = 4096;
struct PsxDmaDebugState {
    u32 dpcr, dicr;
    PsxDmaChannel channels[PSX_DMA_CHANNELS];
    u32 remaining[PSX_DMA_CHANNELS];  // words (async) or cycles (delayed) still to go
    u64 open_bus_reads, open_bus_writes;
};
void dma_debug_get_state(PsxDmaDebugState* out);
// The trace ring and its sequence (records older than the window are gone).
const PsxDmaTraceRecord* dma_debug_get_trace(u64* seq);
void dma_debug_clear_trace();
// The CD-ROM DMA history ring (record s at slot s mod 8,192); returns the
// number of records written.
u64 dma_debug_get_cdrom_history(const PsxCdDmaRecord** ring);
const PsxGpuOtStats* dma_debug_get_gpu_ot_stats();
int dma_debug_gpu_ot_active();      // a linked-list walk is in progress
u32 dma_debug_initiator_pc(int ch); // store pc of the write that started the channel
const PsxGpuHoldStats* dma_debug_get_gpu_hold(const PsxGpuHoldRecord** ring, u64* seq);

// Save-state section 12 (253 bytes, packed).
constexpr u32 PSX_DMA_SECTION = 12;
constexpr u32 PSX_DMA_SNAPSHOT_BYTES = 253;
u32 dma_snapshot_bytes();
void dma_snapshot_write(u8* out);
int dma_snapshot_read(const u8* in, u32 size);
