// Netplay session until the transport is built: the settings record is
// filled from defaults and the environment, and the transport never starts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/netplay/netplay_session.h"

void psx_netplay_config_defaults(PsxNetplayConfig* cfg) {
    std::memset(cfg, 0, sizeof *cfg);
    cfg->slot_count = 2;
    cfg->input_player = -1;
    cfg->delay = 2;
    cfg->prediction = 4;
    cfg->match_id = 1;
    std::snprintf(cfg->bind, sizeof cfg->bind, "%s", "0.0.0.0:7777");
}

static const char* env_nonempty(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

void psx_netplay_apply_env(PsxNetplayConfig* cfg) {
    if (const char* v = env_nonempty("PSX_NETPLAY")) cfg->enabled = v[0] != '0';
    if (const char* v = env_nonempty("PSX_NET_SLOT")) cfg->slot = std::atoi(v);
    if (const char* v = env_nonempty("PSX_NET_SLOTS")) cfg->slot_count = std::atoi(v);
    if (const char* v = env_nonempty("PSX_NET_INPUT_PLAYER")) cfg->input_player = std::atoi(v);
    if (const char* v = env_nonempty("PSX_NET_DELAY")) cfg->delay = std::atoi(v);
    if (const char* v = env_nonempty("PSX_NET_PREDICTION")) cfg->prediction = std::atoi(v);
    if (const char* v = env_nonempty("PSX_NET_SESSION_ID")) cfg->match_id = static_cast<unsigned>(std::strtoul(v, nullptr, 10));
    if (const char* v = env_nonempty("PSX_NET_BIND")) std::snprintf(cfg->bind, sizeof cfg->bind, "%.63s", v);
    if (const char* v = env_nonempty("PSX_NET_PEER")) std::snprintf(cfg->peer, sizeof cfg->peer, "%.63s", v);
    if (const char* v = env_nonempty("PSX_NET_TRANSPORT")) {
        if (!std::strcmp(v, "ice") || !std::strcmp(v, "ICE")) cfg->transport = 1;
        if (!std::strcmp(v, "lan") || !std::strcmp(v, "LAN")) cfg->transport = 2;
    }
    if (const char* v = env_nonempty("PSX_NET_FORCE_TURN")) cfg->force_turn = v[0] != '0';
    if (const char* v = env_nonempty("PSX_NET_MODE")) {
        if (!std::strcmp(v, "rollback") || !std::strcmp(v, "rb")) cfg->mode = 1;
        if (!std::strcmp(v, "delay") || !std::strcmp(v, "delay-sync")) cfg->mode = 0;
    }
    if (const char* v = env_nonempty("PSX_NET_GUEST_MEMCARD")) cfg->guest_memcard = v[0] != '0';
}

int psx_netplay_start(const PsxNetplayConfig*) { return -1; }
void psx_netplay_shutdown() {}
void psx_netplay_cold_reset() {}
void netplay_start_failure_text(int, char* out, std::size_t size) {
    if (size) std::snprintf(out, size, "%s", "This build has no netplay: it was built without the netplay library.");
}
