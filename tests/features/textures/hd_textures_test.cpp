// The HD texture session in process: opening and closing, reloads that keep
// upload tracking, the diagnostics record, the VRAM hooks, the residency
// blob, draw acquisition from a numbered-PNG pack and the composition
// background.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "features/textures/hd_textures.h"
#include "features/textures/hd_textures_session.h"

namespace fs = std::filesystem;
using hdtex::g_session;

namespace {

void write_png(const fs::path& p, int w, int h, uint8_t r) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 3] = 255;
    }
    ASSERT_TRUE(stbi_write_png(p.c_str(), w, h, 4, px.data(), w * 4));
}

class HdSession : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hd_session_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        vram_.assign(kHdVramWords, 0);
        gpu_hd_textures_set_vram(vram_.data());
    }
    void TearDown() override {
        gpu_hd_textures_shutdown();
        gpu_hd_textures_set_vram(nullptr);
        fs::remove_all(dir_);
    }
    int configure(const fs::path& root, int rep, int dump, std::string* error = nullptr) {
        char buf[512] = "x";
        const int r = gpu_hd_textures_configure(root.empty() ? "" : root.c_str(), rep, dump, buf, sizeof buf);
        if (error) *error = buf;
        return r;
    }
    // Writes words into VRAM and reports the upload as the GPU does.
    uint32_t upload(u32 x, u32 y, u32 w, u32 h, u16 seed) {
        std::vector<u16> words(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<u16>(seed + i * 7);
        gpu_hd_textures_begin_upload(static_cast<i32>(x), static_cast<i32>(y), static_cast<i32>(w),
                                     static_cast<i32>(h));
        for (u32 r = 0; r < h; ++r)
            for (u32 c = 0; c < w; ++c) vram_[((y + r) & 511) * 1024 + ((x + c) & 1023)] = words[r * w + c];
        gpu_hd_textures_track_upload(static_cast<i32>(x), static_cast<i32>(y), static_cast<i32>(w),
                                     static_cast<i32>(h));
        return hd_texture_crc32_words_le(words.data(), words.size());
    }
    // A numbered-PNG pack holding a replacement for the 15-bit texture `upload` makes from this seed.
    fs::path hd_pack_for(u32 w, u32 h, u16 seed, int scale = 2) {
        std::vector<u16> words(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<u16>(seed + i * 7);
        char name[32];
        std::snprintf(name, sizeof name, "%08x-0.png", hd_texture_crc32_words_le(words.data(), words.size()));
        const fs::path root = dir_ / "pack-texture-replacements";
        fs::create_directories(root);
        write_png(root / name, static_cast<int>(w) * scale, static_cast<int>(h) * scale, 200);
        return root;
    }
    fs::path dir_;
    std::vector<u16> vram_;
};

TEST_F(HdSession, OpenCloseAndLayout) {
    std::string error;
    EXPECT_EQ(configure("", 0, 0), 1);
    EXPECT_EQ(g_session, nullptr);
    const fs::path plain = dir_ / "plain";
    ASSERT_EQ(configure(plain, 0, 1, &error), 1) << error;
    EXPECT_TRUE(fs::is_directory(plain / "replacements"));
    EXPECT_TRUE(fs::is_directory(plain / "dumps"));
    EXPECT_EQ(gpu_hd_textures_active(), 1);
    EXPECT_EQ(gpu_hd_textures_dump_enabled(), 1);
    EXPECT_EQ(gpu_hd_textures_replacements_enabled(), 0);
    EXPECT_EQ(configure("", 1, 0, &error), 0);
    EXPECT_EQ(error, "Select an external texture-pack directory.");
    ASSERT_NE(g_session, nullptr);
    EXPECT_EQ(g_session->root, plain.string());

    const fs::path reps = dir_ / "other" / "replacements";
    ASSERT_EQ(configure(reps, 1, 0, &error), 1) << error;
    EXPECT_TRUE(fs::is_directory(dir_ / "other" / "dumps"));
    GpuHdTextureDiag d{};
    gpu_hd_textures_get_diag(&d);
    EXPECT_EQ(d.format, 2);
    EXPECT_EQ(d.active, 1);
    EXPECT_EQ(d.dump, 0);

    // A directory named like a numbered-PNG pack must open as one.
    const fs::path named = dir_ / "x-texture-replacements";
    fs::create_directories(named);
    EXPECT_EQ(configure(named, 1, 0, &error), 0);
    EXPECT_EQ(error, "no numeric PNGs or Hashes.ini + replacement directory found");
    EXPECT_EQ(g_session->root, reps.string());

    const u64 generation = hdtex::g_generation;
    gpu_hd_textures_shutdown();
    gpu_hd_textures_shutdown();
    EXPECT_EQ(hdtex::g_generation, generation + 2);
    gpu_hd_textures_get_diag(&d);
    EXPECT_STREQ(d.root, "");
    EXPECT_STREQ(d.diagnostic, "");
    EXPECT_EQ(d.active | d.format, 0);
    char buf[64];
    EXPECT_EQ(gpu_hd_textures_reload(buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "No texture-pack session is active.");
}

TEST_F(HdSession, ReloadKeepsTrackingOfTheSameRoot) {
    const fs::path root = hd_pack_for(8, 8, 3);
    std::string error;
    ASSERT_EQ(configure(root, 1, 0, &error), 1) << error;
    ASSERT_NE(g_session->hd_pack, nullptr);
    upload(64, 0, 8, 8, 3);
    upload(128, 0, 4, 4, 9);
    EXPECT_EQ(g_session->remembered_uploads.size(), 1u);  // only the replaced texture
    ASSERT_EQ(gpu_hd_textures_reload(nullptr, 0), 1);
    EXPECT_EQ(hd_texture_pack_tracking_upload_count(g_session->hd_pack), 2u);
    EXPECT_EQ(g_session->remembered_uploads.size(), 1u);
    const fs::path copy = dir_ / "copy-texture-replacements";
    fs::copy(root, copy);
    ASSERT_EQ(configure(copy, 1, 0, &error), 1) << error;
    EXPECT_EQ(hd_texture_pack_tracking_upload_count(g_session->hd_pack), 0u);
    // Both switches off: an inert session whose reload starts empty.
    upload(64, 0, 8, 8, 3);
    ASSERT_EQ(configure(copy, 0, 0, &error), 1);
    EXPECT_EQ(gpu_hd_textures_active(), 0);
    ASSERT_EQ(gpu_hd_textures_reload(nullptr, 0), 1);
    EXPECT_EQ(hd_texture_pack_tracking_upload_count(g_session->hd_pack), 0u);
}

TEST_F(HdSession, DiagnosticTextsAreKeptAndReused) {
    ASSERT_EQ(configure(dir_ / "p", 1, 1), 1);
    GpuHdTextureDiag a{}, b{};
    gpu_hd_textures_get_diag(&a);
    gpu_hd_textures_get_diag(&b);
    EXPECT_EQ(a.diagnostic, b.diagnostic);
    const size_t n = g_session->diag_strings.size();
    g_session->last_error = "disk full";
    gpu_hd_textures_get_diag(&b);
    EXPECT_EQ(g_session->diag_strings.size(), n + 1);
    EXPECT_NE(std::strstr(b.diagnostic, "disk full"), nullptr);
    gpu_hd_textures_note_applied();
    gpu_hd_textures_note_gl_cache(0);
    gpu_hd_textures_note_gl_cache(1);
    gpu_hd_textures_get_diag(&b);
    EXPECT_EQ(b.applied_draws, 1u);
    EXPECT_EQ(b.gl_uploads, 1u);
    EXPECT_EQ(b.gl_evictions, 1u);
}

TEST_F(HdSession, HooksResetRememberAndTrim) {
    const fs::path root = hd_pack_for(4, 4, 1);
    ASSERT_EQ(configure(root, 1, 0), 1);
    HdTexturePack* pack = g_session->hd_pack;
    upload(0, 0, 4, 4, 1);
    upload(0, 0, 4, 4, 1);  // the same rectangle again: remembered once
    EXPECT_EQ(g_session->remembered_uploads.size(), 1u);
    gpu_hd_textures_invalidate(0, 0, 1024, 512);  // whole VRAM, no reset
    EXPECT_EQ(hd_texture_pack_tracking_upload_count(pack), 0u);
    const struct {
        const char* what;
        void (*report)();
        u64 left;
    } cases[] = {
        {"invalidate 1025 x 1 resets", [] { gpu_hd_textures_invalidate(0, 300, 1025, 1); }, 0},
        {"copy of width 0 resets", [] { gpu_hd_textures_begin_copy(0, 0, 500, 300, 0, 4); }, 0},
        {"whole-VRAM upload resets", [] { gpu_hd_textures_track_upload(0, 0, 1024, 512); }, 0},
        {"end copy without a copy does nothing", [] { gpu_hd_textures_end_copy(); }, 1},
        {"invalidate of width 0 does nothing", [] { gpu_hd_textures_invalidate(0, 0, 0, 5); }, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        upload(0, 0, 4, 4, 1);
        c.report();
        EXPECT_EQ(hd_texture_pack_tracking_upload_count(pack), c.left);
    }
    EXPECT_EQ(g_session->remembered_uploads.size(), 1u);
    // 257 distinct rectangles of the replaced texture: the oldest goes.
    for (u32 i = 0; i < 257; ++i) upload((i % 128) * 8, (i / 128) * 8 + 16, 4, 4, 1);
    ASSERT_EQ(g_session->remembered_uploads.size(), 256u);
    EXPECT_EQ(g_session->remembered_uploads.front()[0], 8u);  // (0, 0) and (0, 16) are gone
    EXPECT_EQ(g_session->remembered_uploads.front()[1], 16u);
    // A restage re-tracks the remembered uploads whose words still hash to the key.
    vram_[(16 + 1) * 1024 + 8] ^= 1;
    gpu_hd_textures_restage();
    EXPECT_EQ(hd_texture_pack_tracking_upload_count(pack), 255u);
}

TEST_F(HdSession, RememberedAreaStaysWithinVram) {
    const fs::path root = hd_pack_for(1024, 300, 5, 1);
    ASSERT_EQ(configure(root, 1, 0), 1);
    upload(0, 0, 1024, 300, 5);
    upload(0, 200, 1024, 300, 5);
    ASSERT_EQ(g_session->remembered_uploads.size(), 1u);
    EXPECT_EQ(g_session->remembered_uploads[0][1], 200u);
}

TEST_F(HdSession, ResidencyBlobRoundTripAndRefusals) {
    u8* blob = nullptr;
    size_t size = 0;
    ASSERT_EQ(configure(dir_ / "duck", 1, 0), 1);
    EXPECT_EQ(gpu_hd_textures_residency_save(&blob, &size), 0);  // no numbered-PNG pack
    const fs::path root = hd_pack_for(16, 16, 11);
    ASSERT_EQ(configure(root, 1, 0), 1);
    upload(320, 64, 16, 16, 11);
    ASSERT_EQ(gpu_hd_textures_residency_save(&blob, &size), 1);
    const std::vector<u8> good(blob, blob + size);
    std::free(blob);
    ASSERT_EQ(good.size(), 16u + 24u + 20u + 12u);
    EXPECT_EQ(std::memcmp(good.data(), "PHDR", 4), 0);

    gpu_hd_textures_restage();
    hd_texture_pack_reset_tracking(g_session->hd_pack);
    auto with = [&](size_t at, u8 v) {
        std::vector<u8> b = good;
        b[at] = v;
        return b;
    };
    const struct {
        const char* what;
        std::vector<u8> blob;
    } refused[] = {
        {"15 bytes", std::vector<u8>(good.begin(), good.begin() + 15)},
        {"version 1", with(4, 1)},
        {"another pack", with(12, static_cast<u8>(good[12] ^ 1))},
        {"other VRAM", with(8, static_cast<u8>(good[8] ^ 1))},
        {"damaged tracking", with(16 + 4, 2)},
        {"8 MiB + 1", [&] {
             std::vector<u8> b = good;
             b.resize(16 + 0x800001);
             return b;
         }()},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(gpu_hd_textures_residency_load(c.blob.data(), c.blob.size()), 0);
        EXPECT_EQ(hd_texture_pack_tracking_upload_count(g_session->hd_pack), 0u);
    }
    EXPECT_EQ(gpu_hd_textures_residency_load(good.data(), good.size()), 1);
    EXPECT_EQ(hd_texture_pack_tracking_upload_count(g_session->hd_pack), 1u);
}

TEST_F(HdSession, NumberedPngImagesForDraws) {
    // An 8-bit texture of 8 x 4 words (16 x 4 texels) at VRAM (66, 0) on the page at 64.
    for (int i = 0; i < 256; ++i) vram_[500 * 1024 + i] = static_cast<u16>(i | 0x8000);
    std::vector<u16> words(32);
    for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<u16>(4 + i * 7);
    const u32 crc = hd_texture_crc32_words_le(words.data(), words.size());
    const u32 clut = hd_texture_hash_clut(vram_.data(), vram_.size(), 0, 500, 1);
    const fs::path root = dir_ / "n";
    fs::create_directories(root);
    char name[32];
    std::snprintf(name, sizeof name, "%x-%x.png", crc, clut);
    write_png(root / name, 64, 16, 90);
    ASSERT_EQ(configure(root, 1, 0), 1);
    upload(66, 0, 8, 4, 4);
    const u16 page = 1 | (1 << 7);
    const i32 box[4] = {5, 1, 15, 3};
    GpuHdTextureImage im{};
    EXPECT_EQ(gpu_hd_textures_acquire_draw(page, 0, 500, box, 0, 0, &im), 0);  // decode pending
    int got = 0;
    for (int i = 0; i < 300 && !got; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        got = gpu_hd_textures_acquire_draw(page, 0, 500, box, 0, 0, &im);
    }
    ASSERT_EQ(got, 1);
    EXPECT_EQ(im.kind, 1u);
    EXPECT_EQ(im.width, 64u);
    EXPECT_EQ(im.stride, 256u);
    EXPECT_EQ(im.texel_width, 16u);  // 8 words x 2 texels
    EXPECT_EQ(im.texel_height, 4u);
    EXPECT_EQ(im.texel_x, 4);  // first sampled word 66 is column 0 of the upload: 4 - 0 * 2
    EXPECT_EQ(im.texel_y, 0);  // row 1 is row 1 of the upload
    EXPECT_EQ(im.key, (static_cast<u64>(crc) << 32) | clut);
    EXPECT_EQ(im.generation, hdtex::g_generation);
    EXPECT_EQ(im.pixels[0], 90);
    // The lease keeps the pixels past the session.
    gpu_hd_textures_shutdown();
    EXPECT_EQ(im.pixels[4], 90);
    gpu_hd_textures_release_image(&im);
    EXPECT_EQ(im.pixels, nullptr);
    gpu_hd_textures_release_image(&im);
    gpu_hd_textures_release_image(nullptr);
}

TEST_F(HdSession, QueriesAndObservation) {
    ASSERT_EQ(configure(dir_ / "q", 0, 1), 1);
    HdTextureDrawQuery q{};
    const i32 full[4] = {0, 0, 255, 255};
    ASSERT_TRUE(hdtex::build_query(2 << 7, 0, 0, full, 31 | 31 << 5, &q));
    EXPECT_EQ(q.u_min, 0);
    EXPECT_EQ(q.u_max, 7);
    EXPECT_EQ(q.v_max, 7);
    const i32 reversed[4] = {9, 0, 8, 0}, wide[4] = {0, 0, 256, 0};
    EXPECT_FALSE(hdtex::build_query(3 << 7, 0, 0, full, 0, &q));
    EXPECT_FALSE(hdtex::build_query(0, 0, 0, reversed, 0, &q));
    EXPECT_FALSE(hdtex::build_query(0, 0, 0, wide, 0, &q));
    GpuHdTextureImage im{};
    EXPECT_EQ(gpu_hd_textures_acquire_draw(3 << 7, 0, 0, full, 0, 0, &im), 0);
    EXPECT_EQ(g_session->diag.draw_queries, 1u);  // counted before validation
    gpu_hd_textures_observe_draw(3 << 7, 0, 0, full, 0, 0);
    EXPECT_EQ(g_session->diag.draw_queries, 1u);  // observation counts valid queries only
    gpu_hd_textures_observe_draw(2 << 7, 0, 0, full, 0, 0);
    EXPECT_EQ(g_session->diag.draw_queries, 2u);
}

TEST_F(HdSession, CompositionBackgroundAndRefusals) {
    ASSERT_EQ(configure(dir_ / "c", 1, 0), 1);
    vram_[0] = 0x7FFF;
    vram_[1] = 0x8000;
    vram_[2] = 0x0000;
    HdTextureDrawQuery q{};
    const i32 box[4] = {0, 0, 2, 0};
    ASSERT_TRUE(hdtex::build_query(2 << 7, 0, 0, box, 0, &q));
    DuckTextureMatch parts[1];
    DuckTexturePixels none[1];
    u16 clut[256] = {};
    auto sig = hdtex::composition_signature(*g_session, q, parts, 0, clut);
    EXPECT_EQ(sig.size(), 5u);
    auto c = hdtex::compose(*g_session, q, parts, none, 0, sig, clut);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->width, 3u);
    const u8 expect[12] = {255, 255, 255, 255, 0, 0, 0, 128, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(c->pixels.data(), expect, 12), 0);
    EXPECT_NE(c->key & (1ull << 63), 0u);
    EXPECT_EQ(hdtex::find_composition(*g_session, sig, 0), c);
    EXPECT_EQ(g_session->diag.composition_hits, 1u);
    // A box whose last word lies past column 1023 cannot be composed.
    const i32 edge[4] = {60, 0, 70, 0};
    ASSERT_TRUE(hdtex::build_query(15 | 2 << 7, 0, 0, edge, 0, &q));
    EXPECT_EQ(hdtex::compose(*g_session, q, parts, none, 0, hdtex::composition_signature(*g_session, q, parts, 0, clut),
                             clut),
              nullptr);
}

}  // namespace

namespace {

// A decoded part image of w x h pixels, every pixel `rgba`.
DuckTexturePixels part_image(u32 w, u32 h, std::array<u8, 4> rgba) {
    auto px = std::make_shared<std::vector<u8>>(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px->size(); i += 4) std::memcpy(px->data() + i, rgba.data(), 4);
    DuckTexturePixels p;
    p.pixels = px->data();
    p.width = w;
    p.height = h;
    p.stride = w * 4;
    p.holder = px;
    return p;
}

DuckTextureMatch part_at(u64 entry, i32 x, i32 y, u16 w, u16 h, bool semi = false) {
    DuckTextureMatch m{};
    m.entry = entry;
    m.origin_x = x;
    m.origin_y = y;
    m.texture_width = w;
    m.texture_height = h;
    m.x = x;
    m.y = y;
    m.width = w;
    m.height = h;
    m.key.semi_transparent = semi ? 1 : 0;
    return m;
}

}  // namespace

TEST_F(HdSession, CompositionOfPartsScalesAndKeepsTheBackground) {
    ASSERT_EQ(configure(dir_ / "parts", 1, 0), 1);
    for (int i = 0; i < 8; ++i) vram_[i] = 0x001F;  // red background, 15-bit page at 0
    HdTextureDrawQuery q{};
    const i32 box[4] = {0, 0, 7, 0};
    ASSERT_TRUE(hdtex::build_query(2 << 7, 0, 0, box, 0, &q));
    // Left half at 4x (green), right half at 2x (blue, semi-transparent with alpha 100).
    DuckTextureMatch parts[2] = {part_at(1, 0, 0, 4, 1), part_at(2, 4, 0, 4, 1, true)};
    DuckTexturePixels decoded[2] = {part_image(16, 4, {0, 255, 0, 255}), part_image(8, 2, {0, 0, 255, 100})};
    u16 clut[256] = {};
    auto sig = hdtex::composition_signature(*g_session, q, parts, 2, clut);
    ASSERT_EQ(sig.size(), 25u);
    auto c = hdtex::compose(*g_session, q, parts, decoded, 2, sig, clut);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->width, 32u);
    EXPECT_EQ(c->height, 4u);
    EXPECT_EQ(c->parts_mask, 3u);
    const u8* left = &c->pixels[0];
    const u8* right = &c->pixels[31 * 4];
    EXPECT_EQ((std::array<u8, 4>{left[0], left[1], left[2], left[3]}), (std::array<u8, 4>{0, 255, 0, 255}));
    EXPECT_EQ((std::array<u8, 4>{right[0], right[1], right[2], right[3]}), (std::array<u8, 4>{0, 0, 255, 128}));

    // Only the first part decoded: the second keeps the VRAM texture, cached under its own mask.
    DuckTexturePixels partial[2] = {part_image(16, 4, {0, 255, 0, 255}), DuckTexturePixels{}};
    auto p = hdtex::compose(*g_session, q, parts, partial, 2, sig, clut);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->parts_mask, 1u);
    EXPECT_EQ(p->pixels[31 * 4], 255);  // red from VRAM
    EXPECT_NE(p->key, c->key);
    EXPECT_EQ(hdtex::find_composition(*g_session, sig, 3), c);
    EXPECT_EQ(hdtex::find_composition(*g_session, sig, 1), p);

    // Semi-transparent classes: black opaque is transparent; unmarked low alpha is transparent.
    DuckTextureMatch one[1] = {part_at(3, 0, 0, 8, 1, true)};
    const struct {
        std::array<u8, 4> src;
        bool marked;
        std::array<u8, 4> out;
    } classes[] = {
        {{0, 0, 0, 255}, true, {0, 0, 0, 0}},
        {{10, 0, 0, 100}, true, {10, 0, 0, 128}},
        {{10, 0, 0, 250}, true, {10, 0, 0, 255}},
        {{10, 0, 0, 100}, false, {0, 0, 0, 0}},
    };
    for (const auto& k : classes) {
        one[0].key.semi_transparent = k.marked ? 1 : 0;
        one[0].entry += 1;  // a new signature each time
        DuckTexturePixels img[1] = {part_image(8, 1, k.src)};
        auto s1 = hdtex::composition_signature(*g_session, q, one, 1, clut);
        auto r = hdtex::compose(*g_session, q, one, img, 1, s1, clut);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ((std::array<u8, 4>{r->pixels[0], r->pixels[1], r->pixels[2], r->pixels[3]}), k.out);
    }
}

