// The local mouse policy's state machine and its host side.
#include "frontend/input/local_mouse.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/input/keybinds.h"
#include "frontend/input/pad_sampling.h"
#include "frontend/osd.h"

namespace {
constexpr uint32_t k_policy_size = 32;
constexpr uint32_t k_sample_size = 16;
constexpr uint32_t k_mode_max = 2;
constexpr uint64_t k_stale_ns = 250000000ull;
constexpr double k_motion_max = 1e9;
constexpr uint16_t k_start_bit = 0x0008;
constexpr int k_scancode_lalt = 226;
constexpr uint32_t k_right_button_bit = 4;
constexpr uint16_t k_notice_ms = 2000;

enum : uint32_t { EV_CANCEL = 0, EV_CAPTURE = 1, EV_MOTION = 2, EV_HOLD_BEGIN = 3, EV_HOLD_END = 4 };

SDL_Window* s_window = nullptr;
uint64_t (*s_clock)() = nullptr;
bool (*s_capture_override)(void*, bool) = nullptr;

uint64_t now_ns() { return s_clock ? s_clock() : SDL_GetTicksNS(); }

bool host_capture(void* user, bool on) {
    if (s_capture_override) return s_capture_override(user, on);
    if (!s_window) return !on;
    return SDL_SetWindowRelativeMouseMode(s_window, on);
}
void host_suppress(void*, psx::MouseControl c) {
    psx_keybinds_suppress_control(1, static_cast<unsigned>(psx::mouse_control_code(c)));
}
void host_notice(void*, const char* text) { host_osd_push(text, k_notice_ms); }

bool window_focused() {
    if (!s_window) return false;
    const SDL_WindowFlags f = SDL_GetWindowFlags(s_window);
    return SDL_GetKeyboardFocus() == s_window && !(f & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED));
}

bool hold_bound_to_p1(psx::MouseControl hold) {
    if (hold == psx::MouseControl::None) return false;
    const int code = psx::mouse_control_code(hold);
    for (unsigned r = 0; r < static_cast<unsigned>(psx_keybinds_button_count()); ++r)
        if (psx_keybinds_get_button(1, r) == code || psx_keybinds_get_button_alt(1, r) == code) return true;
    return false;
}

// The host record with the window's focus and the hold binding brought up to date.
psx::LocalMouseHost refreshed_host(const psx::LocalMouseHost& h, psx::MouseControl hold) {
    psx::LocalMouseHost out = h;
    out.focused = window_focused() ? 1 : 0;
    out.hold_bound = hold_bound_to_p1(hold) ? 1 : 0;
    return out;
}

bool has_window_id(const SDL_Event& e) {
    return s_window && e.window.windowID == SDL_GetWindowID(s_window);
}
}  // namespace

