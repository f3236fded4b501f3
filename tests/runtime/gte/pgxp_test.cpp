// Precise geometry: record validation by raw value and generation, the
// carry of records through loads, stores, register moves and arithmetic,
// the GPU's precise-vertex query and its acceptance rules, checkpoints,
// suppression, the session decision, geometry correction and the GTE's
// projection records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "runtime/core/gte.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/pgxp_internal.h"
#include "tests/harness/mips_asm.h"

using namespace mips_asm;

namespace {

constexpr u32 kWord = 0x80010000u;
constexpr u32 kOther = 0x80020000u;
constexpr i32 px(double pixels) { return static_cast<i32>(pixels * 65536.0); }
inline u32 pack(i32 lo, i32 hi) { return (static_cast<u32>(lo) & 0xFFFFu) | (static_cast<u32>(hi) << 16); }

struct Pgxp : ::testing::Test {
    CPUState cpu{};
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset() {
        while (pgxp_test_suppress_depth()) pgxp_suppress_end();
        pgxp_set_enabled(0);
        pgxp_set_cpu_mode(0);
        pgxp_set_projection_tracking(0);
        pgxp_set_tolerance(-1);  // what a run gets when no tolerance is configured
        pgxp_set_position_fallback(1);
        pgxp_set_preserve_projection(0);
        pgxp_set_culling(0);
        gte_geometry_correction_set(0);
        psx_pgxp_session_reset();
        pgxp_invalidate_all();
    }
    // A projected screen word stored to addr: its record as the GTE leaves it.
    static void seed_word(u32 addr, u32 raw, i32 x, i32 y, u16 z, u16 flags = 7) {
        PGXPValue* r = pgxp_ptr_w(addr);
        ASSERT_NE(r, nullptr);
        *r = pgxp_plain(raw);
        r->x = x;
        r->y = y;
        r->z = z;
        r->flags = flags;
    }
    static PGXPValue gpr(u32 r) { return g_pgxp_gpr[r]; }
};

TEST_F(Pgxp, ValidationKeepsOnlyTheUnchangedHalf) {
    PGXPValue v = pgxp_plain(0x00640032u);
    v.flags = PGXP_F_X | PGXP_F_Y | PGXP_F_Z | PGXP_F_PROJ;
    pgxp_validate(&v, 0x00650032u);
    EXPECT_EQ(v.flags, PGXP_F_X);
    EXPECT_EQ(v.raw, 0x00650032u);
    v.flags = PGXP_F_X | PGXP_F_Y | PGXP_F_XROUND | PGXP_F_YROUND;
    pgxp_validate(&v, 0x00650033u);
    EXPECT_EQ(v.flags, PGXP_F_Y | PGXP_F_YROUND);
    v.flags = PGXP_F_X | PGXP_F_PROJ;
    pgxp_validate(&v, 0x00650033u);  // same raw: nothing changes
    EXPECT_EQ(v.flags, PGXP_F_X | PGXP_F_PROJ);
}

TEST_F(Pgxp, OlderGenerationsAreAbsentAndTheWrapClearsEverything) {
    ASSERT_EQ(pgxp_set_enabled(1), 1);
    seed_word(kWord, 0x00100020u, px(32.5), px(16.25), 100);
    i32 x, y;
    u16 z;
    EXPECT_EQ(pgxp_get_precise_vertex(kWord, 0x00100020u, 32, 16, &x, &y, &z), 2);
    EXPECT_EQ(x, px(32.5));
    EXPECT_EQ(z, 100);
    pgxp_invalidate_all();
    EXPECT_EQ(pgxp_get_precise_vertex(kWord, 0x00100020u, 32, 16, &x, &y, &z), 0);
    EXPECT_EQ(x, 32 << 16);
    seed_word(kWord, 0x00100020u, px(32.5), px(16.25), 100);
    pgxp_test_set_generation(0xFFFFFFFFu);
    seed_word(kOther, 0x1u, 0, 0, 0);
    pgxp_invalidate_all();
    EXPECT_EQ(pgxp_test_generation(), 1u);
    EXPECT_EQ(pgxp_ptr(kOther)->generation, 0u);  // cleared, not just stale
    EXPECT_EQ(pgxp_ptr(kWord)->raw, 0u);
}

TEST_F(Pgxp, SuppressionDefersInvalidationToTheOutermostEnd) {
    pgxp_set_enabled(1);
    const u32 gen = pgxp_test_generation();
    EXPECT_EQ(pgxp_suppress_begin(), 0);
    EXPECT_EQ(pgxp_suppress_begin(), 0);
    EXPECT_EQ(pgxp_test_active(), 0);
    pgxp_invalidate_all();
    pgxp_suppress_end();
    EXPECT_EQ(pgxp_test_generation(), gen);
    EXPECT_EQ(pgxp_suppress_end(), 1);
    EXPECT_EQ(pgxp_test_generation(), gen + 1);
    EXPECT_EQ(pgxp_suppress_end(), 1);  // at depth 0: nothing
}

TEST_F(Pgxp, StoredCoordinatesTravelThroughLoadsAndStores) {
    pgxp_set_enabled(1);
    const u32 raw = pack(40, 25);
    seed_word(kWord, raw, px(40.75), px(25.5), 321);
    psx_pgxp_load(&cpu, lw(T0, 0, A0), kWord, raw);
    EXPECT_EQ(gpr(T0).x, px(40.75));
    EXPECT_EQ(gpr(T0).z, 321);
    psx_pgxp_store(&cpu, sw(T0, 0, A0), kOther, raw);
    i32 x, y;
    u16 z;
    EXPECT_EQ(pgxp_get_precise_vertex(kOther, raw, 40, 25, &x, &y, &z), 2);
    EXPECT_EQ(x, px(40.75));
    EXPECT_EQ(y, px(25.5));
    EXPECT_EQ(z, 321);
    // A different low half stored over it: only y survives.
    psx_pgxp_store(&cpu, sh(T1, 0, A0), kOther, 0x77u);
    const PGXPValue* r = pgxp_ptr(kOther);
    EXPECT_EQ(r->raw, pack(0x77, 25));
    EXPECT_EQ(r->flags, PGXP_F_Y);
    EXPECT_EQ(r->y, px(25.5));
    // LH of the high half gives a record whose x is the stored y.
    psx_pgxp_load(&cpu, lh(T2, 2, A0), kWord + 2, 25);
    EXPECT_EQ(gpr(T2).x, px(25.5));
    EXPECT_EQ(gpr(T2).flags, 3);
    // A store outside RAM, scratchpad and the arenas does nothing.
    psx_pgxp_store(&cpu, sw(T0, 0, A0), 0x1F801810u, raw);
    EXPECT_EQ(pgxp_ptr(0x1F801810u), nullptr);
    // SB drops the half it touches.
    psx_pgxp_store(&cpu, sw(T0, 0, A0), kOther, raw);
    psx_pgxp_store(&cpu, sb(T1, 3, A0), kOther + 3, 0x5u);
    EXPECT_EQ(pgxp_ptr(kOther)->flags, PGXP_F_X);
    EXPECT_EQ(pgxp_ptr(kOther)->raw, 0x05190028u);
}

TEST_F(Pgxp, ArithmeticCarriesWhatItCan) {
    pgxp_set_enabled(1);
    const u32 raw = pack(40, 25);
    seed_word(kWord, raw, px(40.75), px(25.5), 321);
    psx_pgxp_load(&cpu, lw(T0, 0, A0), kWord, raw);
    psx_pgxp_alu(&cpu, addiu(T1, T0, 0), raw, raw, 0);
    EXPECT_EQ(gpr(T1).x, px(40.75));
    psx_pgxp_alu(&cpu, addiu(T1, T0, 8), raw + 8, raw, 8);
    EXPECT_EQ(gpr(T1).flags, 0);  // without CPU mode: plain
    pgxp_set_cpu_mode(1);
    psx_pgxp_alu(&cpu, addiu(T1, T0, 8), raw + 8, raw, 8);
    EXPECT_EQ(gpr(T1).x, px(48.75));
    EXPECT_EQ(gpr(T1).y, px(25.5));
    EXPECT_EQ(gpr(T1).z, 321);
    pgxp_set_cpu_mode(0);
    psx_pgxp_alu(&cpu, andi(T2, T0, 0x07FF), raw & 0x7FFu, raw, 0x7FF);
    EXPECT_TRUE(gpr(T2).flags & PGXP_F_X);
    EXPECT_EQ(gpr(T2).x, px(40.75));
    const u32 odd = pack(0x0123, 25);
    seed_word(kWord, odd, px(291.5), px(25.5), 0, 3);
    psx_pgxp_load(&cpu, lw(T0, 0, A0), kWord, odd);
    psx_pgxp_alu(&cpu, andi(T2, T0, 0x00FF), 0x23u, odd, 0xFF);
    EXPECT_FALSE(gpr(T2).flags & PGXP_F_X);
    psx_pgxp_alu(&cpu, lui(T3, 0x1234), 0x12340000u, 0, 0);
    EXPECT_EQ(gpr(T3).flags, 3);
    EXPECT_EQ(gpr(T3).y, 0x12340000);
}

TEST_F(Pgxp, CpuModeCarriesQuotientsIntoTheGte) {
    pgxp_set_enabled(1);
    pgxp_set_cpu_mode(1);
    psx_pgxp_alu(&cpu, ori(T0, 0, 1000), 1000, 0, 1000);  // li: exact integer records
    psx_pgxp_alu(&cpu, ori(T1, 0, 3), 3, 0, 3);
    psx_pgxp_muldiv(&cpu, div_(T0, T1), 1, 333, 1000, 3);
    psx_pgxp_alu(&cpu, mflo(T2), 333, 0, 0);
    EXPECT_NEAR(g_pgxp_gpr_s[T2].value, 1000.0 / 3.0, 1e-9);
    psx_pgxp_cop2(&cpu, cop2(4, T2, 9), 333, 0);  // MTC2 IR1
    EXPECT_NEAR(g_pgxp_gte_s[9].value, 1000.0 / 3.0, 1e-9);
    psx_pgxp_muldiv(&cpu, divu(T0, T1), 1, 333, 1000, 0xFFFFFFFDu);  // DIVU of a negative: no scalar
    EXPECT_EQ(g_pgxp_gpr_s[33].generation, 0u);
}

TEST_F(Pgxp, AcceptanceAndTolerance) {
    pgxp_set_enabled(1);
    pgxp_set_tolerance(0.5f);
    const u32 raw = pack(10, 20);
    seed_word(kWord, raw, px(10.6), px(20.0), 50);
    EXPECT_EQ(pgxp_get_precise_vertex(kWord, raw, 10, 20, nullptr, nullptr, nullptr), 0);  // 0.6 > 0.5
    u16 z = 0;
    pgxp_get_precise_vertex(kWord, raw, 10, 20, nullptr, nullptr, &z);
    EXPECT_EQ(z, 50);  // a tolerance refusal keeps the depth
    seed_word(kWord, raw, px(10.6), px(20.0), 50, 7 | PGXP_F_XROUND);
    EXPECT_EQ(pgxp_get_precise_vertex(kWord, raw, 10, 20, nullptr, nullptr, nullptr), 2);
    seed_word(kWord, raw, px(10.6), px(20.0), 50);
    pgxp_set_tolerance(-1);
    EXPECT_EQ(pgxp_get_precise_vertex(kWord, raw, 10, 20, nullptr, nullptr, nullptr), 2);
    // Preserve projection: 13.9 for 10 passes the integer test (within
    // -4..+5 pixels) and is then judged by the tolerance.
    pgxp_set_preserve_projection(1);
    seed_word(kWord, raw, px(13.9), px(20.0), 50);
    EXPECT_EQ(pgxp_get_precise_vertex(kWord, raw, 10, 20, nullptr, nullptr, nullptr), 2);
    pgxp_set_tolerance(0.5f);
    EXPECT_EQ(pgxp_get_precise_vertex(kWord, raw, 10, 20, nullptr, nullptr, nullptr), 0);
    pgxp_set_tolerance(-1);
    const u32 edge = pack(-1024, 20);
    seed_word(kWord, edge, px(-1021.5), px(20.0), 50);
    EXPECT_EQ(pgxp_get_precise_vertex(kWord, edge, -1024, 20, nullptr, nullptr, nullptr), 0);
    seed_word(kWord, edge, px(-1023.5), px(20.0), 50);
    EXPECT_EQ(pgxp_get_precise_vertex(kWord, edge, -1024, 20, nullptr, nullptr, nullptr), 2);
}

TEST_F(Pgxp, CheckpointRollbackRestoresExactly) {
    pgxp_set_enabled(1);
    const u32 raw = pack(40, 25);
    seed_word(kWord, raw, px(40.75), px(25.5), 321);
    const PGXPValue before = *pgxp_ptr(kWord);
    const PGXPValue reg_before = gpr(T5);
    const u32 gen = pgxp_test_generation();
    gte_precision_checkpoint_begin();
    psx_pgxp_store(&cpu, sw(T0, 0, A0), kWord, 0x12345678u);
    psx_pgxp_alu(&cpu, lui(T5, 0x55), 0x00550000u, 0, 0);
    pgxp_invalidate_all();
    EXPECT_NE(std::memcmp(pgxp_ptr(kWord), &before, sizeof before), 0);
    gte_precision_checkpoint_rollback();
    EXPECT_EQ(std::memcmp(pgxp_ptr(kWord), &before, sizeof before), 0);
    EXPECT_EQ(std::memcmp(&g_pgxp_gpr[T5], &reg_before, sizeof reg_before), 0);
    EXPECT_EQ(pgxp_test_generation(), gen);
    EXPECT_EQ(pgxp_get_precise_vertex(kWord, raw, 40, 25, nullptr, nullptr, nullptr), 2);
    // A checkpoint that could not keep its log (here the generation wrapped
    // inside it) invalidates everything on rollback instead.
    gte_precision_checkpoint_begin();
    pgxp_test_set_generation(0xFFFFFFFFu);
    pgxp_invalidate_all();
    gte_precision_checkpoint_rollback();
    EXPECT_EQ(pgxp_get_precise_vertex(kWord, raw, 40, 25, nullptr, nullptr, nullptr), 0);
}

TEST_F(Pgxp, WordShadowsRestoreOnlyInsideACheckpoint) {
    pgxp_set_enabled(1);
    const u32 raw = pack(7, 9);
    seed_word(kWord, raw, px(7.5), px(9.5), 11);
    PGXPWordShadow sh{};
    ASSERT_EQ(pgxp_capture_word_shadow(kWord, raw, &sh), 1);
    EXPECT_EQ(sh.valid, 1u);
    EXPECT_EQ(pgxp_capture_word_shadow(kWord + 1, raw, &sh), 0);
    EXPECT_EQ(pgxp_restore_word_shadow(kOther, raw, &sh), 0);  // no checkpoint
    gte_precision_checkpoint_begin();
    EXPECT_EQ(pgxp_restore_word_shadow(kOther, raw, &sh), 0);  // another address
    EXPECT_EQ(pgxp_restore_relocated_word_shadow(kOther, raw, &sh), 1);
    EXPECT_EQ(pgxp_ptr(kOther)->x, px(7.5));
    gte_precision_checkpoint_rollback();
    EXPECT_NE(pgxp_ptr(kOther)->x, px(7.5));
}

TEST_F(Pgxp, ScreenRegistersFollowMovesAndProjections) {
    pgxp_set_enabled(1);
    // pgxp_gte_reg_written (15) then the MTC2 hook: SXY2 and SXYP hold the
    // moved register's record.
    const u32 raw = pack(12, 34);
    seed_word(kWord, raw, px(12.25), px(34.75), 9);
    psx_pgxp_load(&cpu, lw(T0, 0, A0), kWord, raw);
    gte_write_data(&cpu, 15, raw);
    psx_pgxp_cop2(&cpu, cop2(4, T0, 15), raw, 0);
    EXPECT_EQ(g_pgxp_gte[14].x, px(12.25));
    EXPECT_EQ(g_pgxp_gte[15].x, px(12.25));
    // A projection pushes its sub-pixel result; SWC2 of SXY2 copies it to RAM.
    gte_write_ctrl(&cpu, 0, 0x1000);
    gte_write_ctrl(&cpu, 2, 0x1000);
    gte_write_ctrl(&cpu, 4, 0x1000);
    gte_write_ctrl(&cpu, 7, 1000);
    gte_write_ctrl(&cpu, 26, 700);
    gte_write_data(&cpu, 0, pack(5, -3));
    gte_write_data(&cpu, 1, 0);
    gte_execute(&cpu, 0x00080001u);
    const u32 sxy2 = gte_read_data(&cpu, 14);
    EXPECT_EQ(sxy2, pack(3, -3));  // 5 * 0.7 = 3.5, -3 * 0.7 = -2.1
    i32 x, y;
    ASSERT_EQ(pgxp_get_gte_sxy(2, &x, &y), 1);
    EXPECT_NEAR(x / 65536.0, 3.5, 0.01);
    EXPECT_NEAR(y / 65536.0, -2.1, 0.01);
    EXPECT_EQ(g_pgxp_gte[13].x, px(12.25));  // the FIFO moved on
    gte_precision_store_word(kOther, 14);
    u16 z;
    EXPECT_EQ(pgxp_get_precise_vertex(kOther, sxy2, 3, -3, &x, &y, &z), 2);
    EXPECT_EQ(z, 1000);
    // ADDIU of 1 to x without CPU mode: no precise vertex from the word.
    psx_pgxp_load(&cpu, lw(T0, 0, A0), kOther, sxy2);
    psx_pgxp_alu(&cpu, addiu(T0, T0, 1), sxy2 + 1, sxy2, 1);
    psx_pgxp_store(&cpu, sw(T0, 0, A0), kOther, sxy2 + 1);
    EXPECT_EQ(pgxp_get_precise_vertex(kOther, sxy2 + 1, 4, -3, &x, &y, &z), 0);
}

TEST_F(Pgxp, GeometryCorrectionTableAndFallback) {
    pgxp_set_enabled(1);
    gte_geometry_correction_set(1);
    ASSERT_EQ(gte_geometry_correction_enabled(), 1);
    CPUState c{};
    gte_write_ctrl(&c, 0, 0x1000);
    gte_write_ctrl(&c, 2, 0x1000);
    gte_write_ctrl(&c, 4, 0x1000);
    gte_write_ctrl(&c, 7, 1000);
    gte_write_ctrl(&c, 26, 700);
    gte_write_data(&c, 0, pack(5, -3));
    psx_hle_gte_execute(&c, 0x00080001u);
    const u32 sxy2 = gte_read_data(&c, 14);
    i32 x, y;
    EXPECT_EQ(gte_geometry_correction_lookup(sxy2, &x, &y), 1);
    EXPECT_NEAR(x / 65536.0, 3.5, 0.01);
    // An address of 0xFFFFFFFF goes straight to the table.
    EXPECT_EQ(pgxp_get_precise_vertex(0xFFFFFFFFu, sxy2, 3, -3, &x, &y, nullptr), 1);
    // Another sub-pixel position on the same integer cell: ambiguous.
    gte_write_data(&c, 0, pack(5, -4));  // y -2.8 -> -3
    psx_hle_gte_execute(&c, 0x00080001u);
    ASSERT_EQ(gte_read_data(&c, 14), sxy2);
    EXPECT_EQ(gte_geometry_correction_lookup(sxy2, &x, &y), 0);
    int lookups, hits, unrec, ambig;
    gte_geometry_correction_stats(&lookups, &hits, &unrec, &ambig);
    EXPECT_EQ(ambig, 1);
    EXPECT_EQ(gte_geometry_correction_lookup(pack(1024, 5), &x, &y), 0);
    EXPECT_EQ(gte_geometry_correction_lookup(pack(-1024, 5), &x, &y), 0);  // in range, never recorded
    gte_geometry_correction_stats(&lookups, nullptr, &unrec, nullptr);
    EXPECT_EQ(lookups, 4);  // (1024, 5) was not counted
    EXPECT_EQ(unrec, 1);
    gte_geometry_correction_set(1);  // a new generation: old cells miss
    EXPECT_EQ(gte_geometry_correction_lookup(sxy2, &x, &y), 0);
}

TEST_F(Pgxp, PreciseCullingOverridesAWrongIntegerSign) {
    pgxp_set_enabled(1);
    gte_geometry_correction_set(1);
    pgxp_set_culling(1);
    pgxp_set_tolerance(-1);
    // Integer area 0; sub-pixel area 0.4 pixel^2 (0x66666666 in 32.32).
    const u32 s0 = pack(0, 0), s1 = pack(1, 0), s2 = pack(0, 0);
    pgxp_test_seed_gte_sxy(0, s0, 0, 0, 100, 1);
    pgxp_test_seed_gte_sxy(1, s1, px(1.0), 0, 100, 1);
    pgxp_test_seed_gte_sxy(2, s2, 0, static_cast<i32>(0.4 * 65536.0 + 0.5), 100, 1);
    CPUState c{};
    c.gte_data[12] = s0;
    c.gte_data[13] = s1;
    c.gte_data[14] = c.gte_data[15] = s2;
    psx_hle_gte_execute(&c, 0x06);
    EXPECT_EQ(static_cast<i32>(gte_read_data(&c, 24)), 1);
    // With culling off the disagreement is only counted.
    pgxp_set_culling(0);
    pgxp_test_seed_gte_sxy(0, s0, 0, 0, 100, 1);
    pgxp_test_seed_gte_sxy(1, s1, px(1.0), 0, 100, 1);
    pgxp_test_seed_gte_sxy(2, s2, 0, static_cast<i32>(0.4 * 65536.0 + 0.5), 100, 1);
    psx_hle_gte_execute(&c, 0x06);
    EXPECT_EQ(static_cast<i32>(gte_read_data(&c, 24)), 0);
}

TEST_F(Pgxp, SessionDecision) {
    PgxpSessionSettings st{};
    st.geometry = 1;
    PgxpSessionDecision d;
    pgxp_mod_request(1, 0, 1);
    ::setenv("PSX_PGXP_CULLING", "0", 1);
    ::setenv("PSX_GEOMETRY_CORRECTION", "", 1);
    psx_pgxp_session_arm(&d, &st, nullptr);
    EXPECT_EQ(d.geometry, 0);  // an empty value counts as 0
    EXPECT_EQ(d.culling, 0);
    ::unsetenv("PSX_GEOMETRY_CORRECTION");
    pgxp_mod_request(1, 0, 1);
    psx_pgxp_session_arm(&d, &st, nullptr);
    EXPECT_EQ(d.geometry, 1);
    EXPECT_EQ(d.culling, 0);  // the environment's 0 beats the mod's wish
    ::unsetenv("PSX_PGXP_CULLING");
    pgxp_mod_request(1, 1, 1);
    PgxpSessionReport rep{};
    psx_pgxp_session_arm(&d, &st, &rep);
    EXPECT_EQ(d.culling, 1);
    EXPECT_EQ(d.cpu, 1);
    EXPECT_EQ(rep.mod_request, 1);
    EXPECT_EQ(rep.env_culling, -1);
    st.netplay_sim = 1;
    ::setenv("PSX_PGXP_CULLING", "1", 1);
    psx_pgxp_session_arm(&d, &st, nullptr);
    EXPECT_EQ(d.culling, 0);
    ::unsetenv("PSX_PGXP_CULLING");
    EXPECT_EQ(pgxp_mod_requested(nullptr, nullptr), 0);  // taken by the first arm
}

TEST_F(Pgxp, OrderingTableHints) {
    EXPECT_EQ(psx_vq_note_wood_batch_ot(0x800F7FFCu), 0x800F0000u);
    EXPECT_EQ(psx_vq_wood_batch_ot(), 0x800F7FFCu);
    psx_vq_note_wood_batch_ot(0x800F8000u);
    psx_vq_note_wood_batch_ot(0x800F0002u);
    EXPECT_EQ(psx_vq_wood_batch_ot(), 0x800F7FFCu);
    psx_vq_note_wood_batch_ot_tagged(0x800F0010u, 0x5F584F42u);  // "BOX_"
    EXPECT_EQ(psx_vq_wood_batch_ot(), 0x800F0010u);
    psx_vq_note_sibling_ot_hint(0x801234u);
    EXPECT_EQ(psx_vq_sibling_ot_hint(), 0x801234u);
}

}  // namespace

