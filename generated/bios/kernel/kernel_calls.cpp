// The compiled RAM kernel's event delivery (DeliverEvent and the re-arm of
// delivered records) and its call-table dispatchers with the small routines
// beside them (unimplemented-call report, print trampoline, delay).
#include "kernel_core.h"
#include "kernel_calls_rows.h"

using namespace psx_kernel;

namespace {

// PsxBiosEventControlBlock fields and values used here.
constexpr u32 kEventRecordSize = 28u;
constexpr u32 kEvClass = 0x00u, kEvStatus = 0x04u, kEvSpec = 0x08u, kEvMode = 0x0Cu, kEvHandler = 0x10u;
constexpr u32 kEvEnabled = 0x2000u, kEvDelivered = 0x4000u;
constexpr u32 kEvModeMark = 0x2000u, kEvModeCall = 0x1000u;

// Call tables.
constexpr u32 kTableA0 = 0x200u, kTableB0 = 0x49CCu, kTableC0 = 0x494Cu, kTableFourth = 0x4B7Cu;
constexpr u32 kReportRoutine = 0xBFC05C8Cu;  // ROM: prints the unimplemented call and stops
constexpr u32 kCallPrintf = 0x3Fu;

}  // namespace

// ---------------------------------------------------------------------------
// Event delivery
// ---------------------------------------------------------------------------

// RAM 0x2610: DeliverEvent(class a0, specifier a1); v0 = 0.
void VidaVIVO_func_00002610(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002610);

    PSX_BH_BLOCK(cpu, 0xBFC205E4, 10);
    R(SP) -= 0x20u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC205E8, R(SP) + 0x10u, S0, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC205EC, R(SP) + 0x14u, S1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC205F0, R(SP) + 0x18u, S2, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC205F4, R(SP) + 0x1Cu, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC205E4u, kTableEvents, S0, ZR);
    PSX_BH_LW_CHECKED(cpu, 0xBFC205E4u, kTableEventsSize, T0, ZR);
    R(S2) = kEvEnabled;
    R(S1) = R(S0) + R(T0);
    PSX_CYC_ESTIMATE(4);
    PSX_GOTO(cpu, 0xBFC20668);

    // One record: status, class, specifier (in this order).
    PSX_BH_BLOCK(cpu, 0xBFC2060C, 12);
    PSX_BH_LW_CHECKED(cpu, 0xBFC2060Cu, R(S0) + kEvStatus, T2, S0);
    PSX_CYC_ESTIMATE(3);
    if (R(T2) != R(S2)) PSX_GOTO(cpu, 0xBFC20664);
    PSX_BH_LW_CHECKED(cpu, 0xBFC2060Cu, R(S0) + kEvClass, T3, S0);
    PSX_CYC_ESTIMATE(3);
    if (R(T3) != R(A0)) PSX_GOTO(cpu, 0xBFC20664);
    PSX_BH_LW_CHECKED(cpu, 0xBFC2060Cu, R(S0) + kEvSpec, T4, S0);
    PSX_CYC_ESTIMATE(3);
    if (R(T4) != R(A1)) PSX_GOTO(cpu, 0xBFC20664);

    PSX_BH_BLOCK(cpu, 0xBFC2063C, 6);  // mode 0x2000: delivered
    PSX_BH_LW_CHECKED(cpu, 0xBFC2063Cu, R(S0) + kEvMode, T5, S0);
    R(T6) = kEvDelivered;
    PSX_CYC_ESTIMATE(3);
    if (R(T5) != R(S2)) PSX_GOTO(cpu, 0xBFC20654);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20650, R(S0) + kEvStatus, T6, S0);
    PSX_GOTO(cpu, 0xBFC20664);

    PSX_BH_BLOCK(cpu, 0xBFC20654, 4);  // mode 0x1000: the handler, when there is one
    R(T7) = kEvModeCall;
    PSX_CYC_ESTIMATE(3);
    if (R(T5) != R(T7)) PSX_GOTO(cpu, 0xBFC20664);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20654u, R(S0) + kEvHandler, V0, S0);
    PSX_CYC_ESTIMATE(2);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC20698);

    PSX_BH_BLOCK(cpu, 0xBFC20664, 1);  // the next record
    R(S0) += kEventRecordSize;
    PSX_CYC_ESTIMATE(1);

    PSX_BH_BLOCK(cpu, 0xBFC20668, 3);
    R(T1) = R(S0) < R(S1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    if (R(T1) != 0) PSX_GOTO(cpu, 0xBFC2060C);

    PSX_BH_BLOCK(cpu, 0xBFC20674, 7);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20674u, R(SP) + 0x1Cu, RA, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20674u, R(SP) + 0x18u, S2, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20674u, R(SP) + 0x14u, S1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20674u, R(SP) + 0x10u, S0, SP);
    R(V0) = 0;
    R(SP) += 0x20u;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, R(RA));

    // The handler call: class and specifier kept in the caller's home slots.
    PSX_BH_BLOCK(cpu, 0xBFC20698, 4);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20698, R(SP) + 0x24u, A1, SP);
    PSX_BH_SW_CHECKED(cpu, 0xBFC2069C, R(SP) + 0x20u, A0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL_REG(cpu, V0, 0x26D4u);

    PSX_BH_BLOCK(cpu, 0xBFC206A8, 4);  // return address of the handler
    PSX_BH_LW_CHECKED(cpu, 0xBFC206A8u, R(SP) + 0x24u, A1, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC206A8u, R(SP) + 0x20u, A0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0xBFC20664);

    PSX_FN_END();
}

