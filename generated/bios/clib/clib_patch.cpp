// Kernel patches and card transfers of the ROM: the switch-word setters,
// the SIO0 transfer installers, the hash of a code window, the recogniser
// that the B0/C0 table getters hand the caller's code to, and the
// replacement handlers its rows name.
#include <cstdio>

#include "generated/bios/boot/boot_common.h"
#include "clib_patch_rows.h"

using namespace boot;

namespace {
// Kernel switch words the handlers set (read by the RAM kernel's pad and
// card driver).
constexpr u32 PAD_READS = 0xAEE8u, ACTUATOR_RAW = 0xAEECu, PORT_RELEASE_DELAY = 0xAEF0u, VBLANK_ACK_OFF = 0xAEF4u;
constexpr u32 CARD_SKIP_FLAG_TESTS = 0x4C44u, CARD_CHECK_NO_ZERO = 0x4BFCu, CARD_STEP_DELAY = 0x4C04u;
// Per-port card request words.
constexpr u32 CARD_FRAME = 0x4C08u, CARD_CHANNEL = 0x4C10u, CARD_ROUTINE = 0x4C18u, CARD_BUFFER = 0x4C28u;
constexpr u32 CARD_STEP = 0x4C48u, CARD_PORT_STATE = 0x4C4Cu, CARD_DONE_PORT = 0x4C54u;
constexpr u32 CARD_READ_ROUTINE = 0x2B5Cu, CARD_WRITE_ROUTINE = 0x2F44u, CARD_CHECK_ROUTINE = 0x330Cu;
constexpr u32 CARD_STATE_READ = 2u, CARD_STATE_WRITE = 4u, CARD_STATE_CHECK = 0u;
constexpr u32 CARD_PORTS = 2u;
constexpr u32 CARD_MAX_FRAME = 0x400u;
// The pad-read setters and the kernel's output-buffer recorder that
// handlers hand to the game.
constexpr u32 ROM_PAD_READS_ON = 0xBFC07734u, ROM_PAD_READS_OFF = 0xBFC07744u, RAM_PAD_BUFFERS = 0x000040B0u;
constexpr u32 ROM_SET_VBLANK_ACK_OFF = 0xBFC07704u, ROM_SET_PORT_RELEASE = 0xBFC07714u, ROM_SET_ACTUATOR_RAW = 0xBFC07724u;
// Recognition data of the image.
constexpr u32 ROM_HASH = 0xBFC07DBCu;
constexpr u32 ROM_PRINT = 0xBFC06990u;
constexpr u32 C0_ROWS = 0xBFC0A420u, B0_ROWS = 0xBFC0A480u, C0_KINDS = 0xBFC0A4F8u, B0_KINDS = 0xBFC0A4FCu;
constexpr u32 C0_ROW_COUNT = 8u, B0_ROW_COUNT = 10u, ROW_SIZE = 12u, WINDOW_WORDS = 16u;
constexpr u32 FMT_RECOGNISED = 0xBFC09D2Cu, FMT_UNKNOWN = 0xBFC09D6Cu, FMT_PASSED = 0xBFC09DA0u, FMT_HALT = 0xBFC09DC8u;
constexpr u32 PATCH_TOLERANCE = 0x4C70u;
constexpr u32 BREAK_BYTE = 0x1F802081u;
constexpr u32 SYS_ENTER_CRITICAL = 1u;
constexpr u32 A0_ICACHE_FLUSH = 0x44u;
constexpr u32 RECOG_FRAME = 0x38u, HANDLER_FRAME = 0x18u;
// Hash constants.
constexpr u32 HASH_SEED = 0x5810D659u, HASH_MIX = 0x27D4EB2Fu, HASH_STEP = 0xB503198Fu;

inline u32 mult_lo(CPUState* cpu, u32 a, u32 b) {
    const PsxHiLo p = psx_mult(a, b);
    cpu->hi = p.hi;
    cpu->lo = p.lo;
    psx_muldiv_set(cpu, psx_mult_latency_s(static_cast<i32>(a)));
    psx_muldiv_stall(cpu);
    return cpu->lo;
}

// Port of a channel: the channel / 16, rounded toward zero.
inline u32 channel_port(u32 channel) {
    const u32 biased = static_cast<i32>(channel) < 0 ? channel + 15u : channel;
    return static_cast<u32>(static_cast<i32>(biased) >> 4);
}

// (word at A+hi) << 16 plus the sign-extended low half of the word at A+lo:
// the address a LUI/ADDIU pair of the game builds.
inline u32 pair_address(CPUState* cpu, u32 hi_off, u32 lo_off) {
    const u32 a = R(A0);
    psx_bh_lw(cpu, a + hi_off, T0, A0);
    psx_bh_lw(cpu, a + lo_off, T1, A0);
    return (R(T0) << 16) + psx_sext16(R(T1) & 0xFFFFu);
}
}  // namespace