namespace {

// Random instruction words, addresses and values through every hook and the
// GPU queries: no host trap (run under UndefinedBehaviorSanitizer too), and
// records stay tied to their raw values.
TEST_F(Pgxp, RandomHookTrafficIsSafe) {
    pgxp_set_enabled(1);
    pgxp_set_cpu_mode(1);
    pgxp_set_preserve_projection(1);
    pgxp_set_projection_tracking(1);
    gte_geometry_correction_set(1);
    u64 state = 0x9E3779B97F4A7C15ull;
    auto next = [&state]() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<u32>(state >> 16);
    };
    const u32 bases[] = {0x80010000u, 0x1F800000u, 0x00800000u, 0x1F000000u, 0xBFC00000u};
    CPUState c{};
    for (int i = 0; i < 200000; ++i) {
        const u32 insn = next(), value = next(), other = next();
        const u32 addr = bases[next() % 5] + (next() & 0x3FFu);
        switch (next() % 8) {
        case 0: psx_pgxp_load(&c, insn, addr, value); break;
        case 1: psx_pgxp_store(&c, insn, addr, value); break;
        case 2: psx_pgxp_alu(&c, insn, value, other, next()); break;
        case 3: psx_pgxp_muldiv(&c, insn, value, other, next(), next()); break;
        case 4: psx_pgxp_cop2(&c, insn, value, addr); break;
        case 5: {
            i32 x, y;
            u16 z;
            pgxp_get_precise_vertex(addr, value, static_cast<i16>(value << 5) >> 5, static_cast<i16>(value >> 16 << 5) >> 5,
                                    &x, &y, &z);
            pgxp_load_precise_word(addr, value, &x, &y, &z);
            break;
        }
        case 6: pgxp_test_seed_gte_sxy(next() % 4, value, static_cast<i32>(other), static_cast<i32>(next()),
                                       static_cast<u16>(next()), 1);
                break;
        default: {
            for (u32 r = 0; r < 32; ++r) c.gte_data[r] = next();
            for (u32 r = 0; r < 32; ++r) c.gte_ctrl[r] = next();
            constexpr u32 ops[] = {0x01, 0x06, 0x12, 0x30};
            psx_hle_gte_execute(&c, ops[next() % 4] | (next() & 0x01FFFFC0u));
            gte_precision_store_word(addr & ~3u, 12 + next() % 4);
            break;
        }
        }
        const PGXPValue* r = pgxp_ptr(addr);
        if (r && pgxp_current(*r) && (r->flags & 3u) == 3u && r->raw != 0 && i % 97 == 0) {
            i32 x, y;
            // Asked about another raw value the record never answers.
            EXPECT_NE(pgxp_get_precise_vertex(addr, r->raw ^ 0x00010001u, 0, 0, &x, &y, nullptr), 2);
        }
    }
}

}  // namespace

