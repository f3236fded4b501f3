// The effect quad end to end with the real GTE, geometry unit, graphics
// library, DMA, GPU and software renderer, every routine compiled: over a
// one-colour texture uploaded here (its CLUT colour with the
// semi-transparency bit), the set-up builds a 50 x 70 quad, the colour
// routine makes it semi-transparent with colour 0x808080, the growth adds
// 10 on each side, and the drawing puts it into the ordering tables of
// both display buffers, depth-sorted and into the fixed entry. The view
// maps world x and z to screen x and y at scale 1 (depth H on the plane
// y = 0), so the test knows every corner's screen position; the ordering
// tables go to the GPU by DMA channel 2, and VRAM holds the frame minus the
// texel (semi-transparency mode 2) over exactly those rectangles.
#include <gmock/gmock.h>

#include <algorithm>

#include "game_hand_fixture.h"
#include "runtime/core/memory.h"
#include "runtime/devices/dma.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"

namespace ghandtest {
namespace {

constexpr u32 kRec = 0x80100000u, kVec = 0x80100100u;
constexpr u32 kBase[2] = {0x80100200u, 0x80100210u};
constexpr u32 kLinkEnd = 0x00FFFFFFu;
constexpr u32 kOt2[2] = {0x80110000u, 0x80111000u}, kOt3[2] = {0x80112000u, 0x80113000u};
constexpr i32 kOfx = 160, kOfy = 120, kH = 1000;
constexpr u16 kFrame = 0x7FFF;                          // (31, 31, 31)
constexpr u16 kTexel = 0x8000 | 20 << 10 | 5 << 5 | 10;  // (10, 5, 20), STP set

// An ordering table of n entries linked forward, the last one ending the list.
void link_table(GuestHarness& h, u32 ot, u32 n) {
    for (u32 k = 0; k + 1 < n; ++k) h.write_word(ot + 4 * k, (ot + 4 * (k + 1)) & kLinkEnd);
    h.write_word(ot + 4 * (n - 1), kLinkEnd);
}

void dma_table(u32 ot) {
    psx_write_word(0x1F801814u, 0x04000002u);
    psx_write_word(0x1F8010F0u, psx_read_word(0x1F8010F0u) | 0x800u);
    psx_write_word(0x1F8010A0u, ot & kLinkEnd);
    psx_write_word(0x1F8010A4u, 0);
    psx_write_word(0x1F8010A8u, 0x01000401u);
    for (int i = 0; i < 1000 && (dma_channel(DMA_GPU)->chcr & 0x01000000u); ++i) dma_advance(1000);
    ASSERT_EQ(dma_channel(DMA_GPU)->chcr & 0x01000000u, 0u);
}

// A rectangle of VRAM filled with one halfword through GP0 0xA0.
void upload(u32 x, u32 y, u32 w, u32 h, u16 v) {
    gpu_write_gp0(0xA0000000u);
    gpu_write_gp0(y << 16 | x);
    gpu_write_gp0(h << 16 | w);
    for (u32 i = 0; i < (w * h + 1) / 2; ++i) gpu_write_gp0(static_cast<u32>(v) << 16 | v);
}

u16 minus(u16 b, u16 f) {
    u16 out = 0;
    for (int s : {0, 5, 10}) {
        const int c = std::max(0, ((b >> s) & 31) - ((f >> s) & 31));
        out |= static_cast<u16>(c << s);
    }
    return out;
}

struct Scene : Unit {
    Scene() {
        gr_set_backend(0);
        sw_renderer_set_scale(1);
        gpu_init();
        h.set_cycle_budget(50000000);
        h.stub(0x800580BCu, [this](CPUState& c) {  // byte copy
            for (i32 i = 0; i < static_cast<i32>(c.gpr[6]); ++i) put_byte(h, c.gpr[4] + i, byte_at(h, c.gpr[5] + i));
        });
        put_byte(h, 0x800A747Cu, 0);  // the standard GPU type
        // View: camera x = world x, camera y = world z, camera z = world y + H.
        geomtest::put(h, 0x800B8B70u, geomtest::Mat{{4096, 0, 0, 0, 0, 4096, 0, 4096, 0}, 0, {0, 0, kH}});
        geomtest::put(h, 0x800B8B18u, geomtest::Mat{{4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 0, {0, 0, 0}});
        CPUState& c = h.cpu();
        c.gte_ctrl[24] = static_cast<u32>(kOfx) << 16;
        c.gte_ctrl[25] = static_cast<u32>(kOfy) << 16;
        c.gte_ctrl[26] = kH;
        c.gte_ctrl[30] = 4096 / 4;
        for (u32 b = 0; b < 2; ++b) {
            h.write_word(0x800C88C8u + 20u * b + 4u, kOt2[b]);
            h.write_word(0x800C88F0u + 20u * b + 4u, kOt3[b]);
            link_table(h, kOt2[b], 256);
            link_table(h, kOt3[b], 4);
        }
        // Texture page (384, 256), 8-bit texels all 1; CLUT (0, 487) entry 1.
        upload(384, 256, 64, 256, 0x0101);
        upload(0, 487, 16, 1, kTexel);
        // The drawing area and the frame.
        for (u32 w : {0xE1000000u, 0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u}) gpu_write_gp0(w);
        gpu_write_gp0(0x02000000u | 0xF8F8F8u);
        gpu_write_gp0(0);
        gpu_write_gp0(240u << 16 | 320u);
        // The quad: 50 x 70, semi-transparent 0x808080, grown by 10: x +-60, z +-80.
        h.write_word(kSp1C, 0x00112233u);
        const u8 vec[8] = {0};
        h.write_ram(kVec, vec, 8);
        call(0x8003DDFC, {kVec, kRec, 50, 70});
        call(0x8003DFC0, {kRec, 1, 0, 0x00808080u});
        call(0x8003E060, {kRec, 10, 10});
    }
    void draw(u32 buffer, u32 sorted, i32 bx, i32 bz) {
        put_byte(h, kBufferIndex, buffer);
        h.write_word(kFlagWord1, sorted ? 8u : 0u);
        h.write_word(kBase[buffer], static_cast<u32>(bx));
        h.write_word(kBase[buffer] + 8u, static_cast<u32>(bz));
        call(0x8003E120, {kBase[buffer], kRec, 0, 0});
    }
};

TEST(GameHandQuadIntegration, BothBuffersIntoVram) {
    for (u32 sorted0 : {1u, 0u}) {
        Scene s;
        const i32 base[2][2] = {{-80, -20}, {70, 10}};
        s.draw(0, sorted0, base[0][0], base[0][1]);
        s.draw(1, 1 - sorted0, base[1][0], base[1][1]);
        dma_table(sorted0 ? kOt2[0] : kOt3[0]);
        dma_table(sorted0 ? kOt3[1] : kOt2[1]);
        const u16* vram = gpu_get_vram();
        u32 inside = 0;
        for (i32 y = 0; y < 240; ++y)
            for (i32 x = 0; x < 320; ++x) {
                bool in = false;
                for (const auto& b : base) {
                    const i32 x0 = kOfx + b[0] - 60, x1 = kOfx + b[0] + 60;
                    const i32 y0 = kOfy + b[1] - 80, y1 = kOfy + b[1] + 80;
                    in = in || (x >= x0 && x < x1 && y >= y0 && y < y1);
                }
                const u16 px = vram[y * 1024 + x] & 0x7FFF;
                inside += in;
                ASSERT_EQ(px, in ? minus(kFrame, kTexel) : kFrame) << sorted0 << " at " << x << "," << y;
            }
        EXPECT_EQ(inside, 2u * 120u * 160u - 0u * 0u);
    }
}

}  // namespace
}  // namespace ghandtest
