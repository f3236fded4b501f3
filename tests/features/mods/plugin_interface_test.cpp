// The plug-in interface: disc files through the plan on an image made by
// xorriso, bulk RAM writes, counters, the internal-resolution request,
// resource paths, and the texture banks with their packets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "features/mods/mod_plugin_api.h"
#include "features/textures/hd_textures.h"
#include "runtime/core/memory.h"
#include "runtime/core/mod_memory.h"
#include "tests/features/mods/mod_runtime_fixture.h"

namespace fs = std::filesystem;
using CorvaneV4::ModPatchTarget;
using CorvaneV4::ModResolution;

namespace {

std::vector<std::uint8_t> data_bytes() {
    std::vector<std::uint8_t> d(5000);
    for (std::size_t i = 0; i < d.size(); ++i) d[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return d;
}

class DiscFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("disc_files_" + std::to_string(::getpid()));
        fs::create_directories(dir / "stage" / "SUB");
        const auto d = data_bytes();
        std::ofstream(dir / "stage" / "DATA.BIN", std::ios::binary).write(reinterpret_cast<const char*>(d.data()), 5000);
        std::ofstream(dir / "stage" / "SUB" / "A.TXT") << "alpha";
        iso = (dir / "files.iso").string();
        const std::string cmd = "xorriso -as mkisofs -quiet -iso-level 2 --norock -o '" + iso + "' '" +
                                (dir / "stage").string() + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    void TearDown() override {
        mods_test::reset_runtime();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
    std::string iso;
};

TEST_F(DiscFiles, PathsAreFoundTheWayTheDiscNamesThem) {
    mods_test::fresh_runtime(iso);
    mods_test::install(mods_test::plan_with_plugin());
    struct Case {
        const char* path;
        int found;
    };
    const Case cases[] = {{"data.bin", 1},     {"/DATA.BIN", 1},  {"\\data.bin", 1}, {"sub//a.txt", 1},
                          {"DATA.BIN;1", 0},   {"DATA.BIN/X", 0}, {"SUB", 0},        {"MISSING.BIN", 0}};
    for (const Case& c : cases) {
        std::uint32_t lba = 9, size = 9;
        EXPECT_EQ(psx_mod_disc_file_extent(c.path, &lba, &size), c.found) << c.path;
        if (!c.found) {
            EXPECT_EQ(lba | size, 0u) << c.path;
        }
    }
    std::uint32_t size = 0;
    EXPECT_EQ(psx_mod_read_disc_file("DATA.BIN", nullptr, 0, &size), 1);
    EXPECT_EQ(size, 5000u);
    EXPECT_EQ(psx_mod_read_disc_file("DATA.BIN", nullptr, 10, &size), 0);
    std::vector<std::uint8_t> bytes;
    std::uint32_t lba = 0;
    std::string error;
    EXPECT_FALSE(CorvaneV4::mod_runtime_read_disc_file_sectors("SUB", 0, bytes, lba, size, &error));
    EXPECT_EQ(error, "SUB: not found on the disc");
    EXPECT_FALSE(CorvaneV4::mod_runtime_read_disc_file_sectors("DATA.BIN", 4096, bytes, lba, size, &error));
    EXPECT_EQ(error, "DATA.BIN: unsupported size 5000");
    EXPECT_TRUE(bytes.empty());
    ASSERT_TRUE(CorvaneV4::mod_runtime_read_disc_file_sectors("DATA.BIN", 0, bytes, lba, size, &error));
    EXPECT_EQ(bytes.size(), 6144u);
    EXPECT_EQ(size, 5000u);
    const auto d = data_bytes();
    EXPECT_EQ(std::memcmp(bytes.data(), d.data(), 5000), 0);
}

TEST_F(DiscFiles, FilesAreReadWithThePlansWritesAndNotAfterAGuardFailure) {
    mods_test::fresh_runtime(iso);
    mods_test::install(mods_test::plan_with_plugin());
    std::uint32_t lba = 0, size = 0;
    ASSERT_EQ(psx_mod_disc_file_extent("DATA.BIN", &lba, &size), 1);
    const auto d = data_bytes();
    ModResolution plan = mods_test::plan_with_plugin();
    ModResolution::Write w;
    w.target = ModPatchTarget::disc_user;
    w.address = lba * 2048ull + 2049;
    w.expected = {d[2049]};
    w.replace = {0xEE};
    plan.writes.push_back(w);
    w.address = lba * 2048ull + 4097;
    w.expected = {static_cast<std::uint8_t>(d[4097] + 1)};  // a guard that fails
    ModResolution good = plan;
    plan.writes.push_back(w);
    mods_test::install(std::move(good));
    std::vector<std::uint8_t> out(5000);
    ASSERT_EQ(psx_mod_read_disc_file("data.bin", out.data(), 5000, &size), 1);  // drive hooks still off
    EXPECT_EQ(out[2049], 0xEE);
    EXPECT_EQ(out[2048], d[2048]);
    mods_test::install(std::move(plan));
    ::testing::internal::CaptureStderr();
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(CorvaneV4::mod_runtime_read_disc_file_sectors("DATA.BIN", 0, bytes, lba, size, &error));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, "DATA.BIN: unreadable sector " + std::to_string(lba + 2));
    EXPECT_EQ(psx_mod_read_disc_file("SUB/A.TXT", out.data(), 5000, &size), 0);
}

class PluginInterface : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<u8> rom(PSX_ROM_SIZE);
        ASSERT_EQ(memory_init_with_rom(rom.data(), PSX_ROM_SIZE), 1);
    }
    void TearDown() override { mods_test::reset_runtime(); }
};

