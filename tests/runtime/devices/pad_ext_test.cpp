// Mod controller sources and pad transforms: validation with neutral
// fallbacks, release samples, and the resolver's combination of host
// input, source and transform.
#include <gtest/gtest.h>

#include <string>

#include "runtime/devices/pad_ext.h"

namespace {

PSXModControllerState g_state;
int g_source_calls = 0;
int source_fn(PSXModControllerState* s) {
    ++g_source_calls;
    *s = g_state;
    return 1;
}

PSXModPadOutput g_out;
int g_xf_result = 1;
int transform_fn(const PSXModPadFrame*, PSXModPadOutput* out, const PSXModPadOutput*) {
    if (g_xf_result) *out = g_out;
    return g_xf_result;
}

struct PadExt : testing::Test {
    void SetUp() override {
        mod_controller_source_reset();
        mod_pad_transform_reset();
        PSXModControllerState s{};
        mod_controller_source_sample(0, &s, nullptr);  // drain release samples
        mod_controller_source_sample(1, &s, nullptr);
        PSXModPadFrame f{44, 0, 0xFFFF, 0x80, 0x80, 0x80, 0x80, 0, 0, 0, 0};
        PSXModPadOutput o{};
        mod_pad_transform_run(0, &f, nullptr, &o);
        mod_pad_transform_run(1, &f, nullptr, &o);
        mod_controller_source_begin_frame();
        g_source_calls = 0;
        g_xf_result = 1;
    }
};

TEST_F(PadExt, InvalidSourceStatesBecomeNeutralAndAreReportedEvery600) {
    ASSERT_EQ(psx_mod_set_controller_source(0, source_fn), 1);
    EXPECT_EQ(psx_mod_set_controller_source(2, source_fn), 0);
    g_state = {27, 0x1234, 1, 2, 3, 4, 1};
    testing::internal::CaptureStderr();
    PSXModControllerState s{};
    for (int i = 0; i < 601; ++i) {
        mod_controller_source_begin_frame();
        ASSERT_EQ(mod_controller_source_sample(0, &s, nullptr), 1);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.buttons, 0xFFFFu);
    EXPECT_EQ(s.lx, 0x80u);
    size_t lines = 0;
    for (size_t p = err.find("returned an invalid state"); p != std::string::npos;
         p = err.find("returned an invalid state", p + 1))
        ++lines;
    EXPECT_EQ(lines, 2u);
    EXPECT_NE(err.find("(struct_size 27, expected 28;"), std::string::npos) << err;
    EXPECT_NE(err.find("(601 so far)"), std::string::npos) << err;
}

TEST_F(PadExt, DigitalSourcesCentreTheirSticksAndAreAskedOncePerFrame) {
    ASSERT_EQ(psx_mod_set_controller_source(1, source_fn), 1);
    g_state = {28, 0xFFF0, 10, 20, 30, 40, 0};
    PSXModControllerState s{};
    int released = 7;
    ASSERT_EQ(mod_controller_source_sample(1, &s, &released), 1);
    ASSERT_EQ(mod_controller_source_sample(1, &s, &released), 1);
    EXPECT_EQ(g_source_calls, 1);
    EXPECT_EQ(released, 0);
    EXPECT_EQ(s.buttons, 0xFFF0u);
    EXPECT_EQ(s.lx, 0x80u);
    EXPECT_EQ(s.ry, 0x80u);
    // Removal: one neutral sample with released = 1, then nothing.
    ASSERT_EQ(psx_mod_set_controller_source(1, nullptr), 1);
    ASSERT_EQ(mod_controller_source_sample(1, &s, &released), 1);
    EXPECT_EQ(released, 1);
    EXPECT_EQ(s.buttons, 0xFFFFu);
    mod_controller_source_begin_frame();
    EXPECT_EQ(mod_controller_source_sample(1, &s, &released), 0);
}

TEST_F(PadExt, TransformRegistrationsAndOutputsAreChecked) {
    testing::internal::CaptureStderr();
    PSXModPadTransform bad{24, 0x2, 0, transform_fn};  // type 0 not allowed
    EXPECT_EQ(psx_mod_set_pad_transform(0, &bad), 0);
    EXPECT_EQ(mod_pad_transform_initial_type(0), -1);
    PSXModPadTransform xf{24, 0x3, 1, transform_fn};
    ASSERT_EQ(psx_mod_set_pad_transform(0, &xf), 1);
    EXPECT_EQ(mod_pad_transform_initial_type(0), 1);
    const PSXModPadFrame f{44, 0, 0xFFFE, 1, 2, 3, 4, 1, 0, 0, 0};
    const PSXModPadOutput cur{40, 0xFFFE, 1, 1, 2, 3, 4, {0, 0, 0}};
    PSXModPadOutput out{};
    g_out = {40, 0x0FFF, 2, 9, 9, 9, 9, {0, 0, 0}};  // type 2 is not allowed
    ASSERT_EQ(mod_pad_transform_run(0, &f, &cur, &out), 1);
    EXPECT_EQ(out.buttons, 0xFFFFu);
    EXPECT_EQ(out.type, 1u);  // the frame's type
    EXPECT_EQ(out.lx, 0x80u);
    g_xf_result = 0;  // pass through
    ASSERT_EQ(mod_pad_transform_run(0, &f, &cur, &out), 1);
    EXPECT_EQ(out.buttons, 0xFFFEu);
    EXPECT_EQ(out.lx, 1u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("corvane: mod pad transform (player 0) rejected: struct_size 24 (expected 24), callback set, "
                       "allowed_types 0x2, initial_type 0"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("returned an invalid frame (struct_size 40, type 2, buttons 0xfff); delivering neutral (1 so far)"),
              std::string::npos)
        << err;
}

// The host side of the resolver: a local pad, a guard switch and the
// mouse calls, recorded.
struct Host {
    int guard = 0;
    bool local = true;
    int mouse_folds = 0, mouse_resets = 0;
};
Host g_host;
int h_guard(void*) { return g_host.guard; }
int h_capture(void*, int, PsxNetPad* out, int) {
    if (!g_host.local) return 0;
    *out = PsxNetPad{0xFFFD, 0x10, 0x20, 0x30, 0x40, 1, 1};
    return 1;
}
int h_source_sample(void*, int slot, PSXModControllerState* s, int* rel) {
    return mod_controller_source_sample(static_cast<unsigned>(slot), s, rel);
}
void h_resolve(void*, int, const PSXModControllerState* s, int, PsxNetPad* out) {
    out->lx = static_cast<uint8_t>(s->lx);
    out->type = 1;
    out->present = 1;
}
void h_reset(void*) { ++g_host.mouse_resets; }
void h_fold(void*, int, int, uint16_t, uint8_t*, uint8_t*) { ++g_host.mouse_folds; }
int h_transform(void*, int slot, const PSXModPadFrame* f, const PSXModPadOutput* base, PSXModPadOutput* out) {
    return mod_pad_transform_run(static_cast<unsigned>(slot), f, base, out);
}
const PadExtHostOps k_ops{nullptr, h_guard, h_capture, h_source_sample, nullptr, h_resolve,
                          h_reset, h_fold,  nullptr,   h_transform,     nullptr};

TEST_F(PadExt, ResolverCombinesSourceLocalInputAndTransform) {
    g_host = Host{};
    PsxNetPad s{};
    ASSERT_EQ(pad_ext_resolve(&k_ops, 0, &s), 1);  // local input only
    EXPECT_EQ(s.buttons, 0xFFFDu);
    EXPECT_EQ(g_host.mouse_folds, 1);

    ASSERT_EQ(psx_mod_set_controller_source(0, source_fn), 1);
    g_state = {28, 0xFFFE, 0x55, 0x80, 0x80, 0x80, 1};
    ASSERT_EQ(pad_ext_resolve(&k_ops, 0, &s), 1);
    EXPECT_EQ(s.buttons, 0xFFFCu);  // pressed in either
    EXPECT_EQ(s.lx, 0x55u);

    PSXModPadTransform xf{24, 0xF, 3, transform_fn};
    ASSERT_EQ(psx_mod_set_pad_transform(0, &xf), 1);
    g_out = {40, 0x00FF, 3, 11, 12, 13, 14, {21, 22, 23}};
    ASSERT_EQ(pad_ext_resolve(&k_ops, 0, &s), 1);
    EXPECT_EQ(s.type, 3u);
    EXPECT_EQ(s.buttons, 0x00FFu);
    EXPECT_EQ(s.lx, 11u);  // neGcon: lx, extra2, extra0, extra1
    EXPECT_EQ(s.ly, 23u);
    EXPECT_EQ(s.rx, 21u);
    EXPECT_EQ(s.ry, 22u);
    EXPECT_EQ(g_host.mouse_resets, 1);  // a neGcon forgets the mouse

    g_host.guard = 1;  // the transform's type stands, its buttons and sticks do not
    g_out = {40, 0x00FF, 1, 11, 12, 13, 14, {0, 0, 0}};
    ASSERT_EQ(pad_ext_resolve(&k_ops, 0, &s), 1);
    EXPECT_EQ(s.type, 1u);
    EXPECT_EQ(s.buttons, 0xFFFFu);
    EXPECT_EQ(s.lx, 0x80u);

    psx_mod_set_controller_source(0, nullptr);
    psx_mod_set_pad_transform(0, nullptr);
    g_host = Host{};
    g_host.local = false;
    mod_controller_source_begin_frame();
    ASSERT_EQ(pad_ext_resolve(&k_ops, 0, &s), 1);  // the release sample of the removed source
    mod_controller_source_begin_frame();
    EXPECT_EQ(pad_ext_resolve(&k_ops, 0, &s), 0);  // no input at all
    const uint32_t idle[10] = {};
    const uint32_t busy[10] = {0, 0, 1};
    EXPECT_EQ(pad_ext_live(idle), 1);
    EXPECT_EQ(pad_ext_live(busy), 0);
    EXPECT_EQ(pad_ext_live(nullptr), 0);
}

}  // namespace