namespace {

TEST_F(Pgxp, DebugRingsRecordStoresAndWordMisses) {
    pgxp_set_enabled(1);
    PgxpStoreRecord* stores;
    u32 cap;
    const u32 before = pgxp_store_ring(&stores, &cap);
    ASSERT_EQ(cap, 262144u);
    const u32 raw = pack(3, 4);
    seed_word(kWord, raw, px(3.25), px(4.25), 8);
    psx_pgxp_load(&cpu, lw(T0, 0, A0), kWord, raw);
    psx_pgxp_store(&cpu, sw(T0, 0, A0), kOther, raw);
    ASSERT_EQ(pgxp_store_ring(&stores, &cap), before + 1);
    const PgxpStoreRecord& s = stores[before & (cap - 1)];
    EXPECT_EQ(s.opcode, 43);
    EXPECT_EQ(s.addr, kOther);
    EXPECT_EQ(s.src_reg, T0);
    EXPECT_EQ(s.x, px(3.25));

    PgxpWordMissRecord* misses;
    const u32 m0 = pgxp_word_miss_ring(&misses, &cap);
    i32 x, y;
    u16 z;
    EXPECT_EQ(pgxp_load_precise_word(kOther, raw, &x, &y, &z), 1);
    EXPECT_EQ(z, 8);
    EXPECT_EQ(pgxp_load_precise_word(kOther, raw + 1, &x, &y, &z), 0);
    EXPECT_EQ(pgxp_load_precise_word(kOther + 4, raw, &x, &y, &z), 0);
    ASSERT_EQ(pgxp_word_miss_ring(&misses, &cap), m0 + 2);
    EXPECT_EQ(misses[m0 & (cap - 1)].reason, 2);
    EXPECT_EQ(misses[(m0 + 1) & (cap - 1)].reason, 1);

    PgxpTriangleRecord* tris;
    const u32 t0 = pgxp_tri_ring(&tris, &cap);
    PgxpTriangleRecord t{};
    t.bytes[20] = 0xAB;
    gte_precision_checkpoint_begin();
    pgxp_note_triangle_detail(&t);
    gte_precision_checkpoint_rollback();
    ASSERT_EQ(pgxp_tri_ring(&tris, &cap), t0 + 1);
    EXPECT_EQ(tris[t0 & (cap - 1)].bytes[17], 1);
    EXPECT_EQ(tris[t0 & (cap - 1)].bytes[20], 0xAB);
}

}  // namespace

