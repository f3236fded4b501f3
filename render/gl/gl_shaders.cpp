// GLSL 3.30 texts of the renderer's programs. VRAM texels and palette
// entries are read with exact integer fetches from the 16-bit mirror so
// that edges and palettes are bit-exact at every scale.
#include "render/gl/gl_shaders.h"

#include <string>

const char* const k_gl_vs_fullscreen_rect = R"(#version 330
uniform vec4 u_uv_rect;
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID * 2) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
    v_uv = vec2(mix(u_uv_rect.x, u_uv_rect.z, p.x), mix(u_uv_rect.w, u_uv_rect.y, p.y));
}
)";

const char* const k_gl_fs_present = R"(#version 330
uniform sampler2D u_tex;
uniform vec4 u_uv_rect;
uniform vec2 u_tex_size;
uniform vec2 u_sharp_scale;
uniform int u_sharp;
uniform float u_gamma;
uniform int u_chroma;
uniform int u_scanline;
uniform float u_scanline_strength, u_scanline_lines, u_scanline_scale;
in vec2 v_uv;
out vec4 frag;
vec2 clamp_rect(vec2 uv) { return clamp(uv, min(u_uv_rect.xy, u_uv_rect.zw), max(u_uv_rect.xy, u_uv_rect.zw)); }
vec4 sample_mode(vec2 uv) {
    vec2 size = max(u_tex_size, vec2(1.0));
    if (u_sharp == 1) {
        vec2 scale = max(u_sharp_scale, vec2(1.0));
        vec2 t = uv * size;
        vec2 c = t - floor(t) - 0.5;
        vec2 band = 0.5 - 0.5 / scale;
        vec2 f = (c - clamp(c, -band, band)) * scale + 0.5;
        return texture(u_tex, clamp_rect((floor(t) + f) / size));
    }
    if (u_sharp == 2) {
        vec2 t1 = floor(uv * size - 0.5) + 0.5;
        vec2 f = uv * size - t1;
        vec2 w0 = f * (-0.5 + f * (1.0 - 0.5 * f));
        vec2 w1 = 1.0 + f * f * (-2.5 + 1.5 * f);
        vec2 w2 = f * (0.5 + f * (2.0 - 1.5 * f));
        vec2 w3 = f * f * (-0.5 + 0.5 * f);
        vec2 w12 = w1 + w2;
        vec2 p0 = (t1 - 1.0) / size, p1 = (t1 + w2 / w12) / size, p2 = (t1 + 2.0) / size;
        vec2 px[3] = vec2[3](p0, p1, p2);
        vec2 wx[3] = vec2[3](w0, w12, w3);
        vec4 acc = vec4(0.0);
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                acc += texture(u_tex, vec2(px[i].x, px[j].y)) * wx[i].x * wx[j].y;
        return acc;
    }
    if (u_sharp == 3) {
        vec2 fp = 1.0 / max(u_sharp_scale, vec2(1e-6));
        int n = int(clamp(ceil(max(fp.x, fp.y) / 2.0), 1.0, 8.0));
        vec2 st = fp / float(n);
        vec2 start = uv * size - fp / 2.0 + st / 2.0;
        vec4 acc = vec4(0.0);
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                acc += texture(u_tex, clamp_rect((start + vec2(float(i), float(j)) * st) / size));
        return acc / float(n * n);
    }
    return texture(u_tex, uv);
}
void main() {
    vec4 c = sample_mode(v_uv);
    if (u_chroma != 0) {
        vec2 size = max(u_tex_size, vec2(1.0));
        vec2 base = (floor(v_uv * size) + 0.5) / size;
        float cb = 0.0, cr = 0.0;
        for (int j = -1; j <= 1; ++j)
            for (int i = -1; i <= 1; ++i) {
                vec3 s = texture(u_tex, clamp_rect(base + vec2(float(i), float(j)) / size)).rgb;
                float w = float((2 - abs(i)) * (2 - abs(j)));
                cb += w * dot(s, vec3(-0.168736, -0.331264, 0.5));
                cr += w * dot(s, vec3(0.5, -0.418688, -0.081312));
            }
        cb /= 16.0;
        cr /= 16.0;
        float y = dot(c.rgb, vec3(0.299, 0.587, 0.114));
        c.rgb = clamp(vec3(y + 1.402 * cr, y - 0.344136 * cb - 0.714136 * cr, y + 1.772 * cb), 0.0, 1.0);
    }
    if (u_scanline != 0) {
        float gate = clamp(u_scanline_scale - 1.0, 0.0, 1.0);
        if (gate > 0.0) {
            float p = fract(v_uv.y * u_scanline_lines);
            c.rgb *= 1.0 - u_scanline_strength * gate * (1.0 - sin(3.14159265 * p));
        }
    }
    if (u_gamma > 0.0 && u_gamma != 1.0) c.rgb = pow(max(c.rgb, 0.0), vec3(1.0 / u_gamma));
    frag = c;
}
)";

