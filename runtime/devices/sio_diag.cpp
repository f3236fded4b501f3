// The serial port's diagnostic rings: every byte handed to a device, every
// interrupt 7 raised, and every memory-card transaction with the bytes it
// exchanged. Written on the emulation thread, read by the debug server.
#include <cstring>

#include "diagnostics/diag_services.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/sio_state.h"

static SioTraceRecord sio_trace_buf[SIO_TRACE_ENTRIES];
static u64 s_trace_count = 0;
static SioIrqRecord sio_irq_buf[SIO_IRQ_ENTRIES];
static u64 s_irq_count = 0;
static SioCardTxn sio_txn_buf[SIO_TXN_ENTRIES];
static u64 s_txn_count = 0;
static SioCardTxn s_txn_live;
static int s_txn_open = 0;

// Guest address whose byte the records carry.
static constexpr u32 k_guest_probe = 0x00007514u;

static u8 guest_probe_byte() { return g_psx_ram ? g_psx_ram[k_guest_probe & g_psx_ram_mask] : 0; }
static u32 guest_sr() { return debug_cpu_ptr ? debug_cpu_ptr->cop0[PSX_COP0_SR] : 0; }

void sio_diag_reset_live() { s_txn_open = 0; }

void sio_diag_byte(u8 tx, u8 card_before, u8 owner_before, u8 abort_counted) {
    SioTraceRecord& r = sio_trace_buf[s_trace_count % SIO_TRACE_ENTRIES];
    r.seq = sio_byte_seq - 1;  // this byte's own number, counted from 0 like its slot
    r.tx = tx;
    r.rx = sio_rx_data;
    r.card_state_before = card_before;
    r.card_state_after = static_cast<u8>(mc_state);
    r.owner_before = owner_before;
    r.owner_after = static_cast<u8>(active_device);
    r.ctrl = sio_ctrl;
    r.func = g_debug_current_func_addr;
    r.abort_counted = abort_counted;
    r.countdown = static_cast<u8>(sio_irq_countdown < 0 ? 0 : sio_irq_countdown > 255 ? 255 : sio_irq_countdown);
    r.in_exception = psx_get_in_exception() ? 1 : 0;
    r.guest_7514 = guest_probe_byte();
    r.guest_sr = guest_sr();
    r.parked_state[0] = static_cast<u8>(mc_slots[0].state);
    r.parked_state[1] = static_cast<u8>(mc_slots[1].state);
    ++s_trace_count;
}

void sio_diag_irq(u32 istat_before) {
    SioIrqRecord& r = sio_irq_buf[s_irq_count % SIO_IRQ_ENTRIES];
    r.seq = static_cast<u32>(s_irq_count);
    r.byte_seq = static_cast<u32>(sio_irq_pending_byte_seq);
    r.istat_before = istat_before;
    r.istat_after = i_stat;
    r.card_state = sio_irq_pending_mc_state;
    r.owner = static_cast<u32>(active_device);
    r.ctrl = sio_ctrl;
    r.func = g_debug_current_func_addr;
    r.guest_7514 = guest_probe_byte();
    r.source = sio_irq_pending_source;
    r.port = sio_irq_pending_slot;
    r.delay = sio_irq_pending_delay;
    ++s_irq_count;
}

void sio_diag_txn_close(u8 reason) {
    if (!s_txn_open) return;
    s_txn_live.func_close = g_debug_current_func_addr;
    s_txn_live.state_close = static_cast<u8>(mc_state);
    s_txn_live.close_reason = reason;
    sio_txn_buf[s_txn_count % SIO_TXN_ENTRIES] = s_txn_live;
    ++s_txn_count;
    s_txn_open = 0;
}

void sio_diag_txn_open(u8 slot) {
    if (s_txn_open) sio_diag_txn_close(2);
    std::memset(&s_txn_live, 0, sizeof s_txn_live);
    s_txn_live.txn = static_cast<u32>(s_txn_count);
    s_txn_live.seq_open = sio_byte_seq;
    s_txn_live.func_open = g_debug_current_func_addr;
    s_txn_live.slot = slot;
    s_txn_live.sector = -1;
    s_txn_open = 1;
}

// A byte the card answered: recorded, and the transaction closed when the
// card went back to idle.
void sio_diag_txn_byte(u8 tx, u8 card_before) {
    if (!s_txn_open) return;
    SioCardTxn& t = s_txn_live;
    if (t.bytes < sizeof t.tx) {
        t.tx[t.bytes] = tx;
        t.rx[t.bytes] = sio_rx_data;
    }
    if (t.bytes < 0xFFFF) ++t.bytes;
    if (sio_stat & SIO_STAT_ACK) ++t.acked;
    if (card_before == 1) t.first_cmd = tx;
    if (card_before == 5) t.sector = static_cast<i16>(mc_sector);
    t.seq_last = sio_byte_seq;
    if (mc_state != 0) return;
    sio_diag_txn_close(card_before == 1 ? 5 : card_before == 0 ? 6 : 1);
}

void sio_get_burst_stats(SioBurstStats* out) {
    if (out) *out = SioBurstStats{};
}

const SioTraceRecord* sio_get_trace(u64* count) {
    if (count) *count = s_trace_count;
    return sio_trace_buf;
}
const SioIrqRecord* sio_get_irq_ring(u64* count) {
    if (count) *count = s_irq_count;
    return sio_irq_buf;
}
const SioCardTxn* sio_get_card_txns(u64* count) {
    if (count) *count = s_txn_count;
    return sio_txn_buf;
}
const SioCardTxn* sio_get_card_txn_live() { return s_txn_open ? &s_txn_live : nullptr; }
