// The paged menus' fade box, entry table, reset and close, the gameplay run,
// and the run-ending step, sub-screen start and fill-colour clear, through
// the dispatcher with their callees of other subsystems as recording stubs.
#include <gmock/gmock.h>

#include <vector>

#include "runtime/core/compiled_unit.h"
#include "runtime/core/dispatch_table.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using ::testing::ElementsAre;

enum : u32 { AT = 1, V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12, T5 = 13,
             T6 = 14, T7 = 15, SP = 29, RA = 31 };

constexpr u32 kFade = 0x80028D38u, kClose = 0x80028E94u, kReset = 0x80029254u, kResolve = 0x800292E4u;
constexpr u32 kStandard = 0x800293B0u, kRun = 0x800294F8u;
constexpr u32 kRunEnd = 0x8002A3D8u, kSubScreen = 0x8002A83Cu, kFillClear = 0x8002A8C4u;
constexpr u32 kMenuLo = 0x80028D38u, kMenuHi = 0x800295D4u, kPageRunLo = 0x8002A3D8u, kPageRunHi = 0x8002A8E4u;

constexpr u32 kState = 0x800B9298u, kTable = 0x8008E44Cu, kFadeR = 0x8008E478u;
constexpr u32 kFlags0 = 0x800C3000u, kFlags1 = 0x800C3004u, kMask = 0x800CAB00u;
constexpr u32 kPlayTotal = 0x800C8684u, kPlayMark = 0x800BAD0Cu;
constexpr u32 kFadeLevel = 0x800C8674u, kFadeStep = 0x800CAB0Au, kFadeMode = 0x800CF86Fu;

constexpr u32 kSortBox = 0x80066740u, kEntryFlag = 0x80033FA8u;
constexpr u32 kSoundReset = 0x800510A4u, kSetup = 0x800295D4u, kLoop = 0x80029B2Cu, kChain = 0x80036740u;
constexpr u32 kVSyncCount = 0x8007C0D4u, kMusicStop = 0x80045B08u, kCdVolume = 0x80014C60u;
constexpr u32 kSleep = 0x800368A0u, kOverlayFade = 0x800272A0u, kTaskStart = 0x80036878u;

const std::vector<u8> kRow0 = {15, 2, 254, 3, 5, 6, 7, 8, 9, 10, 12, 13, 14, 255, 255, 255};
const std::vector<u8> kRow1 = {15, 2, 254, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 255};

struct Menu {
    GuestHarness h;
    Menu() {
        h.load_text(kMenuLo, std::vector<u8>(kPageRunHi - kMenuLo, 0));  // one reference text over both
        for (u32 a : {kSortBox, kEntryFlag, kSoundReset, kSetup, kLoop, kChain, kVSyncCount, kMusicStop, kCdVolume,
                      kSleep, kOverlayFade, kTaskStart})
            h.stub(a);
    }
    void put8(u32 a, u32 v) {
        const u8 b = static_cast<u8>(v);
        h.write_ram(a, &b, 1);
    }
    void put16(u32 a, u32 v) {
        const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
        h.write_ram(a, b, 2);
    }
    std::vector<u8> bytes(u32 a, u32 n) {
        std::vector<u8> v(n);
        h.read_ram(a, v.data(), n);
        return v;
    }
    u32 get8(u32 a) { return bytes(a, 1)[0]; }
    u32 get16(u32 a) {
        const auto b = bytes(a, 2);
        return b[0] | (b[1] << 8u);
    }
    u32 word(u32 a) {
        const auto b = bytes(a, 4);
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

std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target);
    return out;
}

TEST(GameRunMenu, FadeBoxStepsByModeAndSortsTheBox) {
    struct Case {
        u32 mode, level, after;
        i32 result;
    } cases[] = {
        {0, 0, 32, 0},    {0, 222, 254, 0},  {0, 223, 255, -1}, {0, 250, 255, -1},
        {1, 255, 223, 0}, {1, 33, 1, 0},     {1, 32, 0, -1},    {1, 10, 0, -1},
        {2, 7, 255, 0},   {3, 7, 0, 0},      {5, 77, 77, 0},
    };
    for (const Case& k : cases) {
        Menu m;
        for (u32 c = 0; c < 3; ++c) m.put8(kFadeR + c, k.level);
        m.put8(0x800C3010u, 1);
        const RunReport r = m.call(kFade, {k.mode});
        EXPECT_EQ(static_cast<i32>(m.h.cpu().gpr[V0]), k.result) << k.mode << "/" << k.level;
        EXPECT_THAT(m.bytes(kFadeR, 3), ElementsAre(k.after, k.after, k.after));
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].target, kSortBox);
        EXPECT_THAT(r.calls[0].args, ElementsAre(0x8008E46Cu, 0x800C88A0u + 20u, 3u, ::testing::_));
    }
}

