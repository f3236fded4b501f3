// The RAM kernel's fill routine and CD-ROM driver, run through the BIOS
// unit's dispatcher on the kernel as the boot copies it, with the real
// CD-ROM controller and DMA behind the registers and the kernel calls they
// make stubbed (event deliveries are B0:07h calls).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel_fixture.h"

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace kernel_test;

namespace {

constexpr u32 kFill = 0x540;
constexpr u32 kState = 0x80005F10u, kSaved = 0x80005F0Cu, kLeft = 0x80005EF8u, kReadAcked = 0x80005F08u;
constexpr u32 kInitResult = 0x80005EE4u, kRecovery = 0x80005EE8u, kMode = 0x80005EF0u;
constexpr u32 kStatusPtr = 0x80005F00u;
constexpr u32 kCmdReg = 0x1F801801u;

// The CD-ROM events (B0:07h of class 0xF0000003) of a run, in order.
std::vector<u32> events(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls)
        if (c.target == 0xB0u && c.function == 0x07u && c.args[0] == 0xF0000003u) out.push_back(c.args[1]);
    return out;
}

// Command bytes written to the controller in a run.
std::vector<u32> commands(const RunReport& r) {
    std::vector<u32> out;
    for (const auto& m : mmio_at(r, kCmdReg, true)) out.push_back(m.value & 0xFFu);
    return out;
}

struct Cd {
    GuestHarness h;
    Cd() {
        boot_kernel(h);
        h.kernel_stub(0xB0, 0x07);
        h.kernel_stub(0xB0, 0x20);
        h.kernel_stub(0xB0, 0x17);
    }
    // Enters a response handler as the interrupt routine does: inside its
    // 0x20-byte frame, whose saved ra is the sentinel.
    RunReport handler(u32 entry) {
        const u32 sp = GuestHarness::kStackTop - 0x20u;
        h.cpu().gpr[29] = sp;
        h.write_word(sp + 0x1Cu, GuestHarness::kSentinel);
        h.write_word(sp + 0x18u, 0x11111111u);
        h.write_word(sp + 0x14u, 0x22222222u);
        RunReport r = h.run(entry);
        if (r.stop == Stop::Returned) {
            EXPECT_EQ(h.cpu().gpr[2], 1u);
            EXPECT_EQ(h.cpu().gpr[29], GuestHarness::kStackTop);
            EXPECT_EQ(h.cpu().gpr[16], 0x22222222u);
            EXPECT_EQ(h.cpu().gpr[17], 0x11111111u);
        }
        return r;
    }
    void words(u32 state, u32 saved) {
        h.write_word(kState, state);
        h.write_word(kSaved, saved);
    }
};

// Fill value 0x100 makes the store widths visible: byte stores write 0x00,
// the blocks' word stores the pattern 0x01010100.
TEST(DriverFill, StoresExactlyTheCountWithByteEndsAndWordBlocks) {
    const struct {
        u32 offset, count, leading, blocks;
    } cases[] = {
        {0, 0, 0, 0}, {0, 31, 0, 0}, {0, 32, 0, 0}, {0, 256, 0, 1}, {1, 300, 3, 1}, {2, 600, 2, 2}, {3, 255, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.count));
        GuestHarness h;
        boot_kernel(h);
        const u32 base = 0x80100000u, dest = base + c.offset;
        std::vector<u8> before(0x400, 0xEE);
        h.write_ram(base, before.data(), before.size());
        const RunReport r = h.call(kFill, {dest, 0x100u, c.count});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h.cpu().gpr[2], dest);
        std::vector<u8> after(0x400);
        h.read_ram(base, after.data(), after.size());
        for (u32 i = 0; i < after.size(); ++i) {
            const u32 k = i - c.offset;
            u8 want = 0xEE;
            if (i >= c.offset && k < c.count) {
                const bool in_block = c.count >= 32 && k >= c.leading && k < c.leading + 256 * c.blocks;
                want = in_block ? ((k - c.leading) % 4 == 0 ? 0x00 : 0x01) : 0x00;
            }
            ASSERT_EQ(after[i], want) << "byte " << i;
        }
    }
}

TEST(DriverFill, ShortFillOfThePadBuffer) {
    GuestHarness h;
    boot_kernel(h);
    const RunReport r = h.call(kFill, {0xAF1Cu, 0xFFu, 0x22u});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(r.ram_diff.size(), 0x22u);
    for (const auto& d : r.ram_diff) {
        EXPECT_GE(d.addr, 0x8000AF1Cu);
        EXPECT_LT(d.addr, 0x8000AF3Eu);
        EXPECT_EQ(d.after, 0xFF);
    }
}

