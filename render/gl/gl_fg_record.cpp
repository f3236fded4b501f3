// Frame-generation recording on the render thread: every command the
// executor runs is first copied into the command log of the frame being
// drawn; triangle draws leave a source record tying their vertices to the
// geometry transformation that produced them; a finished frame becomes a
// primitive list.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "render/gl/gl_fg_state.h"
#include "render/gl/gl_state.h"

FgState g_fg;

namespace {
constexpr u64 k_log_first = 1u << 20;
constexpr u32 k_offsets_first = 8192;
constexpr u32 k_raw_first = 4096;
constexpr float k_note_match_px = 1.5f;

bool logged_opcode(u16 op) {
    return (op >= 1 && op <= 7) || (op >= 9 && op <= 17) || op == 20 || op == 21 || (op >= 23 && op <= 28) ||
           op == 33 || op == 39 || op == 41;
}

bool triangle_opcode(u16 op) { return (op >= 9 && op <= 12) || op == 28; }

void open_record(FgFrameRecord& r) {
    r.log_used = 0;
    r.count = 0;
    r.valid = 0;
    fg_prims_reset(&r.prims);
    fg_snapshot_take(r.snapshot);
}

void clear_notes() {
    g_fg.nraw = 0;
    g_fg.pc_valid = 0;
    g_fg.src_valid = 0;
}

int find_buffer(i32 px, i32 py) {
    for (int i = 0; i < g_fg.nbuf; ++i) {
        const i32* b = g_fg.buf[i];
        if (b[0] <= px && px < b[0] + b[2] && b[1] <= py && py < b[1] + b[3]) return i;
    }
    return -1;
}

bool append(FgFrameRecord& r, const RtCommand* cmd, const void* payload) {
    const u64 need = r.log_used + sizeof(FgLoggedCommand) + cmd->payload_size + 3;
    if (need > r.log_cap) {
        u64 cap = r.log_cap ? r.log_cap : k_log_first;
        while (cap < need) cap *= 2;
        void* p = std::realloc(r.log, cap);
        if (!p) return false;
        r.log = static_cast<u8*>(p);
        r.log_cap = cap;
    }
    if (r.count == r.offsets_cap) {
        const u32 cap = r.offsets_cap ? r.offsets_cap * 2 : k_offsets_first;
        void* p = std::realloc(r.offsets, static_cast<size_t>(cap) * sizeof(u32));
        if (!p) return false;
        r.offsets = static_cast<u32*>(p);
        r.offsets_cap = cap;
    }
    const FgLoggedCommand head{cmd->opcode, cmd->flags, cmd->payload_size};
    std::memcpy(r.log + r.log_used, &head, sizeof head);
    if (cmd->payload_size) std::memcpy(r.log + r.log_used + sizeof head, payload, cmd->payload_size);
    r.offsets[r.count++] = static_cast<u32>(r.log_used);
    r.log_used = (r.log_used + sizeof head + cmd->payload_size + 3) & ~u64{3};
    return true;
}

void source_record(u16 op, const u8* p, u32 size, u32 cmd_index) {
    u32 w[52] = {};
    std::memcpy(w, p, std::min<size_t>(sizeof w, size));
    FgSourceRecord r{};
    r.cmd = cmd_index;
    u32 key_words[12];
    int nk = 0;
    double u[3] = {}, v[3] = {};
    for (int k = 0; k < 3; ++k) {
        switch (op) {
            case 9: r.x[k] = static_cast<float>(static_cast<i32>(w[2 * k])), r.y[k] = static_cast<float>(static_cast<i32>(w[2 * k + 1])); break;
            case 10: r.x[k] = static_cast<float>(static_cast<i32>(w[3 * k])), r.y[k] = static_cast<float>(static_cast<i32>(w[3 * k + 1])); break;
            case 11:
                r.x[k] = static_cast<float>(static_cast<i32>(w[4 * k])), r.y[k] = static_cast<float>(static_cast<i32>(w[4 * k + 1]));
                u[k] = w[4 * k + 2], v[k] = w[4 * k + 3];
                break;
            case 12:
                r.x[k] = static_cast<float>(static_cast<i32>(w[5 * k])), r.y[k] = static_cast<float>(static_cast<i32>(w[5 * k + 1]));
                u[k] = w[5 * k + 2], v[k] = w[5 * k + 3];
                break;
            default: {
                double d[5];
                std::memcpy(d, p + 64 * k, sizeof d);
                r.x[k] = static_cast<float>(d[0]), r.y[k] = static_cast<float>(d[1]);
                u[k] = d[3], v[k] = d[4];
                break;
            }
        }
    }
    if (op != 28 && g_fg.pc_valid)
        for (int k = 0; k < 3; ++k) {
            r.x[k] = static_cast<float>(g_fg.pc[2 * k] / 65536.0);
            r.y[k] = static_cast<float>(g_fg.pc[2 * k + 1] / 65536.0);
        }
    auto uv = [&](int k) {
        return op == 28 ? (static_cast<u32>(std::floor(16.0 * u[k])) & 0xFFFFu) |
                              (static_cast<u32>(std::floor(16.0 * v[k])) << 16)
                        : (static_cast<u32>(u[k]) & 0xFFFFu) | (static_cast<u32>(v[k]) << 16);
    };
    switch (op) {
        case 9: key_words[nk++] = 9, key_words[nk++] = w[6]; break;
        case 10: key_words[nk++] = 10; break;
        case 11:
            for (int k = 0; k < 3; ++k) key_words[nk++] = uv(k);
            key_words[nk++] = 11;
            for (int i = 12; i <= 14; ++i) key_words[nk++] = w[i];
            break;
        case 12:
            for (int k = 0; k < 3; ++k) key_words[nk++] = uv(k);
            key_words[nk++] = 12;
            for (int i = 15; i <= 18; ++i) key_words[nk++] = w[i];
            break;
        default:
            for (int k = 0; k < 3; ++k) key_words[nk++] = uv(k);
            key_words[nk++] = 28;
            for (int i = 48; i <= 51; ++i) key_words[nk++] = w[i];
            break;
    }
    r.key = fg_hash(FG_FNV_BASIS, key_words, nk);
    if (g_fg.src_valid) {
        bool near = true;
        for (int k = 0; k < 3; ++k) {
            near &= std::fabs(static_cast<float>(g_fg.src.xy[2 * k]) - r.x[k]) <= k_note_match_px;
            near &= std::fabs(static_cast<float>(g_fg.src.xy[2 * k + 1]) - r.y[k]) <= k_note_match_px;
        }
        if (near) {
            std::memcpy(r.src, g_fg.src.keys, sizeof r.src);
            for (int i = 0; i < 12; ++i) r.cam[i] = static_cast<float>(g_fg.src.cam[i]);
        }
    }
    r.area[0] = g_gl.area_x1, r.area[1] = g_gl.area_y1, r.area[2] = g_gl.area_x2, r.area[3] = g_gl.area_y2;
    if (g_fg.nraw == g_fg.rawcap) {
        const u32 cap = g_fg.rawcap ? g_fg.rawcap * 2 : k_raw_first;
        void* m = std::realloc(g_fg.raw, static_cast<size_t>(cap) * sizeof(FgSourceRecord));
        if (!m) return;
        g_fg.raw = static_cast<FgSourceRecord*>(m);
        g_fg.rawcap = cap;
    }
    g_fg.raw[g_fg.nraw++] = r;
}

bool build_prims(FgFrameRecord& L) {
    if (L.cmd_to_prim_cap < L.count) {
        void* m = std::realloc(L.cmd_to_prim, static_cast<size_t>(L.count) * sizeof(i32));
        if (!m) return false;
        L.cmd_to_prim = static_cast<i32*>(m);
        L.cmd_to_prim_cap = L.count;
    }
    for (u32 i = 0; i < L.count; ++i) L.cmd_to_prim[i] = -1;
    fg_prims_reset(&L.prims);
    const i32 rx = L.disp_x, ry = L.disp_y, rw = L.disp_w, rh = L.disp_h;
    for (u32 i = 0; i < g_fg.nraw; ++i) {
        const FgSourceRecord& r = g_fg.raw[i];
        if (!(r.area[2] >= rx && r.area[0] < rx + rw && r.area[3] >= ry && r.area[1] < ry + rh)) continue;
        const i32 rel[4] = {r.area[0] - rx, r.area[1] - ry, r.area[2] - rx, r.area[3] - ry};
        u32 words[4];
        std::memcpy(words, rel, sizeof words);
        FgPrim p{};
        p.cmd = r.cmd;
        p.look = fg_hash(r.key, words, 4);
        p.view = fg_hash(FG_FNV_BASIS, words, 4);
        for (int k = 0; k < 4; ++k) p.view_rect[k] = static_cast<float>(rel[k]);
        for (int k = 0; k < 3; ++k) {
            p.src[k] = r.src[k];
            p.sx[k] = r.x[k] - static_cast<float>(rx);
            p.sy[k] = r.y[k] - static_cast<float>(ry);
            for (int c = 0; c < 3; ++c) p.cam[k][c] = r.cam[3 * k + c];
            p.dist[k] = r.cam[9 + k];
        }
        if (!fg_prims_add(&L.prims, &p)) return false;
        if (r.cmd < L.count) L.cmd_to_prim[r.cmd] = static_cast<i32>(L.prims.count - 1);
    }
    return true;
}
}  // namespace

