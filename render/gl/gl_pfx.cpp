// The "pfx 1" preset parser, the built-in shaders and presets, preset and
// shader files, and the loading of the four preset slots.
#include "render/gl/gl_pfx.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "render/gl/gl_postfx.h"
#include "render/gl/gl_render_thread.h"

PfxStage s_pfx[PFX_SLOTS];

namespace {
constexpr size_t k_word = 16;
constexpr size_t k_shader_arg = 512;
constexpr size_t k_message = 200;
constexpr size_t k_loader_message = 160;
constexpr size_t k_user_error = 256;
constexpr size_t k_path = 1024;

const char* const k_fxaa_fs = R"(uniform int u_quality;
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
float lat(vec2 p) { return luma(texture(u_tex, p).rgb); }
void main() {
    vec2 px = u_rcp;
    vec4 c = texture(u_tex, v_uv);
    float m = luma(c.rgb);
    float n = lat(v_uv + vec2(0.0, px.y)), s = lat(v_uv - vec2(0.0, px.y));
    float e = lat(v_uv + vec2(px.x, 0.0)), w = lat(v_uv - vec2(px.x, 0.0));
    float hi = max(m, max(max(n, s), max(e, w))), lo = min(m, min(min(n, s), min(e, w)));
    float range = hi - lo;
    float thr = u_quality == 1 ? 0.0417 : 0.0625;
    if (range < max(thr, 0.125 * hi)) { o = c; return; }
    float ne = lat(v_uv + px), nw = lat(v_uv + vec2(-px.x, px.y));
    float se = lat(v_uv + vec2(px.x, -px.y)), sw = lat(v_uv - px);
    float eh = abs(nw + ne - 2.0 * n) + 2.0 * abs(w + e - 2.0 * m) + abs(sw + se - 2.0 * s);
    float ev = abs(nw + sw - 2.0 * w) + 2.0 * abs(n + s - 2.0 * m) + abs(ne + se - 2.0 * e);
    bool horiz = eh >= ev;
    float l1 = horiz ? s : w, l2 = horiz ? n : e;
    float g1 = abs(l1 - m), g2 = abs(l2 - m);
    bool first = g1 >= g2;
    float grad = 0.25 * max(g1, g2);
    float step_len = horiz ? px.y : px.x;
    float avg;
    if (first) { step_len = -step_len; avg = 0.5 * (l1 + m); } else { avg = 0.5 * (l2 + m); }
    vec2 uv = v_uv;
    if (horiz) uv.y += 0.5 * step_len; else uv.x += 0.5 * step_len;
    vec2 dir = horiz ? vec2(px.x, 0.0) : vec2(0.0, px.y);
    float steps[12] = float[12](1.0, 1.0, 1.5, 1.5, 1.5, 2.0, 2.0, 2.0, 4.0, 4.0, 4.0, 4.0);
    int probes = u_quality == 1 ? 12 : 8;
    vec2 p1 = uv - dir, p2 = uv + dir;
    float d1 = lat(p1) - avg, d2 = lat(p2) - avg;
    bool done1 = abs(d1) >= grad, done2 = abs(d2) >= grad;
    for (int i = 1; i < probes; ++i) {
        if (!done1) { p1 -= dir * steps[i]; d1 = lat(p1) - avg; done1 = abs(d1) >= grad; }
        if (!done2) { p2 += dir * steps[i]; d2 = lat(p2) - avg; done2 = abs(d2) >= grad; }
        if (done1 && done2) break;
    }
    float dist1 = horiz ? v_uv.x - p1.x : v_uv.y - p1.y;
    float dist2 = horiz ? p2.x - v_uv.x : p2.y - v_uv.y;
    bool near1 = dist1 < dist2;
    float dn = min(dist1, dist2);
    float edge_len = dist1 + dist2;
    bool centre_below = m < avg;
    bool end_below = (near1 ? d1 : d2) < 0.0;
    float edge_off = end_below != centre_below ? 0.5 - dn / edge_len : 0.0;
    float full = (2.0 * (n + s + e + w) + (ne + nw + se + sw)) / 12.0;
    float sub = clamp(abs(full - m) / range, 0.0, 1.0);
    sub = smoothstep(0.0, 1.0, sub);
    sub = sub * sub * 0.75;
    float off = max(edge_off, sub);
    vec2 fuv = v_uv;
    if (horiz) fuv.y += off * step_len; else fuv.x += off * step_len;
    o = vec4(texture(u_tex, fuv).rgb, c.a);
}
)";

