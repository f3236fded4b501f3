// Backdrop-site classification in the interpreter.
#include "runtime/core/interp_backdrop.h"

#include <cstring>

#include "runtime/core/code_integrity.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/gpu/widescreen.h"

u32 g_ws_backdrop_lo = 0, g_ws_backdrop_hi = 0;

namespace {
constexpr u32 k_phys = 0x1FFFFFFFu;
constexpr u32 k_magic = 0x66666667u;
constexpr int k_back_bytes = 512, k_ahead_bytes = 516;
constexpr int k_trace_back = 48;
constexpr int k_hi_window = 16, k_use_window = 8;
constexpr u32 k_shift = 5;
constexpr u32 k_cam_word = 0x1F800174u;
constexpr int k_max_count = 256;
enum : u32 { R16 = 16, R20 = 20, R23 = 23 };
enum : u32 {
    OP_SPECIAL = 0, OP_REGIMM = 1, OP_J = 2, OP_JAL = 3, OP_ADDI = 8, OP_ADDIU = 9,
    FN_SRA = 0x03, FN_JR = 0x08, FN_JALR = 0x09, FN_MFHI = 0x10, FN_MULT = 0x18, FN_ADDU = 0x21, FN_SUBU = 0x23,
    FN_OR = 0x25,
};

u32 op_of(u32 w) { return w >> 26; }
u32 rs_of(u32 w) { return (w >> 21) & 31u; }
u32 rt_of(u32 w) { return (w >> 16) & 31u; }
u32 rd_of(u32 w) { return (w >> 11) & 31u; }
u32 sa_of(u32 w) { return (w >> 6) & 31u; }
u32 fn_of(u32 w) { return w & 63u; }
i32 simm(u32 w) { return static_cast<i16>(w & 0xFFFFu); }
bool is_branch(u32 w) {
    const u32 op = op_of(w);
    return op == OP_REGIMM || (op >= 4 && op <= 7) || (op >= 0x14 && op <= 0x17);
}
bool is_control(u32 w) {
    const u32 op = op_of(w);
    return op == OP_J || op == OP_JAL || is_branch(w) ||
           (op == OP_SPECIAL && (fn_of(w) == FN_JR || fn_of(w) == FN_JALR));
}
// ADDU or OR with exactly one non-zero source: a move of that source.
bool is_move(u32 w, u32* src) {
    if (op_of(w) != OP_SPECIAL || (fn_of(w) != FN_ADDU && fn_of(w) != FN_OR)) return false;
    const u32 s = rs_of(w), t = rt_of(w);
    if ((s == 0) == (t == 0)) return false;
    *src = s ? s : t;
    return true;
}

struct CacheEntry {
    u32 pc, gen, word;
    i8 kind;
    i16 param;
};
struct Candidate {
    u32 addr;
    u8 kind;
    u32 param;
};
CacheEntry s_cache[PSX_BD_CACHE];
u32 s_words[PSX_BD_SCAN_WORDS];
Candidate s_cand[PSX_BD_CANDIDATES];
u32 s_ncand = 0;

void add_candidate(u32 addr, u8 kind, u32 param) {
    for (u32 i = 0; i < s_ncand; ++i)
        if (s_cand[i].addr == addr) return;
    if (s_ncand < PSX_BD_CANDIDATES) s_cand[s_ncand++] = {addr, kind, param};
}

// One anchor order of the MULT at index m; true when a pair was recorded.
bool try_anchor(int n, u32 base, int m, u32 const_reg, u32 cam_reg) {
    const int floor = m - k_trace_back > 0 ? m - k_trace_back : 0;
    u32 value = 0;
    if (!psx_ws_bd_constant(m, floor, const_reg, 4, &value) || value != k_magic) return false;
    if (!psx_ws_bd_camera(m, floor, cam_reg, 8)) return false;
    // MFHI h ... SRA q, h, 5.
    u32 h = 0xFFu, q = 0xFFu;
    int sra = -1;
    for (int i = m + 1; i < n && i <= m + k_hi_window; ++i) {
        const u32 w = s_words[i];
        if (is_control(w)) break;
        if (op_of(w) == OP_SPECIAL && fn_of(w) == FN_MFHI) h = rd_of(w);
        if (op_of(w) == OP_SPECIAL && fn_of(w) == FN_SRA && h != 0xFFu && rt_of(w) == h && sa_of(w) == k_shift) {
            q = rd_of(w);
            sra = i;
            break;
        }
    }
    if (sra < 0) return false;
    // The two uses of q.
    bool u1 = false, u2 = false;
    u32 u1_addr = 0, u2_addr = 0, d = 0xFFu;
    i32 delta1 = 0, delta2 = 0;
    int end = sra + k_use_window;
    for (int i = sra + 1; i < n && i <= end && !u2; ++i) {
        const u32 w = s_words[i];
        const u32 op = op_of(w);
        const u32 addr = base + 4u * static_cast<u32>(i);
        if (op == OP_J) {
            end = i + 1 < end ? i + 1 : end;  // only its delay slot follows
            continue;
        }
        if (op == OP_JAL || is_branch(w) || (op == OP_SPECIAL && (fn_of(w) == FN_JR || fn_of(w) == FN_JALR))) break;
        u32 src = 0;
        if (is_move(w, &src) && src == q) {
            const u32 rd = rd_of(w);
            if (rd == q) break;
            if (!u1) {
                // A sign-extension idiom right after the move is stepped over.
                if (n - i > 6) {
                    const u32 a = s_words[i + 1], b = s_words[i + 2], c = s_words[i + 3], e = s_words[i + 4],
                              f = s_words[i + 5];
                    const bool sll = op_of(a) == OP_SPECIAL && fn_of(a) == 0 && rd_of(a) == q && rt_of(a) == q &&
                                     sa_of(a) == 16;
                    const bool bgez = op_of(b) == OP_REGIMM && rt_of(b) == 1 && rs_of(b) == q && (b & 0xFFFFu) == 3;
                    const bool addiu = op_of(c) == OP_ADDIU && rt_of(c) == q && rs_of(c) == rd;
                    const bool zero = op_of(e) == OP_SPECIAL && fn_of(e) == FN_ADDU && rd_of(e) == rd &&
                                      rs_of(e) == 0 && rt_of(e) == 0;
                    if (sll && bgez && addiu && zero && f == c) {
                        end = i + 13;  // the scan may reach the 13th word after the move
                        i += 5;
                        continue;
                    }
                }
                u1 = true;
                u1_addr = addr;
                delta1 = 0;
                d = rd;
            } else if (rd != d) {
                u2 = true;
                u2_addr = addr;
                delta2 = 0;
            }
            continue;
        }
        if (op == OP_ADDI || op == OP_ADDIU) {
            if (rs_of(w) == q) {
                const u32 rt = rt_of(w);
                if (!u1) {
                    if (rt == q) return false;  // abandons this anchor order
                    u1 = true;
                    u1_addr = addr;
                    delta1 = simm(w);
                    d = rt;
                } else if (rt != d) {
                    u2 = true;
                    u2_addr = addr;
                    delta2 = simm(w);
                }
                continue;
            }
        }
        if (op == OP_SPECIAL) {
            const u32 fn = fn_of(w);
            const bool reads_q = rs_of(w) == q || rt_of(w) == q;
            if (reads_q && ((fn == FN_ADDU && rs_of(w) && rt_of(w)) || fn == FN_SUBU)) {
                if (u1) break;
                q = rd_of(w);  // the quotient moves on
                continue;
            }
            if (rd_of(w) == q || (u1 && rd_of(w) == d)) break;
            continue;
        }
        if (op >= 0x08 && op <= 0x0F && (rt_of(w) == q || (u1 && rt_of(w) == d))) break;
    }
    if (!u1 || !u2 || delta1 == delta2) return false;
    const u32 param = static_cast<u32>(delta1 > delta2 ? delta1 - delta2 : delta2 - delta1);
    add_candidate(u1_addr, delta1 < delta2 ? 1 : 2, param);
    add_candidate(u2_addr, delta1 < delta2 ? 2 : 1, param);
    return true;
}

void classify(u32 phys, CacheEntry* e) {
    const u32 lo = phys > static_cast<u32>(k_back_bytes) ? (phys - k_back_bytes) & ~3u : 0;
    u32 hi = phys + k_ahead_bytes;
    if (hi > g_psx_ram_size) hi = g_psx_ram_size;
    int n = 0;
    for (u32 a = lo; a + 4 <= hi && n < static_cast<int>(PSX_BD_SCAN_WORDS); a += 4) std::memcpy(&s_words[n++], g_psx_ram + a, 4);
    ws_bd_set_scan_window(s_words, n);
    s_ncand = 0;
    for (int m = 0; m + 1 < n; ++m) {
        const u32 w = s_words[m];
        if (op_of(w) != OP_SPECIAL || fn_of(w) != FN_MULT || rs_of(w) == rt_of(w)) continue;
        if (!try_anchor(n, lo, m, rs_of(w), rt_of(w))) try_anchor(n, lo, m, rt_of(w), rs_of(w));
    }
    ws_bd_set_scan_window(nullptr, 0);
    e->kind = 0;
    e->param = 0;
    for (u32 i = 0; i < s_ncand; ++i)
        if (s_cand[i].addr == phys) {
            e->kind = static_cast<i8>(s_cand[i].kind);
            e->param = static_cast<i16>(s_cand[i].param);
        }
}
}  // namespace

