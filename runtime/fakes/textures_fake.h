// Switches of the texture-replacement stand-in that tests set.
#pragma once

// What gpu_hd_textures_active() and gpu_hd_textures_dump_enabled() answer
// (both 0 by default: no pack is loaded).
void fake_textures_set(int active, int dump);
