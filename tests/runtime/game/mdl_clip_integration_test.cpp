// The vertex-coloured quadrilateral driver and the Gouraud quadrilateral
// chain at depth limit 2 end to end with the real GTE, DMA, GPU and software
// renderer: a one-colour quadrilateral in the model plane at depth H (so a
// point lands on the screen at offset + (x, y) exactly) whose right half
// lies beyond a 160-pixel clip rectangle in a 320-pixel drawing area. The
// test computes from the projection and the chain's rules the surviving
// pieces and every packet word; RAM holds exactly those packets, the
// ordering table goes to the GPU by DMA channel 2, and VRAM holds the colour
// inside the survivors and background over the dropped half. The transform
// and depth store are the compiled ones where the build has them, else
// stubs issuing the same GTE commands.
#include "mdl_clip_fixture.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/memory.h"
#include "runtime/devices/dma.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"

namespace cliptest {
namespace {

constexpr u32 kDriver = 0x80074B2Cu, kTransform = 0x8007319Cu, kDepths = 0x8007317Cu;
constexpr u32 kLinkEnd = 0x00FFFFFFu;
constexpr u32 kRecord = kRecords, kVertsU = kVerts + 2;
constexpr u32 kRgb = 0x0030F8u, kCmd = 0x38u;
constexpr u32 kLimit = 2, kClipW = 160, kClipH = 240;
// The quadrilateral's corners in GPU order, model units = screen pixels.
constexpr i16 kCorner[4][2] = {{-48, -40}, {212, -40}, {-48, 40}, {212, 40}};

bool compiled(u32 addr) {
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i)
        if (k_psx_game_tables.rows[i].addr == addr && k_psx_game_tables.rows[i].resume_pc == 0) return true;
    return false;
}

void stub_missing_helpers(GuestHarness& h) {
    if (!compiled(kTransform)) {
        h.stub(kTransform, [&h](CPUState& c) {
            auto arg = [&](u32 k) { return h.read_word(c.gpr[SP] + 16 + 4 * k); };
            for (u32 k = 0; k < 3; ++k) {
                gte_write_data(&c, 2 * k, h.read_word(c.gpr[A0 + k]));
                gte_write_data(&c, 2 * k + 1, h.read_word(c.gpr[A0 + k] + 4));
            }
            gte_execute(&c, 0x0280030u);
            const u32 flag = c.gte_ctrl[31];
            h.write_word(arg(6), flag);
            gte_execute(&c, 0x1400006u);
            c.gpr[V0] = c.gte_data[24];
            if (static_cast<i32>(c.gpr[V0]) <= 0) return;
            for (u32 k = 0; k < 3; ++k) h.write_word(arg(k), c.gte_data[12 + k]);
            gte_write_data(&c, 0, h.read_word(c.gpr[A3]));
            gte_write_data(&c, 1, h.read_word(c.gpr[A3] + 4));
            gte_execute(&c, 0x0180001u);
            h.write_word(arg(3), c.gte_data[14]);
            h.write_word(arg(4), gte_read_data(&c, 8));
            h.write_word(arg(6), flag | c.gte_ctrl[31]);
            gte_execute(&c, 0x168002Eu);
            h.write_word(arg(5), gte_read_data(&c, 7));
        });
    }
    if (!compiled(kDepths)) {
        h.stub(kDepths, [&h](CPUState& c) {
            for (u32 k = 0; k < 4; ++k) h.write_word(c.gpr[A0 + k], gte_read_data(&c, 16 + k));
        });
    }
}

u16 rgb15(u32 rgb) {
    return static_cast<u16>(((rgb & 0xFF) >> 3) | (((rgb >> 8) & 0xFF) >> 3) << 5 | (((rgb >> 16) & 0xFF) >> 3) << 10);
}

// The screen word of a model-plane point: offset + (x, y); its depth H.
Proj plane_projection(const std::vector<u8>& m, u32 v) {
    const i32 x = rd16s(m, v), y = rd16s(m, v + 2);
    return {(static_cast<u32>(kOfx + x) & 0xFFFFu) | (static_cast<u32>(kOfy + y) << 16), static_cast<u32>(kH)};
}

TEST(ClipIntegration, GouraudQuadrilateralCutAtTheClipEdgeIntoVram) {
    GuestHarness h;
    load(h);
    gr_set_backend(0);
    sw_renderer_set_scale(1);
    gpu_init();
    set_view(h.cpu());
    stub_missing_helpers(h);
    h.set_cycle_budget(20000000);
    const ChainInfo& c = kChains[6];

    // The record, its vertices (2-byte aligned), the table header and a
    // table cleared as a reverse chain, the work area's pattern and owner fields.
    h.write_word(kRecord, kCmd << 24);
    for (u32 k = 0; k < 4; ++k) {
        h.write_word(kRecord + 4 + 4 * k, (0x60u + k) << 24 | kRgb);  // top bytes differ; the GPU ignores them
        const u16 idx = static_cast<u16>(k);
        h.write_ram(kRecord + 20 + 2 * k, &idx, 2);
        const i16 v[4] = {kCorner[k][0], kCorner[k][1], 0, static_cast<i16>(0x4400 + k)};
        h.write_ram(kVertsU + 8 * k, v, sizeof v);
    }
    h.write_word(kOtHeader + 4, kOt);
    h.write_word(kOtHeader + 8, kOffset);
    for (u32 i = 0; i < kOtEntries; ++i) h.write_word(kOt + 4 * i, i == 0 ? kLinkEnd : ((kOt + 4 * (i - 1)) & kLinkEnd));
    std::vector<u8> work(work_size(c, kLimit));
    for (u32 o = 0; o < work.size(); o += 4) wr32(work, o, 0xE1000000u | o);
    wr32(work, 0, kLimit);
    wr32(work, 4, kClipW);
    wr32(work, 8, kClipH);
    h.write_ram(kWork, work.data(), static_cast<u32>(work.size()));
    for (u32 o = 0; o < 0x400; o += 4) h.write_word(kPackets + o, 0xD2000000u | o);
    h.write_word(0x800BAAB0u, 0);

    CPUState& cpu = h.cpu();
    const u32 sp = GuestHarness::kStackTop;
    cpu.gpr[SP] = sp;
    cpu.gpr[A0] = kRecord;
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

    // The work area as the driver hands it to the chain, by the drivers'
    // rules: corners copied with their colour words, screen words and
    // depths; the code; the entry of the averaged depth; frame 0's pointers.
    const u32 otz = (kZsf4 * 4 * kH) >> 12;
    const u32 entry = kOt + 4 * ((otz - kOffset) >> kShift);
    for (u32 k = 0; k < 4; ++k) {
        const u32 v = 24 + 24 * k;
        wr16(work, v, static_cast<u16>(kCorner[k][0]));
        wr16(work, v + 2, static_cast<u16>(kCorner[k][1]));
        wr16(work, v + 4, 0);
        wr16(work, v + 6, 0x4400 + k);
        wr32(work, v + 12, (0x60u + k) << 24 | kRgb);
        const Proj p = plane_projection(work, v);
        wr32(work, v + 16, p.sxy);
        wr32(work, v + 20, p.sz);
        wr32(work, 240 + 4 * k, kWork + v);
    }
    work[19] = kCmd;
    wr32(work, 20, entry);
    Model model(c, view, work);
    model.proj = plane_projection;
    model.entry_word = (entry - 4) & kLinkEnd;
    model.run_front(first_frame(c), 0);

    // The left half survives: two quarters of the first cut, four pieces each.
    const u32 words = c.packet / 4;
    ASSERT_EQ(model.packet_words.size(), 8u * words);
    EXPECT_EQ(h.cpu().gpr[V0], kPackets + 8 * c.packet);
    std::vector<u32> got(model.packet_words.size() + 1);
    h.read_ram(kPackets, got.data(), static_cast<u32>(got.size() * 4));
    EXPECT_EQ(got.back(), 0xD2000000u | (8 * c.packet)) << "nothing past the last packet";
    got.pop_back();
    EXPECT_EQ(got, model.packet_words);
    EXPECT_EQ(h.read_word(entry), model.entry_word);

    // The drawing area (320 x 240), then the table through DMA channel 2.
    for (u32 w : {0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u}) gpu_write_gp0(w);
    psx_write_word(0x1F801814u, 0x04000002u);
    psx_write_word(0x1F8010F0u, psx_read_word(0x1F8010F0u) | 0x800u);
    psx_write_word(0x1F8010A0u, (kOt + 4 * (kOtEntries - 1)) & kLinkEnd);
    psx_write_word(0x1F8010A4u, 0);
    psx_write_word(0x1F8010A8u, 0x01000401u);
    for (int i = 0; i < 1000 && (dma_channel(DMA_GPU)->chcr & 0x01000000u); ++i) dma_advance(1000);
    ASSERT_EQ(dma_channel(DMA_GPU)->chcr & 0x01000000u, 0u);

    // The survivors tile the left half: x from the left corner to the
    // midpoint column, y over the whole height; the right half is background.
    const i32 x0 = kOfx + kCorner[0][0], xm = kOfx + (kCorner[0][0] + kCorner[1][0]) / 2;
    const i32 y0 = kOfy + kCorner[0][1], y1 = kOfy + kCorner[2][1];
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
