// CD-ROM controller snapshot: one packed little-endian record of 4,935 bytes. Deadlines
// are stored as cycles remaining. Restoring parses into a temporary and commits only a
// record of exactly the right size whose every field is in range.
#include <cstring>
#include <initializer_list>

#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/cdrom_state.h"

namespace {

// Writes or reads fields in record order; a null buffer only counts.
struct Cursor {
    u8* out;
    const u8* in;
    u32 pos;
    u32 limit;
    void bytes(void* p, u32 n) {
        if (out) {
            if (pos + n <= limit) std::memcpy(out + pos, p, n);
            else limit = pos;  // stop at the first field that does not fit
        }
        if (in) std::memcpy(p, in + pos, n);
        pos += n;
    }
    void u8_(u8& v) { bytes(&v, 1); }
    void i32_(i32& v) {
        u8 b[4] = {static_cast<u8>(v), static_cast<u8>(v >> 8), static_cast<u8>(v >> 16), static_cast<u8>(v >> 24)};
        bytes(b, 4);
        if (in) v = static_cast<i32>(u32(b[0]) | (u32(b[1]) << 8) | (u32(b[2]) << 16) | (u32(b[3]) << 24));
    }
    void i64_(i64& v) {
        u8 b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<u8>(static_cast<u64>(v) >> (8 * i));
        bytes(b, 8);
        if (in) {
            u64 x = 0;
            for (int i = 0; i < 8; ++i) x |= u64(b[i]) << (8 * i);
            v = static_cast<i64>(x);
        }
    }
    void zeros(u32 n) {
        u8 z[12] = {};
        while (n) {
            const u32 k = n < 12 ? n : 12;
            bytes(z, k);
            n -= k;
        }
    }
};

// The values the record holds beyond plain fields of the state.
struct Extra {
    i32 present_left, slot_pos, slot_avail, slot_size, pending_left;
    i32 divisor, game_divisor, instant;
    u8 slot[CD_SLOT_BYTES];
};

i32 remaining(u64 due) {
    const u64 now = cd_now();
    if (!due || due <= now) return 0;
    const u64 d = due - now;
    return d > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<i32>(d);
}

void walk(Cursor& c, CdromState& s, Extra& x) {
    c.u8_(s.index_reg); c.u8_(s.stat_reg); c.u8_(s.request_reg); c.u8_(s.irq_enable); c.u8_(s.irq_flag);
    c.i32_(s.intc_request_latched); c.i32_(s.irq_generation); c.i32_(s.intc_latched_generation);
    c.i32_(x.present_left);
    c.bytes(s.param_fifo, 16); c.i32_(s.param_count);
    c.bytes(s.response_fifo, 16); c.i32_(s.response_read); c.i32_(s.response_count);
    c.bytes(x.slot, CD_SLOT_BYTES); c.i32_(x.slot_pos); c.i32_(x.slot_avail); c.i32_(x.slot_size);
    c.bytes(s.last_sector_buffer, CD_SLOT_BYTES); c.i32_(s.last_sector_lba); c.i32_(s.last_sector_size);
    c.zeros(12); c.zeros(4);
    i32 frame = 0;
    c.i32_(frame);
    c.u8_(s.last_sector_mode); c.u8_(s.last_sector_have_raw); c.u8_(s.last_sector_raw_mode);
    c.u8_(s.last_xa_file); c.u8_(s.last_xa_channel); c.u8_(s.last_xa_submode); c.u8_(s.last_xa_coding);
    c.u8_(s.seek_min); c.u8_(s.seek_sec); c.u8_(s.seek_sect);
    c.i32_(s.setloc_lba); c.i32_(s.setloc_seek_far); c.i32_(s.reading);
    c.i32_(s.read_min); c.i32_(s.read_sec); c.i32_(s.read_sect);
    c.u8_(s.mode_reg); c.u8_(s.read_cmd); c.i32_(s.read_delay);
    c.u8_(s.filter_file); c.u8_(s.filter_channel); c.u8_(s.cd_muted);
    c.i32_(s.cdda_playing); c.i32_(s.cdda_track); c.i32_(s.cdda_lba); c.i32_(s.cdda_delay);
    c.i32_(s.cdda_data_end_pending); c.i32_(s.xa_data_end_pending); c.i64_(s.cdda_sectors_played);
    c.i32_(s.xa_hist_l[0]); c.i32_(s.xa_hist_l[1]); c.i32_(s.xa_hist_r[0]); c.i32_(s.xa_hist_r[1]);
    c.u8_(s.xa_stream_file); c.u8_(s.xa_stream_channel); c.u8_(s.xa_stream_coding); c.i32_(s.xa_stream_active);
    c.i32_(x.divisor); c.i32_(x.game_divisor); c.i32_(x.instant);
    c.u8_(s.pending.cmd); c.i32_(s.pending.active); c.i32_(x.pending_left); c.i32_(s.pending.marker);
    c.u8_(s.queued.cmd); c.bytes(s.queued.params, 16); c.i32_(s.queued.length); c.i32_(s.queued.queued);
    c.u8_(s.pending_dataready); c.u8_(s.pending_dataready_stat);
}

}  // namespace

