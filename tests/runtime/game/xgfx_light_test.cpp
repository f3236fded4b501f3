// Lights on the real geometry library: a light's direction row and colour
// column (other rows, columns, pad and translation kept), the refused zero
// direction and the out-of-range index, the light matrix for a model with
// the geometry unit's transform kept, the colour matrix round trip, the
// lighting mode with its refusals, the ambient colour and the distance.
#include "xgfx_fixture.h"

namespace xgfxtest {
namespace {

constexpr u32 kSetLight = 0x80068068u, kModelLight = 0x80067B98u, kStoreColour = 0x80068544u;
constexpr u32 kFetchColour = 0x800685ACu, kSetMode = 0x800685FCu, kAmbient = 0x80068688u;
constexpr u32 kDistance = 0x80068048u;
constexpr u32 kRecord = 0x80110000u, kM = 0x80110100u;
constexpr u32 kStackDepth = 0x800A824Cu;

std::vector<u8> ram(GuestHarness& h, u32 addr, u32 n) {
    std::vector<u8> v(n);
    h.read_ram(addr, v.data(), n);
    return v;
}

void put_light(GuestHarness& h, i32 x, i32 y, i32 z, u8 r, u8 g, u8 b) {
    h.write_word(kRecord, static_cast<u32>(x));
    h.write_word(kRecord + 4, static_cast<u32>(y));
    h.write_word(kRecord + 8, static_cast<u32>(z));
    h.write_word(kRecord + 12, r | (g << 8) | (b << 16) | 0xEE000000u);
}

// Both matrices filled with distinct words.
void fill_matrices(GuestHarness& h) {
    for (u32 k = 0; k < 8; ++k) {
        h.write_word(kLightDir + 4 * k, 0x01010101u * (k + 1));
        h.write_word(kLightColour + 4 * k, 0x02020202u * (k + 1));
    }
}

TEST(XgfxLight, DirectionRowAndColourColumn) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    fill_matrices(h);
    const std::vector<u8> dir = ram(h, kLightDir, 32), col = ram(h, kLightColour, 32);
    put_light(h, 0, 0, 64, 255, 128, 1);  // length 64 exactly
    EXPECT_EQ(run(h, kSetLight, {1, kRecord}), 0u);
    std::vector<u8> want_dir = dir;
    const u8 row1[6] = {0, 0, 0, 0, 0x00, 0xF0};
    std::copy(row1, row1 + 6, want_dir.begin() + 6);
    EXPECT_EQ(ram(h, kLightDir, 32), want_dir);
    std::vector<u8> want_col = col;
    for (const auto& [off, v] : {std::pair{2u, 4096u}, {8u, 2056u}, {14u, 16u}}) {
        want_col[off] = static_cast<u8>(v);
        want_col[off + 1] = static_cast<u8>(v >> 8);
    }
    EXPECT_EQ(ram(h, kLightColour, 32), want_col);
    // The colours are in the geometry unit at once.
    EXPECT_EQ(h.cpu().gte_ctrl[16], h.read_word(kLightColour));
    EXPECT_EQ(h.cpu().gte_ctrl[18], h.read_word(kLightColour + 8));

    // Light 2: (3, -4, 0) of length 5, colour 0.
    put_light(h, 3, -4, 0, 0, 0, 0);
    EXPECT_EQ(run(h, kSetLight, {2, kRecord}), 0u);
    EXPECT_EQ(hw(h, kLightDir + 12), static_cast<u16>(-2457));  // -3 * 4096 / 5, truncated
    EXPECT_EQ(hw(h, kLightDir + 14), 3276u);
    EXPECT_EQ(hw(h, kLightDir + 16), 0u);
    EXPECT_EQ(hw(h, kLightColour + 4), 0u);
    EXPECT_EQ(hw(h, kLightColour + 2), 4096u);  // light 1's column kept
}

TEST(XgfxLight, RefusedDirectionAndIndexOutOfRange) {
    for (u32 n : {1u, 3u, 0xFFFFFFFFu}) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        fill_matrices(h);
        h.cpu().gte_ctrl[16] = 0x1234;
        const std::vector<u8> dir = ram(h, kLightDir, 32), col = ram(h, kLightColour, 32);
        put_light(h, 0, 0, 0, 9, 9, 9);
        EXPECT_EQ(run(h, kSetLight, {n, kRecord}), 0xFFFFFFFFu);
        EXPECT_EQ(h.cpu().gte_ctrl[16], 0x1234u);
        if (n == 1) continue;
        put_light(h, 10, 20, 30, 9, 9, 9);
        EXPECT_EQ(run(h, kSetLight, {n, kRecord}), 0u);
        EXPECT_EQ(ram(h, kLightDir, 32), dir);
        EXPECT_EQ(ram(h, kLightColour, 32), col);
        EXPECT_EQ(h.cpu().gte_ctrl[16], h.read_word(kLightColour));
    }
}

