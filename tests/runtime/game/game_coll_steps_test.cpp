// The screen module's step list (runner, allocator and step routines) and
// its seven-panel window sequence through the dispatcher, with the
// handlers' tables pointing at compiled routines or stubs, and the sorters,
// sound, music, message and view routines stubbed.
#include <gmock/gmock.h>

#include <string>

#include "game_coll_screen_fixture.h"

namespace gcolltest {
namespace {

using testing::ElementsAre;

constexpr u32 kSteps = 0x800AEF40u, kCurrentStep = 0x800AF0F0u, kPhase = 0x800B8B68u;
constexpr u32 kHandlers = 0x800924C8u;
constexpr u32 kFnRunner = 0x8004E470u, kFnAlloc = 0x8004F124u;
constexpr u32 kFlagWord0 = 0x800C3000u;
constexpr u32 kStubHandler = 0x80160000u;

constexpr u32 S(u32 i, u32 f) { return kSteps + 48u * i + f; }

struct Steps : Screen {
    std::vector<u32> handled;  // CurrentStepPointer at each handler call
    Steps() {
        for (u32 k = 0; k < 4u; ++k) h.write_word(kHandlers + 4u * k, kStubHandler);
        h.stub(kStubHandler, [this](CPUState&) { handled.push_back(h.read_word(kCurrentStep)); });
        h.stub(0x80014C60u);
    }
};

TEST(GameCollSteps, FirstCallStartsTheList) {
    Steps t;
    put_byte(t.h, S(3, 0), 1);
    put_half(t.h, S(3, 30), 77);
    put_byte(t.h, S(0, 1), 3);
    RunReport rep;
    t.call(kFnRunner, {}, &rep);
    EXPECT_EQ(byte_at(t.h, S(0, 0)), 1u);
    EXPECT_EQ(byte_at(t.h, S(0, 1)), 0u);
    EXPECT_EQ(t.h.read_word(S(0, 8)), 0u);
    EXPECT_EQ(t.h.read_word(S(0, 12)), 0xFFD50000u);
    EXPECT_EQ(byte_at(t.h, S(3, 0)), 0u);
    EXPECT_EQ(half(t.h, S(3, 30)), 77u);
    EXPECT_EQ(byte_at(t.h, kPhase), 1u);
    EXPECT_EQ(t.h.read_word(kFlagWord0), 0x20000u);
    const auto cd = calls_to(rep, 0x80014C60u);
    ASSERT_EQ(cd.size(), 1u);
    EXPECT_EQ(cd[0].args[0], 1u);
    EXPECT_EQ(cd[0].args[1], 183u);
    EXPECT_THAT(t.handled, ElementsAre(S(0, 0)));
    EXPECT_EQ(t.sprites.size(), 1u);
    EXPECT_EQ(t.h.read_word(kCurrentStep), kCurrentStep);
}

TEST(GameCollSteps, DrawPassGeometry) {
    Steps t;
    put_byte(t.h, kPhase, 1);
    put_byte(t.h, S(2, 0), 1);
    t.h.write_word(S(2, 8), 0xFFFEE000u);  // -1.125
    t.h.write_word(S(2, 12), 0x003BE666u);  // 59.9
    put_byte(t.h, S(2, 28), 24);
    put_byte(t.h, S(2, 29), 40);
    put_half(t.h, S(2, 30), 32);
    put_half(t.h, S(2, 32), 48);
    put_half(t.h, S(2, 34), 5);
    put_half(t.h, S(2, 36), 16);
    put_half(t.h, S(2, 38), 40);
    put_half(t.h, S(2, 40), 4096);
    put_half(t.h, S(2, 42), 2048);
    t.h.write_word(S(2, 44), 345);
    RunReport rep;
    t.call(kFnRunner, {}, &rep);
    EXPECT_TRUE(calls_to(rep, 0x80014C60u).empty());
    EXPECT_THAT(t.handled, ElementsAre(S(2, 0)));
    ASSERT_EQ(t.sprites.size(), 1u);
    const Sprite& s = t.sprites[0];
    EXPECT_EQ(s.fn, kFnSortRotated);
    EXPECT_EQ(s.ot, kLayer1 + 20u);
    EXPECT_EQ(s.depth, 5u);
    EXPECT_EQ(s.attr, 0x01000040u);
    EXPECT_EQ(s.x, -2);
    EXPECT_EQ(s.y, 59);
    EXPECT_EQ(s.w, 32);
    EXPECT_EQ(s.h, 48);
    EXPECT_EQ(s.page, 11);
    EXPECT_EQ(s.u, 24);
    EXPECT_EQ(s.v, 40);
    EXPECT_EQ(s.clut_y, 493);
    EXPECT_EQ(s.px, 16);
    EXPECT_EQ(s.py, 40);
    EXPECT_EQ(s.sx, 4096);
    EXPECT_EQ(s.sy, 2048);
    EXPECT_EQ(s.rot, 1413120);
    // Nothing active: nothing drawn, the attribute still written.
    put_byte(t.h, S(2, 0), 0);
    t.h.write_word(kSprite, 0);
    t.sprites.clear();
    t.call(kFnRunner);
    EXPECT_TRUE(t.sprites.empty());
    EXPECT_EQ(t.h.read_word(kSprite), 0x01000040u);
}

TEST(GameCollSteps, Allocator) {
    Steps t;
    put_byte(t.h, S(0, 0), 1);
    put_byte(t.h, S(1, 0), 1);
    put_byte(t.h, S(2, 2), 7);
    EXPECT_EQ(t.call(kFnAlloc), 0x800AEFA0u);
    EXPECT_EQ(byte_at(t.h, S(2, 0)), 1u);
    EXPECT_EQ(byte_at(t.h, S(2, 2)), 0u);
    for (u32 i = 0; i < 9u; ++i) put_byte(t.h, S(i, 0), 1);
    RunReport rep;
    EXPECT_EQ(t.call(kFnAlloc, {}, &rep), 0u);
    EXPECT_TRUE(rep.ram_diff.empty());
}

// --------------------------------------------------------------------------
// Step routines, run on slot 0 as the current step.
// --------------------------------------------------------------------------

struct Routine : Steps {
    Routine() { h.write_word(kCurrentStep, S(0, 0)); }
    u32 run(u32 fn) {
        h.write_word(kCurrentStep, S(0, 0));
        return call(fn);
    }
    i32 angle() { return static_cast<i32>(h.read_word(S(0, 44))); }
};

TEST(GameCollStepRoutines, HandlerTurns) {
    for (const auto& [from, to] : {std::pair{345, 0}, std::pair{0, 15}, std::pair{350, 365}}) {
        Routine t;
        t.h.write_word(0x800924D8u + 4u * 3u, kStubHandler);
        put_byte(t.h, S(0, 2), 3);
        t.h.write_word(S(0, 44), static_cast<u32>(from));
        t.run(0x8004E718u);
        EXPECT_THAT(t.handled, ElementsAre(S(0, 0)));
        EXPECT_EQ(t.angle(), to) << from;
    }
}

TEST(GameCollStepRoutines, CountedTurnsSpawn) {
    {
        Routine t;  // counter 0 wraps
        put_half(t.h, S(0, 20), 0);
        t.run(0x8004E800u);
        EXPECT_EQ(half(t.h, S(0, 20)), 65535u);
        t.run(0x8004E984u);
        EXPECT_EQ(half(t.h, S(0, 20)), 65534u);
    }
    {
        Routine t;  // counter 1 at angle 0: a handler-1 copy, then a handler-3 step
        put_byte(t.h, S(0, 0), 1);
        put_half(t.h, S(0, 20), 1);
        t.h.write_word(S(0, 8), 0x00050000u);
        t.h.write_word(S(0, 12), 0xFFF00000u);
        t.run(0x8004E800u);
        EXPECT_EQ(byte_at(t.h, S(0, 2)), 1u);
        EXPECT_EQ(half(t.h, S(0, 20)), 3u);
        EXPECT_EQ(byte_at(t.h, S(1, 0)), 1u);
        EXPECT_EQ(byte_at(t.h, S(1, 1)), 1u);
        EXPECT_EQ(t.h.read_word(S(1, 8)), 0x00050000u);
        EXPECT_EQ(t.h.read_word(S(1, 12)), 0xFFF00000u);
        EXPECT_EQ(t.h.read_word(S(1, 24)), S(0, 0));
        EXPECT_EQ(byte_at(t.h, S(2, 1)), 3u);
        EXPECT_EQ(t.h.read_word(S(2, 24)), S(0, 0));
        EXPECT_EQ(t.h.read_word(S(2, 8)), 0u);
    }
    {
        Routine t;  // quarter turn, last count: handler 2, status 0
        put_byte(t.h, S(0, 0), 1);
        t.h.write_word(S(0, 44), 90);
        put_half(t.h, S(0, 20), 1);
        put_half(t.h, S(0, 22), 5);
        t.run(0x8004E890u);
        EXPECT_EQ(byte_at(t.h, S(0, 2)), 1u);
        EXPECT_EQ(half(t.h, S(0, 20)), 3u);
        EXPECT_EQ(half(t.h, S(0, 22)), 0u);
        EXPECT_EQ(byte_at(t.h, S(1, 1)), 2u);
        EXPECT_EQ(t.h.read_word(S(1, 44)), 90u);
        t.h.write_word(S(0, 44), 45);
        RunReport rep;
        t.h.write_word(kCurrentStep, S(0, 0));
        t.call(0x8004E890u, {}, &rep);
        EXPECT_EQ(half(t.h, S(0, 20)), 3u);
    }
    {
        Routine t;  // nine active: the copy is written through address 0
        for (u32 i = 0; i < 9u; ++i) put_byte(t.h, S(i, 0), 1);
        put_half(t.h, S(0, 20), 2);
        t.h.write_word(S(0, 8), 0x00070000u);
        t.run(0x8004E890u);
        EXPECT_EQ(byte_at(t.h, 0x80000001u), 1u);
        EXPECT_EQ(t.h.read_word(0x80000008u), 0x00070000u);
        EXPECT_EQ(t.h.read_word(0x80000018u), S(0, 0));
    }
}

TEST(GameCollStepRoutines, SlideEndGrowHoldSink) {
    {
        Routine t;
        put_half(t.h, S(0, 40), 4096);
        put_half(t.h, S(0, 42), 4096);
        for (int i = 0; i < 14; ++i) t.run(0x8004E9E4u);
        EXPECT_EQ(t.h.read_word(S(0, 8)), 0xFFD60000u);
        EXPECT_EQ(half(t.h, S(0, 40)), 1184u);
        EXPECT_EQ(byte_at(t.h, S(0, 2)), 0u);
        t.run(0x8004E9E4u);
        EXPECT_EQ(byte_at(t.h, S(0, 2)), 1u);
        EXPECT_EQ(half(t.h, S(0, 42)), 1184u);
    }
    {
        std::vector<int> ended;
        for (int a = 0; a < 360; a += 15) {
            Routine t;
            put_byte(t.h, S(0, 0), 1);
            put_byte(t.h, S(0, 2), 4);
            t.h.write_word(S(0, 44), static_cast<u32>(a));
            t.run(0x8004EA4Cu);
            if (byte_at(t.h, S(0, 0)) == 0) {
                ended.push_back(a);
                EXPECT_EQ(half(t.h, S(0, 22)), 2u);
                EXPECT_EQ(byte_at(t.h, S(0, 2)), 0u);
            }
        }
        EXPECT_THAT(ended, ElementsAre(75, 165, 255, 345));
    }
    {
        Routine t;
        t.h.write_word(S(0, 8), 0x003B0000u);
        for (int i = 0; i < 79; ++i) t.run(0x8004EF18u);
        EXPECT_EQ(byte_at(t.h, S(0, 2)), 0u);
        t.run(0x8004EF18u);
        EXPECT_EQ(byte_at(t.h, S(0, 2)), 1u);
        EXPECT_EQ(half(t.h, S(0, 30)), 90u);
        EXPECT_EQ(t.h.read_word(S(0, 8)), 0xFFE20000u);
    }
    for (bool cd : {false, true}) {
        Routine t;
        put_half(t.h, S(0, 20), 75);
        t.h.write_word(kFlagWord0, cd ? 0x20000u : 0u);
        t.h.write_word(S(0, 12), 0xFFD50000u);
        for (int i = 0; i < 74; ++i) t.run(0x8004EFDCu);
        EXPECT_EQ(byte_at(t.h, S(0, 2)), 0u);
        t.run(0x8004EFDCu);
        EXPECT_EQ(half(t.h, S(0, 20)), 0u);
        EXPECT_EQ(byte_at(t.h, S(0, 2)), cd ? 0u : 1u);
        if (!cd) {
            EXPECT_EQ(t.h.read_word(S(0, 8)), 0x00020000u);
            EXPECT_EQ(t.h.read_word(S(0, 12)), 0xFFE10000u);
            EXPECT_EQ(half(t.h, S(0, 30)), 112u);
            EXPECT_EQ(half(t.h, S(0, 36)), 56u);
        }
    }
    {
        Routine t;
        put_byte(t.h, S(0, 0), 1);
        put_byte(t.h, S(0, 2), 6);
        put_half(t.h, S(0, 40), 4096);
        put_half(t.h, S(0, 42), 4096);
        t.h.write_word(S(0, 12), 0xFFD50000u);
        for (int i = 0; i < 24; ++i) t.run(0x8004F094u);
        EXPECT_EQ(byte_at(t.h, kPhase), 0u);
        t.run(0x8004F094u);
        EXPECT_EQ(t.h.read_word(S(0, 12)), 0xFFEE0000u);
        EXPECT_EQ(byte_at(t.h, S(0, 0)), 0u);
        EXPECT_EQ(byte_at(t.h, S(0, 2)), 6u);
        EXPECT_EQ(byte_at(t.h, kPhase), 2u);
        EXPECT_EQ(half(t.h, S(0, 40)), 2846u);
        put_half(t.h, S(0, 40), 2746);
        t.run(0x8004F094u);
        EXPECT_EQ(half(t.h, S(0, 40)), 2696u);
        t.run(0x8004F094u);
        EXPECT_EQ(half(t.h, S(0, 40)), 2730u);
        EXPECT_EQ(half(t.h, S(0, 42)), 2730u);
    }
}

TEST(GameCollStepRoutines, Watchers) {
    struct Row {
        u32 fn;
        u32 parent_status;
        u32 sub_after, active_after, status_after;
    };
    const Row rows[] = {
        {0x8004EC00u, 1, 1, 1, 1}, {0x8004EC00u, 2, 0, 1, 9},
        {0x8004EDF8u, 1, 1, 1, 9}, {0x8004ECA8u, 2, 0, 0, 2},
        {0x8004ECA8u, 1, 0, 1, 9}, {0x8004EF74u, 2, 1, 1, 9},
    };
    for (const Row& r : rows) {
        Routine t;
        put_byte(t.h, S(0, 0), 1);
        put_half(t.h, S(0, 22), 9);
        t.h.write_word(S(0, 24), S(5, 0));
        put_half(t.h, S(5, 22), r.parent_status);
        t.h.write_word(S(0, 44), 345);
        t.run(r.fn);
        EXPECT_EQ(byte_at(t.h, S(0, 2)), r.sub_after) << std::hex << r.fn;
        EXPECT_EQ(byte_at(t.h, S(0, 0)), r.active_after) << std::hex << r.fn;
        EXPECT_EQ(half(t.h, S(0, 22)), r.status_after) << std::hex << r.fn;
        EXPECT_EQ(t.angle(), r.fn == 0x8004EF74u ? 345 : 0) << std::hex << r.fn;
    }
    Routine t;  // fall behind: the parent at this angle + 45
    t.h.write_word(S(0, 24), S(5, 0));
    t.h.write_word(S(0, 44), 300);
    t.h.write_word(S(5, 44), 345);
    t.run(0x8004EDBCu);
    EXPECT_EQ(byte_at(t.h, S(0, 2)), 1u);
    EXPECT_EQ(t.angle(), 300);
}

// --------------------------------------------------------------------------
// The seven-panel window sequence.
// --------------------------------------------------------------------------

constexpr u32 kFnEntry = 0x8004F170u;
constexpr u32 kStatus = 0x800CAB00u, kView = 0x800C8662u, kFrameStep = 0x800C301Cu;
constexpr u32 kMsgActive = 0x800C8665u;

struct Sequence : Screen {
    std::vector<std::string> log;
    Sequence() {
        h.write_word(0x8009252Cu, 0x8004F1C0u);
        h.write_word(0x80092530u, 0x8004F290u);
        h.write_word(0x80092534u, 0x8004F748u);
        for (u32 k = 0; k < 4u; ++k) {
            put_half(h, 0x80092538u + 8u * k + 0u, 10u * k);
            put_half(h, 0x80092538u + 8u * k + 2u, 1u);
            put_half(h, 0x80092538u + 8u * k + 4u, 2u);
            put_half(h, 0x80092538u + 8u * k + 6u, 3u);
        }
        put_half(h, kStatus, 0x80);
        put_byte(h, kView, 7);
        put_byte(h, kFrameStep, 2);
        h.write_word(kFlagWord0, 0x00010001u);
        // The call's name with its first `args` arguments.
        auto note = [this](const char* what, int args) {
            return [this, what, args](CPUState& c) {
                std::string s = std::string(what) + "(";
                for (int i = 0; i < args; ++i)
                    s += (i ? "," : "") + std::to_string(static_cast<i32>(c.gpr[4 + i]));
                log.push_back(s + ")");
            };
        };
        h.stub(0x80017F8Cu, [this](CPUState&) { log.push_back("zone@" + std::to_string(byte_at(h, kView))); });
        h.stub(0x80052198u, note("stop", 1));
        h.stub(0x80052164u, note("play", 1));
        h.stub(0x800521D4u, note("volume", 3));
        h.stub(0x800523E4u, note("sound", 3));
        h.stub(0x80048F28u, note("clear", 2));
        h.stub(0x80035428u, [this](CPUState& c) {
            log.push_back("message(" + std::to_string(c.gpr[4]) + ")");
            put_byte(h, kMsgActive, 0x80);
        });
    }
    i32 slide() { return static_cast<i32>(h.read_word(kContext + 4u)); }
    void frame() {
        sprites.clear();
        boxes.clear();
        call(kFnEntry);
    }
};

TEST(GameCollWindowSequence, GatedByStatusBit) {
    Sequence t;
    put_half(t.h, kStatus, 0);
    RunReport rep;
    t.call(kFnEntry, {}, &rep);
    EXPECT_TRUE(rep.calls.empty());
    EXPECT_EQ(byte_at(t.h, kContext), 0u);
}

TEST(GameCollWindowSequence, SevenPanels) {
    Sequence t;
    t.frame();  // set-up
    EXPECT_EQ(byte_at(t.h, kContext), 1u);
    EXPECT_EQ(byte_at(t.h, kView), 4u);
    EXPECT_EQ(byte_at(t.h, 0x800C8664u), 7u);
    EXPECT_EQ(byte_at(t.h, kFrameStep), 0u);
    EXPECT_EQ(half(t.h, kStatus), 0x80u);
    EXPECT_THAT(t.log, ElementsAre("zone@4", "stop(0)", "play(1)", "volume(2,20,20)", "play(2)"));
    EXPECT_TRUE(t.boxes.empty());
    t.log.clear();
    // Panel 1: fifteen waiting frames of dim boxes only, in table order
    // from the last record down.
    for (int i = 0; i < 15; ++i) t.frame();
    ASSERT_EQ(t.boxes.size(), 4u);
    EXPECT_EQ(t.boxes[0].x, 30);
    EXPECT_EQ(t.boxes[3].x, 0);
    EXPECT_EQ(t.boxes[0].attr, 0x60000000u);
    EXPECT_EQ(t.boxes[0].r, 24);
    EXPECT_EQ(t.boxes[0].depth, 4u);
    std::vector<i32> in;
    for (int i = 0; i < 11; ++i) {
        t.frame();
        in.push_back(t.slide());
    }
    EXPECT_THAT(in, ElementsAre(84, 66, 48, 30, 12, -6, -24, -42, -60, -78, -96));
    EXPECT_THAT(t.log, ElementsAre("sound(2,27,0)", "message(0)"));
    // The full window at -96 with picture 0.
    ASSERT_EQ(t.boxes.size(), 5u);
    EXPECT_EQ(t.boxes[4].x, -96);
    EXPECT_EQ(t.boxes[4].w, 191);
    EXPECT_EQ(t.boxes[4].y, -66);
    EXPECT_EQ(t.boxes[4].h, 127);
    EXPECT_EQ(t.boxes[4].r, 128);
    ASSERT_EQ(t.sprites.size(), 1u);
    EXPECT_EQ(t.sprites[0].page, 9);
    EXPECT_EQ(t.sprites[0].u, 0);
    EXPECT_EQ(t.sprites[0].clut_y, 493);
    t.frame();
    t.frame();
    EXPECT_EQ(t.slide(), -96);
    EXPECT_EQ(t.log.size(), 2u);
    put_byte(t.h, kMsgActive, 0);
    t.frame();
    EXPECT_EQ(t.log.back(), "sound(2,26,0)");
    EXPECT_EQ(t.slide(), -96);
    for (int i = 0; i < 11; ++i) t.frame();
    EXPECT_EQ(t.slide(), -294);
    ASSERT_EQ(t.boxes.size(), 5u);
    EXPECT_EQ(t.boxes[4].x, -103);
    EXPECT_EQ(t.boxes[4].w, 0);
    ASSERT_EQ(t.sprites.size(), 1u);
    EXPECT_EQ(t.sprites[0].w, 0);
    EXPECT_EQ(t.sprites[0].u, 191);
    t.frame();
    EXPECT_EQ(t.boxes.size(), 4u);
    EXPECT_EQ(byte_at(t.h, kContext + 16u), 1u);
    EXPECT_EQ(byte_at(t.h, kContext + 18u), 1u);
    // Panels 2 to 7, each answered at once; panel 6 has no picture.
    for (u32 panel = 2; panel <= 7; ++panel) {
        t.log.clear();
        for (int i = 0; i < 26; ++i) t.frame();
        EXPECT_EQ(t.slide(), -96) << panel;
        EXPECT_EQ(t.log, (std::vector<std::string>{"sound(2,27,0)", "message(" + std::to_string(panel - 1) + ")"}));
        ASSERT_EQ(t.boxes.size(), 5u) << panel;
        if (panel == 6) {
            EXPECT_TRUE(t.sprites.empty());
            EXPECT_EQ(t.boxes[4].r, 64);
        } else {
            ASSERT_EQ(t.sprites.size(), 1u) << panel;
            const u32 c = panel == 7 ? 5u : panel - 1u;
            const u32 k = 192u * (c >> 1);
            EXPECT_EQ(t.sprites[0].page, 9u + (k >> 7)) << panel;
            EXPECT_EQ(t.sprites[0].u, k & 127u) << panel;
            EXPECT_EQ(t.sprites[0].v, 128u * (c & 1u)) << panel;
            EXPECT_EQ(t.sprites[0].clut_y, static_cast<i16>(493 + c)) << panel;
        }
        put_byte(t.h, kMsgActive, 0);
        for (int i = 0; i < 13; ++i) t.frame();
    }
    EXPECT_EQ(byte_at(t.h, kContext), 2u);
    t.log.clear();
    t.frame();  // tear-down
    EXPECT_TRUE(t.boxes.empty());
    EXPECT_THAT(t.log, ElementsAre("zone@7", "clear(-2146662656,32)", "stop(1)", "stop(2)", "play(0)"));
    EXPECT_EQ(byte_at(t.h, kView), 7u);
    EXPECT_EQ(byte_at(t.h, kFrameStep), 2u);
    EXPECT_EQ(half(t.h, kStatus), 0x180u);
    EXPECT_EQ(t.h.read_word(kFlagWord0), 0x00000001u);
}

}  // namespace
}  // namespace gcolltest
