// The palette fade queue: reset, queue, capture, the colour rule of the
// apply, and adjust, set and clear, with the GPU library's transfers
// stubbed (the capture's download fills the source block from a table).
#include "game_load_fixture.h"

namespace gloadtest {
namespace {

using testing::ElementsAre;

constexpr u32 kRecords = 0x800B8BC0u, kCount = 0x800BAD10u, kLineCount = 0x800B890Cu;
constexpr u32 kSource = 0x800BAC24u, kDest = 0x800BAC28u, kWorkBuffer = 0x800CAB1Cu;
constexpr u32 kFadeReset = 0x80015C30u, kCapture = 0x80015C94u, kQueue = 0x80015D7Cu, kApply = 0x80015E00u;
constexpr u32 kAdjust = 0x80015FD4u, kSet = 0x800160E0u, kClear = 0x80016148u;
constexpr u32 kUpload = 0x80063B78u, kDownload = 0x80063BDCu, kDrawSync = 0x800638B4u;

u32 rec(u32 i) { return kRecords + 10 * i; }
u32 get16(GuestHarness& h, u32 a) {
    auto b = get_bytes(h, a, 2);
    return b[0] | (b[1] << 8);
}
i32 gets8(GuestHarness& h, u32 a) { return static_cast<i8>(get8(h, a)); }

void stub_gpu(GuestHarness& h) {
    load_text(h);
    for (u32 a : {kUpload, kDownload, kDrawSync}) h.stub(a, [](CPUState& c) { c.gpr[V0] = 0x1234; });
}

TEST(GameLoadFade, ResetAndQueue) {
    GuestHarness h;
    stub_gpu(h);
    std::vector<u8> junk(40, 0x77);
    h.write_ram(kRecords, junk.data(), 40);
    h.write_word(kSource, 1);
    expect_returned(h.call(kFadeReset));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(h.read_word(kSource), 0u);
    for (u32 i = 0; i < 4; ++i) {
        EXPECT_THAT(get_bytes(h, rec(i), 10), ElementsAre(0x77, 0, 0x77, 0, 0, 0, 0, 0, 0, 1));
    }
    for (u32 i = 0; i < 5; ++i) {
        expect_returned(h.call(kQueue, {12 + i, 0x180 + i}));
        EXPECT_EQ(h.cpu().gpr[V0], i < 4 ? i : 0xFFFFFFFFu);
    }
    EXPECT_EQ(get16(h, kCount), 4u);
    EXPECT_EQ(get8(h, rec(3)), 0x83u);
    EXPECT_EQ(get8(h, rec(3) + 2), 5u);
}

TEST(GameLoadFade, CaptureCarvesBothBlocks) {
  {
    GuestHarness h;
    stub_gpu(h);
    h.stub(kDownload, [&h](CPUState& c) {
        std::vector<u8> lines(2 * 512);
        for (u32 i = 0; i < lines.size(); ++i) lines[i] = static_cast<u8>(i * 3 + 1);
        h.write_ram(c.gpr[A1], lines.data(), static_cast<u32>(lines.size()));
    });
    h.write_word(kWorkBuffer, 0x80105400u);
    expect_returned(h.call(kCapture, {12}));  // nothing queued: nothing
    EXPECT_EQ(h.read_word(kWorkBuffer), 0x80105400u);
    put16(h, kCount, 1);
    RunReport r = h.call(kCapture, {12});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(get16(h, kLineCount), 2u);
    EXPECT_EQ(h.read_word(kSource), 0x80105400u);
    EXPECT_EQ(h.read_word(kDest), 0x80105800u);
    EXPECT_EQ(h.read_word(kWorkBuffer), 0x80105C00u);
    ASSERT_EQ(targets(r), (std::vector<u32>{kDownload, kDrawSync}));
    const u32 rect = r.calls[0].args[0];
    EXPECT_EQ(get_bytes(h, rect, 8), (std::vector<u8>{0, 0, 0xEA, 1, 0, 1, 2, 0}));
    EXPECT_EQ(get_bytes(h, 0x80105800u, 1024), get_bytes(h, 0x80105400u, 1024));
  }
    // counter 10: zero lines, the work area stays
    GuestHarness h2;
    stub_gpu(h2);
    put16(h2, kCount, 1);
    h2.write_word(kWorkBuffer, 0x80105400u);
    RunReport r = h2.call(kCapture, {10});
    expect_returned(r);
    EXPECT_EQ(h2.read_word(kWorkBuffer), 0x80105400u);
    EXPECT_EQ(get_bytes(h2, r.calls[0].args[0] + 6, 2), (std::vector<u8>{0, 0}));
}

// One record over colour 7 of line 1 of a two-line block.
struct ColourCase {
    u32 source;
    i8 r, g, b;
    u32 want;
};

TEST(GameLoadFade, ColourRule) {
    const ColourCase cases[] = {
        {0x0000, 5, 5, 5, 0x0000},  {0x8000, 3, 0, 0, 0x8003},  {0x0002, -5, 0, 0, 0x0001},
        {0x0005, -5, 0, 0, 0x0000}, {0x0040, 0, -5, 0, 0x0001}, {0x0800, 0, 0, -5, 0x0001},
        {0x001E, 5, 0, 0, 0x001F},  {0x03C0, 0, 5, 0, 0x03E0},  {0x0001, 0, 0, 40, 0x7C01},
        {0x1401, 0, 0, -40, 0x7401}, {0x7FFF, 31, 31, 31, 0x7FFF}, {0x8421, -31, -31, -31, 0x8001},
    };
    for (const ColourCase& k : cases) {
        GuestHarness h;
        stub_gpu(h);
        put16(h, kCount, 1);
        put16(h, kLineCount, 2);
        h.write_word(kSource, 0x80110000u);
        h.write_word(kDest, 0x80110400u);
        put16(h, 0x80110000u + 512 + 14, k.source);
        put16(h, 0x80110400u + 512 + 14, 0xBEEF);
        {
            const u8 bytes[10] = {9, 1, 1, static_cast<u8>(k.r), static_cast<u8>(k.g), static_cast<u8>(k.b), 7, 0, 1, 0};
            h.write_ram(rec(0), bytes, 10);
        }
        RunReport r = h.call(kApply);
        expect_returned(r);
        const u32 want = k.source == 0 ? 0xBEEF : k.want;
        EXPECT_EQ(get16(h, 0x80110400u + 512 + 14), want) << std::hex << k.source << " " << int(k.r) << " "
                                                          << int(k.g) << " " << int(k.b);
        EXPECT_EQ(get8(h, rec(0) + 1), 0u);
        ASSERT_EQ(calls_to(r, kUpload).size(), 1u);
        EXPECT_EQ(calls_to(r, kUpload)[0].args[1], 0x80110400u);
        EXPECT_EQ(get_bytes(h, calls_to(r, kUpload)[0].args[0], 8), (std::vector<u8>{0, 0, 0xEA, 1, 0, 1, 2, 0}));
        EXPECT_EQ(h.cpu().gpr[V0], 0x1234u);
    }
}

TEST(GameLoadFade, ApplyOrderCountZeroAndNothingPending) {
    GuestHarness h;
    stub_gpu(h);
    put16(h, kLineCount, 1);
    h.write_word(kSource, 0x80110000u);
    h.write_word(kDest, 0x80110400u);
    for (u32 j = 0; j < 256; ++j) put16(h, 0x80110000u + 2 * j, 0x0010);
    RunReport r = h.call(kApply);  // nothing queued
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    put16(h, kCount, 4);
    r = h.call(kApply);  // nothing pending
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 490u);
    EXPECT_TRUE(r.calls.empty());
    // records 1 and 2 overlap on colours 4..5: the higher index wins;
    // record 3 is pending with count 0
    const u8 r1[10] = {1, 1, 0, 1, 0, 0, 2, 0, 4, 0};
    const u8 r2[10] = {2, 1, 0, 2, 0, 0, 4, 0, 4, 0};
    const u8 r3[10] = {3, 1, 0, 9, 0, 0, 0, 0, 0, 0};
    h.write_ram(rec(1), r1, 10);
    h.write_ram(rec(2), r2, 10);
    h.write_ram(rec(3), r3, 10);
    r = h.call(kApply);
    expect_returned(r);
    EXPECT_EQ(calls_to(r, kUpload).size(), 1u);
    std::vector<u32> got;
    for (u32 j = 0; j < 9; ++j) got.push_back(get16(h, 0x80110400u + 2 * j));
    EXPECT_THAT(got, ElementsAre(0, 0, 0x11, 0x11, 0x12, 0x12, 0x12, 0x12, 0));
}

void call_with_stack(GuestHarness& h, u32 entry, std::vector<u32> args, u32 count, u32 key, RunReport* out) {
    h.write_word(GuestHarness::kStackTop + 16, count);
    h.write_word(GuestHarness::kStackTop + 20, key);
    *out = h.call(entry, args);
}

TEST(GameLoadFade, AdjustSetAndClear) {
    GuestHarness h;
    stub_gpu(h);
    for (u32 i = 0; i < 4; ++i) put8(h, rec(i), 0x80 + i);
    RunReport r;
    call_with_stack(h, kAdjust, {20, 0xEC, 0, 5}, 30, 0x182, &r);  // key compared as a byte
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    call_with_stack(h, kAdjust, {20, 0xEC, 0, 6}, 31, 0x82, &r);
    EXPECT_EQ(gets8(h, rec(2) + 3), 31);
    EXPECT_EQ(gets8(h, rec(2) + 4), -31);  // -20 - 20 = -40, clamped
    EXPECT_EQ(get16(h, rec(2) + 6), 6u);
    EXPECT_EQ(get16(h, rec(2) + 8), 31u);
    EXPECT_EQ(get8(h, rec(2) + 1), 1u);
    call_with_stack(h, kSet, {40, 0xE1, 0xD8, 1}, 2, 0x83, &r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x83u);
    EXPECT_EQ(gets8(h, rec(3) + 3), 40);
    EXPECT_EQ(gets8(h, rec(3) + 4), -31);
    EXPECT_EQ(gets8(h, rec(3) + 5), -40);
    call_with_stack(h, kAdjust, {0, 0xFF, 0, 1}, 2, 0x83, &r);
    EXPECT_EQ(gets8(h, rec(3) + 3), 31);  // 40 clamped on any adjust
    EXPECT_EQ(gets8(h, rec(3) + 4), -31);
    call_with_stack(h, kAdjust, {1, 1, 1, 0}, 1, 0x99, &r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    call_with_stack(h, kSet, {1, 1, 1, 0}, 1, 0x99, &r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    put8(h, rec(3) + 1, 0);
    r = h.call(kClear, {0x183, 3, 0x10004});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0x83u);
    EXPECT_THAT(get_bytes(h, rec(3), 10), ElementsAre(0x83, 1, 0, 0, 0, 0, 3, 0, 4, 0));
    r = h.call(kClear, {0x7F, 3, 4});
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
}

}  // namespace
}  // namespace gloadtest
