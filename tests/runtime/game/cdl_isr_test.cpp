// The CD-ROM library's interrupt service routine against a scripted
// controller, its interrupt callback's drain, the controller flush on the
// real drive, the small queries and setters, and the position conversions.
#include <gmock/gmock.h>

#include "cdl_fixture.h"
#include "unit_d_rows.h"

namespace cdltest {
namespace {

constexpr u8 kFill = 0xEE;

struct IsrCase {
    const char* name;
    u8 code;
    std::vector<u8> response;
    u32 command;
    u32 v0;
    u8 sync, ready, end;  // status bytes after (0xAA / 0xBB / 0: untouched)
    bool status_stored;   // the drive status word takes response byte 0
    u32 shell_rises;
    bool sync_filled, ready_filled, end_filled;
};

void prepare_isr(GuestHarness& h, ScriptedController& ctl) {
    plant_state(h, false);
    set_byte(h, kSyncStatus, 0xAA);
    set_byte(h, kReadyStatus, 0xBB);
    std::vector<u8> fill(24, kFill);
    h.write_ram(kSyncResult, fill.data(), 24);
    h.write_word(kDriveStatus, 0x02);
    h.write_word(kSecondByte, 0x77);
    // The default case's text, one character.
    h.write_ram(0x800115A0u, "X", 2);
    ctl.install(h);
}

std::vector<u8> padded(const std::vector<u8>& r) {
    std::vector<u8> v(r.begin(), r.begin() + std::min<size_t>(r.size(), 8));
    v.resize(8, 0);
    return v;
}

TEST(CdlIsr, EachCodeFilesItsEvent) {
    const std::vector<u8> ten = {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const IsrCase cases[] = {
        {"ack of a one-answer command", 3, {0x02}, 0x01, 2, 2, 0xBB, 0, true, 0, true, false, false},
        {"ack, completion to come", 3, {0x02}, 0x09, 1, 3, 0xBB, 0, true, 0, true, false, false},
        {"ack with shell open", 3, {0x11}, 0x01, 2, 5, 0xBB, 0, true, 1, true, false, false},
        {"ack of a command without status", 3, {0x11, 0x22}, 0x19, 2, 2, 0xBB, 0, false, 0, true, false, false},
        {"ten response bytes", 3, ten, 0x01, 2, 2, 0xBB, 0, true, 0, true, false, false},
        {"complete", 2, {0x02, 0x40}, 0x09, 2, 2, 0xBB, 0, true, 0, true, false, false},
        {"complete with error bit", 2, {0x03}, 0x09, 2, 5, 0xBB, 0, true, 0, true, false, false},
        {"data ready, error bit, one byte", 1, {0x21}, 0x06, 4, 0xAA, 1, 0, true, 0, false, true, false},
        {"data ready, error bit, eight bytes", 1, {0x21, 1, 2, 3, 4, 5, 6, 7}, 0x06, 4, 0xAA, 5, 0, true, 0, false, true,
         false},
        {"data end, error bits ignored", 4, {0x05, 0x11, 0x22}, 0x06, 4, 0xAA, 4, 4, true, 0, false, true, true},
        {"error", 5, {0x03, 0x80}, 0x06, 6, 5, 5, 0, true, 0, true, true, false},
        {"code 6", 6, {0x02}, 0x01, 0, 0xAA, 0xBB, 0, true, 0, false, false, false},
    };
    for (const IsrCase& k : cases) {
        SCOPED_TRACE(k.name);
        GuestHarness h;
        ScriptedController ctl;
        prepare_isr(h, ctl);
        set_byte(h, kLastCommand, static_cast<u8>(k.command));
        ctl.queue.push_back(Irq{k.code, k.response});
        ctl.load_next(h);
        h.cpu().gpr[S0] = 0x5050;
        h.cpu().gpr[S1] = 0x5151;
        RunReport r = h.call(kIsr);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], k.v0);
        EXPECT_EQ(h.cpu().gpr[S0], 0x5050u);
        EXPECT_EQ(h.cpu().gpr[S1], 0x5151u);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
        EXPECT_EQ(byte(h, kSyncStatus), k.sync);
        EXPECT_EQ(byte(h, kReadyStatus), k.ready);
        EXPECT_EQ(byte(h, kEndStatus), k.end);
        EXPECT_EQ(h.read_word(kDriveStatus), k.status_stored ? k.response[0] : 0x02u);
        EXPECT_EQ(h.read_word(kSecondByte), k.status_stored ? padded(k.response)[1] : 0x77u);
        EXPECT_EQ(h.read_word(kShellCount), k.shell_rises);
        const std::vector<u8> untouched(8, kFill);
        EXPECT_EQ(bytes(h, kSyncResult, 8), k.sync_filled ? padded(k.response) : untouched);
        EXPECT_EQ(bytes(h, kReadyResult, 8), k.ready_filled ? padded(k.response) : untouched);
        EXPECT_EQ(bytes(h, kEndResult, 8), k.end_filled ? padded(k.response) : untouched);
        EXPECT_EQ(ctl.left_in_fifo(), k.response.size() > 8 ? k.response.size() - 8 : 0u);
        // Acknowledged with flags 7 and enable 7; data ready leaves index 0
        // and the request register 0.
        EXPECT_EQ(byte(h, kMail + 2), 7u);
        EXPECT_EQ(byte(h, kMail + 3), k.code == 1 ? 0u : 7u);
        EXPECT_EQ(byte(h, kMail) & 3u, k.code == 1 ? 0u : 1u);
        // The unknown code prints the text and the code at any level.
        const auto prints = calls_to(r, kPrintf);
        if (k.code == 6) {
            ASSERT_EQ(prints.size(), 1u);
            EXPECT_EQ(prints[0].args[0], 0x800115B4u);
            EXPECT_EQ(prints[0].args[1], 6u);
            EXPECT_EQ(calls_to(r, kPutchar).size(), 1u);
        } else {
            EXPECT_TRUE(prints.empty());
        }
    }
}

TEST(CdlIsr, NothingPendingReadsNothing) {
    GuestHarness h;
    ScriptedController ctl;
    prepare_isr(h, ctl);
    ctl.queue.push_back(Irq{0, {0x02}});
    ctl.load_next(h);
    RunReport r = h.call(kIsr);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(ctl.consumed, 0u);
    EXPECT_EQ(byte(h, kMail), 1u);           // index 1 stays selected
    EXPECT_EQ(byte(h, kMail + 3), 0xE0u);    // nothing acknowledged
    EXPECT_EQ(byte(h, kSyncStatus), 0xAAu);
    EXPECT_TRUE(r.calls.empty());
}

TEST(CdlIsr, ErrorDiagnosticsFollowTheLevel) {
    for (u32 level : {0u, 1u}) {
        GuestHarness h;
        ScriptedController ctl;
        prepare_isr(h, ctl);
        h.write_word(kDiagLevel, level);
        set_byte(h, kLastCommand, 0x06);
        ctl.queue.push_back(Irq{5, {0x03, 0x40}});
        ctl.load_next(h);
        RunReport r = h.call(kIsr);
        expect_returned(r);
        const auto prints = calls_to(r, kPrintf);
        if (level == 0) {
            EXPECT_TRUE(prints.empty());
            continue;
        }
        ASSERT_EQ(prints.size(), 2u);
        EXPECT_EQ(prints[0].args[0], 0x80011578u);
        EXPECT_EQ(prints[1].args[0], 0x80011584u);
        EXPECT_EQ(prints[1].args[1], command_name(0x06));
        EXPECT_EQ(prints[1].args[2], 0x03u);
        EXPECT_EQ(prints[1].args[3], 0x40u);
    }
}

TEST(CdlIsr, ShellOpenCountsOnlyItsRise) {
    GuestHarness h;
    ScriptedController ctl;
    prepare_isr(h, ctl);
    set_byte(h, kLastCommand, 0x01);
    for (int i = 0; i < 2; ++i) {
        ctl.queue.push_back(Irq{3, {0x11}});
        ctl.load_next(h);
        expect_returned(h.call(kIsr));
    }
    EXPECT_EQ(h.read_word(kShellCount), 1u);
    EXPECT_EQ(byte(h, kSyncStatus), 5u);
}

TEST(CdlIsr, CodeSettlesWhenTwoReadsAgree) {
    GuestHarness h;
    ScriptedController ctl;
    prepare_isr(h, ctl);
    set_byte(h, kLastCommand, 0x01);
    ctl.queue.push_back(Irq{3, {0x02}});
    ctl.load_next(h);
    // The flag register changes to code 2 after the first read.
    u32 settles = 0;
    h.script_irq_checks([&](CPUState& c, u32 pc, u32 i) {
        if (pc == 0x800788E0u && settles++ == 0) c.write_byte(kMail + 3, 0xE2);
        (void)i;
    });
    RunReport r = h.call(kIsr);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 2u);
    EXPECT_EQ(byte(h, kSyncStatus), 2u);
}

