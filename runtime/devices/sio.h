// Serial port SIO0: the guest's link to the two controller ports and the
// two memory-card slots (registers 0x1F801040-0x1F80104E). A byte written
// to the data register shifts for 1,088 cycles, is then answered by the
// controller (pad.h) or memory card (memcard_protocol.h) that the
// transaction addresses, and an acknowledgement shows 170 cycles later as
// the ACK level and, when enabled, interrupt 7.
#pragma once
#include "runtime/core/types.h"

// Timing constants of the port.
constexpr i32 SIO_BYTE_CYCLES = 1088;           // one byte shifting (8 x 136)
constexpr i32 SIO_ACK_DELAY = 170;              // shift end to ACK
constexpr i32 SIO_IMMEDIATE_ACK_DELAY = 1258;   // write to ACK on the immediate pad path
constexpr u32 SIO_IRQ_BIT = 0x80u;              // interrupt 7 in I_STAT / I_MASK

// Status bits.
constexpr u16 SIO_STAT_TX_IDLE = 0x0001;   // shift register idle
constexpr u16 SIO_STAT_RX_READY = 0x0002;  // a reply byte waits
constexpr u16 SIO_STAT_TX_FREE = 0x0004;   // transmit buffer free
constexpr u16 SIO_STAT_ACK = 0x0080;       // ACK level
constexpr u16 SIO_STAT_IRQ = 0x0200;       // interrupt request
constexpr u16 SIO_STAT_READY = SIO_STAT_TX_IDLE | SIO_STAT_RX_READY | SIO_STAT_TX_FREE;
constexpr u16 SIO_STAT_RESET = SIO_STAT_TX_IDLE | SIO_STAT_TX_FREE;

// Control bits with an effect.
constexpr u16 SIO_CTRL_TX_ENABLE = 0x0001;
constexpr u16 SIO_CTRL_SELECT = 0x0002;
constexpr u16 SIO_CTRL_ACK = 0x0010;
constexpr u16 SIO_CTRL_RESET = 0x0040;
constexpr u16 SIO_CTRL_ACK_IRQ = 0x1000;
constexpr u16 SIO_CTRL_PORT = 0x2000;

// --- Reset, registers and the device service --------------------------------

void sio_init();
// Register accessors for the MMIO dispatch (full guest physical address).
u32 sio_read(u32 phys);
void sio_write(u32 phys, u32 value);
// Runs the pacing walk over `cycles` (none for 0), then steps the
// snapshot-only countdown interrupt. Every register access calls sio_tick(0).
void sio_tick(u32 cycles);
void sio_tick_quantum();
// Advances the port by elapsed cycles (one flag test while the port is quiet).
void sio_advance(u32 cycles);
// Cycles to the next serial-port event; 0xFFFFFFFF when bit 7 of `filter`
// (an I_MASK value) is clear or nothing is pending.
u32 sio_cycles_to_irq(u32 filter);
// I_MASK writes, reported by the MMIO dispatch (card hand-off recording).
void sio_card_handoff_on_imask(u32 old_mask, u32 new_mask);

// --- Test seam ----------------------------------------------------------------

// A replies script for tests: when set, every byte that finishes shifting
// is offered to it before the controller and card models. A script that
// returns true has answered it (the reply byte, and whether the device
// acknowledges it) and no model sees the byte; false hands the byte to the
// models as usual. Null (the default, and after sio_init) costs one test
// per byte and changes nothing.
using SioTestReplies = bool (*)(u8 sent, u8* reply, bool* ack, void* user);
void sio_test_set_replies(SioTestReplies script, void* user);

// --- Queries ----------------------------------------------------------------

extern i32 g_sio_timing_active;   // a shift, a waiting byte or an ACK is pending
u16 sio_peek_stat();
u16 sio_peek_ctrl();
u8 sio_peek_rx_data();
i32 sio_peek_ack_visible_reads();
// Byte sequence number: one per byte handed to a device.
u32 sio_get_seq();
// 1 while the live card state or either parked card state is not idle.
int sio_card_protocol_active();
// 1 while presentation should wait for a memory-card transfer that keeps moving.
int sio_hold_present_for_card();

// Multitap: accepted and ignored; only the analog hint is kept for the host.
void sio_set_multitap(int flag);
void sio_set_multitap_port(int port);
int sio_get_multitap();
int sio_get_multitap_port();
int sio_pad_on_multitap(int port);
void sio_set_multitap_analog(int flag);
int sio_get_multitap_analog();

