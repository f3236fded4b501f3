// Replacement image probe and decode: the encoded, side and budget limits on
// fixtures made by ImageMagick, cwebp and img2webp, and decoded pixels.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "features/textures/hd_image_decode.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kBudget = 64ull << 20;

class TextureImage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("hd_image_decode_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Runs an image tool (argument words joined by spaces; paths are ours) and reads its output.
    static std::vector<uint8_t> make(const std::string& name, const std::string& command) {
        const fs::path out = dir_ / name;
        if (!fs::exists(out)) {
            const std::string full = command + " " + out.string() + " >/dev/null 2>&1";
            EXPECT_EQ(std::system(full.c_str()), 0) << full;
        }
        return read(out);
    }
    static std::vector<uint8_t> read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::vector<uint8_t> png(uint32_t w, uint32_t h) {
        const std::string name = "p" + std::to_string(w) + "x" + std::to_string(h) + ".png";
        return make(name, "/usr/bin/convert -size " + std::to_string(w) + "x" + std::to_string(h) + " xc:red");
    }
    static fs::path dir_;
};
fs::path TextureImage::dir_;

struct LimitCase {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t budget;
    const char* error;  // null: passes
};

TEST_F(TextureImage, HeaderLimitsAndFormats) {
    std::vector<uint8_t> riff11 = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B'};
    std::vector<uint8_t> jpeg7 = {0xFF, 0xD8, 0, 0, 0, 0, 0};
    std::vector<uint8_t> png_sig_junk = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> webp_junk = {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X'};
    const std::vector<uint8_t> small = png(4, 4);
    std::vector<uint8_t> animated = make("anim.webp", "/usr/bin/convert -size 4x4 xc:red " + (dir_ / "f1.png").string() +
                                                          " && /usr/bin/convert -size 4x4 xc:blue " +
                                                          (dir_ / "f2.png").string() + " && img2webp -lossless " +
                                                          (dir_ / "f1.png").string() + " " +
                                                          (dir_ / "f2.png").string() + " -o");
    const LimitCase cases[] = {
        {"no bytes", {}, kBudget, "texture image is empty"},
        {"one byte", {0x89}, kBudget, "texture image must be PNG, JPEG, or WebP"},
        {"11-byte RIFF", riff11, kBudget, "texture image must be PNG, JPEG, or WebP"},
        {"7-byte JPEG start", jpeg7, kBudget, "malformed JPEG texture image header"},
        {"PNG signature, no header", png_sig_junk, kBudget, "malformed PNG texture image header"},
        {"WebP without a bitstream", webp_junk, kBudget, "malformed WebP texture image header"},
        {"animated WebP", animated, kBudget, "animated WebP texture images are unsupported"},
        {"8192 x 2048", png(8192, 2048), kBudget, nullptr},
        {"8193 x 1", png(8193, 1), kBudget, "texture image dimensions exceed 8192 pixels per side"},
        {"8192 x 2049", png(8192, 2049), kBudget, "texture image exceeds decoded RGBA budget (maximum 64 MiB)"},
        {"4 x 4 over a 63-byte budget", small, 63, "texture image exceeds decoded RGBA budget (maximum 64 MiB)"},
        {"4 x 4 at a 64-byte budget", small, 64, nullptr},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TextureImageProbe probe{7, 7, 7};
        std::string error = "stale";
        const bool ok = texture_image_probe(c.bytes.data(), c.bytes.size(), c.budget, &probe, &error);
        EXPECT_EQ(ok, c.error == nullptr);
        EXPECT_EQ(error, c.error ? c.error : "");
        if (!ok) {
            EXPECT_EQ(probe.width | probe.height | probe.format, 0u);
        }
    }
}

TEST_F(TextureImage, EncodedSizeLimitIsInclusive) {
    std::vector<uint8_t> bytes(kTextureImageMaxEncoded, 0);
    std::string error;
    TextureImageProbe probe{};
    EXPECT_FALSE(texture_image_probe(bytes.data(), bytes.size(), kBudget, &probe, &error));
    EXPECT_EQ(error, "texture image must be PNG, JPEG, or WebP");
    bytes.push_back(0);
    EXPECT_FALSE(texture_image_probe(bytes.data(), bytes.size(), kBudget, &probe, &error));
    EXPECT_EQ(error, "texture image exceeds 64 MiB encoded limit");
}

TEST_F(TextureImage, DecodesEachFormatToRgba) {
    // Left pixel red, right pixel half-transparent blue.
    const std::string src = (dir_ / "two.png").string();
    make("two.png", "/usr/bin/convert -size 1x1 xc:red -size 1x1 'xc:rgba(0,0,255,0.5)' +append");
    const std::vector<uint8_t> webp = make("two.webp", "cwebp -quiet -lossless -exact " + src + " -o");
    const std::vector<uint8_t> pngb = read(src);
    for (const auto* bytes : {&pngb, &webp}) {
        DecodedTextureImage im{};
        std::string error;
        ASSERT_TRUE(texture_image_decode(bytes->data(), bytes->size(), kBudget, &im, &error)) << error;
        ASSERT_EQ(im.width, 2u);
        ASSERT_EQ(im.height, 1u);
        ASSERT_EQ(im.rgba.size(), 8u);
        EXPECT_EQ(im.rgba[0], 255);
        EXPECT_EQ(im.rgba[3], 255);
        EXPECT_EQ(im.rgba[6], 255);
        EXPECT_NEAR(im.rgba[7], 128, 1);
    }
    const std::vector<uint8_t> jpg = make("one.jpg", "/usr/bin/convert -size 3x2 xc:white");
    DecodedTextureImage im{};
    std::string error;
    ASSERT_TRUE(texture_image_decode(jpg.data(), jpg.size(), kBudget, &im, &error)) << error;
    EXPECT_EQ(im.width * im.height * 4, im.rgba.size());
    EXPECT_EQ(im.rgba[3], 255);
}

TEST_F(TextureImage, TruncatedPayloadFailsAndEmptiesTheOutput) {
    std::vector<uint8_t> pngb = make("grad.png", "/usr/bin/convert -size 64x64 gradient:red-blue");
    std::vector<uint8_t> webp = make("grad.webp", "cwebp -quiet " + (dir_ / "grad.png").string() + " -o");
    ASSERT_GT(pngb.size(), 80u);
    ASSERT_GT(webp.size(), 60u);
    pngb.resize(pngb.size() / 2);
    webp.resize(webp.size() / 2);
    DecodedTextureImage im{5, 5, std::vector<uint8_t>(100)};
    std::string error;
    EXPECT_FALSE(texture_image_decode(pngb.data(), pngb.size(), kBudget, &im, &error));
    EXPECT_EQ(error, "malformed PNG/JPEG texture image payload");
    EXPECT_EQ(im.width | im.height, 0u);
    EXPECT_TRUE(im.rgba.empty());
    EXPECT_FALSE(texture_image_decode(webp.data(), webp.size(), kBudget, &im, &error));
    EXPECT_EQ(error, "malformed WebP texture image payload");
}

}  // namespace
