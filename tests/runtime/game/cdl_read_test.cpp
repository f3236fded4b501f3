// The read engine with its commands and transfers stubbed: the (re)start's
// commands by mode, the data-ready callback's sector handling, restarts and
// end, the sync's stall and time limit; the start-up's retries and reset
// modes; the sector transfer's register order and the data sync; the CD
// audio mix.
#include <gmock/gmock.h>

#include "cdl_fixture.h"

namespace cdltest {
namespace {

constexpr u32 kReadDone = 0x800AD108u, kReadCount = 0x800AD10Cu, kReadDest = 0x800AD110u;
constexpr u32 kReadWritePtr = 0x800AD114u, kReadMode = 0x800AD118u, kReadWords = 0x800AD11Cu;
constexpr u32 kReadLeft = 0x800AD120u, kReadProgress = 0x800AD124u, kReadStart = 0x800AD128u;
constexpr u32 kReadExpected = 0x800AD12Cu, kSavedSync = 0x800AD130u, kSavedReady = 0x800AD134u;
constexpr u32 kIssueWait = 0x800782F4u, kIssueNoWait = 0x8007842Cu, kIssueComplete = 0x80078558u;
constexpr u32 kTransfer = 0x800786BCu, kRestart = 0x8007AC30u, kCallback = 0x8007AA1Cu;
constexpr u32 kReadStartFn = 0x8007AE4Cu, kReadSync = 0x8007AF2Cu;
constexpr u32 kDest = 0x80140000u;
constexpr u32 kIrqSystemStart = 0x8007C2C8u, kSetIrqCallback = 0x8007C2F8u;
constexpr u32 kUserSync = 0x80120100u, kUserReady = 0x80120000u, kDoneCb = 0x80120200u;

struct Cmd {
    u32 fn, cmd, params, buf;
    bool operator==(const Cmd&) const = default;
};

// Commands through the issue routines (all succeed), transfers recorded;
// the header a transfer of 3 words writes is the BCD of `header_sector`.
struct ReadRig {
    std::vector<Cmd> cmds;
    std::vector<std::pair<u32, u32>> transfers;
    std::vector<i32> left_at_restart;
    i32 header_sector = 0;
    void install(GuestHarness& h, bool stub_restart) {
        for (u32 fn : {kIssueWait, kIssueNoWait, kIssueComplete})
            h.stub(fn, [this, fn](CPUState& c) {
                cmds.push_back({fn, c.gpr[A0], c.gpr[A1], fn == kIssueNoWait ? 0u : c.gpr[A2]});
                c.gpr[V0] = 1;
            });
        h.stub(kTransfer, [this](CPUState& c) {
            transfers.push_back({c.gpr[A0], c.gpr[A1]});
            if (c.gpr[A1] == 3) {
                const u32 a = static_cast<u32>(header_sector + 150);
                auto bcd = [](u32 v) { return (v / 10) * 16 + v % 10; };
                c.write_byte(c.gpr[A0], bcd(a / 4500));
                c.write_byte(c.gpr[A0] + 1, bcd((a / 75) % 60));
                c.write_byte(c.gpr[A0] + 2, bcd(a % 75));
            }
            c.gpr[V0] = 1;
        });
        if (stub_restart)
            h.stub(kRestart, [this](CPUState& c) {
                left_at_restart.push_back(static_cast<i32>(c.read_word(kReadLeft)));
                c.gpr[V0] = c.read_word(kReadCount);
            });
        h.stub(kDoneCb);
        h.stub(kUserSync);
        h.stub(kUserReady);
    }
};

void prepare_read(GuestHarness& h, SystemRig& sys) {
    plant_state(h, false);
    set_byte(h, kMail + 3, 0xE0);  // the flush finds nothing pending
    sys.install(h);
    h.write_word(kSyncCallback, kUserSync);
    h.write_word(kReadyCallback, kUserReady);
    h.write_word(kReadDone, kDoneCb);
    h.write_word(kDriveStatus, 0x02);
    // The last set-location: sector 1000 (00:13:40 + 2 s lead-in = 00:15:25).
    const u8 pos[4] = {0x00, 0x15, 0x25, 0x00};
    h.write_ram(kLastPosition, pos, 4);
}

TEST(CdlReadStart, CommandsByModeAndDriveState) {
    struct C {
        u32 mode, count;
        u8 last_mode, status;
        u32 words;
        std::vector<Cmd> cmds;
        u32 v0;
    } cs[] = {
        {0x80, 3, 0x00, 0x02, 512, {{kIssueWait, 0x0E, kReadMode, 0}, {kIssueNoWait, 0x06, 0, 0}}, 1},
        {0x90, 3, 0x00, 0x02, 582, {{kIssueWait, 0x0E, kReadMode, 0}, {kIssueNoWait, 0x06, 0, 0}}, 1},
        {0xA0, 3, 0xA0, 0x02, 585, {{kIssueNoWait, 0x06, 0, 0}}, 1},
        {0x80, 2, 0xA0, 0x22,
         512,
         {{kIssueComplete, 0x09, 0, 0}, {kIssueNoWait, 0x06, 0, 0}},
         1},
        {0x80, 0, 0x00, 0x02, 512, {{kIssueWait, 0x0E, kReadMode, 0}, {kIssueNoWait, 0x06, 0, 0}}, 0},
    };
    for (const C& k : cs) {
        SCOPED_TRACE(testing::Message() << std::hex << k.mode << " status " << int(k.status));
        GuestHarness h;
        SystemRig sys;
        prepare_read(h, sys);
        ReadRig rig;
        rig.install(h, false);
        set_byte(h, kModeByte, k.last_mode);
        h.write_word(kDriveStatus, k.status);
        RunReport r = h.call(kReadStartFn, {k.count, kDest, k.mode});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.v0);
        EXPECT_EQ(rig.cmds, k.cmds);
        EXPECT_EQ(h.read_word(kReadWords), k.words);
        EXPECT_EQ(h.read_word(kReadMode), k.mode | 0x20u);
        EXPECT_EQ(h.read_word(kReadLeft), k.count);
        EXPECT_EQ(h.read_word(kReadWritePtr), kDest);
        EXPECT_EQ(h.read_word(kReadExpected), 1000u);
        EXPECT_EQ(h.read_word(kReadStart), sys.counter - 2 * sys.step);
        EXPECT_EQ(h.read_word(kSavedSync), kUserSync);
        EXPECT_EQ(h.read_word(kSavedReady), kUserReady);
        EXPECT_EQ(h.read_word(kSyncCallback), 0u);
        EXPECT_EQ(h.read_word(kReadyCallback), kCallback);
    }
}

TEST(CdlReadStart, RestartRepositionsAndShellOpenWaits) {
    // A restart: the restart text, pause, set-location to the last position,
    // set-mode always.
    {
        GuestHarness h;
        SystemRig sys;
        prepare_read(h, sys);
        ReadRig rig;
        rig.install(h, false);
        h.write_ram(0x80011884u, "R", 2);
        set_byte(h, kModeByte, 0xA0);
        h.write_word(kReadMode, 0xA0);
        h.write_word(kReadCount, 5);
        h.write_word(kReadDest, kDest);
        RunReport r = h.call(kRestart, {1});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 5u);
        const std::vector<Cmd> want = {{kIssueWait, 0x09, 0, 0},
                                       {kIssueWait, 0x02, kLastPosition, 0},
                                       {kIssueWait, 0x0E, kReadMode, 0},
                                       {kIssueNoWait, 0x06, 0, 0}};
        EXPECT_EQ(rig.cmds, want);
        EXPECT_EQ(calls_to(r, kPutchar).size(), 1u);
    }
    // Shell open: get status, the limit re-based, -1; the text on every
    // 64th blank only.
    for (u32 counter : {128u, 130u}) {
        GuestHarness h;
        SystemRig sys;
        sys.counter = counter;
        prepare_read(h, sys);
        ReadRig rig;
        rig.install(h, false);
        h.write_ram(0x8001186Cu, "S", 2);
        h.write_word(kDriveStatus, 0x12);
        h.write_word(kReadLeft, 4);
        RunReport r = h.call(kRestart, {0});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
        EXPECT_EQ(h.read_word(kReadLeft), 0xFFFFFFFFu);
        EXPECT_EQ(rig.cmds, (std::vector<Cmd>{{kIssueNoWait, 0x01, 0, 0}}));
        EXPECT_EQ(h.read_word(kReadStart), counter);
        EXPECT_EQ(calls_to(r, kPutchar).size(), counter % 64 == 0 ? 1u : 0u);
        EXPECT_EQ(h.read_word(kReadyCallback), 0u);
    }
}

