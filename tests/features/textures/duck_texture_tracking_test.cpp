// The replacements-folder texture pack over a VRAM image of the test's own:
// upload splits and wraps, joining, copies, matching, decoding, and dumps
// written through the worker as PNG files.
#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "features/textures/duck_texture_pack.h"
#include "features/textures/duck_texture_pack_internal.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

struct R {
    u32 x, y, w, h;
};

class DuckTracking : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/duck_track_test_XXXXXX";
        root_ = mkdtemp(tmpl);
        fs::create_directories(root_ / "replacements");
        vram_.assign(DUCK_TEXTURE_VRAM_HALFWORDS, 0);
        for (std::size_t i = 0; i < vram_.size(); ++i) vram_[i] = static_cast<u16>(i * 40503u + 7);
        open();
    }
    void TearDown() override {
        duck_texture_pack_destroy(pack_);
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void open() {
        duck_texture_pack_destroy(pack_);
        pack_ = nullptr;
        char error[256] = {};
        ASSERT_EQ(duck_texture_pack_create(root_.c_str(), &pack_, error, sizeof error), 1) << error;
    }
    int track(u32 x, u32 y, u32 w, u32 h) {
        return duck_texture_pack_track_upload(pack_, x, y, w, h, vram_.data(), vram_.size());
    }
    std::vector<R> uploads() const {
        std::vector<R> out;
        for (const DuckUpload& u : pack_->uploads) out.push_back(R{u.rect.x, u.rect.y, u.rect.width, u.rect.height});
        return out;
    }
    HdTextureDrawQuery query(u16 page_x, u16 page_y, u8 depth, u8 u0, u8 u1, u8 v0, u8 v1, u16 clut_x = 0,
                             u16 clut_y = 0) const {
        HdTextureDrawQuery q;
        q.page_x = page_x;
        q.page_y = page_y;
        q.depth = depth;
        q.u_min = u0;
        q.u_max = u1;
        q.v_min = v0;
        q.v_max = v1;
        q.clut_x = clut_x;
        q.clut_y = clut_y;
        q.vram = vram_.data();
        q.vram_words = vram_.size();
        return q;
    }
    void touch(const std::string& name, const std::vector<u8>& bytes = {1}) {
        std::ofstream(root_ / "replacements" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static std::string hex(u64 v) {
        char text[17];
        std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(v));
        return text;
    }

    fs::path root_;
    std::vector<u16> vram_;
    DuckTexturePack* pack_ = nullptr;
};

bool operator==(const R& a, const R& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
std::ostream& operator<<(std::ostream& os, const R& r) {
    return os << "(" << r.x << "," << r.y << "," << r.w << "," << r.h << ")";
}

TEST_F(DuckTracking, InvalidationCutsUploadsIntoPieces) {
    struct Case {
        u16 max_splits;
        R hit;
        std::vector<R> left;
    };
    const Case cases[] = {
        {1, {16, 16, 8, 8}, {{0, 0, 64, 16}, {0, 24, 64, 40}, {0, 16, 16, 8}, {24, 16, 40, 8}}},
        {0, {16, 16, 8, 8}, {}},
        {1, {64, 0, 8, 8}, {{0, 0, 64, 64}}},           // touches the edge only
        {1, {0, 0, 64, 64}, {}},                        // covers it completely
        {3, {60, 60, 100, 100}, {{0, 0, 64, 60}, {0, 60, 60, 4}}},
    };
    for (const Case& c : cases) {
        pack_->config.MaxVRAMWriteSplits = c.max_splits;
        duck_texture_pack_reset_tracking(pack_);
        ASSERT_EQ(track(0, 0, 64, 64), 1);
        const DuckSource* source = pack_->uploads[0].source.get();
        u64 revision = duck_texture_pack_revision(pack_);
        duck_texture_pack_invalidate(pack_, c.hit.x, c.hit.y, c.hit.w, c.hit.h);
        EXPECT_EQ(duck_texture_pack_revision(pack_), revision + 1);
        EXPECT_EQ(uploads(), c.left) << c.hit;
        for (const DuckUpload& u : pack_->uploads) EXPECT_EQ(u.source.get(), source);
        EXPECT_EQ(pack_->sources.size(), c.left.empty() ? 0u : 1u);
    }
    // A piece with splits 1 is dropped by the next hit when the limit is 1.
    pack_->config.MaxVRAMWriteSplits = 1;
    duck_texture_pack_reset_tracking(pack_);
    track(0, 0, 64, 64);
    duck_texture_pack_invalidate(pack_, 16, 16, 8, 8);
    duck_texture_pack_invalidate(pack_, 0, 0, 1, 1);
    EXPECT_EQ(uploads(), (std::vector<R>{{0, 24, 64, 40}, {0, 16, 16, 8}, {24, 16, 40, 8}}));
}

TEST_F(DuckTracking, InvalidationWrapsAndResets) {
    const R corners[] = {{1020, 510, 4, 2}, {0, 510, 4, 2}, {1020, 0, 4, 2}, {0, 0, 4, 2}, {1016, 508, 4, 2}};
    for (const R& r : corners) ASSERT_EQ(track(r.x, r.y, r.w, r.h), 1);
    duck_texture_pack_invalidate(pack_, 1020, 510, 8, 4);
    EXPECT_EQ(uploads(), (std::vector<R>{{1016, 508, 4, 2}}));
    u64 revision = duck_texture_pack_revision(pack_);
    duck_texture_pack_invalidate(pack_, 5, 5, 0, 9);
    EXPECT_EQ(duck_texture_pack_revision(pack_), revision);
    duck_texture_pack_invalidate(pack_, 0, 0, 1025, 1);
    EXPECT_TRUE(uploads().empty());
    EXPECT_EQ(duck_texture_pack_revision(pack_), revision + 1);
    track(100, 100, 4, 4);
    duck_texture_pack_invalidate(pack_, 0, 0, 1, 513);
    EXPECT_TRUE(uploads().empty());
    EXPECT_EQ(pack_->captured_bytes, 0u);
}

TEST_F(DuckTracking, UploadArgumentsAndJoining) {
    EXPECT_EQ(track(1000, 0, 24, 4), 1);
    EXPECT_EQ(track(1000, 2, 25, 4), 0);
    EXPECT_EQ(duck_texture_pack_track_upload(pack_, 0, 0, 8, 8, vram_.data(), vram_.size() - 1), 0);
    EXPECT_TRUE(uploads().empty());  // the first upload was still invalidated by the call
    EXPECT_EQ(duck_texture_pack_track_upload(nullptr, 0, 0, 8, 8, vram_.data(), vram_.size()), 0);

    pack_->config.MaxVRAMWriteCoalesceHeight = 8;
    duck_texture_pack_reset_tracking(pack_);
    track(0, 0, 16, 8);
    track(0, 8, 16, 8);
    ASSERT_EQ(uploads(), (std::vector<R>{{0, 0, 16, 16}}));
    EXPECT_EQ(pack_->uploads[0].source->hash, duck_texture_hash_rect(vram_.data(), vram_.size(), 0, 0, 16, 16));
    EXPECT_EQ(pack_->sources.size(), 1u);
    duck_texture_pack_reset_tracking(pack_);
    track(0, 0, 16, 8);
    track(0, 8, 16, 9);
    EXPECT_EQ(uploads().size(), 2u);
}

TEST_F(DuckTracking, CaptureBudget) {
    pack_->capture_budget = 64 * 64 * 2;
    EXPECT_EQ(track(0, 0, 64, 64), 1);
    EXPECT_EQ(pack_->captured_bytes, 64u * 64 * 2);
    // The next capture evicts the oldest source to make room.
    EXPECT_EQ(track(100, 0, 64, 64), 1);
    EXPECT_EQ(uploads(), (std::vector<R>{{100, 0, 64, 64}}));
    EXPECT_EQ(track(200, 0, 64, 65), 0);
    EXPECT_EQ(pack_->last_error, "upload snapshot exceeds bounded authoring budget");
}

TEST_F(DuckTracking, CopiesRecaptureTheUploadsTheyWriteInto) {
    pack_->config.ConvertCopiesToWrites = true;
    ASSERT_EQ(track(0, 0, 64, 64), 1);
    u64 old_hash = pack_->uploads[0].source->hash;
    ASSERT_EQ(duck_texture_pack_begin_copy(pack_, 200, 0, 8, 8, 16, 16, vram_.data(), vram_.size()), 1);
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) vram_[(8 + y) * 1024 + 8 + x] = vram_[y * 1024 + 200 + x];
    }
    u64 revision = duck_texture_pack_revision(pack_);
    ASSERT_EQ(duck_texture_pack_end_copy(pack_, vram_.data(), vram_.size()), 1);
    EXPECT_EQ(duck_texture_pack_revision(pack_), revision + 1);
    ASSERT_EQ(uploads(), (std::vector<R>{{0, 0, 64, 64}}));
    EXPECT_NE(pack_->uploads[0].source->hash, old_hash);
    EXPECT_EQ(pack_->uploads[0].source->hash, duck_texture_hash_rect(vram_.data(), vram_.size(), 0, 0, 64, 64));
    EXPECT_EQ(duck_texture_pack_end_copy(pack_, vram_.data(), vram_.size()), 0);
    // Bad geometry invalidates the destination and is not followed.
    EXPECT_EQ(duck_texture_pack_begin_copy(pack_, 1020, 0, 0, 0, 8, 8, vram_.data(), vram_.size()), 0);
    EXPECT_TRUE(uploads().empty());
}

