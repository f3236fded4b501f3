// CD-ROM controller front half: registers, FIFOs, commands with first and second
// responses, the interrupt model (post, present 5,000 cycles later, acknowledge, one
// queued command), the lid and the report of cycles to the next drive event.
#include "runtime/cdrom/cdrom.h"

#include <algorithm>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "runtime/cdrom/cdrom_state.h"
#include "runtime/core/cycles.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/spu.h"

namespace {
constexpr u32 k_reg_base = 0x1F801800u;
constexpr i32 k_motor_delay = 30000;
constexpr i32 k_init_delay = 0x20000;
constexpr i32 k_getid_delay = 33868;
constexpr i32 k_readtoc_delay = 30000000;
constexpr i32 k_seek_far = 1806336;
constexpr i32 k_seek_near = 2048;
constexpr u8 k_getid_bytes[4] = {'S', 'C', 'E', 'A'};
}  // namespace

// Power-on state: no disc, interrupts enabled, nothing pending.
static CdromState make_reset_state() {
    CdromState s;
    std::memset(&s, 0, sizeof s);
    s.irq_enable = 0x1F;
    s.stat_reg = 0x10;
    s.setloc_lba = -1;
    s.last_sector_lba = -1;
    s.cd_pending_vol[0] = s.cd_pending_vol[3] = 0x80;
    s.cd_decode_vol[0] = s.cd_decode_vol[3] = 0x80;
    s.xa_stream_file = s.xa_stream_channel = s.xa_stream_coding = 0xFF;
    return s;
}

CdromState g_cd = make_reset_state();
IsoHandle* g_cd_iso = nullptr;

u64 cd_now() { return psx_cycle_count; }
u8 cd_bcd(i32 v) { return static_cast<u8>((v / 10) * 16 + v % 10); }
static i32 from_bcd(u8 v) { return v - (v >> 4) * 6; }

i32 cd_ring_slot_unread(u32 slot) {
    const CdSlot& s = g_cd.ring[slot % CD_RING_SLOTS];
    return s.size > 0 && s.pos < s.size;
}

int cdrom_has_disc() { return g_cd_iso && !g_cd.lid.open; }

void cd_clear_ring() {
    for (CdSlot& s : g_cd.ring) {
        s.size = 0;
        s.pos = 0;
    }
    g_cd.ring_read = g_cd.ring_write = 0;
}

void cd_reset_xa_decoder() {
    g_cd.xa_hist_l[0] = g_cd.xa_hist_l[1] = g_cd.xa_hist_r[0] = g_cd.xa_hist_r[1] = 0;
    g_cd.xa_stream_file = g_cd.xa_stream_channel = g_cd.xa_stream_coding = 0xFF;
    g_cd.xa_stream_active = 0;
}

void cd_stop_cdda() {
    g_cd.cdda_playing = 0;
    g_cd.cdda_track = 0;
    g_cd.cdda_delay = 0;
    g_cd.cdda_data_end_pending = 0;
    g_cd.stat_reg &= static_cast<u8>(~0x80);
}

void cd_response1(u8 byte) {
    g_cd.response_fifo[0] = byte;
    g_cd.response_count = 1;
    g_cd.response_read = 0;
}

static void respond(const u8* bytes, int n) {
    std::memcpy(g_cd.response_fifo, bytes, static_cast<size_t>(n));
    g_cd.response_count = n;
    g_cd.response_read = 0;
}

void cd_set_irq(u8 type) {
    ++g_cd.irq_generation;
    g_cd.irq_flag = type;
    g_cd.intc_request_latched = 0;
    g_cd.irq_present_due = cd_now() + CD_PRESENT_DELAY;
    cd_trace(73, 0, type, 0);
    event_ring_record_aux(10, 19, type);
}

void cd_masked_check() {
    if (g_cd.irq_flag && (g_cd.irq_flag & g_cd.irq_enable & 7) == 0) cd_trace(102, 0, g_cd.irq_flag, 0);
}

