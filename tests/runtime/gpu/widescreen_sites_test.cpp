// Culling-site tables and detectors on real instruction words: the cull
// patterns are assembled by the cross assembler (tests/fixtures/widescreen/
// cull_patterns.S) and read back from the fixture with their labels. Also the
// mod-facing setters' refusals, the list storage rules, the aspect cone and
// the backdrop coverage veto.
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/sw_renderer.h"
#include "runtime/gpu/widescreen.h"
#include "runtime/gpu/ws_bg2d.h"
#include "tests/harness/guest_harness.h"
#include "tests/runtime/gpu/gpu_test_util.h"

using harness::GuestHarness;

namespace {

constexpr u32 kBase = 0x80010000u;

class WidescreenSites : public GpuTest {
protected:
    void SetUp() override {
        rom_.assign(PSX_ROM_SIZE, 0);
        ASSERT_EQ(memory_init_with_rom(rom_.data(), PSX_ROM_SIZE), 1);
        GpuTest::SetUp();
        gpu_write_gp1(0x08000001u);
        gpu_write_gp1(0x06000000u | (0xC60u << 12) | 0x260u);
        gpu_write_gp1(0x07000000u | (256u << 10) | 16u);
        const u32 w[] = {320, 321}, h[] = {224, 240};
        gpu_ws_set_cull_imms(w, 2, h, 2);
    }
    void TearDown() override {
        gpu_ws_set_netplay_local_viewport(0, 0);
        gpu_ws_bg2d_set_host_arena(0, 0);
        gpu_ws_set_view_anchor(0, 0, 0, 0);
        gpu_ws_configure(4, 3, 0, 0, 0);
        gpu_ws_set_full_2d(0);
        gpu_ws_set_auto_hooks(0, 0);
        gpu_ws_set_explicit_cull_sites(nullptr, 0, nullptr, 0, nullptr, 0);
        gpu_ws_set_masked_reject_sites(nullptr, nullptr, nullptr, 0);
        gpu_ws_set_aspect_cone(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0,
                               nullptr, nullptr, nullptr);
        s_frame_count = 0;
        GpuTest::TearDown();
    }
    // The assembled words and the word index of a label.
    bool load_patterns() {
        try {
            words_bytes_ = GuestHarness::read_fixture("ws_cull_patterns.bin");
        } catch (const std::exception&) {
            return false;
        }
        words_.resize(words_bytes_.size() / 4);
        std::memcpy(words_.data(), words_bytes_.data(), words_.size() * 4);
        return true;
    }
    static u32 label(const char* name) { return GuestHarness::fixture_symbol("ws_cull_patterns.sym", name); }
    int at(const char* name) const { return static_cast<int>((label(name) - kBase) / 4); }
    std::vector<u8> rom_, words_bytes_;
    std::vector<u32> words_;
};

TEST_F(WidescreenSites, DetectorsOnAssembledPatterns) {
    if (!load_patterns()) GTEST_SKIP() << "the ws_cull_patterns fixture is not built in this tree";
    const u32* w = words_.data();
    EXPECT_EQ(psx_ws_func_has_screen_cull(w + at("fn_cull"), 3), 1);
    EXPECT_EQ(psx_ws_func_has_screen_cull(w + at("fn_width_only"), 3), 0);
    const int n = static_cast<int>(words_.size());
    EXPECT_EQ(psx_ws_cull_bltz_at(w, n, at("bltz_direct")), 1);
    EXPECT_EQ(psx_ws_cull_bltz_at(w, n, at("bltz_addu_branch")), 1);
    EXPECT_EQ(psx_ws_cull_bltz_at(w, n, at("bltz_other_reg_branch")), 0);
    EXPECT_EQ(psx_ws_cull_bltz_at(w, n, at("fn_cull")), 0);  // not a BLTZ

    // Through guest RAM, with the detection cache: on only while automatic hooks are.
    psx_host_write_word(kBase, 0);
    for (size_t i = 0; i < words_.size(); ++i) psx_host_write_word(kBase + 4u * static_cast<u32>(i), words_[i]);
    EXPECT_EQ(ws_cull_site(label("fn_cull")), 0);
    gpu_ws_set_auto_hooks(1, 0);
    EXPECT_EQ(ws_cull_site(label("fn_cull")), 1);
    EXPECT_EQ(ws_cull_bltz_site(label("bltz_addu_branch")), 1);
    EXPECT_EQ(ws_cull_bltz_site(label("bltz_other_reg_branch")), 0);
}

TEST_F(WidescreenSites, BackdropTracingFollowsConstantsCameraAndJoins) {
    if (!load_patterns()) GTEST_SKIP() << "the ws_cull_patterns fixture is not built in this tree";
    ws_bd_set_scan_window(words_.data(), static_cast<int>(words_.size()));
    const int floor = at("bd_const");
    struct Trace {
        const char* what;
        const char* point;
        u32 reg;
        int ok;
        u32 value;
    };
    const Trace traces[] = {
        {"lui, ori, addiu, addu from r0", "bd_const_use", 10, 1, 0x1F800110u},
        {"r0 is 0", "bd_const_use", 0, 1, 0},
        {"a load is no constant", "bd_cam_use", 11, 0, 0},
        {"across a join reached by one branch", "bd_join_point", 14, 1, 0x12340000u},
        {"a call ends a caller-saved register", "bd_call_slot", 15, 0, 0},
        {"a callee-saved register survives the call", "bd_call_slot", 17, 1, 0x43210000u},
    };
    for (const Trace& t : traces) {
        SCOPED_TRACE(t.what);
        u32 v = 0xDEADu;
        EXPECT_EQ(psx_ws_bd_constant(at(t.point), floor, t.reg, 4, &v), t.ok);
        if (t.ok) {
            EXPECT_EQ(v, t.value);
        }
    }
    EXPECT_EQ(psx_ws_bd_camera(at("bd_cam_use"), floor, 13, 4), 1);  // t5 = camera + 8 - a0
    EXPECT_EQ(psx_ws_bd_camera(at("bd_cam_use"), floor, 24, 4), 0);  // t8 loads the next half
    EXPECT_EQ(psx_ws_bd_camera(at("bd_cam_use"), floor, 13, 1), 0);  // not enough hops
    ws_bd_set_scan_window(nullptr, 0);
}

TEST_F(WidescreenSites, NclipSitesRefuseMalformedListsWithoutEnding) {
    if (!load_patterns()) GTEST_SKIP() << "the ws_cull_patterns fixture is not built in this tree";
    const u32 ok_pc = label("nclip_bgtz"), ok = words_[at("nclip_bgtz")];
    const u32 bad_pc = label("nclip_beq"), bad = words_[at("nclip_beq")];
    const u32 pcs[2] = {ok_pc, bad_pc}, insns[2] = {ok, bad};
    testing::internal::CaptureStderr();
    EXPECT_EQ(psx_mod_set_native_wide_nclip_sites(pcs, insns, 2), 0);
    EXPECT_EQ(psx_mod_set_native_wide_nclip_sites(pcs, insns, 257), 0);
    EXPECT_EQ(psx_mod_set_native_wide_nclip_previous_site(bad_pc, bad), 0);
    const std::vector<u32> many(300, 0x80010000u);
    EXPECT_EQ(gpu_ws_set_masked_reject_sites(many.data(), many.data(), many.data(), 300), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("corvane: mod rejected"), std::string::npos);
    EXPECT_EQ(psx_mod_set_native_wide_nclip_sites(pcs, insns, 1), 1);
    EXPECT_EQ(psx_mod_set_native_wide_nclip_previous_site(ok_pc, ok), 1);
}

TEST_F(WidescreenSites, AddressListsAreCappedSortedAndUnique) {
    std::vector<u32> pcs;
    for (u32 i = 0; i < 300; ++i) pcs.push_back(0x80010000u + 4u * (299u - i));
    pcs[1] = pcs[0];  // a duplicate
    testing::internal::CaptureStderr();
    const int kept = gpu_ws_set_explicit_cull_sites(pcs.data(), 300, nullptr, 0, nullptr, 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[widescreen] bias_sites: 300 sites exceed the interpreter cap of 256"), std::string::npos);
    EXPECT_EQ(kept, 0);  // the third list's count
    EXPECT_EQ(psx_ws_is_cull_bias_site(pcs[0]), 1);
    EXPECT_EQ(psx_ws_is_cull_bias_site(pcs[255]), 1);
    EXPECT_EQ(psx_ws_is_cull_bias_site(pcs[256]), 0);  // past the cap
    EXPECT_EQ(psx_ws_is_cull_bias_site(pcs[0] & 0x1FFFFFFFu), 1);
    EXPECT_EQ(gpu_ws_set_slti_lower_cull_sites(pcs.data(), 2), 1);  // the duplicate stored once
}

TEST_F(WidescreenSites, ConeKeepsWithHysteresisAndQueueRoom) {
    constexpr u32 kForward = 0x80020000u, kQueue = 0x80020010u, kObject = 0x80020100u;
    psx_write_half(kForward, 4096);  // looking along +x
    psx_write_half(kForward + 2, 0);
    psx_write_half(kForward + 4, 0);
    psx_write_byte(kObject + 4, 3);  // object type 3
    const u32 pc = 0x80011000u, insn = 0x0085102Au;
    const i32 g = 724;  // about a 45-degree half angle
    const u32 counts[3] = {kQueue, 0, 0}, caps[3] = {32, 0, 0}, masks[3] = {1u << 3, 0, 0};
    gpu_ws_set_aspect_cone(&pc, &insn, &g, nullptr, nullptr, nullptr, nullptr, nullptr, 1, kForward, 4, 20, 4,
                           counts, caps, masks);
    gpu_ws_set_full_2d(1);
    gpu_ws_configure(16, 9, 0, 0, 1);  // M = 53: the cone widens by 213/160

    // On the axis: contained for any threshold in range; behind: never.
    EXPECT_EQ(psx_ws_aspect_cone_contains(1000, 0, 0, 4096, 0, 0, 100, 0), 1);
    EXPECT_EQ(psx_ws_aspect_cone_contains(-1000, 0, 0, 4096, 0, 0, 100, 0), 0);
    EXPECT_EQ(psx_ws_aspect_cone_contains(1000, 0, 0, 4096, 0, 0, 1024, 0), 0);

    // M = 53 + a guard of 20: the game's view (lateral 1000 at depth 1000)
    // widens to 1331 for M - guard, 1456 for M, 1581 with 20 of hysteresis.
    gpu_ws_set_cull_guard_pixels(20);
    psx_write_half(kQueue, 27);
    struct Step {
        i32 lateral;
        int want;
        u64 WsConeCounters::*counter;
    };
    const Step steps[] = {
        {1200, 0, &WsConeCounters::visible_keep},     // inside the plain wide view
        {1400, 0, &WsConeCounters::guard_keep},       // in the guard band, queue has room
        {1500, 0, &WsConeCounters::hysteresis_keep},  // kept, drifting within the hysteresis
        {1600, 1, &WsConeCounters::outside_reject},
        {1500, 1, &WsConeCounters::outside_reject},   // once rejected it must come back inside M
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.lateral);
        const u64 before = ws_aspect_cone_counters.*st.counter;
        EXPECT_EQ(psx_ws_aspect_cone_result(pc, 1, kObject, 1000, st.lateral, 0), st.want);
        EXPECT_EQ(ws_aspect_cone_counters.*st.counter, before + 1);
    }
    // A queue at 28 of 32 with 4 in reserve rejects an object in the guard band.
    psx_write_half(kQueue, 28);
    EXPECT_EQ(psx_ws_aspect_cone_result(pc, 1, kObject, 1000, 1400, 0), 1);
    EXPECT_EQ(ws_aspect_cone_counters.queue_reject, 1u);
    EXPECT_EQ(ws_aspect_cone_queue_highwater[0], 28u);
    // The game's own keep stays a keep; at 4:3 the answer is the game's.
    EXPECT_EQ(psx_ws_aspect_cone_result(pc, 0, kObject, 1000, 5000, 0), 0);
    gpu_ws_set_cull_guard_pixels(0);
    gpu_ws_configure(4, 3, 0, 0, 1);
    EXPECT_EQ(psx_ws_aspect_cone_result(pc, 1, kObject, 1000, 1200, 0), 1);
    EXPECT_EQ(ws_aspect_cone_counters.identity_43, 1u);
}

TEST_F(WidescreenSites, ShortBackdropTwiceWithinSixFramesVetoesWide) {
    gpu_ws_set_full_2d(0);
    gpu_ws_configure(16, 9, 0, 0, 2);
    struct Step {
        u32 frame;
        bool reveal_covered;
        int veto;
    };
    // Frames 10 and 17 are short (7 apart: no veto); 17 and 23 latch it.
    const Step steps[] = {{10, false, 0}, {17, false, 0}, {20, true, 0}, {23, false, 1}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.frame);
        s_frame_count = s.frame;
        ws_bdx_begin(320, 240, 53);
        if (s.reveal_covered) ws_bdx_rect(-53, 0, 373, 240);
        else ws_bdx_rect(0, 0, 320, 240);
        ws_bdx_evaluate();
        EXPECT_EQ(ws_bdx.full, 1);
        EXPECT_EQ(ws_bdx.short_, s.reveal_covered ? 0 : 1);
        EXPECT_EQ(ws_backdrop_veto_active(), s.veto);
    }
    // 89 % of the 4:3 area is not full, and never short.
    s_frame_count = 30;
    ws_bdx_begin(320, 240, 53);
    ws_bdx_rect(0, 0, 285, 240);
    ws_bdx_evaluate();
    EXPECT_EQ(ws_bdx.full, 0);
    EXPECT_EQ(ws_bdx.short_, 0);
}

