// The netplay and lobby interface: the session engine's entry points
// (psx_netplay_*) and the lobby client's (psx_lobby_*). This program carries
// neither an engine nor a lobby client, so every entry point answers as an
// offline machine without a lobby: psx_netplay_active is always 0 and
// psx_netplay_start always fails. Beside them sit the pure helpers that need
// no engine: the BIOS settlement of a session and its texts, the user texts
// of exit reasons and start failures, bind error kinds, the final boot
// mismatch test, the transport decision and the ICE seat map.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/core/cpu_state.h"

struct PsxNetplayConfig;

// One offered package of a lobby room: the id (empty: the entry is skipped),
// the exact version (empty: keep the local choice) and the feature list
// ("feature[=option~value+option~value],feature...").
struct PsxLobbyPackageOffer {
    char package_id[96];
    char version[96];
    char features[392];
};

constexpr int kPsxLobbyMaxPackages = 12;

// The lobby's description of a room's content; everything but `valid` is
// ignored while it is 0.
struct PsxLobbyMatchCaps {
    std::int32_t valid;
    std::int32_t aspect_width;
    std::int32_t aspect_height;
    std::int32_t max_slots;
    std::int32_t flags;
    char fingerprint[72];  // settings fingerprint of a title room, else the offer's plan fingerprint
    std::int32_t package_count;
    PsxLobbyPackageOffer packages[kPsxLobbyMaxPackages];
};

// What one player brings to the BIOS settlement of a session.
struct PsxNetplayBiosPlayer {
    std::int32_t present;
    std::int32_t has_vidavivo;
    std::int32_t dump_usable;
    std::int32_t prefers_vidavivo;
    std::uint32_t dump_crc;  // 0: no dump
    std::int32_t prefers_dump;
};

// verdict 0: everyone boots VidaVIVO; 1: everyone boots the dump `crc`;
// 2: refused (the two player indexes name the disagreement, -1 for none).
struct PsxNetplayBiosSettlement {
    std::int32_t verdict;
    std::uint32_t crc;
    std::int32_t first_player;
    std::int32_t second_player;
};

// The rooms' other records; only ever handed out zeroed.
struct PsxLobbyJoinInfo {
    char room[64];
    char host[64];
    std::int32_t port;
};
struct PsxLobbyModOffer {
    std::int32_t count;
    char fingerprint[72];
};
struct PsxLobbyTurnCredentials {
    char url[128];
    char user[128];
    char password[128];
};
struct PsxLobbyBiosOffer {
    char token[16];
    std::uint32_t crc;
};
struct PsxLobbyMemcardOffer {
    std::int32_t enabled;
    char fingerprint[72];
};

// ---- Session engine entry points.
// Answer 0.
int psx_netplay_peer_seats();
int psx_netplay_active();
int psx_netplay_is_resimulating();
int psx_netplay_is_running();
int psx_netplay_ice_failed();
int psx_netplay_is_spectator();
int psx_netplay_host_spectates();
int psx_netplay_input_player();
std::uint32_t psx_netplay_sim_tick();
int psx_netplay_content_note();
int psx_netplay_seat_count();
int psx_netplay_sim_pad();
int psx_netplay_local_view_shed();
int psx_netplay_local_view();
int psx_netplay_ice_stash_from_lobby();
int psx_netplay_ice_stash_held();
int psx_netplay_cd_bisect_active();
int psx_netplay_needs_local_sample();
int psx_netplay_input_desync();
int psx_netplay_peer_disconnected();
int psx_netplay_is_host();
int psx_netplay_request_save();
int psx_netplay_request_load();
int psx_netplay_in_load_barrier();
int psx_netplay_consume_load_apply_failed();
int psx_netplay_remote_lead();
int psx_netplay_catchup_budget();
std::uint32_t psx_netplay_resolved_through();
std::uint32_t psx_netplay_hash_confirm_through();
int psx_netplay_rollback_mode();
// Answer -1.
int psx_netplay_local_slot();
int psx_netplay_local_port();
int psx_netplay_start(const PsxNetplayConfig* config);
// No effect.
void psx_netplay_diag_tick();
void psx_netplay_present_local_view();
void psx_netplay_local_view_clear();
void psx_netplay_ice_stash_discard();
void psx_netplay_shutdown();
void psx_netplay_cold_reset();
void psx_netplay_stage_local();
void psx_netplay_pad_trace_dev();
void psx_netplay_on_rb_snap_loaded();
void psx_netplay_hc_fork_recovery_restart();
void psx_netplay_hc_fork_recovery_clear();
void psx_netplay_cd_bisect_arm();
void psx_netplay_touch_peer_liveness();
void psx_netplay_bind_guest_saves();
void psx_netplay_pump();
void psx_netplay_finish_frame();
void psx_netplay_catchup_consume_frame();
void psx_netplay_wait_recv();
void psx_netplay_bind_cpu();
void psx_netplay_poll_snap(CPUState* cpu, u32 pc);
// Other answers.
const char* psx_netplay_transport_name();                       // "none"
int psx_netplay_poll_admit();                                   // 1: admitted at once
int psx_netplay_input_delay();                                  // 2
std::uint32_t psx_netplay_running_liveness_timeout_ms();        // 1500
int psx_netplay_live_pad_buttons(std::uint16_t* buttons);       // 0xFFFF into *buttons, answers 0
int psx_netplay_diag_snapshot(char* arch, std::size_t size, int* max_players, int* players);  // "off", 0, 0
void psx_netplay_link_diag(char* text, std::size_t size);       // "off"
void psx_netplay_admit_wait_info(char* stall, std::size_t size, std::uint32_t* sim_tick, int* remote_lead);

