// libFuzzer target for the configuration readers and the PS-X EXE parser.
// The first input byte picks the reader; the rest is the file's content.
// Every reader must either return or throw std::exception (the settings
// reader must not throw at all), never crash, hang or read out of bounds.
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "config/bios_config.h"
#include "config/codegen_hash.h"
#include "config/game_config.h"
#include "config/game_options.h"
#include "config/ps1_exe.h"
#include "config/user_settings.h"

// The options reader links the guest memory accessor; the fuzzer reads no RAM.
std::uint8_t psx_read_byte(std::uint32_t) { return 0; }

namespace {

// The work folder's name, kept in plain storage so that the exit handler
// that removes the folder never reads a destroyed object.
char s_work_dir[4096];

const std::filesystem::path& work_dir() {
    static const std::filesystem::path dir = [] {
        // Inside the temporary folder the run was given (TMPDIR), which its
        // runner removes; the exit handler removes it too when run alone.
        const std::string tmpl = (std::filesystem::temp_directory_path() / "corvane_config_fuzz_XXXXXX").string();
        if (tmpl.size() >= sizeof(s_work_dir)) std::abort();
        std::memcpy(s_work_dir, tmpl.c_str(), tmpl.size() + 1);
        if (!mkdtemp(s_work_dir)) std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(s_work_dir, ec);
        });
        std::filesystem::create_directories(std::filesystem::path(s_work_dir) / "licenses");
        std::ofstream(std::filesystem::path(s_work_dir) / "licenses" / "corvane-LICENSE");
        return std::filesystem::path(s_work_dir);
    }();
    return dir;
}

std::filesystem::path write(const char* name, const std::uint8_t* data, std::size_t size) {
    std::filesystem::path p = work_dir() / name;
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t mode = data[0] % 6;
    ++data, --size;
    try {
        switch (mode) {
            case 0: {
                CorvaneV4::GameConfig c = CorvaneV4::load_game_config(write("game.toml", data, size));
                (void)CorvaneV4::overlay_codegen_config_hash(c);
                break;
            }
            case 1: {
                auto p = write("settings.toml", data, size);
                CorvaneV4::UserSettings s = CorvaneV4::load_user_settings(p);
                if (!s.parse_failed) CorvaneV4::save_user_settings(work_dir() / "settings.out.toml", s);
                break;
            }
            case 2: (void)CorvaneV4::load_game_options(write("game_options.toml", data, size)); break;
            case 3: {
                std::string error;
                auto exe = Corvane::PS1ExeParser::parse_buffer(std::vector<std::uint8_t>(data, data + size), error);
                if (exe && size >= 4) {
                    std::uint32_t s = std::uint32_t(data[0]) << 12 | std::uint32_t(data[1]) << 4;
                    (void)Corvane::apply_static_analysis_bound(*exe, s, error);
                }
                break;
            }
            case 4: (void)CorvaneV4::load_bios_config(write("bios.toml", data, size)); break;
            case 5: {
                auto p = write("upsert.toml", data, size);
                (void)CorvaneV4::upsert_game_toml_controller_bool(p, "multitap", true);
                break;
            }
        }
    } catch (const std::exception&) {
        if (mode == 1) std::abort();  // the settings path never throws
    }
    return 0;
}