const char* const k_gl_fs_interp = R"(#version 330
uniform sampler2D u_prev;
uniform sampler2D u_curr;
uniform float u_alpha;
uniform int u_blend_mode;
uniform float u_gamma;
uniform int u_scanline;
uniform float u_scanline_strength, u_scanline_lines, u_scanline_scale;
in vec2 v_uv;
out vec4 frag;
void main() {
    vec4 p = texture(u_prev, v_uv), q = texture(u_curr, v_uv);
    float a = u_alpha;
    if (u_blend_mode == 1) {
        vec3 d = abs(p.rgb - q.rgb);
        float change = max(d.r, max(d.g, d.b));
        float safe = 1.0 - smoothstep(0.08, 0.20, change);
        a = mix(step(0.5, u_alpha), u_alpha, safe);
    }
    vec4 c = mix(p, q, a);
    if (u_scanline != 0) {
        float gate = clamp(u_scanline_scale - 1.0, 0.0, 1.0);
        if (gate > 0.0) {
            float f = fract(v_uv.y * u_scanline_lines);
            c.rgb *= 1.0 - u_scanline_strength * gate * (1.0 - sin(3.14159265 * f));
        }
    }
    if (u_gamma > 0.0 && u_gamma != 1.0) c.rgb = pow(max(c.rgb, 0.0), vec3(1.0 / u_gamma));
    frag = c;
}
)";

// Depth of a precise vertex and the horizontal stretch, shared by the two
// primitive programs.
#define CORVANE_GL_PRIM_VERTEX_COMMON                                                            \
    "uniform float u_shift, u_xoff, u_xhalf, u_xscale, u_xcenter, u_zbias;\n"                    \
    "float depth_of(float sz) {\n"                                                               \
    "    return 1.0 - 512.0 / (max(sz * (1.0 - u_zbias) - (u_zbias > 0.0 ? 48.0 : 0.0), 1.0) + 256.0);\n" \
    "}\n"                                                                                        \
    "float stretch_x(float x) {\n"                                                               \
    "    if (u_xscale < 0.0) {\n"                                                                \
    "        float s = -u_xscale, h = u_xhalf / s, l = u_xcenter - h, r = u_xcenter + h;\n"      \
    "        if (x < l) return l + (x - l) * s;\n"                                               \
    "        if (x > r) return r + (x - r) * s;\n"                                               \
    "        return x;\n"                                                                        \
    "    }\n"                                                                                    \
    "    return (x - u_xcenter) * u_xscale + u_xcenter;\n"                                       \
    "}\n"

