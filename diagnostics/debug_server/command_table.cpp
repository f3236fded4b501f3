// The debug command table: every name a client may send, in table order.
// Handlers are filled in by the command groups at the first request;
// a row nobody registered answers "not built". Alias rows share a handler.
#include <cstring>

#include "diagnostics/debug_server/debug_server.h"

namespace {

DebugCommand s_commands[PSX_DEBUG_COMMAND_ROWS + 1] = {
    {"phase_profile", nullptr},  // 0
    {"starv_ring", nullptr},  // 1
    {"data_shards", nullptr},  // 2
    {"vsync_query_hle", nullptr},  // 3
    {"warm_cd_route", nullptr},  // 4
    {"phase_hot", nullptr},  // 5
    {"gcp_ring", nullptr},  // 6
    {"idle_skip", nullptr},  // 7
    {"lockstep", nullptr},  // 8
    {"lockstep_func", nullptr},  // 9
    {"ping", nullptr},  // 10
    {"xlate", nullptr},  // 11
    {"parity_dump", nullptr},  // 12
    {"parity_ctl", nullptr},  // 13
    {"devtrace_dump", nullptr},  // 14
    {"devtrace_ctl", nullptr},  // 15
    {"latency", nullptr},  // 16
    {"vk_perf", nullptr},  // 17
    {"game_options", nullptr},  // 18
    {"stack_profile", nullptr},  // 19
    {"xprobe", nullptr},  // 20
    {"xprobe_arm", nullptr},  // 21
    {"xprobe_watch", nullptr},  // 22
    {"ce_profile", nullptr},  // 23
    {"frame", nullptr},  // 24
    {"frame_fingerprint", nullptr},  // 25
    {"record_frame", nullptr},  // 26
    {"record_frame_dump", nullptr},  // 27
    {"record_reads_dump", nullptr},  // 28
    {"get_registers", nullptr},  // 29
    {"read_ram", nullptr},  // 30
    {"dump_ram", nullptr},  // 31
    {"write_ram", nullptr},  // 32
    {"gpu_state", nullptr},  // 33
    {"geom_correction", nullptr},  // 34
    {"pgxp", nullptr},  // 35
    {"pgxp_tri_ring", nullptr},  // 36
    {"pgxp_store_ring", nullptr},  // 37
    {"pgxp_shadow", nullptr},  // 38
    {"host_profile", nullptr},  // 39
    {"pgxp_miss_ring", nullptr},  // 40
    {"ws_aspect_cone_site", nullptr},  // 41
    {"ws_margin", nullptr},  // 42
    {"ws_hud_mode", nullptr},  // 43
    {"ws_tag_stats", nullptr},  // 44
    {"mod_counters", nullptr},  // 45
    {"host_launch_timings", nullptr},  // 46
    {"resident_status", nullptr},  // 47
    {"netplay_status", nullptr},  // 48
    {"resident_events", nullptr},  // 49
    {"capture_mark", nullptr},  // 50
    {"present_image_ring_stats", nullptr},  // 51
    {"render_thread", nullptr},  // 52
    {"frame_gen", nullptr},  // 53
    {"present_image_ring_get", nullptr},  // 54
    {"kernel_bless", nullptr},  // 55
    {"ws_aspect", nullptr},  // 56
    {"display_aspect", nullptr},  // 57
    {"window_size", nullptr},  // 58
    {"ws_nw", nullptr},  // 59
    {"debug_key", nullptr},  // 60
    {"scanline", nullptr},  // 61
    {"ws_backdrop_ring", nullptr},  // 62
    {"ws_ui_groups", nullptr},  // 63
    {"ws_backdrop_margin", nullptr},  // 64
    {"ws_backdrop_stretch", nullptr},  // 65
    {"ws_dbg_stretch", nullptr},  // 66
    {"ws_far_threshold", nullptr},  // 67
    {"ws_dome", nullptr},  // 68
    {"ws_dome_probe", nullptr},  // 69
    {"ws_census", nullptr},  // 70
    {"ryl6_freshfix", nullptr},  // 71
    {"mem_words", nullptr},  // 72
    {"vram_peek", nullptr},  // 73
    {"gl_coh_ring", nullptr},  // 74
    {"gl_present_ring", nullptr},  // 75
    {"present_ring", nullptr},  // 76
    {"gpu_timeline", nullptr},  // 77
    {"nclip_stats", nullptr},  // 78
    {"frame_perf", nullptr},  // 79
    {"batch_sites", nullptr},  // 80
    {"post_aa", nullptr},  // 81
    {"fmv_chroma", nullptr},  // 82
    {"texture_lod", nullptr},  // 83
    {"accurate_blending", nullptr},  // 84
    {"texture_filter", nullptr},  // 85
    {"bloom", nullptr},  // 86
    {"dithering", nullptr},  // 87
    {"gl_ws_ablate", nullptr},  // 88
    {"gl_interp", nullptr},  // 89
    {"render_pass_stats", nullptr},  // 90
    {"openxr_stats", nullptr},  // 91
    {"openxr_views", nullptr},  // 92
    {"openxr_control", nullptr},  // 93
    {"openxr_input", nullptr},  // 94
    {"openxr_hands", nullptr},  // 95
    {"stereo_stats", nullptr},  // 96
    {"stereo_dump", nullptr},  // 97
    {"render_pass_dump", nullptr},  // 98
    {"render_pass_refuse", nullptr},  // 99
    {"gl_wide_fast", nullptr},  // 100
    {"gl_texwin_batch", nullptr},  // 101
    {"synth_recurse", nullptr},  // 102
    {"gl_fbo_peek", nullptr},  // 103
    {"gl_vram_diff", nullptr},  // 104
    {"irq_state", nullptr},  // 105
    {"vblank_rate", nullptr},  // 106
    {"cycles_to_next_event", nullptr},  // 107
    {"timers_state", nullptr},  // 108
    {"cdrom_state", nullptr},  // 109
    {"cdrom_sector_dump", nullptr},  // 110
    {"cdrom_sector_history", nullptr},  // 111
    {"cdrom_sector_history_clear", nullptr},  // 112
    {"cdrom_command_history", nullptr},  // 113
    {"cdrom_command_history_clear", nullptr},  // 114
    {"cdrom_trace_dump", nullptr},  // 115
    {"cdrom_trace_clear", nullptr},  // 116
    {"dma_state", nullptr},  // 117
    {"dma_trace_dump", nullptr},  // 118
    {"dma_trace_clear", nullptr},  // 119
    {"dma_cdrom_history", nullptr},  // 120
    {"sio_state", nullptr},  // 121
    {"mc_status", nullptr},  // 122
    {"spu_status", nullptr},  // 123
    {"spu_voices", nullptr},  // 124
    {"spu_ram", nullptr},  // 125
    {"spu_events", nullptr},  // 126
    {"spu_events_reset", nullptr},  // 127
    {"audio_stats", nullptr},  // 128
    {"audio_wav", nullptr},  // 129
    {"audio_events", nullptr},  // 130
    {"card_buffer_dump", nullptr},  // 131
    {"sio_arm_audit", nullptr},  // 132
    {"sio_burst_stats", nullptr},  // 133
    {"pace_state", nullptr},  // 134
    {"chain_trace", nullptr},  // 135
    {"sio_trace", nullptr},  // 136
    {"sio_trace_window", nullptr},  // 137
    {"sio_pc_trace", nullptr},  // 138
    {"sio_pc_window", nullptr},  // 139
    {"sio_ctrl_reg_trace", nullptr},  // 140
    {"sio_ctrl_reg_window", nullptr},  // 141
    {"sio_ctrl_reg_clear", nullptr},  // 142
    {"restore_trace", nullptr},  // 143
    {"restore_trace_window", nullptr},  // 144
    {"restore_trace_clear", nullptr},  // 145
    {"thread_trace", nullptr},  // 146
    {"thread_trace_clear", nullptr},  // 147
    {"thread_ctx_ring", nullptr},  // 148
    {"sreg_trace_dump", nullptr},  // 149
    {"sreg_trace_find", nullptr},  // 150
    {"sreg_trace_stats", nullptr},  // 151
    {"sreg_trace_clear", nullptr},  // 152
    {"probe_trace", nullptr},  // 153
    {"probe_clear", nullptr},  // 154
    {"dirty_ram_stats", nullptr},  // 155
    {"dirty_ram_unsupported", nullptr},  // 156
    {"dirty_block_log", nullptr},  // 157
    {"dirty_flow_log", nullptr},  // 158
    {"dirty_insn_log", nullptr},  // 159
    {"dirty_insn_dump_file", nullptr},  // 160
    {"dirty_block_dump_file", nullptr},  // 161
    {"fntrace_arm", nullptr},  // 162
    {"fntrace_arm_clear", nullptr},  // 163
    {"fntrace_armed", nullptr},  // 164
    {"fntrace_clear", nullptr},  // 165
    {"fntrace_dump", nullptr},  // 166
    {"unknown_dispatch_log", nullptr},  // 167
    {"bioscall_dump", nullptr},  // 168
    {"guest_tty_dump", nullptr},  // 169
    {"bios_info", nullptr},  // 170
    {"hle_dump", nullptr},  // 171
    {"card_trace_dump", nullptr},  // 172
    {"card_txn_dump", nullptr},  // 173
    {"card_read_summary", nullptr},  // 174
    {"card_read_summary_reset", nullptr},  // 175
    {"card_data_writes", nullptr},  // 176
    {"card_data_writes_reset", nullptr},  // 177
    {"sio_irq_dump", nullptr},  // 178
    {"sio_irq_window", nullptr},  // 179
    {"evcb_snapshot", nullptr},  // 180
    {"evcb_walk_dump", nullptr},  // 181
    {"evcb_walk_stats", nullptr},  // 182
    {"imask_trace", nullptr},  // 183
    {"card_handoff", nullptr},  // 184
    {"watch", nullptr},  // 185
    {"unwatch", nullptr},  // 186
    {"wtrace_arm", nullptr},  // 187
    {"wtrace_disarm", nullptr},  // 188
    {"wtrace_disarm_all", nullptr},  // 189
    {"wtrace_reset", nullptr},  // 190
    {"wtrace_ranges", nullptr},  // 191
    {"wtrace_dump", nullptr},  // 192
    {"cdrom_timing_dump", nullptr},  // 193
    {"wtrace_stats", nullptr},  // 194
    {"wtrace_boot_dump", nullptr},  // 195
    {"wtrace_boot_summary", nullptr},  // 196
    {"wtrace_boot_stats", nullptr},  // 197
    {"wtrace_boot_reset", nullptr},  // 198
    {"wtrace_all_dump", nullptr},  // 199
    {"wtrace_all_stats", nullptr},  // 200
    {"wtrace_all_reset", nullptr},  // 201
    {"wtrace_trans_dump", nullptr},  // 202
    {"wtrace_trans_stats", nullptr},  // 203
    {"wtrace_trans_reset", nullptr},  // 204
    {"call_focus_dump", nullptr},  // 205
    {"call_focus_stats", nullptr},  // 206
    {"call_focus_reset", nullptr},  // 207
    {"wtrace_range", nullptr},  // 208
    {"wtrace_add", nullptr},  // 209
    {"wtrace_del", nullptr},  // 210
    {"wtrace_clear", nullptr},  // 211
    {"freeze_check", nullptr},  // 212
    {"d44_ring", nullptr},  // 213
    {"irqctx_ring", nullptr},  // 214
    {"irq_exc_stats", nullptr},  // 215
    {"dma_hold_stats", nullptr},  // 216
    {"dma_hold_ring", nullptr},  // 217
    {"sp_ring", nullptr},  // 218
    {"disp_ring", nullptr},  // 219
    {"cyc_watch", nullptr},  // 220
    {"cyc_watch_dump", nullptr},  // 221
    {"cyc_watch_clear", nullptr},  // 222
    {"pc_probe_arm", nullptr},  // 223
    {"pc_probe_dump", nullptr},  // 224
    {"pc_probe_clear", nullptr},  // 225
    {"mmio_dump", nullptr},  // 226
    {"mmio_clear", nullptr},  // 227
    {"capture_freeze", nullptr},  // 228
    {"rtrace_dump", nullptr},  // 229
    {"rtrace_clear", nullptr},  // 230
    {"rtrace_arm", nullptr},  // 231
    {"rtrace_ranges", nullptr},  // 232
    {"rtrace_stats", nullptr},  // 233
    {"gp1_dump", nullptr},  // 234
    {"mdec_state", nullptr},  // 235
    {"mdec_trace", nullptr},  // 236
    {"fmv_state", nullptr},  // 237
    {"mdec_trace_clear", nullptr},  // 238
    {"set_input", nullptr},  // 239
    {"press", nullptr},  // 240
    {"pad_status", nullptr},  // 241
    {"rewind_status", nullptr},  // 242
    {"clear_input", nullptr},  // 243
    {"input_route_clear", nullptr},  // 244
    {"input_route_append", nullptr},  // 245
    {"input_route_start", nullptr},  // 246
    {"input_route_stop", nullptr},  // 247
    {"input_route_status", nullptr},  // 248
    {"savestate", nullptr},  // 249
    {"savestate_status", nullptr},  // 250
    {"snapshot_status", nullptr},  // 251
    {"turbo", nullptr},  // 252
    {"turbo_state", nullptr},  // 253
    {"pause", nullptr},  // 254
    {"continue", nullptr},  // 255
    {"step", nullptr},  // 256
    {"run_to_frame", nullptr},  // 257
    {"dirty_break_range", nullptr},  // 258
    {"dirty_break_clear", nullptr},  // 259
    {"dirty_break_state", nullptr},  // 260
    {"history", nullptr},  // 261
    {"get_frame", nullptr},  // 262
    {"frame_range", nullptr},  // 263
    {"frame_timeseries", nullptr},  // 264
    {"first_failure", nullptr},  // 265
    {"read_frame_ram", nullptr},  // 266
    {"set_snapshot", nullptr},  // 267
    {"get_snapshots", nullptr},  // 268
    {"screenshot", nullptr},  // 269
    {"screenshot_file", nullptr},  // 270
    {"screenshot_hires", nullptr},  // 271
    {"present_shot", nullptr},  // 272
    {"present_shot_seq", nullptr},  // 273
    {"host_osd_shot", nullptr},  // 274
    {"display_ring_get", nullptr},  // 275
    {"display_ring_aux", nullptr},  // 276
    {"display_ring_stats", nullptr},  // 277
    {"dump_buffer", nullptr},  // 278
    {"wide_full", nullptr},  // 279
    {"video_info", nullptr},  // 280
    {"hd_textures", nullptr},  // 281
    {"dynres", nullptr},  // 282
    {"dynres_force", nullptr},  // 283
    {"dynres_check", nullptr},  // 284
    {"screenshot_wide_hires", nullptr},  // 285
    {"wide_shot", nullptr},  // 286
    {"gpu_opcodes", nullptr},  // 287
    {"gpu_ring_stats", nullptr},  // 288
    {"gpu_frame_dump", nullptr},  // 289
    {"a0_history", nullptr},  // 290
    {"c0_history", nullptr},  // 291
    {"capture_quads", nullptr},  // 292
    {"get_quads", nullptr},  // 293
    {"gte_state", nullptr},  // 294
    {"gte_ring_dump", nullptr},  // 295
    {"gte_intpl_dump", nullptr},  // 296
    {"gte_frame_stats", nullptr},  // 297
    {"gte_latch_dump", nullptr},  // 298
    {"quit", nullptr},  // 299
    {"dispatch_stats", nullptr},  // 300
    {"segment_misses", nullptr},  // 301
    {"dispatch_check", nullptr},  // 302
    {"dispatch_tail", nullptr},  // 303
    {"card_mgr_trace", nullptr},  // 304
    {"card_mgr_clear", nullptr},  // 305
    {"fn_filter", nullptr},  // 306
    {"fn_disable", nullptr},  // 307
    {"fn_clear", nullptr},  // 308
    {"fn_stats", nullptr},  // 309
    {"fn_entry_dump", nullptr},  // 310
    {"fn_entry_tail", nullptr},  // 311
    {"fn_exit_dump", nullptr},  // 312
    {"overlay_dump", nullptr},  // 313
    {"cd_read_log", nullptr},  // 314
    {"disc_select", nullptr},  // 315
    {"cd_reinsert", nullptr},  // 316
    {"overlay_loader_status", nullptr},  // 317
    {"overlay_candidates", nullptr},  // 318
    {"overlay_static_entries", nullptr},  // 319
    {"overlay_native_ring", nullptr},  // 320
    {"overlay_irq_suppress_on", nullptr},  // 321
    {"overlay_irq_suppress_off", nullptr},  // 322
    {"overlay_irq_ratelimit", nullptr},  // 323
    {"overlay_native_event_granularity", nullptr},  // 324
    {"event_ring_dump", nullptr},  // 325
    {"event_ring_tail", nullptr},  // 326
    {"event_ring_clear", nullptr},  // 327
    {"overlay_diff_on", nullptr},  // 328
    {"overlay_diff_off", nullptr},  // 329
    {"overlay_shadow_dump", nullptr},  // 330
    {"overlay_shadow_detail", nullptr},  // 331
    {"overlay_fp_dump", nullptr},  // 332
    {"dirty_insn_gate", nullptr},  // 333
    {"insn_freeze", nullptr},  // 334
    {"insn_freeze_status", nullptr},  // 335
    {"insn_freeze_target", nullptr},  // 336
    {"s3_smear_watch", nullptr},  // 337
    {"callret_watch", nullptr},  // 338
    {"insn_freeze_snapshot", nullptr},  // 339
    {"ra_load_watch", nullptr},  // 340
    {"overlay_native_on", nullptr},  // 341
    {"overlay_native_off", nullptr},  // 342
    {"overlay_native_block", nullptr},  // 343
    {"overlay_cps_probe", nullptr},  // 344
    {"overlay_capture_dump", nullptr},  // 345
    {"cdrom_instant_rate", nullptr},  // 346
    {"cd_overwrite", nullptr},  // 347
    {"cdrom_bursts", nullptr},  // 348
    {"cdrom_timing", nullptr},  // 349
    {"turbo_loads", nullptr},  // 350
    {"turbo_audio_sink", nullptr},  // 351
    {"load_transitions", nullptr},  // 352
    {"autocompile_status", nullptr},  // 353
    {"autocompile_run", nullptr},  // 354
    {"overlay_rescan", nullptr},  // 355
    {nullptr, nullptr},
};

// Rows that run another row's handler: {alias, row}.
constexpr const char* k_aliases[][2] = {
    {"dump_ram", "read_ram"},
    {"wtrace_add", "wtrace_arm"},
    {"wtrace_del", "wtrace_disarm"},
    {"wtrace_clear", "wtrace_reset"},
};

DebugCommand* find_row(const char* name) {
    for (DebugCommand* c = s_commands; c->name; ++c)
        if (std::strcmp(c->name, name) == 0) return c;
    return nullptr;
}

}  // namespace

int debug_command_register(const char* name, DebugHandler handler) {
    DebugCommand* row = name ? find_row(name) : nullptr;
    if (!row) return 0;
    row->handler = handler;
    for (const auto& a : k_aliases)
        if (std::strcmp(a[1], name) == 0)
            if (DebugCommand* alias = find_row(a[0])) alias->handler = handler;
    return 1;
}

const DebugCommand* debug_command_table() { return s_commands; }

const DebugCommand* debug_command_find(const char* name) { return name ? find_row(name) : nullptr; }
