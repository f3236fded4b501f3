// The intro shell's entry and main routine: start-up (memory control, BSS,
// the start text, critical section, frame rate from the ROM's region byte,
// cosine table, colours, stage 0, GPU, music, CD-ROM driver, display on),
// then the frame loop: the ending countdown, the animation records' step,
// the scene update (frame counter, outline capture, model matrix, projected
// corners, facing values), the reaction to the disc check, the frame wait,
// the clear and the drawing of the outline and the visible faces. Four
// seconds after the first ending frame the music stops and the routine
// returns 0 to the boot sequence. Also the kernel-call stub of A0:3Fh.
//
// Frame (208 bytes): ra at 0xCC, fp at 0xC8, s7-s0 at 0xC4-0xA8, the
// enter-critical-section result at 0xA0, the model matrix at 0x60, a
// 64-byte work area at 0x20 and the colour blend's stack arguments at
// 0x10-0x1C. Registers over the loop: s7 = PAL flag, s6 = frame rate.
#include "generated/bios/shell/shell_common.h"
#include "shell_main_rows.h"

using namespace boot;
using shell::fx_mul;

namespace {
constexpr u32 MEMCTRL_EXP2 = 0x1F80101Cu;
constexpr u32 BSS_LO = 0x80043D44u, BSS_HI = 0x80045088u;
constexpr u32 ARGV = 0x80033B5Cu, MAIN = 0x80030064u;
constexpr u32 TEXT_START = 0x80043504u, TEXT_NO_DISC = 0x8004352Cu, TEXT_BOOT = 0x80043588u;
constexpr u32 DEBUG_TEXT_WORD = 0x1F802084u;
constexpr u32 ROM_REGION = 0xBFC7FF52u;
constexpr u32 GP0 = 0x1F801810u, GP1 = 0x1F801814u, GPU_READY = 0x04000000u;
// Words of the main routine.
constexpr u32 END_SEEN = 0x80044DA4u, NO_DISC = 0x80044DA8u, END_FRAMES = 0x80044DACu, ENDING = 0x80044DB0u;
constexpr u32 ANGLE1 = 0x80044DB4u, ANGLE0 = 0x80044DB8u;
constexpr u32 ACCEL2 = 0x80044DBCu, ACCEL1 = 0x80044DC0u, ACCEL0 = 0x80044DC4u;
constexpr u32 DARK = 0x80044DC8u, LIT = 0x80044DCCu, BACKGROUND = 0x80044DD0u;
constexpr u32 STEP_WORD = 0x80044DD4u, FPS = 0x80044DD8u, OPENING_OVER = 0x80044DDCu, FRAME_COUNT = 0x80044DE0u;
constexpr u32 OUTLINE_AGE = 0x80044DE4u, OUTLINE_COUNT = 0x80044DE8u, FACING = 0x80044DECu;
constexpr u32 CORNERS_2D = 0x80044E04u, OUTLINE = 0x80044E44u;
constexpr u32 MODEL_SCALE = 0x80043D1Cu, ANGLE2 = 0x80043D20u;
constexpr u32 VEL2 = 0x80043D24u, VEL1 = 0x80043D28u, VEL0 = 0x80043D2Cu;
constexpr u32 CORNERS = 0x800436CCu, NORMALS = 0x80043624u, FACES = 0x8004366Cu;
constexpr u32 RECORDS = 0x80043C74u, RECORD_SIZE = 24u, RECORD_COUNT = 7u;
// Shell routines.
constexpr u32 PRINT = 0x80033B50u, COS_BUILD = 0x800313CCu, STAGE = 0x80031C10u, GPU_SETUP = 0x80031694u,
              TIMER_SETUP = 0x80032740u, CD_START = 0x80030D18u, CD_POLL = 0x80030DB0u, CD_FIN = 0x80030D50u,
              CD_BOOT = 0x80030D80u, CD_STATE15 = 0x80030D98u, FRAME_WAIT = 0x800315A8u, WAIT_CALLBACK = 0x80031DACu,
              CLEAR = 0x8003144Cu, ORDER2_REPEAT = 0x8003288Cu, ORDER2 = 0x800328ECu, ORDER3 = 0x80032920u,
              ORDER4 = 0x80032978u, MUSIC_STOP = 0x80032874u, HULL = 0x800319ACu, VERTEX = 0x80031BDCu,
              BLEND = 0x80031DC8u, ROTATION = 0x80031EC0u, PRODUCT = 0x80031FA8u, SCALE = 0x80032328u,
              TRANSFORM = 0x80032470u, DEPTH = 0x800325B0u, DIVIDE = 0x80032620u;
constexpr u32 KCALL_PRINTF = 0x3Fu;
constexpr u32 FRAME = 208u;
constexpr u32 F_BLEND_ARGS = 0x10u, F_WORK = 0x20u, F_MATRIX = 0x60u, F_CRIT = 0xA0u, F_S0 = 0xA8u, F_FP = 0xC8u,
              F_RA = 0xCCu;
constexpr u32 ONE = 0x01000000u;
constexpr u32 ACCELERATION = 2503u;
constexpr u32 OPENING_SCALE = 0x01947AE1u;  // 1.58
constexpr u32 OUTLINE_GROWTH = 0x01C00000u; // 1.75
constexpr u32 POLY4 = 0x28000000u, POLYLINE = 0x48000000u, POLYLINE_END = 0x50005000u;

inline void sw(CPUState* cpu, u32 pc, u32 addr, u32 value) {
    R(T9) = value;
    psx_bh_sw(cpu, pc, addr, T9, T8);
}
inline u32 lw(CPUState* cpu, u32 addr, u32 rt = T8) { return psx_bh_lw(cpu, addr, rt, T8); }
inline u32 divu(CPUState* cpu, u32 a, u32 b) { return shell::divu(cpu, a, b).lo; }
// The colour word of a colour slot: byte 2 << 16 | the halfword of bytes 0-1.
inline u32 colour_word(CPUState* cpu, u32 slot) {
    return (psx_bh_lbu(cpu, slot + 2u, T0, T8) << 16) | psx_bh_lhu(cpu, slot, T1, T8);
}
// Sets up the colour blend of colour slots from and to with weight w into
// the work slot at sp+0x60.
inline void blend_args(CPUState* cpu, u32 from, u32 to, u32 w) {
    R(A0) = R(SP) + F_MATRIX;
    R(A1) = psx_bh_lbu(cpu, from, A1, T8);
    R(A2) = psx_bh_lbu(cpu, from + 1u, A2, T8);
    R(A3) = psx_bh_lbu(cpu, from + 2u, A3, T8);
    for (u32 i = 0; i < 3; ++i) {
        psx_bh_lbu(cpu, to + i, T0, T8);
        psx_bh_sw(cpu, 0x80030400 + 4u * i, R(SP) + F_BLEND_ARGS + 4u * i, T0, SP);
    }
    R(T0) = w;
    psx_bh_sw(cpu, 0x8003040C, R(SP) + F_BLEND_ARGS + 12u, T0, SP);
}
// An angle brought into 0..0x00FFFFFF, stored again only if it changed.
inline void wrap_angle(CPUState* cpu, u32 pc, u32 addr) {
    const u32 a = lw(cpu, addr);
    u32 b = a;
    while (static_cast<i32>(b) >= static_cast<i32>(ONE)) {
        b -= ONE;
        PSX_CYC_ESTIMATE(3);
    }
    while (static_cast<i32>(b) < 0) {
        b += ONE;
        PSX_CYC_ESTIMATE(3);
    }
    if (b != a) sw(cpu, pc, addr, b);
}
}  // namespace

