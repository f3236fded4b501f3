// Primitive tagging: packet guards, the insertion rule, ages, guard
// mismatches and the roles a packet carries.
#include <cstring>

#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/ws_seam.h"
#include "runtime/gpu/ws_tags.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

class WsTagsTest : public GpuTest {
protected:
    void SetUp() override {
        GpuTest::SetUp();
        std::memset(ws_primitive_roles, 0, sizeof ws_primitive_roles);
        gpu_ws_set_nw_textured_edges(0, 0);
        gpu_ws_set_nw_phase_backdrop(0);
    }
    void TearDown() override {
        gpu_ws_set_nw_textured_edges(0, 0);
        gpu_ws_set_nw_phase_backdrop(0);
        GpuTest::TearDown();
    }
    // A packet in guest RAM: header at a, command words after it.
    static void put_packet(u32 a, std::initializer_list<u32> words) {
        u32 i = 1;
        for (u32 w : words) std::memcpy(g_psx_ram + ((a + 4 * i++) & g_psx_ram_mask), &w, 4);
    }
    // Runs a command as if it came from guest address src.
    static void run_from(u32 src, std::initializer_list<u32> words) {
        gpu_set_gp0_source(src);
        for (u32 w : words) gpu_write_gp0(w);
    }
};

TEST_F(WsTagsTest, PacketGuardAndCommandWords) {
    put_packet(0x80010000u, {0x28000000u, 1, 2, 3, 4});
    u32 words[12] = {};
    u32 n = 0;
    ASSERT_EQ(ws_hud_command_words(0x80010004u, words, &n), 1);
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(words[4], 4u);
    put_packet(0x80010100u, {0x48000000u});  // polyline: no fixed length
    EXPECT_EQ(ws_hud_command_words(0x80010104u, words, &n), 0);
    put_packet(0x80010200u, {0xE1000000u});  // not a drawing command
    EXPECT_EQ(ws_hud_command_words(0x80010204u, words, &n), 0);
    EXPECT_EQ(ws_hud_command_words(0x80010006u, words, &n), 0);  // misaligned
    EXPECT_EQ(ws_hud_command_words(0x1F801810u, words, &n), 0);  // not memory
}

TEST_F(WsTagsTest, LookupAgesAndGuards) {
    const u32 src = 0x80020004u;
    put_packet(src - 4, {0x60000010u, 0x00100010u, 0x00080008u});
    run_from(src, {0x60000010u, 0x00100010u, 0x00080008u});
    ASSERT_EQ(gp0_words_needed, 3u);
    WsPacketGuard g;
    ws_prepass_packet_guard(&g, gp0_cmd_buf, 3);
    const u32 key = psx_gpu_packet_key(src);
    WsAnchorTag* e = &ws_hud_anchor_tags[(key >> 2) & (WS_TAG_SLOTS - 1u)];
    *e = {key, 100, -1, 1, g.count, g.hash};
    i32 side = 0;
    struct Case { u32 now; int expect; };
    const Case cases[] = {{100, 1}, {102, 1}, {103, -1}, {99, -1}};
    for (const Case& c : cases) EXPECT_EQ(ws_hud_anchor_lookup_result(ws_hud_anchor_tags, key, 3, c.now, &side), c.expect) << c.now;
    EXPECT_EQ(side, -1);
    EXPECT_EQ(ws_hud_anchor_lookup_result(ws_hud_anchor_tags, key, 4, 100, nullptr), -2);  // count differs
    gp0_cmd_buf[0] ^= 0x000100u;  // colour changed since tagging
    EXPECT_EQ(ws_hud_anchor_lookup_result(ws_hud_anchor_tags, key, 3, 100, nullptr), -2);
    EXPECT_EQ(ws_hud_anchor_lookup_result(ws_hud_anchor_tags, key + 4096 * 4 * 8, 3, 100, nullptr), 0);
    // A GPU reset frees the anchor tables.
    gpu_write_gp1(0);
    EXPECT_EQ(e->used, 0);
}

