// The game's item unit "game_item", fragment "turn": the examine turn of
// the item view. The frame's step rotation multiplies the root matrix from
// the left; the turned matrix is then decomposed back into the angles x, y
// and z of Rx Ry Rz, which the view's object pass rebuilds it from.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kTurnStep = 0x800B8C34u;
constexpr u32 kRootAngles = 0x800B8C4Cu;
constexpr u32 kRootMatrix = 0x800B8D20u;
constexpr u32 kM00 = 0x800B8D20u, kM10 = 0x800B8D26u, kM20 = 0x800B8D2Cu;
constexpr u32 kM02 = 0x800B8D24u, kM12 = 0x800B8D2Au, kM22 = 0x800B8D30u;
constexpr u32 kScrR = 0x1F800180u, kScrT = 0x1F8001A0u, kScrV = 0x1F8001C0u, kScrColumn = 0x1F8001D0u;
constexpr u32 kScrRTrans = 0x1F800194u;
constexpr u32 kFnProductIntoB = 0x8006C9F4u, kFnAtan = 0x80077DD0u, kFnSqrt = 0x8006C334u;
constexpr u32 kFnTranspose = 0x8006D1E4u, kFnMatVec = 0x8006CB04u;
constexpr u32 kFrame = 24u, kSaveSine = 20u;

// v / 4096 rounded toward zero.
inline u32 trunc12(u32 v) { return psx_sra(lt_s(v, 0) ? v + 4095u : v, 12); }
}  // namespace

// Examine turn and angle extraction.
void func_8002F044(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002F044);

    PSX_BH_BLOCK(cpu, 0x8002F044, 6);
    R(SP) = R(SP) - kFrame;
    psx_bh_sw(cpu, 0x8002F048, R(SP) + 16u, RA, SP);
    R(A0) = kTurnStep;
    R(A1) = kScrR;
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnRotMatrix, 0x8002F05C);

    PSX_BH_BLOCK(cpu, 0x8002F05C, 4);
    R(A0) = kScrR;
    R(A1) = kRootMatrix;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnProductIntoB, 0x8002F06C);

    // The sine of y corrected by the third column's squared length; x.
    PSX_BH_BLOCK(cpu, 0x8002F06C, 21);
    R(AT) = 0x800B0000u;
    psx_bh_lh(cpu, kM02, T0, AT);
    psx_bh_lh(cpu, kM12, T1, AT);
    psx_bh_lh(cpu, kM22, T2, AT);
    R(V0) = mul32(R(T0), R(T0)) + mul32(R(T1), R(T1)) + mul32(R(T2), R(T2));
    R(V0) = trunc12(R(V0));
    {
        const PsxHiLo q = psx_div(R(T0) << 12, R(V0));
        cpu->hi = q.hi;
        cpu->lo = q.lo;
        R(V1) = q.lo;
    }
    psx_bh_sw(cpu, 0x8002F0AC, R(SP) + kSaveSine, V1, SP);
    R(A0) = 0u - R(T1);
    R(A1) = R(T2);
    PSX_CYC_ESTIMATE(15);
    PSX_CALL(cpu, kFnAtan, 0x8002F0C0);

    PSX_BH_BLOCK(cpu, 0x8002F0C0, 9);
    R(AT) = 0x800B0000u;
    psx_bh_sh(cpu, 0x8002F0C4, kRootAngles, V0, AT);
    psx_bh_lw(cpu, R(SP) + kSaveSine, V1, SP);
    R(A0) = 4096u - trunc12(mul32(R(V1), R(V1)));
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSqrt, 0x8002F0E4);

    // y from the sine and the cosine.
    PSX_BH_BLOCK(cpu, 0x8002F0E4, 4);
    R(A1) = R(V0);
    psx_bh_lw(cpu, R(SP) + kSaveSine, A0, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAtan, 0x8002F0F4);

    // Rx(x) Ry(y) with z = 0, untranslated.
    PSX_BH_BLOCK(cpu, 0x8002F0F4, 12);
    R(AT) = 0x800B0000u;
    psx_bh_sh(cpu, 0x8002F0F8, kRootAngles + 2u, V0, AT);
    psx_bh_sh(cpu, 0x8002F0FC, kRootAngles + 4u, ZR, AT);
    R(AT) = 0x1F800000u;
    for (u32 w = 0; w < 3; ++w) psx_bh_sw(cpu, 0x8002F104 + 4u * w, kScrRTrans + 4u * w, ZR, AT);
    R(A0) = kRootAngles;
    R(A1) = kScrR;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRotMatrix, 0x8002F124);

    PSX_BH_BLOCK(cpu, 0x8002F124, 4);
    R(A0) = kScrR;
    R(A1) = kScrT;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnTranspose, 0x8002F134);

    // z from the transposed rotation times the first column.
    PSX_BH_BLOCK(cpu, 0x8002F134, 14);
    R(AT) = 0x800B0000u;
    psx_bh_lhu(cpu, kM00, V0, AT);
    R(T0) = 0x1F800000u;
    psx_bh_sh(cpu, 0x8002F140, kScrColumn, V0, T0);
    psx_bh_lhu(cpu, kM10, V0, AT);
    psx_bh_sh(cpu, 0x8002F148, kScrColumn + 2u, V0, T0);
    psx_bh_lhu(cpu, kM20, V0, AT);
    psx_bh_sh(cpu, 0x8002F150, kScrColumn + 4u, V0, T0);
    R(A0) = kScrT;
    R(A1) = kScrColumn;
    R(A2) = kScrV;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnMatVec, 0x8002F16C);

    PSX_BH_BLOCK(cpu, 0x8002F16C, 5);
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, kScrV + 4u, A0, AT);
    psx_bh_lw(cpu, kScrV, A1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnAtan, 0x8002F180);

    PSX_BH_BLOCK(cpu, 0x8002F180, 6);
    R(AT) = 0x800B0000u;
    psx_bh_sh(cpu, 0x8002F184, kRootAngles + 4u, V0, AT);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(3);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
