// Draw-mode, VRAM copy and VRAM load packets, the packet merge, the
// environment dumps and the reverse-flag setter.
#include <gmock/gmock.h>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kPacket = 0x80100000u, kRect = 0x80100100u, kRecord = 0x80100200u;
constexpr u32 kGpuTypeCall = 0x8006379Cu, kPrinter = 0x80100A00u;
constexpr u32 kRoutines = 0x80100800u, kShadow = 0x80100A10u, kGp1Write = 0x80100A20u;
constexpr u32 kState = 0x800A7474u;

void prepare(GuestHarness& h, u32 gpu_type) {
    load(h);
    h.stub(kGpuTypeCall, [gpu_type](CPUState& c) { c.gpr[V0] = gpu_type; });
    h.write_word(kState, kRoutines);
    h.write_word(kState + 4, kPrinter);
    h.stub(kPrinter, [](CPUState& c) { c.gpr[V0] = 0x99u; });
    for (u32 i = 0; i < 20; ++i) h.write_word(kPacket + 4 * i, 0xCCCCCCCCu);
}

TEST(SdkGfxPacket, DrawModeByGpuType) {
    struct Case {
        u32 dfe, dither, tpage, type, word;
    } cases[] = {{1, 1, 0x0A, 0, 0xE100060Au}, {1, 1, 0x0A, 2, 0xE100180Au}, {0, 0, 0xFFFF, 0, 0xE10009FFu},
                 {0, 0, 0xFFFF, 1, 0xE10027FFu}, {0x100, 0, 0, 0, 0xE1000400u}, {0, 7, 0, 1, 0xE1000800u}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.tpage << " type " << k.type);
        GuestHarness h;
        prepare(h, k.type);
        h.write_word(kPacket, 0x00123456u);
        RunReport r = h.call(0x80063010u, {kPacket, k.dfe, k.dither, k.tpage});
        expect_returned(r);
        EXPECT_EQ(h.read_word(kPacket), 0x01123456u);
        EXPECT_EQ(h.read_word(kPacket + 4), k.word);
        EXPECT_EQ(h.read_word(kPacket + 8), 0xCCCCCCCCu);
        EXPECT_EQ(h.cpu().gpr[V0], k.word);
    }
}

TEST(SdkGfxPacket, VramCopy) {
    for (u32 w : {64u, 0u}) {
        GuestHarness h;
        prepare(h, 0);
        h.write_word(kPacket, 0x00ABCDEFu);
        h.write_word(kRect, (32u << 16) | 16u);
        h.write_word(kRect + 4, (48u << 16) | w);
        RunReport r = h.call(0x800630C4u, {kPacket, kRect, 320, 8});
        expect_returned(r);
        EXPECT_EQ(h.read_word(kPacket), (w ? 0x05000000u : 0u) | 0xABCDEFu);
        const std::vector<u32> words = {h.read_word(kPacket + 4), h.read_word(kPacket + 8), h.read_word(kPacket + 12),
                                        h.read_word(kPacket + 16), h.read_word(kPacket + 20)};
        EXPECT_EQ(words, (std::vector<u32>{0x01000000u, 0x80000000u, 0x00200010u, 0x00080140u, (48u << 16) | w}));
        EXPECT_EQ(h.cpu().gpr[V0], (48u << 16) | w);
    }
}

// n = (w x h + 1) / 2 pixel words; length n + 4 up to 12 words, else 0
// with the closing word over the link word.
TEST(SdkGfxPacket, VramLoad) {
    struct Case {
        u32 w, h, length;
    } cases[] = {{4, 3, 10}, {5, 5, 0}, {3, 1, 6}, {0, 7, 4}, {0xFFFF, 3, 0}, {5, 4, 14}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.w << "x" << k.h);
        GuestHarness h;
        prepare(h, 0);
        h.write_word(kPacket, 0x00ABCDEFu);
        h.write_word(kRect, 0x00200010u);
        h.write_word(kRect + 4, (k.h << 16) | k.w);
        RunReport r = h.call(0x80063124u, {kPacket, kRect});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], kPacket + 4 * k.length);
        EXPECT_EQ(h.read_word(kPacket + 4 * k.length), 0x01000000u);
        if (k.length) {
            EXPECT_EQ(h.read_word(kPacket), (k.length << 24) | 0xABCDEFu);
            if (k.length > 4) { EXPECT_EQ(h.read_word(kPacket + 16), 0xCCCCCCCCu); }  // pixel words untouched
        }
        EXPECT_EQ(h.read_word(kPacket + 4), 0xA0000000u);
        EXPECT_EQ(h.read_word(kPacket + 8), 0x00200010u);
        EXPECT_EQ(h.read_word(kPacket + 12), (k.h << 16) | k.w);
    }
}

