// The key-configuration page's step, with the page's logic and drawing
// stubbed.
#include "game_load_fixture.h"

namespace gloadtest {
namespace {

using testing::ElementsAre;

constexpr u32 kStep = 0x800161ACu, kLogic = 0x80016B98u, kDrawCursor = 0x800162CCu, kDrawPage = 0x80016758u;
constexpr u32 kStarted = 0x800B8EC1u, kPageStep = 0x800B8EC2u, kTypeCursor = 0x800B8EC3u;
constexpr u32 kRepeatHeld = 0x800B8ECAu, kOptionFlags = 0x800C889Cu;
constexpr u32 kPadHeld = 0x800CF84Cu, kPadPressed = 0x800CF850u;

struct StepCase {
    u32 started, held, pressed, logic_result;
    u32 result;
    std::vector<u32> calls;
};

TEST(GameLoadKeyConfig, StepSetUpStartAndLogic) {
    const StepCase cases[] = {
        {0, 0, 0, 1, 0, {kLogic, kDrawCursor, kDrawPage}},       // first call: set up, run, draw
        {1, 0, 0x0800, 1, 1, {}},                                // Start: ended, nothing else
        {1, 0x0900, 0x0800, 1, 0, {kLogic, kDrawCursor, kDrawPage}},  // Select held: Start ignored
        {1, 0, 0x0010, 0x100, 1, {kLogic}},                      // the logic ends the page (low byte 0)
        {2, 0, 0x0800, 1, 0, {kDrawCursor, kDrawPage}},          // neither 0 nor 1: only drawn
    };
    for (const StepCase& k : cases) {
        GuestHarness h;
        load_text(h);
        h.stub(kLogic, [&k](CPUState& c) { c.gpr[V0] = k.logic_result; });
        h.stub(kDrawCursor);
        h.stub(kDrawPage);
        std::vector<u8> junk(36, 0x5A);
        h.write_scratchpad(0x380, junk.data(), 36);
        put8(h, kStarted, k.started);
        put8(h, kPageStep, 2);
        put8(h, kTypeCursor, 4);
        put16(h, kRepeatHeld, 0x1234);
        put8(h, kOptionFlags, 0xC6);
        put16(h, kPadHeld, k.held);
        put16(h, kPadPressed, k.pressed);
        RunReport r = h.call(kStep);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.result) << k.started << " " << k.pressed;
        EXPECT_EQ(targets(r), k.calls) << k.started << " " << k.pressed;
        EXPECT_THAT(get_bytes(h, 0x1F800380u, 36),
                    ElementsAre(0x40, 0, 0, 1, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 21, 0, 0x5A, 0x5A, 0, 0,
                                0xFF, 1, 0, 0, 0, 0x5A, 0, 0, 0, 0, 0x5A, 0x5A, 0x5A, 0x5A, 0, 0, 0, 0));
        if (k.started == 0) {
            EXPECT_EQ(get8(h, kStarted), 1u);
            EXPECT_EQ(get8(h, kPageStep), 0u);
            EXPECT_EQ(get8(h, kTypeCursor), 2u);
            EXPECT_EQ(h.read_word(kRepeatHeld) & 0xFFFF, 0u);
        } else {
            EXPECT_EQ(get8(h, kTypeCursor), 4u);
        }
    }
}

}  // namespace
}  // namespace gloadtest