#define CORVANE_GL_DITHER                                                                        \
    "uniform int u_dither, u_accurate;\n"                                                        \
    "const float k_dither[16] = float[16](-4.0, 0.0, -3.0, 1.0, 2.0, -2.0, 3.0, -1.0,\n"         \
    "                                     -3.0, 1.0, -4.0, 0.0, 3.0, -1.0, 2.0, -2.0);\n"        \
    "vec3 dither(vec3 c, bool eligible, vec2 npos) {\n"                                          \
    "    if (u_dither == 0 || !eligible) return c;\n"                                            \
    "    ivec2 p = (u_dither == 2 ? ivec2(gl_FragCoord.xy) : ivec2(floor(npos))) & 3;\n"         \
    "    vec3 k = clamp(floor((c * 255.0 + k_dither[p.y * 4 + p.x]) / 8.0), 0.0, 31.0);\n"       \
    "    return u_accurate != 0 ? k * 8.0 / 255.0 : k / 31.0;\n"                                 \
    "}\n"

const char* const k_gl_vs_flat = "#version 330\n"
    "layout(location = 0) in vec2 a_pos;\n"
    "layout(location = 1) in vec4 a_col;\n"
    CORVANE_GL_PRIM_VERTEX_COMMON
    R"(noperspective out vec4 v_col;
smooth out vec3 v_pcol;
flat out float v_cp;
out float v_b3d;
noperspective out vec2 v_npos;
flat out float v_dither;
void main() {
    float a = a_col.a;
    float m = 0.0, sz = 0.0, cp = 0.0, dith = 0.0, zn = 0.0, w = 1.0;
    if (a < 0.0) {
        zn = 0.9999;
    } else {
        float code = floor(a / 2.0);
        m = a - 2.0 * code;
        if (code >= 131072.0) { dith = 1.0; code -= 131072.0; }
        cp = code >= 65536.0 ? 1.0 : 0.0;
        sz = code - 65536.0 * cp;
        if (sz > 0.5) {
            zn = depth_of(sz);
            if (cp > 0.5) w = sz / 1024.0;
        }
    }
    float x = stretch_x(a_pos.x);
    gl_Position = vec4(((x + u_shift + u_xoff) / u_xhalf - 1.0) * w, ((a_pos.y + u_shift) / 256.0 - 1.0) * w,
                       zn * w, w);
    v_col = vec4(a_col.rgb, m);
    v_pcol = a_col.rgb;
    v_cp = cp;
    v_b3d = (a >= 0.0 && sz > 0.5) ? 1.0 : 0.0;
    v_npos = a_pos;
    v_dither = dith;
}
)";

const char* const k_gl_fs_flat = "#version 330\n"
    CORVANE_GL_DITHER
    R"(uniform int u_bcls, u_badd;
noperspective in vec4 v_col;
smooth in vec3 v_pcol;
flat in float v_cp;
in float v_b3d;
noperspective in vec2 v_npos;
flat in float v_dither;
out vec4 frag;
void main() {
    if (u_bcls != 0) {
        if (u_bcls == 1 && !(v_b3d > 0.999 || u_badd != 0)) discard;
        frag = vec4(0.0);
        return;
    }
    vec3 c = v_cp > 0.5 ? v_pcol : v_col.rgb;
    frag = vec4(dither(c, v_dither > 0.5, v_npos), v_col.a);
}
)";

const char* const k_gl_vs_textured = "#version 330\n"
    R"(layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_col;
