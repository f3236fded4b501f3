// Memory-card read summary and data-write audit, for the debug server: one
// record per completed sector read (a table of 32 that stops when full),
// and the guest stores that wrote a data byte just received from the card
// (found by matching the next store of that byte value).
#pragma once
#include "runtime/core/types.h"

constexpr u32 CARD_READ_SUMMARY_MAX = 32;
constexpr u32 CARD_DATA_WRITES_RING = 4096;

struct CardReadSummary {
    u64 seq;
    u64 cycle;
    u32 func;
    u32 store_pc;
    u16 sector;
    u8 slot;
    u8 command;
    u8 checksum;
    u8 data_index;
    u32 dest;  // 0 until set
    u8 data[16];
};

struct CardDataWrite {
    u64 seq;
    u64 cycle;
    u32 addr;
    u32 store_pc;
    u32 func;
    u32 value;
    u16 state;
    u8 idx;
    u8 size;
    u8 slot;
};

void card_read_summary_record(u8 slot, u8 command, u16 sector, u8 checksum, u8 data_index, const u8* sector_data);
void card_read_summary_set_dest(u32 dest);
u32 card_read_summary_get(CardReadSummary** out);
void card_read_summary_reset();

void card_data_writes_arm(u8 value, int state, u8 idx, u8 slot);
int card_data_writes_check(u32 addr, u32 value, int size);
u32 card_data_writes_get(CardDataWrite** ring, u64* total, u32* head);
void card_data_writes_reset();