// Diagnostic counters.
u64 sio_get_tx_writes();
u64 sio_get_tx_gated();
u16 sio_get_last_ctrl_on_tx();
u64 sio_get_advance_called();
u64 sio_get_advance_with_work();
void sio_get_freeze_diag(i32* irq_pending, i32* countdown, u16* stat, u16* ctrl, int* card_active);
// Sixteen u64 values describing the pacing state (see sio.cpp).
struct SioPaceState {
    u64 v[16];
};
void sio_get_pace_state(SioPaceState* out);
// Card hand-off records, a ring of 256. Kinds: 1 the third byte of a read
// command, 2 I_MASK bit 7 set, 3 cleared, 4 a command byte or 0x81 written,
// 5 an acknowledgement interrupt for the card. Recording is armed by 0x81
// written with the select bit set and by kind 1.
struct SioCardHandoff {
    u8 kind, byte;
    u16 imask;          // I_MASK bits 0-10
    u32 store_pc, func, ctrl, stat, card_state;
    u64 cycle;
};
int sio_card_handoff_armed();
u32 sio_card_handoff_cap();
const SioCardHandoff* sio_get_card_handoff(u32* count);
// Bytes of the immediate controller path (PSX_SIO_PAD_SYNC_RX), per device
// kind that answered them: 0 card, 1 controller, 2 none.
struct SioImmediateAudit {
    u64 bytes, ack_scheduled, no_ack, ack_irq_disabled;
    u16 last_ctrl, stat_before, stat_after;
    i32 countdown_after;   // card only
};
const SioImmediateAudit* sio_get_immediate_audit(int kind);
const SioImmediateAudit* sio_get_card_arm_audit();
i32 sio_get_card_arm_countdown_after();

// Burst statistics: this port services bytes one at a time and keeps none,
// so the record is all zero (calls, iterations, largest, breaks by reason,
// interrupts fired in a burst, the last count and break reason).
struct SioBurstStats {
    u64 calls, iters_total, iter_max, break_idle, break_mode_clear, break_capped, fires_in_burst, last_iters,
        last_break_reason;
};
void sio_get_burst_stats(SioBurstStats* out);

// --- Diagnostic rings (sio_diag.cpp), read by the debug server ---------------

// One byte handed to a device.
struct SioTraceRecord {
    u32 seq;                        // byte sequence number
    u8 tx, rx;
    u8 card_state_before, card_state_after;
    u8 owner_before, owner_after;   // active device
    u16 ctrl;
    u32 func;                       // current guest function
    u8 abort_counted;
    u8 countdown;                   // at most 255
    u8 in_exception;
    u8 guest_7514;                  // guest byte at 0x00007514
    u32 guest_sr;
    u8 parked_state[2];
};
// One interrupt 7 raised by the port.
struct SioIrqRecord {
    u32 seq, byte_seq, istat_before, istat_after, card_state, owner, ctrl, func, guest_7514;
    u8 source, port, delay;
};
// One memory-card transaction.
struct SioCardTxn {
    u32 txn, seq_open, seq_last, func_open, func_close;
    u8 slot, first_cmd;
    i16 sector;                     // -1 until known
    u16 acked;
    u8 state_close, close_reason;   // 1 completed, 2 restarted, 3 reset, 4 other slot, 5 rejected, 6 other
    u16 bytes;
    u8 tx[256], rx[256];
};
constexpr u32 SIO_TRACE_ENTRIES = 1u << 20;
constexpr u32 SIO_IRQ_ENTRIES = 1u << 20;
constexpr u32 SIO_TXN_ENTRIES = 1u << 16;
// Each ring with the number of records ever written (the index wraps).
const SioTraceRecord* sio_get_trace(u64* count);
const SioIrqRecord* sio_get_irq_ring(u64* count);
const SioCardTxn* sio_get_card_txns(u64* count);
const SioCardTxn* sio_get_card_txn_live();   // null when none is open

// --- Snapshot section (sio_snapshot.cpp) ------------------------------------

constexpr u32 SIO_SNAPSHOT_BYTES = 565;
u32 sio_snapshot_bytes();
// Writes the 565-byte body; a null buffer writes nothing.
void sio_snapshot_write(u8* out);
// 1 when the body has an accepted length and every index and state in it is
// in range; 0 otherwise.
int sio_snapshot_validate(const u8* data, u32 length);
// Restores the port from a body that validates; returns 1, else changes
// nothing and returns 0.
int sio_snapshot_read(const u8* data, u32 length);
// End offsets of the register, controller, card, pacing blocks and the body.
void sio_snapshot_section_ends(u32* regs, u32* pad, u32* card, u32* pace, u32* body);
