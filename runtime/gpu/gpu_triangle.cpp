// Triangle preparation: the size rejection with its native-wide rescue of
// clamped vertices, the sub-pixel vertices and depths the precision layer
// recorded for each triangle, the perspective weights of textured
// triangles, and the switches and statistics of those precision features.
#include <algorithm>
#include <cstring>

#include "runtime/core/gte.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/sw_renderer.h"
#include "runtime/gpu/ws_seam.h"

static int s_native_wide_projection_correction = 0;
static u64 s_native_wide_projection_vertices = 0;
static int s_texture_correction_enabled = 0;
// 0 calls, 1 triangles given weights, 2 correction off, 3 no source
// address, 4 no usable depths.
static u64 s_texcorr[5];

static ShadedQuadCapture sq_cap_buf[GPU_SHADED_QUAD_CAPTURE_MAX];
static u32 sq_cap_armed = 0, sq_cap_count = 0;

namespace {

constexpr u32 k_unknown = 0xFFFFFFFFu;
// Recorded x positions outside (-0x10000000, 0x0FFFFFFF) are not trusted.
constexpr i32 k_precise_x_low = -0x10000000, k_precise_x_high = 0x0FFFFFFF;
// A clamped x is rescued only by a recorded x at least 1024 pixels out.
constexpr i32 k_rescue_x = 0x4000000;

bool native_wide_wider() { return ws_mode() == 2 && !gpu_ws_present_native_43(); }

u32 vertex_address(u32 index) { return gp0_cmd_source_addr == k_unknown ? k_unknown : gp0_cmd_source_addr + 4u * index; }

// The recorded position of a vertex word, when it is usable for a clamped x:
// a record with depth whose y is the word's y and whose x is in range.
bool recorded_position(u32 addr, u32 word, int y, i32* px) {
    i32 rx = 0, ry = 0;
    u16 depth = 0;
    if (gte_precision_load_word(addr, word, &rx, &ry, &depth) != 1 || depth == 0) return false;
    if ((ry >> 16) != y) return false;
    if (rx <= k_precise_x_low || rx >= k_precise_x_high) return false;
    *px = rx;
    return true;
}

}  // namespace

int gpu_triangle_rejected(const int* xs, const int* ys, u32 a, u32 b) {
    const u32 v[3] = {a, 1u, b};
    const int ix[3] = {xs[a], xs[1], xs[b]}, iy[3] = {ys[a], ys[1], ys[b]};
    const int w = *std::max_element(ix, ix + 3) - *std::min_element(ix, ix + 3);
    const int h = *std::max_element(iy, iy + 3) - *std::min_element(iy, iy + 3);
    if (w <= 1023 && h <= 511) return 0;
    // The rescue: vertices the GTE clamped at the screen edge while their
    // recorded positions lie beyond it.
    if (!s_native_wide_projection_correction || !native_wide_wider() || ws_nw_configured_offset() <= 0 ||
        gr_backend() != 1 || gp0_cmd_source_addr == k_unknown)
        return 1;
    const u32 cmd = gp0_cmd_buf[0];
    const u32 stride = 1u + ((cmd >> 26) & 1u) + ((cmd >> 28) & 1u);
    for (u32 k : v) {
        const u32 index = 1u + k * stride;
        const u32 word = gp0_cmd_buf[index];
        int x, y;
        parse_vertex(word, &x, &y);
        if (y == 1023 || y == -1024) return 1;
        i32 px;
        if (!recorded_position(vertex_address(index), word, y, &px)) return 1;
        const i32 X = px >> 16;
        if (x == 1023 ? X < 1023 : x == -1024 ? X > -1024 : X != x) return 1;
    }
    return 0;
}

