// Switches of the mod-runtime stand-in that tests set.
#pragma once
#include "runtime/core/types.h"

// Defines the texels of one texture bank (low 16 bits of the number; the
// pixels stay owned by the caller); null pixels undefine it.
void fake_mod_texture_bank_set(u32 bank, const u16* pixels, int width, int height);
