// The game's paged-menu unit "game_page", fragment "replay": the input
// replay's set-up from the next replay file and its per-pass step that
// ends the replay, and the new-game start position.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_page_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFlags0 = 0x800C3000u, kFlags1 = 0x800C3004u;
constexpr u32 kReplayCounter = 0x800C3016u, kKeyConfig = 0x800C889Cu, kWorkBuffer = 0x800CAB1Cu;
constexpr u32 kHeader = 0x800B7590u, kHeaderBytes = 2452u, kSavedKeys = 2448u;
constexpr u32 kFrameCounter = 14u, kLength = 16u, kEntries = 24u, kEntryBytes = 24u;
constexpr u32 kReplayFile = 20u, kReplayFiles = 3u;
constexpr u32 kPlayer = 0x800C5124u, kPlayerType = 0x800C868Bu, kEntryType = 0x800C8669u;
constexpr u32 kStage = 0x800C8660u, kRoom = 0x800C8661u, kPreviousRoom = 0x800C8663u;
constexpr u32 kSelected = 0x800C8689u, kItemCount = 0x800C8667u, kItemEntries = 0x800C8784u;
constexpr u32 kControlEnableMask = 0x800CAB00u, kRunEnding = 0x01000000u, kReplay = 0x10000000u;
constexpr u32 kNewGameStart = 0x20000000u;
constexpr u32 kFnReadVBlank = 0x8002AE94u, kFnCopy = 0x800580BCu, kFnSoundBank1 = 0x80051570u;
constexpr u32 kFnRawPad = 0x800320F8u, kFnMusicFade = 0x80052C88u, kFnNewGameItems = 0x8002C7F0u;
constexpr u32 kBankBuffer = 0x80105400u;
}  // namespace

// Replay set-up: the next replay file's header, its start state, key
// table 1 (the player's configuration saved in the header) and the sound
// bank.
void func_8002AAF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002AAF0);

    PSX_BH_BLOCK(cpu, 0x8002AAF0, 10);
    R(SP) = R(SP) - 32u;
    psx_bh_sw(cpu, 0x8002AAF4, R(SP) + 24u, S2, SP);
    R(S2) = kReplayCounter;
    psx_bh_sw(cpu, 0x8002AAFC, R(SP) + 20u, S1, SP);
    R(S1) = kWorkBuffer;
    psx_bh_sw(cpu, 0x8002AB04, R(SP) + 28u, RA, SP);
    psx_bh_sw(cpu, 0x8002AB08, R(SP) + 16u, S0, SP);
    psx_bh_lhu(cpu, R(S2), V0, S2);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) < kReplayFiles)
    PSX_BRANCH_END(cpu, 0x8002AB20, 0x8002AB18)

    PSX_BH_BLOCK(cpu, 0x8002AB18, 2);
    psx_bh_sh(cpu, 0x8002AB18, R(S2), ZR, S2);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002AB20);

    PSX_BH_BLOCK(cpu, 0x8002AB20, 6);
    psx_bh_lhu(cpu, R(S2), A0, S2);
    psx_bh_lw(cpu, R(S1), A1, S1);
    R(A0) = R(A0) + kReplayFile;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnReadVBlank, 0x8002AB38);

    PSX_BH_BLOCK(cpu, 0x8002AB38, 6);
    psx_bh_lw(cpu, R(S1), A1, S1);
    R(S0) = kHeader;
    R(A0) = kHeader;
    R(A2) = kHeaderBytes;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnCopy, 0x8002AB50);

    // The counter, the saved key configuration, the start state.
    PSX_BH_BLOCK(cpu, 0x8002AB50, 41);
    psx_bh_lhu(cpu, R(S2), V0, S2);
    R(V0) = (R(V0) + 1u) & 0xFFFFu;
    psx_bh_sh(cpu, 0x8002AB5C, R(S2), V0, S2);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kKeyConfig, V0, AT);
    psx_bh_sh(cpu, 0x8002AB6C, R(S0) + kSavedKeys, V0, S0);
    R(V0) = (R(V0) & 0xFCu) | 1u;
    psx_bh_sb(cpu, 0x8002AB78, kKeyConfig, V0, AT);
    psx_bh_lbu(cpu, R(S0) + 4u, V0, S0);
    psx_bh_sb(cpu, 0x8002AB84, kPlayer + 1u, V0, AT);
    psx_bh_sb(cpu, 0x8002AB88, kPlayerType, V0, AT);
    psx_bh_sb(cpu, 0x8002AB8C, kEntryType, V0, AT);
    psx_bh_lbu(cpu, R(S0) + 1u, V0, S0);
    psx_bh_sb(cpu, 0x8002AB98, kStage, V0, AT);
    psx_bh_lbu(cpu, R(S0) + 0u, V0, S0);
    psx_bh_sb(cpu, 0x8002ABA4, kRoom, V0, AT);
    psx_bh_lw(cpu, R(S0) + 20u, V0, S0);
    psx_bh_sb(cpu, 0x8002ABB0, kPreviousRoom, V0, AT);
    psx_bh_lbu(cpu, R(S0) + 3u, V0, S0);
    psx_bh_sb(cpu, 0x8002ABBC, kSelected, V0, AT);
    psx_bh_lbu(cpu, R(S0) + 2u, V0, S0);
    psx_bh_sb(cpu, 0x8002ABC8, kItemCount, V0, AT);
    R(A0) = kItemEntries;
    R(A1) = kHeader + kEntries;
    R(A2) = kEntryBytes;
    PSX_CYC_ESTIMATE(12);
    PSX_CALL(cpu, kFnCopy, 0x8002ABFC);

    PSX_BH_BLOCK(cpu, 0x8002ABFC, 20);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayer + 2u, A0, AT);
    R(V0) = 1;
    psx_bh_sh(cpu, 0x8002AC08, R(S0) + kFrameCounter, V0, S0);
    psx_bh_lhu(cpu, R(S0) + 6u, V0, S0);
    psx_bh_sh(cpu, 0x8002AC14, kPlayer + 108u, V0, AT);
    psx_bh_lhu(cpu, R(S0) + 8u, V0, S0);
    psx_bh_sh(cpu, 0x8002AC20, kPlayer + 112u, V0, AT);
    psx_bh_lhu(cpu, R(S0) + 10u, V0, S0);
    psx_bh_sh(cpu, 0x8002AC2C, kPlayer + 116u, V0, AT);
    R(A1) = kBankBuffer;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSoundBank1, 0x8002AC4C);

    PSX_BH_BLOCK(cpu, 0x8002AC4C, 7);
    psx_bh_lw(cpu, R(SP) + 28u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 24u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 20u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 16u, S0, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// New-game start: the new-game items, then stage 0, room 6 at (17000,
// 5000) facing 3072, and bit 0x20000000 of the second flag word.
void func_8002AC68(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002AC68);

    PSX_BH_BLOCK(cpu, 0x8002AC68, 4);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x8002AC6C, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnNewGameItems, 0x8002AC78);

    PSX_BH_BLOCK(cpu, 0x8002AC78, 23);
    R(AT) = 0x800C0000u;
    R(V0) = 6;
    psx_bh_sb(cpu, 0x8002AC80, kRoom, V0, AT);
    R(V0) = 17000;
    psx_bh_sh(cpu, 0x8002AC8C, kPlayer + 108u, V0, AT);
    R(V0) = 5000;
    psx_bh_sh(cpu, 0x8002AC98, kPlayer + 112u, V0, AT);
    psx_bh_sb(cpu, 0x8002ACA0, kStage, ZR, AT);
    R(V0) = 3072;
    psx_bh_sh(cpu, 0x8002ACAC, kPlayer + 116u, V0, AT);
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(V0) = R(V0) | kNewGameStart;
    psx_bh_sw(cpu, 0x8002ACC0, kFlags1, V0, AT);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(8);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}

