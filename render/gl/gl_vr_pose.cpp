// Pose maths of a headset path: tracked head and eye poses to console-side
// view parameters (rotation in 4.12, translation, projection in 16.16). The
// tracking axes (y up, z backward) become the console's camera axes (y down,
// z forward) through S = diag(1, -1, -1).
#include <cmath>

#include "render/gl/gl_xr.h"

namespace {

constexpr double k_scale_max = 65536.0;
constexpr double k_fov_limit = 1.56;
constexpr double k_fov_min_span = 0.05;
constexpr double k_projection_max = 32767.0;

bool finite3(const double p[3]) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// out = A^T * B (3x3 row-major).
void mul_at_b(const double a[9], const double b[9], double out[9]) {
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r * 3 + c] = a[0 * 3 + r] * b[0 * 3 + c] + a[1 * 3 + r] * b[1 * 3 + c] + a[2 * 3 + r] * b[2 * 3 + c];
}

// S M S flips the signs of rows 1, 2 and columns 1, 2.
void conj_s(double m[9]) {
    const double sign[3] = {1.0, -1.0, -1.0};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) m[r * 3 + c] *= sign[r] * sign[c];
}

// out = S * A^T * v.
void s_at_v(const double a[9], const double v[3], double out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = a[0 * 3 + r] * v[0] + a[1 * 3 + r] * v[1] + a[2 * 3 + r] * v[2];
    out[1] = -out[1];
    out[2] = -out[2];
}

bool scale_ok(double scale) { return std::isfinite(scale) && scale >= 1.0 && scale <= k_scale_max; }

}  // namespace

int vr_quat_matrix(const double q[4], double out[9]) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(q[i])) return 0;
    const double n2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    if (n2 < 0.5 || n2 > 1.5) return 0;
    const double n = std::sqrt(n2);
    const double x = q[0] / n, y = q[1] / n, z = q[2] / n, w = q[3] / n;
    out[0] = 1 - 2 * (y * y + z * z);
    out[1] = 2 * (x * y - z * w);
    out[2] = 2 * (x * z + y * w);
    out[3] = 2 * (x * y + z * w);
    out[4] = 1 - 2 * (x * x + z * z);
    out[5] = 2 * (y * z - x * w);
    out[6] = 2 * (x * z - y * w);
    out[7] = 2 * (y * z + x * w);
    out[8] = 1 - 2 * (x * x + y * y);
    return 1;
}

int vr_pose_to_view(const double q1[4], const double p1[3], const double q2[4], const double p2[3],
                    const double fov[4], double scale, int width, int height, VrEyeView* out) {
    double r1[9], r2[9];
    if (!out || !q1 || !q2 || !p1 || !p2 || !fov || !vr_quat_matrix(q1, r1) || !vr_quat_matrix(q2, r2)) return 0;
    if (height > 512 || width > 1024 || width <= 0 || height <= 0) return 0;
    if (!scale_ok(scale) || !finite3(p1) || !finite3(p2)) return 0;
    for (int i = 0; i < 4; ++i)
        if (std::isnan(fov[i]) || std::fabs(fov[i]) >= k_fov_limit) return 0;
    const double tl = std::tan(fov[0]), tr = std::tan(fov[1]), tu = std::tan(fov[2]), td = std::tan(fov[3]);
    if (tr - tl <= k_fov_min_span || tu - td <= k_fov_min_span) return 0;
    double rot[9];
    mul_at_b(r1, r2, rot);
    conj_s(rot);
    const double d[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
    double t[3];
    s_at_v(r1, d, t);
    i32 tr_i[3];
    for (int i = 0; i < 3; ++i) {
        const double v = scale * t[i];
        if (!(std::fabs(v) <= k_scale_max)) return 0;
        tr_i[i] = static_cast<i32>(std::lround(v));
    }
    const double fx = width / (tr - tl);
    const double fy = height / (tu - td);
    const double proj[4] = {fx, fy, -tl * fx - width / 2.0, tu * fy - height / 2.0};
    for (double v : proj)
        if (!(std::fabs(v) <= k_projection_max)) return 0;
    out->struct_size = sizeof(VrEyeView);
    for (int i = 0; i < 9; ++i) out->rotation[i] = static_cast<i32>(std::lround(4096.0 * rot[i]));
    for (int i = 0; i < 3; ++i) out->translation[i] = tr_i[i];
    out->one = 1;
    for (int i = 0; i < 4; ++i) out->projection[i] = static_cast<i32>(std::lround(proj[i] * 65536.0));
    return 1;
}

int vr_pose_to_transform(const double q1[4], const double p1[3], const double q2[4], const double p2[3], double scale,
                         double out_matrix[9], double out_translation[3]) {
    double r1[9], r2[9];
    if (!out_matrix || !out_translation || !q1 || !q2 || !p1 || !p2 || !vr_quat_matrix(q1, r1) ||
        !vr_quat_matrix(q2, r2))
        return 0;
    if (!scale_ok(scale) || !finite3(p1) || !finite3(p2)) return 0;
    const double d[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
    double t[3];
    s_at_v(r2, d, t);
    for (double& v : t) {
        v *= scale;
        if (!std::isfinite(v) || std::fabs(v) > k_scale_max) return 0;
    }
    mul_at_b(r2, r1, out_matrix);
    conj_s(out_matrix);
    for (int i = 0; i < 3; ++i) out_translation[i] = t[i];
    return 1;
}
