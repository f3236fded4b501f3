// BIOS modules: identity of the user's image, the module cache, the build
// through the toolchain beside the program (a fake builder of ours that
// compiles a stub module with the system C compiler), and the checks a
// module must pass before its backend is registered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "runtime/bios/bios_module.h"

namespace {

// Appends four bytes to `data` so that its CRC-32 becomes `target` (CRC-32
// is affine in the appended bits: solve the 32x32 system over GF(2)).
void forge_crc(std::vector<unsigned char>* data, u32 target) {
    uLong prefix = crc32(0L, data->data(), static_cast<uInt>(data->size()));
    auto crc_with = [&](u32 x) {
        unsigned char b[4] = {static_cast<unsigned char>(x), static_cast<unsigned char>(x >> 8),
                              static_cast<unsigned char>(x >> 16), static_cast<unsigned char>(x >> 24)};
        return static_cast<u32>(crc32(prefix, b, 4));
    };
    const u32 base = crc_with(0);
    u32 col[32];
    for (int i = 0; i < 32; ++i) col[i] = crc_with(1u << i) ^ base;
    // Rows: equation j says bit j of sum(x_i * col[i]) equals bit j of rhs.
    u64 rows[32];
    const u32 rhs = target ^ base;
    for (int j = 0; j < 32; ++j) {
        u64 r = 0;
        for (int i = 0; i < 32; ++i) r |= static_cast<u64>((col[i] >> j) & 1u) << i;
        rows[j] = r | (static_cast<u64>((rhs >> j) & 1u) << 32);
    }
    int rank = 0;
    int pivot_of[32];
    for (int i = 0; i < 32; ++i) {
        int p = -1;
        for (int j = rank; j < 32; ++j)
            if ((rows[j] >> i) & 1) { p = j; break; }
        ASSERT_NE(p, -1);
        std::swap(rows[p], rows[rank]);
        for (int j = 0; j < 32; ++j)
            if (j != rank && ((rows[j] >> i) & 1)) rows[j] ^= rows[rank];
        pivot_of[i] = rank++;
    }
    u32 x = 0;
    for (int i = 0; i < 32; ++i) x |= static_cast<u32>((rows[pivot_of[i]] >> 32) & 1) << i;
    for (int k = 0; k < 4; ++k) data->push_back(static_cast<unsigned char>(x >> (8 * k)));
    ASSERT_EQ(static_cast<u32>(crc32(0L, data->data(), static_cast<uInt>(data->size()))), target);
}

const char* kFakeBuilder = R"PY(#!/usr/bin/env python3
# A stand-in for the external BIOS module builder: compiles a stub module
# exporting the four functions of the module contract.
import os, subprocess, sys, zlib
args = dict(zip(sys.argv[1::2], sys.argv[2::2]))
mode = os.environ.get("FAKE_BUILDER_MODE", "ok")
print("dump: reading " + args["--dump"])
print("x" * 3000)
print("  compile: stub module", flush=True)
if mode == "fail":
    sys.exit(3)
if mode == "nowrite":
    sys.exit(0)
crc = zlib.crc32(open(args["--dump"], "rb").read()) & 0xFFFFFFFF
abi = os.environ.get("FAKE_BUILDER_ABI", "0x00020002")
src = args["--out"] + ".c"
with open(src, "w") as f:
    f.write("""
#include <stdint.h>
typedef struct { uint32_t w[8]; const char* sha; const char* id; int32_t bundled; uint32_t pad; } Img;
typedef struct { const Img* image; void* d; void* dc; const void* kb; uint32_t kbn; const void* pr; uint32_t prn; } Backend;
static void d(void* c, uint32_t pc) { (void)c; (void)pc; }
static void dc(void* c, uint32_t pc, uint32_t r) { (void)c; (void)pc; (void)r; }
static const Img img = {{0x500, 0x4BA0, 0x1E4D4, 0, 0, 0x80000, %sU, 0}, "", "%s", 0, 0};
static const Backend be = {&img, (void*)d, (void*)dc, 0, 0, 0, 0};
static unsigned long long seen_size;
uint32_t psx_bios_module_abi(void) { return %sU; }
uint32_t psx_bios_module_codegen_hash(void) { return %sU; }
int psx_bios_module_init(void* overlay, unsigned long long* table) { (void)overlay; seen_size = table[0]; return seen_size == 192; }
const Backend* psx_bios_module_backend(void) { return &be; }
""" % (hex(crc), args["--stem"], abi, os.environ["FAKE_BUILDER_HASH"]))
subprocess.check_call([args.get("--gcc", "gcc"), "-shared", "-fPIC", "-o", args["--out"], src])
print("PSX_BIOS_MODULE_PUBLISHED")
)PY";