TEST_F(WidescreenSites, DrawnBackdropShortOfTheRevealTurnsFramesNative) {
    gpu_ws_configure(16, 9, 0, 0, 2);
    gp0({0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u});
    // A game frame by its sprite tags; four polygons reaching past the left
    // edge; optionally a textured backdrop covering only the 4:3 area.
    auto frame = [&](u32 f, bool backdrop) {
        s_frame_count = f;
        ws_last_tag_stamp = f;
        for (int k = 0; k < 4; ++k) gp0({0x20FFFFFFu, 0x07A0u, 10u, 10u << 16});  // x = -96
        if (backdrop) gp0({0x64808080u, 0, 0, (240u << 16) | 320u});
        gp0({0x20FFFFFFu, 0, 10u, 10u << 16});  // runs the evaluation
    };
    frame(40, false);
    frame(41, false);
    EXPECT_EQ(ws_sust_ovh_stamp, 41u);
    EXPECT_EQ(gpu_ws_present_native_43(), 0);  // polygons beyond the sides: a wide scene
    frame(42, true);
    frame(45, true);
    EXPECT_EQ(ws_bdx.short_evaluations, 2u);
    EXPECT_EQ(gpu_ws_present_native_43(), 1);  // the backdrop leaves the reveal empty
    frame(52, false);
    frame(53, false);
    EXPECT_EQ(gpu_ws_present_native_43(), 0);  // 8 frames after the veto
}

