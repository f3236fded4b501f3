// The freeze watchdog's classification and dump policy.
#include <gtest/gtest.h>

#include "diagnostics/freeze_watchdog.h"

namespace {

TEST(FreezeClassify, Kinds) {
    struct Case {
        u64 frames, reentries;
        bool still;
        int mdec;
        u32 want;
    } const cases[] = {
        {0, 0, false, 0, PSX_WEDGE_HARD_FREEZE},     {5, 0, false, 0, PSX_WEDGE_SLOW_FRAMES},
        {1, 20001, false, 0, PSX_WEDGE_REENTRY_STORM}, {60, 0, true, 0, PSX_WEDGE_SPIN_FREEZE},
        {60, 0, true, 1, PSX_WEDGE_HEALTHY},         {60, 0, false, 0, PSX_WEDGE_HEALTHY},
    };
    for (const Case& c : cases) {
        FreezeSample o{}, n{};
        o.frame = 100;
        n.frame = 100 + c.frames;
        n.exc_re = c.reentries;
        n.cur_fn = c.still ? 0 : 1;
        EXPECT_EQ(freeze_classify(n, o, c.mdec), c.want) << c.frames << " " << c.reentries;
    }
}

TEST(FreezePolicy, OneDumpPerClassAndEscalation) {
    FreezeDumpPolicy p{};
    EXPECT_EQ(freeze_dump_policy_observe(&p, 3, 0), 1);  // slow frames start an episode
    freeze_dump_policy_record_result(&p, 1);
    EXPECT_EQ(freeze_dump_policy_observe(&p, 3, 0), 0);  // same episode
    EXPECT_EQ(freeze_dump_policy_observe(&p, 1, 0), 1);  // escalation to a hard freeze
    freeze_dump_policy_record_result(&p, 1);
    for (int i = 0; i < 20; ++i) freeze_dump_policy_observe(&p, 0, 0);
    EXPECT_EQ(p.episode_active, 0u);
    EXPECT_EQ(freeze_dump_policy_observe(&p, 1, 0), 0);  // hard-freeze class done
    EXPECT_EQ(p.suppressed, 1u);
    EXPECT_EQ(p.written, 2u);
    FreezeDumpPolicy q{};
    EXPECT_EQ(freeze_dump_policy_observe(&q, 1, 1), 0);  // nothing after a fatal halt
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(freeze_dump_policy_observe(&q, 1, 0), 1);
        freeze_dump_policy_record_result(&q, 0);  // a failure re-arms the episode
    }
    EXPECT_EQ(freeze_dump_policy_observe(&q, 1, 0), 0);  // three failures end the class
}

TEST(FreezeDump, FileNames) {
    char name[128];
    ASSERT_TRUE(freeze_dump_format_path(name, sizeof name, "psx-runtime", 1700000000, 1));
    EXPECT_STREQ(name, "psx_freeze_dump_psx-runtime_1700000000_1.json");
    EXPECT_FALSE(freeze_dump_format_path(name, 10, "psx-runtime", 1700000000, 1));
}

}  // namespace