// The data-ready callback, one event at a time.
struct CallbackCase {
    const char* name;
    u32 status, words, left;
    i32 header;  // sector the header names
    u32 start;   // the read's start count (counter is 100)
    std::vector<std::pair<u32, u32>> transfers;
    std::vector<i32> restarts;
    u32 left_after;
    bool ended;
    u32 done_code;
};

TEST(CdlReadCallback, SectorsRestartsAndTheEnd) {
    const u32 hdr = 0;  // placeholder: the header buffer's address is checked apart
    const CallbackCase cases[] = {
        {"expected sector", 1, 512, 3, 1000, 50, {{hdr, 3}, {kDest, 512}}, {}, 2, false, 0},
        {"wrong sector", 1, 512, 3, 1001, 50, {{hdr, 3}, {kDest, 512}}, {-2}, 0xFFFFFFFEu, false, 0},
        {"whole sectors unchecked", 1, 585, 3, 1234, 50, {{kDest, 585}}, {}, 2, false, 0},
        {"last sector", 1, 512, 1, 1000, 50, {{hdr, 3}, {kDest, 512}}, {}, 0, true, 2},
        {"last sector past the limit", 1, 512, 1, 1000, 0xFFFFFB00u, {{hdr, 3}, {kDest, 512}}, {}, 0xFFFFFFFFu,
         true, 5},
        {"error", 5, 512, 3, 1000, 50, {}, {-1}, 0xFFFFFFFFu, false, 0},
        {"data end", 4, 512, 3, 1000, 50, {}, {-1}, 0xFFFFFFFFu, false, 0},
        {"count 0", 1, 512, 0, 1000, 50, {}, {}, 0, true, 2},
    };
    for (const CallbackCase& k : cases) {
        SCOPED_TRACE(k.name);
        GuestHarness h;
        SystemRig sys;
        prepare_read(h, sys);
        ReadRig rig;
        rig.header_sector = k.header;
        rig.install(h, true);
        h.write_ram(0x80011854u, "W", 2);
        h.write_word(kReadWords, k.words);
        h.write_word(kReadLeft, k.left);
        h.write_word(kReadCount, 3);
        h.write_word(kReadWritePtr, kDest);
        h.write_word(kReadExpected, 1000);
        h.write_word(kReadStart, k.start);
        h.write_word(kSavedSync, kUserSync);
        h.write_word(kSavedReady, kUserReady);
        h.write_word(kSyncCallback, 0);
        h.write_word(kReadyCallback, kCallback);
        RunReport r = h.call(kCallback, {k.status | 0x100u, kReadyResult});
        expect_returned(r);
        ASSERT_EQ(rig.transfers.size(), k.transfers.size());
        for (size_t i = 0; i < k.transfers.size(); ++i) {
            if (k.transfers[i].first != hdr) {
                EXPECT_EQ(rig.transfers[i].first, k.transfers[i].first);
            }
            EXPECT_EQ(rig.transfers[i].second, k.transfers[i].second);
        }
        EXPECT_EQ(rig.left_at_restart, k.restarts);
        EXPECT_EQ(h.read_word(kReadLeft), k.left_after);
        EXPECT_EQ(calls_to(r, kPutchar).size(), k.header == 1001 ? 1u : 0u);
        const auto done = calls_to(r, kDoneCb);
        if (k.ended) {
            ASSERT_EQ(done.size(), 1u);
            EXPECT_EQ(done[0].args[0], k.done_code);
            EXPECT_EQ(done[0].args[1], kReadyResult);
            EXPECT_EQ(rig.cmds, (std::vector<Cmd>{{kIssueWait, 0x09, 0, 0}}));
            EXPECT_EQ(h.read_word(kSyncCallback), kUserSync);
            EXPECT_EQ(h.read_word(kReadyCallback), kUserReady);
        } else {
            EXPECT_TRUE(done.empty());
            EXPECT_TRUE(rig.cmds.empty());
        }
        if (!k.transfers.empty() && k.words == 512) {
            EXPECT_EQ(h.read_word(kReadWritePtr), kDest + 2048u);
            EXPECT_EQ(h.read_word(kReadExpected), 1001u);
        }
        EXPECT_EQ(h.read_word(kReadProgress), sys.counter);
    }
}