layout(location = 3) in vec2 a_tpage;
layout(location = 4) in vec2 a_clut;
layout(location = 5) in float a_depth;
layout(location = 6) in float a_raw;
layout(location = 7) in vec4 a_limits;
layout(location = 8) in float a_semi;
layout(location = 9) in float a_q;
layout(location = 10) in float a_twin;
layout(location = 11) in vec4 a_hd_source;
layout(location = 12) in float a_hd_mode;
layout(location = 13) in float a_filter;
)" CORVANE_GL_PRIM_VERTEX_COMMON R"(smooth out vec2 v_uv;
noperspective out vec3 v_col;
smooth out vec3 v_pcol;
flat out int v_cp;
flat out ivec2 v_tpage;
flat out ivec2 v_clut;
flat out int v_depth;
flat out int v_raw;
flat out ivec4 v_limits;
flat out int v_semi;
flat out int v_dith;
flat out int v_twin;
flat out int v_filter;
flat out int v_b3d;
flat out ivec4 v_hd_source;
flat out int v_hd_mode;
noperspective out vec2 v_npos;
int rint(float f) { return int(floor(f + 0.5)); }
void main() {
    float w = 1.0, zn = 0.0;
    int cp = 0;
    float sz = 0.0;
    if (a_col.a < 0.0) {
        float pz = -a_col.a;
        cp = pz >= 65536.0 ? 1 : 0;
        sz = pz - 65536.0 * float(cp);
        if (sz > 0.5) {
            zn = depth_of(sz);
            if (cp == 1) w = sz / 1024.0;
        }
    }
    if (a_q > 0.0) w = 1.0 / a_q;
    float x = stretch_x(a_pos.x);
    gl_Position = vec4(((x + u_shift + u_xoff) / u_xhalf - 1.0) * w, ((a_pos.y + u_shift) / 256.0 - 1.0) * w,
                       zn * w, w);
    v_uv = a_uv;
    v_col = a_col.rgb;
    v_pcol = a_col.rgb;
    v_cp = cp;
    v_tpage = ivec2(rint(a_tpage.x), rint(a_tpage.y));
    v_clut = ivec2(rint(a_clut.x), rint(a_clut.y));
    v_depth = rint(a_depth);
    v_raw = rint(a_raw);
    v_limits = ivec4(rint(a_limits.x), rint(a_limits.y), rint(a_limits.z), rint(a_limits.w));
    int semi = rint(a_semi);
    v_semi = semi & 7;
    v_dith = semi / 8;
    v_twin = rint(a_twin);
    v_filter = rint(a_filter);
    v_b3d = sz > 0.5 ? 1 : 0;
    v_hd_source = ivec4(rint(a_hd_source.x), rint(a_hd_source.y), rint(a_hd_source.z), rint(a_hd_source.w));
    v_hd_mode = rint(a_hd_mode);
    v_npos = a_pos;
}
)";

const char* const k_gl_fs_textured = "#version 330\n"
    CORVANE_GL_DITHER
    R"(uniform usampler2D u_vram;
uniform usampler2D u_palette;
uniform sampler2D u_hd_texture;
uniform int u_bcls, u_semipass, u_semimode, u_maskset, u_aniso;
uniform float u_shift;
smooth in vec2 v_uv;
noperspective in vec3 v_col;
smooth in vec3 v_pcol;
flat in int v_cp;
flat in ivec2 v_tpage;
flat in ivec2 v_clut;
flat in int v_depth;
flat in int v_raw;
flat in ivec4 v_limits;
flat in int v_semi;
flat in int v_dith;
flat in int v_twin;
flat in int v_filter;
flat in int v_b3d;
flat in ivec4 v_hd_source;
flat in int v_hd_mode;
noperspective in vec2 v_npos;
out vec4 frag;
out vec4 blend_factor;

// Reads wrap at 1024 x 512 and give 0 outside the texture (a texture bank
// may be smaller than VRAM).
uint word_at(usampler2D s, ivec2 p) {
    ivec2 q = ivec2(p.x & 1023, p.y & 511);
    ivec2 size = textureSize(s, 0);
    if (q.x >= size.x || q.y >= size.y) return 0u;
    return texelFetch(s, q, 0).r;
}

bool window_on() { return (v_twin & 1023) != 0; }

// Texel position after the 256 wrap and the texture window (or the clamp
// to the primitive's bounds without one).
ivec2 place(ivec2 t) {
    t &= 255;
    if (window_on()) {
        int mx = v_twin & 31, my = (v_twin >> 5) & 31, ox = (v_twin >> 10) & 31, oy = (v_twin >> 15) & 31;
        t.x = (t.x & ~(mx * 8)) | ((ox & mx) * 8);
        t.y = (t.y & ~(my * 8)) | ((oy & my) * 8);
    } else {
        t = clamp(t, v_limits.xy, v_limits.zw);
    }
    return t;
}

