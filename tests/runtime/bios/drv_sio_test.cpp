// The RAM kernel's SIO0 driver run through the BIOS unit's dispatcher on the
// kernel as the boot copies it: the pad exchange against the emulated pads,
// the VBlank service's switches, card time-out and card start, the reply
// conversion, the single-word initialisation, the card service routine's
// ends, the step machines' range checks and the port-state routines. Other
// kernel routines they call are stubs where the test looks at the calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel_fixture.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace kernel_test;

namespace {

constexpr u32 kRecv0 = 0x80100000u, kRecv1 = 0x80100100u;
constexpr u32 W(u32 a) { return 0x80000000u + a; }

std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> out;
    for (const GuestCall& c : r.calls) out.push_back(c.target == 0xA0u || c.target == 0xB0u ? (c.target << 8) | c.function : c.target);
    return out;
}

// Runs one pad exchange for port 0 against the emulated pad as configured.
RunReport exchange(GuestHarness& h) {
    h.write_word(W(0xAEDC), kRecv0 & 0x1FFFFFFFu);
    h.write_word(W(0xAEE0), kRecv1 & 0x1FFFFFFFu);
    std::vector<u8> old(34, 0xEE);
    h.write_ram(kRecv0, old.data(), 34);
    return h.call(0x3A4C, {0});
}

