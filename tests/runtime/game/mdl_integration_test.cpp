// The model drawing loops end to end with the real GTE, DMA, GPU and
// software renderer: the plain flat quadrilateral loop and the unlit
// gouraud quadrilateral loop draw axis-aligned quadrilaterals at depth H
// (each in its template colour, all corners alike), one of each run facing
// away, into an ordering table cleared as a reverse chain; a linked-list
// DMA on channel 2 sends the table to the GPU. The packets equal what the
// test computes from the projection formula, and VRAM holds exactly the
// rectangles of the front quadrilaterals and nothing of the back faces.
#include "mdl_fixture.h"
#include "runtime/core/memory.h"
#include "runtime/devices/dma.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"

namespace mdltest {
namespace {

constexpr u32 kEnd = 0x00FFFFFFu;

struct Quad {
    i16 x, y, w, h;
    u32 rgb;
    bool front;
};

u16 rgb15(u32 rgb) {
    return static_cast<u16>(((rgb & 0xFF) >> 3) | (((rgb >> 8) & 0xFF) >> 3) << 5 | (((rgb >> 16) & 0xFF) >> 3) << 10);
}

TEST(MdlIntegration, QuadrilateralsThroughTheGteIntoVram) {
    GuestHarness h;
    load(h);
    gr_set_backend(0);
    sw_renderer_set_scale(1);
    gpu_init();
    set_view(h.cpu());

    struct Run {
        Member m;
        u32 records, packets;
        Quad quads[3];
    } runs[2] = {
        {{kFQ, kPlain}, kRecords, kPackets,
         {{-100, -80, 40, 30, 0x0000F8u, true}, {-20, -20, 30, 30, 0x00F800u, false}, {20, 10, 50, 20, 0x00F800u, true}}},
        {{kGQ, kUnlit}, kRecords + 0x400, kPackets + 0x400,
         {{-140, 40, 30, 30, 0xF80000u, true}, {30, 60, 20, 20, 0x0000F8u, false}, {60, -100, 40, 40, 0xF8F8F8u, true}}},
    };
    // The ordering table, cleared as a reverse chain ending at entry 0.
    h.write_word(kOtHeader + 4, kOt);
    h.write_word(kOtHeader + 8, kOffset);
    for (u32 i = 0; i < kOtEntries; ++i) h.write_word(kOt + 4 * i, i == 0 ? kEnd : ((kOt + 4 * (i - 1)) & kEnd));

    u32 vertex = 0;
    for (const Run& run : runs) {
        const ShapeInfo& s = run.m.s();
        for (u32 q = 0; q < 3; ++q) {
            const Quad& d = run.quads[q];
            // Corners in the GPU's order (top left, top right, bottom left,
            // bottom right); a back face swaps the second and third.
            i16 c[4][2] = {{d.x, d.y}, {static_cast<i16>(d.x + d.w), d.y}, {d.x, static_cast<i16>(d.y + d.h)},
                           {static_cast<i16>(d.x + d.w), static_cast<i16>(d.y + d.h)}};
            if (!d.front) std::swap(c[1], c[2]);
            const u32 rec = run.records + run.m.rec() * q;
            for (u32 k = 0; k < 4; ++k) {
                put_vec(h, kVerts + 8 * (vertex + k), c[k][0], c[k][1], 0);
                put_half(h, rec + (run.m.var == kPlain ? s.vplain[k] : s.vnorm[k]), vertex + k);
            }
            vertex += 4;
            // The template: the colour words (all alike), the other words clear.
            const u32 p = run.packets + run.m.stride() * q;
            for (u32 w = 0; w < 2 * s.packet_words; ++w) h.write_word(p + 4 * w, 0);
            if (run.m.shape == kFQ) {
                h.write_word(p + 4, 0x28000000u | d.rgb);
            } else {
                for (u32 o : {4u, 12u, 20u, 28u}) h.write_word(p + o, (o == 4 ? 0x38000000u : 0) | d.rgb);
            }
        }
        // The record after the run names vertex 0.
        for (u32 k = 0; k < 4; ++k) put_half(h, run.records + 3 * run.m.rec() + (run.m.var == kPlain ? s.vplain[k] : s.vnorm[k]), 0);
        set_args(h, run.m, 3, kShift, run.packets);
        h.cpu().gpr[A0] = run.records;
        expect_returned(h.run(run.m.fn()));
    }

    // The packets as the test computes them: every corner at offset + (x, y),
    // the tags chained through the one slot of depth H, newest first.
    const u32 slot = ((((kZsf4 * 4 * kH) >> 12) - kOffset) >> kShift) & 0xFFFF;
    u32 head = (kOt + 4 * (slot - 1)) & kEnd;
    for (const Run& run : runs) {
        const ShapeInfo& s = run.m.s();
        for (u32 q = 0; q < 3; ++q) {
            const Quad& d = run.quads[q];
            const u32 p = run.packets + run.m.stride() * q;
            if (!d.front) {
                for (u32 w = 0; w < s.packet_words; ++w)
                    if (w != 1 && (run.m.shape == kFQ || w % 2 == 0)) {
                        EXPECT_EQ(h.read_word(p + 4 * w), 0u) << w;
                    }
                continue;
            }
            const u32 xy[4] = {sxy(d.x, d.y), sxy(d.x + d.w, d.y), sxy(d.x, d.y + d.h), sxy(d.x + d.w, d.y + d.h)};
            for (u32 k = 0; k < 4; ++k) EXPECT_EQ(h.read_word(p + s.xy[k]), xy[k]) << q << " " << k;
            EXPECT_EQ(h.read_word(p), ((s.packet_words - 1) << 24) | head) << q;
            head = p & kEnd;
        }
    }
    EXPECT_EQ(h.read_word(kOt + 4 * slot), head);

    // The drawing area, then the table through DMA channel 2 from its last entry.
    for (u32 w : {0xE3000000u, 0xE4000000u | 511u << 10 | 1023u, 0xE5000000u}) gpu_write_gp0(w);
    psx_write_word(0x1F801814u, 0x04000002u);
    psx_write_word(0x1F8010F0u, psx_read_word(0x1F8010F0u) | 0x800u);
    psx_write_word(0x1F8010A0u, (kOt + 4 * (kOtEntries - 1)) & kEnd);
    psx_write_word(0x1F8010A4u, 0);
    psx_write_word(0x1F8010A8u, 0x01000401u);
    for (int i = 0; i < 1000 && (dma_channel(DMA_GPU)->chcr & 0x01000000u); ++i) dma_advance(1000);
    ASSERT_EQ(dma_channel(DMA_GPU)->chcr & 0x01000000u, 0u);

    // Exactly the front rectangles (right and bottom edges excluded).
    const u16* vram = gpu_get_vram();
    u32 wrong = 0, lit = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x) {
            u16 want = 0;
            for (const Run& run : runs)
                for (const Quad& d : run.quads)
                    if (d.front && x >= kOfx + d.x && x < kOfx + d.x + d.w && y >= kOfy + d.y && y < kOfy + d.y + d.h)
                        want = rgb15(d.rgb);
            const u16 got = vram[y * 1024 + x];
            lit += got != 0;
            if (got != want && ++wrong < 10) ADD_FAILURE() << x << "," << y << ": " << std::hex << got << " want " << want;
        }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(lit, 40u * 30 + 50 * 20 + 30 * 30 + 40 * 40);
}

}  // namespace
}  // namespace mdltest
