// The code-generation tag against its golden values: the overlay cache folder
// name depends on every byte of the hashed stream.
#include <gtest/gtest.h>

#include <algorithm>

#include "config/codegen_hash.h"
#include "config/game_config.h"
#include "config_test_util.h"

namespace {
using namespace CorvaneV4;

GameConfig all_empty() {
    GameConfig c;
    c.screen_w_imms.clear();
    c.screen_h_imms.clear();
    return c;
}

TEST(CodegenHash, GoldenVectors) {
    EXPECT_EQ(overlay_codegen_config_hash(all_empty()), 0x08F84D34u);
    GameConfig d;  // the reader's defaults: screen_w_imms 320, 321; screen_h_imms 224, 241
    EXPECT_EQ(overlay_codegen_config_hash(d), 0xC15C8ED0u);

    GameConfig tag = d;
    tag.sprite_tag_funcs = {0x80012345u};
    EXPECT_EQ(overlay_codegen_config_hash(tag), 0x0DC1161Cu);
    tag.sprite_tag_funcs = {0x80012345u, 0x80012345u};
    EXPECT_EQ(overlay_codegen_config_hash(tag), 0x0DC1161Cu);

    GameConfig patch = d;
    patch.patch = {{"p", 0x80010000u, 0x00000000u, 0x24020001u, ""}};
    EXPECT_EQ(overlay_codegen_config_hash(patch), 0x4D89EC33u);
    patch.patch[0].address = 0xA0010000u;
    EXPECT_EQ(overlay_codegen_config_hash(patch), 0x4D89EC33u);
    patch.patch[0].id = "other";
    patch.patch[0].note = "changed";
    EXPECT_EQ(overlay_codegen_config_hash(patch), 0x4D89EC33u);

    GameConfig keep = d;
    keep.keep = {{0x80010000u, 0x28410010u, 1}};
    EXPECT_EQ(overlay_codegen_config_hash(keep), 0x1A455B28u);
    keep.keep[0].address = 0xA0010000u;
    EXPECT_EQ(overlay_codegen_config_hash(keep), 0x01956B88u);
}

TEST(CodegenHash, ReadFromGameTomlMatchesGoldenValue) {
    config_test::TempProject p;
    p.write("game.toml",
            "[game]\nname='T'\nexe='g.exe'\nload_address='80010000'\ntext_size='1000'\n"
            "[recompiler]\nseeds='s.txt'\n[[recompiler.patch]]\nid='a'\naddress='A0010000'\nexpected='0'\n"
            "replacement='24020001'\n");
    EXPECT_EQ(overlay_codegen_config_hash(load_game_config(p.path("game.toml"))), 0x4D89EC33u);
}

TEST(CodegenHash, OrderOfEntriesDoesNotMatter) {
    GameConfig a;
    a.sprite_tag_funcs = {3, 1, 2};
    a.bias_sites = {9, 8};
    a.load_charge_batch = true;
    a.load_charge_batch_funcs = {5, 4, 5};
    a.patch = {{"x", 0x80010004u, 1, 2, ""}, {"y", 0x80010000u, 3, 4, ""}};
    a.keep = {{0x80010008u, 0x2A, 0}, {0x80010004u, 0x28000000u, 1}};
    a.aspect_cone_sites = {{0x80020004u, 0x28000010u, 16, 1, 2, 3, 4, true}, {0x80020000u, 0x2A, 5, 1, 2, 3, 4, false}};
    a.masked_reject = {{0x80030004u, 0x14400000u, 1}, {0x80030000u, 0x14400000u, 2}};
    GameConfig b = a;
    for (auto* l : {&b.sprite_tag_funcs, &b.bias_sites, &b.load_charge_batch_funcs}) std::reverse(l->begin(), l->end());
    std::reverse(b.patch.begin(), b.patch.end());
    std::reverse(b.keep.begin(), b.keep.end());
    std::reverse(b.aspect_cone_sites.begin(), b.aspect_cone_sites.end());
    std::reverse(b.masked_reject.begin(), b.masked_reject.end());
    EXPECT_EQ(overlay_codegen_config_hash(a), overlay_codegen_config_hash(b));
}

TEST(CodegenHash, ConditionalStepsAndClipEdgeWidth) {
    GameConfig d;
    const std::uint32_t base = overlay_codegen_config_hash(d);
    GameConfig c = d;
    c.bias_lower_sites = {1};
    EXPECT_NE(overlay_codegen_config_hash(c), base);
    c.bias_lower_sites.clear();
    EXPECT_EQ(overlay_codegen_config_hash(c), base);
    c.clip_edge_width = 512;  // no clip-edge sites: not fed
    c.hot_funcs = {1, 2};     // batching off: not fed
    EXPECT_EQ(overlay_codegen_config_hash(c), base);

    GameConfig w = d;
    w.clip_edge_x_load_sites = {0x80010000u};
    w.screen_w_imms = {256, 257};
    GameConfig w2 = w;
    w2.clip_edge_width = 256;  // the same width word as the first screen_w_imms entry
    EXPECT_EQ(overlay_codegen_config_hash(w), overlay_codegen_config_hash(w2));
    w2.clip_edge_width = 320;
    EXPECT_NE(overlay_codegen_config_hash(w), overlay_codegen_config_hash(w2));
    GameConfig e = w;
    e.screen_w_imms.clear();
    GameConfig e2 = e;
    e2.clip_edge_width = 320;
    EXPECT_EQ(overlay_codegen_config_hash(e), overlay_codegen_config_hash(e2));

    GameConfig r = d;
    r.load_charge_batch = true;
    r.load_charge_batch_funcs = {7};
    const std::uint32_t once = overlay_codegen_config_hash(r);
    r.load_charge_batch_funcs = {7, 7};
    EXPECT_NE(overlay_codegen_config_hash(r), once);  // repeated entries are kept here
}

}  // namespace