// ---- Switch-word setters -------------------------------------------------

#define SETTER(fn, addr, word, value)                     \
    void fn(CPUState* cpu) {                              \
        PSX_BIOS_FN_BEGIN(cpu, fn);                       \
        BOOT_BLOCK(cpu, addr, 4);                         \
        R(V0) = 0x00010000u;                              \
        R(V1) = value;                                    \
        psx_bh_sw(cpu, (addr) + 8u, word, V1, V0);        \
        PSX_CYC_ESTIMATE(3);                              \
        BOOT_RETURN(cpu);                                 \
        PSX_FN_END();                                     \
    }

SETTER(VidaVIVO_func_1FC07704, 0xBFC07704, VBLANK_ACK_OFF, 1u)
SETTER(VidaVIVO_func_1FC07714, 0xBFC07714, PORT_RELEASE_DELAY, 1u)
SETTER(VidaVIVO_func_1FC07724, 0xBFC07724, ACTUATOR_RAW, 1u)
SETTER(VidaVIVO_func_1FC07734, 0xBFC07734, PAD_READS, 1u)
#undef SETTER

// pad_reads = 0 (v1 untouched).
void VidaVIVO_func_1FC07744(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07744);
    BOOT_BLOCK(cpu, 0xBFC07744, 3);
    R(V0) = 0x00010000u;
    psx_bh_sw(cpu, 0xBFC07748, PAD_READS, ZERO, V0);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// The card transfer steps skip their flag-byte tests; v0 = 0.
void VidaVIVO_func_1FC07750(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07750);
    BOOT_BLOCK(cpu, 0xBFC07750, 4);
    R(V1) = 1u;
    psx_bh_sw(cpu, 0xBFC07754, CARD_SKIP_FLAG_TESTS, V1, ZERO);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// ---- SIO0 transfer installers --------------------------------------------
// A channel names port channel / 16; only ports 0 and 1 exist, so any
// other port is refused before a word is read or written (a channel of
// 0x20 would otherwise land on port 0's routine word).

// Frame read (a0 = channel, a1 = frame number, a2 = buffer): v0 = 1 armed,
// 0 refused (busy port or frame above 0x400). The step word goes first and
// the port state byte last, so the driver never sees a half-armed port.
void VidaVIVO_func_1FC07760(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07760);
    BOOT_BLOCK(cpu, 0xBFC07760, 10);
    R(T0) = channel_port(R(A0));
    PSX_CYC_ESTIMATE(4);
    if (R(T0) >= CARD_PORTS) PSX_GOTO(cpu, 0xBFC07800);
    psx_bh_lbu(cpu, CARD_PORT_STATE + R(T0), V0, T0);
    PSX_CYC_ESTIMATE(2);
    if ((R(V0) & 1u) == 0) PSX_GOTO(cpu, 0xBFC07800);
    PSX_GOTO(cpu, 0xBFC0778C);
    BOOT_BLOCK(cpu, 0xBFC0778C, 3);
    PSX_CYC_ESTIMATE(2);
    if (!(R(A1) < CARD_MAX_FRAME + 1u)) PSX_GOTO(cpu, 0xBFC07800);
    PSX_GOTO(cpu, 0xBFC07798);
    BOOT_BLOCK(cpu, 0xBFC07798, 14);
    R(T1) = R(T0) << 2;
    psx_bh_sw(cpu, 0xBFC0779C, CARD_STEP, ZERO, ZERO);
    psx_bh_sw(cpu, 0xBFC077A0, CARD_CHANNEL + R(T1), A0, T1);
    psx_bh_sw(cpu, 0xBFC077A4, CARD_BUFFER + R(T1), A2, T1);
    R(V1) = CARD_READ_ROUTINE;
    psx_bh_sw(cpu, 0xBFC077AC, CARD_ROUTINE + R(T1), V1, T1);
    psx_bh_sw(cpu, 0xBFC077B0, CARD_FRAME + R(T1), A1, T1);
    R(V1) = CARD_STATE_READ;
    psx_bh_sb(cpu, 0xBFC077B8, CARD_PORT_STATE + R(T0), V1, T0);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC07800, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Frame write: as the read, with the write routine and state 4.
