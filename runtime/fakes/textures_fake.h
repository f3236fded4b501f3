// Switches of the texture-replacement stand-in that tests set.
#pragma once

// What gpu_hd_textures_active() and gpu_hd_textures_dump_enabled() answer
// (both 0 by default: no pack is loaded).
void fake_textures_set(int active, int dump);

struct GpuHdTextureImage;
// The image every acquire returns from now on (copied; null: none).
void fake_textures_set_image(const GpuHdTextureImage* image);
struct FakeHdCounts {
    unsigned long long acquired, released, applied, created, evicted;
};
FakeHdCounts& fake_textures_counts();