void cd_present_irq() {
    if (g_cd.irq_present_due && cd_now() < g_cd.irq_present_due) return;
    if ((g_cd.irq_flag & g_cd.irq_enable & 7) == 0 || g_cd.intc_request_latched) return;
    psx_irq_raise(CD_IRQ_LINE_BIT);
    g_cd.intc_request_latched = 1;
    g_cd.intc_latched_generation = g_cd.irq_generation;
    event_ring_record(3, 2);
    cd_trace(70, 0, g_cd.irq_flag, 0);
    cd_timing_mark_exposed();
}

void cd_present_lid_open_irq_if_ready() {
    if (!g_cd.lid_irq_pending || g_cd.irq_flag != 0) return;
    g_cd.stat_reg = 0x11;
    const u8 resp[2] = {0x11, 0x08};
    respond(resp, 2);
    cd_set_irq(5);
    cd_masked_check();
    cd_present_irq();
    g_cd.lid_irq_pending = 0;
}

void cd_lid_check() {
    cd_present_lid_open_irq_if_ready();
    if (!g_cd.lid_irq_pending && g_cd.lid.open && g_cd.lid.close_cycle && cd_now() >= g_cd.lid.close_cycle) {
        g_cd.lid.open = 0;
        g_cd.lid.close_cycle = 0;
        g_cd.stat_reg = static_cast<u8>((g_cd.stat_reg & 0x0E) | 0x10 | (g_cd_iso ? 0x02 : 0));
        cd_trace(119, 0, g_cd_iso ? 1 : 0, 0);
    }
}

void cd_lid_open_sequence() {
    cd_stop_read_stream();
    cd_stop_cdda();
    cd_reset_xa_decoder();
    spu_cd_audio_reset();
    g_cd.stat_reg = 0x11;
    g_cd.lid.close_cycle = cd_now() + CD_LID_OPEN_CYCLES;
    g_cd.lid.open = 1;
    g_cd.lid.shell_latch = 1;
    g_cd.lid_irq_pending = 1;
    cd_present_lid_open_irq_if_ready();
    cd_trace(79, 0, static_cast<i32>(CD_LID_OPEN_CYCLES), 0);
}

static void schedule_second(u8 cmd, i32 delay) {
    g_cd.pending.cmd = cmd;
    g_cd.pending.active = 1;
    g_cd.pending.marker = 1;
    g_cd.pending.due = cd_now() + static_cast<u64>(delay);
}

static i32 lba_of(i32 m, i32 s, i32 f) { return m * 4500 + s * 75 + f - 150; }
static i32 read_position_lba() { return lba_of(g_cd.read_min, g_cd.read_sec, g_cd.read_sect); }

// Absolute minute/second/sector of an LBA (0 before the lead-in).
static void msf_of(i32 lba, i32* m, i32* s, i32* f) {
    const i32 a = lba < -149 ? 0 : lba + 150;
    *m = a / 4500;
    *s = (a / 75) % 60;
    *f = a % 75;
}

// --- Commands -----------------------------------------------------------------------

static void cmd_error(u8 extra_stat, int second_byte) {
    u8 r[2] = {static_cast<u8>(g_cd.stat_reg | extra_stat), static_cast<u8>(second_byte)};
    respond(r, second_byte >= 0 ? 2 : 1);
    cd_set_irq(5);
}

static void int3_stat() {
    cd_response1(g_cd.stat_reg);
    cd_set_irq(3);
}

static void cmd_setloc() {
    if (g_cd.param_count < 3) {
        int3_stat();
        return;
    }
    const i32 prev = g_cd.last_sector_lba >= 0 ? g_cd.last_sector_lba : g_cd.setloc_lba;
    g_cd.seek_min = static_cast<u8>(from_bcd(g_cd.param_fifo[0]));
    g_cd.seek_sec = static_cast<u8>(from_bcd(g_cd.param_fifo[1]));
    g_cd.seek_sect = static_cast<u8>(from_bcd(g_cd.param_fifo[2]));
    g_cd.setloc_lba = lba_of(g_cd.seek_min, g_cd.seek_sec, g_cd.seek_sect);
    g_cd.setloc_pending = 1;
    const i32 dist = g_cd.setloc_lba > prev ? g_cd.setloc_lba - prev : prev - g_cd.setloc_lba;
    g_cd.setloc_seek_far = dist > 16;
    cd_warm_route_setloc(g_cd.setloc_lba);
    int3_stat();
}

