// The CD-ROM library's waits, command write, command issue retries and
// kernel-event callbacks, with the system library's counter and flag
// scripted and the controller scripted or real.
#include <gmock/gmock.h>

#include "cdl_fixture.h"

namespace cdltest {
namespace {

constexpr u32 kBuf = 0x80100400u;
constexpr u32 kParams = 0x80100500u;

void fill_buf(GuestHarness& h, u8 v = 0xEE) {
    std::vector<u8> f(8, v);
    h.write_ram(kBuf, f.data(), 8);
}

void plant_results(GuestHarness& h) {
    for (u32 i = 0; i < 24; ++i) set_byte(h, kSyncResult + i, static_cast<u8>(0x10 + i));
}

// ---------------------------------------------------------------------------
// Waits
// ---------------------------------------------------------------------------

TEST(CdlWait, PollsReportAndConsumeTheStatus) {
    GuestHarness h;
    plant_state(h, false);
    SystemRig rig;
    rig.install(h);
    plant_results(h);
    struct Step {
        u32 fn, buf;
        u8 sync, ready, end;  // before
        u32 v0;
        u8 sync_after, ready_after, end_after;
        u32 copied_from;  // 0: buffer untouched
    } steps[] = {
        {kWaitSync, kBuf, 0, 0, 0, 0, 0, 0, 0, 0},
        {kWaitSync, kBuf, 3, 0, 0, 0, 3, 0, 0, 0},
        {kWaitSync, kBuf, 5, 0, 0, 5, 2, 0, 0, kSyncResult},
        {kWaitSync, kBuf, 2, 0, 0, 2, 2, 0, 0, kSyncResult},
        {kWaitSync, 0, 5, 0, 0, 5, 2, 0, 0, 0},
        {kWaitReady, kBuf, 2, 4, 4, 4, 2, 4, 0, kEndResult},
        {kWaitReady, kBuf, 2, 4, 0, 4, 2, 0, 0, kReadyResult},
        {kWaitReady, kBuf, 2, 0, 0, 0, 2, 0, 0, 0},
        {kWaitReady, 0, 2, 5, 0, 5, 2, 0, 0, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << std::hex << s.fn << " " << int(s.sync) << int(s.ready) << int(s.end));
        fill_buf(h);
        set_byte(h, kSyncStatus, s.sync);
        set_byte(h, kReadyStatus, s.ready);
        set_byte(h, kEndStatus, s.end);
        RunReport r = h.call(s.fn, {1, s.buf});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], s.v0);
        EXPECT_EQ(byte(h, kSyncStatus), s.sync_after);
        EXPECT_EQ(byte(h, kReadyStatus), s.ready_after);
        EXPECT_EQ(byte(h, kEndStatus), s.end_after);
        EXPECT_EQ(bytes(h, kBuf, 8), s.copied_from ? bytes(h, s.copied_from, 8) : std::vector<u8>(8, 0xEE));
        EXPECT_EQ(h.read_word(kWaitName), s.fn == kWaitSync ? 0x800115D4u : 0x800115DCu);
        EXPECT_EQ(h.read_word(kWaitDeadline), rig.counter + 960u);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
    // The public entries pass their arguments on.
    set_byte(h, kSyncStatus, 5);
    expect_returned(h.call(0x80078284u, {1, kBuf}));
    EXPECT_EQ(h.cpu().gpr[V0], 5u);
    set_byte(h, kReadyStatus, 1);
    expect_returned(h.call(0x800782A4u, {1, 0}));
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
}

// A mode-0 wait that never sees its event: after 960 blanks, or on the pass
// whose counter read before the increment exceeds 0x3C0000.
TEST(CdlWait, TimeOutsPrintFlushAndReturnMinusOne) {
    for (u32 fn : {kWaitSync, kWaitReady}) {
        for (bool by_passes : {false, true}) {
            SCOPED_TRACE(testing::Message() << std::hex << fn << (by_passes ? " passes" : " blanks"));
            GuestHarness h;
            plant_state(h, false);
            SystemRig rig;
            rig.step = by_passes ? 0 : 1;
            rig.install(h);
            h.write_ram(0x8001154Cu, "T", 2);
            set_byte(h, kMail + 3, 0xE0);
            set_byte(h, kSyncStatus, 0);
            set_byte(h, kReadyStatus, 0);
            set_byte(h, kLastCommand, 0x06);
            fill_buf(h);
            bool seeded = false;
            h.script_irq_checks([&](CPUState& c, u32 pc, u32) {
                if (by_passes && !seeded && (pc == 0x80078F60u || pc == 0x800791E8u)) {
                    seeded = true;
                    c.write_word(kWaitPasses, 0x3C0000u);
                }
            });
            h.set_dispatch_budget(100000);
            RunReport r = h.call(fn, {0, kBuf});
            expect_returned(r);
            EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
            EXPECT_EQ(rig.vsync_reads, by_passes ? 4u : 962u);
            EXPECT_EQ(h.read_word(kWaitPasses), by_passes ? 0x3C0002u : 960u);
            EXPECT_EQ(calls_to(r, kPutchar).size(), 1u);
            const auto prints = calls_to(r, kPrintf);
            ASSERT_EQ(prints.size(), 1u);
            EXPECT_EQ(prints[0].args[0], 0x8001155Cu);
            EXPECT_EQ(prints[0].args[1], fn == kWaitSync ? 0x800115D4u : 0x800115DCu);
            EXPECT_EQ(prints[0].args[2], command_name(0x06));
            EXPECT_EQ(prints[0].args[3], status_name(0));
            EXPECT_EQ(prints[0].stack_args[0], status_name(0));
            // The flush left its known state.
            EXPECT_EQ(byte(h, kSyncStatus), 2u);
            EXPECT_EQ(h.read_word(kMailDelay), 0x1325u);
            EXPECT_EQ(bytes(h, kBuf, 8), std::vector<u8>(8, 0xEE));
        }
    }
}

// Inside an interrupt callback the wait services the controller itself.
TEST(CdlWait, InsideACallbackTheWaitDrainsTheController) {
    GuestHarness h;
    plant_state(h, false);
    SystemRig rig;
    rig.in_callback = 1;
    rig.install(h);
    ScriptedController ctl;
    ctl.install(h);
    constexpr u32 kReadyCb = 0x80120000u, kSyncCb = 0x80120100u;
    h.write_word(kReadyCallback, kReadyCb);
    h.write_word(kSyncCallback, kSyncCb);
    h.stub(kReadyCb);
    h.stub(kSyncCb);
    set_byte(h, kSyncStatus, 0);
    set_byte(h, kLastCommand, 0x09);
    set_byte(h, kMail, 3);
    ctl.queue.push_back(Irq{3, {0x02}});  // acknowledge, completion to come
    ctl.queue.push_back(Irq{5, {0x03, 0x80}});
    ctl.load_next(h);
    RunReport r = h.call(kWaitSync, {0, kBuf});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 5u);
    EXPECT_EQ(byte(h, kSyncStatus), 2u);
    EXPECT_EQ(bytes(h, kBuf, 2), (std::vector<u8>{0x03, 0x80}));
    ASSERT_EQ(calls_to(r, kReadyCb).size(), 1u);
    ASSERT_EQ(calls_to(r, kSyncCb).size(), 1u);
    std::vector<u32> order;
    for (const GuestCall& c : r.calls)
        if (c.target == kReadyCb || c.target == kSyncCb) order.push_back(c.target);
    EXPECT_EQ(order, (std::vector<u32>{kReadyCb, kSyncCb}));
    EXPECT_EQ(calls_to(r, kSyncCb)[0].args[0], 5u);
    EXPECT_EQ(calls_to(r, kSyncCb)[0].args[1], kSyncResult);
    EXPECT_EQ(byte(h, kMail) & 3u, 3u);
}