namespace {

TEST_F(Pgxp, PreservedProjectionKeepsTheUnroundedCameraPosition) {
    pgxp_set_enabled(1);
    CPUState c{};
    gte_write_ctrl(&c, 0, 0x800);  // RT11 = 0.5
    gte_write_ctrl(&c, 2, 0x1000);
    gte_write_ctrl(&c, 4, 0x1000);
    gte_write_ctrl(&c, 7, 1000);
    gte_write_ctrl(&c, 26, 1000);  // Q = 1
    gte_write_data(&c, 0, pack(5, 0));
    i32 x, y;
    psx_hle_gte_execute(&c, 0x00080001u);
    ASSERT_EQ(pgxp_get_gte_sxy(2, &x, &y), 1);
    EXPECT_EQ(x, px(2.0));  // from IR1 = 2
    pgxp_set_preserve_projection(1);
    psx_hle_gte_execute(&c, 0x00080001u);
    EXPECT_EQ(gte_read_data(&c, 14), pack(2, 0));
    ASSERT_EQ(pgxp_get_gte_sxy(2, &x, &y), 1);
    EXPECT_EQ(x, px(2.5));  // from the camera-space x of 2.5
    // Projection records: X / W is the screen position in pixels.
    pgxp_set_projection_tracking(1);
    psx_hle_gte_execute(&c, 0x00080001u);
    float rec[4];
    ASSERT_EQ(pgxp_get_gte_projection(2, gte_read_data(&c, 14), rec), 1);
    EXPECT_NEAR(rec[0] / rec[2], 2.0, 1e-3);  // MAC1 * H / w with MAC1 = 2
    EXPECT_FLOAT_EQ(rec[2], 1000.0f);
    EXPECT_FLOAT_EQ(rec[3], 500.0f);
}

}  // namespace

