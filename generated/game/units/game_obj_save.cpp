// The game's object behaviour unit "game_obj", fragment "save": the save
// and load screen. The state machine (its owner with the two prologue
// blocks, and the shared body of the frame loop and the fourteen states
// entered through the game's state table), the screen's opening and
// closing, its panels (card port, save slots with the overwrite question,
// the format question), the slot index, and the save record's routines:
// gather the player, the flags after a load, the save progress animation,
// the save title, the location index, the card check and the slot reading.
#include "game_obj_frame.h"
#include "game_obj_rows.h"
#include "game_obj_save.h"

using namespace gsave;

#define R(n) cpu->gpr[n]
#define BLK(addr, n)              \
    PSX_BH_BLOCK(cpu, addr, n);   \
    PSX_CYC_ESTIMATE(n)
#define BR(cond, taken, next) PSX_BRANCH_BEGIN(cond) PSX_BRANCH_END(cpu, taken, next)
#define GO(target) PSX_GOTO(cpu, target)
#define CALL(target, ret) PSX_CALL(cpu, target, ret)
#define RET()                     \
    PSX_JUMP_REG_BEGIN(R(RA))     \
    PSX_JUMP_REG_END(cpu)

namespace {

// The screen's frame (0x278 bytes) and where its working values live.
constexpr u32 kFrame = 0x278u;
constexpr u32 kList = 0x20u, kTitle = 0x1B0u, kIndex = 0x1F8u, kMode = 0x200u, kBuffer = 0x208u,
              kItemFlag = 0x210u, kPrevCursor = 0x218u, kTotal = 0x220u, kRepeat = 0x228u,
              kBlink = 0x230u, kChosen = 0x238u, kIndexAddr = 0x240u, kCountAddr = 0x248u, kSaved = 0x250u;
constexpr u32 kStates = 14u, kFullCard = 0x1E000u;
constexpr u32 kConfirm = 0x4000u, kCancel = 0x8000u, kStart = 0x0800u, kSelect = 0x0100u;

inline u32 sp_(CPUState* cpu, u32 off) { return R(SP) + off; }

// The frame's pad predicates (mapped u16 0x800C8682, raw u32 0x800CF848).
inline void read_pads(CPUState* cpu) {
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kMapped, V0, AT);
    psx_bh_lw(cpu, kRawPressed32, V1, AT);
}
inline bool confirm(CPUState* cpu) { return (R(V0) & kConfirm) != 0 || (R(V1) & kStart) != 0; }
inline bool cancel(CPUState* cpu) { return (R(V0) & kCancel) != 0; }
inline bool any(CPUState* cpu) { return (R(V0) & (kConfirm | kCancel)) != 0 || (R(V1) & kStart) != 0; }

// Sound s of the screen's bank (s4).
inline void sound_args(CPUState* cpu, u32 s) { args(cpu, R(S4), s, 0); }

// Message n's x and text, for func_80034D80 at row y in style 1.
inline void message_args(CPUState* cpu, u32 y) {
    R(AT) = 0x80090000u;
    psx_bh_lhu(cpu, kMessageX + 2u * (R(S3) & 0xFFu), A0, AT);
    psx_bh_lw(cpu, kMessageTexts + 4u * (R(S3) & 0xFFu), A3, AT);
    R(A1) = y;
    R(A2) = 1;
}
// The port heading's text (port 0 or 1) into a3.
inline void heading_text(CPUState* cpu) {
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, V0, AT);
    R(A3) = R(V0) == 0 ? kTextPort0 : kTextPort1;
}

}  // namespace

// --- The save and load screen --------------------------------------------------------

// The screen's entry: the frame, the working values, the opening; from the
// frame loop on it runs in the shared body.
void func_80018180(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80018180);
    BLK(0x80018180, 21);
    R(SP) = R(SP) - kFrame;
    save_regs(cpu, 0x80018184, kSaved, {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA});
    psx_bh_sw(cpu, 0x800181AC, sp_(cpu, kMode), A0, SP);
    psx_bh_sw(cpu, 0x800181B0, sp_(cpu, kBuffer), A1, SP);
    psx_bh_sw(cpu, 0x800181B4, sp_(cpu, kItemFlag), A2, SP);
    R(S0) = 0;
    R(S2) = 0;
    R(S6) = 0;
    R(S7) = 0;
    R(S4) = R(A3) & 0xFFu;
    R(A0) = R(S4);
    CALL(kFnScreenOpen, 0x800181D4);

    BLK(0x800181D4, 5);
    st32(cpu, 0x800181D8, sp_(cpu, kIndexAddr), V0, sp_(cpu, kIndex), SP);
    R(AT) = 0x800D0000u;
    st32(cpu, 0x800181E4, sp_(cpu, kCountAddr), V0, kItemCount, SP);
    // The frame loop runs on in the shared body.
    cpu->pc = 0x800181E8u;
    psx_alias_body_80018180(cpu, 0);
    PSX_FN_EXIT();
    PSX_FN_END();
}