// The sync: the time limit first, a stall of more than 60 blanks restarts
// with the full count, a failed read restarts at once.
TEST(CdlReadSync, LimitStallAndPoll) {
    struct C {
        const char* name;
        i32 left;
        u32 progress_age, start_age;  // blanks before the counter (100)
        u32 v0;
        size_t restarts;
    } cs[] = {
        {"running", 2, 10, 100, 2, 0},
        {"complete", 0, 10, 100, 0, 0},
        {"stalled", 2, 61, 100, 5, 1},
        {"just not stalled", 2, 59, 100, 2, 0},
        {"failed", -1, 0, 100, 5, 1},
        {"past the limit", 2, 0, 1201, 0xFFFFFFFFu, 0},
        {"complete past the limit", 0, 0, 1201, 0xFFFFFFFFu, 0},
    };
    for (const C& k : cs) {
        SCOPED_TRACE(k.name);
        GuestHarness h;
        SystemRig sys;
        prepare_read(h, sys);
        ReadRig rig;
        rig.install(h, true);
        h.write_word(kReadCount, 5);
        h.write_word(kReadLeft, static_cast<u32>(k.left));
        h.write_word(kReadProgress, 100 - k.progress_age);
        h.write_word(kReadStart, 100 - k.start_age);
        RunReport r = h.call(kReadSync, {1, 0});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.v0);
        EXPECT_EQ(rig.left_at_restart.size(), k.restarts);
    }
    // Waiting: each pass until the (scripted) read completes.
    GuestHarness h;
    SystemRig sys;
    prepare_read(h, sys);
    ReadRig rig;
    rig.install(h, true);
    h.write_word(kReadLeft, 3);
    h.write_word(kReadProgress, 100);
    h.write_word(kReadStart, 100);
    u32 passes = 0;
    h.script_irq_checks([&](CPUState& c, u32 pc, u32) {
        if (pc == 0x8007AF48u && ++passes == 3) c.write_word(kReadLeft, 0);
    });
    RunReport r = h.call(kReadSync, {0, 0});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(passes, 3u);
}

