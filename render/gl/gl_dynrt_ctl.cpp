// The render-thread dynamic-resolution controller (see gl_dynres_ctl.h).
#include <algorithm>
#include <cstring>

#include "render/gl/gl_dynres_ctl.h"

namespace {
constexpr double k_never = -1e9;
constexpr double k_eps = 1e-9;

void reason(DynrtController* c, const char* text, double now) {
    c->last_reason = text;
    c->last_reason_time = now;
}

void clear_sums(DynrtController* c) {
    c->w_period = c->w_elapsed = c->w_cost = c->w_wait = c->w_extra = 0.0;
    c->w_samples = c->w_frames = 0;
}

void drop_window(DynrtController* c) {
    if (c->w_samples > 0) ++c->held_windows;
    clear_sums(c);
    c->over_count = 0;
    c->headroom_s = 0.0;
    c->step_pending = 0;
}

i32 step(DynrtController* c, double now, i32 target, bool down, const char* why) {
    c->step_pending = 1;
    c->step_from = c->level;
    c->step_to = target;
    c->step_windows = 0;
    c->step_is_down = down ? 1 : 0;
    c->load_before = c->load;
    c->share_before = c->bp_share;
    c->load_predicted = dynrt_predict(c, c->load, c->level, target);
    const DynrtParams& p = c->params;
    if (down) {
        if (now - c->last_up_time[c->level] < p.relapse_s) {
            c->up_blocked_until[c->level] = now + c->up_backoff_s[c->level];
            c->up_backoff_s[c->level] = std::min(2.0 * c->up_backoff_s[c->level], p.up_block_max_s);
            ++c->relapses;
        }
        c->last_up_time[c->level] = k_never;
        c->last_down_time = now;
        ++c->downs;
    } else {
        c->last_up_time[target] = now;
        ++c->ups;
    }
    c->level = target;
    c->last_step_time = now;
    c->over_count = 0;
    c->headroom_s = 0.0;
    reason(c, why, now);
    return target;
}

void set_down_block(DynrtController* c, double now) {
    const DynrtParams& p = c->params;
    const double len = now - c->last_down_block > p.down_block_reset_s ? p.down_block_s : c->down_backoff_s;
    c->down_blocked_until = now + len;
    c->down_backoff_s = std::min(2.0 * len, p.down_block_max_s);
    c->last_down_block = now;
}

i32 close_window(DynrtController* c, double now) {
    const DynrtParams& p = c->params;
    ++c->windows;
    const double period = c->w_period, elapsed = c->w_elapsed, cost = c->w_cost, wait = c->w_wait, extra = c->w_extra;
    const i32 samples = c->w_samples, frames = c->w_frames;
    clear_sums(c);
    if (frames <= 0 || frames < p.min_frame_ratio * samples) {
        ++c->thin_windows;
        c->over_count = 0;
        c->headroom_s = 0.0;
        c->step_pending = 0;
        return c->level;
    }
    const double mean_period = period / samples, mean_elapsed = elapsed / samples;
    c->load = cost / frames / mean_period;
    c->load_without_extra = (cost - extra) / frames / mean_period;
    c->bp_share = elapsed > 0.0 ? wait / elapsed : 0.0;
    c->guest_hz = elapsed > 0.0 ? samples / elapsed : 0.0;
    if (c->descent_armed) {
        if (c->descent_deadline == 0.0) c->descent_deadline = now + p.descent_s;
        else if (now > c->descent_deadline) c->descent_armed = 0;
    }
    c->guest_bound = c->bp_share < p.idle_share && mean_elapsed > mean_period * p.slow_factor &&
                     cost / frames < mean_elapsed * p.guest_bound_cost;
    if (c->guest_bound) ++c->guest_bound_windows;
    bool descent_inactive = false;
    bool first_after_step = false;
    if (c->step_pending) {
        if (c->step_windows == 0) {
            c->step_windows = 1;
            first_after_step = true;
        } else {
            c->step_pending = 0;
            const double predicted_drop = c->load_before - c->load_predicted;
            const bool cleared_queue = c->share_before >= p.queue_share && c->bp_share < p.idle_share;
            if (c->step_is_down && predicted_drop > 0.0 && c->load_before - c->load < predicted_drop * p.down_effect &&
                !cleared_queue) {
                c->descent_armed = 0;
                if (c->strike) {
                    set_down_block(c, now);
                    const i32 target = std::clamp(std::max(c->strike_level, c->step_from), c->floor, c->ceiling);
                    if (target != c->level) {
                        ++c->undos;
                        c->last_step_time = now;
                    }
                    c->level = target;
                    c->strike = 0;
                    c->over_count = 0;
                    c->headroom_s = 0.0;
                    reason(c, "two down steps did not lower the cost: undone, down steps blocked", now);
                    return target;
                }
                c->strike = 1;
                c->strike_level = c->step_from;
                c->strike_time = now;
                reason(c, "down step removed less than predicted (one strike)", now);
                descent_inactive = true;
            } else {
                if (c->step_is_down) c->strike = 0;
                if (c->step_from != c->step_to && c->load_before > 0.05) {
                    const double area = static_cast<double>(c->step_to) * c->step_to /
                                            (static_cast<double>(c->step_from) * c->step_from) -
                                        1.0;
                    const double r = std::clamp((c->load / c->load_before - 1.0) / area, 0.1, 0.95);
                    c->scaled_share += (r - c->scaled_share) * p.share_gain;
                }
            }
        }
    }
    if (c->strike && now - c->strike_time > p.strike_expiry_s) c->strike = 0;
    if (now - c->last_up_time[c->level] >= p.up_block_reset_s) {
        c->up_backoff_s[c->level] = p.up_block_s;
        c->last_up_time[c->level] = k_never;
    }
    if (first_after_step) return c->level;
    if (c->guest_bound) {
        c->over = 0;
        reason(c, "guest-bound (no step)", now);
    } else {
        c->over = c->bp_share >= p.queue_share || c->load >= 1.0 - p.load_margin;
    }
    if (c->over) {
        ++c->over_count;
        c->headroom_s = 0.0;
        const bool queue = c->bp_share >= p.queue_share;
        const bool severe = queue || c->load >= p.severe_load;
        if (c->level <= c->floor) {
            reason(c, "over budget at the floor", now);
            return c->level;
        }
        if (now < c->down_blocked_until) return c->level;
        if (!severe && c->over_count < p.over_windows) return c->level;
        i32 target = c->level - 1;
        const char* why = queue ? "queue full (render thread behind)"
                                : (severe ? "render cost over the interval" : "render cost over budget");
        if (c->descent_armed && !descent_inactive && (c->load >= p.severe_load || c->over_count >= p.over_windows)) {
            target = dynrt_descent_target(c, c->load, c->level);
            if (target < c->level - 1) {
                ++c->fast_downs;
                why = "fast descent (predicted from area)";
            }
            c->descent_used = 1;
        }
        return step(c, now, target, true, why);
    }
    c->over_count = 0;
    if (c->descent_used) {
        c->descent_armed = 0;
        c->descent_used = 0;
    }
    if (c->level >= c->ceiling) {
        c->headroom_s = 0.0;
        return c->level;
    }
    if (c->bp_share < p.idle_share && dynrt_predict(c, c->load, c->level, c->level + 1) <= p.up_load)
        c->headroom_s += period;
    else
        c->headroom_s = 0.0;
    if (c->headroom_s >= p.up_headroom_s - k_eps && now - c->last_step_time >= p.up_wait_s &&
        now >= c->up_blocked_until[c->level + 1]) {
        c->descent_armed = 0;
        return step(c, now, c->level + 1, false, "headroom");
    }
    return c->level;
}
}  // namespace

