// libFuzzer target: replacement image probe and decode. Both agree on
// success and size; a decoded image has exactly width x height x 4 bytes
// within the limits, and a failure leaves the outputs empty.
#include <cstdint>
#include <string>

#include "features/textures/hd_image_decode.h"
#include "fuzz_util.h"

namespace {

void seeds(const std::filesystem::path& folder) {
    // A 1 x 1 PNG (8-bit RGBA) and the first bytes of a lossless WebP.
    const std::uint8_t png[] = {0x89, 'P',  'N',  'G',  0x0D, 0x0A, 0x1A, 0x0A, 0,    0,    0,    13,   'I',
                                'H',  'D',  'R',  0,    0,    0,    1,    0,    0,    0,    1,    8,    6,
                                0,    0,    0,    0x1F, 0x15, 0xC4, 0x89, 0,    0,    0,    13,   'I',  'D',
                                'A',  'T',  0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0, 0x1F, 0x00, 0x05, 0x00,
                                0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0,    0,    0,    0,    'I',  'E',  'N',
                                'D',  0xAE, 0x42, 0x60, 0x82};
    fuzz::write_seed(folder, "png", std::vector<std::uint8_t>(png, png + sizeof png));
    fuzz::write_seed(folder, "webp", fuzz::bytes_of("RIFF\x1a\0\0\0WEBPVP8L\x0d\0\0\0\x2f\0\0\0\x10\x07\x10\x11\x11\x88\x88\xfe\x07\0"));
    fuzz::write_seed(folder, "jpeg", fuzz::bytes_of("\xFF\xD8\xFF\xE0\0\x10JFIF\0"));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::seeds_if_asked(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A small budget keeps each run quick; the limits are what is checked.
    const std::uint64_t budget = 4u << 20;
    TextureImageProbe probe{};
    std::string probe_error, decode_error;
    const bool probed = texture_image_probe(data, size, budget, &probe, &probe_error);
    DecodedTextureImage image{};
    const bool decoded = texture_image_decode(data, size, budget, &image, &decode_error);
    FUZZ_CHECK(probed == probe_error.empty());
    if (!probed) {
        FUZZ_CHECK(probe.width == 0 && probe.height == 0 && probe.format == 0);
        FUZZ_CHECK(!decoded && decode_error == probe_error);
    }
    if (decoded) {
        FUZZ_CHECK(probed && image.width == probe.width && image.height == probe.height);
        FUZZ_CHECK(image.rgba.size() == static_cast<std::size_t>(image.width) * image.height * 4);
        FUZZ_CHECK(image.rgba.size() <= budget);
    } else {
        FUZZ_CHECK(image.width == 0 && image.height == 0 && image.rgba.empty() && !decode_error.empty());
    }
    return 0;
}
