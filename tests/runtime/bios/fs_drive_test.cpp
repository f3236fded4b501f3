// The CD-ROM device's drive layer against a scripted driver: the event
// set-up and teardown, the start-up, the status wait, the sector read's
// packed-BCD location, refusal budgets, retries and reports, the result
// bytes, the acknowledge flags, the interrupt-routine installer and remover
// on the kernel's own chain calls, and the Shift-JIS glyph lookup.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "kernel_fixture.h"

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 kTeardown = 0xBFC02DEC, kSetup = 0xBFC02E70, kStartup = 0xBFC02FB8, kStatus = 0xBFC03000,
              kRead = 0xBFC03A78, kResult = 0xBFC03CEC, kAckFlag = 0xBFC03D0C, kInstall = 0xBFC03D28,
              kRemove = 0xBFC03DA0, kMount = 0xBFC03404, kGlyphIndex = 0xBFC03DE0, kGlyphAddr = 0xBFC03E70;
constexpr u32 kDone = 0xF1000020u, kError = 0xF1008000u, kReadFail = 0xF1000080u;  // our handles
constexpr u32 kBuf = 0x80100000u;

// A scripted CD-ROM driver behind the kernel calls: how often the locate,
// read and status requests are refused before one is accepted, which
// events each test finds delivered, and a log of the reports.
struct Drive {
    GuestHarness h;
    u32 locate_refusals = 0, read_refusals = 0, status_refusals = 0;
    u32 done_after = 0;   // done tests answering 0 before one answers 1
    bool error = false;   // the error event is delivered (once per request)
    bool read_fail = false;
    u32 status = 0x02;
    std::vector<std::array<u8, 3>> locations;
    std::vector<std::pair<u32, u32>> reports;
    u32 reads = 0, status_calls = 0, locate_calls = 0;
    u32 pending_done = 0, pending_error = 0, pending_fail = 0;
    u32 done_tests = 0;

    Drive() {
        kernel_test::boot_kernel(h);
        h.write_word(0x80004BE0u, kDone);
        h.write_word(0x80004BD4u, kError);
        h.write_word(0x80004BD8u, kReadFail);
        h.kernel_stub(0xA0, 0x78, [this](CPUState& c) {
            ++locate_calls;
            if (locate_calls <= locate_refusals) {
                c.gpr[2] = 0;
                return;
            }
            std::array<u8, 3> loc{};
            h.read_ram(c.gpr[4], loc.data(), 3);
            locations.push_back(loc);
            deliver();
            c.gpr[2] = 1;
        });
        h.kernel_stub(0xA0, 0x7E, [this](CPUState& c) {
            if (read_refusals) {
                --read_refusals;
                c.gpr[2] = 0;
                return;
            }
            EXPECT_EQ(c.gpr[6], 0x80u);
            ++reads;
            deliver();
            if (read_fail) pending_fail = 1, pending_done = 0;
            c.gpr[2] = 1;
        });
        h.kernel_stub(0xA0, 0x7C, [this](CPUState& c) {
            ++status_calls;
            if (status_calls <= status_refusals) {
                c.gpr[2] = 0;
                return;
            }
            const u8 s = static_cast<u8>(status);
            h.write_ram(c.gpr[4], &s, 1);
            deliver();
            c.gpr[2] = 1;
        });
        h.kernel_stub(0xA0, 0xA1, [this](CPUState& c) { reports.push_back({c.gpr[4], c.gpr[5]}); });
        h.kernel_stub(0xB0, 0x0B, [this](CPUState& c) {
            u32* pending = c.gpr[4] == kDone ? &pending_done : c.gpr[4] == kError ? &pending_error
                                                                                  : &pending_fail;
            if (c.gpr[4] == kDone && done_tests++ < done_after) {
                c.gpr[2] = 0;
                return;
            }
            c.gpr[2] = *pending ? 1u : 0u;
            *pending = 0;
        });
    }
    void deliver() {
        done_tests = 0;
        pending_done = error ? 0u : 1u;
        pending_error = error ? 1u : 0u;
    }
    RunReport run(u32 fn, std::vector<u32> args) {
        h.set_dispatch_budget(5000000);
        h.set_cycle_budget(2000000000);
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        return r;
    }
    u32 v0() { return h.cpu().gpr[2]; }
};

