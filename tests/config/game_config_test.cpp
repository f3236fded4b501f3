// game.toml: a minimal file with every default, then one broken file per
// message of the strict reader, in its reading order.
#include <gtest/gtest.h>

#include "config/game_config.h"
#include "config/host_paths.h"
#include "config/toml_adapter.h"
#include "config_test_util.h"

namespace {
using namespace CorvaneV4;
using config_test::TempProject;
using config_test::thrown;

const char* kGame =
    "[game]\nname = \"Test\"\nexe = \"bin/GAME.EXE\"\nload_address = \"80010000\"\nentry_pc = \"0x80010000\"\n"
    "text_size = \"2000\"\nstack_base = \"801FFF00\"\n";
const char* kRecompiler = "[recompiler]\nseeds = \"seeds.txt\"\n";

// game.toml: identity table plus `game_extra`, [recompiler] plus `rec_extra`, then `rest`.
std::string doc(const std::string& game_extra = "", const std::string& rec_extra = "", const std::string& rest = "") {
    return std::string(kGame) + game_extra + "\n" + kRecompiler + rec_extra + "\n" + rest;
}

std::string sites(const char* array, int n, const char* body) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "[[" + std::string(array) + "]]\n" + body + "\n";
    return s;
}

TEST(GameConfig, MinimalFileGivesDefaults) {
    TempProject p;
    GameConfig c = load_game_config(p.write("game.toml", doc()));
    EXPECT_EQ(c.name, "Test");
    EXPECT_EQ(c.project_root, p.dir());
    EXPECT_EQ(c.exe, p.path("bin/GAME.EXE"));
    EXPECT_EQ(c.out_stem, "GAME");
    EXPECT_EQ(c.out_dir, p.path("generated"));
    EXPECT_EQ(c.seeds, p.path("seeds.txt"));
    EXPECT_TRUE(c.bios_thunks.empty());
    EXPECT_EQ(c.load_address, 0x80010000u);
    EXPECT_EQ(c.text_size, 0x2000u);
    EXPECT_EQ(c.stack_base, 0x801FFF00u);
    EXPECT_EQ(c.players, 1);
    EXPECT_TRUE(c.strict);
    EXPECT_EQ(c.discovery, "whole-image");
    EXPECT_TRUE(c.native_wide);
    EXPECT_TRUE(c.offer);
    EXPECT_EQ(c.screen_w_imms, (AddressList{320, 321}));
    EXPECT_EQ(c.screen_h_imms, (AddressList{224, 241}));
    EXPECT_EQ(c.layer_base, 0x800971F8u);
    EXPECT_EQ(c.ring_base, 0x800A21B8u);
    EXPECT_EQ(c.map_size_addr, 0x800CD338u);
    EXPECT_EQ(c.layer_stride_addr, 0x8008EC10u);
    EXPECT_EQ(c.ring_cols, 64u);
    EXPECT_EQ(c.layer_count, 3u);
    EXPECT_EQ(c.layer_struct_stride, 84u);
    EXPECT_EQ(c.packet_cap, 1000u);
    EXPECT_EQ(c.runtime.language, "en");
    EXPECT_TRUE(c.runtime.vidavivo);
    EXPECT_TRUE(c.runtime.bios_hle);
    EXPECT_TRUE(c.runtime.hle_scheduler);
    EXPECT_EQ(c.runtime.guest_cycle_scale, 1u);
    EXPECT_EQ(c.runtime.renderer, kRendererOpenGL);
    EXPECT_EQ(c.runtime.supersample, 1000);
    EXPECT_EQ(c.runtime.quorrel_mode, "stock");
    EXPECT_EQ(c.runtime.buffer_ms, 180u);
    EXPECT_TRUE(c.clamp.empty());
}