TEST_F(WidescreenSites, RadialMaskScalesAboutTheScreenCentre) {
    constexpr u32 kPacket = 0x80044000u;
    const u32 words[5] = {0x28FFFFFFu, (100u << 16) | 100u, (100u << 16) | 120u, (120u << 16) | 100u,
                          (120u << 16) | 120u};
    psx_write_word(kPacket, 5u << 24 | 0xFFFFFFu);
    for (u32 i = 0; i < 5; ++i) psx_write_word(kPacket + 4 + 4 * i, words[i]);
    gpu_ws_set_full_2d(1);
    gpu_ws_configure(16, 9, 0, 0, 2);
    gp0({0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u});
    gpu_ws_tag_radial_screen_mask_quad(kPacket, 2.0f);
    for (u32 i = 0; i < 5; ++i) {
        gpu_set_gp0_source(kPacket + 4 + 4 * i);
        gpu_write_gp0(words[i]);
    }
    gpu_set_gp0_source(0xFFFFFFFFu);
    // (100, 100)-(120, 120) doubled about (160, 120): (40, 80)-(80, 120).
    EXPECT_EQ(px(45, 85), 0x7FFFu);
    EXPECT_EQ(px(79, 119), 0x7FFFu);
    EXPECT_EQ(px(110, 110), 0u);
}