// The location of the first sector in packed BCD, for the edge sectors.
TEST(CdDrive, SectorReadLocatesInPackedBcd) {
    const struct {
        u32 sector;
        std::array<u8, 3> loc;
    } cases[] = {
        {0, {0x00, 0x02, 0x00}},       {16, {0x00, 0x02, 0x16}},      {4349, {0x00, 0x59, 0x74}},
        {4350, {0x01, 0x00, 0x00}},    {449850, {0xA0, 0x00, 0x00}},  {449849, {0x99, 0x59, 0x74}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sector);
        Drive d;
        d.run(kRead, {3, c.sector, kBuf});
        EXPECT_EQ(d.v0(), 3u);
        ASSERT_EQ(d.locations.size(), 1u);
        EXPECT_EQ(d.locations[0], c.loc);
        EXPECT_EQ(d.reads, 1u);
        EXPECT_TRUE(d.reports.empty());
    }
}

// The read call gets the count, the buffer and mode 0x80; done and error
// both pending: the read succeeds and the error delivery stays pending.
TEST(CdDrive, ReadSucceedsOnDoneAndLeavesAnErrorPending) {
    {
        Drive d;
        d.done_after = 3;
        const RunReport r = d.run(kRead, {2, 20, kBuf});
        EXPECT_EQ(d.v0(), 2u);
        bool saw_read = false;
        for (const GuestCall& c : r.calls)
            if (c.target == 0xA0 && c.function == 0x7E) {
                saw_read = true;
                EXPECT_EQ(c.args[0], 2u);
                EXPECT_EQ(c.args[1], kBuf);
            }
        EXPECT_TRUE(saw_read);
    }
    Drive e;
    u32 error_tests = 0;
    e.h.kernel_stub(0xB0, 0x0B, [&error_tests](CPUState& c) {
        error_tests += c.gpr[4] == kError;
        c.gpr[2] = c.gpr[4] == kDone || c.gpr[4] == kError;
    });
    e.run(kRead, {1, 20, kBuf});
    EXPECT_EQ(e.v0(), 1u);
    EXPECT_EQ(error_tests, 0u);
    EXPECT_TRUE(e.reports.empty());
}

// Refusal budgets: one report after the 99,999th refused locate or read.
TEST(CdDrive, RefusedRequestsEndAfterTheirBudget) {
    {
        Drive d;
        d.locate_refusals = 99999;
        d.run(kRead, {1, 0, kBuf});
        EXPECT_EQ(d.v0(), 0xFFFFFFFFu);
        EXPECT_EQ(d.locate_calls, 99999u);
        EXPECT_EQ(d.reports, (std::vector<std::pair<u32, u32>>{{0x44, 0x0B}}));
    }
    {
        Drive a;
        a.locate_refusals = 99998;  // accepted on the last call the budget allows
        a.run(kRead, {1, 0, kBuf});
        EXPECT_EQ(a.v0(), 1u);
        EXPECT_TRUE(a.reports.empty());
    }
    {
        Drive r;
        r.read_refusals = 99999;
        r.run(kRead, {1, 0, kBuf});
        EXPECT_EQ(r.v0(), 0xFFFFFFFFu);
        EXPECT_EQ(r.reports, (std::vector<std::pair<u32, u32>>{{0x44, 0x0C}}));
    }
}

// Error events: after a locate it ends at once; after a read each of ten
// attempts is reported and the locate repeated with the same bytes; a
// read failure ends with its own report.
TEST(CdDrive, ErrorsRetryAndReport) {
    {
        Drive locate;
        locate.error = true;
        locate.run(kRead, {1, 16, kBuf});
        EXPECT_EQ(locate.v0(), 0xFFFFFFFFu);
        EXPECT_EQ(locate.reads, 0u);
        EXPECT_EQ(locate.reports, (std::vector<std::pair<u32, u32>>{{0x44, 0x0C}}));
    }
    {
        Drive d;
        d.h.kernel_stub(0xA0, 0x7E, [&d](CPUState& c) {
            ++d.reads;
            d.pending_done = 0;
            d.pending_error = 1;
            c.gpr[2] = 1;
        });
        d.run(kRead, {1, 16, kBuf});
        EXPECT_EQ(d.v0(), 0xFFFFFFFFu);
        EXPECT_EQ(d.reads, 10u);
        ASSERT_EQ(d.locations.size(), 10u);
        for (const auto& l : d.locations) EXPECT_EQ(l, (std::array<u8, 3>{0x00, 0x02, 0x16}));
        std::vector<std::pair<u32, u32>> want(10, {0x44, 0x16});
        want.push_back({0x44, 0x0C});
        EXPECT_EQ(d.reports, want);
    }
    {
        Drive f;
        f.read_fail = true;
        f.run(kRead, {1, 16, kBuf});
        EXPECT_EQ(f.v0(), 0xFFFFFFFFu);
        EXPECT_EQ(f.reports, (std::vector<std::pair<u32, u32>>{{0x44, 0x17}}));
    }
}

