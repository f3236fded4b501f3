// Precise geometry (PGXP): sub-pixel records that shadow guest values which
// may hold screen coordinates. The GTE creates them when it projects;
// compiled code and the interpreter carry them along loads, stores, register
// moves and arithmetic; the GPU asks for them when it builds triangles.
#pragma once
#include "runtime/core/cpu_state.h"

// The precision record of one 32-bit guest value (36 bytes).
struct PGXPValue {
    i32 x;            // 16.16 sub-pixel value of the low half-word of raw
    i32 y;            // 16.16 sub-pixel value of the high half-word
    u16 z;            // depth of the projection that produced it, 0 = unknown
    u16 flags;        // PGXP_F_*
    u32 raw;          // the guest value it belongs to
    u32 generation;   // 0 = empty
    float projection[4];  // homogeneous (X, Y, W, H'/2)
};
static_assert(sizeof(PGXPValue) == 36);

enum : u16 {
    PGXP_F_X = 1, PGXP_F_Y = 2, PGXP_F_Z = 4, PGXP_F_PROJ = 8, PGXP_F_XROUND = 16, PGXP_F_YROUND = 32,
};

// A portable copy of one word's record.
struct PGXPWordShadow {
    u32 address, raw, generation, valid;
    i32 x, y;
    u16 z, flags;
    float projection[4];
};

// One MVMVA as the GTE ran it.
struct PgxpMvmvaRecord {
    u32 mx, v, cv, sh;
    i16 m[9];
    i16 vec[3];
    i64 t[3];   // translation terms times 4096
    i32 mac[3];
    i32 ir[3];
    u32 flag;
};

// Debug ring records: a store of a tracked value (opcode 41 SH, 43 SW,
// 58 SWC2), a triangle detail (the caller's 80 bytes, sequence number first),
// a precise-word query that found nothing usable (reason 1 no current
// record, 2 raw mismatch, 3 halves not both valid, 4 no depth).
struct PgxpStoreRecord {
    u64 seq;
    u32 frame, pc, addr, value;
    u8 opcode, src_reg, src_current, zero;
    u16 src_flags, result_flags;
    i32 x, y;
};
static_assert(sizeof(PgxpStoreRecord) == 40);
struct PgxpTriangleRecord { u8 bytes[80]; };
struct PgxpWordMissRecord {
    u64 seq;
    u32 addr, raw_asked, raw_recorded;
    u8 flags, current, reason, pad;
};
static_assert(sizeof(PgxpWordMissRecord) == 24);

// The start-up decision of a run.
struct PgxpSessionSettings {
    int geometry, perspective, cpu_mode;
    float tolerance;
    int position_fallback, tolerance_given, fallback_given, preserve_projection, locked, netplay_sim;
};
struct PgxpSessionDecision { int geometry, perspective, cpu, culling; };
struct PgxpSessionReport {
    int geometry_setting, perspective_setting, cpu_setting;
    int env_geometry, env_perspective, env_cpu, env_culling;
    int mod_request, mod_cpu, mod_cull, locked, netplay_sim;
};

