// libFuzzer target for the mod package readers. The first input byte picks
// the reader (manifest.toml or state.toml); the rest is the file's content.
// A reader must return (true or false with a message), never crash, hang,
// throw or read out of bounds; an accepted state file must save and load again.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "features/mods/packages/mod_package_manager.h"

namespace {

const std::filesystem::path& work_dir() {
    static const std::filesystem::path dir = [] {
        char tmpl[] = "/tmp/corvane_mods_fuzz_XXXXXX";
        if (!mkdtemp(tmpl)) std::abort();
        const std::filesystem::path root(tmpl);
        std::filesystem::create_directories(root / "pkg" / "demo" / "1.0.0");
        std::ofstream(root / "pkg" / "demo" / "1.0.0" / "payload.bin") << "abc";
        std::ofstream(root / "pkg" / "demo" / "1.0.0" / "p.vcdiff") << "vcd";
        return root;
    }();
    return dir;
}

std::filesystem::path write(const std::filesystem::path& p, const std::uint8_t* data, std::size_t size) {
    std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t mode = data[0] % 2;
    ++data, --size;
    std::string error;
    if (mode == 0) {
        CorvaneV4::ModPackage package;
        const auto path = write(work_dir() / "pkg" / "demo" / "1.0.0" / "manifest.toml", data, size);
        if (!CorvaneV4::ModPackageManager::read_manifest(path, package, &error) && error.empty()) std::abort();
    } else {
        CorvaneV4::ModPackageManager manager(work_dir() / "state");
        std::filesystem::create_directories(manager.root);
        write(manager.root / "state.toml", data, size);
        if (!manager.load_state(&error)) {
            if (error.empty()) std::abort();
            return 0;
        }
        if (!manager.save_state(&error)) return 0;  // a text that is not UTF-8 is refused
        CorvaneV4::ModPackageManager again(manager.root);
        if (!again.load_state(&error) || again.selections.size() != manager.selections.size() ||
            again.sources.size() != manager.sources.size())
            std::abort();
    }
    return 0;
}