// The frame loop and the fourteen states.
void psx_alias_body_80018180(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80018180, entry);

    // Frame loop: key repeat.
    BLK(0x800181E8, 8);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawPressed, V0, AT);
    BR((R(V0) & 0x5100u) != 0, 0x80018214, 0x800181F8);
    BLK(0x800181F8, 4);
    psx_bh_lbu(cpu, sp_(cpu, kRepeat), V0, SP);
    BR(R(V0) == 0, 0x8001820C, 0x80018200);
    BLK(0x80018200, 3);
    R(V0) = R(V0) - 1u;
    psx_bh_sb(cpu, 0x80018204, sp_(cpu, kRepeat), V0, SP);
    GO(0x80018370);
    BLK(0x8001820C, 2);
    st8(cpu, 0x80018210, sp_(cpu, kRepeat), V0, 5, SP);
    GO(0x8001821C);
    BLK(0x80018214, 2);
    st8(cpu, 0x80018218, sp_(cpu, kRepeat), V0, 19, SP);
    PSX_RUN_ON(cpu, 0x8001821C);

    // Cursor movement: wrap-around in states 2 and 6 and on a Select press.
    BLK(0x8001821C, 8);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kRawPressed32, V0, AT);
    R(V1) = R(S0) & 0xFFu;
    BR(R(V1) == 2 || R(V1) == 6 || (R(V0) & kSelect) != 0, 0x80018248, 0x800182D8);
    BLK(0x80018248, 4);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, V0, AT);
    BR((R(V0) & 0x1000u) == 0, 0x8001827C, 0x80018260);
    BLK(0x80018260, 6);
    R(S7) = 0;
    R(S2) = (R(S2) - 1u) & 0xFFu;
    sound_args(cpu, 30);
    CALL(kFnPlaySound, 0x8001827C);
    BLK(0x8001827C, 6);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, V0, AT);
    BR((R(V0) & 0x4100u) == 0, 0x800182A4, 0x8001828C);
    BLK(0x8001828C, 6);
    R(S7) = 0;
    R(S2) = (R(S2) + 1u) & 0xFFu;
    sound_args(cpu, 30);
    CALL(kFnPlaySound, 0x800182A4);
    BLK(0x800182A4, 4);
    BR((R(S2) & 0x80u) == 0, 0x800182B8, 0x800182B0);
    BLK(0x800182B0, 2);
    R(S2) = R(S5) & 0xFFu;
    GO(0x80018348);
    BLK(0x800182B8, 3);
    BR((R(S2) & 0xFFu) <= (R(S5) & 0xFFu), 0x80018348, 0x800182C4);
    BLK(0x800182C4, 2);
    R(S2) = 0;
    GO(0x80018348);

    BLK(0x800182D8, 4);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, V0, AT);
    BR((R(V0) & 0x1000u) == 0 || (R(S2) & 0xFFu) == 0, 0x80018304, 0x800182E8);
    BLK(0x800182E8, 6);
    R(S7) = 0;
    R(S2) = (R(S2) - 1u) & 0xFFu;
    sound_args(cpu, 27);
    CALL(kFnPlaySound, 0x80018304);
    BLK(0x80018304, 6);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, V0, AT);
    BR((R(V0) & 0x4100u) == 0 || (R(S2) & 0xFFu) >= (R(S5) & 0xFFu), 0x80018340, 0x80018324);
    BLK(0x80018324, 6);
    R(S7) = 0;
    R(S2) = (R(S2) + 1u) & 0xFFu;
    sound_args(cpu, 27);
    CALL(kFnPlaySound, 0x80018340);
    BLK(0x80018340, 2);
    PSX_RUN_ON(cpu, 0x80018348);
    BLK(0x80018348, 5);
    BR((R(S5) & 0xFFu) == 0 || (R(S2) & 0xFFu) <= (R(S5) & 0xFFu), 0x80018370, 0x80018368);
    BLK(0x80018368, 2);
    R(S2) = R(S5) & 0xFFu;
    PSX_RUN_ON(cpu, 0x80018370);

    // Blink.
    BLK(0x80018370, 6);
    psx_bh_lbu(cpu, sp_(cpu, kPrevCursor), V0, SP);
    if (R(V0) != (R(S2) & 0xFFu)) R(S7) = 0;
    R(S7) = (R(S7) + 1u) & 31u;
    st8(cpu, 0x8001837C, sp_(cpu, kBlink), V1, R(S7) >> 4, SP);
    psx_bh_sb(cpu, 0x80018380, sp_(cpu, kPrevCursor), S2, SP);
    PSX_RUN_ON(cpu, 0x80018388);

    // Dispatch through the state table.
    BLK(0x80018388, 7);
    R(V0) = R(S0) & 0xFFu;
    BR(R(V0) >= kStates, 0x80018D28, 0x800183A4);
    BLK(0x800183A4, 7);
    R(V0) = (R(S0) & 0xFFu) << 2;
    R(AT) = 0x80010000u;
    psx_bh_lw(cpu, kStateTable + R(V0), V0, AT);
    PSX_JUMP_TABLE(R(V0))
    PSX_TABLE_CASE(cpu, 0x800183C0)
    PSX_TABLE_CASE(cpu, 0x80018408)
    PSX_TABLE_CASE(cpu, 0x800184C4)
    PSX_TABLE_CASE(cpu, 0x80018538)
    PSX_TABLE_CASE(cpu, 0x80018608)
    PSX_TABLE_CASE(cpu, 0x80018634)
    PSX_TABLE_CASE(cpu, 0x8001875C)
    PSX_TABLE_CASE(cpu, 0x80018880)
    PSX_TABLE_CASE(cpu, 0x8001897C)
    PSX_TABLE_CASE(cpu, 0x80018AD8)
    PSX_TABLE_CASE(cpu, 0x80018B14)
    PSX_TABLE_CASE(cpu, 0x80018B98)
    PSX_TABLE_CASE(cpu, 0x80018C10)
    PSX_TABLE_CASE(cpu, 0x80018CAC)
    PSX_JUMP_TABLE_END(cpu)

    // State 0: find the usable cards.
    BLK(0x800183C0, 2);
    CALL(kFnCardCheck, 0x800183C8);
    BLK(0x800183C8, 8);
    R(V1) = R(V0) - 1u;
    BR(R(V1) < 2u, 0x800183F4, 0x800183D4);
    BLK(0x800183D4, 3);
    BR(R(V0) != 3, 0x80018400, 0x800183E0);
    BLK(0x800183E0, 5);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x800183E4, kSaveCardPort, ZR, AT);
    R(S3) = 4;
    R(S0) = 3;
    GO(0x80018D28);
    BLK(0x800183F4, 3);
    R(AT) = 0x800B0000u;
    st8(cpu, 0x800183F8, kSaveCardPort, V0, R(V0) & 1u);
    R(S0) = 4;
    GO(0x80018D28);
    BLK(0x80018400, 2);
    R(S0) = 2;
    GO(0x80018D28);

    // State 1: try again or leave.
    BLK(0x80018408, 8);
    R(S6) = 0;
    R(S5) = 1;
    read_pads(cpu);
    BR(!confirm(cpu), 0x80018464, 0x8001843C);
    BLK(0x8001843C, 4);
    sound_args(cpu, 29);
    CALL(kFnPlaySound, 0x8001844C);
    BLK(0x8001844C, 4);
    BR((R(S2) & 0xFFu) == 1, 0x80018D60, 0x80018454);
    BLK(0x80018454, 3);
    R(S2) = 0;
    R(S0) = 0;
    GO(0x80018D28);
    BLK(0x80018464, 2);
    BR(cancel(cpu), 0x8001879C, 0x8001846C);
    BLK(0x8001846C, 6);
    args(cpu, 48, 96, 0, kTextRetry);
    CALL(kFnText, 0x80018484);
    BLK(0x80018484, 6);
    args(cpu, 48, 120, 0, kTextLeave);
    CALL(kFnText, 0x8001849C);
    BLK(0x8001849C, 8);
    psx_bh_lbu(cpu, sp_(cpu, kBlink), A2, SP);
    R(A0) = 38;
    R(A1) = 96u + 24u * (R(S2) & 0xFFu);
    CALL(kFnCursor, 0x800184BC);
    BLK(0x800184BC, 2);
    GO(0x80018D28);

    // State 2: choose the card port.
    BLK(0x800184C4, 8);
    R(S6) = 1;
    R(S5) = 2;
    read_pads(cpu);
    BR(!confirm(cpu), 0x80018530, 0x800184F8);
    BLK(0x800184F8, 4);
    sound_args(cpu, 29);
    CALL(kFnPlaySound, 0x80018508);
    BLK(0x80018508, 3);
    BR((R(S2) & 0xFFu) == 2, 0x80018D60, 0x80018514);
    BLK(0x80018514, 5);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x80018518, kSaveCardPort, S2, AT);
    R(S0) = 4;
    GO(0x80018D28);
    BLK(0x80018530, 2);
    BR(cancel(cpu), 0x8001879C, 0x80018534);
    BLK(0x80018534, 1);
    GO(0x80018D28);

    // State 3: message, then the try-again question.
    BLK(0x80018538, 6);
    R(S5) = 0;
    R(S2) = 0;
    R(S6) = 0;
    BR((R(S3) & 0xFFu) == 4, 0x80018590, 0x80018570);
    BLK(0x80018570, 8);
    heading_text(cpu);
    args(cpu, 104, 24, 0, R(A3));
    CALL(kFnText, 0x80018590);
    BLK(0x80018590, 12);
    message_args(cpu, 96);
    CALL(kFnText, 0x800185C0);
    BLK(0x800185C0, 8);
    read_pads(cpu);
    BR(!any(cpu), 0x80018604, 0x800185F0);
    BLK(0x800185F0, 3);
    sound_args(cpu, 29);
    CALL(kFnPlaySound, 0x800185FC);
    BLK(0x800185FC, 2);
    R(S0) = 1;
    R(S2) = 0;
    PSX_RUN_ON(cpu, 0x80018604);
    BLK(0x80018604, 1);
    GO(0x80018D28);

    // State 4: the notice, one more frame.
    BLK(0x80018608, 6);
    R(S6) = 0;
    args(cpu, 72, 192, 0, kTextNotice);
    CALL(kFnText, 0x80018624);
    BLK(0x80018624, 2);
    R(A0) = 1;
    CALL(kFnSleep, 0x8001862C);
    BLK(0x8001862C, 2);
    R(S0) = 5;
    GO(0x80018D28);

    // State 5: read the card. The slot reading's result is kept in s1
    // across the listing.
    BLK(0x80018634, 4);
    R(S6) = 0;
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    CALL(kFnCardStatus, 0x80018644);
    BLK(0x80018644, 4);
    R(S5) = 5;
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    CALL(kFnLoadDir, 0x80018654);
    BLK(0x80018654, 3);
    R(S1) = R(V0);
    BR(R(V0) != 0, 0x800186A0, 0x80018660);
    BLK(0x80018660, 4);
    psx_bh_lw(cpu, sp_(cpu, kIndexAddr), A0, SP);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), A1, SP);
    CALL(kFnLoadSlots, 0x80018670);
    BLK(0x80018670, 7);
    R(S1) = R(V0);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    args(cpu, R(A0), sp_(cpu, kList), kPatternAll);
    CALL(kFnListFiles, 0x8001868C);
    BLK(0x8001868C, 4);
    psx_bh_lw(cpu, sp_(cpu, kList + kListTotal), V0, SP);
    psx_bh_sw(cpu, 0x80018694, sp_(cpu, kTotal), V0, SP);
    PSX_RUN_ON(cpu, 0x800186A0);
    BLK(0x800186A0, 4);
    BR(R(S1) == 0, 0x800186FC, 0x800186B0);
    BLK(0x800186B0, 4);
    BR(R(S1) == 1, 0x800186D0, 0x800186B8);
    BLK(0x800186B8, 2);
    BR(R(S1) == 2, 0x800186DC, 0x800186C0);
    BLK(0x800186C0, 2);
    BR(R(S1) != 3, 0x80018758, 0x800186C8);
    BLK(0x800186C8, 2);
    R(S3) = 1;
    R(S0) = 3;
    GO(0x80018D28);
    BLK(0x800186D0, 3);
    R(S3) = 4;
    R(S0) = 3;
    GO(0x80018D28);
    BLK(0x800186DC, 3);
    R(S2) = 1;
    R(S0) = 10;
    GO(0x80018D28);
    BLK(0x800186FC, 5);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCardFileCount, V1, AT);
    psx_bh_lw(cpu, sp_(cpu, kMode), V0, SP);
    BR(R(V0) != 1, 0x80018720, 0x80018710);
    BLK(0x80018710, 2);
    BR(R(V1) != 0, 0x80018750, 0x80018718);
    BLK(0x80018718, 3);
    R(S3) = 3;
    R(S0) = 3;
    GO(0x80018D28);
    BLK(0x80018720, 2);
    BR(R(V0) != 0 || R(V1) != 0, 0x80018750, 0x80018728);
    BLK(0x80018728, 4);
    psx_bh_lw(cpu, sp_(cpu, kTotal), V0, SP);
    BR(R(V0) != kFullCard, 0x80018750, 0x80018738);
    BLK(0x80018738, 3);
    R(S3) = 2;
    R(S0) = 3;
    GO(0x80018D28);
    BLK(0x80018750, 2);
    R(S2) = 0;
    R(S0) = 6;
    PSX_RUN_ON(cpu, 0x80018758);
    BLK(0x80018758, 1);
    GO(0x80018D28);

    // State 6: choose a save slot.
    BLK(0x8001875C, 8);
    R(S5) = 5;
    R(S6) = 2;
    read_pads(cpu);
    BR(!confirm(cpu), 0x80018830, 0x80018790);
    BLK(0x80018790, 3);
    BR((R(S2) & 0xFFu) != 5, 0x800187B4, 0x8001879C);
    // The leave through sound 28 (states 1, 2 and 6).
    BLK(0x8001879C, 4);
    sound_args(cpu, 28);
    CALL(kFnPlaySound, 0x800187AC);
    BLK(0x800187AC, 2);
    R(S3) = 1;
    GO(0x80018D64);
    BLK(0x800187B4, 3);
    sound_args(cpu, 31);
    CALL(kFnPlaySound, 0x800187C0);
    BLK(0x800187C0, 6);
    psx_bh_sb(cpu, 0x800187C0, sp_(cpu, kChosen), S2, SP);
    psx_bh_lw(cpu, sp_(cpu, kMode), V0, SP);
    BR(R(V0) != 0, 0x80018828, 0x800187D4);
    BLK(0x800187D4, 5);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    args(cpu, R(A0), sp_(cpu, kList), kPatternSaves);
    CALL(kFnListFiles, 0x800187E8);
    BLK(0x800187E8, 4);
    psx_bh_lbu(cpu, sp_(cpu, kList + kListCount), V0, SP);
    BR(R(V0) != 0, 0x80018828, 0x800187F8);
    BLK(0x800187F8, 2);
    R(A0) = 0;
    CALL(kFnVsync, 0x80018800);
    BLK(0x80018800, 4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    CALL(kFnCardStatus, 0x80018810);
    BLK(0x80018810, 2);
    BR(R(V0) == 0, 0x80018828, 0x80018818);
    BLK(0x80018818, 3);
    R(S3) = 4;
    R(S0) = 3;
    GO(0x80018D28);
    BLK(0x80018828, 2);
    R(S0) = 7;
    GO(0x80018D28);
    BLK(0x80018830, 2);
    BR(!cancel(cpu), 0x80018858, 0x80018838);
    BLK(0x80018838, 4);
    sound_args(cpu, 28);
    CALL(kFnPlaySound, 0x80018848);
    BLK(0x80018848, 4);
    R(S2) = 0;
    R(S6) = 0;
    R(S0) = 0;
    GO(0x80018D28);
    BLK(0x80018858, 8);
    psx_bh_lbu(cpu, sp_(cpu, kBlink), A2, SP);
    R(A0) = 22;
    R(A1) = 56u + 20u * (R(S2) & 0xFFu);
    CALL(kFnCursor, 0x80018878);
    BLK(0x80018878, 2);
    GO(0x80018D28);

    // State 7: check the chosen slot (no call).
    BLK(0x80018880, 6);
    psx_bh_lbu(cpu, sp_(cpu, kChosen), S1, SP);
    psx_bh_lw(cpu, sp_(cpu, kMode), V0, SP);
    BR(R(V0) == 0, 0x800188C0, 0x80018894);
    BLK(0x80018894, 6);
    psx_bh_lbu(cpu, sp_(cpu, kIndex) + R(S1), V0, SP);
    BR(R(V0) == 5, 0x800188B0, 0x800188A8);
    BLK(0x800188A8, 2);
    R(S0) = 9;
    GO(0x80018D28);
    BLK(0x800188B0, 4);
    R(FP) = R(S1);
    R(S3) = 3;
    R(S0) = 12;
    GO(0x80018D28);
    BLK(0x800188C0, 40);
    {
        const u32 name = sp_(cpu, kList) + kListNameBytes * R(S1);
        R(AT) = 0x80010000u;
        for (u32 k = 0; k < 14u; ++k) {
            psx_bh_lbu(cpu, kNameTemplate + k, V0, AT);
            psx_bh_sb(cpu, 0x800188C4 + 8u * k, name + k, V0, SP);
        }
        psx_bh_lbu(cpu, name + 12u, V0, SP);
        R(V0) = R(V0) + R(S1);
        psx_bh_sb(cpu, 0x80018938, name + 12u, V0, SP);
    }
    psx_bh_lbu(cpu, sp_(cpu, kIndex) + R(S1), V0, SP);
    BR(R(V0) >= 5, 0x80018954, 0x80018944);
    BLK(0x80018944, 4);
    R(FP) = R(S1);
    R(S2) = 0;
    R(S0) = 13;
    GO(0x80018D28);
    BLK(0x80018954, 4);
    psx_bh_lw(cpu, sp_(cpu, kTotal), V0, SP);
    BR(R(V0) == kFullCard, 0x8001896C, 0x80018964);
    BLK(0x80018964, 2);
    R(S0) = 8;
    GO(0x80018D28);
    BLK(0x8001896C, 4);
    R(FP) = R(S1);
    R(S3) = 2;
    R(S0) = 12;
    GO(0x80018D28);

    // State 8: write the save.
    BLK(0x8001897C, 3);
    psx_bh_lbu(cpu, sp_(cpu, kChosen), S1, SP);
    CALL(kFnGather, 0x80018988);
    BLK(0x80018988, 11);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), V0, SP);
    args(cpu, R(V0) + kSlotCopies + kRecordBytes * R(S1), kSaveRecord, 316);
    CALL(kFnCopy, 0x800189B4);
    BLK(0x800189B4, 6);
    args(cpu, 0x1F800004u, kItemBytes, 9);
    CALL(kFnCopy, 0x800189CC);
    BLK(0x800189CC, 8);
    R(AT) = 0x800D0000u;
    psx_bh_lbu(cpu, kItemCount, V0, AT);
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x800189D8, 0x1F800000u, V0, AT);
    psx_bh_lw(cpu, sp_(cpu, kItemFlag), V0, SP);
    BR(R(V0) == 0, 0x800189F8, 0x800189E4);
    BLK(0x800189E4, 4);
    R(AT) = 0x800D0000u;
    st8(cpu, 0x800189E8, kItemId, V0, 0x2Fu);
    CALL(kFnUseItem, 0x800189F8);
    BLK(0x800189F8, 7);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), V0, SP);
    args(cpu, sp_(cpu, kTitle), R(V0) + kSlotCopies + kRecordBytes * R(S1), R(S1));
    CALL(kFnTitle, 0x80018A0C);
    BLK(0x80018A0C, 15);
    st32(cpu, 0x80018A10, sp_(cpu, 0x10), V0, 0x800u, SP);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A1, AT);
    args(cpu, kSaveFileImage, R(A1), sp_(cpu, kList) + kListNameBytes * R(S1), sp_(cpu, kTitle));
    CALL(kFnWriteSave, 0x80018A48);
    BLK(0x80018A48, 12);
    BR((R(V0) & 0xFFu) != 0, 0x80018A90, 0x80018A50);
    BLK(0x80018A50, 10);
    psx_bh_sb(cpu, 0x80018A50, sp_(cpu, kIndex) + R(S1), ZR, SP);
    psx_bh_sw(cpu, 0x80018A54, sp_(cpu, 0x10), S4, SP);
    psx_bh_lw(cpu, sp_(cpu, kMode), A1, SP);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), A2, SP);
    psx_bh_lw(cpu, sp_(cpu, kIndexAddr), A3, SP);
    R(A0) = R(S1);
    CALL(kFnProgress, 0x80018A78);
    BLK(0x80018A78, 6);
    R(AT) = 0x800D0000u;
    psx_bh_lbu(cpu, kSaveCounter, V0, AT);
    R(V0) = (R(V0) + 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x80018A84, kSaveCounter, V0, AT);
    R(S3) = 0;
    GO(0x80018D64);
    BLK(0x80018A90, 8);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), V0, SP);
    args(cpu, kItemEntries, R(V0) + kSlotCopies + kRecordBytes * R(S1) + 0x124u, 24);
    CALL(kFnCopy, 0x80018AA4);
    BLK(0x80018AA4, 6);
    args(cpu, kItemBytes, 0x1F800004u, 9);
    CALL(kFnCopy, 0x80018ABC);
    BLK(0x80018ABC, 7);
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, 0x1F800000u, V0, AT);
    R(AT) = 0x800D0000u;
    psx_bh_sb(cpu, 0x80018AC4, kItemCount, V0, AT);
    R(S3) = 5;
    R(S0) = 3;
    GO(0x80018D28);

    // State 9: load the slot.
    BLK(0x80018AD8, 11);
    psx_bh_lbu(cpu, sp_(cpu, kChosen), S1, SP);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), V0, SP);
    args(cpu, kSaveRecord, R(V0) + kSlotCopies + kRecordBytes * R(S1), kRecordBytes);
    CALL(kFnCopy, 0x80018B04);
    BLK(0x80018B04, 2);
    CALL(kFnAfterLoad, 0x80018B0C);
    BLK(0x80018B0C, 2);
    R(S3) = 0;
    GO(0x80018D64);

    // State 10: format question.
    BLK(0x80018B14, 8);
    R(S6) = 3;
    R(S5) = 1;
    read_pads(cpu);
    BR(!confirm(cpu), 0x80018B78, 0x80018B48);
    BLK(0x80018B48, 4);
    sound_args(cpu, 29);
    CALL(kFnPlaySound, 0x80018B58);
    BLK(0x80018B58, 3);
    BR((R(S2) & 0xFFu) != 0, 0x80018B6C, 0x80018B64);
    BLK(0x80018B64, 2);
    R(S0) = 11;
    GO(0x80018D28);
    BLK(0x80018B6C, 3);
    R(S2) = 0;
    R(S0) = 1;
    GO(0x80018D28);
    BLK(0x80018B78, 2);
    BR(!cancel(cpu), 0x80018B94, 0x80018B80);
    BLK(0x80018B80, 2);
    sound_args(cpu, 28);
    CALL(kFnPlaySound, 0x80018B88);
    BLK(0x80018B88, 3);
    R(S6) = 0;
    R(S2) = 0;
    R(S0) = 0;
    PSX_RUN_ON(cpu, 0x80018B94);
    BLK(0x80018B94, 1);
    GO(0x80018D28);

    // State 11: format the card.
    BLK(0x80018B98, 4);
    R(S6) = 0;
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    CALL(kFnCardStatus, 0x80018BA8);
    BLK(0x80018BA8, 2);
    BR(R(V0) != 0, 0x80018BF8, 0x80018BB0);
    BLK(0x80018BB0, 5);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    CALL(kFnLoadDir, 0x80018BC4);
    BLK(0x80018BC4, 3);
    BR(R(V0) != 2, 0x80018C08, 0x80018BD4);
    BLK(0x80018BD4, 5);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    CALL(kFnFormatCard, 0x80018BE8);
    BLK(0x80018BE8, 2);
    BR(R(V0) != 0, 0x80018C08, 0x80018BF0);
    BLK(0x80018BF0, 2);
    R(S0) = 4;
    GO(0x80018D28);
    BLK(0x80018BF8, 4);
    R(S2) = 0;
    R(S3) = R(V0) == 1 ? 4u : 0u;
    R(S0) = 3;
    GO(0x80018D28);
    BLK(0x80018C08, 2);
    R(S3) = 0;
    R(S0) = 3;
    GO(0x80018D28);

    // State 12: a message over the slot list.
    BLK(0x80018C10, 8);
    R(S5) = 0;
    R(S2) = 0;
    read_pads(cpu);
    BR(!any(cpu), 0x80018C80, 0x80018C44);
    BLK(0x80018C44, 4);
    sound_args(cpu, 29);
    CALL(kFnPlaySound, 0x80018C54);
    BLK(0x80018C54, 3);
    BR((R(S3) & 0xFFu) != 2, 0x80018C68, 0x80018C60);
    BLK(0x80018C60, 2);
    R(S0) = 1;
    GO(0x80018C80);
    BLK(0x80018C68, 4);
    R(S2) = R(FP);
    R(S5) = R(FP);
    R(S0) = 6;
    PSX_RUN_ON(cpu, 0x80018C80);
    BLK(0x80018C80, 11);
    message_args(cpu, 196);
    CALL(kFnText, 0x80018CA4);
    BLK(0x80018CA4, 2);
    GO(0x80018D28);

    // State 13: the overwrite question.
    BLK(0x80018CAC, 8);
    R(S5) = 1;
    read_pads(cpu);
    BR(!confirm(cpu), 0x80018D0C, 0x80018CDC);
    BLK(0x80018CDC, 4);
    sound_args(cpu, 29);
    CALL(kFnPlaySound, 0x80018CEC);
    BLK(0x80018CEC, 8);
    R(S0) = (R(S2) & 0xFFu) == 1 ? 6u : 8u;
    R(S2) = R(FP);
    R(S5) = R(FP);
    GO(0x80018D28);
    BLK(0x80018D0C, 2);
    BR(!cancel(cpu), 0x80018D28, 0x80018D14);
    BLK(0x80018D14, 2);
    sound_args(cpu, 28);
    CALL(kFnPlaySound, 0x80018D1C);
    BLK(0x80018D1C, 3);
    R(S2) = R(FP);
    R(S5) = R(FP);
    R(S0) = 6;
    PSX_RUN_ON(cpu, 0x80018D28);

    // Frame end: the panel, one frame's sleep, the loop.
    BLK(0x80018D28, 1);
    R(A0) = R(S6) & 0xFFu;
    PSX_RUN_ON(cpu, 0x80018D2C);
    BLK(0x80018D2C, 9);
    psx_bh_lw(cpu, sp_(cpu, kIndexAddr), V0, SP);
    psx_bh_sw(cpu, 0x80018D30, sp_(cpu, 0x10), V0, SP);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), V0, SP);
    psx_bh_sw(cpu, 0x80018D38, sp_(cpu, 0x14), V0, SP);
    st32(cpu, 0x80018D3C, sp_(cpu, 0x18), V0, R(S0) & 0xFFu, SP);
    psx_bh_lw(cpu, sp_(cpu, kMode), A1, SP);
    R(A2) = R(S2) & 0xFFu;
    psx_bh_lbu(cpu, sp_(cpu, kBlink), A3, SP);
    CALL(kFnPanel, 0x80018D50);
    BLK(0x80018D50, 2);
    R(A0) = 1;
    CALL(kFnSleep, 0x80018D58);
    BLK(0x80018D58, 2);
    GO(0x800181E8);

    // Exit: r in s3 (1 from the confirm leaves), the closing, the result.
    BLK(0x80018D60, 1);
    R(S3) = 1;
    PSX_RUN_ON(cpu, 0x80018D64);
    BLK(0x80018D64, 2);
    R(A0) = R(S4);
    CALL(kFnScreenClose, 0x80018D6C);
    BLK(0x80018D6C, 14);
    R(V0) = R(S3) & 0xFFu;
    restore_regs(cpu, kSaved, {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA});
    R(SP) = R(SP) + kFrame;
    RET();

    PSX_ALIAS_END();
}

