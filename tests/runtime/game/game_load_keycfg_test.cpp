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
