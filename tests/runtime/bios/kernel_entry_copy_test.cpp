// The exception entry's leading words in the shipped image: the two nops
// before the first patch range are 0 (code that checks them before copying
// its own fourteen words over 0x27AC-0x27E3 finds them so), C0 entry 6 names
// the entry, and an exception after such a copy runs the copied words.
#include <gtest/gtest.h>

#include "kernel_fixture.h"

using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace kernel_test;

namespace {

TEST(KernelEntryCopy, ExceptionAfterTheCopyRunsTheCopiedWords) {
    using namespace mips_asm;
    GuestHarness h;
    boot_kernel(h);
    EXPECT_EQ(h.read_word(0x800027ACu), 0u);
    EXPECT_EQ(h.read_word(0x800027B0u), 0u);
    EXPECT_EQ(h.read_word(0x80004964u), 0x27ACu);  // C0 table entry 6

    // The copy: the two nops, then the range, whose first word leaves for
    // the copier's own code (which does the range's save and comes back).
    constexpr u32 kPatch = 0x80011100u;
    const std::vector<u32> code = {addiu(T9, ZERO, 0x77), addiu(K0, ZERO, 0x100), lw(K0, 8, K0), nop, lw(K0, 0, K0),
                                   nop, addi(K0, K0, 8), sw(AT, 4, K0), sw(V0, 8, K0), sw(V1, 0xC, K0),
                                   sw(RA, 0x7C, K0), j(0x27E4), nop};
    for (size_t i = 0; i < code.size(); ++i) h.write_word(kPatch + 4 * static_cast<u32>(i), code[i]);
    const std::vector<u32> copy = {nop, nop, j(0x11100), nop, addiu(K0, ZERO, 0x100), lw(K0, 8, K0), nop,
                                   lw(K0, 0, K0), nop, addi(K0, K0, 8), sw(AT, 4, K0), sw(V0, 8, K0), sw(V1, 0xC, K0),
                                   sw(RA, 0x7C, K0)};
    for (size_t i = 0; i < copy.size(); ++i) h.write_word(0x800027ACu + 4 * static_cast<u32>(i), copy[i]);
    h.write_word(kJumpBuffer, GuestHarness::kSentinel);
    h.write_word(kJumpBuffer + 4, h.cpu().gpr[29]);
    h.write_word(0x80004BF8u, kJumpBuffer & 0x1FFFFFFFu);
    h.cpu().cop0[PSX_COP0_EPC] = 0x80010000u;
    h.cpu().gpr[26] = 0x27AC;
    const RunReport r = h.run(0x27AC);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_GT(r.interpreted, 0u);
    bool at_range = false;
    for (u32 pc : r.dispatches) at_range |= (pc & 0x1FFFFFFFu) == 0x27B4u;
    EXPECT_TRUE(at_range);
    EXPECT_EQ(h.read_word(kTcb + 8 + 4 * 25), 0x77u);  // t9 as the copied words left it
    EXPECT_EQ(h.read_word(kTcb + 0x88), 0x80010000u);
}

}  // namespace