// Shell entry: expansion region 2 widened to at least 8 (size field), the
// BSS cleared, then the main routine with a0 = 1, a1 = the argument vector.
void VidaVIVO_func_1FC0A500(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0A500);
    SHELL_BLOCK(cpu, 0xBFC0A500, 4);
    lw(cpu, MEMCTRL_EXP2, V0);
    R(V1) = 0x00080000u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC0A510);
    SHELL_BLOCK(cpu, 0xBFC0A510, 3);
    PSX_CYC_ESTIMATE(3);
    if (static_cast<i32>(R(V0)) < static_cast<i32>(R(V1))) {
        R(V0) = R(V0) + 0x00010000u;
        PSX_GOTO(cpu, 0xBFC0A510);
    }
    psx_bh_sw(cpu, 0x8003001C, MEMCTRL_EXP2, V0, T8);
    R(V0) = BSS_LO;
    R(V1) = BSS_HI;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC0A530);
    SHELL_BLOCK(cpu, 0xBFC0A530, 4);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != R(V1)) {
        psx_bh_sw(cpu, 0x80030038, R(V0), ZERO, V0);
        R(V0) = R(V0) + 4u;
        PSX_CYC_ESTIMATE(2);
        PSX_GOTO(cpu, 0xBFC0A530);
    }
    R(A1) = ARGV;
    R(A0) = 1;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, MAIN);
    PSX_FN_END();
}

// The shell's kernel-call stub: A0:3Fh, the kernel's formatted print.
void VidaVIVO_func_1FC0E050(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0E050);
    SHELL_BLOCK(cpu, 0xBFC0E050, 3);
    PSX_CYC_ESTIMATE(3);
    psx_cu_set(cpu, T2, KCALL_A0);
    R(T1) = KCALL_PRINTF;
    PSX_LEAVE(cpu, KCALL_A0);
    PSX_FN_END();
}