TEST(SdkGfxPacket, Merge) {
    struct Case {
        u32 first, second, result, length;
    } cases[] = {{3, 12, 0, 16}, {3, 13, 0xFFFFFFFFu, 3}, {0, 0, 0, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.first << "+" << k.second);
        GuestHarness h;
        prepare(h, 0);
        const u32 second = kPacket + 4 + 4 * k.first;
        h.write_word(kPacket, (k.first << 24) | 0x123456u);
        h.write_word(second, (k.second << 24) | 0x654321u);
        RunReport r = h.call(0x80063190u, {kPacket, second});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.result);
        EXPECT_EQ(h.read_word(kPacket), (k.length << 24) | 0x123456u);
        EXPECT_EQ(h.read_word(second), k.result ? ((k.second << 24) | 0x654321u) : 0u);
    }
}

std::vector<std::vector<u32>> prints_of(const RunReport& r) {
    std::vector<std::vector<u32>> out;
    for (const GuestCall& c : r.calls)
        if (c.target == kPrinter) out.push_back({c.args[0], c.args[1], c.args[2], c.args[3], c.stack_args[0]});
    return out;
}

TEST(SdkGfxPacket, EnvironmentDumps) {
    for (u32 type : {0u, 1u}) {
        SCOPED_TRACE(type);
        GuestHarness h;
        prepare(h, type);
        const u16 draw[10] = {0xFFF0, 2, 320, 240, 5, 0xFFFF, 8, 16, 32, 64};
        h.write_ram(kRecord, draw, sizeof draw);
        const u8 tail[4] = {0x1F, 0x00, 1, 0};
        h.write_ram(kRecord + 20, tail, 4);
        RunReport r = h.call(0x800631C8u, {kRecord});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0x99u);
        const auto p = prints_of(r);
        ASSERT_EQ(p.size(), 6u);
        EXPECT_EQ(p[0], (std::vector<u32>{0x80010DBCu, 0xFFFFFFF0u, 2, 320, 240}));
        EXPECT_EQ((std::vector<u32>{p[1][0], p[1][1], p[1][2]}), (std::vector<u32>{0x80010DD4u, 5, 0xFFFFFFFFu}));
        EXPECT_EQ(p[2], (std::vector<u32>{0x80010DE4u, 8, 16, 32, 64}));
        EXPECT_EQ((std::vector<u32>{p[3][0], p[3][1], p[4][0], p[4][1]}),
                  (std::vector<u32>{0x80010DFCu, 1, 0x80010E08u, 0}));
        EXPECT_EQ(p[5], (std::vector<u32>{0x80010D94u, 0, 0, 0x7C0, type == 0 ? 0x100u : 0u}));
    }

    GuestHarness h;
    prepare(h, 0);
    const u16 disp[8] = {0, 256, 320, 240, 0, 8, 256, 224};
    h.write_ram(kRecord, disp, sizeof disp);
    h.write_ram(kRecord + 16, "\1\1", 2);
    RunReport r = h.call(0x80063348u, {kRecord});
    expect_returned(r);
    const auto p = prints_of(r);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], (std::vector<u32>{0x80010E14u, 0, 256, 320, 240}));
    EXPECT_EQ(p[1], (std::vector<u32>{0x80010E30u, 0, 8, 256, 224}));
    EXPECT_EQ((std::vector<u32>{p[2][0], p[2][1], p[3][0], p[3][1]}), (std::vector<u32>{0x80010E4Cu, 1, 0x80010E58u, 1}));
}

// The reverse flag: display mode from the shadow with bit 7 added when
// set, then for GPU type 2 the horizontal start setting.
TEST(SdkGfxPacket, ReverseFlag) {
    struct Case {
        u32 arg, type, shadow, level;
        std::vector<u32> sent;
        bool traced;
    } cases[] = {{1, 2, 0x01, 0, {0x08000081u, 0x20000501u}, false},
                 {0, 2, 0x81, 0, {0x08000081u, 0x20000504u}, false},
                 {0x100, 2, 0x01, 2, {0x08000001u, 0x20000504u}, true},
                 {1, 0, 0x00, 1, {0x08000080u}, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.arg);
        GuestHarness h;
        prepare(h, k.type);
        h.write_word(kState + 8, 0x5A000000u | (k.level << 16) | k.type);  // old reverse flag 0x5A
        h.write_word(kRoutines + 40, kShadow);
        h.write_word(kRoutines + 16, kGp1Write);
        h.stub(kShadow, [&k](CPUState& c) { c.gpr[V0] = k.shadow; });
        std::vector<u32> sent;
        h.stub(kGp1Write, [&sent](CPUState& c) { sent.push_back(c.gpr[A0]); });
        RunReport r = h.call(0x80063578u, {k.arg});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0x5Au);
        EXPECT_EQ(sent, k.sent);
        const auto p = prints_of(r);
        EXPECT_EQ(p.size(), k.traced ? 1u : 0u);
        if (k.traced) {
            EXPECT_EQ((std::vector<u32>{p[0][0], p[0][1]}), (std::vector<u32>{0x80010ECCu, k.arg}));
        }
        for (const GuestCall& c : r.calls)
            if (c.target == kShadow) { EXPECT_EQ(c.args[0], 8u); }
        u8 flag;
        h.read_ram(kState + 11, &flag, 1);
        EXPECT_EQ(flag, k.arg & 0xFFu);
    }
}

}  // namespace
}  // namespace sdktest