void VidaVIVO_func_1FC07808(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07808);
    BOOT_BLOCK(cpu, 0xBFC07808, 10);
    R(T0) = channel_port(R(A0));
    PSX_CYC_ESTIMATE(4);
    if (R(T0) >= CARD_PORTS) PSX_GOTO(cpu, 0xBFC078A8);
    psx_bh_lbu(cpu, CARD_PORT_STATE + R(T0), V0, T0);
    PSX_CYC_ESTIMATE(2);
    if ((R(V0) & 1u) == 0) PSX_GOTO(cpu, 0xBFC078A8);
    PSX_GOTO(cpu, 0xBFC07834);
    BOOT_BLOCK(cpu, 0xBFC07834, 3);
    PSX_CYC_ESTIMATE(2);
    if (!(R(A1) < CARD_MAX_FRAME + 1u)) PSX_GOTO(cpu, 0xBFC078A8);
    PSX_GOTO(cpu, 0xBFC07840);
    BOOT_BLOCK(cpu, 0xBFC07840, 14);
    R(T1) = R(T0) << 2;
    psx_bh_sw(cpu, 0xBFC07844, CARD_STEP, ZERO, ZERO);
    psx_bh_sw(cpu, 0xBFC07848, CARD_CHANNEL + R(T1), A0, T1);
    psx_bh_sw(cpu, 0xBFC0784C, CARD_BUFFER + R(T1), A2, T1);
    R(V1) = CARD_WRITE_ROUTINE;
    psx_bh_sw(cpu, 0xBFC07854, CARD_ROUTINE + R(T1), V1, T1);
    psx_bh_sw(cpu, 0xBFC07858, CARD_FRAME + R(T1), A1, T1);
    R(V1) = CARD_STATE_WRITE;
    psx_bh_sb(cpu, 0xBFC07860, CARD_PORT_STATE + R(T0), V1, T0);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC078A8, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Card check: no frame number; frame and buffer words 0, state 0.
void VidaVIVO_func_1FC078B0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC078B0);
    BOOT_BLOCK(cpu, 0xBFC078B0, 10);
    R(T0) = channel_port(R(A0));
    PSX_CYC_ESTIMATE(4);
    if (R(T0) >= CARD_PORTS) PSX_GOTO(cpu, 0xBFC0793C);
    psx_bh_lbu(cpu, CARD_PORT_STATE + R(T0), V0, T0);
    PSX_CYC_ESTIMATE(2);
    if ((R(V0) & 1u) == 0) PSX_GOTO(cpu, 0xBFC0793C);
    PSX_GOTO(cpu, 0xBFC078E0);
    BOOT_BLOCK(cpu, 0xBFC078E0, 12);
    R(T1) = R(T0) << 2;
    psx_bh_sw(cpu, 0xBFC078E4, CARD_STEP, ZERO, ZERO);
    psx_bh_sw(cpu, 0xBFC078E8, CARD_CHANNEL + R(T1), A0, T1);
    psx_bh_sw(cpu, 0xBFC078EC, CARD_BUFFER + R(T1), ZERO, T1);
    R(V1) = CARD_CHECK_ROUTINE;
    psx_bh_sw(cpu, 0xBFC078F4, CARD_ROUTINE + R(T1), V1, T1);
    psx_bh_sw(cpu, 0xBFC078F8, CARD_FRAME + R(T1), ZERO, T1);
    R(V1) = CARD_STATE_CHECK;
    psx_bh_sb(cpu, 0xBFC078FC, CARD_PORT_STATE + R(T0), ZERO, T0);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC0793C, 2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
        PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The channel of the port whose transfer ended last.
