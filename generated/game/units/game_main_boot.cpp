// The game's boot: the one-time system set-up (libraries and devices in
// the game's order, ordering tables, packet areas, task records, key table,
// shade quads, the opening picture with its hold, the first two tasks), the
// display and library (re)initialisation, the full-screen box position, the
// raw pad word, and the first entries of the tasks of the main loop.
#include "game_common.h"
#include "game_main_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

// Routines of the libraries and of other game subsystems.
constexpr u32 kFnSetVideoMode = 0x8007CE78u, kFnIrqInit = 0x8007C2C8u, kFnGfxDebugLevel = 0x8006368Cu;
constexpr u32 kFnGeomStart = 0x8006BCECu, kFnFillBlack = 0x80067A44u;
constexpr u32 kFnCardInit = 0x80060FA8u, kFnCardStart = 0x80060FFCu, kFnCardFs = 0x8005F658u;
constexpr u32 kFnCardEvents = 0x80019C24u, kFnSetCounter = 0x8005F778u, kFnEnableCounter = 0x8005F84Cu;
constexpr u32 kFnClearFlags = 0x8005C06Cu, kFnResetFades = 0x8005C0A0u, kFnTaskInit = 0x8003639Cu;
constexpr u32 kFnKeyPreset = 0x8003A994u, kFnInitQuad = 0x80062E8Cu, kFnSemiTrans = 0x80062DECu;
constexpr u32 kFnReadFile = 0x8002ADB8u, kFnSetDispEnv = 0x80062038u, kFnUpload = 0x80063B78u;
constexpr u32 kFnDrawSync = 0x800638B4u, kFnVsync = 0x8007C0D4u, kFnPutDispEnv = 0x80064180u;
constexpr u32 kFnDisplay = 0x80063818u, kFnFillRect = 0x80063A48u, kFnRequestTask = 0x80036878u;
constexpr u32 kFnGfxChange = 0x800672CCu, kFnGfxStart = 0x800670E4u, kFnBufferOrigins = 0x80067EB8u;
constexpr u32 kFnScreenCentre = 0x80067F58u, kFnGfxReset = 0x800633F4u, kFnPadInit = 0x8005F99Cu;
constexpr u32 kFnPadStart = 0x8005FA28u, kFnMdecReset = 0x800612B4u, kFnLoaderReset = 0x80014C08u;
constexpr u32 kFnUploadImage = 0x8005A7C4u, kFnChainProgram = 0x80036740u, kFnEndTask = 0x800368D4u;
constexpr u32 kFnSoundStop = 0x80052EB0u, kFnSoundClose = 0x800511F0u, kFnClearWords = 0x8005C124u;

// Root counter 1 as the counter routines name it.
constexpr u32 kCounter1 = 0xF4000001u;
// The ordering-table layers: header, length and entry array of each buffer.
struct OtLayout {
    u32 header, length, entries;
};
constexpr OtLayout kOtLayout[6] = {
    {0x800C88A0u, 4u, 0x800CA998u},  {0x800C88B4u, 4u, 0x800CA9D8u}, {0x800C88C8u, 10u, 0x800C8918u},
    {0x800C88DCu, 10u, 0x800C9918u}, {0x800C88F0u, 4u, 0x800CA918u}, {0x800C8904u, 4u, 0x800CA958u},
};
constexpr u32 kKeySelector = 0x800C889Cu, kKeyTable = 0x800C887Cu;
constexpr u32 kQuadP = 0x8008F3A8u, kQuadQ = 0x8008F3D8u;
constexpr u32 kReadByVblank = 0x00100000u, kKeptFlag = 0x20000000u, kDisplayRequest = 0x00080000u;
constexpr u32 kOpeningFile = 31u, kOpeningLoad = 0x80105400u, kOpeningPixels = 0x80105418u;
constexpr u32 kPictureLoad = 0x80105400u, kVramSlot = 0x800CAB04u;
constexpr u32 kSkipMask = 0x0840u;
constexpr u32 kBootWord = 0x800CFA24u;
constexpr u32 kPadBuffer1 = 0x800B8F10u, kPadBuffer2 = 0x800B8F38u, kPadBufferSize = 34u;
constexpr u32 kScreenCentreX = 0x800B748Cu, kBoxX = 0x8008F39Cu, kBoxY = 0x8008F39Eu;

