// CD-ROM back half: the read stream into the 8-slot sector ring with data-ready responses,
// Mode 2 classification and XA-ADPCM decoding, CD audio playback with position reports,
// data-end responses and the DMA channel 3 word reads.
#include <cstring>

#include "diagnostics/diag_services.h"
#include "platform/env.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/cdrom_state.h"
#include "runtime/cdrom/cdrom_xa.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/spu.h"

namespace {
constexpr int k_raw = 2352;
constexpr int k_user = 2048;
constexpr int k_cdda_frames = 588;
constexpr int k_cdda_max_per_call = 16;
constexpr u8 k_sub_audio = 0x04, k_sub_realtime = 0x40, k_sub_eof = 0x80;
}  // namespace

static i16 s_xa_decoded[CD_XA_MAX_DECODED * 2];
static i16 s_xa_resampled[CD_XA_MAX_RESAMPLED * 2];
static i16 s_cdda_frames[k_cdda_frames * 2];

void cd_stop_read_stream() {
    g_cd.reading = 0;
    g_cd.read_cmd = 0;
    g_cd.read_delay = 0;
    g_cd.timing_next_due = 0;
    g_cd.pending_dataready = 0;
    g_cd.pending_dataready_stat = 0;
    g_cd.pending_present_due = 0;
}

void cd_start_read_stream(u8 cmd) {
    cd_stop_cdda();
    cd_clear_ring();
    g_cd.request_reg &= 0x7F;
    g_cd.pending_dataready = 0;
    g_cd.pending_dataready_stat = 0;
    g_cd.pending_present_due = 0;
    cd_timing_clear_pended();
    if (g_cd.mode_reg & 0x40) {
        cd_reset_xa_decoder();
        spu_cd_audio_reset();
    }
    g_cd.setloc_pending = 0;
    g_cd.read_min = g_cd.seek_min;
    g_cd.read_sec = g_cd.seek_sec;
    g_cd.read_sect = g_cd.seek_sect;
    g_cd.read_cmd = cmd;
    i32 delay = (g_cd.mode_reg & 0x80) ? CD_READ_START_DOUBLE : CD_READ_START_SINGLE;
    if (cd_accel_applies()) delay = cd_accelerated_delay(delay);
    g_cd.read_delay = delay;
    g_cd.timing_next_due = cd_now() + static_cast<u64>(delay);
    cd_probe_add(CD_PROBE_READ_START, delay);
    ++g_cd_counters.stream_starts;
    g_cd.reading = 1;
    g_cd.stat_reg |= 0x20;
    event_ring_record_aux(9, 18, static_cast<u32>(delay));
    cd_bisect_read_start(delay, g_cd.read_min * 4500 + g_cd.read_sec * 75 + g_cd.read_sect - 150);
}

void cd_start_cdda(i32 track, i32 lba) {
    g_cd.cdda_playing = 1;
    g_cd.cdda_track = track;
    g_cd.cdda_lba = lba;
    g_cd.cdda_delay = CD_SECTOR_SINGLE;
    g_cd.cdda_data_end_pending = 0;
}

// Reports runs of at least 64 silent stereo frames to the audio trace.
static void report_silence(const i16* frames, int count, i32 lba, u32 extra) {
    int run_start = -1;
    for (int i = 0; i <= count; ++i) {
        const bool silent = i < count && frames[2 * i] == 0 && frames[2 * i + 1] == 0;
        if (silent && run_start < 0) run_start = i;
        if (!silent && run_start >= 0) {
            const int run = i - run_start;
            if (run >= 64) {
                const u32 detail = static_cast<u32>(run < 0x3FFF ? run : 0x3FFF) |
                                   ((static_cast<u32>(run_start) << 14) & 0x0FFFC000u);
                audio_trace_event(9, static_cast<u32>(lba), detail + extra);
            }
            run_start = -1;
        }
    }
}

