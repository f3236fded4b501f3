#include "config/bios_config.h"

#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "config/config_values.h"
#include "config/host_paths.h"
#include "config/toml_adapter.h"

namespace CorvaneV4 {
namespace fs = std::filesystem;

std::string bios_model_token(const fs::path& path) {
    std::string stem = path.stem().string();
    std::size_t dash = stem.rfind('-');
    if (dash != std::string::npos) stem = stem.substr(dash + 1);
    for (char& c : stem)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return stem;
}

bool bios_name_matches(const fs::path& path, const std::string& token) {
    if (token.empty()) return false;
    std::string ext = ascii_lower(path.extension().string());
    return (ext == ".bin" || ext == ".rom") && bios_model_token(path) == token;
}

fs::path resolve_bios_rom(const fs::path& path) {
    if (path.empty()) return path;
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_directory(path, ec)) return path;
    const std::string token = bios_model_token(path);
    const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    for (const fs::path& dir : {folder, folder / "bios"}) {
        std::error_code lec;
        for (fs::directory_iterator it(dir, lec), end; !lec && it != end; it.increment(lec)) {
            std::error_code sec;
            if (it->is_regular_file(sec) && bios_name_matches(it->path(), token)) return it->path();
        }
    }
    return path;
}

BiosProfile load_bios_config(const fs::path& given) {
    using fmt::format;
    auto fail = [](const std::string& m) { throw std::runtime_error(m); };
    BiosProfile b;
    b.config_path = host_make_absolute(given);
    const std::string path = b.config_path.string();
    std::error_code ec;
    fs::file_status st = fs::status(b.config_path, ec);
    if (st.type() == fs::file_type::not_found || st.type() == fs::file_type::none)
        fail(format("config file not found: {}", path));
    b.project_root = find_project_root(b.config_path);
    TomlValue root;
    try {
        root = toml_parse_file(b.config_path);
    } catch (const TomlSyntaxError& e) {
        fail(format("TOML syntax error in {}: {}", path, e.what()));
    }
    if (toml_has(root, "runtime"))
        fail(format("{}: a BIOS profile has no [runtime] block \u2014 it describes an image, not a preference. Runtime "
                    "options belong in game.toml / settings.toml. (The BIOS-dependent HLE gating is expressed by "
                    "[recompiler.runtime_exports]: shell_entry_phys enables the boot-skip, deliver_event_ret enables "
                    "the kernel-call HLE tier.)",
                    path));
    const TomlValue* prog = toml_has(root, "program") ? &toml_at(root, "program")
                            : toml_has(root, "game")  ? &toml_at(root, "game")
                                                      : nullptr;
    if (!prog) fail(format("{}: missing [program] (or [game]) block", path));
    const TomlValue& p = *prog;
    b.name = toml_string(p, "name");
    if (toml_has(p, "id")) b.id = toml_string(p, "id");
    std::string rom_text;
    if (toml_has(p, "rom"))
        rom_text = toml_string(p, "rom");
    else if (toml_has(p, "exe"))
        rom_text = toml_string(p, "exe");
    else
        fail(format("{}: [program] missing 'rom' or 'exe' field", path));
    b.rom = resolve_bios_rom(host_resolve(b.project_root, rom_text));
    b.load_address = parse_hex(toml_string(p, "load_address"), "program.load_address");
    b.entry_pc = toml_has(p, "entry_pc") ? parse_hex(toml_string(p, "entry_pc"), "program.entry_pc") : b.load_address;
    b.text_size = parse_hex(toml_string(p, "text_size"), "program.text_size");
    if (toml_has(p, "image")) {
        const TomlValue& img = toml_at(p, "image");
        if (toml_has(img, "sha256")) b.sha256 = toml_string(img, "sha256");
        if (toml_has(img, "redistributable")) b.redistributable = toml_bool(img, "redistributable");
    }
    if (!toml_has(root, "recompiler")) fail(format("{}: missing [recompiler] block", path));
    const TomlValue& r = toml_at(root, "recompiler");
    if (!toml_has(r, "seeds")) fail(format("{}: [recompiler] missing 'seeds' field", path));
    b.seeds = host_resolve(b.project_root, toml_string(r, "seeds"));
    b.out_dir = host_resolve(b.project_root, toml_has(r, "out_dir") ? toml_string(r, "out_dir") : "generated");
    if (toml_has(r, "strict")) b.strict = toml_bool(r, "strict");
    if (toml_has(r, "out_stem")) {
        b.out_stem = toml_string(r, "out_stem");
    } else {
        std::size_t cut = rom_text.find_last_of("/\\");
        b.out_stem = derive_out_stem(cut == std::string::npos ? rom_text : rom_text.substr(cut + 1));
    }
    auto hex = [](const TomlValue& t, const char* key, const char* field) {
        return parse_hex(toml_string(t, key), field);
    };
    if (toml_has(r, "bios_vectors"))
        for (const TomlValue& e : toml_as_array(toml_at(r, "bios_vectors"))) {
            BiosVectorTable v;
            v.ram_addr = hex(e, "ram_addr", "bios_vectors.ram_addr");
            v.index_reg = std::int32_t(toml_integer(e, "index_reg"));
            v.table_rom_addr = hex(e, "table_rom_addr", "bios_vectors.table_rom_addr");
            v.table_count = std::int32_t(toml_integer(e, "table_count"));
            if (toml_has(e, "table_ram_addr")) v.table_ram_addr = hex(e, "table_ram_addr", "bios_vectors.table_ram_addr");
            b.bios_vectors.push_back(v);
        }
    if (toml_has(r, "bios_aliases"))
        for (const TomlValue& e : toml_as_array(toml_at(r, "bios_aliases")))
            b.bios_aliases.push_back(
                {hex(e, "ram_addr", "bios_aliases.ram_addr"), hex(e, "target_key", "bios_aliases.target_key")});
    if (toml_has(r, "address_model")) {
        const TomlValue& am = toml_at(r, "address_model");
        if (toml_has(am, "normalize_mask") &&
            hex(am, "normalize_mask", "address_model.normalize_mask") != 0x1FFFFFFFu)
            fail(format("{}: address_model.normalize_mask must be 0x1FFFFFFF", path));
        if (toml_has(am, "copy"))
            for (const TomlValue& e : toml_as_array(toml_at(am, "copy"))) {
                BiosAddrCopy c;
                c.name = toml_string(e, "name");
                c.rom_lo = hex(e, "rom_lo", "address_model.copy.rom_lo");
                c.rom_hi = hex(e, "rom_hi", "address_model.copy.rom_hi");
                c.ram_lo = hex(e, "ram_lo", "address_model.copy.ram_lo");
                c.runtime_base = hex(e, "runtime_base", "address_model.copy.runtime_base");
                std::string key = toml_string(e, "dispatch_key");
                if (key != "ram" && key != "rom")
                    fail(format("{}: address_model.copy '{}': dispatch_key must be \"ram\" or \"rom\", got '{}'", path,
                                c.name, key));
                c.dispatch_key = key == "ram";
                if (toml_has(e, "kernel_bless")) c.kernel_bless = toml_bool(e, "kernel_bless");
                b.copy.push_back(c);
            }
    }
    if (toml_has(r, "install_slots"))
        for (const TomlValue& e : toml_as_array(toml_at(r, "install_slots"))) {
            BiosInstallSlot s;
            s.ram_addr = hex(e, "ram_addr", "install_slots.ram_addr");
            if (toml_has(e, "len")) s.len = hex(e, "len", "install_slots.len");
            if (toml_has(e, "resume")) {
                std::string res = toml_string(e, "resume");
                if (res == "jalr")
                    s.resume = kInstallResumeJalr;
                else if (res == "fallthrough")
                    s.resume = kInstallResumeFallthrough;
                else if (res == "none")
                    s.resume = kInstallResumeNone;
                else
                    fail(format("{}: install_slots 0x{:08X}: resume must be \"jalr\", \"fallthrough\" or \"none\", got "
                                "'{}'",
                                path, s.ram_addr, res));
            }
            b.install_slots.push_back(s);
        }
    if (toml_has(r, "runtime_exports")) {
        const TomlValue& ex = toml_at(r, "runtime_exports");
        if (toml_has(ex, "shell_entry_phys"))
            b.shell_entry_phys = hex(ex, "shell_entry_phys", "runtime_exports.shell_entry_phys");
        if (toml_has(ex, "deliver_event_ret"))
            b.deliver_event_ret = hex(ex, "deliver_event_ret", "runtime_exports.deliver_event_ret");
    }
    return b;
}

}  // namespace CorvaneV4
