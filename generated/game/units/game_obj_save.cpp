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
#define BR(cond, taken, next) PSX_BRANCH_BEGIN(cond) PSX_BRANCH_END(cpu, taken, next)
#define GO(target) PSX_GOTO(cpu, target)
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
    PSX_BH_BLOCK(cpu, 0x80018180, 21); PSX_CYC_ESTIMATE(21);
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
    PSX_CALL(cpu, kFnScreenOpen, 0x800181D4);

    PSX_BH_BLOCK(cpu, 0x800181D4, 5); PSX_CYC_ESTIMATE(5);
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
    PSX_BH_BLOCK(cpu, 0x800181E8, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawPressed, V0, AT);
    BR((R(V0) & 0x5100u) != 0, 0x80018214, 0x800181F8);
    PSX_BH_BLOCK(cpu, 0x800181F8, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_lbu(cpu, sp_(cpu, kRepeat), V0, SP);
    BR(R(V0) == 0, 0x8001820C, 0x80018200);
    PSX_BH_BLOCK(cpu, 0x80018200, 3); PSX_CYC_ESTIMATE(3);
    R(V0) = R(V0) - 1u;
    psx_bh_sb(cpu, 0x80018204, sp_(cpu, kRepeat), V0, SP);
    GO(0x80018370);
    PSX_BH_BLOCK(cpu, 0x8001820C, 2); PSX_CYC_ESTIMATE(2);
    st8(cpu, 0x80018210, sp_(cpu, kRepeat), V0, 5, SP);
    GO(0x8001821C);
    PSX_BH_BLOCK(cpu, 0x80018214, 2); PSX_CYC_ESTIMATE(2);
    st8(cpu, 0x80018218, sp_(cpu, kRepeat), V0, 19, SP);
    PSX_RUN_ON(cpu, 0x8001821C);

    // Cursor movement: wrap-around in states 2 and 6 and on a Select press.
    PSX_BH_BLOCK(cpu, 0x8001821C, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800D0000u;
    psx_bh_lw(cpu, kRawPressed32, V0, AT);
    R(V1) = R(S0) & 0xFFu;
    BR(R(V1) == 2 || R(V1) == 6 || (R(V0) & kSelect) != 0, 0x80018248, 0x800182D8);
    PSX_BH_BLOCK(cpu, 0x80018248, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, V0, AT);
    BR((R(V0) & 0x1000u) == 0, 0x8001827C, 0x80018260);
    PSX_BH_BLOCK(cpu, 0x80018260, 6); PSX_CYC_ESTIMATE(6);
    R(S7) = 0;
    R(S2) = (R(S2) - 1u) & 0xFFu;
    sound_args(cpu, 30);
    PSX_CALL(cpu, kFnPlaySound, 0x8001827C);
    PSX_BH_BLOCK(cpu, 0x8001827C, 6); PSX_CYC_ESTIMATE(6);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, V0, AT);
    BR((R(V0) & 0x4100u) == 0, 0x800182A4, 0x8001828C);
    PSX_BH_BLOCK(cpu, 0x8001828C, 6); PSX_CYC_ESTIMATE(6);
    R(S7) = 0;
    R(S2) = (R(S2) + 1u) & 0xFFu;
    sound_args(cpu, 30);
    PSX_CALL(cpu, kFnPlaySound, 0x800182A4);
    PSX_BH_BLOCK(cpu, 0x800182A4, 4); PSX_CYC_ESTIMATE(4);
    BR((R(S2) & 0x80u) == 0, 0x800182B8, 0x800182B0);
    PSX_BH_BLOCK(cpu, 0x800182B0, 2); PSX_CYC_ESTIMATE(2);
    R(S2) = R(S5) & 0xFFu;
    GO(0x80018348);
    PSX_BH_BLOCK(cpu, 0x800182B8, 3); PSX_CYC_ESTIMATE(3);
    BR((R(S2) & 0xFFu) <= (R(S5) & 0xFFu), 0x80018348, 0x800182C4);
    PSX_BH_BLOCK(cpu, 0x800182C4, 2); PSX_CYC_ESTIMATE(2);
    R(S2) = 0;
    GO(0x80018348);

    PSX_BH_BLOCK(cpu, 0x800182D8, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, V0, AT);
    BR((R(V0) & 0x1000u) == 0 || (R(S2) & 0xFFu) == 0, 0x80018304, 0x800182E8);
    PSX_BH_BLOCK(cpu, 0x800182E8, 6); PSX_CYC_ESTIMATE(6);
    R(S7) = 0;
    R(S2) = (R(S2) - 1u) & 0xFFu;
    sound_args(cpu, 27);
    PSX_CALL(cpu, kFnPlaySound, 0x80018304);
    PSX_BH_BLOCK(cpu, 0x80018304, 6); PSX_CYC_ESTIMATE(6);
    R(AT) = 0x800D0000u;
    psx_bh_lhu(cpu, kRawHeld, V0, AT);
    BR((R(V0) & 0x4100u) == 0 || (R(S2) & 0xFFu) >= (R(S5) & 0xFFu), 0x80018340, 0x80018324);
    PSX_BH_BLOCK(cpu, 0x80018324, 6); PSX_CYC_ESTIMATE(6);
    R(S7) = 0;
    R(S2) = (R(S2) + 1u) & 0xFFu;
    sound_args(cpu, 27);
    PSX_CALL(cpu, kFnPlaySound, 0x80018340);
    PSX_BH_BLOCK(cpu, 0x80018340, 2); PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80018348);
    PSX_BH_BLOCK(cpu, 0x80018348, 5); PSX_CYC_ESTIMATE(5);
    BR((R(S5) & 0xFFu) == 0 || (R(S2) & 0xFFu) <= (R(S5) & 0xFFu), 0x80018370, 0x80018368);
    PSX_BH_BLOCK(cpu, 0x80018368, 2); PSX_CYC_ESTIMATE(2);
    R(S2) = R(S5) & 0xFFu;
    PSX_RUN_ON(cpu, 0x80018370);

    // Blink.
    PSX_BH_BLOCK(cpu, 0x80018370, 6); PSX_CYC_ESTIMATE(6);
    psx_bh_lbu(cpu, sp_(cpu, kPrevCursor), V0, SP);
    if (R(V0) != (R(S2) & 0xFFu)) R(S7) = 0;
    R(S7) = (R(S7) + 1u) & 31u;
    st8(cpu, 0x8001837C, sp_(cpu, kBlink), V1, R(S7) >> 4, SP);
    psx_bh_sb(cpu, 0x80018380, sp_(cpu, kPrevCursor), S2, SP);
    PSX_RUN_ON(cpu, 0x80018388);

    // Dispatch through the state table.
    PSX_BH_BLOCK(cpu, 0x80018388, 7); PSX_CYC_ESTIMATE(7);
    R(V0) = R(S0) & 0xFFu;
    BR(R(V0) >= kStates, 0x80018D28, 0x800183A4);
    PSX_BH_BLOCK(cpu, 0x800183A4, 7); PSX_CYC_ESTIMATE(7);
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
    PSX_BH_BLOCK(cpu, 0x800183C0, 2); PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnCardCheck, 0x800183C8);
    PSX_BH_BLOCK(cpu, 0x800183C8, 8); PSX_CYC_ESTIMATE(8);
    R(V1) = R(V0) - 1u;
    BR(R(V1) < 2u, 0x800183F4, 0x800183D4);
    PSX_BH_BLOCK(cpu, 0x800183D4, 3); PSX_CYC_ESTIMATE(3);
    BR(R(V0) != 3, 0x80018400, 0x800183E0);
    PSX_BH_BLOCK(cpu, 0x800183E0, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x800183E4, kSaveCardPort, ZR, AT);
    R(S3) = 4;
    R(S0) = 3;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x800183F4, 3); PSX_CYC_ESTIMATE(3);
    R(AT) = 0x800B0000u;
    st8(cpu, 0x800183F8, kSaveCardPort, V0, R(V0) & 1u);
    R(S0) = 4;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018400, 2); PSX_CYC_ESTIMATE(2);
    R(S0) = 2;
    GO(0x80018D28);

    // State 1: try again or leave.
    PSX_BH_BLOCK(cpu, 0x80018408, 8); PSX_CYC_ESTIMATE(8);
    R(S6) = 0;
    R(S5) = 1;
    read_pads(cpu);
    BR(!confirm(cpu), 0x80018464, 0x8001843C);
    PSX_BH_BLOCK(cpu, 0x8001843C, 4); PSX_CYC_ESTIMATE(4);
    sound_args(cpu, 29);
    PSX_CALL(cpu, kFnPlaySound, 0x8001844C);
    PSX_BH_BLOCK(cpu, 0x8001844C, 4); PSX_CYC_ESTIMATE(4);
    BR((R(S2) & 0xFFu) == 1, 0x80018D60, 0x80018454);
    PSX_BH_BLOCK(cpu, 0x80018454, 3); PSX_CYC_ESTIMATE(3);
    R(S2) = 0;
    R(S0) = 0;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018464, 2); PSX_CYC_ESTIMATE(2);
    BR(cancel(cpu), 0x8001879C, 0x8001846C);
    PSX_BH_BLOCK(cpu, 0x8001846C, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, 48, 96, 0, kTextRetry);
    PSX_CALL(cpu, kFnText, 0x80018484);
    PSX_BH_BLOCK(cpu, 0x80018484, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, 48, 120, 0, kTextLeave);
    PSX_CALL(cpu, kFnText, 0x8001849C);
    PSX_BH_BLOCK(cpu, 0x8001849C, 8); PSX_CYC_ESTIMATE(8);
    psx_bh_lbu(cpu, sp_(cpu, kBlink), A2, SP);
    R(A0) = 38;
    R(A1) = 96u + 24u * (R(S2) & 0xFFu);
    PSX_CALL(cpu, kFnCursor, 0x800184BC);
    PSX_BH_BLOCK(cpu, 0x800184BC, 2); PSX_CYC_ESTIMATE(2);
    GO(0x80018D28);

    // State 2: choose the card port.
    PSX_BH_BLOCK(cpu, 0x800184C4, 8); PSX_CYC_ESTIMATE(8);
    R(S6) = 1;
    R(S5) = 2;
    read_pads(cpu);
    BR(!confirm(cpu), 0x80018530, 0x800184F8);
    PSX_BH_BLOCK(cpu, 0x800184F8, 4); PSX_CYC_ESTIMATE(4);
    sound_args(cpu, 29);
    PSX_CALL(cpu, kFnPlaySound, 0x80018508);
    PSX_BH_BLOCK(cpu, 0x80018508, 3); PSX_CYC_ESTIMATE(3);
    BR((R(S2) & 0xFFu) == 2, 0x80018D60, 0x80018514);
    PSX_BH_BLOCK(cpu, 0x80018514, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x800B0000u;
    psx_bh_sb(cpu, 0x80018518, kSaveCardPort, S2, AT);
    R(S0) = 4;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018530, 2); PSX_CYC_ESTIMATE(2);
    BR(cancel(cpu), 0x8001879C, 0x80018534);
    PSX_BH_BLOCK(cpu, 0x80018534, 1); PSX_CYC_ESTIMATE(1);
    GO(0x80018D28);

    // State 3: message, then the try-again question.
    PSX_BH_BLOCK(cpu, 0x80018538, 6); PSX_CYC_ESTIMATE(6);
    R(S5) = 0;
    R(S2) = 0;
    R(S6) = 0;
    BR((R(S3) & 0xFFu) == 4, 0x80018590, 0x80018570);
    PSX_BH_BLOCK(cpu, 0x80018570, 8); PSX_CYC_ESTIMATE(8);
    heading_text(cpu);
    args(cpu, 104, 24, 0, R(A3));
    PSX_CALL(cpu, kFnText, 0x80018590);
    PSX_BH_BLOCK(cpu, 0x80018590, 12); PSX_CYC_ESTIMATE(12);
    message_args(cpu, 96);
    PSX_CALL(cpu, kFnText, 0x800185C0);
    PSX_BH_BLOCK(cpu, 0x800185C0, 8); PSX_CYC_ESTIMATE(8);
    read_pads(cpu);
    BR(!any(cpu), 0x80018604, 0x800185F0);
    PSX_BH_BLOCK(cpu, 0x800185F0, 3); PSX_CYC_ESTIMATE(3);
    sound_args(cpu, 29);
    PSX_CALL(cpu, kFnPlaySound, 0x800185FC);
    PSX_BH_BLOCK(cpu, 0x800185FC, 2); PSX_CYC_ESTIMATE(2);
    R(S0) = 1;
    R(S2) = 0;
    PSX_RUN_ON(cpu, 0x80018604);
    PSX_BH_BLOCK(cpu, 0x80018604, 1); PSX_CYC_ESTIMATE(1);
    GO(0x80018D28);

    // State 4: the notice, one more frame.
    PSX_BH_BLOCK(cpu, 0x80018608, 6); PSX_CYC_ESTIMATE(6);
    R(S6) = 0;
    args(cpu, 72, 192, 0, kTextNotice);
    PSX_CALL(cpu, kFnText, 0x80018624);
    PSX_BH_BLOCK(cpu, 0x80018624, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x8001862C);
    PSX_BH_BLOCK(cpu, 0x8001862C, 2); PSX_CYC_ESTIMATE(2);
    R(S0) = 5;
    GO(0x80018D28);

    // State 5: read the card. The slot reading's result is kept in s1
    // across the listing.
    PSX_BH_BLOCK(cpu, 0x80018634, 4); PSX_CYC_ESTIMATE(4);
    R(S6) = 0;
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    PSX_CALL(cpu, kFnCardStatus, 0x80018644);
    PSX_BH_BLOCK(cpu, 0x80018644, 4); PSX_CYC_ESTIMATE(4);
    R(S5) = 5;
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    PSX_CALL(cpu, kFnLoadDir, 0x80018654);
    PSX_BH_BLOCK(cpu, 0x80018654, 3); PSX_CYC_ESTIMATE(3);
    R(S1) = R(V0);
    BR(R(V0) != 0, 0x800186A0, 0x80018660);
    PSX_BH_BLOCK(cpu, 0x80018660, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_lw(cpu, sp_(cpu, kIndexAddr), A0, SP);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), A1, SP);
    PSX_CALL(cpu, kFnLoadSlots, 0x80018670);
    PSX_BH_BLOCK(cpu, 0x80018670, 7); PSX_CYC_ESTIMATE(7);
    R(S1) = R(V0);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    args(cpu, R(A0), sp_(cpu, kList), kPatternAll);
    PSX_CALL(cpu, kFnListFiles, 0x8001868C);
    PSX_BH_BLOCK(cpu, 0x8001868C, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_lw(cpu, sp_(cpu, kList + kListTotal), V0, SP);
    psx_bh_sw(cpu, 0x80018694, sp_(cpu, kTotal), V0, SP);
    PSX_RUN_ON(cpu, 0x800186A0);
    PSX_BH_BLOCK(cpu, 0x800186A0, 4); PSX_CYC_ESTIMATE(4);
    BR(R(S1) == 0, 0x800186FC, 0x800186B0);
    PSX_BH_BLOCK(cpu, 0x800186B0, 4); PSX_CYC_ESTIMATE(4);
    BR(R(S1) == 1, 0x800186D0, 0x800186B8);
    PSX_BH_BLOCK(cpu, 0x800186B8, 2); PSX_CYC_ESTIMATE(2);
    BR(R(S1) == 2, 0x800186DC, 0x800186C0);
    PSX_BH_BLOCK(cpu, 0x800186C0, 2); PSX_CYC_ESTIMATE(2);
    BR(R(S1) != 3, 0x80018758, 0x800186C8);
    PSX_BH_BLOCK(cpu, 0x800186C8, 2); PSX_CYC_ESTIMATE(2);
    R(S3) = 1;
    R(S0) = 3;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x800186D0, 3); PSX_CYC_ESTIMATE(3);
    R(S3) = 4;
    R(S0) = 3;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x800186DC, 3); PSX_CYC_ESTIMATE(3);
    R(S2) = 1;
    R(S0) = 10;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x800186FC, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCardFileCount, V1, AT);
    psx_bh_lw(cpu, sp_(cpu, kMode), V0, SP);
    BR(R(V0) != 1, 0x80018720, 0x80018710);
    PSX_BH_BLOCK(cpu, 0x80018710, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V1) != 0, 0x80018750, 0x80018718);
    PSX_BH_BLOCK(cpu, 0x80018718, 3); PSX_CYC_ESTIMATE(3);
    R(S3) = 3;
    R(S0) = 3;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018720, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) != 0 || R(V1) != 0, 0x80018750, 0x80018728);
    PSX_BH_BLOCK(cpu, 0x80018728, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_lw(cpu, sp_(cpu, kTotal), V0, SP);
    BR(R(V0) != kFullCard, 0x80018750, 0x80018738);
    PSX_BH_BLOCK(cpu, 0x80018738, 3); PSX_CYC_ESTIMATE(3);
    R(S3) = 2;
    R(S0) = 3;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018750, 2); PSX_CYC_ESTIMATE(2);
    R(S2) = 0;
    R(S0) = 6;
    PSX_RUN_ON(cpu, 0x80018758);
    PSX_BH_BLOCK(cpu, 0x80018758, 1); PSX_CYC_ESTIMATE(1);
    GO(0x80018D28);

    // State 6: choose a save slot.
    PSX_BH_BLOCK(cpu, 0x8001875C, 8); PSX_CYC_ESTIMATE(8);
    R(S5) = 5;
    R(S6) = 2;
    read_pads(cpu);
    BR(!confirm(cpu), 0x80018830, 0x80018790);
    PSX_BH_BLOCK(cpu, 0x80018790, 3); PSX_CYC_ESTIMATE(3);
    BR((R(S2) & 0xFFu) != 5, 0x800187B4, 0x8001879C);
    // The leave through sound 28 (states 1, 2 and 6).
    PSX_BH_BLOCK(cpu, 0x8001879C, 4); PSX_CYC_ESTIMATE(4);
    sound_args(cpu, 28);
    PSX_CALL(cpu, kFnPlaySound, 0x800187AC);
    PSX_BH_BLOCK(cpu, 0x800187AC, 2); PSX_CYC_ESTIMATE(2);
    R(S3) = 1;
    GO(0x80018D64);
    PSX_BH_BLOCK(cpu, 0x800187B4, 3); PSX_CYC_ESTIMATE(3);
    sound_args(cpu, 31);
    PSX_CALL(cpu, kFnPlaySound, 0x800187C0);
    PSX_BH_BLOCK(cpu, 0x800187C0, 6); PSX_CYC_ESTIMATE(6);
    psx_bh_sb(cpu, 0x800187C0, sp_(cpu, kChosen), S2, SP);
    psx_bh_lw(cpu, sp_(cpu, kMode), V0, SP);
    BR(R(V0) != 0, 0x80018828, 0x800187D4);
    PSX_BH_BLOCK(cpu, 0x800187D4, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    args(cpu, R(A0), sp_(cpu, kList), kPatternSaves);
    PSX_CALL(cpu, kFnListFiles, 0x800187E8);
    PSX_BH_BLOCK(cpu, 0x800187E8, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_lbu(cpu, sp_(cpu, kList + kListCount), V0, SP);
    BR(R(V0) != 0, 0x80018828, 0x800187F8);
    PSX_BH_BLOCK(cpu, 0x800187F8, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = 0;
    PSX_CALL(cpu, kFnVsync, 0x80018800);
    PSX_BH_BLOCK(cpu, 0x80018800, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    PSX_CALL(cpu, kFnCardStatus, 0x80018810);
    PSX_BH_BLOCK(cpu, 0x80018810, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) == 0, 0x80018828, 0x80018818);
    PSX_BH_BLOCK(cpu, 0x80018818, 3); PSX_CYC_ESTIMATE(3);
    R(S3) = 4;
    R(S0) = 3;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018828, 2); PSX_CYC_ESTIMATE(2);
    R(S0) = 7;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018830, 2); PSX_CYC_ESTIMATE(2);
    BR(!cancel(cpu), 0x80018858, 0x80018838);
    PSX_BH_BLOCK(cpu, 0x80018838, 4); PSX_CYC_ESTIMATE(4);
    sound_args(cpu, 28);
    PSX_CALL(cpu, kFnPlaySound, 0x80018848);
    PSX_BH_BLOCK(cpu, 0x80018848, 4); PSX_CYC_ESTIMATE(4);
    R(S2) = 0;
    R(S6) = 0;
    R(S0) = 0;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018858, 8); PSX_CYC_ESTIMATE(8);
    psx_bh_lbu(cpu, sp_(cpu, kBlink), A2, SP);
    R(A0) = 22;
    R(A1) = 56u + 20u * (R(S2) & 0xFFu);
    PSX_CALL(cpu, kFnCursor, 0x80018878);
    PSX_BH_BLOCK(cpu, 0x80018878, 2); PSX_CYC_ESTIMATE(2);
    GO(0x80018D28);

    // State 7: check the chosen slot (no call).
    PSX_BH_BLOCK(cpu, 0x80018880, 6); PSX_CYC_ESTIMATE(6);
    psx_bh_lbu(cpu, sp_(cpu, kChosen), S1, SP);
    psx_bh_lw(cpu, sp_(cpu, kMode), V0, SP);
    BR(R(V0) == 0, 0x800188C0, 0x80018894);
    PSX_BH_BLOCK(cpu, 0x80018894, 6); PSX_CYC_ESTIMATE(6);
    psx_bh_lbu(cpu, sp_(cpu, kIndex) + R(S1), V0, SP);
    BR(R(V0) == 5, 0x800188B0, 0x800188A8);
    PSX_BH_BLOCK(cpu, 0x800188A8, 2); PSX_CYC_ESTIMATE(2);
    R(S0) = 9;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x800188B0, 4); PSX_CYC_ESTIMATE(4);
    R(FP) = R(S1);
    R(S3) = 3;
    R(S0) = 12;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x800188C0, 40); PSX_CYC_ESTIMATE(40);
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
    PSX_BH_BLOCK(cpu, 0x80018944, 4); PSX_CYC_ESTIMATE(4);
    R(FP) = R(S1);
    R(S2) = 0;
    R(S0) = 13;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018954, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_lw(cpu, sp_(cpu, kTotal), V0, SP);
    BR(R(V0) == kFullCard, 0x8001896C, 0x80018964);
    PSX_BH_BLOCK(cpu, 0x80018964, 2); PSX_CYC_ESTIMATE(2);
    R(S0) = 8;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x8001896C, 4); PSX_CYC_ESTIMATE(4);
    R(FP) = R(S1);
    R(S3) = 2;
    R(S0) = 12;
    GO(0x80018D28);

    // State 8: write the save.
    PSX_BH_BLOCK(cpu, 0x8001897C, 3); PSX_CYC_ESTIMATE(3);
    psx_bh_lbu(cpu, sp_(cpu, kChosen), S1, SP);
    PSX_CALL(cpu, kFnGather, 0x80018988);
    PSX_BH_BLOCK(cpu, 0x80018988, 11); PSX_CYC_ESTIMATE(11);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), V0, SP);
    args(cpu, R(V0) + kSlotCopies + kRecordBytes * R(S1), kSaveRecord, 316);
    PSX_CALL(cpu, kFnCopy, 0x800189B4);
    PSX_BH_BLOCK(cpu, 0x800189B4, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, 0x1F800004u, kItemBytes, 9);
    PSX_CALL(cpu, kFnCopy, 0x800189CC);
    PSX_BH_BLOCK(cpu, 0x800189CC, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800D0000u;
    psx_bh_lbu(cpu, kItemCount, V0, AT);
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, 0x800189D8, 0x1F800000u, V0, AT);
    psx_bh_lw(cpu, sp_(cpu, kItemFlag), V0, SP);
    BR(R(V0) == 0, 0x800189F8, 0x800189E4);
    PSX_BH_BLOCK(cpu, 0x800189E4, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800D0000u;
    st8(cpu, 0x800189E8, kItemId, V0, 0x2Fu);
    PSX_CALL(cpu, kFnUseItem, 0x800189F8);
    PSX_BH_BLOCK(cpu, 0x800189F8, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), V0, SP);
    args(cpu, sp_(cpu, kTitle), R(V0) + kSlotCopies + kRecordBytes * R(S1), R(S1));
    PSX_CALL(cpu, kFnTitle, 0x80018A0C);
    PSX_BH_BLOCK(cpu, 0x80018A0C, 15); PSX_CYC_ESTIMATE(15);
    st32(cpu, 0x80018A10, sp_(cpu, 0x10), V0, 0x800u, SP);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A1, AT);
    args(cpu, kSaveFileImage, R(A1), sp_(cpu, kList) + kListNameBytes * R(S1), sp_(cpu, kTitle));
    PSX_CALL(cpu, kFnWriteSave, 0x80018A48);
    PSX_BH_BLOCK(cpu, 0x80018A48, 12); PSX_CYC_ESTIMATE(12);
    BR((R(V0) & 0xFFu) != 0, 0x80018A90, 0x80018A50);
    PSX_BH_BLOCK(cpu, 0x80018A50, 10); PSX_CYC_ESTIMATE(10);
    psx_bh_sb(cpu, 0x80018A50, sp_(cpu, kIndex) + R(S1), ZR, SP);
    psx_bh_sw(cpu, 0x80018A54, sp_(cpu, 0x10), S4, SP);
    psx_bh_lw(cpu, sp_(cpu, kMode), A1, SP);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), A2, SP);
    psx_bh_lw(cpu, sp_(cpu, kIndexAddr), A3, SP);
    R(A0) = R(S1);
    PSX_CALL(cpu, kFnProgress, 0x80018A78);
    PSX_BH_BLOCK(cpu, 0x80018A78, 6); PSX_CYC_ESTIMATE(6);
    R(AT) = 0x800D0000u;
    psx_bh_lbu(cpu, kSaveCounter, V0, AT);
    R(V0) = (R(V0) + 1u) & 0xFFu;
    psx_bh_sb(cpu, 0x80018A84, kSaveCounter, V0, AT);
    R(S3) = 0;
    GO(0x80018D64);
    PSX_BH_BLOCK(cpu, 0x80018A90, 8); PSX_CYC_ESTIMATE(8);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), V0, SP);
    args(cpu, kItemEntries, R(V0) + kSlotCopies + kRecordBytes * R(S1) + 0x124u, 24);
    PSX_CALL(cpu, kFnCopy, 0x80018AA4);
    PSX_BH_BLOCK(cpu, 0x80018AA4, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, kItemBytes, 0x1F800004u, 9);
    PSX_CALL(cpu, kFnCopy, 0x80018ABC);
    PSX_BH_BLOCK(cpu, 0x80018ABC, 7); PSX_CYC_ESTIMATE(7);
    R(AT) = 0x1F800000u;
    psx_bh_lw(cpu, 0x1F800000u, V0, AT);
    R(AT) = 0x800D0000u;
    psx_bh_sb(cpu, 0x80018AC4, kItemCount, V0, AT);
    R(S3) = 5;
    R(S0) = 3;
    GO(0x80018D28);

    // State 9: load the slot.
    PSX_BH_BLOCK(cpu, 0x80018AD8, 11); PSX_CYC_ESTIMATE(11);
    psx_bh_lbu(cpu, sp_(cpu, kChosen), S1, SP);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), V0, SP);
    args(cpu, kSaveRecord, R(V0) + kSlotCopies + kRecordBytes * R(S1), kRecordBytes);
    PSX_CALL(cpu, kFnCopy, 0x80018B04);
    PSX_BH_BLOCK(cpu, 0x80018B04, 2); PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnAfterLoad, 0x80018B0C);
    PSX_BH_BLOCK(cpu, 0x80018B0C, 2); PSX_CYC_ESTIMATE(2);
    R(S3) = 0;
    GO(0x80018D64);

    // State 10: format question.
    PSX_BH_BLOCK(cpu, 0x80018B14, 8); PSX_CYC_ESTIMATE(8);
    R(S6) = 3;
    R(S5) = 1;
    read_pads(cpu);
    BR(!confirm(cpu), 0x80018B78, 0x80018B48);
    PSX_BH_BLOCK(cpu, 0x80018B48, 4); PSX_CYC_ESTIMATE(4);
    sound_args(cpu, 29);
    PSX_CALL(cpu, kFnPlaySound, 0x80018B58);
    PSX_BH_BLOCK(cpu, 0x80018B58, 3); PSX_CYC_ESTIMATE(3);
    BR((R(S2) & 0xFFu) != 0, 0x80018B6C, 0x80018B64);
    PSX_BH_BLOCK(cpu, 0x80018B64, 2); PSX_CYC_ESTIMATE(2);
    R(S0) = 11;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018B6C, 3); PSX_CYC_ESTIMATE(3);
    R(S2) = 0;
    R(S0) = 1;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018B78, 2); PSX_CYC_ESTIMATE(2);
    BR(!cancel(cpu), 0x80018B94, 0x80018B80);
    PSX_BH_BLOCK(cpu, 0x80018B80, 2); PSX_CYC_ESTIMATE(2);
    sound_args(cpu, 28);
    PSX_CALL(cpu, kFnPlaySound, 0x80018B88);
    PSX_BH_BLOCK(cpu, 0x80018B88, 3); PSX_CYC_ESTIMATE(3);
    R(S6) = 0;
    R(S2) = 0;
    R(S0) = 0;
    PSX_RUN_ON(cpu, 0x80018B94);
    PSX_BH_BLOCK(cpu, 0x80018B94, 1); PSX_CYC_ESTIMATE(1);
    GO(0x80018D28);

    // State 11: format the card.
    PSX_BH_BLOCK(cpu, 0x80018B98, 4); PSX_CYC_ESTIMATE(4);
    R(S6) = 0;
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    PSX_CALL(cpu, kFnCardStatus, 0x80018BA8);
    PSX_BH_BLOCK(cpu, 0x80018BA8, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) != 0, 0x80018BF8, 0x80018BB0);
    PSX_BH_BLOCK(cpu, 0x80018BB0, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    PSX_CALL(cpu, kFnLoadDir, 0x80018BC4);
    PSX_BH_BLOCK(cpu, 0x80018BC4, 3); PSX_CYC_ESTIMATE(3);
    BR(R(V0) != 2, 0x80018C08, 0x80018BD4);
    PSX_BH_BLOCK(cpu, 0x80018BD4, 5); PSX_CYC_ESTIMATE(5);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    PSX_CALL(cpu, kFnFormatCard, 0x80018BE8);
    PSX_BH_BLOCK(cpu, 0x80018BE8, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) != 0, 0x80018C08, 0x80018BF0);
    PSX_BH_BLOCK(cpu, 0x80018BF0, 2); PSX_CYC_ESTIMATE(2);
    R(S0) = 4;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018BF8, 4); PSX_CYC_ESTIMATE(4);
    R(S2) = 0;
    R(S3) = R(V0) == 1 ? 4u : 0u;
    R(S0) = 3;
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018C08, 2); PSX_CYC_ESTIMATE(2);
    R(S3) = 0;
    R(S0) = 3;
    GO(0x80018D28);

    // State 12: a message over the slot list.
    PSX_BH_BLOCK(cpu, 0x80018C10, 8); PSX_CYC_ESTIMATE(8);
    R(S5) = 0;
    R(S2) = 0;
    read_pads(cpu);
    BR(!any(cpu), 0x80018C80, 0x80018C44);
    PSX_BH_BLOCK(cpu, 0x80018C44, 4); PSX_CYC_ESTIMATE(4);
    sound_args(cpu, 29);
    PSX_CALL(cpu, kFnPlaySound, 0x80018C54);
    PSX_BH_BLOCK(cpu, 0x80018C54, 3); PSX_CYC_ESTIMATE(3);
    BR((R(S3) & 0xFFu) != 2, 0x80018C68, 0x80018C60);
    PSX_BH_BLOCK(cpu, 0x80018C60, 2); PSX_CYC_ESTIMATE(2);
    R(S0) = 1;
    GO(0x80018C80);
    PSX_BH_BLOCK(cpu, 0x80018C68, 4); PSX_CYC_ESTIMATE(4);
    R(S2) = R(FP);
    R(S5) = R(FP);
    R(S0) = 6;
    PSX_RUN_ON(cpu, 0x80018C80);
    PSX_BH_BLOCK(cpu, 0x80018C80, 11); PSX_CYC_ESTIMATE(11);
    message_args(cpu, 196);
    PSX_CALL(cpu, kFnText, 0x80018CA4);
    PSX_BH_BLOCK(cpu, 0x80018CA4, 2); PSX_CYC_ESTIMATE(2);
    GO(0x80018D28);

    // State 13: the overwrite question.
    PSX_BH_BLOCK(cpu, 0x80018CAC, 8); PSX_CYC_ESTIMATE(8);
    R(S5) = 1;
    read_pads(cpu);
    BR(!confirm(cpu), 0x80018D0C, 0x80018CDC);
    PSX_BH_BLOCK(cpu, 0x80018CDC, 4); PSX_CYC_ESTIMATE(4);
    sound_args(cpu, 29);
    PSX_CALL(cpu, kFnPlaySound, 0x80018CEC);
    PSX_BH_BLOCK(cpu, 0x80018CEC, 8); PSX_CYC_ESTIMATE(8);
    R(S0) = (R(S2) & 0xFFu) == 1 ? 6u : 8u;
    R(S2) = R(FP);
    R(S5) = R(FP);
    GO(0x80018D28);
    PSX_BH_BLOCK(cpu, 0x80018D0C, 2); PSX_CYC_ESTIMATE(2);
    BR(!cancel(cpu), 0x80018D28, 0x80018D14);
    PSX_BH_BLOCK(cpu, 0x80018D14, 2); PSX_CYC_ESTIMATE(2);
    sound_args(cpu, 28);
    PSX_CALL(cpu, kFnPlaySound, 0x80018D1C);
    PSX_BH_BLOCK(cpu, 0x80018D1C, 3); PSX_CYC_ESTIMATE(3);
    R(S2) = R(FP);
    R(S5) = R(FP);
    R(S0) = 6;
    PSX_RUN_ON(cpu, 0x80018D28);

    // Frame end: the panel, one frame's sleep, the loop.
    PSX_BH_BLOCK(cpu, 0x80018D28, 1); PSX_CYC_ESTIMATE(1);
    R(A0) = R(S6) & 0xFFu;
    PSX_RUN_ON(cpu, 0x80018D2C);
    PSX_BH_BLOCK(cpu, 0x80018D2C, 9); PSX_CYC_ESTIMATE(9);
    psx_bh_lw(cpu, sp_(cpu, kIndexAddr), V0, SP);
    psx_bh_sw(cpu, 0x80018D30, sp_(cpu, 0x10), V0, SP);
    psx_bh_lw(cpu, sp_(cpu, kBuffer), V0, SP);
    psx_bh_sw(cpu, 0x80018D38, sp_(cpu, 0x14), V0, SP);
    st32(cpu, 0x80018D3C, sp_(cpu, 0x18), V0, R(S0) & 0xFFu, SP);
    psx_bh_lw(cpu, sp_(cpu, kMode), A1, SP);
    R(A2) = R(S2) & 0xFFu;
    psx_bh_lbu(cpu, sp_(cpu, kBlink), A3, SP);
    PSX_CALL(cpu, kFnPanel, 0x80018D50);
    PSX_BH_BLOCK(cpu, 0x80018D50, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x80018D58);
    PSX_BH_BLOCK(cpu, 0x80018D58, 2); PSX_CYC_ESTIMATE(2);
    GO(0x800181E8);

    // Exit: r in s3 (1 from the confirm leaves), the closing, the result.
    PSX_BH_BLOCK(cpu, 0x80018D60, 1); PSX_CYC_ESTIMATE(1);
    R(S3) = 1;
    PSX_RUN_ON(cpu, 0x80018D64);
    PSX_BH_BLOCK(cpu, 0x80018D64, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = R(S4);
    PSX_CALL(cpu, kFnScreenClose, 0x80018D6C);
    PSX_BH_BLOCK(cpu, 0x80018D6C, 14); PSX_CYC_ESTIMATE(14);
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
    PSX_BH_BLOCK(cpu, 0x80018ED4, 26); PSX_CYC_ESTIMATE(26);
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
    PSX_BH_BLOCK(cpu, 0x80018F24, 4); PSX_CYC_ESTIMATE(4);
    R(V1) = R(V1) | 0x200000u;
    R(AT) = 0x800C0000u;
    psx_bh_sw(cpu, 0x80018F2C, kFlags1, V1, AT);
    PSX_RUN_ON(cpu, 0x80018F34);
    PSX_BH_BLOCK(cpu, 0x80018F34, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = 2;
    PSX_CALL(cpu, kFnSleep, 0x80018F3C);
    PSX_BH_BLOCK(cpu, 0x80018F3C, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 30, 0x801D10D8u);
    PSX_CALL(cpu, kFnReadFile, 0x80018F4C);
    PSX_BH_BLOCK(cpu, 0x80018F4C, 16); PSX_CYC_ESTIMATE(16);
    R(AT) = 0x800D0000u;
    st8(cpu, 0x80018F50, kFadeMode, V0, 2);
    R(AT) = 0x800D0000u;
    st16(cpu, 0x80018F58, kFadeStep, V0, 0xFC00u);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = (R(V0) & 0x3FFFFFFFu) | 0x80000000u;
    psx_bh_sw(cpu, 0x80018F70, kFlags0, V0, AT);
    PSX_CALL(cpu, kFnFadeStart, 0x80018F8C);
    PSX_BH_BLOCK(cpu, 0x80018F8C, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x80018F94);
    PSX_BH_BLOCK(cpu, 0x80018F94, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800D0000u;
    psx_bh_lh(cpu, kFadeLevel, V0, AT);
    BR(static_cast<i32>(R(V0)) >= 0, 0x80018F8C, 0x80018FA4);
    PSX_BH_BLOCK(cpu, 0x80018FA4, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x80018FAC);
    PSX_BH_BLOCK(cpu, 0x80018FAC, 5); PSX_CYC_ESTIMATE(5);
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
    PSX_BH_BLOCK(cpu, 0x80018FD0, 12); PSX_CYC_ESTIMATE(12);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80018FD4, 16, {S0, RA});
    R(S0) = R(A0) & 0xFFu;
    R(AT) = 0x800D0000u;
    st8(cpu, 0x80018FE4, kFadeMode, V0, 2);
    R(AT) = 0x800D0000u;
    st16(cpu, 0x80018FEC, kFadeStep, V0, 0x400u);
    PSX_CALL(cpu, kFnFadeStart, 0x80018FF8);
    PSX_BH_BLOCK(cpu, 0x80018FF8, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800D0000u;
    psx_bh_lh(cpu, kFadeLevel, V0, AT);
    BR(static_cast<i32>(R(V0)) < 0, 0x80019010, 0x80019008);
    PSX_BH_BLOCK(cpu, 0x80019008, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x80018FF8);
    PSX_BH_BLOCK(cpu, 0x80019010, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800C0000u;
    st8(cpu, 0x80019014, kFrameStep, V0, 2);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x80019020);
    PSX_BH_BLOCK(cpu, 0x80019020, 3); PSX_CYC_ESTIMATE(3);
    BR(R(S0) != 2, 0x80019054, 0x8001902C);
    PSX_BH_BLOCK(cpu, 0x8001902C, 2); PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnViewPicture, 0x80019034);
    PSX_BH_BLOCK(cpu, 0x80019034, 7); PSX_CYC_ESTIMATE(7);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = (R(V0) & 0x3FFFFFFFu) | 0x80000000u;
    psx_bh_sw(cpu, 0x80019048, kFlags0, V0, AT);
    GO(0x8001906C);
    PSX_BH_BLOCK(cpu, 0x80019054, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, 0, 0, 320, 480);
    PSX_CALL(cpu, kFnBlackRect, 0x8001906C);
    PSX_BH_BLOCK(cpu, 0x8001906C, 14); PSX_CYC_ESTIMATE(14);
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
    PSX_BH_BLOCK(cpu, 0x80018DA4, 12); PSX_CYC_ESTIMATE(12);
    R(SP) = R(SP) - 40u;
    save_regs(cpu, 0x80018DA8, 24, {S0, S1, S2, RA});
    R(S0) = R(A0) & 0xFFu;
    R(S1) = R(A2) & 0xFFu;
    R(S2) = R(A3) & 0xFFu;
    BR(R(S0) == 2, 0x80018E10, 0x80018DC8);
    PSX_BH_BLOCK(cpu, 0x80018DC8, 2); PSX_CYC_ESTIMATE(2);
    BR(R(S0) == 3, 0x80018E9C, 0x80018DD0);
    PSX_BH_BLOCK(cpu, 0x80018DD0, 2); PSX_CYC_ESTIMATE(2);
    BR(R(S0) != 1, 0x80018EC0, 0x80018DD8);
    PSX_BH_BLOCK(cpu, 0x80018DD8, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = R(A1);
    PSX_CALL(cpu, kFnPortPanel, 0x80018DE0);
    PSX_BH_BLOCK(cpu, 0x80018DE0, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, 94, 96u + 24u * R(S1), R(S2));
    PSX_CALL(cpu, kFnCursor, 0x80018EC0);
    PSX_BH_BLOCK(cpu, 0x80018E10, 8); PSX_CYC_ESTIMATE(8);
    R(A0) = R(A1);
    psx_bh_lw(cpu, R(SP) + 40u + 16u, A1, SP);
    psx_bh_lw(cpu, R(SP) + 40u + 20u, A2, SP);
    R(A3) = 0;
    st32(cpu, 0x80018E24, R(SP) + 16u, V0, 32, SP);
    PSX_CALL(cpu, kFnSlotPanel, 0x80018E30);
    PSX_BH_BLOCK(cpu, 0x80018E30, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_lbu(cpu, R(SP) + 40u + 24u, V0, SP);
    BR(R(V0) != 13, 0x80018EC0, 0x80018E40);
    PSX_BH_BLOCK(cpu, 0x80018E40, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 112, 178, 1, kTextOverwrite);
    PSX_CALL(cpu, kFnText, 0x80018E50);
    PSX_BH_BLOCK(cpu, 0x80018E50, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 148, 196, 0, kTextYes);
    PSX_CALL(cpu, kFnText, 0x80018E60);
    PSX_BH_BLOCK(cpu, 0x80018E60, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 148, 214, 0, kTextNo);
    PSX_CALL(cpu, kFnText, 0x80018E70);
    PSX_BH_BLOCK(cpu, 0x80018E70, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, 138, 196u + 18u * R(S1), R(S2));
    PSX_CALL(cpu, kFnCursor, 0x80018EC0);
    PSX_BH_BLOCK(cpu, 0x80018E9C, 2); PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnQuestion, 0x80018EA4);
    PSX_BH_BLOCK(cpu, 0x80018EA4, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, 62, 96u + 24u * R(S1), R(S2));
    PSX_CALL(cpu, kFnCursor, 0x80018EC0);
    PSX_BH_BLOCK(cpu, 0x80018EC0, 5); PSX_CYC_ESTIMATE(5);
    restore_regs(cpu, 24, {S0, S1, S2, RA});
    R(SP) = R(SP) + 40u;
    RET();
    PSX_FN_END();
}

// The slot index: all five bytes 5, then for each listed file (at most
// five) byte [name byte 12 - 0x30] := its list index, unchecked.
void func_800190C8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800190C8);
    PSX_BH_BLOCK(cpu, 0x800190C8, 10); PSX_CYC_ESTIMATE(10);
    R(V0) = 5;
    for (u32 k = 0; k < 5u; ++k) psx_bh_sb(cpu, 0x800190CC + 4u * k, R(A0) + k, V0, A0);
    R(V1) = 0;
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCardFileCount, A1, AT);
    PSX_RUN_ON(cpu, 0x800190F0);
    PSX_BH_BLOCK(cpu, 0x800190F0, 3); PSX_CYC_ESTIMATE(3);
    BR(R(V1) >= R(A1) || R(V1) >= 5u, 0x80019134, 0x800190FC);
    PSX_BH_BLOCK(cpu, 0x800190FC, 10); PSX_CYC_ESTIMATE(10);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCardFileList + 12u + kListNameBytes * R(V1), V0, AT);
    R(V0) = R(A0) + R(V0) - 0x30u;
    psx_bh_sb(cpu, 0x80019120, R(V0), V1, V0);
    R(V1) = R(V1) + 1u;
    GO(0x800190F0);
    PSX_BH_BLOCK(cpu, 0x80019134, 2); PSX_CYC_ESTIMATE(2);
    RET();
    PSX_FN_END();
}