// The drain: the ready callback before the sync callback for each event,
// the saved index selected again at the end.
TEST(CdlIrqCallback, DrainsEveryInterruptReadyBeforeSync) {
    GuestHarness h;
    ScriptedController ctl;
    prepare_isr(h, ctl);
    constexpr u32 kReadyCb = 0x80120000u, kSyncCb = 0x80120100u;
    h.write_word(kReadyCallback, kReadyCb);
    h.write_word(kSyncCallback, kSyncCb);
    std::vector<std::pair<u32, u32>> order;
    h.stub(kReadyCb, [&](CPUState& c) { order.push_back({1, c.gpr[A0]}); });
    h.stub(kSyncCb, [&](CPUState& c) { order.push_back({2, c.gpr[A0]}); });
    set_byte(h, kLastCommand, 0x09);
    ctl.queue.push_back(Irq{1, {0x22}});
    ctl.queue.push_back(Irq{3, {0x02}});  // completion to come: no callback
    ctl.queue.push_back(Irq{5, {0x23, 0x80}});
    set_byte(h, kMail, 2);  // index 2 selected when the interrupt arrives
    ctl.load_next(h);
    RunReport r = h.call(kIrqCallback);
    expect_returned(r);
    EXPECT_EQ(calls_to(r, kIsr).size(), 0u);  // the service routine is compiled, not stubbed
    const std::vector<std::pair<u32, u32>> want = {{1, 1}, {1, 5}, {2, 5}};
    EXPECT_EQ(order, want);
    for (const GuestCall& c : r.calls) {
        if (c.target == kReadyCb) {
            EXPECT_EQ(c.args[1], kReadyResult);
        }
        if (c.target == kSyncCb) {
            EXPECT_EQ(c.args[1], kSyncResult);
        }
    }
    EXPECT_EQ(byte(h, kMail), 2u);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
}