TEST(GameConfig, FullFileFillsEveryTable) {
    TempProject p;
    const std::string text = doc(
        "id = \"SLUS-00001\"\nregion = \"NTSC-U\"\nplayers = 2\ndiscs = [\"d1.cue\", \"/abs/d2.cue\"]\n"
        "disc_serials = [\"A\", \"B\"]\ndisc_crc = \"0\"\ndisc_sha1 = \"ABCDEF\"\n",
        "discovery = \"reachable\"\nout_stem = \"stem\"\nhot_funcs = [\"80010000\", \"80010010\"]\n"
        "load_charge_batch = true\nmod_instruction_sites = [\"A0012340\", \"A0012340\"]\n",
        "[netplay]\nrequired_leadout_lba = 0\nlocal_viewport = \"Vertical_Split\"\nlocal_viewport_aspect = \"16:9\"\n"
        "local_viewport_renderer = \"projection\"\nlocal_viewport_width_sites = [\"80012340\"]\n"
        "local_viewport_state_addr = \"80001000\"\nlocal_viewport_state_values = [\"3\"]\n"
        "[load_accel.vsync_query]\nfunc = \"A0010000\"\ncounter_addr = \"1\"\ngpustat_ptr_addr = \"2\"\n"
        "timer1_ptr_addr = \"3\"\ntimer1_cache_addr = \"4\"\nevent_horizon_sites = [\"5\", \"5\"]\n"
        "[widescreen]\nnative_wide = false\noffer = false\nauto_ui_anchor = \"in_place\"\nnw_textured_edge_scale = 400\n"
        "[[widescreen.signed_x_bound]]\naddress = \"80010002\"\nexpected = \"3C02FEC0\"\n"
        "[widescreen.cull]\nbias_sites = [\"1\", \"1\"]\nscreen_w_imms = []\nguard_pixels = 256\n"
        "[[widescreen.cull.keep]]\naddress = \"80010000\"\nexpected = \"0043082A\"\nresult = 1\n"
        "[[widescreen.cull.scale]]\naddress = \"80010000\"\nexpected = \"0043082B\"\noperand = \"rt\"\nhalf_extent = 1024\n"
        "[[widescreen.cull.angle]]\naddress = \"80010000\"\nexpected = \"240203FF\"\n"
        "[widescreen.cull.aspect_cone]\nforward_addr = \"80001000\"\nobject_type_offset = 4\nobject_reg = 16\n"
        "x_reg = 2\nz_reg = 3\ny_reg = 4\nqueue_count_addrs = [\"80002000\", \"80002002\", \"80002004\"]\n"
        "queue_capacities = [8, 8, 16]\nqueue_type_masks = [\"3\", \"C\", \"30\"]\n"
        "[[widescreen.cull.aspect_cone.sites]]\naddress = \"80010000\"\nexpected = \"28420200\"\nx_reg = 7\n"
        "[widescreen.bg2d]\ninit_func = \"80050000\"\nring_cols = 1\n"
        "[widescreen.dome]\ncall_sites = []\n"
        "[runtime]\nlanguage = \"de\"\ncontroller = \"DualShock\"\n"
        "[localization]\nlanguage = \"fr\"\nlanguages = [{code = \"ja\"}, {code = \"\"}, {code = \"en\", label = \"English\"}]\n"
        "[video]\noffer_vulkan = true\ninternal_resolution = \"4K\"\nsupersample = 1.25\nbloom = 2\n"
        "scanline_strength = -3\ndithering = \"scaled\"\nvsync = \"adaptive\"\ntexture_filtering = \"xbr\"\n"
        "aspect_ratio = \" 16:9\"\n"
        "[controller]\ndefault_analog = true\np1_mode = \"digital\"\np2_mode = \"turbo\"\n"
        "[quorrel_timing]\n"
        "[timing]\nguest_cycle_scale_gate = {addr = 0x80001000, value = 1}\n"
        "[[draw_distance.clamp]]\naddress = \"80010000\"\nexpected = \"24820005\"\nreg = 4\nmax = -2147483648\n");
    GameConfig c = load_game_config(p.write("game.toml", text));
    EXPECT_EQ(c.players, 2);
    EXPECT_EQ(c.discs, (std::vector<std::filesystem::path>{p.path("d1.cue"), "/abs/d2.cue"}));
    EXPECT_TRUE(c.has_disc_crc);
    EXPECT_EQ(c.disc_sha1, "abcdef");
    EXPECT_EQ(c.discovery, "reachable");
    EXPECT_EQ(c.out_stem, "stem");
    EXPECT_EQ(c.load_charge_batch_funcs, c.hot_funcs);
    EXPECT_EQ(c.mod_instruction_sites.size(), 2u);
    EXPECT_TRUE(c.has_required_leadout_lba);
    EXPECT_EQ(c.local_viewport, "vertical_split");
    EXPECT_EQ(c.func, 0xA0010000u);
    EXPECT_EQ(c.event_horizon_sites, (AddressList{5, 5}));
    EXPECT_FALSE(c.native_wide);
    EXPECT_FALSE(c.offer);
    EXPECT_TRUE(c.auto_ui_anchor);
    EXPECT_EQ(c.signed_x_bound.size(), 1u);
    EXPECT_EQ(c.bias_sites, (AddressList{1, 1}));
    EXPECT_TRUE(c.screen_w_imms.empty());
    EXPECT_EQ(c.screen_h_imms, (AddressList{224, 241}));
    EXPECT_EQ(c.guard_pixels, 256);
    EXPECT_EQ(c.scale.at(0).operand, 1);
    ASSERT_EQ(c.aspect_cone_sites.size(), 1u);
    EXPECT_EQ(c.aspect_cone_sites[0].cosine_threshold, 512);
    EXPECT_EQ(c.aspect_cone_sites[0].x_reg, 7);
    EXPECT_EQ(c.aspect_cone_sites[0].y_reg, 4);
    EXPECT_TRUE(c.aspect_cone_sites[0].queue_guard);
    EXPECT_EQ(c.init_func, 0x80050000u);
    EXPECT_EQ(c.ring_cols, 1u);
    EXPECT_EQ(c.runtime.language, "de");
    ASSERT_EQ(c.runtime.languages.size(), 2u);
    EXPECT_EQ(c.runtime.languages[0].label, "ja");
    EXPECT_EQ(c.runtime.controller, "dualshock");
    EXPECT_TRUE(c.offer_vulkan);
    EXPECT_TRUE(c.runtime.offer_vulkan);
    EXPECT_EQ(c.runtime.internal_resolution, 2160);
    EXPECT_EQ(c.runtime.supersample, 1250);
    EXPECT_FLOAT_EQ(c.runtime.bloom, 2.0f);
    EXPECT_EQ(c.runtime.scanline_strength, 0.0);
    EXPECT_EQ(c.runtime.dithering, 1);
    EXPECT_EQ(c.runtime.vsync, -1);
    EXPECT_EQ(c.runtime.texture_filtering, 3);
    EXPECT_EQ(c.runtime.aspect_width, 16);
    EXPECT_EQ(c.runtime.p1_mode, 2);
    EXPECT_EQ(c.runtime.p2_mode, 1);
    EXPECT_TRUE(c.runtime.has_pad_modes);
    EXPECT_TRUE(c.runtime.has_quorrel_timing);
    ASSERT_EQ(c.runtime.guest_cycle_scale_gate.size(), 1u);
    EXPECT_EQ(c.runtime.guest_cycle_scale_gate[0].size, 4u);
    EXPECT_EQ(c.runtime.guest_cycle_scale_gate[0].mask, 0xFFFFFFFFu);
    ASSERT_EQ(c.clamp.size(), 1u);
    EXPECT_EQ(c.clamp[0].max, INT32_MIN);
}

struct BadCase {
    const char* what;
    std::string text;
    std::string message;  // "{path}" stands for the file's absolute path
};

std::string fmt_hex(unsigned v) {
    char b[16];
    std::snprintf(b, sizeof b, "%X", v);
    return b;
}