// The card-port panel (a0 = mode): title, exit row, the two ports and the
// common exit row text, all in style 0.
void func_80019140(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019140);
    PSX_BH_BLOCK(cpu, 0x80019140, 6); PSX_CYC_ESTIMATE(6);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80019144, 16, {RA});
    BR(R(A0) != 0, 0x80019178, 0x80019150);
    PSX_BH_BLOCK(cpu, 0x80019150, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 48, 64, 0, kTextTitleSave);
    PSX_CALL(cpu, kFnText, 0x80019160);
    PSX_BH_BLOCK(cpu, 0x80019160, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 104, 144, 0, kTextExitSave);
    PSX_CALL(cpu, kFnText, 0x800191A0);
    PSX_BH_BLOCK(cpu, 0x80019178, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 60, 64, 0, kTextTitleLoad);
    PSX_CALL(cpu, kFnText, 0x80019188);
    PSX_BH_BLOCK(cpu, 0x80019188, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 104, 144, 0, kTextExitLoad);
    PSX_CALL(cpu, kFnText, 0x800191A0);
    PSX_BH_BLOCK(cpu, 0x800191A0, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 104, 96, 0, kTextPort0);
    PSX_CALL(cpu, kFnText, 0x800191B8);
    PSX_BH_BLOCK(cpu, 0x800191B8, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 104, 120, 0, kTextPort1);
    PSX_CALL(cpu, kFnText, 0x800191D0);
    PSX_BH_BLOCK(cpu, 0x800191D0, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 104, 144, 0, kTextExit);
    PSX_CALL(cpu, kFnText, 0x800191E8);
    PSX_BH_BLOCK(cpu, 0x800191E8, 4); PSX_CYC_ESTIMATE(4);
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
    PSX_BH_BLOCK(cpu, 0x80019208, 18); PSX_CYC_ESTIMATE(18);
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
    PSX_BH_BLOCK(cpu, 0x80019250, 14); PSX_CYC_ESTIMATE(14);
    R(FP) = R(S2) + kSlotCopies + kRecordBytes * R(S6);
    R(AT) = 0x1F800000u;
    st8(cpu, 0x80019260, kSlotRowText, V0, 13u + R(S6));
    st8(cpu, 0x80019268, kSlotRowText + 1u, V0, 0x79u);
    st8(cpu, 0x80019270, kSlotRowText + 2u, V0, 1);
    args(cpu, 32, 56u + 20u * R(S6), 0, kSlotRowText);
    PSX_CALL(cpu, kFnText, 0x80019288);
    PSX_BH_BLOCK(cpu, 0x80019288, 6); PSX_CYC_ESTIMATE(6);
    R(AT) = 0x1F800000u;
    psx_bh_sb(cpu, 0x80019288, kSlotRowText, ZR, AT);
    psx_bh_sb(cpu, 0x8001928C, kSlotRowText + 1u, ZR, AT);
    psx_bh_lbu(cpu, R(S1) + R(S6), V0, S1);
    BR(R(V0) >= 5, 0x80019340, 0x800192A0);
    PSX_BH_BLOCK(cpu, 0x800192A0, 8); PSX_CYC_ESTIMATE(8);
    psx_bh_lbu(cpu, R(FP) + 0x2Bu, V0, FP);
    args(cpu, kSlotRowText + 2u, (R(V0) & 3u) == 0 ? kHeadText0 : kHeadText1, 9);
    PSX_CALL(cpu, kFnCopy, 0x800192C4);
    PSX_BH_BLOCK(cpu, 0x800192C4, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = R(FP);
    PSX_CALL(cpu, kFnLocation, 0x800192CC);
    PSX_BH_BLOCK(cpu, 0x800192CC, 9); PSX_CYC_ESTIMATE(9);
    R(V0) = R(V0) & 0xFFu;
    R(AT) = 0x80090000u;
    psx_bh_lw(cpu, kLocationTexts + 4u * R(V0), A1, AT);
    args(cpu, kSlotRowText + 11u, R(A1), 46);
    PSX_CALL(cpu, kFnCopy, 0x800192F0);
    PSX_BH_BLOCK(cpu, 0x800192F0, 20); PSX_CYC_ESTIMATE(20);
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
    PSX_BH_BLOCK(cpu, 0x80019340, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, kSlotRowText + 2u, kTextEmptySlot, 18);
    PSX_CALL(cpu, kFnCopy, 0x80019358);
    PSX_BH_BLOCK(cpu, 0x80019358, 2); PSX_CYC_ESTIMATE(2);
    R(S7) = 0;
    PSX_RUN_ON(cpu, 0x80019360);
    // The reveal cut on the reveal row.
    PSX_BH_BLOCK(cpu, 0x80019360, 2); PSX_CYC_ESTIMATE(2);
    BR(R(S6) != R(S3), 0x800193B0, 0x80019368);
    PSX_BH_BLOCK(cpu, 0x80019368, 12); PSX_CYC_ESTIMATE(12);
    R(V1) = R(S4) < 9u ? R(S4) : ((2u * R(S4) - 9u) & 0xFFu);
    R(AT) = 0x1F800000u;
    psx_bh_lbu(cpu, kSlotRowText + 2u + R(V1), V0, AT);
    if (R(V0) != 0) R(S5) = 1;
    st8(cpu, 0x800193A8, kSlotRowText + 2u + R(V1), V0, 1);
    PSX_RUN_ON(cpu, 0x800193B0);
    // The line.
    PSX_BH_BLOCK(cpu, 0x800193B0, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_lbu(cpu, R(S1) + R(S6), V0, S1);
    BR(R(V0) >= 5 || R(S7) != 3, 0x80019428, 0x800193C0);
    PSX_BH_BLOCK(cpu, 0x800193C0, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x1F800000u;
    psx_bh_lbu(cpu, kSlotRowText + 7u, V0, AT);
    BR(R(V0) != 1, 0x800193E8, 0x800193CC);
    PSX_BH_BLOCK(cpu, 0x800193CC, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, 32, 56u + 20u * R(S6), 1, kSlotRowText);
    PSX_CALL(cpu, kFnText, 0x80019440);
    PSX_BH_BLOCK(cpu, 0x800193E8, 6); PSX_CYC_ESTIMATE(6);
    R(AT) = 0x1F800000u;
    st8(cpu, 0x800193EC, kSlotRowText + 7u, V0, 1);
    args(cpu, 32, 56u + 20u * R(S6), 0x11u, kSlotRowText);
    PSX_CALL(cpu, kFnText, 0x80019404);
    PSX_BH_BLOCK(cpu, 0x80019404, 6); PSX_CYC_ESTIMATE(6);
    R(AT) = 0x1F800000u;
    st8(cpu, 0x80019408, kSlotRowText + 7u, V0, 0x38u);
    args(cpu, 32, 56u + 20u * R(S6), 2, kSlotRowText);
    PSX_CALL(cpu, kFnText, 0x80019440);
    PSX_BH_BLOCK(cpu, 0x80019428, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, 32, 56u + 20u * R(S6), R(S7), kSlotRowText);
    PSX_CALL(cpu, kFnText, 0x80019440);
    PSX_BH_BLOCK(cpu, 0x80019440, 3); PSX_CYC_ESTIMATE(3);
    R(S6) = R(S6) + 1u;
    BR(R(S6) < 5u, 0x80019250, 0x8001944C);
    PSX_BH_BLOCK(cpu, 0x8001944C, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 32, 156, 0, kTextExit);
    PSX_CALL(cpu, kFnText, 0x80019464);
    PSX_BH_BLOCK(cpu, 0x80019464, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, 32, 156, 0, R(S0) == 0 ? kTextExitSave : kTextExitLoad);
    PSX_CALL(cpu, kFnText, 0x80019484);
    PSX_BH_BLOCK(cpu, 0x80019484, 6); PSX_CYC_ESTIMATE(6);
    heading_text(cpu);
    args(cpu, 104, 24, 0, R(A3));
    PSX_CALL(cpu, kFnText, 0x800194A4);
    PSX_BH_BLOCK(cpu, 0x800194A4, 14); PSX_CYC_ESTIMATE(14);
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
    PSX_BH_BLOCK(cpu, 0x80019594, 8); PSX_CYC_ESTIMATE(8);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80019598, 16, {RA});
    heading_text(cpu);
    args(cpu, 104, 24, 0, R(A3));
    PSX_CALL(cpu, kFnText, 0x800195B8);
    PSX_BH_BLOCK(cpu, 0x800195B8, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 68, 64, 1, kTextPrompt);
    PSX_CALL(cpu, kFnText, 0x800195D0);
    PSX_BH_BLOCK(cpu, 0x800195D0, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 72, 96, 0, kTextChoice0);
    PSX_CALL(cpu, kFnText, 0x800195E8);
    PSX_BH_BLOCK(cpu, 0x800195E8, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, 72, 120, 0, kTextChoice1);
    PSX_CALL(cpu, kFnText, 0x80019600);
    PSX_BH_BLOCK(cpu, 0x80019600, 4); PSX_CYC_ESTIMATE(4);
    restore_regs(cpu, 16, {RA});
    R(SP) = R(SP) + 24u;
    RET();
    PSX_FN_END();
}

// Gathers the player into SaveRecord: type, low halves of x and z,
// facing and flag byte, all loads first.
void func_80019634(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019634);
    PSX_BH_BLOCK(cpu, 0x80019634, 22); PSX_CYC_ESTIMATE(22);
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
    PSX_BH_BLOCK(cpu, 0x8001968C, 10); PSX_CYC_ESTIMATE(10);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = R(V0) | 0x10000000u;
    psx_bh_sw(cpu, 0x80019698, kFlags0, V0, AT);
    psx_bh_lbu(cpu, kSaveModeCode, V1, AT);
    BR(R(V1) != 1, 0x800196BC, 0x800196A8);
    PSX_BH_BLOCK(cpu, 0x800196A8, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(V0) = R(V0) | 0x40000u;
    psx_bh_sw(cpu, 0x800196B4, kFlags1, V0, AT);
    PSX_RUN_ON(cpu, 0x800196BC);
    PSX_BH_BLOCK(cpu, 0x800196BC, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kSaveModeCode, V1, AT);
    BR(R(V1) != 2, 0x800196E0, 0x800196CC);
    PSX_BH_BLOCK(cpu, 0x800196CC, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(V0) = R(V0) | 0x20000u;
    psx_bh_sw(cpu, 0x800196D8, kFlags1, V0, AT);
    PSX_RUN_ON(cpu, 0x800196E0);
    PSX_BH_BLOCK(cpu, 0x800196E0, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kSaveModeCode, V1, AT);
    BR(R(V1) != 3, 0x80019704, 0x800196F0);
    PSX_BH_BLOCK(cpu, 0x800196F0, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lw(cpu, kFlags1, V0, AT);
    R(V0) = R(V0) | 0x30000u;
    psx_bh_sw(cpu, 0x800196FC, kFlags1, V0, AT);
    PSX_RUN_ON(cpu, 0x80019704);
    PSX_BH_BLOCK(cpu, 0x80019704, 6); PSX_CYC_ESTIMATE(6);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayerType, V0, AT);
    psx_bh_sb(cpu, 0x8001970C, kPlayerActor + 1u, V0, AT);
    BR((R(V0) & 3u) == 0, 0x80019750, 0x8001971C);
    PSX_BH_BLOCK(cpu, 0x8001971C, 5); PSX_CYC_ESTIMATE(5);
    psx_bh_lw(cpu, kFlags0, V0, AT);
    R(V0) = R(V0) | 0x00800000u;
    psx_bh_sw(cpu, 0x8001972C, kFlags0, V0, AT);
    PSX_RUN_ON(cpu, 0x80019750);
    PSX_BH_BLOCK(cpu, 0x80019750, 2); PSX_CYC_ESTIMATE(2);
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
    PSX_BH_BLOCK(cpu, 0x80019758, 20); PSX_CYC_ESTIMATE(20);
    R(SP) = R(SP) - 64u;
    save_regs(cpu, 0x8001975C, 24, {S0, S1, S2, S3, S4, S5, S6, S7, RA});
    R(S0) = R(A0) & 0xFFu;
    R(S1) = R(A1);
    R(S2) = R(A2);
    R(S3) = R(A3);
    psx_bh_lbu(cpu, R(SP) + 64u + 16u, S4, SP);
    args(cpu, R(S2) + kSlotCopies + kRecordBytes * R(S0), kSaveRecord, 52);
    PSX_CALL(cpu, kFnCopy, 0x800197A8);
    PSX_BH_BLOCK(cpu, 0x800197A8, 2); PSX_CYC_ESTIMATE(2);
    R(S7) = 0;
    R(S5) = 0;
    PSX_RUN_ON(cpu, 0x800197B0);
    PSX_BH_BLOCK(cpu, 0x800197B0, 2); PSX_CYC_ESTIMATE(2);
    BR(R(S7) == 0, 0x800197C8, 0x800197B8);
    PSX_BH_BLOCK(cpu, 0x800197B8, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(S4), 31, 0);
    PSX_CALL(cpu, kFnPlaySound, 0x800197C8);
    PSX_BH_BLOCK(cpu, 0x800197C8, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x80090000u;
    psx_bh_lbu(cpu, kProgressFrames + R(S5), S6, AT);
    PSX_RUN_ON(cpu, 0x800197D8);
    PSX_BH_BLOCK(cpu, 0x800197D8, 2); PSX_CYC_ESTIMATE(2);
    BR(R(S6) == 0, 0x80019820, 0x800197E0);
    PSX_BH_BLOCK(cpu, 0x800197E0, 7); PSX_CYC_ESTIMATE(7);
    psx_bh_sw(cpu, 0x800197E0, R(SP) + 16u, S5, SP);
    args(cpu, R(S1), R(S3), R(S2), R(S0));
    PSX_CALL(cpu, kFnSlotPanel, 0x80019800);
    PSX_BH_BLOCK(cpu, 0x80019800, 3); PSX_CYC_ESTIMATE(3);
    R(S7) = R(V0);
    R(A0) = 1;
    PSX_CALL(cpu, kFnSleep, 0x8001980C);
    PSX_BH_BLOCK(cpu, 0x8001980C, 3); PSX_CYC_ESTIMATE(3);
    R(S6) = (R(S6) - 1u) & 0xFFu;
    GO(0x800197D8);
    PSX_BH_BLOCK(cpu, 0x80019820, 3); PSX_CYC_ESTIMATE(3);
    R(S5) = R(S5) + 1u;
    BR(R(S5) < 33u, 0x800197B0, 0x8001982C);
    PSX_BH_BLOCK(cpu, 0x8001982C, 12); PSX_CYC_ESTIMATE(12);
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
    PSX_BH_BLOCK(cpu, 0x8001986C, 12); PSX_CYC_ESTIMATE(12);
    R(SP) = R(SP) - 32u;
    save_regs(cpu, 0x80019870, 16, {S0, S1, S2, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(S2) = R(A2) & 0xFFu;
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kPlayerType, V0, AT);
    args(cpu, R(S0), (R(V0) & 1u) != 0 ? kTitleTemplate1 : kTitleTemplate0, 44);
    PSX_CALL(cpu, kFnCopy, 0x800198A8);
    PSX_BH_BLOCK(cpu, 0x800198A8, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(S0) + 14u, kModeLabel, 4);
    PSX_CALL(cpu, kFnCopy, 0x800198B8);
    PSX_BH_BLOCK(cpu, 0x800198B8, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    BR((R(V0) & 0x40000u) == 0, 0x800198D8, 0x800198C8);
    PSX_BH_BLOCK(cpu, 0x800198C8, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(S0) + 14u, kModeLabel4, 4);
    PSX_CALL(cpu, kFnCopy, 0x800198D8);
    PSX_BH_BLOCK(cpu, 0x800198D8, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    BR((R(V0) & 0x20000u) == 0, 0x800198F8, 0x800198E8);
    PSX_BH_BLOCK(cpu, 0x800198E8, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(S0) + 14u, kModeLabel2, 4);
    PSX_CALL(cpu, kFnCopy, 0x800198F8);
    PSX_BH_BLOCK(cpu, 0x800198F8, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800C0000u;
    psx_bh_lw(cpu, kFlags1, V0, AT);
    BR((R(V0) & 0x10000u) == 0, 0x80019918, 0x80019908);
    PSX_BH_BLOCK(cpu, 0x80019908, 4); PSX_CYC_ESTIMATE(4);
    args(cpu, R(S0) + 14u, kModeLabel1, 4);
    PSX_CALL(cpu, kFnCopy, 0x80019918);
    PSX_BH_BLOCK(cpu, 0x80019918, 24); PSX_CYC_ESTIMATE(24);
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
    PSX_CALL(cpu, kFnLocation, 0x80019978);
    PSX_BH_BLOCK(cpu, 0x80019978, 8); PSX_CYC_ESTIMATE(8);
    R(V0) = R(V0) & 0xFFu;
    args(cpu, R(S0) + 44u, kLocationNames + 21u * R(V0), 21);
    PSX_CALL(cpu, kFnCopy, 0x80019998);
    PSX_BH_BLOCK(cpu, 0x80019998, 6); PSX_CYC_ESTIMATE(6);
    restore_regs(cpu, 16, {S0, S1, S2, RA});
    R(SP) = R(SP) + 32u;
    RET();
    PSX_FN_END();
}

// The location index of a (stage, room) pair at a0.
void func_80019A14(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80019A14);
    PSX_BH_BLOCK(cpu, 0x80019A14, 16); PSX_CYC_ESTIMATE(16);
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
    PSX_BH_BLOCK(cpu, 0x80019A98, 8); PSX_CYC_ESTIMATE(8);
    R(SP) = R(SP) - 24u;
    save_regs(cpu, 0x80019A9C, 16, {S0, RA});
    args(cpu, 72, 192, 0, kTextNotice);
    PSX_CALL(cpu, kFnText, 0x80019AB8);
    PSX_BH_BLOCK(cpu, 0x80019AB8, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = 2;
    PSX_CALL(cpu, kFnSleep, 0x80019AC0);
    PSX_BH_BLOCK(cpu, 0x80019AC0, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = 0;
    PSX_CALL(cpu, kFnCardStatus, 0x80019AC8);
    PSX_BH_BLOCK(cpu, 0x80019AC8, 3); PSX_CYC_ESTIMATE(3);
    R(S0) = R(V0) & 1u;
    R(A0) = 1;
    PSX_CALL(cpu, kFnCardStatus, 0x80019AD4);
    PSX_BH_BLOCK(cpu, 0x80019AD4, 8); PSX_CYC_ESTIMATE(8);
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
    PSX_BH_BLOCK(cpu, 0x80019AF8, 12); PSX_CYC_ESTIMATE(12);
    R(SP) = R(SP) - 32u;
    save_regs(cpu, 0x80019AFC, 16, {S0, S1, S2, RA});
    R(S0) = R(A0);
    R(S1) = R(A1);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    args(cpu, R(A0), kCardFileList, kPatternSaves);
    PSX_CALL(cpu, kFnListFiles, 0x80019B30);
    PSX_BH_BLOCK(cpu, 0x80019B30, 2); PSX_CYC_ESTIMATE(2);
    R(A0) = R(S0);
    PSX_CALL(cpu, kFnSlotIndex, 0x80019B38);
    PSX_BH_BLOCK(cpu, 0x80019B38, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kCardFileCount, V0, AT);
    BR(R(V0) == 0, 0x80019BCC, 0x80019B48);
    PSX_BH_BLOCK(cpu, 0x80019B48, 1); PSX_CYC_ESTIMATE(1);
    R(S2) = 0;
    PSX_RUN_ON(cpu, 0x80019B4C);
    PSX_BH_BLOCK(cpu, 0x80019B4C, 4); PSX_CYC_ESTIMATE(4);
    psx_bh_lbu(cpu, R(S0) + R(S2), V0, S0);
    BR(R(V0) == 5, 0x80019BA4, 0x80019B5C);
    PSX_BH_BLOCK(cpu, 0x80019B5C, 8); PSX_CYC_ESTIMATE(8);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A1, AT);
    args(cpu, R(S1), R(A1), kCardFileList + kListNameBytes * R(V0));
    PSX_CALL(cpu, kFnReadSave, 0x80019B7C);
    PSX_BH_BLOCK(cpu, 0x80019B7C, 2); PSX_CYC_ESTIMATE(2);
    BR(R(V0) != 0, 0x80019BCC, 0x80019B84);
    PSX_BH_BLOCK(cpu, 0x80019B84, 6); PSX_CYC_ESTIMATE(6);
    args(cpu, R(S1) + kSlotCopies + kRecordBytes * R(S2), R(S1) + 512u, kRecordBytes);
    PSX_CALL(cpu, kFnCopy, 0x80019BA4);
    PSX_BH_BLOCK(cpu, 0x80019BA4, 3); PSX_CYC_ESTIMATE(3);
    R(S2) = R(S2) + 1u;
    BR(R(S2) < 5u, 0x80019B4C, 0x80019BB0);
    PSX_BH_BLOCK(cpu, 0x80019BB0, 2); PSX_CYC_ESTIMATE(2);
    R(V0) = 0;
    GO(0x80019C10);
    PSX_BH_BLOCK(cpu, 0x80019BCC, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    PSX_CALL(cpu, kFnCardStatus, 0x80019BDC);
    PSX_BH_BLOCK(cpu, 0x80019BDC, 3); PSX_CYC_ESTIMATE(3);
    BR(R(V0) == 0 || R(V0) == 3, 0x80019C10, 0x80019BF0);
    PSX_BH_BLOCK(cpu, 0x80019BF0, 4); PSX_CYC_ESTIMATE(4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kSaveCardPort, A0, AT);
    PSX_CALL(cpu, kFnLoadDir, 0x80019C10);
    PSX_BH_BLOCK(cpu, 0x80019C10, 6); PSX_CYC_ESTIMATE(6);
    restore_regs(cpu, 16, {S0, S1, S2, RA});
    R(SP) = R(SP) + 32u;
    RET();
    PSX_FN_END();
}
