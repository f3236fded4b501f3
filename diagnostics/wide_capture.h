// The widescreen capture: the displayed frame rendered through the
// renderer's wide compositor and written as a PNG with the host frontend's
// writer. Serves the capture mark (and the wide screenshot commands).
#pragma once
#include <cstdint>

// null on success (the outputs set when given), else a fixed error text.
const char* write_wide_png(const char* path, uint32_t* out_width, uint32_t* out_height);