TEST(DriverPad, ExchangeByPadType) {
    const struct {
        const char* what;
        int connected, analog;
        u32 bytes;  // bytes written after the status
        u8 status, id;
    } cases[] = {
        {"digital pad", 1, 0, 3, 0x00, 0x41},
        {"analog pad", 1, 1, 7, 0x00, 0x73},
        {"no pad", 0, 0, 0, 0xFF, 0xEE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GuestHarness h;
        boot_kernel(h);
        h.set_cycle_budget(2000000);
        sio_init();
        sio_set_pad_connected(0, c.connected);
        sio_set_pad_analog(0, c.analog, 128, 128, 128, 128);
        sio_set_pad_state_slot(0, 0xFFFE);
        const RunReport r = exchange(h);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        std::vector<u8> buf(34);
        h.read_ram(kRecv0, buf.data(), 34);
        EXPECT_EQ(buf[0], c.status);
        EXPECT_EQ(buf[1], c.id);
        if (c.bytes) {
            EXPECT_EQ(buf[2], 0xFE);  // the pressed button, active low
            EXPECT_EQ(buf[3], 0xFF);
        }
        for (u32 i = 2 + (c.bytes ? c.bytes - 1 : 0); i < 34; ++i) ASSERT_EQ(buf[i], 0xEE) << "byte " << i;
        // The port is released in every case; port 0 selected with 0x0002, 0x1003.
        std::vector<u32> ctrl;
        for (const auto& m : mmio_at(r, 0x1F80104Au, true)) ctrl.push_back(m.value & 0xFFFF);
        ASSERT_GE(ctrl.size(), 3u);
        EXPECT_EQ(ctrl[0], 0x0002u);
        EXPECT_EQ(ctrl[1], 0x1003u);
        EXPECT_EQ(ctrl.back(), 0x0000u);
        EXPECT_EQ(h.read_word(W(0x4C60)), 0u);
    }
}

struct Vbl {
    GuestHarness h;
    Vbl() {
        boot_kernel(h);
        for (u32 a : {0x3A4Cu, 0x45A4u, 0x26E4u, 0x2610u, 0x1EDCu, 0x1EB8u, 0x3834u}) h.stub(a);
        h.kernel_stub(0xA0, 0xA9);
        i_stat = 1;
        i_mask = 1;
    }
};

TEST(DriverVblank, SwitchesChooseTheParts) {
    const struct {
        u32 pads, result, no_ack, ack, cards;
        std::vector<u32> calls;
        bool acked;
    } cases[] = {
        {1, 0, 0, 1, 0, {0x3A4C, 0x3A4C}, true},
        {1, 0x80100200u, 0, 1, 0, {0x3A4C, 0x3A4C, 0x45A4}, true},
        {0, 0x80100200u, 0, 1, 0, {}, true},   // no pad reading, no conversion
        {0, 0, 1, 1, 0, {}, false},            // never acknowledge
        {0, 0, 0, 0, 0, {}, false},
        // Card part, both ports idle: five event resets, the port turns over.
        {0, 0, 0, 0, 1, {0x26E4, 0x26E4, 0x26E4, 0x26E4, 0x26E4}, false},
    };
    for (const auto& c : cases) {
        Vbl v;
        v.h.write_word(W(0xAEE8), c.pads);
        v.h.write_word(W(0x4C64), c.result);
        v.h.write_word(W(0xAEF4), c.no_ack);
        v.h.write_word(W(0xAEC8), c.ack);
        v.h.write_word(W(0xAEE4), c.cards);
        v.h.write_word(W(0x4C4C), 0x0101);
        const RunReport r = v.h.call(0x3E6C, {1});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(targets(r), c.calls);
        EXPECT_EQ((i_stat & 1u) == 0, c.acked);
        EXPECT_EQ(v.h.read_word(W(0x4C58)), c.cards ? 1u : 0u);
        EXPECT_EQ(v.h.cpu().gpr[29], GuestHarness::kStackTop);
    }
}

TEST(DriverVblank, ATransferStillRunningTimesOut) {
    Vbl v;
    v.h.write_word(W(0xAEE4), 1);
    v.h.write_word(W(0x4C5C), 1);
    v.h.write_word(W(0x4C58), 1);
    v.h.write_word(W(0x4C4C), 0x0400);  // port 1 writing
    v.h.write_word(W(0x4C44), 1);
    i_mask = 0x81;
    i_stat = 0x80;
    const RunReport r = v.h.call(0x3E6C, {1});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(targets(r), std::vector<u32>({0x26E4, 0x26E4, 0x26E4, 0x26E4, 0x26E4, 0xA0A9, 0x2610, 0x1EDC}));
    EXPECT_EQ(r.calls[6].args[0], 0xF0000011u);
    EXPECT_EQ(r.calls[6].args[1], 0x0100u);
    EXPECT_EQ(r.calls[7].args[1], 0xAEB0u);
    EXPECT_EQ(v.h.read_word(W(0x4C4C)), 0x1100u);  // port 1: 0x11; port 0 untouched
    EXPECT_EQ(v.h.read_word(W(0x4C54)), 1u);
    EXPECT_EQ(v.h.read_word(W(0x4C5C)), 0u);
    EXPECT_EQ(v.h.read_word(W(0x4C44)), 0u);
    EXPECT_EQ(v.h.read_word(W(0x4C58)), 1u);  // no port change in a time-out frame
    EXPECT_EQ(i_mask & 0x80u, 0u);
    EXPECT_EQ(i_stat & 0x80u, 0u);
    std::vector<u32> ctrl;
    for (const auto& m : mmio_at(r, 0x1F80104Au, true)) ctrl.push_back(m.value & 0xFFFF);
    EXPECT_EQ(ctrl, std::vector<u32>({0x0000, 0x0040, 0x0000}));
}

TEST(DriverVblank, AQueuedRequestStartsOnItsPortsTurn) {
    Vbl v;
    v.h.write_word(W(0xAEE4), 1);
    v.h.write_word(W(0x4C4C), 0x0102);  // port 0 queued (read), port 1 idle
    v.h.write_word(W(0x4C28), 0x00100400u);
    v.h.write_word(W(0x4C30), 77);
    v.h.write_word(W(0x4C50), 1);
    RunReport r = v.h.call(0x3E6C, {1});  // port 1's turn: nothing queued
    EXPECT_EQ(targets(r).size(), 5u);
    EXPECT_EQ(v.h.read_word(W(0x4C58)), 1u);
    r = v.h.call(0x3E6C, {1});  // port 0's turn: started
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(targets(r), std::vector<u32>({0x26E4, 0x26E4, 0x26E4, 0x26E4, 0x26E4, 0x1EDC, 0x1EB8, 0x3834}));
    EXPECT_EQ(r.calls.back().args[0], 1u);
    EXPECT_EQ(r.calls.back().ra, GuestHarness::kSentinel);  // its frame closed first
    EXPECT_EQ(v.h.read_word(W(0x4C58)), 0u);
    EXPECT_EQ(v.h.read_word(W(0x4C30)), 0u);
    EXPECT_EQ(v.h.read_word(W(0x4C38)), 0x00100400u);
    EXPECT_EQ(v.h.read_word(W(0x4C3C)), 0x4C4Cu);
    EXPECT_EQ(v.h.read_word(W(0x4C34)), 0x4C20u);
    EXPECT_EQ(v.h.read_word(W(0x4C50)), 0u);
}

TEST(DriverPad, ReplyConversion) {
    const struct {
        std::vector<u8> port0, port1;
        u32 word;
    } cases[] = {
        {{0xFF}, {0xFF}, 0xFFFFFFFFu},
        {{0x00, 0x41, 0xFE, 0xFF}, {0xFF}, 0xFFFFFEFFu},
        {{0x00, 0x23, 0xFF, 0xFF, 0x00, 0x10, 0x11}, {0xFF}, 0xFFFFFF7Fu},
        {{0x00, 0x23, 0xFF, 0xFF, 0x00, 0x11, 0x00}, {0xFF}, 0xFFFFFFBFu},
        {{0x00, 0x23, 0x00, 0x00, 0x00, 0x00, 0x00}, {0xFF}, 0xFFFF07C7u},
        {{0x00, 0x73, 0x00, 0x00}, {0x00, 0x12, 0x00, 0x00}, 0xFFFFFFFFu},
        {{0x00, 0x00}, {0x00, 0x41, 0x12, 0x34}, 0x1234FFFFu},
    };
    for (const auto& c : cases) {
        GuestHarness h;
        boot_kernel(h);
        h.write_ram(W(0xAF1C), c.port0.data(), static_cast<u32>(c.port0.size()));
        h.write_ram(W(0xAEF8), c.port1.data(), static_cast<u32>(c.port1.size()));
        h.write_word(W(0x4C64), 0x00100000u);
        const RunReport r = h.call(0x45A4);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h.read_word(0x80100000u), c.word);
        EXPECT_EQ(h.cpu().gpr[2], c.word);
    }
}