uint texel(ivec2 t) {
    t = place(t);
    if (v_depth == 0) {
        uint w = word_at(u_vram, v_tpage + ivec2(t.x >> 2, t.y));
        uint index = (w >> uint((t.x & 3) * 4)) & 15u;
        return word_at(u_palette, v_clut + ivec2(int(index), 0));
    }
    if (v_depth == 1) {
        uint w = word_at(u_vram, v_tpage + ivec2(t.x >> 1, t.y));
        uint index = (w >> uint((t.x & 1) * 8)) & 255u;
        return word_at(u_palette, v_clut + ivec2(int(index), 0));
    }
    return word_at(u_vram, v_tpage + t);
}

vec3 colour_of(uint t) {
    vec3 k = vec3(float(t & 31u), float((t >> 5) & 31u), float((t >> 10) & 31u));
    return u_accurate != 0 ? k * 8.0 / 255.0 : k / 31.0;
}

// Bilinear sample: the nearest texel decides the cut-out; its neighbours
// toward the sub-texel offset weigh in unless they are transparent.
bool bilinear(vec2 uv, out vec3 rgb, out float stp) {
    vec2 fl = floor(uv);
    ivec2 b = ivec2(fl);
    uint base = texel(b);
    if (base == 0u) return false;
    vec2 f = uv - fl;
    ivec2 dir = ivec2(f.x < 0.5 ? -1 : 1, f.y < 0.5 ? -1 : 1);
    vec2 g = min(abs(f - 0.5), vec2(0.5));
    uint s[4] = uint[4](base, texel(b + ivec2(dir.x, 0)), texel(b + ivec2(0, dir.y)), texel(b + dir));
    float w[4] = float[4]((1.0 - g.x) * (1.0 - g.y), g.x * (1.0 - g.y), (1.0 - g.x) * g.y, g.x * g.y);
    vec3 acc = vec3(0.0);
    float total = 0.0, mask = 0.0;
    for (int i = 0; i < 4; ++i) {
        if (s[i] == 0u) continue;
        acc += w[i] * colour_of(s[i]);
        total += w[i];
        if ((s[i] & 0x8000u) != 0u) mask += w[i];
    }
    rgb = acc / total;
    stp = mask / total >= 0.5 ? 1.0 : 0.0;
    return true;
}

#ifdef CORVANE_EXTENDED_SAMPLING
// Texel with the clamp to the primitive's bounds applied before the wrap
// (without a texture window), so a footprint left of u = 0 never picks up
// u = 255.
uint texel_stable(ivec2 t) {
    if (!window_on()) t = clamp(t, v_limits.xy, v_limits.zw);
    return texel(t);
}

// Bilinear sample counting only non-zero texels of the given STP class.
float bilinear_class(vec2 uv, float stp_class, inout vec3 acc) {
    vec2 fl = floor(uv);
    ivec2 b = ivec2(fl);
    vec2 f = uv - fl;
    ivec2 dir = ivec2(f.x < 0.5 ? -1 : 1, f.y < 0.5 ? -1 : 1);
    vec2 g = min(abs(f - 0.5), vec2(0.5));
    uint s[4] = uint[4](texel_stable(b), texel_stable(b + ivec2(dir.x, 0)), texel_stable(b + ivec2(0, dir.y)),
                        texel_stable(b + dir));
    float w[4] = float[4]((1.0 - g.x) * (1.0 - g.y), g.x * (1.0 - g.y), (1.0 - g.x) * g.y, g.x * g.y);
    float total = 0.0;
    for (int i = 0; i < 4; ++i) {
        if (s[i] == 0u || (((s[i] & 0x8000u) != 0u) ? 1.0 : 0.0) != stp_class) continue;
        acc += w[i] * colour_of(s[i]);
        total += w[i];
    }
    return total;
}

