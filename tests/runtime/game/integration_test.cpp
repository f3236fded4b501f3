// The libraries' set-up order on the compiled RAM kernel with the real
// interrupt controller, root counters, video timing, DMA and pad: the
// interrupt-callback system started, a VSync slot, a DMA-2 callback,
// counter 2 with its interrupt, ten frame waits, one DMA-2 transfer and
// the controller start-up with polling. Vertical blanks, wait returns and
// counter-2 callbacks are checked against the devices' periods.
//
// Kernel services that the compiled kernel does not serve yet (the
// controller drivers B0:12h/13h, B0:5Bh, the patch recogniser behind
// B0:57h, A0:72h and A0:44h; others only when their table entry has no
// compiled routine) are stubbed here as the kernel would do them.
#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>

#include "runtime/bios/bios_unit.h"
#include "runtime/core/cycles.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/video_timing.h"
#include "sdk_fixture.h"
#include "tests/runtime/bios/kernel_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kKernelB0 = 0x800049CCu, kKernelC0 = 0x8000494Cu;
constexpr u32 kVsyncAckFlag = 0x80007600u;  // the stubbed B0:5Bh's flag word
constexpr u32 kPadNodeK = 0x80007610u;       // the stubbed driver's VBlank node
constexpr u32 kPadTestK = 0x80100B00u, kPadServiceK = 0x80100B10u;
constexpr u32 kSlotFn = 0x80100A00u, kDmaCb = 0x80100A10u, kCounter2Cb = 0x80100A20u;
constexpr u32 kCounter = 0x800AE2DCu;
constexpr u32 kPadBuf1 = 0x800B8F10u, kPadBuf2 = 0x800B8F38u;
constexpr u32 kCounter2Target = 0xC000u;
constexpr u32 kDmaSource = 0x80120000u;

u64 now() { return psx_get_cycle_count(); }

bool kernel_serves(GuestHarness& h, u32 table, u32 n) {
    const u32 w = h.read_word(table + 4u * n);
    return psx_bios_dispatch_lookup(psx_bios_dispatch_key(w)) != nullptr;
}

struct Rig {
    std::vector<u64> slot_calls, dma_calls, counter2_calls;
    u32 pad_buf[2] = {0, 0};
    bool polling = false;
};

