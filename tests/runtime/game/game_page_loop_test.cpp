// The in-game frame loop through the dispatcher, pass by pass, with the real
// run-ending step, sub-screen start, room change, replay step and leaving
// of the run, and the other subsystems' routines as stubs. The task sleep
// stands in for the main loop: it adds the fade step to the fade level
// while the level is not negative.
#include <gmock/gmock.h>

#include <vector>

#include "guest_bytes.h"
#include "runtime/core/compiled_unit.h"
#include "runtime/core/dispatch_table.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using ::testing::ElementsAre;

enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, SP = 29 };

constexpr u32 kLo = 0x80029B2Cu, kHi = 0x8002ADB8u;
constexpr u32 kLoop = 0x80029B2Cu, kRoomChange = 0x8002A5B0u, kLeave = 0x8002A4C0u;
constexpr u32 kFlags0 = 0x800C3000u, kFlags1 = 0x800C3004u, kMode = 0x800C845Bu, kMask = 0x800CAB00u;
constexpr u32 kFadeLevel = 0x800C8674u, kFadeStep = 0x800CAB0Au, kPlayer = 0x800C5124u;
constexpr u32 kCountdown = 0x800C867Cu, kExitPointer = 0x800CAAFCu, kEntities = 0x800C52A4u;

constexpr u32 kSleep = 0x800368A0u, kFade = 0x800272E0u, kFadeStart = 0x800272A0u, kFlagTest = 0x80048F54u;
constexpr u32 kTrigA = 0x80038928u, kPlayerUpdate = 0x8003AD38u, kFormat = 0x80060668u, kText = 0x8003523Cu;
constexpr u32 kRoomScript = 0x80048F78u, kDrawActor = 0x80030A18u, kCloseScreen = 0x8002AF44u;
constexpr u32 kRoomEntry = 0x800446E4u, kSaveEntities = 0x8002596Cu;
const u32 kQuietStubs[] = {0x8007C0D4u, 0x8005FD58u, 0x8005FD28u, 0x80048F28u, 0x80039150u, 0x800392B0u,
                           0x8003944Cu, 0x80025D30u, 0x8005C0FCu, 0x800490B8u, 0x80017F8Cu, 0x80017EA4u,
                           0x8002584Cu, 0x80038DE0u, 0x800395E4u, 0x800394B4u, 0x800307A0u, 0x800425BCu,
                           0x8002248Cu, 0x800376DCu, 0x80045B08u, 0x80014C60u, 0x800580ECu, 0x800511F0u,
                           0x800320F8u, 0x80052C88u, 0x8005805Cu, 0x80036878u, 0x80051428u, 0x80053214u,
                           0x80017B6Cu, 0x80017BFCu, 0x80048AD0u, 0x800523E4u, kRoomScript, kFormat, kText,
                           kCloseScreen, kRoomEntry, kSaveEntities, kTrigA, kDrawActor};

struct Loop : gametest::GuestBytes<Loop> {
    GuestHarness h;
    u32 passes = 0;                 // player updates so far
    std::function<void(u32)> on_pass;  // called from the player update with the pass number
    struct Seen {
        u32 mask, mode;
    };
    std::vector<Seen> seen;  // at every sleep