void dynrt_default_params(DynrtParams* p) {
    *p = DynrtParams{0.25, 0.15, 2,    1.0,  0.05, 0.01,  1.03,  0.9,   0.7,   3.0,  2.0, 0.3, 20.0, 320.0,
                     300.0, 2.0, 10.0, 10.0, 160.0, 60.0, 0.8, 0.3, 4.0, 1.0, 0.5, 6.0, 0.78};
}

const char* dynrt_init(DynrtController* c, const DynrtParams* params, i32 floor, i32 ceiling, i32 start) {
    std::memset(c, 0, sizeof *c);
    if (params) c->params = *params;
    else dynrt_default_params(&c->params);
    c->ceiling = std::clamp(ceiling, 1, DYNRES_MAX_LEVEL);
    c->floor = std::clamp(floor, 1, c->ceiling);
    c->level = std::clamp(start, c->floor, c->ceiling);
    c->scaled_share = c->params.area_share;
    c->last_step_time = c->last_down_time = c->last_down_block = k_never;
    for (int i = 0; i <= DYNRES_MAX_LEVEL; ++i) {
        c->last_up_time[i] = k_never;
        c->up_backoff_s[i] = c->params.up_block_s;
    }
    c->down_backoff_s = c->params.down_block_s;
    c->descent_armed = c->params.descent_s > 0.0 ? 1 : 0;
    c->last_reason = "start";
    return "start";
}

