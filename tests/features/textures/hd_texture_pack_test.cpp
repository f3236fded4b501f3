// The numbered-PNG texture pack: catalogue layouts and Hashes.ini, CRCs,
// upload tracking and its blob, draw matching and the decode cache.
#include <gtest/gtest.h>

#include <stb/stb_image_write.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <tuple>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "features/textures/hd_texture_pack.h"
#include "features/textures/hd_texture_pack_internal.h"

namespace fs = std::filesystem;

namespace {

void write_text(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

void write_png(const fs::path& p, int w, int h, uint8_t r = 255) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 3] = 255;
    }
    ASSERT_TRUE(stbi_write_png(p.c_str(), w, h, 4, px.data(), w * 4));
}

struct PackPtr {
    HdTexturePack* p = nullptr;
    ~PackPtr() { hd_texture_pack_destroy(p); }
};

class HdPack : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hd_pack_" + std::to_string(getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string create(const fs::path& root, PackPtr& pack) {
        char error[256] = "x";
        const int r = hd_texture_pack_create(root.c_str(), &pack.p, error, sizeof error);
        EXPECT_EQ(r != 0, pack.p != nullptr);
        return r ? "" : error;
    }
    fs::path dir_;
};

TEST_F(HdPack, CrcsFollowZlib) {
    const uint16_t word = 0x3231;  // "12"
    EXPECT_EQ(hd_texture_crc32_words_le(&word, 1), 0x4F5344CDu);
    EXPECT_EQ(hd_texture_crc32_words_le(nullptr, 1), 0u);
    std::vector<uint16_t> vram(kHdVramWords);
    for (uint32_t i = 0; i < 16; ++i) vram[5 * 1024 + ((1020 + i) & 1023)] = static_cast<uint16_t>(i + 1);
    uint16_t expect[16];
    for (int i = 0; i < 16; ++i) expect[i] = static_cast<uint16_t>(i + 1);
    EXPECT_EQ(hd_texture_hash_clut(vram.data(), vram.size(), 1020, 5 + 512, 0), hd_texture_crc32_words_le(expect, 16));
    EXPECT_EQ(hd_texture_hash_clut(vram.data(), vram.size() - 1, 1020, 5, 0), 0u);
    EXPECT_EQ(hd_texture_hash_clut(vram.data(), vram.size(), 1020, 5, 2), 0u);
}

TEST_F(HdPack, CatalogueKeysLabelsAndAmbiguity) {
    write_png(dir_ / "0001a-00.png", 1, 1);
    write_png(dir_ / "1A-0.PNG", 1, 1);
    write_png(dir_ / "beef-5678.png", 1, 1);
    write_png(dir_ / "abc-0.png", 1, 1);
    for (const char* ignored : {"123456789-0.png", "1-2-3.png", " 1-2.png", "0x1-2.png", ".png", "1.2-3.png", "7-7.jpg"})
        write_text(dir_ / ignored, "x");
    fs::create_directory(dir_ / "5-5.png");
    write_text(dir_ / "Hashes.ini",
               "\xEF\xBB\xBF" "abc-0=bom line\n[section]\n# comment\nnoequals\n"
               "BEEF-5678 = first\r\n0deadbeef-5678=too long\n0000beef-05678=Label Two\r\n"
               "abc-0 =   \n77-77=no file\n");
    PackPtr pack;
    ASSERT_EQ(create(dir_, pack), "");
    HdTexturePackInfo info{};
    hd_texture_pack_get_info(pack.p, &info);
    EXPECT_EQ(info.png_files, 4u);
    EXPECT_EQ(info.replacements, 2u);
    EXPECT_EQ(info.ambiguous_keys, 1u);
    EXPECT_EQ(info.hashes_ini_entries, 2u);  // beef-5678 and 77-77
    EXPECT_EQ(fs::path(info.root), dir_);

    HdTexturePackEntryInfo e{};
    EXPECT_EQ(hd_texture_pack_lookup(pack.p, 0x1A, 0, &e), 2);
    EXPECT_EQ(e.path, nullptr);
    ASSERT_EQ(hd_texture_pack_lookup(pack.p, 0xBEEF, 0x5678, &e), 1);
    EXPECT_STREQ(e.label, "Label Two");
    EXPECT_EQ(fs::path(e.path), dir_ / "beef-5678.png");
    ASSERT_EQ(hd_texture_pack_lookup(pack.p, 0xABC, 0, &e), 1);
    EXPECT_STREQ(e.label, "");
    EXPECT_EQ(hd_texture_pack_lookup(pack.p, 0x77, 0x77, &e), 0);
    EXPECT_EQ(hd_texture_pack_lookup(nullptr, 0x77, 0x77, &e), -1);
    EXPECT_EQ(hd_texture_pack_has_texture(pack.p, 0xBEEF), 1);
    EXPECT_EQ(hd_texture_pack_has_texture(pack.p, 0x5678), 0);
}

