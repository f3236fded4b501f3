// state.toml: the user's selections and shared-source bindings, read at
// start-up and written whole through the atomic writer when a plan is kept.
#include "config/toml_adapter.h"
#include "features/mods/packages/mod_package_manager.h"
#include "platform/files.h"

namespace fs = std::filesystem;

namespace CorvaneV4 {
namespace {

struct StateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::map<std::string, std::string> read_values(const TomlValue& table, const char* scalar_error) {
    std::map<std::string, std::string> out;
    for (const std::string& key : toml_table_keys(table)) {
        const TomlValue& v = toml_at(table, key);
        if (toml_is_bool(v)) out[key] = toml_as_bool(v) ? "true" : "false";
        else if (toml_is_integer(v)) out[key] = std::to_string(toml_as_integer(v));
        else if (toml_is_string(v)) out[key] = toml_as_string(v);
        else throw StateError(scalar_error);
    }
    return out;
}

const TomlArray& array_of_tables(const TomlValue& doc, const char* key) {
    const TomlArray& list = toml_as_array(toml_at(doc, key));
    for (const TomlValue& e : list)
        if (!toml_is_table(e)) throw std::runtime_error(std::string("[[") + key + "]] entries must be tables");
    return list;
}

// Length of the UTF-8 sequence that starts at s[i], or 0 when it is not one.
std::size_t utf8_length(const std::string& s, std::size_t i) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const unsigned c = b[i];
    if (c < 0x80) return 1;
    const std::size_t len = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (!len || i + len > s.size()) return 0;
    std::uint32_t cp = c & (0xFF >> (len + 1));
    for (std::size_t k = 1; k < len; ++k) {
        if ((b[i + k] & 0xC0) != 0x80) return 0;
        cp = cp << 6 | (b[i + k] & 0x3F);
    }
    const std::uint32_t min = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

bool quote_toml(const std::string& text, std::string& out) {
    std::string q = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t len = utf8_length(text, i);
        if (!len) return false;
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (len > 1) {
            q.append(text, i, len);
        } else if (c == '\\' || c == '"') {
            q += '\\';
            q += static_cast<char>(c);
        } else if (c == '\n') {
            q += "\\n";
        } else if (c == '\r') {
            q += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            // Every other control character as an escape, so the file parses again.
            static const char hex[] = "0123456789ABCDEF";
            q += "\\u00";
            q += hex[c >> 4];
            q += hex[c & 15];
        } else {
            q += static_cast<char>(c);
        }
        i += len;
    }
    q += '"';
    out.swap(q);
    return true;
}

bool ModPackageManager::load_state(std::string* error) {
    selections.clear();
    sources.clear();
    const fs::path path = root / "state.toml";
    try {
        std::error_code ec;
        const auto status = fs::symlink_status(path, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) throw std::runtime_error(ec.message());
        if (!fs::exists(status)) return true;
        if (!fs::is_regular_file(fs::status(path, ec))) throw std::runtime_error("not a regular file");
        const TomlValue doc = toml_parse_file(path);
        const std::int64_t format = toml_integer(doc, "format_version");
        if (format != 1 && format != 2) throw StateError("unsupported state format_version");
        if (toml_has(doc, "sources")) {
            const TomlValue& table = toml_at(doc, "sources");
            for (const std::string& key : toml_table_keys(table)) {
                const TomlValue& v = toml_at(table, key);
                if (!valid_mod_id(key) || !toml_is_string(v)) throw StateError("invalid shared source binding");
                sources[key] = fs::path(toml_as_string(v));
            }
        }
        if (toml_has(doc, "package")) {
            for (const TomlValue& e : array_of_tables(doc, "package")) {
                const std::string id = toml_string(e, "id");
                if (!valid_mod_id(id)) throw StateError("invalid state package id");
                ModSelection s;
                s.enabled = toml_has(e, "enabled") && toml_is_bool(toml_at(e, "enabled")) && toml_as_bool(toml_at(e, "enabled"));
                if (toml_has(e, "version") && toml_is_string(toml_at(e, "version")))
                    s.version = toml_as_string(toml_at(e, "version"));
                if (toml_has(e, "values")) s.values = read_values(toml_at(e, "values"), "state option values must be scalar");
                selections[id] = std::move(s);
            }
        }
        if (format == 2 && toml_has(doc, "feature")) {
            for (const TomlValue& e : array_of_tables(doc, "feature")) {
                const std::string package_id = toml_string(e, "package_id");
                const std::string id = toml_string(e, "id");
                if (!valid_mod_id(package_id) || !valid_mod_id(id)) throw StateError("invalid state feature identity");
                ModFeatureSelection f;
                f.enabled = toml_bool(e, "enabled");
                f.explicitly_set = true;
                if (toml_has(e, "values"))
                    f.values = read_values(toml_at(e, "values"), "state feature option values must be scalar");
                if (toml_has(e, "resources")) {
                    const TomlValue& table = toml_at(e, "resources");
                    for (const std::string& key : toml_table_keys(table)) {
                        if (!valid_mod_id(key)) throw StateError("invalid state feature resource id");
                        const TomlValue& v = toml_at(table, key);
                        if (!toml_is_string(v)) throw StateError("state feature resource paths must be strings");
                        f.resources[key] = toml_as_string(v);
                    }
                }
                selections[package_id].features[id] = std::move(f);
            }
        }
        return true;
    } catch (const std::exception& e) {
        if (error) *error = path.string() + ": " + e.what();
        return false;
    }
}

bool ModPackageManager::save_state(std::string* error) const {
    const fs::path path = root / "state.toml";
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) return fail("cannot create mods directory: " + ec.message());
    // A state file that exists but cannot be read is the user's data: never
    // replaced. Only a regular file is opened for that check (a FIFO would block).
    std::string why;
    const fs::file_status status = fs::symlink_status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(fs::status(path, ec)))
        return fail("cannot replace " + path.string() + ": not a regular file");
    if (host_read_file(path.string(), nullptr, &why) == HostReadResult::unreadable)
        return fail("cannot replace " + path.string() + ": " + why);

    std::string text = "format_version = 2\n";
    bool utf8 = true;
    auto quoted = [&](const std::string& s) {
        std::string q;
        if (!quote_toml(s, q)) utf8 = false;
        return q;
    };
    auto write_map = [&](const std::map<std::string, std::string>& m) {
        for (const auto& [k, v] : m) text += quoted(k) + " = " + quoted(v) + "\n";
    };
    if (!sources.empty()) {
        text += "\n[sources]\n";
        for (const auto& [k, v] : sources) text += quoted(k) + " = " + quoted(v.string()) + "\n";
    }
    for (const auto& [id, s] : selections) {
        text += "\n[[package]]\nid = " + quoted(id) + "\n";
        if (!s.version.empty()) text += "version = " + quoted(s.version) + "\n";
        const ModPackage* pkg = find_selected(packages, id, s);
        if (pkg && pkg->features.size() == 1 && pkg->features[0].legacy) {
            text += std::string("enabled = ") + (s.enabled ? "true" : "false") + "\n";
            if (!s.values.empty()) {
                text += "[package.values]\n";
                write_map(s.values);
            }
        }
    }
    for (const auto& [id, s] : selections) {
        const ModPackage* pkg = find_selected(packages, id, s);
        for (const auto& [feature_id, f] : s.features) {
            bool enabled = f.enabled;
            if (!f.explicitly_set && pkg)
                for (const ModFeature& mf : pkg->features)
                    if (mf.id == feature_id) {
                        enabled = mf.default_enabled;
                        break;
                    }
            text += "\n[[feature]]\npackage_id = " + quoted(id) + "\nid = " + quoted(feature_id) + "\n";
            text += std::string("enabled = ") + (enabled ? "true" : "false") + "\n";
            if (!f.values.empty()) {
                text += "[feature.values]\n";
                write_map(f.values);
            }
            if (!f.resources.empty()) {
                text += "[feature.resources]\n";
                write_map(f.resources);
            }
        }
    }
    if (!utf8) return fail("cannot write " + path.string() + ": a selection is not UTF-8 text");
    if (!host_write_file_atomic(path.string(), text.data(), text.size(), &why))
        return fail("cannot write " + path.string() + ": " + why);
    return true;
}

}  // namespace CorvaneV4
