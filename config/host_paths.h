// Host path rules of the configuration readers and of files written beside
// the program: what counts as absolute, anchoring a relative path on a
// folder, expressing a path relative to a folder, and the project root of a
// configuration file.
#pragma once
#include <filesystem>

namespace CorvaneV4 {

// Absolute: a POSIX path beginning with '/', a drive path ("C:\x", "C:/x")
// or a network path ("\\server\x", "//server/x"). A drive letter without a
// separator ("C:x") or a path beginning with a single backslash is relative.
bool host_path_is_absolute(const std::filesystem::path& p);

// `p` when absolute, else `base` joined with `p`, made absolute against the
// working folder when still relative (a file-system error propagates).
std::filesystem::path host_resolve(const std::filesystem::path& base, const std::filesystem::path& p);

// The relative form of `path` when it is absolute and lies inside `folder`
// ("." for the folder itself), else `path` unchanged. Never throws for
// file-system errors.
std::filesystem::path relative_to_folder(const std::filesystem::path& path, const std::filesystem::path& folder);

// The folder a configuration file's relative paths resolve against: its own
// folder when that holds "licenses/corvane-LICENSE"; else the nearest of its
// folder and up to seven folders above holding ".gitignore", ".git" or
// "CMakeLists.txt"; else its own folder.
std::filesystem::path find_project_root(const std::filesystem::path& config_path);

// `p` made absolute against the working folder unless it already is.
std::filesystem::path host_make_absolute(const std::filesystem::path& p);

}  // namespace CorvaneV4
