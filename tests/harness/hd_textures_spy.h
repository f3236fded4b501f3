// Test spy over the HD texture front end's hooks: the program's calls into
// gpu_hd_textures_* are linked through these wrappers (ld --wrap, see
// corvane_hd_textures_spy in tests/CMakeLists.txt), which log each hook to
// the fake log, let a test force the active and dump answers and hand the
// OpenGL renderer a fixed replacement image, and otherwise pass every call
// on to the real session.
#pragma once
#include "features/textures/hd_textures.h"

// Forces what gpu_hd_textures_active() and gpu_hd_textures_dump_enabled()
// answer to the GPU and renderer; fake_textures_unforce() returns to the session's answers.
void fake_textures_set(int active, int dump);
void fake_textures_unforce();

// The image every acquire returns from now on (copied; null: the session answers).
void fake_textures_set_image(const GpuHdTextureImage* image);
struct FakeHdCounts {
    unsigned long long acquired, released, applied, created, evicted;
};
FakeHdCounts& fake_textures_counts();