TEST(DriverPad, SingleWordInitialisationByType) {
    for (u32 type : {0x20000000u, 0x20000001u, 0x10000001u, 0x30000000u, 0u}) {
        GuestHarness h;
        boot_kernel(h);
        h.kernel_stub(0xA0, 0x3F);
        for (u32 a : {0x37C0u, 0x1EDCu, 0x1EB8u, 0x1D84u}) h.stub(a);
        const RunReport r = h.call(0x44C8, {type, 0x00100000u, 0, 0});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        const bool ok = type >> 1 == 0x10000000u;
        EXPECT_EQ(h.cpu().gpr[2], ok ? 2u : 0u) << std::hex << type;
        EXPECT_EQ(h.read_word(W(0x4C64)), ok ? 0x00100000u : 0u);
        ASSERT_FALSE(r.calls.empty());
        EXPECT_EQ(r.calls[0].args[0], ok ? 0xBFC09C88u : type == 0x10000001u ? 0xBFC09CB0u : 0xBFC09CDCu);
        if (!ok) {
            EXPECT_EQ(r.calls.size(), 1u);
            continue;
        }
        EXPECT_EQ(h.read_word(W(0xAEDC)), 0xAF1Cu);
        EXPECT_EQ(h.read_word(W(0xAEE0)), 0xAEF8u);
        for (u32 a = 0xAEF8; a < 0xAF3E; ++a) ASSERT_EQ(h.read_word(W(a & ~3u)) >> (8 * (a & 3)) & 0xFF, 0u);
        EXPECT_EQ(h.read_word(W(0xAEE8)), 1u);
    }
}

