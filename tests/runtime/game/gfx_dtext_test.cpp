// Debug text: the font load, stream opens, the select and the flush that
// turns a stream's text into sprite packets.
#include <gmock/gmock.h>

#include <string>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kSelect = 0x80062074u, kFontLoad = 0x800620B4u, kOpen = 0x80062158u, kFlush = 0x80062410u;
constexpr u32 kClutUpload = 0x80061F00u, kImageUpload = 0x80061DACu;
constexpr u32 kDrawMode = 0x800647C0u, kQueue = 0x80063EB4u;
constexpr u32 kStreams = 0x800A689Cu, kOpenCount = 0x800A6A1Cu, kCurrent = 0x800A6A20u;
constexpr u32 kPool = 0x800A7424u, kChars = 0x800AF2B8u, kSprites = 0x800AF6B8u;
constexpr u32 kTpage = 0x800B36B8u, kClut = 0x800B36BCu, kHook = 0x800A7478u;
constexpr u32 kEnd = 0xFFFFFFu;

u32 rec(u32 i) { return kStreams + 48u * i; }

u8 byte_at(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}

// A harness with the font words of a font loaded at (640, 0) and the
// library routines outside the unit stubbed.
void setup(GuestHarness& h) {
    load(h);
    h.write_word(kTpage, 10u);
    h.write_word(kClut, 0x2028u);
    h.stub(kDrawMode);
    h.stub(kQueue);
}

RunReport open(GuestHarness& h, u32 x, u32 y, u32 w, u32 hgt, u32 bg, u32 n) {
    h.write_word(GuestHarness::kStackTop + 16, bg);
    h.write_word(GuestHarness::kStackTop + 20, n);
    RunReport r = h.call(kOpen, {x, y, w, hgt});
    expect_returned(r);
    return r;
}

TEST(SdkGfxDebugText, FontLoadUploadsAndClosesEveryStream) {
    GuestHarness h;
    load(h);
    h.stub(kClutUpload, [](CPUState& c) { c.gpr[V0] = 0x2028u; });
    h.stub(kImageUpload, [](CPUState& c) { c.gpr[V0] = 10u; });
    std::vector<u8> junk(384, 0x5A);
    h.write_ram(kStreams, junk.data(), 384);
    h.write_word(kOpenCount, 5);
    h.write_word(kCurrent, 3);
    h.write_word(kPool, 700);
    RunReport r = h.call(kFontLoad, {640, 0});
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 2u);  // the byte fill runs compiled
    EXPECT_EQ(r.calls[0].target, kClutUpload);
    EXPECT_THAT(std::vector<u32>(r.calls[0].args, r.calls[0].args + 3), testing::ElementsAre(0x800A6A24u, 640u, 128u));
    EXPECT_EQ(r.calls[1].target, kImageUpload);
    EXPECT_THAT(std::vector<u32>(r.calls[1].args, r.calls[1].args + 4), testing::ElementsAre(0x800A6C24u, 0u, 0u, 640u));
    EXPECT_THAT(std::vector<u32>(r.calls[1].stack_args, r.calls[1].stack_args + 3), testing::ElementsAre(0u, 128u, 32u));
    EXPECT_EQ(half(h, kTpage), 10u);
    EXPECT_EQ(half(h, kClut), 0x2028u);
    EXPECT_EQ(h.read_word(kOpenCount), 0u);
    EXPECT_EQ(h.read_word(kCurrent), 3u);
    EXPECT_EQ(h.read_word(kPool), 700u);
    std::vector<u8> table(384);
    h.read_ram(kStreams, table.data(), 384);
    EXPECT_EQ(table, std::vector<u8>(384, 0));
    EXPECT_EQ(h.cpu().gpr[V0], kStreams);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
}