TEST_F(DuckTracking, TrackingTransfer) {
    track(0, 0, 32, 32);
    track(64, 0, 32, 32);
    pack_->uploads[0].source->observations.push_back(DuckObservation{});
    pack_->observations = 1;
    DuckTexturePack* other = nullptr;
    fs::path other_root = root_ / "other";
    char error[128];
    ASSERT_EQ(duck_texture_pack_create(other_root.c_str(), &other, error, sizeof error), 1);
    ASSERT_EQ(duck_texture_pack_copy_tracking(other, pack_), 1);
    ASSERT_EQ(other->uploads.size(), 2u);
    EXPECT_EQ(other->uploads[0].source->owner, other);
    EXPECT_EQ(other->uploads[0].source->dirty, 1);  // another root: written again there
    EXPECT_EQ(other->uploads[1].source->dirty, 0);
    EXPECT_EQ(other->captured_bytes, 2u * 32 * 32 * 2);
    EXPECT_EQ(other->observations, 1u);
    EXPECT_EQ(pack_->uploads[0].source->owner, pack_);
    other->uploads[0].source->observations.clear();
    other->observations = 0;
    duck_texture_pack_destroy(other);

    ASSERT_EQ(duck_texture_pack_create(root_.c_str(), &other, error, sizeof error), 1);
    other->capture_budget = 32 * 32 * 2;
    u64 revision = duck_texture_pack_revision(other);
    EXPECT_EQ(duck_texture_pack_copy_tracking(other, pack_), 0);
    EXPECT_TRUE(other->uploads.empty());
    EXPECT_EQ(duck_texture_pack_revision(other), revision);
    // The same root: the dump history is shared and the dirty flags stay.
    other->capture_budget = DUCK_DEFAULT_BUDGET;
    ASSERT_EQ(duck_texture_pack_copy_tracking(other, pack_), 1);
    EXPECT_EQ(other->dump_history, pack_->dump_history);
    EXPECT_EQ(other->uploads[0].source->dirty, 0);
    other->uploads[0].source->observations.clear();
    other->observations = 0;
    pack_->uploads[0].source->observations.clear();
    pack_->observations = 0;
    duck_texture_pack_destroy(other);
}