// ---------------------------------------------------------------------------
// Command write
// ---------------------------------------------------------------------------

class CdlCommandWrite : public ::testing::Test {
protected:
    void SetUp() override { cdrom_init("/nonexistent"); }
    void TearDown() override { cdrom_init("/nonexistent"); }
};

// Without waiting, on the real controller: index 0, the parameter bytes,
// the command; the recorded position and mode.
TEST_F(CdlCommandWrite, WritesIndexParametersThenCommand) {
    struct C {
        u32 cmd, count19;
        std::vector<u8> params;
        std::vector<u8> sent;
    } cs[] = {
        {0x02, 0, {0x00, 0x02, 0x16, 0x99}, {0x00, 0x02, 0x16}},
        {0x0E, 0, {0xA0}, {0xA0}},
        {0x19, 2, {0x20, 0x21, 0x22}, {0x20, 0x21}},
        {0x01, 0, {}, {}},
    };
    for (const C& k : cs) {
        SCOPED_TRACE(k.cmd);
        GuestHarness h;
        cdrom_init("/nonexistent");
        plant_state(h, true);
        SystemRig rig;
        rig.install(h);
        set_byte(h, kSyncStatus, 2);  // the previous command has completed
        set_byte(h, kReadyStatus, 1);
        if (k.cmd == 0x19) expect_returned(h.call(0x80079E98u, {k.count19}));
        if (!k.params.empty()) h.write_ram(kParams, k.params.data(), static_cast<u32>(k.params.size()));
        RunReport r = h.call(kCommandWrite, {k.cmd, k.params.empty() ? 0u : kParams, kBuf, 1});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        std::vector<std::pair<u32, u32>> writes;
        for (const auto& m : r.mmio)
            if (m.write) writes.push_back({m.phys, m.value});
        std::vector<std::pair<u32, u32>> want = {{0x1F801800u, 0}};
        for (u8 p : k.sent) want.push_back({0x1F801802u, p});
        want.push_back({0x1F801801u, k.cmd});
        EXPECT_EQ(writes, want);
        EXPECT_EQ(byte(h, kLastCommand), k.cmd);
        EXPECT_EQ(byte(h, kSyncStatus), 0u);
        EXPECT_EQ(byte(h, kReadyStatus), 1u);
        if (k.cmd == 0x02) {
            EXPECT_EQ(bytes(h, kLastPosition, 4), k.params);
        }
        if (k.cmd == 0x0E) {
            EXPECT_EQ(byte(h, kModeByte), 0xA0u);
        }
        // The completion wait of the previous command came first.
        ASSERT_FALSE(r.calls.empty());
        EXPECT_EQ(r.calls[0].target, kVsync);
    }
}