// The set-up's frame: the fifth argument at +16, the display environment
// at +24 (20 bytes), the VRAM rectangle at +48, s0 at +56, ra at +60.
constexpr u32 kSetupFrame = 64u, kDispEnv = 24u, kRect = 48u;

}  // namespace

// The one-time system set-up.
void func_80031CB4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80031CB4);

    // The libraries and devices in the game's order.
    PSX_BH_BLOCK(cpu, 0x80031CB4, 6);
    {
        Blk b(cpu, 0x80031CB4u);
        b.set(SP, R(SP) - kSetupFrame);
        b.save(S0, 56);
        b.save(RA, 60);
        b.set(A0, 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnSetVideoMode, 0x80031CCC);

    PSX_BH_BLOCK(cpu, 0x80031CCC, 2);
    {
        Blk b(cpu, 0x80031CCCu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnIrqInit, 0x80031CD4);

    PSX_BH_BLOCK(cpu, 0x80031CD4, 2);
    {
        Blk b(cpu, 0x80031CD4u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnGfxDebugLevel, 0x80031CDC);

    PSX_BH_BLOCK(cpu, 0x80031CDC, 2);
    {
        Blk b(cpu, 0x80031CDCu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnGeomStart, 0x80031CE4);

    PSX_BH_BLOCK(cpu, 0x80031CE4, 2);
    {
        Blk b(cpu, 0x80031CE4u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_8003200C, 0x80031CEC);

    PSX_BH_BLOCK(cpu, 0x80031CEC, 4);
    {
        Blk b(cpu, 0x80031CECu);
        b.set(A0, 0u);
        b.set(A1, 0u);
        b.set(A2, 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnFillBlack, 0x80031CFC);

    PSX_BH_BLOCK(cpu, 0x80031CFC, 2);
    {
        Blk b(cpu, 0x80031CFCu);
        b.set(A0, 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnCardInit, 0x80031D04);

    PSX_BH_BLOCK(cpu, 0x80031D04, 2);
    {
        Blk b(cpu, 0x80031D04u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnCardStart, 0x80031D0C);

    PSX_BH_BLOCK(cpu, 0x80031D0C, 2);
    {
        Blk b(cpu, 0x80031D0Cu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnCardFs, 0x80031D14);

    PSX_BH_BLOCK(cpu, 0x80031D14, 2);
    {
        Blk b(cpu, 0x80031D14u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnCardEvents, 0x80031D1C);

    PSX_BH_BLOCK(cpu, 0x80031D1C, 6);
    {
        Blk b(cpu, 0x80031D1Cu);
        b.set(A0, kCounter1);
        b.set(A1, 1u);
        b.set(A2, 0x2000u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSetCounter, 0x80031D34);

    PSX_BH_BLOCK(cpu, 0x80031D34, 3);
    {
        Blk b(cpu, 0x80031D34u);
        b.set(A0, kCounter1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnEnableCounter, 0x80031D40);

    // Frame step 2 and the ordering-table headers; the flag words cleared.
    PSX_BH_BLOCK(cpu, 0x80031D40, 30);
    {
        Blk b(cpu, 0x80031D40u);
        b.set(V0, 2u);
        b.sb_g(V0, kFrameStep);
        for (const OtLayout& o : kOtLayout) {
            b.set(V0, o.length);
            b.sw_g(V0, o.header);
            b.set(V0, o.entries);
            b.sw_g(V0, o.header + 4u);
        }
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnClearFlags, 0x80031DB8);

    PSX_BH_BLOCK(cpu, 0x80031DB8, 2);
    {
        Blk b(cpu, 0x80031DB8u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnResetFades, 0x80031DC0);

    // Packet areas; screen-clear background.
    PSX_BH_BLOCK(cpu, 0x80031DC0, 14);
    {
        Blk b(cpu, 0x80031DC0u);
        b.set(V0, kPacketArea0);
        b.sw_g(V0, kPacketStart0);
        b.set(V0, kPacketArea1);
        b.sw_g(V0, kPacketStart1);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, (R(V0) & 0x3FFFFFFFu) | 0x40000000u);
        b.sw_g(V0, kFlagWord0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnTaskInit, 0x80031DF8);

    PSX_BH_BLOCK(cpu, 0x80031DF8, 2);
    {
        Blk b(cpu, 0x80031DF8u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnKeyPreset, 0x80031E00);

    PSX_BH_BLOCK(cpu, 0x80031E00, 4);
    {
        Blk b(cpu, 0x80031E00u);
        b.sb_g(ZR, kKeySelector);
        b.set(S0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80031E10);

    // Two passes: the shade quads P and Q of each buffer, semi-transparent.
    PSX_BH_BLOCK(cpu, 0x80031E10, 6);
    {
        Blk b(cpu, 0x80031E10u);
        b.set(A0, kQuadP + 24u * R(S0));
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnInitQuad, 0x80031E28);

    PSX_BH_BLOCK(cpu, 0x80031E28, 3);
    {
        Blk b(cpu, 0x80031E28u);
        b.set(A0, kQuadQ + 24u * R(S0));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnInitQuad, 0x80031E34);

    PSX_BH_BLOCK(cpu, 0x80031E34, 4);
    {
        Blk b(cpu, 0x80031E34u);
        b.set(A0, kQuadP + 24u * R(S0));
        b.set(A1, 1u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSemiTrans, 0x80031E44);

    PSX_BH_BLOCK(cpu, 0x80031E44, 4);
    {
        Blk b(cpu, 0x80031E44u);
        b.set(A0, kQuadQ + 24u * R(S0));
        b.set(A1, 1u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSemiTrans, 0x80031E54);

    PSX_BH_BLOCK(cpu, 0x80031E54, 3);
    {
        Blk b(cpu, 0x80031E54u);
        b.set(S0, R(S0) + 1u);
        b.set(V0, psx_slt(R(S0), 2u));
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80031E10, 0x80031E60)

    // The opening picture read with vertical-blank waits.
    PSX_BH_BLOCK(cpu, 0x80031E60, 10);
    {
        Blk b(cpu, 0x80031E60u);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) | kReadByVblank);
        b.sw_g(V0, kFlagWord1);
        b.set(A0, kOpeningFile);
        b.set(A1, kOpeningLoad);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnReadFile, 0x80031E88);

    PSX_BH_BLOCK(cpu, 0x80031E88, 14);
    {
        Blk b(cpu, 0x80031E88u);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) & ~kReadByVblank);
        b.sw_g(V0, kFlagWord1);
        b.set(V0, 240u);
        b.sw(V0, R(SP) + 16u, SP);
        b.set(A0, R(SP) + kDispEnv);
        b.set(A1, 0u);
        b.set(A2, 0u);
        b.set(A3, 320u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSetDispEnv, 0x80031EC0);

    PSX_BH_BLOCK(cpu, 0x80031EC0, 14);
    {
        Blk b(cpu, 0x80031EC0u);
        b.sh(ZR, R(SP) + kRect + 0u, SP);
        b.sh(ZR, R(SP) + kRect + 2u, SP);
        b.set(V0, 320u);
        b.sh(V0, R(SP) + kRect + 4u, SP);
        b.set(V0, 240u);
        b.sh(V0, R(SP) + kRect + 6u, SP);
        b.set(A0, R(SP) + kRect);
        b.set(A1, kOpeningPixels);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnUpload, 0x80031EF8);

    PSX_BH_BLOCK(cpu, 0x80031EF8, 2);
    {
        Blk b(cpu, 0x80031EF8u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDrawSync, 0x80031F00);

    PSX_BH_BLOCK(cpu, 0x80031F00, 2);
    {
        Blk b(cpu, 0x80031F00u);
        b.set(A0, 2u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnVsync, 0x80031F08);

    PSX_BH_BLOCK(cpu, 0x80031F08, 5);
    {
        Blk b(cpu, 0x80031F08u);
        b.set(V0, 16u);
        b.sh(V0, R(SP) + kDispEnv + 10u, SP);
        b.set(A0, R(SP) + kDispEnv);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnPutDispEnv, 0x80031F1C);

    // Ten waits, then the display on and fifty more.
    PSX_BH_BLOCK(cpu, 0x80031F1C, 3);
    {
        Blk b(cpu, 0x80031F1Cu);
        b.set(A0, 0u);
        b.set(S0, 9u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnDrawSync, 0x80031F28);

    PSX_BH_BLOCK(cpu, 0x80031F28, 2);
    {
        Blk b(cpu, 0x80031F28u);
        b.set(A0, 2u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnVsync, 0x80031F30);

    PSX_BH_BLOCK(cpu, 0x80031F30, 3);
    {
        Blk b(cpu, 0x80031F30u);
        b.set(V0, R(S0));
        b.set(S0, R(S0) - 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80031F28, 0x80031F3C)

    PSX_BH_BLOCK(cpu, 0x80031F3C, 3);
    {
        Blk b(cpu, 0x80031F3Cu);
        b.set(A0, 1u);
        b.set(S0, 49u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnDisplay, 0x80031F48);

    PSX_BH_BLOCK(cpu, 0x80031F48, 2);
    {
        Blk b(cpu, 0x80031F48u);
        b.set(A0, 2u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnVsync, 0x80031F50);

    PSX_BH_BLOCK(cpu, 0x80031F50, 3);
    {
        Blk b(cpu, 0x80031F50u);
        b.set(V0, R(S0));
        b.set(S0, R(S0) - 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80031F48, 0x80031F5C)

    // The hold: at most 75 waits, ended by Start or Cross.
    PSX_BH_BLOCK(cpu, 0x80031F5C, 2);
    {
        Blk b(cpu, 0x80031F5Cu);
        b.set(S0, 74u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80031F64);

    PSX_BH_BLOCK(cpu, 0x80031F64, 2);
    {
        Blk b(cpu, 0x80031F64u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_800320F8, 0x80031F6C);

    PSX_BH_BLOCK(cpu, 0x80031F6C, 3);
    {
        Blk b(cpu, 0x80031F6Cu);
        b.set(V0, R(V0) & kSkipMask);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80031F8C, 0x80031F78)

    PSX_BH_BLOCK(cpu, 0x80031F78, 2);
    {
        Blk b(cpu, 0x80031F78u);
        b.set(A0, 2u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnVsync, 0x80031F80);

    PSX_BH_BLOCK(cpu, 0x80031F80, 3);
    {
        Blk b(cpu, 0x80031F80u);
        b.set(V0, R(S0));
        b.set(S0, R(S0) - 1u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80031F64, 0x80031F8C)

    // Display off, the picture blanked, the first two tasks requested.
    PSX_BH_BLOCK(cpu, 0x80031F8C, 2);
    {
        Blk b(cpu, 0x80031F8Cu);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDisplay, 0x80031F94);

    PSX_BH_BLOCK(cpu, 0x80031F94, 5);
    {
        Blk b(cpu, 0x80031F94u);
        b.set(A0, R(SP) + kRect);
        b.set(A1, 0u);
        b.set(A2, 0u);
        b.set(A3, 0u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnFillRect, 0x80031FA8);

    PSX_BH_BLOCK(cpu, 0x80031FA8, 2);
    {
        Blk b(cpu, 0x80031FA8u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDrawSync, 0x80031FB0);

    PSX_BH_BLOCK(cpu, 0x80031FB0, 5);
    {
        Blk b(cpu, 0x80031FB0u);
        b.sw_g(ZR, kBootWord);
        b.set(A0, 0u);
        b.set(A1, PSX_ENTRY_func_80032138);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnRequestTask, 0x80031FC4);

    PSX_BH_BLOCK(cpu, 0x80031FC4, 4);
    {
        Blk b(cpu, 0x80031FC4u);
        b.set(A0, 1u);
        b.set(A1, PSX_ENTRY_func_80032308);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnRequestTask, 0x80031FD4);

    PSX_BH_BLOCK(cpu, 0x80031FD4, 4);
    {
        Blk b(cpu, 0x80031FD4u);
        b.restore(RA, 60);
        b.restore(S0, 56);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + kSetupFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// a0 = 0: display start-up with a full graphics reset; any other value: the
// screen geometry alone. Then the buffer origins, the 3-D centre, the
// library resets, the request bit 19 cleared and the box position.
void func_8003200C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8003200C);

    PSX_BH_BLOCK(cpu, 0x8003200C, 10);
    {
        Blk b(cpu, 0x8003200Cu);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 20);
        b.save(RA, 24);
        b.set(S0, R(A0));
        b.set(A0, 320u);
        b.set(A1, 240u);
        b.set(A2, 0u);
        b.set(A3, 0u);
        b.sw(ZR, R(SP) + 16u, SP);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(S0) == 0)
    PSX_BRANCH_END(cpu, 0x8003203C, 0x80032034)

    PSX_BH_BLOCK(cpu, 0x80032034, 2);
    {
        Blk b(cpu, 0x80032034u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnGfxChange, 0x80032044);

    PSX_BH_BLOCK(cpu, 0x8003203C, 2);
    {
        Blk b(cpu, 0x8003203Cu);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnGfxStart, 0x80032044);

    PSX_BH_BLOCK(cpu, 0x80032044, 5);
    {
        Blk b(cpu, 0x80032044u);
        b.set(A0, 0u);
        b.set(A1, 0u);
        b.set(A2, 0u);
        b.set(A3, 240u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnBufferOrigins, 0x80032058);

    PSX_BH_BLOCK(cpu, 0x80032058, 2);
    {
        Blk b(cpu, 0x80032058u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnScreenCentre, 0x80032060);

    PSX_BH_BLOCK(cpu, 0x80032060, 2);
    {
        Blk b(cpu, 0x80032060u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_800320A4, 0x80032068);

    PSX_BH_BLOCK(cpu, 0x80032068, 6);
    {
        Blk b(cpu, 0x80032068u);
        b.lw_g(V0, kFlagWord0);
        b.set(V0, R(V0) & ~kDisplayRequest);
        b.sw_g(V0, kFlagWord0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_800321B8, 0x80032080);

    PSX_BH_BLOCK(cpu, 0x80032080, 5);
    {
        Blk b(cpu, 0x80032080u);
        b.restore(RA, 24);
        b.restore(S0, 20);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The library resets: graphics, controller with its two receive buffers,
// movie decoder, the game's CD file loader.
void func_800320A4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800320A4);

    PSX_BH_BLOCK(cpu, 0x800320A4, 4);
    {
        Blk b(cpu, 0x800320A4u);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnGfxReset, 0x800320B4);

    PSX_BH_BLOCK(cpu, 0x800320B4, 5);
    {
        Blk b(cpu, 0x800320B4u);
        b.set(A0, kPadBuffer1);
        b.set(A1, kPadBufferSize);
        b.set(A2, kPadBuffer2);
        b.set(A3, kPadBufferSize);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnPadInit, 0x800320C8);

    PSX_BH_BLOCK(cpu, 0x800320C8, 2);
    {
        Blk b(cpu, 0x800320C8u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnPadStart, 0x800320D0);

    PSX_BH_BLOCK(cpu, 0x800320D0, 2);
    {
        Blk b(cpu, 0x800320D0u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnMdecReset, 0x800320D8);

    PSX_BH_BLOCK(cpu, 0x800320D8, 2);
    {
        Blk b(cpu, 0x800320D8u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnLoaderReset, 0x800320E0);

    PSX_BH_BLOCK(cpu, 0x800320E0, 4);
    {
        Blk b(cpu, 0x800320E0u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// v0 = the buttons of port 1 (1 = pressed), or 0 when the controller did
// not answer.
void func_800320F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800320F8);

    PSX_BH_BLOCK(cpu, 0x800320F8, 4);
    {
        Blk b(cpu, 0x800320F8u);
        b.lbu_g(V0, kPadBuffer1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80032128, 0x80032108)

    PSX_BH_BLOCK(cpu, 0x80032108, 8);
    {
        Blk b(cpu, 0x80032108u);
        b.lbu_g(V0, kPadBuffer1 + 2u);
        b.lbu_g(V1, kPadBuffer1 + 3u);
        b.set(V0, ((R(V0) << 8) | R(V1)) ^ 0xFFFFu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x80032128, 2);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
    R(V0) = 0u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Task 0 after power-on: two pictures uploaded, then program file 131.
void func_80032138(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80032138);

    PSX_BH_BLOCK(cpu, 0x80032138, 6);
    {
        Blk b(cpu, 0x80032138u);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16);
        b.set(A0, 11u);
        b.set(A1, kPictureLoad);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnReadFile, 0x80032150);

    PSX_BH_BLOCK(cpu, 0x80032150, 5);
    {
        Blk b(cpu, 0x80032150u);
        b.set(V0, 30u);
        b.sh_g(V0, kVramSlot);
        b.set(A0, kPictureLoad);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnUploadImage, 0x80032164);

    PSX_BH_BLOCK(cpu, 0x80032164, 4);
    {
        Blk b(cpu, 0x80032164u);
        b.set(A0, 28u);
        b.set(A1, kPictureLoad);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnReadFile, 0x80032174);

    PSX_BH_BLOCK(cpu, 0x80032174, 5);
    {
        Blk b(cpu, 0x80032174u);
        b.set(V0, 0x041Cu);
        b.sh_g(V0, kVramSlot);
        b.set(A0, kPictureLoad);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnUploadImage, 0x80032188);

    PSX_BH_BLOCK(cpu, 0x80032188, 2);
    {
        Blk b(cpu, 0x80032188u);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnDrawSync, 0x80032190);

    PSX_BH_BLOCK(cpu, 0x80032190, 2);
    {
        Blk b(cpu, 0x80032190u);
        b.set(A0, 131u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnChainProgram, 0x80032198);

    PSX_BH_BLOCK(cpu, 0x80032198, 4);
    {
        Blk b(cpu, 0x80032198u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The full-screen box at (-160, -120) for a screen centre x of 160, else at
// (0, 0).
void func_800321B8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800321B8);

    PSX_BH_BLOCK(cpu, 0x800321B8, 4);
    {
        Blk b(cpu, 0x800321B8u);
        b.lh_g(V0, kScreenCentreX);
        b.set(V1, 160u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != R(V1))
    PSX_BRANCH_END(cpu, 0x800321E0, 0x800321C8)

    PSX_BH_BLOCK(cpu, 0x800321C8, 6);
    {
        Blk b(cpu, 0x800321C8u);
        b.set(V0, 0u - 160u);
        b.sh_g(V0, kBoxX);
        b.set(V0, 0u - 120u);
        b.sh_g(V0, kBoxY);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x800321E0, 5);
    {
        Blk b(cpu, 0x800321E0u);
        b.sh_g(ZR, kBoxY);
        b.sh_g(ZR, kBoxX);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Task 0 after a soft reset: sound stopped and closed, the game state
// cleared but for word 1's bit 29, then program file 141.
void func_80032274(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80032274);

    PSX_BH_BLOCK(cpu, 0x80032274, 5);
    {
        Blk b(cpu, 0x80032274u);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnSoundStop, 0x80032288);

    PSX_BH_BLOCK(cpu, 0x80032288, 2);
    {
        Blk b(cpu, 0x80032288u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnSoundClose, 0x80032290);

    PSX_BH_BLOCK(cpu, 0x80032290, 8);
    {
        Blk b(cpu, 0x80032290u);
        b.lw_g(V0, kFlagWord1);
        b.set(S0, R(V0) & kKeptFlag);
        b.set(A0, kFlagWord0);
        b.set(A1, kKeyTable);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnClearWords, 0x800322B0);

    PSX_BH_BLOCK(cpu, 0x800322B0, 2);
    {
        Blk b(cpu, 0x800322B0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnResetFades, 0x800322B8);

    PSX_BH_BLOCK(cpu, 0x800322B8, 12);
    {
        Blk b(cpu, 0x800322B8u);
        b.set(V0, kPacketArea0);
        b.sw_g(V0, kPacketStart0);
        b.set(V0, kPacketArea1);
        b.sw_g(V0, kPacketStart1);
        b.lw_g(V0, kFlagWord1);
        b.set(V0, R(V0) | R(S0));
        b.sw_g(V0, kFlagWord1);
        b.set(A0, 141u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnChainProgram, 0x800322E8);

    PSX_BH_BLOCK(cpu, 0x800322E8, 5);
    {
        Blk b(cpu, 0x800322E8u);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Task 1 after power-on: the geometry unit started on its thread; the task
// ends.
void func_80032308(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80032308);

    PSX_BH_BLOCK(cpu, 0x80032308, 4);
    {
        Blk b(cpu, 0x80032308u);
        b.set(SP, R(SP) - 24u);
        b.save(RA, 16);
        b.set(A0, 0u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnGeomStart, 0x80032318);

    PSX_BH_BLOCK(cpu, 0x80032318, 2);
    {
        Blk b(cpu, 0x80032318u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_CALL(cpu, kFnEndTask, 0x80032320);

    PSX_BH_BLOCK(cpu, 0x80032320, 4);
    {
        Blk b(cpu, 0x80032320u);
        b.restore(RA, 16);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
