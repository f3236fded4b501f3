// Lockstep verification: a compiled fixture function (the example unit's
// ex_helper) recorded natively and replayed in the interpreter agrees in
// its accesses, final pc, registers, hi and lo; a wrong compiled body is
// caught with the function report; the shadow record and replay keep
// their contracts on overflow, a changed write value, a moved write and
// leftover records.
#include <gtest/gtest.h>

#include <string>

#include "example_rows.h"
#include "runtime/core/lockstep.h"
#include "runtime/core/memory.h"
#include "tests/harness/guest_harness.h"

namespace {

using harness::GuestHarness;

constexpr u32 kLoad = 0x80040000u;
constexpr u32 kHelper = PSX_ENTRY_func_800400DC;
constexpr u32 kSp = 0x801FFE00u;

struct LockstepFixture : testing::Test {
    GuestHarness h;
    void SetUp() override {
        ls_reset();
        h.load_text(kLoad, GuestHarness::read_fixture("example.bin"));
        h.use_tables(&k_example_tables);
        CPUState& c = h.cpu();
        c.gpr[29] = kSp;
        c.gpr[31] = GuestHarness::kSentinel;
        c.gpr[4] = 1, c.gpr[5] = 2, c.gpr[6] = 3, c.gpr[7] = 4;
        h.write_word(kSp + 16, 5);
        h.write_word(kSp + 20, 6);
    }
    void TearDown() override { ls_reset(); }