// The card service routine's ends, with the port's routine a stub that
// returns the given result.
TEST(DriverCard, ServiceRoutineEnds) {
    const struct {
        u32 result, own_event;
        std::vector<u32> calls;
        u32 request_byte, own_after, mask7;
    } cases[] = {
        {0, 0, {0x2400}, 0x04, 0, 0x80},                           // go on
        {1, 0, {0x2400, 0x1EDC, 0xA0A7, 0x2610}, 0x01, 0, 0},
        {1, 1, {0x2400, 0x1EDC}, 0x04, 1, 0},
        {0xFFFFFFFFu, 0, {0x2400, 0xA0A8, 0x2610, 0x1EDC}, 0x21, 0, 0},
        {0xFFFFFFFFu, 1, {0x2400, 0x1EDC}, 0x04, 0, 0},
        {2, 0, {0x2400, 0xA0A8, 0x2610, 0x1EDC}, 0x21, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.result) + "/" + std::to_string(c.own_event));
        GuestHarness h;
        boot_kernel(h);
        const u32 result = c.result;
        h.stub(0x2400, [result](CPUState& cpu) { cpu.gpr[2] = result; });
        for (u32 a : {0x1EDCu, 0x2610u}) h.stub(a);
        h.kernel_stub(0xA0, 0xA7);
        h.kernel_stub(0xA0, 0xA8);
        h.write_word(W(0x4C58), 0);
        h.write_word(W(0x4C18), 0x2400);
        h.write_word(W(0x4C48), 4);
        h.write_word(W(0x4C4C), 0x0104);
        h.write_word(W(0x4C50), c.own_event);
        h.write_word(W(0x4C5C), 1);
        h.write_word(W(0x4C44), 1);
        i_mask = 0;
        const RunReport r = h.call(0x3834, {1});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(targets(r), c.calls);
        EXPECT_EQ(h.read_word(W(0x4C4C)) & 0xFF, c.request_byte);
        EXPECT_EQ(h.read_word(W(0x4C50)), c.own_after);
        EXPECT_EQ(i_mask & 0x80u, c.mask7);
        EXPECT_EQ(h.read_word(W(0x4C48)), c.result == 0 ? 5u : 0u);
        EXPECT_EQ(h.read_word(W(0x4C5C)), c.result == 0 ? 1u : 0u);
        EXPECT_EQ(h.cpu().gpr[29], GuestHarness::kStackTop);
        if (c.calls.back() == 0x2610) {
            EXPECT_EQ(r.calls.back().args[1], c.result == 1 ? 0x0004u : 0x8000u);
        }
    }
}

// Steps outside each routine's range fail at once without touching SIO0.
TEST(DriverCard, StepsOutsideTheRangeFailWithoutSio) {
    const struct {
        u32 entry, step;
    } cases[] = {{0x2B5C, 0}, {0x2B5C, 14}, {0x2B5C, 0xFFFFFFFFu}, {0x2F44, 0}, {0x2F44, 11},
                 {0x330C, 0}, {0x330C, 5}, {0x330C, 0xFFFFFFFFu}};
    for (const auto& c : cases) {
        GuestHarness h;
        boot_kernel(h);
        h.write_word(W(0x4C48), c.step);
        const RunReport r = h.call(c.entry);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h.cpu().gpr[2], 0xFFFFFFFFu) << std::hex << c.entry << " " << c.step;
        EXPECT_EQ(h.cpu().gpr[29], GuestHarness::kStackTop);
        for (const auto& m : r.mmio) EXPECT_FALSE(m.phys >= 0x1F801040u && m.phys < 0x1F801050u);
    }
}

TEST(DriverCard, PortStateRoutines) {
    GuestHarness h;
    boot_kernel(h);
    h.write_word(W(0x4C4C), 0x0421);
    h.call(0x350C, {1});
    EXPECT_EQ(h.cpu().gpr[2], 0x04u);
    ASSERT_EQ(h.call(0x3524, {0}).stop, Stop::Returned);
    EXPECT_EQ(h.cpu().gpr[2], 0x21u);
    // A port whose transfer never ends keeps the wait going.
    h.set_cycle_budget(200000);
    EXPECT_EQ(h.call(0x3524, {1}).stop, Stop::CycleBudget);
}

