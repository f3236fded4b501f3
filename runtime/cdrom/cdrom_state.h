// The CD-ROM controller's state, shared by its parts (registers and commands, the read
// stream and disc audio, load acceleration, snapshot, roster, diagnostics). Internal to
// runtime/cdrom: other subsystems use cdrom.h.
#pragma once
#include "runtime/cdrom/disc_access.h"
#include "runtime/core/types.h"

// Guest-cycle durations (33,868,800 Hz).
constexpr i32 CD_SECTOR_SINGLE = 451584;   // 1/75 s
constexpr i32 CD_SECTOR_DOUBLE = 225792;
constexpr i32 CD_READ_START_SINGLE = 903168;
constexpr i32 CD_READ_START_DOUBLE = 451584;
constexpr i32 CD_FRAME_CYCLES = 564480;    // one NTSC frame
constexpr u64 CD_LID_OPEN_CYCLES = 67737600;  // 2 s
constexpr u64 CD_PRESENT_DELAY = 5000;
constexpr u64 CD_PENDED_INT1_DELAY = 500;
constexpr i32 CD_MIN_DELAY = 500;
constexpr int CD_RING_SLOTS = 8;
constexpr i32 CD_SLOT_BYTES = 2340;
constexpr u32 CD_IRQ_LINE_BIT = 1u << 2;

struct CdSlot {
    u8 data[CD_SLOT_BYTES];
    i32 size;
    i32 pos;
};

struct CdQueuedCommand {
    u8 cmd;
    u8 params[16];
    i32 length;
    i32 queued;
};

struct CdPending {
    u8 cmd;
    i32 active;
    i32 marker;
    u64 due;
};

struct CdLid {
    u64 close_cycle;
    u8 open;
    u8 shell_latch;
};

struct CdromState {
    // Registers and FIFOs.
    u8 index_reg, stat_reg, request_reg, irq_enable, irq_flag;
    u8 param_fifo[16];
    i32 param_count;
    u8 response_fifo[16];
    i32 response_count, response_read;
    u8 mode_reg, filter_file, filter_channel, cd_muted;
    u8 cd_pending_vol[4], cd_decode_vol[4];
    // Positions.
    u8 seek_min, seek_sec, seek_sect;
    i32 setloc_lba;
    u8 setloc_pending;
    i32 setloc_seek_far;
    i32 read_min, read_sec, read_sect;
    // Commands and responses.
    CdQueuedCommand queued;
    CdPending pending;
    u64 irq_present_due;
    i32 intc_request_latched, irq_generation, intc_latched_generation;
    // Lid.
    CdLid lid;
    u8 lid_irq_pending;
    // Sector ring and the last sector.
    CdSlot ring[CD_RING_SLOTS];
    u32 ring_write, ring_read;
    u8 last_sector_buffer[CD_SLOT_BYTES];
    i32 last_sector_lba, last_sector_size, last_sector_frame;
    u8 last_sector_mode, last_sector_have_raw, last_sector_raw_mode;
    u8 last_xa_file, last_xa_channel, last_xa_submode, last_xa_coding;
    // Read stream.
    i32 reading;
    u8 read_cmd;
    i32 read_delay;
    u64 timing_next_due;
    // Pended data-ready.
    u8 pending_dataready, pending_dataready_stat;
    u32 pending_dataready_slot;
    u64 pending_present_due;
    // CD audio.
    i32 cdda_playing, cdda_track, cdda_lba, cdda_delay, cdda_data_end_pending;
    i64 cdda_sectors_played;
    // XA decoder.
    i32 xa_hist_l[2], xa_hist_r[2];
    u8 xa_stream_file, xa_stream_channel, xa_stream_coding;
    i32 xa_stream_active, xa_data_end_pending;
    // Load acceleration.
    i32 accel_block_accum;
    i32 savestate_boost_vblanks;
};

extern CdromState g_cd;
extern IsoHandle* g_cd_iso;
extern i32 g_disc_speed_divisor;
extern i32 g_game_divisor;
extern i32 g_instant_max_per_frame;

// Controller internals (cdrom.cpp).
u64 cd_now();
void cd_set_irq(u8 type);
void cd_masked_check();
void cd_present_irq();
void cd_process_pending();
void cd_present_lid_open_irq_if_ready();
void cd_lid_check();
void cd_run_queued_if_idle();
void cd_response1(u8 byte);
void cd_reset_xa_decoder();
void cd_stop_cdda();
void cd_clear_ring();
u8 cd_bcd(i32 v);
void cd_lid_open_sequence();
i32 cd_ring_slot_unread(u32 slot);

// Read stream and disc audio (cdrom_read_stream.cpp).
void cd_start_read_stream(u8 cmd);
void cd_stop_read_stream();
void cd_start_cdda(i32 track, i32 lba);
void cd_advance_stream(u32 n);
void cd_deliver_cdda_data_end();
bool cd_read_sector_at(i32 minute, i32 second, i32 sector);

// Load acceleration (cdrom_accel.cpp).
i32 cd_scaled_delay(i32 d);
i32 cd_accelerated_delay(i32 d);
bool cd_accel_applies();
bool cd_consumer_wait(u32 n);
bool cd_warm_route_waiting();
void cd_warm_route_setloc(i32 lba);
void cd_warm_route_reset_tracking();
void cd_warm_route_reset_counters();
void cd_burst_note_sector();

// Diagnostics (cdrom_diag.cpp).
void cd_trace(u8 kind, i32 value, i32 value2, u8 detail);
void cd_diag_reset_logs();
void cd_command_history(u8 kind, u8 cmd, const u8* params, i32 count);
void cd_sector_history(i32 lba, i32 size, bool delivered, bool decoded, const u8* bytes);
// Timing ring: a record per expired read delay, linked to the INT1 it produced.
i64 cd_timing_open(i32 lba);
void cd_timing_flag(i64 seq, u8 flags);
void cd_timing_mark_armed(i64 seq);
void cd_timing_pend(i64 seq);
void cd_timing_pended_lost();
void cd_timing_pended_armed();
void cd_timing_clear_pended();
void cd_timing_mark_exposed();
enum CdProbe { CD_PROBE_READ_START, CD_PROBE_PAUSE, CD_PROBE_SEEK, CD_PROBE_MOTOR, CD_PROBE_STOP, CD_PROBE_COUNT };
void cd_probe_add(CdProbe probe, i64 cycles);
void cd_bisect_read_start(i32 delay, i32 lba);
struct CdromCounters {
    u64 dataready_fires, int1_pended, int1_lost, ring_starved, ring_dropped;
    u64 stream_starts, consumer_waits, consumer_wait_cycles;
};
extern CdromCounters g_cd_counters;