const char* const k_bloom_bright_fs = R"(uniform float u_thr;
void main() {
    vec2 d = 0.25 / u_size;
    float m = 0.25 * (texture(u_mask, v_uv + vec2(d.x, d.y)).r + texture(u_mask, v_uv + vec2(-d.x, d.y)).r +
                      texture(u_mask, v_uv + vec2(d.x, -d.y)).r + texture(u_mask, v_uv + vec2(-d.x, -d.y)).r);
    vec3 c = texture(u_tex, v_uv).rgb * m;
    float l = max(c.r, max(c.g, c.b));
    float s = clamp(l - u_thr + 0.15, 0.0, 0.3);
    s = s * s / (0.6 + 1e-5);
    float wgt = max(s, l - u_thr) / max(l, 1e-4);
    o = vec4(c * wgt, 1.0);
}
)";

const char* const k_blur_fs = R"(uniform vec2 u_dir;
void main() {
    vec2 st = u_dir * u_rcp;
    vec3 c = texture(u_tex, v_uv).rgb * 0.2270270;
    c += (texture(u_tex, v_uv + st * 1.3846154).rgb + texture(u_tex, v_uv - st * 1.3846154).rgb) * 0.3162162;
    c += (texture(u_tex, v_uv + st * 3.2307692).rgb + texture(u_tex, v_uv - st * 3.2307692).rgb) * 0.0702703;
    o = vec4(c, 1.0);
}
)";

const char* const k_bloom_composite_fs = R"(uniform float u_strength;
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy) - u_org;
    if (texelFetch(u_mask, p, 0).r < 0.5) discard;
    o = vec4(clamp(texture(u_bloom, v_uv).rgb * u_strength, 0.0, 1.0), 0.0);
}
)";

struct BuiltinShader {
    const char* name;
    const char* text;
};
const BuiltinShader k_shaders[] = {
    {"fxaa", k_fxaa_fs},
    {"bloom_bright", k_bloom_bright_fs},
    {"blur", k_blur_fs},
    {"bloom_composite", k_bloom_composite_fs},
};

const char* const BLOOM_PFX = R"(pfx 1
# Glow comes only from 3-D and additive primitives: the mask.
# Generated frames reuse the real frame's glow and run only the masked composite.
# The bright pass reads the picture already scaled down, so nothing copies the full-size image.
pass bright
shader builtin:bloom_bright
input u_tex source_down
input u_mask mask
scale 0.25
format rgba16f
generated reuse
uniform u_thr 0.55
pass h1
shader builtin:blur
input u_tex previous
scale 0.25
format rgba16f
generated reuse
uniform u_dir 1 0
pass v1
shader builtin:blur
input u_tex previous
scale 0.25
format rgba16f
generated reuse
uniform u_dir 0 1
pass h2
shader builtin:blur
input u_tex previous
scale 0.25
format rgba16f
generated reuse
uniform u_dir 2 0
pass v2
shader builtin:blur
input u_tex previous
scale 0.25
format rgba16f
generated reuse
uniform u_dir 0 2
pass h3
shader builtin:blur
input u_tex previous
scale 0.25
format rgba16f
generated reuse
uniform u_dir 3 0
pass v3
shader builtin:blur
input u_tex previous
scale 0.25
format rgba16f
generated reuse
uniform u_dir 0 3
pass composite
shader builtin:bloom_composite
input u_bloom previous
input u_mask mask
uniform u_strength 1.0
blend screen
)";

const char* const FXAA_PFX = R"(pfx 1
pass fxaa
shader builtin:fxaa
input u_tex source
uniform u_quality 0
)";

const char* const FXAA_HQ_PFX = R"(pfx 1
pass fxaa
shader builtin:fxaa
input u_tex source
uniform u_quality 1
)";

char s_user_path[k_path];
bool s_user_env_latched;

void put(char* out, size_t size, const char* fmt, ...) {
    if (!out || size == 0) return;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(out, size, fmt, ap);
    va_end(ap);
}

