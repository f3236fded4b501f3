// Default drawing and display environments.
#include <gmock/gmock.h>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kVideoMode = 0x8007CE90u, kGpuType = 0x8006379Cu, kEnv = 0x80100000u;

struct Draw {
    std::vector<u8> bytes;
    u32 type_calls;
};

Draw draw_env(u32 video, u32 type, u32 h) {
    GuestHarness hs;
    load(hs);
    hs.stub(kVideoMode, [video](CPUState& c) { c.gpr[V0] = video; });
    hs.stub(kGpuType, [type](CPUState& c) { c.gpr[V0] = type; });
    std::vector<u8> fill(92, 0xAB);
    hs.write_ram(kEnv, fill.data(), 92);
    hs.write_word(GuestHarness::kStackTop + 16, h);
    RunReport r = hs.call(0x80061F68u, {kEnv, 0, 240, 320});
    expect_returned(r);
    EXPECT_EQ(hs.cpu().gpr[V0], kEnv);
    EXPECT_EQ(hs.cpu().gpr[V1], 10u);
    Draw d{std::vector<u8>(92), 0};
    hs.read_ram(kEnv, d.bytes.data(), 92);
    for (const GuestCall& c : r.calls) d.type_calls += c.target == kGpuType;
    return d;
}

TEST(SdkGfxEnv, DrawOnDisplayByVideoModeAndHeight) {
    struct Case {
        u32 video, h;
        u8 dfe;
    } cases[] = {{0, 240, 1}, {0, 256, 1}, {0, 257, 0}, {0, 480, 0}, {1, 288, 1}, {1, 289, 0},
                 {1, 512, 0}, {0, 0xFFFFFFFFu, 1}, {1, 0xFFFFFFFFu, 1}, {0, 0x000100F0u, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "video " << k.video << " h " << std::hex << k.h);
        const Draw d = draw_env(k.video, 0, k.h);
        EXPECT_EQ(d.bytes[23], k.dfe);
        EXPECT_EQ(d.bytes[6] | (d.bytes[7] << 8), k.h & 0xFFFFu);
    }
}

TEST(SdkGfxEnv, DrawRecordIsTheSameForEveryGpuType) {
    const std::vector<u8> expected = {0, 0, 240, 0, 0x40, 1, 240, 0,  // area
                                      0, 0, 240, 0,                   // offset
                                      0, 0, 0, 0, 0, 0, 0, 0,         // window
                                      10, 0, 1, 1, 0, 0, 0, 0};       // tpage, dither, dfe, clear, colour
    for (u32 type : {0u, 1u, 2u}) {
        SCOPED_TRACE(type);
        const Draw d = draw_env(0, type, 240);
        EXPECT_EQ(std::vector<u8>(d.bytes.begin(), d.bytes.begin() + 28), expected);
        EXPECT_EQ(std::vector<u8>(d.bytes.begin() + 28, d.bytes.end()), std::vector<u8>(64, 0xAB));
        EXPECT_EQ(d.type_calls, type == 1 ? 1u : 2u);
    }
}

TEST(SdkGfxEnv, DisplayRecord) {
    GuestHarness h;
    load(h);
    std::vector<u8> fill(24, 0xAB);
    h.write_ram(kEnv, fill.data(), 24);
    h.write_word(GuestHarness::kStackTop + 16, 0x123400F0u);
    RunReport r = h.call(0x80062038u, {kEnv, 0, 0, 320});
    expect_returned(r);
    std::vector<u8> got(24);
    h.read_ram(kEnv, got.data(), 24);
    EXPECT_EQ(got, (std::vector<u8>{0, 0, 0, 0, 0x40, 1, 0xF0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0xAB, 0xAB, 0xAB, 0xAB}));
    EXPECT_EQ(h.cpu().gpr[V0], kEnv);
    EXPECT_EQ(h.cpu().gpr[V1], 0x123400F0u);
}

}  // namespace
}  // namespace sdktest
