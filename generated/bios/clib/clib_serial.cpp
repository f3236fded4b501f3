// The expansion-region serial console device: a character device of the
// file layer that polls a serial port (register block A at 0x1F802000:
// status and data; block B at 0x1F802030: command and control) and queues
// received characters in the kernel's serial queue at 0xAF40 through the
// kernel queue calls. Reached through the routine slots of its two device
// records and the two stubs that add them. The expansion region reads 0 in
// this system, so the poll never finds a character and the transmitter
// never reports ready.
#include "generated/bios/boot/boot_common.h"
#include "clib_serial_rows.h"

using namespace boot;

namespace {
constexpr u32 DATA_PORT_WORD = 0xB050u, CONTROL_PORT_WORD = 0xB04Cu;
constexpr u32 PORT_A = 0x1F802000u, PORT_B = 0x1F802030u;
constexpr u32 QUEUE = 0xAF40u, QUEUE_P1 = 0xAF44u, QUEUE_P2 = 0xAF48u, QUEUE_AREA = 0xAF4Cu;
constexpr u32 ROM_FIRST_BYTE = 0xBFC00000u;
constexpr u32 PROGRESS_PORT = 0xBF802041u, PROGRESS_SERIAL_OPEN = 0x0Cu;
constexpr u32 ROM_REFUSE_TEXT = 0xBFC09D08u;
constexpr u32 ROM_RECORD_A = 0xBFC0A380u, ROM_RECORD_B = 0xBFC0A3D0u;
constexpr u32 ROM_POLL = 0xBFC07A24u, ROM_OPEN = 0xBFC079C8u;
constexpr u32 FCB_FLAGS = 0x0u, FCB_UNIT = 0x4u, FCB_BUFFER = 0x8u, FCB_COUNT = 0xCu, FCB_ERROR = 0x18u;
constexpr u32 OPEN_WRITE = 2u, OPEN_NONBLOCK = 4u, OPEN_CONSOLE = 0x1000u;
constexpr u32 STATUS_RX = 0x10u, STATUS_TX = 0x08u, CONTROL_ACK = 0x10u, COMMAND_RESET = 0x20u;
constexpr u32 QUEUE_HOLD = 2u;
constexpr u32 EBADUNIT = 6u, EINVAL_CODE = 22u;
constexpr u32 IOCTL_FLAG = 0x7401u, IOCTL_FLUSH = 0x7402u, IOCTL_REOPEN = 0x7403u, IOCTL_POLL = 0x6602u;
constexpr u32 XFER_FRAME = 48u, IOCTL_FRAME = 32u;
constexpr u32 XFER_SAVED[7] = {S0, S1, S2, S3, S4, S5, RA};  // at +0x14..+0x2C

// Both queue pointers to v (pointer 2 first).
inline void queue_reset(CPUState* cpu, u32 pc, u32 v) {
    R(T0) = v;
    psx_bh_sw(cpu, pc, QUEUE_P2, T0, ZERO);
    psx_bh_sw(cpu, pc + 4u, QUEUE_P1, T0, ZERO);
}

inline bool queue_empty(CPUState* cpu) {
    psx_bh_lw(cpu, QUEUE_P1, T0, ZERO);
    psx_bh_lw(cpu, QUEUE_P2, T1, ZERO);
    return R(T0) == R(T1);
}

// The control byte of block B: read, OR bits, write back; then the dummy
// ROM read.
inline void ack(CPUState* cpu, u32 pc) {
    psx_bh_lw(cpu, CONTROL_PORT_WORD, T4, ZERO);
    psx_bh_lbu(cpu, R(T4) + 2u, T5, T4);
    R(T5) = R(T5) | CONTROL_ACK;
    psx_bh_sb(cpu, pc, R(T4) + 2u, T5, T4);
    psx_bh_lbu(cpu, ROM_FIRST_BYTE, T6, ZERO);
}
}  // namespace