static void cmd_play() {
    if (!cdrom_has_disc()) {
        cmd_error(0x01, -1);
        return;
    }
    const i32 given = g_cd.param_count >= 1 ? from_bcd(g_cd.param_fifo[0]) : 0;
    const i32 count = iso_cdda_track_count(g_cd_iso);
    if (given != 0) {
        if (given > count || !iso_cdda_track_is_audio(g_cd_iso, given)) {
            cmd_error(0x01, 0x10);
            return;
        }
        cd_stop_read_stream();
        spu_cd_audio_reset();
        cd_start_cdda(given, static_cast<i32>(iso_cdda_track_start_lba(g_cd_iso, given)));
    } else {
        i32 pos = g_cd.setloc_lba >= 0 ? g_cd.setloc_lba : lba_of(g_cd.seek_min, g_cd.seek_sec, g_cd.seek_sect);
        if (pos < 0) pos = 0;
        i32 track = 0;
        for (i32 t = 1; t <= count; ++t)
            if (static_cast<i64>(iso_cdda_track_pregap_lba(g_cd_iso, t)) <= pos) track = t;
        cd_stop_read_stream();
        if (track >= 1 && iso_cdda_track_is_audio(g_cd_iso, track)) {
            spu_cd_audio_reset();
            cd_start_cdda(track, pos);
        }
    }
    g_cd.stat_reg = static_cast<u8>((g_cd.stat_reg & 0x1D) | 0x82);
    int3_stat();
}

static void cmd_read(u8 cmd) {
    if (!cdrom_has_disc()) {
        cmd_error(0x01, -1);
        return;
    }
    const i32 target = lba_of(g_cd.seek_min, g_cd.seek_sec, g_cd.seek_sect);
    if (!g_cd.reading || (g_cd.setloc_pending && read_position_lba() != target)) cd_start_read_stream(cmd);
    else g_cd.setloc_pending = 0;
    int3_stat();
}

static void cmd_pause() {
    i32 delay;
    const bool busy = g_cd.reading || (g_cd.stat_reg & 0xA0);
    if (!busy) delay = 5000;
    else {
        i32 p = g_cd.reading ? read_position_lba() : g_cd.last_sector_lba;
        if (p < 0) p = 0;
        delay = static_cast<i32>(static_cast<i64>(p) * 42596 / 4500 + 1124584);
        if (!(g_cd.mode_reg & 0x80)) delay *= 2;
    }
    cd_stop_read_stream();
    cd_stop_cdda();
    cd_reset_xa_decoder();
    spu_cd_audio_reset();
    g_cd.stat_reg &= 0x5F;
    int3_stat();
    schedule_second(0x09, delay);
    cd_probe_add(CD_PROBE_PAUSE, delay);
}

static void cmd_seek(u8 cmd) {
    if (!cdrom_has_disc()) {
        cmd_error(0x05, -1);
        return;
    }
    cd_stop_read_stream();
    cd_stop_cdda();
    cd_reset_xa_decoder();
    spu_cd_audio_reset();
    g_cd.read_min = g_cd.seek_min;
    g_cd.read_sec = g_cd.seek_sec;
    g_cd.read_sect = g_cd.seek_sect;
    g_cd.stat_reg = static_cast<u8>((g_cd.stat_reg & 0x3F) | 0x40);
    int3_stat();
    const i32 delay = cd_scaled_delay(g_cd.setloc_seek_far ? k_seek_far : k_seek_near);
    schedule_second(cmd, delay);
    cd_probe_add(CD_PROBE_SEEK, delay);
}

