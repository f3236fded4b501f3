// The time-out alarm (deadline VBlank + 240, or the 983,042nd check with a
// frozen counter; the report and the recovery on the real registers), the
// low-level reset by mode with the GPU type detection, and the byte fill
// and copy.
#include "gfx_fixture.h"

namespace gfxtest {
namespace {

constexpr u32 kChcr2 = 0x1F8010A8u, kDpcr = 0x1F8010F0u, kGp1 = 0x1F801814u, kMadr2 = 0x1F8010A0u;

TEST(GfxTimeout, DeadlineAfter240VBlanksThenReportAndRecovery) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig, true);
    rig.vblank = 5000;
    EXPECT_EQ(run(h, kArm), 5240u);
    EXPECT_EQ(h.read_word(kDeadline), 5240u);
    EXPECT_EQ(h.read_word(kPollCount), 0u);
    rig.vblank = 5240;
    EXPECT_EQ(run(h, kCheck), 0u);
    EXPECT_EQ(h.read_word(kPollCount), 1u);
    EXPECT_TRUE(rig.prints.empty());

    // Three requests waiting, a last-run record; the mask in force is kept.
    h.write_word(kWriteIndex, 7);
    h.write_word(kReadIndex, 4);
    h.write_word(kLastRun, 0x80065128u);
    h.write_word(kLastRun + 4, 0x80120000u);
    h.write_word(kLastRun + 8, 0x00FF00FFu);
    h.cpu().write_word(kMadr2, 0x00123450u);
    const u32 dpcr = h.cpu().read_word(kDpcr);
    rig.mask = 0x0D;
    rig.vblank = 5241;
    RunReport r = run_report(h, kCheck);
    EXPECT_EQ(h.cpu().gpr[V0], 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(kPollCount), 1u);  // not advanced on a deadline expiry
    ASSERT_EQ(rig.prints.size(), 2u);
    EXPECT_EQ(rig.prints[0][0], 0x8001104Cu);
    EXPECT_EQ(rig.prints[0][1], 3u);
    EXPECT_EQ(rig.prints[0][4], 0x00123450u);  // MADR at sp+16
    EXPECT_EQ(rig.prints[1], (std::vector<u32>{0x80011080u, 0x80065128u, 0x80120000u, 0x00FF00FFu,
                                               rig.prints[1][4]}));
    EXPECT_EQ(h.read_word(kWriteIndex), 0u);
    EXPECT_EQ(h.read_word(kReadIndex), 0u);
    EXPECT_EQ(rig.masks, (std::vector<u32>{0, 0x0D}));
    EXPECT_EQ(rig.mask, 0x0Du);
    // The recovery's writes in order.
    std::vector<std::pair<u32, u32>> writes;
    for (const harness::MmioAccess& a : r.mmio)
        if (a.write) writes.push_back({a.phys, a.value});
    EXPECT_EQ(writes, (std::vector<std::pair<u32, u32>>{
                          {kChcr2, 0x401u}, {kDpcr, dpcr | 0x800u}, {kGp1, 0x02000000u}, {kGp1, 0x01000000u}}));
    // The report's reads: GPUSTAT, MADR, GPUSTAT, CHCR.
    std::vector<u32> reads;
    for (const harness::MmioAccess& a : r.mmio)
        if (!a.write && (a.phys == kGp1 || a.phys == kMadr2 || a.phys == kChcr2)) reads.push_back(a.phys);
    ASSERT_GE(reads.size(), 4u);
    EXPECT_EQ(std::vector<u32>(reads.begin(), reads.begin() + 4), (std::vector<u32>{kGp1, kMadr2, kGp1, kChcr2}));
}

// With the counter frozen the 983,041st check still returns 0 and the
// 983,042nd expires.
TEST(GfxTimeout, FrozenCounterExpiresOnThe983042ndCheck) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    run(h, kArm);
    EXPECT_EQ(run(h, kCheck), 0u);
    EXPECT_EQ(run(h, kCheck), 0u);
    EXPECT_EQ(h.read_word(kPollCount), 2u);
    h.write_word(kPollCount, 983040u);  // 983,040 checks made
    EXPECT_EQ(run(h, kCheck), 0u);
    EXPECT_TRUE(rig.prints.empty());
    EXPECT_EQ(run(h, kCheck), 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(kPollCount), 983042u);
    EXPECT_EQ(rig.prints.size(), 2u);
}