TEST(GameRunMenu, StandardEntryTable) {
    Menu m;
    m.call(kStandard);
    EXPECT_EQ(m.bytes(kTable, 16), kRow0);
    EXPECT_EQ(m.bytes(kTable + 16u, 16), kRow1);
    const CPUState& c = m.h.cpu();
    EXPECT_EQ(c.gpr[V0], 11u);
    EXPECT_EQ(c.gpr[AT], 0x80090000u);
    EXPECT_THAT((std::vector<u32>{c.gpr[T7], c.gpr[T6], c.gpr[T4], c.gpr[T5], c.gpr[T3], c.gpr[T2], c.gpr[T1],
                                  c.gpr[A3], c.gpr[A1], c.gpr[T0], c.gpr[A2], c.gpr[A0], c.gpr[3]}),
                ElementsAre(15u, 2u, 254u, 5u, 6u, 7u, 8u, 9u, 10u, 12u, 13u, 14u, 255u));
}

TEST(GameRunMenu, PlaceholderResolvedByFlagBits) {
    struct Case {
        bool bit130, bit131;
        u32 row;
        u32 entry;
        u32 tests;
    } cases[] = {
        {false, false, 0, 254, 2}, {true, false, 0, 0, 1}, {false, true, 1, 1, 2}, {true, true, 1, 0, 1},
    };
    for (const Case& k : cases) {
        Menu m;
        m.call(kStandard);
        m.put8(kState + 7u, k.row);
        std::vector<u32> asked;
        m.h.stub(kEntryFlag, [&](CPUState& c) {
            asked.push_back(c.gpr[A0]);
            c.gpr[V0] = (c.gpr[A0] == 0 && k.bit130) || (c.gpr[A0] == 1 && k.bit131) ? 1u : 0u;
        });
        m.call(kResolve, {kState});
        EXPECT_EQ(m.get8(kTable + 16u * k.row + 2u), k.entry);
        EXPECT_EQ(asked.size(), k.tests);
        std::vector<u8> other = k.row ? kRow0 : kRow1;
        EXPECT_EQ(m.bytes(kTable + 16u * (1u - k.row), 16), other);
        // A second call finds no placeholder once it is resolved.
        asked.clear();
        m.call(kResolve, {kState});
        EXPECT_EQ(asked.size(), k.entry == 254 ? 2u : 0u);
    }
    // Two placeholders in a row, no bit set: both tested in turn.
    Menu m;
    m.call(kStandard);
    m.put8(kTable + 9u, 254);
    std::vector<u32> asked;
    m.h.stub(kEntryFlag, [&](CPUState& c) {
        asked.push_back(c.gpr[A0]);
        c.gpr[V0] = 0;
    });
    m.call(kResolve, {kState});
    EXPECT_THAT(asked, ElementsAre(0u, 1u, 0u, 1u));
}

TEST(GameRunMenu, ResetAndClose) {
    for (u32 fn : {kReset, kClose}) {
        Menu m;
        for (u32 i = 0; i < 20; ++i) m.put8(kState + i, 0xA5);
        m.put8(kTable + 2u, 0);  // a resolved placeholder comes back
        const RunReport r = m.call(fn);
        std::vector<u8> expect(20, 0);
        if (fn == kClose) expect[9] = 1;
        EXPECT_EQ(m.bytes(kState, 20), expect);
        EXPECT_EQ(m.bytes(kTable, 16), kRow0);
        EXPECT_EQ(m.h.cpu().gpr[V0], fn == kClose ? 1u : 11u);
        u32 tables = 0;
        for (u32 a : r.dispatches) tables += a == kStandard;
        EXPECT_EQ(tables, fn == kClose ? 2u : 1u);
    }
}

TEST(GameRunMenu, GameplayRunChainsToTheNextProgram) {
    struct Case {
        bool replay;
        u32 loop_result;
        u32 program;
        u32 flags1_after, total_after;
    } cases[] = {
        {true, 0, 131, 0x20080000u, 1000},
        {true, 1, 131, 0x20080000u, 1000},
        {false, 0, 130, 0xB0F80001u & ~0x10000000u, 1000 + 700 - 200},
        {false, 1, 131, 0x20080000u, 1000},
    };
    for (const Case& k : cases) {
        Menu m;
        m.h.write_word(kFlags0, 0xFFFFFFFFu);
        m.h.write_word(kFlags1, k.replay ? 0xB0F80001u : 0xB0F80001u & ~0x10000000u);
        m.h.write_word(kPlayTotal, 1000);
        m.h.write_word(kPlayMark, 200);
        m.put16(kMask, 0xFFFF);
        for (u32 c = 0; c < 3; ++c) m.put8(0x800C3011u + c, 0x40);
        u32 mask_at_reset = 0;
        m.h.stub(kSoundReset, [&](CPUState&) { mask_at_reset = m.get16(kMask); });
        m.h.stub(kLoop, [&](CPUState& c) { c.gpr[V0] = k.loop_result; });
        m.h.stub(kVSyncCount, [](CPUState& c) { c.gpr[V0] = 700; });
        u32 program = 0, flags0 = 1;
        m.h.stub(kChain, [&](CPUState& c) {
            program = c.gpr[A0];
            flags0 = m.word(kFlags0);
            c.gpr[RA] = GuestHarness::kSentinel;  // the chain does not come back
        });
        const RunReport r = m.h.call(kRun);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(program, k.program);
        EXPECT_EQ(flags0, 0u);
        EXPECT_EQ(m.word(kFlags1), k.flags1_after);
        EXPECT_EQ(m.word(kPlayTotal), k.total_after);
        EXPECT_EQ(mask_at_reset, 0xFDFFu);
        EXPECT_THAT(m.bytes(0x800C3011u, 3), ElementsAre(0, 0, 0));
        std::vector<u32> expect = {kSoundReset, kSetup, kLoop};
        if (!k.replay && k.loop_result == 0) expect.push_back(kVSyncCount);
        expect.push_back(kChain);
        EXPECT_EQ(targets(r), expect);
        if (!k.replay && k.loop_result == 0) { EXPECT_EQ(r.calls[3].args[0], 0xFFFFFFFFu); }
    }
    // Chains that came back run on as the guest code lies: 130, then 131.
    Menu m;
    m.h.write_word(kFlags1, 0x80000000u);
    std::vector<u32> programs;
    m.h.stub(kChain, [&](CPUState& c) { programs.push_back(c.gpr[A0]); });
    m.call(kRun);
    EXPECT_THAT(programs, ElementsAre(130u, 131u));
    EXPECT_EQ(m.word(kFlags1), 0u);
}

