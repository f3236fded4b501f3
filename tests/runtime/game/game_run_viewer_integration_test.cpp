// The page viewer on the real machine: a page archive on a disc made here
// with xorriso, file 34's row computed from the disc's directory, read by
// the blocking read waiting by vertical blank through the game's file
// loader, the CD-ROM library, the drive, DMA and the compiled kernel, and
// uploaded in the raw layout through the graphics library, DMA and GPU into
// VRAM. The viewer's frame image, a standard-layout image file on the same
// disc, is read when the viewer opens and uploaded by the game's
// standard-layout upload to its row's rectangle, its palette to the row's
// palette line. The viewer is driven frame by frame from its set-up through two
// right turns (pages 1 and 2), each frame sorted by the real sprite and box sorters
// and drawn by the software renderer: the page sprite must stand at slide
// x + 24 with the texels and palette of the page shown, and the pairs must
// arrive when the turns need them.
#include <gmock/gmock.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "run_tool.h"
#include "cdl_fixture.h"
#include "game_load_fixture.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"
#include "game_machine_fixture.h"
#include "xgfx_fixture.h"

namespace gviewint {
namespace {

using gametest::run_program;

namespace fs = std::filesystem;
using namespace xgfxtest;
using gamemachine::kGfxPrint;

constexpr u32 kSectorBytes = 2048u;
constexpr u32 kImageLo = 0x80014000u;

// The page archive: three pairs, each a raw-layout image of two palettes
// (rows 509 and 510) and the pixels of row 2's rectangle, which spans the
// texture pages 21 and 22 (x 320, y 256, 128 by 16: 4-bit texels, one page
// image in each), three sectors apart.
constexpr u32 kPairs = 3, kRectX = 320, kRectY = 256, kRectW = 128, kRectH = 16, kPaletteRow = 29;
constexpr u32 kPairBytes = 64 + 2 * kRectW * kRectH, kPairSectors = 3;
constexpr u32 kState = 0x800B9298u;
// The page sprite: 32 by 16 texels from (0, 0) of its page, raw texture.
constexpr u32 kSpriteW = 32, kSpriteH = 16, kSpriteY = 24;
constexpr u32 kOt = 0x80121100u, kWork = 0x80122000u, kDrawOt = 0x80063EB4u, kDrawSync = 0x800638B4u;
constexpr u32 kLayer0 = 0x800C88A0u;
// The frame image: 4-bit texels with a 16-colour palette, uploaded by row 1
// of the image row table to (kFrameX, kFrameY), 16 by 8 halfwords, palette
// to line 480 + kFramePaletteRow; the file stored at another position.
constexpr u32 kFrameFile = 40, kFrameX = 448, kFrameY = 256, kFrameW = 16, kFrameH = 8, kFramePaletteRow = 27;
constexpr u32 kFrameBytes = 8 + 12 + 32 + 12 + 2 * kFrameW * kFrameH;

u32 le32(const std::vector<u8>& d, size_t at) {
    return d[at] | (d[at + 1] << 8) | (d[at + 2] << 16) | (static_cast<u32>(d[at + 3]) << 24);
}

u16 pixel(u32 pair, u32 i) { return static_cast<u16>(0x8000u | ((pair * 0x0421u + i * 7u) & 0x7FFFu)); }

struct Disc {
    fs::path dir;
    std::string iso_path;
    u32 extent = 0, size = 0;
    std::vector<u8> data;
    u32 frame_extent = 0;
    std::vector<u8> frame;
    ~Disc() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
    u32 check(u32 p) const {
        u32 x = 0;
        for (u32 k = 0; k < kPairBytes; k += 512) x ^= data[p * kPairSectors * kSectorBytes + k];
        return x;
    }
    u32 frame_check() const {
        u32 x = 0;
        for (u32 k = 0; k < kFrameBytes; k += 512) x ^= frame[k];
        return x;
    }
    u16 frame_half(u32 at) const { return static_cast<u16>(frame[at] | (frame[at + 1] << 8)); }
    // The frame image's palette colour i and pixel halfword i.
    u16 frame_colour(u32 i) const { return frame_half(8 + 12 + 2 * i); }
    u16 frame_pixel(u32 i) const { return frame_half(8 + 12 + 32 + 12 + 2 * i); }
    // The colour of texel (u, v) of page image `odd` of pair p, or 0 where
    // the palette entry is 0 (transparent).
    u16 texel(u32 p, u32 odd, u32 u, u32 v) const {
        const size_t at = p * kPairSectors * kSectorBytes + 64 + 2 * (v * kRectW + odd * 64 + u / 4);
        const u32 word = data[at] | (data[at + 1] << 8);
        const u32 index = (word >> (4 * (u & 3))) & 15u;
        const size_t pal = p * kPairSectors * kSectorBytes + 32 * odd + 2 * index;
        return static_cast<u16>(data[pal] | (data[pal + 1] << 8));
    }
    bool make() {
        char tmpl[] = "/tmp/game_view_disc_XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        dir = tmpl;
        fs::create_directories(dir / "stage");
        data.assign(kPairs * kPairSectors * kSectorBytes, 0);
        for (u32 p = 0; p < kPairs; ++p) {
            u8* at = &data[p * kPairSectors * kSectorBytes];
            for (u32 i = 0; i < 32; ++i) {
                const u16 c = pixel(p + 40, i);
                at[2 * i] = static_cast<u8>(c);
                at[2 * i + 1] = static_cast<u8>(c >> 8);
            }
            for (u32 i = 0; i < kRectW * kRectH; ++i) {
                const u16 c = pixel(p, i);
                at[64 + 2 * i] = static_cast<u8>(c);
                at[64 + 2 * i + 1] = static_cast<u8>(c >> 8);
            }
        }
        size = static_cast<u32>(data.size());
        std::ofstream(dir / "stage" / "PAGES.BIN", std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), data.size());
        // The frame image: identification, flags (4-bit, palette present),
        // the palette block (stored for line 500) and the pixel block
        // (stored at 0, 0).
        auto put = [this](u32 v, u32 bytes) {
            for (u32 i = 0; i < bytes; ++i) frame.push_back(static_cast<u8>(v >> (8 * i)));
        };
        put(0x10, 4);
        put(0x08, 4);
        put(12 + 32, 4);
        for (u32 v : {0u, 500u, 16u, 1u}) put(v, 2);
        for (u32 i = 0; i < 16; ++i) put(pixel(77, i), 2);
        put(12 + 2 * kFrameW * kFrameH, 4);
        for (u32 v : {0u, 0u, kFrameW, kFrameH}) put(v, 2);
        for (u32 i = 0; i < kFrameW * kFrameH; ++i) put((i * 0x1357u) & 0xFFFFu, 2);
        std::ofstream(dir / "stage" / "FRAME.BIN", std::ios::binary)
            .write(reinterpret_cast<const char*>(frame.data()), frame.size());
        iso_path = (dir / "disc.iso").string();
        if (!run_program({"xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-V", "GVIEW", "-o", iso_path,
                          (dir / "stage").string()}))
            return false;
        std::vector<u8> iso;
        {
            std::ifstream in(iso_path, std::ios::binary);
            iso.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        if (iso.size() < 17u * kSectorBytes) return false;
        const u32 root = le32(iso, 16u * kSectorBytes + 156u + 2u);
        size_t at = static_cast<size_t>(root) * kSectorBytes;
        const size_t end = at + kSectorBytes;
        bool pages = false, framed = false;
        while (at < end && iso[at] != 0) {
            const std::string id(reinterpret_cast<const char*>(&iso[at + 33]), iso[at + 32]);
            if (id == "PAGES.BIN;1") {
                extent = le32(iso, at + 2);
                pages = le32(iso, at + 10) == size;
            }
            if (id == "FRAME.BIN;1") {
                frame_extent = le32(iso, at + 2);
                framed = le32(iso, at + 10) == kFrameBytes;
            }
            at += iso[at];
        }
        return pages && framed;
    }
};


class GameRunViewerIntegration : public ::testing::Test {
protected:
    void TearDown() override { cdrom_init("/nonexistent"); }
};

TEST_F(GameRunViewerIntegration, PagePairsArriveInVramAsTheTurnsNeedThem) {
    Disc disc;
    ASSERT_TRUE(disc.make()) << "xorriso could not make the test disc";
    GuestHarness h;
    gamemachine::prepare_with_cd(h, kImageLo);
    cdrom_init(disc.iso_path.c_str());
    h.stub(0x8005FE10u);  // console print
    h.stub(kGfxPrint);
    h.stub(0x80077F50u);
    h.stub(0x800523E4u);  // sound effects
    h.stub(0x800368A0u);
    gpu_reset_state(1);
    h.set_dispatch_budget(400000000);
    h.set_cycle_budget(4000000000ull);
    auto run = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        return h.cpu().gpr[V0];
    };
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    run(kStartup, {320, 240, 0, 0});
    run(kOrigins, {0, 0, 0, 240});
    run(gloadtest::kReset, {});  // the loader reset starts the CD-ROM library

