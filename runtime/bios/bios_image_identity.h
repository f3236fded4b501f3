// Identity of the BIOS image compiled into the program, generated at build
// time from the image the build wrote ("bios/vidavivo.bin").
#pragma once

extern const unsigned k_vidavivo_image_size;
extern const unsigned k_vidavivo_image_crc32;
extern const unsigned k_vidavivo_image_wordsum;
extern const char k_vidavivo_image_sha256[];