void VidaVIVO_func_1FC0A564(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC0A564);
    // ---- Start-up ----
    SHELL_BLOCK(cpu, 0xBFC0A564, 14);
    R(SP) = R(SP) - FRAME;
    psx_bh_sw(cpu, 0x80030068, R(SP) + F_RA, RA, SP);
    psx_bh_sw(cpu, 0x8003006C, R(SP) + F_FP, FP, SP);
    for (u32 i = 0; i < 8; ++i) psx_bh_sw(cpu, 0x80030070 + 4u * i, R(SP) + F_S0 + 4u * i, S0 + i, SP);
    R(A0) = TEXT_START;
    PSX_CYC_ESTIMATE(14);
    SHELL_CALL(cpu, PRINT, 0xBFC0A594);
    SHELL_BLOCK(cpu, 0xBFC0A594, 16);
    R(A0) = 1;
    psx_cu_insn(cpu, 0x800300A0, 0);
    cpu->pc = 0x800300A0;
    if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    psx_bh_sw(cpu, 0x800300A8, R(SP) + F_CRIT, V0, SP);
    {
        const bool pal = psx_bh_lb(cpu, ROM_REGION, V1, T8) == 0x45u;
        R(S7) = pal ? 1u : 0u;
        R(S6) = pal ? 50u : 60u;
    }
    psx_bh_sw(cpu, 0x800300D0, FPS, S6, T8);
    PSX_CYC_ESTIMATE(16);
    SHELL_CALL(cpu, COS_BUILD, 0xBFC0A5D8);
    SHELL_BLOCK(cpu, 0xBFC0A5D8, 16);
    if (R(S6) == 0) {
        psx_break(cpu, shell::DIV_ZERO_BREAK, 0xBFC0A5E0);
        PSX_FN_EXIT();
    }
    sw(cpu, 0x800300F0, STEP_WORD, divu(cpu, 0x04000000u, R(S6)));
    psx_bh_sh(cpu, 0x800300F8, DARK, ZERO, T8);
    psx_bh_sb(cpu, 0x800300FC, DARK + 2u, ZERO, T8);
    lw(cpu, DARK, V0);
    psx_bh_sw(cpu, 0x80030104, LIT, V0, T8);
    psx_bh_sw(cpu, 0x80030108, BACKGROUND, V0, T8);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(16);
    SHELL_CALL(cpu, STAGE, 0xBFC0A620);
    SHELL_BLOCK(cpu, 0xBFC0A620, 3);
    R(A0) = R(S7);
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, GPU_SETUP, 0xBFC0A62C);
    SHELL_BLOCK(cpu, 0xBFC0A62C, 2);
    PSX_CYC_ESTIMATE(2);
    SHELL_CALL(cpu, TIMER_SETUP, 0xBFC0A634);
    SHELL_BLOCK(cpu, 0xBFC0A634, 2);
    PSX_CYC_ESTIMATE(2);
    SHELL_CALL(cpu, CD_START, 0xBFC0A63C);
    SHELL_BLOCK(cpu, 0xBFC0A63C, 4);
    sw(cpu, 0x80030144, GP1, 0x03000000u);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC0A650);

    // ---- Frame loop, step 1: the ending countdown ----
    SHELL_BLOCK(cpu, 0xBFC0A650, 20);
    PSX_CYC_ESTIMATE(6);
    if (lw(cpu, ENDING) == 0 || lw(cpu, OPENING_OVER) == 0) PSX_GOTO(cpu, 0xBFC0A6C0);
    {
        const u32 c = lw(cpu, END_FRAMES);
        sw(cpu, 0x80030180, END_FRAMES, c + 1u);
        PSX_CYC_ESTIMATE(8);
        if (c == 0) {
            R(A0) = 1;
            SHELL_CALL(cpu, STAGE, 0xBFC0A690);
        }
        if (c == R(S6)) SHELL_CALL(cpu, ORDER3, 0xBFC0A6A0);
        if (c == 2u * R(S6)) {
            R(A0) = 4;
            SHELL_CALL(cpu, STAGE, 0xBFC0A6C0);
        }
        if (c == 4u * R(S6)) SHELL_CALL(cpu, MUSIC_STOP, 0xBFC0AD00);
    }
    PSX_GOTO(cpu, 0xBFC0A6C0);
    SHELL_BLOCK(cpu, 0xBFC0A690, 6);
    sw(cpu, 0x80030194, ACCEL2, ACCELERATION);
    sw(cpu, 0x80030198, ACCEL1, ACCELERATION);
    sw(cpu, 0x8003019C, ACCEL0, ACCELERATION);
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0xBFC0A6C0);
    SHELL_BLOCK(cpu, 0xBFC0A6A0, 3);
    R(A0) = 3;
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, STAGE, 0xBFC0A6C0);

    // ---- Step 2: the animation records, s0 = record address ----
    SHELL_BLOCK(cpu, 0xBFC0A6C0, 2);
    R(S0) = RECORDS;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0A6D0);
    SHELL_BLOCK(cpu, 0xBFC0A6D0, 30);
    PSX_CYC_ESTIMATE(3);
    if (R(S0) == RECORDS + RECORD_SIZE * RECORD_COUNT) PSX_GOTO(cpu, 0xBFC0A7A0);
    {
        const u32 r = R(S0);
        u32 speed = lw(cpu, r + 0x10u);
        PSX_CYC_ESTIMATE(3);
        if (speed == 0) {
            R(S0) = r + RECORD_SIZE;
            PSX_GOTO(cpu, 0xBFC0A6D0);
        }
        const u32 t = lw(cpu, r + 0x0Cu);
        if (static_cast<i32>(t) >= static_cast<i32>(ONE)) {
            speed = 0;
            psx_bh_sw(cpu, 0x800301F4, r + 0x10u, ZERO, S0);
        }
        const u32 kind = lw(cpu, r + 0x14u);
        const u32 target = lw(cpu, r + 0x08u);
        PSX_CYC_ESTIMATE(8);
        if (kind == 3u) {
            R(A0) = target;
            R(A1) = psx_bh_lbu(cpu, r, A1, S0);
            R(A2) = psx_bh_lbu(cpu, r + 1u, A2, S0);
            R(A3) = psx_bh_lbu(cpu, r + 2u, A3, S0);
            for (u32 i = 0; i < 3; ++i) {
                psx_bh_lbu(cpu, r + 4u + i, T0, S0);
                psx_bh_sw(cpu, 0x80030230 + 4u * i, R(SP) + F_BLEND_ARGS + 4u * i, T0, SP);
            }
            R(T0) = psx_sra(t, 16);
            psx_bh_sw(cpu, 0x8003023C, R(SP) + F_BLEND_ARGS + 12u, T0, SP);
            PSX_CYC_ESTIMATE(10);
            SHELL_CALL(cpu, BLEND, 0xBFC0A760);
        }
        const u32 from = lw(cpu, r), to = lw(cpu, r + 4u);
        if (kind == 2u) {
            sw(cpu, 0x80030270, target, fx_mul(cpu, ONE - t, from) + fx_mul(cpu, t, to));
        } else if (kind <= 1u) {
            const u32 w = psx_sra(t, 16);
            sw(cpu, 0x800302A0, target,
               (shell::mult_lo(cpu, 256u - w, from) + shell::mult_lo(cpu, w, to)) >> 8);
        }
        PSX_CYC_ESTIMATE(12);
        PSX_GOTO(cpu, 0xBFC0A760);
    }
    // The record's progress: t + speed (as it stands now), at most 1.0.
    SHELL_BLOCK(cpu, 0xBFC0A760, 10);
    {
        const u32 r = R(S0);
        u32 t = lw(cpu, r + 0x0Cu) + lw(cpu, r + 0x10u);
        if (static_cast<i32>(t) >= static_cast<i32>(ONE + 1u)) t = ONE;
        sw(cpu, 0x80030284, r + 0x0Cu, t);
        R(S0) = r + RECORD_SIZE;
    }
    PSX_CYC_ESTIMATE(10);
    PSX_GOTO(cpu, 0xBFC0A6D0);

    // ---- Step 3: the scene update; s2 = frame number n, s3 = opening over ----
    SHELL_BLOCK(cpu, 0xBFC0A7A0, 24);
    R(S2) = lw(cpu, FRAME_COUNT, S2);
    sw(cpu, 0x800302A8, FRAME_COUNT, R(S2) + 1u);
    if (R(S2) == R(S6)) sw(cpu, 0x800302B4, OPENING_OVER, 1);
    R(S3) = lw(cpu, OPENING_OVER, S3);
    PSX_CYC_ESTIMATE(12);
    {
        const u32 period = 5u * R(S6);
        if (period == 0) {
            psx_break(cpu, shell::DIV_ZERO_BREAK, 0xBFC0A7D0);
            PSX_FN_EXIT();
        }
        PSX_CYC_ESTIMATE(6);
        if (shell::divu(cpu, R(S2) + 4u * R(S6), period).hi != 1u) PSX_GOTO(cpu, 0xBFC0A80C);
    }
    psx_bh_sw(cpu, 0x800302F0, OUTLINE_AGE, ZERO, T8);
    R(A0) = CORNERS_2D;
    R(A1) = 8;
    SHELL_CALL(cpu, HULL, 0xBFC0A800);
    SHELL_BLOCK(cpu, 0xBFC0A800, 3);
    psx_bh_sw(cpu, 0x80030300, OUTLINE_COUNT, V0, T8);
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, ORDER2_REPEAT, 0xBFC0A80C);
    // The model matrix M at sp+0x60.
    SHELL_BLOCK(cpu, 0xBFC0A80C, 24);
    PSX_CYC_ESTIMATE(3);
    if (R(S3) != 0) PSX_GOTO(cpu, 0xBFC0A860);
    {
        const u32 p = divu(cpu, R(S2) << 24, R(S6));
        const u32 q = divu(cpu, R(S2) << 8, R(S6));
        R(S4) = p + fx_mul(cpu, ONE - p, OPENING_SCALE);  // the opening's scale
        R(A0) = R(SP) + F_MATRIX;
        R(A1) = 0x800u - ((3u * q) & 0x00FFFFFFu);
        R(A2) = 2;
        PSX_CYC_ESTIMATE(20);
        SHELL_CALL(cpu, ROTATION, 0xBFC0A850);
    }
    SHELL_BLOCK(cpu, 0xBFC0A850, 3);
    R(A0) = R(SP) + F_MATRIX;
    R(A1) = R(S4);
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, SCALE, 0xBFC0A940);
    SHELL_BLOCK(cpu, 0xBFC0A860, 4);
    R(A0) = R(SP) + F_MATRIX;
    R(A1) = psx_sra(lw(cpu, ANGLE2), 13);
    R(A2) = 2;
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, ROTATION, 0xBFC0A870);
    SHELL_BLOCK(cpu, 0xBFC0A870, 4);
    R(A0) = R(SP) + F_WORK;
    R(A1) = psx_sra(lw(cpu, ANGLE0), 13);
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, ROTATION, 0xBFC0A884);
    SHELL_BLOCK(cpu, 0xBFC0A884, 4);
    R(A0) = R(SP) + F_MATRIX;
    R(A1) = R(SP) + F_WORK;
    R(A2) = R(SP) + F_MATRIX;
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, PRODUCT, 0xBFC0A898);
    SHELL_BLOCK(cpu, 0xBFC0A898, 4);
    R(A0) = R(SP) + F_WORK;
    R(A1) = psx_sra(lw(cpu, ANGLE1), 13);
    R(A2) = 1;
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, ROTATION, 0xBFC0A8AC);
    SHELL_BLOCK(cpu, 0xBFC0A8AC, 4);
    R(A0) = R(SP) + F_MATRIX;
    R(A1) = R(SP) + F_WORK;
    R(A2) = R(SP) + F_MATRIX;
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, PRODUCT, 0xBFC0A8C0);
    SHELL_BLOCK(cpu, 0xBFC0A8C0, 3);
    R(A0) = R(SP) + F_MATRIX;
    R(A1) = lw(cpu, MODEL_SCALE);
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, SCALE, 0xBFC0A8D4);
    // The motion step, velocities as before it.
    SHELL_BLOCK(cpu, 0xBFC0A8D4, 40);
    {
        const u32 v0 = lw(cpu, VEL0), v1 = lw(cpu, VEL1), v2 = lw(cpu, VEL2);
        sw(cpu, 0x800303E0, ANGLE0, lw(cpu, ANGLE0) + v0);
        sw(cpu, 0x800303E8, ANGLE1, lw(cpu, ANGLE1) + v1);
        sw(cpu, 0x800303F0, ANGLE2, lw(cpu, ANGLE2) + v2);
        sw(cpu, 0x800303F8, VEL0, v0 + lw(cpu, ACCEL0));
        sw(cpu, 0x80030400, VEL1, v1 + lw(cpu, ACCEL1));
        sw(cpu, 0x80030408, VEL2, v2 + lw(cpu, ACCEL2));
        wrap_angle(cpu, 0x80030418, ANGLE0);
        wrap_angle(cpu, 0x80030428, ANGLE1);
        wrap_angle(cpu, 0x80030438, ANGLE2);
    }
    PSX_CYC_ESTIMATE(40);
    PSX_GOTO(cpu, 0xBFC0A940);
    // Step 4 of the update: the eight projected corners, s1 = corner.
    SHELL_BLOCK(cpu, 0xBFC0A940, 2);
    R(S1) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0A948);
    SHELL_BLOCK(cpu, 0xBFC0A948, 6);
    PSX_CYC_ESTIMATE(2);
    if (R(S1) == 8u) PSX_GOTO(cpu, 0xBFC0A9C0);
    R(A0) = R(SP) + F_MATRIX;
    R(A1) = CORNERS + 12u * R(S1);
    R(A2) = R(SP) + F_WORK;
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, TRANSFORM, 0xBFC0A960);
    SHELL_BLOCK(cpu, 0xBFC0A960, 10);
    PSX_CYC_ESTIMATE(3);
    if (R(S3) == 0) {
        const u32 out = CORNERS_2D + 8u * R(S1);
        sw(cpu, 0x80030470, out, lw(cpu, R(SP) + F_WORK));
        sw(cpu, 0x80030478, out + 4u, lw(cpu, R(SP) + F_WORK + 4u));
        R(S1) = R(S1) + 1u;
        PSX_CYC_ESTIMATE(6);
        PSX_GOTO(cpu, 0xBFC0A948);
    }
    R(A0) = 0x0C000000u;
    R(A1) = 0x0D000000u - lw(cpu, R(SP) + F_WORK + 8u);
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, DIVIDE, 0xBFC0A990);
    SHELL_BLOCK(cpu, 0xBFC0A990, 16);
    {
        const u32 f = R(V0), out = CORNERS_2D + 8u * R(S1);
        sw(cpu, 0x800304A0, out, fx_mul(cpu, f, lw(cpu, R(SP) + F_WORK)));
        sw(cpu, 0x800304B0, out + 4u, fx_mul(cpu, f, lw(cpu, R(SP) + F_WORK + 4u)));
        R(S1) = R(S1) + 1u;
    }
    PSX_CYC_ESTIMATE(16);
    PSX_GOTO(cpu, 0xBFC0A948);
    // Step 5: the facing values, s1 = face.
    SHELL_BLOCK(cpu, 0xBFC0A9C0, 10);
    R(S1) = 0;
    PSX_CYC_ESTIMATE(3);
    if (R(S3) != 0) PSX_GOTO(cpu, 0xBFC0A9D0);
    sw(cpu, 0x800304C8, FACING, ONE);
    for (u32 j = 1; j < 6; ++j) sw(cpu, 0x800304CC + 4u * j, FACING + 4u * j, 0xFF000000u);
    PSX_CYC_ESTIMATE(7);
    PSX_GOTO(cpu, 0xBFC0AA00);
    SHELL_BLOCK(cpu, 0xBFC0A9D0, 5);
    PSX_CYC_ESTIMATE(2);
    if (R(S1) == 6u) PSX_GOTO(cpu, 0xBFC0AA00);
    R(A0) = R(SP) + F_MATRIX;
    R(A1) = NORMALS + 12u * R(S1);
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, DEPTH, 0xBFC0A9E4);
    SHELL_BLOCK(cpu, 0xBFC0A9E4, 4);
    psx_bh_sw(cpu, 0x800304E8, FACING + 4u * R(S1), V0, T8);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC0A9D0);

    // ---- Step 4 of the loop: the reaction to the disc check; s4 = fin, s5 = end ----
    SHELL_BLOCK(cpu, 0xBFC0AA00, 2);
    R(A0) = lw(cpu, FPS);
    PSX_CYC_ESTIMATE(2);
    SHELL_CALL(cpu, CD_POLL, 0xBFC0AA10);
    SHELL_BLOCK(cpu, 0xBFC0AA10, 2);
    PSX_CYC_ESTIMATE(2);
    SHELL_CALL(cpu, CD_FIN, 0xBFC0AA18);
    SHELL_BLOCK(cpu, 0xBFC0AA18, 2);
    R(S4) = R(V0);
    PSX_CYC_ESTIMATE(2);
    SHELL_CALL(cpu, CD_BOOT, 0xBFC0AA20);
    SHELL_BLOCK(cpu, 0xBFC0AA20, 10);
    R(S5) = R(V0);
    PSX_CYC_ESTIMATE(4);
    if (R(S4) != 0) {
        if (lw(cpu, NO_DISC) == 0) {
            sw(cpu, 0x80030540, NO_DISC, 1);
            PSX_CYC_ESTIMATE(3);
            SHELL_CALL(cpu, ORDER4, 0xBFC0AA50);
        }
        if (R(S5) != 0) PSX_GOTO(cpu, 0xBFC0AA70);
        PSX_GOTO(cpu, 0xBFC0AAD0);
    }
    if (R(S5) != 0) PSX_GOTO(cpu, 0xBFC0AA70);
    PSX_GOTO(cpu, 0xBFC0AAB0);
    SHELL_BLOCK(cpu, 0xBFC0AA50, 2);
    R(A0) = 2;
    PSX_CYC_ESTIMATE(2);
    SHELL_CALL(cpu, STAGE, 0xBFC0AA58);
    SHELL_BLOCK(cpu, 0xBFC0AA58, 4);
    sw(cpu, 0x80030560, DEBUG_TEXT_WORD, TEXT_NO_DISC);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC0AAD0);
    // The end-state rule.
    SHELL_BLOCK(cpu, 0xBFC0AA70, 6);
    PSX_CYC_ESTIMATE(3);
    if (lw(cpu, END_SEEN) != 0) {
        if (R(S4) != 0) PSX_GOTO(cpu, 0xBFC0AAD0);
        PSX_GOTO(cpu, 0xBFC0AAB0);
    }
    sw(cpu, 0x80030584, END_SEEN, 1);
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, CD_STATE15, 0xBFC0AA90);
    SHELL_BLOCK(cpu, 0xBFC0AA90, 3);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC0AAD0);
    R(A0) = TEXT_BOOT;
    SHELL_CALL(cpu, PRINT, 0xBFC0AAA0);
    SHELL_BLOCK(cpu, 0xBFC0AAA0, 3);
    sw(cpu, 0x800305A4, ENDING, 1);
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC0AAD0);
    // The recovery rule.
    SHELL_BLOCK(cpu, 0xBFC0AAB0, 4);
    PSX_CYC_ESTIMATE(3);
    if (lw(cpu, NO_DISC) == 0) PSX_GOTO(cpu, 0xBFC0AAD0);
    psx_bh_sw(cpu, 0x800305BC, NO_DISC, ZERO, T8);
    SHELL_CALL(cpu, ORDER2, 0xBFC0AAC0);
    SHELL_BLOCK(cpu, 0xBFC0AAC0, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(2);
    SHELL_CALL(cpu, STAGE, 0xBFC0AAD0);

    // ---- Steps 5 and 6: the frame wait and the clear ----
    SHELL_BLOCK(cpu, 0xBFC0AAD0, 3);
    R(A0) = 1;
    R(A1) = WAIT_CALLBACK;
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, FRAME_WAIT, 0xBFC0AAE0);
    SHELL_BLOCK(cpu, 0xBFC0AAE0, 3);
    R(A0) = 0;
    R(A1) = lw(cpu, BACKGROUND);
    PSX_CYC_ESTIMATE(3);
    SHELL_CALL(cpu, CLEAR, 0xBFC0AAF0);

    // ---- Step 7: the outline (s2 = age g, s4 = growth, s1 = point) ----
    SHELL_BLOCK(cpu, 0xBFC0AAF0, 20);
    PSX_CYC_ESTIMATE(3);
    if (lw(cpu, OUTLINE_COUNT) == 0) PSX_GOTO(cpu, 0xBFC0AC00);
    R(S2) = lw(cpu, OUTLINE_AGE, S2);
    sw(cpu, 0x80030600, OUTLINE_AGE, R(S2) + 1u);
    if (R(S6) == 0) {
        psx_break(cpu, shell::DIV_ZERO_BREAK, 0xBFC0AB10);
        PSX_FN_EXIT();
    }
    blend_args(cpu, LIT, BACKGROUND, divu(cpu, (3u * R(S2)) << 8, 2u * R(S6)));
    PSX_CYC_ESTIMATE(17);
    SHELL_CALL(cpu, BLEND, 0xBFC0AB40);
    SHELL_BLOCK(cpu, 0xBFC0AB40, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0AB50);
    SHELL_BLOCK(cpu, 0xBFC0AB50, 4);
    PSX_CYC_ESTIMATE(4);
    if ((lw(cpu, GP1) & GPU_READY) == 0) PSX_GOTO(cpu, 0xBFC0AB50);
    sw(cpu, 0x80030660, GP0, POLYLINE | colour_word(cpu, R(SP) + F_MATRIX));
    {
        const u32 l = divu(cpu, (3u * R(S2)) << 24, 2u * R(S6));
        R(S4) = ONE - l + fx_mul(cpu, l, OUTLINE_GROWTH);
    }
    R(S1) = 0;
    PSX_CYC_ESTIMATE(12);
    PSX_GOTO(cpu, 0xBFC0AB80);
    SHELL_BLOCK(cpu, 0xBFC0AB80, 14);
    PSX_CYC_ESTIMATE(3);
    if (R(S1) == lw(cpu, OUTLINE_COUNT)) {
        R(A0) = R(SP) + F_WORK;
        SHELL_CALL(cpu, VERTEX, 0xBFC0ABC0);
    }
    {
        const u32 in = OUTLINE + 8u * R(S1), out = R(SP) + F_WORK + 8u * R(S1);
        sw(cpu, 0x800306A0, out, fx_mul(cpu, R(S4), lw(cpu, in)));
        sw(cpu, 0x800306B0, out + 4u, fx_mul(cpu, R(S4), lw(cpu, in + 4u)));
        R(A0) = out;
    }
    PSX_CYC_ESTIMATE(11);
    SHELL_CALL(cpu, VERTEX, 0xBFC0ABB0);
    SHELL_BLOCK(cpu, 0xBFC0ABB0, 2);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0AB80);
    SHELL_BLOCK(cpu, 0xBFC0ABC0, 6);
    sw(cpu, 0x800306C4, GP0, POLYLINE_END);
    if (R(S2) >= 40u) psx_bh_sw(cpu, 0x800306D0, OUTLINE_COUNT, ZERO, T8);
    PSX_CYC_ESTIMATE(6);
    PSX_GOTO(cpu, 0xBFC0AC00);

    // ---- The faces: the visible list at sp+0x20, sorted; s3 = count, s1 = entry ----
    SHELL_BLOCK(cpu, 0xBFC0AC00, 60);
    {
        u32 m = 0;
        for (u32 j = 0; j < 6; ++j) {
            if (static_cast<i32>(lw(cpu, FACING + 4u * j)) >= 1) {
                sw(cpu, 0x80030710, R(SP) + F_WORK + 4u * m, j);
                ++m;
            }
            PSX_CYC_ESTIMATE(5);
        }
        for (u32 pass = 0; m >= 2 && pass + 2 <= m; ++pass) {
            for (u32 i = 0; i + 2 + pass <= m; ++i) {
                const u32 a = lw(cpu, R(SP) + F_WORK + 4u * i), b = lw(cpu, R(SP) + F_WORK + 4u * i + 4u);
                if (static_cast<i32>(lw(cpu, FACING + 4u * b)) < static_cast<i32>(lw(cpu, FACING + 4u * a))) {
                    sw(cpu, 0x80030760, R(SP) + F_WORK + 4u * i, b);
                    sw(cpu, 0x80030764, R(SP) + F_WORK + 4u * i + 4u, a);
                }
                PSX_CYC_ESTIMATE(12);
            }
        }
        R(S3) = m;
        R(S1) = 0;
    }
    PSX_GOTO(cpu, 0xBFC0AC40);
    SHELL_BLOCK(cpu, 0xBFC0AC40, 12);
    PSX_CYC_ESTIMATE(3);
    if (R(S1) == R(S3)) PSX_GOTO(cpu, 0xBFC0A650);
    {
        const u32 f = lw(cpu, R(SP) + F_WORK + 4u * R(S1), S0);
        R(S0) = f;
        const u32 w = psx_bh_lh(cpu, FACING + 4u * f + 2u, T0, T8);
        blend_args(cpu, DARK, LIT, w);
    }
    PSX_CYC_ESTIMATE(9);
    SHELL_CALL(cpu, BLEND, 0xBFC0AC80);
    SHELL_BLOCK(cpu, 0xBFC0AC80, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0AC90);
    SHELL_BLOCK(cpu, 0xBFC0AC90, 4);
    PSX_CYC_ESTIMATE(4);
    if ((lw(cpu, GP1) & GPU_READY) == 0) PSX_GOTO(cpu, 0xBFC0AC90);
    sw(cpu, 0x800307A0, GP0, POLY4 | colour_word(cpu, R(SP) + F_MATRIX));
    R(A0) = CORNERS_2D + 8u * lw(cpu, FACES + 16u * R(S0));
    PSX_CYC_ESTIMATE(6);
    SHELL_CALL(cpu, VERTEX, 0xBFC0ACB0);
    SHELL_BLOCK(cpu, 0xBFC0ACB0, 4);
    R(A0) = CORNERS_2D + 8u * lw(cpu, FACES + 16u * R(S0) + 4u);
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, VERTEX, 0xBFC0ACC0);
    SHELL_BLOCK(cpu, 0xBFC0ACC0, 4);
    R(A0) = CORNERS_2D + 8u * lw(cpu, FACES + 16u * R(S0) + 12u);
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, VERTEX, 0xBFC0ACD0);
    SHELL_BLOCK(cpu, 0xBFC0ACD0, 4);
    R(A0) = CORNERS_2D + 8u * lw(cpu, FACES + 16u * R(S0) + 8u);
    PSX_CYC_ESTIMATE(4);
    SHELL_CALL(cpu, VERTEX, 0xBFC0ACE0);
    SHELL_BLOCK(cpu, 0xBFC0ACE0, 2);
    R(S1) = R(S1) + 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC0AC40);

    // ---- The return: interrupts enabled again only if they were at entry ----
    SHELL_BLOCK(cpu, 0xBFC0AD00, 16);
    PSX_CYC_ESTIMATE(3);
    if (lw(cpu, R(SP) + F_CRIT) == 0) {
        R(A0) = 2;
        psx_cu_insn(cpu, 0x80030798, 0);
        cpu->pc = 0x80030798;
        if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    }
    psx_bh_lw(cpu, R(SP) + F_RA, RA, SP);
    psx_bh_lw(cpu, R(SP) + F_FP, FP, SP);
    for (u32 i = 0; i < 8; ++i) psx_bh_lw(cpu, R(SP) + F_S0 + 4u * i, S0 + i, SP);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(13);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + FRAME;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
