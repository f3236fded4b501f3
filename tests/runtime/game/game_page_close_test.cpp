// The run-end closing screen through the dispatcher, pass by pass, with the
// real template copy and wave banner, a sine model and the fade run by the
// task-sleep stub; the banner's columns; the skip button.
#include <gmock/gmock.h>

#include <cmath>
#include <vector>

#include "runtime/core/compiled_unit.h"
#include "runtime/core/dispatch_table.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, SP = 29 };

constexpr u32 kLo = 0x8002AF44u, kHi = 0x8002B530u;
constexpr u32 kScreen = 0x8002AF44u, kTemplate = 0x8002B3BCu, kBanner = 0x8002B40Cu;
constexpr u32 kFadeLevel = 0x800C8674u, kFadeStep = 0x800CAB0Au, kPlayer = 0x800C5124u;
constexpr u32 kSprite = 0x1F800380u, kBox = 0x1F800370u;
constexpr u32 kSleep = 0x800368A0u, kFadeStart = 0x800272A0u, kFade = 0x800272E0u, kSortSprite = 0x80066818u;
constexpr u32 kSortBox = 0x80066740u, kSine = 0x8006BAA4u, kMusicFade = 0x80052C88u;
const u32 kQuiet[] = {0x8002AE94u, 0x8005A7C4u, 0x80068848u, kMusicFade, 0x800307A0u, 0x800425BCu, 0x80030A18u};
const u32 kStates[7] = {0x8002B0C0, 0x8002B0F0, 0x8002B108, 0x8002B17C, 0x8002B1B4, 0x8002B1E0, 0x8002B1F0};

i32 sine(u32 a) { return static_cast<i32>(std::lround(std::sin((a & 0xFFF) * 2.0 * M_PI / 4096.0) * 4096.0)); }

struct Screen {
    GuestHarness h;
    u32 sleeps = 0;
    std::vector<i32> banner_n;  // n of every banner call, from its first column's scale
    u32 template_sorts = 0, box_sorts = 0;

