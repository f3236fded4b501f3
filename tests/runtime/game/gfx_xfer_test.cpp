// Low-level transfers and register access on the real GPU and DMA
// registers: uploads and downloads (tail words by the CPU, whole blocks by
// DMA channel 2), the fill's two packet lists, the ordering-table clear by
// DMA channel 6, the GP1 shadow, GP0 words, the list DMA start and the
// information query; and the VRAM requests of the front end.
#include "gfx_fixture.h"
#include "runtime/gpu/gpu.h"

namespace gfxtest {
namespace {

constexpr u32 kGp0 = 0x1F801810u, kGp1 = 0x1F801814u;
constexpr u32 kMadr2 = 0x1F8010A0u, kBcr2 = 0x1F8010A4u, kChcr2 = 0x1F8010A8u;
constexpr u32 kRect = 0x80106000u, kPixels = 0x80107000u;
constexpr u32 kUpload = 0x80065384u, kDownload = 0x800655C0u, kFill = 0x80065128u, kOtClear = 0x80065040u;

void put_rect(GuestHarness& h, i16 x, i16 y, i16 w, i16 hh) {
    const i16 r[4] = {x, y, w, hh};
    h.write_ram(kRect, r, 8);
}

TEST(GfxTransfer, UploadTailByCpuBlocksByDma) {
    struct Case {
        i16 w, h;
        u32 cpu_words, blocks;
    } cases[] = {{3, 3, 5, 0}, {16, 2, 0, 1}, {17, 2, 1, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h);
        GuestHarness h;
        Rig rig;
        prepare(h, rig, true);
        for (u32 i = 0; i < 32; ++i) h.write_word(kPixels + 4 * i, 0x00010002u * (i + 1));
        put_rect(h, 64, 32, k.w, k.h);
        RunReport r = run_report(h, kUpload, {kRect, kPixels});
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        std::vector<u32> gp0 = {0x01000000u, 0xA0000000u, 0x00200040u, (u32(k.h) << 16) | u32(k.w)};
        for (u32 i = 0; i < k.cpu_words; ++i) gp0.push_back(0x00010002u * (i + 1));
        EXPECT_EQ(writes_to(r, kGp0), gp0);
        if (k.blocks) {
            EXPECT_EQ(writes_to(r, kGp1), (std::vector<u32>{0x04000000u, 0x04000002u}));
            EXPECT_EQ(writes_to(r, kMadr2), (std::vector<u32>{kPixels + 4 * k.cpu_words}));
            EXPECT_EQ(writes_to(r, kBcr2), (std::vector<u32>{(k.blocks << 16) | 0x10u}));
            EXPECT_EQ(writes_to(r, kChcr2), (std::vector<u32>{0x01000201u}));
        } else {
            EXPECT_EQ(writes_to(r, kGp1), (std::vector<u32>{0x04000000u}));
            EXPECT_TRUE(writes_to(r, kChcr2).empty());
        }
    }
}

TEST(GfxTransfer, DownloadReadsTheTailThenDma) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig, true);
    gpu_reset_state(1);
    // Five words of pixels placed in VRAM by the upload, read back by the CPU.
    for (u32 i = 0; i < 5; ++i) h.write_word(kPixels + 4 * i, 0x11112222u + i);
    put_rect(h, 8, 8, 3, 3);
    run(h, kUpload, {kRect, kPixels});
    EXPECT_EQ(gpu_vram_peek(8, 8), 0x2222u);
    EXPECT_EQ(gpu_vram_peek(9, 8), 0x1111u);
    put_rect(h, 8, 8, 3, 3);
    RunReport r = run_report(h, kDownload, {kRect, kPixels + 0x100});
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(writes_to(r, kGp0), (std::vector<u32>{0x01000000u, 0xC0000000u, 0x00080008u, 0x00030003u}));
    EXPECT_TRUE(writes_to(r, kChcr2).empty());
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(h.read_word(kPixels + 0x100 + 4 * i), 0x11112222u + i) << i;
    // 16 x 2: nothing by the CPU, one block by DMA.
    put_rect(h, 0, 0, 16, 2);
    r = run_report(h, kDownload, {kRect, kPixels + 0x200});
    EXPECT_EQ(writes_to(r, kGp1), (std::vector<u32>{0x04000000u, 0x04000003u}));
    EXPECT_EQ(writes_to(r, kMadr2), (std::vector<u32>{kPixels + 0x200}));
    EXPECT_EQ(writes_to(r, kBcr2), (std::vector<u32>{0x00010010u}));
    EXPECT_EQ(writes_to(r, kChcr2), (std::vector<u32>{0x01000200u}));
}

