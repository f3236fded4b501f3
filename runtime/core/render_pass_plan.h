// The arithmetic of render-pass planning: which positions of the coming
// guest-frame interval get an in-between pass, the estimate of one pass's
// cost with its periodic re-measurement, the time budget, the choice of
// generation slots and of the two images a present blends.
#pragma once
#include "runtime/core/types.h"

struct RenderPassPlanInput {
    double first_present;     // next present slot (ticks)
    double present_interval;  // ticks between presents, positive
    double source_start;      // start of the planned interval
    double source_interval;   // its length, positive
    double pass_cost;         // one pass; 0 when not known
    double budget;            // time for passes; negative: no limit
    u32 max_passes;           // not 0
};

struct RenderPassCost {
    double estimate;
    double samples[3];
    u32 sample_count;
    u32 skipped;
    u32 plans_since_warm;
    u32 rewarm_interval;  // 0 means 30
    double estimate_at_rewarm;
};

constexpr u32 RP_PLAN_MAX = 16;
constexpr u32 RP_PLAN_CANDIDATES = 64;

u32 render_pass_plan_phases(const RenderPassPlanInput* in, u32* alphas, u32* wanted);
void render_pass_cost_add(RenderPassCost* c, double sample_ticks, int skip_flag);
double render_pass_cost_estimate(const RenderPassCost* c);
int render_pass_cost_note_plan(RenderPassCost* c);
double render_pass_budget(double spare, double prior_passes, double span, double fraction);
int render_pass_generation_write(u32 current, u32 busy_mask, const u64* stamps, u32 count);
int render_pass_generation_oldest(u32 usable_mask, const u64* stamps, u32 count);
int render_pass_gen_flip_matches(int flip_expected, int gen_a, int gen_b, int gen_c, int gen_d, int gen_e, int cur_a,
                                 int cur_b, int cur_c, int cur_d, int cur_e);
int render_pass_gen_select_mode(const u32* alphas, u32 count, double phase, int hold, u32* lower, u32* upper,
                                float* weight);
int render_pass_select(const u32* alphas, u32 count, double phase, u32* lower, u32* upper, float* weight);
int render_pass_gen_select(const u32* alphas, u32 count, double phase, u32* lower, u32* upper, float* weight);
double render_pass_ema(double average, double sample);
int render_pass_stereo_pair_fresh(u64 published_cycle, u64 now_cycle, u32 vblank_cycles);
