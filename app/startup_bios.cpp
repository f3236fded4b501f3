// BIOS choice: a BIOS runs only through the backend compiled from that exact
// image, so a file is accepted only when its size and CRC-32 match a
// registered backend, or when it is a known retail image a BIOS module can
// be built from. Then the boot is prepared and guest memory loaded.
#include <cstdio>
#include <cstring>
#include <system_error>

#include "app/startup.h"
#include "config/bios_config.h"
#include "config/host_paths.h"
#include "diagnostics/diag_services.h"
#include "features/netplay/netplay_session.h"
#include "features/overlays/overlay_loader.h"
#include "runtime/bios/bios_dispatch.h"
#include "platform/files.h"
#include "runtime/bios/bios_backend.h"
#include "runtime/bios/bios_module.h"
#include "runtime/cdrom/digest.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* k_bundled_bios_rel = "bios/vidavivo.bin";
constexpr const char* k_expected_bios_label = "SCPH1001.BIN";
std::string s_bios_exe_dir;
// Boots prepared by this process; a boot numbered above 0 is a rematch.
unsigned s_emu_session = 0;

std::string lower(std::string t) {
    for (char& c : t)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return t;
}

// An exact-name miss is retried case-insensitively in the same folder.
fs::path existing_any_case(const fs::path& p) {
    if (host_entry_exists(p)) return p;
    std::error_code ec;
    fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
    fs::path parent_hit = existing_any_case(folder);
    if (!host_entry_exists(parent_hit)) return {};
    const std::string want = lower(p.filename().string());
    for (fs::directory_iterator it(parent_hit, ec), end; !ec && it != end; it.increment(ec))
        if (lower(it->path().filename().string()) == want) return it->path();
    return {};
}

bool module_route_available() {
    return !s_bios_exe_dir.empty() && psx_bios_module_supported(s_bios_exe_dir.c_str());
}
}  // namespace


static fs::path absolute_or_same(const fs::path& p) {
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? p : a;
}

fs::path resolve_bios_path(const std::string& value, const char* argv0) {
    if (value.empty()) return {};
    fs::path v(value);
    if (host_entry_exists(v)) return absolute_or_same(v);
    fs::path r = CorvaneV4::resolve_bios_rom(v);
    if (r != v) return absolute_or_same(r);
    if (CorvaneV4::host_path_is_absolute(v)) {
        fs::path any = existing_any_case(v);
        return any.empty() ? v : any;
    }
    const fs::path exe = absolute_or_same(exe_dir_from_argv(argv0));
    fs::path up = find_upward(exe, v);
    if (!up.empty()) return up / v;
    for (fs::path folder = exe;;) {
        fs::path any = existing_any_case(folder / v);
        if (!any.empty()) return any;
        fs::path cand = folder / v;
        fs::path rom = CorvaneV4::resolve_bios_rom(cand);
        if (rom != cand && host_entry_exists(rom)) return rom;
        fs::path parent = folder.parent_path();
        if (parent.empty() || parent == folder) break;
        folder = parent;
    }
    fs::path q = fs::path("corvane-v4") / v;
    fs::path upq = find_upward(exe, q);
    return upq.empty() ? v : upq / q;
}

static const PsxBiosBackend* bios_backend_for_file(const std::string& path, u32* crc_out, unsigned long long* size_out) {
    std::vector<unsigned char> data;
    if (host_read_file(path, &data) != HostReadResult::ok) return nullptr;
    if (size_out) *size_out = data.size();
    if (data.empty()) return nullptr;
    const u32 crc = crc32_compute(data.data(), data.size());
    if (crc_out) *crc_out = crc;
    if (data.size() > 0xFFFFFFFFull) return nullptr;
    for (u32 i = 0; i < psx_bios_registry_seeded_count(); ++i) {
        const PsxBiosBackend* b = psx_bios_registry[i];
        if (b && b->image && b->image->size == data.size() && b->image->crc32 == crc) return b;
    }
    return nullptr;
}

std::string bios_accepted_images(const char*) {
    std::string text;
    for (u32 i = 0; i < psx_bios_registry_seeded_count(); ++i) {
        const PsxBiosBackend* b = psx_bios_registry[i];
        if (!b || !b->image || b->image->bundled) continue;
        if (!text.empty()) text += ", ";
        text += std::string(b->image->image_id ? b->image->image_id : "?") + " (" +
                std::to_string(b->image->size / 1024) + " KB)";
    }
    if (module_route_available()) {
        for (const PsxKnownBiosImage& k : psx_known_bios_images) {
            if (text.find(k.model) != std::string::npos) continue;
            if (!text.empty()) text += ", ";
            text += std::string(k.model) + " (" + std::to_string(k.size / 1024) + " KB, built on first use)";
        }
    }
    return text.empty() ? "(this build ships its own BIOS)" : text;
}

