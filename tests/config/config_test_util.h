// Temporary project folders for the configuration tests.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace config_test {

// A fresh folder marked as a project root (licenses/corvane-LICENSE), so that
// relative paths resolve inside it whatever lies above it.
class TempProject {
public:
    TempProject() {
        char tmpl[] = "/tmp/corvane_config_XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        dir_ = tmpl;
        std::filesystem::create_directories(dir_ / "licenses");
        write("licenses/corvane-LICENSE", "");
    }
    ~TempProject() {
        std::error_code ec;
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    TempProject(const TempProject&) = delete;
    TempProject& operator=(const TempProject&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path path(const std::string& rel) const { return dir_ / rel; }
    std::filesystem::path write(const std::string& rel, const std::string& text) const {
        std::filesystem::path p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(dir_ / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::filesystem::path dir_;
};

// The text of the exception `f` throws ("" when none).
template <typename F>
std::string thrown(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

}  // namespace config_test