TEST(SdkGfxDebugText, OpensTakeConsecutivePoolSlices) {
    GuestHarness h;
    setup(h);
    h.write_word(kPool, 500);  // handed out afresh by the first open
    RunReport r = open(h, 16, 16, 256, 200, 1, 200);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    const u32 r0 = rec(0);
    EXPECT_EQ(h.read_word(r0) >> 24, 3u);
    EXPECT_EQ(h.read_word(r0 + 4), 0x60000000u);
    EXPECT_EQ(h.read_word(r0 + 8), 0x00100010u);
    EXPECT_EQ(h.read_word(r0 + 12), 0x00C80100u);
    EXPECT_EQ(h.read_word(r0 + 0x1C), 200u);
    EXPECT_EQ(h.read_word(r0 + 0x20), kSprites);
    EXPECT_EQ(h.read_word(r0 + 0x24), kChars);
    EXPECT_EQ(h.read_word(r0 + 0x28), 0u);
    EXPECT_EQ(h.read_word(r0 + 0x2C), 0u);
    EXPECT_EQ(byte_at(h, kChars), 0u);
    EXPECT_EQ(h.read_word(kPool), 200u);
    EXPECT_EQ(h.read_word(kOpenCount), 1u);
    // The draw-mode packet: head, no drawing to display, no dither, the
    // font's page, a 256x256 window rectangle from the frame.
    ASSERT_FALSE(r.calls.empty());
    EXPECT_EQ(r.calls[0].target, kDrawMode);
    EXPECT_THAT(std::vector<u32>(r.calls[0].args, r.calls[0].args + 4), testing::ElementsAre(r0 + 16, 0u, 0u, 10u));
    const u32 rect = r.calls[0].stack_args[0];
    EXPECT_EQ(rect, r.calls[0].sp + 24);
    EXPECT_EQ(h.read_word(rect), 0u);
    EXPECT_EQ(h.read_word(rect + 4), 0x01000100u);
    for (u32 j : {0u, 1u, 199u}) {
        EXPECT_EQ(h.read_word(kSprites + 16 * j) >> 24, 3u) << j;
        EXPECT_EQ(byte_at(h, kSprites + 16 * j + 7), 0x74u) << j;
        EXPECT_EQ(half(h, kSprites + 16 * j + 14), 0x2028u) << j;
    }
    EXPECT_EQ(h.read_word(kSprites + 16 * 200), 0u);

    open(h, 0, 0, 320, 240, 0, 900);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.read_word(rec(1) + 0x1C), 824u);
    EXPECT_EQ(h.read_word(rec(1) + 0x24), 0x800AF380u);
    EXPECT_EQ(h.read_word(rec(1) + 0x20), 0x800B0338u);
    EXPECT_EQ(h.read_word(rec(1) + 4), 0u);  // no background
    EXPECT_EQ(h.read_word(kPool), 1024u);

    // No pool left: capacity 0, its terminator lands on the first sprite's link.
    h.write_word(kSprites, 0x03ABCDEFu);
    open(h, 0, 0, 0, 8, 0, 5);
    EXPECT_EQ(h.cpu().gpr[V0], 2u);
    EXPECT_EQ(h.read_word(rec(2) + 0x1C), 0u);
    EXPECT_EQ(h.read_word(rec(2) + 0x24), kSprites);
    EXPECT_EQ(h.read_word(rec(2) + 0x2C), 1u);  // width 0: no wrap
    EXPECT_EQ(h.read_word(kSprites), 0x03ABCD00u);

    for (u32 i = 3; i < 8; ++i) {
        open(h, 0, 0, 8, 8, 0, 0);
        EXPECT_EQ(h.cpu().gpr[V0], i);
    }
    std::vector<u8> before(48 * 8 + 8);
    h.read_ram(kStreams, before.data(), before.size());
    RunReport full = open(h, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_TRUE(full.calls.empty());
    std::vector<u8> after(before.size());
    h.read_ram(kStreams, after.data(), after.size());
    EXPECT_EQ(after, before);
}