// Scratch copies (the state is large); the emulation thread is the only user.
static CdromState s_scratch_state;
static Extra s_scratch_extra;

u32 cdrom_snapshot_bytes() {
    Cursor c{nullptr, nullptr, 0, 0};
    walk(c, s_scratch_state, s_scratch_extra);
    return c.pos;
}

void cdrom_snapshot_write(u8* buffer) {
    if (!buffer) return;
    Extra& x = s_scratch_extra;
    CdromState& s = s_scratch_state;
    s = g_cd;
    const CdSlot& cur = g_cd.ring[g_cd.ring_read % CD_RING_SLOTS];
    std::memcpy(x.slot, cur.data, CD_SLOT_BYTES);
    x.slot_pos = cur.pos;
    x.slot_size = cur.size;
    x.slot_avail = cur.size > 0 && cur.pos < cur.size;
    x.present_left = remaining(g_cd.irq_present_due);
    x.pending_left = g_cd.pending.active ? remaining(g_cd.pending.due) : 0;
    x.divisor = g_disc_speed_divisor;
    x.game_divisor = g_game_divisor;
    x.instant = g_instant_max_per_frame;
    Cursor c{buffer, nullptr, 0, cdrom_snapshot_bytes()};
    walk(c, s, x);
}

namespace {

// Bounds of what the controller can hold while a program runs. Setloc takes its three
// BCD bytes unchecked, so a position field reaches 165 (0xFF read as BCD), and the read
// stream carries a second count into the minute.
constexpr i32 k_max_bcd = 165;
constexpr i32 k_lead_in = 150;  // sectors before LBA 0
constexpr i32 k_lba_end = (k_max_bcd + 1) * 4500 + k_max_bcd * 75 + k_max_bcd - k_lead_in;
constexpr i32 k_max_generation = 0x3FFFFFFF;  // leaves room to count on without overflow
constexpr i32 k_max_divisor = 16;             // speeds 1x, 2x, 4x and instant (0)
constexpr i32 k_max_instant = 4096;
constexpr i32 k_max_delay = 0x7FFFFFFF / 2;   // far beyond any drive delay; sums stay in 32 bits

bool in(i32 v, i32 lo, i32 hi) { return v >= lo && v <= hi; }
bool flag(i32 v) { return v == 0 || v == 1; }

// Every field is checked before the record is committed: a body outside
// these bounds did not come from a save.
bool record_ok(const CdromState& s, const Extra& x) {
    if (s.index_reg > 3 || s.irq_enable > 0x1F || s.irq_flag > 0x1F) return false;
    if (!flag(s.intc_request_latched) || !in(s.irq_generation, 0, k_max_generation) ||
        !in(s.intc_latched_generation, 0, s.irq_generation))
        return false;
    if (!in(x.present_left, 0, static_cast<i32>(CD_PRESENT_DELAY))) return false;
    if (!in(s.param_count, 0, 16) || !in(s.response_count, 0, 16) || !in(s.response_read, 0, s.response_count))
        return false;
    if (!in(x.slot_size, 0, CD_SLOT_BYTES) || !in(x.slot_pos, 0, x.slot_size) || !flag(x.slot_avail)) return false;
    if (!in(s.last_sector_size, 0, CD_SLOT_BYTES) || !in(s.last_sector_lba, -k_lead_in, k_lba_end)) return false;
    if (!in(s.setloc_lba, -k_lead_in, k_lba_end) || !flag(s.setloc_seek_far) || !flag(s.reading)) return false;
    if (!in(s.read_min, 0, k_max_bcd + 1) || !in(s.read_sec, 0, k_max_bcd) || !in(s.read_sect, 0, k_max_bcd))
        return false;
    if (!in(s.read_delay, -k_max_delay, k_max_delay) || !in(s.cdda_delay, -k_max_delay, k_max_delay)) return false;
    if (!flag(s.cdda_playing) || !in(s.cdda_track, 0, 99) || !in(s.cdda_lba, -k_lead_in, k_lba_end)) return false;
    if (!flag(s.cdda_data_end_pending) || !flag(s.xa_data_end_pending) || s.cdda_sectors_played < 0) return false;
    for (i32 h : {s.xa_hist_l[0], s.xa_hist_l[1], s.xa_hist_r[0], s.xa_hist_r[1]})
        if (!in(h, -32768, 32767)) return false;
    if (!flag(s.xa_stream_active)) return false;
    if (!in(x.divisor, 0, k_max_divisor) || !in(x.game_divisor, 0, k_max_divisor) || !in(x.instant, 1, k_max_instant))
        return false;
    if (!flag(s.pending.active) || !in(x.pending_left, 0, k_max_delay)) return false;
    if (!in(s.queued.length, 0, 16) || !flag(s.queued.queued)) return false;
    return s.pending_dataready <= 1;
}

}  // namespace