    // File 34 from the disc, the archive's pairs, the viewer's tables.
    gloadtest::put_row(h, 34, disc.extent, disc.size, 0);
    for (u32 p = 0; p < kPairs; ++p) {
        h.write_word(0x8008DE70u + 8u * p, kPairSectors * p);
        h.write_word(0x8008DE74u + 8u * p, kPairBytes);
        gloadtest::put8(h, 0x8008DFE0u + p, disc.check(p));
        gloadtest::put16(h, 0x8008E014u + 2u * p, p);
    }
    const i16 rect[4] = {static_cast<i16>(kRectX), static_cast<i16>(kRectY), static_cast<i16>(kRectW),
                         static_cast<i16>(kRectH)};
    h.write_ram(0x8008E0ACu, rect, 8);
    h.write_word(0x8008E0B4u, kPaletteRow);
    const u32 handlers[19] = {0x800284A4, 0x800287D8, 0x800284DC, 0x80028578, 0x800285C4, 0x800285CC, 0x800285E4,
                              0x80028624, 0x80028630, 0x80028648, 0x80028690, 0x80028728, 0x800287D8, 0x8002876C,
                              0x80028784, 0x800287B8, 0x800287EC, 0x800287D8, 0x800287D8};
    for (u32 i = 0; i < 19; ++i) h.write_word(0x80010270u + 4u * i, handlers[i]);
    gloadtest::put8(h, 0x8008E44Cu, 5);      // entry id 5 at row 0, line 0
    gloadtest::put8(h, 0x8008E074u + 5, 6);  // six pages
    gloadtest::put8(h, 0x8008E43Cu + 5, 0);  // first pair 0
    // The frame image: its file row, image row 1, no image loaded yet.
    gloadtest::put_row(h, kFrameFile, disc.frame_extent, kFrameBytes, disc.frame_check());
    gloadtest::put16(h, 0x8008E070u, kFrameFile);
    const i16 frame_rect[4] = {static_cast<i16>(kFrameX), static_cast<i16>(kFrameY), static_cast<i16>(kFrameW),
                               static_cast<i16>(kFrameH)};
    h.write_ram(0x8008E094u + 12u, frame_rect, 8);
    h.write_word(0x8008E094u + 12u + 8u, kFramePaletteRow);
    gloadtest::put8(h, 0x800B8C05u, 0);
    auto frame_in_vram = [&] {
        for (u32 i = 0; i < 16; ++i)
            if (gpu_vram_peek(i, 480 + kFramePaletteRow) != disc.frame_colour(i)) return false;
        for (u32 y = 0; y < kFrameH; ++y)
            for (u32 x = 0; x < kFrameW; ++x)
                if (gpu_vram_peek(kFrameX + x, kFrameY + y) != disc.frame_pixel(y * kFrameW + x)) return false;
        return true;
    };

