// Texture and CLUT uploads: the rectangle queued, the attribute word returned.
#include <gmock/gmock.h>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kImageUpload = 0x80063B78u, kGpuType = 0x8006379Cu, kData = 0x80120000u;

struct Queued {
    std::vector<i32> rect;
    u32 data = 0;
};

void prepare(GuestHarness& h, u32 type, Queued& q) {
    load(h);
    h.stub(kGpuType, [type](CPUState& c) { c.gpr[V0] = type; });
    h.stub(kImageUpload, [&q](CPUState& c) {
        q.rect.clear();
        for (u32 i = 0; i < 4; ++i) q.rect.push_back(static_cast<i16>(c.read_half(c.gpr[A0] + 2 * i)));
        q.data = c.gpr[A1];
    });
}

TEST(SdkGfxUpload, TextureRectangleAndWord) {
    struct Case {
        u32 mode, blend, x, y, width, height, type;
        std::vector<i32> rect;
        u32 word;
    } cases[] = {
        {0, 0, 640, 0, 128, 32, 0, {640, 0, 32, 32}, 10},
        {1, 2, 384, 256, 64, 64, 0, {384, 256, 32, 64}, 0x00D6},
        {1, 2, 384, 256, 64, 64, 1, {384, 256, 32, 64}, 0x0326},
        {1, 0, 0, 0, 255, 1, 0, {0, 0, 127, 1}, 0x80},
        {0, 0, 0, 0, 6, 1, 0, {0, 0, 1, 1}, 0},
        {0, 0, 0, 0, static_cast<u32>(-6), 1, 0, {0, 0, -1, 1}, 0},
        {1, 0, 0, 0, static_cast<u32>(-5), 1, 0, {0, 0, -2, 1}, 0x80},
        {2, 0, 0, 0, 70000, 1, 0, {0, 0, 4464, 1}, 0x100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << k.mode << " width " << static_cast<i32>(k.width));
        GuestHarness h;
        Queued q;
        prepare(h, k.type, q);
        const u32 sp = GuestHarness::kStackTop;
        h.write_word(sp + 16, k.y);
        h.write_word(sp + 20, k.width);
        h.write_word(sp + 24, k.height);
        RunReport r = h.call(0x80061DACu, {kData, k.mode, k.blend, k.x});
        expect_returned(r);
        EXPECT_EQ(q.rect, k.rect);
        EXPECT_EQ(q.data, kData);
        EXPECT_EQ(h.cpu().gpr[V0], k.word);
        EXPECT_EQ(r.calls.front().target, kImageUpload);
    }
}

// A mode other than 0, 1 and 2 leaves the width as the frame held it.
TEST(SdkGfxUpload, UnknownModeLeavesTheWidthUnwritten) {
    GuestHarness h;
    Queued q;
    prepare(h, 0, q);
    const u32 sp = GuestHarness::kStackTop;
    h.write_word(sp + 16, 0);
    h.write_word(sp + 20, 64);
    h.write_word(sp + 24, 8);
    h.write_word(sp - 48 + 20, 0x00007777u);  // the rectangle's width halfword in the callee's frame
    RunReport r = h.call(0x80061DACu, {kData, 3, 0, 0});
    expect_returned(r);
    EXPECT_EQ(q.rect, (std::vector<i32>{0, 0, 0x7777, 8}));
}

TEST(SdkGfxUpload, ClutRectangleAndWord) {
    struct Case {
        u32 entry, x, y;
        std::vector<i32> rect;
        u32 word;
    } cases[] = {{0x80061E98, 0, 480, {0, 480, 256, 1}, 0x7800}, {0x80061F00, 16, 481, {16, 481, 16, 1}, 0x7841}};
    for (const Case& k : cases) {
        GuestHarness h;
        Queued q;
        prepare(h, 0, q);
        RunReport r = h.call(k.entry, {kData, k.x, k.y});
        expect_returned(r);
        EXPECT_EQ(q.rect, k.rect);
        EXPECT_EQ(q.data, kData);
        EXPECT_EQ(h.cpu().gpr[V0], k.word);
        ASSERT_EQ(r.calls.size(), 1u);  // the CLUT word is computed by compiled code
    }
}

}  // namespace
}  // namespace sdktest
