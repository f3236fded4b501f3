// Root counters. Each step moves a counter in whole runs up to its next
// target or wrap, so a long service step costs a few operations per
// counter; divided clocks keep their remainders so no cycle is lost
// between steps.
#include "runtime/devices/timers.h"

#include <cstring>

#include "diagnostics/diag_services.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/video_timing.h"

PsxRootCounter timers[3];
u32 timer_frac[3];
u64 g_timer_irq_fired[3];

namespace {
constexpr u32 k_base = 0x1F801100u;
constexpr u32 k_dot_divider = 5;
constexpr u32 k_sys8_divider = 8;
// Mode bits.
constexpr u32 M_RESET_AT_TARGET = 1u << 3, M_IRQ_TARGET = 1u << 4, M_IRQ_WRAP = 1u << 5, M_REPEAT = 1u << 6,
              M_TOGGLE = 1u << 7, M_CLOCK_A = 1u << 8, M_CLOCK_B = 1u << 9, M_NO_REQUEST = 1u << 10,
              M_REACHED_TARGET = 1u << 11, M_REACHED_WRAP = 1u << 12;
constexpr u16 k_ev_deadline = 9, k_ev_event = 10;
constexpr u8 k_sub_counter = 0x18;

// Cycles per tick of counter n in a given mode (1 = the system clock).
u32 divider_for(u32 n, u32 mode) {
    if (n == 0 && (mode & M_CLOCK_A)) return k_dot_divider;
    if (n == 1 && (mode & M_CLOCK_A)) return g_psx_hblank_cycles ? g_psx_hblank_cycles : 1;
    if (n == 2 && (mode & M_CLOCK_B)) return k_sys8_divider;
    return 1;
}
u32 divider(u32 n) { return divider_for(n, timers[n].mode); }

u32 ticks_to_target(const PsxRootCounter& t) {
    return t.count == t.target ? 65536u : static_cast<u32>((t.target - t.count) & 0xFFFFu);
}

void raise(u32 n, u32 reached_bit) {
    PsxRootCounter& t = timers[n];
    const u32 m = t.mode;
    if (!(m & M_TOGGLE)) {
        t.mode &= ~M_NO_REQUEST;
        psx_irq_raise(PSX_IRQ_TIMER0 + static_cast<int>(n), static_cast<int>(n));
        t.mode |= M_NO_REQUEST;
    } else {
        t.toggle ^= 1u;
        if (t.toggle) {
            t.mode &= ~M_NO_REQUEST;
            psx_irq_raise(PSX_IRQ_TIMER0 + static_cast<int>(n), static_cast<int>(n));
        } else {
            t.mode |= M_NO_REQUEST | reached_bit;
        }
    }
    if (!(m & M_REPEAT)) t.mode &= ~(M_IRQ_TARGET | M_IRQ_WRAP | M_REPEAT);
    ++g_timer_irq_fired[n];
    event_ring_record_aux(k_ev_event, static_cast<u8>(k_sub_counter + n), t.count);
}

void advance_one(u32 n, u32 cycles) {
    PsxRootCounter& t = timers[n];
    const u32 div = divider(n);
    u32 ticks;
    if (div == 1) {
        ticks = cycles;
    } else {
        const u64 total = static_cast<u64>(timer_frac[n]) + cycles;
        ticks = static_cast<u32>(total / div);
        timer_frac[n] = static_cast<u32>(total % div);
    }
    while (ticks) {
        const u32 d = ticks_to_target(t);
        const u32 to_wrap = 65536u - t.count;
        u32 s = ticks < d ? ticks : d;
        if (to_wrap < s) s = to_wrap;
        const u32 old = t.count;
        t.count = static_cast<u16>(old + s);
        if (s == d) {
            t.mode |= M_REACHED_TARGET;
            if (t.mode & M_IRQ_TARGET) raise(n, M_REACHED_TARGET);
            if (t.mode & M_RESET_AT_TARGET) t.count = 0;
        }
        if (old + s > 0xFFFFu) {
            t.mode |= M_REACHED_WRAP;
            if (t.mode & M_IRQ_WRAP) raise(n, M_REACHED_WRAP);
        }
        ticks -= s;
    }
}

void put_u16(u8* p, u32 v) {
    p[0] = static_cast<u8>(v);
    p[1] = static_cast<u8>(v >> 8);
}
void put_u32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
u32 get_u16(const u8* p) { return p[0] | (p[1] << 8); }
u32 get_u32(const u8* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24); }
}  // namespace

void timers_init() {
    std::memset(timers, 0, sizeof timers);
    std::memset(timer_frac, 0, sizeof timer_frac);
    std::memset(g_timer_irq_fired, 0, sizeof g_timer_irq_fired);
}

u32 timers_read(u32 phys) {
    if (phys < k_base || phys >= k_base + 0x30) return 0;
    const u32 n = (phys - k_base) >> 4;
    switch (phys & 0xFu) {
    case 0: return timers[n].count;
    case 4: {
        const u32 mode = timers[n].mode;
        timers[n].mode &= ~(M_REACHED_TARGET | M_REACHED_WRAP);
        return mode;
    }
    case 8: return timers[n].target;
    default: return 0;
    }
}