bool validate_bios_for_launch(const std::string& path, const char* argv0) {
    u32 crc = 0;
    unsigned long long size = 0;
    if (const PsxBiosBackend* b = bios_backend_for_file(path, &crc, &size)) return psx_bios_activate(b) != 0;
    const char* id = size <= 0xFFFFFFFFull ? psx_bios_module_known_id(crc, static_cast<u32>(size)) : nullptr;
    if (module_route_available() && id) {
        const char* root = s_bios_exe_dir.c_str();
        if (!psx_bios_module_is_cached(path.c_str(), root))
            launcher_info("Preparing your BIOS",
                          std::string(id) +
                              " is not part of this build, so it will be compiled from your own image now. This happens "
                              "once and can take a minute; the game starts when it finishes.");
        char err[256] = {0};
        const PsxBiosBackend* b = psx_bios_module_acquire(path.c_str(), root, 1, err, sizeof err);
        if (b) return psx_bios_activate(b) != 0;
        launcher_warning("BIOS Not Prepared", std::string("Could not build a backend for this BIOS: ") + err +
                                                  "\n\nSee the log beside the executable. Clear the BIOS field to play "
                                                  "on the bundled VidaVIVO.");
        return false;
    }
    char text[512];
    std::snprintf(text, sizeof text,
                  "That BIOS (%llu bytes, CRC32 %08X) is not an image this build was compiled from.\n\nThis build "
                  "accepts: %s\n\nThe compiled-in code would execute against mismatched data and crash.",
                  size, crc, bios_accepted_images(argv0).c_str());
    launcher_warning("BIOS Mismatch", text);
    return false;
}

static bool try_shipped_image(const char* argv0, std::string& chosen) {
    fs::path p = resolve_bios_path(k_bundled_bios_rel, argv0);
    const PsxBiosBackend* bundled = psx_bios_bundled();
    if (host_entry_exists(p) && bundled && bios_backend_for_file(p.string(), nullptr, nullptr) == bundled &&
        psx_bios_activate(bundled)) {
        chosen = p.string();
        return true;
    }
    launcher_warning("Bundled BIOS Missing",
                     std::string("This build ships its own BIOS (") +
                         (bundled && bundled->image->image_id ? bundled->image->image_id : "?") +
                         "), but the bundled image is missing or does not match.\n\nExpected next to the executable:\n" +
                         k_bundled_bios_rel + "\n\nReinstall or rebuild.");
    return false;
}

static bool pick_bios(const char* argv0, const StartupSettings& s, std::string& chosen) {
    const std::string accepted = bios_accepted_images(argv0);
    launcher_info((s.picker_name + " \xE2\x80\x94 PlayStation BIOS needed").c_str(),
                  s.picker_name +
                      " requires a PlayStation BIOS.\n\nStep 1 of 2 \xE2\x80\x94 PlayStation BIOS\n\nIn the next "
                      "window, select your PlayStation BIOS dump. This build requires the exact image it was compiled "
                      "from: " +
                      accepted + ". Usually named " + k_expected_bios_label +
                      " and exactly 512 KB. Dump from your own console or otherwise legally obtain it.\n\n(This is NOT "
                      "the game disc \xE2\x80\x94 that is asked for next.)");
    const std::string title = s.picker_name + " \xE2\x80\x94 Step 1 of 2: select PlayStation BIOS (" + accepted + ")";
    const std::vector<HostFileFilter> filter = {{"PlayStation BIOS (*.bin)", "bin"}, {"All Files (*.*)", "*"}};
    for (;;) {
        fs::path picked;
        if (!pick_runtime_file(title, filter, picked, "--bios")) return false;
        if (!validate_bios_for_launch(picked.string(), argv0)) continue;
        write_cached_path(argv0, "bios.cfg", picked);
        chosen = picked.string();
        return true;
    }
}

int choose_bios(const char* argv0, StartupSettings& s) {
    s_bios_exe_dir = exe_dir_from_argv(argv0).string();
    std::string chosen;
    if (psx_bios_registry_seeded_count() == 0) {
        launcher_warning("Setup host \xE2\x80\x94 finish Generate & rebuild",
                         "This executable is the first-run setup host (no game/BIOS code linked).\n\nUse Generate & "
                         "rebuild in the launcher. After that succeeds, open this same shortcut again \xE2\x80\x94 it "
                         "starts the game from build-release/ (where bios/, mods/, and settings live).\n\nOr run "
                         "build-release/<game>.exe directly.");
    } else {
        const bool a = s.vidavivo_allowed;
        const bool b = psx_bios_bundled() != nullptr;
        const bool n = !psx_bios_has_selectable() && !module_route_available();
        fs::path candidate;
        if (!(a && b && n)) {
            if (s.bios_given && !s.bios_value.empty()) candidate = resolve_bios_path(s.bios_value, argv0);
            else if (host_entry_exists(sidecar_cfg_path(argv0, "bios.cfg"))) candidate = read_cached_path(argv0, "bios.cfg");
        }
        if (!candidate.empty() && host_entry_exists(candidate)) {
            if (validate_bios_for_launch(candidate.string(), argv0)) chosen = candidate.string();
            else if (a && b) try_shipped_image(argv0, chosen);
        } else if (a && b) {
            try_shipped_image(argv0, chosen);
        } else {
            pick_bios(argv0, s, chosen);
        }
    }
    if (chosen.empty()) {
        std::fprintf(stderr, "corvane: no BIOS selected; exiting.\n");
        return 1;
    }
    s.bios_path = chosen;

    // Boot preparation.
    const unsigned boot = s_emu_session++;
    const char* rematch = boot > 0 ? " (rematch)" : "";
    std::printf("corvane runtime: loading BIOS from %s%s\n", chosen.c_str(), rematch);
    std::fflush(stdout);
    psx_cycles_reset_for_boot();
    psx_netplay_cold_reset();
    s_frame_count = 0;
    g_debug_current_func_addr = 0;
    g_call_unit_depth = 0;
    g_psx_dispatch_depth = 0;
    if (!validate_bios_for_launch(chosen, argv0)) {
        std::fprintf(stderr, "corvane: BIOS activate failed for %s%s\n", chosen.c_str(), rematch);
        return 1;
    }
    // The 8 MiB request was cleared before the mods were activated; a
    // plug-in's request made since is what this initialisation takes up.
    memory_init(chosen.c_str());
    return 0;
}