TEST(GfxTransfer, EmptyRectanglesAndClamps) {
    struct Case {
        i16 w, h;
        i16 stored_w, stored_h;
    } cases[] = {{0, 4, 0, 4}, {4, 0, 4, 0}, {-3, 4, 0, 4}, {2000, 600, 1024, 512}};
    for (u32 fn : {kUpload, kDownload})
        for (const Case& k : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << fn << std::dec << " " << k.w << "x" << k.h);
            const bool empty = k.stored_w == 0 || k.stored_h == 0;
            if (fn == kDownload && !empty) continue;  // the mailbox never has VRAM data ready
            GuestHarness h;
            Rig rig;
            prepare(h, rig);
            put_rect(h, 0, 0, k.w, k.h);
            const u32 result = run(h, fn, {kRect, kPixels});
            EXPECT_EQ(result, empty ? 0xFFFFFFFFu : 0u);
            i16 r[4];
            h.read_ram(kRect, r, 8);
            EXPECT_EQ(r[2], k.stored_w);
            EXPECT_EQ(r[3], k.stored_h);
            if (empty) {
                EXPECT_EQ(h.read_word(mailbox(GP1)), 0x14000000u);  // GP1 untouched
            }
        }
}

// The fill: the GPU's fill for x and w multiples of 64; a rectangle with
// the drawing area and offset put back otherwise; widths clamp to limit - 1.
TEST(GfxTransfer, FillPacketLists) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig, true);
    gpu_reset_state(1);
    h.cpu().write_word(kGp0, 0xE3000000u | (20u << 10) | 10u);
    h.cpu().write_word(kGp0, 0xE4000000u | (200u << 10) | 300u);
    h.cpu().write_word(kGp0, 0xE5000000u | (6u << 11) | 5u);
    const u32 mode = h.cpu().read_word(kGp1) & 0x7FFu;

    put_rect(h, 128, 16, 64, 8);
    RunReport r = run_report(h, kFill, {kRect, 0x80123456u});
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    std::vector<u32> words(6);
    for (u32 i = 0; i < 6; ++i) words[i] = h.read_word(kFillPackets + 4 * i);
    EXPECT_EQ(words, (std::vector<u32>{0x05FFFFFFu, 0xE6000000u, 0xE1000000u | mode | 0x400u, 0x02123456u,
                                       0x00100080u, 0x00080040u}));
    EXPECT_EQ(writes_to(r, kMadr2), (std::vector<u32>{kFillPackets}));
    EXPECT_EQ(writes_to(r, kChcr2), (std::vector<u32>{0x01000401u}));

    put_rect(h, 100, 16, 64, 8);
    r = run_report(h, kFill, {kRect, 0x00654321u});
    words.resize(13);
    for (u32 i = 0; i < 13; ++i) words[i] = h.read_word(kFillPackets + 4 * i);
    EXPECT_EQ(words, (std::vector<u32>{0x080B36E4u, 0xE3000000u, 0xE4FFFFFFu, 0xE5000000u, 0xE6000000u,
                                       0xE1000000u | mode, 0x60654321u, 0x00100064u, 0x00080040u, 0x03FFFFFFu,
                                       0xE3000000u | (20u << 10) | 10u, 0xE4000000u | (200u << 10) | 300u,
                                       0xE5000000u | (6u << 11) | 5u}));
    EXPECT_EQ(writes_to(r, kGp1), (std::vector<u32>{0x10000003u, 0x10000004u, 0x10000005u, 0x04000002u}));

    // A full-width fill stops at column 1023 and takes the rectangle path.
    put_rect(h, 0, 0, 1024, 600);
    run(h, kFill, {kRect, 0});
    i16 rect[4];
    h.read_ram(kRect, rect, 8);
    EXPECT_EQ(rect[2], 1023);
    EXPECT_EQ(rect[3], 511);
    EXPECT_EQ(h.read_word(kFillPackets), 0x080B36E4u);
}