TEST_F(HdPack, HashesIniOver16MiBIsLeftUnread) {
    write_png(dir_ / "1-0.png", 1, 1);
    write_text(dir_ / "Hashes.ini", "1-0=label\n");
    fs::resize_file(dir_ / "Hashes.ini", kHdHashesIniMaxBytes + 1);
    PackPtr pack;
    ASSERT_EQ(create(dir_, pack), "");
    HdTexturePackInfo info{};
    hd_texture_pack_get_info(pack.p, &info);
    EXPECT_EQ(info.hashes_ini_entries, 0u);
    EXPECT_EQ(info.replacements, 1u);
    fs::resize_file(dir_ / "Hashes.ini", kHdHashesIniMaxBytes);
    PackPtr again;
    ASSERT_EQ(create(dir_, again), "");
    hd_texture_pack_get_info(again.p, &info);
    EXPECT_EQ(info.hashes_ini_entries, 1u);
}

TEST_F(HdPack, LayoutsShareEntriesLabelsAndIdentity) {
    const fs::path sub = dir_ / "Game-Texture-Replacements";
    fs::create_directories(sub);
    write_png(sub / "10-20.png", 1, 1);
    write_png(sub / "11-0.png", 1, 1);
    write_text(dir_ / "Hashes.ini", "10-20=ten\n");
    PackPtr parent, inner;
    ASSERT_EQ(create(dir_, parent), "");
    ASSERT_EQ(create(sub, inner), "");
    EXPECT_EQ(hd_texture_pack_identity(parent.p), hd_texture_pack_identity(inner.p));
    EXPECT_NE(hd_texture_pack_identity(parent.p), 0u);
    for (HdTexturePack* p : {parent.p, inner.p}) {
        HdTexturePackEntryInfo e{};
        ASSERT_EQ(hd_texture_pack_lookup(p, 0x10, 0x20, &e), 1);
        EXPECT_STREQ(e.label, "ten");
        HdTexturePackInfo info{};
        hd_texture_pack_get_info(p, &info);
        EXPECT_EQ(fs::path(info.replacement_dir), sub);
    }
    // Another spelling of the same keys elsewhere: same identity.
    const fs::path other = dir_ / "other";
    fs::create_directories(other);
    write_png(other / "00010-00020.png", 1, 1);
    write_png(other / "11-00.png", 1, 1);
    PackPtr moved;
    ASSERT_EQ(create(other, moved), "");
    EXPECT_EQ(hd_texture_pack_identity(moved.p), hd_texture_pack_identity(parent.p));
}

