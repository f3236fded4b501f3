// The game's SDK library unit "sdk_gfx", fragment "dtext": the debug-text
// font and its streams. The font load puts the 64-glyph font into VRAM and
// closes every stream; an open takes the next of eight stream records and
// the next slice of the shared character and sprite pools; the select makes
// a stream current and hooks the debug print into the library; the flush
// turns a stream's text into 8x8 sprites behind its draw-mode packet,
// queues the list and empties the stream.
#include "runtime/core/compiled_unit.h"
#include "sdk_gfx_rows.h"
#include "sdk_common.h"

using namespace sdk;

namespace {
// Guest routines called.
constexpr u32 kClutUpload = 0x80061F00u, kImageUpload = 0x80061DACu, kByteFill = 0x8005FCF8u;
constexpr u32 kDrawModePacket = 0x800647C0u, kRectInit = 0x80062F54u, kSemiTrans = 0x80062DECu;
constexpr u32 kSpriteInit = 0x80062EDCu, kEndMark = 0x80062DD4u, kLinkHead = 0x80062D38u;
constexpr u32 kQueueList = 0x80063EB4u;

// Stream records and the facility's data.
constexpr u32 kStreams = 0x800A689Cu, kStreamSize = 48u, kStreamTableBytes = 384u;
constexpr u32 kOpenCount = 0x800A6A1Cu, kCurrent = 0x800A6A20u;
constexpr u32 kFontClut = 0x800A6A24u, kFontImageOffset = 0x200u;
constexpr u32 kPoolCounter = 0x800A7424u, kCharPool = 0x800AF2B8u, kSpritePool = 0x800AF6B8u;
constexpr u32 kFontTpage = 0x800B36B8u, kFontClutWord = 0x800B36BCu;
constexpr i32 kMaxStreams = 8, kPoolSize = 1024;
constexpr u32 kPrintEntry = 0x80062728u, kDebugPrintHook = 0x800A7478u;

// Record fields.
constexpr u32 kCmd = 7u, kAreaX = 8u, kAreaY = 10u, kAreaW = 12u, kAreaH = 14u, kHead = 16u;
constexpr u32 kCapacity = 0x1Cu, kFirstSprite = 0x20u, kBuffer = 0x24u, kWritten = 0x28u, kNoWrap = 0x2Cu;

// Flush frame locals.
constexpr u32 kFHead = 16u, kFWidest = 24u, kFBottom = 32u, kFRed = 40u, kFGreen = 48u, kFBlue = 56u;
constexpr u32 kNeutral = 128u, kGlyph = 8u, kTab = 32u;
}  // namespace

#define R(n) cpu->gpr[n]

// Makes stream a0 current and installs the debug print as the library's
// debug-print hook. An index above the open count returns 1; a negative
// index returns with v0 unchanged.
void func_80062074(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062074);

    PSX_BH_BLOCK(cpu, 0x80062074, 2);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) < 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800620AC, 0x8006207C)

    PSX_BH_BLOCK(cpu, 0x8006207C, 6);
    R(V1) = 0x800A0000u;
    steps(cpu, 1);
    psx_bh_lw(cpu, kOpenCount, V1, V1);
    steps(cpu, 1);
    R(V0) = static_cast<i32>(R(V1)) < static_cast<i32>(R(A0)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(V1) | PSX_RM(A0));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800620AC, 0x80062094)

    PSX_BH_BLOCK(cpu, 0x80062094, 6);
    R(AT) = 0x800A0000u;
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x80062098, kCurrent, A0, AT);
    R(V0) = kPrintEntry;
    steps(cpu, 2);
    psx_bh_sw(cpu, 0x800620A8, kDebugPrintHook, V0, AT);
    PSX_RUN_ON(cpu, 0x800620AC);

    PSX_BH_BLOCK(cpu, 0x800620AC, 2);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        steps(cpu, 1);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Loads the font at VRAM (a0, a1): its CLUT 128 lines below the image,
