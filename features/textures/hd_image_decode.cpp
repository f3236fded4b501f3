#include "features/textures/hd_image_decode.h"

#include <stb/stb_image.h>
#include <webp/decode.h>

#include <cstring>
#include <new>

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

void set_error(std::string* error, const char* text) {
    if (error) *error = text;
}

// Fills probe on success; on failure sets the error text and leaves probe alone.
bool probe_impl(const uint8_t* data, size_t size, uint64_t budget, TextureImageProbe* probe, std::string* error) {
    if (!data || size == 0) {
        set_error(error, "texture image is empty");
        return false;
    }
    if (size > kTextureImageMaxEncoded) {
        set_error(error, "texture image exceeds 64 MiB encoded limit");
        return false;
    }
    uint32_t format;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) format = 0;
    else if (size >= 2 && data[0] == 0xFF && data[1] == 0xD8) format = 1;
    else if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) format = 2;
    else {
        set_error(error, "texture image must be PNG, JPEG, or WebP");
        return false;
    }
    int w = 0, h = 0;
    if (format == 2) {
        WebPBitstreamFeatures features;
        if (WebPGetFeatures(data, size, &features) != VP8_STATUS_OK) {
            set_error(error, "malformed WebP texture image header");
            return false;
        }
        if (features.has_animation) {
            set_error(error, "animated WebP texture images are unsupported");
            return false;
        }
        w = features.width;
        h = features.height;
    } else {
        int comp = 0;
        if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &comp)) {
            set_error(error, format == 0 ? "malformed PNG texture image header" : "malformed JPEG texture image header");
            return false;
        }
    }
    if (w < 1 || h < 1 || w > static_cast<int>(kTextureImageMaxSide) || h > static_cast<int>(kTextureImageMaxSide)) {
        set_error(error, "texture image dimensions exceed 8192 pixels per side");
        return false;
    }
    const uint64_t pixels = static_cast<uint64_t>(w) * static_cast<uint64_t>(h);
    if (pixels > kTextureImageMaxPixels || pixels * 4 > budget) {
        set_error(error, "texture image exceeds decoded RGBA budget (maximum 64 MiB)");
        return false;
    }
    probe->width = static_cast<uint32_t>(w);
    probe->height = static_cast<uint32_t>(h);
    probe->format = format;
    return true;
}

}  // namespace

bool texture_image_probe(const uint8_t* data, size_t size, uint64_t budget, TextureImageProbe* out,
                         std::string* error) {
    if (error) error->clear();
    TextureImageProbe probe{};
    if (out) *out = probe;
    if (!probe_impl(data, size, budget, &probe, error)) return false;
    if (out) *out = probe;
    return true;
}

bool texture_image_decode(const uint8_t* data, size_t size, uint64_t budget, DecodedTextureImage* out,
                          std::string* error) {
    if (error) error->clear();
    if (out) {
        out->width = out->height = 0;
        std::vector<uint8_t>().swap(out->rgba);
    }
    TextureImageProbe probe{};
    if (!probe_impl(data, size, budget, &probe, error)) return false;
    if (!out) return true;
    const size_t bytes = static_cast<size_t>(probe.width) * probe.height * 4;
    try {
        std::vector<uint8_t> rgba;
        if (probe.format == 2) {
            rgba.assign(bytes, 0);
            if (!WebPDecodeRGBAInto(data, size, rgba.data(), bytes, static_cast<int>(probe.width * 4))) {
                set_error(error, "malformed WebP texture image payload");
                return false;
            }
        } else {
            int w = 0, h = 0, comp = 0;
            stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &comp, 4);
            if (!pixels) {
                set_error(error, "malformed PNG/JPEG texture image payload");
                return false;
            }
            if (static_cast<uint32_t>(w) != probe.width || static_cast<uint32_t>(h) != probe.height) {
                stbi_image_free(pixels);
                set_error(error, "texture dimensions changed during decode");
                return false;
            }
            try {
                rgba.assign(pixels, pixels + bytes);
            } catch (...) {
                stbi_image_free(pixels);
                throw;
            }
            stbi_image_free(pixels);
        }
        out->width = probe.width;
        out->height = probe.height;
        out->rgba.swap(rgba);
        return true;
    } catch (const std::bad_alloc&) {
        set_error(error, "texture image allocation failed");
        return false;
    }
}