static void cmd_getlocl() {
    const i32 pos = g_cd.last_sector_lba >= 0 ? g_cd.last_sector_lba : read_position_lba();
    i32 m, s, f;
    msf_of(pos, &m, &s, &f);
    const u8 mode = g_cd.last_sector_raw_mode ? g_cd.last_sector_raw_mode : 2;
    const u8 r[8] = {cd_bcd(m), cd_bcd(s), cd_bcd(f), mode, g_cd.last_xa_file, g_cd.last_xa_channel,
                     g_cd.last_xa_submode, g_cd.last_xa_coding};
    respond(r, 8);
    cd_set_irq(3);
}

static void cmd_getlocp() {
    i32 pos = read_position_lba(), track = 1, start = 0;
    if (g_cd.cdda_playing) {
        pos = g_cd.cdda_lba;
        track = g_cd.cdda_track;
        start = static_cast<i32>(iso_cdda_track_start_lba(g_cd_iso, track));
    }
    i32 rel = pos - start;
    if (rel < 0) rel = 0;
    const i32 ra = rel;  // relative time counts from the track start, without the lead-in
    i32 m, s, f;
    msf_of(pos, &m, &s, &f);
    const u8 r[8] = {cd_bcd(track % 100), 1, cd_bcd(ra / 4500), cd_bcd((ra / 75) % 60), cd_bcd(ra % 75),
                     cd_bcd(m), cd_bcd(s), cd_bcd(f)};
    respond(r, 8);
    cd_set_irq(3);
}

static void exec_body(u8 cmd) {
    switch (cmd) {
    case 0x01: {  // GetStat
        g_cd.stat_reg |= (!g_cd.lid.open && g_cd_iso) ? 0x02 : 0x10;
        cd_response1(g_cd.stat_reg);
        if (!g_cd.lid.open && g_cd.lid.shell_latch) {
            g_cd.lid.shell_latch = 0;
            g_cd.stat_reg &= static_cast<u8>(~0x10);
        }
        cd_set_irq(3);
        break;
    }
    case 0x02: cmd_setloc(); break;
    case 0x03: cmd_play(); break;
    case 0x06:
    case 0x1B: cmd_read(cmd); break;
    case 0x07:  // MotorOn
        if (g_cd.stat_reg & 0x02) {
            cmd_error(0x01, 0x20);
            break;
        }
        int3_stat();
        schedule_second(cmd, cd_scaled_delay(k_motor_delay));
        cd_probe_add(CD_PROBE_MOTOR, cd_scaled_delay(k_motor_delay));
        break;
    case 0x08:  // Stop
        cd_stop_read_stream();
        cd_stop_cdda();
        cd_reset_xa_decoder();
        spu_cd_audio_reset();
        g_cd.stat_reg &= 0x1F;
        int3_stat();
        schedule_second(cmd, cd_scaled_delay(k_motor_delay));
        cd_probe_add(CD_PROBE_STOP, cd_scaled_delay(k_motor_delay));
        break;
    case 0x09: cmd_pause(); break;
    case 0x0A:  // Init
        cd_stop_read_stream();
        cd_stop_cdda();
        spu_cd_audio_reset();
        cd_reset_xa_decoder();
        g_cd.stat_reg = cdrom_has_disc() ? 0x02 : 0x10;
        int3_stat();
        schedule_second(cmd, k_init_delay);
        break;
    case 0x0B: g_cd.cd_muted = 1; int3_stat(); break;
    case 0x0C: g_cd.cd_muted = 0; int3_stat(); break;
    case 0x0D:  // Setfilter
        if (g_cd.param_count >= 2) {
            g_cd.filter_file = g_cd.param_fifo[0];
            g_cd.filter_channel = g_cd.param_fifo[1];
            cd_reset_xa_decoder();
        }
        int3_stat();
        break;
    case 0x0E:  // Setmode
        if (g_cd.param_count >= 1) {
            g_cd.mode_reg = g_cd.param_fifo[0];
            if (!(g_cd.mode_reg & 0x40)) {
                cd_reset_xa_decoder();
                spu_cd_audio_reset();
            }
        }
        int3_stat();
        break;
    case 0x0F: {  // Getparam
        const u8 r[5] = {g_cd.stat_reg, g_cd.mode_reg, 0, g_cd.filter_file, g_cd.filter_channel};
        respond(r, 5);
        cd_set_irq(3);
        break;
    }
    case 0x10: cmd_getlocl(); break;
    case 0x11: cmd_getlocp(); break;
    case 0x13: {  // GetTN
        i32 last = g_cd_iso ? iso_cdda_track_count(g_cd_iso) : 1;
        if (last < 1) last = 1;
        const u8 r[3] = {g_cd.stat_reg, 0x01, cd_bcd(last % 100)};
        respond(r, 3);
        cd_set_irq(3);
        break;
    }
    case 0x14: {  // GetTD
        if (!cdrom_has_disc()) {
            cmd_error(0x01, 0x80);
            break;
        }
        const u8 t = g_cd.param_count >= 1 ? g_cd.param_fifo[0] : 0;
        const i32 track = from_bcd(t);
        const u32 lba = (t == 0 || t == 0xAA) ? iso_cdda_sector_count(g_cd_iso) : iso_cdda_track_start_lba(g_cd_iso, track);
        i32 m, s, f;
        msf_of(static_cast<i32>(lba), &m, &s, &f);
        const u8 r[3] = {g_cd.stat_reg, cd_bcd(m % 100), cd_bcd(s)};
        respond(r, 3);
        cd_set_irq(3);
        break;
    }
    case 0x15:
    case 0x16: cmd_seek(cmd); break;
    case 0x19:  // Test
        if (g_cd.param_count >= 1 && g_cd.param_fifo[0] == 0x20) {
            const u8 r[4] = {0x94, 0x09, 0x19, 0xC0};
            respond(r, 4);
            cd_set_irq(3);
        } else {
            int3_stat();
        }
        break;
    case 0x1A: int3_stat(); schedule_second(cmd, k_getid_delay); break;
    case 0x1E: int3_stat(); schedule_second(cmd, k_readtoc_delay); break;
    default: cmd_error(0x01, -1); break;
    }
}

