// The message box through the dispatcher with the page drawing compiled and
// the sprite sorter, name texts, label text and choice routines stubbed:
// the reveal timing by frame step and fast-forward, codes that take no
// time, sections shown at once, page breaks, the end of a message, the
// choice prompt and its confirmed action, and the resume rows.
#include <gmock/gmock.h>

#include <array>

#include "game_task_fixture.h"
#include "game_task_rows.h"

namespace gtasktest {
namespace {

constexpr u32 kBox = 0x800355ECu;
constexpr u32 kText = 0x80100000u, kName = 0x80101000u;
constexpr u32 kFlags = 0x800C8665u, kState = 0x800CF856u, kFast = 0x800CF857u, kMask = 0x800CF858u;
constexpr u32 kPageStart = 0x800CF85Cu, kReadPtr = 0x800CF860u, kDelay = 0x800CF869u;
constexpr u32 kCountdown = 0x800CF86Au, kPageColour = 0x800CF86Bu, kColour = 0x800CF86Cu;
constexpr u32 kControl = 0x800CAB00u, kControlSaved = 0x800CAB02u, kFrameStep = 0x800C301Cu;
constexpr u32 kHeld = 0x800C8680u, kPressed = 0x800C8682u, kPrevHeld = 0x800CF854u, kRawPressed = 0x800CF850u;
constexpr u32 kFnSort = 0x80066E90u, kFnName = 0x80034CE4u, kFnFormat = 0x80060668u, kFnText = 0x8003523Cu;
constexpr u32 kFnStart = 0x80035428u, kRoutineA = 0x80120000u, kRoutineB = 0x80120100u;
constexpr u32 kHandlers[7] = {0x80035660u, 0x800356C4u, 0x80035A84u, 0x80035BF8u,
                              0x80035C70u, 0x80035E60u, 0x80035E80u};

u32 byte_at(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}

// One sorter call: the sprite's x, y and u as sorted.
struct Sorted {
    u32 x, y, u;
    bool operator==(const Sorted&) const = default;
};

struct Box : Unit {
    std::vector<Sorted> sorted;
    std::vector<GuestCall> calls;
    Box(u32 frame_step, u32 fast = 0) {
        for (u32 i = 0; i < 7; ++i) h.write_word(0x800103D8u + 4u * i, kHandlers[i]);
        h.write_word(0x8008F6ACu, kRoutineA);
        h.write_word(0x8008F6B0u, kRoutineB);
        put_byte(h, kFlags, 0x80);
        put_byte(h, kState, 0);
        put_byte(h, kFast, fast);
        put_byte(h, kFrameStep, frame_step);
        put_half(h, kMask, 0x0030);
        put_half(h, kControl, 0x0000);
        put_half(h, kControlSaved, 0x00FF);
        put_half(h, 0x800CF85Au, 186);
        put_half(h, 0x800B748Cu, 0xFFFCu);  // x offset -4
        put_half(h, 0x800B748Eu, 8);
        h.write_word(kPageStart, kText);
        h.stub(kFnSort, [this](CPUState&) {
            u8 s[16];
            h.read_ram(0x1F800380u, s, sizeof s);
            sorted.push_back({static_cast<u32>(s[4] | (s[5] << 8)), static_cast<u32>(s[6] | (s[7] << 8)), s[14]});
        });
        h.stub(kFnName, [](CPUState& c) { c.gpr[V0] = kName; });
        for (u32 fn : {kFnFormat, kFnText, kFnStart, kRoutineA, kRoutineB}) h.stub(fn);
    }
    void text(std::vector<u8> bytes) { h.write_ram(kText, bytes.data(), static_cast<u32>(bytes.size())); }
    // One frame: the pressed words, the box call; the calls it made kept.
    void frame(u32 pressed = 0, u32 raw = 0) {
        put_half(h, kPressed, pressed);
        put_half(h, kRawPressed, raw);
        sorted.clear();
        RunReport r;
        call(kBox, {}, &r);
        calls = r.calls;
    }
    u32 offset() { return h.read_word(kReadPtr) - kText; }
    bool drew_page() {
        for (const GuestCall& c : calls)
            if (c.target == 0x80035FECu) return true;
        return sorted.size() > 0;
    }
};

TEST(GameTaskBox, RevealTimingByFrameStepAndFastForward) {
    struct Case {
        u32 frame_step, fast, held;
        std::vector<u32> offsets;  // the reading pointer after each call
    };
    const Case cases[] = {
        {1, 0, 0, {1, 1, 2, 2, 3, 3}},                // delay 2: the first character at once
        {0, 0, 0, {0, 1, 1, 1, 1, 2, 2, 2, 2, 3}},    // delay 4, the first one call later
        {0, 1, 0x4000, {1, 1, 2, 2, 3}},              // fast-forward halves the wait
        {0, 0, 0x4000, {0, 1, 1, 1, 1, 2}},           // the button alone does nothing
        {1, 1, 0x4000, {1, 2, 3}},                    // delay 2 with fast-forward: every call
    };
    for (const Case& c : cases) {
        Box b(c.frame_step, c.fast);
        put_half(b.h, kHeld, c.held);
        b.text({0x0C, 0x00, 0xFF, 0x0D, 0x01, 0x00});  // glyph, blank and half blank each one step
        std::vector<u32> got;
        for (size_t i = 0; i < c.offsets.size(); ++i) {
            b.frame();
            got.push_back(b.offset());
        }
        EXPECT_EQ(got, c.offsets) << c.frame_step << c.fast << c.held;
        EXPECT_EQ(byte_at(b.h, kDelay), c.frame_step ? 2u : 4u);
    }
}

TEST(GameTaskBox, CodesThatTakeNoTimeAndNames) {
    Box b(1);
    put_byte(b.h, 0x800C8666u, 42);
    const u8 name[] = {0x11, 0x07};
    b.h.write_ram(kName, name, 2);
    // new line, delay 3, colour 2, name 0, then after the name 0x0E.
    b.text({0x02, 0x04, 0x03, 0x05, 0x02, 0x06, 0x00, 0x0E, 0x01, 0x00});
    b.frame();
    EXPECT_EQ(b.h.read_word(kReadPtr), kName + 1u);  // the name's first glyph in the first call
    ASSERT_FALSE(b.calls.empty());
    EXPECT_EQ(b.calls[0].target, kFnName);
    EXPECT_EQ(b.calls[0].args[0], 42u);
    EXPECT_EQ(byte_at(b.h, kDelay), 3u);
    EXPECT_EQ(byte_at(b.h, kColour), 2u);
    EXPECT_EQ(b.h.read_word(0x800CF864u), kText + 5u);
    b.frame();
    b.frame();
    EXPECT_EQ(b.h.read_word(kReadPtr), kName + 1u);
    b.frame();  // the name's end, then 0x0E
    EXPECT_EQ(b.offset(), 8u);
    // after the new line: the name's glyph, then 0x0E
    EXPECT_EQ(b.sorted, (std::vector<Sorted>{{36, 202, 136}, {44, 202, 112}}));
}

TEST(GameTaskBox, SectionsShownAtOnce) {
    struct Case {
        u32 frame_step;
        std::vector<u8> bytes;
        u32 offset, delay, colour;
    };
    const Case cases[] = {
        // the section's 0x04 arguments of 0x05 and 0xF8 do not close it
        {1, {0x04, 0x00, 0x0C, 0x05, 0x04, 0xF8, 0x04, 0x0D, 0x04, 0x06, 0x0E, 0x01, 0x00}, 11, 6, 0},
        {0, {0x04, 0x00, 0x0C, 0x04, 0x05, 0x0E, 0x01, 0x00}, 0, 0, 0},  // one call later, delay 10
        {1, {0x04, 0x00, 0x04, 0x07, 0x0E, 0x01, 0x00}, 5, 7, 0},        // an empty section
    };
    for (const Case& c : cases) {
        Box b(c.frame_step);
        b.text(c.bytes);
        b.frame();
        EXPECT_EQ(b.offset(), c.offset);
        EXPECT_EQ(byte_at(b.h, kColour), c.colour);
        if (c.frame_step) {
            EXPECT_EQ(byte_at(b.h, kDelay), c.delay);
        }
    }
    Box b(0);
    b.text({0x04, 0x00, 0x0C, 0x04, 0x05, 0x0E, 0x01, 0x00});
    b.frame();
    b.frame();
    EXPECT_EQ(b.offset(), 6u);
    EXPECT_EQ(byte_at(b.h, kDelay), 10u);
}

TEST(GameTaskBox, DelayZeroWaits256Calls) {
    Box b(1);
    b.text({0x04, 0x00, 0x04, 0x00, 0x0C, 0x0D, 0x01, 0x00});
    b.frame();
    EXPECT_EQ(b.offset(), 5u);
    for (u32 i = 0; i < 255; ++i) b.frame();
    EXPECT_EQ(b.offset(), 5u);
    b.frame();
    EXPECT_EQ(b.offset(), 6u);
}

TEST(GameTaskBox, PageBreakByButtonWithBlinkingPrompt) {
    Box b(1);
    b.text({0x0C, 0x05, 0x03, 0x03, 0x00, 0x0D, 0x01, 0x00});
    b.frame();
    b.frame();
    b.frame();
    EXPECT_EQ(byte_at(b.h, kState), 2u);
    EXPECT_EQ(b.offset(), 5u);
    // The prompt shows while (countdown & 0x18) != 0: countdown 0 -> 255
    // shows, and it hides for 8 of every 32 calls.
    u32 shown = 0;
    for (u32 i = 0; i < 32; ++i) {
        b.frame();
        for (const Sorted& s : b.sorted) shown += s == Sorted{157, 216, 88};
    }
    EXPECT_EQ(shown, 24u);
    b.frame(0x8000);
    EXPECT_EQ(byte_at(b.h, kState), 1u);
    EXPECT_EQ(b.h.read_word(kPageStart), kText + 5u);
    EXPECT_EQ(byte_at(b.h, kPageColour), 3u);
    EXPECT_EQ(byte_at(b.h, kCountdown), 1u);
    EXPECT_TRUE(b.sorted.empty());  // the new page is empty
    b.frame();
    EXPECT_EQ(b.offset(), 6u);
    EXPECT_EQ(b.sorted, (std::vector<Sorted>{{36, 186, 104}}));
}

TEST(GameTaskBox, PageBreakByCountdown) {
    Box b(0);
    b.text({0x0C, 0x03, 0x02, 0x0D, 0x01, 0x00});
    b.frame();
    b.frame();  // 0x0C
    for (u32 i = 0; i < 4; ++i) b.frame();  // its delay of 4, then the break with 2 x 2 counts
    EXPECT_EQ(byte_at(b.h, kState), 3u);
    EXPECT_EQ(byte_at(b.h, kCountdown), 4u);
    for (u32 i = 0; i < 3; ++i) b.frame();
    EXPECT_EQ(byte_at(b.h, kState), 3u);
    EXPECT_TRUE(b.sorted.size() == 1u);  // the page, no prompt
    b.frame();
    EXPECT_EQ(byte_at(b.h, kState), 1u);
    EXPECT_EQ(byte_at(b.h, kCountdown), 8u);  // twice the stored delay
}

TEST(GameTaskBox, EndOfMessage) {
    struct Case {
        std::vector<u8> bytes;
        u32 control;
        u32 calls_to_end;
        u32 pressed;
        u32 held_after;
    };
    const Case cases[] = {
        {{0x0C, 0x01, 0x00}, 0x0000, 1, 0x4000, 0xF000},  // a button; pad words masked
        {{0x0C, 0x01, 0x00}, 0x0001, 1, 0x8000, 0xF0F0},  // bit 0: pad words left
        {{0x0C, 0x01, 0x03}, 0x0000, 6, 0, 0xF000},       // 2 x 3 counts
    };
    for (const Case& c : cases) {
        Box b(0, 0);
        put_byte(b.h, kFlags, 0x81);
        b.text(c.bytes);
        put_half(b.h, kControl, c.control);
        b.frame();
        b.frame();  // 0x0C
        for (u32 i = 0; i < 4; ++i) b.frame();  // its delay, then the end code
        EXPECT_EQ(byte_at(b.h, kState), c.bytes[2] ? 6u : 5u);
        EXPECT_EQ(b.offset(), 2u);
        put_half(b.h, kHeld, 0xF0F0);
        put_half(b.h, kPrevHeld, 0xF0F0);
        for (u32 i = 1; i < c.calls_to_end; ++i) {
            b.frame();
            EXPECT_EQ(byte_at(b.h, kFlags), 0x81u);
        }
        if (c.pressed) {
            b.frame();  // no button: waits and draws
            EXPECT_TRUE(b.drew_page());
        }
        b.frame(c.pressed);
        EXPECT_EQ(byte_at(b.h, kFlags), 0x01u);  // the choice bit stays
        EXPECT_FALSE(b.drew_page());
        EXPECT_EQ(half(b.h, kHeld), c.held_after);
        EXPECT_EQ(half(b.h, kPrevHeld), c.held_after);
        EXPECT_EQ(half(b.h, kControl), 0x00FFu);
    }
}

TEST(GameTaskBox, StateSevenOrMoreOnlyDraws) {
    Box b(1);
    b.text({0x0C});
    b.h.write_word(kReadPtr, kText + 1u);
    put_byte(b.h, kState, 7);
    b.frame(0xC000);
    EXPECT_EQ(byte_at(b.h, kState), 7u);
    EXPECT_EQ(b.sorted.size(), 1u);
    u8 rgb[3];
    b.h.read_ram(0x1F800394u, rgb, 3);
    EXPECT_EQ(rgb[0] + rgb[1] + rgb[2], 3 * 128);
}

TEST(GameTaskBox, ChoiceFlipAndConfirm) {
    struct Case {
        std::vector<u32> raw;  // raw pressed words before the confirm
        u32 stride;
        u32 target, arg, flag;
    };
    const Case cases[] = {
        {{}, 2, kFnStart, 5, 0x00},                 // first option: message 5 with the mask
        {{0x2000}, 2, kRoutineB, 0, 0x01},          // right: routine 1 of the table
        {{0x8000, 0xA000}, 2, kFnStart, 5, 0x00},   // left, then both: one flip each
        {{0x2000}, 0, kFnStart, 5, 0x01},           // stride 0: both carry out the first
        {{0x2000}, 4, 0, 0, 0x01},                  // kind 0 of the record 4 on: nothing
    };
    for (const Case& c : cases) {
        Box b(1);
        b.text({0x0C, 0x08, static_cast<u8>(c.stride), 0x09, 0x05, 0x0A, 0x01, 0x00, 0x00});
        b.frame();
        b.frame();
        b.frame();
        EXPECT_EQ(byte_at(b.h, kState), 4u);
        EXPECT_EQ(b.offset(), 1u);
        for (u32 raw : c.raw) {
            b.frame(0, raw);
            // the cursor at once, then the page; the labels each call
            ASSERT_EQ(b.sorted.size(), 2u);
            const u32 x = (byte_at(b.h, kFlags) & 1u) ? 252u : 220u;
            EXPECT_EQ(b.sorted[0], (Sorted{x, 202, 16}));
            ASSERT_GE(b.calls.size(), 2u);
            EXPECT_EQ(b.calls[1].target, kFnFormat);
            EXPECT_EQ(b.calls[1].args[0], 0x1F800040u);
            EXPECT_EQ(b.calls[1].args[1], 0x800103C8u);
            EXPECT_EQ(b.calls[2].target, kFnText);
            EXPECT_EQ(b.calls[2].args[0], 224u);
            EXPECT_EQ(b.calls[2].args[1], 186u + 8u + 16u);
        }
        b.frame(0x4000, 0x2000);  // the confirm comes before a flip
        EXPECT_EQ(byte_at(b.h, kFlags), 0x00u | c.flag);
        EXPECT_EQ(half(b.h, kControl), 0x00FFu);
        EXPECT_FALSE(b.drew_page());
        std::vector<GuestCall> acts;
        for (const GuestCall& g : b.calls)
            if (g.target == kFnStart || g.target == kRoutineA || g.target == kRoutineB) acts.push_back(g);
        if (c.target == 0) {
            EXPECT_TRUE(acts.empty());
            continue;
        }
        ASSERT_EQ(acts.size(), 1u);
        EXPECT_EQ(acts[0].target, c.target);
        if (c.target == kFnStart) {
            EXPECT_EQ(acts[0].args[0], c.arg);
            EXPECT_EQ(acts[0].args[1], 0x0030u);
        }
    }
}

TEST(GameTaskBox, BytesWithoutACodeHoldTheReadingLoop) {
    for (u8 c : {0x09, 0x0B, 0xFB, 0xFE}) {
        Box b(1);
        b.text({c, 0x0C});
        b.h.set_cycle_budget(200000);
        const RunReport r = b.h.call(kBox);
        EXPECT_EQ(r.stop, Stop::CycleBudget) << std::hex << +c;
        EXPECT_EQ(b.offset(), 0u);
    }
}

TEST(GameTaskBox, EveryRowResumes) {
    Box b(1);
    b.text({0x0C, 0x01, 0x00});
    b.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    b.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    EXPECT_THAT(harness::rows_not_resumed(b.h, k_psx_game_tables,
                                          [](u32 a) { return a >= 0x800355ECu && a < 0x80035FECu; }),
                testing::IsEmpty());
}

}  // namespace
}  // namespace gtasktest
