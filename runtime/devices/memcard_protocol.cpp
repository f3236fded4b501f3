// Memory-card protocol: the per-byte state machine of the read, write and
// identify commands, with the live card state and the parked state of each
// slot that the serial port's routing saves and restores.
#include "runtime/devices/memcard_protocol.h"

#include <cstring>

#include "runtime/core/pending_services.h"
#include "runtime/devices/memcard.h"
#include "runtime/devices/sio_state.h"

i32 mc_state = 0;
i32 mc_slot = 0;
u8 mc_cmd = 0;
u16 mc_sector = 0;
u8 mc_sector_msb = 0;
u8 mc_sector_lsb = 0;
u8 mc_data[MC_SECTOR_BYTES] = {};
i32 mc_data_idx = 0;
u8 mc_checksum = 0;
u8 mc_flag = MC_FLAG_FRESH;
McParkedState mc_slots[2] = {{0, 0, 0, 0, 0, {}, 0, 0, MC_FLAG_FRESH}, {0, 0, 0, 0, 0, {}, 0, 0, MC_FLAG_FRESH}};

u32 sio_mc_probe_count = 0, sio_mc_ack_count = 0, sio_mc_cmd_count = 0, sio_mc_read_count = 0, sio_mc_read_done = 0;
u32 sio_mc_last_caller = 0, sio_mc_abort_count = 0, sio_mc_abort_ctrl = 0;
i32 sio_mc_abort_state = 0, sio_mc_max_state = 0;
static u32 s_mc_write_failures = 0;

// Reply bytes of the command frames.
static constexpr u8 k_ack1 = 0x5A, k_ack2 = 0x5D, k_cmd_ack1 = 0x5C;
static constexpr u8 k_id_bytes[4] = {0x04, 0x00, 0x00, 0x80};
static constexpr u16 k_sectors = 1024;
static constexpr u8 k_msb_max = 3;   // highest MSB of an existing sector

// Protocol states.
enum : i32 {
    ST_IDLE = 0, ST_CMD = 1, ST_ID1 = 2, ST_ID2 = 3, ST_MSB = 4, ST_LSB = 5,
    ST_R_ACK1 = 6, ST_R_ACK2 = 7, ST_R_MSB = 8, ST_R_LSB = 9, ST_R_DATA = 10, ST_R_SUM = 11, ST_R_END = 12,
    ST_W_DATA0 = 13, ST_W_DATA = 14, ST_W_SUM = 15, ST_W_ACK1 = 16, ST_W_ACK2 = 17, ST_W_END = 18,
    ST_I_1 = 19, ST_I_2 = 20, ST_I_3 = 21, ST_I_4 = 22,
};

static u8 sector_checksum() {
    u8 x = static_cast<u8>(mc_sector_msb ^ mc_sector_lsb);
    for (u8 b : mc_data) x ^= b;
    return x;
}

void mc_set_idle() {
    mc_state = ST_IDLE;
    mc_cmd = 0;
    mc_sector = 0;
    mc_sector_msb = mc_sector_lsb = 0;
    mc_data_idx = 0;
    mc_checksum = 0;
}

void mc_park_clear_all() {
    for (McParkedState& s : mc_slots) {
        const u8 flag = s.flag;
        std::memset(&s, 0, sizeof s);
        s.flag = flag;
    }
}

void mc_reset_all() {
    mc_set_idle();
    mc_slot = 0;
    std::memset(mc_data, 0, sizeof mc_data);
    mc_flag = MC_FLAG_FRESH;
    for (McParkedState& s : mc_slots) {
        std::memset(&s, 0, sizeof s);
        s.flag = MC_FLAG_FRESH;
    }
}

void mc_park_store(int slot) {
    if (slot < 0 || slot > 1) return;
    McParkedState& s = mc_slots[slot];
    s.state = mc_state;
    s.cmd = mc_cmd;
    s.sector = mc_sector;
    s.msb = mc_sector_msb;
    s.lsb = mc_sector_lsb;
    std::memcpy(s.data, mc_data, sizeof s.data);
    s.data_idx = mc_data_idx;
    s.checksum = mc_checksum;
    s.flag = mc_flag;
}

void mc_park_load(int slot) {
    if (slot < 0 || slot > 1) return;
    const McParkedState& s = mc_slots[slot];
    mc_state = s.state;
    mc_cmd = s.cmd;
    mc_sector = s.sector;
    mc_sector_msb = s.msb;
    mc_sector_lsb = s.lsb;
    std::memcpy(mc_data, s.data, sizeof mc_data);
    mc_data_idx = s.data_idx;
    mc_checksum = s.checksum;
    mc_flag = s.flag;
}

static void reply(u8 byte, i32 next, bool ack = true) {
    mc_state = next;
    sio_device_reply(byte, ack);
}

// A write whose checksum matched: stored and on disk, or the failure status.
static u8 commit_write() {
    if (mc_sector >= k_sectors) return MC_STATUS_BAD_SECTOR;
    if (memcard_commit_sector(mc_slot, mc_sector, mc_data) == 0) return MC_STATUS_GOOD;
    ++s_mc_write_failures;
    return MC_STATUS_BAD_CHECKSUM;
}