// Port set-up: the port words, control bit 0 cleared, reset command,
// control bit 4 set; the queue emptied to 0.
void VidaVIVO_func_1FC07968(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07968);
    BOOT_BLOCK(cpu, 0xBFC07968, 24);
    R(T0) = PORT_A;
    psx_bh_sw(cpu, 0xBFC0796C, DATA_PORT_WORD, T0, ZERO);
    psx_bh_lbu(cpu, PORT_B + 2u, T1, ZERO);
    R(T1) = R(T1) & ~1u;
    psx_bh_sb(cpu, 0xBFC07978, PORT_B + 2u, T1, ZERO);
    R(T0) = PORT_B;
    psx_bh_sw(cpu, 0xBFC07980, CONTROL_PORT_WORD, T0, ZERO);
    psx_bh_lbu(cpu, ROM_FIRST_BYTE, T2, ZERO);
    R(T1) = COMMAND_RESET;
    psx_bh_sb(cpu, 0xBFC0798C, PORT_B, T1, ZERO);
    psx_bh_lbu(cpu, PORT_B + 2u, T1, ZERO);
    R(T1) = R(T1) | CONTROL_ACK;
    psx_bh_sb(cpu, 0xBFC07998, PORT_B + 2u, T1, ZERO);
    psx_bh_lbu(cpu, ROM_FIRST_BYTE, T2, ZERO);
    queue_reset(cpu, 0xBFC079A0, 0);
    PSX_CYC_ESTIMATE(10);
    BOOT_RETURN(cpu);
    PSX_FN_END();
}

