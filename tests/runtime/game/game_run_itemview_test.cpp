// The in-game menu's view of a taken item through the dispatcher, frame by
// frame from the reset: the fade-in and opening at the item's entry, the
// close buttons while shown, the fade-out that poses the player and starts
// the message, and the removal of the taken object. The page viewer's frame
// routine is a stub that plays the viewer's hand-back.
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

enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, SP = 29 };

constexpr u32 kLo = 0x800281F0u, kHi = 0x800295D4u;
constexpr u32 kView = 0x80028EC8u, kReset = 0x80029254u;
constexpr u32 kState = 0x800B9298u, kFadeR = 0x8008E478u;
constexpr u32 kViewerFrame = 0x800281F0u, kEntryFlag = 0x80033F80u, kSound = 0x800523E4u;
constexpr u32 kLoadImage = 0x80063B78u, kPose = 0x8002F7E4u, kMessage = 0x80035428u, kFlagClear = 0x80048F28u;
constexpr u32 kSortBox = 0x80066740u, kFlagTest = 0x80033FA8u;
constexpr u32 kTriggerPtr = 0x800B89E4u, kTrigger = 0x80120000u, kItem = 0x80120100u, kObject = 0x80120200u;
constexpr u32 kPlayer = 0x800C5124u;

struct View {
    GuestHarness h;
    std::vector<u32> sounds;
    u32 viewer_frames = 0;

    View() {
        h.load_text(kLo, std::vector<u8>(kHi - kLo, 0));
        for (u32 a : {kEntryFlag, kLoadImage, kMessage, kFlagClear, kSortBox, kFlagTest}) h.stub(a);
        h.stub(kPose, [](CPUState& c) { c.gpr[A1] = 0x1234u; });
        h.stub(kSound, [this](CPUState& c) { sounds.push_back(c.gpr[A1]); });
        h.stub(kViewerFrame, [this](CPUState&) { ++viewer_frames; });
        // The trigger record, its item (number 105: id 10) and room object 3.
        h.write_word(kTriggerPtr, kTrigger);
        put8(kTrigger, 0x81);
        h.write_word(kTrigger + 8u, kItem);
        put8(kItem + 8u, 105);
        put8(kItem + 10u, 3);
        put8(kItem + 20u, 77);
        h.write_word(0x800B7F88u + 12u, kObject);
        put8(kObject, 0x55);
    }
    void put8(u32 a, u32 v) {
        const u8 b = static_cast<u8>(v);
        h.write_ram(a, &b, 1);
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
    RunReport call(u32 fn) {
        RunReport r = h.call(fn);
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        return r;
    }
    i32 frame() {
        call(kView);
        return static_cast<i32>(h.cpu().gpr[V0]);
    }
};

TEST(GameRunItemView, OpensAtTheEntryAndRemovesTheObject) {
    View v;
    v.call(kReset);
    // Fade-in from level 0: seven frames, the eighth opens the view.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(v.frame(), 0);
    EXPECT_EQ(v.get8(kState), 0u);
    const RunReport open = v.call(kView);
    EXPECT_EQ(v.get8(kState), 1u);
    EXPECT_EQ(v.get8(kFadeR), 255u);
    // Id 10 stands at index 9 of row 0 (page 1, line 1).
    EXPECT_EQ(v.get8(kState + 4u), 1u);
    EXPECT_EQ(v.get8(kState + 5u), 1u);
    EXPECT_EQ(v.get8(kState + 9u), 1u);
    EXPECT_EQ(v.sounds, (std::vector<u32>{6}));
    bool flagged = false;
    for (const GuestCall& c : open.calls) flagged |= c.target == kEntryFlag && c.args[0] == 10u;
    EXPECT_TRUE(flagged);

    // Shown: the viewer runs; the close buttons only act while not busy.
    v.put16(0x800C8682u, 0x8000);
    EXPECT_EQ(v.frame(), 0);
    EXPECT_EQ(v.sounds.size(), 1u);
    v.put8(kState + 9u, 0);
    v.put8(kState + 16u, 1);
    v.put16(0x800C8682u, 0xC000);
    EXPECT_EQ(v.frame(), 0);
    EXPECT_EQ(v.get8(kState + 2u), 13u);
    EXPECT_EQ(v.sounds, (std::vector<u32>{6, 5, 5}));
    EXPECT_EQ(v.viewer_frames, 2u);

    // The viewer hands back: eight frames of fade-out, the first poses the
    // player and starts message 198 with the a1 the pose left.
    v.put16(0x800C8682u, 0);
    v.h.write_word(kState, 0x02010100u);
    const RunReport first = v.call(kView);
    std::vector<u32> t;
    for (const GuestCall& c : first.calls) t.push_back(c.target);
    EXPECT_THAT(t, ElementsAre(0x80066740u, kLoadImage, kPose, kMessage));
    EXPECT_THAT(first.calls[1].args, ElementsAre(0x1F800368u, 0x801F6900u, ::testing::_, ::testing::_));
    EXPECT_THAT(first.calls[3].args, ElementsAre(198u, 0x1234u, ::testing::_, ::testing::_));
    EXPECT_EQ(v.get8(0x800C8666u), 105u);
    EXPECT_EQ(v.get8(kPlayer + 132u), 1u);
    // While the message is shown the finished view holds the finish.
    v.put8(0x800C8665u, 0x80);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(v.frame(), 0);
    EXPECT_EQ(v.get8(kState + 8u), 1u);
    EXPECT_EQ(v.get8(kObject), 0x55u);
    v.put8(0x800C8665u, 0);
    const RunReport done = v.call(kView);
    EXPECT_EQ(static_cast<i32>(v.h.cpu().gpr[V0]), -1);
    EXPECT_EQ(v.get8(kObject), 0u);
    EXPECT_EQ(v.get8(kTrigger), 0u);
    EXPECT_EQ(v.get8(kState + 8u), 0u);
    EXPECT_EQ(v.get8(0x800C8673u), 105u);
    EXPECT_EQ(done.calls.back().target, kFlagClear);
    EXPECT_THAT(done.calls.back().args, ElementsAre(0x800C86DCu, 77u, ::testing::_, ::testing::_));
}

TEST(GameRunItemView, IdMissingFromTheRowKeepsThePosition) {
    View v;
    v.call(kReset);
    v.put8(0x8008E478u, 255);  // a view that starts at full level opens at once
    v.put8(kItem + 8u, 95 + 4);  // id 4 is not in row 0
    v.call(kView);
    EXPECT_EQ(v.get8(kState), 1u);
    EXPECT_EQ(v.get8(kState + 4u), 0u);
    EXPECT_EQ(v.get8(kState + 5u), 0u);
    EXPECT_EQ(v.get8(kState + 9u), 0u);
}

TEST(GameRunItemView, OtherPhasesOnlyRunTheFinishCheck) {
    View v;
    v.call(kReset);
    v.put8(kState, 7);
    const RunReport r = v.call(kView);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(v.h.cpu().gpr[V0], 0u);
}

}  // namespace
