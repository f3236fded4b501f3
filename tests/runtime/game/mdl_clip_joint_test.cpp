// The subdivision drawing loops and the clip chains together, end to end
// with the real GTE, DMA, GPU and software renderer, every routine compiled:
// - the flat triangle loop without normals (func_80070D6C) with its
//   transform and depth store and the flat triangle chain at depth limit 2,
//   its work record in the scratchpad, on a triangle crossing the right
//   edge of a 160-pixel clip rectangle;
// - the vertex-coloured quadrilateral driver (func_80074B2C) with the
//   quadrilateral transform and depth store and the Gouraud quadrilateral
//   chain at limit 2, on a one-colour quadrilateral whose right half lies
//   beyond that edge.
// Both lie in the model plane at depth H, so a point lands on the screen at
// offset + (x, y) exactly. From that projection and the chains' rules the
// test computes the surviving pieces and every packet word; RAM holds
// exactly those packets, the ordering table (cleared forward by the
// graphics library) goes to the GPU by DMA channel 2, and VRAM holds the
// colour inside the survivors and background where only dropped pieces lie.
#include "mdl_clip_fixture.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/memory.h"
#include "runtime/devices/dma.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"

namespace cliptest {
namespace {

constexpr u32 kOtClearForward = 0x80063D04u;
constexpr u32 kLinkEnd = 0x00FFFFFFu;
// The graphics library's terminator packet: the last entry links to it.
constexpr u32 kTerminator = 0x800A7538u;
constexpr u32 kVertsU = kVerts + 2;  // 2-byte aligned only
constexpr u32 kLimit = 2, kClipW = 160, kClipH = 240;
constexpr u32 kScratch = 0x1F800000u;

bool compiled(u32 addr) {
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i)
        if (k_psx_game_tables.rows[i].addr == addr && k_psx_game_tables.rows[i].resume_pc == 0) return true;
    return false;
}

u16 rgb15(u32 rgb) {
    return static_cast<u16>(((rgb & 0xFF) >> 3) | (((rgb >> 8) & 0xFF) >> 3) << 5 | (((rgb >> 16) & 0xFF) >> 3) << 10);
}

// The screen word of a model-plane point: offset + (x, y); its depth H.
Proj plane_projection(const std::vector<u8>& m, u32 v) {
    const i32 x = rd16s(m, v), y = rd16s(m, v + 2);
    return {(static_cast<u32>(kOfx + x) & 0xFFFFu) | (static_cast<u32>(kOfy + y) << 16), static_cast<u32>(kH)};
}

// The harness with the renderer, the view and the ordering table cleared
// forward (entry k linked to entry k + 1, the last to the library's
// terminator packet, whose link ends the list).
void start(GuestHarness& h) {
    load(h);
    gr_set_backend(0);
    sw_renderer_set_scale(1);
    gpu_init();
    set_view(h.cpu());
    h.set_cycle_budget(20000000);
    h.write_word(kOtHeader + 4, kOt);
    h.write_word(kOtHeader + 8, kOffset);
    h.write_word(kTerminator, kLinkEnd);
    for (u32 o = 0; o < 0x800; o += 4) h.write_word(kPackets + o, 0xD2000000u | o);
    h.write_word(0x800BAAB0u, 0);
    const RunReport r = h.call(kOtClearForward, {kOt, kOtEntries});
    expect_returned(r);
    EXPECT_EQ(h.read_word(kOt), (kOt + 4) & kLinkEnd);
    EXPECT_EQ(h.read_word(kOt + 4 * (kOtEntries - 1)), kTerminator & kLinkEnd);
}

// The drawing area (320 x 240), then the table through DMA channel 2 from entry 0.
void draw_table() {
    for (u32 w : {0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u}) gpu_write_gp0(w);
    psx_write_word(0x1F801814u, 0x04000002u);
    psx_write_word(0x1F8010F0u, psx_read_word(0x1F8010F0u) | 0x800u);
    psx_write_word(0x1F8010A0u, kOt & kLinkEnd);
    psx_write_word(0x1F8010A4u, 0);
    psx_write_word(0x1F8010A8u, 0x01000401u);
    for (int i = 0; i < 1000 && (dma_channel(DMA_GPU)->chcr & 0x01000000u); ++i) dma_advance(1000);
    ASSERT_EQ(dma_channel(DMA_GPU)->chcr & 0x01000000u, 0u);
}

// The packets the run left, one word past them untouched.
void expect_packets(GuestHarness& h, const Model& model) {
    std::vector<u32> got(model.packet_words.size() + 1);
    h.read_ram(kPackets, got.data(), static_cast<u32>(got.size() * 4));
    EXPECT_EQ(got.back(), 0xD2000000u | static_cast<u32>(model.packet_words.size() * 4)) << "past the last packet";
    got.pop_back();
    EXPECT_EQ(got, model.packet_words);
}

// Signed doubled area of (a, b, p): positive on the inner side of edge a-b
// for the winding the tests use.
i64 side(const i32 a[2], const i32 b[2], i32 px, i32 py) {
    return static_cast<i64>(b[0] - a[0]) * (py - a[1]) - static_cast<i64>(b[1] - a[1]) * (px - a[0]);
}
// A pixel centre at least `margin` pixels inside the triangle (a, b, c).
bool well_inside(const i32 a[2], const i32 b[2], const i32 c[2], i32 x, i32 y, double margin) {
    const i32* v[3] = {a, b, c};
    for (u32 k = 0; k < 3; ++k) {
        const i32* p = v[k];
        const i32* q = v[(k + 1) % 3];
        const double len = std::hypot(q[0] - p[0], q[1] - p[1]);
        if (static_cast<double>(side(p, q, x, y)) < margin * len) return false;
    }
    return true;
}

// Issue 39's loop with the flat triangle chain: the record in the
// scratchpad, the triangle crossing the right clip edge; the piece (P1, M12,
// M01) of the first cut lies wholly beyond it and is dropped.
TEST(ClipJoint, FlatTriangleLoopThroughTheFlatChain) {
    ASSERT_TRUE(compiled(0x80070D6Cu));
    GuestHarness h;
    start(h);
    const ChainInfo& c = kChains[0];
    constexpr u32 kFn = 0x80070D6Cu, kRgb = 0x00F830u, kCmd = 0x20u;
    const i32 p[3][2] = {{-50, -40}, {230, -40}, {-50, 60}};

    // The primitive (colour word's top byte replaced by the code), its
    // vertices, the record: pattern, levels, clip size.
    h.write_word(kRecords, kCmd << 24);
    h.write_word(kRecords + 4, 0x77000000u | kRgb);
    for (u32 k = 0; k < 3; ++k) {
        const u16 idx = static_cast<u16>(k);
        h.write_ram(kRecords + 8 + 2 * k, &idx, 2);
        const i16 v[4] = {static_cast<i16>(p[k][0]), static_cast<i16>(p[k][1]), 0, static_cast<i16>(0x4500 + k)};
        h.write_ram(kVertsU + 8 * k, v, sizeof v);
    }
    std::vector<u8> work(work_size(c, kLimit));
    for (u32 o = 0; o < work.size(); o += 4) wr32(work, o, 0xE1000000u | o);
    wr32(work, 0, kLimit);
    wr32(work, 4, kClipW);
    wr32(work, 8, kClipH);
    h.write_ram(kScratch, work.data(), static_cast<u32>(work.size()));

    CPUState& cpu = h.cpu();
    const u32 sp = GuestHarness::kStackTop;
    cpu.gpr[SP] = sp;
    cpu.gpr[A0] = kRecords;
    cpu.gpr[A1] = kVertsU;
    cpu.gpr[A2] = kPackets;
    cpu.gpr[A3] = 1;
    h.write_word(sp + 16, kShift);
    h.write_word(sp + 20, kOtHeader);
    h.write_word(sp + 24, kScratch);
    cpu.gpr[RA] = GuestHarness::kSentinel;
    const CPUState view = cpu;
    const RunReport r = h.run(kFn);
    expect_returned(r);

    // The record as the loop hands it to the chain, by the loop's rules.
    const u32 otz = (kZsf3 * 3 * kH) >> 12;
    const u32 entry = kOt + 4 * ((otz - kOffset) >> kShift);
    for (u32 k = 0; k < 3; ++k) {
        const u32 v = 24 + 24 * k;
        wr16(work, v, static_cast<u16>(p[k][0]));
        wr16(work, v + 2, static_cast<u16>(p[k][1]));
        wr16(work, v + 4, 0);
        wr16(work, v + 6, 0x4500 + k);
        const Proj pr = plane_projection(work, v);
        wr32(work, v + 16, pr.sxy);
        wr32(work, v + 20, pr.sz);
        wr32(work, first_frame(c) + ptr_slots(c) + 4 * k, kScratch + v);
    }
    wr32(work, 16, kCmd << 24 | kRgb);
    wr32(work, 20, entry);
    Model model(c, view, work);
    model.proj = plane_projection;
    model.base = kScratch;
    model.entry_word = (entry + 4) & kLinkEnd;
    model.run_front(first_frame(c), 0);

    // Three pieces of the first cut survive, four packets each.
    ASSERT_EQ(model.packet_words.size(), 12u * (c.packet / 4));
    EXPECT_EQ(h.cpu().gpr[V0], kPackets + 12 * c.packet);
    expect_packets(h, model);
    EXPECT_EQ(h.read_word(entry), model.entry_word);
    std::vector<u8> after(work.size());
    h.read_ram(kScratch, after.data(), static_cast<u32>(after.size()));
    clear_saved_ra(c, kLimit, after, model.m);
    EXPECT_EQ(after, model.m);

    draw_table();

    // Screen corners and midpoints; the dropped piece (P1, M12, M01).
    i32 s[3][2], m01[2], m12[2], m20[2];
    for (u32 k = 0; k < 3; ++k) {
        s[k][0] = kOfx + p[k][0];
        s[k][1] = kOfy + p[k][1];
    }
    auto mid = [](const i32 a[2], const i32 b[2], i32 out[2]) {
        out[0] = (a[0] + b[0]) >> 1;
        out[1] = (a[1] + b[1]) >> 1;
    };
    mid(s[0], s[1], m01);
    mid(s[1], s[2], m12);
    mid(s[2], s[0], m20);
    ASSERT_GT(std::min(m01[0], m12[0]), kOfx + static_cast<i32>(kClipW / 2)) << "the piece lies beyond the edge";
    const u16* vram = gpu_get_vram();
    u32 inside = 0, outside = 0;
    for (i32 y = 0; y < 240; ++y)
        for (i32 x = 0; x < 320; ++x) {
            const u16 px = vram[y * 1024 + x];
            const bool kept = well_inside(s[0], m01, m20, x, y, 1.5) || well_inside(s[2], m20, m12, x, y, 1.5) ||
                              well_inside(m01, m12, m20, x, y, 1.5);
            if (kept) {
                ++inside;
                EXPECT_EQ(px, rgb15(kRgb)) << x << "," << y;
            } else if (well_inside(s[1], m12, m01, x, y, 1.5)) {
                ++outside;
                EXPECT_EQ(px, 0) << x << "," << y;
            }
        }
    EXPECT_GT(inside, 1000u);
    EXPECT_GT(outside, 1000u);
}

// This driver with the real quadrilateral transform and depth store
// and the Gouraud quadrilateral chain: the left half survives as two
// quarters of the first cut, four pieces each.
TEST(ClipJoint, VertexColouredQuadrilateralThroughTheGouraudChain) {
    constexpr u32 kDriver = 0x80074B2Cu, kRgb = 0x0030F8u, kCmd = 0x38u;
    ASSERT_TRUE(compiled(0x8007319Cu));
    ASSERT_TRUE(compiled(0x8007317Cu));
    GuestHarness h;
    start(h);
    const ChainInfo& c = kChains[6];
    // The corners in GPU order.
    const i16 corner[4][2] = {{-48, -40}, {212, -40}, {-48, 40}, {212, 40}};

    h.write_word(kRecords, kCmd << 24);
    for (u32 k = 0; k < 4; ++k) {
        h.write_word(kRecords + 4 + 4 * k, (0x60u + k) << 24 | kRgb);  // top bytes differ; the GPU ignores them
        const u16 idx = static_cast<u16>(k);
        h.write_ram(kRecords + 20 + 2 * k, &idx, 2);
        const i16 v[4] = {corner[k][0], corner[k][1], 0, static_cast<i16>(0x4400 + k)};
        h.write_ram(kVertsU + 8 * k, v, sizeof v);
    }
    std::vector<u8> work(work_size(c, kLimit));
    for (u32 o = 0; o < work.size(); o += 4) wr32(work, o, 0xE1000000u | o);
    wr32(work, 0, kLimit);
    wr32(work, 4, kClipW);
    wr32(work, 8, kClipH);
    h.write_ram(kWork, work.data(), static_cast<u32>(work.size()));

    CPUState& cpu = h.cpu();
    const u32 sp = GuestHarness::kStackTop;
    cpu.gpr[SP] = sp;
    cpu.gpr[A0] = kRecords;
    cpu.gpr[A1] = kVertsU;
    cpu.gpr[A2] = kPackets;
    cpu.gpr[A3] = 1;
    h.write_word(sp + 16, kShift);
    h.write_word(sp + 20, kOtHeader);
    h.write_word(sp + 24, kWork);
    cpu.gpr[RA] = GuestHarness::kSentinel;
    const CPUState view = cpu;
    const RunReport r = h.run(kDriver);
    expect_returned(r);

    // The work area as the driver hands it to the chain, by the driver's
    // rules: corners copied with their colour words, screen words and
    // depths; the code; the entry of the averaged depth; frame 0's pointers.
    const u32 otz = (kZsf4 * 4 * kH) >> 12;
    const u32 entry = kOt + 4 * ((otz - kOffset) >> kShift);
    for (u32 k = 0; k < 4; ++k) {
        const u32 v = 24 + 24 * k;
        wr16(work, v, static_cast<u16>(corner[k][0]));
        wr16(work, v + 2, static_cast<u16>(corner[k][1]));
        wr16(work, v + 4, 0);
        wr16(work, v + 6, 0x4400 + k);
        wr32(work, v + 12, (0x60u + k) << 24 | kRgb);
        const Proj pr = plane_projection(work, v);
        wr32(work, v + 16, pr.sxy);
        wr32(work, v + 20, pr.sz);
        wr32(work, 240 + 4 * k, kWork + v);
    }
    work[19] = kCmd;
    wr32(work, 20, entry);
    Model model(c, view, work);
    model.proj = plane_projection;
    model.entry_word = (entry + 4) & kLinkEnd;
    model.run_front(first_frame(c), 0);

    ASSERT_EQ(model.packet_words.size(), 8u * (c.packet / 4));
    EXPECT_EQ(h.cpu().gpr[V0], kPackets + 8 * c.packet);
    expect_packets(h, model);
    EXPECT_EQ(h.read_word(entry), model.entry_word);

    draw_table();

    // The survivors tile the left half: x from the left corner to the
    // midpoint column, y over the whole height; the right half is background.
    const i32 x0 = kOfx + corner[0][0], xm = kOfx + (corner[0][0] + corner[1][0]) / 2;
    const i32 y0 = kOfy + corner[0][1], y1 = kOfy + corner[2][1];
    ASSERT_GT(xm, kOfx + static_cast<i32>(kClipW / 2)) << "the right half lies beyond the clip edge";
    const u16* vram = gpu_get_vram();
    u32 wrong = 0, lit = 0;
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 1024; ++x) {
            const bool in = x >= x0 && x < xm && y >= y0 && y < y1;
            const u16 want = in ? rgb15(kRgb) : 0;
            const u16 px = vram[y * 1024 + x];
            lit += px != 0;
            if (px != want && ++wrong < 10) ADD_FAILURE() << x << "," << y << ": " << std::hex << px << " want " << want;
        }
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(lit, static_cast<u32>((xm - x0) * (y1 - y0)));
}

}  // namespace
}  // namespace cliptest
