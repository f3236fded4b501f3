// The graphics library on the compiled RAM kernel with the real DMA, GPU
// and software renderer, the system library's live VBlank counter and DMA
// callback: the library reset (GPU type 3), both environments applied, a
// 16-entry ordering table cleared by DMA 6, a fill, a 16 x 2 upload, boxes,
// two sprites at one depth and a line sorted, the table drawn while a
// second request waits queued, and draw synchronisation. The VRAM read back
// equals the image computed here from the records; the queue served both
// requests and the draw-sync callback ran once.
//
// Kernel services that the compiled kernel does not serve yet are stubbed
// as the kernel would do them; the console print of the reset's trace line
// is stubbed.
#include <algorithm>
#include <cstring>

#include "gfx_fixture.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/gpu.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace gfxtest {
namespace {

constexpr u32 kKernelB0 = 0x800049CCu, kKernelC0 = 0x8000494Cu;
constexpr u32 kVsyncAckFlag = 0x80007600u;
constexpr u32 kSyncCb = 0x80120F00u;
constexpr u32 kDisp = 0x80121000u, kDraw = 0x80121100u, kHeader = 0x80121200u, kOt = 0x80121300u;
constexpr u32 kFillRect = 0x80121400u, kUpRect = 0x80121410u, kFill2Rect = 0x80121420u;
constexpr u32 kImage = 0x80121500u, kRecords = 0x80121600u, kWork = 0x80122000u;
constexpr u32 kVramW = 1024;
constexpr u32 kBigRect = 0x80121430u, kBigImage = 0x80130000u;
constexpr u32 kBigW = 256, kBigH = 64;

bool kernel_serves(GuestHarness& h, u32 table, u32 n) {
    const u32 w = h.read_word(table + 4u * n);
    return psx_bios_dispatch_lookup(psx_bios_dispatch_key(w)) != nullptr;
}

void stub_missing_kernel(GuestHarness& h) {
    h.kernel_stub(0xA0, 0x72);
    h.kernel_stub(0xA0, 0x44);
    h.kernel_stub(0xB0, 0x5B, [](CPUState& c) {
        const u32 old = c.read_word(kVsyncAckFlag);
        c.write_word(kVsyncAckFlag, c.gpr[A0]);
        c.gpr[V0] = old;
    });
    h.kernel_stub(0xB0, 0x57, [](CPUState& c) {
        c.write_word(0x800AECB4u, 0xBFC07734u);
        c.write_word(0x800AECB8u, 0xBFC07744u);
        c.write_word(0x8005FCA4u, 0x1000000Au);
        c.write_word(0x8005FCA8u, 0);
        c.write_word(0x8005FC9Cu, 0);
        c.write_word(0x8005FCA0u, 0);
        c.gpr[V0] = kKernelB0;
    });
    h.stub(0xBFC07734u);
    h.stub(0xBFC07744u);
    if (!kernel_serves(h, kKernelB0, 0x19))
        h.kernel_stub(0xB0, 0x19, [](CPUState& c) { c.write_word(0x80004BF8u, c.gpr[A0] & 0x1FFFFFFFu); });
    if (!kernel_serves(h, kKernelC0, 0x0A))
        h.kernel_stub(0xC0, 0x0A, [](CPUState& c) {
            const u32 at = 0x800064FCu + 4u * (c.gpr[A0] & 3u);
            const u32 old = c.read_word(at);
            c.write_word(at, c.gpr[A1]);
            c.gpr[V0] = old;
        });
    const u32 a0_table = 0x200u;
    if (psx_bios_dispatch_lookup(psx_bios_dispatch_key(h.read_word(a0_table + 4u * 0x49))) == nullptr)
        h.kernel_stub(0xA0, 0x49, [](CPUState& c) { c.write_word(0x1F801810u, c.gpr[A0]); });
}

void prepare_machine(GuestHarness& h) {
    kernel_test::boot_kernel(h);
    kernel_test::plant_call_vectors(h);
    TextImage t;
    t.word(0x8005FC9Cu, 0x8C42016Cu);
    t.word(0x8005FCA0u, 0x3C01800Bu);
    t.word(0x8005FCA4u, 0x20480884u);
    t.word(0x8005FCA8u, 0xAC28ECB4u);
    t.word(0x8005FCD4u, 0x3C01800Bu);
    t.word(0x8005FCD8u, 0x8C3FECACu);
    t.word(0x8005FCE0u, 0x03E00008u);
    load(h, t);
    plant_system_data(h);
    h.write_word(0x800956A0u, 0x1F801100u);
    h.write_word(0x8009569Cu, kIrqStatus);
    h.write_word(0x800956A4u + 8u, 0x40u);
    h.write_word(0x800956B8u, 0x1F801040u);
    h.write_word(0x800956BCu, kIrqStatus);
    // The graphics library's data: the table, the limits by type, the
    // copy packet, the terminator, the registers.
    h.write_word(kTablePtr, kTable);
    h.write_word(kPrintPtr, kPrint);
    for (const auto& [slot, fn] : kSlots) h.write_word(kTable + slot, fn);
    for (u32 type = 0; type < 5; ++type) {
        h.write_word(0x800A74FCu + 4u * type, 1024u);
        h.write_word(0x800A7510u + 4u * type, 512u);
    }
    h.write_word(kCopyPacket, 0x04FFFFFFu);
    h.write_word(kCopyPacket + 4, 0x80000000u);
    h.write_word(kTerminator, 0x00FFFFFFu);
    for (u32 r = 0; r < kRegCount; ++r) h.write_word(kRegPtrs + 4u * r, kRealRegs[r]);
}

u16 rgb15(u32 r, u32 g, u32 b) { return static_cast<u16>((r >> 3) | ((g >> 3) << 5) | ((b >> 3) << 10)); }

struct Image {
    std::vector<u16> px = std::vector<u16>(kVramW * 512, 0);
    void rect(int x, int y, int w, int h, u16 c) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) px[j * kVramW + i] = c;
    }
};