    auto pair_in_vram = [&](u32 p) {
        for (u32 y = 0; y < kRectH; ++y)
            for (u32 x = 0; x < kRectW; ++x)
                if (gpu_vram_peek(kRectX + x, kRectY + y) != pixel(p, y * kRectW + x)) return false;
        for (u32 i = 0; i < 16; ++i)
            if (gpu_vram_peek(i, 480 + kPaletteRow) != pixel(p + 40, i) ||
                gpu_vram_peek(i, 481 + kPaletteRow) != pixel(p + 40, 16 + i))
                return false;
        return true;
    };
    // The page sprite's record (its position, texture page and CLUT row are
    // the viewer's).
    h.write_word(0x8008E2D4u, 0x40u);
    gloadtest::put16(h, 0x8008E2D4u + 8u, kSpriteW);
    gloadtest::put16(h, 0x8008E2D4u + 10u, kSpriteH);
    for (u32 c = 0; c < 3; ++c) gloadtest::put8(h, 0x8008E2D4u + 20u + c, 128);
    gloadtest::put16(h, 0x800B89AAu, 0);  // drawing offset 0: screen x = slide x + 24
    gloadtest::put16(h, 0x800B89B0u, 0);
    const u16 clear = static_cast<u16>((0x10 >> 3) | ((0x20 >> 3) << 5) | ((0x30 >> 3) << 10));

