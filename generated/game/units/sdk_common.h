// Shared helpers of the game's SDK library units (start-up, C library and
// system library): guest register names and the cycle steps of the
// instructions that are neither loads nor stores. Included after
// runtime/core/compiled_unit.h by each of those sources.
#pragma once

namespace sdk {

// Guest registers by their names.
enum : u32 {
    AT = 1, V0 = 2, V1 = 3, A0 = 4, A1 = 5, A2 = 6, A3 = 7,
    T0 = 8, T1 = 9, T2 = 10, T3 = 11, T4 = 12,
    S0 = 16, S1 = 17, S2 = 18, S3 = 19, S4 = 20, S5 = 21, S6 = 22, S7 = 23,
    GP = 28, SP = 29, FP = 30, RA = 31,
};

// One instruction that is neither a load nor a store, with the registers it
// names (the load-delay model sees them).
static inline void step(CPUState* cpu, u32 mask) { psx_cyc_step(cpu, mask); }

// n such instructions that name no register the load-delay model tracks
// (immediates into registers just written, empty delay slots).
static inline void steps(CPUState* cpu, u32 n) {
    for (u32 i = 0; i < n; ++i) psx_cyc_step(cpu, 0);
}

// Kernel call vectors.
constexpr u32 kVecA0 = 0xA0u, kVecB0 = 0xB0u, kVecC0 = 0xC0u;

}  // namespace sdk
