// The netplay helpers that need no session engine: one BIOS for all players
// and its texts, the user texts of exit reasons and start failures, bind
// error kinds, the final boot mismatch test, the transport decision and the
// mapping of ICE connections to session slots.
#include <cstdio>
#include <cstring>
#include <string>

#include "features/netplay/netplay_interface.h"
#include "runtime/bios/bios_module.h"

namespace {

constexpr int kVerdictVidaVivo = 0;
constexpr int kVerdictDump = 1;
constexpr int kVerdictRefused = 2;
constexpr std::size_t kCrcDigits = 8;
constexpr std::size_t kMaxHostChars = 63;
constexpr std::size_t kMaxSystemText = 80;
constexpr std::size_t kMaxDetail = 111;
constexpr std::size_t kMaxImageName = 31;
constexpr int kMinSlots = 2, kMaxSlots = 32, kMaxConnections = 8;
constexpr int kSeatErrorArguments = 1, kSeatErrorNoSlot = 2, kSeatErrorTwice = 3, kSeatErrorUnfilled = 4;

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool printable_ascii(const char* text) {
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p < 0x20 || *p > 0x7E) return false;
    return true;
}

}  // namespace

PsxNetplayBiosSettlement netplay_bios_settle(const PsxNetplayBiosPlayer* players, int count) {
    PsxNetplayBiosSettlement out{kVerdictVidaVivo, 0, -1, -1};
    if (!players || count <= 0) return out;
    int reference = -1;
    bool agree = true, all_vidavivo = true, wants_vidavivo = false, wants_dump = false;
    for (int i = 0; i < count; ++i) {
        const PsxNetplayBiosPlayer& p = players[i];
        if (p.present) {
            if (p.prefers_dump && p.dump_usable && !p.prefers_vidavivo) wants_dump = true;
            if (!p.has_vidavivo) all_vidavivo = false;
            if (p.prefers_vidavivo) wants_vidavivo = true;
        }
        const bool brings_dump = p.present && p.dump_usable && p.dump_crc != 0;
        if (!brings_dump) {
            if (agree) out.first_player = i;
            agree = false;
        } else if (reference < 0) {
            reference = i;
        } else if (p.dump_crc != players[reference].dump_crc && agree) {
            out.first_player = reference;
            out.second_player = i;
            agree = false;
        }
    }
    if (agree) {
        if (wants_dump || !wants_vidavivo || !all_vidavivo) {
            out.verdict = kVerdictDump;
            out.crc = players[reference].dump_crc;
        }
        out.first_player = out.second_player = -1;
    } else if (!all_vidavivo) {
        out.verdict = kVerdictRefused;
    } else {
        out.first_player = out.second_player = -1;
    }
    return out;
}

const char* netplay_bios_token(int index) {
    if (index == 0) return "vidavivo";
    if (index == 1) return "scph1001";
    return "";
}

void netplay_bios_format_crc(std::uint32_t crc, char* text, std::size_t size) {
    if (!text || !size) return;
    if (crc == 0)
        text[0] = '\0';
    else
        std::snprintf(text, size, "%08x", crc);
}

std::uint32_t netplay_bios_parse_crc(const char* text) {
    if (!text) return 0;
    while (*text == ' ' || *text == '\t') ++text;
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < kCrcDigits; ++i) {
        const int v = hex_value(text[i]);
        if (v < 0) return 0;
        crc = crc << 4 | static_cast<std::uint32_t>(v);
    }
    for (const char* p = text + kCrcDigits; *p; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') return 0;
    return crc;
}

void netplay_bios_describe_crc(std::uint32_t crc, char* text, std::size_t size) {
    if (!text || !size) return;
    for (const PsxKnownBiosImage& image : psx_known_bios_images)
        if (image.crc32 == crc) {
            std::snprintf(text, size, "%s", image.model);
            return;
        }
    std::snprintf(text, size, "BIOS %08x", crc);
}

void netplay_bios_describe_refusal(const PsxNetplayBiosSettlement* settlement, const PsxNetplayBiosPlayer* players,
                                   int count, char* text, std::size_t size) {
    if (!text || !size) return;
    text[0] = '\0';
    if (!settlement || settlement->verdict != kVerdictRefused) return;
    const int a = settlement->first_player, b = settlement->second_player;
    if (players && a >= 0 && a < count && b >= 0 && b < count) {
        char first[kMaxImageName + 1], second[kMaxImageName + 1];
        netplay_bios_describe_crc(players[a].dump_crc, first, sizeof first);
        netplay_bios_describe_crc(players[b].dump_crc, second, sizeof second);
        std::snprintf(text, size,
                      "Players use different BIOS images (%s and %s), and not everyone has VidaVIVO. Use the same BIOS "
                      "dump.",
                      first, second);
        return;
    }
    std::snprintf(text, size,
                  "A player has no usable BIOS dump for this game (or an older build), and not everyone has VidaVIVO.");
}

const char* netplay_exit_reason_text(const char* key) {
    static constexpr struct {
        const char* key;
        const char* text;
    } kReasons[] = {
        {"netplay_boot_mismatch",
         "The match ended: the players' consoles started differently (different BIOS image or boot settings)."},
        {"netplay_peer_disconnect", "The match ended: the other player left or stopped responding."},
        {"netplay_load_failed", "The match ended: a player could not load the shared save state."},
        {"netplay_load_stall", "The match ended: loading the shared save state timed out."},
        {"netplay_link_stall", "The match ended: could not connect to the other player in time."},
        {"netplay_admit_stall", "The match ended: the players' games stopped running in step."},
    };
    if (!key) return nullptr;
    for (const auto& r : kReasons)
        if (!std::strcmp(r.key, key)) return r.text;
    return nullptr;
}