TEST(DriverCdrom, CommandCompleteByState) {
    const struct {
        u32 state, saved;
        u32 state_after, saved_after;
        std::vector<u32> events;
    } cases[] = {
        {0x15, 0xEB, 0xFFFF, 0xFFFF, {0x20}},     // seek: a saved read is dropped
        {0x09, 0xF6, 0xFFFF, 0xF6, {0x20}},       // pause: a transferring read stays saved
        {0x08, 0x04, 0xFFFF, 0xFFFF, {0x20}},     // stop drops a saved play
        {0xFFF, 0xFFFF, 0xFFFF, 0xFFFF, {0x20}},  // the pause after a read's last sector
        {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, {0x200}},
        {0xCCC, 0xFFFF, 0xFFFF, 0xFFFF, {}},
        {0xDDD, 0xFFFF, 0xFFFF, 0xFFFF, {0x8000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state));
        Cd cd;
        cd.words(c.state, c.saved);
        cd.h.write_word(kRecovery, 1);
        const RunReport r = cd.handler(0xCC0);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(cd.h.read_word(kState), c.state_after);
        EXPECT_EQ(cd.h.read_word(kSaved), c.saved_after);
        EXPECT_EQ(events(r), c.events);
        EXPECT_EQ(cd.h.read_word(kInitResult), c.state == 0xCCC ? 1u : 0u);
        EXPECT_EQ(cd.h.read_word(kRecovery), c.state == 0xDDD ? 0u : 1u);
        EXPECT_TRUE(commands(r).empty());
    }
}

TEST(DriverCdrom, AcknowledgeByState) {
    const struct {
        u32 state, mode;
        u32 state_after;
        std::vector<u32> events, commands;
        u32 read_acked;
    } cases[] = {
        {0x00, 0, 0x00, {}, {}, 0},
        {0xFFFF, 0, 0xFFFF, {0x200}, {}, 0},
        {0x0E, 0, 0xFFFF, {0x20}, {}, 0},         // set mode: the table's idle tail
        {0x15, 0, 0x15, {}, {}, 0},               // seek: no action until complete
        {0xF2, 0, 0x15, {}, {0x15}, 0},           // set location: seek 0x15
        {0xE2, 0, 0x16, {}, {0x16}, 0},
        {0xFE, 0x1A0, 0xFB, {}, {0x1B}, 0},       // read start: mode bit 8 picks 0x1B
        {0xFE, 0x0A0, 0xF6, {}, {0x06}, 0},
        {0xEE, 0x1A0, 0xEB, {}, {0x1B}, 0},
        {0xEE, 0x0A0, 0xE6, {}, {0x06}, 0},
        {0xF6, 0, 0xF6, {}, {}, 1},               // the read command acknowledged
        {0xEB, 0, 0xEB, {}, {}, 1},
        {0xE7, 0, 0xE7, {}, {}, 0},               // unknown states are dropped
        {0x51, 0, 0x51, {}, {}, 0},
        {0xCCC, 0, 0xCCC, {}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state));
        Cd cd;
        cd.words(c.state, 0xFFFF);
        cd.h.write_word(kMode, c.mode);
        const RunReport r = cd.handler(0xDF0);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(cd.h.read_word(kState), c.state_after);
        EXPECT_EQ(events(r), c.events);
        EXPECT_EQ(commands(r), c.commands);
        EXPECT_EQ(cd.h.read_word(kReadAcked), c.read_acked);
        // A follow-up command is sent with index 0, after the new state.
        if (!c.commands.empty()) {
            const auto idx = mmio_at(r, 0x1F801800u, true);
            ASSERT_FALSE(idx.empty());
            EXPECT_EQ(idx.back().value, 0u);
        }
    }
}

TEST(DriverCdrom, GetStatusAnswerGoesThroughItsPointer) {
    Cd cd;
    cd.words(0xFFFF, 0xFFFF);
    ASSERT_EQ(cd.h.call(0x1398, {0x80100000u}).stop, Stop::Returned);
    EXPECT_EQ(cd.h.cpu().gpr[2], 1u);
    EXPECT_EQ(cd.h.read_word(kState), 1u);
    EXPECT_EQ(cd.h.read_word(kStatusPtr), 0x80100000u);
    cd.h.write_word(0x80100000u, 0xAAAAAAAAu);
    const RunReport r = cd.handler(0xDF0);
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_NE(cd.h.read_word(0x80100000u), 0xAAAAAAAAu);  // its low byte is the status
    EXPECT_EQ(cd.h.read_word(0x80100000u) & 0xFFFFFF00u, 0xAAAAAA00u);
    EXPECT_EQ(cd.h.read_word(kState), 0xFFFFu);
    EXPECT_EQ(events(r), std::vector<u32>({0x20}));
}

