// The intro shell's GPU routines at their RAM addresses: the command words
// of the set-up, the clear and the two swaps, and the frame wait's two
// paths against the GPU's own status and the interrupt registers.
#include <gtest/gtest.h>

#include <vector>

#include "tests/runtime/bios/shell_fixture.h"

namespace {

constexpr u32 READY_WAIT = 0x80031428, CLEAR = 0x8003144C, FRAME_WAIT = 0x800315A8, SETUP = 0x80031694;
constexpr u32 PARITY = 0x80044D98, DISPLAY_HALF = 0x80044D9C;
constexpr u32 CALLBACK = 0x80002000;

struct GpuWord {
    bool gp1;
    u32 value;
    bool operator==(const GpuWord&) const = default;
};

class ShellGpu : public shelltest::ShellTest {
protected:
    std::vector<GpuWord> gpu_words() const {
        std::vector<GpuWord> out;
        for (const auto& m : last_.mmio)
            if (m.write && (m.phys == 0x1F801810u || m.phys == 0x1F801814u)) {
                EXPECT_EQ(m.width, 4u);
                out.push_back({m.phys == 0x1F801814u, m.value});
            }
        return out;
    }
};

TEST_F(ShellGpu, SetUpWords) {
    for (u32 pal : {0u, 1u, 0xFFu, 0x80000000u}) {
        run(SETUP, {pal});
        const u32 mode = pal ? 0x0800002Fu : 0x08000027u;
        EXPECT_EQ(gpu_words(), (std::vector<GpuWord>{{true, 0},
                                                     {true, mode},
                                                     {true, 0x06C60260},
                                                     {true, 0x0703FC10},
                                                     {true, 0x05000800},
                                                     {false, 0xE3000000},
                                                     {false, 0xE4077E7F},
                                                     {false, 0xE5000000}}))
            << pal;
        EXPECT_EQ(h_.cpu().gpr[29], harness::GuestHarness::kStackTop);
    }
}

TEST_F(ShellGpu, ClearAndSwaps) {
    run(SETUP, {0});
    h_.write_word(DISPLAY_HALF, 0);
    run(CLEAR, {0, 0x12345678});
    EXPECT_EQ(gpu_words(), (std::vector<GpuWord>{{false, 0x02345678}, {false, 0}, {false, 0x01E00280}}));
    EXPECT_EQ(h_.read_word(DISPLAY_HALF), 0u);
    run(CLEAR, {1, 0x00ABCDEF});
    EXPECT_EQ(h_.read_word(DISPLAY_HALF), 1u);
    EXPECT_EQ(gpu_words(), (std::vector<GpuWord>{{true, 0x05000280},
                                                 {false, 0xE3000000},
                                                 {false, 0xE4077E7F},
                                                 {false, 0xE5000000},
                                                 {false, 0x02ABCDEF},
                                                 {false, 0},
                                                 {false, 0x01E00280}}));
    run(CLEAR, {1, 0x00ABCDEF});
    EXPECT_EQ(h_.read_word(DISPLAY_HALF), 0u);
    EXPECT_EQ(gpu_words(), (std::vector<GpuWord>{{true, 0x05000000},
                                                 {false, 0xE3000280},
                                                 {false, 0xE4077CFF},
                                                 {false, 0xE5000280},
                                                 {false, 0x02ABCDEF},
                                                 {false, 0x280},
                                                 {false, 0x01E00280}}));
}

// Under the 480i display the GPU's status alternates field by field: each
// wait ends on the next one and flips the parity flag; the callback runs on
// every pass that finds the field not there yet.
TEST_F(ShellGpu, FrameWaitFollowsTheFields) {
    run(SETUP, {0});
    h_.stub(CALLBACK);
    h_.set_cycle_budget(20'000'000);
    const u32 before = h_.read_word(PARITY);
    u64 calls_total = 0;
    for (int i = 0; i < 4; ++i) {
        run(FRAME_WAIT, {1, CALLBACK});
        EXPECT_EQ(h_.read_word(PARITY), (before + static_cast<u32>(i) + 1u) & 1u) << i;
        for (const auto& c : last_.calls) EXPECT_EQ(c.target, CALLBACK);
        calls_total += last_.call_count;
    }
    EXPECT_GT(calls_total, 0u);
    EXPECT_EQ(h_.cpu().gpr[29], harness::GuestHarness::kStackTop);
}

TEST_F(ShellGpu, FrameWaitInterruptPath) {
    h_.stub(CALLBACK);
    h_.write_word(PARITY, 1);
    h_.set_cycle_budget(20'000'000);
    h_.set_dispatch_budget(10'000'000);
    run(FRAME_WAIT, {0, CALLBACK});
    EXPECT_EQ(h_.read_word(PARITY), 1u);
    EXPECT_GT(last_.call_count, 0u);
    // The wait ends with the VBlank acknowledged in I_STAT and I_MASK back
    // to what it was (the VBlank bit enabled only while waiting).
    std::vector<std::pair<u32, u32>> writes;
    for (const auto& m : last_.mmio)
        if (m.write && (m.phys == 0x1F801070u || m.phys == 0x1F801074u)) writes.emplace_back(m.phys, m.value);
    ASSERT_GE(writes.size(), 2u);
    EXPECT_EQ(writes[writes.size() - 2].first, 0x1F801070u);
    EXPECT_EQ(writes[writes.size() - 2].second & 1u, 0u);
    EXPECT_EQ(writes.back(), (std::pair<u32, u32>{0x1F801074u, 0u}));
}

}  // namespace