TEST(GameRunMenu, RunEndingStep) {
    struct Case {
        u32 flags0, flags1;
        bool movie;
        u32 mode, step;
    } cases[] = {
        {0xFFFFFFFFu, 0, true, 0, 0},
        {0x01000000u, 0x90000000u, false, 2, 0x800},
        {0x01000000u, 0x80000000u, false, 2, 0x100},
        {0x01000000u, 0, false, 1, 0x100},
    };
    for (const Case& k : cases) {
        Menu m;
        m.h.write_word(kFlags0, k.flags0);
        m.h.write_word(kFlags1, k.flags1);
        m.put16(kMask, 0xFFFF);
        m.put8(0x800C8665u, 0x80);
        m.put8(0x800C845Bu, 3);
        m.put16(kFadeLevel, 0x1234);
        m.put16(kFadeStep, 0x55);
        const RunReport r = m.call(kRunEnd);
        EXPECT_EQ(m.word(kFlags0), k.flags0 & 0xD1FD003Fu);
        EXPECT_EQ(m.get16(kMask), 0xFEFFu);
        EXPECT_EQ(m.get8(0x800C8665u), 0u);
        EXPECT_EQ(m.get8(0x800C845Bu), 0u);
        if (k.movie) {
            EXPECT_EQ(targets(r), (std::vector<u32>{kMusicStop, kCdVolume, kSleep}));
            EXPECT_THAT(r.calls[1].args, ElementsAre(2u, 0u, ::testing::_, ::testing::_));
            EXPECT_EQ(r.calls[2].args[0], 1u);
            EXPECT_EQ(m.get16(kFadeLevel), 0xFFFFu);
            EXPECT_EQ(m.get16(kFadeStep), 0x55u);
        } else {
            EXPECT_EQ(targets(r), (std::vector<u32>{kOverlayFade}));
            EXPECT_EQ(m.get8(kFadeMode), k.mode);
            EXPECT_EQ(m.get16(kFadeStep), k.step);
            EXPECT_EQ(m.get16(kFadeLevel), 0x1234u);
        }
    }
}

TEST(GameRunMenu, SubScreenStartAndFillClear) {
    struct Case {
        u32 flags0;
        bool set_in_sleep;
        u32 entry;
    } cases[] = {
        {0x00400000u, false, 0x8003A08Cu},
        {0, false, 0x800537B8u},
        {0, true, 0x8003A08Cu},  // the bit set while the task slept still counts
    };
    for (const Case& k : cases) {
        Menu m;
        m.h.write_word(kFlags0, k.flags0);
        u32 sleeps = 0, flags_at_start = 0;
        m.h.stub(kSleep, [&](CPUState&) {
            if (sleeps++ == 0 && k.set_in_sleep) m.h.write_word(kFlags0, 0x00400000u);
        });
        m.h.stub(kTaskStart, [&](CPUState&) { flags_at_start = m.word(kFlags0); });
        const RunReport r = m.call(kSubScreen);
        EXPECT_EQ(targets(r), (std::vector<u32>{kSleep, kTaskStart, kSleep}));
        EXPECT_THAT(r.calls[1].args, ElementsAre(1u, k.entry, ::testing::_, ::testing::_));
        EXPECT_EQ(flags_at_start, 0u);
        EXPECT_EQ(m.word(kFlags0), 0x8000u);
    }
    Menu m;
    for (u32 c = 0; c < 4; ++c) m.put8(0x800C3010u + c, 0x77);
    m.call(kFillClear);
    EXPECT_THAT(m.bytes(0x800C3010u, 4), ElementsAre(0x77, 0, 0, 0));
}

TEST(GameRunMenu, EveryRowResumesItsBlock) {
    Menu m;
    m.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    m.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    const auto missed = harness::rows_not_resumed(m.h, k_psx_game_tables, [](u32 a) {
        return (a >= kMenuLo && a < kMenuHi) || (a >= kPageRunLo && a < kPageRunHi);
    });
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}

}  // namespace