TEST(GfxTransfer, OrderingTableClearByDma6) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig, true);
    const u32 ot = 0x80108000u;
    EXPECT_EQ(run(h, kOtClear, {ot, 16}), 16u);
    EXPECT_EQ(h.read_word(ot), 0x00FFFFFFu);
    for (u32 i = 1; i < 16; ++i) EXPECT_EQ(h.read_word(ot + 4 * i), (ot + 4 * (i - 1)) & 0xFFFFFFu) << i;
    EXPECT_TRUE(rig.prints.empty());
    EXPECT_EQ(run(h, kOtClear, {ot + 0x100, 1}), 1u);
    EXPECT_EQ(h.read_word(ot + 0x100), 0x00FFFFFFu);
}

// A count of 0 reaches BCR6 unchecked (the guest has no test); the DMA
// device bounds the clear to guest RAM.
TEST(GfxTransfer, OrderingTableClearOfZeroEntriesStaysInRam) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig, true);
    const u32 ot = 0x80180000u;
    h.write_word(ot, 0x12345678u);
    RunReport r = run_report(h, kOtClear, {ot, 0});
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(writes_to(r, 0x1F8010E4u), (std::vector<u32>{0}));
    EXPECT_EQ(h.read_word(ot), 0x12345678u);  // the clear runs downward from entry -1
}

TEST(GfxRegisters, ShadowWriteAndRead) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    run(h, 0x80065844u, {0x08000027u});
    EXPECT_EQ(h.read_word(mailbox(GP1)), 0x08000027u);
    EXPECT_EQ(byte_at(h, kShadow + 8), 0x27u);
    EXPECT_EQ(h.cpu().gpr[V0], 8u);
    EXPECT_EQ(run(h, 0x8006586Cu, {8}), 0x27u);
    run(h, 0x80065844u, {0x0503C000u});
    EXPECT_EQ(byte_at(h, kShadow + 5), 0x00u);
    EXPECT_EQ(run(h, 0x80065028u), 0x0503C000u);
}

// GP0 words by the CPU: none for a count of 0, in address order otherwise.
TEST(GfxRegisters, Gp0WordsListStartAndQuery) {
    GuestHarness h2;
    Rig rig2;
    prepare(h2, rig2, true);
    for (u32 i = 0; i < 3; ++i) h2.write_word(kPixels + 4 * i, 0xE1000000u + i);
    RunReport r = run_report(h2, 0x80065880u, {kPixels, 0});
    EXPECT_EQ(h2.cpu().gpr[V0], 0u);
    EXPECT_EQ(writes_to(r, kGp1), (std::vector<u32>{0x04000000u}));
    EXPECT_TRUE(writes_to(r, kGp0).empty());
    r = run_report(h2, 0x80065880u, {kPixels, 3});
    EXPECT_EQ(writes_to(r, kGp0), (std::vector<u32>{0xE1000000u, 0xE1000001u, 0xE1000002u}));
    r = run_report(h2, 0x800658D0u, {0x80109000u});
    std::vector<std::pair<u32, u32>> writes;
    for (const harness::MmioAccess& a : r.mmio)
        if (a.write) writes.push_back({a.phys, a.value});
    EXPECT_EQ(writes, (std::vector<std::pair<u32, u32>>{
                          {kGp1, 0x04000002u}, {kMadr2, 0x80109000u}, {kBcr2, 0}, {kChcr2, 0x01000401u}}));
    r = run_report(h2, 0x8006591Cu, {7});
    EXPECT_EQ(writes_to(r, kGp1), (std::vector<u32>{0x10000007u}));
    EXPECT_EQ(h2.cpu().gpr[V0], 2u);
}