// Stable filtering: the mean of up to 4 x 4 bilinear samples over the
// pixel's footprint (limited to 8 texels), same STP class as the base.
bool stable(vec2 uv, out vec3 rgb, out float stp) {
    uint base = texel_stable(ivec2(floor(uv)));
    if (base == 0u) return false;
    stp = (base & 0x8000u) != 0u ? 1.0 : 0.0;
    vec2 fw = min(abs(dFdx(uv)) + abs(dFdy(uv)), vec2(8.0));
    int nx = int(clamp(ceil(fw.x), 1.0, 4.0)), ny = int(clamp(ceil(fw.y), 1.0, 4.0));
    vec3 acc = vec3(0.0);
    float total = 0.0;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            vec2 p = uv + (vec2((float(i) + 0.5) / float(nx), (float(j) + 0.5) / float(ny)) - 0.5) * fw;
            total += bilinear_class(p, stp, acc);
        }
    rgb = total > 0.0 ? acc / total : colour_of(base);
    return true;
}

float xbr_dist(uint a, uint b) {
    vec3 ca = colour_of(a), cb = colour_of(b), d = ca - cb;
    float y = abs(dot(d, vec3(0.299, 0.587, 0.114)));
    float u = abs(dot(d, vec3(-0.169, -0.331, 0.5)));
    float v = abs(dot(d, vec3(0.5, -0.419, -0.081)));
    float cut = ((a == 0u) != (b == 0u)) ? 64.0 : 0.0;
    return 48.0 * y + 7.0 * u + 6.0 * v + cut;
}

// Edge-directed magnification: the nearest texel, blended toward a side
// neighbour where the local edge runs through the corner.
bool xbr(vec2 uv, out vec3 rgb, out float stp) {
    ivec2 e = ivec2(floor(uv));
    uint E = texel_stable(e);
    if (E == 0u) return false;
    stp = (E & 0x8000u) != 0u ? 1.0 : 0.0;
    rgb = colour_of(E);
    vec2 fw = abs(dFdx(uv)) + abs(dFdy(uv));
    if (max(fw.x, fw.y) >= 0.5) return true;
    vec2 f = uv - floor(uv);
    int sx = f.x < 0.5 ? -1 : 1, sy = f.y < 0.5 ? -1 : 1;
    uint F = texel_stable(e + ivec2(sx, 0)), H = texel_stable(e + ivec2(0, sy)), I = texel_stable(e + ivec2(sx, sy));
    if (E == F || E == H) return true;
    uint B = texel_stable(e + ivec2(0, -sy)), C = texel_stable(e + ivec2(sx, -sy));
    uint D = texel_stable(e + ivec2(-sx, 0)), G = texel_stable(e + ivec2(-sx, sy));
    uint F4 = texel_stable(e + ivec2(2 * sx, 0)), I4 = texel_stable(e + ivec2(2 * sx, sy));
    uint H5 = texel_stable(e + ivec2(0, 2 * sy)), I5 = texel_stable(e + ivec2(sx, 2 * sy));
    float we = xbr_dist(E, C) + xbr_dist(E, G) + xbr_dist(I, H5) + xbr_dist(I, F4) + 4.0 * xbr_dist(H, F);
    float wi = xbr_dist(H, D) + xbr_dist(H, I5) + xbr_dist(F, I4) + xbr_dist(F, B) + 4.0 * xbr_dist(E, I);
    if (!(we < wi)) return true;
    uint px = xbr_dist(E, F) <= xbr_dist(E, H) ? F : H;
    if (px == 0u) return true;
    vec2 l = vec2(sx > 0 ? f.x : 1.0 - f.x, sy > 0 ? f.y : 1.0 - f.y);
    float a = clamp((l.x + l.y - 1.5) / max(fw.x + fw.y, 0.001) + 0.5, 0.0, 1.0);
    rgb = mix(rgb, colour_of(px), a);
    return true;
}