TEST(SdkGfxDebugText, BackgroundModesAndNegativeCount) {
    struct Case {
        u32 mode;
        u32 word1;  // colour and command
        u8 length;
    } cases[] = {{0, 0, 0}, {1, 0x60000000u, 3}, {2, 0x62000000u, 3}, {5, 0x60000000u, 3}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        GuestHarness h;
        setup(h);
        h.write_word(rec(0) + 4, 0xFFFFFFFFu);  // a bg set-up clears the colour
        h.write_word(rec(0) + 4, k.mode ? 0x00FFFFFFu : 0u);
        open(h, 1, 2, 3, 4, k.mode, 10);
        EXPECT_EQ(h.read_word(rec(0)) >> 24, k.length);
        EXPECT_EQ(h.read_word(rec(0) + 4), k.word1);
    }
    GuestHarness h;
    setup(h);
    open(h, 0, 0, 64, 64, 0, 100);
    h.write_word(kSprites + 16 * 100, 0xCCCCCCCCu);
    open(h, 0, 0, 64, 64, 0, 0xFFFFFFF6u);  // -10
    EXPECT_EQ(h.read_word(rec(1) + 0x1C), 0xFFFFFFF6u);
    EXPECT_EQ(h.read_word(kSprites + 16 * 100), 0xCCCCCCCCu);
    EXPECT_EQ(h.read_word(kPool), 90u);
}

TEST(SdkGfxDebugText, SelectAcceptsUpToTheOpenCount) {
    struct Case {
        u32 index;
        bool accepted;
        u32 v0;
    } cases[] = {{0xFFFFFFFFu, false, 0x1234u}, {0, true, 0x80062728u}, {2, true, 0x80062728u}, {3, false, 1u}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index);
        GuestHarness h;
        load(h);
        h.write_word(kOpenCount, 2);
        h.write_word(kCurrent, 7);
        h.cpu().gpr[V0] = 0x1234u;
        RunReport r = h.call(kSelect, {k.index});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.v0);
        EXPECT_EQ(h.read_word(kCurrent), k.accepted ? k.index : 7u);
        EXPECT_EQ(h.read_word(kHook), k.accepted ? 0x80062728u : 0u);
    }
}