int cdrom_snapshot_read(const u8* data, u32 size) {
    if (!data || size != cdrom_snapshot_bytes()) return 0;
    CdromState& s = s_scratch_state;
    Extra& x = s_scratch_extra;
    s = g_cd;
    Cursor c{nullptr, data, 0, size};
    walk(c, s, x);
    if (!record_ok(s, x)) return 0;
    const u64 now = cd_now();
    for (CdSlot& slot : s.ring) slot.size = slot.pos = 0;
    std::memcpy(s.ring[0].data, x.slot, CD_SLOT_BYTES);
    s.ring[0].size = x.slot_size;
    s.ring[0].pos = x.slot_pos;
    s.ring_read = s.ring_write = 0;
    s.pending_dataready_slot = 0;
    s.pending_present_due = 0;
    s.last_sector_frame = 0;
    s.setloc_pending = 0;
    s.irq_present_due = x.present_left <= 0 ? 0 : now + static_cast<u64>(x.present_left);
    s.pending.due = s.pending.active ? now + static_cast<u64>(x.pending_left > 0 ? x.pending_left : 0) : 0;
    if (!s.reading) s.timing_next_due = 0;
    else if (s.read_delay > 0) s.timing_next_due = now + static_cast<u64>(s.read_delay);
    s.lid = {};
    s.lid_irq_pending = 0;
    if (g_cd_iso) {
        if ((s.stat_reg & 0x11) == 0x11) {
            s.lid.open = 1;
            s.lid.close_cycle = now + CD_LID_OPEN_CYCLES;
            s.lid.shell_latch = 1;
        } else if (s.stat_reg & 0x10) {
            s.lid.shell_latch = 1;
        }
    }
    g_cd = s;
    g_disc_speed_divisor = x.divisor;
    g_game_divisor = x.game_divisor;
    g_instant_max_per_frame = x.instant;
    return 1;
}

void cdrom_resync_deadlines_after_restore() {
    g_cd.timing_next_due = g_cd.reading ? (g_cd.read_delay > 0 ? cd_now() + static_cast<u64>(g_cd.read_delay) : g_cd.timing_next_due) : 0;
    g_cd.lid = {};
    g_cd.lid_irq_pending = 0;
}
