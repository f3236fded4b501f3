// Netplay settings from defaults and the environment, the lobby address,
// pad samples, and the Start-button diagnostic logs. The diagnostic switches
// are read once per process and a title profile stays registered, so those
// tests run in a child process of their own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "features/netplay/netplay_profile.h"
#include "features/netplay/netplay_session.h"
#include "runtime/devices/pad.h"

namespace {

void run_and_exit(void (*body)()) {
    body();
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
}
// Standard error of the child process, from `begin_capture` on (the death
// test owns gtest's own capture).
FILE* s_capture = nullptr;
int s_saved_stderr = -1;
void begin_capture() {
    std::fflush(stderr);
    s_capture = std::tmpfile();
    s_saved_stderr = dup(2);
    dup2(fileno(s_capture), 2);
}
std::string end_capture() {
    std::fflush(stderr);
    dup2(s_saved_stderr, 2);
    std::string out;
    std::rewind(s_capture);
    for (int c; (c = std::fgetc(s_capture)) != EOF;) out += static_cast<char>(c);
    std::fclose(s_capture);
    return out;
}
#define IN_CHILD_PROCESS(...) EXPECT_EXIT(run_and_exit(__VA_ARGS__), ::testing::ExitedWithCode(0), "")

constexpr const char* kVariables[] = {"PSX_NETPLAY",          "PSX_NET_SLOT",           "PSX_NET_SLOTS",
                                      "PSX_NET_INPUT_PLAYER", "PSX_NET_DELAY",          "PSX_NET_PREDICTION",
                                      "PSX_NET_SESSION_ID",   "PSX_NET_BIND",           "PSX_NET_PEER",
                                      "PSX_NET_TRANSPORT",    "PSX_NET_FORCE_TURN",     "PSX_NET_MODE",
                                      "PSX_NET_GUEST_MEMCARD", "PSX_NET_HOST_SPECTATES", "PSX_NET_LOBBY_URL"};

class NetplayEnv : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : kVariables) unsetenv(v);
    }
    void TearDown() override { SetUp(); }
    PsxNetplayConfig with(const char* variable, const char* value) {
        setenv(variable, value, 1);
        PsxNetplayConfig cfg;
        psx_netplay_config_defaults(&cfg);
        psx_netplay_apply_env(&cfg);
        unsetenv(variable);
        return cfg;
    }
};

TEST_F(NetplayEnv, DefaultsWithoutEnvironment) {
    PsxNetplayConfig cfg;
    std::memset(&cfg, 0x5A, sizeof cfg);
    psx_netplay_config_defaults(&cfg);
    psx_netplay_apply_env(&cfg);
    psx_netplay_config_defaults(nullptr);
    psx_netplay_apply_env(nullptr);
    EXPECT_EQ(cfg.enabled, 0);
    EXPECT_EQ(cfg.slot, 0);
    EXPECT_EQ(cfg.host_spectates, 0);
    EXPECT_EQ(cfg.slot_count, 2);
    EXPECT_EQ(cfg.input_player, -1);
    EXPECT_EQ(cfg.delay, 2);
    EXPECT_EQ(cfg.prediction, 4);
    EXPECT_EQ(cfg.force_turn, 0);
    EXPECT_EQ(cfg.transport, 0);
    EXPECT_EQ(cfg.mode, 0);
    EXPECT_EQ(cfg.guest_memcard, 0);
    EXPECT_STREQ(cfg.plan_fingerprint, "");
    EXPECT_EQ(cfg.session_id, 1u);
    EXPECT_STREQ(cfg.bind, "0.0.0.0:7777");
    EXPECT_STREQ(cfg.peer, "");
    EXPECT_STREQ(psx_lobby_default_url(), "ws://localhost:8765");
    setenv("PSX_NET_LOBBY_URL", "ws://example.test:1", 1);
    EXPECT_STREQ(psx_lobby_default_url(), "ws://example.test:1");
}