// --- Screen panels and transitions ---------------------------------------------------

// Opens the screen (a0 = bank byte): one frame per vertical blank, the
// screen clear, shake and shaken picture saved and switched off (bit
// 0x200000 set for bank 2), two frames' sleep, disc file 30 read 20 bytes
// ahead of the picture buffer, then the fade from black until its level
// turns negative and one more frame.
void func_80018ED4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80018ED4);
    BLK(0x80018ED4, 26);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80018ED8, 16, {S0, RA});
    R(S0) = R(A0) & 0xFFu;
    R(AT) = 0x800C0000u;
    psx_bh_sb(cpu, 0x80018EE8, kFrameStep, ZR, AT);
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = (R(V0) & 0x3FFFFFFFu) | 0x40000000u;
    psx_bh_sw(cpu, 0x80018EFC, kFlags0, V0, AT);
    psx_bh_lw(cpu, kFlags1, V1, AT);
    R(V0) = R(V1) & 6u;
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x80018F0C, kSavedFlags, V0, AT);
    R(V1) = R(V1) & 0xFFFFFFF9u;
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x80018F18, kFlags1, V1, AT);
    BR(R(S0) != 2, 0x80018F34, 0x80018F24);
    BLK(0x80018F24, 4);
    R(V1) = R(V1) | 0x200000u;
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x80018F2C, kFlags1, V1, AT);
    PSX_RUN_ON(cpu, 0x80018F34);
    BLK(0x80018F34, 2);
    R(A0) = 2;
    CALL(kFnSleep, 0x80018F3C);
    BLK(0x80018F3C, 4);
    args(cpu, 30, 0x801D10D8u);
    CALL(kFnReadFile, 0x80018F4C);
    BLK(0x80018F4C, 16);
    R(AT) = 0x800D0000u;
    st8(cpu, 0x80018F50, kFadeMode, V0, 2);
    R(AT) = 0x800D0000u;
    st16(cpu, 0x80018F58, kFadeStep, V0, 0xFC00u);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = (R(V0) & 0x3FFFFFFFu) | 0x80000000u;
    psx_bh_sw(cpu, 0x80018F70, kFlags0, V0, AT);
    CALL(kFnFadeStart, 0x80018F8C);
    BLK(0x80018F8C, 2);
    R(A0) = 1;
    CALL(kFnSleep, 0x80018F94);
    BLK(0x80018F94, 4);
    R(AT) = 0x800D0000u;
    psx_bh_lh(cpu, kFadeLevel, V0, AT);
    BR(static_cast<i32>(R(V0)) >= 0, 0x80018F8C, 0x80018FA4);
    BLK(0x80018FA4, 2);
    R(A0) = 1;
    CALL(kFnSleep, 0x80018FAC);
    BLK(0x80018FAC, 5);
    restore_regs(cpu, 16, {S0, RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// Closes the screen (a0 = bank byte): the fade to black until its level
// turns negative, two vertical blanks a frame, one frame's sleep; bank 2
// shows the view's background picture again and the picture upload mode,
// any other bank blackens both display buffers; the saved flag bits back,
// bit 0x200000 cleared.
void func_80018FD0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80018FD0);
    BLK(0x80018FD0, 12);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80018FD4, 16, {S0, RA});
    R(S0) = R(A0) & 0xFFu;
    R(AT) = 0x800D0000u;
    st8(cpu, 0x80018FE4, kFadeMode, V0, 2);
    R(AT) = 0x800D0000u;
    st16(cpu, 0x80018FEC, kFadeStep, V0, 0x400u);
    CALL(kFnFadeStart, 0x80018FF8);
    BLK(0x80018FF8, 4);
    R(AT) = 0x800D0000u;
    psx_bh_lh(cpu, kFadeLevel, V0, AT);
    BR(static_cast<i32>(R(V0)) < 0, 0x80019010, 0x80019008);
    BLK(0x80019008, 2);
    R(A0) = 1;
    CALL(kFnSleep, 0x80018FF8);
    BLK(0x80019010, 4);
    R(AT) = 0x800C0000u;
    st8(cpu, 0x80019014, kFrameStep, V0, 2);
    R(A0) = 1;
    CALL(kFnSleep, 0x80019020);
    BLK(0x80019020, 3);
    BR(R(S0) != 2, 0x80019054, 0x8001902C);
    BLK(0x8001902C, 2);
    CALL(kFnViewPicture, 0x80019034);
    BLK(0x80019034, 7);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = (R(V0) & 0x3FFFFFFFu) | 0x80000000u;
    psx_bh_sw(cpu, 0x80019048, kFlags0, V0, AT);
    GO(0x8001906C);
    BLK(0x80019054, 6);
    args(cpu, 0, 0, 320, 480);
    CALL(kFnBlackRect, 0x8001906C);
    BLK(0x8001906C, 14);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kSavedFlags, V1, AT);
    R(V0) = (R(V0) | R(V1)) & 0xFFDFFFFFu;
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x80019088, kFlags1, V0, AT);
    restore_regs(cpu, 16, {S0, RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// One frame's panel: a0 kind (1 ports, 2 slots with the overwrite question
// in state 13, 3 the format question), a1 mode, a2 cursor row, a3 blink
// phase; the index address, buffer and state on the stack.
void func_80018DA4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80018DA4);
    BLK(0x80018DA4, 12);
    R(SP) = R(SP) - 40u;
    save_regs(cpu, 0x80018DA8, 24, {S0, S1, S2, RA});
    R(S0) = R(A0) & 0xFFu;
    R(S1) = R(A2) & 0xFFu;
    R(S2) = R(A3) & 0xFFu;
    BR(R(S0) == 2, 0x80018E10, 0x80018DC8);
    BLK(0x80018DC8, 2);
    BR(R(S0) == 3, 0x80018E9C, 0x80018DD0);
    BLK(0x80018DD0, 2);
    BR(R(S0) != 1, 0x80018EC0, 0x80018DD8);
    BLK(0x80018DD8, 2);
    R(A0) = R(A1);
    CALL(kFnPortPanel, 0x80018DE0);
    BLK(0x80018DE0, 6);
    args(cpu, 94, 96u + 24u * R(S1), R(S2));
    CALL(kFnCursor, 0x80018EC0);
    BLK(0x80018E10, 8);
    R(A0) = R(A1);
    psx_bh_lw(cpu, R(SP) + 40u + 16u, A1, SP);
    psx_bh_lw(cpu, R(SP) + 40u + 20u, A2, SP);
    R(A3) = 0;
    st32(cpu, 0x80018E24, R(SP) + 16u, V0, 32, SP);
    CALL(kFnSlotPanel, 0x80018E30);
    BLK(0x80018E30, 4);
    psx_bh_lbu(cpu, R(SP) + 40u + 24u, V0, SP);
    BR(R(V0) != 13, 0x80018EC0, 0x80018E40);
    BLK(0x80018E40, 4);
    args(cpu, 112, 178, 1, kTextOverwrite);
    CALL(kFnText, 0x80018E50);
    BLK(0x80018E50, 4);
    args(cpu, 148, 196, 0, kTextYes);
    CALL(kFnText, 0x80018E60);
    BLK(0x80018E60, 4);
    args(cpu, 148, 214, 0, kTextNo);
    CALL(kFnText, 0x80018E70);
    BLK(0x80018E70, 6);
    args(cpu, 138, 196u + 18u * R(S1), R(S2));
    CALL(kFnCursor, 0x80018EC0);
    BLK(0x80018E9C, 2);
    CALL(kFnQuestion, 0x80018EA4);
    BLK(0x80018EA4, 6);
    args(cpu, 62, 96u + 24u * R(S1), R(S2));
    CALL(kFnCursor, 0x80018EC0);
    BLK(0x80018EC0, 5);
    restore_regs(cpu, 24, {S0, S1, S2, RA});
    R(SP) = R(SP) + 40u;
    RET();
    PSX_FN_END();
}