static bool xa_decode(const u8* raw, i32 lba, u8 file, u8 channel, u8 coding) {
    if (!g_cd.xa_stream_active || file != g_cd.xa_stream_file || channel != g_cd.xa_stream_channel ||
        coding != g_cd.xa_stream_coding) {
        g_cd.xa_hist_l[0] = g_cd.xa_hist_l[1] = g_cd.xa_hist_r[0] = g_cd.xa_hist_r[1] = 0;
        g_cd.xa_stream_file = file;
        g_cd.xa_stream_channel = channel;
        g_cd.xa_stream_coding = coding;
        g_cd.xa_stream_active = 1;
    }
    const bool stereo = coding & 1;
    const int frames = cd_xa_decode_sector(raw, stereo, g_cd.xa_hist_l, g_cd.xa_hist_r, s_xa_decoded);
    report_silence(s_xa_decoded, frames, lba, 0);
    const int rate = (coding & 0x04) ? 18900 : 37800;
    const int out = cd_xa_resample(s_xa_decoded, frames, rate, s_xa_resampled);
    report_silence(s_xa_resampled, out, lba, 0x10000000u);
    cd_apply_volume(s_xa_resampled, out, g_cd.cd_decode_vol);
    spu_cd_audio_push(s_xa_resampled, out);
    cd_trace(65, 0, (file << 24) | (channel << 16) | (coding << 8) | ((out / 32) & 0xFF), 0);
    return true;
}

bool cd_read_sector_at(i32 minute, i32 second, i32 sector) {
    const i32 lba = minute * 4500 + second * 75 + sector - 150;
    u8 raw[k_raw];
    u8 user[k_user];
    bool have_raw = false;
    if (g_cd_iso) {
        if (lba >= 0 && iso_read_raw_sector(g_cd_iso, static_cast<u32>(lba), raw, k_raw)) {
            have_raw = true;
            std::memcpy(user, raw + 24, k_user);
        } else if (lba < 0 || !iso_read_sector(g_cd_iso, static_cast<u32>(lba), user, k_user)) {
            std::memset(user, 0, k_user);
        }
    } else {
        std::memset(user, 0, k_user);
    }
    const u8 raw_mode = have_raw ? raw[15] : 0;
    u8 file = 0, channel = 0, submode = 0, coding = 0;
    if (have_raw && raw_mode == 2) {
        file = raw[16];
        channel = raw[17];
        submode = raw[18];
        coding = raw[19];
    }
    const bool realtime_audio = raw_mode == 2 && (submode & k_sub_audio) && (submode & k_sub_realtime);
    const bool filter_on = (g_cd.mode_reg & 0x08) != 0;
    const bool filter_match = file == g_cd.filter_file && channel == g_cd.filter_channel;
    bool decoded = false;
    bool filtered_out = false;
    if (raw_mode == 2 && (g_cd.mode_reg & 0x40) && !g_cd.cd_muted && realtime_audio) {
        if (filter_on && !filter_match) {
            cd_trace(97, 0, (file << 16) | (channel << 8) | coding, 0);
            filtered_out = true;
        } else if ((coding & 0x30) || (coding & 0x08)) {
            cd_trace(88, 0, (file << 16) | (channel << 8) | coding, 0);
        } else {
            decoded = xa_decode(raw, lba, file, channel, coding);
        }
    }
    bool delivered = !decoded && !filtered_out && !(raw_mode == 2 && realtime_audio && filter_on);
    if ((submode & k_sub_eof) && (submode & k_sub_audio) && (!filter_on || filter_match)) {
        g_cd.xa_data_end_pending = 1;
        if (g_cd.mode_reg & 0x02) cd_stop_read_stream();
    }
    if (delivered) {
        const u32 slot = (g_cd.ring_write + 1) % CD_RING_SLOTS;
        CdSlot& s = g_cd.ring[slot];
        if (s.size > 0 && s.pos < s.size) ++g_cd_counters.ring_dropped;
        std::memset(s.data, 0, CD_SLOT_BYTES);
        if (!(g_cd.mode_reg & 0x20)) {
            std::memcpy(s.data, user, k_user);
            s.size = k_user;
        } else if (have_raw) {
            std::memcpy(s.data, raw + 12, CD_SLOT_BYTES);
            s.size = CD_SLOT_BYTES;
        } else {
            s.data[0] = cd_bcd(minute);
            s.data[1] = cd_bcd(second);
            s.data[2] = cd_bcd(sector);
            s.data[3] = 0x02;
            std::memcpy(s.data + 12, user, k_user);
            s.size = 12 + k_user;
        }
        s.pos = 0;
        g_cd.ring_write = slot;
        std::memset(g_cd.last_sector_buffer, 0, CD_SLOT_BYTES);
        std::memcpy(g_cd.last_sector_buffer, s.data, static_cast<size_t>(s.size));
        cd_burst_note_sector();
        g_cd.last_sector_lba = lba;
        g_cd.last_sector_size = s.size;
    } else {
        std::memset(g_cd.last_sector_buffer, 0, CD_SLOT_BYTES);
        std::memcpy(g_cd.last_sector_buffer, user, k_user);
        g_cd.last_sector_lba = lba;
        g_cd.last_sector_size = k_user;
    }
    g_cd.last_sector_frame = static_cast<i32>(psx_sched_frame_counter());
    g_cd.last_sector_have_raw = have_raw;
    g_cd.last_sector_raw_mode = raw_mode;
    g_cd.last_sector_mode = g_cd.mode_reg;
    g_cd.last_xa_file = file;
    g_cd.last_xa_channel = channel;
    g_cd.last_xa_submode = submode;
    g_cd.last_xa_coding = coding;
    cd_sector_history(lba, g_cd.last_sector_size, delivered, decoded, g_cd.last_sector_buffer);
    cd_trace(83, 0, lba, 0);
    if (!delivered) cd_trace(115, 0, (file << 24) | (channel << 16) | (submode << 8) | coding, 0);
    return delivered;
}