TEST(DriverSio, SetUpBuildsTheNodesAndTheCallSlot) {
    GuestHarness h;
    boot_kernel(h);
    h.kernel_stub(0xA0, 0x44);
    h.write_word(W(0x4C4C), 0x2211);
    h.write_word(W(0x4C58), 1);
    ASSERT_EQ(h.call(0x4278, {0}).stop, Stop::Returned);
    EXPECT_EQ(h.cpu().gpr[2], 0u);
    EXPECT_EQ(h.read_word(W(0x4C4C)) & 0xFFFF, 0x0101u);
    EXPECT_EQ(h.read_word(W(0x4C58)), 0u);
    EXPECT_EQ(h.read_word(W(0xAEB4)), 0x3834u);
    EXPECT_EQ(h.read_word(W(0xAEB8)), 0x36D8u);
    EXPECT_EQ(h.read_word(W(0xAED0)), 0x3E6Cu);
    EXPECT_EQ(h.read_word(W(0xAED4)), 0x371Cu);
    EXPECT_EQ(h.read_word(W(0x281C)), 0x3C020000u);
    EXPECT_EQ(h.read_word(W(0x2820)), 0x24423554u);
    EXPECT_EQ(h.read_word(W(0x2824)), 0x0040F809u);
    EXPECT_EQ(h.read_word(W(0xAEE8)), 0u);
    ASSERT_EQ(h.call(0x4278, {1}).stop, Stop::Returned);
    EXPECT_EQ(h.cpu().gpr[2], 1u);
    EXPECT_EQ(h.read_word(W(0xAEE8)), 1u);
}

// The byte handler moves one received data byte per interrupt, keeps the
// checksum and leaves the exception itself; the 127th byte ends the phase.
TEST(DriverSio, ByteHandlerReceivePhase) {
    GuestHarness h;
    boot_kernel(h);
    h.write_word(W(0x4C40), 1);
    h.write_word(W(0x4C3C), 0x4C4C);
    h.write_word(W(0x4C4C), 0x0102);
    h.write_word(W(0x4C38), 0x00100000u);
    h.write_word(W(0x4C34), 0x4C20);
    h.write_word(W(0x4C20), 0x5A);
    h.write_word(W(0x4C30), 125);
    i_mask = 0x80;
    // The interrupted thread's saved registers and resume address.
    h.write_word(kTcb + 0x08 + 4 * 2, 0x22);
    h.write_word(kTcb + 0x08 + 4 * 31, GuestHarness::kSentinel);
    h.write_word(kTcb + 0x88, 0x80020000u);
    u32 resumed = 0;
    h.stub(0x80020000u, [&](CPUState&) { ++resumed; });
    for (u32 n = 126; n <= 127; ++n) {
        i_stat = 0x80;
        const RunReport r = h.call(0x3554);
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(resumed, n - 125);  // the saved resume address, with ra and v0 restored
        EXPECT_EQ(h.cpu().gpr[2], 0x22u);
        EXPECT_EQ(i_stat & 0x80u, 0u);
        EXPECT_EQ(h.read_word(W(0x4C30)), n);
        EXPECT_EQ(h.read_word(W(0x4C40)), n < 127 ? 1u : 0u);
        EXPECT_EQ(h.read_word(W(0x4C38)), 0x00100000u + n - 125);
    }
    // With the switch off it returns to the exception entry at once.
    i_stat = 0x80;
    const RunReport r = h.call(0x3554);
    EXPECT_EQ(r.stop, Stop::Returned);
    EXPECT_TRUE(r.mmio.empty());
}

// A game that rewrites the I_MASK test: the handler stops before the test
// and hands its first address to the dispatcher, which runs the guest words
// there; with the words restored it runs compiled again.
TEST(DriverSio, ARewrittenPatchRangeIsNotRunCompiled) {
    GuestHarness h;
    boot_kernel(h);
    i_stat = 0x80;
    i_mask = 0;
    h.cpu().write_word(W(0x3584), 0x34420000u);  // a guest store: ori v0, v0, 0 instead of the mask
    RunReport r = h.call(0x3554);
    EXPECT_EQ(r.stop, Stop::Returned);  // switch 0x4C40 off: back to the entry
    h.write_word(W(0x4C40), 1);
    r = h.call(0x3554);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    bool handed = false;
    for (u32 pc : r.dispatches) handed = handed || (pc & 0x1FFFFFFFu) == 0x357Cu;
    EXPECT_TRUE(handed);
    EXPECT_GT(r.interpreted, 0u);
    h.cpu().write_word(W(0x3584), 0x30420080u);
    r = h.call(0x3554);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(r.interpreted, 0u);
}

}  // namespace
