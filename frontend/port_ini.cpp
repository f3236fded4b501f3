// "tessary-port.ini" and its environment mapping.
#include "frontend/port_ini.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <vector>

#include "platform/files.h"

TessaryPortConfig tessary_port;

namespace {
constexpr const char* k_header = "# Brindlecast native port settings";

struct PortEnvRow {
    const char* key;
    const char* variable;
    bool original;  // processed in the original-presentation test mode too
};
constexpr PortEnvRow k_port_env[] = {
    {"fill", "PS1_TESSARY_FILL_SCREEN", true},     {"aspect", "PS1_TESSARY_OUTPUT_ASPECT", true},
    {"width", "PS1_TESSARY_WINDOW_WIDTH", true},   {"height", "PS1_TESSARY_WINDOW_HEIGHT", true},
    {"refresh", "PS1_TESSARY_REFRESH_HZ", true},   {"resolution", "PSX_INTERNAL_RESOLUTION", false},
    {"aa", "PSX_AA_MODE", false},                  {"filter", "PSX_TEXTURE_FILTER", false},
    {"geometry", "PSX_GEOMETRY_CORRECTION", false}, {"perspective", "PSX_PERSPECTIVE_TEXTURING", false},
    {"cpu", "PSX_PGXP_CPU_MODE", false},           {"color", "PSX_PGXP_COLOR", false},
    {"lod", "PSX_TEXTURE_LOD", false},             {"aniso", "PSX_ANISO", false},
    {"fmv", "PSX_FMV_CHROMA", false},              {"vsync", "PSX_VSYNC", false},
    {"bloom", "PSX_BLOOM", false},
};
}  // namespace

void TessaryPortConfig::load(const std::filesystem::path& path) {
    path_ = path;
    values_.clear();
    std::vector<unsigned char> bytes;
    const HostReadResult r = host_read_file(path.string(), &bytes);
    unreadable_ = r == HostReadResult::unreadable;
    if (r != HostReadResult::ok) return;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0) continue;
        values_[line.substr(0, eq)] = line.substr(eq + 1);
    }
}

std::string TessaryPortConfig::get(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

int TessaryPortConfig::number(const std::string& key, int fallback) const {
    std::string v = get(key, "");
    if (v.empty()) return fallback;
    errno = 0;
    char* end = nullptr;
    long n = std::strtol(v.c_str(), &end, 10);
    if (end == v.c_str() || *end != '\0' || errno == ERANGE) return fallback;
    if (n < -1 || n > 32767) return fallback;
    return static_cast<int>(n);
}

bool TessaryPortConfig::save() const {
    // A file that exists but could not be read holds settings this store
    // never saw: it is not replaced.
    if (unreadable_) return false;
    std::string text = std::string(k_header) + "\n";
    for (const auto& [k, v] : values_) text += k + "=" + v + "\n";
    return host_write_file_atomic(path_.string(), text.data(), text.size(), nullptr, ".bak");
}

namespace {
std::mutex s_env_mutex;
std::map<std::string, std::string> s_env_store;
unsigned s_env_generation = 0;

void env_store_set(const char* name, const std::string& value, bool process_env) {
    if (process_env) setenv(name, value.c_str(), 1);
    std::lock_guard<std::mutex> lock(s_env_mutex);
    s_env_store[name] = value;
    ++s_env_generation;
}

void copy_keys(bool process_env) {
    const char* orig = std::getenv("PS1_TESSARY_TEST_ORIGINAL");
    const bool original_only = orig && orig[0] == '1';
    for (const PortEnvRow& row : k_port_env) {
        if (original_only && !row.original) continue;
        std::string v = tessary_port.get(row.key, "");
        if (!v.empty()) env_store_set(row.variable, v, process_env);
    }
    if (!original_only) {
        std::string style = tessary_port.get("style", "");
        if (style == "vibrant" || style == "neutral") {
            std::filesystem::path shader = tessary_port.path().parent_path() / "tessary-postfx" / (style + ".pfx");
            env_store_set("PSX_POST_SHADER", shader.string(), process_env);
        }
    }
    if (!tessary_env_get("PS1_TESSARY_FILL_SCREEN", nullptr)) env_store_set("PS1_TESSARY_FILL_SCREEN", "1", process_env);
}
}  // namespace

void tessary_port_environment() { copy_keys(true); }
void tessary_port_environment_live() { copy_keys(false); }

bool tessary_env_get(const char* name, std::string* out) {
    {
        std::lock_guard<std::mutex> lock(s_env_mutex);
        auto it = s_env_store.find(name);
        if (it != s_env_store.end()) {
            if (out) *out = it->second;
            return true;
        }
    }
    const char* v = std::getenv(name);
    if (v && out) *out = v;
    return v != nullptr;
}

unsigned tessary_env_generation() {
    std::lock_guard<std::mutex> lock(s_env_mutex);
    return s_env_generation;
}
