// Backdrop-site classification: the divide-by-constant pattern of a camera
// coordinate yields two sites of kinds 1 and 2; variants that break the
// pattern yield none; a changed word is classified again; a site writes
// the backdrop value and notes the backdrop table range.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "runtime/core/interp_backdrop.h"
#include "tests/harness/guest_harness.h"
#include "tests/harness/mips_asm.h"

namespace {

using namespace mips_asm;
using harness::GuestHarness;

constexpr u32 kCode = 0x80050000u;
constexpr u32 kUse1 = kCode + 7 * 4, kUse2 = kCode + 8 * 4;

std::vector<u8> bytes(const std::vector<u32>& words) {
    std::vector<u8> b(words.size() * 4);
    std::memcpy(b.data(), words.data(), b.size());
    return b;
}

// x / 40 of the camera x at 0x1F800176, then q + 10 and q + d2.
std::vector<u32> pattern(u32 mult_word, u32 use1, u32 d2) {
    return {lui(T1, 0x1F80),     lh(T0, 0x0176, T1), lui(T2, 0x6666), ori(T2, T2, 0x6667),
            mult_word,           mfhi(T3),           sra(T4, T3, 5),  use1,
            addiu(T6, T4, d2),   jr(RA),             nop};
}

TEST(BackdropSites, TheTwoUsesOfTheQuotientAreSitesOfKindsOneAndTwo) {
    GuestHarness h;
    h.load_text(kCode, bytes(pattern(mult(T2, T0), addiu(T5, T4, 10), 40)));
    i32 param = 0;
    EXPECT_EQ(ws_backdrop_site_kind(kUse1, h.read_word(kUse1), &param), 1);
    EXPECT_EQ(param, 30);
    EXPECT_EQ(ws_backdrop_site_kind(kUse2, h.read_word(kUse2), &param), 2);
    EXPECT_EQ(param, 30);
    EXPECT_EQ(ws_backdrop_site_kind(kCode + 4, h.read_word(kCode + 4), &param), 0);

    // The same address with another word (equal offsets now): classified again.
    h.write_word(kUse1, addiu(T5, T4, 40));
    EXPECT_EQ(ws_backdrop_site_kind(kUse1, h.read_word(kUse1), &param), 0);
}

TEST(BackdropSites, PatternsThatBreakTheRuleYieldNoSites) {
    struct Case {
        const char* what;
        std::vector<u32> code;
        int kind;  // of the second use
    } cases[] = {
        {"equal offsets", pattern(mult(T2, T0), addiu(T5, T4, 40), 40), 0},
        {"a MULT of a register by itself", pattern(mult(T0, T0), addiu(T5, T4, 10), 40), 0},
        {"the quotient moved into itself", pattern(mult(T2, T0), addu(T4, T4, ZERO), 40), 0},
        {"the operands swapped still anchor", pattern(mult(T0, T2), addiu(T5, T4, 10), 40), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GuestHarness h;
        h.load_text(kCode, bytes(c.code));
        i32 param = 0;
        EXPECT_EQ(ws_backdrop_site_kind(kUse2, h.read_word(kUse2), &param), c.kind);
    }
}

TEST(BackdropSites, ASiteWritesTheBackdropValueAndNotesTheTableRange) {
    GuestHarness h;
    h.load_text(kCode, bytes(pattern(mult(T2, T0), addiu(T5, T4, 10), 40)));
    CPUState& c = h.cpu();
    c.gpr[T4] = 100;
    c.gpr[T5] = 0xDEAD;
    c.gpr[20] = 0x80060000u;
    c.gpr[23] = 2;
    c.gpr[16] = 0x80061000u;
    h.write_word(0x80060008u, 0x300);
    ASSERT_EQ(ws_backdrop_interp_site(&c, kUse1, h.read_word(kUse1)), 1);
    EXPECT_EQ(c.gpr[T5], 110u);  // without the widescreen preload the value is the plain sum
    EXPECT_EQ(g_ws_backdrop_lo, 0x80060000u);
    EXPECT_EQ(g_ws_backdrop_hi, 0x80060000u + 0x300u + 1024u);
    EXPECT_EQ(ws_backdrop_interp_site(&c, kCode + 12, h.read_word(kCode + 12)), 0);  // the ORI is no site
}

}  // namespace
