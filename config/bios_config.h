// BIOS profiles: a TOML file describing one BIOS image as a recompilation
// project (ROM, load layout, outputs, dispatch facts). Read strictly.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace CorvaneV4 {

struct BiosVectorTable {
    std::uint32_t ram_addr = 0;
    std::int32_t index_reg = 0;
    std::uint32_t table_rom_addr = 0;
    std::int32_t table_count = 0;
    std::uint32_t table_ram_addr = 0;
};

struct BiosAlias {
    std::uint32_t ram_addr = 0;
    std::uint32_t target_key = 0;
};

struct BiosAddrCopy {
    std::string name;
    std::uint32_t rom_lo = 0;
    std::uint32_t rom_hi = 0;
    std::uint32_t ram_lo = 0;
    std::uint32_t runtime_base = 0;
    bool dispatch_key = false;  // true: "ram", false: "rom"
    bool kernel_bless = false;
};

enum : std::int32_t { kInstallResumeJalr = 0, kInstallResumeFallthrough = 1, kInstallResumeNone = 2 };

struct BiosInstallSlot {
    std::uint32_t ram_addr = 0;
    std::uint32_t len = 16;
    std::int32_t resume = kInstallResumeJalr;
};

struct BiosProfile {
    std::filesystem::path config_path;
    std::filesystem::path project_root;
    std::string name;
    std::string id;
    std::filesystem::path rom;
    std::uint32_t load_address = 0;
    std::uint32_t entry_pc = 0;
    std::uint32_t text_size = 0;
    std::string sha256;
    bool redistributable = false;
    std::filesystem::path seeds;
    std::filesystem::path out_dir;
    bool strict = true;
    std::string out_stem;
    std::vector<BiosVectorTable> bios_vectors;
    std::vector<BiosAlias> bios_aliases;
    std::vector<BiosAddrCopy> copy;
    std::vector<BiosInstallSlot> install_slots;
    std::uint32_t shell_entry_phys = 0;
    std::uint32_t deliver_event_ret = 0;
};

// Throws std::runtime_error (or the TOML library's own error) at the first
// problem; no partial record.
BiosProfile load_bios_config(const std::filesystem::path& path);

// Model token of a BIOS file: the stem after its last '-', upper-cased.
std::string bios_model_token(const std::filesystem::path& path);
// True for a ".bin"/".rom" file (any case) whose model token equals `token`.
bool bios_name_matches(const std::filesystem::path& path, const std::string& token);
// A ROM file for a configured path: the path itself when it is an existing
// file, else the first file with its model token in its folder or that
// folder's "bios" subfolder, else the path unchanged.
std::filesystem::path resolve_bios_rom(const std::filesystem::path& path);

}  // namespace CorvaneV4