void stub_missing_kernel(GuestHarness& h, Rig& rig) {
    h.kernel_stub(0xA0, 0x72);
    h.kernel_stub(0xA0, 0x44);
    h.kernel_stub(0xB0, 0x5B, [](CPUState& c) {
        const u32 old = c.read_word(kVsyncAckFlag);
        c.write_word(kVsyncAckFlag, c.gpr[A0]);
        c.gpr[V0] = old;
    });
    // The patch recogniser knows the library's code: the replacement.
    h.kernel_stub(0xB0, 0x57, [](CPUState& c) {
        c.write_word(0x800AECB4u, 0xBFC07734u);
        c.write_word(0x800AECB8u, 0xBFC07744u);
        c.write_word(0x8005FCA4u, 0x1000000Au);
        c.write_word(0x8005FCA8u, 0);
        c.write_word(0x8005FC9Cu, 0);
        c.write_word(0x8005FCA0u, 0);
        c.gpr[V0] = kKernelB0;
    });
    h.stub(0xBFC07734u);
    h.stub(0xBFC07744u);
    h.kernel_stub(0xB0, 0x12, [&rig](CPUState& c) {
        rig.pad_buf[0] = c.gpr[A0];
        rig.pad_buf[1] = c.gpr[A2];
        for (u32 i = 0; i < c.gpr[A1]; ++i) c.write_byte(c.gpr[A0] + i, 0);
        for (u32 i = 0; i < c.gpr[A3]; ++i) c.write_byte(c.gpr[A2] + i, 0);
        c.gpr[V0] = 1;
    });
    // Start polling: the driver's VBlank node at the head of priority 2,
    // VBlank enabled, the acknowledge flag 1.
    h.kernel_stub(0xB0, 0x13, [&rig](CPUState& c) {
        const u32 head = kernel_test::kChainHeads + 8u * 2u;
        c.write_word(kPadNodeK, c.read_word(head));
        c.write_word(kPadNodeK + 4u, kPadServiceK);
        c.write_word(kPadNodeK + 8u, kPadTestK);
        c.write_word(head, kPadNodeK & 0x1FFFFFFFu);
        c.write_word(kIrqMask, c.read_word(kIrqMask) | 1u);
        c.write_word(kVsyncAckFlag, 1);
        rig.polling = true;
    });
    h.stub(kPadTestK, [](CPUState& c) { c.gpr[V0] = c.read_word(kIrqStatus) & c.read_word(kIrqMask) & 1u; });
    // The exchange: status 0, the digital pad's identification, the buttons
    // the pad device holds (active low); the VBlank acknowledged only while
    // the flag is set.
    h.stub(kPadServiceK, [&rig](CPUState& c) {
        const u16 buttons = sio_get_pad_buttons_slot(0);
        c.write_byte(rig.pad_buf[0] + 0, 0x00);
        c.write_byte(rig.pad_buf[0] + 1, 0x41);
        c.write_byte(rig.pad_buf[0] + 2, buttons & 0xFF);
        c.write_byte(rig.pad_buf[0] + 3, buttons >> 8);
        if (c.read_word(kVsyncAckFlag)) c.write_word(kIrqStatus, 0xFFFFFFFEu);
        c.gpr[V0] = 0;
    });
    // Set only when the kernel has no routine of its own.
    if (!kernel_serves(h, kKernelB0, 0x19))
        h.kernel_stub(0xB0, 0x19, [](CPUState& c) { c.write_word(0x80004BF8u, c.gpr[A0] & 0x1FFFFFFFu); });
    if (!kernel_serves(h, kKernelC0, 0x0A))
        h.kernel_stub(0xC0, 0x0A, [](CPUState& c) {
            const u32 at = 0x800064FCu + 4u * (c.gpr[A0] & 3u);
            const u32 old = c.read_word(at);
            c.write_word(at, c.gpr[A1]);
            c.gpr[V0] = old;
        });
}

// The compiled RAM kernel booted, its call vectors in place, the library's
// text and data planted.
void prepare_machine(GuestHarness& h) {
    kernel_test::boot_kernel(h);
    kernel_test::plant_call_vectors(h);
    TextImage t;
    t.word(0x8005FC9Cu, 0x8C42016Cu);
    t.word(0x8005FCA0u, 0x3C01800Bu);
    t.word(0x8005FCA4u, 0x20480884u);
    t.word(0x8005FCA8u, 0xAC28ECB4u);
    t.word(0x8005FCD4u, 0x3C01800Bu);
    t.word(0x8005FCD8u, 0x8C3FECACu);
    t.word(0x8005FCE0u, 0x03E00008u);
    load(h, t);
    plant_system_data(h);
    h.write_word(0x800956A0u, 0x1F801100u);
    h.write_word(0x8009569Cu, kIrqStatus);
    h.write_word(0x800956A4u + 8u, 0x40u);
    h.write_word(0x800956B8u, 0x1F801040u);
    h.write_word(0x800956BCu, kIrqStatus);
}

