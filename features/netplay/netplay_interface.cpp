// The netplay and lobby entry points of a program without a session engine
// or lobby client: every one answers as an offline machine without a lobby.
// The settings setters keep nothing, so nothing set is ever read back.
#include "features/netplay/netplay_interface.h"

#include <cstdio>

#include "features/netplay/netplay_session.h"

namespace {

constexpr const char* kOffArchitecture = "off";
constexpr const char* kNoLobbyClient = "this build has no lobby client";
constexpr const char* kVidaVivoToken = "vidavivo";
constexpr std::uint16_t kNoButtons = 0xFFFF;
constexpr int kInputDelay = 2;
constexpr std::uint32_t kLivenessTimeoutMs = 1500;
constexpr int kSpectatorSlotBase = 64;
constexpr int kMaxSeats = 8;

void write_text(char* text, std::size_t size, const char* value) {
    if (text && size) std::snprintf(text, size, "%s", value);
}

}  // namespace

#define NETPLAY_ANSWER(type, name, value) \
    type name() { return value; }
#define NETPLAY_NOTHING(name) \
    void name() {}

NETPLAY_ANSWER(int, psx_netplay_peer_seats, 0)
NETPLAY_ANSWER(int, psx_netplay_active, 0)
NETPLAY_ANSWER(int, psx_netplay_is_resimulating, 0)
NETPLAY_ANSWER(int, psx_netplay_is_running, 0)
NETPLAY_ANSWER(int, psx_netplay_ice_failed, 0)
NETPLAY_ANSWER(int, psx_netplay_is_spectator, 0)
NETPLAY_ANSWER(int, psx_netplay_host_spectates, 0)
NETPLAY_ANSWER(int, psx_netplay_input_player, 0)
NETPLAY_ANSWER(std::uint32_t, psx_netplay_sim_tick, 0)
NETPLAY_ANSWER(int, psx_netplay_content_note, 0)
NETPLAY_ANSWER(int, psx_netplay_seat_count, 0)
NETPLAY_ANSWER(int, psx_netplay_sim_pad, 0)
NETPLAY_ANSWER(int, psx_netplay_local_view_shed, 0)
NETPLAY_ANSWER(int, psx_netplay_local_view, 0)
NETPLAY_ANSWER(int, psx_netplay_ice_stash_from_lobby, 0)
NETPLAY_ANSWER(int, psx_netplay_ice_stash_held, 0)
NETPLAY_ANSWER(int, psx_netplay_cd_bisect_active, 0)
NETPLAY_ANSWER(int, psx_netplay_needs_local_sample, 0)
NETPLAY_ANSWER(int, psx_netplay_input_desync, 0)
NETPLAY_ANSWER(int, psx_netplay_peer_disconnected, 0)
NETPLAY_ANSWER(int, psx_netplay_is_host, 0)
NETPLAY_ANSWER(int, psx_netplay_request_save, 0)
NETPLAY_ANSWER(int, psx_netplay_request_load, 0)
NETPLAY_ANSWER(int, psx_netplay_in_load_barrier, 0)
NETPLAY_ANSWER(int, psx_netplay_consume_load_apply_failed, 0)
NETPLAY_ANSWER(int, psx_netplay_remote_lead, 0)
NETPLAY_ANSWER(int, psx_netplay_catchup_budget, 0)
NETPLAY_ANSWER(std::uint32_t, psx_netplay_resolved_through, 0)
NETPLAY_ANSWER(std::uint32_t, psx_netplay_hash_confirm_through, 0)
NETPLAY_ANSWER(int, psx_netplay_rollback_mode, 0)
NETPLAY_ANSWER(int, psx_netplay_local_slot, -1)
NETPLAY_ANSWER(int, psx_netplay_local_port, -1)
NETPLAY_NOTHING(psx_netplay_diag_tick)
NETPLAY_NOTHING(psx_netplay_present_local_view)
NETPLAY_NOTHING(psx_netplay_local_view_clear)
NETPLAY_NOTHING(psx_netplay_ice_stash_discard)
NETPLAY_NOTHING(psx_netplay_shutdown)
NETPLAY_NOTHING(psx_netplay_cold_reset)
NETPLAY_NOTHING(psx_netplay_stage_local)
NETPLAY_NOTHING(psx_netplay_pad_trace_dev)
NETPLAY_NOTHING(psx_netplay_on_rb_snap_loaded)
NETPLAY_NOTHING(psx_netplay_hc_fork_recovery_restart)
NETPLAY_NOTHING(psx_netplay_hc_fork_recovery_clear)
NETPLAY_NOTHING(psx_netplay_cd_bisect_arm)
NETPLAY_NOTHING(psx_netplay_touch_peer_liveness)
NETPLAY_NOTHING(psx_netplay_bind_guest_saves)
NETPLAY_NOTHING(psx_netplay_pump)
NETPLAY_NOTHING(psx_netplay_finish_frame)
NETPLAY_NOTHING(psx_netplay_catchup_consume_frame)
NETPLAY_NOTHING(psx_netplay_wait_recv)
NETPLAY_NOTHING(psx_netplay_bind_cpu)

