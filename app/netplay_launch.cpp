// The start-up side of a netplay match: the mounted disc is checked for
// online play, the settings are settled and the transport started (which
// this build cannot do: it has no netplay library, so every start fails
// with its reason).
#include <cstdio>

#include "app/startup.h"
#include "features/mods/runtime/netplay_mods.h"
#include "features/mods/runtime/runtime_mods.h"
#include "features/netplay/netplay_session.h"
#include "runtime/cdrom/disc_identity.h"
#include "runtime/gpu/widescreen.h"

extern PsxNetplayConfig g_startup_netplay;

namespace {
bool s_session_netplay_disc_ok = false;
std::string s_session_disc_fp;

// The lobby room's display aspect as a profile aspect: 21:9 is 2, 16:9 is 1,
// anything else 0.
std::uint32_t lobby_aspect(const PsxLobbyMatchCaps* caps) {
    if (!caps || !caps->valid) return 0;
    const long long w = caps->aspect_width, h = caps->aspect_height;
    if (w * 9 == h * 21 && h) return 2;
    if (w * 9 == h * 16 && h) return 1;
    return 0;
}
}  // namespace

bool commit_mods_for_launch(const CorvaneV4::GameConfig* game, const StartupSettings& s, std::string* error) {
    if (s.netplay) {
        const PSXModNetplayProfile* profile = psx_mod_netplay_profile();
        CorvaneV4::mod_runtime_set_netplay_content_negotiation((game && game->content_negotiation) ||
                                                               (profile && profile->settings_package));
        if (!psx_mod_netplay_set_aspect(lobby_aspect(CorvaneV4::netplay_match_caps()))) psx_mod_netplay_set_aspect(0);
    }
    if (!CorvaneV4::mod_runtime_commit_for_launch(s.chosen_disc, s.netplay, error)) return false;
    if (s.netplay) gpu_ws_set_local_view_only(CorvaneV4::mod_runtime_netplay_view_active() ? 1 : 0);
    return true;
}

int run_netplay_launch(const CorvaneV4::GameConfig* game, const StartupSettings& s) {
    PsxNetplayConfig& net = g_startup_netplay;
    if (!net.enabled) return 0;
    if (!s.chosen_disc.empty()) {
        CorvaneV4::NetplayDiscExpect expect;
        if (game) {
            expect.require_cue = game->require_cue;
            expect.required_tracks = game->required_tracks;
            expect.has_required_leadout = game->has_required_leadout_lba;
            expect.required_leadout_lba = game->required_leadout_lba;
            expect.required_disc_fp = game->required_disc_fp;
        }
        CorvaneV4::DiscIdentity id = CorvaneV4::identify_disc(s.chosen_disc, s.game_id, game ? game->disc_crc : 0,
                                                              game && game->has_disc_crc, false, &expect);
        s_session_disc_fp = id.toc_fingerprint;
        s_session_netplay_disc_ok = id.netplay_ok && !s_session_disc_fp.empty();
        if (!s_session_netplay_disc_ok) {
            std::fprintf(stderr, "corvane: netplay refused \xE2\x80\x94 disc mount not valid for online (%s)\n",
                         id.netplay_error.empty() ? "TOC fingerprint missing or policy failed" : id.netplay_error.c_str());
            return 1;
        }
    } else if (!s_session_netplay_disc_ok || s_session_disc_fp.empty()) {
        std::fprintf(stderr,
                     "corvane: netplay refused \xE2\x80\x94 no verified disc TOC fingerprint (mount the supported .cue "
                     "dump)\n");
        return 1;
    }
    if (!net.bind[0]) {
        std::fprintf(stderr, "corvane: netplay refused \xE2\x80\x94 empty bind (bind='%s' peer='%s' session=%u)\n", net.bind,
                     net.peer, net.session_id);
        return 1;
    }
    if (net.input_player != 0 && net.input_player != 1) {
        const bool p1 = s.p1_device != "none" && !s.p1_device.empty();
        const bool p2 = s.p2_device != "none" && !s.p2_device.empty();
        net.input_player = p1 ? 0 : (p2 ? 1 : 0);
    }
    net.slot_count = 2;
    net.plan_fingerprint[0] = '\0';
    const PsxLobbyMatchCaps* caps = CorvaneV4::netplay_match_caps();
    if (CorvaneV4::mod_runtime_netplay_content_negotiation() && (net.transport == 2 || !caps || !caps->valid))
        std::snprintf(net.plan_fingerprint, sizeof net.plan_fingerprint, "%s",
                      CorvaneV4::mod_runtime_session_plan_fp().c_str());
    const int code = psx_netplay_start(&net);
    if (code == 0) return 0;
    char reason[192];
    netplay_start_failure_text(code, 0, net.bind, net.peer, 0, 0, "", reason, sizeof reason);
    std::fprintf(stderr, "corvane: netplay start failed (%d) \xE2\x80\x94 %s%s%s%s (slot=%d bind=%s peer=%s)\n", code, reason,
                 "", "", "", net.slot, net.bind, net.peer);
    return 1;
}