TEST(DriverCdrom, DataEndByState) {
    const struct {
        u32 state, saved, left;
        u32 state_after, saved_after;
        std::vector<u32> events;
    } cases[] = {
        {0xF6, 0xFFFF, 5, 0xFFFF, 0xFFFF, {0x80, 0x200}},
        {0xFB, 0xE6, 0, 0xFFFF, 0xFFFF, {0x200}},
        {0xE6, 0xEB, 5, 0xFFFF, 0xEB, {0x200}},
        {0x04, 0xFFFF, 0, 0xFFFF, 0xFFFF, {0x80}},
        {0xFFFF, 0xFFFF, 0, 0xFFFF, 0xFFFF, {0x200}},
        {0x15, 0xF6, 1, 0x15, 0xFFFF, {0x80, 0x200}},
        {0x15, 0xE6, 1, 0x15, 0xFFFF, {0x200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + "/" + std::to_string(c.saved));
        Cd cd;
        cd.words(c.state, c.saved);
        cd.h.write_word(kLeft, c.left);
        const RunReport r = cd.handler(0x1128);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(cd.h.read_word(kState), c.state_after);
        EXPECT_EQ(cd.h.read_word(kSaved), c.saved_after);
        EXPECT_EQ(cd.h.read_word(kLeft), c.left);
        EXPECT_EQ(events(r), c.events);
    }
}

// A first error starts the recovery (initialise, state 0xDDD); a second one
// during it, or the recovery's completion, ends it with event 0x8000; an
// error of the start-up's own initialise only records the failure.
TEST(DriverCdrom, ErrorRecoveryAndSecondError) {
    {
        Cd cd;
        cd.words(0xF6, 0xE6);
        RunReport r = cd.handler(0x121C);
        ASSERT_EQ(r.stop, Stop::Returned);
        EXPECT_EQ(cd.h.read_word(kRecovery), 1u);
        EXPECT_EQ(cd.h.read_word(kSaved), 0xFFFFu);
        EXPECT_EQ(cd.h.read_word(kState), 0xDDDu);
        EXPECT_EQ(commands(r), std::vector<u32>({0x0A}));
        EXPECT_TRUE(events(r).empty());

        r = cd.handler(0x121C);  // a second error during the recovery
        ASSERT_EQ(r.stop, Stop::Returned);
        EXPECT_EQ(cd.h.read_word(kRecovery), 0u);
        EXPECT_EQ(cd.h.read_word(kState), 0xFFFFu);
        EXPECT_EQ(events(r), std::vector<u32>({0x8000}));
        EXPECT_TRUE(commands(r).empty());
    }
    Cd start;
    start.words(0xCCC, 0x1234);
    const RunReport r = start.handler(0x121C);
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(start.h.read_word(kInitResult), 2u);
    EXPECT_EQ(start.h.read_word(kState), 0xCCCu);
    EXPECT_EQ(start.h.read_word(kSaved), 0x1234u);
    EXPECT_TRUE(events(r).empty() && commands(r).empty());
}

// States whose bytes have no destination in the kernel stop the run with a
// message instead of a store to address 0 and a BREAK.
TEST(DriverCdrom, StatesWithoutAHandlerHaltWithAMessage) {
    const struct {
        u32 entry, state;
    } cases[] = {{0xDF0, 0x10}, {0xDF0, 0x11}, {0xDF0, 0xF14}, {0xCC0, 0x1A}, {0x121C, 0x1A}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.state));
        Cd cd;
        cd.words(c.state, 0xFFFF);
        const RunReport r = cd.handler(c.entry);
        EXPECT_EQ(r.stop, Stop::Fatal);
        EXPECT_NE(r.fatal_reason.find("CD-ROM driver"), std::string::npos) << r.fatal_reason;
        EXPECT_EQ(cd.h.read_word(0x80000000u), 0u);
    }
}

TEST(DriverCdrom, DmaRoutineCountsSectorsAndSignalsTheLast) {
    const struct {
        u32 mask, stat, left;
        u32 result, left_after;
        std::vector<u32> events;
    } cases[] = {
        {8, 8, 1, 1, 0, {0x10}},
        {8, 8, 5, 1, 4, {}},
        {8, 8, 0, 1, 0xFFFFFFFFu, {}},
        {8, 0, 1, 0, 1, {}},
        {0, 8, 1, 0, 1, {}},
    };
    for (const auto& c : cases) {
        Cd cd;
        cd.h.write_word(kLeft, c.left);
        i_mask = c.mask;
        i_stat = c.stat;
        const RunReport r = cd.h.call(0x978);
        ASSERT_EQ(r.stop, Stop::Returned);
        EXPECT_EQ(cd.h.cpu().gpr[2], c.result);
        EXPECT_EQ(cd.h.read_word(kLeft), c.left_after);
        EXPECT_EQ(events(r), c.events);
    }
}

