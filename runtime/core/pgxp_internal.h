// State shared by the precision-tracking files (value model, instruction
// tracking, projection tracking). Other subsystems use pgxp.h.
#pragma once
#include "runtime/core/pgxp.h"

// The real number a 16-bit register value was rounded from (CPU mode).
struct PgxpScalar {
    double value;
    u32 raw;
    u32 generation;
};

extern u32 g_pgxp_gen;          // current generation (1 at start)
extern PGXPValue g_pgxp_gpr[34];  // GPR 0-31, HI (32), LO (33)
extern PGXPValue g_pgxp_gte[32];
extern PGXPValue g_pgxp_gtc[32];
extern PgxpScalar g_pgxp_gpr_s[34];
extern PgxpScalar g_pgxp_gte_s[32];
extern PgxpScalar g_pgxp_gtc_s[32];

// Statistics counters (27 u64, in the order pgxp_get_stats delivers them).
enum PgxpStat {
    PGXP_ST_QUERIES, PGXP_ST_WORD_HITS, PGXP_ST_GEOM_HITS, PGXP_ST_MISSES, PGXP_ST_STALE, PGXP_ST_INT_REFUSED,
    PGXP_ST_TOL_REFUSED, PGXP_ST_TOL_REFUSED_Z, PGXP_ST_WITH_DEPTH, PGXP_ST_PUSHES, PGXP_ST_SCREEN_STORES,
    PGXP_ST_PPP_ACCEPTED, PGXP_ST_PPP_REFUSED, PGXP_ST_TRI3, PGXP_ST_TRI12, PGXP_ST_TRI0, PGXP_ST_RECT0,
    PGXP_ST_RECT1, PGXP_ST_NCLIP_AREAS, PGXP_ST_NCLIP_DISAGREE, PGXP_ST_NCLIP_CULLED, PGXP_ST_WORD_QUERIES,
    PGXP_ST_WORD_WITH_DEPTH, PGXP_ST_WORD_STALE, PGXP_ST_WORD_RAW, PGXP_ST_WORD_HALVES, PGXP_ST_WORD_NO_DEPTH,
    PGXP_ST_COUNT
};
extern u64 g_pgxp_stats[PGXP_ST_COUNT];

inline bool pgxp_current(const PGXPValue& v) { return v.generation == g_pgxp_gen && v.generation != 0; }
inline PGXPValue pgxp_plain(u32 raw) {
    PGXPValue v{};
    v.raw = raw;
    v.generation = g_pgxp_gen;
    return v;
}
// Brings a record to a new raw value: a changed half loses its validity.
void pgxp_validate(PGXPValue* v, u32 raw);
// The store ring (opcode 41 SH, 43 SW, 58 SWC2).
void pgxp_store_ring_note(u8 opcode, u32 addr, u32 value, u8 src_reg, const PGXPValue* src, const PGXPValue* result);
// The word-miss ring.
void pgxp_word_miss_note(u32 addr, u32 raw_asked, const PGXPValue* rec, u8 reason);
// Acceptance of a sub-pixel position against its integer coordinates:
// 0 accept, 1 integer mismatch, 2 beyond the tolerance.
int pgxp_accept(i32 px, i32 py, int x, int y, u32 raw, u16 flags);
