// Planning, circuit breaker, cost model, ceiling and pace note of frame generation.
#include "render/gl/gl_fg_plan.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double k_slot_tolerance = 0.985;
constexpr i32 k_max_slots = 64;
constexpr double k_never = -1e30;
}  // namespace

i32 fg_slots(double a, double b) {
    if (a <= 0.0 || b <= 0.0) return 0;
    const double step = 1.0 / (a * b);
    for (i32 k = 1; k < k_max_slots; ++k)
        if (k * step >= k_slot_tolerance) return k;
    return k_max_slots;
}

double fg_plan_hz(double a, double b) {
    if (a <= 0.0 || b <= 0.0) return b;
    return fg_slots(a, b) / a;
}

i32 fg_plan(double a, double b, double c, double d, double e, i32 f) {
    if (b <= 0.0 || a <= 0.0 || f <= 0) return 0;
    const double g = std::floor(b * a + 0.5);
    if (g < 2.0) return 0;
    const i32 nmax = std::min(static_cast<i32>(g) - 1, f);
    const double room = a * e - std::max(c, 0.0);
    if (room <= 0.0) return 0;
    if (d <= 0.0) return room >= a * e / 3.0 ? 1 : 0;
    const double h = std::floor(room / d);
    return static_cast<i32>(std::clamp(h, 0.0, static_cast<double>(nmax)));
}

double fg_step_s(double a, double b, i32 n) {
    if (b > 0.0) return 1.0 / b;
    if (a > 0.0 && n > 0) return a / (n + 1);
    return std::max(a, 0.0);
}

u64 fg_next_due(u64 due, u64 now, u64 step) {
    if (due != 0 && now >= due && now - due < step / 2) return due + step;
    return now + step;
}

double fg_clock_phase(u64 elapsed, u64 step, u64 interval) {
    if (interval == 0) return 0.0;
    const double p = static_cast<double>(elapsed + step) / static_cast<double>(interval);
    return p < k_slot_tolerance ? p : 0.0;
}

void fg_breaker_init(FgBreaker* b, double base, double max, double window) {
    *b = FgBreaker{k_never, 0.0, k_never, base, max, window, 0, nullptr};
}

double fg_breaker_trip(FgBreaker* b, double now, const char* why) {
    ++b->trips;
    b->reason = why;
    if (b->open_until > now) return b->open_until;
    if (b->backoff > 0.0 && now - b->last_until <= b->window) b->backoff = std::min(2.0 * b->backoff, b->max);
    else b->backoff = b->base;
    b->open_until = b->last_until = now + b->backoff;
    return b->backoff;
}

bool fg_breaker_open(const FgBreaker* b, double now) { return now >= b->open_until; }

void fg_cost_init(FgCostModel* m, double base, double max) {
    *m = FgCostModel{};
    m->probe_interval = m->base_interval = base;
    m->max_interval = max;
    m->over_since = -1.0;
}

void fg_cost_cold(FgCostModel* m, i32 n) { m->skip_left = std::max(m->skip_left, n); }

void fg_cost_add(FgCostModel* m, double s, double budget) {
    if (s <= 0.0) return;
    if (m->skip_left > 0) {
        --m->skip_left;
        ++m->cold_skipped;
        return;
    }
    ++m->samples;
    if (m->probing) {
        m->ema = s;
        m->probing = 0;
        m->probe_interval =
            budget > 0.0 && s > budget ? std::min(2.0 * m->probe_interval, m->max_interval) : m->base_interval;
    } else if (m->ema > 0.0) {
        if (m->clamp) s = std::min(s, 4.0 * m->ema);
        m->ema = 0.8 * m->ema + 0.2 * s;
    } else {
        m->ema = s;
    }
    if (budget <= 0.0 || budget >= m->ema) m->over_since = -1.0;
}

double fg_cost_estimate(FgCostModel* m, double now, double budget) {
    if (m->ema <= 0.0) return 0.0;
    if (m->probing) {
        if (now - m->probe_start < m->probe_interval) return m->ema;
        m->probing = 0;
        m->over_since = now;
    }
    if (budget > 0.0 && m->ema > budget) {
        if (m->over_since < 0.0) {
            m->over_since = now;
            return m->ema;
        }
        if (now - m->over_since >= m->probe_interval) {
            m->over_since = now;
            m->probing = 1;
            m->probe_start = now;
            ++m->probes;
            return 0.0;
        }
        return m->ema;
    }
    m->over_since = -1.0;
    return m->ema;
}

void fg_ceiling_init(FgCeiling* c, i32 maximum, double period) { *c = FgCeiling{maximum, maximum, k_never, period}; }

void fg_ceiling_trip(FgCeiling* c, i32 n, double now) {
    if (n <= 0) return;
    const i32 m = n >= 3 ? n : 2;
    if (c->current >= m) c->current = m - 1;
    c->last = now;
}

i32 fg_ceiling_get(FgCeiling* c, double now) {
    while (c->current < c->maximum && now - c->last >= c->period) {
        ++c->current;
        c->last = c->last < -1e29 ? now : c->last + c->period;
    }
    return c->current;
}

i32 fg_pace_note(FgPaceNote* note, double now, double period, double tol) {
    if (period <= 0.0) return 0;
    if (!note->started) {
        note->started = 1;
        note->next = now + period;
        return 0;
    }
    if (now > note->next + tol) {
        note->next = now + period;
        return 1;
    }
    if (now < note->next - period) note->next = now + period;
    else note->next += period;
    return 0;
}
