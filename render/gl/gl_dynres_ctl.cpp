// The present-side dynamic-resolution controller (see the header).
#include "render/gl/gl_dynres_ctl.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr double k_never = -1e9;
constexpr double k_eps = 1e-9;

void reason(DynresController* c, const char* text, double now) {
    c->last_reason = text;
    c->last_reason_time = now;
}

// Drops the open window and everything measured across it.
void drop_window(DynresController* c) {
    if (c->window_frames > 0) ++c->held_windows;
    c->window_period_s = c->window_work_s = c->window_elapsed_s = 0.0;
    c->window_frames = c->window_late = 0;
    c->prev_load = -1.0;
    c->headroom_s = 0.0;
    c->up_armed = 0;
    c->step_pending = 0;
}

void begin_step(DynresController* c, i32 to, bool undoable, double predicted) {
    c->step_pending = 1;
    c->step_from = c->level;
    c->step_to = to;
    c->step_windows = 0;
    c->step_undoable = undoable ? 1 : 0;
    c->load_before = c->load;
    c->load_predicted = predicted;
    c->level = to;
}
}  // namespace

void dynres_default_params(DynresParams* p) {
    *p = DynresParams{0.5, 1.1, 4.0, 1.0, 0.9, 2, 0.92, 0.8, 2.0, 6, 0.3, 1.0, 30.0, 480.0, 300.0, 0.75, 3.0,
                      3.0, 5.0, 10.0, 10.0, 160.0, 60.0, 0.6, 0.3, 0.004};
}

const char* dynres_init(DynresController* c, const DynresParams* params, i32 floor, i32 ceiling, i32 start) {
    std::memset(c, 0, sizeof *c);
    if (params) c->params = *params;
    else dynres_default_params(&c->params);
    c->ceiling = std::clamp(ceiling, 1, DYNRES_MAX_LEVEL);
    c->floor = std::clamp(floor, 1, c->ceiling);
    c->level = std::clamp(start, c->floor, c->ceiling);
    c->scaled_share = c->params.area_share;
    c->prev_load = -1.0;
    c->last_step_time = c->last_down_time = c->last_down_block = k_never;
    for (int i = 0; i <= DYNRES_MAX_LEVEL; ++i) {
        c->last_up_time[i] = k_never;
        c->up_backoff_s[i] = c->params.up_block_s;
    }
    c->down_backoff_s = c->params.down_block_s;
    c->step_cost_s = c->params.step_cost_s;
    c->last_reason = "start";
    return "start";
}

double dynres_predict(const DynresController* c, double load, i32 from, i32 to) {
    if (from <= 0 || to <= 0) return load;
    const double ratio = static_cast<double>(to) * to / (static_cast<double>(from) * from);
    return load * (ratio * c->scaled_share + (1.0 - c->scaled_share));
}

void dynres_hold(DynresController* c, double now, double seconds) {
    c->hold_until = std::max(c->hold_until, now + std::max(seconds, 0.0));
    drop_window(c);
}

i32 dynres_force(DynresController* c, i32 level) {
    drop_window(c);
    if (level <= 0) {
        c->forced = 0;
        c->last_reason = "force released";
        return c->level;
    }
    c->level = std::clamp(level, c->floor, c->ceiling);
    c->forced = c->level;
    c->undo_level = 0;
    c->last_reason = "forced";
    return c->level;
}

double dynres_note_step_cost(DynresController* c, double seconds) {
    const double old = c->step_cost_s;
    if (seconds > 0.0) c->step_cost_s += 0.3 * (seconds - c->step_cost_s);
    return old;
}

double dynres_up_blocked_s(const DynresController* c, u32 level, double now) {
    if (level > DYNRES_MAX_LEVEL) return 0.0;
    return std::max(0.0, c->up_blocked_until[level] - now);
}

