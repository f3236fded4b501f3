// The controller start-up with the kernel pad-handler patch, polling start
// and stop, the interrupt-chain node and its test and handler routines.
#include <gmock/gmock.h>

#include "sdk_fixture.h"

namespace sdktest {
namespace {

constexpr u32 kPadStart = 0x8005F99Cu;
constexpr u32 kBuf1 = 0x800B8F10u, kBuf2 = 0x800B8F38u, kBufSize = 34u;
constexpr u32 kB0Table = 0x80000874u;
constexpr u32 kKernel5B = 0x80003000u;  // E: the kernel's B0:5Bh routine
constexpr u32 kKernelFill = 0xCCCCCCCCu;
constexpr u32 kNode = 0x800AF298u;
constexpr u32 kSaved1 = 0x800AECB4u, kSaved2 = 0x800AECB8u;
constexpr u32 kFlag = 0x800956B4u;

// The patch routine's words from its B0:57h return point, and its ending
// (the no-operation at 0x8005FCD0, then ra reloaded and the return), which
// the interpreter runs once the kernel has rewritten the routine.
TextImage patch_text() {
    TextImage t;
    t.word(0x8005FC9Cu, 0x8C42016Cu);  // lw v0, 0x16C(v0)
    t.word(0x8005FCA0u, 0x3C01800Bu);  // lui at, 0x800B
    t.word(0x8005FCA4u, 0x20480884u);  // addi t0, v0, 0x884
    t.word(0x8005FCA8u, 0xAC28ECB4u);  // sw t0, -0x134C(at)
    t.word(0x8005FCD4u, 0x3C01800Bu);  // lui at, 0x800B
    t.word(0x8005FCD8u, 0x8C3FECACu);  // lw ra, -0x1354(at)
    t.word(0x8005FCE0u, 0x03E00008u);  // jr ra
    return t;
}

struct PadKernel {
    bool rewrite = false;
};

void prepare(GuestHarness& h, const PadKernel& k) {
    load(h, patch_text());
    h.write_word(kB0Table + 0x16Cu, kKernel5B);
    for (u32 a = kKernel5B + 0x580u; a < kKernel5B + 0x5D0u; a += 4) h.write_word(a, kKernelFill);
    for (u32 n : {0x12u, 0x13u, 0x14u, 0x5Bu}) h.kernel_stub(0xB0, n);
    h.kernel_stub(0xC0, 0x02);
    h.kernel_stub(0xC0, 0x03);
    h.kernel_stub(0xA0, 0x44);
    h.kernel_stub(0xB0, 0x57, [k](CPUState& c) {
        if (k.rewrite) {  // the kernel's replacement for this routine's code
            c.write_word(kSaved1, 0xBFC07734u);
            c.write_word(kSaved2, 0xBFC07744u);
            c.write_word(0x8005FCA4u, 0x1000000Au);
            c.write_word(0x8005FCA8u, 0);
            c.write_word(0x8005FC9Cu, 0);
            c.write_word(0x8005FCA0u, 0);
        }
        c.gpr[V0] = kB0Table;
    });
    h.cpu().cop0[PSX_COP0_SR] = 0x401u;
}

std::vector<std::pair<u32, u32>> kernel_calls(const RunReport& r) {
    std::vector<std::pair<u32, u32>> out;
    for (const GuestCall& c : r.calls) out.emplace_back(c.target, c.function);
    return out;
}

void expect_node_linked(GuestHarness& h, const RunReport& r) {
    EXPECT_EQ(h.read_word(kNode + 4u), 0x8005FB40u);
    EXPECT_EQ(h.read_word(kNode + 8u), 0x8005FBA8u);
    EXPECT_EQ(h.read_word(kNode + 12u), 0u);
    int removes = 0, inserts = 0;
    for (const GuestCall& c : r.calls) {
        if (c.target != 0xC0) continue;
        EXPECT_EQ(c.args[0], 1u);
        EXPECT_EQ(c.args[1], kNode);
        if (c.function == 0x03) {
            ++removes;
            EXPECT_EQ(inserts, 0);
        }
        if (c.function == 0x02) ++inserts;
    }
    EXPECT_EQ(removes, 1);
    EXPECT_EQ(inserts, 1);
}

TEST(SdkPad, StartUpPatchesTheKernelWhenItDoesNotKnowThePatch) {
    GuestHarness h;
    prepare(h, {});
    RunReport r = h.call(kPadStart, {kBuf1, kBufSize, kBuf2, kBufSize});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.read_word(kFlag), 1u);
    EXPECT_EQ(h.cpu().cop0[PSX_COP0_SR] & 1u, 1u);  // the one leave ends both enters
    using P = std::pair<u32, u32>;
    EXPECT_THAT(kernel_calls(r), testing::ElementsAre(P{0xB0, 0x57}, P{0xA0, 0x44}, P{0xB0, 0x5B}, P{0xC0, 0x03},
                                                      P{0xC0, 0x02}, P{0xB0, 0x12}));
    EXPECT_EQ(r.calls[0].ra, 0x8005FC9Cu);
    EXPECT_EQ(r.calls[2].args[0], 0u);
    const GuestCall& init = r.calls.back();
    EXPECT_EQ((std::vector<u32>{init.args[0], init.args[1], init.args[2], init.args[3]}),
              (std::vector<u32>{kBuf1, kBufSize, kBuf2, kBufSize}));
    EXPECT_EQ(h.read_word(kSaved1), kKernel5B + 0x884u);
    EXPECT_EQ(h.read_word(kSaved2), kKernel5B + 0x894u);
    for (u32 a = kKernel5B + 0x580u; a < kKernel5B + 0x5D0u; a += 4) {
        const bool nop = a >= kKernel5B + 0x594u && a <= kKernel5B + 0x5BCu;
        EXPECT_EQ(h.read_word(a), nop ? 0u : kKernelFill) << std::hex << a;
    }
    expect_node_linked(h, r);
}

// The kernel recognises the patch during B0:57h and rewrites four words of
// the routine: the interpreter goes on at the return point, the kernel's
// words stay, the saved routines are the kernel's replacements, and the
// start-up itself carries on compiled.
TEST(SdkPad, StartUpWithTheKernelsReplacement) {
    GuestHarness h;
    prepare(h, {.rewrite = true});
    RunReport r = h.call(kPadStart, {kBuf1, kBufSize, kBuf2, kBufSize});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.read_word(kSaved1), 0xBFC07734u);
    EXPECT_EQ(h.read_word(kSaved2), 0xBFC07744u);
    for (u32 a = kKernel5B + 0x580u; a < kKernel5B + 0x5D0u; a += 4) EXPECT_EQ(h.read_word(a), kKernelFill);
    using P = std::pair<u32, u32>;
    EXPECT_THAT(kernel_calls(r),
                testing::ElementsAre(P{0xB0, 0x57}, P{0xB0, 0x5B}, P{0xC0, 0x03}, P{0xC0, 0x02}, P{0xB0, 0x12}));
    // Interpreted: the two no-operations, the branch and its slot, then 0x8005FCD0 to the return.
    EXPECT_EQ(r.interpreted, 10u);
    EXPECT_THAT(r.dispatches, testing::Contains(0x8005F9D0u));
    expect_node_linked(h, r);
}

