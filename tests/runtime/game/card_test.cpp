// The memory-card library: the new-card clearing, driver set-up and stop
// with the kernel patches on a small stand-in kernel, the hook's two paths,
// a stub resumed after its jump, and the busy wait.
#include <gmock/gmock.h>

#include <algorithm>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kEnter = 0x8005F6C8u, kLeave = 0x8005F6D8u, kFlush = 0x8005FCE8u;
constexpr u32 kC0Table = 0x80000600u, kB0Table = 0x80000700u;
constexpr u32 kR6 = 0x80001000u, kR5B = 0x80002000u;
constexpr u32 kHookWords[5] = {0x3C028006u, 0x344210A8u, 0x00400008u, 0, 0};
constexpr u32 kSnippetWords[5] = {0x3C088006u, 0x35081174u, 0x0100F809u, 0, 0};
constexpr u32 kKernelWords[5] = {0x11111111u, 0x22222222u, 0x33333333u, 0x44444444u, 0x55555555u};
constexpr u32 kWriteBack[3] = {0xAAAA0001u, 0xAAAA0002u, 0xAAAA0003u};

std::vector<std::pair<u32, u32>> call_list(const RunReport& r) {
    std::vector<std::pair<u32, u32>> v;
    for (const GuestCall& c : r.calls) v.push_back({c.target, c.function});
    return v;
}

TEST(SdkCard, ClearNewCardWritesSector63FromAddressZero) {
    GuestHarness h;
    load(h);
    h.kernel_stub(0xB0, 0x50);
    h.kernel_stub(0xB0, 0x4E, [](CPUState& c) { c.gpr[V0] = 0x77u; });
    h.cpu().gpr[S0] = 0x5150u;
    RunReport r = h.call(0x80060F50u, {0x10});
    expect_returned(r);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(call_list(r), (std::vector<std::pair<u32, u32>>{{0xB0, 0x50}, {0xB0, 0x4E}}));
    EXPECT_EQ(r.calls[0].args[0], 0x10u);
    EXPECT_EQ((std::vector<u32>(r.calls[1].args, r.calls[1].args + 3)), (std::vector<u32>{0x10, 63, 0}));
    EXPECT_EQ(h.cpu().gpr[V0], 0x77u);
    EXPECT_EQ(h.cpu().gpr[S0], 0x5150u);
}

// Set-up installs the hook where the kernel's two instruction halves point
// (added unsigned) and swaps the snippet in; stop swaps it back and writes
// the three words, leaving the hook in place.
TEST(SdkCard, SetUpAndStopPatchTheKernel) {
    struct Case {
        u32 high, low, a;
    } cases[] = {{0x0000, 0x1234, 0x00001234u}, {0x8001, 0x9234, 0x80019234u}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.a);
        GuestHarness h;
        TextImage t;
        for (u32 i = 0; i < 5; ++i) t.word(0x80061094u + 4 * i, kHookWords[i]);
        for (u32 i = 0; i < 5; ++i) t.word(0x80061174u + 4 * i, kSnippetWords[i]);
        for (u32 i = 0; i < 3; ++i) t.word(0x8006129Cu + 4 * i, kWriteBack[i]);
        load(h, t);
        h.write_word(kC0Table + 0x18, kR6);
        h.write_word(kR6 + 0x70, 0x3C1A0000u | k.high);
        h.write_word(kR6 + 0x74, 0x275A0000u | k.low);
        h.write_word(kR6 + 0x78, 0x0340F809u);
        h.write_word(kB0Table + 0x16C, kR5B);
        for (u32 i = 0; i < 5; ++i) h.write_word(kR5B + 0x9C8 + 4 * i, kKernelWords[i]);
        for (u32 a : {kEnter, kLeave, kFlush}) h.stub(a);
        h.kernel_stub(0xB0, 0x5B);
        h.kernel_stub(0xB0, 0x4A);
        h.kernel_stub(0xB0, 0x4C);
        h.kernel_stub(0xB0, 0x56, [](CPUState& c) { c.gpr[V0] = kC0Table; });
        h.kernel_stub(0xB0, 0x57, [](CPUState& c) { c.gpr[V0] = kB0Table; });

        RunReport r = h.call(0x80060FA8u, {1});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(call_list(r), (std::vector<std::pair<u32, u32>>{{0xB0, 0x5B}, {kEnter, 0}, {0xB0, 0x4A}, {kEnter, 0},
                                                                  {0xB0, 0x56}, {kFlush, 0}, {kEnter, 0}, {0xB0, 0x57},
                                                                  {kFlush, 0}, {kLeave, 0}}));
        EXPECT_EQ(r.calls[0].args[0], 0u);
        EXPECT_EQ(r.calls[2].args[0], 1u);
        const u32 site = (k.a & 0x1FFFFFFFu) | 0x80000000u;
        for (u32 i = 0; i < 5; ++i) EXPECT_EQ(h.read_word(site + 0x28 + 4 * i), kHookWords[i]) << i;
        EXPECT_EQ(h.read_word(0x800AECC0u), k.a + 0x3C);
        for (u32 i = 0; i < 5; ++i) {
            EXPECT_EQ(h.read_word(kR5B + 0x9C8 + 4 * i), kSnippetWords[i]) << i;
            EXPECT_EQ(h.read_word(0x80061174u + 4 * i), kKernelWords[i]) << i;
        }

        r = h.call(0x80061034u, {});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(call_list(r), (std::vector<std::pair<u32, u32>>{{0xB0, 0x4C}, {kEnter, 0}, {0xB0, 0x57}, {kFlush, 0},
                                                                  {kEnter, 0}, {0xB0, 0x56}, {kFlush, 0}, {kLeave, 0}}));
        for (u32 i = 0; i < 5; ++i) {
            EXPECT_EQ(h.read_word(kR5B + 0x9C8 + 4 * i), kKernelWords[i]) << i;
            EXPECT_EQ(h.read_word(0x80061174u + 4 * i), kSnippetWords[i]) << i;
            EXPECT_EQ(h.read_word(site + 0x28 + 4 * i), kHookWords[i]) << i;
        }
        for (u32 i = 0; i < 3; ++i) EXPECT_EQ(h.read_word(kR6 + 0x70 + 4 * i), kWriteBack[i]) << i;
    }
}

