// Shared by the save and load screen (fragment "save") and the game's
// memory-card layer (fragment "card") of the unit "game_obj": the guest
// addresses they use, the routines they call, and short helpers for the
// behavioural form (stores of a value through a named register, saved
// register runs, call arguments). Included after game_obj_frame.h.
#pragma once
#include <initializer_list>

namespace gsave {

using namespace gobj;

// --- Card layer ---------------------------------------------------------------
constexpr u32 kCardHandles = 0x800AED20u;   // seven event handles
constexpr u32 kCardPathPrefix = 0x80010124u;
constexpr u32 kRenameOld = 0x8008D530u, kRenameNew = 0x8008D54Cu;
constexpr u32 kPollPasses = 249999u;

// Kernel-call stubs and C library routines.
constexpr u32 kFnOpenEvent = 0x8005F668u, kFnTestEvent = 0x8005F678u, kFnEnableEvent = 0x8005F688u;
constexpr u32 kFnEnterCritical = 0x8005F6C8u, kFnLeaveCritical = 0x8005F6D8u;
constexpr u32 kFnOpen = 0x8005F6E8u, kFnRead = 0x8005F6F8u, kFnWrite = 0x8005F708u, kFnClose = 0x8005F718u;
constexpr u32 kFnFormat = 0x8005F728u, kFnFirstFile = 0x8005F738u, kFnNextFile = 0x8005F748u;
constexpr u32 kFnRename = 0x8005F758u, kFnMemset = 0x8005FCF8u, kFnStrcpy = 0x8005FDCCu;
constexpr u32 kFnCardState = 0x80060F30u, kFnCardDir = 0x80060F40u, kFnCardClear = 0x80060F50u;
constexpr u32 kFnVsync = 0x8007C0D4u;

// The card layer's own routines.
constexpr u32 kFnEventsSetUp = 0x80019C24u, kFnDrainFs = 0x80019D9Cu, kFnDrainLow = 0x80019DF4u;
constexpr u32 kFnWriteSave = 0x80019E3Cu, kFnReadSave = 0x8001A010u, kFnListFiles = 0x8001A124u;
constexpr u32 kFnLoadDir = 0x8001A238u, kFnCardStatus = 0x8001A2ACu, kFnFormatCard = 0x8001A34Cu;
constexpr u32 kFnPollFs = 0x8001A3A4u, kFnPollLow = 0x8001A43Cu, kFnClearNew = 0x8001A4BCu;
constexpr u32 kFnRenameFile = 0x8001A52Cu;

// CardFileList layout.
constexpr u32 kListNameBytes = 22u, kListCount = 330u, kListTotal = 332u, kListSizes = 336u;
constexpr u32 kCardFileList = 0x800B9108u, kCardFileCount = 0x800B9252u;

// --- Save and load screen -------------------------------------------------------
constexpr u32 kSaveCardPort = 0x800AED1Cu;
constexpr u32 kSavedFlags = 0x800AED18u;
constexpr u32 kSaveRecord = 0x800C8660u, kSaveFileImage = 0x800C8460u;
constexpr u32 kSaveCounter = 0x800C8688u, kPlayerType = 0x800C868Bu, kSaveModeCode = 0x800C8693u;
constexpr u32 kItemId = 0x800C8666u, kItemCount = 0x800C8667u, kItemEntries = 0x800C8784u;
constexpr u32 kItemBytes = 0x800BAD00u;
constexpr u32 kFlags0 = 0x800C3000u, kFlags1 = 0x800C3004u;
constexpr u32 kFrameStep = 0x800C301Cu, kFadeMode = 0x800CF86Fu, kFadeStep = 0x800CAB0Au, kFadeLevel = 0x800C8674u;
constexpr u32 kRawPressed32 = 0x800CF848u, kRawHeld = 0x800CF84Cu, kRawPressed = 0x800CF850u;
constexpr u32 kMapped = 0x800C8682u;
constexpr u32 kSlotRowText = 0x1F800040u;
constexpr u32 kSlotCopies = 2560u, kRecordBytes = 576u;

// Game data texts and tables.
constexpr u32 kStateTable = 0x8001006Cu, kPatternAll = 0x80010044u, kPatternSaves = 0x80010048u;
constexpr u32 kNameTemplate = 0x80010058u;
constexpr u32 kTextExitSave = 0x8008D0E8u, kTextExitLoad = 0x8008D0FCu, kTextPort0 = 0x8008D10Cu,
              kTextPort1 = 0x8008D11Cu, kTextExit = 0x8008D12Cu, kTextTitleSave = 0x8008D134u,
              kTextTitleLoad = 0x8008D154u, kTextNotice = 0x8008D170u, kTextOverwrite = 0x8008D188u,
              kTextYes = 0x8008D198u, kTextNo = 0x8008D19Cu, kTextPrompt = 0x8008D1A4u,
              kTextChoice0 = 0x8008D1C0u, kTextChoice1 = 0x8008D1DCu, kTextRetry = 0x8008D1F8u,
              kTextLeave = 0x8008D210u, kTextEmptySlot = 0x8008D230u;
constexpr u32 kMessageX = 0x8008D4B4u, kMessageTexts = 0x8008D4C0u, kLocationTexts = 0x8008D4D8u;
constexpr u32 kHeadText0 = 0x8008D4F4u, kHeadText1 = 0x8008D500u, kProgressFrames = 0x8008D50Cu;
constexpr u32 kLocationNames = 0x8008D420u;
constexpr u32 kTitleTemplate1 = 0x800100A4u, kTitleTemplate0 = 0x800100D4u;
constexpr u32 kModeLabel = 0x80010104u, kModeLabel4 = 0x8001010Cu, kModeLabel2 = 0x80010114u,
              kModeLabel1 = 0x8001011Cu;

// Routines the screen calls.
constexpr u32 kFnScreenOpen = 0x80018ED4u, kFnPanel = 0x80018DA4u, kFnScreenClose = 0x80018FD0u;
constexpr u32 kFnSlotIndex = 0x800190C8u, kFnPortPanel = 0x80019140u, kFnSlotPanel = 0x80019208u;
constexpr u32 kFnQuestion = 0x80019594u, kFnGather = 0x80019634u, kFnAfterLoad = 0x8001968Cu;
constexpr u32 kFnProgress = 0x80019758u, kFnTitle = 0x8001986Cu, kFnLocation = 0x80019A14u;
constexpr u32 kFnCardCheck = 0x80019A98u, kFnLoadSlots = 0x80019AF8u;
constexpr u32 kFnText = 0x80034D80u, kFnCursor = 0x800180DCu, kFnPlaySound = 0x800523E4u;
constexpr u32 kFnSleep = 0x800368A0u, kFnCopy = 0x800580BCu, kFnUseItem = 0x80034520u;
constexpr u32 kFnReadFile = 0x8002ADB8u, kFnFadeStart = 0x800272A0u, kFnViewPicture = 0x80017BFCu;
constexpr u32 kFnBlackRect = 0x800580ECu;

}  // namespace gsave

