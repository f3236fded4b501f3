// Save-state slots and requests: file names with and without a disc token,
// slot bounds, empty files, the one-time move of older files into the
// per-BIOS folders, thumbnails, and the request outcomes that need no
// restart of guest execution.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "features/savestate/savestate.h"
#include "features/savestate/slots.h"
#include "features/savestate/snapshot.h"
#include "runtime/devices/device_services.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "tests/harness/guest_harness.h"

namespace fs = std::filesystem;

namespace {

constexpr u32 kWordsum = 0xAABBCCDDu;

class Slots : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) / ("slots_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        savestate_set_disc_scope(0);
    }
    void TearDown() override {
        savestate_set_title_blocked(false);
        fs::remove_all(root_);
    }
    void configure() { savestate_configure(root_.c_str(), 0x11111111u, 0x8005F58Cu, "vidavivo", kWordsum); }
    static void write(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }
    std::string path(int slot) {
        char buf[700];
        return savestate_slot_path(slot, buf, sizeof buf) ? std::string(buf) : std::string();
    }
    fs::path root_;
};

TEST_F(Slots, NamesBoundsAndEmptyFiles) {
    configure();
    const std::string dir = (root_ / "vidavivo").string();
    EXPECT_EQ(path(3), dir + "/state_8005F58C_slot03.pst");
    savestate_set_disc_scope(2);
    EXPECT_EQ(path(3), dir + "/state_8005F58C_disc2_slot03.pst");
    savestate_set_disc_scope(-1);
    EXPECT_EQ(path(11), dir + "/state_8005F58C_slot11.pst");
    EXPECT_EQ(path(12), "");
    EXPECT_EQ(savestate_slot_exists(12), 0);
    write(path(4), "");
    EXPECT_EQ(savestate_slot_exists(4), 0);  // an empty file is no state
    write(path(4), "x");
    EXPECT_EQ(savestate_slot_exists(4), 1);
    char reason[64];
    EXPECT_EQ(savestate_slot_compatible(5, reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "missing");
    EXPECT_EQ(savestate_slot_compatible(4, reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "missing_or_truncated");
}

TEST_F(Slots, OlderFilesMoveOnceIntoTheirBiosFolder) {
    std::string vidavivo(12, '\0');
    const u32 head[3] = {BOOT_STATE_MAGIC, 9, kWordsum};
    std::memcpy(&vidavivo[0], head, 12);
    write(root_ / "state_1F_slot07.pst", vidavivo);
    write(root_ / "state_8005F58C_slot02.pst", "other bios");
    write(root_ / "state_8005F58C_slot7.pst", "one slot digit");
    write(root_ / "state_8005F58C_disc1_slot07.pst", "disc token");
    configure();
    EXPECT_TRUE(fs::exists(root_ / "vidavivo" / "state_1F_slot07.pst"));
    EXPECT_TRUE(fs::exists(root_ / "scph1001" / "state_8005F58C_slot02.pst"));
    EXPECT_TRUE(fs::exists(root_ / "state_8005F58C_slot7.pst"));
    EXPECT_TRUE(fs::exists(root_ / "state_8005F58C_disc1_slot07.pst"));
    std::ifstream marker(root_ / ".pst_bios_isolated");
    std::string text((std::istreambuf_iterator<char>(marker)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "corvane-pst-bios-isolated-v1\nmoved=2\nskipped=0\n");
    // With the marker present a second start moves nothing.
    write(root_ / "state_ABCD_slot01.pst", "late");
    configure();
    EXPECT_TRUE(fs::exists(root_ / "state_ABCD_slot01.pst"));
}

TEST_F(Slots, ThumbnailOfTheDisplay) {
    harness::GuestHarness h;
    gr_set_backend(0);
    gpu_init();
    configure();
    EXPECT_EQ(savestate_capture_thumb(1), 1);
    std::vector<u32> px(SAVESTATE_THUMB_W * SAVESTATE_THUMB_H, 0);
    ASSERT_EQ(savestate_read_thumb(1, px.data(), SAVESTATE_THUMB_W, SAVESTATE_THUMB_H), 1);
    for (u32 p : px) ASSERT_EQ(p >> 24, 0xFFu);
    EXPECT_EQ(fs::file_size(root_ / "vidavivo" / "state_8005F58C_slot01.thumb"), 49164u);
    EXPECT_EQ(savestate_read_thumb(1, px.data(), 96, 128), 0);
    // A foreign file is no thumbnail.
    write(root_ / "vidavivo" / "state_8005F58C_slot02.thumb", std::string(49164, '\x01'));
    EXPECT_EQ(savestate_read_thumb(2, px.data(), SAVESTATE_THUMB_W, SAVESTATE_THUMB_H), 0);
}

TEST_F(Slots, RequestsThatFailOrAreRefused) {
    harness::GuestHarness h;
    configure();
    // A load of a missing slot fails at the next poll and the machine runs on.
    ASSERT_EQ(savestate_request_load(6), 1);
    EXPECT_EQ(savestate_pending(), 1);
    h.cpu().pc = 0x80010000u;
    savestate_poll(&h.cpu(), 0x80010000u);
    EXPECT_EQ(savestate_pending(), 0);
    EXPECT_EQ(savestate_take_load_failed(), 1);
    EXPECT_EQ(savestate_take_load_failed(), 0);
    char json[160];
    savestate_status_json(json, sizeof json);
    EXPECT_NE(std::string(json).find("\"pending\":0,\"last_ok\":0,\"last_op\":\"load\",\"last_slot\":6"),
              std::string::npos)
        << json;
    // A state naming PC 0 is refused before anything is applied.
    u8* block = nullptr;
    size_t len = 0;
    h.cpu().pc = 0;
    ASSERT_EQ(boot_state_save_buffer(&h.cpu(), 0x11111111u, 0x8005F58Cu, &block, &len), 1);
    ASSERT_EQ(savestate_write_slot(7, block, len), 1);
    std::free(block);
    ASSERT_EQ(savestate_request_load(7), 1);
    h.cpu().pc = 0x80010000u;
    savestate_poll(&h.cpu(), 0x80010000u);
    EXPECT_EQ(savestate_take_load_failed(), 1);
    EXPECT_EQ(h.cpu().pc, 0x80010000u);
    // Slot 12 and the title block refuse; setting the block fails a pending save.
    EXPECT_EQ(savestate_request_save(12), 0);
    ASSERT_EQ(savestate_request_save(2), 1);
    savestate_status_json(json, sizeof json);
    const std::string before = json;
    savestate_set_title_blocked(true);
    EXPECT_EQ(savestate_take_save_failed(), 1);
    EXPECT_EQ(savestate_pending(), 0);
    EXPECT_EQ(savestate_request_save(2), 0);
    savestate_status_json(json, sizeof json);
    EXPECT_EQ(std::string(json).substr(0, 16), before.substr(0, 16));  // the generation did not move
}

}  // namespace
