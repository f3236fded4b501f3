// Test disc images made by tests/tools/make_disc.py (xorriso, our raw wrapping, chdman),
// built once per script version into the build tree and shared by the test processes.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "runtime/cdrom/digest.h"

namespace disc_fixture {

inline std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The folder holding the images; empty (with a message) when they could not be made.
inline const std::string& dir(std::string* error = nullptr) {
    static std::string made;
    static std::string failure;
    if (made.empty() && failure.empty()) {
        namespace fs = std::filesystem;
        const std::string script = read_text(CORVANE_MAKE_DISC);
        char tag[16];
        std::snprintf(tag, sizeof tag, "%08x", crc32_compute(script.data(), script.size()));
        const fs::path final_dir = fs::path(CORVANE_DISC_DIR) / tag;
        if (!fs::exists(final_dir / "multi.chd")) {
            const fs::path tmp = fs::path(CORVANE_DISC_DIR) / (std::string("tmp_") + std::to_string(getpid()));
            fs::remove_all(tmp);
            fs::create_directories(tmp);
            const std::string cmd = std::string("python3 '") + CORVANE_MAKE_DISC + "' '" + tmp.string() + "' --chd";
            if (std::system(cmd.c_str()) != 0) failure = "make_disc.py failed: " + cmd;
            else {
                std::error_code ec;
                fs::rename(tmp, final_dir, ec);  // another process may have won the race
                fs::remove_all(tmp, ec);
            }
        }
        if (failure.empty()) made = final_dir.string();
    }
    if (error) *error = failure;
    return made;
}

inline std::string path(const char* name) { return dir() + "/" + name; }

inline std::vector<unsigned char> bytes(const std::string& p) {
    const std::string t = read_text(p);
    return std::vector<unsigned char>(t.begin(), t.end());
}

}  // namespace disc_fixture
