// The item action menu, the option handlers, the selection toggle, the
// combine action's states and the screen's closing helpers through the
// dispatcher; the state tables are seeded by the tests.
#include <gmock/gmock.h>

#include "game_menu_fixture.h"

namespace gmenutest {
namespace {

using testing::ElementsAre;

constexpr u32 kFnMenu = 0x80056158u, kFnToggle = 0x80056944u, kFnCombine = 0x80057008u;
constexpr u32 kFnListOpt = 0x80056800u, kFnPagedOpt = 0x80056844u, kFn4dOpt = 0x80056888u, kFnCloseOpt = 0x80056918u;
constexpr u32 kFnClose = 0x80053DD0u, kFnRestore = 0x80053E58u, kFnHeld = 0x80053F54u;
constexpr u32 kFnPair = 0x80057830u, kFnPairAfter = 0x80057A80u, kFnCompact = 0x8002CA54u;
constexpr u32 kRowAction = 0x800E0000u;
constexpr u32 kList = 0x800D0000u;

// The sound number of the run's one sound call.
u32 sound_of(const RunReport& r) {
    for (const GuestCall& c : r.calls)
        if (c.target == kFnSound) return c.args[1];
    return 0;
}

struct Menu {
    Unit u;
    u32 action_bits = 0;
    Menu() {
        u.stub_all({kFnSound, kFnText, kFnClose});
        const u32 states[5] = {0x80056194, 0x800561B4, 0x800561FC, 0x800563F4, 0x80056494};
        for (u32 i = 0; i < 5; ++i) u.h.write_word(0x800108D0u + 4 * i, states[i]);
        for (u32 i = 0; i < 3; ++i) u.h.write_word(0x80092954u + 4 * i, kRowAction);
        u.h.stub(kRowAction, [this](CPUState& cpu) { cpu.write_byte(kReq, cpu.read_byte(kReq) | action_bits); });
        u.h.write_word(kItemListPtr, kList);
        u.b(kItemCount, 2);
        u.b(kGridCursor, 10);
        u.b(kItemId, 10);
    }
    RunReport step(u32 mapped = 0, u32 raw = 0) {
        put_half(u.h, kMappedPressed, mapped);
        put_half(u.h, kRawPressed, raw);
        u.sprites.clear();
        RunReport r;
        u.call(kFnMenu, {}, &r);
        return r;
    }
};

TEST(GameMitemMenu, OpeningAndRowChoice) {
    Menu m;
    m.u.b(kActState, 0);
    m.u.b(kRow0Variant, 1);
    m.step();
    ASSERT_EQ(m.u.sprites.size(), 3u);
    for (u32 i = 0; i < 3; ++i) {
        EXPECT_EQ(m.u.sprites[i].x, 144);
        EXPECT_EQ(m.u.sprites[i].y, static_cast<i32>(57 + 24 * i));
        EXPECT_EQ(m.u.sprites[i].w, 6u);
        EXPECT_EQ(m.u.sprites[i].h, 3u);
        EXPECT_EQ(m.u.sprites[i].v, i == 0 ? 0u : 24u + 24u * i);
        EXPECT_EQ(m.u.sprites[i].depth, 5u);
    }
    for (u32 n = 2; n <= 7; ++n) m.step();
    m.u.b(kReq, 2);
    RunReport r = m.step();
    EXPECT_EQ(m.u.b(kActState), 2u);
    EXPECT_EQ(m.u.b(kReq), 0u);
    ASSERT_EQ(m.u.sprites.size(), 4u);  // highlight first
    EXPECT_EQ(m.u.sprites[0].v, 96u);
    EXPECT_EQ(m.u.sprites[1].w, 48u);
    // Up on row 0 and down on row 2 sound but stay; up wins over down.
    r = m.step(0, 0x5000);
    EXPECT_EQ(m.u.b(kRowCursor), 0u);
    EXPECT_EQ(sound_of(r), 4u);
    m.step(0, 0x4000);
    m.step(0, 0x4000);
    m.step(0, 0x4000);
    EXPECT_EQ(m.u.b(kRowCursor), 2u);
    m.step(0, 0x5000);
    EXPECT_EQ(m.u.b(kRowCursor), 1u);
    // Back and confirm together: back, closing towards the top-left.
    r = m.step(0xC000);
    EXPECT_EQ(m.u.b(kActState), 3u);
    EXPECT_EQ(m.u.b(kAnim), 0x87u);
    EXPECT_EQ(sound_of(r), 5u);
}

TEST(GameMitemMenu, ConfirmRowZeroByItemId) {
    for (u32 id : {10u, 11u}) {
        Menu m;
        m.u.b(kActState, 2);
        m.u.b(kAnim, 0x88);
        m.u.b(kItemId, id);
        m.u.b(kItemSelected, 0);
        RunReport r = m.step(0x4000);
        const std::vector<u32> t = targets(r);
        if (id == 10) {
            EXPECT_EQ(m.u.b(kActState), 3u);
            EXPECT_EQ(m.u.b(kAnim), 0x08u);
            EXPECT_EQ(m.u.b(kItemSelected), 2u);  // entry 2 (cursor 10)
            EXPECT_EQ(sound_of(r), 6u);
            // The closing: sizes 7..1 anchored bottom-right, then the end.
            for (u32 n = 7; n >= 1; --n) {
                m.step();
                ASSERT_EQ(m.u.sprites.size(), 3u);
                EXPECT_EQ(m.u.sprites[0].x + static_cast<i32>(m.u.sprites[0].w), 192);
                EXPECT_EQ(m.u.sprites[2].y + static_cast<i32>(m.u.sprites[2].h), 129);
            }
            m.u.b(kReq, 0x80);
            r = m.step();
            EXPECT_EQ(m.u.b(kFocus), 1u);
            EXPECT_EQ(m.u.b(kReq), 0x81u);
            EXPECT_TRUE(m.u.sprites.empty());
            EXPECT_THAT(targets(r), testing::Not(testing::Contains(kFnText)));
        } else {
            EXPECT_EQ(m.u.b(kActState), 4u);
            EXPECT_EQ(m.u.b(kItemSelected), 0u);
            EXPECT_EQ(std::count(t.begin(), t.end(), kFnSound), 0);
        }
    }
}

TEST(GameMitemMenu, ActionStateAndSlide) {
    Menu m;
    m.u.b(kActState, 4);
    m.u.b(kAnim, 0x88);
    m.u.b(kSlide, 3);
    RunReport r = m.step();
    EXPECT_EQ(targets(r).front(), kRowAction);
    ASSERT_EQ(m.u.sprites.size(), 3u);
    EXPECT_EQ(m.u.sprites[0].x, 168);
    EXPECT_EQ(m.u.sprites[1].x, 160);
    EXPECT_EQ(m.u.sprites[2].x, 152);
    m.u.b(kSlide, 8);
    m.step();
    EXPECT_TRUE(m.u.sprites.empty());
    m.u.b(kSlide, 0);
    m.action_bits = 0x40;
    m.step();
    EXPECT_TRUE(m.u.sprites.empty());
    EXPECT_EQ(m.u.b(kActState), 4u);
    m.u.b(kReq, 0);
    m.action_bits = 0x04;
    m.step();
    EXPECT_EQ(m.u.b(kActState), 2u);
    m.u.b(kActState, 4);
    m.action_bits = 0x02;
    m.step();
    EXPECT_EQ(m.u.b(kActState), 3u);
    EXPECT_EQ(m.u.b(kAnim), 0x08u);
}

TEST(GameMitemMenu, OptionHandlersAndToggle) {
    for (u32 fn : {kFnListOpt, kFnPagedOpt}) {
        Unit u;
        u32 done = 0;
        u.h.stub(fn == kFnListOpt ? 0x80032330u : 0x80027320u, [&done](CPUState& cpu) { cpu.gpr[V0] = done; });
        u.b(kFocus, 2);
        u.b(kModelByte, 0x95);
        u.call(fn);
        EXPECT_EQ(u.b(kFocus), 2u);
        EXPECT_EQ(u.b(kModelByte), 0x95u);
        done = 0xFFFFFFFFu;
        u.call(fn);
        EXPECT_EQ(u.b(kFocus), 1u);
        EXPECT_EQ(u.b(kModelByte), 0x80u);
        u.b(kModelByte, 0x15);
        u.call(fn);
        EXPECT_EQ(u.b(kModelByte), 0u);
    }
    for (u32 flag : {0u, 1u}) {
        Unit u;
        u.stub_all({kFnSound});
        u32 view = 0;
        u.h.stub(kFnFlagTest, [flag](CPUState& cpu) { cpu.gpr[V0] = flag; });
        u.h.stub(kFnView3d, [&view](CPUState& cpu) { cpu.gpr[V0] = view; });
        u.b(kFocus, 2);
        u.b(kItemId, 0x4D);
        RunReport r;
        u.call(kFn4dOpt, {}, &r);
        if (flag) {
            EXPECT_THAT(targets(r), ElementsAre(kFnFlagTest, kFnSound));
            EXPECT_EQ(r.calls[1].args[1], 7u);
            EXPECT_EQ(u.b(kFocus), 1u);
            EXPECT_EQ(u.b(kUsedItem), 0x4Du);
            EXPECT_EQ(u.b(kReq), 0x81u);
            EXPECT_EQ(u.b(kItemId), 0x4Du);
        } else {
            EXPECT_THAT(targets(r), ElementsAre(kFnFlagTest, kFnView3d));
            EXPECT_EQ(u.b(kFocus), 2u);
            view = 0x101;
            u.call(kFn4dOpt, {}, &r);
            EXPECT_EQ(u.b(kFocus), 1u);
            EXPECT_EQ(u.b(kItemId), 0u);
            EXPECT_EQ(u.b(kUsedItem), 0u);
            EXPECT_EQ(u.b(kReq), 0u);
        }
    }
    Unit u;
    u.stub_all({kFnClose});
    u.b(kFocus, 2);
    RunReport r;
    u.call(kFnCloseOpt, {}, &r);
    EXPECT_EQ(u.b(kFocus), 1u);
    EXPECT_THAT(targets(r), ElementsAre(kFnClose));
    for (auto [cursor, after] : {std::pair{10u, 0u}, {12u, 3u}}) {
        u.b(kItemSelected, 2);
        u.b(kGridCursor, cursor);
        u.call(kFnToggle);
        EXPECT_EQ(u.b(kItemSelected), after);
    }
}

struct Combine {
    Unit u;
    u32 answer = 0;
    Combine() {
        u.stub_all({kFnSound, kFnText, kFnMessage, kFnPairAfter});
        u.h.stub(kFnPair, [this](CPUState& cpu) { cpu.gpr[V0] = answer; });
        const u32 states[5] = {0x8005707C, 0x800570BC, 0x80057110, 0x80057398, 0x80057438};
        for (u32 i = 0; i < 5; ++i) u.h.write_word(0x800108E4u + 4 * i, states[i]);
        const u32 follow[5] = {0x80057484, 0x800574A0, 0x800574BC, 0x800574C4, 0x800574D4};
        for (u32 i = 0; i < 5; ++i) u.h.write_word(0x800108FCu + 4 * i, follow[i]);
        u.h.write_word(kItemListPtr, kList);
        const u8 list[4] = {9, 1, 30, 2};
        u.h.write_ram(kList, list, 4);
        u.b(kItemCount, 2);
        u.b(kSlotCount, 8);
        u.b(kLayout, 2);
        u.b(kGridCursor, 8);
        u.b(kItemId, 9);
    }
    RunReport step(u32 mapped = 0, u32 raw = 0) {
        put_half(u.h, kMappedPressed, mapped);
        put_half(u.h, kRawPressed, raw);
        u.sprites.clear();
        RunReport r;
        u.call(kFnCombine, {}, &r);
        return r;
    }
    std::pair<u32, u32> spread() { return {u.b(kSpreadH), u.b(kSpreadV)}; }
};

TEST(GameMitemCombine, OpenPairCloseAndRefuse) {
    Combine c;
    c.step();
    EXPECT_EQ(c.u.b(kActSub), 1u);
    EXPECT_EQ(c.u.b(kCombCursor), 8u);
    EXPECT_EQ(c.u.sprites.size(), 4u);
    EXPECT_EQ(c.u.sprites[0].u, 0x6Cu);
    for (u32 i = 1; i <= 4; ++i) {
        c.step();
        EXPECT_EQ(c.spread(), (std::pair<u32, u32>{4 * i, 3 * i}));
    }
    EXPECT_EQ(c.u.b(kActSub), 2u);
    // Confirm on the grid cursor's own slot: an idle frame.
    RunReport r = c.step(0x4000);
    EXPECT_EQ(c.u.b(kCombBlink), 0xFDu);
    EXPECT_THAT(targets(r), testing::Not(testing::Contains(kFnPair)));
    // Down onto entry 1 (id 30, name drawn for the slot at the call's start).
    c.step(0, 0x2000);
    EXPECT_EQ(c.u.b(kCombCursor), 10u);
    // A pairing: state 3, bit 0x08; four closing calls end in bit 0x02.
    c.answer = 4;
    r = c.step(0x4000);
    EXPECT_EQ(c.u.b(kActSub), 3u);
    EXPECT_EQ(c.u.b(kReq), 0x08u);
    EXPECT_EQ(c.u.b(kCombBlink), 0u);
    for (u32 i = 0; i < 4; ++i) c.step();
    EXPECT_EQ(c.spread(), (std::pair<u32, u32>{0, 0}));
    EXPECT_EQ(c.u.b(kReq), 0x0Au);
    EXPECT_EQ(c.u.sprites.size(), 4u);
}

TEST(GameMitemCombine, RefusalMessageAndFollowUp) {
    // A refusal (answer 1): code 1, message 0xF1; after the message the
    // follow-up sets bit 0x40 and draws nothing.
    Combine f;
    RunReport r;
    f.u.b(kActSub, 2);
    f.u.b(kCombCursor, 10);
    f.u.b(kSpreadH, 16);
    f.answer = 0x101;
    r = f.step(0x4000);
    EXPECT_EQ(f.u.b(kActSub), 4u);
    EXPECT_EQ(f.u.b(kBusy), 1u);
    EXPECT_THAT(targets(r), testing::Contains(kFnMessage));
    for (const GuestCall& call : r.calls)
        if (call.target == kFnMessage) {
            EXPECT_EQ(call.args[0], 0xF1u);
        }
    f.u.b(kMessageByte, 0x80);
    f.step();
    EXPECT_EQ(f.u.b(kReq), 0u);
    f.u.b(kMessageByte, 0);
    r = f.step();
    EXPECT_EQ(f.u.b(kReq), 0x40u);
    EXPECT_EQ(f.u.b(kBusy), 1u);
    EXPECT_TRUE(f.u.sprites.empty());
    EXPECT_TRUE(r.calls.empty());
}

TEST(GameMitemCombine, CodeThreeWrapsTheSpreads) {
    Combine c;
    c.u.b(kActSub, 4);
    c.u.b(kBusy, 3);
    c.step();
    EXPECT_EQ(c.u.b(kActSub), 3u);
    EXPECT_EQ(c.u.b(kBusy), 0u);
    c.step();
    EXPECT_EQ(c.spread(), (std::pair<u32, u32>{252, 253}));
    u32 calls = 1;
    while (c.u.b(kSpreadH) != 0) {
        c.step();
        ++calls;
    }
    EXPECT_EQ(calls, 64u);
    EXPECT_EQ(c.u.b(kSpreadV), 64u);
    EXPECT_EQ(c.u.b(kReq), 0x04u);
}

TEST(GameMenuClose, CloseRestoreAndHeldItem) {
    Unit u;
    u.stub_all({0x800272E0u, 0x80063B78u});
    u.b(0x800C3012u, 9);
    RunReport r;
    u.call(kFnClose, {}, &r);
    EXPECT_EQ(u.b(kPage), 7u);
    EXPECT_THAT(r.calls[0].args, ElementsAre(2u, 0xC00u, testing::_, testing::_));
    EXPECT_THAT(r.calls[1].args, ElementsAre(0x1F800368u, 0x801F6900u, testing::_, testing::_));
    EXPECT_EQ(half(u.h, 0x1F800368u), 384u);
    EXPECT_EQ(half(u.h, 0x1F80036Au), 256u);
    EXPECT_EQ(half(u.h, 0x1F80036Cu), 64u);
    EXPECT_EQ(half(u.h, 0x1F80036Eu), 256u);
    EXPECT_EQ(u.b(0x800C3012u), 0u);
}

TEST(GameMenuClose, RestoreTheGameScreen) {
    Unit u;
    RunReport r;
    const u32 restore[] = {0x800633F4u, 0x800672CCu, 0x80067EB8u, 0x80067F58u, 0x800321B8u, 0x80017AF8u,
                           0x80068068u, 0x80068688u, 0x800685FCu, 0x80036A14u};
    u.stub_all({restore[0], restore[1], restore[2], restore[3], restore[4], restore[5], restore[6], restore[7],
                restore[8], restore[9]});
    u.h.write_word(0x800CAB10u, 0x800D2000u);
    put_half(u.h, 0x800D2006u, 11);
    put_half(u.h, 0x800D2008u, 22);
    put_half(u.h, 0x800D200Au, 33);
    u.h.write_word(kGameFlags0, 0xA000FFFFu);
    u.call(kFnRestore, {}, &r);
    EXPECT_THAT(targets(r), ElementsAre(restore[0], restore[1], restore[2], restore[3], restore[4], restore[5],
                                        restore[6], restore[6], restore[6], restore[7], restore[8], restore[9]));
    EXPECT_EQ(r.calls[1].args[0], 320u);
    EXPECT_EQ(r.calls[1].stack_args[0], 0u);
    EXPECT_EQ(r.calls[2].args[3], 240u);
    for (u32 n = 0; n < 3; ++n) {
        EXPECT_EQ(r.calls[6 + n].args[0], 2 - n);
        EXPECT_EQ(r.calls[6 + n].args[1], 0x800D2000u + 12 + 20 * (2 - n));
    }
    EXPECT_THAT(r.calls[9].args, ElementsAre(11u, 22u, 33u, testing::_));
    EXPECT_EQ(u.h.read_word(kGameFlags0), 0xA00000FFu);
    EXPECT_EQ(u.b(kFrameStep), 2u);
    EXPECT_EQ(r.calls[11].args[0], 0u);
}

TEST(GameMenuClose, HeldItemFollowsTheSelection) {
    RunReport r;
    struct Case {
        u32 selected, held, flags1;
        u32 held_after, model_after;
        bool bank;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0x11, false}, {0, 3, 0, 0, 0xFF, false}, {1, 9, 0, 9, 0x11, false},
        {2, 9, 0, 4, 0xFF, true},  {2, 9, 0x20000, 2, 0xFF, true},
    };
    for (const Case& c : cases) {
        Unit v;
        v.stub_all({0x80051570u});
        v.h.write_word(kItemListPtr, kList);
        const u8 list[4] = {9, 1, 4, 1};
        v.h.write_ram(kList, list, 4);
        v.b(kItemSelected, c.selected);
        v.b(kHeldItem, c.held);
        v.b(kModelByte, 0x11);
        v.h.write_word(kGameFlags1, c.flags1);
        v.call(kFnHeld, {}, &r);
        EXPECT_EQ(v.b(kHeldItem), c.held_after);
        EXPECT_EQ(v.b(kModelByte), c.model_after);
        ASSERT_EQ(r.calls.size(), c.bank ? 1u : 0u);
        if (c.bank) {
            EXPECT_THAT(r.calls[0].args, ElementsAre(c.held_after, 0x801D10ECu, testing::_, testing::_));
        }
    }
}

}  // namespace
}  // namespace gmenutest