void VidaVIVO_func_1FC07944(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07944);
    BOOT_BLOCK(cpu, 0xBFC07944, 8);
    psx_bh_lw(cpu, CARD_DONE_PORT, T0, ZERO);
    R(T0) = R(T0) << 2;
    psx_bh_lw(cpu, CARD_CHANNEL + R(T0), V0, T0);
    PSX_CYC_ESTIMATE(5);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// ---- Recognition ---------------------------------------------------------

// Hash of a code window (a0 = first word, a1 = mask-kind list, a2 = count).
// v0 = h, v1 = the kind register with its marker bit, t0 = the word.
void VidaVIVO_func_1FC07DBC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07DBC);
    BOOT_BLOCK(cpu, 0xBFC07DBC, 4);
    R(V0) = HASH_SEED;
    R(V1) = 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC07DCC);
    BOOT_BLOCK(cpu, 0xBFC07DCC, 2);
    PSX_CYC_ESTIMATE(2);
    if (R(A2) == 0) PSX_GOTO(cpu, 0xBFC07E7C);
    PSX_GOTO(cpu, 0xBFC07DD4);
    BOOT_BLOCK(cpu, 0xBFC07DD4, 38);
    R(A2) = R(A2) - 1u;
    if (R(V1) == 1u) {
        psx_bh_lbu(cpu, R(A1), T1, A1);
        R(A1) = R(A1) + 1u;
        R(V1) = R(T1) | 0x100u;
    }
    PSX_BH_LW_CHECKED(cpu, 0xBFC07DF0u, R(A0), T0, A0);
    switch (R(V1) & 3u) {
        case 1: R(T0) = R(T0) & 0xFFFF0000u; break;
        case 2: R(T0) = R(T0) & 0xFC000000u; break;
        case 3: R(T0) = 0; break;
        default: break;
    }
    R(T2) = (R(T0) >> 16) ^ R(T0) ^ 0x3Du;
    R(T3) = (R(T2) << 3) + R(T2);
    R(T3) = R(T3) ^ (R(T3) >> 4);
    R(T4) = HASH_MIX;
    R(T3) = mult_lo(cpu, R(T3), R(T4));
    R(T3) = R(T3) ^ (R(T3) >> 15);
    R(T5) = HASH_STEP;
    R(V0) = mult_lo(cpu, R(T3) + R(V0), R(T5));
    R(V1) = R(V1) >> 2;
    R(A0) = R(A0) + 4u;
    PSX_CYC_ESTIMATE(24);
    PSX_GOTO(cpu, 0xBFC07DCC);
    BOOT_BLOCK(cpu, 0xBFC07E7C, 2);
    PSX_CYC_ESTIMATE(2);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Recogniser (a0 = the code after the caller's table-getter call, a1 =
// table id: 0 B0, 1 C0). Frame 0x38: s0 the code address, s1 the row, s2
// the letter, s3 the rows left, s4 the recognition format; the hash at +0x18.
void VidaVIVO_func_1FC07E84(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07E84);
    BOOT_BLOCK(cpu, 0xBFC07E84, 8);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07E84u, R(A0), V0, A0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07E88u, R(A0) + 4u, V1, A0);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07E8Cu, R(A0) + 0xCu, T0, A0);
    PSX_CYC_ESTIMATE(4);
    // An already rewritten site: two blanked words, the branch, its slot.
    if ((R(V0) | R(V1) | R(T0)) == 0) BOOT_RETURN(cpu);
    PSX_GOTO(cpu, 0xBFC07EA4);
    BOOT_BLOCK(cpu, 0xBFC07EA4, 21);
    R(SP) = R(SP) - RECOG_FRAME;
    psx_bh_sw(cpu, 0xBFC07EA8, R(SP) + 0x34u, RA, SP);
    psx_bh_sw(cpu, 0xBFC07EAC, R(SP) + 0x30u, S4, SP);
    psx_bh_sw(cpu, 0xBFC07EB0, R(SP) + 0x2Cu, S3, SP);
    psx_bh_sw(cpu, 0xBFC07EB4, R(SP) + 0x28u, S2, SP);
    psx_bh_sw(cpu, 0xBFC07EB8, R(SP) + 0x24u, S1, SP);
    psx_bh_sw(cpu, 0xBFC07EBC, R(SP) + 0x20u, S0, SP);
    R(S0) = R(A0);
    R(S4) = FMT_RECOGNISED;
    if (R(A1) == 0) {
        R(S2) = 0x42u;
        R(S1) = B0_ROWS;
        R(S3) = B0_ROW_COUNT;
        R(A1) = B0_KINDS;
    } else if (R(A1) == 1u) {
        R(S2) = 0x43u;
        R(S1) = C0_ROWS;
        R(S3) = C0_ROW_COUNT;
        R(A1) = C0_KINDS;
    } else {
        R(S2) = 0x78u;
        R(S1) = 0;
        R(S3) = 0;
        R(A1) = 0;
    }
    R(A2) = WINDOW_WORDS;
    PSX_CYC_ESTIMATE(12);
    PSX_CALL(cpu, ROM_HASH, 0xBFC07EF8);
    BOOT_BLOCK(cpu, 0xBFC07EF8, 2);
    R(A2) = R(V0);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC07F00);
    // The row walk.
    BOOT_BLOCK(cpu, 0xBFC07F00, 3);
    PSX_CYC_ESTIMATE(2);
    if (R(S3) == 0) PSX_GOTO(cpu, 0xBFC07F0C);
    PSX_GOTO(cpu, 0xBFC07F80);
    BOOT_BLOCK(cpu, 0xBFC07F80, 12);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07F80u, R(S1), T0, S1);
    PSX_CYC_ESTIMATE(2);
    if (R(T0) != R(A2)) {
        R(S1) = R(S1) + ROW_SIZE;
        R(S3) = R(S3) - 1u;
        PSX_CYC_ESTIMATE(2);
        PSX_GOTO(cpu, 0xBFC07F00);
    }
    psx_bh_sw(cpu, 0xBFC07F90, R(SP) + 0x18u, A2, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07F94u, R(S1) + 8u, A3, S1);
    psx_bh_sw(cpu, 0xBFC07F98, R(SP) + 0x10u, S0, SP);
    R(A0) = R(S4);
    R(A1) = R(S2);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, ROM_PRINT, 0xBFC07FB8);
    BOOT_BLOCK(cpu, 0xBFC07FB8, 4);
    PSX_BH_LW_CHECKED(cpu, 0xBFC07FB8u, R(S1) + 4u, T9, S1);
    R(A0) = R(S0);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, T9, 0xBFC07FC8);
    BOOT_BLOCK(cpu, 0xBFC07FC8, 6);
    psx_bh_lw(cpu, R(SP) + 0x18u, A2, SP);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) {
        // The walk stays on this row, which matches again.
        R(S3) = R(S3) - 1u;
        PSX_GOTO(cpu, 0xBFC07F00);
    }
    if (R(V0) == 2u) PSX_GOTO(cpu, 0xBFC07FE8);
    PSX_GOTO(cpu, 0xBFC08000);
    // Result 2: the game's code stays as it is.
    BOOT_BLOCK(cpu, 0xBFC07FE8, 6);
    psx_bh_lw(cpu, R(SP) + 0x34u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x30u, S4, SP);
    psx_bh_lw(cpu, R(SP) + 0x2Cu, S3, SP);
    psx_bh_lw(cpu, R(SP) + 0x28u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 0x24u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 0x20u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + RECOG_FRAME;
    PSX_JUMP_REG_END(cpu)
    // Rewritten: blank the first two words and flush the instruction cache
    // by a tail call into A0:44h, which returns to the getter.
    BOOT_BLOCK(cpu, 0xBFC08000, 8);
    PSX_BH_SW_CHECKED(cpu, 0xBFC08000, R(S0), ZERO, S0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC08004, R(S0) + 4u, ZERO, S0);
    psx_bh_lw(cpu, R(SP) + 0x34u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x30u, S4, SP);
    psx_bh_lw(cpu, R(SP) + 0x2Cu, S3, SP);
    psx_bh_lw(cpu, R(SP) + 0x28u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 0x24u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 0x20u, S0, SP);
    R(SP) = R(SP) + RECOG_FRAME;
    R(T9) = KCALL_A0;
    R(T1) = A0_ICACHE_FLUSH;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, KCALL_A0);
    // No row matched.
    BOOT_BLOCK(cpu, 0xBFC07F0C, 5);
    psx_bh_sw(cpu, 0xBFC07F0C, R(SP) + 0x18u, A2, SP);
    R(A0) = FMT_UNKNOWN;
    R(A1) = R(S2);
    R(A3) = R(S0);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, ROM_PRINT, 0xBFC07F20);
    BOOT_BLOCK(cpu, 0xBFC07F20, 6);
    psx_bh_lw(cpu, R(SP) + 0x18u, A2, SP);
    psx_bh_lw(cpu, PATCH_TOLERANCE, V0, ZERO);
    R(A1) = R(S2);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) == 0) PSX_GOTO(cpu, 0xBFC07F3C);
    psx_bh_lw(cpu, R(SP) + 0x34u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x30u, S4, SP);
    psx_bh_lw(cpu, R(SP) + 0x2Cu, S3, SP);
    psx_bh_lw(cpu, R(SP) + 0x28u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 0x24u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 0x20u, S0, SP);
    R(SP) = R(SP) + RECOG_FRAME;
    R(A0) = FMT_PASSED;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, ROM_PRINT);
    BOOT_BLOCK(cpu, 0xBFC07F3C, 3);
    R(A0) = FMT_HALT;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_PRINT, 0xBFC08020);
    // The halt: critical section, the break byte, then the run ends through
    // the fatal halt with the line a porter needs to add a recognition row.
    BOOT_BLOCK(cpu, 0xBFC08020, 5);
    psx_bh_lw(cpu, R(SP) + 0x18u, A2, SP);
    R(A0) = SYS_ENTER_CRITICAL;
    psx_cu_insn(cpu, 0xBFC08024, 0);
    cpu->pc = 0xBFC08024;
    if (psx_syscall(cpu, 0)) PSX_FN_EXIT();
    psx_bh_sb(cpu, 0xBFC08028, BREAK_BYTE, ZERO, ZERO);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC08030);
    BOOT_BLOCK(cpu, 0xBFC08030, 2);
    {
        char text[160];
        const u32 hash = R(A2);
        std::snprintf(text, sizeof text,
                      "kernel patch not recognised: table %c, hash 0x%08X, code at 0x%08X "
                      "(add a recognition row for this hash to the BIOS image layout)",
                      static_cast<char>(R(S2)), hash, R(S0));
        boot_halt(text);
    }
    PSX_FN_END();
}