TEST(CdlIrqCallback, NoCallbacksStillRecords) {
    GuestHarness h;
    ScriptedController ctl;
    prepare_isr(h, ctl);
    set_byte(h, kLastCommand, 0x01);
    ctl.queue.push_back(Irq{3, {0x02}});
    ctl.load_next(h);
    RunReport r = h.call(kIrqCallback);
    expect_returned(r);
    EXPECT_TRUE(r.calls.empty());
    EXPECT_EQ(byte(h, kSyncStatus), 2u);
    EXPECT_EQ(byte(h, kMail) & 3u, 0u);  // the index found at entry (0)
}

// The flush on the real controller: nothing pending, and one interrupt
// pending (a status query's answer).
class CdlFlush : public ::testing::Test {
protected:
    void SetUp() override { cdrom_init("/nonexistent"); }
    void TearDown() override { cdrom_init("/nonexistent"); }
};

TEST_F(CdlFlush, LeavesTheControllerQuietAndTheStatusesKnown) {
    for (bool pending : {false, true}) {
        SCOPED_TRACE(pending ? "pending" : "quiet");
        GuestHarness h;
        cdrom_init("/nonexistent");
        plant_state(h, true);
        set_byte(h, kSyncStatus, 0);
        set_byte(h, kReadyStatus, 1);
        set_byte(h, kEndStatus, 4);
        if (pending) {
            cdrom_write(0x1F801800u, 0);
            cdrom_write(0x1F801801u, 0x01);
            for (int i = 0; i < 100 && (cdrom_write(0x1F801800u, 1), cdrom_read(0x1F801803u) & 7u) == 0; ++i)
                cdrom_advance(10000);
            ASSERT_EQ(cdrom_read(0x1F801803u) & 7u, 3u);
        }
        RunReport r = h.call(kFlush);
        expect_returned(r);
        EXPECT_EQ(byte(h, kSyncStatus), 2u);
        EXPECT_EQ(byte(h, kReadyStatus), 0u);
        EXPECT_EQ(byte(h, kEndStatus), 0u);
        EXPECT_EQ(h.cpu().gpr[V0], 0x1325u);
        bool acked = false;
        for (const auto& m : r.mmio) acked |= m.write && m.phys == 0x1F801803u && m.value == 7u;
        EXPECT_EQ(acked, pending);
        ASSERT_GE(r.mmio.size(), 3u);
        const auto& last = r.mmio.back();
        EXPECT_TRUE(last.write && last.phys == 0x1F801020u && last.value == 0x1325u && last.width == 4);
        cdrom_write(0x1F801800u, 1);
        EXPECT_EQ(cdrom_read(0x1F801803u) & 7u, 0u);
    }
}

