// Display colour look-up tables: 15-bit VRAM colour to 8-bit RGB through a
// model of the screen (raw, crt, composite, trinitron).
#pragma once
#include "runtime/core/types.h"

struct ColorLutParams {
    i32 kind;         // 0 raw, 1 crt, 2 composite, 3 trinitron
    double strength;  // crt/composite gamma strength 0..1; negative: the kind's default
    i32 wide_gamut;   // 1: Display P3 primaries, else sRGB
};
// 98,305 bytes: RGB triples for colours 0..32767, then the passthrough flag.
struct ColorLut;

int screen_kind_from_name(const char* name, int* kind);
ColorLut* color_lut_create(const ColorLutParams* p);
void color_lut_destroy(ColorLut* table);
int color_lut_is_passthrough(const ColorLut* table);
void color_lut_map555(const ColorLut* table, u32 colour, u8* r, u8* g, u8* b);