// The slot index: all five bytes 5, then for each listed file (at most
// five) byte [name byte 12 - 0x30] := its list index, unchecked.
void func_800190C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800190C8);
    BLK(0x800190C8, 10);
    R(V0) = 5;
    for (u32 k = 0; k < 5u; ++k) psx_bh_sb(cpu, 0x800190CC + 4u * k, R(A0) + k, V0, A0);
    R(V1) = 0;
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCardFileCount, A1, AT);
    PSX_RUN_ON(cpu, 0x800190F0);
    BLK(0x800190F0, 3);
    BR(R(V1) >= R(A1) || R(V1) >= 5u, 0x80019134, 0x800190FC);
    BLK(0x800190FC, 10);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCardFileList + 12u + kListNameBytes * R(V1), V0, AT);
    R(V0) = R(A0) + R(V0) - 0x30u;
    psx_bh_sb(cpu, 0x80019120, R(V0), V1, V0);
    R(V1) = R(V1) + 1u;
    GO(0x800190F0);
    BLK(0x80019134, 2);
    RET();
    PSX_FN_END();
}

// The card-port panel (a0 = mode): title, exit row, the two ports and the
// common exit row text, all in style 0.
void func_80019140(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019140);
    BLK(0x80019140, 6);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80019144, 16, {RA});
    BR(R(A0) != 0, 0x80019178, 0x80019150);
    BLK(0x80019150, 4);
    args(cpu, 48, 64, 0, kTextTitleSave);
    CALL(kFnText, 0x80019160);
    BLK(0x80019160, 4);
    args(cpu, 104, 144, 0, kTextExitSave);
    CALL(kFnText, 0x800191A0);
    BLK(0x80019178, 4);
    args(cpu, 60, 64, 0, kTextTitleLoad);
    CALL(kFnText, 0x80019188);
    BLK(0x80019188, 4);
    args(cpu, 104, 144, 0, kTextExitLoad);
    CALL(kFnText, 0x800191A0);
    BLK(0x800191A0, 4);
    args(cpu, 104, 96, 0, kTextPort0);
    CALL(kFnText, 0x800191B8);
    BLK(0x800191B8, 4);
    args(cpu, 104, 120, 0, kTextPort1);
    CALL(kFnText, 0x800191D0);
    BLK(0x800191D0, 4);
    args(cpu, 104, 144, 0, kTextExit);
    CALL(kFnText, 0x800191E8);
    BLK(0x800191E8, 4);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// The slot panel: five rows of label and line (a0 mode, a1 index address,
