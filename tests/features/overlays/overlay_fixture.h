// A code cache in a temporary folder with the test overlay library for the
// guest function at 0x80100000, and the guest code it was compiled from.
#pragma once
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "features/overlays/overlay_internal.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"

namespace ovltest {

namespace fs = std::filesystem;
constexpr u32 kEntry = 0x80100000u;
constexpr u32 kHash = 0x00C0FFEEu;
inline const char* kGame = "TEST_00001";

inline std::vector<u32> guest_words() {
    using namespace mips_asm;
    return {addiu(V0, A0, 5), xor_(V1, A0, A1), jr(RA), nop};
}

inline u32 guest_crc() {
    const std::vector<u32> w = guest_words();
    return static_cast<u32>(::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(w.data()), 16));
}

inline std::string lib(const char* variant) { return std::string(CORVANE_OVERLAY_LIBS) + "/" + variant + ".so"; }

// A private folder tree: root/<game>/<tier>/linux-x64/<tag>[/sub].
struct Cache {
    fs::path root;
    Cache() {
        char tmpl[] = "/tmp/ovl_cache_XXXXXX";
        root = ::mkdtemp(tmpl);
        s_config_hash = kHash;
    }
    ~Cache() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path folder(const char* tier = "gcc", const char* sub = nullptr) const {
        fs::path f = root / kGame / tier / "linux-x64" / overlay_tag_folder_name();
        if (sub) f /= sub;
        fs::create_directories(f);
        for (fs::path p = f; p != root.parent_path() && p.has_parent_path(); p = p.parent_path())
            ::chmod(p.c_str(), 0755);
        return f;
    }
    // Places a library with its manifest; returns the library path.
    std::string put(const char* variant, const std::string& manifest, const char* tier = "gcc",
                    const char* sub = nullptr, const char* name = nullptr) const {
        const fs::path f = folder(tier, sub);
        char n[64];
        std::snprintf(n, sizeof n, "00100000_%08x.so", guest_crc());
        const fs::path so = f / (name ? name : n);
        fs::copy_file(lib(variant), so, fs::copy_options::overwrite_existing);
        ::chmod(so.c_str(), 0644);
        std::ofstream(overlay_manifest_path(so.string()), std::ios::binary) << manifest;
        return so.string();
    }
};

inline std::string manifest(u32 crc = guest_crc(), const std::string& extra = "") {
    char buf[128];
    std::snprintf(buf, sizeof buf, "F %08X %08X\nR %08X 10\n", kEntry, crc, kEntry);
    return extra + buf;
}

// The harness with the guest code in RAM and the loader started on a cache.
struct Loaded {
    harness::GuestHarness h;
    explicit Loaded(const Cache& c) {
        overlay_loader_reset();
        const std::vector<u32> w = guest_words();
        h.write_ram(kEntry, w.data(), 16);
        overlay_loader_init(c.root.c_str(), kGame, kHash);
    }
    ~Loaded() { overlay_loader_reset(); }
};

}  // namespace ovltest
