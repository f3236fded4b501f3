// The rectangle clear, the image upload, the room-change picture load and
// the icon refresh on the compiled graphics library, RAM kernel and system
// library with the real DMA, GPU and renderer. File reads are served from
// fixture files the test writes; after a draw sync VRAM holds what the
// placement rules give and the upload cursor has moved by the images' sizes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

#include "game_machine_fixture.h"
#include "gfx_fixture.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace gupint {
namespace {

using namespace gfxtest;

constexpr u32 kClear = 0x800580ECu, kImage = 0x8005A7C4u, kPicture = 0x8005805Cu, kIcons = 0x80057EF4u;
constexpr u32 kRead = 0x8002ADB8u, kReadVblank = 0x8002AE94u;
constexpr u32 kUploadPage = 0x800CAB04u, kUploadClut = 0x800CAB05u, kFileBuffer = 0x801D10ECu;
constexpr u32 kItemList = 0x80104000u, kFiles = 0x80140000u;

// An image in the console's texture-image layout: pixels w x h (16-bit
// units) and, when `clut` is not empty, a palette of clut_w x clut_h.
struct Image {
    u32 w, h;
    std::vector<u16> pixels;
    u32 clut_x = 0, clut_w = 0, clut_h = 0;
    std::vector<u16> clut;
    std::vector<u8> bytes() const {
        std::vector<u8> out;
        auto w32 = [&out](u32 v) {
            for (u32 i = 0; i < 4; ++i) out.push_back(static_cast<u8>(v >> (8 * i)));
        };
        auto w16 = [&out](u32 v) {
            out.push_back(static_cast<u8>(v));
            out.push_back(static_cast<u8>(v >> 8));
        };
        w32(0x10);
        w32(clut.empty() ? 2u : 9u);
        if (!clut.empty()) {
            w32(12u + 2u * static_cast<u32>(clut.size()));
            w16(clut_x), w16(499), w16(clut_w), w16(clut_h);
            for (u16 c : clut) w16(c);
        }
        w32(12u + 2u * static_cast<u32>(pixels.size()));
        w16(7), w16(9), w16(w), w16(h);
        for (u16 p : pixels) w16(p);
        return out;
    }
};

std::vector<u16> pattern(u32 n, u32 seed) {
    std::vector<u16> v(n);
    for (u32 i = 0; i < n; ++i) v[i] = static_cast<u16>(((i + seed) * 2654435761u) >> 13);
    return v;
}

// VRAM holds `data` (w wide) at (x, y); counts the wrong units.
u32 wrong_in(const std::vector<u16>& data, u32 x, u32 y, u32 w, u32 h, const char* what) {
    u32 wrong = 0;
    for (u32 j = 0; j < h; ++j)
        for (u32 i = 0; i < w; ++i) {
            const u16 got = gpu_vram_peek(x + i, y + j);
            if (got != data[j * w + i] && wrong++ < 3)
                ADD_FAILURE() << what << " (" << x + i << ", " << y + j << "): 0x" << std::hex << got
                              << " wanted 0x" << data[j * w + i];
        }
    return wrong;
}

TEST(GameUpIntegration, ClearUploadsPictureAndIconsLandInVram) {
    GuestHarness h;
    gamemachine::prepare(h, 0x80014000u);
    gamemachine::stub_missing_kernel(h);
    h.stub(kConsolePrint);
    h.stub(kPrint);
    gpu_reset_state(1);
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(400000000);
    auto run_c = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[V0];
    };
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    EXPECT_EQ(run_c(0x800633F4u, {0}), 3u);

