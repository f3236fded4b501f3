// The serial port's save-state section body: registers, both controller
// ports, the live and parked memory-card protocol state and the pacing
// state, little-endian at fixed offsets (565 bytes; three older, shorter
// tails are still read). A body is checked whole, parsed into a temporary
// and committed only when every index and state in it is in range.
#include <cstring>
#include <initializer_list>

#include "runtime/devices/sio.h"
#include "runtime/devices/sio_state.h"

namespace {

// Accepted body lengths: the current one and three older tails.
constexpr u32 k_len_current = SIO_SNAPSHOT_BYTES;   // with locks and analog devices
constexpr u32 k_len_no_lock = 561;                  // without 561-564
constexpr u32 k_len_no_jogcon = 557;                // without 557-564
constexpr u32 k_len_no_rumble = 541;                // without 541-564
// Block ends reported for the state digests.
constexpr u32 k_end_regs = 10, k_end_pad = 38, k_end_card = 475, k_end_pace = 533;
constexpr u32 k_parked_bytes = 143;
constexpr u8 k_legacy_map[6] = {0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFF};

// Everything the body carries, parsed before anything is committed.
struct Body {
    u8 tx, rx;
    u16 stat, mode, ctrl, baud;
    u8 pad_analog[2];
    u8 pad_connected;
    u32 pad_state, selected_slot;
    u8 pad_response[8];
    u8 response_len, response_idx, current_cmd;
    u8 in_config[2];
    i16 type_req[2];
    McParkedState live;
    i32 mc_slot;
    McParkedState parked[2];
    i32 active_device, timing_active, shift_active;
    u8 shift_byte;
    i32 shift_remaining, tx_buffered;
    u8 tx_buffer;
    i32 shift_ack_irq_en, tx_buffer_ack_irq_en, pending_ack, ack_remaining, pending_ack_irq_en;
    i32 bus_owner;
    u32 bus_byte_index;
    i32 irq_pending, irq_countdown, ack_visible_reads;
    u8 src, slot, delay, mc_state;
    i32 byte_seq;
    u8 rumble_map[2][6], rumble_small[2], rumble_large[2];
    u8 jog_steer[2], jog_motor[2], locked[2], analog_device[2];
};

struct Writer {
    u8* p;
    void u8_(u8 v) { *p++ = v; }
    void u16_(u16 v) {
        p[0] = static_cast<u8>(v);
        p[1] = static_cast<u8>(v >> 8);
        p += 2;
    }
    void u32_(u32 v) {
        for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
        p += 4;
    }
    void bytes(const u8* src, u32 n) {
        std::memcpy(p, src, n);
        p += n;
    }
    void card(const McParkedState& s) {
        u32_(static_cast<u32>(s.state));
        u8_(s.cmd);
        u16_(s.sector);
        u8_(s.msb);
        u8_(s.lsb);
        bytes(s.data, MC_SECTOR_BYTES);
        u32_(static_cast<u32>(s.data_idx));
        u8_(s.checksum);
        u8_(s.flag);
    }
};

struct Reader {
    const u8* p;
    u8 u8_() { return *p++; }
    u16 u16_() {
        const u16 v = static_cast<u16>(p[0] | (p[1] << 8));
        p += 2;
        return v;
    }
    u32 u32_() {
        u32 v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<u32>(p[i]) << (8 * i);
        p += 4;
        return v;
    }
    i32 i32_() { return static_cast<i32>(u32_()); }
    void bytes(u8* dst, u32 n) {
        std::memcpy(dst, p, n);
        p += n;
    }
    void card(McParkedState& s) {
        s.state = i32_();
        s.cmd = u8_();
        s.sector = u16_();
        s.msb = u8_();
        s.lsb = u8_();
        bytes(s.data, MC_SECTOR_BYTES);
        s.data_idx = i32_();
        s.checksum = u8_();
        s.flag = u8_();
    }
};

bool accepted_length(u32 length) {
    return length == k_len_current || length == k_len_no_lock || length == k_len_no_jogcon || length == k_len_no_rumble;
}

McParkedState live_card() {
    McParkedState s;
    s.state = mc_state;
    s.cmd = mc_cmd;
    s.sector = mc_sector;
    s.msb = mc_sector_msb;
    s.lsb = mc_sector_lsb;
    std::memcpy(s.data, mc_data, sizeof s.data);
    s.data_idx = mc_data_idx;
    s.checksum = mc_checksum;
    s.flag = mc_flag;
    return s;
}

void parse(const u8* data, u32 length, Body& b) {
    Reader r{data};
    b.tx = r.u8_();
    b.rx = r.u8_();
    b.stat = r.u16_();
    b.mode = r.u16_();
    b.ctrl = r.u16_();
    b.baud = r.u16_();
    b.pad_analog[0] = r.u8_();
    b.pad_analog[1] = r.u8_();
    b.pad_connected = r.u8_();
    b.pad_state = r.u32_();
    b.selected_slot = r.u32_();
    r.bytes(b.pad_response, 8);
    b.response_len = r.u8_();
    b.response_idx = r.u8_();
    b.current_cmd = r.u8_();
    b.in_config[0] = r.u8_();
    b.in_config[1] = r.u8_();
    b.type_req[0] = static_cast<i16>(r.u16_());
    b.type_req[1] = static_cast<i16>(r.u16_());
    b.live.state = r.i32_();
    b.mc_slot = r.i32_();
    b.live.cmd = r.u8_();
    b.live.sector = r.u16_();
    b.live.msb = r.u8_();
    b.live.lsb = r.u8_();
    r.bytes(b.live.data, MC_SECTOR_BYTES);
    b.live.data_idx = r.i32_();
    b.live.checksum = r.u8_();
    b.live.flag = r.u8_();
    r.card(b.parked[0]);
    r.card(b.parked[1]);
    b.active_device = r.i32_();
    b.timing_active = r.i32_();
    b.shift_active = r.i32_();
    b.shift_byte = r.u8_();
    b.shift_remaining = r.i32_();
    b.tx_buffered = r.i32_();
    b.tx_buffer = r.u8_();
    b.shift_ack_irq_en = r.i32_();
    b.tx_buffer_ack_irq_en = r.i32_();
    b.pending_ack = r.i32_();
    b.ack_remaining = r.i32_();
    b.pending_ack_irq_en = r.i32_();
    b.bus_owner = r.i32_();
    b.bus_byte_index = r.u32_();
    b.irq_pending = r.i32_();
    b.irq_countdown = r.i32_();
    b.ack_visible_reads = r.i32_();
    b.src = r.u8_();
    b.slot = r.u8_();
    b.delay = r.u8_();
    b.mc_state = r.u8_();
    b.byte_seq = r.i32_();
    // Older tails: the missing fields take their documented defaults.
    for (int p = 0; p < 2; ++p) {
        std::memcpy(b.rumble_map[p], k_legacy_map, 6);
        b.rumble_small[p] = b.rumble_large[p] = 0;
        b.jog_steer[p] = b.jog_motor[p] = 0;
        b.locked[p] = 0;
        b.analog_device[p] = b.pad_analog[p] == 2 ? 2 : 1;
    }
    if (length >= k_len_no_jogcon) {
        r.bytes(b.rumble_map[0], 6);
        r.bytes(b.rumble_map[1], 6);
        r.bytes(b.rumble_small, 2);
        r.bytes(b.rumble_large, 2);
    }
    if (length >= k_len_no_lock) {
        r.bytes(b.jog_steer, 2);
        r.bytes(b.jog_motor, 2);
    }
    if (length >= k_len_current) {
        u8 locked[2], device[2];
        r.bytes(locked, 2);
        r.bytes(device, 2);
        for (int p = 0; p < 2; ++p) {
            b.locked[p] = locked[p] ? 1 : 0;
            b.analog_device[p] = device[p] == 2 ? 2 : 1;
        }
    }
}

// A card state whose state and data index the protocol can resume from.
bool card_state_ok(const McParkedState& s) {
    if (s.state < 0 || s.state > MC_STATE_MAX) return false;
    if (s.data_idx < 0 || s.data_idx > MC_SECTOR_BYTES) return false;
    if ((s.state == 10 || s.state == 13) && s.data_idx >= MC_SECTOR_BYTES) return false;
    if (s.state == 14 && (s.data_idx < 1 || s.data_idx >= MC_SECTOR_BYTES)) return false;
    return true;
}

bool type_req_ok(i16 v) {
    const u8 low = static_cast<u8>(v);
    return low <= 3 || low == 0xFF;
}

bool body_ok(const Body& b) {
    for (int p = 0; p < 2; ++p)
        if (b.pad_analog[p] > 3 || !type_req_ok(b.type_req[p])) return false;
    if (b.pad_state > 2) return false;
    if (!card_state_ok(b.live) || !card_state_ok(b.parked[0]) || !card_state_ok(b.parked[1])) return false;
    if (b.mc_slot < 0 || b.mc_slot > 1) return false;
    if (b.active_device < SIO_DEVICE_NONE || b.active_device > SIO_DEVICE_CARD) return false;
    if (b.bus_owner < SIO_OWNER_NONE || b.bus_owner > SIO_OWNER_OTHER) return false;
    // Switches are 0 or 1; countdowns stay within the longest delay the
    // port schedules (an overdue one may have gone below zero by a step).
    for (i32 f : {b.timing_active, b.shift_active, b.tx_buffered, b.shift_ack_irq_en, b.tx_buffer_ack_irq_en,
                  b.pending_ack, b.pending_ack_irq_en, b.irq_pending})
        if (f != 0 && f != 1) return false;
    constexpr i32 k_max_wait = SIO_BYTE_CYCLES + SIO_IMMEDIATE_ACK_DELAY;
    for (i32 c : {b.shift_remaining, b.ack_remaining})
        if (c < -k_max_wait || c > k_max_wait) return false;
    return b.irq_countdown >= 0 && b.irq_countdown <= 0xFF;
}

}  // namespace