void fg_snapshot_take(i32 s[FG_SNAPSHOT_WORDS]) {
    const GlRendererState& g = g_gl;
    const i32 v[FG_SNAPSHOT_WORDS] = {g.semi_en, g.semi_mode, g.mask_set, g.mask_check, g.tw_mask_x, g.tw_mask_y,
                                      g.tw_off_x, g.tw_off_y, g.mod_r, g.mod_g, g.mod_b, g.mod_raw, g.area_x1,
                                      g.area_y1, g.area_x2, g.area_y2, g.off_x, g.off_y, g.wide_cur ? 1 : 0,
                                      g.wide_cur_base, g.view_enabled, g.view_shift, g.view_pad_left,
                                      g.view_pad_right, 0, 0, 0};
    std::memcpy(s, v, sizeof v);
}

void fg_reset_records() {
    for (FgFrameRecord& r : g_fg.l) r.valid = 0;
    g_fg.have_last = false;
    g_fg.cur_buf = -1;
    g_fg.partial = 0;
    g_fg.broken = false;
    if (g_fg.cur < 0 || g_fg.cur >= FG_RECORDS) g_fg.cur = 0;
    g_fg.newer = g_fg.older = -1;
    open_record(g_fg.l[g_fg.cur]);
    clear_notes();
}