// the two attribute words kept; then closes every stream. Returns what the
// byte fill returns.
void func_800620B4(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800620B4);

    PSX_BH_BLOCK(cpu, 0x800620B4, 13);
    R(SP) -= 48u;
    step(cpu, PSX_RM(SP));
    psx_bh_sw(cpu, 0x800620B8, R(SP) + 40u, S2, SP);
    R(S2) = R(A0);
    step(cpu, PSX_RM(S2) | PSX_RM(A0));
    psx_bh_sw(cpu, 0x800620C0, R(SP) + 36u, S1, SP);
    R(S1) = R(A1);
    step(cpu, PSX_RM(S1) | PSX_RM(A1));
    psx_bh_sw(cpu, 0x800620C8, R(SP) + 32u, S0, SP);
    R(S0) = kFontClut;
    steps(cpu, 2);
    psx_bh_sw(cpu, 0x800620D4, R(SP) + 44u, RA, SP);
    R(A0) = R(S0);
    step(cpu, PSX_RM(A0) | PSX_RM(S0));
    R(A1) = R(S2);
    step(cpu, PSX_RM(A1) | PSX_RM(S2));
    step(cpu, PSX_RM(RA));
    R(A2) = R(S1) + 128u;
    step(cpu, PSX_RM(A2) | PSX_RM(S1));
    PSX_CALL(cpu, kClutUpload, 0x800620E8);

    PSX_BH_BLOCK(cpu, 0x800620E8, 12);
    R(AT) = 0x800B0000u;
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x800620EC, kFontClutWord, V0, AT);
    R(A0) = R(S0) + kFontImageOffset;
    step(cpu, PSX_RM(A0) | PSX_RM(S0));
    R(A1) = 0;
    R(A2) = 0;
    steps(cpu, 2);
    R(A3) = R(S2);
    step(cpu, PSX_RM(A3) | PSX_RM(S2));
    psx_bh_sw(cpu, 0x80062100, R(SP) + 16u, S1, SP);
    R(V0) = 128u;
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x80062108, R(SP) + 20u, V0, SP);
    R(V0) = 32u;
    step(cpu, PSX_RM(RA));
    psx_bh_sw(cpu, 0x80062114, R(SP) + 24u, V0, SP);
    PSX_CALL(cpu, kImageUpload, 0x80062118);

    PSX_BH_BLOCK(cpu, 0x80062118, 9);
    R(AT) = 0x800B0000u;
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x8006211C, kFontTpage, V0, AT);
    R(AT) = 0x800A0000u;
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x80062124, kOpenCount, 0, AT);
    R(A0) = kStreams;
    R(A1) = 0;
    steps(cpu, 3);
    step(cpu, PSX_RM(RA));
    R(A2) = kStreamTableBytes;
    steps(cpu, 1);
    PSX_CALL(cpu, kByteFill, 0x8006213C);

    PSX_BH_BLOCK(cpu, 0x8006213C, 7);
    psx_bh_lw(cpu, R(SP) + 44u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 40u, S2, SP);
    psx_bh_lw(cpu, R(SP) + 36u, S1, SP);
    psx_bh_lw(cpu, R(SP) + 32u, S0, SP);
    steps(cpu, 1);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 48u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The record of the open count's index: table + 48 x count, in V0.
static inline void open_record(CPUState* cpu, u32 table_reg) {
    psx_bh_lw(cpu, kOpenCount, V1, AT);
    steps(cpu, 1);
    R(V0) = R(V1) << 1;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(V0) += R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(V0) = (R(V0) << 4) + R(table_reg);
    step(cpu, PSX_RM(V0));
    step(cpu, PSX_RM(V0) | PSX_RM(table_reg));
}

