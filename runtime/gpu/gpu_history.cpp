// GPU command history: CPU-to-VRAM uploads (GP0 A0) with the guest context
// that sent them, VRAM-to-CPU reads (GP0 C0), and the census of drawn
// primitives for tuning the widescreen layer. The census ring (48 MiB) is
// allocated, zero-filled, at the first recorded primitive.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/ws_tags.h"

namespace {
constexpr int k_a0_max = 128;
constexpr u32 k_c0_ring = 256;
constexpr u32 k_census_ring = 2097152;
constexpr int k_stack_words = 10;
constexpr u32 k_cam_x = 0x1F800176u, k_cam_y = 0x1F800186u;
enum : u32 { A0 = 4, A1 = 5, S1 = 17, S2 = 18, SP = 29, RA = 31 };

struct A0Record {
    u16 x, y, w, h;
    u32 fw[4];
    u32 words;
    u32 func, sp, ra, s1, s2, a0, a1, frame;
    u32 stk[k_stack_words];
};
struct C0Record {
    u16 x, y, w, h;
    u32 func, sp, s1;
    u32 fw[4];
    u32 reads;
    u32 frame;
};
struct CensusRecord {
    u32 frame;
    u32 src_addr;
    i16 cam_x, cam_y, x, y, xmin, xmax, base_x;
    u8 opcode;
    u8 tagged;
};

A0Record a0_history[k_a0_max];
int a0_history_count = 0;
int a0_capture_slot = -1;
C0Record c0_history_fwd[k_c0_ring];
u64 c0_history_count_fwd = 0;
int c0_capture_slot_fwd = -1;
CensusRecord* ws_census = nullptr;
u64 ws_census_seq = 0;
int ws_census_on = 1;

u32 reg(u32 r) { return debug_cpu_ptr ? debug_cpu_ptr->gpr[r] : 0; }

// A guest word read for diagnostics only: inside RAM, else 0.
u32 ram_word(u32 addr) {
    const u32 phys = addr & 0x1FFFFFFFu;
    if (phys >= g_psx_ram_size || g_psx_ram_size - phys < 4) return 0;
    u32 v;
    std::memcpy(&v, g_psx_ram + phys, 4);
    return v;
}

i16 scratch_half(u32 addr) {
    u16 v;
    std::memcpy(&v, scratchpad + (addr & (PSX_SCRATCH_SIZE - 1u)), 2);
    return static_cast<i16>(v);
}

// The primitive's vertex words in the command buffer and its horizontal extent.
void primitive_extent(u8 op, int* x0, int* y0, int* xmin, int* xmax) {
    int xs[4], n = 0;
    int first_y = 0;
    if (op < 0x40) {  // polygons
        const bool shaded = op & 0x10, textured = op & 0x04;
        const int count = (op & 0x08) ? 4 : 3;
        const int stride = 1 + (textured ? 1 : 0) + (shaded ? 1 : 0);
        for (int i = 0; i < count; ++i) {
            const int w = 1 + i * stride;
            int x, y;
            parse_vertex(gp0_cmd_buf[w < 16 ? w : 15], &x, &y);
            if (!i) first_y = y;
            xs[n++] = x;
        }
    } else if (op < 0x60) {  // lines: the first segment
        const bool shaded = op & 0x10;
        int x, y;
        parse_vertex(gp0_cmd_buf[1], &x, &y);
        first_y = y;
        xs[n++] = x;
        parse_vertex(gp0_cmd_buf[shaded ? 3 : 2], &x, &y);
        xs[n++] = x;
    } else {  // rectangles
        int x, y;
        parse_vertex(gp0_cmd_buf[1], &x, &y);
        first_y = y;
        int w;
        switch ((op >> 3) & 3) {
        case 1: w = 1; break;
        case 2: w = 8; break;
        case 3: w = 16; break;
        default: w = static_cast<int>(gp0_cmd_buf[(op & 0x04) ? 3 : 2] & 0x3FFu); break;
        }
        xs[n++] = x;
        xs[n++] = x + w;
    }
    *x0 = xs[0];
    *y0 = first_y;
    *xmin = *xmax = xs[0];
    for (int i = 1; i < n; ++i) {
        if (xs[i] < *xmin) *xmin = xs[i];
        if (xs[i] > *xmax) *xmax = xs[i];
    }
}
}  // namespace