// Sends a packet's words to GP0 from guest RAM, as the DMA walker does.
void send_packet(u32 packet, const std::vector<u32>& words) {
    psx_write_word(packet, static_cast<u32>(words.size()) << 24 | 0xFFFFFFu);
    for (u32 i = 0; i < words.size(); ++i) psx_write_word(packet + 4 + 4 * i, words[i]);
    for (u32 i = 0; i < words.size(); ++i) {
        gpu_set_gp0_source(packet + 4 + 4 * i);
        gpu_write_gp0(words[i]);
    }
    gpu_set_gp0_source(0xFFFFFFFFu);
}

std::vector<u32> wide_row(int y) {
    std::vector<u32> row(426);
    EXPECT_GT(gr_render_wide_display(row.data(), 426 * 4, 0, y, 1), 0);
    return row;
}

TEST_F(WidescreenSites, ScreenMaskBarReachesIntoTheRevealAndRevealFillerClears) {
    gpu_write_gp1(0x05000000u);  // display area at (0, 0), display on
    gpu_write_gp1(0x03000000u);
    gpu_ws_set_full_2d(1);
    gpu_ws_configure(16, 9, 0, 0, 2);
    gp0({0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u});
    const u32 blue = sw_pixel_to_host(0x7C00u), grey = sw_pixel_to_host(0x4210u);
    gp0({0x60808080u, 0, (240u << 16) | 320u});  // full-screen grey, grown over both reveals
    // A left bar from x -10 to 40, tagged as a screen mask, extends to the reveal's edge.
    const std::vector<u32> bar = {0x28FF0000u, 0x000007F6u, 0x00000028u, (240u << 16) | 0x7F6u, (240u << 16) | 40u};
    psx_write_word(0x80044000u, 5u << 24 | 0xFFFFFFu);
    for (u32 i = 0; i < 5; ++i) psx_write_word(0x80044004u + 4 * i, bar[i]);
    gpu_ws_tag_screen_mask_quad(0x80044000u);
    send_packet(0x80044000u, bar);
    std::vector<u32> row = wide_row(100);
    EXPECT_EQ(row[0], blue);
    EXPECT_EQ(row[92], blue);  // x 39
    EXPECT_EQ(row[93], grey);
    // A textured rectangle tagged as a reveal filler clears the margins of its rows.
    const std::vector<u32> filler = {0x64808080u, (50u << 16) | 100u, 0, (10u << 16) | 16u};
    psx_write_word(0x80045000u, 4u << 24 | 0xFFFFFFu);
    for (u32 i = 0; i < 4; ++i) psx_write_word(0x80045004u + 4 * i, filler[i]);
    gpu_ws_tag_black_reveal_rect(0x80045000u);
    send_packet(0x80045000u, filler);
    row = wide_row(55);
    EXPECT_EQ(row[0] & 0xFFFFFFu, 0u);
    EXPECT_EQ(row[425] & 0xFFFFFFu, 0u);
    EXPECT_EQ(row[200], grey);
    EXPECT_EQ(wide_row(45)[425], grey);
}