TEST_F(DuckTracking, MatchesUploadAndPageReplacements) {
    // A 15-bit upload of 16 x 16 at (640, 0) and a 4-bit one at (512, 0)
    // drawn with the CLUT at (0, 480).
    const u64 c16 = duck_texture_hash_rect(vram_.data(), vram_.size(), 640, 0, 16, 16);
    const u64 p4 = duck_texture_hash_rect(vram_.data(), vram_.size(), 512, 0, 4, 16);
    const u64 clut = duck_texture_hash_rect(vram_.data(), vram_.size(), 0, 480, 16, 1);
    const u64 page = duck_texture_hash_rect(vram_.data(), vram_.size(), 768 + 2, 256 + 3, 8, 4);
    touch("texupload-C16-" + hex(c16) + "-16x16-0-0-16x16.png");
    touch("texupload-P4-" + hex(p4) + "-" + hex(clut) + "-4x16-0-0-16x16-P0-15.png");
    touch("texupload-STP4-" + hex(p4) + "-" + hex(clut) + "-4x16-0-0-16x16-P0-15.png");
    touch("texpage-C16-" + hex(page) + "-256x256-2-3-8x4.png");
    open();
    ASSERT_EQ(pack_->entries.size(), 4u);
    ASSERT_EQ(track(640, 0, 16, 16), 1);
    ASSERT_EQ(track(512, 0, 4, 16), 1);

    DuckTextureMatch parts[64];
    std::size_t count = 0;
    HdTextureDrawQuery q = query(640, 0, 2, 0, 15, 0, 15);
    ASSERT_EQ(duck_texture_pack_match_parts(pack_, &q, 0, parts, 64, &count), 1);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(parts[0].entry, pack_->name_index.at("texupload-C16-" + hex(c16) + "-16x16-0-0-16x16") + 1);
    EXPECT_EQ(parts[0].origin_x, 0);
    EXPECT_EQ(parts[0].width, 16);
    DuckTextureMatch one;
    EXPECT_EQ(duck_texture_pack_match(pack_, &q, &one), 1);
    HdTextureDrawQuery wider = query(640, 0, 2, 0, 16, 0, 15);
    EXPECT_EQ(duck_texture_pack_match(pack_, &wider, &one), 0);  // x + width = u_max

    // 4-bit: the opaque draw keeps the plain file, the semi-transparent one the ST file.
    HdTextureDrawQuery q4 = query(512, 0, 0, 0, 15, 0, 15, 0, 480);
    ASSERT_EQ(duck_texture_pack_match_parts(pack_, &q4, 0, parts, 64, &count), 1);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(parts[0].key.semi_transparent, 0);
    ASSERT_EQ(duck_texture_pack_match_parts(pack_, &q4, 1, parts, 64, &count), 1);
    EXPECT_EQ(parts[0].key.semi_transparent, 1);
    // Another CLUT has another palette hash: no part.
    HdTextureDrawQuery other_clut = query(512, 0, 0, 0, 15, 0, 15, 16, 480);
    EXPECT_EQ(duck_texture_pack_match_parts(pack_, &other_clut, 0, parts, 64, &count), 0);
    // Capacity too small: -1, then the cached answer with room.
    EXPECT_EQ(duck_texture_pack_match_parts(pack_, &q4, 0, nullptr, 0, &count), -1);
    EXPECT_EQ(duck_texture_pack_match_parts(pack_, &q4, 0, parts, 64, &count), 1);

    // A texture-page region hashed straight from VRAM.
    HdTextureDrawQuery qp = query(768, 256, 2, 0, 20, 0, 10);
    ASSERT_EQ(duck_texture_pack_match_parts(pack_, &qp, 0, parts, 64, &count), 1);
    EXPECT_EQ(parts[0].key.kind, DUCK_TEXTURE_KIND_PAGE);
    EXPECT_EQ(parts[0].x, 2);
    EXPECT_EQ(parts[0].y, 3);
    EXPECT_EQ(parts[0].width, 8);
    EXPECT_EQ(parts[0].height, 4);
    // The region was hashed once at each page it was drawn from (640 and 768).
    EXPECT_EQ(pack_->rect_hashes.size(), 2u);

    // Unusable boxes.
    const HdTextureDrawQuery unusable[] = {query(960, 0, 1, 0, 1, 0, 1), query(0, 128, 0, 0, 1, 0, 1),
                                           query(0, 0, 0, 10, 9, 0, 1)};
    for (const HdTextureDrawQuery& u : unusable) EXPECT_EQ(duck_texture_pack_match_parts(pack_, &u, 0, parts, 64, &count), 0);
    HdTextureDrawQuery edge = query(960, 0, 0, 0, 1, 0, 1);
    DuckRect rect;
    EXPECT_TRUE(duck_query_rect(&edge, &rect));
}

