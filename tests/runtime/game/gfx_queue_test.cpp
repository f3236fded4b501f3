// The graphics library's command queue: run at once or queued by the queue
// mode, the queue, DMA channel 2 and the draw-sync callback; parameter
// copies by size; the index wrap; the server on completions with the
// draw-sync callback once per burst; draw synchronisation's poll mode.
#include <algorithm>

#include "gfx_fixture.h"

namespace gfxtest {
namespace {

constexpr u32 kRoutine = 0x80102000u, kOld = 0x80102100u, kCallback = 0x80102200u;
constexpr u32 kParam = 0x80103000u, kArg = 0x1234u;

u32 entry(u32 i) { return kQueue + 96u * i; }

TEST(GfxQueue, RunAtOnceOrQueued) {
    for (u32 mode : {0u, 1u})
        for (bool pending : {false, true})
            for (bool busy : {false, true})
                for (bool callback : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "mode " << mode << " pending " << pending << " busy " << busy
                                                    << " callback " << callback);
                    GuestHarness h;
                    Rig rig;
                    prepare(h, rig);
                    h.write_ram(kQueueMode, &mode, 1);
                    h.write_word(mailbox(CHCR2), busy ? 0x01000401u : 0u);
                    h.write_word(kSyncCallback, callback ? kCallback : 0u);
                    if (pending) {
                        h.write_word(entry(0), kOld);
                        h.write_word(entry(0) + 4, kParam + 0x100);
                        h.write_word(entry(0) + 8, 7);
                        h.write_word(kWriteIndex, 1);
                    }
                    h.stub(kRoutine);
                    h.stub(kOld);
                    h.stub(kCallback);
                    h.write_word(kParam, 0xAAAA0001u);
                    h.write_word(kParam + 4, 0xAAAA0002u);
                    RunReport r = run_report(h, kRunOrQueue, {kRoutine, kParam, 8, kArg});
                    const u32 result = h.cpu().gpr[V0];

                    const bool at_once = mode == 0 || (!pending && !busy && !callback);
                    const bool served = !at_once && !busy;
                    const std::vector<GuestCall> ran = calls_to(r, kRoutine);
                    ASSERT_EQ(ran.size(), at_once || served ? 1u : 0u);
                    if (!ran.empty()) {
                        // At once on the caller's block, from the queue on the entry's copy.
                        const u32 param = at_once ? kParam : entry(pending ? 1 : 0) + 12;
                        EXPECT_EQ(ran[0].args[0], param);
                        EXPECT_EQ(ran[0].args[1], kArg);
                        EXPECT_EQ(h.read_word(kLastRun), kRoutine);
                        EXPECT_EQ(h.read_word(kLastRun + 4), param);
                        EXPECT_EQ(h.read_word(kLastRun + 8), kArg);
                    }
                    EXPECT_EQ(calls_to(r, kOld).size(), pending && served ? 1u : 0u);
                    EXPECT_EQ(result, at_once || served ? 0u : (pending ? 2u : 1u));
                    const bool sync_called = served && callback;
                    EXPECT_EQ(calls_to(r, kCallback).size(), sync_called ? 1u : 0u);
                    EXPECT_EQ(h.read_word(kRequestFlag), sync_called ? 0u : 1u);
                    std::vector<u32> masks = {0, 0xFFFF};
                    if (served) masks = {0, 0xFFFF, 0, 0xFFFF};
                    EXPECT_EQ(rig.masks, masks);
                    std::vector<std::pair<u32, u32>> installs;
                    if (!at_once) installs.push_back({2, kServer});
                    if (served && !callback) installs.push_back({2, 0});
                    EXPECT_EQ(rig.dma_callbacks, installs);
                }
}

// Queued behind a busy channel: the parameter word points at the entry's
// copy of S / 4 words (toward zero), or at the caller's block for size 0.
TEST(GfxQueue, ParameterCopyBySize) {
    struct Case {
        i32 size;
        u32 words;
    } cases[] = {{0, 0}, {8, 2}, {6, 1}, {3, 0}, {-4, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.size);
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        const u8 one = 1;
        h.write_ram(kQueueMode, &one, 1);
        h.write_word(mailbox(CHCR2), 0x01000401u);
        for (u32 i = 0; i < 3; ++i) h.write_word(kParam + 4 * i, 0xC0DE0000u + i);
        for (u32 i = 0; i < 3; ++i) h.write_word(entry(0) + 12 + 4 * i, 0x5A5A5A5Au);
        EXPECT_EQ(run(h, kRunOrQueue, {kRoutine, kParam, static_cast<u32>(k.size), kArg}), 1u);
        EXPECT_EQ(h.read_word(entry(0)), kRoutine);
        EXPECT_EQ(h.read_word(entry(0) + 4), k.size == 0 ? kParam : entry(0) + 12);
        EXPECT_EQ(h.read_word(entry(0) + 8), kArg);
        for (u32 i = 0; i < 3; ++i)
            EXPECT_EQ(h.read_word(entry(0) + 12 + 4 * i), i < k.words ? 0xC0DE0000u + i : 0x5A5A5A5Au) << i;
        EXPECT_EQ(h.read_word(kWriteIndex), 1u);
    }
}

TEST(GfxQueue, WriteIndexWrapsAndThreeArgumentForm) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u8 one = 1;
    h.write_ram(kQueueMode, &one, 1);
    h.write_word(mailbox(CHCR2), 0x01000401u);
    h.write_word(kWriteIndex, 63);
    h.write_word(kReadIndex, 63);
    EXPECT_EQ(run(h, kQueue3, {kRoutine, kParam, kArg}), 1u);
    EXPECT_EQ(h.read_word(kWriteIndex), 0u);
    EXPECT_EQ(h.read_word(entry(63)), kRoutine);
    EXPECT_EQ(h.read_word(entry(63) + 4), kParam);
    EXPECT_EQ(h.read_word(entry(63) + 8), kArg);
}

