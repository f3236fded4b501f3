// The options screen through the dispatcher, frame by frame: the task's
// sleep ends each run (its stub returns to the harness), the next frame
// resumes at the sleep's return row. The screen's helpers run compiled;
// the file, upload, fade, page, sound, text and sorting routines are
// stubbed.
#include <gmock/gmock.h>

#include "game_pctl_fixture.h"

namespace gpctltest {
namespace {

using testing::ElementsAre;

constexpr u32 kScreen = 0x8003A08Cu, kLeave = 0x8003A770u, kBoxes = 0x8003A7C0u;
constexpr u32 kState = 0x800B8EC0u, kPageStepByte = 0x800B8EC1u, kCursor = 0x800B8EC3u;
constexpr u32 kFadeLevel = 0x800C8674u, kFrameStep = 0x800C301Cu;
constexpr u32 kSleep = 0x800368A0u, kEndTask = 0x800368D4u, kPageStep = 0x800161ACu, kKeyRepeat = 0x80017A70u;
constexpr u32 kSound = 0x800523E4u, kStereo = 0x800513C4u, kSortBox = 0x80066740u, kSortSprite = 0x80066E90u;
constexpr u32 kText = 0x8003523Cu, kFadeStart = 0x800272E0u, kDrawPage = 0x80016758u;
constexpr u32 kAfterSleep = 0x8003A70Cu, kAfterSetUpSleep = 0x8003A148u, kAfterPageSleep = 0x8003A390u;

struct Screen {
    Unit u;
    u32 repeat = 0, page = 0;
    Screen() {
        for (u32 a : {0x800369F0u, 0x800272A0u, 0x8002AE94u, 0x8005A7C4u, kDrawPage, kSound, kStereo, kSortBox,
                      kSortSprite, 0x80060668u, kText, kFnAnimStep, 0x80017AF8u, 0x80036A14u})
            u.h.stub(a);
        for (u32 a : {kSleep, kEndTask}) u.h.stub(a, [](CPUState& cpu) { cpu.gpr[RA] = GuestHarness::kSentinel; });
        u.h.stub(kKeyRepeat, [this](CPUState& cpu) { cpu.gpr[V0] = repeat; });
        u.h.stub(kPageStep, [this](CPUState& cpu) { cpu.gpr[V0] = page; });
        u.h.stub(kFadeStart, [](CPUState& cpu) { cpu.write_word(kGameFlags0, cpu.read_word(kGameFlags0) | 0x20000000u); });
        const u32 entries[5] = {0x8003A200, 0x8003A21C, 0x8003A378, 0x8003A3C4, 0x8003A5FC};
        for (u32 i = 0; i < 5; ++i) u.h.write_word(0x800104E8u + 4u * i, entries[i]);
        for (u32 i = 0; i < 3; ++i) put_half(u.h, 0x80091028u + 2u * i, 100u + 60u * i);
    }
    // One frame from the resume row `from`, with the raw held and pressed
    // words; the stubbed calls it made.
    std::vector<u32> frame(u32 from, u32 held = 0, u32 pressed = 0, RunReport* out = nullptr) {
        put_half(u.h, kPadHeld16, held);
        put_half(u.h, kPadPressed16, pressed);
        RunReport r = u.h.run(from);
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        if (out) *out = r;
        return targets(r);
    }
    u32 state() { return byte(u.h, kState); }
    u32 cursor() { return byte(u.h, kCursor); }
};

TEST(GamePlayerOptions, ScreenStates) {
    Screen s;
    GuestHarness& h = s.u.h;
    h.write_word(kGameFlags1, 0x4);
    put_byte(h, kFrameStep, 1);
    put_half(h, kFadeLevel, 0x7FFF);
    h.write_word(kGameFlags0, 0xC000FF00u);
    RunReport r;
    // Set-up: the game task paused, file 4 uploaded, one frame's sleep.
    s.u.call(kScreen, {}, &r);
    EXPECT_THAT(targets(r), ElementsAre(0x800369F0u, 0x800272A0u, 0x8002AE94u, 0x8005A7C4u, kSleep));
    EXPECT_EQ(byte(h, kFrameStep), 0u);
    EXPECT_EQ(byte(h, kKeyConfigByte), 0x10u);
    EXPECT_EQ(h.read_word(kGameFlags1), 0u);
    EXPECT_EQ(half(h, 0x800CAB0Au), 0xF800u);
    EXPECT_EQ(byte(h, 0x800CAB04u), 21u);
    EXPECT_EQ(byte(h, 0x800CAB05u), 31u);
    // File 5 with the picture background; state 0 waits for the fade.
    EXPECT_THAT(s.frame(kAfterSetUpSleep),
                ElementsAre(0x8002AE94u, kSortBox, kSortBox, kSortBox, kSortBox, kDrawPage, kSleep));
    EXPECT_EQ(h.read_word(kGameFlags0) >> 30, 2u);
    EXPECT_EQ(s.state(), 0u);
    // The fade level negative: state 1 in the same frame.
    put_half(h, kFadeLevel, 0xFFFF);
    put_half(h, 0x800B8ECAu, 0x1234);
    s.frame(kAfterSleep);
    EXPECT_EQ(s.state(), 1u);
    EXPECT_EQ(half(h, 0x800B8ECAu), 0u);
    // Right: cursor 1. Cross on entry 1: state 3.
    s.repeat = 0x2000;
    s.frame(kAfterSleep, 0x2000, 0x2000);
    EXPECT_EQ(s.cursor(), 1u);
    s.repeat = 0;
    s.frame(kAfterSleep, 0, 0x0040);
    EXPECT_EQ(s.state(), 3u);
    // Select held with Start: nothing. Down: mono, drawn at once.
    s.frame(kAfterSleep, 0x0900, 0x0800);
    EXPECT_EQ(s.state(), 3u);
    const std::vector<u32> toggle = s.frame(kAfterSleep, 0x4000, 0x4000, &r);
    EXPECT_EQ(byte(h, kKeyConfigByte), 0x90u);
    EXPECT_THAT(std::vector<u32>(toggle.begin(), toggle.begin() + 8),
                ElementsAre(kSound, kStereo, kSortSprite, kSortSprite, 0x80060668u, kText, 0x80060668u, kText));
    EXPECT_EQ(r.calls[1].args[0], 0u);
    EXPECT_EQ(r.calls[5].args[2], 3u);  // the mono label in palette 3
    EXPECT_EQ(r.calls[7].args[2], 0u);
    // Triangle: back to state 1, the cursor stays on entry 1.
    s.frame(kAfterSleep, 0, 0x0010);
    EXPECT_EQ(s.state(), 1u);
    EXPECT_EQ(s.cursor(), 1u);
    // Left and Right together: Left wins; then Left from entry 0 wraps to 2.
    s.repeat = 0xA000;
    s.frame(kAfterSleep, 0xA000, 0xA000);
    EXPECT_EQ(s.cursor(), 0u);
    s.repeat = 0x8000;
    s.frame(kAfterSleep, 0x8000, 0x8000);
    EXPECT_EQ(s.cursor(), 2u);
    s.repeat = 0x2000;
    s.frame(kAfterSleep, 0x2000, 0x2000);
    EXPECT_EQ(s.cursor(), 0u);
    s.repeat = 0;
    // Cross on entry 0: the button-layout page from its first step.
    put_byte(h, kPageStepByte, 5);
    s.frame(kAfterSleep, 0, 0x0040);
    EXPECT_EQ(s.state(), 2u);
    EXPECT_EQ(byte(h, kPageStepByte), 0u);
    // The page runs without the frame tail until it ends.
    EXPECT_THAT(s.frame(kAfterSleep), ElementsAre(kPageStep, kSleep));
    put_byte(h, kCursor, 1);
    s.page = 1;
    s.frame(kAfterPageSleep);
    EXPECT_EQ(s.state(), 1u);
    EXPECT_EQ(s.cursor(), 0u);
    // Start without Select: leaving starts, nothing more is drawn.
    EXPECT_THAT(s.frame(kAfterSleep, 0, 0x0800), ElementsAre(kSound, kFadeStart, kSleep));
    EXPECT_EQ(s.state(), 4u);
    EXPECT_EQ(h.read_word(kGameFlags0) >> 30, 1u);
    EXPECT_THAT(s.frame(kAfterSleep), ElementsAre(kSleep));  // the fade still runs
    // The fade done: the pose reset, bits back, frame step 2, the end.
    h.write_word(kGameFlags0, h.read_word(kGameFlags0) & ~0x20000000u);
    s.u.pw(kMain, 0x05040302u);
    EXPECT_THAT(s.frame(kAfterSleep), ElementsAre(kFnAnimStep, 0x80017AF8u, 0x80036A14u, kEndTask));
    EXPECT_EQ(s.u.gw(kMain), 1u);
    EXPECT_EQ(h.read_word(kGameFlags0) & 0xFF00u, 0u);
    EXPECT_EQ(byte(h, kKeyConfigByte), 0x80u);
    EXPECT_EQ(h.read_word(kGameFlags1), 0x4u);
    EXPECT_EQ(byte(h, kFrameStep), 2u);
}

TEST(GamePlayerOptions, EntryBoxes) {
    struct Case {
        u32 state, cursor;
        std::vector<u32> attrs;  // the boxes sorted after the backdrop, entries 2, 1, 0
    };
    const Case cases[] = {
        {1, 0, {0x60000000, 0x60000000, 0x50000000}},
        {3, 1, {0x60000000, 0x60000000}},
        {1, 5, {0x60000000, 0x60000000, 0x60000000}},
    };
    for (const Case& c : cases) {
        Unit u;
        std::vector<u32> attrs, xs, ws;
        u.h.stub(kSortBox, [&](CPUState& cpu) {
            attrs.push_back(cpu.read_word(0x1F800370u));
            xs.push_back(cpu.read_half(0x1F800374u));
            ws.push_back(cpu.read_half(0x1F800378u));
        });
        for (u32 i = 0; i < 3; ++i) put_half(u.h, 0x80091028u + 2u * i, 100u + 60u * i);
        put_byte(u.h, kState, c.state);
        put_byte(u.h, kCursor, c.cursor);
        put_byte(u.h, 0x800C3010u, 1);
        RunReport r;
        u.call(kBoxes, {}, &r);
        ASSERT_EQ(attrs.size(), c.attrs.size() + 1);
        EXPECT_EQ(attrs[0], 0x60000000u);
        EXPECT_EQ(ws[0], 320u);
        EXPECT_EQ(r.calls[0].args[1], 0x800C88A0u + 20u);
        EXPECT_EQ(r.calls[0].args[2], 3u);
        EXPECT_EQ(std::vector<u32>(attrs.begin() + 1, attrs.end()), c.attrs);
        EXPECT_EQ(xs[1], 220u);
        EXPECT_EQ(ws[1], 46u);
        EXPECT_EQ(ws.back(), 48u);
    }
    // Leaving: state 4 before the fade starts, the colour-clear background.
    Unit u;
    u32 state_seen = 0;
    u.h.stub(kFadeStart, [&](CPUState& cpu) { state_seen = cpu.read_byte(kState); });
    u.h.write_word(kGameFlags0, 0x80000001u);
    RunReport r;
    u.call(kLeave, {}, &r);
    EXPECT_EQ(state_seen, 4u);
    EXPECT_THAT(std::vector<u32>(r.calls[0].args, r.calls[0].args + 2), ElementsAre(2u, 2048u));
    EXPECT_EQ(u.h.read_word(kGameFlags0), 0x40000001u);
}

}  // namespace
}  // namespace gpctltest