TEST_F(PluginInterface, BulkRamWritesStayInsideMainRam) {
    const std::uint8_t bytes[7] = {1, 2, 3, 4, 5, 6, 7};
    psx_host_write_word(0x80001000u, 0);
    psx_host_write_word(0x80001004u, 0);
    psx_host_write_word(0x80001008u, 0);
    EXPECT_EQ(psx_mod_host_write_ram(0x80001001u, bytes, 7), 1);
    EXPECT_EQ(psx_read_word(0x80001000u), 0x03020100u);
    EXPECT_EQ(psx_read_word(0x80001004u), 0x07060504u);
    EXPECT_EQ(psx_read_word(0x80001008u), 0u);
    EXPECT_EQ(psx_mod_host_write_ram(0x80000000u + g_psx_ram_size - 7, bytes, 7), 1);
    EXPECT_EQ(psx_mod_host_write_ram(0x80000000u + g_psx_ram_size - 6, bytes, 7), 0);
    EXPECT_EQ(psx_mod_host_write_ram(0x80001000u, nullptr, 1), 0);
    EXPECT_EQ(psx_mod_host_write_ram(0xC0001000u, bytes, 1), 0);
}

TEST_F(PluginInterface, CountersKeep128NamesAndSumTheRest) {
    const int before = psx_mod_counters_snapshot(nullptr, nullptr, nullptr, 0, nullptr);
    static std::deque<std::string> names;
    for (int i = before; i <= 128; ++i) names.push_back("test.counter." + std::to_string(i));
    for (const std::string& n : names) psx_mod_counter_add(n.c_str(), 2);
    std::uint64_t overflow = 0;
    EXPECT_EQ(psx_mod_counters_snapshot(nullptr, nullptr, nullptr, 0, &overflow), 128);
    EXPECT_EQ(overflow, 2u);
    const std::string same = names.front();  // another pointer, the same text
    psx_mod_counter_add(same.c_str(), 5);
    const char* got[2];
    std::uint64_t values[2], stamps[2];
    EXPECT_EQ(psx_mod_counters_snapshot(got, values, stamps, 2, nullptr), 128);
    std::vector<const char*> all(128);
    std::vector<std::uint64_t> all_values(128);
    psx_mod_counters_snapshot(all.data(), all_values.data(), nullptr, 128, nullptr);
    EXPECT_STREQ(all[before], names.front().c_str());
    EXPECT_EQ(all_values[before], 7u);
    psx_mod_counter_add("", 1);
    psx_mod_counter_add(nullptr, 1);
    EXPECT_EQ(psx_mod_counters_snapshot(nullptr, nullptr, nullptr, 0, &overflow), 128);
}

TEST_F(PluginInterface, InternalResolutionRequests) {
    const struct {
        std::uint32_t lines;
        int accepted;
    } cases[] = {{119, 0}, {120, 1}, {8192, 1}, {8193, 0}, {1, 0}, {0, 1}};
    psx_mod_internal_resolution_reset();
    for (const auto& c : cases) {
        const std::uint32_t before = psx_mod_internal_resolution_request();
        EXPECT_EQ(psx_mod_set_internal_resolution(c.lines), c.accepted) << c.lines;
        EXPECT_EQ(psx_mod_internal_resolution_request(), c.accepted ? c.lines : before) << c.lines;
    }
}