// Footprint averaging for minification: samples along the longer
// derivative, each a small grid; texels of the base's STP class count.
void footprint(vec2 uv, float stp, inout vec3 rgb) {
    vec2 dx = dFdx(uv), dy = dFdy(uv);
    float lx = length(dx), ly = length(dy);
    float major = max(lx, ly), minor = min(lx, ly);
    if (major <= 1.0) return;
    vec2 axis = lx >= ly ? dx : dy;
    int n = int(clamp(ceil(major / max(minor, 1.0)), 1.0, float(max(u_aniso, 1))));
    float box = max(minor, major / float(n));
    int k = int(clamp(ceil(box), 1.0, 8.0));
    while (k > 1 && n * k * k > 64) --k;
    vec3 acc = vec3(0.0);
    float count = 0.0;
    for (int s = 0; s < n; ++s) {
        vec2 c = uv + axis * ((float(s) + 0.5) / float(n) - 0.5);
        for (int j = 0; j < k; ++j)
            for (int i = 0; i < k; ++i) {
                vec2 p = c + ((vec2(float(i), float(j)) + 0.5) / float(k) - 0.5) * box;
                uint t = texel_stable(ivec2(floor(p)));
                if (t == 0u || (((t & 0x8000u) != 0u) ? 1.0 : 0.0) != stp) continue;
                acc += colour_of(t);
                count += 1.0;
            }
    }
    if (count > 0.0) rgb = acc / count;
}
#endif

// The extended sampling modes (stable, edge-directed, footprint
// averaging) are compiled into a second variant of this program that draws
// only the batches that use them: a rasteriser that evaluates every branch
// would otherwise pay for them on every textured pixel.
// Replacement image: the draw's texel (wrapped and windowed or clamped)
// maps into the image's texel rectangle; nearest texel. The mode says how
// transparency and the STP bit come out of it.
bool replacement(vec2 uv, out vec3 rgb, out float stp) {
    ivec2 p = place(ivec2(floor(uv)));
    vec2 rel = (vec2(p) + fract(uv) - vec2(v_hd_source.xy)) / vec2(max(v_hd_source.zw, ivec2(1)));
    ivec2 size = textureSize(u_hd_texture, 0);
    ivec2 at = clamp(ivec2(floor(rel * vec2(size))), ivec2(0), size - 1);
    vec4 c = texelFetch(u_hd_texture, at, 0);
    rgb = c.rgb;
    if (v_hd_mode == 1) {
        uint t = texel(ivec2(floor(uv)));
        if (c.a <= 0.0 || t == 0u) return false;
        stp = (t & 0x8000u) != 0u ? 1.0 : 0.0;
    } else if (v_hd_mode == 2) {
        if (c.a < 128.0 / 255.0) return false;
        stp = 0.0;
    } else if (v_hd_mode == 4) {
        if (c.a <= 0.0) return false;
        stp = c.a < 1.0 ? 1.0 : 0.0;
    } else {
        if (c == vec4(0.0) || (c.a >= 1.0 && c.rgb == vec3(0.0))) return false;
        stp = c.a <= 242.0 / 255.0 ? 1.0 : 0.0;
    }
    return true;
}

