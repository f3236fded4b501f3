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

// Save-state section 12 (253 bytes, packed).
constexpr u32 PSX_DMA_SECTION = 12;
constexpr u32 PSX_DMA_SNAPSHOT_BYTES = 253;
u32 dma_snapshot_bytes();
void dma_snapshot_write(u8* out);
int dma_snapshot_read(const u8* in, u32 size);