void fg_note_display(i32 x, i32 y, i32 w, i32 h) {
    for (int i = 0; i < g_fg.nbuf; ++i) {
        i32* b = g_fg.buf[i];
        if (b[0] == x && b[1] == y) {
            b[2] = w;
            b[3] = h;
            return;
        }
    }
    if (g_fg.nbuf == FG_BUFFERS) {
        std::memmove(g_fg.buf[0], g_fg.buf[1], sizeof(g_fg.buf[0]) * (FG_BUFFERS - 1));
        --g_fg.nbuf;
        g_fg.cur_buf = -1;
    }
    i32* b = g_fg.buf[g_fg.nbuf++];
    b[0] = x, b[1] = y, b[2] = w, b[3] = h;
}

void fg_record_command(const RtCommand* cmd, const void* payload) {
    const u16 op = cmd->opcode;
    const u8* p = static_cast<const u8*>(payload);
    if (op == FG_OP_SOURCE_NOTE) {
        if (cmd->payload_size >= FG_NOTE_BYTES) {
            std::memcpy(&g_fg.src, p, sizeof g_fg.src);
            g_fg.src_valid = 1;
            ++g_fg.src_seen;
        }
        return;
    }
    if (!logged_opcode(op)) return;
    i32 px = 0, py = 0;
    bool probe = false;
    if (op == 7 && cmd->payload_size >= 8) {
        std::memcpy(&px, p, 4);
        std::memcpy(&py, p + 4, 4);
        probe = true;
    } else if ((op >= 9 && op <= 17) || op == 28) {
        px = g_gl.area_x1;
        py = g_gl.area_y1;
        probe = true;
    }
    if (probe) {
        const int h = find_buffer(px, py);
        if (h >= 0 && h != g_fg.cur_buf) {
            if (g_fg.cur_buf < 0) {
                open_record(g_fg.l[g_fg.cur]);
                clear_notes();
                g_fg.partial = 0;
            } else {
                fg_rotate();
            }
            g_fg.cur_buf = h;
        }
    }
    FgFrameRecord& r = g_fg.l[g_fg.cur];
    if (!append(r, cmd, payload)) return;
    if (op == 5) {
        i32 w[7] = {};
        std::memcpy(w, p, std::min<size_t>(sizeof w, cmd->payload_size));
        g_fg.pc_valid = w[0] != 0;
        if (g_fg.pc_valid) std::memcpy(g_fg.pc, w + 1, sizeof g_fg.pc);
    }
    if (triangle_opcode(op)) {
        source_record(op, p, cmd->payload_size, r.count - 1);
        g_fg.pc_valid = 0;
        g_fg.src_valid = 0;
    }
}

void fg_rotate() {
    FgFrameRecord& L = g_fg.l[g_fg.cur];
    L.valid = 1;
    if (g_fg.cur_buf >= 0 && g_fg.cur_buf < g_fg.nbuf) {
        const i32* b = g_fg.buf[g_fg.cur_buf];
        L.disp_x = b[0], L.disp_y = b[1], L.disp_w = b[2], L.disp_h = b[3];
    }
    L.wide_w = g_gl.wide_w;
    L.wide_off = g_gl.wide_off;
    L.scale = g_gl.out_scale;
    if (!build_prims(L)) L.valid = 0;
    if (g_fg.partial) {
        L.valid = 0;
        g_fg.partial = 0;
    }
    g_fg.older = g_fg.newer;
    g_fg.newer = g_fg.cur;
    auto pick = [](bool with_pair) {
        for (int i = 0; i < FG_RECORDS; ++i) {
            if (i == g_fg.older || i == g_fg.newer) continue;
            if (with_pair && g_fg.pending && (i == g_fg.pa || i == g_fg.pb)) continue;
            return i;
        }
        return -1;
    };
    int next = pick(true);
    if (next < 0) {
        if (g_fg.k <= g_fg.n) ++g_fg.flushed;
        fg_present_real();
        next = pick(false);
    }
    g_fg.cur = next;
    open_record(g_fg.l[next]);
    clear_notes();
}
