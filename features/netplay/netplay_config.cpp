// Netplay settings from defaults and the environment, the lobby address,
// controller samples as netplay exchanges them, and the Start-button
// diagnostic logs.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/netplay/netplay_profile.h"
#include "features/netplay/netplay_session.h"
#include "platform/clock.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"

namespace {

constexpr std::int32_t kDefaultSlotCount = 2;
constexpr std::int32_t kDefaultDelay = 2;
constexpr std::int32_t kDefaultPrediction = 4;
constexpr std::uint32_t kDefaultSessionId = 1;
constexpr const char* kDefaultBind = "0.0.0.0:7777";
// The built-in lobby: this machine, on the lobby port.
constexpr const char* kBuiltinLobbyUrl = "ws://localhost:8765";
constexpr std::uint8_t kCentre = 0x80;
constexpr std::uint8_t kDeadZoneLow = 105, kDeadZoneHigh = 151;
constexpr std::uint8_t kTypeDigital = 0, kTypeNegcon = 3;
constexpr std::uint16_t kStartBit = 1u << 3;
constexpr unsigned kConsumerSlots = 3;

const char* env_nonempty(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? v : nullptr;
}

// A decimal number: leading blanks and one sign allowed, stops at the first
// other character, no digits give 0. Wraps modulo 2^32 instead of
// overflowing.
std::uint32_t parse_decimal(const char* v) {
    while (*v == ' ' || (*v >= '\t' && *v <= '\r')) ++v;
    bool negative = false;
    if (*v == '+' || *v == '-') negative = *v++ == '-';
    std::uint32_t n = 0;
    for (; *v >= '0' && *v <= '9'; ++v) n = n * 10u + static_cast<std::uint32_t>(*v - '0');
    return negative ? 0u - n : n;
}

void apply_signed(const char* name, std::int32_t& field) {
    if (const char* v = env_nonempty(name)) field = static_cast<std::int32_t>(parse_decimal(v));
}

void apply_flag(const char* name, std::int32_t& field) {
    if (const char* v = env_nonempty(name)) field = v[0] != '0';
}

void copy_address(char (&dst)[64], const char* src) { std::snprintf(dst, sizeof dst, "%.63s", src); }

bool same(const char* a, const char* b) { return !std::strcmp(a, b); }

// A cached switch: -1 until the variable is read, then 0 or 1.
struct DiagSwitch {
    const char* variable;
    const char* banner;  // null: none
    bool flush;
    int cached;
};

DiagSwitch s_bisect{"PSX_START_BISECT",
                    "corvane: start-bisect ON (PSX_START_BISECT=1 \xE2\x80\x94 every SDL/cap/stage/sio Start sample; "
                    "hold Start 1s offline + online; compare streams)\n",
                    true, -1};
DiagSwitch s_no_gc_update{"PSX_START_BISECT_NO_GC_UPDATE_IN_ADMIT",
                          "corvane: start-bisect NO GameControllerUpdate in admit spin\n", false, -1};
DiagSwitch s_no_tiphold{"PSX_START_BISECT_NO_TIPHOLD_CAPTURE", "corvane: start-bisect NO TipHold capture refresh\n",
                        false, -1};
DiagSwitch s_no_catchup{"PSX_START_BISECT_NO_CATCHUP", "corvane: start-bisect NO catch-up budget\n", false, -1};
DiagSwitch s_no_replay{"PSX_START_BISECT_NO_REPLAY_PRODUCE", "corvane: start-bisect NO Replay tip produce\n", false,
                       -1};
DiagSwitch s_spin{"PSX_START_BISECT_SPIN", nullptr, false, -1};
DiagSwitch s_consumer{"PSX_START_CONSUMER",
                      "corvane: start-consumer ON (PSX_START_CONSUMER=1 \xE2\x80\x94 per-sim Start bit at SIO apply; "
                      "hold Start offline + online; compare game-visible timelines)\n",
                      true, -1};

int evaluate(DiagSwitch& s) {
    if (s.cached != -1) return s.cached;
    const char* v = std::getenv(s.variable);
    s.cached = v && same(v, "1") ? 1 : 0;
    if (s.cached && s.banner) {
        std::fputs(s.banner, stderr);
        if (s.flush) std::fflush(stderr);
    }
    return s.cached;
}

std::uint32_t s_bisect_lines = 0;
std::uint32_t s_consumer_lines = 0;
std::uint32_t s_consumer_frame = 0;
struct ConsumerSlot {
    bool seen;
    bool start;
    std::uint32_t sim;
};
ConsumerSlot s_consumer_slots[kConsumerSlots] = {};

std::uint32_t wall_ms() { return static_cast<std::uint32_t>(psx_host_mono_ms()); }

const char* tri_state(int v) { return v < 0 ? "na" : (v ? "1" : "0"); }

}  // namespace