// ---- Replacement handlers ------------------------------------------------

// Handlers that leave the game's code alone.
#define LEAVE_ALONE(fn, addr)              \
    void fn(CPUState* cpu) {               \
        PSX_BIOS_FN_BEGIN(cpu, fn);        \
        BOOT_BLOCK(cpu, addr, 2);          \
        PSX_JUMP_REG_BEGIN(R(RA))          \
            R(V0) = 2u;                    \
            PSX_CYC_ESTIMATE(2);           \
        PSX_JUMP_REG_END(cpu)              \
        PSX_FN_END();                      \
    }

LEAVE_ALONE(VidaVIVO_func_1FC08060, 0xBFC08060)
LEAVE_ALONE(VidaVIVO_func_1FC08068, 0xBFC08068)
LEAVE_ALONE(VidaVIVO_func_1FC08070, 0xBFC08070)
LEAVE_ALONE(VidaVIVO_func_1FC0809C, 0xBFC0809C)
LEAVE_ALONE(VidaVIVO_func_1FC080A4, 0xBFC080A4)
LEAVE_ALONE(VidaVIVO_func_1FC080F4, 0xBFC080F4)
LEAVE_ALONE(VidaVIVO_func_1FC080FC, 0xBFC080FC)
LEAVE_ALONE(VidaVIVO_func_1FC08104, 0xBFC08104)
#undef LEAVE_ALONE

