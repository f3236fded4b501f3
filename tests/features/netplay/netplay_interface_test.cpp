// The netplay and lobby interface of a program without engine or lobby
// client, and its pure helpers: BIOS settlement and texts, start failure
// texts, the boot mismatch test, the transport decision and the seat map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "features/netplay/netplay_session.h"

namespace {

TEST(NetplayOffline, EveryEntryPointAnswersAsAnOfflineMachine) {
    PsxNetplayConfig cfg;
    psx_netplay_config_defaults(&cfg);
    cfg.enabled = 1;
    EXPECT_EQ(psx_netplay_active(), 0);
    EXPECT_EQ(psx_netplay_start(&cfg), -1);
    EXPECT_EQ(psx_netplay_active(), 0);
    EXPECT_EQ(psx_netplay_local_port(), -1);
    EXPECT_EQ(psx_netplay_poll_admit(), 1);
    EXPECT_EQ(psx_netplay_input_delay(), 2);
    EXPECT_EQ(psx_netplay_running_liveness_timeout_ms(), 1500u);
    EXPECT_STREQ(psx_netplay_transport_name(), "none");
    EXPECT_STREQ(psx_lobby_game_version(), "0.0.0");
    EXPECT_EQ(psx_lobby_spectator_slot_base(), 64);
    EXPECT_EQ(psx_lobby_mod_xfer_start(), -1);

    const PsxLobbyMatchCaps* caps = psx_lobby_match_caps();
    ASSERT_NE(caps, nullptr);
    EXPECT_EQ(caps, psx_lobby_match_caps());
    EXPECT_EQ(caps->valid, 0);
    psx_lobby_set_disc_fp("abc");
    EXPECT_STREQ(psx_lobby_disc_fp(), "");

    for (const auto& [seat, valid] : {std::pair{0, 1}, {7, 1}, {8, 0}, {-1, 0}}) EXPECT_EQ(psx_lobby_seat_valid(seat), valid);

    std::uint16_t buttons = 0;
    EXPECT_EQ(psx_netplay_live_pad_buttons(&buttons), 0);
    EXPECT_EQ(buttons, 0xFFFF);

    char text[64] = "x";
    int max_players = 5, players = 5;
    EXPECT_EQ(psx_netplay_diag_snapshot(text, sizeof text, &max_players, &players), 0);
    EXPECT_STREQ(text, "off");
    EXPECT_EQ(max_players + players, 0);
    std::uint32_t tick = 9;
    int lead = 9;
    psx_netplay_admit_wait_info(text, 2, &tick, &lead);
    EXPECT_STREQ(text, "o");
    EXPECT_EQ(tick + static_cast<std::uint32_t>(lead), 0u);
    EXPECT_EQ(psx_lobby_replay_room("room", text, 10), -1);
    EXPECT_STREQ(text, "this buil");
    EXPECT_EQ(psx_lobby_ingest_record("r", text, sizeof text), -1);
    EXPECT_STREQ(text, "this build has no lobby client");

    char token[16] = "zzz";
    std::uint32_t crc = 7;
    char error[8] = "bad";
    EXPECT_EQ(psx_lobby_settle_session_bios(token, 8, &crc, error, sizeof error), -1);
    EXPECT_STREQ(token, "zzz");
    EXPECT_EQ(psx_lobby_settle_session_bios(token, 9, &crc, error, sizeof error), 0);
    EXPECT_STREQ(token, "vidavivo");
    EXPECT_EQ(crc, 0u);
    EXPECT_STREQ(error, "");
}

TEST(NetplayBios, SettlementTable) {
    const PsxNetplayBiosPlayer dump_a{1, 1, 1, 0, 0xAAAA0001, 0}, dump_b{1, 0, 1, 0, 0xBBBB0002, 0},
        prefers_vv{1, 1, 1, 1, 0xAAAA0001, 0}, no_vv_a{1, 0, 1, 0, 0xAAAA0001, 0}, no_dump{1, 1, 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::vector<PsxNetplayBiosPlayer> players;
        PsxNetplayBiosSettlement expected;
    } cases[] = {
        {"one dump, no preference", {dump_a, dump_a}, {1, 0xAAAA0001, -1, -1}},
        {"VidaVIVO preferred and everyone has it", {prefers_vv, dump_a}, {0, 0, -1, -1}},
        {"different dumps, one without VidaVIVO", {dump_a, dump_b}, {2, 0, 0, 1}},
        {"second without dump, first without VidaVIVO", {no_vv_a, no_dump}, {2, 0, 1, -1}},
        {"no dump but everyone has VidaVIVO", {dump_a, no_dump}, {0, 0, -1, -1}},
        {"no players", {}, {0, 0, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PsxNetplayBiosSettlement s =
            netplay_bios_settle(c.players.empty() ? nullptr : c.players.data(), static_cast<int>(c.players.size()));
        EXPECT_EQ(s.verdict, c.expected.verdict);
        EXPECT_EQ(s.crc, c.expected.crc);
        EXPECT_EQ(s.first_player, c.expected.first_player);
        EXPECT_EQ(s.second_player, c.expected.second_player);
    }
    char text[256];
    const PsxNetplayBiosPlayer missing[] = {no_vv_a, no_dump};
    PsxNetplayBiosSettlement s = netplay_bios_settle(missing, 2);
    netplay_bios_describe_refusal(&s, missing, 2, text, sizeof text);
    EXPECT_STREQ(text,
                 "A player has no usable BIOS dump for this game (or an older build), and not everyone has VidaVIVO.");
    const PsxNetplayBiosPlayer differ[] = {{1, 0, 1, 0, 0x37157331u, 0}, {1, 0, 1, 0, 0x12, 0}};
    s = netplay_bios_settle(differ, 2);
    netplay_bios_describe_refusal(&s, differ, 2, text, sizeof text);
    EXPECT_STREQ(text,
                 "Players use different BIOS images (SCPH-1001 and BIOS 00000012), and not everyone has VidaVIVO. Use "
                 "the same BIOS dump.");
    s.verdict = 1;
    netplay_bios_describe_refusal(&s, differ, 2, text, sizeof text);
    EXPECT_STREQ(text, "");
    netplay_bios_format_crc(0, text, sizeof text);
    EXPECT_STREQ(text, "");
    netplay_bios_format_crc(0xAB, text, sizeof text);
    EXPECT_STREQ(text, "000000ab");
    EXPECT_STREQ(netplay_bios_token(0), "vidavivo");
    EXPECT_STREQ(netplay_bios_token(1), "scph1001");
    EXPECT_STREQ(netplay_bios_token(2), "");
}

TEST(NetplayBios, ParseCrcTable) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {" \tDeadBeef\r\n", 0xDEADBEEF}, {"deadbeef0", 0}, {"deadbee", 0}, {"0xdeadbeef", 0},
        {"deadbeef x", 0},             {"00000000", 0},  {"", 0},        {nullptr, 0},
    };
    for (const auto& [text, crc] : cases) EXPECT_EQ(netplay_bios_parse_crc(text), crc) << (text ? text : "null");
}

TEST(NetplayTexts, ExitReasonsAndStartFailures) {
    EXPECT_STREQ(netplay_exit_reason_text("netplay_link_stall"),
                 "The match ended: could not connect to the other player in time.");
    EXPECT_EQ(netplay_exit_reason_text("netplay_escape"), nullptr);
    EXPECT_EQ(netplay_exit_reason_text(nullptr), nullptr);

    struct Case {
        int code, library;
        const char* bind;
        const char* peer;
        int stage, sys_errno;
        const char* sys_text;
        const char* expected;
    } cases[] = {
        {-3, 0, ":7777", "", 1, 98, "", "This build has no netplay: it was built without the netplay library."},
        {-3, 1, ":7777", "", 1, 10048, "",
         "Netplay could not open UDP port 7777 on 0.0.0.0 (system error 10048). Another program or the operating "
         "system holds that port. Choose another port and start again."},
        {-3, 1, "10.0.0.1:80", "", 1, 13, "",
         "Netplay could not open UDP port 80 on 10.0.0.1 (system error 13). The operating system does not allow this "
         "port. Choose another port and start again."},
        {-3, 1, "10.9.9.9:7777", "", 1, 99, "",
         "Netplay could not listen on 10.9.9.9 (system error 99). That address is not one of this computer's "
         "addresses. Check the listen address and start again."},
        {-3, 1, "7777", "", 1, 5, "Input/output error", "Netplay could not open UDP port  on  (system error 5: "
                                                        "Input/output error)."},
        {-3, 1, "h:1", "", 3, 24, "bad\ttext", "Netplay could not open a network socket (system error 24)."},
        {-3, 1, "nonsense", "", 2, 0, "", "Netplay could not start: \"nonsense\" is not an address and a port to listen on."},
        {-3, 1, "h:1", "peer?", 4, 0, "", "Netplay could not start: the other player's address \"peer?\" could not be used."},
        {-3, 1, "h:1", "", 9, 0, "", "Netplay could not start its connection on h:1."},
        {-4, 1, "h:1", "", 0, 0, "", "Netplay could not start the online connection."},
        {-7, 1, "h:1", "", 0, 0, "", "Netplay could not start (code -7)."},
    };
    for (const Case& c : cases) {
        char text[512] = "stale";
        netplay_start_failure_text(c.code, c.library, c.bind, c.peer, c.stage, c.sys_errno, c.sys_text, text,
                                   sizeof text);
        EXPECT_STREQ(text, c.expected);
    }
    for (const auto& [e, kind] : {std::pair{48, 1}, {10048, 1}, {13, 2}, {10013, 2}, {49, 3}, {10049, 3}, {0, 0}})
        EXPECT_EQ(bind_error_kind(e), kind) << e;
}

TEST(NetplayHelpers, BootMismatchTransportAndSeatMap) {
    EXPECT_FALSE(netplay_boot_mismatch_final(0, 100000, 3000));
    EXPECT_FALSE(netplay_boot_mismatch_final(1000, 3999, 3000));
    EXPECT_TRUE(netplay_boot_mismatch_final(1000, 4000, 3000));
    EXPECT_TRUE(netplay_boot_mismatch_final(0xFFFFF000u, 0x00000400u, 3000));  // the clock wrapped

    struct Decide {
        int args[7];
        int expected;
    } decisions[] = {
        {{1, 1, 0, 0, 0, 0, 1}, 2},  {{2, 1, 0, 0, 0, 0, 1}, -1}, {{1, 1, 0, 0, 0, 0, 0}, -1},
        {{1, 0, 1, 0, 0, 0, 1}, 0},  {{2, 0, 0, 1, 0, 0, 1}, 0},  {{0, 0, 0, 1, 0, 0, 0}, -1},
        {{0, 0, 0, 0, 1, 1, 0}, 0},  {{1, 0, 0, 0, 0, 0, 1}, 1},  {{1, 0, 0, 0, 0, 0, 0}, 0},
    };
    for (const Decide& d : decisions) {
        const int* a = d.args;
        EXPECT_EQ(psx_transport_decide(a[0], a[1], a[2], a[3], a[4], a[5], a[6]), d.expected);
    }

    struct Seats {
        const char* name;
        std::vector<int> table;
        int slot_count, offset;
        std::vector<int> seats;
        int answer, error;
        std::vector<int> slots;
    } maps[] = {
        {"offset seats", {}, 3, 1, {0, 1}, 0, 0, {1, 2}},
        {"one seat twice", {}, 3, 1, {0, 0}, -1, 3, {}},
        {"an empty slot", {}, 3, 1, {0}, -1, 4, {}},
        {"a seat past the slots", {}, 3, 1, {2}, -1, 2, {}},
        {"a seat on the host's slot", {}, 3, 0, {0}, -1, 2, {}},
        {"a negative seat", {}, 3, 1, {-1}, -1, 2, {}},
        {"the table", {9, 5, 4}, 3, 0, {4, 5}, 0, 0, {2, 1}},
        {"a seat not in the table", {9, 5, 4}, 3, 0, {9, 5}, -1, 2, {}},
        {"too few slots", {}, 1, 1, {0}, -1, 1, {}},
    };
    for (const Seats& m : maps) {
        SCOPED_TRACE(m.name);
        std::vector<int> slots(m.seats.size(), -9);
        int error = -9;
        EXPECT_EQ(psx_ice_hub_map_seats(m.table.empty() ? nullptr : m.table.data(), m.table.empty() ? 0 : 1,
                                        m.slot_count, m.offset, m.seats.data(), static_cast<int>(m.seats.size()),
                                        slots.data(), &error),
                  m.answer);
        EXPECT_EQ(error, m.error);
        if (m.answer == 0) {
            EXPECT_EQ(slots, m.slots);
        }
    }
    int error = -9;
    EXPECT_EQ(psx_ice_hub_map_seats(nullptr, 1, 3, 0, nullptr, 0, nullptr, &error), -1);
    EXPECT_EQ(error, 1);
    EXPECT_STREQ(psx_ice_hub_map_error_text(4), "a session slot has no connection");
    EXPECT_STREQ(psx_ice_hub_map_error_text(5), "unknown");
}

}  // namespace