TEST_F(CdlCommandWrite, MissingParametersTouchNothing) {
    for (u32 level : {0u, 1u}) {
        GuestHarness h;
        plant_state(h, true);
        SystemRig rig;
        rig.install(h);
        h.write_word(kDiagLevel, level);
        set_byte(h, kSyncStatus, 7);
        RunReport r = h.call(kCommandWrite, {0x0E, 0, kBuf, 1});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFEu);
        EXPECT_TRUE(r.mmio.empty());
        EXPECT_EQ(byte(h, kSyncStatus), 7u);
        EXPECT_TRUE(calls_to(r, kVsync).empty());
        const auto prints = calls_to(r, kPrintf);
        ASSERT_EQ(prints.size(), level);
        if (level) {
            EXPECT_EQ(prints[0].args[0], 0x800115F0u);
            EXPECT_EQ(prints[0].args[1], command_name(0x0E));
        }
    }
}

// Waiting for the first response, serviced by the write itself inside a
// callback: its bytes go to the buffer; an error gives -1.
TEST(CdlCommandWriteScripted, FirstResponseEndsTheWait) {
    struct C {
        u32 cmd;
        Irq irq;
        u32 v0;
        u8 sync;
    } cs[] = {
        {0x01, {3, {0x02, 0x33}}, 0, 2},
        {0x09, {3, {0x02}}, 0, 3},
        {0x01, {5, {0x03, 0x80}}, 0xFFFFFFFFu, 5},
    };
    for (const C& k : cs) {
        GuestHarness h;
        plant_state(h, false);
        SystemRig rig;
        rig.in_callback = 1;
        rig.install(h);
        ScriptedController ctl;
        ctl.trigger_pc = 0x80079540u;
        ctl.install(h);
        set_byte(h, kMail + 3, 0xE0);
        set_byte(h, kSyncStatus, 2);
        fill_buf(h);
        ctl.queue.push_back(k.irq);
        RunReport r = h.call(kCommandWrite, {k.cmd, 0, kBuf, 0});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.v0);
        EXPECT_EQ(byte(h, kSyncStatus), k.sync);
        std::vector<u8> want = k.irq.response;
        want.resize(8, 0);
        EXPECT_EQ(bytes(h, kBuf, 8), want);
        EXPECT_EQ(h.read_word(kWaitName), 0x80011600u);
        EXPECT_EQ(byte(h, kLastCommand), k.cmd);
    }
}