TEST_F(DuckTracking, PartOrderAndTheSixtyFourPartLimit) {
    // Texture-page parts of 2 x 1 texels along row 0 of the page at (512, 256)
    // and one 16 x 16 upload part at its corner.
    auto page_part = [&](u32 i) {
        const u64 hash = duck_texture_hash_rect(vram_.data(), vram_.size(), static_cast<u16>(512 + i * 2), 256, 2, 1);
        return "texpage-C16-" + hex(hash) + "-256x256-" + std::to_string(i * 2) + "-0-2x1.png";
    };
    for (u32 i = 0; i < 64; ++i) touch(page_part(i));
    const u64 upload = duck_texture_hash_rect(vram_.data(), vram_.size(), 512, 256, 16, 16);
    touch("texupload-C16-" + hex(upload) + "-16x16-0-0-16x16.png");
    open();
    ASSERT_EQ(track(512, 256, 16, 16), 1);
    DuckTextureMatch parts[64];
    std::size_t count = 0;
    HdTextureDrawQuery few = query(512, 256, 2, 0, 5, 0, 3);
    ASSERT_EQ(duck_texture_pack_match_parts(pack_, &few, 0, parts, 64, &count), 1);
    ASSERT_EQ(count, 4u);  // three page parts (u 0..5), then the larger upload part
    EXPECT_EQ(parts[0].key.kind, DUCK_TEXTURE_KIND_PAGE);
    EXPECT_EQ(parts[2].key.kind, DUCK_TEXTURE_KIND_PAGE);
    EXPECT_LT(parts[0].entry, parts[1].entry);
    EXPECT_EQ(parts[3].key.kind, DUCK_TEXTURE_KIND_UPLOAD);
    EXPECT_EQ(parts[3].width, 6);
    EXPECT_EQ(duck_texture_pack_match(pack_, &few, parts), 1);  // only the upload covers the box
    HdTextureDrawQuery all = query(512, 256, 2, 0, 255, 0, 3);
    EXPECT_EQ(duck_texture_pack_match_parts(pack_, &all, 0, parts, 64, &count), -1);  // 65 parts
    EXPECT_EQ(count, 0u);
}