namespace psx {

LocalMousePolicy& local_mouse() {
    static LocalMousePolicy s_policy = [] {
        LocalMousePolicy p;
        p.capture = host_capture;
        p.suppress = host_suppress;
        p.notice = host_notice;
        return p;
    }();
    return s_policy;
}

int mouse_control_code(MouseControl c) {
    const int n = static_cast<int>(c);
    if (c == MouseControl::Escape) return SDL_SCANCODE_ESCAPE;
    if (c == MouseControl::LeftAlt) return k_scancode_lalt;
    if (n >= 1 && n <= 5) return k_keybind_mouse_base + n;
    return 0;
}

void LocalMousePolicy::dispatch(uint32_t kind, uint64_t t, double dx, double dy) {
    if (!installed()) return;
    const PSXModMouseEvent e{k_policy_size, kind, t, dx, dy};
    policy.notify(&e);
}

void LocalMousePolicy::disengage() {
    if (captured) capture(user, false);
    epoch_ns = last_update_ns;
    has_event = 0;
    captured = 0;
    hold_latched = hold_down;
    hold_engaged = 0;
    if (installed()) dispatch(EV_CANCEL, 0, 0.0, 0.0);
}

void LocalMousePolicy::reset() { disengage(); }

void LocalMousePolicy::clear() {
    policy = PSXModMousePolicy{};
    host = LocalMouseHost{0xFFFF, 0, 0, 0, 0, 0, 0, 0};
    last_update_ns = last_event_ns = epoch_ns = 0;
    has_update = has_event = captured = hold_down = hold_latched = left_down = capture_pending = hold_engaged =
        bound_notice_shown = fail_notice_shown = 0;
}

bool LocalMousePolicy::install(const PSXModMousePolicy* p) {
    if (!p || installed() || p->struct_size != k_policy_size || p->mode > k_mode_max || !p->allowed || !p->notify ||
        !p->sample)
        return false;
    policy = *p;
    disengage();
    return true;
}

MouseControl LocalMousePolicy::hold_control() const {
    if (policy.mode == 1) return MouseControl::Right;
    if (policy.mode == 2) return MouseControl::LeftAlt;
    return MouseControl::None;
}

bool LocalMousePolicy::allowed() {
    return installed() && host.live && host.focused && host.present && host.analog && !host.stick_moved &&
           !host.start_held && policy.allowed(host.buttons) != 0;
}

void LocalMousePolicy::update(uint64_t now, LocalMouseHost h) {
    const bool had = has_update != 0;
    const uint64_t prev = last_update_ns;
    last_update_ns = now;
    has_update = 1;
    host = h;
    if (had && (now < prev || now - prev > k_stale_ns)) disengage();
    else if (!allowed()) disengage();
    if (!host.hold_bound) {
        bound_notice_shown = 0;
        return;
    }
    if (!bound_notice_shown) {
        bound_notice_shown = 1;
        notice(user, "Mouse hold disabled: control is bound to P1");
    }
    if (captured && !hold_latched) {
        hold_latched = 1;
        if (hold_engaged) {
            hold_engaged = 0;
            dispatch(EV_HOLD_END, 0, 0.0, 0.0);
            last_event_ns = std::max(last_event_ns, now);
            has_event = 1;
        }
    }
}

bool LocalMousePolicy::valid_time(uint64_t t, uint64_t now) {
    if (now >= t && now - t <= k_stale_ns && t >= epoch_ns && (!has_event || t >= last_event_ns)) {
        last_event_ns = t;
        has_event = 1;
        return true;
    }
    disengage();
    return false;
}

bool LocalMousePolicy::control(uint64_t t, uint64_t now, MouseControl c, bool down, bool repeat) {
    if (c == MouseControl::None) return false;
    if (c == MouseControl::Left) {
        const bool was_down = left_down != 0;
        left_down = down ? 1 : 0;
        if (down) {
            if (repeat || was_down || captured || !allowed()) return false;
            if (!valid_time(t, now)) {
                disengage();
                return false;
            }
            suppress(user, MouseControl::Left);
            capture_pending = 1;
            if (capture(user, true)) {
                captured = 1;
                hold_latched = hold_down;
                dispatch(EV_CAPTURE, t, 0.0, 0.0);
                return true;
            }
            capture(user, false);
            reset();
            if (!fail_notice_shown) {
                fail_notice_shown = 1;
                notice(user, "Mouse capture failed; native controls remain active");
            }
            return true;
        }
        bool move_epoch = false;
        if (captured && allowed() && now >= t && now - t <= k_stale_ns && t >= epoch_ns &&
            (!has_event || t >= last_event_ns))
            move_epoch = !has_update || (now >= last_update_ns && now - last_update_ns <= k_stale_ns);
        const bool pending = capture_pending != 0;
        capture_pending = 0;
        if (captured || pending) disengage();
        if (move_epoch) epoch_ns = t;
        return pending;
    }
    if (c == hold_control()) {
        const bool was_down = hold_down != 0;
        hold_down = down ? 1 : 0;
        if (down) {
            if (!repeat && !was_down && captured && !host.hold_bound && !hold_latched) {
                if (valid_time(t, now)) {
                    hold_engaged = 1;
                    dispatch(EV_HOLD_BEGIN, t, 0.0, 0.0);
                } else {
                    capture(user, false);
                    disengage();
                }
            }
        } else {
            hold_latched = 0;
            if (captured && hold_engaged) {
                hold_engaged = 0;
                dispatch(EV_HOLD_END, 0, 0.0, 0.0);
                const bool fresh = now >= t && now - t <= k_stale_ns;
                last_event_ns = std::max(last_event_ns, fresh ? t : last_update_ns);
                has_event = 1;
            }
        }
        return false;
    }
    if (c == MouseControl::Escape && down && captured) {
        suppress(user, MouseControl::Escape);
        disengage();
        return true;
    }
    return false;
}

void LocalMousePolicy::sync_left(uint64_t now, bool left_held) {
    if (!left_held && left_down) control(0, now, MouseControl::Left, false, false);
}

void LocalMousePolicy::motion(uint64_t t, uint64_t now, double dx, double dy) {
    if (!captured) return;
    if (!allowed() || !std::isfinite(dx) || !std::isfinite(dy) || std::fabs(dx) > k_motion_max ||
        std::fabs(dy) > k_motion_max) {
        disengage();
        return;
    }
    if (!valid_time(t, now)) return;
    if (dx == 0.0 && dy == 0.0) return;
    dispatch(EV_MOTION, t, dx, dy);
}

void LocalMousePolicy::sample(uint64_t now, uint8_t& rx, uint8_t& ry) {
    if (!captured) return;
    if (!allowed()) {
        disengage();
        return;
    }
    PSXModMouseSample s{k_sample_size, 0, 128, 128};
    policy.sample(now, &s);
    if (s.struct_size != k_sample_size || s.active > 1 || s.x > 255 || s.y > 255) {
        disengage();
        return;
    }
    if (s.active == 1) {
        rx = static_cast<uint8_t>(s.x);
        ry = static_cast<uint8_t>(s.y);
    }
}

}  // namespace psx