// The status wait: the byte zero-extended, nine calls before the refusal
// report, and the error event's report.
TEST(CdDrive, StatusWait) {
    {
        Drive d;
        d.status = 0x80;
        d.done_after = 5;
        d.run(kStatus, {});
        EXPECT_EQ(d.v0(), 128u);
    }
    {
        Drive refused;
        refused.status_refusals = 9;
        refused.run(kStatus, {});
        EXPECT_EQ(refused.v0(), 0xFFFFFFFFu);
        EXPECT_EQ(refused.status_calls, 9u);
        EXPECT_EQ(refused.reports, (std::vector<std::pair<u32, u32>>{{0x44, 0x1F}}));
    }
    {
        Drive ninth;
        ninth.status_refusals = 8;
        ninth.run(kStatus, {});
        EXPECT_EQ(ninth.v0(), 2u);
        EXPECT_TRUE(ninth.reports.empty());
    }
    {
        Drive error;
        error.error = true;
        error.run(kStatus, {});
        EXPECT_EQ(error.v0(), 0xFFFFFFFFu);
        EXPECT_EQ(error.reports, (std::vector<std::pair<u32, u32>>{{0x44, 0x20}}));
    }
}

// The event set-up: A0:A2h first, five opens whose handles land in their
// words, five enables with those handles, interrupts on, no current
// directory; the teardown closes them and tail-calls A0:A3h.
TEST(CdDrive, EventSetUpAndTeardown) {
    GuestHarness h;
    kernel_test::boot_kernel(h);
    h.kernel_stub(0xA0, 0xA2);
    h.kernel_stub(0xA0, 0xA3, [](CPUState& c) { c.gpr[2] = 0x77; });
    u32 next = 0xF1000000u;
    h.kernel_stub(0xB0, 0x08, [&next](CPUState& c) { c.gpr[2] = next++; });
    h.kernel_stub(0xB0, 0x0C);
    h.kernel_stub(0xB0, 0x09);
    const char dir = 'X';
    h.write_ram(0x80005E38u, &dir, 1);
    RunReport r = h.call(kSetup, {});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
    EXPECT_EQ(h.cpu().gpr[2], 0u);
    EXPECT_EQ(h.cpu().cop0[12] & 1u, 1u);
    u8 b = 1;
    h.read_ram(0x80005E38u, &b, 1);
    EXPECT_EQ(b, 0);
    ASSERT_EQ(r.calls.size(), 11u);
    EXPECT_EQ(r.calls[0].target, 0xA0u);
    EXPECT_EQ(r.calls[0].function, 0xA2u);
    const u32 specs[5] = {0x10, 0x20, 0x40, 0x80, 0x8000};
    const u32 words[5] = {0x80004BE4u, 0x80004BE0u, 0x80004BDCu, 0x80004BD8u, 0x80004BD4u};
    for (u32 i = 0; i < 5; ++i) {
        const GuestCall& open = r.calls[1 + i];
        EXPECT_EQ(open.function, 0x08u);
        EXPECT_EQ(open.args[0], 0xF0000003u);
        EXPECT_EQ(open.args[1], specs[i]);
        EXPECT_EQ(open.args[2], 0x2000u);
        EXPECT_EQ(open.args[3], 0u);
        EXPECT_EQ(h.read_word(words[i]), 0xF1000000u + i);
        EXPECT_EQ(r.calls[6 + i].function, 0x0Cu);
        EXPECT_EQ(r.calls[6 + i].args[0], 0xF1000000u + i);
    }

    r = h.call(kTeardown, {});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.cpu().gpr[2], 0x77u);
    EXPECT_EQ(h.cpu().cop0[12] & 1u, 0u);
    ASSERT_EQ(r.calls.size(), 6u);
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(r.calls[i].function, 0x09u);
        EXPECT_EQ(r.calls[i].args[0], 0xF1000000u + i);
        EXPECT_EQ(h.read_word(words[i]), 0xF1000000u + i);
    }
    EXPECT_EQ(r.calls[5].function, 0xA3u);
    EXPECT_EQ(r.calls[5].ra, GuestHarness::kSentinel);
}