// Open (a0 = file control block): units 0 and 1 share the one port.
void VidaVIVO_func_1FC079C8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC079C8);
    BOOT_BLOCK(cpu, 0xBFC079C8, 8);
    R(T0) = PROGRESS_SERIAL_OPEN;
    psx_bh_sb(cpu, 0xBFC079CC, PROGRESS_PORT, T0, ZERO);
    psx_bh_lw(cpu, R(A0) + FCB_UNIT, T1, A0);
    PSX_CYC_ESTIMATE(3);
    if (R(T1) >= 2u) {
        R(T0) = EBADUNIT;
        psx_bh_sw(cpu, 0xBFC079E0, R(A0) + FCB_ERROR, T0, A0);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(V0) = 0xFFFFFFFFu;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_GOTO(cpu, 0xBFC079F0);
    BOOT_BLOCK(cpu, 0xBFC079F0, 10);
    psx_bh_lw(cpu, R(A0) + FCB_FLAGS, T1, A0);
    R(T1) = R(T1) | OPEN_CONSOLE;
    psx_bh_sw(cpu, 0xBFC079FC, R(A0) + FCB_FLAGS, T1, A0);
    queue_reset(cpu, 0xBFC07A04, QUEUE_AREA);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Port poll: 0 when nothing waits, else the received byte OR 0x100.
void VidaVIVO_func_1FC07A24(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07A24);
    BOOT_BLOCK(cpu, 0xBFC07A24, 5);
    psx_bh_lw(cpu, DATA_PORT_WORD, T0, ZERO);
    psx_bh_lbu(cpu, R(T0), T1, T0);
    PSX_CYC_ESTIMATE(2);
    if ((R(T1) & STATUS_RX) == 0) {
        PSX_JUMP_REG_BEGIN(R(RA))
            R(V0) = 0;
        PSX_JUMP_REG_END(cpu)
    }
    PSX_GOTO(cpu, 0xBFC07A3C);
    BOOT_BLOCK(cpu, 0xBFC07A3C, 14);
    psx_bh_lw(cpu, DATA_PORT_WORD, T0, ZERO);
    psx_bh_lbu(cpu, R(T0) + 2u, V0, T0);
    psx_bh_lw(cpu, CONTROL_PORT_WORD, T2, ZERO);
    R(T3) = COMMAND_RESET;
    psx_bh_sb(cpu, 0xBFC07A50, R(T2), T3, T2);
    ack(cpu, 0xBFC07A60);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = R(V0) | 0x100u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Transfer (a0 = file control block, a1 = 1 read, 2 write); s1 the block,
// s0 the count. Returns s0: 0 after a complete read and after a write of a
// positive count (which sends count + 1 bytes), the count when it was 0 or
// less; a non-blocking read that finds nothing stops with 0.
void VidaVIVO_func_1FC07A74(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07A74);
    BOOT_BLOCK(cpu, 0xBFC07A74, 12);
    R(SP) = R(SP) - XFER_FRAME;
    for (u32 i = 0; i < 7; ++i) psx_bh_sw(cpu, 0xBFC07A78 + 4u * i, R(SP) + 0x14u + 4u * i, XFER_SAVED[i], SP);
    R(S1) = R(A0);
    PSX_CYC_ESTIMATE(4);
    if (R(A1) == 1u) PSX_GOTO(cpu, 0xBFC07AE0);
    if (R(A1) == 2u) PSX_GOTO(cpu, 0xBFC07B90);
    PSX_GOTO(cpu, 0xBFC07C60);
    // Read: while the count is above 0.
    BOOT_BLOCK(cpu, 0xBFC07AE0, 4);
    psx_bh_lw(cpu, R(S1) + FCB_COUNT, S0, S1);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(S0)) <= 0) PSX_GOTO(cpu, 0xBFC07C40);
    PSX_GOTO(cpu, 0xBFC07AF0);
    BOOT_BLOCK(cpu, 0xBFC07AF0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_POLL, 0xBFC07B10);
    BOOT_BLOCK(cpu, 0xBFC07B08, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07AF0);
    BOOT_BLOCK(cpu, 0xBFC07B10, 11);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) {
        R(A1) = R(V0);
        R(A0) = QUEUE;
        PSX_KCALL(cpu, T9, 0xC0, 0x15, 0xBFC07B08);
    }
    psx_bh_lw(cpu, R(S1) + FCB_FLAGS, T2, S1);
    PSX_CYC_ESTIMATE(3);
    if ((R(T2) & OPEN_NONBLOCK) != 0 && queue_empty(cpu)) {
        R(S0) = 0;
        PSX_GOTO(cpu, 0xBFC07C40);
    }
    PSX_GOTO(cpu, 0xBFC07B3C);
    BOOT_BLOCK(cpu, 0xBFC07B3C, 5);
    PSX_CYC_ESTIMATE(3);
    if (!queue_empty(cpu)) PSX_GOTO(cpu, 0xBFC07B5C);
    PSX_KCALL(cpu, T9, 0xC0, 0x16, 0xBFC07B50);
    BOOT_BLOCK(cpu, 0xBFC07B50, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07B3C);
    BOOT_BLOCK(cpu, 0xBFC07B5C, 4);
    R(A0) = QUEUE;
    PSX_CYC_ESTIMATE(3);
    PSX_KCALL(cpu, T9, 0xC0, 0x17, 0xBFC07B70);
    BOOT_BLOCK(cpu, 0xBFC07B70, 8);
    psx_bh_lw(cpu, R(S1) + FCB_BUFFER, T0, S1);
    psx_bh_sb(cpu, 0xBFC07B74, R(T0), V0, T0);
    R(T0) = R(T0) + 1u;
    psx_bh_sw(cpu, 0xBFC07B7C, R(S1) + FCB_BUFFER, T0, S1);
    psx_bh_lw(cpu, R(S1) + FCB_COUNT, S0, S1);
    R(S0) = R(S0) - 1u;
    psx_bh_sw(cpu, 0xBFC07B88, R(S1) + FCB_COUNT, S0, S1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07AE0);
    // Write: refused without the write bit; the loop runs on the count
    // before each byte's decrement.
    BOOT_BLOCK(cpu, 0xBFC07B90, 4);
    psx_bh_lw(cpu, R(S1) + FCB_FLAGS, T0, S1);
    psx_bh_lw(cpu, R(S1) + FCB_COUNT, S0, S1);
    PSX_CYC_ESTIMATE(2);
    if ((R(T0) & OPEN_WRITE) == 0) PSX_GOTO(cpu, 0xBFC07C60);
    PSX_GOTO(cpu, 0xBFC07BA0);
    BOOT_BLOCK(cpu, 0xBFC07BA0, 8);
    PSX_CYC_ESTIMATE(2);
    if (static_cast<i32>(R(S0)) <= 0) PSX_GOTO(cpu, 0xBFC07C40);
    psx_bh_lw(cpu, R(S1) + FCB_BUFFER, T0, S1);
    psx_bh_lbu(cpu, R(T0), S2, T0);
    R(T0) = R(T0) + 1u;
    psx_bh_sw(cpu, 0xBFC07BB8, R(S1) + FCB_BUFFER, T0, S1);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07C78);
    BOOT_BLOCK(cpu, 0xBFC07BC0, 16);
    psx_bh_lw(cpu, DATA_PORT_WORD, T2, ZERO);
    psx_bh_sb(cpu, 0xBFC07BC4, R(T2) + 2u, S2, T2);
    ack(cpu, 0xBFC07BD4);
    psx_bh_lw(cpu, R(S1) + FCB_COUNT, S0, S1);
    R(T6) = R(S0) - 1u;
    psx_bh_sw(cpu, 0xBFC07BE4, R(S1) + FCB_COUNT, T6, S1);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC07BA0);
    // Return s0.
    BOOT_BLOCK(cpu, 0xBFC07C40, 8);
    R(V0) = R(S0);
    for (u32 i = 0; i < 7; ++i) psx_bh_lw(cpu, R(SP) + 0x14u + 4u * i, XFER_SAVED[i], SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + XFER_FRAME;
    PSX_JUMP_REG_END(cpu)
    // Refused: C0:19h with the message, as a tail call.
    BOOT_BLOCK(cpu, 0xBFC07C60, 6);
    for (u32 i = 0; i < 7; ++i) psx_bh_lw(cpu, R(SP) + 0x14u + 4u * i, XFER_SAVED[i], SP);
    R(SP) = R(SP) + XFER_FRAME;
    R(A0) = ROM_REFUSE_TEXT;
    R(T9) = KCALL_C0;
    R(T1) = 0x19u;
    PSX_CYC_ESTIMATE(4);
    PSX_LEAVE(cpu, KCALL_C0);
    // Waits of the write: the queue's hold bit, then the transmitter.
    BOOT_BLOCK(cpu, 0xBFC07C78, 5);
    psx_bh_lw(cpu, QUEUE, T1, ZERO);
    PSX_CYC_ESTIMATE(2);
    if ((R(T1) & QUEUE_HOLD) == 0) PSX_GOTO(cpu, 0xBFC07C90);
    PSX_KCALL(cpu, T9, 0xC0, 0x16, 0xBFC07C8C);
    BOOT_BLOCK(cpu, 0xBFC07C8C, 1);
    PSX_CYC_ESTIMATE(1);
    PSX_GOTO(cpu, 0xBFC07C78);
    BOOT_BLOCK(cpu, 0xBFC07C90, 3);
    psx_bh_lw(cpu, DATA_PORT_WORD, T2, ZERO);
    psx_bh_lbu(cpu, R(T2), T3, T2);
    PSX_CYC_ESTIMATE(2);
    if ((R(T3) & STATUS_TX) != 0) PSX_GOTO(cpu, 0xBFC07BC0);
    PSX_KCALL(cpu, T9, 0xC0, 0x16, 0xBFC07C9C);
    BOOT_BLOCK(cpu, 0xBFC07C9C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07C90);
    PSX_FN_END();
}

