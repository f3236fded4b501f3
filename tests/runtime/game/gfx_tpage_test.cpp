// Texture-page and CLUT words, their printers and the link-word queries.
#include <gmock/gmock.h>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kGpuType = 0x8006379Cu, kPrinter = 0x80100A00u;

void prepare(GuestHarness& h, u32 gpu_type) {
    load(h);
    h.stub(kGpuType, [gpu_type](CPUState& c) { c.gpr[V0] = gpu_type; });
    h.write_word(0x800A7478u, kPrinter);
    h.stub(kPrinter, [](CPUState& c) { c.gpr[V0] = 0x99u; });
}

u32 type_calls(const RunReport& r) {
    u32 n = 0;
    for (const GuestCall& c : r.calls) n += c.target == kGpuType;
    return n;
}

// (colour, blend, x, y) -> the word with one y-page bit (type 0) and two (types 1, 2).
TEST(SdkGfxTpage, WordInBothLayouts) {
    struct Case {
        u32 colour, blend, x, y, one_bit, two_bit;
    } cases[] = {{0, 0, 640, 0, 10, 10},           {1, 2, 384, 256, 0x00D6, 0x0326}, {0, 0, 0, 512, 0x0800, 0x0040},
                 {3, 3, 1023, 1023, 0x09FF, 0x07EF}, {4, 4, 1024, 1024, 0, 0}};
    for (const Case& k : cases) {
        for (u32 type : {0u, 1u, 2u}) {
            SCOPED_TRACE(testing::Message() << k.x << "," << k.y << " type " << type);
            GuestHarness h;
            prepare(h, type);
            h.cpu().gpr[18] = 0x5252u;
            RunReport r = h.call(0x80062B08u, {k.colour, k.blend, k.x, k.y});
            expect_returned(r);
            EXPECT_EQ(h.cpu().gpr[V0], type == 0 ? k.one_bit : k.two_bit);
            EXPECT_EQ(type_calls(r), type == 1 ? 1u : 2u);
            EXPECT_EQ(h.cpu().gpr[18], 0x5252u);  // s2 restored
        }
    }
}

TEST(SdkGfxTpage, ClutWord) {
    struct Case {
        u32 x, y, word;
    } cases[] = {{0, 487, 0x79C0},  {256, 480, 0x7810}, {1008, 1023, 0xFFFF},
                 {0, 1024, 0},      {15, 0, 0},         {static_cast<u32>(-16), 0, 0x3F}};
    for (const Case& k : cases) {
        GuestHarness h;
        load(h);
        RunReport r = h.call(0x80062BD8u, {k.x, k.y});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.word) << k.x << "," << k.y;
    }
}

TEST(SdkGfxTpage, PrintersDecodeTheWords) {
    struct Case {
        u32 entry, word, type, format, a1, a2, a3, stack0;
    } cases[] = {{0x80062BF0, 0x0326, 1, 0x80010D94, 1, 2, 384, 256},
                 {0x80062BF0, 0x00D6, 0, 0x80010D94, 1, 2, 1408, 256},
                 {0x80062BF0, 0x000A, 0, 0x80010D94, 0, 0, 640, 0},
                 {0x80062BF0, 0x000A, 2, 0x80010D94, 0, 0, 640, 0},
                 {0x80062CC0, 0x7810, 0, 0x80010DAC, 256, 480, 0, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << k.word << " type " << k.type);
        GuestHarness h;
        prepare(h, k.type);
        RunReport r = h.call(k.entry, {k.word});
        expect_returned(r);
        ASSERT_FALSE(r.calls.empty());
        const GuestCall& p = r.calls.back();
        EXPECT_EQ(p.target, kPrinter);
        EXPECT_EQ((std::vector<u32>{p.args[0], p.args[1], p.args[2]}), (std::vector<u32>{k.format, k.a1, k.a2}));
        if (k.entry == 0x80062BF0u) {
            EXPECT_EQ(p.args[3], k.a3);
            EXPECT_EQ(p.stack_args[0], k.stack0);
        }
        EXPECT_EQ(h.cpu().gpr[V0], 0x99u);
    }
}

TEST(SdkGfxTpage, LinkWordQueries) {
    GuestHarness h;
    load(h);
    constexpr u32 kWord = 0x80100000u;
    h.write_word(kWord, 0x0312F3A0u);
    expect_returned(h.call(0x80062D00u, {kWord}));
    EXPECT_EQ(h.cpu().gpr[V0], 0x8012F3A0u);
    for (auto [word, end] : {std::pair{0x00FFFFFFu, 1u}, {0x09FFFFFFu, 1u}, {0x00FFFFFEu, 0u}}) {
        h.write_word(kWord, word);
        expect_returned(h.call(0x80062D1Cu, {kWord}));
        EXPECT_EQ(h.cpu().gpr[V0], end) << std::hex << word;
    }
}

}  // namespace
}  // namespace sdktest