// Any start fails: start-up reports it with the failure text and ends the launch.
int psx_netplay_start(const PsxNetplayConfig*) { return -1; }
void psx_netplay_poll_snap(CPUState*, u32) {}
const char* psx_netplay_transport_name() { return "none"; }
int psx_netplay_poll_admit() { return 1; }
int psx_netplay_input_delay() { return kInputDelay; }
std::uint32_t psx_netplay_running_liveness_timeout_ms() { return kLivenessTimeoutMs; }

int psx_netplay_live_pad_buttons(std::uint16_t* buttons) {
    if (buttons) *buttons = kNoButtons;
    return 0;
}

int psx_netplay_diag_snapshot(char* arch, std::size_t size, int* max_players, int* players) {
    write_text(arch, size, kOffArchitecture);
    if (max_players) *max_players = 0;
    if (players) *players = 0;
    return 0;
}

void psx_netplay_link_diag(char* text, std::size_t size) { write_text(text, size, kOffArchitecture); }

void psx_netplay_admit_wait_info(char* stall, std::size_t size, std::uint32_t* sim_tick, int* remote_lead) {
    write_text(stall, size, kOffArchitecture);
    if (sim_tick) *sim_tick = 0;
    if (remote_lead) *remote_lead = 0;
}

// Start-up's admit barrier waits for the session each frame; without an
// active session it returns at once.
void netplay_barrier_admit(int) {
    if (!psx_netplay_active()) return;
}