static void advance_position() {
    if (++g_cd.read_sect >= 75) {
        g_cd.read_sect = 0;
        if (++g_cd.read_sec >= 60) {
            g_cd.read_sec = 0;
            ++g_cd.read_min;
        }
    }
}

static void post_stat(u8 type) {
    cd_response1(g_cd.stat_reg);
    cd_set_irq(type);
    cd_masked_check();
    cd_present_irq();
}

static void read_step(u32 n) {
    if (cd_consumer_wait(n)) return;
    const i64 left = static_cast<i64>(g_cd.read_delay) - static_cast<i64>(n);
    g_cd.read_delay = static_cast<i32>(left < INT32_MIN ? INT32_MIN : left);
    if (g_cd.read_delay >= 1) return;
    const i64 timing = cd_timing_open(g_cd.read_min * 4500 + g_cd.read_sec * 75 + g_cd.read_sect - 150);
    if (g_cd.irq_flag != 0) {
        const bool delivered = cd_read_sector_at(g_cd.read_min, g_cd.read_sec, g_cd.read_sect);
        advance_position();
        if (delivered) {
            g_cd.ring_read = g_cd.ring_write;
            if (dma_cdrom_transfer_active()) {
                cd_timing_flag(timing, 0x03);
            } else {
                if (g_cd.pending_dataready) {
                    ++g_cd_counters.int1_lost;
                    cd_trace(80, 0, g_cd.last_sector_lba, 0);
                    cd_timing_pended_lost();
                }
                g_cd.pending_dataready = 1;
                g_cd.pending_dataready_stat = g_cd.stat_reg;
                g_cd.pending_dataready_slot = g_cd.ring_write;
                ++g_cd_counters.int1_pended;
                cd_timing_pend(timing);
            }
        }
    } else {
        const CdSlot& cur = g_cd.ring[g_cd.ring_read % CD_RING_SLOTS];
        if (cur.size > 0 && cur.pos < cur.size) cd_trace(79, 0, cur.pos, 0);
        const bool delivered = cd_read_sector_at(g_cd.read_min, g_cd.read_sec, g_cd.read_sect);
        advance_position();
        if (g_cd.xa_data_end_pending) {
            g_cd.xa_data_end_pending = 0;
            cd_timing_mark_armed(timing);
            post_stat(4);
        } else if (delivered) {
            g_cd.ring_read = g_cd.ring_write;
            cd_timing_mark_armed(timing);
            post_stat(1);
            ++g_cd_counters.dataready_fires;
        }
    }
    if (!g_cd.reading) return;  // auto-pause at an XA end of file
    g_cd.accel_block_accum = 0;
    i32 period = (g_cd.mode_reg & 0x80) ? CD_SECTOR_DOUBLE : CD_SECTOR_SINGLE;
    if (cd_accel_applies()) period = cd_accelerated_delay(period);
    const i64 next = static_cast<i64>(g_cd.read_delay) + period;
    g_cd.read_delay = next <= 0 ? period : static_cast<i32>(next);
    g_cd.timing_next_due = cd_now() + static_cast<u64>(g_cd.read_delay);
}