extern "C" {

// ---- instruction hooks (compiled code, interpreter, overlays) --------------
void psx_pgxp_alu(CPUState* cpu, u32 insn, u32 result, u32 op1, u32 op2);
void psx_pgxp_load(CPUState* cpu, u32 insn, u32 addr, u32 value);
void psx_pgxp_store(CPUState* cpu, u32 insn, u32 addr, u32 value);
void psx_pgxp_cop2(CPUState* cpu, u32 insn, u32 value, u32 addr);
void psx_pgxp_muldiv(CPUState* cpu, u32 insn, u32 hi, u32 lo, u32 rs_value, u32 rt_value);
// A host-side writer changed the guest word at phys.
void pgxp_invalidate_word(u32 phys);

// ---- switches ----------------------------------------------------------------
int pgxp_set_enabled(int on);
int pgxp_enabled();
int pgxp_active();
void pgxp_set_cpu_mode(int on);
int pgxp_cpu_mode();
void pgxp_set_projection_tracking(int on);
int pgxp_projection_tracking();
void pgxp_set_tolerance(float t);
float pgxp_tolerance();
void pgxp_set_position_fallback(int on);
int pgxp_position_fallback();
void pgxp_set_preserve_projection(int on);
int pgxp_preserve_projection();
void pgxp_set_culling(int on);
int pgxp_culling();
void pgxp_invalidate_all();
int pgxp_suppress_begin();
int pgxp_suppress_end();
void pgxp_mod_request(int on, int cpu, int cull);
int pgxp_mod_requested(int* cpu, int* cull);
int pgxp_mod_request_take(int* cpu, int* cull);
void psx_pgxp_session_reset();
PgxpSessionDecision* psx_pgxp_session_arm(PgxpSessionDecision* out, const PgxpSessionSettings* in,
                                          PgxpSessionReport* report);

// ---- records -------------------------------------------------------------------
PGXPValue* pgxp_ptr(u32 addr);
PGXPValue* pgxp_ptr_w(u32 addr);
int pgxp_capture_word_shadow(u32 addr, u32 raw, PGXPWordShadow* out);
int pgxp_restore_word_shadow(u32 addr, u32 raw, const PGXPWordShadow* in);
int pgxp_restore_relocated_word_shadow(u32 addr, u32 raw, const PGXPWordShadow* in);
void pgxp_checkpoint_begin();
void pgxp_checkpoint_rollback();

// ---- diagnostics ---------------------------------------------------------------
void pgxp_get_stats(void* out);  // 27 u64 counters
void pgxp_note_rect_bypass(int flag);
void pgxp_note_nclip(int disagreement, int culled);
void pgxp_note_triangle(int precise_count);
int pgxp_debug_shadow(int kind, u32 index, int* current, int* raw, int* flags, int* x, int* y, int16_t* z);
void pgxp_set_trace_sources(const int32_t* pc, const int32_t* frame);
void pgxp_note_triangle_detail(const PgxpTriangleRecord* rec);
u32 pgxp_store_ring(PgxpStoreRecord** base, u32* cap);
u32 pgxp_tri_ring(PgxpTriangleRecord** base, u32* cap);
u32 pgxp_word_miss_ring(PgxpWordMissRecord** base, u32* cap);
u32 pgxp_test_generation();
void pgxp_test_set_generation(u32 gen);
int pgxp_test_suppress_depth();
int pgxp_test_active();

// ---- GTE side -------------------------------------------------------------------
void pgxp_gte_push_sxy(i32 px, i32 py, u16 sz, u32 sxy2);
void pgxp_gte_set_projection(const float rec[4]);
void pgxp_gte_reg_written(u32 reg, u32 value);
void pgxp_store_gte_reg(u32 addr, u32 reg);
int pgxp_store_flagged_gte_sxy(u32 addr, u32 reg, u32 gte_raw, u32 mem_raw);
void pgxp_gte_op_end(u32 opcode);
void pgxp_gte_mvmva(const PgxpMvmvaRecord* rec);
int pgxp_project_precise(i64 x, i64 y, i64 z, int sh, int ir1, int ir2, int sz3, unsigned h, int ofx, int ofy,
                         i64 num, i64 den, i32* px, i32* py);
int pgxp_ppp_accept(i32 px, i32 py, u32 sxy2);
int pgxp_gte_nclip_precise(const u32 sxy[3], i64* area);

// ---- GPU side -------------------------------------------------------------------
int pgxp_get_precise_vertex(u32 addr, u32 raw, int x, int y, i32* px, i32* py, u16* z);
int pgxp_probe_precise_vertex(u32 addr, u32 raw, int x, int y);
int pgxp_load_precise_word(u32 addr, u32 raw, i32* x, i32* y, u16* z);
int pgxp_load_projection(u32 addr, u32 raw, float out[4]);
int pgxp_get_gte_sxy(unsigned i, i32* x, i32* y);
int pgxp_get_gte_sxy_checked(unsigned i, u32 raw, int check, i32* x, i32* y);
int pgxp_get_gte_projection(unsigned i, u32 raw, float out[4]);
void pgxp_test_seed_gte_sxy(unsigned i, u32 raw, i32 x, i32 y, u16 z, int current);
void pgxp_test_get_gte_sxy(unsigned i, u32* raw, i32* x, i32* y, u16* z, bool* valid);

// ---- ordering-table hints ---------------------------------------------------------
u32 psx_vq_note_wood_batch_ot(u32 addr);
u32 psx_vq_note_wood_batch_ot_tagged(u32 addr, u32 tag);
u32 psx_vq_wood_batch_ot();
void psx_vq_note_sibling_ot_hint(u32 addr);
u32 psx_vq_sibling_ot_hint();

}  // extern "C"

// Non-zero while precision tracking is enabled and not suppressed; every
// hook above does nothing while it is 0, so callers may skip the calls.
extern "C" int g_pgxp_active;