void psx_netplay_config_defaults(PsxNetplayConfig* cfg) {
    if (!cfg) return;
    std::memset(cfg, 0, sizeof *cfg);
    cfg->slot_count = kDefaultSlotCount;
    cfg->input_player = -1;
    cfg->delay = kDefaultDelay;
    cfg->prediction = kDefaultPrediction;
    cfg->session_id = kDefaultSessionId;
    copy_address(cfg->bind, kDefaultBind);
}

void psx_netplay_apply_env(PsxNetplayConfig* cfg) {
    if (!cfg) return;
    if (const char* v = env_nonempty("PSX_NETPLAY"); v && v[0] != '0') cfg->enabled = 1;
    apply_signed("PSX_NET_SLOT", cfg->slot);
    apply_signed("PSX_NET_SLOTS", cfg->slot_count);
    apply_signed("PSX_NET_INPUT_PLAYER", cfg->input_player);
    apply_signed("PSX_NET_DELAY", cfg->delay);
    apply_signed("PSX_NET_PREDICTION", cfg->prediction);
    if (const char* v = env_nonempty("PSX_NET_SESSION_ID")) cfg->session_id = parse_decimal(v);
    if (const char* v = env_nonempty("PSX_NET_BIND")) copy_address(cfg->bind, v);
    if (const char* v = env_nonempty("PSX_NET_PEER")) copy_address(cfg->peer, v);
    if (const char* v = env_nonempty("PSX_NET_TRANSPORT")) {
        if (same(v, "ice") || same(v, "ICE")) cfg->transport = 1;
        else if (same(v, "lan") || same(v, "LAN")) cfg->transport = 2;
    }
    if (const char* v = env_nonempty("PSX_NET_FORCE_TURN"); v && v[0] != '0') cfg->force_turn = 1;
    if (const char* v = env_nonempty("PSX_NET_MODE")) {
        if (same(v, "rollback") || same(v, "rb")) cfg->mode = 1;
        else if (same(v, "delay") || same(v, "delay-sync")) cfg->mode = 0;
    }
    apply_flag("PSX_NET_GUEST_MEMCARD", cfg->guest_memcard);
    apply_flag("PSX_NET_HOST_SPECTATES", cfg->host_spectates);
    if (!psx_mod_netplay_rollback_supported()) cfg->mode = 0;
}

const char* psx_lobby_default_url() {
    const char* v = env_nonempty("PSX_NET_LOBBY_URL");
    return v ? v : kBuiltinLobbyUrl;
}

int psx_start_bisect_enabled() { return evaluate(s_bisect); }
int psx_start_bisect_no_gc_update_in_admit() { return evaluate(s_no_gc_update); }
int psx_start_bisect_no_tiphold_capture() { return evaluate(s_no_tiphold); }
int psx_start_bisect_no_catchup() { return evaluate(s_no_catchup); }
int psx_start_bisect_no_replay_produce() { return evaluate(s_no_replay); }
int psx_start_bisect_spin_log() { return evaluate(s_spin); }
int psx_start_consumer_enabled() { return evaluate(s_consumer); }