// a2 buffer, a3 reveal row, stack reveal step), the reveal cut on the
// reveal row, the exit row and the heading. v0 = 1 when the cut fell on a
// byte that was not 0. Registers: s0 mode, s1 index, s2 buffer, s3 reveal
// row, s4 step, s5 result, s6 row, s7 style, fp slot copy.
void func_80019208(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019208);
    BLK(0x80019208, 18);
    R(SP) = R(SP) - 64u;
    save_regs(cpu, 0x8001920C, 24, {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A3) & 0xFFu;
    psx_bh_lbu(cpu, R(SP) + 64u + 16u, S4, SP);
    R(S5) = 0;
    R(S6) = 0;
    PSX_RUN_ON(cpu, 0x80019250);
    BLK(0x80019250, 14);
    R(FP) = R(S2) + kSlotCopies + kRecordBytes * R(S6);
    R(AT) = 0x1F800000u;
    st8(cpu, 0x80019260, kSlotRowText, V0, 13u + R(S6));
    st8(cpu, 0x80019268, kSlotRowText + 1u, V0, 0x79u);
    st8(cpu, 0x80019270, kSlotRowText + 2u, V0, 1);
    args(cpu, 32, 56u + 20u * R(S6), 0, kSlotRowText);
    CALL(kFnText, 0x80019288);
    BLK(0x80019288, 6);
    R(AT) = 0x1F800000u;
    psx_bh_sb(cpu, 0x80019288, kSlotRowText, ZR, AT);
    psx_bh_sb(cpu, 0x8001928C, kSlotRowText + 1u, ZR, AT);
    psx_bh_lbu(cpu, R(S1) + R(S6), V0, S1);
    BR(R(V0) >= 5, 0x80019340, 0x800192A0);
    BLK(0x800192A0, 8);
    psx_bh_lbu(cpu, R(FP) + 0x2Bu, V0, FP);
    args(cpu, kSlotRowText + 2u, (R(V0) & 3u) == 0 ? kHeadText0 : kHeadText1, 9);
    CALL(kFnCopy, 0x800192C4);
    BLK(0x800192C4, 2);
    R(A0) = R(FP);
    CALL(kFnLocation, 0x800192CC);
    BLK(0x800192CC, 9);
    R(V0) = R(V0) & 0xFFu;
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, kLocationTexts + 4u * R(V0), A1, AT);
    args(cpu, kSlotRowText + 11u, R(A1), 46);
    CALL(kFnCopy, 0x800192F0);
    BLK(0x800192F0, 20);
    psx_bh_lbu(cpu, R(FP) + 0x28u, V0, FP);
    R(AT) = 0x1F800000u;
    psx_bh_lbu(cpu, kSlotRowText + 8u, V1, AT);
    R(V1) = R(V1) + R(V0) / 10u;
    psx_bh_sb(cpu, 0x80019310, kSlotRowText + 8u, V1, AT);
    psx_bh_lbu(cpu, kSlotRowText + 9u, V1, AT);
    R(V1) = R(V1) + R(V0) % 10u;
    psx_bh_sb(cpu, 0x8001932C, kSlotRowText + 9u, V1, AT);
    psx_bh_lbu(cpu, R(FP) + 0x33u, S7, FP);
    GO(0x80019360);
    BLK(0x80019340, 4);
    args(cpu, kSlotRowText + 2u, kTextEmptySlot, 18);
    CALL(kFnCopy, 0x80019358);
    BLK(0x80019358, 2);
    R(S7) = 0;
    PSX_RUN_ON(cpu, 0x80019360);
    // The reveal cut on the reveal row.
    BLK(0x80019360, 2);
    BR(R(S6) != R(S3), 0x800193B0, 0x80019368);
    BLK(0x80019368, 12);
    R(V1) = R(S4) < 9u ? R(S4) : ((2u * R(S4) - 9u) & 0xFFu);
    R(AT) = 0x1F800000u;
    psx_bh_lbu(cpu, kSlotRowText + 2u + R(V1), V0, AT);
    if (R(V0) != 0) R(S5) = 1;
    st8(cpu, 0x800193A8, kSlotRowText + 2u + R(V1), V0, 1);
    PSX_RUN_ON(cpu, 0x800193B0);
    // The line.
    BLK(0x800193B0, 4);
    psx_bh_lbu(cpu, R(S1) + R(S6), V0, S1);
    BR(R(V0) >= 5 || R(S7) != 3, 0x80019428, 0x800193C0);
    BLK(0x800193C0, 4);
    R(AT) = 0x1F800000u;
    psx_bh_lbu(cpu, kSlotRowText + 7u, V0, AT);
    BR(R(V0) != 1, 0x800193E8, 0x800193CC);
    BLK(0x800193CC, 6);
    args(cpu, 32, 56u + 20u * R(S6), 1, kSlotRowText);
    CALL(kFnText, 0x80019440);
    BLK(0x800193E8, 6);
    R(AT) = 0x1F800000u;
    st8(cpu, 0x800193EC, kSlotRowText + 7u, V0, 1);
    args(cpu, 32, 56u + 20u * R(S6), 0x11u, kSlotRowText);
    CALL(kFnText, 0x80019404);
    BLK(0x80019404, 6);
    R(AT) = 0x1F800000u;
    st8(cpu, 0x80019408, kSlotRowText + 7u, V0, 0x38u);
    args(cpu, 32, 56u + 20u * R(S6), 2, kSlotRowText);
    CALL(kFnText, 0x80019440);
    BLK(0x80019428, 6);
    args(cpu, 32, 56u + 20u * R(S6), R(S7), kSlotRowText);
    CALL(kFnText, 0x80019440);
    BLK(0x80019440, 3);
    R(S6) = R(S6) + 1u;
    BR(R(S6) < 5u, 0x80019250, 0x8001944C);
    BLK(0x8001944C, 4);
    args(cpu, 32, 156, 0, kTextExit);
    CALL(kFnText, 0x80019464);
    BLK(0x80019464, 6);
    args(cpu, 32, 156, 0, R(S0) == 0 ? kTextExitSave : kTextExitLoad);
    CALL(kFnText, 0x80019484);
    BLK(0x80019484, 6);
    heading_text(cpu);
    args(cpu, 104, 24, 0, R(A3));
    CALL(kFnText, 0x800194A4);
    BLK(0x800194A4, 14);
    R(V0) = R(S5);
    restore_regs(cpu, 24, {S0, S1, S2, S3, S4, S5, S6, S7, FP, RA});
    R(SP) = R(SP) + 64u;
    RET();
    PSX_FN_END();
}