    // Frames: the set-up (the frame image is cached under its key), then one
    // frame a call, drawn through the graphics library, DMA and GPU; the page
    // sprite must stand at slide x + 24 with the texels of the page shown.
    std::vector<u32> xs;
    u32 wrong_frames = 0, sprite_pixels = 0;
    auto frame = [&](u32 pressed) {
        gloadtest::put16(h, 0x800CF850u, pressed);
        gloadtest::put16(h, 0x800CF84Cu, pressed);
        gloadtest::put8(h, 0x800C3010u, 0);
        h.write_word(kLayer0, 4);
        h.write_word(kLayer0 + 4, kOt);
        run(kSetPacketPtr, {kWork});
        run(kOtInit, {0, 0, kLayer0});
        run(kScreenClear, {0x10, 0x20, 0x30, kLayer0});
        run(0x800281F0u, {kState});
        run(kDrawOt, {kOt + 60});
        run(kDrawSync, {0});
        const i32 x = static_cast<i16>(gloadtest::get8(h, 0x8008E2D8u) | (gloadtest::get8(h, 0x8008E2D9u) << 8));
        xs.push_back(static_cast<u32>(x) & 0xFFFFu);
        const u32 page = gloadtest::get8(h, kState + 6u);
        u32 wrong = 0;
        for (u32 row = kSpriteY - 1; row < kSpriteY + kSpriteH + 1; ++row)
            for (i32 col = 0; col < 320; ++col) {
                u16 want = clear;
                const i32 u = col - x, v = static_cast<i32>(row) - static_cast<i32>(kSpriteY);
                if (u >= 0 && u < static_cast<i32>(kSpriteW) && v >= 0 && v < static_cast<i32>(kSpriteH)) {
                    const u16 t = disc.texel(page / 2, page & 1u, static_cast<u32>(u), static_cast<u32>(v));
                    if (t != 0) want = t & 0x7FFFu;
                    ++sprite_pixels;
                }
                wrong += (gpu_vram_peek(static_cast<u32>(col), row) & 0x7FFFu) != want;
            }
        wrong_frames += wrong != 0;
    };
    ASSERT_FALSE(frame_in_vram());
    frame(0);  // the open: the frame image is read and uploaded under its key
    EXPECT_TRUE(frame_in_vram());
    EXPECT_NE(gloadtest::get8(h, 0x800B8C05u), 0u);  // the key: a1 as the fade box's sort leaves it, + 150
    frame(0);  // state 2: page 0's pair arrives
    EXPECT_TRUE(pair_in_vram(0));
    EXPECT_FALSE(pair_in_vram(1));
    while (gloadtest::get8(h, kState + 2u) != 4u) frame(0);
    frame(0);
    for (u32 turn = 1; turn <= 2; ++turn) {
        xs.clear();
        frame(0x2000);
        while (gloadtest::get8(h, kState + 2u) != 4u) frame(0);
        EXPECT_EQ(xs.size(), 18u);
        EXPECT_EQ(xs[9], static_cast<u32>(-511 + 24) & 0xFFFFu);
        EXPECT_EQ(xs.back(), 24u);
        // Page 1 keeps pair 0; page 2 brings pair 1.
        EXPECT_TRUE(pair_in_vram(turn == 1 ? 0 : 1)) << turn;
        EXPECT_EQ(gloadtest::get8(h, 0x8008E2E0u), 21u + (turn & 1u));
        frame(0);
    }
    EXPECT_EQ(wrong_frames, 0u);
    EXPECT_GT(sprite_pixels, 20u * kSpriteW * kSpriteH);  // the sprite was on screen in many frames
    // File 34's sector is back, its size and check byte the last pair's.
    EXPECT_EQ(gloadtest::get8(h, 0x80092CDCu) | (gloadtest::get8(h, 0x80092CDDu) << 8), disc.extent & 0xFFFFu);
    EXPECT_EQ(h.read_word(0x80092CE0u), kPairBytes);
    EXPECT_EQ(gloadtest::get8(h, 0x80092CE5u), disc.check(1));
}

}  // namespace
}  // namespace gviewint
