// The netplay settings of one launch, the lobby address, controller samples
// as netplay exchanges them, and the two Start-button diagnostic logs
// ("start-bisect" and "start-consumer"), each switched on by an environment
// variable. Start-up fills the settings with defaults, then the environment,
// then its command line, and hands them to psx_netplay_start.
#pragma once
#include <cstddef>
#include <cstdint>

#include "features/netplay/netplay_interface.h"
#include "runtime/devices/pad_ext.h"

struct PsxNetplayConfig {
    std::int32_t enabled;
    std::int32_t slot;  // this machine's seat, from 0
    std::int32_t host_spectates;
    std::int32_t slot_count;
    std::int32_t input_player;  // -1: none named
    std::int32_t delay;
    std::int32_t prediction;
    std::int32_t force_turn;
    std::int32_t transport;  // 0 not chosen, 1 ICE, 2 LAN
    std::int32_t mode;       // 0 delay-based, 1 rollback
    std::int32_t guest_memcard;
    char plan_fingerprint[65];  // the mod plan every peer must share
    std::uint32_t session_id;
    char bind[64];  // local listen address, "host:port"
    char peer[64];
};

constexpr std::size_t kNetplayAddressChars = 63;

// Zero-fills, then slot count 2, input player -1, delay 2, prediction 4,
// session id 1, bind "0.0.0.0:7777". Null does nothing.
void psx_netplay_config_defaults(PsxNetplayConfig* cfg);
// Applies the PSX_NETPLAY and PSX_NET_* variables; a missing or empty one
// changes nothing. Numbers keep their parsed prefix (0 without digits),
// unknown transport and mode texts leave the field, addresses are cut at 63
// characters. A title without rollback forces the delay-based mode.
void psx_netplay_apply_env(PsxNetplayConfig* cfg);
// PSX_NET_LOBBY_URL when set, else the built-in lobby.
const char* psx_lobby_default_url();

// Diagnostic switches: each is read once (exactly "1" is on) and cached.
int psx_start_bisect_enabled();
int psx_start_bisect_no_gc_update_in_admit();
int psx_start_bisect_no_tiphold_capture();
int psx_start_bisect_no_catchup();
int psx_start_bisect_no_replay_produce();
int psx_start_bisect_spin_log();
// One start-bisect line on standard error while the log is on; sdl, cap,
// deb and sio below 0 read "na".
void psx_start_bisect_log(const char* path, std::uint32_t sim, int sdl, int cap, int deb, int sio, int latch,
                          int tip_hold, int resim);
int psx_start_consumer_enabled();
// The next offline frame number (from 1) while the consumer log is on, else 0.
std::uint32_t psx_start_consumer_offline_frame();
// One start-consumer line for slots 0..2 when Start changed (or first seen).
void psx_start_consumer_note(unsigned slot, std::uint32_t sim, std::uint16_t buttons);

// Controller samples: normalisation (present, type, dead zone), application
// to controller port 0 or 1, and the canonical pads of a session.
void psx_netplay_normalize_pad(PsxNetPad* pad);
void psx_netplay_release_pads();
