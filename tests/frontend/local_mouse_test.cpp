// The local mouse policy's capture state machine: registration rules,
// capture on a left press and its release, every disengaging condition,
// the hold control, Escape, and the per-frame sample.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <cmath>

#include <string>
#include <vector>

#include "frontend/input/keybinds.h"
#include "frontend/input/local_mouse.h"

namespace {

using psx::MouseControl;

std::vector<uint32_t> s_events;
std::vector<std::string> s_notices;
bool s_captured = false;
bool s_capture_ok = true;
PSXModMouseSample s_next{16, 1, 200, 40};

int allow(uint32_t) { return 1; }
void record(const PSXModMouseEvent* e) { s_events.push_back(e->kind); }
void give(uint64_t, PSXModMouseSample* s) { *s = s_next; }
bool capture(void*, bool on) {
    if (on && !s_capture_ok) return false;
    s_captured = on;
    return true;
}
void note(void*, const char* text) { s_notices.push_back(text); }

constexpr uint64_t kMs = 1000000ull;

class LocalMouse : public ::testing::Test {
protected:
    void SetUp() override {
        psx_local_mouse_clear();
        psx_local_mouse_set_capture_for_tests(capture);
        s_events.clear();
        s_notices.clear();
        s_captured = false;
        s_capture_ok = true;
        s_next = PSXModMouseSample{16, 1, 200, 40};
        m().notice = note;
        psx_keybinds_reset_player(1);
        psx_keybinds_release_control(1, 513);
        psx_keybinds_release_control(1, SDL_SCANCODE_ESCAPE);
    }
    void TearDown() override {
        psx_local_mouse_clear();
        psx_local_mouse_set_capture_for_tests(nullptr);
        psx::local_mouse().notice = nullptr;
    }
    static psx::LocalMousePolicy& m() { return psx::local_mouse(); }
    void install(uint32_t mode = 0) {
        const PSXModMousePolicy p{32, mode, allow, record, give};
        ASSERT_EQ(psx_mod_set_local_mouse_policy(&p), 1);
    }
    static psx::LocalMouseHost host() { return psx::LocalMouseHost{0xFFFF, 1, 1, 1, 1, 0, 0, 0}; }
    void capture_at(uint64_t now) {
        m().update(now, host());
        ASSERT_TRUE(m().control(now, now, MouseControl::Left, true, false));
        ASSERT_TRUE(m().captured);
    }
};

TEST_F(LocalMouse, RegistrationRules) {
    struct Case {
        PSXModMousePolicy p;
        bool ok;
    } cases[] = {
        {{24, 0, allow, record, give}, false},
        {{32, 3, allow, record, give}, false},
        {{32, 0, allow, nullptr, give}, false},
        {{32, 2, allow, record, give}, true},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(psx_mod_set_local_mouse_policy(&c.p), c.ok ? 1 : 0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(err.empty(), c.ok) << err;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(psx_mod_set_local_mouse_policy(&cases[3].p), 0);  // one is already registered
    EXPECT_NE(testing::internal::GetCapturedStderr().find("struct_size 32 expected 32"), std::string::npos);
    EXPECT_EQ(s_events, std::vector<uint32_t>{0});  // the new policy's cancel
}

TEST_F(LocalMouse, LeftPressCapturesAndItsReleaseIsSwallowed) {
    install();
    const uint64_t now = 10000 * kMs;
    capture_at(now);
    EXPECT_TRUE(s_captured);
    EXPECT_TRUE(psx_keybinds_control_suppressed(1, 513));  // the click presses no bound PS1 button
    EXPECT_TRUE(m().control(now + kMs, now + kMs, MouseControl::Left, false, false));
    EXPECT_FALSE(s_captured);
    EXPECT_EQ(s_events, (std::vector<uint32_t>{0, 1, 0}));
}

TEST_F(LocalMouse, DisengagingConditions) {
    install();
    const uint64_t now = 10000 * kMs;
    struct Case {
        const char* what;
        void (*act)(psx::LocalMousePolicy&, uint64_t);
    } cases[] = {
        {"right stick moved", [](psx::LocalMousePolicy& p, uint64_t t) {
             psx::LocalMouseHost h{0xFFFF, 1, 1, 1, 1, 1, 0, 0};
             p.update(t, h);
         }},
        {"start held", [](psx::LocalMousePolicy& p, uint64_t t) {
             psx::LocalMouseHost h{0xFFF7, 1, 1, 1, 1, 0, 1, 0};
             p.update(t, h);
         }},
        {"stale event", [](psx::LocalMousePolicy& p, uint64_t t) { p.motion(t - 300 * kMs, t, 1.0, 1.0); }},
        {"future event", [](psx::LocalMousePolicy& p, uint64_t t) { p.motion(t + kMs, t, 1.0, 1.0); }},
        {"non-finite motion", [](psx::LocalMousePolicy& p, uint64_t t) { p.motion(t, t, HUGE_VAL, 0.0); }},
        {"clock jump", [](psx::LocalMousePolicy& p, uint64_t t) {
             psx::LocalMouseHost h{0xFFFF, 1, 1, 1, 1, 0, 0, 0};
             p.update(t + 400 * kMs, h);
         }},
        {"malformed sample", [](psx::LocalMousePolicy& p, uint64_t t) {
             s_next = PSXModMouseSample{16, 1, 256, 0};
             uint8_t rx = 0x80, ry = 0x80;
             p.sample(t, rx, ry);
         }},
    };
    uint64_t t = now;
    for (const Case& c : cases) {
        t += 10 * kMs;
        capture_at(t);
        c.act(m(), t + kMs);
        EXPECT_FALSE(m().captured) << c.what;
        EXPECT_FALSE(s_captured) << c.what;
        m().control(t + 2 * kMs, t + 2 * kMs, MouseControl::Left, false, false);
        s_next = PSXModMouseSample{16, 1, 200, 40};
    }
}

TEST_F(LocalMouse, SampleEscapeAndFailedCapture) {
    install();
    const uint64_t now = 10000 * kMs;
    capture_at(now);
    uint8_t rx = 0x80, ry = 0x80;
    m().sample(now, rx, ry);
    EXPECT_EQ(rx, 200);
    EXPECT_EQ(ry, 40);
    s_next = PSXModMouseSample{16, 0, 9, 9};
    m().sample(now, rx, ry);
    EXPECT_EQ(rx, 200);  // inactive: the stick stays as sampled
    EXPECT_TRUE(m().control(now, now, MouseControl::Escape, true, false));
    EXPECT_FALSE(m().captured);
    EXPECT_TRUE(psx_keybinds_control_suppressed(1, SDL_SCANCODE_ESCAPE));

    m().control(now + kMs, now + kMs, MouseControl::Left, false, false);
    s_capture_ok = false;
    for (int i = 0; i < 2; ++i) {
        const uint64_t t = now + static_cast<uint64_t>(10 + i * 10) * kMs;
        m().update(t, host());
        EXPECT_TRUE(m().control(t, t, MouseControl::Left, true, false));
        EXPECT_FALSE(m().captured);
        m().control(t + kMs, t + kMs, MouseControl::Left, false, false);
    }
    EXPECT_EQ(s_notices, std::vector<std::string>{"Mouse capture failed; native controls remain active"});
}

TEST_F(LocalMouse, HoldControlAndItsBinding) {
    install(1);  // right button holds
    const uint64_t now = 10000 * kMs;
    capture_at(now);
    EXPECT_FALSE(m().control(now + kMs, now + kMs, MouseControl::Right, true, false));
    EXPECT_TRUE(m().hold_engaged);
    m().control(now + 2 * kMs, now + 2 * kMs, MouseControl::Right, false, false);
    EXPECT_FALSE(m().hold_engaged);
    EXPECT_EQ(s_events, (std::vector<uint32_t>{0, 1, 3, 4}));

    // Bound to one of player 1's inputs: a notice once, and no hold.
    psx::LocalMouseHost bound = host();
    bound.hold_bound = 1;
    m().update(now + 3 * kMs, bound);
    m().update(now + 4 * kMs, bound);
    m().control(now + 5 * kMs, now + 5 * kMs, MouseControl::Right, true, false);
    EXPECT_FALSE(m().hold_engaged);
    EXPECT_EQ(s_notices, std::vector<std::string>{"Mouse hold disabled: control is bound to P1"});
}

}  // namespace