void mc_process_byte(u8 byte) {
    if (mc_state > sio_mc_max_state) sio_mc_max_state = mc_state;
    switch (mc_state) {
    case ST_IDLE:
        if (byte != SIO_ADDR_CARD) return reply(0xFF, ST_IDLE, false);
        mc_slot = selected_slot;
        if (memcard_is_present(mc_slot)) {
            ++sio_mc_ack_count;
            return reply(0xFF, ST_CMD);
        }
        return reply(0xFF, ST_IDLE, false);
    case ST_CMD:
        ++sio_mc_cmd_count;
        if (byte == MC_CMD_READ || byte == MC_CMD_WRITE || byte == MC_CMD_IDENTIFY) {
            if (byte == MC_CMD_READ) ++sio_mc_read_count;
            mc_cmd = byte;
            return reply(mc_flag, ST_ID1);
        }
        return reply(0xFF, ST_IDLE, false);
    case ST_ID1: return reply(k_ack1, ST_ID2);
    case ST_ID2: return reply(k_ack2, mc_cmd == MC_CMD_IDENTIFY ? ST_I_1 : ST_MSB);
    case ST_MSB:
        mc_sector_msb = byte;
        return reply(0x00, ST_LSB);
    case ST_LSB:
        mc_sector_lsb = byte;
        mc_sector = static_cast<u16>((mc_sector_msb << 8) | mc_sector_lsb);
        mc_data_idx = 0;
        if (mc_cmd != MC_CMD_READ) return reply(mc_sector_msb, ST_W_DATA0);
        if (mc_sector_msb > k_msb_max) std::memset(mc_data, 0xFF, sizeof mc_data);
        else memcard_read_sector(mc_slot, mc_sector, mc_data);   // a vanished card keeps the old buffer
        mc_checksum = sector_checksum();
        return reply(0x00, ST_R_ACK1);
    case ST_R_ACK1: return reply(k_cmd_ack1, ST_R_ACK2);
    case ST_R_ACK2: return reply(k_ack2, ST_R_MSB);
    case ST_R_MSB: return reply(mc_sector_msb, ST_R_LSB);
    case ST_R_LSB:
        mc_data_idx = 0;
        return reply(mc_sector_lsb, ST_R_DATA);
    case ST_R_DATA: {
        const i32 i = mc_data_idx;
        if (i < 0 || i >= MC_SECTOR_BYTES) return reply(0xFF, ST_IDLE, false);
        mc_data_idx = i + 1;
        return reply(mc_data[i], i == MC_SECTOR_BYTES - 1 ? ST_R_SUM : ST_R_DATA);
    }
    case ST_R_SUM: return reply(mc_checksum, ST_R_END);
    case ST_R_END:
        ++sio_mc_read_done;
        card_read_summary_record(static_cast<u8>(mc_slot), mc_cmd, mc_sector, mc_checksum,
                                 static_cast<u8>(mc_data_idx), mc_data);
        return reply(mc_sector < k_sectors ? MC_STATUS_GOOD : MC_STATUS_BAD_SECTOR, ST_IDLE, false);
    case ST_W_DATA0:
        mc_data[0] = byte;
        mc_data_idx = 1;
        return reply(mc_sector_lsb, ST_W_DATA);
    case ST_W_DATA: {
        const i32 i = mc_data_idx;
        if (i < 1 || i >= MC_SECTOR_BYTES) return reply(0xFF, ST_IDLE, false);
        mc_data[i] = byte;
        mc_data_idx = i + 1;
        return reply(0x00, i == MC_SECTOR_BYTES - 1 ? ST_W_SUM : ST_W_DATA);
    }
    case ST_W_SUM:
        if (byte == sector_checksum()) mc_checksum = commit_write();
        else mc_checksum = mc_sector < k_sectors ? MC_STATUS_BAD_CHECKSUM : MC_STATUS_BAD_SECTOR;
        return reply(0x00, ST_W_ACK1);
    case ST_W_ACK1: return reply(k_cmd_ack1, ST_W_ACK2);
    case ST_W_ACK2: return reply(k_ack2, ST_W_END);
    case ST_W_END:
        mc_flag = 0;
        return reply(mc_checksum, ST_IDLE, false);
    case ST_I_1: return reply(k_id_bytes[0], ST_I_2);
    case ST_I_2: return reply(k_id_bytes[1], ST_I_3);
    case ST_I_3: return reply(k_id_bytes[2], ST_I_4);
    case ST_I_4: return reply(k_id_bytes[3], ST_IDLE, false);
    default: return reply(0xFF, ST_IDLE, false);
    }
}

u32 sio_get_mc_probe_count() { return sio_mc_probe_count; }
u32 sio_get_mc_ack_count() { return sio_mc_ack_count; }
u32 sio_get_mc_cmd_count() { return sio_mc_cmd_count; }
u32 sio_get_mc_read_count() { return sio_mc_read_count; }
u32 sio_get_mc_read_done() { return sio_mc_read_done; }
u32 sio_get_mc_last_caller() { return sio_mc_last_caller; }
u32 sio_get_mc_abort_count() { return sio_mc_abort_count; }
i32 sio_get_mc_abort_state() { return sio_mc_abort_state; }
u32 sio_get_mc_abort_ctrl() { return sio_mc_abort_ctrl; }
i32 sio_get_mc_max_state() { return sio_mc_max_state; }
u32 sio_get_mc_write_failures() { return s_mc_write_failures; }
