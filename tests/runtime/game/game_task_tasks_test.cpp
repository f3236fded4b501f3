// The cooperative tasks through the dispatcher with the kernel-call stubs
// stubbed: the scheduler's passes (sleep counts, pauses, pending starts,
// restarts, a start requested from inside a task), the task routines'
// writes and kernel calls, the set-up, and every chosen row of the units
// "game_task" and "game_player" resuming.
// A switch into a task is played by the switch stub: it writes what the
// task would leave behind before it switches back to thread 0.
#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <string>

#include "runtime/core/dispatch_table.h"
#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kSetup = 0x8003639Cu, kPass = 0x800364D8u, kStart = 0x80036878u, kSleep = 0x800368A0u;
constexpr u32 kEnd = 0x800368D4u, kStop = 0x8003692Cu, kRestart = 0x80036990u, kPause = 0x800369F0u;
constexpr u32 kResume = 0x80036A14u, kEmpty = 0x80036A38u;
constexpr u32 kGameGp = 0x800AECA8u;

u32 rec(u32 i) { return kTaskRecord0 + kTaskRecordBytes * i; }

struct Tasks : Unit {
    std::map<u32, std::function<void()>> on_switch;  // what the task of a handle does when run
    std::vector<u32> switched;
    u32 next_block = 1;
    Tasks() {
        h.stub(kFnEnterCritical);
        h.stub(kFnLeaveCritical);
        h.stub(kFnOpenThread, [this](CPUState& c) { c.gpr[V0] = kMainThread + next_block++; });
        h.stub(kFnCloseThread, [](CPUState& c) { c.gpr[V0] = 1; });
        h.stub(kFnSwitchThread, [this](CPUState& c) {
            switched.push_back(c.gpr[A0]);
            auto it = on_switch.find(c.gpr[A0]);
            if (it != on_switch.end()) it->second();
        });
        for (u32 i = 0; i < kTaskCount; ++i) task(i, kStateFree);
    }
    void task(u32 i, u32 state, u32 count = 0, u32 handle = 0) {
        put_half(h, rec(i) + kTaskState, state);
        put_half(h, rec(i) + kTaskSleep, count);
        h.write_word(rec(i) + kTaskHandle, handle);
        h.write_word(rec(i) + kTaskStackTop, kTaskStackTops[i]);
        h.write_word(rec(i) + kTaskGp, kGameGp);
    }
    u32 state(u32 i) { return half(h, rec(i) + kTaskState); }
    u32 count(u32 i) { return half(h, rec(i) + kTaskSleep); }
    RunReport pass() {
        switched.clear();
        RunReport r;
        call(kPass, {}, &r);
        return r;
    }
    // The task of handle sleeps n frames each time it runs.
    void sleeper(u32 i, u32 handle, u32 n) {
        on_switch[handle] = [this, i, n] {
            put_half(h, rec(i) + kTaskSleep, n);
            put_half(h, rec(i) + kTaskState, kStateSleeping);
        };
    }
};

TEST(GameTaskScheduler, PassOverFreeRecordsSwitchesNowhere) {
    Tasks t;
    RunReport r = t.pass();
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(t.h.read_word(kCurrentTaskPointer), 0x801FED24u + 128u);
    EXPECT_EQ(t.h.read_word(kTaskRecordPointer), 0x801FEC24u);
}

TEST(GameTaskScheduler, SleepOfNFramesResumesInTheNthPass) {
    struct Case {
        u32 n;
        std::vector<bool> runs;  // whether the task ran in passes 1, 2, 3, 4
    };
    for (const Case& c : {Case{1, {true, true, true, true}}, Case{2, {false, true, false, true}},
                          Case{3, {false, false, true, false}}}) {
        Tasks t;
        t.task(1, kStateSleeping, c.n, 0xFF000005u);
        t.sleeper(1, 0xFF000005u, c.n);
        for (u32 p = 0; p < c.runs.size(); ++p) {
            t.pass();
            EXPECT_EQ(!t.switched.empty(), c.runs[p]) << "sleep " << c.n << " pass " << p + 1;
        }
    }
}

TEST(GameTaskScheduler, SleepOfZeroWrapsTheCount) {
    Tasks t;
    t.task(2, kStateSleeping, 0, 0xFF000003u);
    t.pass();
    EXPECT_TRUE(t.switched.empty());
    EXPECT_EQ(t.count(2), 0xFFFFu);  // 65,535 more passes, then it runs
    t.task(2, kStateSleeping, 1, 0xFF000003u);
    t.pass();
    EXPECT_EQ(t.switched, std::vector<u32>{0xFF000003u});
    EXPECT_EQ(t.state(2), kStateRunning);
}

TEST(GameTaskScheduler, PauseFreezesTheCountUntilTheResume) {
    Tasks t;
    t.task(0, kStateSleeping, 3, 0xFF000001u);
    t.call(kPause, {0});
    EXPECT_EQ(t.state(0), 0x41u);
    t.pass();
    t.pass();
    EXPECT_EQ(t.count(0), 3u);
    EXPECT_TRUE(t.switched.empty());
    t.call(kResume, {0});
    EXPECT_EQ(t.state(0), kStateSleeping);
    t.pass();
    EXPECT_EQ(t.count(0), 2u);
}

