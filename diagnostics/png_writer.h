// The PNG writer shared by screenshots and the diagnostics captures.
#pragma once
#include <cstdint>
#include <cstdio>

// A complete PNG stream for tightly packed 8-bit RGB rows, stored
// (uncompressed) deflate blocks inside a zlib stream; false on a write error
// or when memory runs out.
bool png_write_rgb(std::FILE* file, const uint8_t* rgb, uint32_t width, uint32_t height);
// One chunk: length, type, data and its CRC-32.
void png_chunk(std::FILE* file, const char type[4], const uint8_t* data, uint64_t length);
