// The save-state menu's picture: slot clamping, the rows around the
// selection, the thumbnail copied scaled into its row, and a second request
// without a change returning the same pixels.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "features/savestate/slots.h"
#include "frontend/frontend_services.h"

namespace fs = std::filesystem;

unsigned psx_texture_filter_from_ui(unsigned choice);

namespace {

constexpr u32 kGold = 0xFFFFD24Du, kBackground = 0xFF0F1118u;

u32 px(const u32* img, int x, int y) { return img[y * 640 + x]; }

TEST(SaveStateMenu, ClampsTheSlotAndDrawsOnlyWhenOpen) {
    EXPECT_EQ(psx_savestate_menu_set_state(1, -3), 0);
    EXPECT_EQ(psx_savestate_menu_set_state(1, 40), 11);
    EXPECT_EQ(psx_savestate_menu_needs_present(), 1);
    psx_savestate_menu_set_state(0, 0);
    uint32_t* img = reinterpret_cast<uint32_t*>(1);
    int32_t w = 5, h = 5;
    EXPECT_EQ(psx_savestate_menu_overlay_image(&img, &w, &h), 0);
    EXPECT_EQ(img, nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(psx_texture_filter_from_ui(3), 3u);
    EXPECT_EQ(psx_texture_filter_from_ui(4), 0u);
}

// The selected row's outline is gold: row 0 for slot 0, the middle row for
// slot 5, the last for slot 11.
TEST(SaveStateMenu, SelectedRowFollowsTheSlot) {
    const struct {
        int slot, row;
    } cases[] = {{0, 0}, {5, 1}, {11, 2}};
    for (const auto& c : cases) {
        psx_savestate_menu_set_state(1, c.slot);
        uint32_t* img = nullptr;
        int32_t w = 0, h = 0;
        ASSERT_EQ(psx_savestate_menu_overlay_image(&img, &w, &h), 1);
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 480);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(px(img, 28, 58 + 114 * k) == kGold, k == c.row) << c.slot << " row " << k;
        EXPECT_EQ(px(img, 0, 100), kBackground);
    }
    psx_savestate_menu_set_state(0, 0);
}

TEST(SaveStateMenu, ThumbnailInItsRowAndNoRedrawWithoutAChange) {
    const fs::path root = fs::path(::testing::TempDir()) / ("menu_" + std::to_string(::getpid()));
    fs::remove_all(root);
    savestate_configure(root.c_str(), 1, 0x80010000u, "vidavivo", 0);
    // Slot 1's thumbnail: each pixel's colour names its position.
    std::vector<u32> thumb(128 * 96);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) thumb[y * 128 + x] = 0x00000000u | static_cast<u32>(y) << 8 | static_cast<u32>(x);
    std::vector<u8> file(12 + thumb.size() * 4);
    const u32 head[3] = {SAVESTATE_THUMB_MAGIC, 128, 96};
    std::memcpy(file.data(), head, 12);
    std::memcpy(file.data() + 12, thumb.data(), thumb.size() * 4);
    std::FILE* f = std::fopen((root / "vidavivo" / "state_80010000_slot01.thumb").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    psx_savestate_menu_note_slots_changed();
    psx_savestate_menu_set_state(1, 1);  // rows show slots 0, 1, 2: slot 1 in the middle
    uint32_t* img = nullptr;
    ASSERT_EQ(psx_savestate_menu_overlay_image(&img, nullptr, nullptr), 1);
    for (int y : {0, 50, 101})
        for (int x : {0, 67, 135})
            EXPECT_EQ(px(img, 146 + x, 61 + 114 + y), 0xFF000000u | thumb[(y * 96 / 102) * 128 + x * 128 / 136])
                << x << "," << y;
    // Slot 0 has no thumbnail: the placeholder.
    EXPECT_EQ(px(img, 200, 70), 0xFF242A35u);
    // Without a change the same pixels come back even when the file goes.
    fs::remove_all(root);
    img[0] = 0x12345678u;
    uint32_t* again = nullptr;
    ASSERT_EQ(psx_savestate_menu_overlay_image(&again, nullptr, nullptr), 1);
    EXPECT_EQ(again, img);
    EXPECT_EQ(again[0], 0x12345678u);
    psx_savestate_menu_set_state(0, 0);
}

}  // namespace
