// State of the serial port shared by its units: the port itself (sio.cpp),
// the controller protocol (pad.cpp), the memory-card protocol
// (memcard_protocol.cpp) and the snapshot section (sio_snapshot.cpp).
// Nothing outside those units includes this header.
#pragma once
#include "runtime/core/types.h"

// Registers.
extern u8 sio_tx_data;
extern u8 sio_rx_data;
extern u16 sio_stat;
extern u16 sio_mode;
extern u16 sio_ctrl;
extern u16 sio_baud;

// Transfer state.
extern i32 sio_shift_active;
extern u8 sio_shift_byte;
extern i32 sio_shift_remaining;
extern i32 sio_shift_ack_irq_en;
extern i32 sio_tx_buffered;
extern u8 sio_tx_buffer;
extern i32 sio_tx_buffer_ack_irq_en;
extern i32 sio_pending_ack;
extern i32 sio_ack_remaining;
extern i32 sio_pending_ack_irq_en;
extern i32 sio_ack_visible_reads;
extern i32 sio_bus_owner;        // 0 none, 1 card (0x81), 2 pad (0x01), 3 other
extern u32 sio_bus_byte_index;
extern i32 active_device;        // 0 none, 1 controller, 2 memory card
extern i32 selected_slot;        // port latched at a transaction's first byte
extern i32 sio_irq_pending;
extern i32 sio_irq_countdown;
extern u8 sio_irq_pending_source;
extern u8 sio_irq_pending_slot;
extern u8 sio_irq_pending_delay;
extern u8 sio_irq_pending_mc_state;
extern i32 sio_irq_pending_byte_seq;
extern u32 sio_byte_seq;

constexpr i32 SIO_DEVICE_NONE = 0, SIO_DEVICE_PAD = 1, SIO_DEVICE_CARD = 2;
constexpr i32 SIO_OWNER_NONE = 0, SIO_OWNER_CARD = 1, SIO_OWNER_PAD = 2, SIO_OWNER_OTHER = 3;
constexpr u8 SIO_ADDR_PAD = 0x01, SIO_ADDR_CARD = 0x81;

// The port a transaction addresses now (control bit 13).
inline i32 sio_ctrl_port() { return (sio_ctrl & 0x2000u) ? 1 : 0; }
// A device's answer: RX = reply, status bits 0-2 set, bit 7 with `ack`.
inline void sio_device_reply(u8 reply, bool ack) {
    sio_rx_data = reply;
    sio_stat |= 0x0007u;
    if (ack) sio_stat |= 0x0080u;
}

// Diagnostic rings (sio_diag.cpp).
void sio_diag_reset_live();
void sio_diag_byte(u8 tx, u8 card_before, u8 owner_before, u8 abort_counted);
void sio_diag_irq(u32 istat_before);
void sio_diag_txn_open(u8 slot);
void sio_diag_txn_byte(u8 tx, u8 card_before);
void sio_diag_txn_close(u8 reason);

// --- Controller protocol (pad.cpp) ------------------------------------------

constexpr int PAD_PORTS = 2;
constexpr int PAD_RESPONSE_BYTES = 36;
extern u8 pad_connected;                       // bit p: a pad in port p
extern u16 pad_buttons[PAD_PORTS];
extern u8 pad_stick[PAD_PORTS][4];
extern u8 pad_negcon_analog[PAD_PORTS][3];
extern u8 pad_analog[PAD_PORTS];               // 0 digital, 1 analog, 2 JogCon, 3 neGcon
extern u8 pad_analog_device[PAD_PORTS];
extern i8 pad_type_req[PAD_PORTS];
extern u8 pad_supports_config[PAD_PORTS];
extern u8 pad_in_config[PAD_PORTS];
extern u8 analog_mode_locked[PAD_PORTS];
extern u8 pad_rumble_map[PAD_PORTS][6];
extern u8 pad_rumble_small[PAD_PORTS];
extern u8 pad_rumble_large[PAD_PORTS];
extern i8 pad_jogcon_last_steering[PAD_PORTS];
extern u8 pad_jogcon_motor_command[PAD_PORTS];
extern u32 pad_state;                          // 0 idle, 1 addressed, 2 replying
extern u8 pad_response_len;
extern u8 pad_response_idx;
extern u8 pad_current_cmd;
extern i32 pad_active_logical;
extern u8 pad_response[PAD_RESPONSE_BYTES];

void pad_process_byte(u8 byte);
// Clears the transaction (state, length, index, command); keeps the ports.
void pad_protocol_clear();
// Resets the protocol and the port settings to their start-up values.
void pad_reset_all();

// --- Memory-card protocol (memcard_protocol.cpp) -------------------------------

constexpr int MC_SECTOR_BYTES = 128;
constexpr i32 MC_STATE_MAX = 22;
struct McParkedState {
    i32 state;
    u8 cmd;
    u16 sector;
    u8 msb, lsb;
    u8 data[MC_SECTOR_BYTES];
    i32 data_idx;
    u8 checksum;
    u8 flag;
};
extern i32 mc_state;
extern i32 mc_slot;
extern u8 mc_cmd;
extern u16 mc_sector;
extern u8 mc_sector_msb;
extern u8 mc_sector_lsb;
extern u8 mc_data[MC_SECTOR_BYTES];
extern i32 mc_data_idx;
extern u8 mc_checksum;
extern u8 mc_flag;
extern McParkedState mc_slots[2];

void mc_process_byte(u8 byte);
// Live state idle (keeps FLAG); parked records idle (each keeps its FLAG).
void mc_set_idle();
void mc_park_clear_all();
// Start-up state: all idle, every FLAG 0x08.
void mc_reset_all();
void mc_park_store(int slot);   // live state into slot's record
void mc_park_load(int slot);    // slot's record into the live state
// 1 for states 10-12 (the data bytes of a read).
inline bool mc_in_read_data(i32 state) { return state >= 10 && state <= 12; }

// Card counters (read through sio_get_mc_* in memcard_protocol.h).
extern u32 sio_mc_probe_count, sio_mc_ack_count, sio_mc_cmd_count, sio_mc_read_count, sio_mc_read_done;
extern u32 sio_mc_last_caller, sio_mc_abort_count, sio_mc_abort_ctrl;
extern i32 sio_mc_abort_state, sio_mc_max_state;