// ---------------------------------------------------------------------------
// Start-up and reset
// ---------------------------------------------------------------------------

TEST(CdlStartUp, RetriesTheResetFiveTimes) {
    for (u32 fail_first : {0u, 4u, 5u}) {
        SCOPED_TRACE(fail_first);
        GuestHarness h;
        plant_state(h, false);
        u32 resets = 0;
        h.stub(0x80078178u, [&](CPUState& c) {
            EXPECT_EQ(c.gpr[A0], 1u);
            c.gpr[V0] = ++resets > fail_first ? 1u : 0u;
        });
        RunReport r = h.call(0x80078020u);
        expect_returned(r);
        const bool ok = fail_first < 5;
        EXPECT_EQ(h.cpu().gpr[V0], ok ? 1u : 0u);
        EXPECT_EQ(resets, ok ? fail_first + 1 : 5u);
        EXPECT_EQ(calls_to(r, kPrintf).size(), ok ? 0u : 1u);
        EXPECT_EQ(h.read_word(kSyncCallback), ok ? 0x800780B0u : 0u);
        EXPECT_EQ(h.read_word(kReadyCallback), ok ? 0x800780D8u : 0u);
        EXPECT_EQ(h.read_word(0x800AD108u), ok ? 0x80078100u : 0u);
    }
}

