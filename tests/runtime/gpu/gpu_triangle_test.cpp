// Triangle preparation: sub-pixel vertices that the GTE recorded reach the
// software renderer's high-resolution target, the size rejection, texture
// perspective weights, the textured-quad precise probe, mod texture banks
// and the precision switches.
#include <cstring>
#include <vector>

#include "features/mods/mod_plugin_api.h"
#include "runtime/core/gte.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/pgxp_internal.h"
#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/dma.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/ws_seam.h"
#include "runtime/gpu/ws_tags.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"
#include "tests/runtime/gpu/gpu_test_util.h"

using namespace mips_asm;

namespace {

constexpr u32 kCode = 0x80020000u;
constexpr u32 kPacket = 0x80040000u;  // linked-list header, then the GP0 words
constexpr int kScale = 4;
constexpr u16 kWhite = 0x7FFF;

inline u32 pack(i32 lo, i32 hi) { return (static_cast<u32>(lo) & 0xFFFFu) | (static_cast<u32>(hi) << 16); }
constexpr i32 fx(double pixels) { return static_cast<i32>(pixels * 65536.0); }

void reset_precision() {
    gpu_texture_correction_set(0);
    psx_mod_set_native_wide_projection_correction(0);
    gte_geometry_correction_set(0);
    pgxp_set_enabled(0);
    pgxp_set_projection_tracking(0);
    pgxp_invalidate_all();
}

class GpuTriangle : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        reset_precision();
    }
    void TearDown() override {
        reset_precision();
        std::memset(mod_gpu_dma_memory, 0, 4096);
        mod_gpu_dma_memory_used = 0;
        gpu_ws_configure(4, 3, 0, 0, 0);
        GpuTest::TearDown();
    }
    // A recorded position for the word raw at addr, as the GTE leaves it
    // after SWC2 of a projected vertex.
    static void record(u32 addr, u32 raw, i32 x, i32 y, u16 z) {
        PGXPValue* r = pgxp_ptr_w(addr);
        ASSERT_NE(r, nullptr);
        *r = pgxp_plain(raw);
        r->x = x;
        r->y = y;
        r->z = z;
        r->flags = PGXP_F_X | PGXP_F_Y | PGXP_F_Z;
    }
    static void run_from(u32 src, const std::vector<u32>& words) {
        gpu_set_gp0_source(src);
        for (u32 w : words) gpu_write_gp0(w);
        gpu_set_gp0_source(0xFFFFFFFFu);
    }
};

// The guest projects three vertices with RTPT, stores SXY0-2 into a flat
// triangle packet with SWC2 and sends the packet to the GPU through DMA
// channel 2 as a one-node linked list. With H = 700 and Z = 1000 every
// coordinate is 0.7 x the model value: (15, 15) -> (10.5, 10.5),
// (15, 45) -> (10.5, 31.5), (45, 25) -> (31.5, 17.5); the GTE keeps the
// integer parts.
std::vector<u32> projection_program() {
    std::vector<u32> p = {
        lui(T0, 0x1F80),
        ori(T1, ZERO, 0x1000),
        cop2(6, T1, 0),  // R11
        cop2(6, ZERO, 1),
        cop2(6, T1, 2),  // R22
        cop2(6, ZERO, 3),
        cop2(6, T1, 4),  // R33
        cop2(6, ZERO, 5),
        cop2(6, ZERO, 6),
        ori(T1, ZERO, 1000),
        cop2(6, T1, 7),  // TRZ
        cop2(6, ZERO, 24),
        cop2(6, ZERO, 25),
        ori(T1, ZERO, 700),
        cop2(6, T1, 26),  // H
        lui(T1, 15),
        ori(T1, T1, 15),
        cop2(4, T1, 0),  // VXY0 (15, 15)
        cop2(4, ZERO, 1),
        lui(T1, 45),
        ori(T1, T1, 15),
        cop2(4, T1, 2),  // VXY1 (15, 45)
        cop2(4, ZERO, 3),
        lui(T1, 25),
        ori(T1, T1, 45),
        cop2(4, T1, 4),  // VXY2 (45, 25)
        cop2(4, ZERO, 5),
        0x4A080030u,  // RTPT
        nop,
        nop,
        lui(A0, kPacket >> 16),
        lui(T1, 0x04FF),
        ori(T1, T1, 0xFFFF),
        sw(T1, 0, A0),  // header: four words, end of list
        lui(T1, 0x20FF),
        ori(T1, T1, 0xFFFF),
        sw(T1, 4, A0),  // flat white triangle
        swc2(12, 8, A0),
        swc2(13, 12, A0),
        swc2(14, 16, A0),
        lw(T1, 0x10F0, T0),
        lui(T2, 0),
        ori(T2, T2, 0x0800),
        or_(T1, T1, T2),
        sw(T1, 0x10F0, T0),  // DPCR: channel 2 on
        sw(A0, 0x10A0, T0),  // MADR
        sw(ZERO, 0x10A4, T0),
        lui(T1, 0x0100),
        ori(T1, T1, 0x0401),
        sw(T1, 0x10A8, T0),  // CHCR: start, linked list, from RAM
        // wait: lw t1, CHCR; and with busy; bne back
        lw(T1, 0x10A8, T0),
        lui(T2, 0x0100),
        and_(T1, T1, T2),
        bne(T1, ZERO, -4),
        nop,
        jr(RA),
        nop,
    };
    return p;
}

