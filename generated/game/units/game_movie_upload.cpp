// The model texture relocation and object set-up, the common image upload
// at the upload cursor and the two icon uploads (unit "game_movie",
// fragment "upload"). The unit's frame is the shared header's, with its
// default load clear.
#include "runtime/core/compiled_unit.h"
#include "game_movie_rows.h"
#include "game_up_common.h"

using namespace gup;

namespace {
constexpr u32 kFnReadHeader = 0x80068754u, kFnLinkHandle = 0x80069504u, kFnPackets = 0x80069520u;
constexpr u32 kTextured = 0x04000000u;
constexpr u32 kObjectBytes = 28u, kIconBytes = 1200u, kIconW = 20u, kIconH = 30u;
// The upload's frame: rectangle at +16, ImageHeaderInfo at +24.
constexpr u32 kRect = 16u, kInfo = 24u;
constexpr u32 kInfoW = kInfo + 8u, kInfoH = kInfo + 10u, kInfoPixels = kInfo + 12u;
constexpr u32 kInfoClutX = kInfo + 16u, kInfoClutW = kInfo + 20u, kInfoClutH = kInfo + 22u, kInfoClut = kInfo + 24u;
}  // namespace

void func_8005A5F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005A5F8);

    PSX_BH_BLOCK(cpu, 0x8005A5F8, 14);
    frame_open(cpu, 0x8005A5F8, 56u, 32u, {S0, S1, S2, S3, S4}, 52u);
    R(S0) = R(A0) & 0xFFu;
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A3);
    fw(cpu, S1, 0u, S4);
    fw(cpu, S1, 4u, V0);
    PSX_CYC_ESTIMATE(6);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8005A63C, 0x8005A630)

    PSX_BH_BLOCK(cpu, 0x8005A630, 3);
    R(A0) = R(S1) + 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMapModel, 0x8005A63C);

    PSX_BH_BLOCK(cpu, 0x8005A63C, 6);
    fw(cpu, S1, 8u, T0);
    R(T1) = R(S1) + 12u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x8005A6D0, 0x8005A654)

    PSX_BH_BLOCK(cpu, 0x8005A654, 6);
    fw(cpu, T1, 20u, T2);
    fw(cpu, T1, 16u, T3);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(T2) == 0)
    PSX_BRANCH_END(cpu, 0x8005A6BC, 0x8005A66C)

    // One primitive: page into word +8, palette row into word +4, by mode.
    PSX_BH_BLOCK(cpu, 0x8005A66C, 20);
    fw(cpu, T3, 0u, T4);
    if (R(T4) & kTextured) {
        if (R(S0) == 0 || R(S0) == 2u) {
            fw(cpu, T3, 8u, V0);
            R(V0) = R(V0) + (R(S2) << 16);
            sw(cpu, 0x8005A66C, T3, 8u, V0);
        }
        if (R(S0) == 1u || R(S0) == 2u) {
            fw(cpu, T3, 4u, V0);
            R(V0) = R(V0) + (R(S3) << 22);
            sw(cpu, 0x8005A66C, T3, 4u, V0);
        }
    }
    R(T3) = R(T3) + 4u + 4u * ((R(T4) >> 8) & 0xFFu);
    R(T2) = R(T2) - 1u;
    PSX_CYC_ESTIMATE(10);
    PSX_BRANCH_BEGIN(R(T2) != 0)
    PSX_BRANCH_END(cpu, 0x8005A66C, 0x8005A6BC)

    PSX_BH_BLOCK(cpu, 0x8005A6BC, 5);
    R(T1) = R(T1) + kObjectBytes;
    R(T0) = R(T0) - 1u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(T0) != 0)
    PSX_BRANCH_END(cpu, 0x8005A654, 0x8005A6D0)

    PSX_BH_BLOCK(cpu, 0x8005A6D0, 12);
    R(V0) = R(S4);
    frame_restore(cpu, 32u, {S0, S1, S2, S3, S4}, 52u);
    PSX_CYC_ESTIMATE(4);
    UP_RETURN(cpu, 56u);

    PSX_FN_END();
}

void func_8005A744(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005A744);

    PSX_BH_BLOCK(cpu, 0x8005A744, 10);
    frame_open(cpu, 0x8005A744, 32u, 16u, {S0, S1, S2}, 28u);
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    fw(cpu, S0, 4u, V0);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8005A778, 0x8005A76C)

    PSX_BH_BLOCK(cpu, 0x8005A76C, 3);
    R(A0) = R(S0) + 4u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnMapModel, 0x8005A778);

    PSX_BH_BLOCK(cpu, 0x8005A778, 4);
    R(A0) = R(S0) + 12u;
    R(A1) = R(S1);
    R(A2) = 0;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnLinkHandle, 0x8005A788);

    PSX_BH_BLOCK(cpu, 0x8005A788, 6);
    sw(cpu, 0x8005A788, S1, 4u, S2);
    sw(cpu, 0x8005A788, S1, 0u, ZR);
    R(A0) = R(S1);
    gw(cpu, kWorkBufferPointer, A1);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnPackets, 0x8005A7A0);

    PSX_BH_BLOCK(cpu, 0x8005A7A0, 8);
    gsw(cpu, 0x8005A7A0, kWorkBufferPointer, V0);
    frame_restore(cpu, 16u, {S0, S1, S2}, 28u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 32u);

    PSX_FN_END();
}