// The start-up: the events, A0:95h until it answers non-zero, then the
// mount's result straight back to the caller.
TEST(CdDrive, StartUpRetriesTheDriveAndEndsInTheMount) {
    GuestHarness h;
    kernel_test::boot_kernel(h);
    h.stub(kSetup, [](CPUState& c) { c.gpr[2] = 0; });
    u32 starts = 0;
    h.kernel_stub(0xA0, 0x95, [&starts](CPUState& c) { c.gpr[2] = ++starts == 3 ? 1u : 0u; });
    h.stub(kMount, [](CPUState& c) { c.gpr[2] = 1; });
    h.set_dispatch_budget(1000000);
    const RunReport r = h.call(kStartup, {});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
    EXPECT_EQ(h.cpu().gpr[2], 1u);
    EXPECT_EQ(starts, 3u);
    ASSERT_EQ(r.calls.size(), 5u);
    EXPECT_EQ(r.calls[0].target, kSetup);
    EXPECT_EQ(r.calls[4].target, kMount);
    EXPECT_EQ(r.calls[4].ra, GuestHarness::kSentinel);
    EXPECT_EQ(h.cpu().gpr[29], GuestHarness::kStackTop);
}

// The installer writes the CD-ROM node and links it, then the DMA node as a
// tail call, each at the head of the priority-0 chain; the remover unlinks
// both. The flag setter and the result-byte copy.
TEST(CdDrive, InterruptRoutinesFlagsAndResultBytes) {
    GuestHarness h;
    kernel_test::boot_kernel(h);
    const u32 old = 0x7800u;
    u32 head = old;
    std::vector<std::array<u32, 4>> linked;  // node, its three words at the call
    h.kernel_stub(0xC0, 0x02, [&](CPUState& c) {
        const u32 node = c.gpr[5];
        EXPECT_EQ(c.gpr[4], 0u);
        linked.push_back({node, h.read_word(0x80000000u | node), h.read_word(0x80000004u + node),
                          h.read_word(0x80000008u + node)});
        h.write_word(0x80000000u | node, head);
        head = node;
    });
    std::vector<u32> unlinked;
    h.kernel_stub(0xC0, 0x03, [&](CPUState& c) {
        EXPECT_EQ(c.gpr[4], 0u);
        unlinked.push_back(c.gpr[5]);
    });
    RunReport r = h.call(kInstall, {});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r));
    ASSERT_EQ(linked.size(), 2u);
    EXPECT_EQ(linked[0], (std::array<u32, 4>{0x5EC8u, 0, 0xA14u, 0xA8Cu}));
    EXPECT_EQ(linked[1], (std::array<u32, 4>{0x5EB8u, 0, 0xA50u, 0x978u}));
    EXPECT_EQ(r.calls[0].ra, 0xBFC03D64u);
    EXPECT_EQ(r.calls[1].ra, GuestHarness::kSentinel);
    EXPECT_EQ(head, 0x5EB8u);
    EXPECT_EQ(h.read_word(0x80005EB8u), 0x5EC8u);
    EXPECT_EQ(h.read_word(0x80005EC8u), old);
    r = h.call(kRemove, {});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(unlinked, (std::vector<u32>{0x5EC8u, 0x5EB8u}));
    EXPECT_EQ(r.calls[0].ra, 0xBFC03DC0u);
    EXPECT_EQ(r.calls[1].ra, GuestHarness::kSentinel);

    h.write_word(0x80005ED8u, 1);
    h.write_word(0x80005EDCu, 1);
    r = h.call(kAckFlag, {1, 0});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.cpu().gpr[2], 1u);
    EXPECT_EQ(h.read_word(0x80005EDCu), 0u);
    EXPECT_EQ(h.read_word(0x80005ED8u), 1u);

    const u8 bytes[2] = {0x80, 0x01};  // 0x5EEC, 0x5EED
    h.write_ram(0x80005EECu, bytes, 2);
    r = h.call(kResult, {0x80100000u, 0x80100001u});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    u8 out[2] = {};
    h.read_ram(0x80100000u, out, 2);
    EXPECT_EQ(out[0], 0x01);
    EXPECT_EQ(out[1], 0x80);
    EXPECT_EQ(h.cpu().gpr[2], 0x80u);
}