TEST_F(DuckTracking, AmbiguousEntriesGiveNoReplacement) {
    const u64 c16 = duck_texture_hash_rect(vram_.data(), vram_.size(), 640, 0, 16, 16);
    std::string name = "texupload-C16-" + hex(c16) + "-16x16-0-0-16x16";
    touch(name + ".png");
    touch(name + ".webp");
    open();
    track(640, 0, 16, 16);
    DuckTextureMatch parts[64];
    std::size_t count = 5;
    HdTextureDrawQuery q = query(640, 0, 2, 0, 15, 0, 15);
    EXPECT_EQ(duck_texture_pack_match_parts(pack_, &q, 0, parts, 64, &count), 2);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(duck_texture_pack_request_decode(pack_, 1), -1);
}

TEST_F(DuckTracking, DecodesReplacementsAndLeasesThem) {
    const u8 rgba[16] = {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 0, 10, 11, 12, 128};
    touch("texupload-C16-0000000000000001-2x2-0-0-2x2.png", duck_png_encode(rgba, 2, 2));
    touch("texupload-C16-0000000000000002-2x2-0-0-2x2.png", {});
    touch("texupload-C16-0000000000000003-2x2-0-0-2x2.png", duck_png_encode(rgba, 2, 2));
    open();
    auto settle = [&](u64 entry) {
        int r = 0;
        for (int i = 0; i < 500 && (r = duck_texture_pack_request_decode(pack_, entry)) == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return r;
    };
    EXPECT_EQ(duck_texture_pack_request_decode(pack_, 0), -1);
    EXPECT_EQ(duck_texture_pack_request_decode(pack_, 4), -1);
    ASSERT_EQ(settle(1), 1);
    EXPECT_EQ(settle(2), -1);  // a zero-byte file
    DuckTexturePixels lease;
    ASSERT_EQ(duck_texture_pack_acquire_decoded(pack_, 1, &lease), 1);
    EXPECT_EQ(lease.width, 2u);
    EXPECT_EQ(lease.stride, 8u);
    EXPECT_EQ(std::vector<u8>(lease.pixels, lease.pixels + 16), std::vector<u8>(rgba, rgba + 16));
    EXPECT_EQ(duck_texture_pack_acquire_decoded(pack_, 2, &lease), -1);
    EXPECT_EQ(lease.pixels, nullptr);
    ASSERT_EQ(duck_texture_pack_acquire_decoded(pack_, 1, &lease), 1);
    // A budget below the decoded bytes evicts the image; the lease stays valid.
    duck_texture_pack_set_decode_budget(pack_, 0);
    EXPECT_EQ(lease.pixels[4], 4);
    duck_texture_pixels_release(&lease);
    EXPECT_EQ(lease.holder, nullptr);
    DuckTexturePackInfo info;
    duck_texture_pack_get_info(pack_, &info);
    EXPECT_EQ(info.decodes_completed, 1u);
    EXPECT_EQ(info.decode_evictions, 1u);
    EXPECT_EQ(info.decoded_bytes, 0u);
    EXPECT_EQ(duck_texture_pack_request_decode(pack_, 3), -1);  // decoding switched off
}

TEST(DuckTexturePng, OnePixelFileLayout) {
    const u8 pixel[4] = {0x10, 0x20, 0x30, 0x40};
    std::vector<u8> png = duck_png_encode(pixel, 1, 1);
    ASSERT_EQ(png.size(), 73u);
    const std::vector<u8> zlib_start = {0x78, 0x01, 0x01, 0x05, 0x00, 0xFA, 0xFF, 0x00, 0x10, 0x20, 0x30, 0x40};
    EXPECT_EQ(std::vector<u8>(png.begin() + 41, png.begin() + 53), zlib_start);
    // Python's zlib checks the stream, its Adler-32 and every chunk's CRC.
    char tmpl[] = "/tmp/duck_png_XXXXXX";
    int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, png.data(), png.size()), static_cast<ssize_t>(png.size()));
    close(fd);
    const char* script =
        "import sys, struct, zlib\n"
        "d = open(sys.argv[1], 'rb').read()\n"
        "assert d[:8] == b'\\x89PNG\\r\\n\\x1a\\n'\n"
        "i, chunks = 8, []\n"
        "while i < len(d):\n"
        "    n, = struct.unpack('>I', d[i:i+4]); t = d[i+4:i+8]; body = d[i+8:i+8+n]\n"
        "    crc, = struct.unpack('>I', d[i+8+n:i+12+n]); assert crc == zlib.crc32(t + body), t\n"
        "    chunks.append((t, body)); i += 12 + n\n"
        "assert [c[0] for c in chunks] == [b'IHDR', b'IDAT', b'IEND']\n"
        "assert [len(c[1]) for c in chunks] == [13, 16, 0]\n"
        "assert chunks[0][1] == struct.pack('>IIBBBBB', 1, 1, 8, 6, 0, 0, 0)\n"
        "assert zlib.decompress(chunks[1][1]) == b'\\x00\\x10\\x20\\x30\\x40'\n"
        "print('ok')\n";
    std::string output;
    int status = host_run_capture({"/usr/bin/python3", "-c", script, tmpl},
                                  [](const char* data, std::size_t size, void* ctx) {
                                      static_cast<std::string*>(ctx)->append(data, size);
                                  },
                                  &output, 60, false);
    std::remove(tmpl);
    EXPECT_EQ(status, 0) << output;
    EXPECT_EQ(output, "ok\n");
    // A large image spans several stored blocks and still decodes.
    std::vector<u8> big(300 * 100 * 4);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<u8>(i * 7);
    std::vector<u8> file = duck_png_encode(big.data(), 300, 100);
    DuckImage decoded;
    ASSERT_TRUE(duck_decode_image(file.data(), file.size(), 1 << 20, &decoded));
    EXPECT_EQ(decoded.rgba, big);
    EXPECT_FALSE(duck_decode_image(file.data(), file.size(), 300 * 100 * 4 - 1, &decoded));
}

