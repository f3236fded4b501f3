// Replacement image probe and decode: PNG and JPEG through stb_image, WebP
// through libwebp. The header is checked against the size limits and the
// caller's decoded-byte budget before any pixel buffer is allocated.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct TextureImageProbe {
    uint32_t width;
    uint32_t height;
    uint32_t format;  // 0 PNG, 1 JPEG, 2 WebP
};

struct DecodedTextureImage {
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> rgba;  // width * height * 4, rows top first
};

inline constexpr uint64_t kTextureImageMaxEncoded = 64ull << 20;
inline constexpr uint32_t kTextureImageMaxSide = 8192;
inline constexpr uint64_t kTextureImageMaxPixels = 16ull << 20;

// Header check alone; the probe is zeroed first and filled only on success.
bool texture_image_probe(const uint8_t* data, size_t size, uint64_t budget, TextureImageProbe* out,
                         std::string* error);
// Header check, then decode to RGBA8; the image is emptied first and filled only on success.
bool texture_image_decode(const uint8_t* data, size_t size, uint64_t budget, DecodedTextureImage* out,
                          std::string* error);