char* dup_text(const char* text) {
    const size_t n = std::strlen(text);
    char* p = static_cast<char*>(std::malloc(n + 1));
    if (p) std::memcpy(p, text, n + 1);
    return p;
}

// Line cursor: tokens end at space, tab, line feed, end of text or '#'.
struct Cursor {
    const char* p;
    const char* end;  // the line's line feed or the text's end
};

bool token_end(char c) { return c == ' ' || c == '\t' || c == '#'; }

// Copies the next token (cut to cap - 1 characters); false when none.
bool next_token(Cursor* c, char* out, size_t cap) {
    while (c->p < c->end && (*c->p == ' ' || *c->p == '\t')) ++c->p;
    if (c->p >= c->end || *c->p == '#') {
        out[0] = '\0';
        return false;
    }
    size_t n = 0;
    while (c->p < c->end && !token_end(*c->p)) {
        if (n + 1 < cap) out[n++] = *c->p;
        ++c->p;
    }
    out[n] = '\0';
    return true;
}

int find_pass(const PfxChain* ch, const char* name, int below) {
    for (int i = 0; i < below; ++i)
        if (!std::strcmp(ch->passes[i].name, name)) return i;
    return -1;
}

// One directive of a pass; writes a message and returns false on failure.
bool pass_directive(const char* dir, Cursor* cur, PfxChain* ch, PfxLoader loader, const char* base, char* msg) {
    PfxPass& ps = ch->passes[ch->pass_count - 1];
    const int index = ch->pass_count - 1;
    char tok[PFX_NAME];
    char word[k_word];
    if (!std::strcmp(dir, "shader")) {
        char arg[k_shader_arg];
        if (!next_token(cur, arg, sizeof arg)) return put(msg, k_message, "shader needs an argument"), false;
        char lerr[k_loader_message] = "";
        char* text = loader(arg, base, lerr, sizeof lerr);
        if (!text) return put(msg, k_message, "%s", lerr), false;
        std::free(ps.source);
        ps.source = text;
        return true;
    }
    if (!std::strcmp(dir, "input")) {
        char sampler[PFX_NAME], src[PFX_NAME];
        if (!next_token(cur, sampler, sizeof sampler) || !next_token(cur, src, sizeof src))
            return put(msg, k_message, "input <sampler> <source>"), false;
        if (ps.input_count >= PFX_MAX_INPUTS) return put(msg, k_message, "more than %d inputs", PFX_MAX_INPUTS), false;
        i32 source = 0;
        if (!std::strcmp(src, "source")) {
            source = PFX_SRC_SOURCE;
        } else if (!std::strcmp(src, "source_down")) {
            source = PFX_SRC_SOURCE_DOWN;
        } else if (!std::strcmp(src, "mask")) {
            source = PFX_SRC_MASK;
            ch->uses_mask = 1;
        } else if (!std::strcmp(src, "previous")) {
            if (index == 0) return put(msg, k_message, "the first pass has no previous"), false;
            source = index - 1;
        } else {
            source = find_pass(ch, src, index);
            if (source < 0)
                return put(msg, k_message, "unknown input '%s' (source, mask, previous or an earlier pass)", src), false;
        }
        PfxInput& in = ps.inputs[ps.input_count++];
        std::memcpy(in.sampler, sampler, sizeof in.sampler);
        in.source = source;
        return true;
    }
    if (!std::strcmp(dir, "scale")) {
        const bool have = next_token(cur, tok, sizeof tok);
        const float v = have ? std::strtof(tok, nullptr) : 0.0f;
        if (!have || !(v > 0.0f && v <= 4.0f)) return put(msg, k_message, "scale must be in (0, 4]"), false;
        ps.scale = v;
        return true;
    }
    struct Choice {
        const char* dir;
        const char* a;
        const char* b;
        i32 PfxPass::*field;
        const char* message;
    };
    static const Choice choices[] = {
        {"format", "rgba8", "rgba16f", &PfxPass::format, "format must be rgba8 or rgba16f"},
        {"filter", "linear", "nearest", &PfxPass::filter, "filter must be linear or nearest"},
        {"blend", "replace", "screen", &PfxPass::blend, "blend must be replace or screen"},
        {"generated", "run", "reuse", &PfxPass::generated, "generated must be reuse or run"},
    };
    for (const Choice& c : choices) {
        if (std::strcmp(dir, c.dir) != 0) continue;
        next_token(cur, word, sizeof word);
        if (!std::strcmp(word, c.a)) ps.*c.field = 0;
        else if (!std::strcmp(word, c.b)) ps.*c.field = 1;
        else return put(msg, k_message, "%s", c.message), false;
        return true;
    }
    if (!std::strcmp(dir, "uniform")) {
        if (ps.uniform_count >= PFX_MAX_UNIFORMS)
            return put(msg, k_message, "more than %d uniforms", PFX_MAX_UNIFORMS), false;
        char name[PFX_NAME];
        if (!next_token(cur, name, sizeof name)) return put(msg, k_message, "uniform needs a name"), false;
        PfxUniform u{};
        std::memcpy(u.name, name, sizeof u.name);
        while (u.count < 4 && next_token(cur, tok, sizeof tok)) {
            char* endp = nullptr;
            const float v = std::strtof(tok, &endp);
            if (endp == tok || *endp != '\0') return put(msg, k_message, "bad number '%s'", tok), false;
            u.values[u.count++] = v;
        }
        if (u.count == 0) return put(msg, k_message, "uniform '%s' needs 1..4 values", name), false;
        ps.uniforms[ps.uniform_count++] = u;
        return true;
    }
    put(msg, k_message, "unknown directive '%s'", dir);
    return false;
}