TEST(CdlStartUp, ResetModes) {
    struct C {
        u32 mode, init_result;
        std::vector<u32> called;
        u32 v0;
    } cs[] = {
        {2, 0, {0x800799F0u}, 1},
        {1, 0, {0x80079A40u, 0x800798FCu}, 1},
        {0, 0, {0x80079A40u}, 1},
        {3, 0, {0x80079A40u}, 1},
        {1, 0xFFFFFFFFu, {0x80079A40u}, 0},
    };
    for (const C& k : cs) {
        GuestHarness h;
        plant_state(h, false);
        for (u32 fn : {0x800799F0u, 0x80079A40u, 0x800798FCu})
            h.stub(fn, [&k, fn](CPUState& c) { c.gpr[V0] = fn == 0x80079A40u ? k.init_result : 0u; });
        RunReport r = h.call(0x80078178u, {k.mode});
        expect_returned(r);
        std::vector<u32> called;
        for (const GuestCall& c : r.calls) called.push_back(c.target);
        EXPECT_EQ(called, k.called);
        EXPECT_EQ(h.cpu().gpr[V0], k.v0);
    }
}

// Controller initialisation: the commands in order, a second status query
// when the shell was opened, failure when the initialise is refused.
TEST(CdlStartUp, ControllerInitialisation) {
    struct C {
        u8 status_after_query;
        u32 init_result, wait_result;
        std::vector<u32> cmds;
        u32 v0;
    } cs[] = {
        {0x02, 0, 2, {0x01, 0x0A, 0x0C}, 0},
        {0x12, 0, 2, {0x01, 0x01, 0x0A, 0x0C}, 0},
        {0x02, 0xFFFFFFFFu, 2, {0x01, 0x0A}, 0xFFFFFFFFu},
        {0x02, 0, 5, {0x01, 0x0A, 0x0C}, 0xFFFFFFFFu},
    };
    for (const C& k : cs) {
        GuestHarness h;
        plant_state(h, false);
        set_byte(h, kMail + 3, 0xE0);
        h.write_word(kSyncCallback, kUserSync);
        h.write_word(kDriveStatus, 0x55);
        std::vector<u32> cmds;
        h.stub(kCommandWrite, [&](CPUState& c) {
            cmds.push_back(c.gpr[A0]);
            EXPECT_EQ(c.gpr[A1] | c.gpr[A2] | c.gpr[A3], 0u);
            if (c.gpr[A0] == 0x01) c.write_word(kDriveStatus, k.status_after_query);
            c.gpr[V0] = c.gpr[A0] == 0x0A ? k.init_result : 0u;
        });
        h.stub(kWaitSync, [&](CPUState& c) { c.gpr[V0] = k.wait_result; });
        h.stub(kIrqSystemStart);
        h.stub(kSetIrqCallback);
        RunReport r = h.call(0x80079A40u);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.v0);
        EXPECT_EQ(cmds, k.cmds);
        const auto set = calls_to(r, kSetIrqCallback);
        ASSERT_EQ(set.size(), 1u);
        EXPECT_EQ(set[0].args[0], 2u);
        EXPECT_EQ(set[0].args[1], kIrqCallback);
        EXPECT_EQ(h.read_word(kSyncCallback), 0u);
        EXPECT_EQ(byte(h, kSyncStatus), 2u);
        EXPECT_EQ(h.read_word(kMailDelay), 0x1325u);
        const auto prints = calls_to(r, kPrintf);
        ASSERT_FALSE(prints.empty());
        EXPECT_EQ(prints[0].args[0], 0x80011648u);
        EXPECT_EQ(prints[0].args[1], 0x800AD0CCu);
    }
}

// ---------------------------------------------------------------------------
// Sector transfer, data sync, CD audio mix (real registers)
// ---------------------------------------------------------------------------

class CdlRegisters : public ::testing::Test {
protected:
    void SetUp() override { cdrom_init("/nonexistent"); }
    void TearDown() override { cdrom_init("/nonexistent"); }
};

