// Screenshots: the PNG writer's stream (decoded here with zlib), the
// request/take/publish cycle and the confinement of request paths to the
// screenshot folder.
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/host_frame.h"
#include "frontend/screenshot.h"

namespace {
struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
};

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Writes a PNG to memory and splits it into checked chunks.
std::vector<Chunk> png_chunks(const std::vector<uint8_t>& rgb, uint32_t w, uint32_t h) {
    char* buf = nullptr;
    size_t size = 0;
    std::FILE* f = open_memstream(&buf, &size);
    EXPECT_TRUE(png_write_rgb(f, rgb.data(), w, h));
    std::fclose(f);
    std::vector<uint8_t> bytes(buf, buf + size);
    std::free(buf);
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(std::memcmp(bytes.data(), sig, 8), 0);
    std::vector<Chunk> out;
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t len = be32(&bytes[at]);
        Chunk c{std::string(reinterpret_cast<const char*>(&bytes[at + 4]), 4),
                std::vector<uint8_t>(bytes.begin() + at + 8, bytes.begin() + at + 8 + len)};
        uint32_t crc = crc32(0, &bytes[at + 4], 4);
        if (len) crc = crc32(crc, c.data.data(), len);
        EXPECT_EQ(be32(&bytes[at + 8 + len]), crc) << c.type;
        out.push_back(c);
        at += 12 + len;
    }
    EXPECT_EQ(at, bytes.size());
    return out;
}

// The number of stored blocks in a zlib stream of stored deflate blocks.
int stored_blocks(const std::vector<uint8_t>& z) {
    int n = 0;
    size_t at = 2;
    for (;;) {
        const bool last = z[at] & 1;
        const uint32_t len = z[at + 1] | z[at + 2] << 8;
        EXPECT_EQ((len ^ 0xFFFFu), uint32_t(z[at + 3] | z[at + 4] << 8));
        at += 5 + len;
        ++n;
        if (last) break;
    }
    EXPECT_EQ(at + 4, z.size());  // Adler-32 follows
    return n;
}
}  // namespace

TEST(PngWriter, StreamDecodesToTheImage) {
    const uint32_t w = 7, h = 5;
    std::vector<uint8_t> rgb(w * h * 3);
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 37);
    auto chunks = png_chunks(rgb, w, h);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].type, "IHDR");
    EXPECT_EQ(be32(&chunks[0].data[0]), w);
    EXPECT_EQ(be32(&chunks[0].data[4]), h);
    EXPECT_EQ(chunks[0].data[8], 8);
    EXPECT_EQ(chunks[0].data[9], 2);
    EXPECT_EQ(chunks[1].type, "IDAT");
    EXPECT_EQ(chunks[2].type, "IEND");
    std::vector<uint8_t> raw(h * (w * 3 + 1));
    uLongf n = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &n, chunks[1].data.data(), chunks[1].data.size()), Z_OK);
    ASSERT_EQ(n, raw.size());
    for (uint32_t y = 0; y < h; ++y) {
        EXPECT_EQ(raw[y * (w * 3 + 1)], 0);
        EXPECT_EQ(std::memcmp(&raw[y * (w * 3 + 1) + 1], &rgb[y * w * 3], w * 3), 0);
    }
}

TEST(PngWriter, StoredBlockBoundaries) {
    struct Case {
        uint32_t w, h;
        int blocks;
    } cases[] = {
        {1, 1, 1},       // 4 scanline bytes
        {1456, 15, 1},   // exactly 65,535 bytes
        {21845, 1, 2},   // 65,536 bytes: 65,535 + 1
        {0, 0, 1},       // an empty image still gets one final empty block
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgb(size_t(c.w) * c.h * 3 + 1, 0x5A);
        auto chunks = png_chunks(rgb, c.w, c.h);
        EXPECT_EQ(stored_blocks(chunks[1].data), c.blocks) << c.w << "x" << c.h;
    }
}

TEST(Screenshot, PathsAreConfinedToTheScreenshotFolder) {
    struct Case {
        const char* path;
        const char* confined;  // null: refused
    } cases[] = {
        {"shot.png", "screenshots/shot.png"},
        {"run1/shot.png", "screenshots/run1/shot.png"},
        {"/etc/passwd", nullptr},
        {"../shot.png", nullptr},
        {"a/../../shot.png", nullptr},
        {"./shot.png", nullptr},
        {"a//b.png", nullptr},
        {"dir/", nullptr},
        {"C:\\shot.png", nullptr},
        {"..\\shot.png", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        char out[512] = "unchanged";
        const bool ok = present_shot_confine(c.path, out, sizeof out);
        EXPECT_EQ(ok, c.confined != nullptr) << c.path;
        EXPECT_STREQ(out, c.confined ? c.confined : "unchanged") << c.path;
    }
    EXPECT_FALSE(present_shot_confine(std::string(600, 'a').c_str(), nullptr, 0));
    char small[16];
    EXPECT_FALSE(present_shot_confine("a-rather-long-name.png", small, sizeof small));
}

TEST(Screenshot, RequestTakeAndPublish) {
    const bool headless = g_headless;
    char out[512];
    g_headless = true;
    const uint32_t seq = present_shot_seq();
    EXPECT_EQ(present_shot_request("shot.png"), 0);  // headless: never staged
    EXPECT_EQ(present_shot_take(out, sizeof out), 0);
    g_headless = false;
    EXPECT_EQ(present_shot_request("../escape.png"), 0);
    EXPECT_EQ(present_shot_take(out, sizeof out), 0);
    EXPECT_EQ(present_shot_request("older.png"), 1);
    EXPECT_EQ(present_shot_request("newer.png"), 1);  // replaces the older request
    EXPECT_EQ(present_shot_take(nullptr, 10), 0);
    EXPECT_EQ(present_shot_take(out, sizeof out), 1);
    EXPECT_STREQ(out, "screenshots/newer.png");
    EXPECT_EQ(present_shot_take(out, sizeof out), 0);
    EXPECT_EQ(present_shot_seq(), seq);
    // A failed write still advances the sequence, with the result 0.
    const std::string file = testing::TempDir() + "/screenshot_parent_" + std::to_string(getpid());
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(present_shot_write_file((file + "/y.png").c_str(), reinterpret_cast<const uint8_t*>("abc"), 1, 1));
    std::remove(file.c_str());
    present_shot_done(0);
    EXPECT_EQ(present_shot_seq(), seq + 1);
    EXPECT_EQ(present_shot_ok(), 0);
    present_shot_done(1);
    EXPECT_EQ(present_shot_ok(), 1);
    g_headless = headless;
}