TEST_F(HdPack, CreationErrors) {
    struct Case {
        const char* what;
        std::function<fs::path()> prepare;
        const char* error;
    };
    const Case cases[] = {
        {"file root", [&] { write_text(dir_ / "f", "x"); return dir_ / "f"; }, "HD asset root is not a directory"},
        {"empty root", [&] { return dir_; }, "no numeric PNGs or Hashes.ini + replacement directory found"},
        {"two replacement dirs",
         [&] {
             write_text(dir_ / "Hashes.ini", "");
             fs::create_directories(dir_ / "a-texture-replacements");
             fs::create_directories(dir_ / "B-TEXTURE-REPLACEMENTS");
             return dir_;
         },
         "pack root must contain exactly one *-texture-replacements directory"},
        {"replacement dir without PNGs",
         [&] {
             write_text(dir_ / "Hashes.ini", "");
             fs::create_directories(dir_ / "-texture-replacements");
             write_text(dir_ / "-texture-replacements" / "readme.txt", "");
             return dir_;
         },
         "replacement directory has no numeric PNGs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        PackPtr pack;
        EXPECT_EQ(create(c.prepare(), pack), c.error);
    }
    HdTexturePack* p = reinterpret_cast<HdTexturePack*>(1);
    char one[1] = {'x'};
    EXPECT_EQ(hd_texture_pack_create(dir_.c_str(), &p, one, 1), 0);
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(one[0], 0);
    char buf[64];
    EXPECT_EQ(hd_texture_pack_create(dir_.c_str(), nullptr, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "out_pack is null");
    setenv("CORVANE_HD_TEXTURE_ROOT", "", 1);
    EXPECT_EQ(hd_texture_pack_create(nullptr, &p, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "HD asset root is unset (CORVANE_HD_TEXTURE_ROOT)");
}

// Tracking, blob and matching work on a pack with a few known keys.
class HdTracking : public HdPack {
protected:
    void SetUp() override {
        HdPack::SetUp();
        vram_.assign(kHdVramWords, 0);
        write_png(dir_ / "1-0.png", 1, 1);
        ASSERT_EQ(create(dir_, pack_), "");
    }
    uint64_t track(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
        std::vector<uint16_t> words(static_cast<size_t>(w) * h, static_cast<uint16_t>(x + y));
        EXPECT_EQ(hd_texture_pack_track_upload(pack_.p, static_cast<int>(x), static_cast<int>(y), w, h, words.data(),
                                               words.size(), nullptr),
                  1);
        return pack_.p->next_upload_id - 1;
    }
    const hdpack::Upload& upload(uint64_t id) { return *pack_.p->upload_by_id.at(id); }
    PackPtr pack_;
    std::vector<uint16_t> vram_;
};

TEST_F(HdTracking, WrapsSplitsAndIndexes) {
    using F = hdpack::Fragment;
    const uint64_t a = track(1000, 10, 64, 16);
    EXPECT_EQ(upload(a).fragments, (std::vector<F>{{1000, 10, 24, 16, 0, 0}, {0, 10, 40, 16, 24, 0}}));
    EXPECT_EQ(upload(a).cells.size(), 32u);
    const uint64_t b = track(1000, 500, 64, 32);
    EXPECT_EQ(upload(b).fragments.size(), 4u);
    EXPECT_EQ(upload(b).fragments[3], (F{0, 0, 40, 20, 24, 12}));
    const uint64_t c = track(100, 100, 64, 64);
    const uint64_t d = track(120, 120, 8, 8);
    EXPECT_EQ(upload(c).fragments, (std::vector<F>{{100, 100, 64, 20, 0, 0},
                                                   {100, 128, 64, 36, 0, 28},
                                                   {100, 120, 20, 8, 0, 20},
                                                   {128, 120, 36, 8, 28, 20}}));
    EXPECT_EQ(upload(c).width, 64u);
    EXPECT_EQ(d, c + 1);
    const uint64_t before = hd_texture_pack_tracking_upload_count(pack_.p);
    track(90, 90, 100, 100);  // covers c and d whole
    EXPECT_EQ(hd_texture_pack_tracking_upload_count(pack_.p), before - 1);
    EXPECT_EQ(pack_.p->upload_by_id.count(c), 0u);

    // Refusals leave everything alone.
    std::vector<uint16_t> words(2048);
    uint32_t crc = 5;
    for (auto [w, h, n] : {std::tuple{0u, 1u, 2048u}, {1u, 513u, 2048u}, {1025u, 1u, 2048u}, {8u, 8u, 63u}}) {
        EXPECT_EQ(hd_texture_pack_track_upload(pack_.p, 100, 100, w, h, words.data(), n, &crc), 0);
        EXPECT_EQ(crc, 0u);
    }
    EXPECT_EQ(hd_texture_pack_tracking_upload_count(pack_.p), before - 1);
    const uint64_t next = pack_.p->next_upload_id;
    hd_texture_pack_reset_tracking(pack_.p);
    EXPECT_EQ(hd_texture_pack_tracking_upload_count(pack_.p), 0u);
    EXPECT_EQ(track(0, 0, 4, 4), next);
}

TEST_F(HdTracking, InvalidationTrimsAndWraps) {
    const uint64_t a = track(0, 0, 64, 64);
    hd_texture_pack_invalidate(pack_.p, 0, 0, 0, 10);
    EXPECT_EQ(upload(a).fragments.size(), 1u);
    hd_texture_pack_invalidate(pack_.p, 1020, 0, 8, 8);  // wraps onto columns 0..3
    ASSERT_EQ(upload(a).fragments.size(), 2u);
    EXPECT_EQ(upload(a).fragments[0].y, 8u);
    EXPECT_EQ(upload(a).fragments[1].x, 4u);
    EXPECT_EQ(pack_.p->upload_bounds.width, 64u);  // trimming keeps the pack's bounds
}

TEST_F(HdTracking, BlobRoundTripAndRefusals) {
    uint8_t* blob = nullptr;
    size_t size = 0;
    ASSERT_EQ(hd_texture_pack_tracking_state_save(nullptr, &blob, &size), 1);
    const uint8_t empty[24] = {'H', 'D', 'T', '1', 1, 0, 0, 0, 1};
    ASSERT_EQ(size, 24u);
    EXPECT_EQ(std::memcmp(blob, empty, 24), 0);
    std::free(blob);

    const uint64_t id = track(1000, 7, 64, 3);
    ASSERT_EQ(hd_texture_pack_tracking_state_save(pack_.p, &blob, &size), 1);
    ASSERT_EQ(size, 68u);
    const std::vector<uint8_t> good(blob, blob + size);
    std::free(blob);

    PackPtr other;
    write_png(dir_ / "2-0.png", 1, 1);
    ASSERT_EQ(create(dir_, other), "");
    ASSERT_EQ(hd_texture_pack_tracking_state_load(other.p, good.data(), good.size()), 1);
    const hdpack::Upload& u = *other.p->upload_by_id.at(id);
    EXPECT_EQ(u.crc, upload(id).crc);
    EXPECT_EQ(u.bounds.x, 0u);
    EXPECT_EQ(u.bounds.width, 1024u);
    EXPECT_EQ(other.p->next_upload_id, pack_.p->next_upload_id);
    EXPECT_EQ(hd_texture_pack_tracking_state_load(nullptr, good.data(), good.size()), 1);

    auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    auto with_extra = good;
    with_extra.push_back(0);
    std::vector<uint8_t> two = good;  // a second upload with the same id
    two[16] = 2;
    two.insert(two.end(), good.begin() + 24, good.end());
    std::vector<uint8_t> overlap = two;  // the same two uploads, ids 1 and 2
    overlap[24 + 44] = 2;
    overlap[8] = 3;
    const struct {
        const char* what;
        std::vector<uint8_t> blob;
        int ok;
    } cases[] = {
        {"trailing byte", with_extra, 0},
        {"cut inside a fragment", std::vector<uint8_t>(good.begin(), good.end() - 5), 0},
        {"15 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 15), 0},
        {"version 2", patched(4, {2}), 0},
        {"reserved set", patched(20, {1}), 0},
        {"next id equals largest id", patched(8, {static_cast<uint8_t>(id)}), 0},
        {"8193 uploads", patched(16, {0x01, 0x20}), 0},
        {"source x 10 + width 60 in 64", patched(56 + 4, {60, 0, 3, 0, 10}), 0},
        {"duplicate id", two, 0},
        {"overlapping uploads", overlap, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hd_texture_pack_tracking_state_check(c.blob.data(), c.blob.size()), c.ok);
        const uint64_t count = hd_texture_pack_tracking_upload_count(other.p);
        EXPECT_EQ(hd_texture_pack_tracking_state_load(other.p, c.blob.data(), c.blob.size()), c.ok);
        if (!c.ok) {
            EXPECT_EQ(hd_texture_pack_tracking_upload_count(other.p), count);
        }
    }
}

TEST_F(HdTracking, BlobRefusesMoreThan8192Uploads) {
    for (uint32_t i = 0; i < 8193; ++i) track((i % 512) * 2, (i / 512) * 2, 1, 1);
    ASSERT_EQ(hd_texture_pack_tracking_upload_count(pack_.p), 8193u);
    uint8_t* blob = reinterpret_cast<uint8_t*>(1);
    size_t size = 1;
    EXPECT_EQ(hd_texture_pack_tracking_state_save(pack_.p, &blob, &size), 0);
    EXPECT_EQ(blob, nullptr);
    EXPECT_EQ(size, 0u);
}

// Matching: uploads written into our VRAM image and tracked from it.
class HdMatch : public HdTracking {
protected:
    uint32_t upload_words(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint16_t seed) {
        std::vector<uint16_t> words(static_cast<size_t>(w) * h);
        for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(seed + i);
        for (uint32_t r = 0; r < h; ++r)
            for (uint32_t c = 0; c < w; ++c) vram_[((y + r) & 511) * 1024 + ((x + c) & 1023)] = words[r * w + c];
        uint32_t crc = 0;
        EXPECT_EQ(hd_texture_pack_track_upload(pack_.p, static_cast<int>(x), static_cast<int>(y), w, h, words.data(),
                                               words.size(), &crc),
                  1);
        return crc;
    }
    // Rebuilds the pack with files for the given keys.
    void keys(std::initializer_list<std::pair<uint32_t, uint32_t>> ks) {
        hd_texture_pack_destroy(pack_.p);
        pack_.p = nullptr;
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        char name[64];
        for (auto [t, c] : ks) {
            std::snprintf(name, sizeof name, "%x-%x.png", t, c);
            write_png(dir_ / name, 2, 2);
        }
        ASSERT_EQ(create(dir_, pack_), "");
    }
    int match(uint16_t page, uint16_t cx, uint16_t cy, uint8_t u0, uint8_t u1, uint8_t v0, uint8_t v1,
              HdTexturePackMatch* m) {
        return hd_texture_pack_match_draw(pack_.p, page, cx, cy, u0, u1, v0, v1, vram_.data(), vram_.size(), m);
    }
};

TEST_F(HdMatch, FindsTheCoveringUploadWithItsClut) {
    // A 4-bit texture of 16 x 32 words at page (64, 0), CLUT at (0, 480).
    for (int i = 0; i < 16; ++i) vram_[480 * 1024 + i] = static_cast<uint16_t>(0x100 + i);
    for (int i = 0; i < 16; ++i) vram_[481 * 1024 + i] = static_cast<uint16_t>(0x200 + i);
    const uint32_t clut_a = hd_texture_hash_clut(vram_.data(), vram_.size(), 0, 480, 0);
    const uint32_t page = 1;  // x 64, 4-bit
    // Compute the texture CRC with a throwaway upload, then build the pack with its key.
    const uint32_t crc = upload_words(64, 0, 16, 32, 7);
    keys({{crc, clut_a}, {crc, 0}});
    ASSERT_EQ(upload_words(66, 0, 16, 32, 7), crc);  // at word column 66 now
    HdTexturePackMatch m{};
    EXPECT_EQ(match(page, 0, 481, 8, 20, 0, 3, &m), 0);  // second CLUT has no entry
    ASSERT_EQ(match(page, 0, 480, 8, 20, 0, 3, &m), 1);
    EXPECT_EQ(m.texture_crc, crc);
    EXPECT_EQ(m.clut_crc, clut_a);
    EXPECT_EQ(m.upload_width, 16u);
    EXPECT_EQ(m.upload_height, 32u);
    EXPECT_EQ(m.source_x, 0u);  // first sampled word column 66
    EXPECT_EQ(m.source_y, 0u);
    ASSERT_EQ(match(page, 0, 480, 13, 20, 5, 9, &m), 1);
    EXPECT_EQ(m.source_x, 1u);
    EXPECT_EQ(m.source_y, 5u);
    EXPECT_EQ(match(page, 0, 480, 0, 20, 0, 3, &m), 0);  // word columns 64, 65 are not in the upload

    // An overwrite outside the sampled box keeps the match; inside it does not.
    hd_texture_pack_invalidate(pack_.p, 80, 20, 2, 2);
    EXPECT_EQ(match(page, 0, 480, 8, 20, 0, 3, &m), 1);
    hd_texture_pack_invalidate(pack_.p, 68, 2, 1, 1);
    EXPECT_EQ(match(page, 0, 480, 8, 20, 0, 3, &m), 0);
    EXPECT_EQ(m.path, nullptr);
}

TEST_F(HdMatch, WrapsDirectColourAndRefusals) {
    // A 15-bit texture wrapping at column 1024: 100 words at x 960.
    const uint32_t crc = upload_words(960, 0, 100, 4, 3);
    keys({{crc, 0}});
    upload_words(960, 0, 100, 4, 3);
    HdTexturePackMatch m{};
    const uint16_t page15 = 15 | (2 << 7);
    ASSERT_EQ(match(page15, 123, 45, 70, 90, 0, 3, &m), 1);  // columns 1030..1050 -> 6..26
    EXPECT_EQ(m.source_x, 70u);
    EXPECT_EQ(m.clut_crc, 0u);
    EXPECT_EQ(match(page15, 0, 0, 90, 10, 0, 3, &m), 0);  // wraps past 255 onto page columns 0..10: not covered
    EXPECT_EQ(match(15 | (3 << 7), 0, 0, 0, 1, 0, 1, &m), -1);
    EXPECT_EQ(hd_texture_pack_match_draw(pack_.p, page15, 0, 0, 0, 1, 0, 1, vram_.data(), kHdVramWords - 1, &m), -1);
    // A box spanning two uploads, both with entries, gets nothing.
    const uint32_t left = upload_words(0, 256, 4, 4, 50), right = upload_words(4, 256, 4, 4, 90);
    keys({{left, 0}, {right, 0}});
    upload_words(0, 256, 4, 4, 50);
    upload_words(4, 256, 4, 4, 90);
    const uint16_t page_low = (1 << 4) | (2 << 7);
    EXPECT_EQ(match(page_low, 0, 0, 0, 3, 0, 3, &m), 1);
    EXPECT_EQ(match(page_low, 0, 0, 2, 5, 0, 3, &m), 0);
}

TEST_F(HdMatch, AmbiguousEntryGivesTwo) {
    const uint32_t crc = upload_words(0, 0, 8, 8, 1);
    char a[32], b[32];
    std::snprintf(a, sizeof a, "%x-0.png", crc);
    std::snprintf(b, sizeof b, "%X-00.PNG", crc);
    write_png(dir_ / a, 1, 1);
    write_png(dir_ / b, 1, 1);
    fs::remove(dir_ / "1-0.png");
    hd_texture_pack_destroy(pack_.p);
    pack_.p = nullptr;
    ASSERT_EQ(create(dir_, pack_), "");
    upload_words(0, 0, 8, 8, 1);
    HdTexturePackMatch m{};
    EXPECT_EQ(match(2 << 7, 0, 0, 0, 7, 0, 7, &m), 2);
    EXPECT_EQ(m.upload_id, 0u);
    EXPECT_EQ(hd_texture_pack_request_decode(pack_.p, crc, 0), -1);
}

// Waits for the worker to finish a key (1 or -1).
int wait_decode(HdTexturePack* p, uint32_t t, uint32_t c) {
    for (int i = 0; i < 500; ++i) {
        const int r = hd_texture_pack_request_decode(p, t, c);
        if (r != 0) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

TEST_F(HdPack, DecodeCacheLeasesBudgetAndFailures) {
    write_png(dir_ / "1-0.png", 3, 2);
    write_png(dir_ / "2-0.png", 64, 64);
    write_text(dir_ / "3-0.png", "not an image at all");
    write_text(dir_ / "4-0.png", "");
    write_text(dir_ / "5-0.png", "");
    fs::resize_file(dir_ / "5-0.png", kHdDecodeBudget + 1);  // sparse: 64 MiB + 1 bytes
    PackPtr pack;
    ASSERT_EQ(create(dir_, pack), "");
    HdTexturePixels px{};
    EXPECT_EQ(hd_texture_pack_acquire_decoded(pack.p, 1, 0, &px), 0);
    EXPECT_EQ(hd_texture_pack_request_decode(pack.p, 1, 0), 0);
    EXPECT_EQ(wait_decode(pack.p, 1, 0), 1);
    ASSERT_EQ(hd_texture_pack_acquire_decoded(pack.p, 1, 0, &px), 1);
    EXPECT_EQ(px.width, 3);
    EXPECT_EQ(px.height, 2);
    EXPECT_EQ(px.stride, 12u);
    EXPECT_EQ(px.pixels[0], 255);
    hd_texture_pixels_release(&px);
    EXPECT_EQ(wait_decode(pack.p, 3, 0), -1);
    EXPECT_EQ(wait_decode(pack.p, 4, 0), -1);
    EXPECT_EQ(wait_decode(pack.p, 5, 0), -1);
    EXPECT_EQ(hd_texture_pack_acquire_decoded(pack.p, 3, 0, &px), -1);
    EXPECT_EQ(hd_texture_pack_request_decode(pack.p, 9, 9), -1);
    EXPECT_EQ(pack.p->cache.items.count(hdpack::make_key(9, 9)), 0u);

    // An image over the budget fails even with nothing cached.
    hd_texture_pack_set_decode_budget(pack.p, 64 * 64 * 4 - 1);
    EXPECT_EQ(wait_decode(pack.p, 2, 0), -1);
    // Budget 0 evicts the ready item; the lease keeps its pixels, also past the pack.
    HdTexturePixels lease{};
    ASSERT_EQ(hd_texture_pack_acquire_decoded(pack.p, 1, 0, &lease), 1);
    hd_texture_pack_set_decode_budget(pack.p, 0);
    EXPECT_EQ(hd_texture_pack_acquire_decoded(pack.p, 1, 0, &px), 0);
    EXPECT_EQ(hd_texture_pack_request_decode(pack.p, 1, 0), -1);
    hd_texture_pack_destroy(pack.p);
    pack.p = nullptr;
    EXPECT_EQ(lease.pixels[4], 255);
    hd_texture_pixels_release(&lease);
    EXPECT_EQ(lease.pixels, nullptr);
    hd_texture_pixels_release(&lease);
    hd_texture_pixels_release(nullptr);
}

TEST_F(HdPack, QueueHoldsAtMost32Keys) {
    for (int i = 1; i <= 40; ++i) write_png(dir_ / (std::to_string(i) + "-0.png"), 1, 1);
    PackPtr pack;
    ASSERT_EQ(create(dir_, pack), "");
    pack.p->cache.worker_started = true;  // no worker runs: the queue stays as filled
    for (int i = 1; i <= 32; ++i) EXPECT_EQ(hd_texture_pack_request_decode(pack.p, static_cast<uint32_t>(std::stoul(std::to_string(i), nullptr, 16)), 0), 0);
    EXPECT_EQ(pack.p->cache.queue.size(), 32u);
    EXPECT_EQ(hd_texture_pack_request_decode(pack.p, 0x33, 0), 0);
    EXPECT_EQ(pack.p->cache.items.size(), 32u);
}

}  // namespace