TEST(DuckTextureDumpFile, NeverReplacesAndLeavesNoTemporaryFile) {
    char tmpl[] = "/tmp/duck_dump_file_XXXXXX";
    const fs::path dir = mkdtemp(tmpl);
    DuckImage image;
    image.width = 2;
    image.height = 1;
    image.rgba = {1, 2, 3, 4, 5, 6, 7, 8};
    const std::string path = (dir / "sub" / "a.png").string();
    EXPECT_EQ(duck_write_dump(path, image), "");
    std::ifstream in(path, std::ios::binary);
    std::vector<u8> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, duck_png_encode(image.rgba.data(), 2, 1));
    std::ofstream(dir / "b.png") << "mine";
    EXPECT_EQ(duck_write_dump((dir / "b.png").string(), image), "");
    std::ifstream mine(dir / "b.png");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(mine)), std::istreambuf_iterator<char>()), "mine");
    EXPECT_EQ(duck_write_dump((dir / "b.png" / "c.png").string(), image).rfind("cannot create texture dump directory: ", 0),
              0u);
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        EXPECT_EQ(entry.path().string().find(".partial-"), std::string::npos) << entry.path();
    }
    fs::remove_all(dir);
}

// The RGBA a 15-bit colour is dumped as.
void expect_colour(const u8* px, u16 colour, bool semi) {
    EXPECT_EQ(px[0], ((colour & 31) * 255 + 15) / 31);
    EXPECT_EQ(px[1], (((colour >> 5) & 31) * 255 + 15) / 31);
    EXPECT_EQ(px[2], (((colour >> 10) & 31) * 255 + 15) / 31);
    EXPECT_EQ(px[3], colour == 0 ? 0 : ((colour & 0x8000) && semi) ? 0x8F : 255);
}