extern "C" int psx_mod_set_local_mouse_policy(const PSXModMousePolicy* p) {
    if (psx::local_mouse().install(p)) return 1;
    std::fprintf(stderr,
                 "corvane: local mouse policy rejected (null/invalid, struct_size %u expected %u, or one is already "
                 "registered)\n",
                 p ? p->struct_size : 0u, k_policy_size);
    return 0;
}

bool psx_local_mouse_installed() { return psx::local_mouse().installed(); }

void psx_local_mouse_reset() {
    psx::LocalMousePolicy& m = psx::local_mouse();
    m.reset();
    m.host.present = 0;
    m.host.analog = 0;
}

void psx_local_mouse_clear() {
    psx::local_mouse().clear();
    s_window = nullptr;
}

void psx_local_mouse_begin(SDL_Window* window, bool live) {
    psx::LocalMousePolicy& m = psx::local_mouse();
    if (!m.installed()) return;
    if (window != s_window) m.reset();
    s_window = window;
    m.host.live = live ? 1 : 0;
    const uint64_t now = now_ns();
    m.update(now, refreshed_host(m.host, m.hold_control()));
    m.sync_left(now, (SDL_GetGlobalMouseState(nullptr, nullptr) & SDL_BUTTON_LMASK) != 0);
    const psx::MouseControl hold = m.hold_control();
    bool held = true;
    if (hold == psx::MouseControl::LeftAlt) {
        const char* keys = input_keyboard_state();
        held = keys && keys[k_scancode_lalt];
    } else if (hold == psx::MouseControl::Right) {
        held = (SDL_GetMouseState(nullptr, nullptr) & k_right_button_bit) != 0;
    }
    if (hold != psx::MouseControl::None && !held) m.control(0, now, hold, false, false);
}