u32 sio_snapshot_bytes() { return SIO_SNAPSHOT_BYTES; }

void sio_snapshot_write(u8* out) {
    if (!out) return;
    Writer w{out};
    w.u8_(sio_tx_data);
    w.u8_(sio_rx_data);
    w.u16_(sio_stat);
    w.u16_(sio_mode);
    w.u16_(sio_ctrl);
    w.u16_(sio_baud);
    w.u8_(pad_analog[0]);
    w.u8_(pad_analog[1]);
    w.u8_(pad_connected);
    w.u32_(pad_state);
    w.u32_(static_cast<u32>(selected_slot));
    w.bytes(pad_response, 8);
    w.u8_(pad_response_len);
    w.u8_(pad_response_idx);
    w.u8_(pad_current_cmd);
    w.u8_(pad_in_config[0]);
    w.u8_(pad_in_config[1]);
    w.u16_(static_cast<u16>(static_cast<i16>(pad_type_req[0])));
    w.u16_(static_cast<u16>(static_cast<i16>(pad_type_req[1])));
    const McParkedState live = live_card();
    w.u32_(static_cast<u32>(live.state));
    w.u32_(static_cast<u32>(mc_slot));
    w.u8_(live.cmd);
    w.u16_(live.sector);
    w.u8_(live.msb);
    w.u8_(live.lsb);
    w.bytes(live.data, MC_SECTOR_BYTES);
    w.u32_(static_cast<u32>(live.data_idx));
    w.u8_(live.checksum);
    w.u8_(live.flag);
    w.card(mc_slots[0]);
    w.card(mc_slots[1]);
    w.u32_(static_cast<u32>(active_device));
    w.u32_(static_cast<u32>(g_sio_timing_active));
    w.u32_(static_cast<u32>(sio_shift_active));
    w.u8_(sio_shift_byte);
    w.u32_(static_cast<u32>(sio_shift_remaining));
    w.u32_(static_cast<u32>(sio_tx_buffered));
    w.u8_(sio_tx_buffer);
    w.u32_(static_cast<u32>(sio_shift_ack_irq_en));
    w.u32_(static_cast<u32>(sio_tx_buffer_ack_irq_en));
    w.u32_(static_cast<u32>(sio_pending_ack));
    w.u32_(static_cast<u32>(sio_ack_remaining));
    w.u32_(static_cast<u32>(sio_pending_ack_irq_en));
    w.u32_(static_cast<u32>(sio_bus_owner));
    w.u32_(sio_bus_byte_index);
    w.u32_(static_cast<u32>(sio_irq_pending));
    w.u32_(static_cast<u32>(sio_irq_countdown));
    w.u32_(static_cast<u32>(sio_ack_visible_reads));
    w.u8_(sio_irq_pending_source);
    w.u8_(sio_irq_pending_slot);
    w.u8_(sio_irq_pending_delay);
    w.u8_(sio_irq_pending_mc_state);
    w.u32_(static_cast<u32>(sio_irq_pending_byte_seq));
    w.bytes(pad_rumble_map[0], 6);
    w.bytes(pad_rumble_map[1], 6);
    w.bytes(pad_rumble_small, 2);
    w.bytes(pad_rumble_large, 2);
    for (int p = 0; p < 2; ++p) w.u8_(static_cast<u8>(pad_jogcon_last_steering[p]));
    w.bytes(pad_jogcon_motor_command, 2);
    w.bytes(analog_mode_locked, 2);
    w.bytes(pad_analog_device, 2);
}