double dynrt_predict(const DynrtController* c, double load, i32 from, i32 to) {
    if (from <= 0 || to <= 0) return load;
    const double ratio = static_cast<double>(to) * to / (static_cast<double>(from) * from);
    return load * (ratio * c->scaled_share + (1.0 - c->scaled_share));
}

i32 dynrt_descent_target(const DynrtController* c, double load, i32 level) {
    for (i32 i = level - 1; i > c->floor; --i)
        if (static_cast<double>(i) * i * load / (static_cast<double>(level) * level) <= c->params.descent_load) return i;
    return std::min(c->floor, level);
}

void dynrt_arm_descent(DynrtController* c) {
    if (c->params.descent_s <= 0.0) return;
    c->descent_armed = 1;
    c->descent_deadline = 0.0;
}

void dynrt_hold(DynrtController* c, double now, double seconds) {
    c->hold_until = std::max(c->hold_until, now + std::max(seconds, 0.0));
    drop_window(c);
}

i32 dynrt_force(DynrtController* c, i32 level) {
    drop_window(c);
    if (level <= 0) {
        c->forced = 0;
        c->last_reason = "force released";
        return c->level;
    }
    c->level = std::clamp(level, c->floor, c->ceiling);
    c->forced = c->level;
    c->last_reason = "forced";
    return c->level;
}

double dynrt_up_blocked_s(const DynrtController* c, u32 level, double now) {
    if (level > DYNRES_MAX_LEVEL) return 0.0;
    return std::max(0.0, c->up_blocked_until[level] - now);
}

i32 dynrt_sample(DynrtController* c, double now, const DynrtSample* s) {
    const DynrtParams& p = c->params;
    if (c->forced || !s || !(s->period_s > 0.0)) return c->level;
    if (s->discard || now < c->hold_until) {
        if (c->w_samples > 0 || s->discard) drop_window(c);
        return c->level;
    }
    if (s->elapsed_s - std::max(s->wait_s, 0.0) > p.gap_factor * s->period_s) {
        c->hold_until = std::max(c->hold_until, now + std::max(p.gap_hold_s, 0.0));
        drop_window(c);
        reason(c, "gap", now);
        return c->level;
    }
    c->w_period += s->period_s;
    c->w_elapsed += s->elapsed_s;
    ++c->w_samples;
    if (s->frames > 0 && s->cost_s >= 0.0) {
        c->w_frames += s->frames;
        c->w_cost += s->cost_s;
        c->w_extra += std::min(s->cost_s, std::max(s->extra_cost_s, 0.0));
    }
    if (s->wait_s > 0.0) c->w_wait += s->wait_s;
    if (c->w_period < p.window_s - k_eps) return c->level;
    return close_window(c, now);
}