std::vector<BadCase> bad_cases() {
    const std::string cone =
        "[widescreen.cull.aspect_cone]\nforward_addr = \"80001000\"\nobject_type_offset = 4\nobject_reg = 16\n"
        "x_reg = 2\nz_reg = 3\ny_reg = 4\nqueue_count_addrs = [\"80002000\", \"80002002\", \"80002004\"]\n"
        "queue_type_masks = [\"3\", \"C\", \"30\"]\n";
    const std::string site = "[[widescreen.cull.aspect_cone.sites]]\naddress = \"80010000\"\n";
    return {
        {"no identity table", "[recompiler]\nseeds='s'\n", "{path}: missing [game] (or [program]) block"},
        {"no exe", "[game]\nname='x'\n", "{path}: [game] missing 'exe' or 'rom' field"},
        {"no load address, no exe file", "[game]\nname='x'\nexe='none.exe'\ntext_size='1000'\n",
         "game.toml: missing 'load_address' in [game] and could not auto-detect from EXE header"},
        {"no text size, no exe file", "[game]\nname='x'\nexe='none.exe'\nload_address='80010000'\n",
         "game.toml: missing 'text_size' in [game] and could not auto-detect from EXE header"},
        {"bad hex", doc("disc_crc = \"zz\"\n"),
         "config field 'game.disc_crc': expected hex string, got 'zz' (no hexadecimal digits)"},
        {"hex over 32 bits", doc("disc_crc = \"123456789\"\n"),
         "config field 'game.disc_crc': expected hex string, got '123456789' (value does not fit in 32 bits)"},
        {"netplay layout", doc("", "", "[netplay]\nlocal_viewport = 'side'\n"),
         "[netplay] local_viewport must be \"vertical_split\", got 'side'"},
        {"netplay aspect", doc("", "", "[netplay]\nlocal_viewport = 'vertical_split'\nlocal_viewport_aspect = '4:3'\n"),
         "[netplay] local_viewport_aspect must be \"16:9\", \"21:9\", \"fixed\", or \"adaptive\", got '4:3'"},
        {"aspect without layout", doc("", "", "[netplay]\nlocal_viewport_aspect = '16:9'\n"),
         "[netplay] local_viewport_aspect requires local_viewport"},
        {"empty renderer", doc("", "", "[netplay]\nlocal_viewport_renderer = ''\n"),
         "[netplay] local_viewport_renderer must be \"native_wide\" or \"projection\", got ''"},
        {"renderer without layout", doc("", "", "[netplay]\nlocal_viewport_renderer = 'projection'\n"),
         "[netplay] local_viewport_renderer requires local_viewport"},
        {"width sites, native_wide",
         doc("", "", "[netplay]\nlocal_viewport='vertical_split'\nlocal_viewport_renderer='native_wide'\n"
                     "local_viewport_width_sites=['80012342']\n"),
         "[netplay] local_viewport_width_sites requires projection renderer"},
        {"17 width sites",
         doc("", "", "[netplay]\nlocal_viewport='vertical_split'\nlocal_viewport_renderer='projection'\n"
                     "local_viewport_width_sites=['1','1','1','1','1','1','1','1','1','1','1','1','1','1','1','1','1']\n"),
         "[netplay] local_viewport_width_sites supports at most 16 sites"},
        {"width site outside RAM",
         doc("", "", "[netplay]\nlocal_viewport='vertical_split'\nlocal_viewport_renderer='projection'\n"
                     "local_viewport_width_sites=['80812340']\n"),
         "[netplay] local_viewport_width_sites requires aligned main RAM addresses"},
        {"width site alias",
         doc("", "", "[netplay]\nlocal_viewport='vertical_split'\nlocal_viewport_renderer='projection'\n"
                     "local_viewport_width_sites=['80012340', '00012340']\n"),
         "[netplay] duplicate local_viewport_width_sites address"},
        {"state addr alone", doc("", "", "[netplay]\nlocal_viewport_state_addr='1'\n"),
         "[netplay] local_viewport_state_addr and local_viewport_state_values must be set together"},
        {"state without layout", doc("", "", "[netplay]\nlocal_viewport_state_addr='1'\nlocal_viewport_state_values=['1']\n"),
         "[netplay] local_viewport_state_addr requires local_viewport"},
        {"empty state values",
         doc("", "", "[netplay]\nlocal_viewport='vertical_split'\nlocal_viewport_state_addr='1'\nlocal_viewport_state_values=[]\n"),
         "[netplay] local_viewport_state_values must not be empty"},
        {"no recompiler", kGame, "{path}: missing [recompiler] block"},
        {"no seeds", std::string(kGame) + "[recompiler]\nstrict = true\n", "{path}: [recompiler] missing 'seeds' field"},
        {"discovery case", doc("", "discovery = 'Reachable'\n"),
         "{path}: [recompiler].discovery must be 'whole-image' or 'reachable'"},
        {"empty patch id", doc("", "[[recompiler.patch]]\nid=''\naddress='80010002'\nexpected='0'\nreplacement='0'\n"),
         "recompiler.patch.id must not be empty"},
        {"misaligned patch", doc("", "[[recompiler.patch]]\nid='a'\naddress='80010002'\nexpected='0'\nreplacement='0'\n"),
         "{path}: recompiler patch 'a' address 0x80010002 is not instruction-aligned"},
        {"patch id twice",
         doc("", sites("recompiler.patch", 2, "id='a'\naddress='80010000'\nexpected='0'\nreplacement='0'")),
         "{path}: duplicate [[recompiler.patch]] id 'a'"},
        {"patch alias",
         doc("", "[[recompiler.patch]]\nid='a'\naddress='80012340'\nexpected='0'\nreplacement='0'\n"
                 "[[recompiler.patch]]\nid='b'\naddress='00012340'\nexpected='0'\nreplacement='0'\n"),
         "{path}: duplicate [[recompiler.patch]] physical address 0x00012340 (KUSEG/KSEG aliases are one site)"},
        {"mod site in KSEG2", doc("", "mod_instruction_sites = ['C0000000']\n"),
         "mod instruction site must be aligned main RAM"},
        {"load accel partly set", doc("", "", "[load_accel.vsync_query]\nfunc = '80010000'\n"),
         "{path}: [load_accel.vsync_query] func, counter_addr, gpustat_ptr_addr, timer1_ptr_addr, and "
         "timer1_cache_addr must be set together"},
        {"sprite anchor", doc("", "", "[widescreen]\nsprite_tag_funcs = ['80010000']\nsprite_anchor_addr = '0'\n"),
         "{path}: [widescreen] sprite_tag_funcs requires sprite_anchor_addr"},
        {"auto_ui_anchor", doc("", "", "[widescreen]\nauto_ui_anchor = 'Edges'\n"),
         "{path}: [widescreen] auto_ui_anchor must be \"edges\" or \"in_place\", got \"Edges\""},
        {"auto_ui_size first", doc("", "", "[widescreen]\nauto_ui_size = 'big'\nnw_textured_edge_scale = 99\n"),
         "{path}: [widescreen] auto_ui_size must be \"original\" or \"proportional\", got \"big\""},
        {"gameplay values alone", doc("", "", "[widescreen]\ngameplay_state_values = []\n"),
         "{path}: [widescreen] gameplay_state_addr and gameplay_state_values must be set together"},
        {"gameplay values empty", doc("", "", "[widescreen]\ngameplay_state_addr = '1'\ngameplay_state_values = []\n"),
         "{path}: [widescreen] gameplay_state_values must not be empty"},
        {"packet bound alone", doc("", "", "[widescreen]\nnw_left_hud_packet_lo = '1'\n"),
         "{path}: [widescreen] nw_left_hud_packet_lo and nw_left_hud_packet_hi must be set together"},
        {"packet range reversed",
         doc("", "", "[widescreen]\nnw_left_hud_packet_lo = '80000000'\nnw_left_hud_packet_hi = '7FFFFFFF'\n"),
         "{path}: [widescreen] nw_left_hud_packet range is empty or reversed"},
        {"edge scale", doc("", "", "[widescreen]\nnw_textured_edge_scale = -1\n"),
         "{path}: [widescreen] nw_textured_edge_scale must be 0 or in [100, 400]"},
        {"signed bound opcode", doc("", "", "[[widescreen.signed_x_bound]]\naddress='1'\nexpected='20020001'\n"),
         "{path}: [[widescreen.signed_x_bound]] expected must be LUI or ADDIU/ORI"},
        {"signed bound rs", doc("", "", "[[widescreen.signed_x_bound]]\naddress='1'\nexpected='24220001'\n"),
         "{path}: [[widescreen.signed_x_bound]] ADDIU/ORI expected must use rs=$zero"},
        {"signed bound rt", doc("", "", "[[widescreen.signed_x_bound]]\naddress='1'\nexpected='24000001'\n"),
         "{path}: [[widescreen.signed_x_bound]] ADDIU/ORI expected must not write $zero"},
        {"signed bound imm", doc("", "", "[[widescreen.signed_x_bound]]\naddress='1'\nexpected='34020000'\n"),
         "{path}: [[widescreen.signed_x_bound]] ADDIU/ORI expected must have a non-zero signed screen edge"},
        {"signed bound alias",
         doc("", "", "[[widescreen.signed_x_bound]]\naddress='80010000'\nexpected='3C020000'\n"
                     "[[widescreen.signed_x_bound]]\naddress='A0010000'\nexpected='3C020000'\n"),
         "{path}: duplicate [[widescreen.signed_x_bound]] address 0xA0010000"},
        {"clip edge width", doc("", "", "[widescreen.cull]\nclip_edge_width = 4294967297\n"),
         "{path}: [widescreen.cull] clip_edge_width must be 1..1024"},
        {"masked reject BEQ",
         doc("", "", "[[widescreen.cull.masked_reject]]\naddress='80010000'\nexpected='10400001'\nreject_mask='1'\n"),
         "masked_reject needs aligned BNE reg,zero and nonzero reject_mask"},
        {"masked reject alias",
         doc("", "", "[[widescreen.cull.masked_reject]]\naddress='80010000'\nexpected='14400001'\nreject_mask='1'\n"
                     "[[widescreen.cull.masked_reject]]\naddress='A0010000'\nexpected='14400001'\nreject_mask='1'\n"),
         "duplicate masked_reject address"},
        {"masked reject 257", doc("", "", [] {
             std::string s;
             for (int i = 0; i < 257; ++i)
                 s += "[[widescreen.cull.masked_reject]]\naddress='" + fmt_hex(0x1000 + i * 4) +
                      "'\nexpected='14400001'\nreject_mask='1'\n";
             return s;
         }()),
         "masked_reject supports at most 256 sites"},
        {"keep opcode", doc("", "", "[[widescreen.cull.keep]]\naddress='1'\nexpected='24000001'\nresult=0\n"),
         "{path}: [[widescreen.cull.keep]] expected must be SLT/SLTU/SLTI/SLTIU"},
        {"keep result", doc("", "", "[[widescreen.cull.keep]]\naddress='1'\nexpected='28000001'\nresult=-1\n"),
         "{path}: [[widescreen.cull.keep]] result must be 0 or 1"},
        {"keep alias",
         doc("", "", sites("widescreen.cull.keep", 2, "address='1'\nexpected='2C000001'\nresult=1")),
         "{path}: duplicate [[widescreen.cull.keep]] address 0x00000001"},
        {"scale operand",
         doc("", "", "[[widescreen.cull.scale]]\naddress='1'\nexpected='2A'\noperand='RS'\nhalf_extent=0\n"),
         "{path}: [[widescreen.cull.scale]] operand must be rs or rt"},
        {"scale extent", doc("", "", "[[widescreen.cull.scale]]\naddress='1'\nexpected='2A'\noperand='rs'\nhalf_extent=1025\n"),
         "{path}: [[widescreen.cull.scale]] half_extent must be 1..1024"},
        {"scale SLTI", doc("", "", "[[widescreen.cull.scale]]\naddress='1'\nexpected='28000001'\noperand='rs'\nhalf_extent=1\n"),
         "{path}: [[widescreen.cull.scale]] expected must be SLT/SLTU"},
        {"scale alias", doc("", "", sites("widescreen.cull.scale", 2, "address='1'\nexpected='2A'\noperand='rs'\nhalf_extent=1")),
         "{path}: duplicate [[widescreen.cull.scale]] address 0x00000001"},
        {"angle imm", doc("", "", "[[widescreen.cull.angle]]\naddress='80010000'\nexpected='24020400'\n"),
         "{path}: [[widescreen.cull.angle]] expected must be ADDI/ADDIU rt,zero,imm with imm in [1, 1023]"},
        {"angle aligned", doc("", "", "[[widescreen.cull.angle]]\naddress='80010002'\nexpected='24020001'\n"),
         "{path}: cull-angle address 0x80010002 is not instruction-aligned"},
        {"angle alias", doc("", "", sites("widescreen.cull.angle", 2, "address='80010000'\nexpected='20020001'")),
         "{path}: duplicate cull-angle address 0x80010000"},
        {"cone registers",
         doc("", "", std::string(cone).replace(cone.find("y_reg = 4"), 9, "y_reg = 32") + "queue_capacities=[8,8,8]\n"),
         "{path}: [widescreen.cull.aspect_cone] register indices must be in [0, 31]"},
        {"cone hysteresis", doc("", "", cone + "hysteresis_pixels = 257\nqueue_capacities=[8,8,8]\n"),
         "{path}: [widescreen.cull.aspect_cone] hysteresis_pixels and queue_reserve must be in [0, 256]"},
        {"cone forward", doc("", "", std::string(cone).replace(cone.find("80001000"), 8, "80001001") + "queue_capacities=[8,8,8]\n"),
         "{path}: [widescreen.cull.aspect_cone] forward_addr must be halfword-aligned"},
        {"cone triple", doc("", "", std::string(cone).replace(cone.find(", \"80002004\""), 12, "") + "queue_capacities=[8,8,8]\n"),
         "{path}: [widescreen.cull.aspect_cone] queue_count_addrs must contain exactly three values"},
        {"cone negative capacity", doc("", "", cone + "queue_capacities=[8,-1,8]\n"),
         "{path}: [widescreen.cull.aspect_cone] queue_capacities values must be non-negative"},
        {"cone odd counter", doc("", "", std::string(cone).replace(cone.find("80002002"), 8, "80002003") + "queue_capacities=[8,8,8]\n"),
         "{path}: [widescreen.cull.aspect_cone] queue_count_addrs values must be halfword-aligned"},
        {"cone capacity", doc("", "", cone + "queue_capacities=[8,32768,8]\n"),
         "{path}: [widescreen.cull.aspect_cone] queue_capacities values must be in [1, 32767]"},
        {"cone reserve", doc("", "", cone + "queue_reserve = 4\nqueue_capacities=[8,4,16]\n"),
         "{path}: [widescreen.cull.aspect_cone] queue_reserve must be smaller than every queue capacity"},
        {"cone masks", doc("", "", std::string(cone).replace(cone.find("\"30\""), 4, "\"6\"") + "queue_capacities=[8,8,8]\n"),
         "{path}: [widescreen.cull.aspect_cone] queue_type_masks must not overlap"},
        {"cone no sites", doc("", "", cone + "queue_capacities=[8,8,8]\n"),
         "{path}: [widescreen.cull.aspect_cone] requires at least one [[...sites]] entry"},
        {"cone SLTU site", doc("", "", cone + "queue_capacities=[8,8,8]\n" + site + "expected='2B'\ncosine_threshold=5\n"),
         "{path}: [[widescreen.cull.aspect_cone.sites]] expected must be signed SLTI or SLT"},
        {"cone SLT without threshold", doc("", "", cone + "queue_capacities=[8,8,8]\n" + site + "expected='2A'\n"),
         "{path}: [[widescreen.cull.aspect_cone.sites]] cosine_threshold must be in [1, 1023] (and is required for SLT)"},
        {"cone site register", doc("", "", cone + "queue_capacities=[8,8,8]\n" + site + "expected='28420010'\ny_reg=32\n"),
         "{path}: [[widescreen.cull.aspect_cone.sites]] y_reg must be in [0, 31]"},
        {"cone site aligned",
         doc("", "", cone + "queue_capacities=[8,8,8]\n[[widescreen.cull.aspect_cone.sites]]\naddress='80010002'\nexpected='28420010'\n"),
         "{path}: aspect-cone address 0x80010002 is not instruction-aligned"},
        {"cone site alias",
         doc("", "", cone + "queue_capacities=[8,8,8]\n" + site + "expected='28420010'\n" +
                         "[[widescreen.cull.aspect_cone.sites]]\naddress='A0010000'\nexpected='28420010'\n"),
         "{path}: duplicate aspect-cone address 0xA0010000"},
        {"guard pixels", doc("", "", "[widescreen.cull]\nguard_pixels = 257\n"),
         "{path}: [widescreen.cull] guard_pixels must be in [0, 256]"},
        {"activation guard", doc("", "", "[widescreen.cull]\nactivation_guard_pixels = -1\n"),
         "{path}: [widescreen.cull] activation_guard_pixels must be in [0, 256]"},
        {"bg2d count", doc("", "", "[widescreen.bg2d]\npacket_cap = 0\n"),
         "widescreen.bg2d.packet_cap must be a positive 32-bit integer"},
        {"bg2d ring", doc("", "", "[widescreen.bg2d]\nring_cols = 48\n"), "widescreen.bg2d.ring_cols must be a power of two"},
        {"debug port", doc("", "", "[runtime]\ndebug_port = -1\n"), "[runtime] debug_port out of range (0..65535): -1"},
        {"controller", doc("", "", "[runtime]\ncontroller = 'analog'\n"),
         "[runtime] controller must be 'digital' or 'dualshock', got 'analog'"},
        {"instant max", doc("", "", "[runtime]\ninstant_max_per_frame = 4097\n"),
         "[runtime] instant_max_per_frame out of range (1..4096): 4097"},
        {"no routes", doc("", "", "[runtime]\nwarm_cd_routes = []\n"), "[[runtime.warm_cd_routes]] must contain 1..16 routes"},
        {"route not table", doc("", "", "[runtime]\nwarm_cd_routes = [1]\n"), "[[runtime.warm_cd_routes]] entries must be tables"},
        {"route keys", doc("", "", "[[runtime.warm_cd_routes]]\narm_lba = 1\n"),
         "[[runtime.warm_cd_routes]] entry 0 arm_lba and lbas are required"},
        {"route arm", doc("", "", "[runtime.warm_cd_route]\narm_lba = 2147483648\nlbas = [1]\n"),
         "[runtime.warm_cd_route] arm_lba out of range: 2147483648"},
        {"route lbas", doc("", "", "[[runtime.warm_cd_routes]]\narm_lba = 1\nlbas = []\n"),
         "[[runtime.warm_cd_routes]] entry 0 lbas must contain 1..64 entries"},
        {"route lba", doc("", "", "[[runtime.warm_cd_routes]]\narm_lba = 1\nlbas = [-1]\n"),
         "[[runtime.warm_cd_routes]] entry 0 LBA out of range: -1"},
        {"route instant", doc("", "", "[[runtime.warm_cd_routes]]\narm_lba = 1\nlbas = [1]\ninstant_max_per_frame = 0\n"),
         "[[runtime.warm_cd_routes]] entry 0 instant_max_per_frame out of range (1..4096): 0"},
        {"route duplicate",
         doc("", "", "[[runtime.warm_cd_routes]]\narm_lba = 100\nlbas = [200, 201]\n"
                     "[[runtime.warm_cd_routes]]\narm_lba = 100\nlbas = [200, 300]\n"),
         "[[runtime.warm_cd_routes]] entry 1 duplicates route arm 100 / first LBA 200"},
        {"persist NUL", doc("", "", "[runtime]\noverlay_capture_persist_dir = \"a\\u0000b\"\n"),
         "runtime.overlay_capture_persist_dir must not contain a NUL byte"},
        {"persist absolute", doc("", "", "[runtime]\noverlay_capture_persist_dir = 'C:/x'\n"),
         "runtime.overlay_capture_persist_dir must be project-relative"},
        {"persist escape", doc("", "", "[runtime]\noverlay_capture_persist_dir = 'a/../b'\n"),
         "runtime.overlay_capture_persist_dir must stay inside the project"},
        {"floor integer", doc("", "", "[runtime]\noverlay_region_floor = -1\n"),
         "[runtime] overlay_region_floor out of range (0x10000..0x7FFFFF physical, KSEG0/KSEG1 prefix allowed): -1"},
        {"floor window", doc("", "", "[runtime]\noverlay_region_floor = '00800000'\n"),
         "[runtime] overlay_region_floor out of range (0x10000..0x7FFFFF physical, KSEG0/KSEG1 prefix allowed): "
         "0x00800000"},
        {"quorrel", doc("", "", "[quorrel_timing]\nextra_late = 61\n"), "[quorrel_timing] extra_late out of range (0..60): 61"},
        {"cycle scale", doc("", "", "[timing]\nguest_cycle_scale = 65\n"), "[timing] guest_cycle_scale must be 1..64"},
        {"nine predicates", doc("", "", sites("timing.guest_cycle_scale_gate", 9, "addr=0\nvalue=0")),
         "[timing] guest_cycle_scale_gate: at most 8 predicates"},
        {"gate field", doc("", "", "[timing]\nguest_cycle_scale_gate = {addr = -1, value = 0}\n"),
         "[timing] guest_cycle_scale_gate: addr must be 0..0xFFFFFFFF"},
        {"gate alignment", doc("", "", "[timing]\nguest_cycle_scale_gate = {addr = 0x80001002, value = 0}\n"),
         "[timing] guest_cycle_scale_gate: addr must be an aligned main-RAM address and size 1, 2 or 4"},
        {"supersampling", doc("", "", "[video]\nsupersampling = 33\n"), "[video] supersampling out of range (1..32): 33"},
        {"depth margin", doc("", "", "[video]\ndepth24_trailing_margin = 65\n"),
         "[video] depth24_trailing_margin out of range (0..64): 65"},
        {"internal resolution", doc("", "", "[video]\ninternal_resolution = 2.5\n"),
         "[video] internal_resolution must be native, 720p, 1080p, 1440p, 4k, 5k, 8k, display, or a number of lines"},
        {"dynamic min", doc("", "", "[video]\ndynamic_resolution_min = '720 '\n"),
         "[video] dynamic_resolution_min must be native, 720p, 1080p, 1440p, 4k, 5k, 8k, display, or a number of lines"},
        {"reference lines", doc("", "", "[video]\nresolution_reference_lines = 119\n"),
         "[video] resolution_reference_lines out of range (120..1024): 119"},
        {"window width", doc("", "", "[video]\nwindow_width = 639\n"), "[video] window_width out of range (640..7680): 639"},
        {"aa mode", doc("", "", "[video]\nantialiasing_mode = 'FXAA'\n"),
         "[video] antialiasing_mode must be \"off\", \"fxaa\" or \"fxaa_hq\": FXAA"},
        {"bloom", doc("", "", "[video]\nbloom = nan\n"), "[video] bloom out of range (0.0..2.0): nan"},
        {"supersample", doc("", "", "[video]\nsupersample = 4.01\n"), "[video] supersample out of range (1.0..4.0): 4.01"},
        {"texture filtering", doc("", "", "[video]\ntexture_filtering = 'linear'\n"),
         "[video] texture_filtering must be \"nearest\", \"bilinear\" or \"xbr\": linear"},
        {"fmv filter", doc("", "", "[video]\nfmv_filter = 'x'\n"),
         "[video] fmv_filter must be \"nearest\", \"bilinear\", \"sharp\" or \"bicubic\": x"},
        {"renderer", doc("", "", "[video]\nrenderer = 'OpenGL'\n"),
         "[video] renderer must be \"software\", \"opengl\" or \"vulkan\": OpenGL"},
        {"texture lod", doc("", "", "[video]\ntexture_lod = 'on'\n"), "[video] texture_lod must be \"off\" or \"mipmap\": on"},
        {"anisotropic", doc("", "", "[video]\nanisotropic_filtering = 17\n"), "[video] anisotropic_filtering must be 1..16: 17"},
        {"dithering", doc("", "", "[video]\ndithering = 'x'\n"), "[video] dithering must be \"on\", \"fine\" or \"off\": x"},
        {"pgxp seam", doc("", "", "[video]\npgxp_seam = 'x'\n"), "[video] pgxp_seam must be \"off\", \"fine\" or \"wide\""},
        {"crt filter", doc("", "", "[video]\ncrt_filter = 'x'\n"),
         "[video] crt_filter must be \"raw\"|\"crt\"|\"composite\"|\"trinitron\": x"},
        {"no xa hold", doc("", "", "[video]\nfmv_skip_no_xa_hold = 3\n"),
         "[video] fmv_skip_no_xa_hold must be between 4 and 3600 vblanks"},
        {"frame gen", doc("", "", "[video]\nframe_generation_method = 'x'\n"),
         "[video] frame_generation_method must be \"redraw\"|\"reprojection\": x"},
        {"vsync", doc("", "", "[video]\nvsync = 'Adaptive'\n"),
         "[video] vsync must be \"on\"|\"off\"|\"immediate\"|\"adaptive\"|\"vrr\": Adaptive"},
        {"interp fps", doc("", "", "[video]\nframe_interpolation_fps = 60\n"),
         "[video] frame_interpolation_fps must be 0 (display) or >= 90"},
        {"aspect", doc("", "", "[video]\naspect_ratio = '5:4'\n"),
         "[video] aspect_ratio must be \"W:H\", no narrower than 4:3 and no wider than 32:9 (e.g. \"4:3\", \"16:9\"): 5:4"},
        {"buffer", doc("", "", "[audio]\nbuffer_ms = 29\n"), "[audio] buffer_ms out of range (30..500): 29"},
        {"hybrid", doc("", "", "[controller]\np1_mode = 'HYBRID'\n"),
         "[controller] pad mode \"hybrid\" is not selectable. Hybrid is a game-owned mod policy, not a game.toml value. "
         "Use \"analog\" or \"digital\" here."},
        {"deadzone", doc("", "", "[controller]\ndeadzone = 32768\n"), "[controller] deadzone out of range (0..32767): 32768"},
        {"multitap port", doc("", "", "[controller]\nmultitap_port = 3\n"), "[controller] multitap_port must be 1 or 2, got 3"},
        {"shortcut", doc("", "", "[controller]\ndirect_shortcut = 'Rewind'\n"),
         "[controller] direct_shortcut must be rewind, save_state_menu, fast_forward or fast_forward_toggle, got 'Rewind'"},
        {"shortcut button", doc("", "", "[controller]\ndirect_shortcut = 'rewind'\n"),
         "[controller] direct_shortcut needs direct_shortcut_button"},
        {"anti deadzone", doc("", "", "[controller]\nanti_deadzone = 40000\n"),
         "[controller] anti_deadzone out of range (0..32767): 40000"},
        {"clamp aligned", doc("", "", "[[draw_distance.clamp]]\naddress='80010002'\nexpected='24820005'\nreg=4\nmax=0\n"),
         "{path}: draw-distance clamp address 0x80010002 is not instruction-aligned"},
        {"clamp alias",
         doc("", "", "[[draw_distance.clamp]]\naddress='80012340'\nexpected='24820005'\nreg=4\nmax=0\n"
                     "[[draw_distance.clamp]]\naddress='00012340'\nexpected='24820005'\nreg=4\nmax=0\n"),
         "{path}: duplicate draw-distance clamp address 0x00012340"},
        {"clamp reg", doc("", "", "[[draw_distance.clamp]]\naddress='80010000'\nexpected='0'\nreg=32\nmax=0\n"),
         "{path}: draw-distance clamp at 0x80010000: reg must be 1..31"},
        {"clamp max", doc("", "", "[[draw_distance.clamp]]\naddress='80010000'\nexpected='24820005'\nreg=4\nmax=2147483648\n"),
         "{path}: draw-distance clamp at 0x80010000: max is not a signed 32-bit value"},
        {"clamp instruction", doc("", "", "[[draw_distance.clamp]]\naddress='80010000'\nexpected='24820005'\nreg=2\nmax=0\n"),
         "{path}: draw-distance clamp at 0x80010000: expected 0x24820005 must be an ALU instruction that reads reg 2"},
    };
}