void main() {
    vec3 rgb = vec3(0.0);
    float stp = 0.0;
    int mode = v_filter & 15;
    if (v_hd_mode != 0) {
        if (!replacement(v_uv, rgb, stp)) discard;
    } else if (mode == 0) {
        uint t = texel(ivec2(floor(v_uv)));
        if (t == 0u) discard;
        rgb = colour_of(t);
        stp = (t & 0x8000u) != 0u ? 1.0 : 0.0;
    }
#ifdef CORVANE_EXTENDED_SAMPLING
    else if (mode == 2) {
        if (!stable(v_uv + u_shift, rgb, stp)) discard;
    } else if (mode == 3) {
        if (!xbr(v_uv, rgb, stp)) discard;
    }
#endif
    else if (!bilinear(v_uv + u_shift, rgb, stp)) {
        discard;
    }
#ifdef CORVANE_EXTENDED_SAMPLING
    if ((v_filter & 16) != 0 && v_hd_mode == 0) footprint(v_uv, stp, rgb);
#endif
    bool additive = v_semi == 2 || v_semi == 4;
    if (u_bcls != 0) {
        if (u_bcls == 1 && !(v_b3d == 1 || (stp > 0.5 && additive))) discard;
        if (u_bcls == 2 && stp > 0.5 && v_semi > 0) discard;
        frag = vec4(0.0);
        blend_factor = vec4(0.0);
        return;
    }
    if (u_semipass == 1 && stp > 0.5) discard;
    if (u_semipass == 2 && stp < 0.5) discard;
    if (v_raw == 0) rgb = clamp(rgb * (v_cp == 1 ? v_pcol : v_col) * 2.0, 0.0, 1.0);
    rgb = dither(rgb, v_dith != 0, v_npos);
    float factor = 0.0;
    if (u_semimode == 4 && v_semi > 0 && stp > 0.5) {
        if (v_semi == 1) {
            factor = 0.5;
            rgb *= 0.5;
        } else {
            factor = 1.0;
            if (v_semi == 4) rgb *= 0.25;
        }
    }
    frag = vec4(rgb, (stp > 0.5 || u_maskset == 1) ? 1.0 : 0.0);
    blend_factor = vec4(factor);
}
)";

const char* gl_fs_textured_extended() {
    static const std::string text = [] {
        std::string t = k_gl_fs_textured;
        const std::string version = "#version 330\n";
        return version + "#define CORVANE_EXTENDED_SAMPLING 1\n" + t.substr(version.size());
    }();
    return text.c_str();
}

const char* const k_gl_vs_blit = R"(#version 330
layout(location = 0) in vec2 a_pos;
uniform float u_shift;
void main() {
    gl_Position = vec4((a_pos.x + u_shift) / 512.0 - 1.0, (a_pos.y + u_shift) / 256.0 - 1.0, 0.0, 1.0);
}
)";

const char* const k_gl_vs_blit_hi = R"(#version 330
layout(location = 0) in vec2 a_pos;
uniform float u_shift, u_xoff, u_xhalf;
void main() {
    gl_Position = vec4((a_pos.x + u_shift + u_xoff) / u_xhalf - 1.0, (a_pos.y + u_shift) / 256.0 - 1.0, 0.0, 1.0);
}
)";

const char* const k_gl_fs_copy = R"(#version 330
uniform sampler2D u_src;
uniform int u_stp_pass, u_maskset;
uniform float u_src_div;
uniform vec2 u_src_off;
out vec4 frag;
void main() {
    ivec2 p = ivec2(floor(gl_FragCoord.xy / u_src_div + u_src_off));
    vec4 c = texelFetch(u_src, p, 0);
    bool stp = c.a >= 0.5;
    if (u_stp_pass == 1 && stp) discard;
    if (u_stp_pass == 2 && !stp) discard;
    frag = vec4(c.rgb, (stp || u_maskset != 0) ? 1.0 : 0.0);
}
)";

const char* const k_gl_vs_fullscreen = R"(#version 330
void main() {
    vec2 p = vec2(float((gl_VertexID * 2) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const k_gl_fs_pack = R"(#version 330
uniform sampler2D u_hr;
uniform int u_scale;
out uint word;
void main() {
    vec4 c = texelFetch(u_hr, ivec2(floor(gl_FragCoord.xy)) * u_scale, 0);
    uvec3 k = uvec3(floor(c.rgb * 255.0 + 0.5)) >> 3u;
    word = k.r | (k.g << 5u) | (k.b << 10u) | (c.a >= 0.5 ? 0x8000u : 0u);
}
)";

const char* const k_gl_fs_stencil = R"(#version 330
uniform sampler2D u_src;
uniform ivec2 u_off;
out vec4 frag;
void main() {
    if (texelFetch(u_src, ivec2(floor(gl_FragCoord.xy)) - u_off, 0).a < 0.5) discard;
    frag = vec4(0.0);
}
)";