i32 dynres_sample(DynresController* c, double now, const DynresSample* s) {
    const DynresParams& p = c->params;
    if (c->forced || !s || !(s->period_s > 0.0)) return c->level;
    if (s->discard) {
        drop_window(c);
        return c->level;
    }
    if (now < c->hold_until) {
        if (c->window_frames > 0) drop_window(c);
        return c->level;
    }
    if (s->elapsed_s > p.gap_factor * s->period_s) {
        dynres_hold(c, now, p.gap_hold_s);
        reason(c, "gap", now);
        return c->level;
    }
    const double work = std::max(s->work_s, 0.0);
    if (c->up_armed && c->step_cost_s <= s->period_s - work && c->level < c->ceiling) {
        const i32 target = c->level + 1;
        begin_step(c, target, false, dynres_predict(c, c->load, c->level, target));
        c->last_up_time[target] = c->last_step_time = now;
        c->last_step_up = 1;
        c->headroom_s = 0.0;
        c->up_armed = 0;
        c->prev_load = -1.0;
        ++c->ups;
        reason(c, "headroom", now);
        return target;
    }
    c->window_period_s += s->period_s;
    c->window_work_s += work;
    c->window_elapsed_s += s->elapsed_s;
    ++c->window_frames;
    if (s->elapsed_s > s->period_s * p.late_factor) ++c->window_late;
    if (c->window_period_s < p.window_s - k_eps) return c->level;

    c->load = c->window_work_s / c->window_period_s;
    c->late = c->window_late;
    c->vblank_hz = c->window_elapsed_s > 0.0 ? c->window_frames / c->window_elapsed_s : 0.0;
    const double window_period = c->window_period_s;
    ++c->windows;
    c->window_period_s = c->window_work_s = c->window_elapsed_s = 0.0;
    c->window_frames = c->window_late = 0;

    bool first_after_step = false;
    if (c->step_pending) {
        if (c->step_windows == 0) {
            c->step_windows = 1;
            first_after_step = true;
        } else {
            c->step_pending = 0;
            const double predicted_drop = c->load_before - c->load_predicted;
            if (c->step_undoable && predicted_drop > 0.0 && c->load_before - c->load < predicted_drop * p.down_effect) {
                const double len =
                    now - c->last_down_block > p.down_block_reset_s ? p.down_block_s : c->down_backoff_s;
                c->down_blocked_until = now + len;
                c->down_backoff_s = std::min(2.0 * len, p.down_block_max_s);
                c->last_down_block = now;
                c->undo_level = c->step_from;
                c->undo_at = now + p.undo_delay_s;
                reason(c, "down step did not lower the load (not resolution-bound)", now);
            } else if (c->step_from != c->step_to && c->load_before > 0.05) {
                const double area = static_cast<double>(c->step_to) * c->step_to /
                                        (static_cast<double>(c->step_from) * c->step_from) -
                                    1.0;
                const double r = std::clamp((c->load / c->load_before - 1.0) / area, 0.1, 0.95);
                c->scaled_share += (r - c->scaled_share) * p.share_gain;
            }
        }
    }
    if (c->undo_level && now >= c->undo_at) {
        const i32 target = std::clamp(c->undo_level, c->floor, c->ceiling);
        c->undo_level = 0;
        if (target != c->level) {
            c->level = target;
            ++c->undos;
            c->last_step_time = now;
            c->last_step_up = 1;
            c->prev_load = -1.0;
            c->headroom_s = 0.0;
            c->up_armed = 0;
            reason(c, "undo", now);
            return target;
        }
    }
    if (now - c->last_up_time[c->level] >= p.up_block_reset_s) {
        c->up_backoff_s[c->level] = p.up_block_s;
        c->last_up_time[c->level] = k_never;
    }
    const double previous = c->prev_load;
    c->prev_load = c->load;
    if (first_after_step || c->undo_level) return c->level;

    const bool busy = (c->load >= p.busy_load && c->late >= p.busy_late) ||
                      (c->load > p.sustained_load && previous > p.sustained_load);
    if (busy) {
        c->headroom_s = 0.0;
        c->up_armed = 0;
        if (c->level <= c->floor || now < c->down_blocked_until ||
            (now - c->last_down_time < p.down_interval_s && c->late < p.urgent_late))
            return c->level;
        i32 target = c->level;
        double predicted = c->load;
        do {
            --target;
            predicted = dynres_predict(c, c->load, c->level, target);
        } while (predicted > p.target_load && target > c->floor);
        if (now - c->last_up_time[c->level] < p.relapse_s) {
            c->up_blocked_until[c->level] = now + c->up_backoff_s[c->level];
            c->up_backoff_s[c->level] = std::min(2.0 * c->up_backoff_s[c->level], p.up_block_max_s);
            ++c->relapses;
        }
        c->last_up_time[c->level] = k_never;
        begin_step(c, target, true, predicted);
        c->last_down_time = c->last_step_time = now;
        c->last_step_up = 0;
        c->prev_load = -1.0;
        ++c->downs;
        reason(c, c->late >= p.busy_late ? "busy with late frames" : "busy for two windows", now);
        return target;
    }
    if (c->level >= c->ceiling) {
        c->headroom_s = 0.0;
        c->up_armed = 0;
        return c->level;
    }
    if (c->late == 0 && dynres_predict(c, c->load, c->level, c->level + 1) <= p.up_load) c->headroom_s += window_period;
    else c->headroom_s = 0.0;
    const double wait = c->last_step_up ? p.up_wait_after_up_s : p.up_wait_after_down_s;
    c->up_armed = c->headroom_s >= p.up_headroom_s - k_eps && now - c->last_step_time >= wait &&
                  now >= c->up_blocked_until[c->level + 1];
    return c->level;
}