// --- Save record and card slots -------------------------------------------------------

// The format question panel's texts: heading, prompt (style 1), the two
// choices.
void func_80019594(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019594);
    BLK(0x80019594, 8);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80019598, 16, {RA});
    heading_text(cpu);
    args(cpu, 104, 24, 0, R(A3));
    CALL(kFnText, 0x800195B8);
    BLK(0x800195B8, 4);
    args(cpu, 68, 64, 1, kTextPrompt);
    CALL(kFnText, 0x800195D0);
    BLK(0x800195D0, 4);
    args(cpu, 72, 96, 0, kTextChoice0);
    CALL(kFnText, 0x800195E8);
    BLK(0x800195E8, 4);
    args(cpu, 72, 120, 0, kTextChoice1);
    CALL(kFnText, 0x80019600);
    BLK(0x80019600, 4);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// Gathers the player into SaveRecord: type, low halves of x and z,
// facing and flag byte, all loads first.
void func_80019634(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019634);
    BLK(0x80019634, 22);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayerActor + 1u, V0, AT);
    psx_bh_lhu(cpu, kPlayerActor + 52u, V1, AT);
    psx_bh_lhu(cpu, kPlayerActor + 60u, A0, AT);
    psx_bh_lhu(cpu, kPlayerActor + 116u, A1, AT);
    psx_bh_lbu(cpu, kPlayerActor + 220u, A2, AT);
    psx_bh_sb(cpu, 0x80019664, kSaveRecord + 0x2Bu, V0, AT);
    psx_bh_sh(cpu, 0x80019668, kSaveRecord + 0x2Cu, V1, AT);
    psx_bh_sh(cpu, 0x8001966C, kSaveRecord + 0x2Eu, A0, AT);
    psx_bh_sh(cpu, 0x80019670, kSaveRecord + 0x30u, A1, AT);
    psx_bh_sb(cpu, 0x80019674, kSaveRecord + 0x32u, A2, AT);
    RET();
    PSX_FN_END();
}