// Opens the next stream: area (a0, a1, a2, a3), a2 = 0 for no wrapping;
// stack words: background mode (0 none, 2 semi-transparent, else opaque)
// and the characters wanted, cut to what is left of the pools. Returns the
// stream's index, or -1 when eight are open.
void func_80062158(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062158);

    PSX_BH_BLOCK(cpu, 0x80062158, 20);
    R(SP) -= 80u;
    step(cpu, PSX_RM(SP));
    for (u32 i = 0; i < 8; ++i) psx_bh_sw(cpu, 0x8006215C + 4u * i, R(SP) + 40u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x8006217C, R(SP) + 72u, RA, SP);
    R(S4) = R(A0);
    step(cpu, PSX_RM(S4) | PSX_RM(A0));
    R(S6) = R(A1);
    step(cpu, PSX_RM(S6) | PSX_RM(A1));
    R(S3) = R(A2);
    step(cpu, PSX_RM(S3) | PSX_RM(A2));
    R(S7) = R(A3);
    step(cpu, PSX_RM(S7) | PSX_RM(A3));
    R(AT) = 0x800A0000u;
    steps(cpu, 1);
    psx_bh_lw(cpu, kOpenCount, V1, AT);
    steps(cpu, 1);
    R(V0) = static_cast<i32>(R(V1)) < kMaxStreams ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800621B0, 0x800621A8)

    PSX_BH_BLOCK(cpu, 0x800621A8, 2);
    PSX_BRANCH_BEGIN(true)
        R(V0) = 0xFFFFFFFFu;
        steps(cpu, 2);
    PSX_BRANCH_END(cpu, 0x800623E0, 0x800623E0)

    PSX_BH_BLOCK(cpu, 0x800621B0, 2);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800621C0, 0x800621B8)

    // The first open after a font load hands the pools out afresh.
    PSX_BH_BLOCK(cpu, 0x800621B8, 2);
    R(AT) = 0x800A0000u;
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x800621BC, kPoolCounter, 0, AT);
    PSX_RUN_ON(cpu, 0x800621C0);

    PSX_BH_BLOCK(cpu, 0x800621C0, 12);
    R(AT) = 0x800A0000u;
    R(A0) = kStreams;
    steps(cpu, 3);
    open_record(cpu, A0);
    step(cpu, PSX_RM(S3));
    PSX_BRANCH_BEGIN(R(S3) != 0)
        psx_bh_sw(cpu, 0x800621EC, R(V0) + kNoWrap, 0, V0);
    PSX_BRANCH_END(cpu, 0x800621F4, 0x800621F0)

    PSX_BH_BLOCK(cpu, 0x800621F0, 1);
    R(V1) = 1;
    psx_bh_sw(cpu, 0x800621F0, R(V0) + kNoWrap, V1, V0);
    PSX_RUN_ON(cpu, 0x800621F4);

    // Background mode, characters (cut to the pools), then the draw-mode
    // packet with the font's texture page and no texture window.
    PSX_BH_BLOCK(cpu, 0x800621F4, 15);
    psx_bh_lw(cpu, R(SP) + 96u, S5, SP);
    psx_bh_lw(cpu, R(SP) + 100u, S2, SP);
    R(AT) = 0x800A0000u;
    psx_bh_lw(cpu, kPoolCounter, V1, AT);
    steps(cpu, 1);
    R(V0) = R(V1) + R(S2);
    step(cpu, PSX_RM(V0) | PSX_RM(V1) | PSX_RM(S2));
    R(V0) = static_cast<i32>(R(V0)) > kPoolSize ? 1u : 0u;
    step(cpu, PSX_RM(V0));
    if (R(V0) != 0) R(S2) = static_cast<u32>(kPoolSize) - R(V1);
    step(cpu, PSX_RM(S2) | PSX_RM(V1));
    psx_bh_sh(cpu, 0x80062214, R(SP) + 24u, 0, SP);
    psx_bh_sh(cpu, 0x80062218, R(SP) + 26u, 0, SP);
    R(V0) = 256u;
    steps(cpu, 1);
    psx_bh_sh(cpu, 0x80062220, R(SP) + 28u, V0, SP);
    psx_bh_sh(cpu, 0x80062224, R(SP) + 30u, V0, SP);
    R(V0) = R(SP) + 24u;
    step(cpu, PSX_RM(V0) | PSX_RM(SP));
    psx_bh_sw(cpu, 0x8006222C, R(SP) + 16u, V0, SP);
    R(AT) = 0x800A0000u;
    R(S1) = kStreams + kHead;
    open_record(cpu, S1);
    R(A0) = R(V0);
    R(A1) = 0;
    R(A2) = 0;
    R(AT) = 0x800B0000u;
    psx_bh_lhu(cpu, kFontTpage, A3, AT);
    step(cpu, PSX_RM(RA));
    PSX_CALL(cpu, kDrawModePacket, 0x80062230);

    PSX_BH_BLOCK(cpu, 0x80062230, 2);
    step(cpu, PSX_RM(S5));
    PSX_BRANCH_BEGIN(R(S5) == 0)
        R(S0) = kStreams;
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800622D8, 0x80062238)

    PSX_BH_BLOCK(cpu, 0x80062238, 8);
    R(AT) = 0x800A0000u;
    open_record(cpu, S0);
    R(A0) = R(V0);
    step(cpu, PSX_RM(RA));
    PSX_CALL(cpu, kRectInit, 0x80062258);

    // A black rectangle, semi-transparent only for mode 2.
    PSX_BH_BLOCK(cpu, 0x80062258, 32);
    R(AT) = 0x800A0000u;
    open_record(cpu, S0);
    for (u32 i = 0; i < 3; ++i) psx_bh_sb(cpu, 0x80062270 + 4u * i, R(V0) + 4u + i, 0, V0);
    R(AT) = 0x800A0000u;
    open_record(cpu, S0);
    R(A0) = R(V0);
    R(A1) = R(S5) == 2u ? 1u : 0u;
    steps(cpu, 3);
    step(cpu, PSX_RM(RA));
    PSX_CALL(cpu, kSemiTrans, 0x800622D8);

    // Area, capacity, empty text in the stream's slice of the pools; the
    // sprite loop set up.
    PSX_BH_BLOCK(cpu, 0x800622D8, 47);
    R(AT) = 0x800A0000u;
    open_record(cpu, S0);
    psx_bh_sh(cpu, 0x800622F0, R(V0) + kAreaX, S4, V0);
    psx_bh_sh(cpu, 0x800622F4, R(V0) + kAreaY, S6, V0);
    psx_bh_sh(cpu, 0x800622F8, R(V0) + kAreaW, S3, V0);
    psx_bh_sh(cpu, 0x800622FC, R(V0) + kAreaH, S7, V0);
    psx_bh_sw(cpu, 0x80062300, R(V0) + kCapacity, S2, V0);
    psx_bh_sw(cpu, 0x80062304, R(V0) + kWritten, 0, V0);
    R(AT) = 0x800A0000u;
    psx_bh_lw(cpu, kPoolCounter, A0, AT);
    steps(cpu, 1);
    R(V1) = kCharPool + R(A0);
    step(cpu, PSX_RM(V1) | PSX_RM(A0));
    psx_bh_sw(cpu, 0x80062318, R(V0) + kBuffer, V1, V0);
    R(A1) = kSpritePool + (R(A0) << 4);
    step(cpu, PSX_RM(A1) | PSX_RM(A0));
    steps(cpu, 2);
    psx_bh_sw(cpu, 0x80062328, R(V0) + kFirstSprite, A1, V0);
    psx_bh_sb(cpu, 0x8006232C, R(V1), 0, V1);
    R(S0) = R(A1);
    step(cpu, PSX_RM(S0) | PSX_RM(A1));
    R(S1) = 0;
    steps(cpu, 1);
    step(cpu, PSX_RM(S2));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(S2)) <= 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800623B8, 0x80062394)

    PSX_BH_BLOCK(cpu, 0x80062394, 2);
    R(A0) = R(S0);
    step(cpu, PSX_RM(A0) | PSX_RM(S0));
    PSX_CALL(cpu, kSpriteInit, 0x8006239C);

    PSX_BH_BLOCK(cpu, 0x8006239C, 7);
    R(AT) = 0x800B0000u;
    psx_bh_lhu(cpu, kFontClutWord, V0, AT);
    R(S1) += 1u;
    step(cpu, PSX_RM(S1));
    psx_bh_sh(cpu, 0x800623A8, R(S0) + 14u, V0, S0);
    R(S0) += 16u;
    step(cpu, PSX_RM(S0));
    R(V0) = static_cast<i32>(R(S1)) < static_cast<i32>(R(S2)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(S1) | PSX_RM(S2));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062394, 0x800623B8)

    PSX_BH_BLOCK(cpu, 0x800623B8, 10);
    R(AT) = 0x800A0000u;
    psx_bh_lw(cpu, kPoolCounter, V1, AT);
    psx_bh_lw(cpu, kOpenCount, V0, AT);
    R(V1) += R(S2);
    step(cpu, PSX_RM(V1) | PSX_RM(S2));
    psx_bh_sw(cpu, 0x800623C8, kPoolCounter, V1, AT);
    R(V1) = R(V0) + 1u;
    step(cpu, PSX_RM(V1) | PSX_RM(V0));
    psx_bh_sw(cpu, 0x800623D0, kOpenCount, V1, AT);
    steps(cpu, 3);
    PSX_RUN_ON(cpu, 0x800623E0);

    PSX_BH_BLOCK(cpu, 0x800623E0, 12);
    psx_bh_lw(cpu, R(SP) + 72u, RA, SP);
    for (u32 i = 8; i-- > 0;) psx_bh_lw(cpu, R(SP) + 40u + 4u * i, S0 + i, SP);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 80u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Draws stream a0 (the current stream when a0 is not an open index): one
