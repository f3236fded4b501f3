// Camera-motion fit between two real frames: the camera-space positions of
// the vertices that carry the same source key in both frames are matched per
// view and a rigid motion (rotation and translation) is fitted robustly
// between them; every vertex of the second frame is then classified for
// placement (camera, object, neighbour or unchanged).
#pragma once
#include "render/gl/gl_fg_prims.h"

constexpr int FG_MAX_VIEWS = 4;
constexpr u8 FG_NO_VIEW = 255;

enum FgPlaceKind : u8 { FG_PLACE_UNCHANGED = 0, FG_PLACE_CAMERA = 1, FG_PLACE_OBJECT = 2, FG_PLACE_NEIGHBOUR = 3 };

struct FgCamParams {
    i32 iterations;          // random three-pair samples tried
    float inlier_px;         // inlier tolerance in screen pixels
    float min_inlier_share;  // inliers must be at least this share of the pairs
    u32 min_pairs;           // fewest pairs to try, inliers to accept, and view size whose failure fails the fit
    float max_turn;          // largest accepted rotation angle, radians
    float max_move;          // largest accepted translation as a share of the median depth
    float object_tol;        // depth share within which a non-inlier vertex may follow its own match
    u32 keep_partial;        // keep the views that fitted when others fail
    u32 method;              // copied into the result (1 = reprojection)
};

struct FgSrcPoint {
    u32 key;
    float x, y, z;
    float dist;
};

struct FgRigid {
    double q[4];  // unit quaternion w, x, y, z with w >= 0
    double t[3];
};

struct FgCamView {
    u32 key;
    u32 points;
    u32 pairs;
    u32 inliers;
    u32 ok;
    float rect[4];
    double rotation[4];
    double translation[3];
    const char* reason;
};

struct FgCamFit {
    u32 ok;
    u32 method;
    const char* reason;
    u32 views;
    u32 prims;
    u32 place_camera, place_object, place_neighbour, place_unchanged;
    u32 clamped;
    u32 guessed;
    FgCamView view[FG_MAX_VIEWS];
};

struct FgVertexPlace {
    u8 kind;    // FgPlaceKind
    u8 view;    // index of the view in the fit, FG_NO_VIEW = none
    u8 paired;  // 1 when the vertex belongs to a matched pair
    float x, y, z;  // matched first-list camera-space position (object vertices)
};

void fg_cam_defaults(FgCamParams* params);
// Fits the motion from the first list to the second and classifies the
// second list's vertices (three placements per primitive). 1 when usable.
i32 fg_cam_fit(const FgPrimList* first, const FgPrimList* second, const FgCamParams* params, FgCamFit* result,
               FgVertexPlace* places);

// Pieces of the fit, exposed for the placement and the tests.
i32 src_cmp(const FgSrcPoint* a, const FgSrcPoint* b);
// Distinct source points of one view; out must hold three per primitive.
u32 gather(const FgPrimList* list, u32 view_key, FgSrcPoint* out);
i32 fit_rigid(const FgSrcPoint* first, const FgSrcPoint* second, const u32* indices, u32 n, FgRigid* out);
// Rotation matrix (row-major) of a unit quaternion w, x, y, z.
void fg_quat_matrix(const double q[4], double m[9]);
