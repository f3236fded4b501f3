// GPU-side services of subsystems that are not built yet. The OpenGL
// renderer wants no depth, runs no frame generation and has no texture
// banks, so triangle preparation takes its software paths.
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"