// The front end's requests: the colour word, the copy packet, the -1 of an
// empty copy.
TEST(GfxVram, RequestsThroughTheQueue) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    std::vector<std::vector<u32>> requests;
    const u32 kRunStub = 0x8010A000u;
    h.write_word(kTable + 8, kRunStub);
    h.stub(kRunStub, [&requests](CPUState& c) {
        requests.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]});
        c.gpr[V0] = 0;
    });
    put_rect(h, 0, 0, 32, 32);
    run(h, 0x80063A48u, {kRect, 0x1FF, 0x80, 0x12});
    run(h, 0x80063ADCu, {kRect, 0x1FF, 0x80, 0x12});
    run(h, 0x80063B78u, {kRect, kPixels});
    run(h, 0x80063BDCu, {kRect, kPixels});
    EXPECT_EQ(requests, (std::vector<std::vector<u32>>{{0x80065128u, kRect, 8, 0x001280FFu},
                                                       {0x80065128u, kRect, 8, 0x801280FFu},
                                                       {0x80065384u, kRect, 8, kPixels},
                                                       {0x800655C0u, kRect, 8, kPixels}}));
    put_rect(h, 16, 32, 48, 64);
    h.write_word(kCopyPacket + 8, 0x5A5A5A5Au);
    EXPECT_EQ(run(h, 0x80063C40u, {kRect, 0xFFFFFFFFu, 2}), 0u);
    EXPECT_EQ(requests.back(), (std::vector<u32>{0x800658D0u, kCopyPacket, 20, 0}));
    EXPECT_EQ(h.read_word(kCopyPacket + 8), 0x00200010u);
    EXPECT_EQ(h.read_word(kCopyPacket + 12), 0x0002FFFFu);
    EXPECT_EQ(h.read_word(kCopyPacket + 16), 0x00400030u);
    put_rect(h, 1, 1, 0, 5);
    h.write_word(kCopyPacket + 8, 0x5A5A5A5Au);
    EXPECT_EQ(run(h, 0x80063C40u, {kRect, 0, 0}), 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(kCopyPacket + 8), 0x5A5A5A5Au);
    EXPECT_EQ(requests.size(), 5u);
}

TEST(GfxVram, RectangleCheckReportsAtLevelOneTracesAtTwo) {
    struct Case {
        u8 level;
        i16 x, y, w, hh;
        u32 header;  // 0 = silent
    } cases[] = {{1, 0, 0, 0, 1, 0x80010F68u},    {1, 1023, 0, 1, 1, 0},          {1, 1024, 0, 1, 1, 0x80010F68u},
                 {2, 1024, 0, 1, 1, 0x80010F88u}, {0, 1024, 0, 1, 1, 0},          {3, 0, 0, 0, 0, 0},
                 {1, 0, 500, 4, 13, 0x80010F68u}, {1, -1, 0, 4, 4, 0x80010F68u}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.level) << " " << k.x << "," << k.y << " " << k.w << "x" << k.hh);
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        h.write_ram(kDebugLevel, &k.level, 1);
        put_rect(h, k.x, k.y, k.w, k.hh);
        RunReport r = run_report(h, 0x80063920u, {0x80010F8Cu, kRect});
        const std::vector<GuestCall> prints = calls_to(r, kPrint);
        if (!k.header) {
            EXPECT_TRUE(prints.empty());
            continue;
        }
        ASSERT_EQ(prints.size(), 2u);
        EXPECT_EQ(prints[0].args[0], k.header);
        EXPECT_EQ(prints[0].args[1], 0x80010F8Cu);
        EXPECT_EQ(prints[1].args[0], 0x80010F74u);
        EXPECT_EQ((std::vector<u32>{prints[1].args[1], prints[1].args[2], prints[1].args[3], prints[1].stack_args[0]}),
                  (std::vector<u32>{u32(i32(k.x)), u32(i32(k.y)), u32(i32(k.w)), u32(i32(k.hh))}));
    }
}

}  // namespace
}  // namespace gfxtest