TEST_F(CdlRegisters, AudioMixWritesSevenBytesInOrder) {
    GuestHarness h;
    plant_state(h, true);
    constexpr u32 kRec = 0x80100600u;
    const u8 rec[4] = {0x7F, 0x01, 0xFF, 0x3F};
    h.write_ram(kRec, rec, 4);
    RunReport r = h.call(0x8007869Cu, {kRec});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    std::vector<std::tuple<u32, u32, u32>> writes;
    for (const auto& m : r.mmio)
        if (m.write) writes.push_back({m.phys, m.value, m.width});
    const std::vector<std::tuple<u32, u32, u32>> want = {
        {0x1F801800u, 2, 1}, {0x1F801802u, 0x7F, 1}, {0x1F801803u, 0x01, 1}, {0x1F801800u, 3, 1},
        {0x1F801801u, 0xFF, 1}, {0x1F801802u, 0x3F, 1}, {0x1F801803u, 0x20, 1}};
    EXPECT_EQ(writes, want);
    EXPECT_EQ(cdrom_read(0x1F801800u) & 3u, 3u);
}

TEST_F(CdlRegisters, DataSyncIdleBusyAndTimeOut) {
    // Idle channel: 0 at once, even with an expired deadline word before.
    {
        GuestHarness h;
        plant_state(h, true);
        const u32 transfer[5] = {0x1F801018u, 0x1F8010F0u, 0x1F8010B0u, 0x1F8010B4u, 0x1F8010B8u};
        for (u32 i = 0; i < 5; ++i) h.write_word(0x800AD0E4u + 4u * i, transfer[i]);
        SystemRig sys;
        sys.install(h);
        h.write_word(kWaitDeadline, 0);
        expect_returned(h.call(0x80078700u, {0}));
        EXPECT_EQ(h.cpu().gpr[V0], 0u);
        EXPECT_EQ(h.read_word(kWaitName), 0x80011654u);
    }
    // Busy (a RAM word stands for CHCR): 1 when testing; -1 after 960 blanks.
    for (u32 mode : {1u, 0u}) {
        GuestHarness h;
        plant_state(h, false);
        h.write_word(0x800AD0F4u, 0x80100700u);
        h.write_word(0x80100700u, 0x11000000u);
        SystemRig sys;
        sys.step = 1;
        sys.install(h);
        set_byte(h, kMail + 3, 0xE0);
        RunReport r = h.call(0x80079C2Cu, {mode});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], mode ? 1u : 0xFFFFFFFFu);
        EXPECT_EQ(calls_to(r, kPrintf).size(), mode ? 0u : 1u);
        if (!mode) {
            EXPECT_EQ(calls_to(r, kPrintf)[0].args[1], 0x80011654u);
            EXPECT_EQ(byte(h, kSyncStatus), 2u);
        }
    }
}

TEST_F(CdlRegisters, TransferWritesInOrder) {
    GuestHarness h;
    plant_state(h, false);
    // RAM mailboxes for the transfer set: the status mailbox shows data, CHCR idle.
    for (u32 i = 0; i < 5; ++i) h.write_word(0x800AD0E4u + 4u * i, 0x80100800u + 4u * i);
    set_byte(h, kMail, 0x40);
    u32 chcr_seen = 0, polls = 0;
    h.script_irq_checks([&](CPUState& c, u32 pc, u32) {
        if (pc == 0x80079E10u) c.write_byte(kMail, 0x40);
        if (pc == 0x80079E38u) {
            ++polls;
            chcr_seen = c.read_word(0x80100810u);
            c.write_word(0x80100810u, 0);  // the transfer has ended
        }
    });
    RunReport r = h.call(0x800786BCu, {0x80150000u, 0});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(byte(h, kMail), 0x40u);        // index 0 written, then the status mailbox read
    EXPECT_EQ(byte(h, kMail + 3), 0x80u);    // data requested
    EXPECT_EQ(h.read_word(0x80100800u), 0x00020943u);
    EXPECT_EQ(h.read_word(0x80100808u), 0x80150000u);
    EXPECT_EQ(h.read_word(0x8010080Cu), 0x00010000u);
    EXPECT_EQ(chcr_seen, 0x11000000u);
    EXPECT_EQ(polls, 1u);
    EXPECT_EQ(h.read_word(0x80100804u) & 0x8000u, 0x8000u);
    EXPECT_EQ(h.read_word(kMailDelay), 0x1325u);
}

}  // namespace
}  // namespace cdltest