void timers_write(u32 phys, u32 value) {
    if (phys < k_base || phys >= k_base + 0x30) return;
    const u32 n = (phys - k_base) >> 4;
    PsxRootCounter& t = timers[n];
    switch (phys & 0xFu) {
    case 0: t.count = static_cast<u16>(value); break;
    case 4:
        t.mode = (value & 0x3FFu) | M_NO_REQUEST;
        t.count = 0;
        t.toggle = 0;
        timer_frac[n] = 0;
        event_ring_record_aux(k_ev_deadline, static_cast<u8>(k_sub_counter + n), t.target);
        break;
    case 8: t.target = static_cast<u16>(value); break;
    default: break;
    }
}

void timers_advance(u32 cycles) {
    for (u32 n = 0; n < 3; ++n) advance_one(n, cycles);
}

u32 timers_cycles_to_irq(u32 filter) {
    u64 best = 0xFFFFFFFFu;
    for (u32 n = 0; n < 3; ++n) {
        const PsxRootCounter& t = timers[n];
        if (!(filter & (1u << (4 + n))) || !(t.mode & (M_IRQ_TARGET | M_IRQ_WRAP))) continue;
        const u32 to_wrap = 65536u - t.count;
        u32 ticks = to_wrap;
        if (t.mode & M_IRQ_TARGET) {
            ticks = ticks_to_target(t);
            if ((t.mode & M_IRQ_WRAP) && to_wrap < ticks) ticks = to_wrap;
        }
        const u64 div = divider(n);
        const u64 want = static_cast<u64>(ticks) * div;
        const u64 c = want > timer_frac[n] ? want - timer_frac[n] : 0;
        if (c < best) best = c;
    }
    return static_cast<u32>(best);
}

void timers_get_snapshot(u16 counts[3], u32 modes[3], u16 targets[3], u32 toggles[3], u32 fracs[3]) {
    for (int n = 0; n < 3; ++n) {
        counts[n] = timers[n].count;
        modes[n] = timers[n].mode;
        targets[n] = timers[n].target;
        toggles[n] = timers[n].toggle;
        fracs[n] = timer_frac[n];
    }
}

void timers_set_snapshot(const u16 counts[3], const u32 modes[3], const u16 targets[3], const u32 toggles[3],
                         const u32 fracs[3]) {
    for (int n = 0; n < 3; ++n) {
        timers[n].count = counts[n];
        timers[n].mode = modes[n];
        timers[n].target = targets[n];
        timers[n].toggle = toggles[n];
        timer_frac[n] = fracs[n];
    }
}

void timers_get_debug(u32 n, u32* count, u32* target, u32* mode, u64* irqs) {
    if (n > 2) return;
    if (count) *count = timers[n].count;
    if (target) *target = timers[n].target;
    if (mode) *mode = timers[n].mode;
    if (irqs) *irqs = g_timer_irq_fired[n];
}

u32 timers_snapshot_write(u8* out, u32 cap) {
    if (!out || cap < PSX_TIMERS_SNAPSHOT_BYTES) return 0;
    for (u32 n = 0; n < 3; ++n) {
        put_u16(out + 2 * n, timers[n].count);
        put_u32(out + 6 + 4 * n, timers[n].mode);
        put_u16(out + 18 + 2 * n, timers[n].target);
        put_u32(out + 24 + 4 * n, timers[n].toggle);
        put_u32(out + 36 + 4 * n, timer_frac[n]);
    }
    return PSX_TIMERS_SNAPSHOT_BYTES;
}

// A counter's mode holds the writable bits and the two reached flags; its
// remainder of divided cycles is always less than one tick.
constexpr u32 k_mode_bits = 0x1FFFu;

int timers_snapshot_validate(const u8* in, u32 len) {
    if (!in || len != PSX_TIMERS_SNAPSHOT_BYTES) return 0;
    for (u32 n = 0; n < 3; ++n) {
        const u32 mode = get_u32(in + 6 + 4 * n);
        if ((mode & ~k_mode_bits) || get_u32(in + 24 + 4 * n) > 1) return 0;
        // Counter 1's line clock depends on the video standard, which the
        // GPU section may change after this one: either standard's line.
        const u32 tick = n == 1 && (mode & M_CLOCK_A) ? PSX_PAL_LINE_CYCLES : divider_for(n, mode);
        if (get_u32(in + 36 + 4 * n) >= tick) return 0;
    }
    return 1;
}

int timers_snapshot_read(const u8* in, u32 len) {
    if (!timers_snapshot_validate(in, len)) return 0;
    for (u32 n = 0; n < 3; ++n) {
        timers[n].count = static_cast<u16>(get_u16(in + 2 * n));
        timers[n].mode = get_u32(in + 6 + 4 * n);
        timers[n].target = static_cast<u16>(get_u16(in + 18 + 2 * n));
        timers[n].toggle = get_u32(in + 24 + 4 * n);
        timer_frac[n] = get_u32(in + 36 + 4 * n);
    }
    return 1;
}