// Runs the projection program with geometry correction on or off; returns
// the high-resolution image and leaves VRAM as the run drew it.
std::vector<u16> project_and_draw(bool geometry, std::vector<u16>* vram_out) {
    harness::GuestHarness h;
    h.use_tables(&harness::k_no_compiled_code);
    gr_set_backend(0);
    sw_renderer_set_scale(kScale);
    gpu_init();
    GpuTest::open_area();
    gte_geometry_correction_set(geometry ? 1 : 0);
    EXPECT_EQ(pgxp_enabled(), geometry ? 1 : 0);  // geometry correction switches the precision layer
    std::vector<u32> code = projection_program();
    std::vector<u8> text(code.size() * 4);
    std::memcpy(text.data(), code.data(), text.size());
    h.load_text(kCode, text);
    harness::RunReport r = h.call(kCode);
    EXPECT_EQ(r.stop, harness::Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.read_word(kPacket + 8), pack(10, 10));
    EXPECT_EQ(h.read_word(kPacket + 12), pack(10, 31));
    EXPECT_EQ(h.read_word(kPacket + 16), pack(31, 17));
    EXPECT_EQ(dma_channel(DMA_GPU)->chcr & 0x01000000u, 0u);
    if (vram_out) vram_out->assign(gpu_get_vram(), gpu_get_vram() + 1024 * 512);
    std::vector<u16> image(g_hr, g_hr + static_cast<size_t>(g_hr_w) * g_hr_h);
    gte_geometry_correction_set(0);
    return image;
}

TEST_F(GpuTriangle, RecordedProjectionsMoveTheHighResolutionEdgesOnly) {
    std::vector<u16> vram_precise, vram_plain;
    const std::vector<u16> precise = project_and_draw(true, &vram_precise);
    const std::vector<u16> plain = project_and_draw(false, &vram_plain);

    // The same triangle sent through the GP0 port with its integer vertices.
    sw_renderer_set_scale(kScale);
    gpu_init();
    open_area();
    gp0({0x20FFFFFFu, pack(10, 10), pack(10, 31), pack(31, 17)});
    const std::vector<u16> integer(g_hr, g_hr + static_cast<size_t>(g_hr_w) * g_hr_h);
    const std::vector<u16> vram_integer(gpu_get_vram(), gpu_get_vram() + 1024 * 512);

    // Without geometry correction the run is exactly the integer drawing.
    EXPECT_TRUE(plain == integer);
    EXPECT_TRUE(vram_plain == vram_integer);
    // With it, VRAM (the console's own image) is unchanged...
    EXPECT_TRUE(vram_precise == vram_integer);
    // ...and the high-resolution target has its edges at the sub-pixel
    // positions: the left edge at 10.5 x 4 = 42 instead of 40, the top and
    // the bottom half a pixel (two rows) lower.
    ASSERT_FALSE(precise == integer);
    auto row_span = [](const std::vector<u16>& img, int y) {
        int first = -1, last = -1;
        for (int x = 0; x < 1024 * kScale; ++x)
            if (img[static_cast<size_t>(y) * 1024 * kScale + x] == kWhite) {
                if (first < 0) first = x;
                last = x;
            }
        return std::make_pair(first, last);
    };
    for (int y : {20 * kScale, 25 * kScale}) {
        EXPECT_EQ(row_span(integer, y).first, 40) << y;
        EXPECT_EQ(row_span(precise, y).first, 42) << y;
    }
    auto rows = [&](const std::vector<u16>& img) {
        int top = -1, bottom = -1;
        for (int y = 0; y < 512 * kScale; ++y)
            if (row_span(img, y).first >= 0) {
                if (top < 0) top = y;
                bottom = y;
            }
        return std::make_pair(top, bottom);
    };
    EXPECT_EQ(rows(precise).first - rows(integer).first, 2);
    EXPECT_EQ(rows(precise).second - rows(integer).second, 2);
    sw_renderer_set_scale(1);
}