TEST_F(DuckTracking, DumpsDrawnTexturesOncePerName) {
    // A 16 x 16 4-bit texture at (512, 0) using indices 3..9 of the CLUT at (0, 480).
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 4; ++x) {
            u16 word = 0;
            for (u32 t = 0; t < 4; ++t) word |= static_cast<u16>((3 + (x * 4 + t + y) % 7) << (t * 4));
            vram_[y * 1024 + 512 + x] = word;
        }
    }
    for (u32 i = 0; i < 16; ++i) vram_[480 * 1024 + i] = static_cast<u16>(i == 5 ? 0 : i == 6 ? 0x8000 : i * 0x0421);
    ASSERT_EQ(track(512, 0, 4, 16), 1);
    HdTextureDrawQuery q = query(512, 0, 0, 0, 15, 0, 15, 0, 480);
    char error[256] = {};
    EXPECT_EQ(duck_texture_pack_dump_draw(pack_, &q, 0, error, sizeof error), 1);
    EXPECT_EQ(duck_texture_pack_dump_draw(pack_, &q, 0, error, sizeof error), 0);
    EXPECT_EQ(duck_texture_pack_dump_draw(pack_, &q, 1, error, sizeof error), 1);
    HdTextureDrawQuery c16 = query(640, 0, 2, 0, 15, 0, 15);
    EXPECT_EQ(duck_texture_pack_dump_draw(pack_, &c16, 0, error, sizeof error), 0);
    DuckTexturePackInfo info;
    duck_texture_pack_get_info(pack_, &info);
    EXPECT_EQ(info.pending_dump_sources, 1u);
    EXPECT_EQ(info.pending_dump_observations, 1u);
    ASSERT_EQ(duck_texture_pack_flush_dumps(pack_, error, sizeof error), 1) << error;

    const u64 hash = duck_texture_hash_rect(vram_.data(), vram_.size(), 512, 0, 4, 16);
    // Indices 3..9: seven entries hashed from the start of the CLUT.
    const u64 palette = duck_texture_hash_words_le(&vram_[480 * 1024], 7);
    const std::string name = "texupload-STP4-" + hex(hash) + "-" + hex(palette) + "-4x16-0-0-16x16-P3-9.png";
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(root_ / "dumps")) files.push_back(entry.path().filename().string());
    ASSERT_EQ(files, std::vector<std::string>{name});
    int w = 0;
    int h = 0;
    int n = 0;
    u8* pixels = stbi_load((root_ / "dumps" / name).c_str(), &w, &h, &n, 4);
    ASSERT_NE(pixels, nullptr);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 16);
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) {
            u16 index = (vram_[y * 1024 + 512 + x / 4] >> ((x % 4) * 4)) & 15;
            expect_colour(pixels + (y * 16 + x) * 4, vram_[480 * 1024 + index], true);
        }
    }
    stbi_image_free(pixels);
    duck_texture_pack_get_info(pack_, &info);
    EXPECT_EQ(info.dumped_textures, 1u);
    EXPECT_EQ(info.pending_dump_sources, 0u);

    // The same name is not queued again; after a reset of the history the
    // worker finds the file and leaves it alone.
    EXPECT_EQ(duck_texture_pack_dump_draw(pack_, &q, 1, error, sizeof error), 1);
    ASSERT_EQ(duck_texture_pack_flush_dumps(pack_, error, sizeof error), 1);
    duck_texture_pack_get_info(pack_, &info);
    EXPECT_EQ(info.dumped_textures, 1u);
}