TEST_F(WsTagsTest, RolesCoexistAndTheInsertionRuleFallsBackToHome) {
    const u32 a = 0x80030100u;
    gpu_ws_tag_hud_primitive(a, -5);
    gpu_ws_tag_world_primitive(a, 1);
    const u32 key = psx_gpu_packet_key(a);
    const WsRoleEntry& e = ws_primitive_roles[(key >> 2) & (WS_TAG_SLOTS - 1u)];
    EXPECT_EQ(e.hud_side, -1);
    EXPECT_EQ(e.world, 1);
    run_from(a + 4, {0x20000000u, 0, 0, 0});
    EXPECT_EQ(ws_tagged_world_primitive(), 1);
    EXPECT_EQ(psx_ws_prim_in_backdrop(), 0);  // world primitives are never backdrop
    // Five packets sharing a home slot of the four-probe role table, all in
    // the same frame: the fifth overwrites the home slot.
    const u32 base = 0x80040000u, stride = WS_TAG_SLOTS * 4;
    for (u32 k = 0; k < 5; ++k) gpu_ws_tag_world_primitive(base + k * stride, 1);
    const u32 home = (psx_gpu_packet_key(base) >> 2) & (WS_TAG_SLOTS - 1u);
    EXPECT_EQ(ws_primitive_roles[home].key, psx_gpu_packet_key(base + 4 * stride));
    EXPECT_EQ(ws_primitive_roles[(home + 1) & (WS_TAG_SLOTS - 1u)].key, psx_gpu_packet_key(base + stride));
}

TEST_F(WsTagsTest, CheckpointsCarryTheTags) {
    const u32 a = 0x80070000u;
    gpu_ws_tag_world_primitive(a, 1);
    ASSERT_EQ(gpu_pass_checkpoint_save(), 1);
    gpu_ws_tag_world_primitive(a, 0);
    run_from(a + 4, {0x20000000u, 0, 0, 0});
    EXPECT_EQ(ws_tagged_world_primitive(), 0);
    gpu_pass_checkpoint_restore();
    run_from(a + 4, {0x20000000u, 0, 0, 0});
    EXPECT_EQ(ws_tagged_world_primitive(), 1);
}

TEST_F(WsTagsTest, WritersThatNeedWidescreenRefuseAt43) {
    const u32 a = 0x80050000u;
    put_packet(a, {0x28000000u, 0, 0, 0, 0});
    const u64 calls = ws_hud_tag_stats.calls, rejected = ws_hud_tag_stats.rejected;
    gpu_ws_tag_hud_prim(a, 1);
    EXPECT_EQ(ws_hud_tag_stats.calls - calls, 1u);
    EXPECT_EQ(ws_hud_tag_stats.rejected - rejected, 1u);
    gpu_ws_tag_screen_mask_quad(a);
    gpu_ws_tag_background_prim(a);
    gpu_ws_tag_radial_screen_mask_quad(a, 2.0f);
    EXPECT_EQ(ws_background_tags_used, 0);
    EXPECT_EQ(ws_tag_screen_packet(a, 10, 0, 0), nullptr);
    run_from(a + 4, {0x28000000u, 0, 0, 0, 0});
    EXPECT_EQ(psx_ws_prim_is_tagged(), 0);
    EXPECT_EQ(ws_screen_tag(), nullptr);
    EXPECT_EQ(ws_explicit_hud_anchor(nullptr), 0);
}

TEST_F(WsTagsTest, BackdropAnswersFollowTheOptions) {
    run_from(0x80060004u, {0x24000000u, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(psx_ws_prim_in_backdrop(), 0);
    gpu_ws_set_nw_textured_edges(1, 50);
    EXPECT_EQ(psx_ws_prim_in_backdrop(), 2);
    gpu_ws_set_nw_textured_edges(0, 0);
    gpu_ws_set_nw_phase_backdrop(1);
    run_from(0x80060100u, {0x30000000u, 0, 0, 0, 0, 0});  // a Gouraud polygon ends the phase
    EXPECT_EQ(psx_ws_prim_in_backdrop(), 0);
}

}  // namespace