// ---------------------------------------------------------------- recording (GP0 path)

void gpu_history_a0_begin(u16 x, u16 y, u16 w, u16 h) {
    if (a0_history_count >= k_a0_max) {
        a0_capture_slot = -1;
        return;
    }
    A0Record& r = a0_history[a0_history_count];
    r = A0Record{};
    r.x = x, r.y = y, r.w = w, r.h = h;
    r.func = g_debug_current_func_addr;
    r.sp = reg(SP), r.ra = reg(RA), r.s1 = reg(S1), r.s2 = reg(S2), r.a0 = reg(A0), r.a1 = reg(A1);
    r.frame = s_frame_count;
    for (int i = 0; i < k_stack_words; ++i) r.stk[i] = ram_word(r.sp + 4u * static_cast<u32>(i));
    a0_capture_slot = a0_history_count++;
}

void gpu_history_a0_word(u32 word) {
    if (a0_capture_slot < 0) return;
    A0Record& r = a0_history[a0_capture_slot];
    if (r.words < 4) r.fw[r.words] = word;
    ++r.words;
}

void gpu_history_a0_end() { a0_capture_slot = -1; }

void gpu_history_c0_begin(u16 x, u16 y, u16 w, u16 h) {
    const int slot = static_cast<int>(c0_history_count_fwd & (k_c0_ring - 1));
    C0Record& r = c0_history_fwd[slot];
    r = C0Record{};
    r.x = x, r.y = y, r.w = w, r.h = h;
    r.func = g_debug_current_func_addr;
    r.sp = reg(SP), r.s1 = reg(S1);
    r.frame = s_frame_count;
    c0_capture_slot_fwd = slot;
    ++c0_history_count_fwd;
}

void gpu_history_c0_read(u32 word, int ended) {
    if (c0_capture_slot_fwd < 0) return;
    C0Record& r = c0_history_fwd[c0_capture_slot_fwd];
    if (r.reads < 4) r.fw[r.reads] = word;
    ++r.reads;
    if (ended) c0_capture_slot_fwd = -1;
}

void gpu_history_census_note(u8 op) {
    if (!ws_census_on) return;
    if (!ws_census) {
        ws_census = static_cast<CensusRecord*>(std::calloc(k_census_ring, sizeof(CensusRecord)));
        if (!ws_census) {
            ws_census_on = 0;
            return;
        }
    }
    int x, y, xmin, xmax;
    primitive_extent(op, &x, &y, &xmin, &xmax);
    CensusRecord& r = ws_census[ws_census_seq & (k_census_ring - 1)];
    r.frame = s_frame_count;
    r.src_addr = gp0_cmd_source_addr;
    r.cam_x = scratch_half(k_cam_x);
    r.cam_y = scratch_half(k_cam_y);
    r.x = static_cast<i16>(x), r.y = static_cast<i16>(y);
    r.xmin = static_cast<i16>(xmin), r.xmax = static_cast<i16>(xmax);
    r.base_x = static_cast<i16>(draw_area_left & 0xFFFFu);
    r.opcode = op;
    r.tagged = psx_ws_prim_is_tagged() ? 1 : 0;
    ++ws_census_seq;
}

// ---------------------------------------------------------------- getters

int gpu_get_a0_count() { return a0_history_count; }

int gpu_get_a0_history(int i, u16* x, u16* y, u16* w, u16* h, u32* fw0, u32* fw1, u32* words) {
    if (i < 0 || i >= a0_history_count) return 0;
    const A0Record& r = a0_history[i];
    if (x) *x = r.x;
    if (y) *y = r.y;
    if (w) *w = r.w;
    if (h) *h = r.h;
    if (fw0) *fw0 = r.fw[0];
    if (fw1) *fw1 = r.fw[1];
    if (words) *words = r.words;
    return 1;
}