TEST(DriverCdrom, ReadStartWordsPerSectorAndRefusals) {
    const struct {
        u32 state, count, mode;
        u32 result, words;
    } cases[] = {
        {0xFFFF, 3, 0x30, 1, 0x246}, {0xFFFF, 3, 0x20, 1, 0x249}, {0xFFFF, 3, 0x100, 1, 0x200},
        {0xFFFF, 0x80000000u, 0x80, 0, 0}, {0xFFFF, 0, 0x80, 0, 0}, {0xF6, 3, 0x80, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + std::to_string(c.count));
        Cd cd;
        cd.words(c.state, 0xFFFF);
        const RunReport r = cd.h.call(0x13F4, {c.count, 0x80100000u, c.mode});
        ASSERT_EQ(r.stop, Stop::Returned);
        EXPECT_EQ(cd.h.cpu().gpr[2], c.result);
        EXPECT_EQ(cd.h.read_word(0x80005F04u), c.words);
        if (c.result) {
            EXPECT_EQ(cd.h.read_word(kState), 0xFEu);
            EXPECT_EQ(cd.h.read_word(kLeft), c.count);
            EXPECT_EQ(cd.h.read_word(0x80005EF4u), 0x80100000u);
            EXPECT_EQ(commands(r), std::vector<u32>({0x0E}));
        } else {
            EXPECT_EQ(cd.h.read_word(kState), c.state);
            EXPECT_TRUE(r.calls.empty());
        }
    }
}

TEST(DriverCdrom, SetLocationDuringAnEventRead) {
    Cd cd;
    cd.words(0xE6, 0xFFFF);
    cd.h.write_word(0x80100000u, 0x00000200u);  // 00:02:00
    RunReport r = cd.h.call(0x12BC, {0x80100000u});
    EXPECT_EQ(cd.h.cpu().gpr[2], 0u);  // the read is not acknowledged yet
    EXPECT_TRUE(r.calls.empty());
    cd.h.write_word(kReadAcked, 1);
    r = cd.h.call(0x12BC, {0x80100000u});
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(cd.h.cpu().gpr[2], 1u);
    EXPECT_EQ(cd.h.read_word(kSaved), 0xE6u);
    EXPECT_EQ(cd.h.read_word(kState), 0xF2u);
    EXPECT_EQ(commands(r), std::vector<u32>({0x02}));
    std::vector<u32> params;
    for (const auto& m : mmio_at(r, 0x1F801802u, true)) params.push_back(m.value & 0xFF);
    EXPECT_EQ(params, std::vector<u32>({0x00, 0x02, 0x00}));
    // Event clearing A leaves 0x10 and 0x40 standing.
    std::vector<u32> cleared;
    for (const GuestCall& c : r.calls)
        if (c.function == 0x20) cleared.push_back(c.args[1]);
    EXPECT_EQ(cleared, std::vector<u32>({0x20, 0x80, 0x8000, 0x100, 0x200}));
}

// The sector DMA start: buffer advanced by words-per-sector words, pause and
// state 0xFFF after the last sector's start only.
TEST(DriverCdrom, SectorDmaStartAdvancesAndPausesAfterTheLast) {
    Cd cd;
    cd.words(0xF6, 0xFFFF);
    cd.h.write_word(0x80005EFCu, 2);
    cd.h.write_word(0x80005F04u, 0x249);
    cd.h.write_word(0x80005EF4u, 0x00100000u);
    RunReport r = cd.h.call(0x810);
    ASSERT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(cd.h.read_word(0x80005EF4u), 0x00100000u + 4 * 0x249);
    EXPECT_EQ(cd.h.read_word(0x80005EFCu), 1u);
    EXPECT_EQ(mmio_at(r, 0x1F8010B4u, true).back().value, 0x00010249u);
    EXPECT_EQ(mmio_at(r, 0x1F8010B0u, true).back().value, 0x00100000u);
    EXPECT_TRUE(commands(r).empty());
    EXPECT_EQ(cd.h.read_word(kState), 0xF6u);
    r = cd.h.call(0x810);
    EXPECT_EQ(cd.h.read_word(0x80005EFCu), 0u);
    EXPECT_EQ(commands(r), std::vector<u32>({0x09}));
    EXPECT_EQ(cd.h.read_word(kState), 0xFFFu);
    // A start with nothing left to start wraps the count, without a pause.
    r = cd.h.call(0x810);
    EXPECT_EQ(cd.h.read_word(0x80005EFCu), 0xFFFFFFFEu);
    EXPECT_TRUE(commands(r).empty());
}

}  // namespace