NETPLAY_ANSWER(int, psx_lobby_connected, 0)
NETPLAY_ANSWER(int, psx_lobby_connecting, 0)
NETPLAY_ANSWER(int, psx_lobby_list_count, 0)
NETPLAY_ANSWER(int, psx_lobby_list_get, 0)
NETPLAY_ANSWER(int, psx_lobby_online_count, 0)
NETPLAY_ANSWER(int, psx_lobby_online_get, 0)
NETPLAY_ANSWER(int, psx_lobby_relay_host_pref, 0)
NETPLAY_ANSWER(int, psx_lobby_host_relay_status, 0)
NETPLAY_ANSWER(int, psx_lobby_relay_via_ice_pref, 0)
NETPLAY_ANSWER(int, psx_lobby_ice_available, 0)
NETPLAY_ANSWER(int, psx_lobby_host_ice_status, 0)
NETPLAY_ANSWER(int, psx_lobby_ice_take_guest_agent, 0)
NETPLAY_ANSWER(int, psx_lobby_allow_spectators_pref, 0)
NETPLAY_ANSWER(int, psx_lobby_allow_spectators, 0)
NETPLAY_ANSWER(int, psx_lobby_max_spectators, 0)
NETPLAY_ANSWER(int, psx_lobby_spectator_count, 0)
NETPLAY_ANSWER(int, psx_lobby_local_is_spectator, 0)
NETPLAY_ANSWER(int, psx_lobby_in_lobby, 0)
NETPLAY_ANSWER(int, psx_lobby_is_host, 0)
NETPLAY_ANSWER(int, psx_lobby_need_mods_count, 0)
NETPLAY_ANSWER(int, psx_lobby_need_mods_get, 0)
NETPLAY_ANSWER(int, psx_lobby_need_mods_can_transfer, 0)
NETPLAY_ANSWER(int, psx_lobby_encode_match_caps, 0)
NETPLAY_ANSWER(int, psx_lobby_decode_match_caps, 0)
NETPLAY_ANSWER(int, psx_lobby_member_count, 0)
NETPLAY_ANSWER(int, psx_lobby_member_get, 0)
NETPLAY_ANSWER(int, psx_lobby_server_chat_count, 0)
NETPLAY_ANSWER(int, psx_lobby_server_chat_get, 0)
NETPLAY_ANSWER(int, psx_lobby_member_is_host, 0)
NETPLAY_ANSWER(int, psx_lobby_poll_signal, 0)
NETPLAY_ANSWER(int, psx_lobby_local_ready, 0)
NETPLAY_ANSWER(int, psx_lobby_all_ready, 0)
NETPLAY_ANSWER(int, psx_lobby_automatch_available, 0)
NETPLAY_ANSWER(int, psx_lobby_automatch_ruleset_count, 0)
NETPLAY_ANSWER(int, psx_lobby_automatch_ruleset_get, 0)
NETPLAY_ANSWER(int, psx_lobby_automatch_state, 0)
NETPLAY_ANSWER(int, psx_lobby_automatch_queued_secs, 0)
NETPLAY_ANSWER(int, psx_lobby_automatch_pool, 0)
NETPLAY_ANSWER(int, psx_lobby_automatch_found_get, 0)
NETPLAY_ANSWER(int, psx_lobby_automatch_room, 0)
NETPLAY_ANSWER(int, psx_lobby_seat_swap_incoming, 0)
NETPLAY_ANSWER(int, psx_lobby_seat_swap_outgoing, 0)
NETPLAY_ANSWER(int, psx_lobby_chat_count, 0)
NETPLAY_ANSWER(int, psx_lobby_chat_get, 0)
NETPLAY_ANSWER(int, psx_lobby_handoff_active, 0)
NETPLAY_ANSWER(int, psx_lobby_launch_pending, 0)
NETPLAY_ANSWER(int, psx_lobby_connect, -1)
NETPLAY_ANSWER(int, psx_lobby_create, -1)
NETPLAY_ANSWER(int, psx_lobby_join, -1)
NETPLAY_ANSWER(int, psx_lobby_leave, -1)
NETPLAY_ANSWER(int, psx_lobby_ice_take_hub, -1)
NETPLAY_ANSWER(int, psx_lobby_kick, -1)
NETPLAY_ANSWER(int, psx_lobby_spectator_slot, -1)
NETPLAY_ANSWER(int, psx_lobby_local_wire_slot, -1)
NETPLAY_ANSWER(int, psx_lobby_move_member, -1)
// Mod transfers stay refused: no package is ever downloaded from a peer.
NETPLAY_ANSWER(int, psx_lobby_mod_xfer_start, -1)
NETPLAY_ANSWER(int, psx_lobby_mod_xfer_progress, -1)
NETPLAY_ANSWER(int, psx_lobby_set_match_caps, -1)
NETPLAY_ANSWER(int, psx_lobby_member_latency_ms, -1)
NETPLAY_ANSWER(int, psx_lobby_send_server_chat, -1)
NETPLAY_ANSWER(int, psx_lobby_send_signal, -1)
NETPLAY_ANSWER(int, psx_lobby_request_turn_credentials, -1)
NETPLAY_ANSWER(int, psx_lobby_set_ready, -1)
NETPLAY_ANSWER(int, psx_lobby_send_chat, -1)
NETPLAY_ANSWER(int, psx_lobby_report_chat, -1)
NETPLAY_ANSWER(int, psx_lobby_set_blocks, -1)
NETPLAY_ANSWER(int, psx_lobby_automatch_request_rulesets, -1)
NETPLAY_ANSWER(int, psx_lobby_automatch_queue, -1)
NETPLAY_ANSWER(int, psx_lobby_automatch_cancel, -1)
NETPLAY_ANSWER(int, psx_lobby_automatch_accept, -1)
NETPLAY_ANSWER(int, psx_lobby_seat_move_self, -1)
NETPLAY_ANSWER(int, psx_lobby_seat_swap_request, -1)
NETPLAY_ANSWER(int, psx_lobby_seat_swap_respond, -1)
NETPLAY_ANSWER(int, psx_lobby_request_start, -1)
NETPLAY_ANSWER(int, psx_lobby_ready_message, -1)
NETPLAY_ANSWER(int, psx_lobby_start_message, -1)
NETPLAY_ANSWER(const char*, psx_lobby_display_name, "")
NETPLAY_ANSWER(const char*, psx_lobby_player_id, "")
NETPLAY_ANSWER(const char*, psx_lobby_disc_fp, "")
NETPLAY_ANSWER(const char*, psx_lobby_ice_launch_error, "")
NETPLAY_ANSWER(const char*, psx_lobby_host_player_id, "")
NETPLAY_ANSWER(const char*, psx_lobby_automatch_error, "")
NETPLAY_NOTHING(psx_lobby_disconnect)
NETPLAY_NOTHING(psx_lobby_pump)
NETPLAY_NOTHING(psx_lobby_request_list)
NETPLAY_NOTHING(psx_lobby_host_relay_release_port)
NETPLAY_NOTHING(psx_lobby_ice_discard)
NETPLAY_NOTHING(psx_lobby_ice_destroy_agent)
NETPLAY_NOTHING(psx_lobby_mod_xfer_cancel)
NETPLAY_NOTHING(psx_lobby_resume_waiting_room_rtt)
NETPLAY_NOTHING(psx_lobby_clear_signals)
NETPLAY_NOTHING(psx_lobby_automatch_refuse_local)
NETPLAY_NOTHING(psx_lobby_seat_swap_clear)
NETPLAY_NOTHING(psx_lobby_chat_clear)
NETPLAY_NOTHING(psx_lobby_clear_launch_pending)