static void exec_command(u8 cmd) {
    cd_trace(67, 0, cmd, 0);
    event_ring_record_aux(9, 17, cmd);
    if (g_cd.pending.active) {
        cd_trace(88, 0, g_cd.pending.cmd, 0);
        g_cd.pending.active = 0;
        g_cd.pending.due = 0;
    }
    if (g_cd.param_count < 0) g_cd.param_count = 0;
    if (g_cd.param_count > 16) g_cd.param_count = 16;
    u8 params[16];
    const i32 count = g_cd.param_count;
    std::memcpy(params, g_cd.param_fifo, sizeof params);
    g_cd.response_read = 0;
    g_cd.response_count = 0;
    exec_body(cmd);
    g_cd.param_count = 0;
    cd_masked_check();
    cd_present_irq();
    cd_command_history(67, cmd, params, count);
}

void cd_process_pending() {
    if (!g_cd.pending.active || cd_now() < g_cd.pending.due || g_cd.irq_flag != 0) return;
    const u8 cmd = g_cd.pending.cmd;
    g_cd.pending.active = 0;
    g_cd.pending.due = 0;
    g_cd.response_count = 0;
    g_cd.response_read = 0;
    u8 type = 2;
    switch (cmd) {
    case 0x07: g_cd.stat_reg |= 0x02; break;
    case 0x08: g_cd.stat_reg &= 0x1D; break;
    case 0x09: g_cd.stat_reg &= 0xDF; break;
    case 0x15:
    case 0x16:
        g_cd.stat_reg = static_cast<u8>((g_cd.stat_reg & 0x9F) | 0x20);
        g_cd.setloc_seek_far = 0;
        g_cd.setloc_pending = 0;
        break;
    default: break;
    }
    if (cmd == 0x1A) {
        if (!cdrom_has_disc()) {
            const u8 r[2] = {static_cast<u8>(g_cd.stat_reg | 0x08), 0x80};
            respond(r, 2);
            type = 5;
        } else {
            const u8 r[8] = {g_cd.stat_reg, 0x00, 0x20, 0x00, k_getid_bytes[0], k_getid_bytes[1], k_getid_bytes[2],
                             k_getid_bytes[3]};
            respond(r, 8);
        }
    } else {
        cd_response1(g_cd.stat_reg);
    }
    cd_set_irq(type);
    cd_masked_check();
    cd_present_irq();
}