    // One function check around a body run on the harness context, as an
    // instrumented dispatcher would: arm, leader, body, settle.
    std::string check(void (*body)(CPUState*)) {
        ls_func_set_window(0, 0xFFFFFFFFu);
        CPUState& c = h.cpu();
        c.pc = 0;
        ls_func_enter(kHelper, 1);
        ls_at_leader(kHelper & 0x1FFFFFFFu, &c);
        body(&c);
        ls_func_exit(kHelper, &c, 1);
        char buf[8192];
        ls_get_func_json(buf, sizeof buf);
        return buf;
    }
};

// ex_helper with a wrong product: it stores its result on the stack at
// sp+24 before returning, where the guest text only returns it.
void wrong_helper(CPUState* c) {
    const u32 e = psx_read_word(c->gpr[29] + 16), f = psx_read_word(c->gpr[29] + 20);
    c->gpr[8] = e, c->gpr[9] = f;
    c->lo = e * f + 1;
    c->hi = 0;
    c->gpr[10] = c->lo;
    c->gpr[2] = c->gpr[4] + c->gpr[5] + c->gpr[6] + c->gpr[7] + c->gpr[10];
    c->pc = c->gpr[31];
}
void storing_helper(CPUState* c) {
    func_800400DC(c);
    psx_write_word(c->gpr[29] + 24, c->gpr[2]);
}

TEST_F(LockstepFixture, CompiledFixtureAgreesWithTheInterpretedReplay) {
    const std::string json = check(func_800400DC);
    EXPECT_EQ(h.cpu().gpr[2], 1u + 2 + 3 + 4 + 5 * 6);
    EXPECT_NE(json.find("\"found\":0,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"segments_checked\":1,"), std::string::npos) << json;
}

TEST_F(LockstepFixture, WrongRegistersAndExtraStoresAreReported) {
    struct Case {
        void (*body)(CPUState*);
        const char* expect;
    } cases[] = {
        {wrong_helper, "\"kind\":\"gpr\",\"frame\":0,\"entry\":\"0x800400DC\",\"pc\":\"0x8F00DEA0\",\"addr\":"
                       "\"0x00000000\",\"interp_expected\":\"0x00000028\",\"compiled_actual\":\"0x00000029\",\"reg\":2,"},
        {storing_helper, "\"kind\":\"path-cap\",\"frame\":0,\"entry\":\"0x800400DC\""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.expect);
        ls_reset();
        SetUp();
        const std::string json = check(k.body);
        EXPECT_NE(json.find("\"found\":1,"), std::string::npos) << json;
        EXPECT_NE(json.find(k.expect), std::string::npos) << json;
        EXPECT_NE(json.find("\"trace\":[\"R4:801FFE10=00000005\",\"R4:801FFE14=00000006\""), std::string::npos)
            << json;
        EXPECT_EQ(json.substr(json.size() - 2), "]}");
    }
}

TEST_F(LockstepFixture, ArmingOutsideTheWindowOrWithoutALeaderIsCountedAsSkipped) {
    ls_func_set_window(5, 9);  // frame 0 lies outside
    ls_func_enter(kHelper, 1);
    ls_func_set_window(0, 9);
    ls_func_enter(kHelper, 1);
    ls_func_exit(kHelper, &h.cpu(), 1);  // armed, but no leader recorded anything
    char buf[4096];
    ls_get_func_json(buf, sizeof buf);
    const std::string json = buf;
    EXPECT_NE(json.find("\"skipped_unhandled\":1,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"skipped_disabled\":1,"), std::string::npos) << json;
}

TEST_F(LockstepFixture, ShadowReplayCatchesAChangedValueAndAMovedWrite) {
    ASSERT_EQ(ls_shadow_record_begin(), 1);
    psx_write_word(0x80010000u, 1);
    psx_write_word(0x80010004u, 2);
    EXPECT_EQ(psx_read_word(0x80010000u), 1u);
    int count = 0, exc = 0;
    ASSERT_EQ(ls_shadow_record_end(&count, &exc), 1);
    EXPECT_EQ(count, 3);
    const u32 before = psx_read_word_raw(0x80010000u);

    ASSERT_EQ(ls_shadow_replay_begin(), 1);
    psx_write_word(0x80010000u, 7);  // value differs: captured, and the replay advances
    psx_write_word(0x80010008u, 2);  // address differs: captured only if first; does not advance
    int pos = 0, kind = 0;
    u32 pc, addr, exp, act;
    EXPECT_EQ(ls_shadow_replay_end(&pos, &kind, &pc, &addr, &exp, &act), 0);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(exp, 7u);
    EXPECT_EQ(act, 1u);
    EXPECT_EQ(psx_read_word_raw(0x80010000u), before);  // replay writes nothing

    ASSERT_EQ(ls_shadow_replay_begin(), 1);
    psx_write_word(0x80010008u, 1);
    EXPECT_EQ(ls_shadow_replay_end(&pos, &kind, &pc, &addr, &exp, &act), 0);
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(exp, 0x80010008u);
    EXPECT_EQ(act, 0x80010000u);

    // Consuming fewer records than were recorded fails without a mismatch.
    ASSERT_EQ(ls_shadow_replay_begin(), 1);
    psx_write_word(0x80010000u, 1);
    EXPECT_EQ(ls_shadow_replay_end(&pos, &kind, &pc, &addr, &exp, &act), 0);
    EXPECT_EQ(kind, 0);
}

TEST_F(LockstepFixture, AFullTraceMakesTheRecordUnusable) {
    ASSERT_EQ(ls_shadow_record_begin(), 1);
    EXPECT_EQ(ls_shadow_record_begin(), 0);  // one shadow run at a time
    for (int i = 0; i <= PSX_LS_TRACE_RECORDS; ++i) (void)psx_read_word(0x80010000u);
    int count = 0;
    EXPECT_EQ(ls_shadow_record_end(&count, nullptr), 0);
    EXPECT_EQ(count, PSX_LS_TRACE_RECORDS);
    EXPECT_EQ(ls_shadow_replay_begin(), 0);
}

TEST(LockstepKinds, OutOfRangeKindsPrintAsNone) {
    EXPECT_STREQ(ls_func_kind_name(10), "path-cap");
    EXPECT_STREQ(ls_func_kind_name(12), "none");
    EXPECT_STREQ(ls_block_kind_name(-1), "none");
    EXPECT_STREQ(ls_block_kind_name(9), "path-cap");
}

}  // namespace
