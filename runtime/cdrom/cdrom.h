// CD-ROM drive: registers at 0x1F801800-0x1F801803, commands with first and second
// responses, interrupts on line 2, the read stream into an 8-slot sector ring, XA-ADPCM
// and CD audio to the SPU, load acceleration, snapshot, disc roster and diagnostics.
#pragma once
#include "runtime/core/types.h"

// Device service and memory map.
u32 cdrom_read(u32 phys);
void cdrom_write(u32 phys, u32 value);
void cdrom_advance(u32 cycles);
u32 cdrom_cycles_to_irq(u32 filter);

// Resets the controller; with a path, closes the mounted image and mounts that one.
void cdrom_init(const char* path);
int cdrom_has_disc();
void cdrom_tick();

// DMA channel 3.
int cdrom_dma_ready();
u32 cdrom_dma_read();
u32 cdrom_dma_sector_word_count();
int cdrom_get_setloc_lba();
int cdrom_get_delivered_lba();

// Load acceleration and load-state queries.
void cdrom_set_speed(int divisor);
void cdrom_set_game_speed(int divisor);
void cdrom_notify_game_started();
void cdrom_set_instant_rate(int sectors_per_frame);
int cdrom_get_instant_rate();
int cdrom_load_in_progress();
int cdrom_data_read_active();
int cdrom_xa_stream_active();
int cdrom_fmv_stream_pending();
// Warm routes: a Setloc to `arm_lba` arms a route; when the next Setloc is its first entry the
// route's sectors are read at `rate` sectors per frame until a Setloc leaves the list.
int cdrom_register_warm_route(int arm_lba, const u32* entries, int count, int rate);
void cdrom_warm_route_set_enabled(int on);
int cdrom_warm_route_stats_json(char* buffer, int size);
// Read bursts (sectors delivered less than 30 frames apart), newest first.
struct CdromBurst {
    u32 first_frame, last_frame;
    u64 first_tick_ms, last_tick_ms;
    i32 sectors, rate, divisor;
};
int cdrom_get_bursts(CdromBurst* out, int n);
u32 cdrom_get_burst_total();
void cdrom_accelerate_after_savestate();
void cdrom_savestate_boost_vblank();
int cdrom_savestate_cd_wait_active();
int cdrom_savestate_boost_vblanks_remaining();

// Snapshot section body (4,935 bytes).
u32 cdrom_snapshot_bytes();
void cdrom_snapshot_write(u8* buffer);
int cdrom_snapshot_read(const u8* data, u32 size);
void cdrom_resync_deadlines_after_restore();

// Disc roster and swap.
void cdrom_disc_roster_set(const char* const* paths, int count, int selected);
int cdrom_disc_roster_count();
int cdrom_disc_selected();
const char* cdrom_disc_roster_path(int n);
int cdrom_disc_select(int n);
void debug_force_cd_reinsert();
u32 cdrom_mounted_sector_count();
int cdrom_mounted_track_count();

// Diagnostics: a trace ring of every register access and controller event, command and
// sector histories, a timing ring of sector deliveries with statistics, counters, a state
// snapshot and the last sector.
struct CdromTraceRecord {
    u64 seq;
    i32 value, value2;
    i32 func_addr, store_pc, frame, i_stat;
    u8 kind, detail;
    u8 index_reg, stat_reg, irq_enable, irq_flag, param_count, response_read, response_count, slot_unread;
    u8 request_reg, mode_reg, pending_cmd, pending_active, reading, read_cmd;
    i32 slot_pos, slot_size, pending_left, read_delay;
};
struct CdromCommandRecord {
    u64 seq, cycle;
    i32 frame, func_addr, store_pc, i_stat;
    u8 kind, cmd, param_count, params[16];
    u8 stat_reg, request_reg, irq_enable, irq_flag, mode_reg;
    u8 seek_min, seek_sec, seek_sect, read_min, read_sec, read_sect, read_cmd, reading;
    u8 pending_cmd, pending_active, queued_cmd, queued, response_count, response[16];
};
struct CdromSectorRecord {
    u64 seq;
    i32 lba, size, frame;
    u8 mode_reg, have_raw, raw_mode, file, channel, submode, coding, delivered, decoded, withheld;
    u16 captured;
    u8 bytes[128];
};
struct CdromTimingRecord {
    u64 seq, due, delivery, armed, exposed;
    i32 frame, lba;
    u8 flags;  // 0x01 produced, 0x02 DMA refill, 0x04 INT1 pended, 0x08 pended lost, 0x10 armed, 0x20 exposed
};
struct CdromDebugSnapshot {
    u64 trace_seq;
    u8 index_reg, stat_reg, request_reg, irq_enable, irq_flag, mode_reg, seek_min, seek_sec, seek_sect;
    u8 pending_cmd, queued_cmd, queued, queued_length;
    i32 has_disc, param_count, response_read, response_count;
    i32 slot_pos, slot_unread, slot_size;
    i32 reading, read_min, read_sec, read_sect;
    u8 read_cmd, filter_file, filter_channel, cd_muted;
    i32 read_delay, present_left, pending_active, pending_left, pending_marker, speed_divisor, i_stat;
    i32 last_sector_lba, last_sector_size, last_sector_frame;
    u8 last_sector_mode, last_sector_have_raw;
    u64 int1_pended, int1_lost, ring_starved, ring_dropped, dataready_fires;
};
struct CdromLastSectorInfo {
    i32 slot_unread, slot_pos, slot_size, lba, size, frame;
    u8 mode, have_raw;
};
u64 cdrom_debug_get_trace(const CdromTraceRecord** out);
void cdrom_debug_clear_trace();
u64 cdrom_debug_get_command_history(const CdromCommandRecord** out);
void cdrom_debug_clear_command_history();
u64 cdrom_debug_get_sector_history(const CdromSectorRecord** out);
void cdrom_debug_clear_sector_history();
void cdrom_debug_snapshot(CdromDebugSnapshot* out);
int cdrom_debug_copy_last_sector(int position, int length, u8* destination, CdromLastSectorInfo* info);
void cdrom_timing_reset();
u64 cdrom_timing_total();
int cdrom_timing_record(u64 n, CdromTimingRecord* out);
void cdrom_timing_stats_json(char* buffer, int size);
u64 cdrom_get_dataready_fires();
