// Netplay session until the transport is built: the settings record is
// filled from defaults and the environment, and the transport never starts.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/mods/mod_runtime.h"
#include "features/netplay/netplay_session.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/pad_ext.h"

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

// The netplay services the host frame asks: netplay is unavailable, so it
// never re-simulates and has no catch-up budget.
int psx_netplay_is_resimulating() { return 0; }
void psx_netplay_finish_frame() {}
void netplay_barrier_admit(int) {}
int psx_netplay_catchup_budget() { return 0; }
void psx_netplay_catchup_consume_frame() {}

// One pad sample into the serial port (ports 0 and 1).
void psx_pad_apply_to_sio(unsigned port, const PsxNetPad* pad) {
    constexpr uint8_t centre = 0x80;
    constexpr unsigned negcon = 3;
    if (port > 1 || !pad) return;
    const int p = static_cast<int>(port);
    if (sio_pad_on_multitap(p) && !sio_get_multitap_analog()) sio_set_pad_config_capable(p, 0);
    sio_set_pad_state_slot(p, pad->buttons);
    if (pad->type == negcon) {
        sio_set_pad_sticks(p, pad->lx, centre, centre, centre);
        sio_set_pad_negcon(p, pad->rx, pad->ry, pad->ly);
    } else {
        sio_set_pad_sticks(p, pad->lx, pad->ly, pad->rx, pad->ry);
        sio_set_pad_negcon(p, 0, 0, 0);
    }
    sio_request_pad_type(p, pad->type > negcon ? 0 : pad->type);
}

// Netplay is never active: no session snapshot is polled, save states are
// always supported, no peer is host, no mod keeps state of its own for the
// state digests, and there is no session plan to check.
int psx_netplay_active() { return 0; }
void psx_netplay_poll_snap(CPUState*, u32) {}
int psx_mod_netplay_savestates_supported() { return 1; }
int psx_netplay_is_host() { return 0; }
int psx_mod_netplay_has_state_digest() { return 0; }
u32 psx_mod_netplay_state_digest() { return 0; }
bool CorvaneV4::mod_runtime_verify_session_plan_fp(std::string*) { return true; }