void cd_run_queued_if_idle() {
    if (!g_cd.queued.queued || g_cd.irq_flag != 0) return;
    std::memcpy(g_cd.param_fifo, g_cd.queued.params, sizeof g_cd.param_fifo);
    g_cd.param_count = g_cd.queued.length;
    const u8 cmd = g_cd.queued.cmd;
    g_cd.queued = {};
    exec_command(cmd);
}

// --- Registers ------------------------------------------------------------------------

static u8 read_reg(u32 phys) {
    CdSlot& cur = g_cd.ring[g_cd.ring_read % CD_RING_SLOTS];
    const bool want = (g_cd.request_reg & 0x80) != 0;
    const bool avail = want && cur.size > 0 && cur.pos < cur.size;
    switch (phys) {
    case k_reg_base: {
        if (want && !avail && g_cd.ring_read != g_cd.ring_write) ++g_cd_counters.ring_starved;
        u8 v = g_cd.index_reg & 3;
        if (g_cd.param_count == 0) v |= 0x08;
        if (g_cd.param_count < 16) v |= 0x10;
        if (g_cd.response_read < g_cd.response_count) v |= 0x20;
        if (avail) v |= 0x40;
        if (g_cd.queued.queued) v |= 0x80;
        return v;
    }
    case k_reg_base + 1:
        if (g_cd.response_read < g_cd.response_count && g_cd.response_read < 16)
            return g_cd.response_fifo[g_cd.response_read++];
        return 0;
    case k_reg_base + 2:
        if (avail) return cur.data[cur.pos++];
        if (want && g_cd.ring_read != g_cd.ring_write) ++g_cd_counters.ring_starved;
        return 0;
    case k_reg_base + 3:
        if (g_cd.index_reg & 1) return static_cast<u8>(g_cd.irq_flag | 0xE0);
        return g_cd.irq_enable;
    default: return 0;
    }
}

u32 cdrom_read(u32 phys) {
    const u8 v = read_reg(phys);
    cd_trace(82, static_cast<i32>(phys), v, 1);
    return v;
}

static void acknowledge(u8 v) {
    const u8 old = g_cd.irq_flag;
    g_cd.irq_flag = static_cast<u8>(g_cd.irq_flag & (~v | 0xE0));
    if ((old & 0x1F) && !(g_cd.irq_flag & 0x1F)) {
        g_cd.intc_request_latched = 0;
        cd_present_lid_open_irq_if_ready();
    }
    if (v & 0x40) g_cd.param_count = 0;
    if (g_cd.pending_dataready && g_cd.pending_present_due == 0) g_cd.pending_present_due = cd_now() + CD_PENDED_INT1_DELAY;
    cd_process_pending();
    cd_run_queued_if_idle();
}