void put16(GuestHarness& h, u32 addr, std::initializer_list<u16> v) {
    for (u16 x : v) {
        h.write_ram(addr, &x, 2);
        addr += 2;
    }
}

TEST(GfxIntegration, FrameThroughTheQueueDmaAndRenderer) {
    GuestHarness h;
    prepare_machine(h);
    stub_missing_kernel(h);
    h.stub(kConsolePrint);
    h.stub(kPrint);
    u32 syncs = 0;
    h.stub(kSyncCb, [&syncs](CPUState&) { ++syncs; });
    gpu_reset_state(1);
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(400000000);
    auto run_c = [&](u32 entry, std::vector<u32> args) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        EXPECT_EQ(gfx::g_blk_miscounted, 0u) << std::hex << gfx::g_blk_miscounted;
        return h.cpu().gpr[V0];
    };
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);  // the kernel's counter routines
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;

    // The library reset: the interrupt callbacks started, the GPU reset and
    // its type detected; queue mode 1.
    EXPECT_EQ(run_c(0x800633F4u, {0}), 3u);
    EXPECT_EQ(byte_at(h, kGpuType), 3u);
    EXPECT_EQ(byte_at(h, kQueueMode), 1u);
    const u32 vblank_start = h.read_word(0x800AE2DCu);

    // Display at (0, 256), drawing at (0, 0) 320 x 240.
    const i16 disp[10] = {0, 256, 320, 240, 0, 0, 0, 0, 0, 0};
    h.write_ram(kDisp, disp, 20);
    EXPECT_EQ(run_c(0x80064180u, {kDisp}), kDisp);
    std::vector<u8> draw(92, 0);
    const i16 clip[4] = {0, 0, 320, 240};
    std::memcpy(draw.data(), clip, 8);
    draw[23] = 1;  // drawing to the displayed area allowed
    h.write_ram(kDraw, draw.data(), 92);
    EXPECT_EQ(run_c(0x80063F28u, {kDraw}), kDraw);
    EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);

    // The ordering table, the fill and the upload.
    EXPECT_EQ(run_c(0x80063DBCu, {kOt, 16}), kOt);
    EXPECT_EQ(h.read_word(kOt), 0x000A7538u);
    EXPECT_EQ(h.read_word(kOt + 60), (kOt + 56) & 0xFFFFFFu);
    put16(h, kFillRect, {0, 0, 320, 240});
    run_c(0x80063A48u, {kFillRect, 0x10, 0x20, 0x30});
    std::vector<u16> texels(32);
    for (u32 i = 0; i < 32; ++i) texels[i] = static_cast<u16>(0x0421u * (i % 31 + 1));
    h.write_ram(kImage, texels.data(), 64);
    put16(h, kUpRect, {320, 0, 16, 2});
    run_c(0x80063B78u, {kUpRect, kImage});
    EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);

    // Sorting: two boxes, two sprites at one depth, a line.
    h.write_word(kHeader + 4, kOt);
    h.write_word(kHeader + 8, 0);
    h.write_word(kWorkPtr, kWork);
    put16(h, kSortOffsetX, {0});
    put16(h, kSortOffsetY, {0});
    const u32 box1 = kRecords, box2 = kRecords + 16, spriteA = kRecords + 32, spriteB = kRecords + 80;
    const u32 line = kRecords + 128;
    h.write_word(box1, 0);
    put16(h, box1 + 4, {40, 50, 60, 30});
    h.write_word(box1 + 12, 0x000000F8u);
    h.write_word(box2, 0);
    put16(h, box2 + 4, {70, 60, 40, 40});
    h.write_word(box2 + 12, 0x0000F800u);
    for (const auto& [rec, x, v] : {std::tuple{spriteA, 150, 0}, std::tuple{spriteB, 158, 1}}) {
        h.write_word(rec, 0x02000040u);  // 15-bit texels, raw
        put16(h, rec + 4, {static_cast<u16>(x), 100, 16, 1, 5});
        const u8 uv[2] = {0, static_cast<u8>(v)};
        h.write_ram(rec + 14, uv, 2);
        put16(h, rec + 16, {0, 0});
        h.write_word(rec + 20, 0x00808080u);
    }
    h.write_word(line, 0);
    put16(h, line + 4, {10, 20, 60, 20});
    h.write_word(line + 12, 0x00F80000u);
    run_c(0x80066740u, {box1, kHeader, 10});
    run_c(0x80066740u, {box2, kHeader, 3});
    run_c(0x80066D14u, {spriteA, kHeader, 5});
    run_c(0x80066D14u, {spriteB, kHeader, 5});
    run_c(0x800664CCu, {line, kHeader, 0});
    EXPECT_EQ(h.read_word(kWorkPtr), kWork + 20 + 20 + 24 + 24 + 20);
    run_c(0x8007C0D4u, {0});  // one vertical blank: the counter is live

    // With a draw-sync callback set: a large upload keeps DMA channel 2
    // busy (block mode completes after its words), the table's request
    // waits behind it, and a second request (a fill elsewhere) waits
    // behind the table: the table is drawn while the fill waits queued.
    EXPECT_EQ(run_c(0x800637BCu, {kSyncCb}), 0u);
    std::vector<u16> big(kBigW * kBigH);
    for (u32 i = 0; i < big.size(); ++i) big[i] = static_cast<u16>(0x0001u + (i * 7u) % 0x7FFEu);
    h.write_ram(kBigImage, big.data(), static_cast<u32>(big.size() * 2));
    put16(h, kBigRect, {512, 0, static_cast<u16>(kBigW), static_cast<u16>(kBigH)});
    EXPECT_EQ(run_c(0x80063B78u, {kBigRect, kBigImage}), 0u);
    EXPECT_NE(h.cpu().read_word(0x1F8010A8u) & 0x01000000u, 0u) << "the upload's channel is not busy";
    EXPECT_EQ(run_c(0x80063EB4u, {kOt + 60}), 1u);
    put16(h, kFill2Rect, {384, 0, 64, 16});
    EXPECT_EQ(run_c(0x80063A48u, {kFill2Rect, 0x08, 0x08, 0x08}), 2u);
    EXPECT_EQ(syncs, 0u);
    EXPECT_EQ(run_c(0x800638B4u, {0}), 0u);
    EXPECT_EQ(h.read_word(kWriteIndex), h.read_word(kReadIndex));
    EXPECT_EQ(h.read_word(kLastRun), 0x80065128u);  // the second request ran last
    EXPECT_EQ(syncs, 1u);
    EXPECT_EQ(h.read_word(kRequestFlag), 0u);
    EXPECT_GT(h.read_word(0x800AE2DCu), vblank_start) << "the VBlank counter never moved";

    // The image the records make.
    Image want;
    want.rect(0, 0, 320, 240, rgb15(0x10, 0x20, 0x30));
    for (u32 i = 0; i < 32; ++i) want.px[(i / 16) * kVramW + 320 + (i % 16)] = texels[i];
    want.rect(40, 50, 60, 30, rgb15(0xF8, 0, 0));
    want.rect(70, 60, 40, 40, rgb15(0, 0xF8, 0));
    for (int i = 0; i < 16; ++i) want.px[100 * kVramW + 158 + i] = texels[16 + i];  // B, linked later, drawn first
    for (int i = 0; i < 16; ++i) want.px[100 * kVramW + 150 + i] = texels[i];       // A on top
    want.rect(10, 20, 51, 1, rgb15(0, 0, 0xF8));
    want.rect(384, 0, 64, 16, rgb15(0x08, 0x08, 0x08));
    for (u32 i = 0; i < big.size(); ++i) want.px[(i / kBigW) * kVramW + 512 + (i % kBigW)] = big[i];
    u32 wrong = 0, first = 0xFFFFFFFFu;
    for (u32 y = 0; y < 256; ++y)
        for (u32 x = 0; x < 768; ++x) {
            if ((gpu_vram_peek(x, y) & 0x7FFFu) != want.px[y * kVramW + x]) {
                if (!wrong) first = y * kVramW + x;
                ++wrong;
            }
        }
    EXPECT_EQ(wrong, 0u) << "first at (" << first % kVramW << ", " << first / kVramW << "): 0x" << std::hex
                         << gpu_vram_peek(first % kVramW, first / kVramW) << " wanted 0x" << want.px[first % (kVramW * 512)];
}

}  // namespace
}  // namespace gfxtest
