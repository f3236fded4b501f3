// Vertex placement along the camera motion: where each vertex of a recorded
// real frame lies at a fraction of the way between two real frames, and the
// same camera motion as a matrix for passes that warp whole images.
#pragma once
#include "render/gl/gl_fg_fit.h"

// Per view, the width of the strip along each edge (left, top, right,
// bottom) that the moved content no longer covers.
struct FgMargins {
    float edge[FG_MAX_VIEWS][4];
};

// x = 1 is the source frame as recorded, x = 0 the other real frame's camera.
void fg_cam_place(const FgPrimList* src, FgCamFit* fit, const FgVertexPlace* places, double x, float* xs, float* ys,
                  FgMargins* margins);
// M (row-major) and o with a second-frame camera point P at M·P + o at fraction x.
i32 fg_view_affine(const FgCamFit* fit, u32 view, double x, float m[9], float o[3]);