int ws_backdrop_site_kind(u32 pc, u32 insn, i32* param) {
    const u32 phys = pc & k_phys;
    if (phys >= g_psx_ram_size) return 0;
    CacheEntry& e = s_cache[(pc & 0x7FFCu) / 4];
    if (!(e.pc == pc && e.gen == g_dirty_ram_code_gen && e.word == insn)) {
        e.pc = pc;
        e.gen = g_dirty_ram_code_gen;
        e.word = insn;
        classify(phys, &e);
    }
    if (param) *param = e.param;
    return e.kind;
}

int ws_backdrop_interp_site(CPUState* cpu, u32 pc, u32 insn) {
    i32 param = 0;
    const int kind = ws_backdrop_site_kind(pc, fetch_word(pc), &param);
    (void)insn;
    if (kind != 1 && kind != 2) return 0;
    const u32 op = op_of(insn);
    u32 source, dest;
    if (op == OP_ADDI || op == OP_ADDIU) {
        source = cpu->gpr[rs_of(insn)] + static_cast<u32>(simm(insn));
        dest = rt_of(insn);
    } else {
        source = rt_of(insn) ? cpu->gpr[rt_of(insn)] : cpu->gpr[rs_of(insn)];
        dest = rd_of(insn);
    }
    g_ws_bd_from_interp = 1;
    const i32 result = psx_ws_backdrop_value(static_cast<i32>(source), kind == 2, param);
    if (dest) cpu->gpr[dest] = static_cast<u32>(result);
    const i32 count = static_cast<i16>(cpu->gpr[R23] & 0xFFFFu);
    const i32 cam = static_cast<i32>(cpu->read_word(k_cam_word)) >> 16;
    const u32 byte_addr = cpu->gpr[R16] + 3u;
    const i32 ext = static_cast<i32>((cpu->read_word(byte_addr & ~3u) >> (8 * (byte_addr & 3u))) & 0xFFu);
    psx_ws_backdrop_ring_note(pc, kind, param, static_cast<i32>(source), result, count, cam, ext, cpu->gpr[R20],
                              cpu->gpr[R16]);
    if (count >= 1 && count <= k_max_count) {
        const u32 base = cpu->gpr[R20];
        g_ws_backdrop_lo = base;
        g_ws_backdrop_hi = base + cpu->read_word(base + 4u * static_cast<u32>(count)) + 1024u;
    }
    return 1;
}
