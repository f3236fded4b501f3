#include "config/host_paths.h"

#include <string>
#include <system_error>

namespace CorvaneV4 {
namespace fs = std::filesystem;

namespace {
bool is_sep(char c) { return c == '/' || c == '\\'; }

bool exists_any(const fs::path& p) {
    std::error_code ec;
    fs::file_status st = fs::symlink_status(p, ec);
    return !ec && st.type() != fs::file_type::not_found && st.type() != fs::file_type::none;
}
}  // namespace

bool host_path_is_absolute(const fs::path& p) {
    const std::string s = p.string();
    if (s.empty()) return false;
    if (s[0] == '/') return true;  // POSIX root, and "//server" network paths
    if (s.size() > 2 && is_sep(s[0]) && is_sep(s[1]) && !is_sep(s[2])) return true;
    if (s.size() >= 2 && s[1] == ':') return s.size() >= 3 && is_sep(s[2]);
    return false;
}

fs::path host_resolve(const fs::path& base, const fs::path& p) {
    fs::path q = host_path_is_absolute(p) ? p : base / p;
    if (host_path_is_absolute(q)) return q;
    return fs::absolute(q);
}

fs::path host_make_absolute(const fs::path& p) {
    if (host_path_is_absolute(p)) return p;
    std::error_code ec;
    fs::path a = fs::absolute(p, ec);
    return ec ? p : a;
}

fs::path relative_to_folder(const fs::path& path, const fs::path& folder) {
    if (path.empty() || folder.empty()) return path;
    if (!host_path_is_absolute(path)) return path;
    std::error_code ec;
    fs::path cp = fs::weakly_canonical(path, ec);
    if (ec) return path;
    fs::path cf = fs::weakly_canonical(folder, ec);
    if (ec) return path;
    fs::path rel = cp.lexically_relative(cf);
    if (rel.empty() || host_path_is_absolute(rel) || *rel.begin() == "..") return path;
    return rel;
}

fs::path find_project_root(const fs::path& config_path) {
    fs::path start = host_make_absolute(config_path).parent_path();
    if (exists_any(start / "licenses" / "corvane-LICENSE")) return start;
    fs::path dir = start;
    for (int i = 0; i < 8; ++i) {
        for (const char* marker : {".gitignore", ".git", "CMakeLists.txt"})
            if (exists_any(dir / marker)) return dir;
        fs::path parent = dir.parent_path();
        if (parent.empty() || parent == dir) break;
        dir = parent;
    }
    return start;
}

}  // namespace CorvaneV4