TEST(CdlCommandWriteScripted, TimeOutLeavesTheBuffer) {
    GuestHarness h;
    plant_state(h, false);
    SystemRig rig;
    rig.step = 1;
    rig.install(h);
    set_byte(h, kMail + 3, 0xE0);
    set_byte(h, kSyncStatus, 2);
    fill_buf(h);
    // The previous command's completion is already there; the new one
    // never answers.
    RunReport r = h.call(kCommandWrite, {0x01, 0, kBuf, 0});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(bytes(h, kBuf, 8), std::vector<u8>(8, 0xEE));
    EXPECT_EQ(byte(h, kSyncStatus), 2u);
    const auto prints = calls_to(r, kPrintf);
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].args[1], 0x80011600u);
    EXPECT_EQ(prints[0].args[2], command_name(0x01));
}

// ---------------------------------------------------------------------------
// Command issue
// ---------------------------------------------------------------------------

struct WriteCall {
    u32 cmd, params, buf, no_wait, sync_callback;
    bool operator==(const WriteCall&) const = default;
};

struct IssueRig {
    std::vector<WriteCall> writes;
    std::deque<u32> results;  // results of the command write (0 when empty)
    u32 completion = 2;
    void install(GuestHarness& h) {
        h.stub(kCommandWrite, [this](CPUState& c) {
            writes.push_back({c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3], c.read_word(kSyncCallback)});
            u32 v = 0;
            if (!results.empty()) {
                v = results.front();
                results.pop_front();
            }
            c.gpr[V0] = v;
        });
        h.stub(kWaitSync, [this](CPUState& c) { c.gpr[V0] = completion; });
    }
};

TEST(CdlIssue, ShellCheckSetLocationAndCommand) {
    constexpr u32 kCb = 0x80120100u;
    struct C {
        const char* name;
        u32 fn, cmd, params;
        u32 status;
        std::vector<WriteCall> want;
    } cs[] = {
        {"read with shell open", 0x800782F4u, 0x06, kParams, 0x10,
         {{0x01, 0, 0, 0, 0}, {0x02, kParams, kBuf, 0, 0}, {0x06, kParams, kBuf, 0, kCb}}},
        {"status query never checks the shell", 0x800782F4u, 0x01, 0, 0x10, {{0x01, 0, kBuf, 0, kCb}}},
        {"position command without parameters", 0x800782F4u, 0x1B, 0, 0x02, {{0x1B, 0, kBuf, 0, kCb}}},
        {"pause takes no position", 0x800782F4u, 0x09, kParams, 0x02, {{0x09, kParams, kBuf, 0, kCb}}},
        {"no wait", 0x8007842Cu, 0x06, kParams, 0x02, {{0x02, kParams, 0, 0, 0}, {0x06, kParams, 0, 1, kCb}}},
        {"with completion", 0x80078558u, 0x15, kParams, 0x02,
         {{0x02, kParams, kBuf, 0, 0}, {0x15, kParams, kBuf, 0, kCb}}},
    };
    for (const C& k : cs) {
        SCOPED_TRACE(k.name);
        GuestHarness h;
        plant_state(h, false);
        IssueRig rig;
        rig.install(h);
        h.write_word(kSyncCallback, kCb);
        h.write_word(kDriveStatus, k.status);
        RunReport r = h.call(k.fn, {k.cmd | 0x100u, k.params, kBuf});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        EXPECT_EQ(rig.writes, k.want);
        EXPECT_EQ(h.read_word(kSyncCallback), kCb);
        const auto waits = calls_to(r, kWaitSync);
        if (k.fn == 0x80078558u) {
            ASSERT_EQ(waits.size(), 1u);
            EXPECT_EQ(waits[0].args[0], 0u);
            EXPECT_EQ(waits[0].args[1], kBuf);
        } else {
            EXPECT_TRUE(waits.empty());
        }
    }
}

