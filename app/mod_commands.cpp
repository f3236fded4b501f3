// "--install-mod ARCHIVE" and "--remove-mod ID VERSION": package management
// under the "mods" folder beside the program, run before anything starts.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/startup.h"
#include "features/mods/packages/mod_package_manager.h"

namespace {

int report_failure(const char* what, const std::string& error) {
    std::fprintf(stderr, "corvane: cannot %s mod: %s\n", what, error.c_str());
    return 1;
}

}  // namespace

int run_mod_package_command(int argc, char** argv, const char* argv0) {
    int at = -1;
    bool install = false;
    for (int i = 1; i < argc && at < 0; ++i) {
        if (!std::strcmp(argv[i], "--install-mod")) at = i, install = true;
        if (!std::strcmp(argv[i], "--remove-mod")) at = i;
    }
    if (at < 0) return -1;
    const char* what = install ? "install" : "remove";
    if (at + (install ? 1 : 2) >= argc)
        return report_failure(what, install ? "--install-mod needs an archive path" : "--remove-mod needs an id and a version");
    CorvaneV4::ModPackageManager manager(exe_dir_from_argv(argv0) / "mods");
    std::string error;
    if (!manager.scan(&error)) return report_failure(what, error);
    if (install) {
        std::string id, version;
        if (!manager.install_archive(argv[at + 1], &id, &version, &error)) return report_failure(what, error);
        std::printf("corvane: installed mod %s %s\n", id.c_str(), version.c_str());
        return 0;
    }
    if (!manager.load_state(&error)) return report_failure(what, error);
    if (!manager.remove_version(argv[at + 1], argv[at + 2], &error)) return report_failure(what, error);
    std::printf("corvane: removed mod %s %s\n", argv[at + 1], argv[at + 2]);
    return 0;
}