TEST_F(GpuTriangle, RejectionBySize) {
    open_area();
    // (0,0) (1023,0) (0,10) is drawn; one pixel wider it is not.
    struct Case { int x1, y2; bool drawn; } cases[] = {{1023, 10, true}, {1024, 10, false}, {100, 511, true}, {100, 512, false}};
    for (const Case& c : cases) {
        const int xs[3] = {0, c.x1, 0}, ys[3] = {0, 0, c.y2};
        EXPECT_EQ(gpu_triangle_rejected(xs, ys, 0, 2), c.drawn ? 0 : 1) << c.x1 << "," << c.y2;
    }
    // The native-wide rescue needs the OpenGL renderer: on the software one a
    // 1024-wide triangle stays rejected even with the correction on.
    psx_mod_set_native_wide_projection_correction(1);
    const int xs[3] = {0, 1024, 0}, ys[3] = {0, 0, 10};
    EXPECT_EQ(gpu_triangle_rejected(xs, ys, 0, 2), 1);
}

TEST_F(GpuTriangle, OnePreciseVertexSendsAllThreeWithOffset) {
    open_area();
    gp0({0xE5000000u | (50u << 11) | 100u});  // draw offset (100, 50)
    gte_geometry_correction_set(1);
    const u32 src = 0x80050004u;
    const u32 v0 = pack(10, 10), v1 = pack(40, 10), v2 = pack(10, 30);
    record(src + 4, v0, fx(10.25), fx(10.375), 500);
    run_from(src, {0x20001F00u, v0, v1, v2});
    // The software rasteriser has consumed the precise data; the last
    // triangle record shows what was handed over.
    PgxpTriangleRecord* ring;
    u32 cap;
    const u32 n = pgxp_tri_ring(&ring, &cap);
    ASSERT_GT(n, 0u);
    const u8* b = ring[(n - 1) & (cap - 1)].bytes;
    i32 px[3], py[3];
    std::memcpy(px, b + 48, 12);
    std::memcpy(py, b + 60, 12);
    EXPECT_EQ(b[18], 1);
    EXPECT_EQ(b[19], 0);
    EXPECT_EQ(px[0], fx(110.25));
    EXPECT_EQ(py[0], fx(60.375));
    EXPECT_EQ(px[1], fx(140));
    EXPECT_EQ(py[2], fx(80));
    u64 stats[27];
    pgxp_get_stats(stats);
    EXPECT_EQ(stats[PGXP_ST_TRI12], 1u);
}

