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

namespace gloadtest {
namespace {

constexpr u32 kCursorDraw = 0x800162CCu, kContentDraw = 0x80016758u;
constexpr u32 kSpriteSort = 0x80066E90u, kBoxSort = 0x80066740u, kText = 0x80034D80u;

struct Packet {
    u32 target, header, depth;
    std::vector<u8> rec;  // the box record (16 bytes) or the sprite record (24 bytes)
    std::vector<u32> args;
};
struct Drawing {
    GuestHarness h;
    std::vector<Packet> out;
    Drawing() {
        load_text(h);
        for (u32 t : {kSpriteSort, kBoxSort}) {
            h.stub(t, [this, t](CPUState& c) {
                out.push_back({t, c.gpr[A1], c.gpr[A2], get_bytes(h, c.gpr[A0], t == kBoxSort ? 16 : 24), {}});
            });
        }
        // the text routine leaves the label's sprite y (screen offset 120), h 14, attribute 0x40
        h.stub(kText, [this](CPUState& c) {
            out.push_back({kText, 0, 0, {}, {c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}});
            put16(h, 0x1F800386u, c.gpr[A1] - 120u);
            put16(h, 0x1F80038Au, 14);
            h.write_word(0x1F800380u, 0x40);
        });
        for (u32 i = 0; i < 5; ++i) put16(h, 0x8008CEFCu + 2 * i, 10 * i + 1);
        for (u32 i = 0; i < 12; ++i) put16(h, 0x8008CF08u + 2 * i, 100 + i);
        for (u32 i = 0; i < 6; ++i) put16(h, 0x8008CF20u + 2 * i, 0xFFC0 + 16 * i);  // -64 + 16 i
    }
};
i32 s16at(const std::vector<u8>& r, u32 off) { return static_cast<i16>(r[off] | (r[off + 1] << 8)); }

TEST(GameLoadKeyConfig, CursorAndTypeRow) {
    {   // step 0, type cursor on the leave entry, custom type active: seven packets
        Drawing d;
        put8(d.h, 0x800B8EC2u, 0);
        put8(d.h, 0x800B8EC3u, 4);
        put8(d.h, kOptionFlags, 3);
        expect_returned(d.h.call(kCursorDraw));
        ASSERT_EQ(d.out.size(), 7u);
        const Packet& c = d.out[0];
        EXPECT_EQ(c.target, kBoxSort);
        EXPECT_EQ(c.depth, 2u);
        EXPECT_EQ(c.header, 0x800C88A0u);
        EXPECT_EQ(c.rec, (std::vector<u8>{0, 0, 0, 0x50, 41, 0, 0xA1, 0xFF, 46, 0, 14, 0, 0, 0, 128, c.rec[15]}));
        for (u32 i = 0; i < 3; ++i) {  // types 2, 1, 0 darkened, 14 wide
            EXPECT_EQ(s16at(d.out[1 + i].rec, 4), static_cast<i32>(10 * (2 - i) + 1));
            EXPECT_EQ(s16at(d.out[1 + i].rec, 8), 14);
            EXPECT_EQ(d.out[1 + i].rec[3], 0x60u);
            EXPECT_EQ(d.out[1 + i].rec[12], 48u);
        }
        EXPECT_EQ(d.out[4].target, kSpriteSort);
        EXPECT_EQ(s16at(d.out[6].rec, 4), -12);
        EXPECT_EQ(s16at(d.out[6].rec, 6), -106);
        EXPECT_EQ(d.out[6].rec[15], 192u);
    }
    {   // step 1 on slot 11, buffer 1: the bar, the type cursor, the leave entry, three types, labels
        Drawing d;
        put8(d.h, 0x800B8EC2u, 1);
        put8(d.h, 0x800B8EC4u, 11);
        put8(d.h, 0x800B8EC3u, 0);
        put8(d.h, kOptionFlags, 0);
        put8(d.h, 0x800C3010u, 1);
        expect_returned(d.h.call(kCursorDraw));
        ASSERT_EQ(d.out.size(), 9u);
        const Packet& bar = d.out[0];
        EXPECT_EQ(bar.target, kSpriteSort);
        EXPECT_EQ(bar.header, 0x800C88B4u);
        EXPECT_EQ(bar.depth, 4u);
        EXPECT_EQ(bar.rec[3], 0x41u);
        EXPECT_EQ(s16at(bar.rec, 4), 111);
        EXPECT_EQ(s16at(bar.rec, 6), -64 + 80);
        EXPECT_EQ(s16at(bar.rec, 8), 70);
        EXPECT_EQ(bar.rec[15], 32u);
        EXPECT_EQ(s16at(d.out[2].rec, 4), 89);          // leave entry
        EXPECT_EQ(s16at(d.out[3].rec, 8), 46);          // type 3, 46 wide
        EXPECT_EQ(s16at(d.out[4].rec, 8), 14);
    }
    for (u32 slot : {12u, 13u, 19u}) {
        Drawing d;
        put8(d.h, 0x800B8EC2u, 3);
        put8(d.h, 0x800B8EC4u, slot);
        expect_returned(d.h.call(kCursorDraw));
        const Packet& box = d.out[0];
        EXPECT_EQ(box.target, kBoxSort);
        EXPECT_EQ(s16at(box.rec, 4), slot & 1 ? 121 : -27);
        EXPECT_EQ(s16at(box.rec, 6), static_cast<i32>(39 + 16 * ((slot - 12) >> 1)));
        EXPECT_EQ(box.rec[12], 152u);
        EXPECT_EQ(box.rec[14], 32u);
    }
}

TEST(GameLoadKeyConfig, PageContent) {
    for (u32 flags : {0x42u, 0x43u}) {
        Drawing d;
        constexpr u32 kTableAt = 0x80110000u;
        d.h.write_word(0x80091090u + 4 * (flags & 3), kTableAt);
        for (u32 i = 0; i < 16; ++i) put16(d.h, kTableAt + 2 * i, 0);
        put16(d.h, kTableAt + 2 * 8, 0x4001);  // action slot 12: Down and L2 -> Down's icon
        put16(d.h, kTableAt + 2 * 9, 0x0040);  // action slot 13: Cross
        for (u32 i = 0; i < 12; ++i) {
            put8(d.h, 0x8008CFA0u + i, i < 8 ? 8 + i : 0);
            put16(d.h, 0x8008CF74u + 2 * i, 1u << i);
        }
        const u8 shortl[8] = {1, 2, 3, 4, 5, 6, 7, 0xFE}, longl[9] = {1, 2, 3, 4, 5, 6, 7, 8, 0xFE};
        d.h.write_ram(0x8008CF8Cu, shortl, 8);
        d.h.write_ram(0x8008CF94u, longl, 9);
        put16(d.h, kTableAt + 2 * 1, 0x0004);  // button slot 2 used by entries 0 ...
        put16(d.h, kTableAt + 2 * 4, 0x0004);  // ... and 3: name t = 4
        put16(d.h, kTableAt + 2 * 8, 0x4001 | 0x0008);  // slot 3 (0x0008) also by entry 7 of the long list
        for (u32 t = 0; t < 9; ++t) {
            if (t < 8) d.h.write_word(0x8008CFF0u + 4 * t, 0x80120000u + t);  // the short tables have 8
            d.h.write_word(0x8008D010u + 4 * t, 0x80121000u + t);
            if (t < 8) put8(d.h, 0x8008D034u + t, t);
            put8(d.h, 0x8008D03Cu + t, 20 + t);
        }
        put8(d.h, kOptionFlags, flags);
        expect_returned(d.h.call(kContentDraw));
        std::vector<Packet> sprites, texts;
        for (const Packet& p : d.out) (p.target == kText ? texts : sprites).push_back(p);
        ASSERT_EQ(texts.size(), 20u);
        ASSERT_EQ(sprites.size(), 14u);  // 12 images, 2 icons
        // pass 1: slot 11 first at x + 28, u 80, v 16
        EXPECT_EQ(s16at(sprites[0].rec, 4), 111 + 28);
        EXPECT_EQ(sprites[0].rec[14], 80u);
        EXPECT_EQ(sprites[0].rec[15], 16u);
        EXPECT_EQ(sprites[0].depth, 4u);
        // pass 2: entry 1 (slot 13) Cross icon at 121; entry 0 (slot 12) Down icon at -27
        const Packet& cross = sprites[12];
        EXPECT_EQ(s16at(cross.rec, 4), 121);
        EXPECT_EQ(cross.rec[14], 14u * 6);
        EXPECT_EQ(cross.rec[15], 140u);
        EXPECT_EQ(s16at(cross.rec, 6), 160 + 0 - 120 - 1);
        EXPECT_EQ(cross.rec[12], 30u);
        EXPECT_EQ(cross.depth, 3u);
        const Packet& down = sprites[13];
        EXPECT_EQ(s16at(down.rec, 4), -27);
        EXPECT_EQ(down.rec[14], 140u);
        // pass 3: the names; slot 2 shows entry 4's name (t = 4), slot 4 none (style 0x33)
        const bool ext = flags == 0x43;
        const u32 names = ext ? 0x80121000u : 0x80120000u, xoff = ext ? 20 : 0;
        const Packet& slot2 = texts[8 + (11 - 2)];
        EXPECT_EQ(slot2.args[3], names + 4);
        EXPECT_EQ(slot2.args[2], 0x30u);
        EXPECT_EQ(slot2.args[0], 102u + 160 + xoff + 4);
        EXPECT_EQ(slot2.args[1], (0xFFC0u + 16 + 121) & 0xFFFF);
        const Packet& slot4 = texts[8 + (11 - 4)];
        EXPECT_EQ(slot4.args[3], names);
        EXPECT_EQ(slot4.args[2], 0x33u);
        const Packet& slot3 = texts[8 + (11 - 3)];
        EXPECT_EQ(slot3.args[3], ext ? names + 8 : names);  // entry 7 only in the long list
    }
}

}  // namespace
}  // namespace gloadtest