TEST(SdkIntegration, SetUpOrderOnTheKernelAndDevices) {
    GuestHarness h;
    prepare_machine(h);
    Rig rig;
    stub_missing_kernel(h, rig);
    h.stub(kSlotFn, [&rig](CPUState&) { rig.slot_calls.push_back(now()); });
    h.stub(kDmaCb, [&rig](CPUState&) { rig.dma_calls.push_back(now()); });
    h.stub(kCounter2Cb, [&rig](CPUState&) { rig.counter2_calls.push_back(now()); });
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(200000000);
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);  // the kernel's counter routines, flags 1
    ASSERT_FALSE(psx_video_timing_is_pal());
    const u64 frame = PSX_NTSC_FRAME_CYCLES;
    const u64 vblank0 = now() + interrupts_cycles_to_vblank();
    auto vblank_index_at = [&](u64 cycle) { return cycle < vblank0 ? -1 : static_cast<i64>((cycle - vblank0) / frame); };

    auto run = [&](u32 entry, std::vector<u32> args, bool compiled = true) {
        RunReport r = h.call(entry, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
        if (compiled) {
            EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
        }
        return h.cpu().gpr[V0];
    };

    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    const u64 start_begin = now();
    EXPECT_EQ(run(0x8007C2C8u, {}), 0x800AD220u);
    const u64 start_end = now();
    ASSERT_EQ(vblank_index_at(start_begin), vblank_index_at(start_end)) << "a vertical blank inside the start-up";
    const i64 vblank_at_reset = vblank_index_at(start_end);

    run(0x8007C358u, {kSlotFn});
    run(0x8007C328u, {2u, kDmaCb});
    const u64 counter2_begin = now();
    EXPECT_EQ(run(0x8005F778u, {0xF2000002u, kCounter2Target, 0x1000u}), 1u);
    const u64 counter2_end = now();
    run(0x8007C2F8u, {6u, kCounter2Cb});
    EXPECT_EQ(run(0x8005F84Cu, {0xF2000002u}), 1u);

    std::vector<u64> returns;
    std::vector<u32> counters;
    for (int i = 0; i < 10; ++i) {
        run(0x8007C0D4u, {0u});
        returns.push_back(now());
        counters.push_back(h.read_word(kCounter));
    }

    // One DMA-2 block to the GPU, completion interrupt through the library.
    h.cpu().write_word(0x1F8010F0u, h.cpu().read_word(0x1F8010F0u) | 0x800u);
    for (u32 i = 0; i < 4; ++i) h.write_word(kDmaSource + 4u * i, 0);
    h.cpu().write_word(0x1F8010A0u, kDmaSource & 0xFFFFFFu);
    h.cpu().write_word(0x1F8010A4u, 0x00010004u);
    h.cpu().write_word(0x1F8010A8u, 0x01000201u);

    std::vector<u8> kernel_before(0x8000);
    h.read_ram(0x80000000u, kernel_before.data(), 0x8000);
    run(0x8005F99Cu, {kPadBuf1, 34u, kPadBuf2, 34u}, false);
    u32 zeroed = 0;
    for (u32 a = 0; a < 0x8000; a += 4) {
        u32 before, after;
        std::memcpy(&before, &kernel_before[a], 4);
        h.read_ram(0x80000000u + a, &after, 4);
        zeroed += before != 0 && after == 0;
    }
    EXPECT_EQ(zeroed, 0u) << "kernel words zeroed by the controller start-up";
    EXPECT_EQ(h.read_word(0x800AECB4u), 0xBFC07734u);
    EXPECT_EQ(h.read_word(0x800AECB8u), 0xBFC07744u);
    run(0x8005F99Cu, {kPadBuf1, 34u, kPadBuf2, 34u}, false);  // again: the node stays linked once
    u32 links = 0, steps = 0;
    for (u32 at = h.read_word(kernel_test::kChainHeads + 8u); at != 0 && steps < 16; ++steps) {
        links += (at & 0x1FFFFFFFu) == (0x800AF298u & 0x1FFFFFFFu);
        at = h.read_word(0x80000000u | (at & 0x1FFFFFFFu));
    }
    EXPECT_EQ(links, 1u);
    run(0x8005FA28u, {});
    EXPECT_TRUE(rig.polling);
    sio_connect_pad(0);
    sio_set_pad_state_slot(0, static_cast<u16>(~(1u << 14)));  // cross held
    for (int i = 0; i < 2; ++i) {
        run(0x8007C0D4u, {0u});
        returns.push_back(now());
        counters.push_back(h.read_word(kCounter));
    }
    const u64 end = now();

    // Every wait returned on the vertical blank that made its counter value.
    for (size_t i = 0; i < returns.size(); ++i) {
        SCOPED_TRACE(i);
        const i64 k = vblank_index_at(returns[i]);
        EXPECT_EQ(static_cast<i64>(counters[i]), k - vblank_at_reset);
        EXPECT_LT(returns[i] - (vblank0 + static_cast<u64>(k) * frame), frame / 8);
        if (i) {
            EXPECT_EQ(counters[i], counters[i - 1] + 1u);
        }
    }
    EXPECT_EQ(static_cast<i64>(h.read_word(kCounter)), vblank_index_at(end) - vblank_at_reset);
    EXPECT_EQ(rig.slot_calls.size(), h.read_word(kCounter));

    // Counter 2 (system clock / 8, reset at the target): one callback per period.
    const u64 period2 = 8u * kCounter2Target;
    ASSERT_GE(rig.counter2_calls.size(), 2u);
    const u64 most = (end - counter2_begin) / period2, least = (end - counter2_end) / period2;
    EXPECT_LE(rig.counter2_calls.size(), most + 1);
    EXPECT_GE(rig.counter2_calls.size() + 1, least);
    for (size_t i = 1; i < rig.counter2_calls.size(); ++i) {
        const i64 d = static_cast<i64>(rig.counter2_calls[i] - rig.counter2_calls[i - 1]) - static_cast<i64>(period2);
        EXPECT_LT(std::abs(d), static_cast<i64>(frame / 8)) << i;
    }

    EXPECT_EQ(rig.dma_calls.size(), 1u);

    u8 pad[4];
    h.read_ram(kPadBuf1, pad, 4);
    EXPECT_EQ(pad[0], 0x00);
    EXPECT_EQ(pad[1], 0x41);
    EXPECT_EQ(pad[2] | (pad[3] << 8), 0xBFFFu);
}

}  // namespace
}  // namespace sdktest

