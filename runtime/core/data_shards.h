// Data shards: memoised calls of guest functions. A shard holds, for one
// function entry, its argument registers and the exact RAM and scratchpad
// bytes the call read, the bytes it wrote, the registers it left and the
// guest cycles it took. A later call with the same key registers and the
// same memory is replayed from the shard instead of run. Shards are
// captured from normal runs (every guest access is noted by the memory
// accessors), kept in memory and written to "<root>/<id>/datashards".
// Shard files are untrusted input: every count, length and address is
// checked against the file and the guest address space before use.
#pragma once
#include "runtime/core/cpu_state.h"

// Flat shard address space: 0x000000-0x7FFFFF main RAM (folded by the RAM
// mask), 0x800000-0x8003FF the scratchpad.
constexpr u32 PSX_DS_FLAT_SIZE = 0x800400u;
constexpr u32 PSX_DS_SCRATCH_FLAT = 0x800000u;
constexpr u32 PSX_DS_MAGIC = 0x31534450u;  // "PDS1"
constexpr u32 PSX_DS_BYTE_BUDGET = 0x400000u;
// Key registers: r4-r7 (arguments), r28 and r29 (a call's stack writes are
// absolute addresses, so a shard only fits the stack it was captured on).
constexpr int PSX_DS_KEY_REGS = 6;
constexpr int PSX_DS_OUTPUTS = 19;  // r1-r15, r24, r25, hi, lo
// File header: magic, key, u64 cycles, nreads, nwrites, read_bytes,
// write_bytes, the six key registers, the 19 outputs.
constexpr u32 PSX_DS_HEADER_BYTES = 32 + 4 * PSX_DS_KEY_REGS + 4 * PSX_DS_OUTPUTS;

struct DsRange {
    u32 addr;
    u32 len;
};

struct DataShard {
    DataShard* next;
    u32 key;
    u32 args[PSX_DS_KEY_REGS];
    u32 read_crc;
    u32 nreads;
    DsRange* reads;
    u8* read_data;
    u32 read_bytes;
    u32 nwrites;
    DsRange* writes;
    u8* write_data;
    u32 write_bytes;
    u32 outputs[PSX_DS_OUTPUTS];
    u64 cycles;
    u64 hits;
};

void ds_init(const char* root, const char* id);
// The shard folder formed by ds_init ("" before).
const char* ds_cache_dir();
void ds_set_enabled(int on);
void ds_note_read(u32 addr, int len);
void ds_note_write(u32 addr, int len);
void ds_note_dma_write();
void ds_note_thread_switch();
void ds_note_mmio();
int psx_datashard_enter(CPUState* cpu, u32 key);
void psx_datashard_ret(CPUState* cpu);
void ds_apply(CPUState* cpu, const DataShard* shard);
int ds_stats_json(char* buf, int size);

// Parses one shard file image (the whole file); null when any field is
// out of bounds or the sizes do not add up. The result is freed with
// ds_free.
DataShard* ds_parse_file(const u8* data, u64 size, u32 want_key);
void ds_free(DataShard* shard);

// Start-up and tests: all shards dropped, counters and switches cleared.
void ds_reset();