// A wait that never ends: the OT clear with channel 6 stuck busy and the
// VBlank counter moving returns -1 once the deadline has passed.
TEST(GfxTimeout, OrderingTableClearGivesUpAfterTheDeadline) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    h.stub(kVsync, [&rig](CPUState& c) { c.gpr[V0] = rig.vblank++; });
    h.write_word(mailbox(CHCR6), 0);
    // The mailbox keeps the start word, so the busy bit stays set.
    EXPECT_EQ(run(h, 0x80065040u, {0x80104000u, 16}), 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(mailbox(CHCR6)), 0x11000002u);
    EXPECT_EQ(h.read_word(mailbox(MADR6)), 0x80104000u + 60u);
    EXPECT_EQ(h.read_word(mailbox(BCR6)), 16u);
    EXPECT_EQ(h.read_word(mailbox(DPCR)), 0x08000800u);  // the recovery enables channel 2 too
    EXPECT_EQ(rig.prints.size(), 2u);
}

TEST(GfxLowReset, ModesAndTypeDetection) {
    struct Case {
        u32 mode;
        u32 result;
        std::vector<u32> gp1;
        bool cleared;
    } cases[] = {
        {0, 3, {0x00000000u, 0x10000007u}, true},
        {1, 0, {0x02000000u, 0x01000000u}, false},
        {2, 0, {}, false},
        {3, 0, {0x02000000u, 0x01000000u}, false},
        {4, 0, {}, false},
        {5, 0, {0x00000000u}, true},
        {6, 0, {}, false},
        {7, 0, {}, false},
        {8, 4, {0x00000000u, 0x10000007u, 0x09000001u}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mode);
        GuestHarness h;
        Rig rig;
        prepare(h, rig, true);
        h.write_word(kWriteIndex, 5);
        h.write_word(kReadIndex, 2);
        h.write_word(kShadow + 8, 0x27);
        h.write_word(kQueue + 6140, 0x99);
        rig.mask = 0x0F;
        RunReport r = run_report(h, kLowReset, {k.mode});
        EXPECT_EQ(h.cpu().gpr[V0], k.result);
        EXPECT_EQ(writes_to(r, kGp1), k.gp1);
        const bool stopped = k.mode == 0 || k.mode == 1 || k.mode == 3 || k.mode == 5 || k.mode == 8;
        EXPECT_EQ(writes_to(r, kChcr2), stopped ? std::vector<u32>{0x401u} : std::vector<u32>{});
        EXPECT_EQ(h.read_word(kWriteIndex), 0u);
        EXPECT_EQ(h.read_word(kReadIndex), 0u);
        EXPECT_EQ(h.read_word(kShadow + 8), k.cleared ? 0u : 0x27u);
        EXPECT_EQ(h.read_word(kQueue + 6140), k.cleared ? 0u : 0x99u);
        EXPECT_EQ(rig.masks, (std::vector<u32>{0, 0x0F}));
        // The draw-mode test of types 0 to 2 is never reached on this GPU.
        EXPECT_TRUE(writes_to(r, 0x1F801810u).empty());
    }
}

TEST(GfxLowReset, ByteFillAndCopy) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const u32 dst = 0x80105000u, src = 0x80105100u;
    for (u32 i = 0; i < 8; ++i) h.write_word(src + 4 * i, 0x03020100u + 0x04040404u * i);
    EXPECT_EQ(run(h, kByteFill, {dst, 0x1AB, 5}), 0xFFFFFFFFu);
    EXPECT_EQ(h.read_word(dst), 0xABABABABu);
    EXPECT_EQ(byte_at(h, dst + 4), 0xABu);
    EXPECT_EQ(byte_at(h, dst + 5), 0x00u);
    run(h, kByteFill, {dst + 8, 0xFF, 0});
    EXPECT_EQ(byte_at(h, dst + 8), 0x00u);
    EXPECT_EQ(run(h, kByteCopy, {dst + 16, src, 7}), dst + 16);
    EXPECT_EQ(h.read_word(dst + 16), 0x03020100u);
    EXPECT_EQ(h.read_word(dst + 20), 0x00060504u);
    EXPECT_EQ(run(h, kByteCopy, {0, src, 7}), 0u);
    EXPECT_EQ(run(h, kByteCopy, {dst + 32, src, 0xFFFFFFFFu}), dst + 32);
    EXPECT_EQ(h.read_word(dst + 32), 0u);
    // The stub's no-op row runs on into the byte copy.
    h.cpu().gpr[A0] = dst + 40;
    h.cpu().gpr[A1] = src;
    h.cpu().gpr[A2] = 2;
    h.cpu().gpr[RA] = GuestHarness::kSentinel;
    RunReport r = h.run(0x80066494u);
    EXPECT_EQ(r.stop, Stop::Returned);
    EXPECT_EQ(h.read_word(dst + 40), 0x0100u);
}

TEST(GfxLowReset, KernelStubSendsOneGp0Word) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    std::vector<u32> words;
    h.kernel_stub(0xA0, 0x49, [&words](CPUState& c) { words.push_back(c.gpr[A0]); });
    run(h, kGp0Stub, {0x00123456u});
    EXPECT_EQ(words, (std::vector<u32>{0x00123456u}));
    EXPECT_EQ(h.cpu().gpr[T2], 0xA0u);
}

}  // namespace
}  // namespace gfxtest
