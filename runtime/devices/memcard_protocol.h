// Memory-card protocol behind SIO0: read-sector (0x52), write-sector (0x57)
// and identify (0x53) commands answered byte by byte from the card images
// of memcard.h. The serial port routes every byte of a card transaction
// (first byte 0x81) here and can park an interrupted card state per slot.
#pragma once
#include "runtime/core/types.h"

// Card command and end-status bytes.
constexpr u8 MC_CMD_READ = 0x52, MC_CMD_WRITE = 0x57, MC_CMD_IDENTIFY = 0x53;
constexpr u8 MC_STATUS_GOOD = 0x47;        // 'G'
constexpr u8 MC_STATUS_BAD_CHECKSUM = 0x4E; // 'N': also a write the card could not store
constexpr u8 MC_STATUS_BAD_SECTOR = 0xFF;
constexpr u8 MC_FLAG_FRESH = 0x08;         // FLAG until a write command completes

void mc_process_byte(u8 byte);

// Counters.
u32 sio_get_mc_probe_count();
u32 sio_get_mc_ack_count();
u32 sio_get_mc_cmd_count();
u32 sio_get_mc_read_count();
u32 sio_get_mc_read_done();
u32 sio_get_mc_last_caller();
u32 sio_get_mc_abort_count();
i32 sio_get_mc_abort_state();
u32 sio_get_mc_abort_ctrl();
i32 sio_get_mc_max_state();
// Writes that passed their checksum but could not be stored (answered 0x4E).
u32 sio_get_mc_write_failures();