namespace gloadtest {
namespace {

constexpr u32 kLogic2 = 0x80016B98u, kSound = 0x800523E4u, kDefault1 = 0x8003A994u, kDefault2 = 0x8003AA4Cu;
constexpr u32 kDrawActions = 0x80017380u, kDrawButtons = 0x800176ACu;
constexpr u32 kStepByte = 0x800B8EC2u, kTypeByte = 0x800B8EC3u, kSlotByte = 0x800B8EC4u, kChoiceByte = 0x800B8EC5u;
constexpr u32 kHeldWord = 0x800CF84Cu, kPressedWord = 0x800CF850u, kFlags = 0x800C889Cu, kHeldPrev = 0x800B8ECAu;
constexpr u32 kCustom = 0x800C887Cu;

// A harness with the page's tables: direction codes Up, Right, Down,
// Left, Up+Right, ...; the navigation row of slot s (4..11) sends every
// direction d to slot 4 + ((s - 4 + d) & 7); the short action list 0x10,
// 1..5, 0x76 and the no-action entry; button masks 1 << slot; list actions
// 8..15, 0..3; button choices 1 << c.
struct Page {
    GuestHarness h;
    std::vector<u32> sounds;
    Page(u32 step, u32 flags) {
        load_text(h);
        h.stub(kSound, [this](CPUState& c) { sounds.push_back(c.gpr[A1]); });
        for (u32 a : {kDefault1, kDefault2, kDrawActions, kDrawButtons}) h.stub(a);
        const u8 codes[8] = {0x10, 0x20, 0x40, 0x80, 0x30, 0x60, 0xC0, 0x90};
        h.write_ram(0x8008CF6Cu, codes, 8);
        for (u32 s = 0; s < 8; ++s)
            for (u32 d = 0; d < 8; ++d) put8(h, 0x8008CF2Cu + 8 * s + d, 4 + ((s + d + 1) & 7));
        const u8 list[8] = {0x10, 1, 2, 3, 4, 5, 0x76, 0xFE};
        h.write_ram(0x8008CF8Cu, list, 8);
        for (u32 i = 0; i < 12; ++i) {
            put16(h, 0x8008CF74u + 2 * i, 1u << i);
            put8(h, 0x8008CFA0u + i, i < 8 ? 8 + i : i - 8);
            put16(h, 0x8008D0D0u + 2 * i, 1u << i);
        }
        put8(h, kStepByte, step);
        put8(h, kFlags, flags);
    }
    u32 press(u32 buttons) {
        put16(h, kHeldWord, buttons);
        put16(h, kPressedWord, buttons);
        put16(h, kHeldPrev, 0);
        RunReport r = h.call(kLogic2);
        expect_returned(r);
        return h.cpu().gpr[V0];
    }
    u32 custom(u32 i) { return get_bytes(h, kCustom + 2 * i, 2)[0] | get_bytes(h, kCustom + 2 * i, 2)[1] << 8; }
};

TEST(GameLoadKeyConfig, TypeSelection) {
    {
        Page p(0, 0xC1);
        put8(p.h, kTypeByte, 0);
        EXPECT_EQ(p.press(0x8000), 1u);
        EXPECT_EQ(get8(p.h, kTypeByte), 4u);
        EXPECT_EQ(p.press(0x2000), 1u);
        EXPECT_EQ(get8(p.h, kTypeByte), 0u);
        EXPECT_EQ(p.press(0xA000), 1u);  // Left wins
        EXPECT_EQ(get8(p.h, kTypeByte), 4u);
        EXPECT_EQ(p.press(0x0040), 0u);  // Cross on entry 4 ends the page
        EXPECT_EQ(get8(p.h, kFlags), 0xC1u);
        EXPECT_EQ(p.sounds, (std::vector<u32>{4, 4, 4, 6}));
    }
    {
        Page p(0, 0xC1);
        put8(p.h, kTypeByte, 3);
        EXPECT_EQ(p.press(0x0040), 1u);
        EXPECT_EQ(get8(p.h, kFlags), 0xC3u);
        EXPECT_EQ(get8(p.h, kStepByte), 0u);
        put8(p.h, kSlotByte, 9);
        EXPECT_EQ(p.press(0x0040), 1u);
        EXPECT_EQ(get8(p.h, kStepByte), 1u);
        EXPECT_EQ(get8(p.h, kSlotByte), 0u);
        put8(p.h, kStepByte, 0);
        EXPECT_EQ(p.press(0x0050), 0u);  // Triangle and Cross: sound 5 only
        EXPECT_EQ(p.sounds, (std::vector<u32>{6, 6, 5}));
    }
    Page p(7, 0);
    EXPECT_EQ(p.press(0x0050), 1u);
    EXPECT_TRUE(p.sounds.empty());
}

TEST(GameLoadKeyConfig, SlotSelectionMoves) {
    struct Case {
        u32 slot, pad, want;
    } cases[] = {{0, 0x1000, 18}, {1, 0x1000, 19}, {18, 0x4000, 0}, {19, 0x4000, 1}, {2, 0x4000, 4},
                 {13, 0x9000, 10}, {12, 0x2000, 13}, {5, 0x2000, 4 + ((1 + 2) & 7)}, {5, 0x5000, 5}};
    for (const Case& k : cases) {
        Page p(1, 0);
        put8(p.h, kSlotByte, k.slot);
        EXPECT_EQ(p.press(k.pad), 1u);
        EXPECT_EQ(get8(p.h, kSlotByte), k.want) << k.slot << " " << std::hex << k.pad;
        EXPECT_EQ(p.sounds, std::vector<u32>{4});
    }
    for (u32 flags : {0u, 0x40u}) {
        Page p(1, flags);
        RunReport r;
        put16(p.h, kHeldWord, 0x0140);
        put16(p.h, kPressedWord, 0x0140);  // Select before Cross
        r = p.h.call(kLogic2);
        expect_returned(r);
        EXPECT_EQ(targets(r), std::vector<u32>{flags ? kDefault2 : kDefault1});
        EXPECT_EQ(get8(p.h, kStepByte), 1u);
    }
    for (u32 slot : {11u, 12u}) {
        Page p(1, 0);
        put8(p.h, kSlotByte, slot);
        put8(p.h, kChoiceByte, 5);
        p.press(0x0040);
        EXPECT_EQ(get8(p.h, kStepByte), slot < 12 ? 2u : 3u);
        EXPECT_EQ(get8(p.h, kChoiceByte), 0u);
    }
    Page p(1, 0);
    p.press(0x0010);
    EXPECT_EQ(get8(p.h, kStepByte), 0u);
    EXPECT_EQ(p.sounds, std::vector<u32>{5});
}

TEST(GameLoadKeyConfig, ActionChoiceSwaps) {
    {   // slot 2 (button 4) is held by action 3 (code 3); choose code 0x76
        Page p(2, 0);
        for (u32 i = 0; i < 16; ++i) put16(p.h, kCustom + 2 * i, 0x100 + i);
        put16(p.h, kCustom + 2 * 3, 4);
        put16(p.h, kCustom + 2 * 0, 4);  // index 0 (code 0x10) holds it too, lower in the list
        put8(p.h, kSlotByte, 2);
        put8(p.h, kChoiceByte, 6);
        EXPECT_EQ(p.press(0x0050), 1u);  // Cross wins over Triangle
        EXPECT_EQ(p.custom(3), 0x106u);  // the old button of index 6
        EXPECT_EQ(p.custom(0), 4u);      // not the highest listed owner: untouched
        EXPECT_EQ(p.custom(6), 4u);
        EXPECT_EQ(p.custom(7), 4u);
        EXPECT_EQ(get8(p.h, kStepByte), 1u);
        EXPECT_EQ(p.sounds, std::vector<u32>{6});
    }
    {   // the no-action entry: the owner (code 0x10: indices 0 and 1) loses the button
        Page p(2, 0);
        for (u32 i = 0; i < 16; ++i) put16(p.h, kCustom + 2 * i, 0x100 + i);
        put16(p.h, kCustom + 0, 1);
        put8(p.h, kSlotByte, 0);
        put8(p.h, kChoiceByte, 7);
        p.press(0x0040);
        EXPECT_EQ(p.custom(0), 0u);
        EXPECT_EQ(p.custom(1), 0u);
        EXPECT_EQ(p.custom(2), 0x102u);
    }
    struct Move {
        u32 flags, from, pad, to;
    } moves[] = {{0, 0, 0x1000, 7}, {0, 7, 0x4000, 0}, {0x40, 0, 0x1000, 8}, {0x40, 8, 0x4000, 0}};
    for (const Move& m : moves) {
        Page p(2, m.flags);
        put8(p.h, kChoiceByte, m.from);
        put16(p.h, kHeldWord, m.pad);
        put16(p.h, kPressedWord, m.pad);
        RunReport r = p.h.call(kLogic2);
        expect_returned(r);
        EXPECT_EQ(get8(p.h, kChoiceByte), m.to);
        EXPECT_EQ(targets(r), (std::vector<u32>{kSound, kDrawActions}));
    }
}

TEST(GameLoadKeyConfig, ButtonChoiceSwapsAndWraps) {
    {   // slot 14: action index 10; button choice 5 (0x20) held by index 1
        Page p(3, 0);
        for (u32 i = 0; i < 16; ++i) put16(p.h, kCustom + 2 * i, 0x100 + i);
        put16(p.h, kCustom + 2 * 1, 0x20);
        put8(p.h, kSlotByte, 14);
        put8(p.h, kChoiceByte, 5);
        EXPECT_EQ(p.press(0x0040), 1u);
        EXPECT_EQ(p.custom(1), 0x10Au);
        EXPECT_EQ(p.custom(10), 0x20u);
        EXPECT_EQ(get8(p.h, kStepByte), 1u);
    }
    struct Move {
        u32 from, pad, to;
    } moves[] = {{0, 0x1000, 10}, {1, 0x1000, 11}, {10, 0x4000, 0}, {11, 0x4000, 1}, {4, 0x8000, 5}, {5, 0x3000, 2}};
    for (const Move& m : moves) {
        Page p(3, 0);
        put8(p.h, kSlotByte, 12);
        put8(p.h, kChoiceByte, m.from);
        p.press(m.pad);
        EXPECT_EQ(get8(p.h, kChoiceByte), m.to) << m.from << " " << std::hex << m.pad;
    }
}

}  // namespace
}  // namespace gloadtest
