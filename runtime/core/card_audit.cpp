// Memory-card read summary and data-write audit.
#include "runtime/core/card_audit.h"

#include <cstring>

#include "diagnostics/diag_services.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"

namespace {
constexpr u32 k_data_bytes = 16;

CardReadSummary s_reads[CARD_READ_SUMMARY_MAX];
u32 s_count = 0;
u64 s_read_seq = 0;

bool s_armed = false;
u8 s_armed_value = 0;
u16 s_armed_state = 0;
u8 s_armed_idx = 0;
u8 s_armed_slot = 0;
CardDataWrite s_writes[CARD_DATA_WRITES_RING];
u32 s_head = 0;
u64 s_write_seq = 0;
}  // namespace

void card_read_summary_record(u8 slot, u8 command, u16 sector, u8 checksum, u8 data_index, const u8* data) {
    if (s_count >= CARD_READ_SUMMARY_MAX) return;
    CardReadSummary& r = s_reads[s_count++];
    r = CardReadSummary{};
    r.seq = s_read_seq++;
    r.cycle = psx_get_cycle_count();
    r.func = g_debug_current_func_addr;
    r.store_pc = g_debug_last_store_pc;
    r.sector = sector;
    r.slot = slot;
    r.command = command;
    r.checksum = checksum;
    r.data_index = data_index;
    if (data) std::memcpy(r.data, data, k_data_bytes);
}

void card_read_summary_set_dest(u32 dest) {
    if (s_count) s_reads[s_count - 1].dest = dest;
}

u32 card_read_summary_get(CardReadSummary** out) {
    if (out) *out = s_reads;
    return s_count;
}

void card_read_summary_reset() {
    std::memset(s_reads, 0, sizeof s_reads);
    s_count = 0;
    s_read_seq = 0;
}

void card_data_writes_arm(u8 value, int state, u8 idx, u8 slot) {
    s_armed = true;
    s_armed_value = value;
    s_armed_state = static_cast<u16>(state);
    s_armed_idx = idx;
    s_armed_slot = slot;
}

int card_data_writes_check(u32 addr, u32 value, int size) {
    if (!s_armed || static_cast<u8>(value) != s_armed_value) return 0;
    CardDataWrite& w = s_writes[s_head];
    w = CardDataWrite{s_write_seq++,       psx_get_cycle_count(), addr,        g_debug_last_store_pc,
                      g_debug_current_func_addr, value,           s_armed_state, s_armed_idx,
                      static_cast<u8>(size), s_armed_slot};
    s_head = (s_head + 1) % CARD_DATA_WRITES_RING;
    s_armed = false;
    return 1;
}

u32 card_data_writes_get(CardDataWrite** ring, u64* total, u32* head) {
    if (ring) *ring = s_writes;
    if (total) *total = s_write_seq;
    if (head) *head = s_head;
    return static_cast<u32>(s_write_seq < CARD_DATA_WRITES_RING ? s_write_seq : CARD_DATA_WRITES_RING);
}

void card_data_writes_reset() {
    std::memset(s_writes, 0, sizeof s_writes);
    s_head = 0;
    s_write_seq = 0;
    s_armed = false;
}