TEST(GameConfig, EachBrokenFileGetsItsMessage) {
    TempProject p;
    for (const BadCase& c : bad_cases()) {
        if (c.message.empty()) continue;
        std::filesystem::path file = p.write("game.toml", c.text);
        std::string expected = c.message;
        if (auto at = expected.find("{path}"); at != std::string::npos) expected.replace(at, 6, file.string());
        EXPECT_EQ(thrown([&] { load_game_config(file); }), expected) << c.what;
    }
}

TEST(GameConfig, ObjectTypeOffsetRange) {
    TempProject p;
    const std::string cone =
        "[widescreen.cull.aspect_cone]\nforward_addr='0'\nobject_type_offset=65536\nobject_reg=1\nx_reg=1\nz_reg=1\n"
        "y_reg=1\n";
    auto f = p.write("game.toml", doc("", "", cone));
    EXPECT_EQ(thrown([&] { load_game_config(f); }),
              f.string() + ": [widescreen.cull.aspect_cone] object_type_offset must be in [0, 65535]");
}

TEST(GameConfig, FileLevelFailures) {
    TempProject p;
    EXPECT_EQ(thrown([&] { load_game_config(p.path("none.toml")); }), "game config not found: " + p.path("none.toml").string());
    for (const char* junk : {"[game\nname='x'\n", "a = 1\na = 2\n", "\x01\x02\xff\xfe binary", "x = [[[[[[["}) {
        auto f = p.write("game.toml", junk);
        EXPECT_EQ(thrown([&] { load_game_config(f); }).rfind("TOML syntax error in " + f.string() + ": ", 0), 0u) << junk;
    }
    // Deep nesting is refused before the recursive parser sees it.
    auto deep = p.write("game.toml", "x = " + std::string(100000, '[') + std::string(100000, ']') + "\n");
    EXPECT_NE(thrown([&] { load_game_config(deep); }).find("nested deeper than"), std::string::npos);
    // So are dotted keys and headers of many components (each is one table
    // deeper); a modest dotted key and dotted floats still read.
    std::string dotted;
    for (int i = 0; i < 100000; ++i) dotted += i ? ".a" : "a";
    for (const std::string& text : {dotted + " = 1\n", "[" + dotted + "]\n", "x = { " + dotted + " = 1 }\n"}) {
        auto f = p.write("game.toml", text);
        EXPECT_NE(thrown([&] { load_game_config(f); }).find("nested deeper than"), std::string::npos) << text.substr(0, 20);
    }
    EXPECT_NO_THROW(toml_parse_text("a.b.c.d = 1.5\n[e.f]\ng = [1.5, 2.5]\nh = { i.j = 0.5 }\n", "ok.toml"));
    // Wrong TOML types raise the library's error (its text is not ours to test).
    auto typed = p.write("game.toml", doc("players = 'two'\n"));
    EXPECT_NE(thrown([&] { load_game_config(typed); }), "");
    auto table = p.write("game.toml", "game = 3\n");
    EXPECT_NE(thrown([&] { load_game_config(table); }), "");
}