#undef NETPLAY_ANSWER
#undef NETPLAY_NOTHING

void psx_lobby_set_display_name(const char*) {}
void psx_lobby_set_game_identity(const char*) {}
void psx_lobby_set_disc_fp(const char*) {}
void psx_lobby_set_max_slots(int) {}
void psx_lobby_set_relay_host_pref(int) {}
void psx_lobby_set_relay_via_ice_pref(int) {}
void psx_lobby_set_allow_spectators(int) {}
void psx_lobby_set_mod_offer(const PsxLobbyModOffer*) {}
void psx_lobby_set_local_match_caps(const PsxLobbyMatchCaps*) {}
void psx_lobby_set_ice_signal_accept(int) {}
void psx_lobby_set_bios_offer(const PsxLobbyBiosOffer*) {}
void psx_lobby_set_memcard_offer(const PsxLobbyMemcardOffer*) {}
void psx_lobby_set_last_error(const char*) {}

const PsxLobbyMatchCaps* psx_lobby_match_caps() {
    static const PsxLobbyMatchCaps caps{};
    return &caps;
}
const PsxLobbyJoinInfo* psx_lobby_join_info() {
    static const PsxLobbyJoinInfo info{};
    return &info;
}
const PsxLobbyModOffer* psx_lobby_mod_offer() {
    static const PsxLobbyModOffer offer{};
    return &offer;
}
const PsxLobbyTurnCredentials* psx_lobby_turn_credentials() {
    static const PsxLobbyTurnCredentials credentials{};
    return &credentials;
}
const PsxLobbyBiosOffer* psx_lobby_bios_offer() {
    static const PsxLobbyBiosOffer offer{};
    return &offer;
}
const PsxLobbyMemcardOffer* psx_lobby_memcard_offer() {
    static const PsxLobbyMemcardOffer offer{};
    return &offer;
}

const char* psx_lobby_game_version() { return "0.0.0"; }
int psx_lobby_spectator_slot_base() { return kSpectatorSlotBase; }
int psx_lobby_seat_valid(int seat) { return seat >= 0 && seat < kMaxSeats ? 1 : 0; }

int psx_lobby_mod_xfer_failed(char* text, std::size_t size) {
    write_text(text, size, "");
    return 0;
}

int psx_lobby_json_str(const char*, const char*, char* text, std::size_t size) {
    write_text(text, size, "");
    return 0;
}

int psx_lobby_replay_room(const char*, char* text, std::size_t size) {
    write_text(text, size, kNoLobbyClient);
    return -1;
}

int psx_lobby_ingest_record(const char*, char* text, std::size_t size) {
    write_text(text, size, kNoLobbyClient);
    return -1;
}

int psx_lobby_settle_session_bios(char* token, std::size_t token_size, std::uint32_t* crc, char* error,
                                  std::size_t error_size) {
    constexpr std::size_t kTokenBytes = 9;
    if (!token || token_size < kTokenBytes) return -1;
    write_text(token, token_size, kVidaVivoToken);
    if (crc) *crc = 0;
    write_text(error, error_size, "");
    return 0;
}