int bind_error_kind(int e) {
    if (e == 48 || e == 98 || e == 10048) return 1;
    if (e == 13 || e == 10013) return 2;
    if (e == 49 || e == 99 || e == 10049) return 3;
    return 0;
}

void netplay_start_failure_text(int code, int library, const char* bind, const char* peer, int stage, int e,
                                const char* sys_text, char* text, std::size_t size) {
    if (!text || !size) return;
    text[0] = '\0';
    const std::string listen = bind ? bind : "";
    std::string host, port;
    if (const std::size_t colon = listen.rfind(':'); colon != std::string::npos && colon <= kMaxHostChars) {
        port = listen.substr(colon + 1);
        host = colon ? listen.substr(0, colon) : "0.0.0.0";
    }
    char detail[kMaxDetail + 1];
    if (sys_text && *sys_text && std::strlen(sys_text) <= kMaxSystemText && printable_ascii(sys_text))
        std::snprintf(detail, sizeof detail, "(system error %d: %s)", e, sys_text);
    else
        std::snprintf(detail, sizeof detail, "(system error %d)", e);
    if (!library) {
        std::snprintf(text, size, "This build has no netplay: it was built without the netplay library.");
        return;
    }
    if (code == -4) {
        std::snprintf(text, size, "Netplay could not start the online connection.");
        return;
    }
    if (code != -3) {
        std::snprintf(text, size, "Netplay could not start (code %d).", code);
        return;
    }
    const char* h = host.c_str();
    const char* p = port.c_str();
    switch (stage) {
    case 1:
        if (e == 13 || e == 10013)
            std::snprintf(text, size,
                          "Netplay could not open UDP port %.5s on %.15s (system error %d). The operating system does "
                          "not allow this port. Choose another port and start again.",
                          p, h, e);
        else if (e == 48 || e == 98 || e == 10048)
            std::snprintf(text, size,
                          "Netplay could not open UDP port %.5s on %.15s (system error %d). Another program or the "
                          "operating system holds that port. Choose another port and start again.",
                          p, h, e);
        else if (bind_error_kind(e) == 3)
            std::snprintf(text, size,
                          "Netplay could not listen on %.15s (system error %d). That address is not one of this "
                          "computer's addresses. Check the listen address and start again.",
                          h, e);
        else
            std::snprintf(text, size, "Netplay could not open UDP port %.5s on %.15s %s.", p, h, detail);
        break;
    case 2:
        std::snprintf(text, size, "Netplay could not start: \"%.60s\" is not an address and a port to listen on.",
                      listen.c_str());
        break;
    case 3:
        std::snprintf(text, size, "Netplay could not open a network socket %s.", detail);
        break;
    case 4:
        std::snprintf(text, size, "Netplay could not start: the other player's address \"%.60s\" could not be used.",
                      peer ? peer : "");
        break;
    default:
        std::snprintf(text, size, "Netplay could not start its connection on %.60s.", listen.c_str());
        break;
    }
}

bool netplay_boot_mismatch_final(std::uint32_t start_ms, std::uint32_t now_ms, std::uint32_t hold_ms) {
    return start_ms != 0 && static_cast<std::uint32_t>(now_ms - start_ms) >= hold_ms;
}

int psx_transport_decide(int kind, int a2, int a3, int a4, int a5, int a6, int a7) {
    constexpr int kLan = 2;
    if (a2) return kind != kLan && a7 ? 2 : -1;
    if (a3 || kind == kLan) return 0;
    if (a4 || a5) return a6 ? 0 : -1;
    return kind == 1 && a7 ? 1 : 0;
}

int psx_ice_hub_map_seats(const int* slot_seats, int use_table, int slot_count, int offset, const int* conn_seats,
                          int conn_count, int* conn_slots, int* error) {
    if (error) *error = 0;
    auto fail = [error](int code) {
        if (error) *error = code;
        return -1;
    };
    if (slot_count < kMinSlots || slot_count > kMaxSlots || conn_count <= 0 || conn_count > kMaxConnections ||
        !conn_seats || !conn_slots || (use_table && !slot_seats))
        return fail(kSeatErrorArguments);
    bool taken[kMaxSlots] = {};
    for (int i = 0; i < conn_count; ++i) {
        const int seat = conn_seats[i];
        if (seat < 0) return fail(kSeatErrorNoSlot);
        for (int j = 0; j < i; ++j)
            if (conn_seats[j] == seat) return fail(kSeatErrorTwice);
        long long slot = -1;
        if (use_table) {
            for (int j = 1; j < slot_count && slot < 0; ++j)
                if (slot_seats[j] == seat) slot = j;
            if (slot < 0) return fail(kSeatErrorNoSlot);
        } else {
            slot = static_cast<long long>(seat) + (offset ? 1 : 0);
            if (slot == 0 || slot >= slot_count) return fail(kSeatErrorNoSlot);
        }
        if (taken[slot]) return fail(kSeatErrorTwice);
        conn_slots[i] = static_cast<int>(slot);
        taken[slot] = true;
    }
    for (int j = 1; j < slot_count; ++j)
        if (!taken[j]) return fail(kSeatErrorUnfilled);
    return 0;
}

const char* psx_ice_hub_map_error_text(unsigned code) {
    switch (code) {
    case 0: return "ok";
    case 1: return "bad arguments";
    case 2: return "a connected seat holds no session slot";
    case 3: return "two connections for one seat";
    case 4: return "a session slot has no connection";
    default: return "unknown";
    }
}