namespace sdktest {
namespace {

// A long jump taken inside the interrupt exception: a VSync slot routine
// returns into func_8007CA64 with the library's own jump buffer, so the
// handler's host frames are dropped and the dispatcher runs again from the
// set-jump's return point on the private stack, leaving the exception
// through B0:17h. The slots after it are skipped for that vertical blank;
// the interrupted wait goes on and returns on its vertical blank.
TEST(SdkIntegration, LongJumpOutOfTheExceptionDelivery) {
    GuestHarness h;
    prepare_machine(h);
    Rig rig;
    stub_missing_kernel(h, rig);
    constexpr u32 kLaterSlotFn = 0x80100A30u;
    u32 slot4_calls = 0, slot6_calls = 0;
    h.stub(kSlotFn, [&](CPUState& c) {
        if (++slot4_calls != 2) return;
        c.gpr[A0] = 0x800AD258u;
        c.gpr[A1] = 1;
        c.gpr[RA] = 0x8007CA64u;
    });
    h.stub(kLaterSlotFn, [&](CPUState&) { ++slot6_calls; });
    h.set_dispatch_budget(50000000);
    h.set_cycle_budget(200000000);
    ASSERT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    for (const auto& [entry, args] : std::vector<std::pair<u32, std::vector<u32>>>{
             {0x8007C2C8u, {}}, {0x8007C358u, {kSlotFn}}, {0x8007C38Cu, {6u, kLaterSlotFn}}}) {
        RunReport r = h.call(entry, args);
        ASSERT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
    }
    h.cpu().gpr[S0] = 0x5050u;
    for (u32 i = 1; i <= 3; ++i) {
        const u32 before = h.read_word(kCounter);
        RunReport r = h.call(0x8007C0D4u, {0u});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        EXPECT_EQ(h.read_word(kCounter), before + 1u) << i;
        EXPECT_EQ(h.cpu().gpr[S0], 0x5050u);  // the wait's caller gets its registers back
        const auto times = [&r](u32 a) { return std::count(r.dispatches.begin(), r.dispatches.end(), a); };
        EXPECT_EQ(times(0x8007CA64u), i == 2 ? 1 : 0) << i;
        EXPECT_EQ(times(0x8007C4C8u), i == 2 ? 2 : 1) << i;  // the kernel's exit, then the long jump
    }
    EXPECT_EQ(slot4_calls, 3u);
    EXPECT_EQ(slot6_calls, 2u);
    EXPECT_EQ(in_exception, 0);
    EXPECT_EQ(half(h, 0x800AD222u), 0u);  // the in-callback flag
}

}  // namespace
}  // namespace sdktest