// ---- Lobby client entry points.
// Answer 0.
int psx_lobby_connected();
int psx_lobby_connecting();
int psx_lobby_list_count();
int psx_lobby_list_get();
int psx_lobby_online_count();
int psx_lobby_online_get();
int psx_lobby_relay_host_pref();
int psx_lobby_host_relay_status();
int psx_lobby_relay_via_ice_pref();
int psx_lobby_ice_available();
int psx_lobby_host_ice_status();
int psx_lobby_ice_take_guest_agent();
int psx_lobby_allow_spectators_pref();
int psx_lobby_allow_spectators();
int psx_lobby_max_spectators();
int psx_lobby_spectator_count();
int psx_lobby_local_is_spectator();
int psx_lobby_in_lobby();
int psx_lobby_is_host();
int psx_lobby_need_mods_count();
int psx_lobby_need_mods_get();
int psx_lobby_need_mods_can_transfer();
int psx_lobby_encode_match_caps();
int psx_lobby_decode_match_caps();
int psx_lobby_member_count();
int psx_lobby_member_get();
int psx_lobby_server_chat_count();
int psx_lobby_server_chat_get();
int psx_lobby_member_is_host();
int psx_lobby_poll_signal();
int psx_lobby_local_ready();
int psx_lobby_all_ready();
int psx_lobby_automatch_available();
int psx_lobby_automatch_ruleset_count();
int psx_lobby_automatch_ruleset_get();
int psx_lobby_automatch_state();
int psx_lobby_automatch_queued_secs();
int psx_lobby_automatch_pool();
int psx_lobby_automatch_found_get();
int psx_lobby_automatch_room();
int psx_lobby_seat_swap_incoming();
int psx_lobby_seat_swap_outgoing();
int psx_lobby_chat_count();
int psx_lobby_chat_get();
int psx_lobby_handoff_active();
int psx_lobby_launch_pending();
// Answer -1.
int psx_lobby_connect();
int psx_lobby_create();
int psx_lobby_join();
int psx_lobby_leave();
int psx_lobby_ice_take_hub();
int psx_lobby_kick();
int psx_lobby_spectator_slot();
int psx_lobby_local_wire_slot();
int psx_lobby_move_member();
int psx_lobby_mod_xfer_start();
int psx_lobby_mod_xfer_progress();
int psx_lobby_set_match_caps();
int psx_lobby_member_latency_ms();
int psx_lobby_send_server_chat();
int psx_lobby_send_signal();
int psx_lobby_request_turn_credentials();
int psx_lobby_set_ready();
int psx_lobby_send_chat();
int psx_lobby_report_chat();
int psx_lobby_set_blocks();
int psx_lobby_automatch_request_rulesets();
int psx_lobby_automatch_queue();
int psx_lobby_automatch_cancel();
int psx_lobby_automatch_accept();
int psx_lobby_seat_move_self();
int psx_lobby_seat_swap_request();
int psx_lobby_seat_swap_respond();
int psx_lobby_request_start();
int psx_lobby_ready_message();
int psx_lobby_start_message();
// The empty text.
const char* psx_lobby_display_name();
const char* psx_lobby_player_id();
const char* psx_lobby_disc_fp();
const char* psx_lobby_ice_launch_error();
const char* psx_lobby_host_player_id();
const char* psx_lobby_automatch_error();
// No effect (the setters keep nothing).
void psx_lobby_disconnect();
void psx_lobby_set_display_name(const char* name);
void psx_lobby_pump();
void psx_lobby_request_list();
void psx_lobby_set_game_identity(const char* identity);
void psx_lobby_set_disc_fp(const char* fingerprint);
void psx_lobby_set_max_slots(int slots);
void psx_lobby_set_relay_host_pref(int on);
void psx_lobby_host_relay_release_port();
void psx_lobby_set_relay_via_ice_pref(int on);
void psx_lobby_ice_discard();
void psx_lobby_ice_destroy_agent();
void psx_lobby_set_allow_spectators(int on);
void psx_lobby_set_mod_offer(const PsxLobbyModOffer* offer);
void psx_lobby_mod_xfer_cancel();
void psx_lobby_set_local_match_caps(const PsxLobbyMatchCaps* caps);
void psx_lobby_resume_waiting_room_rtt();
void psx_lobby_clear_signals();
void psx_lobby_set_ice_signal_accept(int on);
void psx_lobby_set_bios_offer(const PsxLobbyBiosOffer* offer);
void psx_lobby_set_memcard_offer(const PsxLobbyMemcardOffer* offer);
void psx_lobby_automatch_refuse_local();
void psx_lobby_seat_swap_clear();
void psx_lobby_chat_clear();
void psx_lobby_set_last_error(const char* text);
void psx_lobby_clear_launch_pending();
// Zeroed records, the same one on every call.
const PsxLobbyMatchCaps* psx_lobby_match_caps();
const PsxLobbyJoinInfo* psx_lobby_join_info();
const PsxLobbyModOffer* psx_lobby_mod_offer();
const PsxLobbyTurnCredentials* psx_lobby_turn_credentials();
const PsxLobbyBiosOffer* psx_lobby_bios_offer();
const PsxLobbyMemcardOffer* psx_lobby_memcard_offer();
// Other answers.
const char* psx_lobby_game_version();                 // "0.0.0"
int psx_lobby_spectator_slot_base();                  // 64
int psx_lobby_seat_valid(int seat);                   // 1 for 0..7
int psx_lobby_mod_xfer_failed(char* text, std::size_t size);  // empty text, 0
int psx_lobby_json_str(const char* json, const char* key, char* text, std::size_t size);  // empty text, 0
// -1 with "this build has no lobby client" in the buffer.
int psx_lobby_replay_room(const char* room, char* text, std::size_t size);
int psx_lobby_ingest_record(const char* record, char* text, std::size_t size);
// -1 without a token buffer of 9 bytes; else "vidavivo", CRC 0, no error, 0.
int psx_lobby_settle_session_bios(char* token, std::size_t token_size, std::uint32_t* crc, char* error,
                                  std::size_t error_size);

