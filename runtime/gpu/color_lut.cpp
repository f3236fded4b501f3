// Display colour look-up tables built by a colorimetric screen model.
#include "runtime/gpu/color_lut.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t k_lut_bytes = 98305;
constexpr size_t k_flag = 98304;

struct Mat3 {
    double m[3][3];
};

Mat3 rgb_to_xyz(const double prim[3][2], const double white[3]) {
    Mat3 c{};
    for (int j = 0; j < 3; ++j) {
        const double x = prim[j][0], y = prim[j][1];
        c.m[0][j] = x / y;
        c.m[1][j] = 1.0;
        c.m[2][j] = (1.0 - x - y) / y;
    }
    // Solve c x s = white by Cramer's rule.
    auto det = [](const Mat3& a) {
        return a.m[0][0] * (a.m[1][1] * a.m[2][2] - a.m[1][2] * a.m[2][1]) -
               a.m[0][1] * (a.m[1][0] * a.m[2][2] - a.m[1][2] * a.m[2][0]) +
               a.m[0][2] * (a.m[1][0] * a.m[2][1] - a.m[1][1] * a.m[2][0]);
    };
    const double d = det(c);
    double s[3];
    for (int j = 0; j < 3; ++j) {
        Mat3 t = c;
        for (int i = 0; i < 3; ++i) t.m[i][j] = white[i];
        s[j] = det(t) / d;
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) c.m[i][j] *= s[j];
    return c;
}

Mat3 invert(const Mat3& a) {
    Mat3 r{};
    const double det = a.m[0][0] * (a.m[1][1] * a.m[2][2] - a.m[1][2] * a.m[2][1]) -
                       a.m[0][1] * (a.m[1][0] * a.m[2][2] - a.m[1][2] * a.m[2][0]) +
                       a.m[0][2] * (a.m[1][0] * a.m[2][1] - a.m[1][1] * a.m[2][0]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            r.m[i][j] = (a.m[r0][c0] * a.m[r1][c1] - a.m[r0][c1] * a.m[r1][c0]) / det;
        }
    return r;
}

Mat3 mul(const Mat3& a, const Mat3& b) {
    Mat3 r{};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

u8 encode(double u, double k) {
    u = (u < 0.0 ? 0.0 : (u > 1.0 ? 1.0 : u)) * (1.0 - k) + k;
    u = u <= 0.0031308 ? 12.92 * u : 1.055 * std::pow(u, 0.4166666666666667) - 0.055;
    if (u < 0.0) return 0;
    return static_cast<u8>(static_cast<int>((u < 1.0 ? u : 1.0) * 255.0 + 0.5));
}
}  // namespace

int screen_kind_from_name(const char* name, int* kind) {
    if (!name || !kind) return 0;
    static const char* const k_names[4] = {"raw", "crt", "composite", "trinitron"};
    for (int i = 0; i < 4; ++i)
        if (std::strcmp(name, k_names[i]) == 0) {
            *kind = i;
            return 1;
        }
    return 0;
}

ColorLut* color_lut_create(const ColorLutParams* p) {
    u8* t = static_cast<u8*>(std::calloc(k_lut_bytes, 1));
    if (!t) return nullptr;
    if (!p || p->kind == 0 || p->kind < 0 || p->kind > 3) {
        for (u32 c = 0; c < 32768u; ++c)
            for (int ch = 0; ch < 3; ++ch) {
                const u32 v = (c >> (5 * ch)) & 31u;
                t[3 * c + ch] = static_cast<u8>((v << 3) | (v >> 2));
            }
        t[k_flag] = 1;
        return reinterpret_cast<ColorLut*>(t);
    }
    double gamma, gain, black;
    double scr[3][2] = {{0.63, 0.34}, {0.31, 0.595}, {0.155, 0.07}};
    const double strength = p->strength < 0.0 ? (p->kind == 2 ? 0.25 : 0.0) : std::fmin(p->strength, 1.0);
    if (p->kind == 3) {
        gamma = 2.35;
        gain = 0.95;
        black = 0.002;
        scr[0][0] = 0.625;
        scr[1][0] = 0.28;
    } else {
        gamma = 2.4 + 0.4 * strength;
        gain = p->kind == 2 ? 0.90 : 0.92;
        black = p->kind == 2 ? 0.012 : 0.004;
    }
    const double white[3] = {0.9504559270516716, 1.0, 1.0890577507598784};
    const double srgb[3][2] = {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}};
    const double p3[3][2] = {{0.68, 0.32}, {0.265, 0.69}, {0.15, 0.06}};
    const Mat3 s = rgb_to_xyz(scr, white);
    const Mat3 o = rgb_to_xyz(p->wide_gamut == 1 ? p3 : srgb, white);
    const Mat3 tm = mul(invert(o), s);
    double lin[32];
    for (int v = 0; v < 32; ++v) lin[v] = std::fmin(1.0, gain * std::pow(v / 31.0, gamma));
    for (u32 c = 0; c < 32768u; ++c) {
        const double l[3] = {lin[c & 31u], lin[(c >> 5) & 31u], lin[(c >> 10) & 31u]};
        for (int i = 0; i < 3; ++i)
            t[3 * c + i] = encode(tm.m[i][0] * l[0] + tm.m[i][1] * l[1] + tm.m[i][2] * l[2], black);
    }
    return reinterpret_cast<ColorLut*>(t);
}

void color_lut_destroy(ColorLut* table) { std::free(table); }

int color_lut_is_passthrough(const ColorLut* table) {
    return table ? reinterpret_cast<const u8*>(table)[k_flag] : 0;
}

void color_lut_map555(const ColorLut* table, u32 colour, u8* r, u8* g, u8* b) {
    const u8* t = reinterpret_cast<const u8*>(table) + 3u * (colour & 0x7FFFu);
    if (r) *r = t[0];
    if (g) *g = t[1];
    if (b) *b = t[2];
}