int sio_snapshot_validate(const u8* data, u32 length) {
    if (!data || !accepted_length(length)) return 0;
    Body b;
    parse(data, length, b);
    return body_ok(b) ? 1 : 0;
}

int sio_snapshot_read(const u8* data, u32 length) {
    if (!data || !accepted_length(length)) return 0;
    Body b;
    parse(data, length, b);
    if (!body_ok(b)) return 0;

    sio_tx_data = b.tx;
    sio_rx_data = b.rx;
    sio_stat = b.stat;
    sio_mode = b.mode;
    sio_ctrl = b.ctrl;
    sio_baud = b.baud;
    pad_connected = b.pad_connected;
    pad_state = b.pad_state;
    selected_slot = static_cast<i32>(b.selected_slot);
    std::memcpy(pad_response, b.pad_response, 8);
    pad_response_len = b.response_len;
    pad_response_idx = b.response_idx;
    pad_current_cmd = b.current_cmd;
    for (int p = 0; p < 2; ++p) {
        pad_analog[p] = b.pad_analog[p];
        pad_in_config[p] = b.in_config[p];
        pad_type_req[p] = static_cast<i8>(static_cast<u8>(b.type_req[p]));
        std::memcpy(pad_rumble_map[p], b.rumble_map[p], 6);
        pad_rumble_small[p] = b.rumble_small[p];
        pad_rumble_large[p] = b.rumble_large[p];
        pad_jogcon_last_steering[p] = static_cast<i8>(b.jog_steer[p]);
        pad_jogcon_motor_command[p] = b.jog_motor[p];
        analog_mode_locked[p] = b.locked[p];
        pad_analog_device[p] = b.analog_device[p];
    }
    pad_active_logical = b.selected_slot <= 1 ? static_cast<i32>(b.selected_slot) : -1;
    if (pad_response_len > 8) pad_protocol_clear();

    mc_state = b.live.state;
    mc_slot = b.mc_slot;
    mc_cmd = b.live.cmd;
    mc_sector = b.live.sector;
    mc_sector_msb = b.live.msb;
    mc_sector_lsb = b.live.lsb;
    std::memcpy(mc_data, b.live.data, sizeof mc_data);
    mc_data_idx = b.live.data_idx;
    mc_checksum = b.live.checksum;
    mc_flag = b.live.flag;
    mc_slots[0] = b.parked[0];
    mc_slots[1] = b.parked[1];

    active_device = b.active_device;
    g_sio_timing_active = b.timing_active;
    sio_shift_active = b.shift_active;
    sio_shift_byte = b.shift_byte;
    sio_shift_remaining = b.shift_remaining;
    sio_tx_buffered = b.tx_buffered;
    sio_tx_buffer = b.tx_buffer;
    sio_shift_ack_irq_en = b.shift_ack_irq_en;
    sio_tx_buffer_ack_irq_en = b.tx_buffer_ack_irq_en;
    sio_pending_ack = b.pending_ack;
    sio_ack_remaining = b.ack_remaining;
    sio_pending_ack_irq_en = b.pending_ack_irq_en;
    sio_bus_owner = b.bus_owner;
    sio_bus_byte_index = b.bus_byte_index;
    sio_irq_pending = b.irq_pending;
    sio_irq_countdown = b.irq_countdown;
    sio_ack_visible_reads = b.ack_visible_reads;
    sio_irq_pending_source = b.src;
    sio_irq_pending_slot = b.slot;
    sio_irq_pending_delay = b.delay;
    sio_irq_pending_mc_state = b.mc_state;
    sio_irq_pending_byte_seq = b.byte_seq;
    sio_byte_seq = static_cast<u32>(b.byte_seq);
    return 1;
}

void sio_snapshot_section_ends(u32* regs, u32* pad, u32* card, u32* pace, u32* body) {
    if (regs) *regs = k_end_regs;
    if (pad) *pad = k_end_pad;
    if (card) *card = k_end_card;
    if (pace) *pace = k_end_pace;
    if (body) *body = SIO_SNAPSHOT_BYTES;
}

static_assert(185 + 2 * k_parked_bytes + 4 == k_end_card, "card block: live state, two parked records, active_device");
