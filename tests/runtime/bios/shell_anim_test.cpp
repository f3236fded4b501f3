// The intro shell's animation helpers at their RAM addresses: the stage
// set-up's targets and speeds, the vertex word, and the poll callback's
// calls.
#include <gtest/gtest.h>

#include <vector>

#include "tests/runtime/bios/shell_fixture.h"

namespace {

constexpr u32 STAGE = 0x80031C10, CALLBACK = 0x80031DAC, VERTEX = 0x80031BDC;
constexpr u32 RECORDS = 0x80043C74, STEP_WORD = 0x80044DD4;
constexpr u32 TARGETS = 0x80002000;  // seven target words, 16 bytes apart

class ShellAnim : public shelltest::ShellTest {
protected:
    u32 rec(u32 i, u32 field) const { return RECORDS + 24 * i + field; }
    void prepare() {
        h_.write_word(STEP_WORD, 0x111111);
        for (u32 i = 0; i < 7; ++i) {
            h_.write_word(rec(i, 0x8), TARGETS + 16 * i);
            h_.write_word(TARGETS + 16 * i, 0x00A0B0C0 + i);
            h_.write_word(rec(i, 0x0), 0xEEEE0000 + i);
            h_.write_word(rec(i, 0x4), 0xDDDD0000 + i);
            h_.write_word(rec(i, 0xC), 0x00800000);
            h_.write_word(rec(i, 0x10), 0x777);
            h_.write_word(rec(i, 0x14), i < 3 ? 3 : 2);
        }
    }
};

TEST_F(ShellAnim, StageTargetsAndSpeeds) {
    struct Want {
        u32 stage;
        u32 to[6];
        u32 speed[7];
    };
    const u32 s = 0x111111, q = 0x111111 >> 2, keep = 0x777;
    const u32 c2 = 0xDDDD0002;  // record 2's to value left as it was
    const std::vector<Want> cases = {
        {0, {0xDD5B4000, 0xDDDADC9C, c2, 0x3000, 0x2AAA, 0x2000}, {s, s, keep, s, s, s, keep}},
        {1, {0xDD005B24, 0xDD9BE098, c2, 0x3000, 0x2AAA, 0x2000}, {s, s, keep, s, s, s, keep}},
        {2, {0xDD00123C, 0xDD9C9CDC, c2, 0, 0x0AAA, 0}, {s, s, keep, s, s, s, keep}},
        {3, {0xDDFFFFFF, 0xDDFFFFFF, 0xDDFFFFFF, 0xDDDD0003, 0xDDDD0004, 0xDDDD0005}, {q, q, q, 0, 0, 0, q}},
        {4, {0xDD000000, 0xDD000000, 0xDD000000, 0xDDDD0003, 0xDDDD0004, 0xDDDD0005}, {q, q, q, s, s, s, keep}},
        {7, {0xDD5B4000, 0xDDDADC9C, c2, 0x3000, 0x2AAA, 0x2000}, {s, s, keep, s, s, s, keep}},
        {0xFFFFFFFF, {0xDD5B4000, 0xDDDADC9C, c2, 0x3000, 0x2AAA, 0x2000}, {s, s, keep, s, s, s, keep}},
    };
    for (const Want& w : cases) {
        prepare();
        run(STAGE, {w.stage});
        for (u32 i = 0; i < 6; ++i) {
            EXPECT_EQ(h_.read_word(rec(i, 0x0)), 0x00A0B0C0 + i) << w.stage << " record " << i;
            EXPECT_EQ(h_.read_word(rec(i, 0xC)), 0u) << w.stage << " record " << i;
            EXPECT_EQ(h_.read_word(rec(i, 0x4)), w.to[i]) << w.stage << " record " << i;
        }
        for (u32 i = 0; i < 7; ++i) EXPECT_EQ(h_.read_word(rec(i, 0x10)), w.speed[i]) << w.stage << " record " << i;
        // Record 6 keeps its from, to and t.
        EXPECT_EQ(h_.read_word(rec(6, 0x0)), 0xEEEE0006u);
        EXPECT_EQ(h_.read_word(rec(6, 0xC)), 0x00800000u);
    }
}

TEST_F(ShellAnim, VertexWords) {
    const struct {
        u32 x, y, word;
    } cases[] = {{0, 0, 0x00F00140}, {0x01000000, 0xFF000000, 0x007001C0}, {0xFF000000, 0x01000000, 0x017000C0},
                 {0x0001FFFF, 0xFFFFFFFF, 0x00EF0140}};
    for (const auto& c : cases) {
        h_.write_word(0x80002000, c.x);
        h_.write_word(0x80002004, c.y);
        run(VERTEX, {0x80002000});
        std::vector<u32> words;
        for (const auto& m : last_.mmio)
            if (m.write && m.phys == 0x1F801810u) words.push_back(m.value);
        EXPECT_EQ(words, (std::vector<u32>{c.word})) << std::hex << c.x << "," << c.y;
    }
}

TEST_F(ShellAnim, CallbackPollsThenTailCallsTheMusicTiming) {
    h_.stub(0x80030DB0);
    h_.stub(0x80032798, [](CPUState& cpu) { cpu.gpr[2] = 0x42; });
    EXPECT_EQ(run(CALLBACK, {5}), 0x42u);
    ASSERT_EQ(last_.calls.size(), 2u);
    EXPECT_EQ(last_.calls[0].target, 0x80030DB0u);
    EXPECT_EQ(last_.calls[0].args[0], 0u);
    EXPECT_EQ(last_.calls[1].target, 0x80032798u);
    EXPECT_EQ(last_.calls[1].ra, harness::GuestHarness::kSentinel);
    EXPECT_EQ(last_.calls[1].sp, harness::GuestHarness::kStackTop);
}

}  // namespace