struct Progress {
    std::vector<std::pair<float, std::string>> calls;
    static void fn(void* ctx, float f, const char* text) {
        static_cast<Progress*>(ctx)->calls.push_back({f, text});
    }
};

class BiosModule : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/corvane_bios_module_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        psx_bios_registry_reset_for_tests();
        setenv("FAKE_BUILDER_HASH", std::to_string(PSX_CODEGEN_HASH).c_str(), 1);
        unsetenv("FAKE_BUILDER_MODE");
        unsetenv("FAKE_BUILDER_ABI");
        psx_bios_module_set_progress(&Progress::fn, &progress_);
    }
    void TearDown() override {
        psx_bios_module_set_progress(nullptr, nullptr);
        psx_bios_registry_reset_for_tests();
        psx_bios_activate(psx_bios_bundled());
        std::string cmd = "rm -rf '" + root_ + "'";
        (void)std::system(cmd.c_str());
    }
    void write(const std::string& path, const std::vector<unsigned char>& bytes) {
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // A 512 KiB file that carries the first known profile's CRC-32.
    std::string retail_image() {
        std::vector<unsigned char> data(PSX_BIOS_MODULE_SIZE - 4, 0x5A);
        forge_crc(&data, psx_known_bios_images[0].crc32);
        std::string p = root_ + "/SCPH1001.BIN";
        write(p, data);
        return p;
    }
    void install_toolchain() {
        std::string tc = root_ + "/overlay_toolchain";
        ASSERT_EQ(std::system(("mkdir -p '" + tc + "/python'").c_str()), 0);
        ASSERT_EQ(symlink("/usr/bin/python3", (tc + "/python/python").c_str()), 0);
        std::ofstream(tc + "/bios_module_build.py") << kFakeBuilder;
        std::ofstream(tc + "/corvane-bios") << "";
        std::ofstream(tc + "/compiler.txt") << "/usr/bin/gcc  \r\n";
    }
    std::string cache_path(u32 crc) {
        char buf[1400];
        EXPECT_EQ(psx_bios_module_cache_path(root_.c_str(), "SCPH1001", crc, buf, sizeof buf), 1);
        return buf;
    }
    const PsxBiosBackend* acquire(const std::string& bios, int build, std::string* err) {
        char buf[256] = {};
        const PsxBiosBackend* b = psx_bios_module_acquire(bios.c_str(), root_.c_str(), build, buf, sizeof buf);
        *err = buf;
        return b;
    }
    std::string root_;
    Progress progress_;
};

TEST_F(BiosModule, KnownProfilesAndCachePath) {
    EXPECT_STREQ(psx_bios_module_known_id(psx_known_bios_images[2].crc32, 0x80000), "SCPH-5501");
    EXPECT_EQ(psx_bios_module_known_id(psx_known_bios_images[2].crc32, 0x80001), nullptr);
    EXPECT_EQ(psx_bios_module_known_id(0x12345678u, 0x80000), nullptr);
    char buf[1400];
    ASSERT_EQ(psx_bios_module_cache_path("/opt/game", "SCPH5500", 0xFF3EEB8Cu, buf, sizeof buf), 1);
    char want[200];
    std::snprintf(want, sizeof want, "/opt/game/cache/bios/linux-x64/bm2_%08x_f2/SCPH5500_FF3EEB8C.so", PSX_CODEGEN_HASH);
    EXPECT_STREQ(buf, want);
    EXPECT_EQ(psx_bios_module_cache_path("/opt/game", "SCPH5500", 1, buf, 20), 0);
    EXPECT_EQ(psx_bios_module_cache_path(nullptr, "SCPH5500", 1, buf, sizeof buf), 0);
}

TEST_F(BiosModule, ImagesThatCannotBeServedAreRefusedWithTheirReason) {
    std::string err;
    write(root_ + "/empty.bin", {});
    write(root_ + "/big.bin", std::vector<unsigned char>(0x800001, 0));
    write(root_ + "/other.bin", std::vector<unsigned char>(0x80000, 1));
    for (const char* f : {"/missing.bin", "/empty.bin", "/big.bin"}) {
        EXPECT_EQ(acquire(root_ + f, 1, &err), nullptr);
        EXPECT_EQ(err, "cannot read the BIOS file") << f;
    }
    EXPECT_EQ(acquire(root_ + "/other.bin", 1, &err), nullptr);
    EXPECT_EQ(err, "no shipped profile matches this image (size/CRC)");
    std::string retail = retail_image();
    EXPECT_EQ(acquire(retail, 0, &err), nullptr);
    EXPECT_EQ(err, "not built yet");
    EXPECT_EQ(acquire(retail, 1, &err), nullptr);
    EXPECT_EQ(err, "no overlay toolchain beside the executable (or no compiler)");
    EXPECT_EQ(psx_bios_module_supported(root_.c_str()), 0);
}