// RAM 0x26E4: delivered mark-mode records of class a0, specifier a1 back to enabled.
void VidaVIVO_func_000026E4(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_000026E4);

    PSX_BH_BLOCK(cpu, 0xBFC206B8, 6);
    PSX_BH_LW_CHECKED(cpu, 0xBFC206B8u, kTableEvents, T0, ZR);
    PSX_BH_LW_CHECKED(cpu, 0xBFC206B8u, kTableEventsSize, T1, ZR);
    R(T1) += R(T0);
    R(T2) = kEvDelivered;
    R(T3) = kEvModeMark;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0xBFC20718);

    PSX_BH_BLOCK(cpu, 0xBFC206D4, 16);
    PSX_BH_LW_CHECKED(cpu, 0xBFC206D4u, R(T0) + kEvStatus, T4, T0);
    PSX_CYC_ESTIMATE(3);
    if (R(T4) != R(T2)) PSX_GOTO(cpu, 0xBFC20714);
    PSX_BH_LW_CHECKED(cpu, 0xBFC206D4u, R(T0) + kEvClass, T4, T0);
    PSX_CYC_ESTIMATE(3);
    if (R(T4) != R(A0)) PSX_GOTO(cpu, 0xBFC20714);
    PSX_BH_LW_CHECKED(cpu, 0xBFC206D4u, R(T0) + kEvSpec, T4, T0);
    PSX_CYC_ESTIMATE(3);
    if (R(T4) != R(A1)) PSX_GOTO(cpu, 0xBFC20714);
    PSX_BH_LW_CHECKED(cpu, 0xBFC206D4u, R(T0) + kEvMode, T4, T0);
    PSX_CYC_ESTIMATE(3);
    if (R(T4) != R(T3)) PSX_GOTO(cpu, 0xBFC20714);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20710, R(T0) + kEvStatus, T3, T0);

    PSX_BH_BLOCK(cpu, 0xBFC20714, 1);
    R(T0) += kEventRecordSize;
    PSX_CYC_ESTIMATE(1);

    PSX_BH_BLOCK(cpu, 0xBFC20718, 4);
    R(T5) = R(T0) < R(T1) ? 1u : 0u;
    PSX_CYC_ESTIMATE(3);
    if (R(T5) != 0) PSX_GOTO(cpu, 0xBFC206D4);
    PSX_BH_BLOCK(cpu, 0xBFC20728, 2);  // jr ra; nop
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Call-table dispatchers: t2 = entry t1 of the table (trapping address
// addition), t0 = the table's identifier, jump to t2.
// ---------------------------------------------------------------------------

#define KERNEL_TABLE_DISPATCH(cpu, pc, table, ident)             \
    R(T0) = (table);                                             \
    R(T2) = R(T1) << 2;                                          \
    PSX_CYC_ESTIMATE(3);                                         \
    PSX_K_ADD(cpu, T2, R(T2), R(T0));                            \
    PSX_BH_LW_CHECKED(cpu, pc, R(T2), T2, T2);                   \
    R(T0) = (ident);                                             \
    PSX_CYC_ESTIMATE(3);                                         \
    PSX_LEAVE(cpu, R(T2))

void VidaVIVO_func_00002A80(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002A80);
    PSX_BH_BLOCK(cpu, 0xBFC20A54, 8);
    KERNEL_TABLE_DISPATCH(cpu, 0xBFC20A54u, kTableA0, 0xA0u);
    PSX_FN_END();
}

