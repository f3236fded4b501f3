// The game's item unit "game_item", fragment "objpass": the 3-D item
// view's object pass. The root angles are wrapped and the root rotation
// rebuilt; then, once per model object from record 1 downwards, a record's
// rotation is rebuilt and the object of the other record is transformed,
// lit and sorted into the second ordering-table layer.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kAngleVectors = 0x800B8C3Cu, kAngleVectorBytes = 8u;
constexpr u32 kRootAngles = 0x800B8C4Cu;
constexpr u32 kObjectCount = 0x800B8C33u;
constexpr u32 kHandles = 0x800B8C54u, kHandleBytes = 20u;
constexpr u32 kRecords = 0x800B8C7Cu, kRecordBytes = 80u, kRecordMatrix = 4u;
constexpr u32 kRootRecord = kRecords + 2u * kRecordBytes;
constexpr u32 kScrMatrix = 0x1F800180u, kScrWork = 0x1F800000u;
constexpr u32 kBufferIndex = 0x800C3010u, kSecondLayer = 0x800C88C8u, kOrderingBytes = 20u;
constexpr u32 kDepthShift = 4u;
constexpr u32 kFnScreenMatrix = 0x80069230u, kFnLightMatrix = 0x80067B98u, kFnSetMatrix = 0x80067B68u;
constexpr u32 kFnSortObject = 0x80069E6Cu;
constexpr u32 kFrame = 32u;
}  // namespace

// 3-D item view object pass.
void func_8002EEEC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002EEEC);

    PSX_BH_BLOCK(cpu, 0x8002EEEC, 16);
    R(SP) = R(SP) - kFrame;
    psx_bh_sw(cpu, 0x8002EEF0, R(SP) + 16u, S0, SP);
    psx_bh_sw(cpu, 0x8002EEF4, R(SP) + 20u, S1, SP);
    psx_bh_sw(cpu, 0x8002EEF8, R(SP) + 24u, RA, SP);
    R(AT) = 0x800B0000u;
    for (u32 a = 0; a < 3; ++a) {
        psx_bh_lhu(cpu, kRootAngles + 2u * a, V0, AT);
        R(V0) = R(V0) & 0x0FFFu;
        psx_bh_sh(cpu, 0x8002EF04 + 12u * a, kRootAngles + 2u * a, V0, AT);
    }
    R(A0) = kRootAngles;
    R(A1) = kRootRecord + kRecordMatrix;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnRotMatrix, 0x8002EF2C);

    PSX_BH_BLOCK(cpu, 0x8002EF2C, 4);
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8002EF30, kRootRecord, ZR, AT);
    psx_bh_lbu(cpu, kObjectCount, S1, AT);
    R(S0) = 1;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002EF3C);

    // Pass i: record i's rotation from vector i.
    PSX_BH_BLOCK(cpu, 0x8002EF3C, 7);
    R(A0) = kAngleVectors + (R(S0) << 3);
    R(A1) = kRecords + mul32(R(S0), kRecordBytes) + kRecordMatrix;
    PSX_CYC_ESTIMATE(7);
    PSX_CALL(cpu, kFnRotMatrix, 0x8002EF58);

    PSX_BH_BLOCK(cpu, 0x8002EF58, 8);
    R(V0) = kRecords + mul32(R(S0), kRecordBytes);
    psx_bh_sw(cpu, 0x8002EF60, R(V0), ZR, V0);
    R(V1) = kHandles + mul32(R(S0), kHandleBytes);
    psx_bh_lw(cpu, R(V1) + 4u, A0, V1);
    R(A1) = kScrMatrix;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnScreenMatrix, 0x8002EF78);

    PSX_BH_BLOCK(cpu, 0x8002EF78, 3);
    R(A0) = kScrMatrix;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnLightMatrix, 0x8002EF84);

    PSX_BH_BLOCK(cpu, 0x8002EF84, 3);
    R(A0) = kScrMatrix;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnSetMatrix, 0x8002EF90);

    // The object of handle i into the current buffer's second layer.
    PSX_BH_BLOCK(cpu, 0x8002EF90, 10);
    R(A0) = kHandles + mul32(R(S0), kHandleBytes);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kBufferIndex, V0, AT);
    R(A1) = kSecondLayer + mul32(R(V0), kOrderingBytes);
    R(A2) = kDepthShift;
    R(A3) = kScrWork;
    PSX_CYC_ESTIMATE(9);
    PSX_CALL(cpu, kFnSortObject, 0x8002EFB8);

    PSX_BH_BLOCK(cpu, 0x8002EFB8, 5);
    R(S0) = R(S0) - 1u;
    R(S1) = (R(S1) - 1u) & 0xFFu;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(S1) != 0)
    PSX_BRANCH_END(cpu, 0x8002EF3C, 0x8002EFCC)

    PSX_BH_BLOCK(cpu, 0x8002EFCC, 6);
    psx_bh_lw(cpu, R(SP) + 24u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
