// The motion trail end to end through the real graphics, packet and
// geometry libraries, the GTE, DMA channel 2, the GPU and the software
// renderer: five records set up, their vectors stored, then ten drawing
// calls with a moving matrix pair (the ordering table cleared before each,
// as a frame would). The packets' colours, command bytes, vertices and
// links equal what the test computes from the trail's algorithm, the
// ribbon lands in VRAM inside its outline and nowhere else, and the
// picture is written as trail_ribbon.png beside the test binary.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "diagnostics/png_writer.h"
#include "game_trail_fixture.h"
#include "geom_fixture.h"
#include "runtime/core/memory.h"
#include "runtime/devices/dma.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"

namespace gtrailtest {
namespace {

constexpr u32 kArray = 0x80140000u, kA = 0x80148000u, kB = 0x80148040u, kV1 = 0x80148080u, kV2 = 0x80148088u;
constexpr u32 kOt = 0x80160000u, kView = 0x800B8B70u;
constexpr u32 kEnd = 0x00FFFFFFu;
constexpr i32 kH = 1000, kOfx = 160, kOfy = 120;
constexpr u32 kRecords = 5, kHistory = 4, kFrames = 10;
constexpr u32 kColour = 0x00A06040u;  // red 0x40, green 0x60, blue 0xA0

void clear_ot(GuestHarness& h) {
    for (u32 i = 0; i < 256; ++i) h.write_word(kOt + 4 * i, i == 0 ? kEnd : ((kOt + 4 * (i - 1)) & kEnd));
}

// The sample points of frame f: A and B have no rotation and stand at
// x = -120 + 24f, depth H; B is 12 units further right and 10 lower.
i32 x_of(u32 f) { return -120 + 24 * static_cast<i32>(f); }
Mat frame_a(u32 f) { return identity(x_of(f), 0, kH); }
Mat frame_b(u32 f) { return identity(x_of(f) + 12, 10, kH); }

u32 screen(i32 x, i32 y) { return (static_cast<u32>(kOfx + x) & 0xFFFFu) | (static_cast<u32>(kOfy + y) << 16); }

TEST(TrailIntegration, RibbonThroughTheLibrariesIntoVram) {
    GuestHarness h;
    h.load_text(0x8005E000u, std::vector<u8>(0x8007D000u - 0x8005E000u, 0));
    geomtest::plant_tables(h);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    gr_set_backend(0);
    sw_renderer_set_scale(1);
    gpu_init();
    h.stub(0x80077F50u);
    // The geometry unit: start-up, screen offset and distance; the view
    // matrix the drawing loads (no rotation, at the origin).
    expect_returned(h.call(0x8006BCECu));
    expect_returned(h.call(0x8006CE14u, {kOfx, kOfy}));
    expect_returned(h.call(0x8006CE34u, {kH}));
    put(h, kView, identity());
    h.write_word(kViewPtr, kView);
    put8(h, kGpuType, 0);
    h.write_word(kOtHeaders + 4, kOt);
    h.write_word(kWorkBufferPointer, kArray);

    // Set-up of the records, carved out of the work area.
    expect_returned(h.call(kSetUp, {kRecords, kArray, kColour}));
    EXPECT_EQ(h.read_word(kWorkBufferPointer), kArray + 256 * kRecords);
    // Every record's vectors: V1 = (0, -20, 0), V2 = (0, 20, 0).
    const i16 v1[4] = {0, -20, 0, 0}, v2[4] = {0, 20, 0, 0};
    h.write_ram(kV1, v1, 8);
    h.write_ram(kV2, v2, 8);
    put(h, kA, frame_a(0));
    put(h, kB, frame_b(0));
    for (u32 k = 0; k < kRecords; ++k) {
        h.write_word(GuestHarness::kStackTop + 0x10, kV2);
        h.write_word(GuestHarness::kStackTop + 0x14, k);
        h.write_word(GuestHarness::kStackTop + 0x18, 0);
        expect_returned(h.call(kDraw, {kArray, kA, kB, kV1}));
    }
    // Ten frames of drawing with four records of history.
    for (u32 f = 1; f <= kFrames; ++f) {
        clear_ot(h);
        put(h, kA, frame_a(f));
        put(h, kB, frame_b(f));
        h.write_word(GuestHarness::kStackTop + 0x18, kHistory);
        expect_returned(h.call(kDraw, {kArray, kA, kB, 0}));
    }

    // Record i now holds the matrices of frame 10 - i (record 4 those of
    // frame 6). The drawn quadrilaterals, as the algorithm gives them.
    std::set<u32> linked;
    i32 x0 = 1 << 20, x1 = -(1 << 20), y0 = 1 << 20, y1 = -(1 << 20);
    for (u32 i = 0; i < kHistory; ++i) {
        const u32 rec = kArray + 256 * i;
        const i32 xi = x_of(kFrames - i) + 12, xo = x_of(kFrames - i - 1) + 12;
        const i32 xm = x_of(kFrames - i) + 6;  // half-way between A and B
        // H_i: M_i (y translation 5) with V1 + 50 and V2 + 100; S_i from B_i
        // (y translation 10); the oldest sample S_n mixes A_n's rotation
        // with B_n's translation, the same points here.
        const u32 h1 = screen(xm, -20 + 50 + 5), h2 = screen(xm, 20 + 100 + 5);
        const u32 s1 = screen(xi, -20 + 10), s2 = screen(xi, 20 + 10);
        const u32 o1 = screen(xo, -20 + 10), o2 = screen(xo, 20 + 10);
        const u32 want[2][4] = {{h1, h2, o1, o2}, {h1, h2, s1, s2}};
        for (u32 seg = 0; seg < 2; ++seg) {
            const u32 q = rec + 0x48 * seg;
            EXPECT_EQ(get8(h, q + 3), 8u);
            EXPECT_EQ(h.read_word(q + 4), 0xE1000080u);
            EXPECT_EQ(get8(h, q + 16), (0x40u + 8 * i) & 0xFF);
            EXPECT_EQ(get8(h, q + 17), (0x60u + 16 * i) & 0xFF);
            EXPECT_EQ(get8(h, q + 18), (0xA0u + 16 * i) & 0xFF);
            EXPECT_EQ(get8(h, q + 19), 0x2Au);
            for (u32 v = 0; v < 4; ++v) {
                EXPECT_EQ(h.read_word(q + 20 + 4 * v), want[seg][v]) << "record " << i << " segment " << seg << " vertex " << v;
                const i32 sx = static_cast<i16>(want[seg][v] & 0xFFFF), sy = static_cast<i16>(want[seg][v] >> 16);
                x0 = std::min(x0, sx); x1 = std::max(x1, sx); y0 = std::min(y0, sy); y1 = std::max(y1, sy);
            }
            linked.insert(q & kEnd);
        }
    }
    // The ordering table's chain from its last entry holds exactly the
    // eight buffer-0 packets.
    std::set<u32> seen;
    u32 at = (kOt + 4 * 255) & kEnd;
    for (u32 guard = 0; at != kEnd && guard < 1024; ++guard) {
        if (at < (kOt & kEnd) || at >= ((kOt + 1024) & kEnd)) { EXPECT_TRUE(seen.insert(at).second) << std::hex << at; }
        at = h.read_word(0x80000000u | at) & kEnd;
    }
    EXPECT_EQ(seen, linked);

    // The table through DMA channel 2 into VRAM.
    for (u32 w : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(w);
    psx_write_word(0x1F801814u, 0x04000002u);
    psx_write_word(0x1F8010F0u, psx_read_word(0x1F8010F0u) | 0x800u);
    psx_write_word(0x1F8010A0u, (kOt + 4 * 255) & kEnd);
    psx_write_word(0x1F8010A4u, 0);
    psx_write_word(0x1F8010A8u, 0x01000401u);
    for (int i = 0; i < 1000 && (dma_channel(DMA_GPU)->chcr & 0x01000000u); ++i) dma_advance(1000);
    ASSERT_EQ(dma_channel(DMA_GPU)->chcr & 0x01000000u, 0u);

    const u16* vram = gpu_get_vram();
    u32 lit = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x) {
            if (!vram[y * 1024 + x]) continue;
            ++lit;
            EXPECT_TRUE(x >= x0 && x <= x1 && y >= y0 && y <= y1) << x << "," << y;
            if (!(x >= x0 && x <= x1 && y >= y0 && y <= y1)) return;
        }
    EXPECT_GT(lit, 2000u);
    // The newest segment's colour, half-blended over black: record 0's
    // second quadrilateral (between x + 6 and x + 12 of frame 10) alone
    // covers this point.
    const u16 p = vram[(kOfy + 45) * 1024 + kOfx + x_of(kFrames) + 9];
    EXPECT_EQ(p & 0x1F, (0x40u >> 3) / 2);
    EXPECT_EQ((p >> 5) & 0x1F, (0x60u >> 3) / 2);
    EXPECT_EQ((p >> 10) & 0x1F, (0xA0u >> 3) / 2);

    // The picture for a person to look at (the drawing area's 320 x 240).
    std::vector<u8> rgb(320 * 240 * 3);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 320; ++x) {
            const u16 v = vram[y * 1024 + x];
            u8* o = &rgb[(y * 320 + x) * 3];
            o[0] = static_cast<u8>((v & 0x1F) << 3);
            o[1] = static_cast<u8>(((v >> 5) & 0x1F) << 3);
            o[2] = static_cast<u8>(((v >> 10) & 0x1F) << 3);
        }
    std::error_code ec;
    const std::filesystem::path png = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "trail_ribbon.png";
    std::FILE* out = std::fopen(png.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(png_write_rgb(out, rgb.data(), 320, 240));
    std::fclose(out);
}

}  // namespace
}  // namespace gtrailtest