TEST_F(PluginInterface, ResourcePathsNeedPlugInCodeAndRoomForTheNul) {
    mods_test::fresh_runtime("");
    ModResolution plan = mods_test::plan_with_plugin();
    mods_test::add_resource(plan, "art", {});
    plan.resources.back().path = "/res/a.png";  // 10 bytes
    mods_test::install(std::move(plan));
    char out[16] = "x";
    EXPECT_EQ(psx_mod_current_resource_path("art", out, sizeof out), 0);  // outside plug-in code
    EXPECT_STREQ(out, "");
    mods_test::as_activating_plugin([&] {
        EXPECT_EQ(psx_mod_current_resource_path("art", out, 10), 0);
        EXPECT_EQ(psx_mod_current_resource_path("art", out, 11), 1);
        EXPECT_STREQ(out, "/res/a.png");
        EXPECT_EQ(psx_mod_current_resource_path("other", out, sizeof out), 0);
    });
}

// The dump switch applies only while a texture pack is open, whoever opened it.
TEST_F(PluginInterface, TextureDumpSwitchNeedsAnOpenPack) {
    mods_test::fresh_runtime("");
    EXPECT_EQ(psx_mod_set_hd_texture_dump(1), 0);
    const fs::path root = fs::temp_directory_path() / ("dump_switch_" + std::to_string(::getpid()));
    fs::create_directories(root);
    char error[512] = {};
    ASSERT_EQ(gpu_hd_textures_configure(root.string().c_str(), 1, 0, error, sizeof error), 1) << error;
    EXPECT_EQ(gpu_hd_textures_dump_enabled(), 0);
    EXPECT_EQ(psx_mod_set_hd_texture_dump(1), 1);
    EXPECT_EQ(gpu_hd_textures_dump_enabled(), 1);
    gpu_hd_textures_shutdown();
    EXPECT_EQ(psx_mod_set_hd_texture_dump(0), 0);
    std::error_code ec;
    fs::remove_all(root, ec);
}

u32 bits(float f) {
    u32 b;
    std::memcpy(&b, &f, 4);
    return b;
}

TEST_F(PluginInterface, TextureBanksAndTheirPackets) {
    const std::uint16_t a[4] = {1, 2, 3, 4}, b[4] = {1, 2, 3, 5};
    EXPECT_EQ(psx_mod_define_texture_bank(0x10005, 2, 2, a), 1);
    EXPECT_EQ(psx_mod_define_texture_bank(5, 2, 2, a), 1);
    EXPECT_EQ(psx_mod_define_texture_bank(5, 2, 2, b), 0);
    EXPECT_EQ(psx_mod_define_texture_bank(0x10000, 2, 2, a), 0);
    EXPECT_EQ(psx_mod_define_texture_bank(6, 1025, 1, a), 0);
    int w = 0, h = 0;
    const u16* px = mod_texture_bank_pixels(5, &w, &h);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px[3], 4);
    EXPECT_EQ(w * h, 4);

    const u32 addr = psx_mod_alloc_texture_packet_memory(80, 4);
    ASSERT_NE(addr, 0u);
    std::vector<u32> packet = {0x36808080u, 0, 0, 0x05000000u, 0, 0, 0x01000000u, 0, 0};
    EXPECT_EQ(mod_texture_packet_bank(addr, packet.data(), 9), 261u);
    packet[6] = 0;
    EXPECT_EQ(mod_texture_packet_bank(addr, packet.data(), 9), 5u);
    EXPECT_EQ(mod_texture_packet_bank(0x80100000u, packet.data(), 9), 0u);  // not packet memory
    packet[0] = 0x2C808080u;
    EXPECT_EQ(mod_texture_packet_bank(addr, packet.data(), 9), 0u);

    const u32 tag = 0x48545031u;
    struct Case {
        const char* name;
        float weight, coordinate;
        int valid;
    };
    const Case cases[] = {{"weight 1, coordinate -2048", 1.0f, -2048.0f, 1}, {"weight 0", 0.0f, 1.0f, 0},
                          {"weight 1.5", 1.5f, 1.0f, 0}, {"coordinate 2048.5", 0.5f, 2048.5f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        psx_host_write_word(addr + 36, tag);
        for (int i = 0; i < 3; ++i) psx_host_write_word(addr + 40 + 4 * i, bits(c.weight));
        for (int i = 0; i < 6; ++i) psx_host_write_word(addr + 52 + 4 * i, bits(c.coordinate));
        float weights[3], positions[6];
        EXPECT_EQ(mod_texture_packet_precision(addr, weights, positions), c.valid);
        if (c.valid) {
            EXPECT_EQ(positions[5], c.coordinate);
        }
    }
}

}  // namespace
