// The command line: options with their values (paths a launcher split at
// blanks are joined again), the positional BIOS argument, the plug-in audit
// and the environment-number reader of the diagnostics.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup.h"
#include "features/mods/packages/plugin_registry.h"
#include "features/netplay/netplay_session.h"
#include "platform/files.h"

bool g_headless = false;
bool g_headless_opengl = false;
bool g_hidden_window = false;
const char* g_active_config_path = nullptr;
PsxNetplayConfig g_startup_netplay;

// Fixed identities of this build; launchers compare them for equality only.
const char* const k_build_identity = "c0a7a11e5b01d1d3e17c0de0f1ce5c0a7a11e5b01d1d3e17c0de0f1ce5c0a7a1";
const char* const k_execution_identity = "e7ec0de5a1ed0b5e7ec0de5a1ed0b5e7ec0de5a1ed0b5e7ec0de5a1ed0b5e7e0";

bool has_argument(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] && std::strcmp(argv[i], option) == 0) return true;
    return false;
}

static bool begins_with_two_hyphens(const char* a) { return a && a[0] == '-' && a[1] == '-'; }

const char* read_option_value(int argc, char** argv, std::vector<std::string>& kept, int& i) {
    std::string candidate = argv[i + 1];
    int last = i + 1;
    bool found = host_entry_exists(candidate);
    std::string best = found ? candidate : std::string();
    for (int j = i + 2; j < argc && !begins_with_two_hyphens(argv[j]); ++j) {
        candidate += ' ';
        candidate += argv[j];
        if (host_entry_exists(candidate)) {
            best = candidate;
            found = true;
            last = j;
        }
    }
    if (!found) {
        best = argv[i + 1];
        last = i + 1;
    }
    i = last;
    kept.push_back(best);
    return kept.back().c_str();
}

std::uint32_t env_u32_or(const char* name, std::uint32_t fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    return static_cast<std::uint32_t>(std::strtoul(v, nullptr, 0));
}

static void copy63(char* dst, const char* src) { std::snprintf(dst, 64, "%.63s", src); }

void parse_command_line(int argc, char** argv, std::vector<std::string>& kept, StartupSettings& s) {
    PsxNetplayConfig& net = g_startup_netplay;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool has_next = i + 1 < argc;
        if (has_next && !std::strcmp(a, "--bios")) {
            s.bios_value = read_option_value(argc, argv, kept, i);
            s.bios_given = true;
        } else if (has_next && !std::strcmp(a, "--game")) {
            s.game_arg = read_option_value(argc, argv, kept, i);
            s.has_game_arg = true;
        } else if (has_next && !std::strcmp(a, "--disc")) {
            s.disc_arg = read_option_value(argc, argv, kept, i);
            s.has_disc_arg = true;
        } else if (has_next && !std::strcmp(a, "--memcard-dir")) {
            s.memcard_dir_arg = read_option_value(argc, argv, kept, i);
            s.has_memcard_dir_arg = true;
        } else if (has_next && !std::strcmp(a, "--debug-port")) {
            const char* v = argv[++i];
            char* end = nullptr;
            const long port = std::strtol(v, &end, 10);
            if (end != v && *end == '\0' && port >= 1 && port <= 65535) {
                s.debug_port = static_cast<int>(port);
                s.has_debug_port_arg = true;
            } else {
                std::fprintf(stderr, "corvane: --debug-port needs a port number 1..65535; the debug server stays off\n");
            }
        } else if (has_next && !std::strcmp(a, "--netplay-query")) {
            ++i;
        } else if (has_next && !std::strcmp(a, "--renderer")) {
            const char* w = argv[++i];
            if (!std::strcmp(w, "software")) s.renderer_request = 0;
            else if (!std::strcmp(w, "opengl")) s.renderer_request = 1;
            else if (!std::strcmp(w, "vulkan")) s.renderer_request = 2;
        } else if (has_next && !std::strcmp(a, "--window-title")) {
            s.window_title_arg = argv[++i];
            s.has_window_title_arg = true;
        } else if (!std::strcmp(a, "--launcher") || !std::strcmp(a, "--no-launcher")) {
        } else if (!std::strcmp(a, "--headless-opengl")) {
            g_headless = true;
            g_headless_opengl = true;
        } else if (!std::strcmp(a, "--headless")) {
            g_headless = true;
        } else if (!std::strcmp(a, "--hidden-window")) {
            g_hidden_window = true;
        } else if (!std::strcmp(a, "--netplay")) {
            net.enabled = 1;
        } else if (has_next && !std::strcmp(a, "--net-slot")) {
            net.slot = std::atoi(argv[++i]);
            net.enabled = 1;
        } else if (has_next && !std::strcmp(a, "--net-input-player")) {
            net.input_player = std::atoi(argv[++i]);
            net.enabled = 1;
        } else if (has_next && !std::strcmp(a, "--net-bind")) {
            copy63(net.bind, argv[++i]);
            net.enabled = 1;
        } else if (has_next && !std::strcmp(a, "--net-peer")) {
            copy63(net.peer, argv[++i]);
            net.enabled = 1;
        } else if (has_next && !std::strcmp(a, "--net-delay")) {
            net.delay = std::atoi(argv[++i]);
            net.enabled = 1;
        } else if (has_next && !std::strcmp(a, "--net-session-id")) {
            net.session_id = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
            net.enabled = 1;
        } else if (a[0] != '-') {
            if (!s.bios_given) {
                kept.push_back(a);
                s.bios_value = kept.back();
                s.bios_given = true;
            } else {
                std::fprintf(stderr, "corvane: ignoring unexpected positional argument after BIOS selection: %s\n", a);
            }
        }
    }
    const char* h = std::getenv("PSX_HEADLESS");
    if (h && *h && h[0] != '0') g_headless = true;
    s.netplay = net.enabled != 0;
}

int run_plugin_audit(int argc, char** argv) {
    // Reads every manifest.toml under the folders that follow the option and
    // lists the registered plug-ins that no manifest declares (they can never run).
    int first = -1;
    for (int i = 1; i < argc; ++i)
        if (!std::strcmp(argv[i], "--audit-mod-plugins")) {
            first = i;
            break;
        }
    std::vector<std::filesystem::path> folders;
    for (int j = first + 1; j < argc && !begins_with_two_hyphens(argv[j]); ++j) folders.emplace_back(argv[j]);
    const CorvaneV4::ModPluginAudit audit = CorvaneV4::mod_audit_registered_plugins(folders);
    std::printf("mod plugin audit: %llu manifest(s), %zu declared id(s), %zu registered id(s)\n",
                static_cast<unsigned long long>(audit.manifests), audit.declared.size(),
                CorvaneV4::mod_registered_plugin_ids().size());
    for (const std::string& e : audit.errors) std::printf("  manifest error: %s\n", e.c_str());
    for (const std::string& id : audit.undeclared) std::printf("  undeclared plug-in: %s\n", id.c_str());
    const bool pass = !folders.empty() && audit.errors.empty() && audit.undeclared.empty();
    std::printf("mod plugin audit: %s\n", pass ? "PASS" : "FAIL");
    std::fflush(stdout);
    return pass ? 0 : 1;
}