    Loop() {
        h.load_text(kLo, std::vector<u8>(kHi - kLo, 0));
        for (u32 a : kQuietStubs) h.stub(a);
        h.set_dispatch_budget(2000000);
        h.stub(kSleep, [this](CPUState&) {
            seen.push_back({get16(kMask), get8(kMode)});
            const i16 level = static_cast<i16>(get16(kFadeLevel));
            if (level >= 0) put16(kFadeLevel, static_cast<u16>(level + static_cast<i16>(get16(kFadeStep))));
        });
        h.stub(kFadeStart, [this](CPUState&) {
            const i16 level = static_cast<i16>(get16(kFadeLevel)), step = static_cast<i16>(get16(kFadeStep));
            if (level <= 0 && step != 0) put16(kFadeLevel, step < 0 ? 0x7FFF : 0);
        });
        h.stub(kFade, [this](CPUState& c) {
            if (static_cast<i16>(get16(kFadeLevel)) <= 0) put16(kFadeStep, c.gpr[A1]);
        });
        h.stub(kFlagTest, [](CPUState& c) { c.gpr[V0] = 0; });
        h.stub(kPlayerUpdate, [this](CPUState&) {
            ++passes;
            if (on_pass) on_pass(passes);
        });
        h.write_word(0x800B7590u + 14u, 1);  // replay frame counter 1
        h.write_word(0x800B7590u + 16u, 5000);  // and a long recording
    }
    RunReport run() {
        RunReport r = h.call(kLoop);
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
};

u32 count(const RunReport& r, u32 target) {
    u32 n = 0;
    for (const GuestCall& c : r.calls) n += c.target == target;
    return n;
}

TEST(GamePageLoop, FadeInModesAndRunEndByHitValue) {
    for (bool replay : {false, true}) {
        Loop l;
        l.h.write_word(kFlags1, replay ? 0x10000000u : 0);
        u32 hit_pass = 0;
        l.on_pass = [&](u32 n) {
            // Once the fade-in has ended, the hit value falls below zero.
            if (!hit_pass && l.get8(kMode) == 0 && n > 2) {
                l.put16(kPlayer + 136u, 0xFFFF);
                hit_pass = n;
            }
        };
        const RunReport r = l.run();
        EXPECT_EQ(l.h.cpu().gpr[V0], 1u);
        // Fade-in: 0xFD3F in mode 2, 0 in mode 3, then the saved 0xFFFF in mode 0.
        ASSERT_GE(l.seen.size(), 4u);
        EXPECT_EQ(l.seen[1].mask, 0xFD3Fu);
        EXPECT_EQ(l.seen[1].mode, 2u);
        EXPECT_EQ(l.seen[2].mask, 0u);
        EXPECT_EQ(l.seen[2].mode, 3u);
        bool reached = false;
        for (const auto& s : l.seen) reached |= (s.mode == 0 && (s.mask & 0xFEFFu) == 0xFEFFu);
        EXPECT_TRUE(reached);
        // The loop returns 128 passes after the hit pass (16 in replay).
        EXPECT_EQ(l.passes - hit_pass, replay ? 16u : 128u);
        EXPECT_EQ(count(r, kCloseScreen), replay ? 0u : 1u);
        EXPECT_EQ(l.get8(0x800C8454u), 1u);
    }
}

TEST(GamePageLoop, DoorChangesTheRoom) {
    Loop l;
    // The exit record: stage 1 room 5 (code 0x45), target (1000, -8, 2000).
    const u32 exit = 0x80110000u;
    l.put8(exit + 9u, 4);
    l.put8(exit + 11u, 0x05);
    l.put8(exit + 13u, 0x45);
    l.put16(exit + 14u, 1000);
    l.put16(exit + 16u, 0xFFF8);
    l.put16(exit + 18u, 2000);
    l.put16(exit + 20u, 1024);
    l.put8(0x800C8661u, 3);
    u32 door_pass = 0, change_pass = 0;
    l.h.stub(kTrigA, [&](CPUState&) {
        if (!door_pass && l.get8(kMode) == 0 && l.passes > 2) {
            // The door trigger handler.
            l.h.write_word(kExitPointer, exit);
            l.h.write_word(kFlags0, l.word(kFlags0) | 0x02000000u);
            l.put8(kMode, 1);
            l.put16(kMask, 0);
            door_pass = l.passes + 1;
        }
    });
    l.h.stub(0x80053214u, [&](CPUState&) { change_pass = l.passes; });
    l.on_pass = [&](u32 n) {
        if (change_pass && n == change_pass + 20) l.put16(kPlayer + 136u, 0xFFFF);
    };
    const RunReport r = l.run();
    std::vector<std::vector<u32>> fades;
    for (const GuestCall& c : r.calls)
        if (c.target == kFade) fades.push_back({c.args[0], c.args[1]});
    ASSERT_FALSE(fades.empty());
    EXPECT_EQ(fades[0], (std::vector<u32>{2, 0x600}));
    EXPECT_EQ(l.get8(0x800C8660u), 1u);
    EXPECT_EQ(l.get8(0x800C8661u), 5u);
    EXPECT_EQ(l.get8(0x800C8663u), 3u);
    EXPECT_EQ(l.word(kPlayer + 56u), 0xFFFFFFF8u);
    EXPECT_EQ(l.word(kPlayer + 52u), 1000u);
    EXPECT_EQ(count(r, kSaveEntities), 1u);
    EXPECT_EQ(count(r, kRoomEntry), 0u);
    // After the room change the fade-in runs again and the mask comes back.
    EXPECT_EQ(l.get16(kMask) & 0xFEFFu, 0xFEFFu);
    EXPECT_EQ(l.word(kFlags0) & 0x02000000u, 0u);
}

TEST(GamePageLoop, CountdownRunsOutAndEndsThatPass) {
    Loop l;
    l.h.write_word(kFlags1, 0x08000000u);
    l.put16(kCountdown, 179);
    std::vector<std::vector<u32>> shown;
    l.h.stub(kFormat, [&](CPUState& c) {
        u8 b[8];
        l.h.read_ram(c.gpr[SP] + 16u, b, 8);
        shown.push_back({c.gpr[A2], c.gpr[A3], b[0] | static_cast<u32>(b[1]) << 8, b[4] | static_cast<u32>(b[5]) << 8});
    });
    const RunReport r = l.run();
    EXPECT_EQ(l.h.cpu().gpr[V0], 1u);
    ASSERT_EQ(shown.size(), 25u);
    EXPECT_EQ(shown[0], (std::vector<u32>{0, 0, 9, 1}));
    EXPECT_EQ(shown[24], (std::vector<u32>{0, 0, 1, 5}));
    EXPECT_EQ(count(r, kText), 25u);
    // The last pass ran no room script and no player update.
    EXPECT_EQ(count(r, kRoomScript), 25u);
    EXPECT_EQ(l.passes, 25u);
    EXPECT_EQ(l.get8(0x800CF63Bu), 2u);
    EXPECT_EQ(l.word(kFlags1) & 0x08000000u, 0u);
    EXPECT_EQ(l.get16(kFadeLevel), 0xFFFFu);
    EXPECT_EQ(count(r, 0x80045B08u), 1u);  // the movie path of the run-ending step
}

TEST(GamePageLoop, EntityWalkStopsAtTheCount) {
    Loop l;
    l.put8(0x800C3022u, 2);
    l.put8(kEntities, 1);
    l.put8(kEntities + 3u * 396u, 1);
    std::vector<u32> drawn;
    l.h.stub(kDrawActor, [&](CPUState& c) { drawn.push_back(c.gpr[A0]); });
    l.on_pass = [&](u32 n) {
        if (n == 1) l.put16(kPlayer + 136u, 0xFFFF);
    };
    l.run();
    ASSERT_GE(drawn.size(), 3u);
    EXPECT_THAT(std::vector<u32>(drawn.begin(), drawn.begin() + 3), ElementsAre(kEntities, kEntities + 3u * 396u, kPlayer));
}

TEST(GamePageLoop, SubScreenRequests) {
    constexpr u32 kPad = 0x8003A08Cu, kMenu = 0x800537B8u, kNone = 0;
    struct Case {
        u32 port, flags0, held, pressed, hit_flag;
        u32 entry;
    } cases[] = {
        {0xFF, 0, 0, 0, 0, kPad},                 // no controller on port 1
        {0xFF, 0x0100u, 0, 0, 0, kMenu},          // ... but a request bit of game code
        {0x00, 0, 0x0900, 0, 0, kPad},            // START and SELECT held
        {0x00, 0x0200u, 0x0900, 0, 0, kMenu},     // ... with a request bit set
        {0x00, 0, 0, 0x0800, 0, kMenu},           // START pressed
        {0x00, 0, 0, 0x0800, 1, kNone},           // the player's hit flag blocks it
        {0x00, 0x8000u, 0, 0x0800, 0, kNone},     // a sub-screen already runs
    };
    for (const Case& k : cases) {
        Loop l;
        l.put8(0x800B8F10u, k.port);
        l.h.write_word(kFlags0, k.flags0);
        l.put16(0x800CF84Cu, k.held);
        l.put16(0x800CF850u, k.pressed);
        l.put8(kPlayer + 138u, k.hit_flag);
        u32 started = kNone;
        l.h.stub(0x80036878u, [&](CPUState& c) {
            if (started == kNone) started = c.gpr[A1];
            EXPECT_EQ(c.gpr[A0], 1u);
        });
        l.on_pass = [&](u32 n) {
            if (n == 30) l.put16(kPlayer + 136u, 0xFFFF);
        };
        l.run();
        EXPECT_EQ(started, k.entry) << std::hex << k.port << " " << k.flags0 << " " << k.held << " " << k.pressed;
        if (k.entry == kPad) { EXPECT_EQ(l.word(kFlags0) & 0x00400000u, 0u); }
    }
}

TEST(GamePageLoop, EveryRowResumesItsBlock) {
    Loop l;
    l.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    l.h.cpu().gpr[31] = GuestHarness::kSentinel;
    const auto missed = harness::rows_not_resumed(l.h, k_psx_game_tables, [](u32 a) {
        return (a >= kLo && a < 0x8002A3D8u) || (a >= kLeave && a < 0x8002A83Cu);
    });
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}

}  // namespace
