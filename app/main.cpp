// The program's main routine: the launcher's capability queries, the port
// settings, the command line, the configuration, the disc and BIOS choice,
// the devices and the host side, then the guest scheduler; when it returns,
// the exit trace and the orderly shutdown. The phases run strictly in this
// order; any start-up failure ends the run with status 1.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/launch_timing.h"
#include "app/overlay_cache.h"
#include "app/port_ini.h"
#include "app/startup.h"
#include "config/host_paths.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/fatal.h"
#include "diagnostics/freeze_watchdog.h"
#include "diagnostics/trace_rings.h"
#include "features/mods/mod_plugin_api.h"
#include "features/mods/mod_runtime.h"
#include "features/netplay/netplay_session.h"
#include "features/savestate/savestate.h"
#include "features/textures/text_xlate.h"
#include "frontend/host_frontend.h"
#include "runtime/bios/bios_backend.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/bios_hle.h"
#include "runtime/core/cpu_state.h"
#include "runtime/core/exec_core.h"
#include "runtime/devices/audio_trace.h"
#include "runtime/devices/spu_shadow.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler.h"
#include "runtime/devices/interrupts.h"

extern PsxNetplayConfig g_startup_netplay;

namespace {
constexpr u32 k_boot_status = 0x00400000u;  // boot exception vectors (BEV)
char s_stdout_buf[512];
char s_stderr_buf[512];

bool env_switch(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && v[0] != '0';
}

// Phase 29: which tiers of the BIOS high-level emulation run.
void plan_bios_hle(const StartupSettings& s) {
    PsxBiosHleRequest in{};
    in.call_hle_requested = s.bios_hle;
    if (const char* v = std::getenv("PSX_BIOS_HLE")) in.call_hle_requested = *v && v[0] != '0';
    in.keep_intro = s.bios_hle_keep_intro;
    if (const char* v = std::getenv("PSX_BIOS_HLE_KEEP_INTRO")) in.keep_intro = *v && v[0] != '0';
    in.boot_skip_requested = s.fast_boot;
    in.image_has_handler_return = psx_bios_image.deliver_event_ret != 0;
    in.image_has_shell_entry = psx_bios_image.shell_entry_phys != 0;
    in.game_entry_known = s.entry_pc != 0;
    PsxBiosHlePlan plan{};
    psx_bios_hle_plan(&plan, &in);
    const char* id = psx_bios_image.image_id ? psx_bios_image.image_id : "?";
    if (plan.call_hle_unavailable)
        std::printf("corvane: bios_hle kernel-call tier unavailable on %s (no DeliverEvent anchor); kernel calls stay "
                    "LLE\n",
                    id);
    if (plan.boot_skip_unavailable)
        std::printf("corvane: BIOS boot-skip unavailable on %s (no shell entry anchor); playing the real intro\n", id);
    psx_bios_hle_configure(plan.call_hle, plan.boot_skip);
    std::printf("corvane: bios_backend=%s  bios_boot=%s  image=%s\n", psx_bios_hle_backend_name(),
                psx_bios_hle_boot_skip_enabled() ? "HLE (shell skipped)" : "LLE (real intro)", id);
}

// Phase 31: "config.ini" beside the program, else in the working folder.
void load_hotkeys(const char* argv0) {
    const std::filesystem::path beside = exe_dir_from_argv(argv0) / "config.ini";
    std::error_code ec;
    if (std::filesystem::is_regular_file(beside, ec)) host_keymap_load(beside.string().c_str());
    else if (std::filesystem::is_regular_file("config.ini", ec)) host_keymap_load("config.ini");
    else host_keymap_load(nullptr);
}

// Phase 32, only when the game's entry is known.
void configure_save_states(const StartupSettings& s, CPUState* cpu) {
    if (s.entry_pc == 0) return;
    const bool builtin = psx_bios_image.bundled != 0;
    savestate_set_disc_scope(s.roster.size() >= 2 ? s.disc_number : 0);
    const PsxBiosBackend* bundled = psx_bios_bundled();
    const u32 wordsum = bundled && bundled->image ? bundled->image->image_wordsum : 0;
    const u32 checksum = memory_get_bios_checksum();
    savestate_configure(s.memcard_dir.c_str(), checksum, s.entry_pc, builtin ? "vidavivo" : "scph1001", wordsum);
    psx_rewind_set_enabled(s.rewind_enabled);
    psx_rewind_set_depth(s.rewind_depth);
    psx_rewind_set_interval(s.rewind_interval);
    psx_rewind_configure(checksum, s.entry_pc);
    psx_selfcheck_init(cpu, checksum, s.entry_pc);
    const char* slot_text = std::getenv("PSX_LOAD_SLOT");
    if (!slot_text) return;
    const int slot = std::atoi(slot_text);
    if (static_cast<unsigned>(slot) > 11u) return;
    if (psx_netplay_active()) {
        std::printf("corvane: PSX_LOAD_SLOT=%d ignored (use the save-state menu after netplay starts)\n", slot);
    } else if (savestate_request_load(slot)) {
        std::printf("corvane: PSX_LOAD_SLOT=%d staged\n", slot);
    }
}

void arm_diagnostic_traces() {
    if (env_switch("PSX_PARITY_TRACE")) {
        const u32 tcb = env_u32_or("PSX_PARITY_TCB", 0xA000E35Cu);
        const u32 trigger = env_u32_or("PSX_PARITY_TRIGGER", 0x800CD3F8u);
        u32 watch[6] = {0x801FEB78u, 0x8006D9ACu, 0x800CD3F8u, 0x800CD3FCu, 0x800CD404u, 0x800200F4u};
        int count = 6;
        const char* list = std::getenv("PSX_PARITY_WATCH");
        if (list && *list) {
            count = 0;
            std::string text = list;
            std::size_t start = 0;
            while (start <= text.size() && count < 6) {
                std::size_t comma = text.find(',', start);
                std::string item = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
                if (!item.empty()) {
                    char* end = nullptr;
                    const unsigned long v = std::strtoul(item.c_str(), &end, 0);
                    if (end != item.c_str()) watch[count++] = static_cast<u32>(v);
                }
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
        parity_trace_config(tcb, trigger, 136, 0, watch, count);
        parity_trace_arm(1);
        std::printf("corvane: parity trace ARMED tcb=0x%08X trigger=0x%08X (%d watch)\n", tcb, trigger, count);
        std::fflush(stdout);
    }
    if (env_switch("PSX_PARITY_TRACE") || env_switch("PSX_DEVTRACE")) {
        device_trace_arm(1);
        std::printf("corvane: device-event trace ARMED\n");
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Both streams are line-buffered from the start (a stream's buffering may
    // only be chosen before its first use); the markers are flushed anyway.
    std::setvbuf(stdout, s_stdout_buf, _IOLBF, sizeof s_stdout_buf);
    std::setvbuf(stderr, s_stderr_buf, _IOLBF, sizeof s_stderr_buf);

    // Queries.
    if (has_argument(argc, argv, "--tessary-runtime-info")) {
        std::printf("PS1_TESSARY_BUILD:%s\n", k_build_identity);
        return 0;
    }
    std::printf("PS1_TESSARY_BUILD:%s\nPS1_PGXP_HOOKS:1\n", k_build_identity);
    std::fflush(stdout);
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    tessary_port.load(exe_dir_from_argv(argv0) / "tessary-port.ini");
    tessary_port_environment();
    std::printf("PS1_NATIVE_SETTINGS:1\n");
    if (has_argument(argc, argv, "--tessary-settings-info")) {
        for (const auto& [k, v] : tessary_port.values()) std::printf("%s=%s\n", k.c_str(), v.c_str());
        const char* fill = std::getenv("PS1_TESSARY_FILL_SCREEN");
        std::printf("effective_fill=%s\n", fill ? fill : "");
        return 0;
    }
    std::fflush(stdout);
    std::fprintf(stderr, "corvane: main() entered\n");
    std::fprintf(stderr, "corvane: execution=%s identity=%s\n", "ENHANCED", k_execution_identity);
    std::fflush(stderr);
    if (has_argument(argc, argv, "--audit-mod-plugins")) return run_plugin_audit(argc, argv);
    if (const int status = run_mod_package_command(argc, argv, argv0); status >= 0) return status;

    // Process set-up: the crash, abort and exit handlers come first.
    psx_crash_trace_install_handlers();
    psx_netplay_config_defaults(&g_startup_netplay);
    psx_netplay_apply_env(&g_startup_netplay);
    std::vector<std::string> kept;
    kept.reserve(static_cast<std::size_t>(argc) + 1);
    StartupSettings s;
    parse_command_line(argc, argv, kept, s);

    std::string config_path;
    if (s.has_game_arg) {
        if (CorvaneV4::host_path_is_absolute(s.game_arg)) {
            config_path = s.game_arg;
        } else {
            std::filesystem::path r = resolve_existing_runtime_path(s.game_arg.c_str(), argv0);
            config_path = r.empty() ? s.game_arg : r.string();
        }
    } else {
        config_path = resolve_default_game_config(argv0).string();
    }
    g_active_config_path = config_path.empty() ? nullptr : config_path.c_str();

    // Configuration.
    static CorvaneV4::GameConfig game;
    const bool have_game = g_active_config_path != nullptr;
    if (have_game && apply_game_config(g_active_config_path, game, s)) return 1;
    if (have_game) drop_foreign_commands(argv0, game);
    if (apply_user_settings(argv0, s)) return 1;
    if (have_game) arm_game_options(game, s);
    if (start_mods_and_overlays(argv0, have_game ? &game : nullptr, s)) return 1;

    // Disc, BIOS, devices, host.
    if (choose_disc(argv0, s)) return 1;
    {
        CorvaneV4::HostLaunchTimingScope commit(kLaunchStageRuntimeCommit);
        std::string error;
        if (!commit_mods_for_launch(have_game ? &game : nullptr, s, &error)) {
            if (s.netplay)
                std::fprintf(stderr, "corvane: %s\n", error.c_str());
            else
                std::fprintf(stderr, "corvane: cannot launch with selected mods: %s\n", error.c_str());
            return 1;
        }
        commit.record().ok = 1;
    }
    psx_mod_internal_resolution_reset();
    mod_runtime_activate_plugins();
    text_xlate_set_language(s.language.c_str());
    if (choose_bios(argv0, s)) return 1;
    // The execution core and every device, once the memory map exists.
    static CPUState cpu;
    audio_trace_init();
    spu_shadow_set_enabled(s.spu_hq ? 1 : 0);
    if (spu_shadow_enabled()) std::printf("corvane: SPU float-shadow enabled (verified-enhancement)\n");
    psx_exec_core_reset(&cpu);
    debug_server_set_cpu(&cpu);
    if (choose_renderer(s)) return 1;
    const std::string mount_path = session_disc_path(s.chosen_disc);
    if (start_devices(have_game ? &game : nullptr, s, mount_path)) return 1;
    freeze_heartbeat_start("psx-runtime");
    if (s.debug_port > 0) debug_server_init(s.debug_port);
    if (start_host(s)) return 1;
    start_hd_textures();

    // Guest start.
    if (run_netplay_launch(have_game ? &game : nullptr, s)) return 1;
    plan_bios_hle(s);
    cpu.pc = PSX_RESET_VECTOR;
    cpu.cop0[PSX_COP0_SR] = k_boot_status;
    load_hotkeys(argv0);
    configure_save_states(s, &cpu);
    memory_set_sr_ptr(&cpu.cop0[PSX_COP0_SR]);
    psx_irq_set_cause_ptr(&cpu.cop0[PSX_COP0_CAUSE]);
    std::printf("corvane runtime: executing from PC=0x%08X\n", cpu.pc);
    std::printf("corvane: thread scheduler = %s (PSX_HLE_SCHEDULER)\n",
                psx_hle_scheduler_enabled() ? "HLE (deterministic TCB)" : "LLE (host fibers)");
    std::fflush(stdout);
    arm_diagnostic_traces();
    psx_scheduler_run(&cpu);
    const int status = finish_run(&cpu);
    debug_server_shutdown();
    return status;
}