void func_8005A7C4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005A7C4);

    PSX_BH_BLOCK(cpu, 0x8005A7C4, 6);
    frame_open(cpu, 0x8005A7C4, 64u, 56u, {S0}, 60u);
    R(A0) = R(A0) + 4u;
    R(A1) = R(SP) + kInfo;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnReadHeader, 0x8005A7DC);

    // Pixels at the cursor's texture page: 16 pages a row, two rows.
    PSX_BH_BLOCK(cpu, 0x8005A7DC, 18);
    gbu(cpu, kUploadPage, V0);
    R(V1) = R(V0) < 16u ? 64u * R(V0) : 64u * R(V0) - 1024u;
    sh(cpu, 0x8005A7DC, SP, kRect, V1);
    R(V1) = R(V0) < 16u ? 0u : 256u;
    sh(cpu, 0x8005A7DC, SP, kRect + 2u, V1);
    fhu(cpu, SP, kInfoW, V0);
    sh(cpu, 0x8005A7DC, SP, kRect + 4u, V0);
    fhu(cpu, SP, kInfoH, V0);
    sh(cpu, 0x8005A7DC, SP, kRect + 6u, V0);
    R(A0) = R(SP) + kRect;
    fw(cpu, SP, kInfoPixels, A1);
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnUpload, 0x8005A824);

    // The page moves past the image's 64-unit columns.
    PSX_BH_BLOCK(cpu, 0x8005A824, 10);
    fhu(cpu, SP, kInfoW, V0);
    R(V0) = (R(V0) + 63u) >> 6;
    gbu(cpu, kUploadPage, V1);
    R(V1) = R(V1) + R(V0);
    gsb(cpu, 0x8005A824, kUploadPage, V1);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnDrawSync, 0x8005A84C);

    PSX_BH_BLOCK(cpu, 0x8005A84C, 5);
    fw(cpu, SP, kInfo, V1);
    R(V0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(V1) & 8u) == 0)
    PSX_BRANCH_END(cpu, 0x8005A8C4, 0x8005A860)

    // The palette at the file's x and the cursor's palette row.
    PSX_BH_BLOCK(cpu, 0x8005A860, 16);
    fhu(cpu, SP, kInfoClutX, V0);
    sh(cpu, 0x8005A860, SP, kRect, V0);
    gbu(cpu, kUploadClut, V0);
    R(V0) = R(V0) + 480u;
    sh(cpu, 0x8005A860, SP, kRect + 2u, V0);
    fhu(cpu, SP, kInfoClutW, V0);
    sh(cpu, 0x8005A860, SP, kRect + 4u, V0);
    fhu(cpu, SP, kInfoClutH, V0);
    sh(cpu, 0x8005A860, SP, kRect + 6u, V0);
    R(A0) = R(SP) + kRect;
    fw(cpu, SP, kInfoClut, A1);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnUpload, 0x8005A8A0);

    PSX_BH_BLOCK(cpu, 0x8005A8A0, 9);
    fhu(cpu, SP, kInfoClutH, V0);
    gbu(cpu, kUploadClut, V1);
    R(V1) = R(V1) + R(V0);
    gsb(cpu, 0x8005A8A0, kUploadClut, V1);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnDrawSync, 0x8005A8C4);

    PSX_BH_BLOCK(cpu, 0x8005A8C4, 4);
    frame_restore(cpu, 56u, {S0}, 60u);
    PSX_CYC_ESTIMATE(1);
    UP_RETURN(cpu, 64u);

    PSX_FN_END();
}

void func_8005A8E4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005A8E4);

    PSX_BH_BLOCK(cpu, 0x8005A8E4, 22);
    frame_open(cpu, 0x8005A8E4, 24u, 16u, {}, 16u);
    R(V0) = 876;
    gsh(cpu, 0x8005A8E4, kSpRect, V0);
    R(V0) = kIconW;
    gsh(cpu, 0x8005A8E4, kSpRect + 4u, V0);
    R(V0) = 256u + 32u * R(A1);
    gsh(cpu, 0x8005A8E4, kSpRect + 2u, V0);
    R(V0) = kIconH;
    gsh(cpu, 0x8005A8E4, kSpRect + 6u, V0);
    R(A1) = R(A2) + kIconBytes * R(A0);
    R(A0) = kSpRect;
    PSX_CYC_ESTIMATE(12);
    PSX_CALL(cpu, kFnUpload, 0x8005A93C);

    PSX_BH_BLOCK(cpu, 0x8005A93C, 4);
    frame_restore(cpu, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}

void func_8005A954(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8005A954);

    PSX_BH_BLOCK(cpu, 0x8005A954, 26);
    frame_open(cpu, 0x8005A954, 24u, 16u, {}, 16u);
    R(V0) = 320u + kIconW * (R(A1) & 1u);
    gsh(cpu, 0x8005A954, kSpRect, V0);
    R(V0) = kIconW;
    gsh(cpu, 0x8005A954, kSpRect + 4u, V0);
    R(V0) = 384u + 32u * (R(A1) >> 1);
    gsh(cpu, 0x8005A954, kSpRect + 2u, V0);
    R(V0) = kIconH;
    gsh(cpu, 0x8005A954, kSpRect + 6u, V0);
    R(A1) = kFileBuffer + kIconBytes * R(A0);
    R(A0) = kSpRect;
    PSX_CYC_ESTIMATE(16);
    PSX_CALL(cpu, kFnUpload, 0x8005A9BC);

    PSX_BH_BLOCK(cpu, 0x8005A9BC, 4);
    frame_restore(cpu, 16u, {}, 16u);
    PSX_CYC_ESTIMATE(2);
    UP_RETURN(cpu, 24u);

    PSX_FN_END();
}