// 8x8 sprite per glyph at the pen, '~c' and three digits for a colour, tab,
// newline and wrapping at the area's right edge (unless opened with width
// 0); text from the bottom edge on is dropped. Links the background, queues
// the list and empties the stream. Returns the list's head, or 0 when the
// current stream is not open.
void func_80062410(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80062410);

    PSX_BH_BLOCK(cpu, 0x80062410, 17);
    R(SP) -= 104u;
    step(cpu, PSX_RM(SP));
    for (u32 i = 0; i < 8; ++i) psx_bh_sw(cpu, 0x80062414 + 4u * i, R(SP) + 64u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x80062434, R(SP) + 96u, FP, SP);
    psx_bh_sw(cpu, 0x80062438, R(SP) + 100u, RA, SP);
    R(V0) = kNeutral;
    steps(cpu, 1);
    psx_bh_sw(cpu, 0x80062440, R(SP) + kFRed, V0, SP);
    psx_bh_sw(cpu, 0x80062444, R(SP) + kFGreen, V0, SP);
    psx_bh_sw(cpu, 0x80062448, R(SP) + kFBlue, V0, SP);
    psx_bh_sw(cpu, 0x8006244C, R(SP) + kFWidest, 0, SP);
    step(cpu, PSX_RM(A0));
    PSX_BRANCH_BEGIN(static_cast<i32>(R(A0)) < 0)
        R(S3) = kStreams;
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8006246C, 0x80062454)

    PSX_BH_BLOCK(cpu, 0x80062454, 6);
    R(AT) = 0x800A0000u;
    psx_bh_lw(cpu, kOpenCount, V0, AT);
    steps(cpu, 1);
    R(V0) = static_cast<i32>(R(A0)) < static_cast<i32>(R(V0)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        R(S3) = kStreams + R(A0) * kStreamSize;
        step(cpu, PSX_RM(S3) | PSX_RM(A0));
    PSX_BRANCH_END(cpu, 0x800624A4, 0x8006246C)

    // The current stream, if it has been opened.
    PSX_BH_BLOCK(cpu, 0x8006246C, 12);
    R(AT) = 0x800A0000u;
    psx_bh_lw(cpu, kCurrent, V1, AT);
    steps(cpu, 1);
    R(V0) = R(V1) << 1;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(V0) += R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(V0) <<= 4;
    step(cpu, PSX_RM(V0));
    R(S3) = kStreams + R(V0);
    steps(cpu, 1);
    step(cpu, PSX_RM(S3) | PSX_RM(V0));
    psx_bh_lw(cpu, R(S3) + kBuffer, V0, S3);
    steps(cpu, 1);
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800624A4, 0x8006249C)

    PSX_BH_BLOCK(cpu, 0x8006249C, 2);
    PSX_BRANCH_BEGIN(true)
        R(V0) = 0;
        steps(cpu, 2);
    PSX_BRANCH_END(cpu, 0x800626F4, 0x800626F4)

    // The stream's text, countdown, pen, edges and sprites; the draw-mode
    // packet ends its list.
    PSX_BH_BLOCK(cpu, 0x800624A4, 21);
    psx_bh_lw(cpu, R(S3) + kBuffer, S0, S3);
    psx_bh_lw(cpu, R(S3) + kCapacity, FP, S3);
    psx_bh_lh(cpu, R(S3) + kAreaX, S1, S3);
    psx_bh_lh(cpu, R(S3) + kAreaY, S5, S3);
    psx_bh_lh(cpu, R(S3) + kAreaW, V0, S3);
    psx_bh_lh(cpu, R(S3) + kAreaH, V1, S3);
    R(S7) = R(S1) + R(V0);
    step(cpu, PSX_RM(S7) | PSX_RM(S1) | PSX_RM(V0));
    R(V1) = R(S5) + R(V1);
    step(cpu, PSX_RM(V1) | PSX_RM(S5));
    psx_bh_sw(cpu, 0x800624C8, R(SP) + kFBottom, V1, SP);
    psx_bh_lw(cpu, R(S3) + kFirstSprite, S2, S3);
    psx_bh_lw(cpu, R(S3) + kNoWrap, S6, S3);
    R(A0) = R(S3) + kHead;
    step(cpu, PSX_RM(A0) | PSX_RM(S3));
    psx_bh_sw(cpu, 0x800624D8, R(SP) + kFHead, A0, SP);
    steps(cpu, 6);
    step(cpu, PSX_RM(RA));
    PSX_CALL(cpu, kEndMark, 0x800624F8);

    PSX_BH_BLOCK(cpu, 0x800624F8, 4);
    psx_bh_lbu(cpu, R(S0), V1, S0);
    steps(cpu, 1);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800626A4, 0x80062508)

    // The character loop: c in v1.
    PSX_BH_BLOCK(cpu, 0x80062508, 2);
    step(cpu, PSX_RM(FP));
    PSX_BRANCH_BEGIN(R(FP) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800626A4, 0x80062510)

    PSX_BH_BLOCK(cpu, 0x80062510, 3);
    R(S4) = 0;
    steps(cpu, 1);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 0x20u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x8006263C, 0x8006251C)

    PSX_BH_BLOCK(cpu, 0x8006251C, 3);
    R(V0) = R(V1) < 0x21u ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    step(cpu, PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V0) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800625A8, 0x80062528)

    PSX_BH_BLOCK(cpu, 0x80062528, 2);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) != 0x7Eu)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800625D8, 0x80062530)

    // '~': a colour escape when 'c' follows, else the next byte is skipped.
    PSX_BH_BLOCK(cpu, 0x80062530, 2);
    R(S0) += 1u;
    step(cpu, PSX_RM(S0));
    psx_bh_lbu(cpu, R(S0), V1, S0);
    PSX_RUN_ON(cpu, 0x80062538);

    PSX_BH_BLOCK(cpu, 0x80062538, 2);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) != 0x63u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062668, 0x80062540)

    PSX_BH_BLOCK(cpu, 0x80062540, 3);
    psx_bh_lbu(cpu, R(S0) + 1u, V0, S0);
    steps(cpu, 1);
    R(V0) = (R(V0) - 0x30u) << 4;
    step(cpu, PSX_RM(V0));
    PSX_RUN_ON(cpu, 0x8006254C);

    PSX_BH_BLOCK(cpu, 0x8006254C, 5);
    psx_bh_sw(cpu, 0x8006254C, R(SP) + kFRed, V0, SP);
    psx_bh_lbu(cpu, R(S0) + 2u, V0, S0);
    steps(cpu, 1);
    R(V0) = (R(V0) - 0x30u) << 4;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x8006255C, R(SP) + kFGreen, V0, SP);
    PSX_RUN_ON(cpu, 0x80062560);

    PSX_BH_BLOCK(cpu, 0x80062560, 16);
    psx_bh_lbu(cpu, R(S0) + 3u, V0, S0);
    steps(cpu, 1);
    R(V0) = (R(V0) - 0x30u) << 4;
    step(cpu, PSX_RM(V0));
    psx_bh_sw(cpu, 0x8006256C, R(SP) + kFBlue, V0, SP);
    R(S0) += 3u;
    step(cpu, PSX_RM(S0));
    steps(cpu, 11);
    PSX_RUN_ON(cpu, 0x800625A0);

    PSX_BH_BLOCK(cpu, 0x800625A0, 2);
    PSX_BRANCH_BEGIN(true)
        steps(cpu, 2);
    PSX_BRANCH_END(cpu, 0x80062668, 0x80062668)

    // Below 0x21: tab, newline, or a glyph.
    PSX_BH_BLOCK(cpu, 0x800625A8, 6);
    R(V0) = 9u;
    steps(cpu, 1);
    step(cpu, PSX_RM(V1) | PSX_RM(V0));
    PSX_BRANCH_BEGIN(R(V1) == 9u)
        steps(cpu, 4);
    PSX_BRANCH_END(cpu, 0x80062648, 0x800625C0)

    PSX_BH_BLOCK(cpu, 0x800625C0, 2);
    step(cpu, PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V1) == 10u)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800625CC, 0x800625C8)

    PSX_BH_BLOCK(cpu, 0x800625C8, 1);
    steps(cpu, 1);
    PSX_GOTO(cpu, 0x800625D8);

    PSX_BH_BLOCK(cpu, 0x800625CC, 2);
    PSX_BRANCH_BEGIN(true)
        R(S4) = 1;
        steps(cpu, 2);
    PSX_BRANCH_END(cpu, 0x80062668, 0x80062668)

    PSX_BH_BLOCK(cpu, 0x800625D4, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x800625D8);

    // A glyph: cell of c (lower case as upper case) into the next sprite at
    // the pen, in the current colour, linked after the draw-mode packet.
    PSX_BH_BLOCK(cpu, 0x800625D8, 21);
    R(V0) = R(V1) - 0x61u;
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    R(V0) = R(V0) < 26u ? 1u : 0u;
    step(cpu, PSX_RM(V0));
    R(A0) = R(V1) - (R(V0) != 0 ? 64u : 32u);
    step(cpu, PSX_RM(A0) | PSX_RM(V1) | PSX_RM(V0));
    R(V0) = static_cast<u32>(static_cast<i32>(R(A0)) / 16);
    step(cpu, PSX_RM(V0) | PSX_RM(A0));
    R(A1) = R(A0) - (R(V0) << 4);
    step(cpu, PSX_RM(A1) | PSX_RM(A0) | PSX_RM(V0));
    R(A1) <<= 3;
    step(cpu, PSX_RM(A1));
    psx_bh_sb(cpu, 0x800625F0, R(S2) + 12u, A1, S2);
    R(V0) <<= 3;
    step(cpu, PSX_RM(V0));
    psx_bh_sb(cpu, 0x800625F8, R(S2) + 13u, V0, S2);
    psx_bh_sh(cpu, 0x800625FC, R(S2) + 8u, S1, S2);
    psx_bh_sh(cpu, 0x80062600, R(S2) + 10u, S5, S2);
    psx_bh_lw(cpu, R(SP) + kFRed, V0, SP);
    psx_bh_sb(cpu, 0x80062608, R(S2) + 4u, V0, S2);
    psx_bh_lw(cpu, R(SP) + kFGreen, V0, SP);
    psx_bh_sb(cpu, 0x80062610, R(S2) + 5u, V0, S2);
    psx_bh_lw(cpu, R(SP) + kFBlue, V0, SP);
    psx_bh_sb(cpu, 0x80062618, R(S2) + 6u, V0, S2);
    psx_bh_lw(cpu, R(SP) + kFHead, A0, SP);
    R(A1) = R(S2);
    step(cpu, PSX_RM(A1) | PSX_RM(S2));
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kLinkHead, 0x8006262C);

    PSX_BH_BLOCK(cpu, 0x8006262C, 1);
    R(S2) += 16u;
    step(cpu, PSX_RM(S2));
    PSX_RUN_ON(cpu, 0x80062630);

    PSX_BH_BLOCK(cpu, 0x80062630, 3);
    PSX_BRANCH_BEGIN(true)
        R(S1) += kGlyph;
        step(cpu, PSX_RM(S1));
        steps(cpu, 2);
    PSX_BRANCH_END(cpu, 0x80062650, 0x80062650)

    // Space.
    PSX_BH_BLOCK(cpu, 0x8006263C, 2);
    PSX_BRANCH_BEGIN(true)
        R(S1) += kGlyph;
        step(cpu, PSX_RM(S1));
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062650, 0x80062650)

    PSX_BH_BLOCK(cpu, 0x80062644, 1);
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062648);

    // Tab.
    PSX_BH_BLOCK(cpu, 0x80062648, 2);
    R(S1) += kTab;
    step(cpu, PSX_RM(S1));
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062650);

    // Edge test: a line break at the right edge unless the stream does not wrap.
    PSX_BH_BLOCK(cpu, 0x80062650, 5);
    R(V0) = static_cast<i32>(R(S1)) < static_cast<i32>(R(S7)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(S1) | PSX_RM(S7));
    step(cpu, PSX_RM(V0));
    if (R(V0) != 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80062668);
    }
    steps(cpu, 1);
    step(cpu, PSX_RM(S6));
    PSX_BRANCH_BEGIN(R(S6) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062668, 0x80062664)

    PSX_BH_BLOCK(cpu, 0x80062664, 1);
    R(S4) = 1;
    steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062668);

    // Line break: the widest line kept, the pen to the next line's start.
    PSX_BH_BLOCK(cpu, 0x80062668, 6);
    step(cpu, PSX_RM(S4));
    if (R(S4) == 0) {
        steps(cpu, 1);
        PSX_GOTO(cpu, 0x80062694);
    }
    steps(cpu, 1);
    psx_bh_lw(cpu, R(SP) + kFWidest, V0, SP);
    steps(cpu, 1);
    R(V0) = static_cast<i32>(R(V0)) < static_cast<i32>(R(S1)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(S1));
    if (R(V0) != 0) psx_bh_sw(cpu, 0x8006267C, R(SP) + kFWidest, S1, SP);
    else steps(cpu, 1);
    PSX_RUN_ON(cpu, 0x80062680);

    PSX_BH_BLOCK(cpu, 0x80062680, 5);
    R(S5) += kGlyph;
    step(cpu, PSX_RM(S5));
    psx_bh_lh(cpu, R(S3) + kAreaX, S1, S3);
    psx_bh_lw(cpu, R(SP) + kFBottom, V1, SP);
    R(V0) = static_cast<i32>(R(S5)) < static_cast<i32>(R(V1)) ? 1u : 0u;
    step(cpu, PSX_RM(V0) | PSX_RM(S5) | PSX_RM(V1));
    PSX_BRANCH_BEGIN(R(V0) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800626A4, 0x80062694)

    PSX_BH_BLOCK(cpu, 0x80062694, 4);
    R(S0) += 1u;
    step(cpu, PSX_RM(S0));
    psx_bh_lbu(cpu, R(S0), V1, S0);
    R(FP) -= 1u;
    step(cpu, PSX_RM(FP));
    PSX_BRANCH_BEGIN(R(V1) != 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x80062508, 0x800626A4)

    // The background behind every glyph; a no-wrap stream's rectangle (and
    // area) sized to the text drawn.
    PSX_BH_BLOCK(cpu, 0x800626A4, 3);
    psx_bh_lbu(cpu, R(S3) + kCmd, V0, S3);
    steps(cpu, 1);
    if (R(V0) == 0) {
        step(cpu, PSX_RM(V0));
        PSX_GOTO(cpu, 0x800626D8);
    }
    psx_bh_lw(cpu, R(SP) + kFHead, A0, SP);
    R(A1) = R(S3);
    step(cpu, PSX_RM(A1) | PSX_RM(S3));
    PSX_CALL(cpu, kLinkHead, 0x800626B0);

    PSX_BH_BLOCK(cpu, 0x800626B0, 2);
    step(cpu, PSX_RM(S6));
    PSX_BRANCH_BEGIN(R(S6) == 0)
        steps(cpu, 1);
    PSX_BRANCH_END(cpu, 0x800626D8, 0x800626B8)

    PSX_BH_BLOCK(cpu, 0x800626B8, 8);
    psx_bh_lw(cpu, R(SP) + kFWidest, V0, SP);
    psx_bh_lhu(cpu, R(S3) + kAreaX, V1, S3);
    R(V0) -= R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(V1));
    psx_bh_sh(cpu, 0x800626C4, R(S3) + kAreaW, V0, S3);
    psx_bh_lhu(cpu, R(S3) + kAreaY, V1, S3);
    R(V0) = R(S5) - R(V1);
    step(cpu, PSX_RM(V0) | PSX_RM(S5) | PSX_RM(V1));
    R(V0) += kGlyph;
    step(cpu, PSX_RM(V0));
    psx_bh_sh(cpu, 0x800626D4, R(S3) + kAreaH, V0, S3);
    PSX_RUN_ON(cpu, 0x800626D8);

    PSX_BH_BLOCK(cpu, 0x800626D8, 3);
    psx_bh_lw(cpu, R(SP) + kFHead, A0, SP);
    step(cpu, PSX_RM(RA));
    steps(cpu, 1);
    PSX_CALL(cpu, kQueueList, 0x800626E4);

    // The stream emptied; the head returned.
    PSX_BH_BLOCK(cpu, 0x800626E4, 4);
    psx_bh_lw(cpu, R(S3) + kBuffer, V1, S3);
    psx_bh_sw(cpu, 0x800626E8, R(S3) + kWritten, 0, S3);
    psx_bh_sb(cpu, 0x800626EC, R(V1), 0, V1);
    psx_bh_lw(cpu, R(SP) + kFHead, V0, SP);
    PSX_RUN_ON(cpu, 0x800626F4);

    PSX_BH_BLOCK(cpu, 0x800626F4, 13);
    psx_bh_lw(cpu, R(SP) + 100u, RA, SP);
    psx_bh_lw(cpu, R(SP) + 96u, FP, SP);
    for (u32 i = 8; i-- > 0;) psx_bh_lw(cpu, R(SP) + 64u + 4u * i, S0 + i, SP);
    step(cpu, PSX_RM(RA));
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) += 104u;
        step(cpu, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
