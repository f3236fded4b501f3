// Device start-up (the devices themselves were reset with the execution
// core): the field-of-view scale handed to the GTE, the pad ports
// configured from the player settings, the disc mounted and
// identified (its region picks the power-on video standard), the game's
// executable text registered for the code-integrity check, the disc speed
// and the memory cards.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "app/startup.h"
#include "config/game_options.h"
#include "diagnostics/fatal.h"
#include "features/mods/mod_runtime.h"
#include "frontend/mod_setters.h"
#include "platform/files.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/disc_identity.h"
#include "runtime/cdrom/disc_path.h"
#include "runtime/cdrom/iso_reader.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/cycles.h"
#include "runtime/core/gte.h"
#include "runtime/core/memory.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/memcard.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/video_timing.h"
#include "runtime/gpu/gpu.h"

namespace {
constexpr u32 k_exe_header_bytes = 2048;
constexpr std::size_t k_device_name_chars = 40;
constexpr double k_pal_period_ms = 20.0;
constexpr double k_ntsc_period_ms = 1000.0 / 59.94;

bool s_exit_hooks_registered = false;
std::vector<u8> s_text_image;  // the game's executable text, registered for the code-integrity check
u32 s_video_generation_seen = 0xFFFFFFFFu;
double s_guest_frame_period_ms = k_ntsc_period_ms;

struct PlayerDevice {
    int kind;  // 0 none, 1 keyboard, 2 gamepad
    char wanted[k_device_name_chars];
};

std::string trim(const std::string& t) {
    std::size_t a = t.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    std::size_t b = t.find_last_not_of(" \t\r\n");
    return t.substr(a, b - a + 1);
}

PlayerDevice player_device(const std::string& text) {
    PlayerDevice d{};
    const std::string t = trim(text);
    std::string l = t;
    for (char& c : l)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (l.empty() || l == "none") d.kind = 0;
    else if (l == "keyboard") d.kind = 1;
    else if (l == "auto" || l == "gamepad" || l == "controller") d.kind = 2;
    else {
        d.kind = 2;
        std::snprintf(d.wanted, sizeof d.wanted, "%s", t.c_str());
    }
    return d;
}

void flush_cards_at_exit() {
    if (psx_fatal_halt_in_progress()) return;
    memcard_flush_all();
}
void save_game_options_at_exit() {
    if (psx_fatal_halt_in_progress()) return;
    game_options_save_now();
}

void register_text_image(u32 load_address, std::vector<u8>& bytes, const char* where, const std::string& name) {
    const u32 len = static_cast<u32>(bytes.size() - k_exe_header_bytes);
    // The runtime reads the buffer for the rest of the run.
    s_text_image.assign(bytes.begin() + k_exe_header_bytes, bytes.end());
    dirty_ram_register_text_image(load_address & 0x1FFFFFFFu, s_text_image.data(), len);
    if (name.empty())
        std::printf("corvane: text image guard armed (0x%08X..0x%08X, %s)\n", load_address, load_address + len, where);
    else
        std::printf("corvane: text image guard armed (0x%08X..0x%08X, %s %s)\n", load_address, load_address + len, where,
                    name.c_str());
}

std::string boot_name_from_system_cnf(PS1::ISOReader& iso) {
    std::vector<u8> cnf(2048);
    uint64_t got = iso.ReadFile("SYSTEM.CNF", cnf.data(), 2047);
    std::string text(reinterpret_cast<const char*>(cnf.data()), static_cast<std::size_t>(got));
    std::string low = text;
    for (char& c : low)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::size_t at = low.find("cdrom:");
    if (at == std::string::npos) return {};
    std::size_t i = at + 6;
    while (i < text.size() && (text[i] == '\\' || text[i] == '/')) ++i;
    std::string path;
    while (i < text.size() && path.size() <= 64) {
        char c = text[i++];
        if (c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ';') break;
        path += c;
    }
    std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

void arm_text_image_guard(const std::string& exe_path, u32 load_address, const std::string& disc_path) {
    // No executable is larger than the header and the largest guest RAM.
    constexpr std::size_t k_max_image = k_exe_header_bytes + PSX_RAM_ALLOC;
    if (!exe_path.empty()) {
        const int fd = host_open_regular_file(exe_path);
        if (fd >= 0) {
            struct stat st;
            if (::fstat(fd, &st) == 0 && st.st_size > static_cast<off_t>(k_exe_header_bytes) &&
                static_cast<std::uintmax_t>(st.st_size) <= k_max_image) {
                std::vector<u8> bytes(static_cast<std::size_t>(st.st_size));
                std::size_t got = 0;
                while (got < bytes.size()) {
                    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
                    if (n < 0 && errno == EINTR) continue;
                    if (n <= 0) break;
                    got += static_cast<std::size_t>(n);
                }
                bytes.resize(got);
                if (bytes.size() > k_exe_header_bytes) {
                    ::close(fd);
                    register_text_image(load_address, bytes, "local EXE", "");
                    return;
                }
            }
            ::close(fd);
        }
    }
    if (!disc_path.empty()) {
        auto iso = std::make_unique<PS1::ISOReader>();
        if (iso->Open(disc_path)) {
            std::size_t slash = exe_path.find_last_of("\\/");
            std::string name = slash == std::string::npos ? exe_path : exe_path.substr(slash + 1);
            PS1::ISOFileEntry entry;
            if (name.empty() || !iso->FindFile(name, &entry)) {
                name = boot_name_from_system_cnf(*iso);
                if (name.empty() || !iso->FindFile(name, &entry)) name.clear();
            }
            // The directory's size is the disc's word: bounded by what an
            // executable can be and by the bytes the image file holds.
            constexpr std::uint64_t k_sector_data = 2048;
            const std::uint32_t sectors = iso->GetSectorCount();
            const std::uint64_t room =
                entry.extent_lba < sectors ? (static_cast<std::uint64_t>(sectors) - entry.extent_lba) * k_sector_data : 0;
            const bool fits = entry.size <= k_max_image && entry.size <= room;
            if (!name.empty() && entry.size > k_exe_header_bytes && fits) {
                std::vector<u8> bytes(entry.size);
                uint64_t got = iso->ReadFile(name, bytes.data(), entry.size);
                if (got > k_exe_header_bytes && got <= entry.size) {
                    bytes.resize(static_cast<std::size_t>(got));
                    register_text_image(load_address, bytes, "disc", name);
                    return;
                }
            }
        }
    }
    std::printf("corvane: WARNING: text image guard NOT armed (no local EXE, no disc boot EXE) \xE2\x80\x94 native text "
                "dispatch will be conservative\n");
}

void register_exit_work() {
    if (s_exit_hooks_registered) return;
    s_exit_hooks_registered = true;
    std::atexit(flush_cards_at_exit);
    std::atexit(save_game_options_at_exit);
}

void sync_guest_cadence_to_video_standard() {
    const u32 g = psx_video_timing_generation();
    if (g == s_video_generation_seen) return;
    s_video_generation_seen = g;
    const bool pal = psx_video_timing_is_pal() != 0;
    const double period = pal ? k_pal_period_ms : k_ntsc_period_ms;
    if (period == s_guest_frame_period_ms && g != 0) return;
    s_guest_frame_period_ms = period;
    std::printf("corvane: guest video standard %s: pacing %.2f Hz\n", pal ? "PAL" : "NTSC", 1000.0 / period);
}

int start_devices(const CorvaneV4::GameConfig* game, StartupSettings& s, const std::string& mount_path) {
    // The devices were reset with the execution core (psx_exec_core_reset).
    psx_event_step_conservative_env_init();
    gte_set_fov_factor(s.fov_scale);

    const PlayerDevice p1 = player_device(s.p1_device);
    const PlayerDevice p2 = player_device(s.p2_device);
    const PlayerDevice* players[2] = {&p1, &p2};
    const int modes[2] = {s.p1_mode, s.p2_mode};
    for (int port = 0; port < 2; ++port) {
        sio_set_pad_connected(port, players[port]->kind != 0);
        sio_set_pad_analog(port, modes[port] == 1, 128, 128, 128, 128);
        sio_set_pad_config_capable(port, modes[port] != 2);
    }
    std::printf("corvane: pad ports: legacy_pad_config=%d multitap_analog=%d\n", sio_get_legacy_cfg(),
                sio_get_multitap_analog());

    cdrom_init(mount_path.empty() ? nullptr : mount_path.c_str());
    if (!mount_path.empty() && !cdrom_has_disc()) {
        std::string text =
            "The disc image was found and verified, but the CD-ROM drive could not mount it, so the game would boot "
            "with an empty drive.\n\nSelected:\n" +
            mount_path;
        CorvaneV4::DiscPathResolution r = CorvaneV4::resolve_disc_path(mount_path);
        if (!r.mount_path.empty() && r.mount_path != mount_path) text += "\nMounted as:\n" + r.mount_path.string();
        if (!r.note.empty()) text += "\n\n" + r.note;
        text += "\n\nIf this is a .cue, check that every FILE line it names exists next to it; selecting the .bin "
                "directly also works.";
        launcher_warning("Disc Could Not Be Mounted", text);
        return 1;
    }
    if (game && game->discs.size() >= 2) {
        std::vector<std::string> paths;
        for (const auto& d : game->discs) paths.push_back(normalize_disc_path_for_launch(d).string());
        std::vector<const char*> ptrs;
        for (const auto& p : paths) ptrs.push_back(p.c_str());
        int idx = roster_index_for_disc(game->discs, mount_path);
        cdrom_disc_roster_set(ptrs.data(), static_cast<int>(ptrs.size()), idx >= 0 ? idx + 1 : s.disc_number);
    }
    if (game) {
        for (const auto& route : game->runtime.warm_cd_routes) {
            cdrom_register_warm_route(static_cast<int>(route.arm_lba), route.lbas.data(),
                                      static_cast<int>(route.lbas.size()), static_cast<int>(route.instant_max_per_frame));
            std::printf("corvane: warm CD route armed at LBA %d (%zu entries, %d sectors/frame)\n",
                        static_cast<int>(route.arm_lba), route.lbas.size(), static_cast<int>(route.instant_max_per_frame));
        }
    }
    bool pal = false;
    if (!mount_path.empty()) {
        CorvaneV4::DiscIdentity id = CorvaneV4::identify_disc(mount_path, s.game_id, game ? game->disc_crc : 0,
                                                              game && game->has_disc_crc, false, nullptr);
        pal = id.region == "PAL";
        if (!id.region.empty()) std::printf("corvane: disc region %s (serial %s)\n", id.region.c_str(), id.serial.c_str());
    }
    gpu_set_power_on_video_mode(pal ? 1 : 0);
    sync_guest_cadence_to_video_standard();
    if (game) arm_text_image_guard(game->exe.string(), game->load_address, mount_path);
    mod_runtime_enable_disc_patches();

    int divisor = 1;
    std::string speed = game && game->runtime.has_disc_speed ? game->runtime.disc_speed : "";
    if (speed == "instant") divisor = 0;
    else if (speed == "4x") divisor = 4;
    else if (speed == "2x") divisor = 2;
    // A disc speed that a mod's plug-in requested replaces the game's.
    if (g_mod_disc_speed_divisor >= 0) divisor = g_mod_disc_speed_divisor;
    cdrom_set_game_speed(divisor);
    const int budget = game && game->runtime.has_instant_max_per_frame ? static_cast<int>(game->runtime.instant_max_per_frame) : 0;
    if (g_mod_disc_instant_rate > 0) cdrom_set_instant_rate(g_mod_disc_instant_rate);
    else if (budget > 0) cdrom_set_instant_rate(budget);
    if (divisor != 1)
        std::printf("corvane: disc speed divisor=%d (applied post-BIOS, instant budget %d/frame)\n", divisor,
                    cdrom_get_instant_rate());

    MemcardSlotConfig cards{};
    for (int i = 0; i < 2; ++i) {
        cards.path[i] = s.card_path[i].empty() ? nullptr : s.card_path[i].c_str();
        cards.inserted[i] = s.card_enabled[i];
    }
    memcard_init_slots(s.memcard_dir.c_str(), &cards);
    register_exit_work();
    std::fflush(stdout);
    return 0;
}