int parse_fail(PfxChain* chain, char* err, size_t err_size, int line, const char* msg, bool with_line) {
    if (with_line) put(err, err_size, "line %d: %s", line, msg);
    else put(err, err_size, "%s", msg);
    pfx_chain_free(chain);
    return 0;
}

void copy_name(char* out, const char* in) {
    std::snprintf(out, PFX_NAME, "%s", in ? in : "");
}
}  // namespace

int pfx_chain_parse(const char* text, const char* name, PfxLoader loader, const char* base, PfxChain* chain, char* err,
                    size_t err_size) {
    std::memset(chain, 0, sizeof *chain);
    copy_name(chain->name, name);
    if (!loader) loader = pfx_builtin_only;
    if (!base) base = "";
    if (!text) text = "";
    const char* p = text;
    const char* const text_end = text + std::strlen(text);
    int line = 0;
    bool versioned = false;
    char msg[k_message];
    while (p < text_end) {
        ++line;
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(text_end - p)));
        Cursor cur{p, nl ? nl : text_end};
        p = nl ? nl + 1 : text_end;
        char dir[PFX_NAME];
        if (!next_token(&cur, dir, sizeof dir)) continue;
        if (!versioned) {
            char version[k_word];
            if (std::strcmp(dir, "pfx") != 0 || !next_token(&cur, version, sizeof version) ||
                std::strcmp(version, "1") != 0)
                return parse_fail(chain, err, err_size, line, "expected 'pfx 1' first", true);
            versioned = true;
            continue;
        }
        if (!std::strcmp(dir, "pass")) {
            if (chain->pass_count >= PFX_MAX_PASSES) {
                put(msg, sizeof msg, "more than %d passes", PFX_MAX_PASSES);
                return parse_fail(chain, err, err_size, line, msg, true);
            }
            char pname[PFX_NAME];
            if (!next_token(&cur, pname, sizeof pname))
                return parse_fail(chain, err, err_size, line, "pass needs a name", true);
            if (find_pass(chain, pname, chain->pass_count) >= 0) {
                put(msg, sizeof msg, "duplicate pass '%s'", pname);
                return parse_fail(chain, err, err_size, line, msg, true);
            }
            PfxPass& ps = chain->passes[chain->pass_count++];
            ps = PfxPass{};
            std::memcpy(ps.name, pname, sizeof ps.name);
            ps.scale = 1.0f;
            continue;
        }
        if (chain->pass_count == 0) {
            put(msg, sizeof msg, "'%s' outside a pass", dir);
            return parse_fail(chain, err, err_size, line, msg, true);
        }
        if (!pass_directive(dir, &cur, chain, loader, base, msg)) return parse_fail(chain, err, err_size, line, msg, true);
    }
    if (!versioned) return parse_fail(chain, err, err_size, line, "empty preset", true);
    if (chain->pass_count == 0) return parse_fail(chain, err, err_size, line, "no passes", true);
    for (int i = 0; i < chain->pass_count; ++i)
        if (!chain->passes[i].source) {
            put(msg, sizeof msg, "pass '%s' has no shader", chain->passes[i].name);
            return parse_fail(chain, err, err_size, line, msg, false);
        }
    PfxPass& last = chain->passes[chain->pass_count - 1];
    last.scale = 1.0f;
    last.generated = 0;
    for (int i = 0; i + 1 < chain->pass_count; ++i)
        if (chain->passes[i].blend) {
            put(msg, sizeof msg, "pass '%s': only the last pass may blend", chain->passes[i].name);
            return parse_fail(chain, err, err_size, line, msg, false);
        }
    return 1;
}