namespace gloadtest {
namespace {

TEST(GameLoadKeyConfig, ActionPanel) {
    struct Case {
        u32 flags, slot, cursor;
        i32 x, box_y, lower_y, upper_y;
        u32 rows, y0;
    } cases[] = {{0, 0, 7, 193, 68, 3, -64, 7, 77}, {0x40, 1, 8, 57, 78, -3, -70, 8, 71}};
    for (const Case& k : cases) {
        Drawing d;
        put8(d.h, kOptionFlags, k.flags);
        put8(d.h, 0x800B8EC4u, k.slot);
        put8(d.h, 0x800B8EC5u, k.cursor);
        const u8 shortl[8] = {0x21, 2, 3, 4, 5, 6, 7, 0xFE}, longl[9] = {0x21, 2, 3, 4, 5, 6, 7, 8, 0xFE};
        d.h.write_ram(0x8008CF8Cu, shortl, 8);
        d.h.write_ram(0x8008CF94u, longl, 9);
        for (u32 i = 0; i < 16; ++i) put16(d.h, 0x800C887Cu + 2 * i, i == 2 ? 0 : 0x40);
        for (u32 t = 0; t < 9; ++t) {
            if (t < 8) d.h.write_word(0x8008CFF0u + 4 * t, 0x80120000u + t);
            d.h.write_word(0x8008D010u + 4 * t, 0x80121000u + t);
            if (t < 8) put8(d.h, 0x8008D034u + t, t);
            put8(d.h, 0x8008D03Cu + t, 20 + t);
        }
        expect_returned(d.h.call(0x80017380u));
        ASSERT_EQ(d.out.size(), k.rows + 1 + 3);
        const bool ext = k.flags != 0;
        for (u32 i = 0; i <= k.rows; ++i) {
            const Packet& t = d.out[i];
            const u32 idx = i < k.rows ? i + 1 : 0;
            EXPECT_EQ(t.args[0], k.x + (ext ? 20 : 0) + idx);
            EXPECT_EQ(t.args[1], k.y0 + 16 * i);
            EXPECT_EQ(t.args[3], (ext ? 0x80121000u : 0x80120000u) + idx);
            // code 0x21 is styled by index 1 (0x40); index 2 has no button
            EXPECT_EQ(t.args[2], i == k.rows ? 0x33u : (i == 1 ? 0x30u : 0x33u)) << i;
        }
        const Packet& box = d.out[k.rows + 1];
        EXPECT_EQ(box.target, kBoxSort);
        EXPECT_EQ(s16at(box.rec, 4), k.x - 160);
        EXPECT_EQ(s16at(box.rec, 6), k.box_y);
        EXPECT_EQ(box.depth, 3u);
        const Packet& lower = d.out[k.rows + 2];
        EXPECT_EQ(s16at(lower.rec, 4), k.x - 173);
        EXPECT_EQ(s16at(lower.rec, 6), k.lower_y);
        EXPECT_EQ(s16at(lower.rec, 12), 21);
        const Packet& upper = d.out[k.rows + 3];
        EXPECT_EQ(s16at(upper.rec, 6), k.upper_y);
        EXPECT_EQ(upper.rec[15], 48u);
        EXPECT_EQ(s16at(upper.rec, 10), 67);
    }
}

TEST(GameLoadKeyConfig, ButtonPanel) {
    for (u32 slot : {12u, 13u}) {
        Drawing d;
        d.h.stub(0x80066D14u, [&d](CPUState& c) {
            d.out.push_back({0x80066D14u, c.gpr[A1], c.gpr[A2], get_bytes(d.h, c.gpr[A0], 24), {}});
        });
        put8(d.h, 0x800B8EC4u, slot);
        put8(d.h, 0x800B8EC5u, 5);
        const u16 choices[12] = {1, 2, 4, 8, 0x10, 0x20, 0x40, 0x80, 0x1000, 0x2000, 0x4000, 0x4001};
        d.h.write_ram(0x8008D0D0u, choices, 24);
        for (u32 i = 0; i < 12; ++i) put8(d.h, 0x8008CFA0u + i, i < 8 ? i : 8 + i - 8);
        for (u32 i = 0; i < 16; ++i) put16(d.h, 0x800C887Cu + 2 * i, 0);
        put16(d.h, 0x800C887Cu + 2 * 3, 0x40);   // held by an action slot: second palette
        put16(d.h, 0x800C887Cu + 2 * 9, 0x80);   // entry 9 only: first palette
        put16(d.h, 0x800C887Cu + 2 * 1, 0x4003); // only in part: first palette
        expect_returned(d.h.call(0x800176ACu));
        ASSERT_EQ(d.out.size(), 15u);
        const i32 x = slot & 1 ? -63 : 33;
        for (u32 n = 0; n < 12; ++n) {
            const u32 i = 11 - n;
            const Packet& p = d.out[n];
            EXPECT_EQ(s16at(p.rec, 4), x + 16 * static_cast<i32>(i & 1));
            EXPECT_EQ(s16at(p.rec, 6), static_cast<i32>(16 * (i >> 1)) - 2);
            const u32 u = i < 8 ? 14 * i : 112 + 14 * (i - 8);
            EXPECT_EQ(p.rec[14], i == 11 ? 140u : u) << i;
            EXPECT_EQ(s16at(p.rec, 16), i == 6 ? 304 : 256) << i;
            EXPECT_EQ(p.rec[3], 0u);
        }
        EXPECT_EQ(s16at(d.out[12].rec, 4), x + 16);
        EXPECT_EQ(s16at(d.out[12].rec, 6), 30);
        EXPECT_EQ(s16at(d.out[13].rec, 4), x - 13);
        EXPECT_EQ(d.out[14].target, 0x80066D14u);
        EXPECT_EQ(s16at(d.out[14].rec, 4), x + 19);
        EXPECT_EQ(s16at(d.out[14].rec, 8), 24);
        EXPECT_EQ(d.out[14].rec[15], 128u);
    }
}

}  // namespace
}  // namespace gloadtest