struct Sprite {
    int x, y, u, v, r, g, b;
    bool operator==(const Sprite&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Sprite& s) {
    return o << "{" << s.x << "," << s.y << " uv " << s.u << "," << s.v << " rgb " << s.r << "," << s.g << "," << s.b
             << "}";
}

struct Drawn {
    u32 result;
    bool background;       // the rectangle linked right after the draw-mode packet
    std::vector<Sprite> glyphs;  // in text order
    u32 queued;            // list queued (0 when nothing was)
};

// Flushes stream `index` of a harness whose stream `stream` holds `text`,
// and walks the list from its head.
Drawn flush(GuestHarness& h, u32 stream, const std::string& text, u32 index) {
    h.write_ram(h.read_word(rec(stream) + 0x24), text.c_str(), static_cast<u32>(text.size() + 1));
    h.write_word(rec(stream) + 0x28, static_cast<u32>(text.size()));
    RunReport r = h.call(kFlush, {index});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    Drawn d{h.cpu().gpr[V0], false, {}, 0};
    for (const GuestCall& c : r.calls)
        if (c.target == kQueue) d.queued = c.args[0];
    if (d.result == 0) return d;
    u32 p = h.read_word(d.result) & kEnd;
    while (p != kEnd) {
        const u32 a = 0x80000000u | p;
        if (a == rec(stream)) {
            EXPECT_TRUE(d.glyphs.empty());
            d.background = true;
        } else {
            d.glyphs.insert(d.glyphs.begin(),
                            Sprite{static_cast<i16>(half(h, a + 8)), static_cast<i16>(half(h, a + 10)),
                                   byte_at(h, a + 12), byte_at(h, a + 13), byte_at(h, a + 4), byte_at(h, a + 5),
                                   byte_at(h, a + 6)});
            EXPECT_EQ(byte_at(h, a + 7), 0x74u);
        }
        p = h.read_word(a) & kEnd;
    }
    const u32 flushed = d.result - 16;
    EXPECT_EQ(h.read_word(flushed + 0x28), 0u);
    EXPECT_EQ(byte_at(h, h.read_word(flushed + 0x24)), 0u);
    return d;
}

Sprite at(int x, int y, int u, int v, int r = 128, int g = 128, int b = 128) { return {x, y, u, v, r, g, b}; }

TEST(SdkGfxDebugText, FlushDrawsGlyphs) {
    struct Case {
        const char* name;
        u32 w, hgt, n;
        std::string text;
        std::vector<Sprite> glyphs;
    } cases[] = {
        {"lines", 256, 200, 200, "AB\ncd", {at(16, 16, 8, 16), at(24, 16, 16, 16), at(16, 24, 24, 16), at(24, 24, 32, 16)}},
        {"colour", 256, 200, 200, "~c900X", {at(16, 16, 64, 24, 144, 0, 0)}},
        {"skip", 256, 200, 200, "~xA", {at(16, 16, 8, 16)}},
        {"tab and space", 256, 200, 200, "A\tB C", {at(16, 16, 8, 16), at(56, 16, 16, 16), at(72, 16, 24, 16)}},
        {"wrap", 20, 200, 200, "ABCD", {at(16, 16, 8, 16), at(24, 16, 16, 16), at(32, 16, 24, 16), at(16, 24, 32, 16)}},
        {"no wrap", 0, 200, 200, "ABCDE", {at(16, 16, 8, 16), at(24, 16, 16, 16), at(32, 16, 24, 16), at(40, 16, 32, 16),
                                           at(48, 16, 40, 16)}},
        {"short area", 256, 8, 200, "A\nB", {at(16, 16, 8, 16)}},
        {"zero height", 256, 0, 200, "A\nB", {at(16, 16, 8, 16)}},
        {"odd cells", 256, 200, 200, "\x01\x1f{", {at(16, 16, 136, 248), at(24, 16, 248, 0), at(32, 16, 88, 40)}},
        {"countdown", 256, 200, 3, "~c123AB", {at(16, 16, 8, 16, 16, 32, 48), at(24, 16, 16, 16, 16, 32, 48)}},
        {"capacity", 256, 200, 2, "ABC", {at(16, 16, 8, 16), at(24, 16, 16, 16)}},
        {"empty", 256, 200, 200, "", {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GuestHarness h;
        setup(h);
        open(h, 16, 16, k.w, k.hgt, 0, k.n);
        const Drawn d = flush(h, 0, k.text, 0);
        EXPECT_EQ(d.result, rec(0) + 16);
        EXPECT_EQ(d.queued, rec(0) + 16);
        EXPECT_FALSE(d.background);
        EXPECT_EQ(d.glyphs, k.glyphs);
    }
}

TEST(SdkGfxDebugText, NoWrapBackgroundTakesTheTextsSize) {
    GuestHarness h;
    setup(h);
    open(h, 16, 16, 0, 100, 1, 100);
    Drawn d = flush(h, 0, "AB\nC", 0);
    EXPECT_TRUE(d.background);
    EXPECT_EQ(d.glyphs.size(), 3u);
    EXPECT_EQ(half(h, rec(0) + 12), 16u);
    EXPECT_EQ(half(h, rec(0) + 14), 16u);
    // The next flush stops at the new bottom, y 32.
    d = flush(h, 0, "A\nB\nC\nD", 0);
    EXPECT_EQ(d.glyphs, (std::vector<Sprite>{at(16, 16, 8, 16), at(16, 24, 16, 16)}));
    d = flush(h, 0, "AB", 0);
    EXPECT_EQ(half(h, rec(0) + 12), 0xFFF0u);
    EXPECT_EQ(half(h, rec(0) + 14), 8u);
    // An empty text still links the background.
    d = flush(h, 0, "", 0);
    EXPECT_TRUE(d.background);
    EXPECT_TRUE(d.glyphs.empty());
}

TEST(SdkGfxDebugText, FlushFallsBackToTheCurrentStream) {
    GuestHarness h;
    setup(h);
    open(h, 0, 0, 256, 64, 0, 10);
    open(h, 100, 0, 256, 64, 0, 10);
    h.write_word(kCurrent, 1);
    Drawn d = flush(h, 1, "A", 2);  // not an open index: the current stream
    EXPECT_EQ(d.result, rec(1) + 16);
    EXPECT_EQ(d.glyphs, (std::vector<Sprite>{at(100, 0, 8, 16)}));
    d = flush(h, 0, "B", 0xFFFFFFFFu);  // stream 0 is left alone
    EXPECT_EQ(d.result, rec(1) + 16);
    EXPECT_EQ(h.read_word(rec(0) + 0x28), 1u);

    // Selecting the index equal to the open count names a record never opened.
    expect_returned(h.call(kSelect, {2}));
    RunReport r = h.call(kFlush, {0xFFFFFFFFu});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_TRUE(r.calls.empty());
}

}  // namespace
}  // namespace sdktest