const char* pfx_builtin_shader(const char* name) {
    for (const BuiltinShader& s : k_shaders)
        if (name && !std::strcmp(s.name, name)) return s.text;
    return nullptr;
}

char* pfx_builtin_only(const char* arg, const char*, char* err, size_t err_size) {
    static const char k_prefix[] = "builtin:";
    if (!arg || std::strncmp(arg, k_prefix, sizeof k_prefix - 1) != 0) {
        put(err, err_size, "built-in presets take built-in shaders only: '%s'", arg ? arg : "");
        return nullptr;
    }
    const char* name = arg + sizeof k_prefix - 1;
    const char* text = pfx_builtin_shader(name);
    if (!text) {
        put(err, err_size, "unknown built-in shader '%s'", name);
        return nullptr;
    }
    char* copy = dup_text(text);
    if (!copy) put(err, err_size, "out of memory");
    return copy;
}

char* pfx_read_file(const char* path, char* err, size_t err_size) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        put(err, err_size, "cannot open '%s'", path);
        return nullptr;
    }
    // Read up to one byte past the limit: a longer file is refused.
    char* buf = static_cast<char*>(std::malloc(PFX_MAX_FILE + 2));
    if (!buf) {
        std::fclose(f);
        put(err, err_size, "out of memory");
        return nullptr;
    }
    const size_t n = std::fread(buf, 1, PFX_MAX_FILE + 1, f);
    std::fclose(f);
    if (n > PFX_MAX_FILE) {
        std::free(buf);
        put(err, err_size, "'%s' too large", path);
        return nullptr;
    }
    buf[n] = '\0';
    return buf;
}

char* pfx_file_loader(const char* arg, const char* base, char* err, size_t err_size) {
    if (!std::strncmp(arg, "builtin:", 8)) return pfx_builtin_only(arg, base, err, err_size);
    char path[k_path];
    if (base && *base && arg[0] != '/') std::snprintf(path, sizeof path, "%s/%s", base, arg);
    else std::snprintf(path, sizeof path, "%s", arg);
    return pfx_read_file(path, err, err_size);
}

int pfx_chain_load_file(const char* path, PfxChain* chain, char* err, size_t err_size) {
    std::memset(chain, 0, sizeof *chain);
    char* text = pfx_read_file(path, err, err_size);
    if (!text) return 0;
    char base[k_path] = "";
    const char* slash = std::strrchr(path, '/');
    const char* back = std::strrchr(path, '\\');
    const char* cut = back && (!slash || back > slash) ? back : slash;
    if (cut) std::snprintf(base, sizeof base, "%.*s", static_cast<int>(cut - path), path);
    const int ok = pfx_chain_parse(text, path, pfx_file_loader, base, chain, err, err_size);
    std::free(text);
    return ok;
}

int pfx_chain_builtin(const char* name, PfxChain* chain, char* err, size_t err_size) {
    const char* text = nullptr;
    if (name && !std::strcmp(name, "bloom")) text = BLOOM_PFX;
    else if (name && !std::strcmp(name, "fxaa")) text = FXAA_PFX;
    else if (name && !std::strcmp(name, "fxaa_hq")) text = FXAA_HQ_PFX;
    if (!text) {
        std::memset(chain, 0, sizeof *chain);
        put(err, err_size, "unknown preset '%s'", name ? name : "");
        return 0;
    }
    return pfx_chain_parse(text, name, pfx_builtin_only, "", chain, err, err_size);
}