// Queries, level setter, name lookups, parameter count, callback setters.
TEST(CdlSmall, QueriesAndSetters) {
    GuestHarness h;
    plant_state(h, false);
    h.write_word(kDriveStatus, 0x1234);
    set_byte(h, kModeByte, 0xA0);
    set_byte(h, kLastCommand, 0x1B);
    struct Q {
        u32 fn;
        std::vector<u32> args;
        u32 v0;
    } qs[] = {
        {0x80078138u, {}, 0x34u},           {0x80078148u, {}, 0xA0u},
        {0x80078158u, {}, 0x1Bu},           {0x80078168u, {}, kLastPosition},
        {0x8007821Cu, {27}, command_name(27)}, {0x8007821Cu, {28}, 0x80011408u},
        {0x8007821Cu, {0x1FF}, 0x80011408u}, {0x8007821Cu, {0x101}, command_name(1)},
        {0x80078250u, {6}, status_name(6)},  {0x80078250u, {7}, 0x80011408u},
        {0x80078204u, {5}, 0u},             {0x80078204u, {0}, 5u},
        {0x800782C4u, {0x80120000u}, 0u},   {0x800782C4u, {0}, 0x80120000u},
        {0x800782DCu, {0x80120100u}, 0u},
    };
    for (const Q& q : qs) {
        SCOPED_TRACE(testing::Message() << std::hex << q.fn);
        RunReport r = h.call(q.fn, q.args);
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], q.v0);
    }
    EXPECT_EQ(h.read_word(kReadyCallback), 0x80120100u);
    EXPECT_EQ(h.read_word(kSyncCallback), 0u);
    expect_returned(h.call(0x80079E98u, {4}));
    EXPECT_EQ(h.read_word(0x800AD094u), 4u);
}

TEST(CdlSmall, TextPrintSendsEachByte) {
    GuestHarness h;
    plant_state(h, false);
    h.write_ram(0x80011660u, "null", 5);
    h.write_ram(0x80100100u, "ab\n", 4);
    h.write_ram(0x80100200u, "", 1);
    struct P {
        u32 text;
        std::string out;
    } ps[] = {{0x80100100u, "ab\n"}, {0, "null"}, {0x80100200u, ""}};
    for (const P& p : ps) {
        RunReport r = h.call(0x80079F8Cu, {p.text});
        expect_returned(r);
        std::string out;
        for (const GuestCall& c : calls_to(r, kPutchar)) out += static_cast<char>(c.args[0]);
        EXPECT_EQ(out, p.out);
        EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

// Position conversion: the listed cases through the dispatcher, and the
// round trip over the whole range through the compiled bodies.
TEST(CdlPosition, SectorToPositionAndBack) {
    GuestHarness h;
    plant_state(h, false);
    constexpr u32 kPos = 0x80100300u;
    struct C {
        i32 sector;
        u8 m, s, f;
    } cs[] = {{0, 0x00, 0x02, 0x00},      {16, 0x00, 0x02, 0x16}, {-150, 0, 0, 0},
              {4350, 0x01, 0x00, 0x00},   {449849, 0x99, 0x59, 0x74}, {449850, 0xA0, 0x00, 0x00},
              {-151, 0x00, 0x00, 0xFF}};
    for (const C& c : cs) {
        SCOPED_TRACE(c.sector);
        h.write_word(kPos, 0x5A000000u);
        RunReport r = h.call(0x80078720u, {static_cast<u32>(c.sector), kPos});
        expect_returned(r);
        EXPECT_EQ(h.cpu().gpr[V0], kPos);
        EXPECT_EQ(bytes(h, kPos, 4), (std::vector<u8>{c.m, c.s, c.f, 0x5A}));
        if (c.sector >= -150 && c.sector <= 449849) {
            expect_returned(h.call(0x80078824u, {kPos}));
            EXPECT_EQ(static_cast<i32>(h.cpu().gpr[V0]), c.sector);
        }
    }
    h.write_word(kPos, 0x001A1A1Au);
    expect_returned(h.call(0x80078824u, {kPos}));
    EXPECT_EQ(static_cast<i32>(h.cpu().gpr[V0]), ((20 * 60) + 20) * 75 + 20 - 150);

    CPUState& cpu = h.cpu();
    u32 bad = 0;
    for (i32 n = -150; n <= 449849; ++n) {
        cpu.gpr[A0] = static_cast<u32>(n);
        cpu.gpr[A1] = kPos;
        cpu.gpr[RA] = GuestHarness::kSentinel;
        cpu.pc = 0;
        func_80078720(&cpu);
        cpu.gpr[A0] = kPos;
        cpu.pc = 0;
        func_80078824(&cpu);
        bad += static_cast<i32>(cpu.gpr[V0]) != n;
    }
    EXPECT_EQ(bad, 0u);
}

}  // namespace
}  // namespace cdltest