TEST_F(GpuTriangle, TexturePerspectiveWeightsFromRecordedDepths) {
    open_area();
    gpu_texture_correction_set(1);
    EXPECT_EQ(pgxp_enabled(), 1);
    const u32 src = 0x80060004u;
    const u32 v[3] = {pack(0, 0), pack(32, 0), pack(0, 32)};
    struct Case { u16 z[3]; bool weighted; } cases[] = {{{100, 200, 400}, true}, {{100, 0, 400}, false}};
    for (const Case& c : cases) {
        pgxp_invalidate_all();
        for (int k = 0; k < 3; ++k)
            if (c.z[k]) record(src + 4 + 8 * k, v[k], v[k] << 16 & 0xFFFF0000u, static_cast<i32>(v[k] & 0xFFFF0000u), c.z[k]);
        u64 before[5], after[5];
        gpu_texture_correction_stats(&before[0], &before[1], &before[2], &before[3], &before[4]);
        const u32 persp_before = static_cast<u32>(sw_perspective_triangle_count());
        run_from(src, {0x24808080u, v[0], 0, v[1], 0, v[2], 0});
        gpu_texture_correction_stats(&after[0], &after[1], &after[2], &after[3], &after[4]);
        EXPECT_EQ(after[0] - before[0], 1u);
        EXPECT_EQ(after[1] - before[1], c.weighted ? 1u : 0u);
        EXPECT_EQ(after[4] - before[4], c.weighted ? 0u : 1u);
        EXPECT_EQ(static_cast<u32>(sw_perspective_triangle_count()) - persp_before, c.weighted ? 1u : 0u);
        if (c.weighted) {
            EXPECT_FLOAT_EQ(g_perspective_q[0], 1.0f);
            EXPECT_FLOAT_EQ(g_perspective_q[1], 0.5f);
            EXPECT_FLOAT_EQ(g_perspective_q[2], 0.25f);
        }
    }
    // Without a source address or with the correction off: counted, no weights.
    u64 no_source0, no_source1, off0, off1;
    gpu_texture_correction_stats(nullptr, nullptr, &off0, &no_source0, nullptr);
    gp0({0x24808080u, v[0], 0, v[1], 0, v[2], 0});
    gpu_texture_correction_set(0);
    run_from(src, {0x24808080u, v[0], 0, v[1], 0, v[2], 0});
    gpu_texture_correction_stats(nullptr, nullptr, &off1, &no_source1, nullptr);
    EXPECT_EQ(no_source1 - no_source0, 1u);
    EXPECT_EQ(off1 - off0, 1u);
}

TEST_F(GpuTriangle, TexturedQuadWithFourRecordedCornersKeepsItsTriangles) {
    open_area();
    gte_geometry_correction_set(1);
    const u32 src = 0x80070004u;
    const u32 v[4] = {pack(10, 10), pack(42, 10), pack(10, 42), pack(42, 42)};
    const u32 t[4] = {0, 32, 32u << 8, 32u << 8 | 32};
    const std::vector<u32> quad = {0x2C808080u, v[0], t[0], v[1], t[1], v[2], t[2], v[3], t[3]};
    // recorded corners: bypass noted (1) / partial noted (0) / none
    struct Case { int recorded; u64 bypass, partial; } cases[] = {{4, 1, 0}, {2, 0, 1}, {0, 0, 0}};
    for (const Case& c : cases) {
        pgxp_invalidate_all();
        for (int k = 0; k < c.recorded; ++k)
            record(src + 4 + 8 * k, v[k], static_cast<i32>(v[k] << 16), static_cast<i32>(v[k] & 0xFFFF0000u), 300);
        u64 before[27], after[27];
        pgxp_get_stats(before);
        run_from(src, quad);
        pgxp_get_stats(after);
        EXPECT_EQ(after[PGXP_ST_RECT1] - before[PGXP_ST_RECT1], c.bypass) << c.recorded;
        EXPECT_EQ(after[PGXP_ST_RECT0] - before[PGXP_ST_RECT0], c.partial) << c.recorded;
        // Triangles are prepared (and counted) only when the quad is not a rectangle.
        EXPECT_EQ(after[PGXP_ST_TRI3] - before[PGXP_ST_TRI3], c.recorded == 4 ? 2u : 0u) << c.recorded;
    }
}

TEST_F(GpuTriangle, ModTextureBankTrianglesNeedARendererThatTakesTheBank) {
    open_area();
    // A 34h packet in texture-packet memory; the top byte of word 3 names
    // bank 5. The software renderer has no banks: nothing is drawn.
    const u32 addr = psx_mod_alloc_texture_packet_memory(64, 4);
    ASSERT_NE(addr, 0u);
    const u32 off = (addr & 0x1FFFFFFFu) - PSX_MOD_GPU_DMA_BASE;
    std::vector<u32> packet = {0x34808080u, pack(100, 100), 0, 0x05808080u, pack(116, 100), 0x01000000u,
                               0x00808080u, pack(100, 116), 0};
    std::memcpy(mod_gpu_dma_memory + off, packet.data(), packet.size() * 4);
    set_px(0, 0, 0x001F);  // the 15-bit texel every vertex samples
    run_from(PSX_MOD_GPU_DMA_BASE + off, packet);
    EXPECT_EQ(px(102, 102), 0);
    // Without a bank the same packet draws.
    packet[3] = 0x00808080u;
    std::memcpy(mod_gpu_dma_memory + off, packet.data(), packet.size() * 4);
    run_from(PSX_MOD_GPU_DMA_BASE + off, packet);
    EXPECT_EQ(px(102, 102), 0x001F);
    EXPECT_EQ(psx_mod_texture_banks_supported(), 0);
}

