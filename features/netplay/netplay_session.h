// The netplay session as start-up sees it: the settings record that the
// command line and the environment fill, and the transport's start and
// shutdown. This build has no netplay library: the transport never starts.
#pragma once
#include <cstddef>
#include <cstdint>

struct PsxNetplayConfig {
    std::int32_t enabled;
    std::int32_t slot;
    std::int32_t slot_count;
    std::int32_t input_player;  // -1: chosen automatically
    std::int32_t delay;
    std::int32_t prediction;
    std::int32_t force_turn;
    std::int32_t transport;  // 0 default, 1 ICE, 2 LAN
    std::int32_t mode;       // 1 rollback, 0 delay
    std::int32_t guest_memcard;
    char plan_fingerprint[65];
    std::uint32_t match_id;
    char bind[64];
    char peer[64];
};

// Zero-fills, then slot count 2, input player -1, delay 2, prediction 4,
// match id 1, bind "0.0.0.0:7777".
void psx_netplay_config_defaults(PsxNetplayConfig* cfg);
// Overrides fields from the PSX_NETPLAY / PSX_NET_* variables.
void psx_netplay_apply_env(PsxNetplayConfig* cfg);
// 0 when the transport started, an error code otherwise.
int psx_netplay_start(const PsxNetplayConfig* cfg);

void psx_netplay_shutdown();
void psx_netplay_cold_reset();
// The reason text of a failed start.
void netplay_start_failure_text(int code, char* out, std::size_t size);