namespace {
// A control event through the keybinding suppression.
bool control_event(psx::LocalMousePolicy& m, uint64_t t, uint64_t now, psx::MouseControl c, bool down, bool repeat) {
    const unsigned code = static_cast<unsigned>(psx::mouse_control_code(c));
    const bool suppressed = psx_keybinds_control_suppressed(1, code) != 0;
    if (!down) psx_keybinds_release_control(1, code);
    const bool consumed = m.control(t, now, c, down, repeat);
    return suppressed || consumed;
}
}  // namespace

bool psx_local_mouse_event(const SDL_Event& e) {
    psx::LocalMousePolicy& m = psx::local_mouse();
    if (!m.installed()) {
        unsigned code = 0;
        bool release = false;
        switch (e.type) {
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_KEY_UP:
            code = static_cast<unsigned>(e.key.scancode);
            release = e.type == SDL_EVENT_KEY_UP;
            break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP:
            code = e.button.button >= 1 && e.button.button <= 5 ? k_keybind_mouse_base + e.button.button : 0;
            release = e.type == SDL_EVENT_MOUSE_BUTTON_UP;
            break;
        default:
            return false;
        }
        const bool suppressed = psx_keybinds_control_suppressed(1, code) != 0;
        if (release) psx_keybinds_release_control(1, code);
        return suppressed;
    }
    const uint64_t t = e.common.timestamp;
    const uint64_t now = now_ns();
    m.update(now, refreshed_host(m.host, m.hold_control()));
    switch (e.type) {
    case SDL_EVENT_WINDOW_HIDDEN:
    case SDL_EVENT_WINDOW_MINIMIZED:
    case SDL_EVENT_WINDOW_FOCUS_LOST:
        if (has_window_id(e)) m.reset();
        return false;
    case SDL_EVENT_MOUSE_REMOVED:
        m.reset();
        return false;
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP: {
        if (!s_window || e.key.windowID != SDL_GetWindowID(s_window)) return false;
        psx::MouseControl c = psx::MouseControl::None;
        if (e.key.scancode == SDL_SCANCODE_ESCAPE) c = psx::MouseControl::Escape;
        else if (e.key.scancode == SDL_SCANCODE_LALT) c = psx::MouseControl::LeftAlt;
        if (c == psx::MouseControl::None) return false;
        return control_event(m, t, now, c, e.type == SDL_EVENT_KEY_DOWN, e.key.repeat);
    }
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.which == SDL_PEN_MOUSEID) return false;
        if (e.button.button < 1 || e.button.button > 5) return false;
        const bool down = e.type == SDL_EVENT_MOUSE_BUTTON_DOWN;
        if (down && (!s_window || e.button.windowID != SDL_GetWindowID(s_window))) return false;
        return control_event(m, t, now, static_cast<psx::MouseControl>(e.button.button), down, false);
    }
    case SDL_EVENT_MOUSE_MOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || e.motion.which == SDL_PEN_MOUSEID) return false;
        if (!s_window || e.motion.windowID != SDL_GetWindowID(s_window)) return false;
        m.motion(t, now, e.motion.xrel, e.motion.yrel);
        return false;
    default:
        return false;
    }
}

void psx_local_mouse_pad(bool present, bool analog, uint16_t buttons, uint8_t& rx, uint8_t& ry) {
    psx::LocalMousePolicy& m = psx::local_mouse();
    if (!m.installed()) return;
    m.host.present = present ? 1 : 0;
    m.host.analog = analog ? 1 : 0;
    m.host.stick_moved = rx != 0x80 || ry != 0x80 ? 1 : 0;
    m.host.start_held = (buttons & k_start_bit) == 0 ? 1 : 0;
    m.host.buttons = buttons;
    const uint64_t now = now_ns();
    m.update(now, refreshed_host(m.host, m.hold_control()));
    m.sample(now, rx, ry);
}

void psx_local_mouse_set_clock_for_tests(uint64_t (*now)()) { s_clock = now; }
void psx_local_mouse_set_capture_for_tests(bool (*capture)(void*, bool)) { s_capture_override = capture; }