// A full queue behind a channel that stays busy: the wait for a free entry
// serves the queue between checks and gives up at the deadline; nothing is
// queued or run, the flag and the mask are untouched, the queue is reset.
TEST(GfxQueue, FullQueueTimesOut) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    h.stub(kVsync, [&rig](CPUState& c) { c.gpr[V0] = rig.vblank++; });
    const u8 one = 1;
    h.write_ram(kQueueMode, &one, 1);
    h.write_word(mailbox(CHCR2), 0x01000401u);
    h.write_word(kWriteIndex, 63);
    h.write_word(kRequestFlag, 0);
    RunReport r = run_report(h, kRunOrQueue, {kRoutine, kParam, 8, kArg});
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    // One pass of the server after each of the 240 checks that let it wait.
    EXPECT_EQ(std::count(r.dispatches.begin(), r.dispatches.end(), kServer), 240);
    EXPECT_TRUE(calls_to(r, kRoutine).empty());
    EXPECT_EQ(h.read_word(kRequestFlag), 0u);
    EXPECT_EQ(rig.masks, (std::vector<u32>{0, 0xFFFF}));  // only the recovery's
    EXPECT_EQ(h.read_word(kWriteIndex), 0u);
    EXPECT_EQ(h.read_word(kReadIndex), 0u);
    EXPECT_EQ(rig.prints.size(), 2u);
    EXPECT_EQ(rig.prints[0][1], 63u);
}

// Routines that start a transfer leave the channel busy: each completion
// runs the next request, and the draw-sync callback runs once the burst is
// done, once.
TEST(GfxQueue, CompletionsServeTheQueueAndSyncOnce) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u8 one = 1;
    h.write_ram(kQueueMode, &one, 1);
    h.write_word(kSyncCallback, kCallback);
    std::vector<u32> started;
    h.stub(kRoutine, [&started](CPUState& c) {
        started.push_back(c.gpr[A1]);
        c.write_word(mailbox(CHCR2), 0x01000401u);
    });
    u32 syncs = 0;
    h.stub(kCallback, [&syncs](CPUState&) { ++syncs; });
    EXPECT_EQ(run(h, kRunOrQueue, {kRoutine, kParam, 0, 1}), 0u);  // queued, served at once
    EXPECT_EQ(run(h, kRunOrQueue, {kRoutine, kParam, 0, 2}), 1u);  // waits behind the transfer
    EXPECT_EQ(started, (std::vector<u32>{1}));
    EXPECT_EQ(run(h, kServer), 1u);  // still busy: nothing done
    EXPECT_EQ(started.size(), 1u);
    h.write_word(mailbox(CHCR2), 0x401u);  // the first transfer completes
    EXPECT_EQ(run(h, kServer), 0u);
    EXPECT_EQ(started, (std::vector<u32>{1, 2}));
    EXPECT_EQ(syncs, 0u);
    h.write_word(mailbox(CHCR2), 0x401u);  // the second completes
    EXPECT_EQ(run(h, kServer), 0u);
    EXPECT_EQ(syncs, 1u);
    EXPECT_EQ(h.read_word(kRequestFlag), 0u);
    EXPECT_EQ(run(h, kServer), 0u);  // a completion without a new request
    EXPECT_EQ(syncs, 1u);
    // The completion callback stays installed while a draw-sync callback is set.
    for (const auto& [channel, fn] : rig.dma_callbacks) EXPECT_NE(fn, 0u);
}

TEST(GfxQueue, DrawSyncPolls) {
    struct Case {
        u32 waiting;
        bool busy, gpu_ready;
        u32 result;
    } cases[] = {{5, true, true, 5}, {0, true, true, 1}, {0, false, false, 1}, {0, false, true, 0}, {5, false, true, 5}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.waiting << " " << k.busy << " " << k.gpu_ready);
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        h.write_word(mailbox(CHCR2), k.busy ? 0x01000401u : 0u);
        h.write_word(mailbox(GP1), k.gpu_ready ? 0x14000000u : 0x10000000u);
        for (u32 i = 0; i < k.waiting; ++i) {
            h.write_word(entry(i), kRoutine);
            h.write_word(entry(i) + 4, kParam);
        }
        h.write_word(kWriteIndex, k.waiting);
        h.stub(kRoutine);
        EXPECT_EQ(run(h, kDrawSync, {1}), k.result);
        // The count is taken before the one pass of the server.
        EXPECT_EQ(h.read_word(kReadIndex), k.waiting && !k.busy && k.gpu_ready ? k.waiting : 0u);
    }
}

TEST(GfxQueue, DrawSyncWaitsForQueueAndGpu) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    for (u32 i = 0; i < 3; ++i) h.write_word(entry(i), kRoutine);
    h.write_word(kWriteIndex, 3);
    u32 runs = 0;
    h.stub(kRoutine, [&runs](CPUState&) { ++runs; });
    EXPECT_EQ(run(h, kDrawSync, {0}), 0u);
    EXPECT_EQ(runs, 3u);
    EXPECT_EQ(h.read_word(kDeadline), rig.vblank + 240u);
}

}  // namespace
}  // namespace gfxtest