// Replay step: ends the replay when it runs out, on Start or Cross on the
// real controller, or once the run is ending.
void func_8002ACD4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002ACD4);

    PSX_BH_BLOCK(cpu, 0x8002ACD4, 7);
    R(SP) = R(SP) - 24u;
    psx_bh_sw(cpu, 0x8002ACD8, R(SP) + 16u, RA, SP);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(V0) = R(V0) & kReplay;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8002ADA8, 0x8002ACF0)

    PSX_BH_BLOCK(cpu, 0x8002ACF0, 8);
    R(AT) = 0x800B0000u;
    psx_bh_lhu(cpu, kHeader + kLength, V0, AT);
    psx_bh_lhu(cpu, kHeader + kFrameCounter, V1, AT);
    R(V1) = R(V1) + 10u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(psx_slt(R(V0), R(V1)))
    PSX_BRANCH_END(cpu, 0x8002AD54, 0x8002AD10)

    PSX_BH_BLOCK(cpu, 0x8002AD10, 2);
    R(A0) = 0;
    PSX_CYC_ESTIMATE(1);
    PSX_CALL(cpu, kFnRawPad, 0x8002AD18);

    PSX_BH_BLOCK(cpu, 0x8002AD18, 4);
    R(V0) = R(V0) & 0x0840u;
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags0, V1, AT);
    R(V1) = R(V1) & kRunEnding;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) != 0 && R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8002AD54, 0x8002AD28)

    PSX_BH_BLOCK(cpu, 0x8002AD28, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8002ADA8, 0x8002AD54)

    // End of the replay.
    PSX_BH_BLOCK(cpu, 0x8002AD54, 6);
    R(V0) = 1;
    R(AT) = 0x800B0000u;
    psx_bh_sh(cpu, 0x8002AD58, kHeader + kFrameCounter, V0, AT);
    R(A0) = 0xFFFFFFFDu;
    R(A1) = 43;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnMusicFade, 0x8002AD6C);

    PSX_BH_BLOCK(cpu, 0x8002AD6C, 15);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = R(V0) | kRunEnding;
    psx_bh_sw(cpu, 0x8002AD7C, kFlags0, V0, AT);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kControlEnableMask, V0, AT);
    R(V0) = R(V0) & 0xFE70u;
    psx_bh_sh(cpu, 0x8002AD8C, kControlEnableMask, V0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lhu(cpu, kHeader + kSavedKeys, V0, AT);
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x8002ADA0, kKeyConfig, V0, AT);
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x8002ADA8);

    PSX_BH_BLOCK(cpu, 0x8002ADA8, 4);
    psx_bh_lw(cpu, R(SP) + 16u, RA, SP);
    PSX_CYC_ESTIMATE(1);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)
    PSX_FN_END();
}