TEST_F(WidescreenSites, TiledStripKeepsItsPeriodAcrossTheStretchedView) {
    gpu_ws_set_full_2d(1);
    gpu_ws_configure(16, 9, 0, 0, 1);
    open_area();
    gp0({0x02FF0000u, 640u, (16u << 16) | 64u});  // a blue 15-bit texture at (640, 0)
    gp0({0xE100010Au});                              // page (640, 0), 15-bit texels
    const std::vector<u32> strip = {0x64808080u, (100u << 16) | 0u, 0, (8u << 16) | 64u};
    psx_write_word(0x80046000u, 4u << 24 | 0xFFFFFFu);
    for (u32 i = 0; i < 4; ++i) psx_write_word(0x80046004u + 4 * i, strip[i]);
    gpu_ws_tag_tiled_strip(0x80046000u, 160, 32, 16);
    send_packet(0x80046000u, strip);
    // Tiles of 16 every 32 pixels, each squeezed about x 160 on its own:
    // [0, 16) lands on [40, 52), [32, 48) on [64, 76), [352, 368) on [304, 316).
    struct Probe {
        int x;
        bool blue;
    };
    for (const Probe& p : {Probe{40, true}, Probe{51, true}, Probe{52, false}, Probe{64, true}, Probe{75, true},
                           Probe{300, false}, Probe{304, true}, Probe{315, true}}) {
        SCOPED_TRACE(p.x);
        EXPECT_EQ(px(p.x, 102), p.blue ? 0x7C00u : 0u);
    }
}

TEST_F(WidescreenSites, RepeatRectangleFillsOnlyTheMargins) {
    gpu_write_gp1(0x05000000u);
    gpu_write_gp1(0x03000000u);
    gpu_ws_set_full_2d(1);
    gpu_ws_configure(16, 9, 0, 0, 2);
    gp0({0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u});
    gp0({0x02FF0000u, 640u, (16u << 16) | 64u});
    gp0({0xE100010Au});
    const std::vector<u32> rect = {0x64808080u, (100u << 16) | 0u, 0, (8u << 16) | 16u};
    psx_write_word(0x80047000u, 4u << 24 | 0xFFFFFFu);
    for (u32 i = 0; i < 4; ++i) psx_write_word(0x80047004u + 4 * i, rect[i]);
    gpu_ws_tag_repeat_rect(0x80047000u, 32);
    send_packet(0x80047000u, rect);
    // Copies every 32 pixels, kept only where they fall in the 53-pixel margins
    // (wide x = screen x + 53): -64 (cut to -53), -32, the rectangle itself, 320, 352.
    const std::vector<u32> row = wide_row(102);
    const u32 blue = sw_pixel_to_host(0x7C00u);
    struct Probe {
        int wide_x;
        bool blue;
    };
    for (const Probe& p : {Probe{0, true}, Probe{4, true}, Probe{5, false}, Probe{21, true}, Probe{36, true},
                           Probe{37, false}, Probe{53, true}, Probe{85, false}, Probe{373, true}, Probe{388, true},
                           Probe{389, false}, Probe{405, true}, Probe{420, true}, Probe{421, false}}) {
        SCOPED_TRACE(p.wide_x);
        EXPECT_EQ(row[static_cast<size_t>(p.wide_x)] == blue, p.blue);
    }
}

