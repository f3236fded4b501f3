// Render-pass planning arithmetic: positions at the present slots inside the
// interval, spreading and budget limits, the cost estimate with its re-warm,
// generation slots and the images a present blends.
#include <gtest/gtest.h>

#include "runtime/core/render_pass_plan.h"

namespace {

TEST(RenderPassPlan, PositionsAtThePresentSlots) {
    // Guest 60/s, display 240 Hz: 4 present slots per interval of 4096 ticks.
    const struct {
        double first, budget, cost;
        u32 max;
        u32 want_n, want_wanted;
        u32 alphas[4];
    } cases[] = {
        {0.0, -1, 0, 16, 3, 3, {16384, 32768, 49152}},            // on the quarter points
        {102.4, -1, 0, 16, 4, 4, {1638, 18022, 34406, 50790}},    // shifted a tenth of a slot
        {0.0, 10, 4, 16, 2, 3, {16384, 49152}},                   // budget for two passes, spread
        {0.0, 5, 0, 16, 1, 3, {32768}},                           // no cost known: one pass
        {0.0, 0, 4, 16, 0, 3, {}},                                // no budget: none
        {0.0, -1, 0, 1, 1, 3, {32768}},                           // the caller's maximum
    };
    for (const auto& c : cases) {
        const RenderPassPlanInput in{c.first, 1024.0, 0.0, 4096.0, c.cost, c.budget, c.max};
        u32 alphas[16] = {};
        u32 wanted = 0;
        ASSERT_EQ(render_pass_plan_phases(&in, alphas, &wanted), c.want_n) << c.first << " " << c.budget;
        EXPECT_EQ(wanted, c.want_wanted);
        for (u32 i = 0; i < c.want_n; ++i) EXPECT_EQ(alphas[i], c.alphas[i]) << i;
    }
    // A slot at 0.01 of the interval is skipped (below 1/64).
    const RenderPassPlanInput early{40.96, 4096.0, 0.0, 4096.0, 0.0, -1, 16};
    u32 a[4];
    EXPECT_EQ(render_pass_plan_phases(&early, a, nullptr), 0u);
    // 40 positions spread over 3 passes take indices 6, 20 and 33.
    const RenderPassPlanInput many{1.0, 1.0, 0.0, 40.5, 0.0, -1, 3};
    u32 wanted = 0;
    ASSERT_EQ(render_pass_plan_phases(&many, a, &wanted), 3u);
    EXPECT_EQ(wanted, 40u);
    EXPECT_EQ(a[0], static_cast<u32>(7.0 / 40.5 * 65536 + 0.5));
    EXPECT_EQ(a[1], static_cast<u32>(21.0 / 40.5 * 65536 + 0.5));
    EXPECT_EQ(a[2], static_cast<u32>(34.0 / 40.5 * 65536 + 0.5));
}

TEST(RenderPassPlan, CostEstimateAndRewarm) {
    RenderPassCost c{};
    for (double s : {5.0, 9.0}) render_pass_cost_add(&c, s, 0);
    EXPECT_EQ(render_pass_cost_estimate(&c), 0.0);
    render_pass_cost_add(&c, 7.0, 0);
    EXPECT_EQ(render_pass_cost_estimate(&c), 7.0);
    render_pass_cost_add(&c, 11.0, 0);
    EXPECT_EQ(render_pass_cost_estimate(&c), 8.0);
    for (int i = 0; i < 8; ++i) render_pass_cost_add(&c, 1000.0, 1);  // flagged: ignored
    EXPECT_EQ(render_pass_cost_estimate(&c), 8.0);
    render_pass_cost_add(&c, 1000.0, 1);  // the ninth is taken
    EXPECT_EQ(render_pass_cost_estimate(&c), 0.75 * 8.0 + 0.25 * 1000.0);
    RenderPassCost r{};
    for (double s : {4.0, 4.0, 4.0}) render_pass_cost_add(&r, s, 0);
    for (int i = 0; i < 29; ++i) EXPECT_EQ(render_pass_cost_note_plan(&r), 0);
    EXPECT_EQ(render_pass_cost_note_plan(&r), 1);
    EXPECT_EQ(render_pass_cost_estimate(&r), 0.0);
    for (double s : {4.0, 4.0, 4.0}) render_pass_cost_add(&r, s, 0);
    EXPECT_EQ(r.rewarm_interval, 60u);  // unchanged cost: measured less often
}

TEST(RenderPassPlan, BudgetSlotsAndSelection) {
    EXPECT_EQ(render_pass_budget(3.0, 2.0, 100.0, 0.8), 4.0);
    EXPECT_EQ(render_pass_budget(-3.0, 2.0, 1.0, 0.8), 1.0);  // the span caps 1.6
    EXPECT_EQ(render_pass_budget(3.0, 2.0, 0.0, 0.8), 0.0);
    const u64 stamps[3] = {9, 1, 4};
    EXPECT_EQ(render_pass_generation_write(1, 0b101, stamps, 3), 2);
    EXPECT_EQ(render_pass_generation_write(1, 0b001, stamps, 3), 2);
    const u64 older[3] = {3, 1, 4};
    EXPECT_EQ(render_pass_generation_write(1, 0b111, older, 3), 0);
    EXPECT_EQ(render_pass_generation_oldest(0b110, stamps, 3), 1);
    EXPECT_EQ(render_pass_generation_oldest(0, stamps, 3), -1);
    const u32 alphas[3] = {16384, 32768, 49152};
    u32 lo = 9, hi = 9;
    float w = -1;
    EXPECT_EQ(render_pass_gen_select_mode(alphas, 3, 4.5, 0, &lo, &hi, &w), 0);
    ASSERT_EQ(render_pass_gen_select_mode(alphas, 3, 1.2, 0, &lo, &hi, &w), 1);
    EXPECT_EQ(lo, 2u);
    EXPECT_EQ(hi, 2u);
    ASSERT_EQ(render_pass_gen_select_mode(alphas, 3, 0.375, 0, &lo, &hi, &w), 1);
    EXPECT_EQ(lo, 0u);
    EXPECT_EQ(hi, 1u);
    EXPECT_FLOAT_EQ(w, 0.5f);
    ASSERT_EQ(render_pass_gen_select_mode(alphas, 3, 0.375, 1, &lo, &hi, &w), 1);
    EXPECT_EQ(hi, 0u);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(render_pass_gen_flip_matches(0, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5), 1);
    EXPECT_EQ(render_pass_gen_flip_matches(1, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5), 0);
    EXPECT_EQ(render_pass_ema(8.0, 4.0), 7.0);
    EXPECT_EQ(render_pass_ema(8.0, -1.0), 8.0);
    EXPECT_EQ(render_pass_stereo_pair_fresh(100, 50, 10), 0);
    EXPECT_EQ(render_pass_stereo_pair_fresh(100, 340, 10), 1);
    EXPECT_EQ(render_pass_stereo_pair_fresh(100, 341, 10), 0);
}

}  // namespace
