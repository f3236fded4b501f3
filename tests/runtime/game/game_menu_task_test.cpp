// The menu screen task through the dispatcher: each run ends in the task's
// sleep or its end (their stubs return to the harness); the pages are
// entered through the game's jump tables, which the tests seed in two
// layouts. The panel, grid, wave and closing helpers are stubbed here
// (their own tests run them compiled).
#include <gmock/gmock.h>

#include <algorithm>

#include "game_menu_fixture.h"

namespace gmenutest {
namespace {

using testing::ElementsAre;

constexpr u32 kTask = 0x800537B8u, kLoopTop = 0x800537F0u, kAfterSleep = 0x80053D98u;
constexpr u32 kOpening = 0x80053850u, kMainPage = 0x8005393Cu, kClosing = 0x80053AE0u;
constexpr u32 kFnPrepare = 0x800533F4u, kFnPanel = 0x80054014u, kFnGrid = 0x80055BECu, kFnWave = 0x80054EACu;
constexpr u32 kFnClose = 0x80053DD0u, kFnHeld = 0x80053F54u, kFnRestore = 0x80053E58u;
constexpr u32 kFnListCursor = 0x80033878u, kFnPagedReset = 0x80028E94u, kFnPackets = 0x8002FCA4u;
constexpr u32 kFnAnim = 0x8002F7E4u, kFnPartModel = 0x80023E8Cu, kFnPartRebuild = 0x80030554u;
constexpr u32 kPageEntries[9] = {0x80053850, 0x80053894, 0x800538B0, 0x800538D0, 0x800538DC,
                                 0x8005393C, 0x80053A3C, 0x80053AE0, 0x80053D18};

struct Task {
    Unit u;
    explicit Task(bool second_layout = false) {
        u.stub_all({kFnPrepare, kFnPanel, kFnGrid, kFnWave, kFnClose, kFnHeld, kFnRestore, kFnListCursor,
                    kFnPagedReset, kFnPackets, kFnAnim, kFnPartModel, kFnPartRebuild, kFnSound, 0x8002DA3Cu});
        for (u32 a : {kFnSleep, kFnEndTask})
            u.h.stub(a, [](CPUState& cpu) { cpu.gpr[RA] = GuestHarness::kSentinel; });
        // Page table: page 0 the opening, 1 the main page (the game's
        // order differs from the entry order, as the table decides).
        for (u32 p = 0; p < 9; ++p) u.h.write_word(0x80010840u + 4u * p, kPageEntries[p]);
        u.h.write_word(0x80010840u + 4u, kMainPage);
        // Sub-state table: two layouts for sub-state 0.
        u.h.write_word(0x80010868u, second_layout ? 0x800538DCu : 0x80053894u);
        CPUState& c = u.h.cpu();
        c.gpr[S1] = kPage;
        c.gpr[S2] = kSubState;
        c.gpr[S3] = 1;
        c.gpr[S4] = kModelByte;
    }
    RunReport run(u32 from) {
        RunReport r = u.h.run(from);
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        return r;
    }
};

TEST(GameMenuTask, OpeningWaitsForTheFadeThenDispatchesTheSubState) {
    for (bool second : {false, true}) {
        Task t(second);
        GuestHarness& h = t.u.h;
        put_byte(h, kSprite + 20u, 7);
        put_half(h, kFadeLevel, 0x0100);
        RunReport r;
        t.u.call(kTask, {}, &r);
        // The set-up, then the first pass: the fade still runs, the panel
        // and the sleep.
        EXPECT_THAT(targets(r), ElementsAre(kFnPrepare, kFnPanel, kFnSleep));
        EXPECT_EQ(r.calls[0].args[0], GuestHarness::kStackTop - 48u + 16u);
        EXPECT_EQ(t.u.b(kSpR), 128u);
        EXPECT_EQ(t.u.b(kPage), 0u);
        // The fade over: sub-state 0's handler of this layout.
        put_half(h, kFadeLevel, 0xFFFF);
        t.u.b(kFocus, 9);
        t.u.b(kLastShape, 3);
        t.u.b(kWaveState, 5);
        r = t.run(kAfterSleep);
        if (second) {
            EXPECT_THAT(targets(r), ElementsAre(kFnPanel, kFnSleep));
            EXPECT_EQ(t.u.b(kPage), 3u);
        } else {
            EXPECT_THAT(targets(r), ElementsAre(kFnListCursor, kFnPagedReset, kFnPanel, kFnSleep));
            EXPECT_EQ(t.u.b(kPage), 1u);
        }
        EXPECT_EQ(t.u.b(kFocus), 0u);
        EXPECT_EQ(t.u.b(kLastShape), 0xFFu);
        EXPECT_EQ(t.u.b(kWaveState), 0u);
    }
}

TEST(GameMenuTask, MainPageCloseTests) {
    struct Case {
        u32 mapped, raw_pressed, raw_held, focus, view, busy;
        bool closes;
    };
    const Case cases[] = {
        {0x8000, 0, 0, 1, 0, 0, true},         // back with focus 1
        {0x8000, 0, 0, 2, 0, 0, false},        // back while a handler runs
        {0, 0x0800, 0, 2, 0, 0, true},         // the close button
        {0, 0x0800, 0x0100, 1, 0, 0, false},   // held off by 0x0100
        {0, 0x0800, 0, 1, 1, 0, false},        // by the 3-D view's state
        {0, 0x0800, 0, 1, 0, 0xFF, false},     // by the busy byte
    };
    for (const Case& c : cases) {
        Task t;
        GuestHarness& h = t.u.h;
        t.u.b(kPage, 1);
        t.u.b(kMessageByte, 0x80);
        put_half(h, kMappedPressed, c.mapped);
        put_half(h, kRawPressed, c.raw_pressed);
        put_half(h, kRawHeld, c.raw_held);
        t.u.b(kFocus, c.focus);
        t.u.b(kViewState, c.view);
        t.u.b(kBusy, c.busy);
        RunReport r = t.run(kLoopTop);
        if (c.closes) {
            EXPECT_THAT(targets(r), ElementsAre(kFnClose, kFnSound, kFnPanel, kFnSleep));
            EXPECT_EQ(r.calls[1].args[0], 3u);
            EXPECT_EQ(r.calls[1].args[1], 5u);
            EXPECT_EQ(t.u.b(kMessageByte), 0u);
        } else {
            EXPECT_THAT(targets(r), ElementsAre(kFnGrid, kFnWave, kFnPanel, kFnSleep));
            EXPECT_EQ(t.u.b(kMessageByte), 0x80u);
        }
    }
}

TEST(GameMenuTask, GridRequestAndClosingPageSkipTheWave) {
    Task t;
    t.u.b(kPage, 1);
    t.u.h.stub(kFnGrid, [](CPUState& cpu) { cpu.write_byte(kPage, 7); });
    RunReport r = t.run(kLoopTop);
    EXPECT_THAT(targets(r), ElementsAre(kFnGrid, kFnSleep));
    t.u.b(kPage, 1);
    t.u.h.stub(kFnGrid, [](CPUState& cpu) { cpu.write_byte(kReq, 0x40); });
    r = t.run(kLoopTop);
    EXPECT_THAT(targets(r), ElementsAre(kFnGrid, kFnClose, kFnSound, kFnPanel, kFnSleep));
}

TEST(GameMenuTask, ClosingSequenceByUsedItemAndSubState) {
    struct Case {
        u32 sub, item;
        bool held_call;
        u32 held_after, model_after, pose, anim;
    };
    // Held item 5, model byte 0x85 before each case; bit 0x80 of the
    // request byte set (an item was used).
    const Case cases[] = {
        {0, 0x1D, false, 0, 0xFF, 0x00010008, 0x37}, {0, 0x4D, false, 0x0B, 0xFF, 1, 0},
        {0, 0x30, true, 5, 0x85, 1, 0},              {1, 0x1D, true, 5, 0x85, 0x00010008, 0x37},
        {1, 0x4D, true, 5, 0x85, 1, 0},              {1, 0x30, true, 5, 0x85, 1, 0},
        {3, 0x1D, false, 5, 0x85, 0x00010008, 0x37}, {3, 0x4D, false, 5, 0x85, 1, 0},
        {3, 0x30, false, 5, 0x85, 1, 0},
    };
    for (const Case& c : cases) {
        Task t;
        GuestHarness& h = t.u.h;
        t.u.b(kSubState, c.sub);
        t.u.b(kUsedItem, c.item);
        t.u.b(kReq, 0x80);
        t.u.b(kHeldItem, 5);
        t.u.b(kModelByte, 0x85);
        h.write_word(kPlayer + 144u, 0x1000u);
        h.write_word(kPlayer + 148u, 0x2000u);
        h.write_word(kPlayer + 356u, 0x3000u);
        h.write_word(kPlayer + 360u, 0x4000u);
        h.write_word(kGameFlags0, 0x20000001u);
        put_byte(h, kBufferIndex, 1);
        // The fade-out ends after the first wait, the buffer after the second.
        u32 waits = 0;
        h.stub(kFnSleep, [&waits](CPUState& cpu) {
            if (++waits == 1) cpu.write_word(kGameFlags0, 1u);
            else cpu.write_byte(kBufferIndex, 0);
        });
        h.stub(kFnEndTask, [](CPUState& cpu) { cpu.gpr[RA] = GuestHarness::kSentinel; });
        RunReport r = t.run(kClosing);
        std::vector<u32> want = {kFnPackets, kFnAnim};
        if (c.held_call) want.push_back(kFnHeld);
        want.insert(want.end(), {kFnPartModel, kFnPartRebuild, kFnSleep, kFnSleep, kFnRestore, kFnEndTask});
        EXPECT_EQ(targets(r), want) << c.sub << " " << c.item;
        EXPECT_EQ(h.read_word(0x800CAB14u), kPlayer);
        EXPECT_EQ(r.calls[0].args[0], 0x800DCC00u);
        EXPECT_EQ(r.calls[1].args[1], c.anim ? 0x3000u : 0x1000u);
        EXPECT_EQ(r.calls[1].args[2], c.anim ? 0x4000u : 0x2000u);
        EXPECT_EQ(r.calls[1].args[3], 0x400u);
        EXPECT_EQ(h.read_word(kPlayer + 132u), c.pose);
        EXPECT_EQ(t.u.b(kPlayer + 189u), c.anim);
        EXPECT_EQ(t.u.b(kHeldItem), c.held_after);
        EXPECT_EQ(t.u.b(kModelByte), c.model_after);
        const GuestCall& model = r.calls[c.held_call ? 3 : 2];
        EXPECT_EQ(model.args[0], c.held_after);
        EXPECT_EQ(model.args[1], 14u);
    }
}

// The whole task: sleep = one frame (the stub steps the fade as the main
// loop would and flips the display buffer), the opening fade, the main
// page, back, the fade-out, the game restored and the end. The task's own
// helpers, the grid step, the panel and the wave panel run compiled.
TEST(GameMenuTask, OpensAndClosesOnBack) {
    Unit u;
    GuestHarness& h = u.h;
    const u32 restore[] = {0x800633F4u, 0x800672CCu, 0x80067EB8u, 0x80067F58u, 0x800321B8u,
                           0x80017AF8u, 0x80068068u, 0x80068688u, 0x800685FCu};
    u.stub_all({kFnListCursor, kFnPagedReset, kFnAnim, kFnSound, kFnText, kFnSortBox, kFnSortLine,
                kFnSortShadedLine, 0x8005FD28u, 0x80063B78u, restore[0], restore[1], restore[2], restore[3],
                restore[4], restore[5], restore[6], restore[7], restore[8]});
    for (u32 p = 0; p < 9; ++p) h.write_word(0x80010840u + 4u * p, kPageEntries[p]);
    h.write_word(0x80010840u + 4u, kMainPage);
    h.write_word(0x80010868u, 0x80053894u);
    for (u32 k = 0; k < 5; ++k) h.write_word(0x800108BCu + 4u * k, 0x80054DECu);
    h.write_word(0x800CAB10u, 0x800D2000u);
    h.write_word(kGameFlags0, 0x00008000u | 0x00000100u);
    // The screen's preparation: the fade-in from full, page 0, sub-state 0.
    h.stub(kFnPrepare, [](CPUState& c) {
        c.write_half(kFadeLevel, 0x7FFF);
        c.write_half(0x800CAB0Au, 0xE800);
        c.write_byte(kPage, 0);
        c.write_byte(kSubState, 0);
        c.write_byte(kGridCursor, 8);
        c.write_byte(kSlotCount, 6);
        c.write_word(kGameFlags0, c.read_word(kGameFlags0) & ~0x100u);
    });
    h.stub(0x800272E0u, [](CPUState& c) {
        if (static_cast<i16>(c.read_half(kFadeLevel)) > 0) return;
        c.write_half(0x800CAB0Au, c.gpr[A1]);
        c.write_word(kGameFlags0, c.read_word(kGameFlags0) | 0x20000000u);
    });
    u32 frames = 0, back_at = 0;
    h.stub(kFnSleep, [&](CPUState& c) {
        ++frames;
        i32 level = static_cast<i16>(c.read_half(kFadeLevel));
        const i32 step = static_cast<i16>(c.read_half(0x800CAB0Au));
        if (c.read_word(kGameFlags0) & 0x20000000u) {
            level = std::min(std::max(level, 0) + step, 0x7FFF);
            if (level == 0x7FFF) c.write_word(kGameFlags0, c.read_word(kGameFlags0) & ~0x20000000u);
        } else if (level >= 0) {
            level += step;
        }
        c.write_half(kFadeLevel, static_cast<u32>(level));
        c.write_byte(kBufferIndex, c.read_byte(kBufferIndex) ^ 1u);
        // Back once the grid has had its first frame.
        const bool press = c.read_byte(kFocus) == 1 && back_at == 0;
        if (press) back_at = frames;
        c.write_half(kMappedPressed, press ? 0x8000u : 0u);
    });
    u32 resumed = 0xFFFFFFFFu;
    h.stub(0x80036A14u, [&resumed](CPUState& c) { resumed = c.gpr[A0]; });
    h.stub(kFnEndTask, [](CPUState& cpu) { cpu.gpr[RA] = GuestHarness::kSentinel; });
    RunReport r;
    u.call(kTask, {}, &r);
    EXPECT_EQ(targets(r).back(), kFnEndTask);
    EXPECT_EQ(resumed, 0u);
    EXPECT_EQ(h.read_word(kGameFlags0) & 0xFF00u, 0u);
    EXPECT_EQ(u.b(kFrameStep), 2u);
    EXPECT_EQ(u.b(kPage), 7u);
    // Six frames of fade-in, the first pages, back, then the fade-out
    // (0xC00 a frame) and the wait for buffer 0.
    EXPECT_EQ(back_at, 8u);
    EXPECT_GT(frames, back_at + 10);
    EXPECT_EQ(u.b(kBufferIndex), 0u);
}

}  // namespace
}  // namespace gmenutest