// Control (a0 = file control block, a1 = request, a2 = argument).
void VidaVIVO_func_1FC07CA4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07CA4);
    BOOT_BLOCK(cpu, 0xBFC07CA4, 8);
    PSX_CYC_ESTIMATE(3);
    if (R(A1) == IOCTL_FLUSH) {
        queue_reset(cpu, 0xBFC07CB0, QUEUE_AREA);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(V0) = 0;
        PSX_JUMP_REG_END(cpu)
    }
    if (R(A1) > IOCTL_FLUSH) {
        if (R(A1) == IOCTL_REOPEN) PSX_LEAVE(cpu, ROM_OPEN);
        PSX_GOTO(cpu, 0xBFC07D80);
    }
    if (R(A1) == IOCTL_FLAG) PSX_GOTO(cpu, 0xBFC07D60);
    if (R(A1) != IOCTL_POLL) PSX_GOTO(cpu, 0xBFC07D80);
    R(SP) = R(SP) - IOCTL_FRAME;
    psx_bh_sw(cpu, 0xBFC07CC8, R(SP) + 0x14u, S0, SP);
    psx_bh_sw(cpu, 0xBFC07CCC, R(SP) + 0x18u, S1, SP);
    psx_bh_sw(cpu, 0xBFC07CD0, R(SP) + 0x1Cu, RA, SP);
    PSX_GOTO(cpu, 0xBFC07CD4);
    // Drain the port into the queue; a received zero byte ends it unqueued.
    BOOT_BLOCK(cpu, 0xBFC07CD4, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, ROM_POLL, 0xBFC07CE4);
    BOOT_BLOCK(cpu, 0xBFC07CE4, 6);
    R(A1) = psx_sext8(R(V0) & 0xFFu);
    PSX_CYC_ESTIMATE(3);
    if (R(A1) == 0) PSX_GOTO(cpu, 0xBFC07D50);
    R(A0) = QUEUE;
    PSX_KCALL(cpu, T9, 0xC0, 0x15, 0xBFC07D44);
    BOOT_BLOCK(cpu, 0xBFC07D44, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC07CD4);
    BOOT_BLOCK(cpu, 0xBFC07D50, 4);
    psx_bh_lw(cpu, R(SP) + 0x1Cu, RA, SP);
    psx_bh_lw(cpu, R(SP) + 0x18u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 0x14u, S0, SP);
    R(SP) = R(SP) + IOCTL_FRAME;
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    // 0x7401: bit 0 of the queue's flags word set or cleared.
    BOOT_BLOCK(cpu, 0xBFC07D60, 7);
    psx_bh_lw(cpu, QUEUE, T0, ZERO);
    R(T0) = R(A2) != 0 ? (R(T0) | 1u) : (R(T0) & ~1u);
    psx_bh_sw(cpu, 0xBFC07D70, QUEUE, T0, ZERO);
    PSX_CYC_ESTIMATE(4);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0;
    PSX_JUMP_REG_END(cpu)
    BOOT_BLOCK(cpu, 0xBFC07D80, 5);
    R(T0) = EINVAL_CODE;
    psx_bh_sw(cpu, 0xBFC07D84, R(A0) + FCB_ERROR, T0, A0);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(V0) = 0xFFFFFFFFu;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// The two stubs: B0:47h (add a device) with a record, as a tail call.
void VidaVIVO_func_1FC07D94(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07D94);
    BOOT_BLOCK(cpu, 0xBFC07D94, 5);
    R(A0) = ROM_RECORD_B;
    R(T9) = KCALL_B0;
    R(T1) = 0x47u;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, KCALL_B0);
    PSX_FN_END();
}

void VidaVIVO_func_1FC07DA8(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_1FC07DA8);
    BOOT_BLOCK(cpu, 0xBFC07DA8, 5);
    R(A0) = ROM_RECORD_A;
    R(T9) = KCALL_B0;
    R(T1) = 0x47u;
    PSX_CYC_ESTIMATE(5);
    PSX_LEAVE(cpu, KCALL_B0);
    PSX_FN_END();
}