// The glyph lookup on the shipped image's runs (row 0 from 0x8140 and the
// closing row): the two blocks' bounds, the ignored upper bits, and the
// index routine's own range test; a2 survives the index call.
TEST(ShiftJisFont, GlyphAddressesAndIndices) {
    GuestHarness h;
    kernel_test::boot_kernel(h);
    const struct {
        u32 code, address;
    } cases[] = {
        {0x8140, 0xBFC66000u},
        {0x18140, 0xBFC66000u},
        {0x8141, 0xBFC66000u + 30},
        {0x84BE, 0xBFC66000u + 30 * (0x84BE - 0x8140)},
        {0x84BF, 0xFFFFFFFFu},
        {0x889E, 0xFFFFFFFFu},
        {0x889F, 0xBFC69D68u + 30 * (0x889F - 0x8140)},
        {0x9872, 0xBFC69D68u + 30 * (0x9872 - 0x8140)},
        {0x9873, 0xFFFFFFFFu},
        {0x813F, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const RunReport r = h.call(kGlyphAddr, {c.code});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.cpu().gpr[2], c.address);
    }
    for (u32 code : {0x9873u, 0x8000u, 0x813Fu}) {
        const RunReport r = h.call(kGlyphIndex, {code, 0, 0x1234});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h.cpu().gpr[2], 0u);
        EXPECT_EQ(h.cpu().gpr[6], 0x1234u);
    }
}

// The run search on a table of our own: a code equal to a run's first code
// takes its index, a code inside a run adds its distance, and codes below
// row 1's first code use row 0.
TEST(ShiftJisFont, RunsAreSearchedFromRowOne) {
    GuestHarness h;
    kernel_test::boot_kernel(h);
    std::vector<u8> rom = kernel_test::shipped_image();
    const u16 runs[] = {0x8140, 0, 0x8200, 500, 0x8300, 0x100, 0xFFFF, 0};
    for (u32 i = 0; i < 8; ++i) {
        rom[0xA1B8 + 2 * i] = static_cast<u8>(runs[i]);
        rom[0xA1B8 + 2 * i + 1] = static_cast<u8>(runs[i] >> 8);
    }
    h.set_rom(rom);
    const struct {
        u32 code, index;
    } cases[] = {{0x8140, 0}, {0x81FF, 0xBF}, {0x8200, 500}, {0x8250, 580}, {0x8300, 0x100}, {0x9872, 0x100 + 0x1572}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const RunReport r = h.call(kGlyphIndex, {c.code, 0, 0x1234});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h.cpu().gpr[2], c.index);
        EXPECT_EQ(h.cpu().gpr[6], 0x1234u);
    }
}

}  // namespace

namespace {

// The exit path: a failure status goes to the halt loop; status 0 runs the
// exit hook and then spins at 0xBFC09124, passing an interrupt check on
// every pass, until the run's budget ends it.
TEST(BiosExit, FailureHaltsAndSuccessSpinsAfterTheHook) {
    {
        GuestHarness h;
        kernel_test::boot_kernel(h);
        h.stub(0xBFC08390);
        h.stub(0xBFC08388);
        const RunReport r = h.call(0xBFC09108, {3});
        ASSERT_GE(r.calls.size(), 1u);
        EXPECT_EQ(r.calls[0].target, 0xBFC08390u);
        EXPECT_EQ(h.read_word(r.calls[0].sp + 0x14), GuestHarness::kSentinel);
        for (const GuestCall& c : r.calls) EXPECT_NE(c.target, 0xBFC08388u);
    }
    GuestHarness h;
    kernel_test::boot_kernel(h);
    h.stub(0xBFC08390);
    h.stub(0xBFC08388);
    h.set_cycle_budget(200000);
    const RunReport r = h.call(0xBFC09108, {0});
    EXPECT_EQ(r.stop, Stop::CycleBudget);
    EXPECT_TRUE(harness::expect_fully_compiled(r));
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, 0xBFC08388u);
    EXPECT_EQ(r.calls[0].ra, 0xBFC09124u);
    EXPECT_GT(r.irq_check_count, 100u);
    EXPECT_EQ(r.irq_check_pcs.back(), 0xBFC09124u);
}

}  // namespace