// ---- Helpers.
PsxNetplayBiosSettlement netplay_bios_settle(const PsxNetplayBiosPlayer* players, int count);
// "vidavivo" for 0, "scph1001" for 1, else "".
const char* netplay_bios_token(int index);
void netplay_bios_format_crc(std::uint32_t crc, char* text, std::size_t size);
// Eight hex digits between blanks; 0 for anything else.
std::uint32_t netplay_bios_parse_crc(const char* text);
void netplay_bios_describe_crc(std::uint32_t crc, char* text, std::size_t size);
void netplay_bios_describe_refusal(const PsxNetplayBiosSettlement* settlement, const PsxNetplayBiosPlayer* players,
                                   int count, char* text, std::size_t size);
// The user text of an exit reason key, or null (no text to show).
const char* netplay_exit_reason_text(const char* key);
void netplay_start_failure_text(int code, int library, const char* bind, const char* peer, int stage, int sys_errno,
                                const char* sys_text, char* text, std::size_t size);
// 1 address in use, 2 access denied, 3 address not available, else 0.
int bind_error_kind(int sys_errno);
bool netplay_boot_mismatch_final(std::uint32_t start_ms, std::uint32_t now_ms, std::uint32_t hold_ms);
int psx_transport_decide(int kind, int a2, int a3, int a4, int a5, int a6, int a7);
int psx_ice_hub_map_seats(const int* slot_seats, int use_table, int slot_count, int offset, const int* conn_seats,
                          int conn_count, int* conn_slots, int* error);
const char* psx_ice_hub_map_error_text(unsigned code);
