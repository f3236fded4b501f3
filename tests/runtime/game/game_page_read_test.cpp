// The blocking file read through the dispatcher over a scripted read poll:
// completion, read errors, the restart after 900 counted waits (450 with a
// frame step), failed checks, the two kinds of wait, the vertical-blank
// read's flag bit, and the start-of-run message task.
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "runtime/core/compiled_unit.h"
#include "runtime/core/dispatch_table.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, A0 = 4, A1 = 5, S0 = 16, S1 = 17, S2 = 18, SP = 29 };

constexpr u32 kRead = 0x8002ADB8u, kReadVBlank = 0x8002AE94u, kMessageTask = 0x8002AEE4u;
constexpr u32 kLo = 0x8002ADB8u, kHi = 0x8002AF44u;
constexpr u32 kStart = 0x80014D24u, kPoll = 0x8007AF2Cu, kCheck = 0x80015164u, kVSync = 0x8007C0D4u;
constexpr u32 kSleep = 0x800368A0u, kMessage = 0x80035428u, kTaskEnd = 0x800368D4u;
constexpr u32 kFlags0 = 0x800C3000u, kFlags1 = 0x800C3004u, kFrameStep = 0x800C301Cu;

struct Reader {
    GuestHarness h;
    std::vector<u32> polls;   // scripted poll results, then 0
    std::vector<u32> checks;  // scripted check results, then 1
    u32 poll_count = 0, start_count = 0, sleeps = 0, vsyncs = 0;
    std::vector<u32> restart_polls;  // poll ordinal before each restart

    Reader() {
        h.load_text(kLo, std::vector<u8>(kHi - kLo, 0));
        h.stub(kStart, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 7u);
            EXPECT_EQ(c.gpr[A1], 0x80100000u);
            if (start_count++) restart_polls.push_back(poll_count);
        });
        h.stub(kPoll, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 1u);
            EXPECT_EQ(c.gpr[A1], 0u);
            c.gpr[V0] = poll_count < polls.size() ? polls[poll_count] : 0u;
            ++poll_count;
        });
        h.stub(kCheck, [this](CPUState& c) {
            c.gpr[V0] = checks.empty() ? 1u : checks.front();
            if (!checks.empty()) checks.erase(checks.begin());
        });
        h.stub(kSleep, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 1u);
            ++sleeps;
        });
        h.stub(kVSync, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 0u);
            ++vsyncs;
        });
    }
    RunReport call(u32 fn) {
        h.cpu().gpr[S0] = 0x50;
        h.cpu().gpr[S1] = 0x51;
        h.cpu().gpr[S2] = 0x52;
        RunReport r = h.call(fn, {7, 0x80100000u});
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        EXPECT_EQ(h.cpu().gpr[S0], 0x50u);
        EXPECT_EQ(h.cpu().gpr[S1], 0x51u);
        EXPECT_EQ(h.cpu().gpr[S2], 0x52u);
        return r;
    }
    void frame_step(u32 v) {
        const u8 b = static_cast<u8>(v);
        h.write_ram(kFrameStep, &b, 1);
    }
};

TEST(GamePageRead, PollsRestartsAndWaits) {
    struct Case {
        std::vector<u32> polls;
        u32 step;
        u32 total_polls;
        std::vector<u32> restarts;
    } cases[] = {
        {{0}, 0, 1, {}},
        {{0xFFFFFFFFu, 0}, 0, 2, {1}},
        {std::vector<u32>(900, 5), 0, 901, {}},        // done at poll 901 without a restart
        {std::vector<u32>(900, 5), 2, 901, {451}},     // the 451st poll restarts
        {std::vector<u32>(900, 5), 1, 901, {451}},
    };
    for (const Case& k : cases) {
        Reader r;
        r.polls = k.polls;
        r.frame_step(k.step);
        r.call(kRead);
        EXPECT_EQ(r.h.cpu().gpr[V0], 1u);
        EXPECT_EQ(r.poll_count, k.total_polls);
        EXPECT_EQ(r.restart_polls, k.restarts);
        // One task sleep between polls that leave sectors to read, none after
        // an error or a restart.
        u32 waits = 0;
        for (u32 i = 0; i + 1 < k.total_polls; ++i)
            if (k.polls[i] != 0xFFFFFFFFu && std::find(k.restarts.begin(), k.restarts.end(), i + 1) == k.restarts.end()) ++waits;
        EXPECT_EQ(r.sleeps, waits);
        EXPECT_EQ(r.vsyncs, 0u);
    }
}

TEST(GamePageRead, FailedCheckRestartsTheRead) {
    Reader r;
    r.checks = {0, 1};
    const RunReport rep = r.call(kRead);
    EXPECT_EQ(r.start_count, 2u);
    EXPECT_EQ(r.poll_count, 2u);
    std::vector<u32> t;
    for (const GuestCall& c : rep.calls) t.push_back(c.target);
    EXPECT_EQ(t, (std::vector<u32>{kStart, kPoll, kCheck, kStart, kPoll, kCheck}));
}

TEST(GamePageRead, VBlankReadSetsAndClearsItsBit) {
    for (u32 before : {0u, 0x00100000u}) {
        Reader r;
        r.polls = {3, 2, 0};
        r.h.write_word(kFlags1, 0x80000001u | before);
        u32 during = 0;
        r.h.stub(kStart, [&](CPUState&) {
            u8 b[4];
            r.h.read_ram(kFlags1, b, 4);
            during = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<u32>(b[3]) << 24);
        });
        r.call(kReadVBlank);
        EXPECT_EQ(during, 0x80100001u);
        EXPECT_EQ(r.h.cpu().gpr[V0], 0x80000001u);  // the stored word, not the read's result
        EXPECT_EQ(r.vsyncs, 2u);
        EXPECT_EQ(r.sleeps, 0u);
        u8 b[4];
        r.h.read_ram(kFlags1, b, 4);
        EXPECT_EQ(b[2], 0u);
    }
}

TEST(GamePageRead, StartOfRunMessage) {
    struct Case {
        u32 flags0, flags1, message;
    } cases[] = {{0, 0, 91}, {0x10000000u, 0, 92}, {0x10000000u, 0x10000000u, 93}, {0, 0x10000000u, 93}};
    for (const Case& k : cases) {
        Reader r;
        r.h.write_word(kFlags0, k.flags0);
        r.h.write_word(kFlags1, k.flags1);
        r.h.stub(kMessage);
        r.h.stub(kTaskEnd, [&](CPUState& c) { c.gpr[31] = GuestHarness::kSentinel; });  // the task ends
        const RunReport rep = r.h.call(kMessageTask);
        ASSERT_EQ(rep.stop, Stop::Returned) << rep.fatal_reason;
        ASSERT_EQ(rep.calls.size(), 2u);
        EXPECT_EQ(rep.calls[0].target, kMessage);
        EXPECT_EQ(rep.calls[0].args[0], k.message);
        EXPECT_EQ(rep.calls[0].args[1], 0u);
        EXPECT_EQ(rep.calls[1].target, kTaskEnd);
    }
}

TEST(GamePageRead, EveryRowResumesItsBlock) {
    Reader r;
    r.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    r.h.cpu().gpr[31] = GuestHarness::kSentinel;
    const auto missed = harness::rows_not_resumed(r.h, k_psx_game_tables, [](u32 a) { return a >= kLo && a < kHi; });
    EXPECT_TRUE(missed.empty()) << ::testing::PrintToString(missed);
}

}  // namespace