    // The fixture files: the room-change picture (file 333) and the icon
    // sheet (file 14), served to the game's blocking reads.
    Image picture{32, 8, pattern(32 * 8, 5), 16, 16, 1, pattern(16, 9)};
    std::vector<u8> picture_file(16, 0);
    picture_file[8] = 16;  // the image starts at file + 16
    for (u8 b : picture.bytes()) picture_file.push_back(b);
    std::vector<u16> sheet = pattern(3 * 600, 11);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("corvane_up_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream(dir / "333.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(picture_file.data()), static_cast<std::streamsize>(picture_file.size()));
        std::ofstream(dir / "14.bin", std::ios::binary)
            .write(reinterpret_cast<const char*>(sheet.data()), static_cast<std::streamsize>(sheet.size() * 2));
    }
    auto serve = [&](CPUState& c) {
        std::ifstream in(dir / (std::to_string(c.gpr[A0]) + ".bin"), std::ios::binary);
        ASSERT_TRUE(in.good()) << "no fixture file " << c.gpr[A0];
        const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        h.write_ram(c.gpr[A1], bytes.data(), static_cast<u32>(bytes.size()));
    };
    h.stub(kRead, serve);
    h.stub(kReadVblank, serve);

    // A rectangle filled by an upload, then cleared.
    const std::vector<u16> fill = pattern(64 * 32, 1);
    h.write_ram(kFiles, fill.data(), static_cast<u32>(fill.size() * 2));
    const i16 rect[4] = {600, 100, 64, 32};
    h.write_ram(kFiles - 16u, rect, 8);
    run_c(0x80063B78u, {kFiles - 16u, kFiles});
    EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);
    run_c(kClear, {600, 100, 48, 32});

    // Two images at the cursor (page 5, palette row 2): one with a palette.
    h.write_ram(kUploadPage, std::vector<u8>{5, 2}.data(), 2);
    Image first{40, 20, pattern(40 * 20, 2), 0, 256, 1, pattern(256, 3)};
    Image second{100, 10, pattern(100 * 10, 4), 0, 0, 0, {}};
    const std::vector<u8> a = first.bytes(), b = second.bytes();
    h.write_ram(kFiles, a.data(), static_cast<u32>(a.size()));
    h.write_ram(kFiles + 0x4000u, b.data(), static_cast<u32>(b.size()));
    EXPECT_EQ(run_c(kImage, {kFiles}), 0u);
    EXPECT_EQ(run_c(kImage, {kFiles + 0x4000u}), 0u);
    EXPECT_EQ(h.read_word(kUploadPage) & 0xFFFFu, 8u | (3u << 8));

    // The room-change picture: page 21, palette row 31.
    u8 index = 0;
    h.write_ram(0x800BAAD5u, &index, 1);
    const u16 file = 333;
    h.write_ram(0x800929A4u, &file, 2);
    run_c(kPicture, {});
    EXPECT_EQ(h.read_word(kUploadPage) & 0xFFFFu, 22u | (32u << 8));

    // Two icons from the sheet: entries 0 and 1 now hold ids 3 and 4
    // (classes 3 and 4, icon numbers 2 and 3), rows 2 and 4.
    h.write_word(0x800BAC20u, kItemList);
    const u8 entries[4] = {3, 1, 4, 1};
    h.write_ram(kItemList, entries, 4);
    const u8 classes[2] = {3, 4};
    h.write_ram(0x8008E8A6u + 8u, &classes[0], 1);
    h.write_ram(0x8008E8A6u + 12u, &classes[1], 1);
    const u8 icons[2] = {2, 3};
    h.write_ram(0x8008E87Cu + 3u, icons, 2);
    const u8 rows[2] = {2, 4};
    h.write_ram(0x800BAD00u, rows, 2);
    run_c(kIcons, {0, 1, 0, 0});
    u8 tag = 0;
    h.read_ram(0x800B8C06u, &tag, 1);
    EXPECT_EQ(tag, 0x7Fu);
    EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);

    // A cursor past VRAM (page 40, palette row 40) is passed on unchanged;
    // the GPU wraps the rectangles: pixels at x 1536 land at 512, the
    // palette's line 520 at 8.
    h.write_ram(kUploadPage, std::vector<u8>{40, 40}.data(), 2);
    Image beyond{16, 4, pattern(16 * 4, 6), 32, 16, 1, pattern(16, 7)};
    const std::vector<u8> c = beyond.bytes();
    h.write_ram(kFiles + 0x8000u, c.data(), static_cast<u32>(c.size()));
    EXPECT_EQ(run_c(kImage, {kFiles + 0x8000u}), 0u);
    EXPECT_EQ(h.read_word(kUploadPage) & 0xFFFFu, 41u | (41u << 8));
    EXPECT_EQ(wrong_in(beyond.pixels, 512, 256, 16, 4, "wrapped image"), 0u);
    EXPECT_EQ(wrong_in(beyond.clut, 32, 8, 16, 1, "wrapped palette"), 0u);

    EXPECT_EQ(wrong_in(std::vector<u16>(48 * 32, 0), 600, 100, 48, 32, "cleared"), 0u);
    EXPECT_EQ(gpu_vram_peek(648, 100), fill[48]);
    EXPECT_EQ(wrong_in(first.pixels, 320, 0, 40, 20, "first image"), 0u);
    EXPECT_EQ(wrong_in(first.clut, 0, 482, 256, 1, "first palette"), 0u);
    EXPECT_EQ(wrong_in(second.pixels, 384, 0, 100, 10, "second image"), 0u);
    EXPECT_EQ(wrong_in(picture.pixels, 320, 256, 32, 8, "picture"), 0u);
    EXPECT_EQ(wrong_in(picture.clut, 16, 511, 16, 1, "picture palette"), 0u);
    const std::vector<u16> icon1(sheet.begin() + 600, sheet.begin() + 1200);
    const std::vector<u16> icon2(sheet.begin() + 1200, sheet.begin() + 1800);
    EXPECT_EQ(wrong_in(icon1, 876, 320, 20, 30, "icon 1"), 0u);
    EXPECT_EQ(wrong_in(icon2, 876, 384, 20, 30, "icon 2"), 0u);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace gupint