    Screen() {
        h.load_text(kLo, std::vector<u8>(kHi - kLo, 0));
        for (u32 i = 0; i < 7; ++i) h.write_word(0x800102CCu + 4u * i, kStates[i]);
        for (u32 a : kQuiet) h.stub(a);
        h.set_cycle_budget(4000000000ull);
        h.set_dispatch_budget(100000000ull);
        put16(kFadeLevel, 0xFFFF);
        h.stub(kSleep, [this](CPUState&) {
            ++sleeps;
            const i16 level = static_cast<i16>(get16(kFadeLevel));
            if (level >= 0) put16(kFadeLevel, static_cast<u16>(level + static_cast<i16>(get16(kFadeStep))));
        });
        h.stub(kFadeStart, [this](CPUState&) {
            const i16 level = static_cast<i16>(get16(kFadeLevel)), step = static_cast<i16>(get16(kFadeStep));
            if (level <= 0 && step != 0) put16(kFadeLevel, step < 0 ? 0x7FFF : 0);
        });
        h.stub(kFade, [this](CPUState& c) { put16(kFadeStep, c.gpr[A1]); });
        h.stub(kSine, [](CPUState& c) { c.gpr[V0] = static_cast<u32>(sine(c.gpr[A0])); });
        h.stub(kSortBox, [this](CPUState&) { ++box_sorts; });
        h.stub(kSortSprite, [this](CPUState& c) {
            if (c.gpr[A1] >= 0x800C88C8u && c.gpr[A1] < 0x800C88F0u) {
                if (static_cast<i16>(get16(kSprite + 4u)) == -128) {
                    const i32 scale = static_cast<i32>(get16(kSprite + 30u));
                    banner_n.push_back(static_cast<i32>(std::lround(std::sqrt((scale - 5632) / 4.0))));
                }
            } else {
                ++template_sorts;
            }
        });
    }
    void put16(u32 a, u32 v) {
        const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
        h.write_ram(a, b, 2);
    }
    u32 get8(u32 a) {
        u8 b;
        h.read_ram(a, &b, 1);
        return b;
    }
    u32 get16(u32 a) {
        u8 b[2];
        h.read_ram(a, b, 2);
        return b[0] | (b[1] << 8u);
    }
    u32 word(u32 a) {
        u8 b[4];
        h.read_ram(a, b, 4);
        return b[0] | (b[1] << 8u) | (b[2] << 16u) | (static_cast<u32>(b[3]) << 24u);
    }
    RunReport call(u32 fn, std::vector<u32> args = {}) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

TEST(GamePageClose, ScreenRunsItsStatesToTheFadeOut) {
    Screen s;
    s.h.write_word(kPlayer + 52u, 100);
    s.h.write_word(kPlayer + 56u, 200);
    s.h.write_word(kPlayer + 60u, 300);
    s.call(kScreen);
    // Viewpoint and packet areas.
    EXPECT_EQ(s.word(0x800B69E8u), 5100u);
    EXPECT_EQ(s.word(0x800B69ECu), static_cast<u32>(200 - 7000));
    EXPECT_EQ(s.word(0x800B69F8u), static_cast<u32>(200 - 1000));
    EXPECT_EQ(s.word(0x800BAC98u), 0x800CAB28u);
    EXPECT_EQ(s.word(0x800BAC9Cu), 0x800CD0A8u);
    EXPECT_EQ(s.get16(0x800CAB04u), 0x1F06u);
    // The box darkened to 228; the banner settled from 59 to 4, held at 3
    // for 49 passes, then rose from 4 while the fade to black ran.
    EXPECT_EQ(s.get8(kBox + 12u), 228u);
    EXPECT_EQ(s.word(kBox), 0x60000000u);
    std::vector<i32> expect;
    for (i32 n = 59; n >= 4; --n) expect.push_back(n);
    for (int i = 0; i < 49; ++i) expect.push_back(3);
    ASSERT_GT(s.banner_n.size(), expect.size());
    EXPECT_EQ(std::vector<i32>(s.banner_n.begin(), s.banner_n.begin() + static_cast<long>(expect.size())), expect);
    for (size_t i = expect.size(); i < s.banner_n.size(); ++i)
        EXPECT_EQ(s.banner_n[i], static_cast<i32>(4 + i - expect.size()));
    // Every pass but the last sorted four templates and the box and slept
    // once; the player turned by 8 a pass.
    EXPECT_EQ(s.template_sorts, 4u * s.sleeps);
    EXPECT_EQ(s.box_sorts, s.sleeps);
    EXPECT_EQ(s.get16(kPlayer + 116u), (8u * s.sleeps) & 0xFFFFu);
    EXPECT_LT(static_cast<i16>(s.get16(kFadeLevel)), 0);
}

TEST(GamePageClose, SkipButtonLeavesAtOnce) {
    Screen s;
    s.put16(0x800C8680u, 0x4000);
    const RunReport r = s.call(kScreen);
    std::vector<u32> t;
    for (const GuestCall& c : r.calls) t.push_back(c.target);
    EXPECT_EQ(t, (std::vector<u32>{0x8002AE94u, 0x8005A7C4u, 0x80068848u, kMusicFade, kFadeStart, kFade}));
    EXPECT_EQ(r.calls.back().args[0], 2u);
    EXPECT_EQ(r.calls.back().args[1], 2048u);
    EXPECT_EQ(s.get16(kFadeLevel), 0xFFFFu);
    EXPECT_EQ(s.word(0x800BAC98u), 0x800CAB28u);
}

TEST(GamePageClose, BannerColumnsAndTemplateCopy) {
    struct Column {
        i32 x, y;
        u32 u, scale;
    };
    for (i32 n : {3, 83}) {
        Screen s;
        // Template 5 with junk in the fields the banner forces.
        s.h.write_word(0x8008E4CCu, 0x2C808080u);
        s.h.write_word(0x8008E4D0u, 0x11112222u);
        s.h.write_word(0x8008E4D4u, 0x33334444u);
        s.h.write_word(0x8008E4D8u, 0x01F0FFFFu);
        std::vector<Column> cols;
        s.h.stub(kSortSprite, [&](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], kSprite);
            EXPECT_EQ(c.gpr[A2], 0u);
            cols.push_back({static_cast<i16>(s.get16(kSprite + 4u)), static_cast<i16>(s.get16(kSprite + 6u)),
                            s.get8(kSprite + 14u), s.get16(kSprite + 30u)});
        });
        s.call(kBanner, {static_cast<u32>(n)});
        ASSERT_EQ(cols.size(), 256u);
        const u32 scale = (4u * n * n + 5632u) & 0xFFFFu;
        const i32 top = -static_cast<i32>(scale >> 7);
        for (u32 c = 0; c < 256; ++c) {
            const u32 wave = static_cast<u32>(sine(c << 8)) * static_cast<u32>(n * n);
            EXPECT_EQ(cols[c].x, static_cast<i32>(c) - 128);
            EXPECT_EQ(cols[c].u, c);
            EXPECT_EQ(cols[c].scale, scale);
            EXPECT_EQ(cols[c].y, static_cast<i16>(static_cast<u16>(static_cast<u32>(top) - (wave >> 13)))) << c;
        }
        EXPECT_EQ(s.get16(0x8008E4D4u), 1u);
        EXPECT_EQ(s.get16(0x8008E4D6u), 64u);
        EXPECT_EQ(s.get8(0x8008E4D9u), 0u);
        if (n == 83) { EXPECT_LT(static_cast<i16>(scale), 0); }  // the field reads negative, stored unchanged
    }
    // Template copy: CLUT x 0, u and v, scale y.
    Screen s;
    s.h.write_word(0x8008E47Cu, 0x64000000u);
    s.h.write_word(0x8008E480u, 0x00200010u);
    s.h.write_word(0x8008E484u, 0x00300040u);
    s.h.write_word(0x8008E488u, 0x01E73412u);
    s.h.write_word(kSprite + 16u, 0xFFFFFFFFu);
    s.call(kTemplate, {0x8008E47Cu, 0x12345u});
    EXPECT_EQ(s.word(kSprite), 0x64000000u);
    EXPECT_EQ(s.word(kSprite + 4u), 0x00200010u);
    EXPECT_EQ(s.word(kSprite + 8u), 0x00300040u);
    EXPECT_EQ(s.get16(kSprite + 14u), 0x3412u);
    EXPECT_EQ(s.word(kSprite + 16u), 0x01E70000u);
    EXPECT_EQ(s.get16(kSprite + 30u), 0x2345u);
}

TEST(GamePageClose, EveryRowResumesItsBlock) {
    Screen s;
    s.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    s.h.cpu().gpr[31] = GuestHarness::kSentinel;
    const auto missed = harness::rows_not_resumed(s.h, k_psx_game_tables, [](u32 a) { return a >= kLo && a < kHi; });
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}

}  // namespace