void VidaVIVO_func_00002AA0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002AA0);
    PSX_BH_BLOCK(cpu, 0xBFC20A74, 8);
    KERNEL_TABLE_DISPATCH(cpu, 0xBFC20A74u, kTableB0, 0xB0u);
    PSX_FN_END();
}

void VidaVIVO_func_00002AC0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002AC0);
    PSX_BH_BLOCK(cpu, 0xBFC20A94, 8);
    KERNEL_TABLE_DISPATCH(cpu, 0xBFC20A94u, kTableC0, 0xC0u);
    PSX_FN_END();
}

// The fourth dispatcher leaves t0 = 0x4B7C.
void VidaVIVO_func_00002AE0(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002AE0);
    PSX_BH_BLOCK(cpu, 0xBFC20AB4, 7);
    KERNEL_TABLE_DISPATCH(cpu, 0xBFC20AB4u, kTableFourth, kTableFourth);
    PSX_FN_END();
}

// RAM 0x2AFC: report (identifier t0, number t1, return address ra).
void VidaVIVO_func_00002AFC(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002AFC);
    PSX_BH_BLOCK(cpu, 0xBFC20AD0, 6);
    R(V0) = kReportRoutine;
    R(A0) = R(T0);
    R(A1) = R(T1);
    R(A2) = R(RA);
    PSX_CYC_ESTIMATE(6);
    PSX_LEAVE(cpu, R(V0));
    PSX_FN_END();
}

// RAM 0x2B14: kernel call A0:3Fh with the caller's arguments and return.
void VidaVIVO_func_00002B14(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002B14);
    PSX_BH_BLOCK(cpu, 0xBFC20AE8, 3);
    R(T2) = kVectorA0;
    R(T1) = kCallPrintf;
    PSX_CYC_ESTIMATE(3);
    PSX_LEAVE(cpu, kVectorA0);
    PSX_FN_END();
}

// RAM 0x2B20: busy-wait on the home slot at sp + 0: count + 1 passes.
void VidaVIVO_func_00002B20(CPUState* cpu) {
    PSX_BIOS_FN_BEGIN(cpu, VidaVIVO_func_00002B20);
    PSX_BH_BLOCK(cpu, 0xBFC20AF4, 1);
    PSX_BH_SW_CHECKED(cpu, 0xBFC20AF4, R(SP), A0, SP);

    PSX_BH_BLOCK(cpu, 0xBFC20AF8, 6);  // lw v0; lw v1; addiu v1, -1; sw v1; bne v0, zero; nop
    PSX_BH_LW_CHECKED(cpu, 0xBFC20AF8u, R(SP), V0, SP);
    PSX_BH_LW_CHECKED(cpu, 0xBFC20AF8u, R(SP), V1, SP);
    R(V1) -= 1u;
    PSX_BH_SW_CHECKED(cpu, 0xBFC20B04, R(SP), V1, SP);
    PSX_CYC_ESTIMATE(3);
    if (R(V0) != 0) PSX_GOTO(cpu, 0xBFC20AF8);

    PSX_BH_BLOCK(cpu, 0xBFC20B10, 2);  // jr ra; move v0, zero
    R(V0) = 0;
    PSX_CYC_ESTIMATE(2);
    PSX_LEAVE(cpu, R(RA));
    PSX_FN_END();
}