void cd_deliver_cdda_data_end() {
    if (!g_cd.cdda_data_end_pending || g_cd.irq_flag != 0) return;
    g_cd.cdda_data_end_pending = 0;
    post_stat(4);
}

static void cdda_report(const u8* sector) {
    const i32 a = g_cd.cdda_lba + 150 < 0 ? 0 : g_cd.cdda_lba + 150;
    const i32 f = a % 75;
    if (f % 10 != 0 || g_cd.irq_flag != 0) return;
    const i32 start = static_cast<i32>(iso_cdda_track_start_lba(g_cd_iso, g_cd.cdda_track));
    u8 r[8];
    r[0] = g_cd.stat_reg;
    r[1] = cd_bcd(g_cd.cdda_track % 100);
    r[2] = g_cd.cdda_lba >= start ? 1 : 0;
    if ((f / 10) & 1) {
        const i32 rel = g_cd.cdda_lba >= start ? g_cd.cdda_lba - start : start - g_cd.cdda_lba;
        r[3] = cd_bcd((rel / 4500) % 100);
        r[4] = static_cast<u8>(cd_bcd((rel / 75) % 60) | 0x80);
        r[5] = cd_bcd(rel % 75);
    } else {
        r[3] = cd_bcd((a / 4500) % 100);
        r[4] = cd_bcd((a / 75) % 60);
        r[5] = cd_bcd(a % 75);
    }
    i32 peak = 0;
    for (int i = 0; i < k_cdda_frames; ++i) {
        const i16 l = static_cast<i16>(sector[4 * i] | (sector[4 * i + 1] << 8));
        const i32 m = l < 0 ? -static_cast<i32>(l) : l;
        if (m > peak) peak = m;
    }
    if (peak > 0x7FFF) peak = 0x7FFF;
    r[6] = static_cast<u8>(peak);
    r[7] = static_cast<u8>(peak >> 8);
    std::memcpy(g_cd.response_fifo, r, 8);
    g_cd.response_count = 8;
    g_cd.response_read = 0;
    cd_set_irq(1);
    cd_masked_check();
    cd_present_irq();
}