namespace {

TEST_F(Pgxp, CpuModeHalfSumsShiftsAndBitwiseDepth) {
    pgxp_set_enabled(1);
    pgxp_set_cpu_mode(1);
    const u32 raw = pack(10, 20);
    seed_word(kWord, raw, px(10.5), px(20.25), 77);
    psx_pgxp_load(&cpu, lw(T0, 0, A0), kWord, raw);
    psx_pgxp_alu(&cpu, ori(T1, 0, 3), 3, 0, 3);
    // ADDU of a coordinate and a small integer moves x and keeps y and depth.
    psx_pgxp_alu(&cpu, addu(T2, T0, T1), raw + 3, raw, 3);
    EXPECT_EQ(gpr(T2).x, px(13.5));
    EXPECT_EQ(gpr(T2).y, px(20.25));
    EXPECT_EQ(gpr(T2).z, 77);
    // SUBU with a borrow out of the low half does not apply.
    psx_pgxp_alu(&cpu, ori(T3, 0, 11), 11, 0, 11);
    psx_pgxp_alu(&cpu, subu(T2, T0, T3), raw - 11, raw, 11);
    EXPECT_EQ(gpr(T2).flags, 0);
    // SLL by 16 moves x into y; SRA by 16 moves y into x.
    psx_pgxp_alu(&cpu, sll(T4, T0, 16), raw << 16, raw, 16);
    EXPECT_EQ(gpr(T4).y, px(10.5));
    EXPECT_EQ(gpr(T4).x, 0);
    EXPECT_EQ(gpr(T4).flags, 3);
    psx_pgxp_alu(&cpu, sra(T5, T0, 16), raw >> 16, raw, 16);
    EXPECT_EQ(gpr(T5).x, px(20.25));
    EXPECT_EQ(gpr(T5).flags, 3);
    // OR with r0 copies, scalar included; XOR with a value that changes the
    // low 11 bits drops x but keeps y and the depth.
    psx_pgxp_alu(&cpu, or_(T6, T0, 0), raw, raw, 0);
    EXPECT_EQ(gpr(T6).x, px(10.5));
    psx_pgxp_alu(&cpu, xor_(T7, T0, T1), raw ^ 3u, raw, 3);
    EXPECT_FALSE(gpr(T7).flags & PGXP_F_X);
    EXPECT_TRUE(gpr(T7).flags & PGXP_F_Y);
    EXPECT_EQ(gpr(T7).y, px(20.25));
    // MULT in CPU mode: LO's scalar is the product of the scalars.
    psx_pgxp_alu(&cpu, sra(T5, T0, 16), raw >> 16, raw, 16);  // t5 = 20 (20.25)
    psx_pgxp_muldiv(&cpu, mult(T5, T1), 0, 60, 20, 3);
    EXPECT_NEAR(g_pgxp_gpr_s[33].value, 60.75, 1e-9);
    // Without CPU mode none of this is carried.
    pgxp_set_cpu_mode(0);
    psx_pgxp_alu(&cpu, addu(T2, T0, T1), raw + 3, raw, 3);
    EXPECT_EQ(gpr(T2).flags, 0);
}

}  // namespace