TEST(GameTaskScheduler, PausedStartWaitsForTheResume) {
    Tasks t;
    t.h.write_word(rec(1) + kTaskHandle, 0xFF000007u);
    t.call(kStart, {1, 0x80041000u});
    t.call(kPause, {1});
    EXPECT_EQ(t.state(1), 0x42u);
    RunReport r = t.pass();
    EXPECT_TRUE(r.calls.empty());
    t.call(kResume, {1});
    r = t.pass();
    ASSERT_EQ(r.calls.size(), 4u);
    EXPECT_EQ(r.calls[0].target, kFnEnterCritical);
    EXPECT_EQ(r.calls[1].target, kFnOpenThread);
    EXPECT_EQ(r.calls[1].args[0], 0x80041000u);
    EXPECT_EQ(r.calls[1].args[1], 0x801FF900u);
    EXPECT_EQ(r.calls[1].args[2], kGameGp);
    EXPECT_EQ(r.calls[2].target, kFnLeaveCritical);
    EXPECT_EQ(r.calls[3].target, kFnSwitchThread);
    EXPECT_EQ(r.calls[3].args[0], 0xFF000001u);
    EXPECT_EQ(t.h.read_word(rec(1) + kTaskHandle), 0xFF000001u);
    EXPECT_EQ(t.state(1), kStateRunning);
}

TEST(GameTaskScheduler, RestartRunsInTheNextPass) {
    Tasks t;
    t.task(0, kStateRunnable, 0, 0xFF000009u);
    t.on_switch[0xFF000009u] = [&t] {  // the task restarts itself at 0x80042000
        put_half(t.h, rec(0) + kTaskState, kStateStart);
        t.h.write_word(rec(0) + kTaskEntry, 0x80042000u);
    };
    RunReport r = t.pass();
    EXPECT_EQ(t.switched, std::vector<u32>{0xFF000009u});
    EXPECT_EQ(r.calls.size(), 1u);
    r = t.pass();
    ASSERT_EQ(r.calls.size(), 4u);
    EXPECT_EQ(r.calls[1].args[0], 0x80042000u);
    EXPECT_EQ(r.calls[1].args[1], 0x801FF600u);
    EXPECT_EQ(t.switched, std::vector<u32>{0xFF000001u});
}

TEST(GameTaskScheduler, StartRequestedFromTaskZeroRunsInTheSamePass) {
    Tasks t;
    t.task(0, kStateSleeping, 1, 0xFF000002u);
    t.on_switch[0xFF000002u] = [&t] {  // task 0 requests task 1, then sleeps 1 frame
        t.h.write_word(rec(1) + kTaskEntry, 0x80043000u);
        put_half(t.h, rec(1) + kTaskState, kStateStart);
        put_half(t.h, rec(0) + kTaskSleep, 1);
        put_half(t.h, rec(0) + kTaskState, kStateSleeping);
    };
    t.pass();
    EXPECT_EQ(t.switched, (std::vector<u32>{0xFF000002u, 0xFF000001u}));
    EXPECT_EQ(t.state(1), kStateRunning);
    EXPECT_EQ(t.state(0), kStateSleeping);
}

TEST(GameTaskRoutines, StartPauseAndResumeStates) {
    struct Case {
        u32 before, started, paused, resumed;
    };
    for (const Case& c : {Case{0, 2, 0x40, 0}, Case{1, 2, 0x41, 1}, Case{2, 2, 0x42, 2}, Case{4, 2, 0x44, 4},
                          Case{0x40, 2, 0x40, 0}, Case{0x7F, 2, 0x7F, 0x3F}}) {
        Tasks t;
        t.task(2, c.before);
        t.call(kPause, {2});
        EXPECT_EQ(t.state(2), c.paused) << c.before;
        t.task(2, c.before);
        t.call(kResume, {2});
        EXPECT_EQ(t.state(2), c.resumed) << c.before;
        t.task(2, c.before);
        t.call(kStart, {2, 0x80044000u});
        EXPECT_EQ(t.state(2), c.started) << c.before;
        EXPECT_EQ(t.h.read_word(rec(2) + kTaskEntry), 0x80044000u);
    }
}