// After a load: bit 0x10000000 of word 0; the mode bits that SaveModeCode
// names, only set; the player type back; bit 0x00800000 of word 0 for a
// type with bit 0 or 1.
void func_8001968C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001968C);
    BLK(0x8001968C, 10);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = R(V0) | 0x10000000u;
    psx_bh_sw(cpu, 0x80019698, kFlags0, V0, AT);
    psx_bh_lbu(cpu, kSaveModeCode, V1, AT);
    BR(R(V1) != 1, 0x800196BC, 0x800196A8);
    BLK(0x800196A8, 5);
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(V0) = R(V0) | 0x40000u;
    psx_bh_sw(cpu, 0x800196B4, kFlags1, V0, AT);
    PSX_RUN_ON(cpu, 0x800196BC);
    BLK(0x800196BC, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kSaveModeCode, V1, AT);
    BR(R(V1) != 2, 0x800196E0, 0x800196CC);
    BLK(0x800196CC, 5);
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(V0) = R(V0) | 0x20000u;
    psx_bh_sw(cpu, 0x800196D8, kFlags1, V0, AT);
    PSX_RUN_ON(cpu, 0x800196E0);
    BLK(0x800196E0, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kSaveModeCode, V1, AT);
    BR(R(V1) != 3, 0x80019704, 0x800196F0);
    BLK(0x800196F0, 5);
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(V0) = R(V0) | 0x30000u;
    psx_bh_sw(cpu, 0x800196FC, kFlags1, V0, AT);
    PSX_RUN_ON(cpu, 0x80019704);
    BLK(0x80019704, 6);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayerType, V0, AT);
    psx_bh_sb(cpu, 0x8001970C, kPlayerActor + 1u, V0, AT);
    BR((R(V0) & 3u) == 0, 0x80019750, 0x8001971C);
    BLK(0x8001971C, 5);
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = R(V0) | 0x00800000u;
    psx_bh_sw(cpu, 0x8001972C, kFlags0, V0, AT);
    PSX_RUN_ON(cpu, 0x80019750);
    BLK(0x80019750, 2);
    RET();
    PSX_FN_END();
}

// The save progress: the slot copy's summary refreshed from SaveRecord,
// then 33 steps of the slot panel with the saved slot's line revealed,
// each step's frames from the game's table, sound 31 at the start of a
// step when the last drawn frame cut a character. Registers: s0 slot,
// s1 mode, s2 buffer, s3 index address, s4 bank, s5 step, s6 frames,
// s7 last.
void func_80019758(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019758);
    BLK(0x80019758, 20);
    R(SP) = R(SP) - 64u;
    save_regs(cpu, 0x8001975C, 24, {S0, S1, S2, S3, S4, S5, S6, S7, RA});
    R(S0) = R(A0) & 0xFFu;
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A3);
    psx_bh_lbu(cpu, R(SP) + 64u + 16u, S4, SP);
    args(cpu, R(S2) + kSlotCopies + kRecordBytes * R(S0), kSaveRecord, 52);
    CALL(kFnCopy, 0x800197A8);
    BLK(0x800197A8, 2);
    R(S7) = 0;
    R(S5) = 0;
    PSX_RUN_ON(cpu, 0x800197B0);
    BLK(0x800197B0, 2);
    BR(R(S7) == 0, 0x800197C8, 0x800197B8);
    BLK(0x800197B8, 4);
    args(cpu, R(S4), 31, 0);
    CALL(kFnPlaySound, 0x800197C8);
    BLK(0x800197C8, 4);
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kProgressFrames + R(S5), S6, AT);
    PSX_RUN_ON(cpu, 0x800197D8);
    BLK(0x800197D8, 2);
    BR(R(S6) == 0, 0x80019820, 0x800197E0);
    BLK(0x800197E0, 7);
    psx_bh_sw(cpu, 0x800197E0, R(SP) + 16u, S5, SP);
    args(cpu, R(S1), R(S3), R(S2), R(S0));
    CALL(kFnSlotPanel, 0x80019800);
    BLK(0x80019800, 3);
    R(S7) = R(V0);
    R(A0) = 1;
    CALL(kFnSleep, 0x8001980C);
    BLK(0x8001980C, 3);
    R(S6) = (R(S6) - 1u) & 0xFFu;
    GO(0x800197D8);
    BLK(0x80019820, 3);
    R(S5) = R(S5) + 1u;
    BR(R(S5) < 33u, 0x800197B0, 0x8001982C);
    BLK(0x8001982C, 12);
    restore_regs(cpu, 24, {S0, S1, S2, S3, S4, S5, S6, S7, RA});
    R(SP) = R(SP) + 64u;
    RET();
    PSX_FN_END();
}