namespace {

TEST_F(Pgxp, GeometryCellsRollBackWithTheCheckpoint) {
    pgxp_set_enabled(1);
    gte_geometry_correction_set(1);
    CPUState c{};
    gte_write_ctrl(&c, 0, 0x1000);
    gte_write_ctrl(&c, 2, 0x1000);
    gte_write_ctrl(&c, 4, 0x1000);
    gte_write_ctrl(&c, 7, 1000);
    gte_write_ctrl(&c, 26, 700);
    gte_write_data(&c, 0, pack(5, -3));
    psx_hle_gte_execute(&c, 0x00080001u);
    const u32 first = gte_read_data(&c, 14);
    const u32 gen = gte_geometry_generation();
    gte_precision_checkpoint_begin();
    gte_write_data(&c, 0, pack(20, 20));  // a new cell inside the checkpoint
    psx_hle_gte_execute(&c, 0x00080001u);
    const u32 inside = gte_read_data(&c, 14);
    gte_write_data(&c, 0, pack(5, -4));   // and the first cell made ambiguous
    psx_hle_gte_execute(&c, 0x00080001u);
    i32 x, y;
    EXPECT_EQ(gte_geometry_correction_lookup(inside, &x, &y), 1);
    EXPECT_EQ(gte_geometry_correction_lookup(first, &x, &y), 0);
    gte_precision_checkpoint_rollback();
    EXPECT_EQ(gte_geometry_generation(), gen);
    EXPECT_EQ(gte_geometry_correction_lookup(first, &x, &y), 1);  // unambiguous again
    EXPECT_EQ(gte_geometry_correction_lookup(inside, &x, &y), 0);  // never happened
}

}  // namespace