TEST(SdkPad, PollingStartAndStop) {
    GuestHarness h;
    load(h);
    constexpr u32 kRoutine1 = 0x80100100u, kRoutine2 = 0x80100200u;
    h.write_word(kSaved1, kRoutine1);
    h.write_word(kSaved2, kRoutine2);
    h.stub(kRoutine1, [](CPUState& c) { c.gpr[V0] = 0x33u; });
    h.stub(kRoutine2);
    for (u32 n : {0x13u, 0x14u, 0x5Bu}) h.kernel_stub(0xB0, n);
    h.kernel_stub(0xC0, 0x03);
    h.write_word(kFlag, 1);

    RunReport r = h.call(0x8005FA28u);
    expect_returned(r);
    using P = std::pair<u32, u32>;
    EXPECT_THAT(kernel_calls(r), testing::ElementsAre(P{0xB0, 0x13}, P{0xB0, 0x5B}, P{kRoutine1, 0}));
    EXPECT_EQ(r.calls[1].args[0], 0u);
    EXPECT_EQ(h.cpu().gpr[V0], 0x33u);

    r = h.call(0x8005FA58u);
    expect_returned(r);
    EXPECT_THAT(kernel_calls(r), testing::ElementsAre(P{kRoutine2, 0}, P{0xB0, 0x14}, P{0xC0, 0x03}));
    EXPECT_EQ(r.calls[2].args[1], kNode);
    EXPECT_EQ(h.cpu().gpr[V0], 1u);
    EXPECT_EQ(h.read_word(kFlag), 1u);
}

TEST(SdkPad, HandlerClearsThePortControlAndCountsDown) {
    GuestHarness h;
    load(h);
    h.write_word(0x800956B8u, 0x1F801040u);
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
    RunReport r = h.call(0x8005FB40u, {5u});
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    EXPECT_EQ(h.read_word(GuestHarness::kStackTop - 16u), 0xFFFFFFFFu);
    std::vector<harness::MmioAccess> writes;
    for (const auto& m : r.mmio)
        if (m.write) writes.push_back(m);
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].phys, 0x1F80104Au);
    EXPECT_EQ(writes[0].width, 2u);
    EXPECT_EQ(writes[0].value, 0u);
}

TEST(SdkPad, TestNeedsTheVblankBitInMaskAndStatus) {
    struct Case {
        u32 status, mask, result;
    } cases[] = {{1, 1, 1}, {1, 0, 0}, {0, 1, 0}, {0xFFFE, 0xFFFF, 0}, {0xFFFFFFFF, 0x80000001u, 1}};
    GuestHarness h;
    load(h);
    constexpr u32 kWords = 0x80100000u;
    h.write_word(0x800956BCu, kWords);
    for (const Case& k : cases) {
        h.write_word(kWords, k.status);
        h.write_word(kWords + 4u, k.mask);
        expect_returned(h.call(0x8005FBA8u));
        EXPECT_EQ(h.cpu().gpr[V0], k.result) << k.status << " " << k.mask;
    }
}

TEST(SdkPad, StartUpFlagRoutines) {
    GuestHarness h;
    load(h);
    h.cpu().gpr[V0] = 0x99u;
    expect_returned(h.call(0x8005F8F0u, {7u}));
    EXPECT_EQ(h.cpu().gpr[V0], 0x99u);
    expect_returned(h.call(0x8005F900u));
    EXPECT_EQ(h.cpu().gpr[V0], 7u);
}

}  // namespace
}  // namespace sdktest