// The save title of 65 bytes at a0 (a1 the saved slot's copy, a2 the
// slot): template by player type, mode label, slot digit, counter digits,
// location name.
void func_8001986C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8001986C);
    BLK(0x8001986C, 12);
    R(SP) = R(SP) - 32u;
    save_regs(cpu, 0x80019870, 16, {S0, S1, S2, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2) & 0xFFu;
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayerType, V0, AT);
    args(cpu, R(S0), (R(V0) & 1u) != 0 ? kTitleTemplate1 : kTitleTemplate0, 44);
    CALL(kFnCopy, 0x800198A8);
    BLK(0x800198A8, 4);
    args(cpu, R(S0) + 14u, kModeLabel, 4);
    CALL(kFnCopy, 0x800198B8);
    BLK(0x800198B8, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    BR((R(V0) & 0x40000u) == 0, 0x800198D8, 0x800198C8);
    BLK(0x800198C8, 4);
    args(cpu, R(S0) + 14u, kModeLabel4, 4);
    CALL(kFnCopy, 0x800198D8);
    BLK(0x800198D8, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    BR((R(V0) & 0x20000u) == 0, 0x800198F8, 0x800198E8);
    BLK(0x800198E8, 4);
    args(cpu, R(S0) + 14u, kModeLabel2, 4);
    CALL(kFnCopy, 0x800198F8);
    BLK(0x800198F8, 4);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    BR((R(V0) & 0x10000u) == 0, 0x80019918, 0x80019908);
    BLK(0x80019908, 4);
    args(cpu, R(S0) + 14u, kModeLabel1, 4);
    CALL(kFnCopy, 0x80019918);
    BLK(0x80019918, 24);
    psx_bh_lbu(cpu, R(S0) + 21u, V0, S0);
    R(V0) = R(V0) + R(S2);
    psx_bh_sb(cpu, 0x80019920, R(S0) + 21u, V0, S0);
    R(AT) = 0x800D0000u;
    psx_bh_lbu(cpu, kSaveCounter, V1, AT);
    psx_bh_lbu(cpu, R(S0) + 39u, V0, S0);
    R(V0) = R(V0) + R(V1) / 10u;
    psx_bh_sb(cpu, 0x80019950, R(S0) + 39u, V0, S0);
    psx_bh_lbu(cpu, R(S0) + 41u, V0, S0);
    R(V0) = R(V0) + R(V1) % 10u;
    psx_bh_sb(cpu, 0x80019964, R(S0) + 41u, V0, S0);
    R(A0) = R(S1);
    CALL(kFnLocation, 0x80019978);
    BLK(0x80019978, 8);
    R(V0) = R(V0) & 0xFFu;
    args(cpu, R(S0) + 44u, kLocationNames + 21u * R(V0), 21);
    CALL(kFnCopy, 0x80019998);
    BLK(0x80019998, 6);
    restore_regs(cpu, 16, {S0, S1, S2, RA});
    R(SP) = R(SP) + 32u;
    RET();
    PSX_FN_END();
}

// The location index of a (stage, room) pair at a0.
void func_80019A14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019A14);
    BLK(0x80019A14, 16);
    psx_bh_lbu(cpu, R(A0), V1, A0);
    psx_bh_lbu(cpu, R(A0) + 1u, A1, A0);
    R(V1) = R(V1) % 5u;
    switch (R(V1)) {
        case 0: R(V0) = R(A1) == 6 ? 1u : R(A1) == 24 ? 5u : 0u; break;
        case 2: R(V0) = R(A1) == 7 ? 6u : 2u; break;
        default: R(V0) = R(V1); break;
    }
    RET();
    PSX_FN_END();
}

// The card check: the notice, two frames' sleep, then the state of port 0
// and of port 1; v0 = bit 0 of each in bits 0 and 1.
void func_80019A98(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019A98);
    BLK(0x80019A98, 8);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80019A9C, 16, {S0, RA});
    args(cpu, 72, 192, 0, kTextNotice);
    CALL(kFnText, 0x80019AB8);
    BLK(0x80019AB8, 2);
    R(A0) = 2;
    CALL(kFnSleep, 0x80019AC0);
    BLK(0x80019AC0, 2);
    R(A0) = 0;
    CALL(kFnCardStatus, 0x80019AC8);
    BLK(0x80019AC8, 3);
    R(S0) = R(V0) & 1u;
    R(A0) = 1;
    CALL(kFnCardStatus, 0x80019AD4);
    BLK(0x80019AD4, 8);
    R(V0) = R(S0) | ((R(V0) & 1u) << 1);
    restore_regs(cpu, 16, {S0, RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// Reads the save slots of the card in SaveCardPort (a0 index address,
// a1 buffer): the list, the index, each listed slot's file read and its
// record copied; an empty list or a failed read goes to the status check.
void func_80019AF8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019AF8);
    BLK(0x80019AF8, 12);
    R(SP) = R(SP) - 32u;
    save_regs(cpu, 0x80019AFC, 16, {S0, S1, S2, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    args(cpu, R(A0), kCardFileList, kPatternSaves);
    CALL(kFnListFiles, 0x80019B30);
    BLK(0x80019B30, 2);
    R(A0) = R(S0);
    CALL(kFnSlotIndex, 0x80019B38);
    BLK(0x80019B38, 4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCardFileCount, V0, AT);
    BR(R(V0) == 0, 0x80019BCC, 0x80019B48);
    BLK(0x80019B48, 1);
    R(S2) = 0;
    PSX_RUN_ON(cpu, 0x80019B4C);
    BLK(0x80019B4C, 4);
    psx_bh_lbu(cpu, R(S0) + R(S2), V0, S0);
    BR(R(V0) == 5, 0x80019BA4, 0x80019B5C);
    BLK(0x80019B5C, 8);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A1, AT);
    args(cpu, R(S1), R(A1), kCardFileList + kListNameBytes * R(V0));
    CALL(kFnReadSave, 0x80019B7C);
    BLK(0x80019B7C, 2);
    BR(R(V0) != 0, 0x80019BCC, 0x80019B84);
    BLK(0x80019B84, 6);
    args(cpu, R(S1) + kSlotCopies + kRecordBytes * R(S2), R(S1) + 512u, kRecordBytes);
    CALL(kFnCopy, 0x80019BA4);
    BLK(0x80019BA4, 3);
    R(S2) = R(S2) + 1u;
    BR(R(S2) < 5u, 0x80019B4C, 0x80019BB0);
    BLK(0x80019BB0, 2);
    R(V0) = 0;
    GO(0x80019C10);
    BLK(0x80019BCC, 4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    CALL(kFnCardStatus, 0x80019BDC);
    BLK(0x80019BDC, 3);
    BR(R(V0) == 0 || R(V0) == 3, 0x80019C10, 0x80019BF0);
    BLK(0x80019BF0, 4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    CALL(kFnLoadDir, 0x80019C10);
    BLK(0x80019C10, 6);
    restore_regs(cpu, 16, {S0, S1, S2, RA});
    R(SP) = R(SP) + 32u;
    RET();
    PSX_FN_END();
}