void psx_start_bisect_log(const char* path, std::uint32_t sim, int sdl, int cap, int deb, int sio, int latch,
                          int tip_hold, int resim) {
    if (!evaluate(s_bisect)) return;
    ++s_bisect_lines;
    std::fprintf(stderr,
                 "corvane: start-bisect n=%u mode=%s path=%s wall_ms=%u sim=%u sdl=%s cap=%s deb=%s sio=%s latch=%d "
                 "tip_hold=%d resim=%d\n",
                 s_bisect_lines, "offline", path ? path : "?", wall_ms(), sim, tri_state(sdl), tri_state(cap),
                 tri_state(deb), tri_state(sio), latch ? 1 : 0, tip_hold ? 1 : 0, resim ? 1 : 0);
    std::fflush(stderr);
}

std::uint32_t psx_start_consumer_offline_frame() {
    if (!evaluate(s_consumer)) return 0;
    return ++s_consumer_frame;
}

void psx_start_consumer_note(unsigned slot, std::uint32_t sim, std::uint16_t buttons) {
    if (!evaluate(s_consumer) || slot >= kConsumerSlots) return;
    ConsumerSlot& s = s_consumer_slots[slot];
    const bool start = (buttons & kStartBit) == 0;
    const char* edge = "-";
    if (s.seen) {
        if (sim == s.sim && start == s.start) return;
        if (start != s.start) edge = start ? "\xE2\x86\x93" : "\xE2\x86\x91";
    }
    ++s_consumer_lines;
    std::fprintf(stderr,
                 "corvane: start-consumer n=%u mode=%s sim=%u slot=%d start=%d edge=%s buttons=%04x wall_ms=%u "
                 "resim=%d\n",
                 s_consumer_lines, "offline", sim, static_cast<int>(slot), start ? 1 : 0, edge,
                 static_cast<unsigned>(buttons), wall_ms(), 0);
    std::fflush(stderr);
    s.sim = sim;
    s.start = start;
    s.seen = true;
}

void psx_netplay_normalize_pad(PsxNetPad* pad) {
    if (!pad) return;
    pad->present = 1;
    if (pad->type > kTypeNegcon) pad->type = kTypeDigital;
    if (pad->type == kTypeDigital) {
        pad->lx = pad->ly = pad->rx = pad->ry = kCentre;
        return;
    }
    auto dead_zone = [](std::uint8_t& axis) {
        if (axis >= kDeadZoneLow && axis <= kDeadZoneHigh) axis = kCentre;
    };
    dead_zone(pad->lx);
    if (pad->type == kTypeNegcon) return;  // the neGcon's analog buttons keep their values
    dead_zone(pad->ly);
    dead_zone(pad->rx);
    dead_zone(pad->ry);
}

// One sample into controller port 0 or 1; a neGcon's twist drives the first
// stick byte and its analog I, II and L buttons the three neGcon bytes.
void psx_pad_apply_to_sio(unsigned port, const PsxNetPad* pad) {
    constexpr unsigned kPorts = 2;
    if (port >= kPorts || !pad) return;
    const int p = static_cast<int>(port);
    if (sio_pad_on_multitap(p) && !sio_get_multitap_analog()) sio_set_pad_config_capable(p, 0);
    sio_set_pad_state_slot(p, pad->buttons);
    if (pad->type == kTypeNegcon) {
        sio_set_pad_sticks(p, pad->lx, kCentre, kCentre, kCentre);
        sio_set_pad_negcon(p, pad->rx, pad->ry, pad->ly);
    } else {
        sio_set_pad_sticks(p, pad->lx, pad->ly, pad->rx, pad->ry);
        sio_set_pad_negcon(p, 0, 0, 0);
    }
    sio_request_pad_type(p, pad->type > kTypeNegcon ? kTypeDigital : pad->type);
}

void psx_netplay_release_pads() {
    constexpr int kSessionPorts = 2;
    sio_netplay_canonicalize_session_pads(kSessionPorts);
}