static void cdda_step(u32 n) {
    const i64 d = static_cast<i64>(g_cd.cdda_delay) - static_cast<i64>(n);
    g_cd.cdda_delay = static_cast<i32>(d < INT32_MIN ? INT32_MIN : d);
    int played = 0;
    while (g_cd.cdda_delay <= 0 && g_cd.cdda_playing && played < k_cdda_max_per_call) {
        u8 sector[k_raw];
        if (g_cd.cdda_lba < 0 || !iso_read_cdda_sector(g_cd_iso, static_cast<u32>(g_cd.cdda_lba), sector, k_raw))
            std::memset(sector, 0, k_raw);
        if (g_cd.mode_reg & 0x04) cdda_report(sector);
        if (g_cd.cd_muted) std::memset(sector, 0, k_raw);
        for (int i = 0; i < k_cdda_frames * 2; ++i)
            s_cdda_frames[i] = static_cast<i16>(sector[2 * i] | (sector[2 * i + 1] << 8));
        cd_apply_volume(s_cdda_frames, k_cdda_frames, g_cd.cd_decode_vol);
        spu_cd_audio_push(s_cdda_frames, k_cdda_frames);
        ++g_cd.cdda_sectors_played;
        cd_trace(100, 0, g_cd.cdda_lba, static_cast<u8>(g_cd.cdda_track));
        g_cd.cdda_delay += CD_SECTOR_SINGLE;
        ++g_cd.cdda_lba;
        ++played;
        const i32 t = g_cd.cdda_track;
        const i32 count = iso_cdda_track_count(g_cd_iso);
        u32 end = 0;
        if (t >= 1 && t <= count - 1) end = iso_cdda_track_pregap_lba(g_cd_iso, t + 1);
        else if (t == count) end = iso_cdda_sector_count(g_cd_iso);
        if (end != 0 && static_cast<i64>(g_cd.cdda_lba) >= static_cast<i64>(end)) {
            const bool next_audio = t < count && iso_cdda_track_is_audio(g_cd_iso, t + 1);
            if ((g_cd.mode_reg & 0x02) || !next_audio) {
                g_cd.cdda_playing = 0;
                g_cd.cdda_track = 0;
                g_cd.cdda_delay = 0;
                g_cd.stat_reg &= static_cast<u8>(~0x80);
                g_cd.cdda_data_end_pending = 1;
                cd_deliver_cdda_data_end();
            } else {
                g_cd.cdda_track = t + 1;
            }
        }
    }
    if (g_cd.cdda_playing && g_cd.cdda_delay <= 0) g_cd.cdda_delay = CD_SECTOR_SINGLE;
}

void cd_advance_stream(u32 n) {
    if (g_cd.pending_present_due && cd_now() >= g_cd.pending_present_due) {
        g_cd.pending_present_due = 0;
        if (g_cd.pending_dataready && g_cd.irq_flag == 0) {
            g_cd.pending_dataready = 0;
            g_cd.ring_read = g_cd.pending_dataready_slot;
            cd_response1(g_cd.pending_dataready_stat);
            cd_timing_pended_armed();
            cd_set_irq(1);
            cd_masked_check();
            cd_present_irq();
            ++g_cd_counters.dataready_fires;
        }
    }
    if (g_cd.reading) read_step(n);
    if (g_cd.cdda_playing) cdda_step(n);
    cd_deliver_cdda_data_end();
    if (g_cd.xa_data_end_pending && g_cd.irq_flag == 0) {
        g_cd.xa_data_end_pending = 0;
        post_stat(4);
    }
}

// --- DMA channel 3 --------------------------------------------------------------------------

static bool dma_trace_on() {
    static const bool on = host_env_on_if_set("PSX_CD_DMA_TRACE");
    return on;
}

int cdrom_dma_ready() {
    const CdSlot& s = g_cd.ring[g_cd.ring_read % CD_RING_SLOTS];
    const bool ok = (g_cd.request_reg & 0x80) && s.size > 0 && s.size - s.pos >= 4;
    if (!ok && (g_cd.request_reg & 0x80) && g_cd.ring_read != g_cd.ring_write) ++g_cd_counters.ring_starved;
    return ok ? 1 : 0;
}

u32 cdrom_dma_read() {
    CdSlot& s = g_cd.ring[g_cd.ring_read % CD_RING_SLOTS];
    if (!(g_cd.request_reg & 0x80) || s.size <= 0 || s.size - s.pos < 4) return 0;
    u32 w;
    std::memcpy(&w, s.data + s.pos, 4);
    s.pos += 4;
    if (dma_trace_on()) cd_trace(68, 0, static_cast<i32>(w), 4);
    return w;
}

u32 cdrom_dma_sector_word_count() {
    const CdSlot& s = g_cd.ring[g_cd.ring_read % CD_RING_SLOTS];
    const i32 bytes = s.size > 0 ? s.size : ((g_cd.mode_reg & 0x20) ? CD_SLOT_BYTES : k_user);
    return static_cast<u32>(bytes + 3) / 4;
}
