// The intro shell's animation helpers: the stage set-up that gives the
// seven animation records (24 bytes each at 0x80043C74: from, to, target,
// progress t, speed, kind) their targets and speeds for one of five stages,
// the poll callback that keeps the CD-ROM driver and the music going while
// the frame wait spins, and the vertex word of one projected point.
#include "generated/bios/shell/shell_common.h"
#include "shell_anim_rows.h"

using namespace boot;

namespace {
constexpr u32 RECORDS = 0x80043C74u, RECORD_SIZE = 24u;
constexpr u32 F_FROM = 0x0u, F_TO = 0x4u, F_TARGET = 0x8u, F_T = 0xCu, F_SPEED = 0x10u;
constexpr u32 STEP_WORD = 0x80044DD4u;
constexpr u32 GP0 = 0x1F801810u;
constexpr u32 CD_POLL = 0x80030DB0u, MUSIC_TIMING = 0x80032798u;
constexpr u32 CALLBACK_FRAME = 24u;

struct StageTargets {
    u8 colour[3][3];  // records 0, 1, 2 (c0, c1, c2); record 2 only in stages 3 and 4
    u32 value[3];     // records 3, 4, 5; stages 0-2 only
};
constexpr StageTargets STAGES[5] = {
    {{{0x00, 0x40, 0x5B}, {0x9C, 0xDC, 0xDA}, {0, 0, 0}}, {0x3000, 0x2AAA, 0x2000}},
    {{{0x24, 0x5B, 0x00}, {0x98, 0xE0, 0x9B}, {0, 0, 0}}, {0x3000, 0x2AAA, 0x2000}},
    {{{0x3C, 0x12, 0x00}, {0xDC, 0x9C, 0x9C}, {0, 0, 0}}, {0, 0x0AAA, 0}},
    {{{0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}}, {0, 0, 0}},
    {{{0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}}, {0, 0, 0}},
};

inline u32 rec(u32 i) { return RECORDS + RECORD_SIZE * i; }

inline void store_word(CPUState* cpu, u32 pc, u32 addr, u32 value) {
    R(T1) = value;
    psx_bh_sw(cpu, pc, addr, T1, T0);
}
inline void store_colour_to(CPUState* cpu, u32 pc, u32 record, const u8* c) {
    R(T1) = static_cast<u32>(c[0]) | (static_cast<u32>(c[1]) << 8);
    psx_bh_sh(cpu, pc, rec(record) + F_TO, T1, T0);
    R(T2) = c[2];
    psx_bh_sb(cpu, pc + 4u, rec(record) + F_TO + 2u, T2, T0);
}
}  // namespace

// Stage set-up (a0 = stage 0-4; any other value acts as 0).
void VidaVIVO_func_1FC0C110(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0C110);
    SHELL_BLOCK(cpu, 0xBFC0C110, 40);
    {
        const u32 step = psx_bh_lw(cpu, STEP_WORD, T3, ZERO);
        for (u32 i = 0; i < 6; ++i) {
            const u32 target = psx_bh_lw(cpu, rec(i) + F_TARGET, V0, T0);
            psx_bh_lw(cpu, target, V1, V0);
            psx_bh_sw(cpu, 0x80031C20 + 0xCu * i, rec(i) + F_FROM, V1, T0);
            psx_bh_sw(cpu, 0x80031C24 + 0xCu * i, rec(i) + F_T, ZERO, T0);
            if (i != 2) store_word(cpu, 0x80031C28 + 0xCu * i, rec(i) + F_SPEED, step);
        }
        const u32 stage = R(A0) <= 4u ? R(A0) : 0u;
        const StageTargets& s = STAGES[stage];
        PSX_CYC_ESTIMATE(40);
        if (stage <= 2) {
            store_colour_to(cpu, 0x80031CA0, 0, s.colour[0]);
            store_colour_to(cpu, 0x80031CA8, 1, s.colour[1]);
            for (u32 k = 0; k < 3; ++k) store_word(cpu, 0x80031CB0 + 4u * k, rec(3 + k) + F_TO, s.value[k]);
            PSX_CYC_ESTIMATE(20);
        } else {
            for (u32 k = 0; k < 3; ++k) store_colour_to(cpu, 0x80031D00 + 8u * k, k, s.colour[k]);
            const u32 slow = psx_sra(step, 2);
            for (u32 k = 0; k < 3; ++k) store_word(cpu, 0x80031D20 + 4u * k, rec(k) + F_SPEED, slow);
            if (stage == 3) {
                store_word(cpu, 0x80031D30, rec(6) + F_SPEED, slow);
                for (u32 k = 3; k < 6; ++k) store_word(cpu, 0x80031D34 + 4u * k, rec(k) + F_SPEED, 0);
            }
            PSX_CYC_ESTIMATE(30);
        }
    }
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Vertex word (a0 = point): ((y >> 17) + 240) << 16 | ((x >> 17) + 320).
void VidaVIVO_func_1FC0C0DC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0C0DC);
    SHELL_BLOCK(cpu, 0xBFC0C0DC, 13);
    {
        const u32 x = psx_bh_lw(cpu, R(A0), V0, A0);
        const u32 y = psx_bh_lw(cpu, R(A0) + 4u, V1, A0);
        R(V0) = ((psx_sra(y, 17) + 240u) << 16) | ((psx_sra(x, 17) + 320u) & 0xFFFFu);
        psx_bh_sw(cpu, 0x80031C08, GP0, V0, A0);
    }
    PSX_CYC_ESTIMATE(13);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Poll callback: the CD-ROM driver's poll with a0 = 0, then the music
// timing as a tail call (its v0 goes to the frame wait).
void VidaVIVO_func_1FC0C2AC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0C2AC);
    SHELL_BLOCK(cpu, 0xBFC0C2AC, 4);
    R(SP) = R(SP) - CALLBACK_FRAME;
    psx_bh_sw(cpu, 0x80031DB0, R(SP) + 0x14u, RA, SP);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, CD_POLL, 0xBFC0C2BC);
    SHELL_BLOCK(cpu, 0xBFC0C2BC, 3);
    psx_bh_lw(cpu, R(SP) + 0x14u, RA, SP);
    R(SP) = R(SP) + CALLBACK_FRAME;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, MUSIC_TIMING);
    PSX_FN_END();
}