TEST_F(BiosModule, BuildsOnceThenLoadsAndRegisters) {
    install_toolchain();
    EXPECT_EQ(psx_bios_module_supported(root_.c_str()), 1);
    std::string retail = retail_image();
    EXPECT_EQ(psx_bios_module_is_cached(retail.c_str(), root_.c_str()), 0);
    std::string err;
    const PsxBiosBackend* b = acquire(retail, 1, &err);
    ASSERT_NE(b, nullptr) << err;
    EXPECT_STREQ(b->image->image_id, "SCPH1001");
    EXPECT_EQ(b->image->crc32, psx_known_bios_images[0].crc32);
    EXPECT_EQ(psx_bios_has_selectable(), 1);
    EXPECT_EQ(psx_bios_module_is_cached(retail.c_str(), root_.c_str()), 1);
    EXPECT_NE(std::string(psx_bios_module_last_message()).find("loaded "), std::string::npos);
    // Progress: the start, the builder's lines (the long one in pieces) and the end.
    ASSERT_FALSE(progress_.calls.empty());
    EXPECT_FLOAT_EQ(progress_.calls.front().first, 0.02f);
    bool compile_seen = false;
    size_t pieces = 0;
    for (const auto& [f, text] : progress_.calls) {
        if (text == "Compiling the BIOS backend (this is the long step)\u2026") compile_seen = f == 0.30f;
        if (!text.empty() && text[0] == 'x') {
            ++pieces;
            EXPECT_LE(text.size(), 199u);
        }
    }
    EXPECT_TRUE(compile_seen);
    EXPECT_EQ(pieces, 3u);  // 3,000 characters in pieces of at most 1,023
    EXPECT_EQ(progress_.calls.back().second, "BIOS backend ready.");

    // A second acquire in the same run takes the registered backend.
    ::unlink(cache_path(psx_known_bios_images[0].crc32).c_str());
    EXPECT_EQ(acquire(retail, 0, &err), b);
}

TEST_F(BiosModule, AStaleCachedModuleIsRebuiltOnlyWhereBuildingIsAllowed) {
    install_toolchain();
    std::string retail = retail_image();
    std::string err;
    setenv("FAKE_BUILDER_ABI", "0x00010001", 1);
    EXPECT_EQ(acquire(retail, 1, &err), nullptr);
    EXPECT_EQ(err, "freshly built module rejected: ABI tag 00010001 != host 00020002");
    const std::string cached = cache_path(psx_known_bios_images[0].crc32);
    ASSERT_EQ(access(cached.c_str(), F_OK), 0);

    // Without building the rejected module is kept for a run that may build.
    EXPECT_EQ(acquire(retail, 0, &err), nullptr);
    EXPECT_EQ(err.rfind("not built yet", 0), 0u) << err;
    EXPECT_EQ(access(cached.c_str(), F_OK), 0);

    unsetenv("FAKE_BUILDER_ABI");
    const PsxBiosBackend* b = acquire(retail, 1, &err);
    ASSERT_NE(b, nullptr) << err;
    EXPECT_EQ(psx_bios_registry_count, 2u);
}

TEST_F(BiosModule, BuilderFailuresAreReported) {
    install_toolchain();
    std::string retail = retail_image();
    std::string err;
    setenv("FAKE_BUILDER_MODE", "fail", 1);
    EXPECT_EQ(acquire(retail, 1, &err), nullptr);
    EXPECT_EQ(err, "bios_module_build.py exited 3 (see log above)");
    setenv("FAKE_BUILDER_MODE", "nowrite", 1);
    EXPECT_EQ(acquire(retail, 1, &err), nullptr);
    EXPECT_EQ(err, "builder reported success but wrote no module");
    char small[8];
    EXPECT_EQ(psx_bios_module_acquire(retail.c_str(), root_.c_str(), 1, small, sizeof small), nullptr);
    EXPECT_STREQ(small, "builder");  // cut to the buffer
}

TEST(BiosModuleLoad, RefusesWhatIsNotAModule) {
    char err[256];
    EXPECT_EQ(psx_bios_module_load("/nonexistent/x.so", err, sizeof err), nullptr);
    EXPECT_STREQ(err, "module file missing");
    EXPECT_EQ(psx_bios_module_load("/bin/true", err, sizeof err), nullptr);
    EXPECT_EQ(std::string(err).rfind("dlopen failed (", 0), 0u) << err;
}

TEST(BiosModuleLoad, CallbackTableHoldsTheRuntimeServices) {
    PsxBiosModuleCallbacks t;
    psx_bios_module_fill_callbacks(&t);
    EXPECT_EQ(t.size, 192u);
    for (void* s : t.slots) EXPECT_NE(s, nullptr);
}

}  // namespace