// Handlers without a flag setter: the branch at A+8, the kernel word, then
// the branch's slot (and, for the first, the word at A+0x14) blanked.
void VidaVIVO_func_1FC08078(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC08078);
    BOOT_BLOCK(cpu, 0xBFC08078, 9);
    R(V0) = 0x10000000u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC0807C, R(A0) + 8u, V0, A0);
    R(V1) = 1u;
    psx_bh_sw(cpu, 0xBFC08084, CARD_CHECK_NO_ZERO, V1, ZERO);
    PSX_BH_SW_CHECKED(cpu, 0xBFC08088, R(A0) + 0xCu, ZERO, A0);
    PSX_BH_SW_CHECKED(cpu, 0xBFC0808C, R(A0) + 0x14u, ZERO, A0);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 1u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

#define STEP_DELAY(fn, addr, delay)                                   \
    void fn(CPUState* cpu) {                                          \
        PSX_BIOS_FN_BEGIN(cpu, fn);                                   \
        BOOT_BLOCK(cpu, addr, 9);                                     \
        R(V0) = 0x10000009u;                                          \
        PSX_BH_SW_CHECKED(cpu, (addr) + 4u, R(A0) + 8u, V0, A0);      \
        R(V1) = delay;                                                \
        psx_bh_sw(cpu, (addr) + 12u, CARD_STEP_DELAY, V1, ZERO);      \
        PSX_BH_SW_CHECKED(cpu, (addr) + 16u, R(A0) + 0xCu, ZERO, A0); \
        PSX_CYC_ESTIMATE(4);                                          \
        PSX_JUMP_REG_BEGIN(R(RA))                                     \
            R(V0) = 1u;                                               \
        PSX_JUMP_REG_END(cpu)                                         \
        PSX_FN_END();                                                 \
    }