TEST_F(NetplayEnv, VariablesTable) {
    struct Case {
        const char* variable;
        const char* value;
        std::int32_t PsxNetplayConfig::*field;
        std::int32_t expected;
    } cases[] = {
        {"PSX_NETPLAY", "0", &PsxNetplayConfig::enabled, 0},
        {"PSX_NETPLAY", "", &PsxNetplayConfig::enabled, 0},
        {"PSX_NETPLAY", "yes", &PsxNetplayConfig::enabled, 1},
        {"PSX_NET_SLOT", "1", &PsxNetplayConfig::slot, 1},
        {"PSX_NET_SLOT", "  -3x", &PsxNetplayConfig::slot, -3},
        {"PSX_NET_SLOTS", "12abc", &PsxNetplayConfig::slot_count, 12},
        {"PSX_NET_SLOTS", "abc", &PsxNetplayConfig::slot_count, 0},
        {"PSX_NET_SLOTS", "4294967299", &PsxNetplayConfig::slot_count, 3},  // wraps instead of overflowing
        {"PSX_NET_INPUT_PLAYER", "+1", &PsxNetplayConfig::input_player, 1},
        {"PSX_NET_DELAY", "7.5", &PsxNetplayConfig::delay, 7},
        {"PSX_NET_DELAY", "", &PsxNetplayConfig::delay, 2},
        {"PSX_NET_PREDICTION", "-", &PsxNetplayConfig::prediction, 0},
        {"PSX_NET_TRANSPORT", "ice", &PsxNetplayConfig::transport, 1},
        {"PSX_NET_TRANSPORT", "ICE", &PsxNetplayConfig::transport, 1},
        {"PSX_NET_TRANSPORT", "Ice", &PsxNetplayConfig::transport, 0},
        {"PSX_NET_TRANSPORT", "LAN", &PsxNetplayConfig::transport, 2},
        {"PSX_NET_TRANSPORT", "lan ", &PsxNetplayConfig::transport, 0},
        {"PSX_NET_FORCE_TURN", "2", &PsxNetplayConfig::force_turn, 1},
        {"PSX_NET_FORCE_TURN", "0", &PsxNetplayConfig::force_turn, 0},
        {"PSX_NET_MODE", "rb", &PsxNetplayConfig::mode, 1},
        {"PSX_NET_MODE", "rollback", &PsxNetplayConfig::mode, 1},
        {"PSX_NET_MODE", "rbx", &PsxNetplayConfig::mode, 0},
        {"PSX_NET_MODE", "Rollback", &PsxNetplayConfig::mode, 0},
        {"PSX_NET_MODE", "delay-sync", &PsxNetplayConfig::mode, 0},
        {"PSX_NET_GUEST_MEMCARD", "1", &PsxNetplayConfig::guest_memcard, 1},
        {"PSX_NET_HOST_SPECTATES", "true", &PsxNetplayConfig::host_spectates, 1},
        {"PSX_NET_HOST_SPECTATES", "0", &PsxNetplayConfig::host_spectates, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        EXPECT_EQ(with(c.variable, c.value).*c.field, c.expected);
    }
    EXPECT_EQ(with("PSX_NET_SESSION_ID", "4294967295").session_id, 4294967295u);
    EXPECT_EQ(with("PSX_NET_SESSION_ID", "99 bottles").session_id, 99u);
    EXPECT_EQ(with("PSX_NET_SESSION_ID", "x").session_id, 0u);
    const std::string long_address(100, 'a');
    EXPECT_EQ(with("PSX_NET_BIND", long_address.c_str()).bind, long_address.substr(0, 63));
    EXPECT_EQ(with("PSX_NET_PEER", long_address.c_str()).peer, long_address.substr(0, 63));
    // A text that is not known leaves what an earlier value set.
    PsxNetplayConfig cfg;
    psx_netplay_config_defaults(&cfg);
    cfg.mode = 1;
    cfg.transport = 2;
    setenv("PSX_NET_MODE", "fast", 1);
    setenv("PSX_NET_TRANSPORT", "tcp", 1);
    psx_netplay_apply_env(&cfg);
    EXPECT_EQ(cfg.mode, 1);
    EXPECT_EQ(cfg.transport, 2);
}

TEST_F(NetplayEnv, TitleWithoutRollbackForcesTheDelayMode) {
    IN_CHILD_PROCESS([] {
        static const PSXModNetplayProfile profile{"title.sim", "1", 0, 1, 0, 0, nullptr, nullptr, 0,
                                                  nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(psx_mod_register_netplay_profile(&profile), 1);
        setenv("PSX_NET_MODE", "rollback", 1);
        PsxNetplayConfig cfg;
        psx_netplay_config_defaults(&cfg);
        psx_netplay_apply_env(&cfg);
        EXPECT_EQ(cfg.mode, 0);
    });
}

TEST(NetplayPads, NormaliseTable) {
    struct Case {
        PsxNetPad in;
        PsxNetPad out;
    } cases[] = {
        {{0xFFF7, 0, 0, 0, 0, 0, 0}, {0xFFF7, 0x80, 0x80, 0x80, 0x80, 0, 1}},
        {{0xFFFF, 104, 105, 151, 152, 1, 0}, {0xFFFF, 104, 128, 128, 152, 1, 1}},
        {{0xFFFF, 110, 120, 130, 140, 2, 1}, {0xFFFF, 128, 128, 128, 128, 2, 1}},
        // neGcon: only the twist has a dead zone; its analog buttons keep their values.
        {{0xFFFF, 140, 110, 120, 130, 3, 0}, {0xFFFF, 128, 110, 120, 130, 3, 1}},
        {{0xFFFF, 1, 2, 3, 4, 7, 0}, {0xFFFF, 0x80, 0x80, 0x80, 0x80, 0, 1}},
    };
    for (Case& c : cases) {
        psx_netplay_normalize_pad(&c.in);
        EXPECT_EQ(std::memcmp(&c.in, &c.out, sizeof c.in), 0)
            << c.in.lx + 0 << " " << c.in.ly + 0 << " " << c.in.rx + 0 << " " << c.in.ry + 0 << " type " << c.in.type + 0;
    }
    psx_netplay_normalize_pad(nullptr);
    static_assert(sizeof(PsxNetPad) == 8);
}

TEST(NetplayPads, ApplyToControllerPorts) {
    const PsxNetPad analog{0xFFF7, 10, 20, 30, 40, 1, 1};
    psx_pad_apply_to_sio(1, &analog);
    std::uint8_t sticks[4], negcon[3];
    sio_get_pad_sticks(1, sticks);
    sio_get_pad_negcon(1, negcon);
    EXPECT_EQ(sio_get_pad_buttons_slot(1), 0xFFF7);
    EXPECT_EQ(std::vector<int>(sticks, sticks + 4), (std::vector<int>{10, 20, 30, 40}));
    EXPECT_EQ(std::vector<int>(negcon, negcon + 3), (std::vector<int>{0, 0, 0}));

    const PsxNetPad wheel{0xFFFE, 200, 50, 60, 70, 3, 1};
    psx_pad_apply_to_sio(0, &wheel);
    sio_get_pad_sticks(0, sticks);
    sio_get_pad_negcon(0, negcon);
    EXPECT_EQ(std::vector<int>(sticks, sticks + 4), (std::vector<int>{200, 0x80, 0x80, 0x80}));
    EXPECT_EQ(std::vector<int>(negcon, negcon + 3), (std::vector<int>{60, 70, 50}));

    // Without normalisation a type above 3 keeps its axis bytes.
    const PsxNetPad odd{0xFFFF, 1, 2, 3, 4, 7, 1};
    psx_pad_apply_to_sio(1, &odd);
    sio_get_pad_sticks(1, sticks);
    EXPECT_EQ(std::vector<int>(sticks, sticks + 4), (std::vector<int>{1, 2, 3, 4}));

    psx_pad_apply_to_sio(2, &analog);  // no such port
    psx_pad_apply_to_sio(0, nullptr);
    EXPECT_EQ(sio_get_pad_buttons_slot(0), 0xFFFE);

    psx_netplay_release_pads();
    EXPECT_EQ(sio_get_pad_buttons_slot(0), 0xFFFF);
    EXPECT_EQ(sio_get_pad_buttons_slot(1), 0xFFFF);
}

TEST(NetplayDiagnostics, StartBisectLogCountsFromOneAfterItsBanner) {
    IN_CHILD_PROCESS([] {
        setenv("PSX_START_BISECT", "1", 1);
        begin_capture();
        EXPECT_EQ(psx_start_bisect_enabled(), 1);
        EXPECT_EQ(psx_start_bisect_enabled(), 1);
        psx_start_bisect_log("offline", 5, 1, 0, -1, 1, 1, 0, 7);
        psx_start_bisect_log(nullptr, 6, -1, -1, -1, -1, 0, 2, 0);
        const std::string err = end_capture();
        const std::string banner =
            "corvane: start-bisect ON (PSX_START_BISECT=1 \u2014 every SDL/cap/stage/sio Start sample; hold Start 1s "
            "offline + online; compare streams)\n";
        EXPECT_EQ(err.find(banner), 0u) << err;
        EXPECT_EQ(err.find(banner, 1), std::string::npos);
        EXPECT_NE(err.find("corvane: start-bisect n=1 mode=offline path=offline wall_ms="), std::string::npos) << err;
        EXPECT_NE(err.find(" sim=5 sdl=1 cap=0 deb=na sio=1 latch=1 tip_hold=0 resim=1\n"), std::string::npos) << err;
        EXPECT_NE(err.find("corvane: start-bisect n=2 mode=offline path=? wall_ms="), std::string::npos) << err;
        EXPECT_NE(err.find(" sim=6 sdl=na cap=na deb=na sio=na latch=0 tip_hold=1 resim=0\n"), std::string::npos) << err;
    });
}

TEST(NetplayDiagnostics, SwitchesAreOnOnlyForExactlyOne) {
    IN_CHILD_PROCESS([] {
        for (const auto& [variable, value] : {std::pair{"PSX_START_BISECT", "true"}, {"PSX_START_CONSUMER", "11"},
                                              {"PSX_START_BISECT_NO_CATCHUP", "1 "}})
            setenv(variable, value, 1);
        setenv("PSX_START_BISECT_NO_REPLAY_PRODUCE", "1", 1);
        begin_capture();
        EXPECT_EQ(psx_start_bisect_enabled(), 0);
        EXPECT_EQ(psx_start_consumer_enabled(), 0);
        EXPECT_EQ(psx_start_bisect_no_catchup(), 0);
        EXPECT_EQ(psx_start_bisect_spin_log(), 0);
        EXPECT_EQ(psx_start_bisect_no_replay_produce(), 1);
        setenv("PSX_START_BISECT", "1", 1);  // cached: stays off
        EXPECT_EQ(psx_start_bisect_enabled(), 0);
        psx_start_bisect_log("offline", 1, 1, 1, 1, 1, 1, 0, 0);
        psx_start_consumer_note(0, 1, 0xFFF7);
        EXPECT_EQ(psx_start_consumer_offline_frame(), 0u);
        EXPECT_EQ(end_capture(), "corvane: start-bisect NO Replay tip produce\n");
    });
}

TEST(NetplayDiagnostics, StartConsumerLinesOnEdges) {
    IN_CHILD_PROCESS([] {
        setenv("PSX_START_CONSUMER", "1", 1);
        begin_capture();
        EXPECT_EQ(psx_start_consumer_offline_frame(), 1u);
        EXPECT_EQ(psx_start_consumer_offline_frame(), 2u);
        psx_start_consumer_note(0, 1, 0xFFFF);  // first sample: "-"
        psx_start_consumer_note(0, 1, 0xFFFF);  // the same frame and state: nothing
        psx_start_consumer_note(0, 2, 0xFFF7);  // Start down
        psx_start_consumer_note(0, 3, 0xFFF7);  // unchanged at a new frame: "-"
        psx_start_consumer_note(0, 4, 0xFFFF);  // Start up
        psx_start_consumer_note(3, 4, 0xFFF7);  // no such slot
        const std::string err = end_capture();
        std::vector<std::string> lines;
        for (std::size_t at = 0, end; (end = err.find('\n', at)) != std::string::npos; at = end + 1) {
            std::string line = err.substr(at, end - at);
            const std::size_t wall = line.find(" wall_ms=");
            if (wall != std::string::npos) line.erase(wall, line.find(' ', wall + 1) - wall);
            lines.push_back(line);
        }
        EXPECT_EQ(lines, (std::vector<std::string>{
                             "corvane: start-consumer ON (PSX_START_CONSUMER=1 \u2014 per-sim Start bit at SIO apply; hold "
                             "Start offline + online; compare game-visible timelines)",
                             "corvane: start-consumer n=1 mode=offline sim=1 slot=0 start=0 edge=- buttons=ffff resim=0",
                             "corvane: start-consumer n=2 mode=offline sim=2 slot=0 start=1 edge=\u2193 buttons=fff7 resim=0",
                             "corvane: start-consumer n=3 mode=offline sim=3 slot=0 start=1 edge=- buttons=fff7 resim=0",
                             "corvane: start-consumer n=4 mode=offline sim=4 slot=0 start=0 edge=\u2191 buttons=ffff resim=0",
                         }));
    });
}

}  // namespace