// Frame generation: the projection that produced each vertex, chosen among
// at most two candidates by the context of the vertices that have one.
static void note_frame_generation_sources(const u32* words, const int* xs, const int* ys) {
    GteFgSourceRecord cand[3][2] = {};
    int n[3];
    for (int k = 0; k < 3; ++k) n[k] = gte_fg_source_lookup(words[k], cand[k]);
    static const int order[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    GteFgSourceRecord chosen[3] = {};
    for (int k = 0; k < 3; ++k) {
        if (n[k] == 1) {
            chosen[k] = cand[k][0];
            continue;
        }
        if (n[k] != 2) continue;
        const GteFgSourceRecord &A = cand[k][0], &B = cand[k][1];
        const GteFgSourceRecord* ref = nullptr;
        bool decided = false;
        for (int o : order[k]) {
            if (n[o] != 1) continue;
            if (!ref) ref = &cand[o][0];
            if (cand[o][0].hash == A.hash) {
                chosen[k] = A;
                decided = true;
                break;
            }
            if (cand[o][0].hash == B.hash) {
                chosen[k] = B;
                decided = true;
                break;
            }
        }
        if (decided || !ref) continue;
        const i64 da = std::abs(static_cast<i64>(A.cam_z) - ref->cam_z);
        const i64 db = std::abs(static_cast<i64>(B.cam_z) - ref->cam_z);
        chosen[k] = da > db ? B : A;
    }
    u32 ids[3], dist[3];
    i32 pos[3][3];
    for (int k = 0; k < 3; ++k) {
        // The context key (projection site and model vertex) names the same
        // vertex in every frame; the record's identity is new at every projection.
        ids[k] = chosen[k].id ? (chosen[k].hash ? chosen[k].hash : 1u) : 0u;
        pos[k][0] = chosen[k].cam_x;
        pos[k][1] = chosen[k].cam_y;
        pos[k][2] = chosen[k].cam_z;
        dist[k] = static_cast<u32>(chosen[k].h);
    }
    gl_renderer_fg_source(ids, pos, dist, xs, ys);
}

// The triangle detail record of the precision layer's debug ring.
static void note_triangle_detail(const u32* index, const u32* words, const int* xs, const int* ys, const u8* found,
                                 const i32* px, const i32* py, const u16* z) {
    PgxpTriangleRecord rec{};
    u8* b = rec.bytes;
    const u32 frame = psx_sched_frame_counter(), source = gp0_cmd_source_addr;
    std::memcpy(b + 8, &frame, 4);
    std::memcpy(b + 12, &source, 4);
    b[16] = static_cast<u8>(gp0_cmd_buf[0] >> 24);
    for (int k = 0; k < 3; ++k) {
        b[18 + k] = found[k];
        b[21 + k] = static_cast<u8>(index[k]);
        const i16 x = static_cast<i16>(xs[k]), y = static_cast<i16>(ys[k]);
        std::memcpy(b + 24 + 2 * k, &x, 2);
        std::memcpy(b + 30 + 2 * k, &y, 2);
        std::memcpy(b + 36 + 4 * k, &words[k], 4);
        std::memcpy(b + 48 + 4 * k, &px[k], 4);
        std::memcpy(b + 60 + 4 * k, &py[k], 4);
        std::memcpy(b + 72 + 2 * k, &z[k], 2);
    }
    pgxp_note_triangle_detail(&rec);
}

void prepare_precise_triangle(u32 i0, u32 i1, u32 i2, const int* xs, const int* ys) {
    const u32 index[3] = {i0, i1, i2};
    const u32 words[3] = {gp0_cmd_buf[i0 & 15u], gp0_cmd_buf[i1 & 15u], gp0_cmd_buf[i2 & 15u]};
    int rx[3], ry[3];
    for (int k = 0; k < 3; ++k) parse_vertex(words[k], &rx[k], &ry[k]);
    const bool opengl = gr_backend() == 1;
    const bool nw = native_wide_wider();
    if (opengl) {
        const int w = *std::max_element(rx, rx + 3) - *std::min_element(rx, rx + 3);
        const int h = *std::max_element(ry, ry + 3) - *std::min_element(ry, ry + 3);
        gl_renderer_note_wide_triangle_recovery(s_native_wide_projection_correction && nw && (w > 1023 || h >= 512));
        const int fg = gl_renderer_frame_generation() ? 1 : 0;
        if (fg != gte_fg_source_enabled()) gte_fg_source_set(fg);
        if (gte_fg_source_enabled()) note_frame_generation_sources(words, xs, ys);
    }
    const bool depth_wanted = gl_renderer_pgxp_render_wanted() != 0;
    gr_set_perspective_triangle(0, 0.0f, 0.0f, 0.0f);
    if (depth_wanted) gr_set_depth_triangle(0, 0.0f, 0.0f, 0.0f);
    const bool geometry = gte_geometry_correction_enabled() != 0;
    if (!geometry && !s_native_wide_projection_correction) {
        gr_set_precise_triangle(0, 0, 0, 0, 0, 0, 0);
        return;
    }
    const bool rescue = s_native_wide_projection_correction && nw && ws_nw_configured_offset() > 0;
    i32 px[3], py[3];
    u16 z[3] = {0, 0, 0};
    u8 found[3] = {0, 0, 0};
    int found_count = 0;
    bool any_precise = false;
    for (int k = 0; k < 3; ++k) {
        const u32 addr = vertex_address(index[k]);
        px[k] = static_cast<i32>(static_cast<u32>(rx[k]) << 16);
        py[k] = static_cast<i32>(static_cast<u32>(ry[k]) << 16);
        if (geometry) {
            i32 gx, gy;
            u16 gz = 0;
            if (pgxp_get_precise_vertex(addr, words[k], rx[k], ry[k], &gx, &gy, &gz)) {
                px[k] = gx;
                py[k] = gy;
                z[k] = gz;
                found[k] = 1;
                ++found_count;
                any_precise = true;
            }
        }
        if (rescue && addr != k_unknown && (rx[k] == 1023 || rx[k] == -1024)) {
            i32 rec;
            if (recorded_position(addr, words[k], ry[k], &rec) &&
                (rx[k] == -1024 ? rec < -k_rescue_x : rec >= k_rescue_x)) {
                px[k] = rec;
                ++s_native_wide_projection_vertices;
                any_precise = true;
            }
        }
        // The final coordinates carry the draw offset and any widescreen move.
        px[k] = static_cast<i32>(static_cast<u32>(px[k]) + (static_cast<u32>(xs[k] - rx[k]) << 16));
        py[k] = static_cast<i32>(static_cast<u32>(py[k]) + (static_cast<u32>(ys[k] - ry[k]) << 16));
    }
    if (geometry) {
        pgxp_note_triangle(found_count);
        note_triangle_detail(index, words, xs, ys, found, px, py, z);
    }
    const bool depth = depth_wanted && z[0] && z[1] && z[2];
    if (any_precise || depth) {
        gr_set_precise_triangle(1, px[0], py[0], px[1], py[1], px[2], py[2]);
        if (depth) gr_set_depth_triangle(1, z[0], z[1], z[2]);
    } else {
        gr_set_precise_triangle(0, 0, 0, 0, 0, 0, 0);
    }
}

void prepare_texture_triangle(u32 i0, u32 i1, u32 i2) {
    gr_set_perspective_triangle(0, 0.0f, 0.0f, 0.0f);
    ++s_texcorr[0];
    if (!s_texture_correction_enabled) {
        ++s_texcorr[2];
        return;
    }
    if (gp0_cmd_source_addr == k_unknown) {
        ++s_texcorr[3];
        return;
    }
    const u32 index[3] = {i0, i1, i2};
    float w[3];
    for (int k = 0; k < 3; ++k) {
        u16 depth = 0;
        const u32 key = psx_gpu_packet_key(gp0_cmd_source_addr + 4u * index[k]);
        if (!gte_precision_load_word(key, gp0_cmd_buf[index[k] & 15u], nullptr, nullptr, &depth) || depth == 0) {
            ++s_texcorr[4];
            return;
        }
        w[k] = 1.0f / static_cast<float>(depth);
    }
    const float t = std::max({w[0], w[1], w[2]});
    if (t > 0.0f) {
        ++s_texcorr[1];
        gr_set_perspective_triangle(1, w[0] / t, w[1] / t, w[2] / t);
    }
}

// ---- switches and statistics -------------------------------------------------

// PGXP runs while any feature needs recorded positions.
void gpu_pgxp_rederive_enable() {
    if (s_texture_correction_enabled || gte_geometry_correction_enabled() || gpu_ws_precise_nclip_enabled())
        pgxp_set_enabled(1);
    else
        pgxp_set_enabled(s_native_wide_projection_correction);
}

int psx_mod_set_native_wide_projection_correction(int on) {
    s_native_wide_projection_correction = on != 0;
    s_native_wide_projection_vertices = 0;
    pgxp_set_projection_tracking(on != 0);
    if (s_texture_correction_enabled || gte_geometry_correction_enabled() || gpu_ws_precise_nclip_enabled())
        return pgxp_set_enabled(1);
    return pgxp_set_enabled(s_native_wide_projection_correction);
}

int gpu_ws_native_wide_projection_correction(u64* vertices) {
    if (vertices) *vertices = s_native_wide_projection_vertices;
    return s_native_wide_projection_correction;
}

void psx_mod_set_native_wide_near_clip() {}

void gpu_texture_correction_set(int on) {
    s_texture_correction_enabled = on != 0;
    if (s_texture_correction_enabled) pgxp_set_enabled(1);
    else gpu_pgxp_rederive_enable();
}

int gpu_texture_correction_enabled() { return s_texture_correction_enabled; }
int gpu_texture_correction_hits() { return sw_perspective_triangle_count(); }

void gpu_texture_correction_stats(u64* calls, u64* hits, u64* disabled, u64* no_source, u64* misses) {
    u64* out[5] = {calls, hits, disabled, no_source, misses};
    for (int i = 0; i < 5; ++i)
        if (out[i]) *out[i] = s_texcorr[i];
}

void gpu_arm_shaded_quad_capture() {
    sq_cap_armed = 1;
    sq_cap_count = 0;
}

int gpu_get_shaded_quad_capture(const ShadedQuadCapture** records) {
    sq_cap_armed = 0;
    if (records) *records = sq_cap_buf;
    return static_cast<int>(sq_cap_count);
}

void gpu_shaded_quad_capture_note(const int* xs, const int* ys, const u32* colours) {
    if (!(sq_cap_armed & 1u) || sq_cap_count >= GPU_SHADED_QUAD_CAPTURE_MAX) return;
    ShadedQuadCapture& r = sq_cap_buf[sq_cap_count++];
    for (int k = 0; k < 4; ++k) {
        r.x[k] = xs[k];
        r.y[k] = ys[k];
        r.colour[k] = colours[k] & 0xFFFFFFu;
    }
}

int psx_mod_texture_banks_supported() { return gr_backend() == 1 && gl_renderer_texture_banks_supported() ? 1 : 0; }