STEP_DELAY(VidaVIVO_func_1FC080AC, 0xBFC080AC, 200u)
STEP_DELAY(VidaVIVO_func_1FC080D0, 0xBFC080D0, 40u)
#undef STEP_DELAY

// Handlers with a flag setter. Each opens a 0x18-byte frame (ra at +0x14),
// keeps A in its caller's first argument slot (+0x18), calls the setter,
// stores the routine addresses at the pairs the game's code builds, then
// the branch at A+8 and 0 at A+0xC; v0 = 1.
#define HANDLER_OPEN(fn, entry, setter, resume)                    \
    PSX_BIOS_FN_BEGIN(cpu, fn);                                    \
    BOOT_BLOCK(cpu, entry, 5);                                     \
    R(SP) = R(SP) - HANDLER_FRAME;                                 \
    psx_bh_sw(cpu, (entry) + 4u, R(SP) + 0x14u, RA, SP);           \
    psx_bh_sw(cpu, (entry) + 8u, R(SP) + 0x18u, A0, SP);           \
    PSX_CYC_ESTIMATE(2);                                           \
    PSX_CALL(cpu, setter, resume);

#define HANDLER_CLOSE(branch_pc, branch)                              \
    R(V0) = branch;                                                   \
    PSX_BH_SW_CHECKED(cpu, branch_pc, R(A0) + 8u, V0, A0);            \
    PSX_BH_SW_CHECKED(cpu, (branch_pc) + 4u, R(A0) + 0xCu, ZERO, A0); \
    psx_bh_lw(cpu, R(SP) + 0x14u, RA, SP);                            \
    PSX_CYC_ESTIMATE(4);                                              \
    R(SP) = R(SP) + HANDLER_FRAME;                                    \
    PSX_JUMP_REG_BEGIN(R(RA))                                         \
        R(V0) = 1u;                                                   \
    PSX_JUMP_REG_END(cpu)

// Stores value (through t2) at the pair (hi_off, lo_off) of the game's code.
#define STORE_AT_PAIR(pc, hi_off, lo_off, value)            \
    R(T3) = pair_address(cpu, hi_off, lo_off);              \
    R(T2) = value;                                          \
    PSX_BH_SW_CHECKED(cpu, pc, R(T3), T2, T3);