TEST(XgfxLight, ModelLightMatrixKeepsTheTransform) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const Mat light{{0, 0, -4096, 2896, 0, -2896, 100, 4096, -7}, 0, {1, 2, 3}};
    geomtest::put(h, kLightDir, light);
    Mat id{};
    id.m[0] = id.m[4] = id.m[8] = 4096;
    geomtest::put(h, kM, id);
    for (u32 r = 0; r < 8; ++r) h.cpu().gte_ctrl[r] = 0x100 + r;
    run(h, kModelLight, {kM});
    EXPECT_EQ(h.cpu().gte_ctrl[8], 0u);
    EXPECT_EQ(h.cpu().gte_ctrl[9], static_cast<u16>(-4096) | (2896u << 16));
    EXPECT_EQ(h.cpu().gte_ctrl[11], 100u | (4096u << 16));
    EXPECT_EQ(static_cast<u16>(h.cpu().gte_ctrl[12]), static_cast<u16>(-7));
    for (u32 r = 0; r < 8; ++r) EXPECT_EQ(h.cpu().gte_ctrl[r], 0x100 + r) << r;
    EXPECT_EQ(h.read_word(kStackDepth), 0u);
    expect_counts_kept();
}

TEST(XgfxLight, ColourMatrixRoundTrip) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    for (u32 k = 0; k < 8; ++k) h.write_word(kM + 4 * k, 0x11223344u + k);
    run(h, kStoreColour, {kM});
    EXPECT_EQ(h.cpu().gte_ctrl[20] & 0xFFFF, 0x3348u);
    run(h, kFetchColour, {kM + 64});
    EXPECT_EQ(ram(h, kM + 64, 32), ram(h, kM, 32));
}

TEST(XgfxLight, LightingModeAmbientAndDistance) {
    const struct {
        u32 mode, stored, v0;
        bool printed;
    } cases[] = {{0, 0, 1, false}, {1, 1, 1, false}, {2, 2, 3, false}, {3, 3, 3, false},
                 {4, 7, 0, true},  {0xFFFFFFFFu, 7, 0, true}};
    for (const auto& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        h.write_word(kLightMode, 7);
        const u32 v0 = run(h, kSetMode, {c.mode});
        EXPECT_EQ(h.read_word(kLightMode), c.stored) << c.mode;
        if (c.printed) {
            EXPECT_EQ(rig.prints, (std::vector<std::vector<u32>>{{0x800110F4u, c.mode, rig.prints[0][2],
                                                                   rig.prints[0][3]}}));
        } else {
            EXPECT_TRUE(rig.prints.empty());
            EXPECT_EQ(v0, c.v0) << c.mode;
        }
    }
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    run(h, kAmbient, {4095, 16, 0xFFFFFFFFu});
    EXPECT_EQ(h.cpu().gte_ctrl[13], 4080u);
    EXPECT_EQ(h.cpu().gte_ctrl[14], 16u);
    EXPECT_EQ(h.cpu().gte_ctrl[15], static_cast<u32>(-16));
    const RunReport r = run_report(h, kDistance, {0x12345});
    EXPECT_EQ(h.cpu().gte_ctrl[26] & 0xFFFF, 0x2345u);
    for (const harness::ByteDiff& d : r.ram_diff) EXPECT_GE(d.addr, 0x801FF000u) << std::hex << d.addr;
}

}  // namespace
}  // namespace xgfxtest