TEST_F(HdSession, CompositionLimitsAndEviction) {
    ASSERT_EQ(configure(dir_ / "limits", 1, 0), 1);
    HdTextureDrawQuery q{};
    const i32 box[4] = {0, 0, 255, 0};
    ASSERT_TRUE(hdtex::build_query(2 << 7, 0, 0, box, 0, &q));
    u16 clut[256] = {};
    // 256 texels at 33x gives 8448 pixels on a side: refused.
    DuckTextureMatch wide[1] = {part_at(1, 0, 0, 256, 1)};
    DuckTexturePixels big[1] = {part_image(256 * 33, 1, {1, 2, 3, 255})};
    EXPECT_EQ(hdtex::compose(*g_session, q, wide, big, 1, hdtex::composition_signature(*g_session, q, wide, 1, clut),
                             clut),
              nullptr);
    // The 257th composition evicts the least recently used.
    const i32 small[4] = {0, 0, 0, 0};
    ASSERT_TRUE(hdtex::build_query(2 << 7, 0, 0, small, 0, &q));
    DuckTextureMatch one[1] = {part_at(1, 0, 0, 1, 1)};
    DuckTexturePixels img[1] = {part_image(1, 1, {9, 9, 9, 255})};
    std::vector<std::shared_ptr<hdtex::Composition>> made;
    for (u64 i = 0; i < 257; ++i) {
        one[0].entry = i + 1;
        made.push_back(
            hdtex::compose(*g_session, q, one, img, 1, hdtex::composition_signature(*g_session, q, one, 1, clut), clut));
        if (i == 1) hdtex::find_composition(*g_session, made[0]->signature, 1);  // the first is used again
    }
    EXPECT_EQ(g_session->compositions.size(), 256u);
    EXPECT_EQ(hdtex::find_composition(*g_session, made[0]->signature, 1), made[0]);
    EXPECT_EQ(hdtex::find_composition(*g_session, made[1]->signature, 1), nullptr);
    EXPECT_EQ(made[1]->pixels.size(), 4u);  // still held by its reference
}