// The hook's body: straight back through ra when the serial interrupt is
// masked off; else polls the serial status until its bit 7 drops and hands
// back to the kernel at the saved address.
TEST(SdkCard, HookSkipsOrWaitsThenHandsBack) {
    constexpr u32 kIo = 0x80100000u;
    for (bool masked_in : {false, true}) {
        SCOPED_TRACE(masked_in);
        GuestHarness h;
        load(h);
        h.write_word(0x800AECC0u, 0x80001270u);
        h.write_word(kIo + 0x1074, masked_in ? 0x80u : 0x7Fu);
        h.write_word(kIo + 0x1044, 0x80u);
        u32 polls = 0;
        h.script_irq_checks([&](CPUState& c, u32 pc, u32) {
            if (pc == 0x800610BCu && ++polls == 3) c.write_word(kIo + 0x1044, 0);
        });
        h.stub(0x80001270u);
        h.cpu().gpr[V1] = kIo;
        h.cpu().gpr[RA] = GuestHarness::kSentinel;
        RunReport r = h.run(0x800610A4u);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        if (masked_in) {
            ASSERT_EQ(r.calls.size(), 1u);
            EXPECT_EQ(r.calls[0].target, 0x80001270u);
            EXPECT_EQ(polls, 3u);
        } else {
            EXPECT_TRUE(r.calls.empty());
            EXPECT_EQ(polls, 0u);
            EXPECT_EQ(h.cpu().gpr[V0], 0u);
        }
    }
}

// A stub resumed after its jump runs its last word and falls through into
// the next routine (here the hook's entry, which jumps to its body).
TEST(SdkCard, StubResumedAfterItsJumpFallsThrough) {
    GuestHarness h;
    load(h);
    h.stub(0x800610A8u);
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    RunReport r = h.run(0x80061090u);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].target, 0x800610A8u);
    EXPECT_EQ(h.cpu().gpr[V0], 0x800610A8u);
    EXPECT_TRUE(harness::expect_fully_compiled(r));
}

TEST(SdkCard, BusyWaitPasses) {
    GuestHarness h;
    load(h);
    u64 passes = 0;
    h.script_irq_checks([&passes](CPUState&, u32 pc, u32) { passes += pc == 0x80061218u || pc == 0x80061220u; });
    h.set_cycle_budget(1ull << 34);
    h.set_dispatch_budget(1ull << 30);
    RunReport r = h.call(0x80061210u, {});
    expect_returned(r);
    EXPECT_EQ(passes, 3276800u);
    EXPECT_EQ(h.cpu().gpr[14], 0xFFFFFFFFu);
}

}  // namespace
}  // namespace sdktest