int gpu_get_a0_extra(int i, u32* func, u32* sp, u32* ra, u32* s1, u32 stk[10]) {
    if (i < 0 || i >= a0_history_count) return 0;
    const A0Record& r = a0_history[i];
    if (func) *func = r.func;
    if (sp) *sp = r.sp;
    if (ra) *ra = r.ra;
    if (s1) *s1 = r.s1;
    if (stk) std::memcpy(stk, r.stk, sizeof r.stk);
    return 1;
}

int gpu_get_a0_src(int i, u32* s2, u32* a0, u32* a1, u32* frame) {
    if (i < 0 || i >= a0_history_count) return 0;
    const A0Record& r = a0_history[i];
    if (s2) *s2 = r.s2;
    if (a0) *a0 = r.a0;
    if (a1) *a1 = r.a1;
    if (frame) *frame = r.frame;
    return 1;
}

u64 gpu_get_c0_total() { return c0_history_count_fwd; }
int gpu_get_c0_count() { return static_cast<int>(c0_history_count_fwd < k_c0_ring ? c0_history_count_fwd : k_c0_ring); }

static const C0Record* c0_at(int i) {
    if (i < 0 || i >= gpu_get_c0_count()) return nullptr;
    const u64 slot = c0_history_count_fwd <= k_c0_ring ? static_cast<u64>(i)
                                                       : (static_cast<u64>(i) + c0_history_count_fwd) & (k_c0_ring - 1);
    return &c0_history_fwd[slot];
}

int gpu_get_c0_history(int i, u16* x, u16* y, u16* w, u16* h, u32* func, u32* sp, u32* s1, u32* fw0, u32* fw1,
                       u32* reads) {
    const C0Record* r = c0_at(i);
    if (!r) return 0;
    if (x) *x = r->x;
    if (y) *y = r->y;
    if (w) *w = r->w;
    if (h) *h = r->h;
    if (func) *func = r->func;
    if (sp) *sp = r->sp;
    if (s1) *s1 = r->s1;
    if (fw0) *fw0 = r->fw[0];
    if (fw1) *fw1 = r->fw[1];
    if (reads) *reads = r->reads;
    return 1;
}

u32 gpu_get_c0_frame(int i) {
    const C0Record* r = c0_at(i);
    return r ? r->frame : 0;
}

void gpu_ws_census_set(int on) { ws_census_on = on != 0; }
u64 gpu_ws_census_seq() { return ws_census_seq; }

int gpu_ws_census_recorded() { return ws_census ? 1 : 0; }

long long gpu_ws_census_write(u32 first_frame, u32 last_frame, FILE* f) {
    if (!ws_census || !f) return 0;
    std::fputs("frame,src_addr,cam_x,cam_y,x,y,xmin,xmax,base_x,opcode,tagged\n", f);
    long long rows = 0;
    const u64 n = ws_census_seq < k_census_ring ? ws_census_seq : k_census_ring;
    for (u64 s = ws_census_seq - n; s < ws_census_seq; ++s) {
        const CensusRecord& r = ws_census[s & (k_census_ring - 1)];
        if (r.frame < first_frame || r.frame > last_frame) continue;
        std::fprintf(f, "%u,0x%08X,%d,%d,%d,%d,%d,%d,%d,0x%02X,%u\n", r.frame, r.src_addr, r.cam_x, r.cam_y, r.x, r.y,
                     r.xmin, r.xmax, r.base_x, r.opcode, r.tagged);
        ++rows;
    }
    return rows;
}

long long gpu_ws_census_dump(u32 first_frame, u32 last_frame, const char* path) {
    if (!ws_census) return 0;
    FILE* f = path ? std::fopen(path, "w") : nullptr;
    if (!f) return -1;
    const long long rows = gpu_ws_census_write(first_frame, last_frame, f);
    return std::fclose(f) == 0 ? rows : -1;
}
