// HD texture draws: the query of a textured draw, replacement images for
// the OpenGL renderer (a numbered-PNG image, one replacements-folder part,
// or a composition of several parts over the VRAM texture), observation for
// dumping, and the composition cache.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <new>

#include "features/textures/hd_textures_session.h"
#include "render/gl/gl_hd_cache.h"

struct Lease {
    HdTexturePixels hd{};
    DuckTexturePixels duck;
    std::shared_ptr<hdtex::Composition> composition;
};

namespace hdtex {

bool build_query(u16 texpage, u16 clut_x, u16 clut_y, const i32* box, u32 w, HdTextureDrawQuery* q) {
    const u8 depth = static_cast<u8>((texpage >> 7) & 3);
    if (!g_native_vram || !box || depth == 3) return false;
    const i32 a = box[0], b = box[1], c = box[2], d = box[3];
    if (a < 0 || b < 0 || c > 255 || b > d || a > c || d > 255) return false;
    const u32 mask_x = w & 31, mask_y = (w >> 5) & 31, off_x = (w >> 10) & 31, off_y = (w >> 15) & 31;
    auto window = [](u32 t, u32 mask, u32 off) { return (t & ~(mask * 8)) | ((off & mask) * 8); };
    u32 umin = 255, umax = 0, vmin = 255, vmax = 0;
    for (i32 u = a; u <= c; ++u) {
        const u32 t = window(static_cast<u32>(u), mask_x, off_x);
        umin = std::min(umin, t);
        umax = std::max(umax, t);
    }
    for (i32 v = b; v <= d; ++v) {
        const u32 t = window(static_cast<u32>(v), mask_y, off_y);
        vmin = std::min(vmin, t);
        vmax = std::max(vmax, t);
    }
    *q = HdTextureDrawQuery{};
    q->page_x = static_cast<u16>((texpage & 15) * 64);
    q->page_y = static_cast<u16>(((texpage >> 4) & 1) * 256);
    q->depth = depth;
    q->u_min = static_cast<u8>(umin);
    q->u_max = static_cast<u8>(umax);
    q->v_min = static_cast<u8>(vmin);
    q->v_max = static_cast<u8>(vmax);
    q->clut_x = clut_x;
    q->clut_y = clut_y;
    q->vram = g_native_vram;
    q->vram_words = kHdVramWords;
    return true;
}

std::vector<u64> composition_signature(const Session& s, const HdTextureDrawQuery& q, const DuckTextureMatch* parts,
                                       size_t count, u16 clut[256]) {
    const size_t n = q.depth == 0 ? 16 : q.depth == 1 ? 256 : 0;
    for (size_t i = 0; i < n; ++i) clut[i] = q.vram[(q.clut_y & 511u) * 1024 + ((q.clut_x + i) & 1023u)];
    const u32 shift = 2u - q.depth;
    const u32 x = q.page_x + (q.u_min >> shift), y = q.page_y + q.v_min;
    const u32 w = (q.u_max >> shift) - (q.u_min >> shift) + 1, h = q.v_max - q.v_min + 1u;
    const u64 tex = x + w <= 1024 && y + h <= 512
                        ? duck_texture_hash_rect(q.vram, q.vram_words, static_cast<u16>(x), static_cast<u16>(y),
                                                 static_cast<u16>(w), static_cast<u16>(h))
                        : 0;
    std::vector<u64> sig;
    sig.reserve(5 + 10 * count);
    sig.push_back((static_cast<u64>(q.depth) << 32) + q.page_x + (static_cast<u64>(q.page_y) << 16));
    sig.push_back(q.u_min + (static_cast<u64>(q.v_min) << 8) + (static_cast<u64>(q.u_max) << 16) +
                  (static_cast<u64>(q.v_max) << 24));
    sig.push_back(tex);
    sig.push_back(duck_texture_hash_words_le(clut, n));
    sig.push_back(duck_texture_pack_linear_filter(s.duck_pack) ? 1 : 0);
    for (size_t i = 0; i < count; ++i) {
        const DuckTextureMatch& p = parts[i];
        sig.push_back(p.entry);
        for (i32 v : {p.origin_x, p.origin_y, static_cast<i32>(p.texture_width), static_cast<i32>(p.texture_height),
                      p.x, p.y, static_cast<i32>(p.width), static_cast<i32>(p.height)})
            sig.push_back(static_cast<u32>(v));
        sig.push_back(p.key.semi_transparent ? 1 : 0);
    }
    return sig;
}

std::shared_ptr<Composition> find_composition(Session& s, const std::vector<u64>& signature, u64 mask) {
    for (const auto& c : s.compositions)
        if (c->parts_mask == mask && c->signature == signature) {
            ++s.diag.composition_hits;
            c->last_used = ++s.use_clock;
            return c;
        }
    return nullptr;
}

namespace {

u8 expand5(u32 v) { return static_cast<u8>(((v & 31) * 255 + 15) / 31); }

// Alpha class of a sample: 0 transparent, 128 or 255.
int alpha_class(const u8* p, bool marked) {
    if (marked) {
        if (!p[0] && !p[1] && !p[2] && !p[3]) return 0;
        if (p[3] < 243) return 128;
        return p[0] || p[1] || p[2] ? 255 : 0;
    }
    return p[3] >= 128 ? 255 : 0;
}

}  // namespace

std::shared_ptr<Composition> compose(Session& s, const HdTextureDrawQuery& q, const DuckTextureMatch* parts,
                                     const DuckTexturePixels* decoded, size_t count, std::vector<u64> signature,
                                     const u16 clut[256]) {
    const u32 shift = 2u - q.depth;
    if ((q.u_max >> shift) + q.page_x > 1023 || q.page_y + q.v_max > 511) return nullptr;
    const bool linear = duck_texture_pack_linear_filter(s.duck_pack) != 0;
    u64 mask = 0;
    double scale_x = 1.0, scale_y = 1.0;
    for (size_t i = 0; i < count; ++i) {
        if (!decoded[i].pixels) continue;
        mask |= 1ull << i;
        if (parts[i].texture_width) scale_x = std::max(scale_x, double(decoded[i].width) / parts[i].texture_width);
        if (parts[i].texture_height)
            scale_y = std::max(scale_y, double(decoded[i].height) / parts[i].texture_height);
    }
    if (auto hit = find_composition(s, signature, mask)) return hit;
    const u32 W = q.u_max - q.u_min + 1u, H = q.v_max - q.v_min + 1u;
    const double ow = std::ceil(scale_x * W), oh = std::ceil(scale_y * H);
    if (ow > kCompositionMaxSide || oh > kCompositionMaxSide) return nullptr;
    const u32 width = static_cast<u32>(ow), height = static_cast<u32>(oh);
    const u64 bytes = static_cast<u64>(width) * height * 4;
    if (bytes > kCompositionMaxBytes) return nullptr;
    while (!s.compositions.empty() &&
           (s.compositions.size() >= kCompositionMaxCount || s.composition_bytes + bytes > kCompositionMaxBytes)) {
        auto victim = s.compositions.begin();
        for (auto it = s.compositions.begin(); it != s.compositions.end(); ++it)
            if ((*it)->last_used < (*victim)->last_used) victim = it;
        s.composition_bytes -= (*victim)->pixels.size();
        s.compositions.erase(victim);
    }
    auto c = std::make_shared<Composition>();
    ++s.diag.composition_builds;
    s.diag.composition_pixels += static_cast<u64>(width) * height;
    c->signature = std::move(signature);
    c->width = width;
    c->height = height;
    c->parts_mask = mask;
    c->pixels.assign(bytes, 0);

    for (u32 y = 0; y < height; ++y) {
        const u32 v = q.v_min + static_cast<u32>((2ull * y + 1) * H / (2ull * height));
        for (u32 x = 0; x < width; ++x) {
            const u32 u = q.u_min + static_cast<u32>((2ull * x + 1) * W / (2ull * width));
            const u16 word = q.vram[(q.page_y + v) * 1024u + q.page_x + (u >> shift)];
            u16 colour;
            if (q.depth == 0) colour = clut[(word >> ((u & 3) * 4)) & 15];
            else if (q.depth == 1) colour = clut[(word >> ((u & 1) * 8)) & 255];
            else colour = word;
            u8* px = &c->pixels[(static_cast<size_t>(y) * width + x) * 4];
            px[0] = expand5(colour);
            px[1] = expand5(colour >> 5);
            px[2] = expand5(colour >> 10);
            px[3] = colour == 0 ? 0 : (colour & 0x8000) ? 128 : 255;
        }
    }

    for (size_t i = 0; i < count; ++i) {
        const DuckTexturePixels& img = decoded[i];
        if (!img.pixels) continue;
        const DuckTextureMatch& p = parts[i];
        if (!p.texture_width || !p.texture_height) continue;
        const bool marked = p.key.semi_transparent != 0;
        const i64 px0 = p.x, py0 = p.y, pw = p.width, ph = p.height;
        auto clampi = [](i64 v, i64 hi) { return std::clamp<i64>(v, 0, hi); };
        const i64 x0 = clampi(static_cast<i64>(std::floor(double(px0 - q.u_min) * width / W)), width);
        const i64 y0 = clampi(static_cast<i64>(std::floor(double(py0 - q.v_min) * height / H)), height);
        const i64 x1 = clampi(static_cast<i64>(std::ceil(double(px0 - q.u_min + pw) * width / W)), width);
        const i64 y1 = clampi(static_cast<i64>(std::ceil(double(py0 - q.v_min + ph) * height / H)), height);
        if (x0 >= x1 || y0 >= y1) continue;
        const i64 iw = img.width, ih = img.height;
        auto sample = [&](i64 sx, i64 sy) {
            sx = std::clamp<i64>(sx, 0, iw - 1);
            sy = std::clamp<i64>(sy, 0, ih - 1);
            return img.pixels + sy * img.stride + sx * 4;
        };
        for (i64 y = y0; y < y1; ++y) {
            const double V = q.v_min + (y + 0.5) * H / height;
            if (V < py0 || V >= py0 + ph) continue;
            for (i64 x = x0; x < x1; ++x) {
                const double U = q.u_min + (x + 0.5) * W / width;
                if (U < px0 || U >= px0 + pw) continue;
                const double sx = iw * (U - p.origin_x) / p.texture_width;
                const double sy = ih * (V - p.origin_y) / p.texture_height;
                const u8* centre = sample(static_cast<i64>(std::floor(sx)), static_cast<i64>(std::floor(sy)));
                u8* out = &c->pixels[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 4];
                const int cls = alpha_class(centre, marked);
                if (cls == 0) {
                    std::memset(out, 0, 4);
                    continue;
                }
                if (!linear) {
                    out[0] = centre[0];
                    out[1] = centre[1];
                    out[2] = centre[2];
                } else {
                    const double fx0 = sx - 0.5, fy0 = sy - 0.5;
                    const double bx = std::floor(fx0), by = std::floor(fy0);
                    const double fx = fx0 - bx, fy = fy0 - by;
                    const i64 ibx = static_cast<i64>(bx), iby = static_cast<i64>(by);
                    const u8* n[4] = {sample(ibx, iby), sample(ibx + 1, iby), sample(ibx, iby + 1),
                                      sample(ibx + 1, iby + 1)};
                    const double wt[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
                    double sum[3] = {0, 0, 0}, total = 0;
                    for (int k = 0; k < 4; ++k) {
                        if (alpha_class(n[k], marked) != cls) continue;
                        total += wt[k];
                        for (int ch = 0; ch < 3; ++ch) sum[ch] += wt[k] * n[k][ch];
                    }
                    for (int ch = 0; ch < 3; ++ch)
                        out[ch] = total > 0 ? static_cast<u8>(std::clamp(sum[ch] / total + 0.5, 0.0, 255.0))
                                            : centre[ch];
                }
                out[3] = static_cast<u8>(cls);
            }
        }
    }

    c->key = ++g_composition_serial | (1ull << 63);
    c->last_used = ++s.use_clock;
    s.compositions.push_back(c);
    s.composition_bytes += bytes;
    return c;
}

}  // namespace hdtex

using namespace hdtex;

namespace {

void release_lease(Lease* lease) {
    if (!lease) return;
    hd_texture_pixels_release(&lease->hd);
    duck_texture_pixels_release(&lease->duck);
    lease->composition.reset();
    delete lease;
}

void dump_draw(Session& s, const HdTextureDrawQuery& q, int semi) {
    if (!s.dump || s.dump_failed || g_dumps_suppressed.load()) return;
    char text[kErrorText] = "";
    if (duck_texture_pack_dump_draw(s.duck_pack, &q, semi, text, sizeof text) < 0) {
        s.dump_failed = true;
        s.last_error = text;
    }
}

// Fills `out` from the numbered-PNG pack; false without an image.
bool acquire_hd(Session& s, const HdTextureDrawQuery& q, Lease* lease, GpuHdTextureImage* out) {
    HdTexturePackMatch m{};
    if (hd_texture_pack_match(s.hd_pack, &q, &m) != 1) return false;
    ++s.diag.matched_draws;
    hd_texture_pack_request_decode(s.hd_pack, m.texture_crc, m.clut_crc);
    if (hd_texture_pack_acquire_decoded(s.hd_pack, m.texture_crc, m.clut_crc, &lease->hd) != 1) return false;
    const i32 scale = 4 >> q.depth;
    out->pixels = lease->hd.pixels;
    out->width = static_cast<u32>(lease->hd.width);
    out->height = static_cast<u32>(lease->hd.height);
    out->stride = lease->hd.stride;
    out->texel_width = static_cast<u32>(m.upload_width * scale);
    out->texel_height = m.upload_height;
    out->texel_x = (q.u_min / scale * scale) - m.source_x * scale;
    out->texel_y = q.v_min - m.source_y;
    out->key = (static_cast<u64>(m.texture_crc) << 32) | m.clut_crc;
    out->kind = 1;
    return true;
}

bool acquire_duck(Session& s, const HdTextureDrawQuery& q, int semi, bool use_cache, Lease* lease,
                  GpuHdTextureImage* out) {
    DuckTextureMatch parts[DUCK_TEXTURE_MAX_PARTS];
    size_t count = 0;
    if (duck_texture_pack_match_parts(s.duck_pack, &q, semi, parts, DUCK_TEXTURE_MAX_PARTS, &count) != 1 ||
        count < 1)
        return false;
    ++s.diag.matched_draws;
    const DuckTextureMatch& p = parts[0];
    if (count == 1 && p.x <= q.u_min && p.y <= q.v_min && p.x + p.width > q.u_max && p.y + p.height > q.v_max) {
        u32 w = 0, h = 0;
        if (use_cache && gl_renderer_hd_texture_cached(p.entry, g_generation, &w, &h)) {
            out->width = w;
            out->height = h;
            out->stride = w * 4;
        } else {
            duck_texture_pack_request_decode(s.duck_pack, p.entry);
            if (duck_texture_pack_acquire_decoded(s.duck_pack, p.entry, &lease->duck) != 1) return false;
            out->pixels = lease->duck.pixels;
            out->width = lease->duck.width;
            out->height = lease->duck.height;
            out->stride = lease->duck.stride;
        }
        out->texel_x = p.origin_x;
        out->texel_y = p.origin_y;
        out->texel_width = p.texture_width;
        out->texel_height = p.texture_height;
        out->key = p.entry;
        out->kind = p.key.semi_transparent ? 3 : 2;
        return true;
    }
    u16 clut[256] = {};
    std::vector<u64> signature = composition_signature(s, q, parts, count, clut);
    const u64 all = count >= 64 ? ~0ull : (1ull << count) - 1;
    std::shared_ptr<Composition> c = find_composition(s, signature, all);
    if (!c) {
        DuckTexturePixels decoded[DUCK_TEXTURE_MAX_PARTS];
        int acquired = 0;
        for (size_t i = 0; i < count; ++i) {
            duck_texture_pack_request_decode(s.duck_pack, parts[i].entry);
            acquired += duck_texture_pack_acquire_decoded(s.duck_pack, parts[i].entry, &decoded[i]) == 1;
        }
        if (acquired)
            c = compose(s, q, parts, decoded, count, std::move(signature), clut);
        for (size_t i = 0; i < count; ++i) duck_texture_pixels_release(&decoded[i]);
        if (!c) return false;
    }
    out->pixels = c->pixels.data();
    out->width = c->width;
    out->height = c->height;
    out->stride = c->width * 4;
    out->key = c->key;
    out->texel_x = q.u_min;
    out->texel_y = q.v_min;
    out->texel_width = q.u_max - q.u_min + 1u;
    out->texel_height = q.v_max - q.v_min + 1u;
    out->kind = 4;
    lease->composition = std::move(c);
    return true;
}

int acquire_draw(u16 texpage, u16 clut_x, u16 clut_y, const i32* box, u32 window, int semi, GpuHdTextureImage* out,
                 bool use_cache) {
    if (!out) return 0;
    std::memset(out, 0, sizeof *out);
    if (!g_session) return 0;
    Session& s = *g_session;
    ++s.diag.draw_queries;
    HdTextureDrawQuery q;
    if (!build_query(texpage, clut_x, clut_y, box, window, &q)) return 0;
    dump_draw(s, q, semi);
    if (!s.replacements) return 0;
    Lease* lease = new (std::nothrow) Lease;
    if (!lease) return 0;
    bool ok = false;
    if (s.hd_pack) {
        ok = acquire_hd(s, q, lease, out);
    } else {
        try {
            ok = acquire_duck(s, q, semi, use_cache, lease, out);
        } catch (const std::exception&) {
            ok = false;
        }
    }
    if (!ok) {
        release_lease(lease);
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    out->generation = g_generation;
    out->lease = lease;
    ++s.diag.ready_draws;
    return 1;
}

}  // namespace

extern "C" {

int gpu_hd_textures_acquire_gl_draw(u16 texpage, u16 clut_x, u16 clut_y, const i32* box, u32 texture_window,
                                    int semi, GpuHdTextureImage* out) {
    return acquire_draw(texpage, clut_x, clut_y, box, texture_window, semi, out, true);
}

int gpu_hd_textures_acquire_draw(u16 texpage, u16 clut_x, u16 clut_y, const i32* box, u32 texture_window, int semi,
                                 GpuHdTextureImage* out) {
    return acquire_draw(texpage, clut_x, clut_y, box, texture_window, semi, out, false);
}

void gpu_hd_textures_release_image(GpuHdTextureImage* image) {
    if (!image) return;
    release_lease(image->lease);
    std::memset(image, 0, sizeof *image);
}

void gpu_hd_textures_observe_draw(i32 texpage, i32 clut_x, i32 clut_y, const i32* uv_rect, i32 texture_window,
                                  i32 semi) {
    if (!g_session || !g_session->dump || g_session->dump_failed) return;
    HdTextureDrawQuery q;
    if (!build_query(static_cast<u16>(texpage), static_cast<u16>(clut_x), static_cast<u16>(clut_y), uv_rect,
                     static_cast<u32>(texture_window), &q))
        return;
    ++g_session->diag.draw_queries;
    if (!g_dumps_suppressed.load()) dump_draw(*g_session, q, semi);
}

}  // extern "C"
