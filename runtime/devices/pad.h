// Controllers behind SIO0: the guest-side protocol (a digital pad, an analog
// pad with its configuration mode, a JogCon or a neGcon per port) and the
// host-side setters through which the frontend, mods and netplay feed
// buttons, sticks, pad type and connection, and read the motor values.
// Ports are 0 and 1; any other port is ignored or answered neutrally.
#pragma once
#include "runtime/core/types.h"

// Pad types.
constexpr u8 PAD_TYPE_DIGITAL = 0, PAD_TYPE_ANALOG = 1, PAD_TYPE_JOGCON = 2, PAD_TYPE_NEGCON = 3;

// Guest side, called by the serial port for every byte of a controller
// transaction (the RX byte and status are left in the port).
void pad_process_byte(u8 byte);
// Fills the 8-byte JogCon poll reply of `port` with identification byte `id`.
void pad_fill_jogcon_poll(int port, u8 id);

// Host side.
void sio_set_pad_state(u16 buttons);                    // port 0; active low
void sio_set_pad_state_slot(int port, u16 buttons);
void sio_set_pad_sticks(int port, u8 lx, u8 ly, u8 rx, u8 ry);
void sio_set_pad_negcon(int port, u8 a, u8 b, u8 c);
void sio_set_pad_connected(int port, int flag);
void sio_connect_pad(int port);
void sio_set_pad_config_capable(int port, int flag);
void sio_set_pad_type(int port, int type, u8 lx, u8 ly, u8 rx, u8 ry);
void sio_set_pad_analog(int port, int flag, u8 lx, u8 ly, u8 rx, u8 ry);
void sio_request_pad_type(int port, int type);
void sio_set_legacy_cfg(int flag);
u16 sio_get_pad_buttons();
u16 sio_get_pad_buttons_slot(int port);
void sio_get_pad_sticks(int port, u8 out[4]);
void sio_get_pad_negcon(int port, u8 out[3]);
int sio_get_pad_connected(int port);
int sio_get_pad_analog(int port);
int sio_get_pad_mode_locked(int port);
// Both motor values (0 and 0 for an unconnected port); returns the small one.
int sio_get_pad_rumble(int port, u8* small_motor, u8* large_motor);
int sio_get_legacy_cfg();
// The canonical pad state netplay starts from; returns the connection mask.
u32 sio_netplay_canonicalize_session_pads(int ignored);

extern u32 g_pad_legacy_cfg;   // fixed legacy answers to configuration commands