void cdrom_write(u32 phys, u32 value32) {
    const u8 v = static_cast<u8>(value32);
    cd_trace(87, static_cast<i32>(phys), v, 1);
    const u8 bank = g_cd.index_reg & 3;
    switch (phys) {
    case k_reg_base: g_cd.index_reg = v & 3; break;
    case k_reg_base + 1:
        if (bank == 0) {
            if (g_cd.irq_flag == 0) {
                exec_command(v);
            } else {
                g_cd.queued.cmd = v;
                std::memcpy(g_cd.queued.params, g_cd.param_fifo, sizeof g_cd.queued.params);
                g_cd.queued.length = g_cd.param_count < 0 ? 0 : (g_cd.param_count > 16 ? 16 : g_cd.param_count);
                g_cd.queued.queued = 1;
                g_cd.param_count = 0;
                cd_trace(81, 0, v, 0);
                cd_command_history(81, v, g_cd.queued.params, g_cd.queued.length);
            }
        } else if (bank == 3) {
            g_cd.cd_pending_vol[3] = v;
        }
        break;
    case k_reg_base + 2:
        if (bank == 0) {
            if (g_cd.param_count < 16) g_cd.param_fifo[g_cd.param_count++] = v;
        } else if (bank == 1) {
            g_cd.irq_enable = v & 0x1F;
        } else if (bank == 2) {
            g_cd.cd_pending_vol[0] = v;
        } else {
            g_cd.cd_pending_vol[2] = v;
        }
        break;
    case k_reg_base + 3:
        if (bank == 0) {
            g_cd.request_reg = v;
            if (!(v & 0x80)) g_cd.ring[g_cd.ring_read % CD_RING_SLOTS].pos = 0;
        } else if (bank == 1) {
            acknowledge(v);
        } else if (bank == 2) {
            g_cd.cd_pending_vol[1] = v;
        } else if (v & 0x20) {
            std::memcpy(g_cd.cd_decode_vol, g_cd.cd_pending_vol, 4);
        }
        break;
    default: break;
    }
}

// --- Reset, stepping and the next event ---------------------------------------------------

void cdrom_init(const char* path) {
    IsoHandle* iso = g_cd_iso;
    CdromState fresh = make_reset_state();
    fresh.accel_block_accum = g_cd.accel_block_accum;
    fresh.savestate_boost_vblanks = g_cd.savestate_boost_vblanks;
    g_cd = fresh;
    spu_cd_audio_reset();
    g_disc_speed_divisor = 1;
    if (path) {
        iso_close(iso);
        iso = iso_open(path);
    }
    g_cd_iso = iso;
    g_cd.stat_reg = g_cd_iso ? 0x02 : 0x10;
    cd_warm_route_reset_counters();
    cd_diag_reset_logs();
    cd_trace(78, 0, g_cd_iso ? 1 : 0, 0);
}

void cdrom_advance(u32 n) {
    cd_lid_check();
    cd_present_irq();
    cd_process_pending();
    cd_run_queued_if_idle();
    cd_advance_stream(n);
    cd_lid_check();
    cd_present_irq();
}

void cdrom_tick() { cdrom_advance(33868); }

static u32 distance(u64 due) {
    const u64 now = cd_now();
    if (due <= now) return 0;
    const u64 d = due - now;
    return d > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<u32>(d);
}

u32 cdrom_cycles_to_irq(u32 filter) {
    if (!(filter & CD_IRQ_LINE_BIT)) return 0xFFFFFFFFu;
    u32 r = 0xFFFFFFFFu;
    if (g_cd.irq_flag & g_cd.irq_enable & 7) r = g_cd.irq_present_due ? distance(g_cd.irq_present_due) : 0;
    if (g_cd.pending.active) {
        if (g_cd.pending.due > cd_now()) r = std::min(r, distance(g_cd.pending.due));
        else if (g_cd.irq_flag == 0) r = 0;
    }
    if (g_cd.pending_dataready && g_cd.pending_present_due) r = std::min(r, distance(g_cd.pending_present_due));
    if (g_cd.reading && !cd_warm_route_waiting() && g_cd.read_delay > 0 && static_cast<u32>(g_cd.read_delay) < r)
        r = static_cast<u32>(g_cd.read_delay);
    return r;
}

int cdrom_get_setloc_lba() { return g_cd.setloc_lba; }
int cdrom_get_delivered_lba() { return g_cd.last_sector_lba; }