void VidaVIVO_func_1FC0810C(CPUState* cpu) {
    HANDLER_OPEN(VidaVIVO_func_1FC0810C, 0xBFC0810C, ROM_SET_PORT_RELEASE, 0xBFC0811C)
    BOOT_BLOCK(cpu, 0xBFC0811C, 24);
    psx_bh_lw(cpu, R(SP) + 0x18u, A0, SP);
    STORE_AT_PAIR(0xBFC08140, 0xCu, 0x10u, ROM_PAD_READS_ON)
    STORE_AT_PAIR(0xBFC08160, 0x18u, 0x1Cu, ROM_PAD_READS_OFF)
    HANDLER_CLOSE(0xBFC08168, 0x1000000Bu)
    PSX_FN_END();
}

void VidaVIVO_func_1FC0817C(CPUState* cpu) {
    HANDLER_OPEN(VidaVIVO_func_1FC0817C, 0xBFC0817C, ROM_SET_PORT_RELEASE, 0xBFC0818C)
    BOOT_BLOCK(cpu, 0xBFC0818C, 24);
    psx_bh_lw(cpu, R(SP) + 0x18u, A0, SP);
    STORE_AT_PAIR(0xBFC081B0, 0x4u, 0xCu, ROM_PAD_READS_ON)
    STORE_AT_PAIR(0xBFC081D0, 0x10u, 0x1Cu, ROM_PAD_READS_OFF)
    HANDLER_CLOSE(0xBFC081D8, 0x1000000Au)
    PSX_FN_END();
}

void VidaVIVO_func_1FC081EC(CPUState* cpu) {
    HANDLER_OPEN(VidaVIVO_func_1FC081EC, 0xBFC081EC, ROM_SET_PORT_RELEASE, 0xBFC081FC)
    BOOT_BLOCK(cpu, 0xBFC081FC, 9);
    psx_bh_lw(cpu, R(SP) + 0x18u, A0, SP);
    HANDLER_CLOSE(0xBFC08204, 0x10000002u)
    PSX_FN_END();
}

void VidaVIVO_func_1FC08220(CPUState* cpu) {
    HANDLER_OPEN(VidaVIVO_func_1FC08220, 0xBFC08220, ROM_SET_VBLANK_ACK_OFF, 0xBFC08230)
    BOOT_BLOCK(cpu, 0xBFC08230, 9);
    psx_bh_lw(cpu, R(SP) + 0x18u, A0, SP);
    HANDLER_CLOSE(0xBFC08238, 0x10000007u)
    PSX_FN_END();
}

void VidaVIVO_func_1FC08254(CPUState* cpu) {
    HANDLER_OPEN(VidaVIVO_func_1FC08254, 0xBFC08254, ROM_SET_VBLANK_ACK_OFF, 0xBFC08264)
    BOOT_BLOCK(cpu, 0xBFC08264, 9);
    psx_bh_lw(cpu, R(SP) + 0x18u, A0, SP);
    HANDLER_CLOSE(0xBFC0826C, 0x10000005u)
    PSX_FN_END();
}

void VidaVIVO_func_1FC08288(CPUState* cpu) {
    HANDLER_OPEN(VidaVIVO_func_1FC08288, 0xBFC08288, ROM_SET_ACTUATOR_RAW, 0xBFC08298)
    BOOT_BLOCK(cpu, 0xBFC08298, 17);
    psx_bh_lw(cpu, R(SP) + 0x18u, A0, SP);
    STORE_AT_PAIR(0xBFC082BC, 0x1Cu, 0x20u, RAM_PAD_BUFFERS)
    HANDLER_CLOSE(0xBFC082C4, 0x1000000Fu)
    PSX_FN_END();
}

void VidaVIVO_func_1FC082DC(CPUState* cpu) {
    HANDLER_OPEN(VidaVIVO_func_1FC082DC, 0xBFC082DC, ROM_SET_ACTUATOR_RAW, 0xBFC082EC)
    BOOT_BLOCK(cpu, 0xBFC082EC, 17);
    psx_bh_lw(cpu, R(SP) + 0x18u, A0, SP);
    STORE_AT_PAIR(0xBFC08310, 0xCu, 0x1Cu, RAM_PAD_BUFFERS)
    HANDLER_CLOSE(0xBFC08318, 0x1000000Cu)
    PSX_FN_END();
}