TEST_F(GpuTriangle, PrecisionSwitchesKeepThePrecisionLayerRunningWhileNeeded) {
    EXPECT_EQ(psx_mod_set_native_wide_projection_correction(1), 1);
    EXPECT_EQ(pgxp_enabled(), 1);
    EXPECT_EQ(pgxp_projection_tracking(), 1);
    gpu_texture_correction_set(1);
    psx_mod_set_native_wide_projection_correction(0);
    EXPECT_EQ(pgxp_enabled(), 1);  // texture correction still needs it
    gpu_texture_correction_set(0);
    EXPECT_EQ(pgxp_enabled(), 0);
    u64 vertices = 7;
    EXPECT_EQ(gpu_ws_native_wide_projection_correction(&vertices), 0);
    EXPECT_EQ(vertices, 0u);
    EXPECT_EQ(gpu_ws_native_wide_projection_correction(nullptr), 0);
}

TEST_F(GpuTriangle, ShadedQuadCaptureHoldsTheFirst32) {
    open_area();
    gpu_arm_shaded_quad_capture();
    for (u32 i = 0; i < 40; ++i)
        gp0({0x38000000u | i, pack(0, 0), 0x10u, pack(8, 0), 0x20u, pack(0, 8), 0x30u, pack(8, 8)});
    const ShadedQuadCapture* rec = nullptr;
    ASSERT_EQ(gpu_get_shaded_quad_capture(&rec), 32);
    EXPECT_EQ(rec[31].colour[0], 31u);
    EXPECT_EQ(rec[31].colour[3], 0x30u);
    EXPECT_EQ(rec[31].x[1], 8);
    gp0({0x38000000u, pack(0, 0), 0, pack(8, 0), 0, pack(0, 8), 0, pack(8, 8)});
    EXPECT_EQ(gpu_get_shaded_quad_capture(&rec), 32);  // disarmed by the read
}

TEST_F(GpuTriangle, SpriteTagAnchorsAtTheGameWord) {
    CPUState cpu{};
    const u32 a = 0x80080000u, anchor = 0x80080100u;
    const std::vector<u32> sprite = {0x7C808080u, pack(100, 50), 0};
    for (u32 i = 0; i < sprite.size(); ++i) std::memcpy(g_psx_ram + ((a + 4 + 4 * i) & g_psx_ram_mask), &sprite[i], 4);
    const u32 anchor_word = 0xABCD0000u | 0xFFF6u;  // low half -10
    std::memcpy(g_psx_ram + (anchor & g_psx_ram_mask), &anchor_word, 4);
    cpu.gpr[4] = a;
    // mode 0, or no anchor address: nothing is tagged
    EXPECT_EQ(psx_ws_sprite_tag(&cpu), 0);
    gpu_ws_configure(16, 9, 0, 0, 1);
    EXPECT_EQ(psx_ws_sprite_tag(&cpu), 0);
    gpu_ws_configure(16, 9, anchor, 0, 1);
    cpu.gpr[4] = a + 2;  // misaligned
    EXPECT_EQ(psx_ws_sprite_tag(&cpu), 0);
    cpu.gpr[4] = a;
    ASSERT_EQ(psx_ws_sprite_tag(&cpu), 1);
    const WsScreenTag& e = ws_tags[(psx_gpu_packet_key(a) >> 2) & (WS_TAG_SLOTS - 1)];
    EXPECT_EQ(e.key, psx_gpu_packet_key(a));
    EXPECT_EQ(e.anchor_x, -10);
    EXPECT_EQ(e.guarded, 0u);
    EXPECT_EQ(ws_last_tag_stamp, psx_sched_frame_counter());
    // The drawing path finds the tag for the packet run from that address.
    gpu_set_gp0_source(a + 4);
    for (u32 w : sprite) gpu_write_gp0(w);
    gpu_set_gp0_source(0xFFFFFFFFu);
    EXPECT_EQ(psx_ws_prim_is_tagged(), 1);
}

}  // namespace