TEST(CdlIssue, FourAttemptsThenFailure) {
    constexpr u32 kCb = 0x80120100u;
    for (u32 fn : {0x800782F4u, 0x8007842Cu, 0x80078558u}) {
        SCOPED_TRACE(fn);
        GuestHarness h;
        plant_state(h, false);
        IssueRig rig;
        // Set-location fails twice, then the command fails twice.
        rig.results = {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0, 0xFFFFFFFEu};
        rig.install(h);
        h.write_word(kSyncCallback, kCb);
        RunReport r = h.call(fn, {0x06, kParams, kBuf});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        ASSERT_EQ(rig.writes.size(), 6u);
        EXPECT_EQ(rig.writes[5].cmd, 0x06u);
        EXPECT_EQ(h.read_word(kSyncCallback), kCb);
        EXPECT_TRUE(calls_to(r, kWaitSync).empty());
    }
    // A completion other than 2 is reported as 0 without a retry.
    for (u32 completion : {5u, 0xFFFFFFFFu, 2u}) {
        GuestHarness h;
        plant_state(h, false);
        IssueRig rig;
        rig.completion = completion;
        rig.install(h);
        expect_returned(h.call(0x80078558u, {0x09, 0, kBuf}));
        EXPECT_EQ(h.cpu().gpr[V0], completion == 2 ? 1u : 0u);
        EXPECT_EQ(rig.writes.size(), 1u);
    }
}

// ---------------------------------------------------------------------------
// Kernel events
// ---------------------------------------------------------------------------

TEST(CdlEvents, DefaultCallbacksDeliverClassF0000003) {
    struct C {
        u32 fn, specifier;
    } cs[] = {{0x800780B0u, 0x20}, {0x800780D8u, 0x40}, {0x80078100u, 0x40}};
    for (const C& k : cs) {
        GuestHarness h;
        plant_state(h, false);
        h.kernel_stub(0xB0, 0x07, [](CPUState& c) { c.gpr[V0] = 1; });
        RunReport r = h.call(k.fn, {2, kReadyResult});
        expect_returned(r);
        ASSERT_EQ(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].target, 0xB0u);
        EXPECT_EQ(r.calls[0].function, 7u);
        EXPECT_EQ(r.calls[0].args[0], 0xF0000003u);
        EXPECT_EQ(r.calls[0].args[1], k.specifier);
        EXPECT_EQ(r.calls[0].ra, k.fn + 0x18u);
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
    // The stub returns to its caller's return address.
    GuestHarness h;
    plant_state(h, false);
    h.kernel_stub(0xB0, 0x07);
    RunReport r = h.call(0x80078128u, {0x12, 0x34});
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].ra, GuestHarness::kSentinel);
    EXPECT_EQ(h.cpu().gpr[9], 7u);
    EXPECT_EQ(h.cpu().gpr[10], 0xB0u);
}

}  // namespace
}  // namespace cdltest