TEST(GameTaskRoutines, SleepEndAndRestartActOnTheCurrentRecord) {
    using Calls = std::vector<std::pair<u32, u32>>;
    const u32 h1 = 0xFF000003u;
    {
        Tasks t;
        t.task(1, kStateRunning, 0, h1);
        t.h.write_word(kCurrentTaskPointer, rec(1));
        RunReport r;
        t.call(kSleep, {0x10002}, &r);
        EXPECT_EQ(t.count(1), 2u);  // 16-bit count
        EXPECT_EQ(t.state(1), kStateSleeping);
        EXPECT_EQ(call_list(r), (Calls{{kFnSwitchThread, kMainThread}}));
    }
    const Calls closing{{kFnEnterCritical, 0}, {kFnCloseThread, h1}, {kFnLeaveCritical, 0}, {kFnSwitchThread, kMainThread}};
    {
        Tasks t;
        t.task(1, kStateRunning, 0, h1);
        t.h.write_word(kCurrentTaskPointer, rec(1));
        RunReport r;
        t.call(kEnd, {}, &r);
        EXPECT_EQ(t.state(1), kStateFree);
        Calls got = call_list(r);
        got[0].second = got[2].second = 0;
        EXPECT_EQ(got, closing);
    }
    {
        Tasks t;
        t.task(1, kStateRunning, 0, h1);
        t.h.write_word(kCurrentTaskPointer, rec(1));
        RunReport r;
        t.call(kRestart, {0x80045000u}, &r);
        EXPECT_EQ(t.state(1), kStateStart);
        EXPECT_EQ(t.h.read_word(rec(1) + kTaskEntry), 0x80045000u);
        Calls got = call_list(r);
        got[0].second = got[2].second = 0;
        EXPECT_EQ(got, closing);
    }
}

TEST(GameTaskRoutines, StopClosesUnlessFree) {
    Tasks t;
    RunReport r;
    t.call(kStop, {0}, &r);
    EXPECT_TRUE(r.calls.empty());
    t.task(0, 0x41, 5, 0xFF000004u);
    t.call(kStop, {0}, &r);
    EXPECT_EQ(t.state(0), kStateFree);
    ASSERT_EQ(r.calls.size(), 3u);
    EXPECT_EQ(r.calls[0].target, kFnEnterCritical);
    EXPECT_EQ(r.calls[1].target, kFnCloseThread);
    EXPECT_EQ(r.calls[1].args[0], 0xFF000004u);
    EXPECT_EQ(r.calls[2].target, kFnLeaveCritical);
    t.call(kEmpty, {}, &r);
    EXPECT_TRUE(r.calls.empty());
}

TEST(GameTaskRoutines, SetUpPreparesRecordsBlocksAndTheTableCopy) {
    Tasks t;
    constexpr u32 kBlocks = 0x80004000u;
    t.h.write_word(kThreadTableWord, kBlocks);
    for (u32 i = 0; i < kHighRamTableWords; ++i) t.h.write_word(kHighRamTableSrc + 4u * i, 0xA5000000u + i);
    for (u32 i = 0; i < kTaskCount; ++i) {
        put_half(t.h, rec(i) + kTaskState, 0x7F);
        t.h.write_word(rec(i) + kTaskEntry, 0x1234u);
    }
    t.h.stub(kFnGetGp, [](CPUState& c) { c.gpr[V0] = kGameGp; });
    RunReport r;
    t.call(kSetup, {}, &r);
    EXPECT_EQ(r.calls.size(), 4u);
    for (u32 i = 0; i < kTaskCount; ++i) {
        const u32 block = kBlocks + kThreadBlockBytes * (i + 1u);
        EXPECT_EQ(t.state(i), 0u);
        EXPECT_EQ(t.h.read_word(rec(i) + kTaskBlock), block);
        EXPECT_EQ(t.h.read_word(block + kThreadBlockSr), kTaskThreadSr);
        EXPECT_EQ(t.h.read_word(rec(i) + kTaskGp), kGameGp);
        EXPECT_EQ(t.h.read_word(rec(i) + kTaskStackTop), kTaskStackTops[i]);
        EXPECT_EQ(t.h.read_word(rec(i) + kTaskEntry), 0x1234u);  // left as it was
    }
    EXPECT_EQ(t.h.read_word(kTaskRecordPointer), rec(2));
    EXPECT_EQ(t.h.read_word(kSavedGlobalPointer), kGameGp);
    for (u32 i = 0; i < kHighRamTableWords; ++i)
        ASSERT_EQ(t.h.read_word(kHighRamTableCopy + 4u * i), 0xA5000000u + i) << i;
    EXPECT_EQ(t.h.read_word(kHighRamTableCopy + 4u * kHighRamTableWords), 0u);
}

TEST(GameTaskRows, EveryResumeRowOfBothUnitsResumes) {
    Tasks t;
    t.h.cpu().gpr[SP] = GuestHarness::kStackTop;
    t.h.cpu().gpr[RA] = GuestHarness::kSentinel;
    t.h.write_word(kCurrentTaskPointer, rec(0));
    u32 rows = 0;
    for (u32 i = 0; i < k_psx_game_tables.row_count; ++i) {
        const PsxDispatchRow& row = k_psx_game_tables.rows[i];
        rows += row.addr >= kUnitLo && row.addr < kPlayerHi && row.resume_pc != 0;
    }
    EXPECT_GT(rows, 60u);
    std::vector<std::string> missed;
    for (const std::string& m : harness::rows_not_resumed(t.h, k_psx_game_tables, [](u32 a) { return a >= kUnitLo && a < kPlayerHi; })) {
        const u32 addr = static_cast<u32>(std::stoul(m, nullptr, 16));
        if (addr >= kUnitLo && addr < kPlayerHi) missed.push_back(m);
    }
    EXPECT_THAT(missed, testing::IsEmpty());
}

}  // namespace
}  // namespace gtasktest