TEST(GameConfig, ProgramTableExeRomAndDiscs) {
    TempProject p;
    auto f = p.write("game.toml",
                     "[program]\nname='P'\nexe='a/b/MAIN'\nrom='other.bin'\nload_address='80010000'\ntext_size='1000'\n"
                     "discs=[]\ndisc='ignored.cue'\n[game_other]\nx=1\n[recompiler]\nseeds='s'\n");
    GameConfig c = load_game_config(f);
    EXPECT_EQ(c.name, "P");
    EXPECT_EQ(c.exe, p.path("a/b/MAIN"));
    EXPECT_EQ(c.out_stem, "MAIN");
    EXPECT_TRUE(c.discs.empty());
    EXPECT_EQ(c.entry_pc, 0x80010000u);  // no entry and no readable EXE: the load address
    EXPECT_EQ(c.stack_base, 0x801FFFF0u);
    auto g = p.write("game.toml", "[game]\nname='G'\nrom='X.Exe'\nload_address='1'\ntext_size='1'\n"
                                  "entry_pc='2'\nstack_base='3'\n[recompiler]\nseeds='s'\n");
    EXPECT_EQ(load_game_config(g).out_stem, "X");
}

TEST(GameConfig, LayoutDetectedFromExeHeader) {
    TempProject p;
    std::filesystem::copy_file(std::string(CORVANE_FIXTURE_DIR) + "/sample.exe", p.path("sample.exe"));
    GameConfig c = load_game_config(p.write("game.toml", "[game]\nname='S'\nexe='sample.exe'\n[recompiler]\nseeds='s'\n"));
    EXPECT_EQ(c.load_address, 0x80010000u);
    EXPECT_NE(c.entry_pc, 0u);
    EXPECT_EQ(c.text_size % 0x1000, 0u);
    EXPECT_GT(c.text_size, 0u);
    EXPECT_EQ(c.stack_base, 0x801FFFF0u);
}