TEST_F(WidescreenSites, SplitDividerStaysOutOfTheWideSurface) {
    gpu_write_gp1(0x05000000u);
    gpu_write_gp1(0x03000000u);
    gpu_ws_set_full_2d(1);
    split_recent_left_age = split_recent_right_age = 0;  // both halves seen: a vertical split
    gpu_ws_set_netplay_local_viewport(1, 0);
    gpu_ws_configure(16, 9, 0, 0, 2);
    gp0({0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u});
    ASSERT_EQ(gpu_ws_netplay_local_viewport_width(), 426);
    gp0({0x60FFFFFFu, 0, (240u << 16) | 320u});  // white screen
    gp0({0x60000000u, 159u, (240u << 16) | 2u});   // the black divider at the centre
    EXPECT_EQ(px(159, 100), 0u);
    EXPECT_EQ(px(160, 100), 0u);
    EXPECT_EQ(px(161, 100), 0x7FFFu);
    const std::vector<u32> row = wide_row(100);
    EXPECT_EQ(row[159 + 133], sw_pixel_to_host(0x7FFFu));  // the local half's wide surface stays white
}

TEST_F(WidescreenSites, HostArenaSpriteIsDrawnMirroredWhenItsTagSaysSo) {
    constexpr u32 kArena = 0x80048000u;
    gpu_ws_bg2d_set_host_arena(kArena, 64);
    open_area();
    gp0({0x02FF0000u, 640u, (16u << 16) | 16u});  // blue 16 x 16 texture...
    for (int y = 0; y < 16; ++y)
        for (int x = 640; x < 648; ++x) set_px(x, y, 0x001Fu);  // ...with a red left half
    gp0({0xE100010Au});
    psx_write_word(kArena + 4 + 12, 0);                          // camera x
    psx_write_word(kArena + 4 + 24, 0x80000000u | 0x4C364247u);  // tag, mirrored
    send_packet(kArena, {0x7C808080u, (100u << 16) | 50u, 0});
    EXPECT_EQ(px(50, 105), 0x7C00u);  // texel 15 first
    EXPECT_EQ(px(65, 105), 0x001Fu);  // texel 0 last
}

TEST_F(WidescreenSites, ViewAnchorAtTheWorldsLeftEdgeShowsOnlyTheRightReveal) {
    constexpr u32 kCamera = 0x80049000u;
    psx_write_half(kCamera, 100);      // camera x at the world's minimum
    psx_write_half(kCamera + 2, 100);  // minimum
    psx_write_half(kCamera + 4, 900);  // maximum
    psx_write_byte(kCamera + 6, 1);    // active
    gpu_write_gp1(0x05000000u);
    gpu_write_gp1(0x03000000u);
    gpu_ws_set_full_2d(1);
    gpu_ws_configure(16, 9, 0, 0, 2);
    gpu_ws_set_view_anchor(kCamera, kCamera + 2, kCamera + 4, kCamera + 6);
    ws_view_sample();
    gp0({0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u});
    gp0({0x600000FFu, (100u << 16) | 0u, (8u << 16) | 10u});  // red at screen x 0..9
    gp0({0x60FF0000u, (100u << 16) | 360u, (8u << 16) | 10u});  // blue beyond the right edge
    const std::vector<u32> row = wide_row(102);
    EXPECT_EQ(row[0], sw_pixel_to_host(0x001Fu));    // no left reveal: the screen starts at 0
    EXPECT_EQ(row[360], sw_pixel_to_host(0x7C00u));  // the right reveal is 106 wide
    EXPECT_EQ(psx_ws_x_margin(), 106);
}

}  // namespace