namespace {

// A store of value v through register rt (set first, as the guest's li or
// move before its store).
inline void st8(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 v, u32 base = gobj::AT) {
    psx_cu_set(cpu, rt, v);
    psx_bh_sb(cpu, pc, addr, rt, base);
}
inline void st16(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 v, u32 base = gobj::AT) {
    psx_cu_set(cpu, rt, v);
    psx_bh_sh(cpu, pc, addr, rt, base);
}
inline void st32(CPUState* cpu, u32 pc, u32 addr, u32 rt, u32 v, u32 base = gobj::AT) {
    psx_cu_set(cpu, rt, v);
    psx_bh_sw(cpu, pc, addr, rt, base);
}
// A run of saved registers stored from sp + off on, one word each.
inline void save_regs(CPUState* cpu, u32 pc, u32 off, std::initializer_list<u32> regs) {
    for (u32 r : regs) {
        psx_bh_sw(cpu, pc, cpu->gpr[gobj::SP] + off, r, gobj::SP);
        pc += 4u;
        off += 4u;
    }
}
inline void restore_regs(CPUState* cpu, u32 off, std::initializer_list<u32> regs) {
    for (u32 r : regs) {
        psx_bh_lw(cpu, cpu->gpr[gobj::SP] + off, r, gobj::SP);
        off += 4u;
    }
}
// The four argument registers.
inline void args(CPUState* cpu, u32 a0, u32 a1 = 0, u32 a2 = 0, u32 a3 = 0) {
    cpu->gpr[gobj::A0] = a0;
    cpu->gpr[gobj::A1] = a1;
    cpu->gpr[gobj::A2] = a2;
    cpu->gpr[gobj::A3] = a3;
}
// The unaligned word at src moved to dst through t0 (LWL/LWR, SWL/SWR).
inline void move_word_unaligned(CPUState* cpu, u32 pc, u32 dst, u32 dst_base, u32 src, u32 src_base) {
    const u32 lo = psx_cyc_load_word(cpu, (src + 3u) & ~3u, gobj::T0, PSX_RM(src_base));
    u32 v = psx_lwl_merge(cpu->gpr[gobj::T0], lo, (src + 3u) & 3u);
    psx_cu_set(cpu, gobj::T0, v);
    const u32 hi = psx_cyc_load_word(cpu, src & ~3u, gobj::T0, PSX_RM(src_base));
    v = psx_lwr_merge(cpu->gpr[gobj::T0], hi, src & 3u);
    psx_cu_set(cpu, gobj::T0, v);
    psx_bh_store_step(cpu, pc, gobj::T0, dst_base);
    cpu->write_word((dst + 3u) & ~3u, psx_swl_merge(cpu->read_word((dst + 3u) & ~3u), v, (dst + 3u) & 3u));
    psx_bh_store_step(cpu, pc + 4u, gobj::T0, dst_base);
    cpu->write_word(dst & ~3u, psx_swr_merge(cpu->read_word(dst & ~3u), v, dst & 3u));
}

}  // namespace