TEST(GameConfig, ProjectRootSearch) {
    TempProject p;
    std::filesystem::remove_all(p.path("licenses"));
    std::filesystem::create_directories(p.path("top/.git"));
    p.write("top/a/b/game.toml", "");
    EXPECT_EQ(find_project_root(p.path("top/a/b/game.toml")), p.path("top"));
    p.write("top/a/b/licenses/corvane-LICENSE", "");
    EXPECT_EQ(find_project_root(p.path("top/a/b/game.toml")), p.path("top/a/b"));
    // A marker seven folders above is found; eight above is not.
    std::filesystem::create_directories(p.path("m/1/2/3/4/5/6/7/8/9"));
    p.write("m/1/CMakeLists.txt", "");
    EXPECT_EQ(find_project_root(p.path("m/1/2/3/4/5/6/7/8/game.toml")), p.path("m/1"));
    EXPECT_EQ(find_project_root(p.path("m/1/2/3/4/5/6/7/8/9/game.toml")), p.path("m/1/2/3/4/5/6/7/8/9"));
}

TEST(DrawDistance, ClampRegisterTest) {
    struct {
        std::uint32_t word, reg;
        bool reads;
    } cases[] = {
        {0x00000000u, 0, false}, {0x00000000u, 1, false}, {0x24820005u, 4, true},  {0x24820005u, 2, false},
        {0x00831004u, 4, true},  {0x00831004u, 3, true},  {0x00851021u, 4, true},  {0x00851021u, 5, true},
        {0x0043082Au, 2, true},  {0x0043082Au, 3, true},  {0x3C040001u, 4, false}, {0x00800008u, 4, false},
        {0x00850028u, 4, false}, {0x2BE10001u, 31, true}, {0x2BE10001u, 32, false}, {0x000F1080u, 15, true},
        {0x000F1080u, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(draw_distance_clamp_reads(c.word, c.reg), c.reads) << std::hex << c.word;
}

}  // namespace

namespace {

TEST(GameConfig, OptionalTablesAndTheirEdges) {
    TempProject p;
    auto load = [&](const std::string& rest) { return load_game_config(p.write("game.toml", doc("", "", rest))); };
    // Load acceleration: all five addresses absent ignores the lists; present keeps them unmasked.
    EXPECT_TRUE(load("[load_accel.vsync_query]\nevent_horizon_sites = ['1']\n").event_horizon_sites.empty());
    EXPECT_NE(thrown([&] { load("[load_accel.vsync_query]\nfunc=1\ncounter_addr=1\ngpustat_ptr_addr=1\n"
                                "timer1_ptr_addr=1\ntimer1_cache_addr=1\n"); }),
              "");  // integers, not hex strings: the library's type error
    // Background streamer counts.
    EXPECT_EQ(load("[widescreen.bg2d]\nring_cols = 1\nlayer_count = 4294967295\n").layer_count, 4294967295u);
    EXPECT_EQ(thrown([&] { load("[widescreen.bg2d]\nring_cols = 4294967295\n"); }),
              "widescreen.bg2d.ring_cols must be a power of two");
    EXPECT_EQ(thrown([&] { load("[widescreen.bg2d]\nring_cols = 4294967296\n"); }),
              "widescreen.bg2d.ring_cols must be a positive 32-bit integer");
    // Seventeen warm routes: one deprecated table plus sixteen array entries.
    std::string routes = "[runtime.warm_cd_route]\narm_lba = 0\nlbas = [0]\n";
    for (int i = 1; i <= 16; ++i)
        routes += "[[runtime.warm_cd_routes]]\narm_lba = " + std::to_string(i) + "\nlbas = [1, 2]\n";
    GameConfig r = load(routes);
    ASSERT_EQ(r.runtime.warm_cd_routes.size(), 17u);
    EXPECT_EQ(r.runtime.warm_cd_routes[1].instant_max_per_frame, 32u);
    // Region floor forms, gate predicates, quorrel table present but empty.
    GameConfig f = load("[runtime]\noverlay_region_floor = '0x80010000'\noverlay_capture_persist_dir = 'a/./b'\n"
                        "[quorrel_timing]\n[timing]\nguest_cycle_scale_gate = [{addr = 0x80001002, value = 1, size = 2}]\n");
    EXPECT_EQ(f.runtime.overlay_region_floor, 0x80010000u);
    EXPECT_TRUE(f.runtime.has_quorrel_timing);
    EXPECT_EQ(f.runtime.quorrel_mode, "stock");
    EXPECT_EQ(f.runtime.guest_cycle_scale_gate.at(0).size, 2u);
    EXPECT_EQ(load("[runtime]\noverlay_region_floor = 0x007FFFFF\n").runtime.overlay_region_floor, 0x7FFFFFu);
    // Settings of the signed-bound and aspect-cone sites that pass.
    GameConfig w = load("[[widescreen.signed_x_bound]]\naddress='1'\nexpected='3C000000'\n"
                        "[[widescreen.signed_x_bound]]\naddress='2'\nexpected='3402FEC0'\n");
    EXPECT_EQ(w.signed_x_bound.size(), 2u);
    // Netplay: exactly sixteen width sites, a zero lead-out still counts as given.
    std::string sixteen;
    for (int i = 0; i < 16; ++i) sixteen += (i ? ", '" : "'") + std::to_string(1000 + i * 4 * 10) + "'";
    GameConfig n = load("[netplay]\nlocal_viewport='vertical_split'\nlocal_viewport_renderer='projection'\n"
                        "local_viewport_width_sites=[" + sixteen + "]\n");
    EXPECT_EQ(n.local_viewport_width_sites.size(), 16u);
    // Unknown keys and tables anywhere are accepted.
    EXPECT_NO_THROW(load("[unknown]\nx = 1\n[widescreen.cull.unknown]\ny = 'z'\n"));
}

}  // namespace