TEST_F(DuckTracking, DumpFailureIsStickyAndLeavesNoPartialFile) {
    std::ofstream(root_ / "dumps") << "not a directory";
    pack_->config.DumpC16Textures = true;
    ASSERT_EQ(track(640, 0, 16, 16), 1);
    HdTextureDrawQuery q = query(640, 0, 2, 0, 15, 0, 15);
    char error[256] = {};
    EXPECT_EQ(duck_texture_pack_dump_draw(pack_, &q, 0, error, sizeof error), 1);
    EXPECT_EQ(duck_texture_pack_flush_dumps(pack_, error, sizeof error), -1);
    EXPECT_EQ(std::string(error).rfind("cannot create texture dump directory: ", 0), 0u) << error;
    HdTextureDrawQuery other = query(640, 0, 2, 0, 7, 0, 15);
    error[0] = 0;
    EXPECT_EQ(duck_texture_pack_dump_draw(pack_, &other, 0, error, sizeof error), -1);
    EXPECT_EQ(std::string(error).rfind("cannot create texture dump directory: ", 0), 0u);
    DuckTexturePackInfo info;
    duck_texture_pack_get_info(pack_, &info);
    EXPECT_NE(std::string(info.status).find("cannot create texture dump directory: "), std::string::npos);
    for (const auto& entry : fs::directory_iterator(root_)) {
        EXPECT_EQ(entry.path().filename().string().find(".partial-"), std::string::npos);
    }
    // A reset clears the error; with the folder in place the dump is written.
    fs::remove(root_ / "dumps");
    duck_texture_pack_reset_dump(pack_);
    EXPECT_EQ(duck_texture_pack_dump_draw(pack_, &q, 1, error, sizeof error), 1) << error;
    EXPECT_EQ(duck_texture_pack_flush_dumps(pack_, error, sizeof error), 1) << error;
    EXPECT_FALSE(fs::is_empty(root_ / "dumps"));
}

}  // namespace