void pfx_chain_free(PfxChain* chain) {
    for (int i = 0; i < PFX_MAX_PASSES; ++i) {
        std::free(chain->passes[i].source);
        chain->passes[i].source = nullptr;
    }
    chain->pass_count = 0;
}

int pfx_chain_set_uniform(PfxChain* chain, const char* name, int n, const float* values) {
    int changed = 0;
    for (int i = 0; i < chain->pass_count; ++i)
        for (int j = 0; j < chain->passes[i].uniform_count; ++j) {
            PfxUniform& u = chain->passes[i].uniforms[j];
            if (std::strcmp(u.name, name) != 0) continue;
            if (n <= 0) {
                u.count = n;
            } else {
                u.count = n < 4 ? n : 4;
                for (int k = 0; k < u.count; ++k) u.values[k] = values[k];
            }
            ++changed;
        }
    return changed;
}

int pfx_stage_load(int slot) {
    if (slot < 0 || slot >= PFX_SLOTS) return 0;
    PfxStage& st = s_pfx[slot];
    if (st.failed) return 0;
    if (st.loaded) return 1;
    char err[k_user_error] = "";
    int ok = 0;
    if (slot == PFX_SLOT_USER) {
        ok = pfx_chain_load_file(s_user_path, &st.chain, err, sizeof err);
        if (ok) {
            std::printf("corvane: post shader '%s' (%d passes%s)\n", s_user_path, st.chain.pass_count,
                        st.chain.uses_mask ? ", mask" : "");
            std::fflush(stdout);
        }
    } else {
        const char* name = slot == PFX_SLOT_BLOOM ? "bloom" : (slot == PFX_SLOT_FXAA ? "fxaa" : "fxaa_hq");
        ok = pfx_chain_builtin(name, &st.chain, err, sizeof err);
    }
    if (ok) {
        st.loaded = 1;
        return 1;
    }
    std::printf("corvane: post effect '%s' not loaded: %s\n", slot == PFX_SLOT_USER ? s_user_path : "built-in", err);
    std::fflush(stdout);
    st.failed = 1;
    return 0;
}

void pfx_stage_release_gl(int slot, int have_context) {
    PfxStage& st = s_pfx[slot];
    for (PfxPassGl& g : st.gl) {
        if (have_context) {
            if (g.prog && p_glDeleteProgram) p_glDeleteProgram(g.prog);
            if (g.out_fbo) p_glDeleteFramebuffers(1, &g.out_fbo);
            if (g.down_fbo) p_glDeleteFramebuffers(1, &g.down_fbo);
            if (g.out_tex) p_glDeleteTextures(1, &g.out_tex);
            if (g.down_tex) p_glDeleteTextures(1, &g.down_tex);
        }
        g = PfxPassGl{};
    }
}

void gl_renderer_set_post_shader(const char* path) {
    gl_rth_acquire("set_post_shader");
    if (!s_user_env_latched) {
        if (const char* env = std::getenv("PSX_POST_SHADER")) {
            std::snprintf(s_user_path, sizeof s_user_path, "%s", env);
            s_user_env_latched = true;
        }
    }
    if (!s_user_env_latched) {
        pfx_stage_release_gl(PFX_SLOT_USER, gl_postfx_have_context());
        pfx_chain_free(&s_pfx[PFX_SLOT_USER].chain);
        s_pfx[PFX_SLOT_USER].loaded = 0;
        s_pfx[PFX_SLOT_USER].failed = 0;
        std::snprintf(s_user_path, sizeof s_user_path, "%s", path ? path : "");
    }
    if (s_user_path[0]) pfx_stage_load(PFX_SLOT_USER);
    postfx_recompute_mask_switch();
}

int gl_renderer_post_shader_loaded() {
    return s_pfx[PFX_SLOT_USER].loaded && !s_pfx[PFX_SLOT_USER].failed ? 1 : 0;
}

const char* pfx_user_path() { return s_user_path; }

void pfx_reset_for_tests() {
    s_user_env_latched = false;
    s_user_path[0] = '\0';
    for (int i = 0; i < PFX_SLOTS; ++i) {
        pfx_stage_release_gl(i, 0);
        pfx_chain_free(&s_pfx[i].chain);
        s_pfx[i].loaded = s_pfx[i].failed = 0;
    }
}
