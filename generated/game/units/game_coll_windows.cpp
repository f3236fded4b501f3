// The unit "game_coll", fragment "windows": draw routine 0 (the cursor
// panel of window record 3 with its blinking highlight) and draw routine 1
// (windows 0 to 2: frame strips sized into the frame strip table, line
// pictures and filler tiles). Both draw with their record's level as the
// fade colour and put the fade colour bytes back before returning.
#include "game_coll_frame.h"
#include "game_coll_rows.h"

using namespace gcoll;

#define R(n) cpu->gpr[n]

namespace {

constexpr u32 kWindows = 0x800AEE2Cu;
constexpr u32 kRecord3 = 0x800AEE80u;
constexpr u32 kFadeR = 0x800AEE20u, kFadeG = 0x800AEE24u, kFadeB = 0x800AEE28u;
constexpr u32 kCursorCounter = 0x800AEECEu, kHoldCounter = 0x800AEECFu;
constexpr u32 kContextPtr = 0x800BAB64u;
constexpr u32 kBufferIndex = 0x800C3010u;
constexpr u32 kLayer1 = 0x800C88A0u;
constexpr u32 kSprite = 0x1F800380u;
constexpr u32 kFrameTable = 0x80092028u;  // WindowFrameStripTable, eight entries
constexpr u32 kPanelStrips = 0x80092088u;
constexpr u32 kFnStrip = 0x8004D59Cu;
constexpr u32 kFnSortFast = 0x80066D14u;

inline void strip_args(Blk& b, u32 x, u32 y, u32 mode, u32 count, u32 entries, u32 page) {
    CPUState* cpu = b.cpu;
    b.set(V0, entries);
    b.sw(V0, R(SP) + 16u, SP);
    b.set(V0, page);
    b.sw(V0, R(SP) + 20u, SP);
    b.set(A0, x);
    b.set(A1, y);
    b.set(A2, mode);
    b.set(A3, count);
}

// The fast sorter's arguments: the scratch sprite, the first layer of the
// buffer being built, depth.
inline void sort_args(Blk& b, u32 depth) {
    CPUState* cpu = b.cpu;
    b.lbu_g(V0, kBufferIndex);
    b.set(A0, kSprite);
    b.set(A1, kLayer1 + R(V0) * 20u);
    b.set(A2, depth);
}

inline void save_colours(Blk& b) {
    b.lbu_g(S0, kFadeR);
    b.lbu_g(S1, kFadeG);
    b.lbu_g(S2, kFadeB);
}
inline void restore_colours(Blk& b) {
    b.sb_g(S0, kFadeR);
    b.sb_g(S1, kFadeG);
    b.sb_g(S2, kFadeB);
}
inline void set_colours(Blk& b, u32 reg) {
    b.sb_g(reg, kFadeR);
    b.sb_g(reg, kFadeG);
    b.sb_g(reg, kFadeB);
}

}  // namespace

// ---------------------------------------------------------------------------
// Draw routine 0. s0..s2 = the saved fade colours, s3 = record 3's byte +0,
// t0 = the cell index. Frame 48: s0..s3 at sp+24.., ra at sp+40.
// ---------------------------------------------------------------------------
void func_8004CE50(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004CE50);

    PSX_BH_BLOCK(cpu, 0x8004CE50, 10);
    {
        Blk b(cpu, 0x8004CE50);
        b.set(SP, R(SP) - 48u);
        for (u32 r = S0; r <= S3; ++r) b.save(r, 24u + 4u * (r - S0));
        b.save(RA, 40u);
        b.lbu_g(S3, kRecord3);
        b.set(V0, R(S3) & 0x7Fu);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004D054, 0x8004CE78)

    PSX_BH_BLOCK(cpu, 0x8004CE78, 4);
    {
        Blk b(cpu, 0x8004CE78);
        b.lh_g(T1, kRecord3 + 18u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(T1) == 0)
    PSX_BRANCH_END(cpu, 0x8004D054, 0x8004CE88)

    PSX_BH_BLOCK(cpu, 0x8004CE88, 60);
    {
        Blk b(cpu, 0x8004CE88);
        save_colours(b);
        b.lw_g(V1, kContextPtr);
        b.lw(T2, R(V1) + 4u, V1);  // column
        b.lw(T3, R(V1) + 8u, V1);  // row
        b.set(AT, hi_of(kSprite));
        b.set(V0, 0x01000000u);
        b.sw(V0, kSprite + 0u, AT);
        b.set(V0, R(T2) * 24u - 88u);
        b.sh(V0, kSprite + 4u, AT);
        b.set(V0, R(T3) * 24u + 2u);
        b.sh(V0, kSprite + 6u, AT);
        b.set(V0, 24);
        b.sh(V0, kSprite + 8u, AT);
        b.sh(V0, kSprite + 10u, AT);
        b.set(V0, 9);
        b.sh(V0, kSprite + 12u, AT);
        b.set(V0, R(T2) * 24u + 16u);
        b.sb(V0, kSprite + 14u, AT);
        b.set(V0, R(T3) * 24u + 32u);
        b.sb(V0, kSprite + 15u, AT);
        b.sh(ZR, kSprite + 16u, AT);
        b.set(V0, 492);
        b.sh(V0, kSprite + 18u, AT);
        b.sb(T1, kSprite + 20u, AT);
        b.sb(T1, kSprite + 21u, AT);
        b.sb(T1, kSprite + 22u, AT);
        b.sh(ZR, kSprite + 24u, AT);
        b.sh(ZR, kSprite + 26u, AT);
        set_colours(b, T1);
        b.set(T0, psx_sext16(((R(T3) << 3) + R(T2)) & 0xFFFFu));
        b.set(V1, 23);
        PSX_CYC_ESTIMATE(16);
    }
    PSX_BRANCH_BEGIN(R(T0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8004CF84, 0x8004CF78)

    PSX_BH_BLOCK(cpu, 0x8004CF78, 3);
    {
        Blk b(cpu, 0x8004CF78);
        b.set(V0, 48);
        b.sh_g(V0, kSprite + 10u);
    }
    PSX_RUN_ON(cpu, 0x8004CF84);

    PSX_BH_BLOCK(cpu, 0x8004CF84, 2);
    R(V1) = 29;
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) != R(V1))
    PSX_BRANCH_END(cpu, 0x8004CF98, 0x8004CF8C)

    PSX_BH_BLOCK(cpu, 0x8004CF8C, 3);
    {
        Blk b(cpu, 0x8004CF8C);
        b.set(V0, 48);
        b.sh_g(V0, kSprite + 8u);
    }
    PSX_RUN_ON(cpu, 0x8004CF98);

    // Hidden while bit 4 of the frame counter is set and nothing holds it.
    PSX_BH_BLOCK(cpu, 0x8004CF98, 6);
    {
        Blk b(cpu, 0x8004CF98);
        b.lhu_g(V0, kCursorCounter);
        b.set(V0, R(V0) & 0xFF10u);
        b.set(V1, 0x10);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(V1))
    PSX_BRANCH_END(cpu, 0x8004CFD0, 0x8004CFB0)

    PSX_BH_BLOCK(cpu, 0x8004CFB0, 8);
    {
        Blk b(cpu, 0x8004CFB0);
        sort_args(b, 3);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnSortFast, 0x8004CFD0);

    PSX_BH_BLOCK(cpu, 0x8004CFD0, 3);
    R(V0) = R(S3) & 0x80u;
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004CFE8, 0x8004CFDC)

    PSX_BH_BLOCK(cpu, 0x8004CFDC, 3);
    {
        Blk b(cpu, 0x8004CFDC);
        b.set(V0, 20);
        b.sb_g(V0, kHoldCounter);
    }
    PSX_RUN_ON(cpu, 0x8004CFE8);

    PSX_BH_BLOCK(cpu, 0x8004CFE8, 3);
    {
        Blk b(cpu, 0x8004CFE8);
        b.lbu_g(V0, kHoldCounter);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004D004, 0x8004CFF4)

    PSX_BH_BLOCK(cpu, 0x8004CFF4, 4);
    {
        Blk b(cpu, 0x8004CFF4);
        b.set(V0, R(V0) - 1u);
        b.sb_g(V0, kHoldCounter);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x8004D00C);

    PSX_BH_BLOCK(cpu, 0x8004D004, 2);
    {
        Blk b(cpu, 0x8004D004);
        b.sb_g(ZR, kHoldCounter);
    }
    PSX_RUN_ON(cpu, 0x8004D00C);

    PSX_BH_BLOCK(cpu, 0x8004D00C, 12);
    {
        Blk b(cpu, 0x8004D00C);
        strip_args(b, static_cast<u32>(-104), static_cast<u32>(-14), 0x83, 10, kPanelStrips, 9);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnStrip, 0x8004D03C);

    PSX_BH_BLOCK(cpu, 0x8004D03C, 6);
    {
        Blk b(cpu, 0x8004D03C);
        restore_colours(b);
    }
    PSX_RUN_ON(cpu, 0x8004D054);

    PSX_BH_BLOCK(cpu, 0x8004D054, 42);
    {
        Blk b(cpu, 0x8004D054);
        b.restore(RA, 40u);
        for (u32 r = S0; r <= S3; ++r) b.restore(r, 24u + 4u * (r - S0));
        b.set(SP, R(SP) + 48u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// ---------------------------------------------------------------------------
// Draw routine 1. s0..s2 = the saved fade colours, s3 = record, s4 = line
// entry, s5 = line index, s6 = filler tile count, s7 = record index. Frame
// 64: s0..s7 at sp+24.., ra at sp+56.
// ---------------------------------------------------------------------------
void func_8004D0FC(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8004D0FC);

    PSX_BH_BLOCK(cpu, 0x8004D0FC, 20);
    {
        Blk b(cpu, 0x8004D0FC);
        b.set(SP, R(SP) - 64u);
        for (u32 r = S0; r <= S7; ++r) b.save(r, 24u + 4u * (r - S0));
        b.save(RA, 56u);
        save_colours(b);
        b.set(S7, 0);
        b.set(S3, kWindows);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8004D14C);

    PSX_BH_BLOCK(cpu, 0x8004D14C, 3);
    {
        Blk b(cpu, 0x8004D14C);
        b.lbu(V0, R(S3) + 0u, S3);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004D48C, 0x8004D158)

    PSX_BH_BLOCK(cpu, 0x8004D158, 3);
    {
        Blk b(cpu, 0x8004D158);
        b.lh(V0, R(S3) + 18u, S3);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004D48C, 0x8004D164)

    // The frame strip table takes the window's size; then the frame.
    PSX_BH_BLOCK(cpu, 0x8004D164, 36);
    {
        Blk b(cpu, 0x8004D164);
        b.lhu(T2, R(S3) + 6u, S3);
        b.lhu(T3, R(S3) + 8u, S3);
        b.set(T0, (R(T2) + 1u) << 4);
        b.set(T1, (R(T3) + 1u) << 4);
        b.set(AT, hi_of(kFrameTable));
        b.sh(T0, kFrameTable + 12u * 1u + 0u, AT);
        b.sh(T1, kFrameTable + 12u * 2u + 2u, AT);
        b.sh(T0, kFrameTable + 12u * 3u + 0u, AT);
        b.sh(T1, kFrameTable + 12u * 3u + 2u, AT);
        b.sb(T2, kFrameTable + 12u * 4u + 11u, AT);
        b.sh(T1, kFrameTable + 12u * 5u + 2u, AT);
        b.sb(T2, kFrameTable + 12u * 5u + 11u, AT);
        b.sb(T3, kFrameTable + 12u * 6u + 11u, AT);
        b.sh(T0, kFrameTable + 12u * 7u + 0u, AT);
        b.sb(T3, kFrameTable + 12u * 7u + 11u, AT);
        b.lbu(T1, R(S3) + 18u, S3);
        set_colours(b, T1);
        b.lh(V0, R(S3) + 20u, S3);
        PSX_CYC_ESTIMATE(8);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004D1FC, 0x8004D1F4)

    PSX_BH_BLOCK(cpu, 0x8004D1F4, 2);
    R(A2) = 4;
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x8004D200);

    PSX_BH_BLOCK(cpu, 0x8004D1FC, 1);
    R(A2) = 0x84;
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8004D200);

    // The frame: eight strips of the table at the window's corner.
    PSX_BH_BLOCK(cpu, 0x8004D200, 12);
    {
        Blk b(cpu, 0x8004D200);
        b.lh(A0, R(S3) + 2u, S3);
        b.lh(A1, R(S3) + 4u, S3);
        strip_args(b, R(A0), R(A1), R(A2), 8, kFrameTable, 10);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnStrip, 0x8004D230);

    // The sprites of the lines: semi-transparent with the window.
    PSX_BH_BLOCK(cpu, 0x8004D230, 3);
    {
        Blk b(cpu, 0x8004D230);
        b.lh(V0, R(S3) + 20u, S3);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004D248, 0x8004D23C)

    PSX_BH_BLOCK(cpu, 0x8004D23C, 3);
    R(V0) = 0x01000000u;
    PSX_CYC_ESTIMATE(3);
    PSX_GOTO(cpu, 0x8004D250);

    PSX_BH_BLOCK(cpu, 0x8004D248, 2);
    R(V0) = 0x41000000u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8004D250);

    PSX_BH_BLOCK(cpu, 0x8004D250, 36);
    {
        Blk b(cpu, 0x8004D250);
        b.set(AT, hi_of(kSprite));
        b.sw(V0, kSprite + 0u, AT);
        b.set(V0, 9);
        b.sh(V0, kSprite + 12u, AT);
        b.set(V0, 492);
        b.sh(V0, kSprite + 18u, AT);
        b.sh(ZR, kSprite + 16u, AT);
        b.set(V0, 16);
        b.sh(V0, kSprite + 8u, AT);
        b.sh(V0, kSprite + 10u, AT);
        b.sh(ZR, kSprite + 24u, AT);
        b.sh(ZR, kSprite + 26u, AT);
        b.lbu(V0, R(S3) + 18u, S3);
        b.sb(V0, kSprite + 20u, AT);
        b.sb(V0, kSprite + 21u, AT);
        b.sb(V0, kSprite + 22u, AT);
        b.lh(V0, R(S3) + 4u, S3);
        b.set(V0, R(V0) + 16u);
        b.sh(V0, kSprite + 6u, AT);
        b.lbu(V1, R(S3) + 1u, S3);
        b.lw(S4, R(S3) + 12u, S3);
        b.set(S5, 0);
        PSX_CYC_ESTIMATE(14);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8004D48C, 0x8004D2E0)

    PSX_BH_BLOCK(cpu, 0x8004D2E0, 8);
    {
        Blk b(cpu, 0x8004D2E0);
        b.lh(V0, R(S3) + 2u, S3);
        b.set(V0, R(V0) + 16u);
        b.sh_g(V0, kSprite + 4u);
        b.lh(V1, R(S4) + 8u, S4);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x8004D378, 0x8004D300)

    PSX_BH_BLOCK(cpu, 0x8004D300, 30);
    {
        Blk b(cpu, 0x8004D300);
        b.set(AT, hi_of(kSprite));
        b.lw(V0, R(S4) + 0u, S4);
        b.sb(V0, kSprite + 14u, AT);
        b.lw(V0, R(S4) + 4u, S4);
        b.sb(V0, kSprite + 15u, AT);
        b.set(V0, R(V1) << 3);
        b.sh(V0, kSprite + 8u, AT);
        b.lh(V0, R(S4) + 10u, S4);
        b.set(V0, R(V0) << 4);
        b.sh(V0, kSprite + 10u, AT);
        b.lhu(V0, R(S4) + 12u, S4);
        b.sh(V0, kSprite + 12u, AT);
        b.set(V0, psx_sra(R(V0) - 7u, 1) + 491u);
        b.sh(V0, kSprite + 18u, AT);
        sort_args(b, 4);
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, kFnSortFast, 0x8004D378);

    PSX_BH_BLOCK(cpu, 0x8004D378, 8);
    {
        Blk b(cpu, 0x8004D378);
        b.lh(V1, R(S4) + 8u, S4);
        b.lhu(V0, R(S3) + 6u, S3);
        b.set(V0, static_cast<i32>(R(V1)) < static_cast<i32>(R(V0) << 1) ? 1u : 0u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004D454, 0x8004D398)

    PSX_BH_BLOCK(cpu, 0x8004D398, 24);
    {
        Blk b(cpu, 0x8004D398);
        b.lh(V0, R(S3) + 2u, S3);
        b.set(V0, R(V0) + ((R(V1) + 2u) << 3));
        b.set(AT, hi_of(kSprite));
        b.sh(V0, kSprite + 4u, AT);
        b.set(V0, 224);
        b.sb(V0, kSprite + 14u, AT);
        b.set(V0, 48);
        b.sb(V0, kSprite + 15u, AT);
        b.set(V0, 8);
        b.sh(V0, kSprite + 8u, AT);
        b.set(V0, 16);
        b.sh(V0, kSprite + 10u, AT);
        b.set(V0, 9);
        b.sh(V0, kSprite + 12u, AT);
        b.set(V0, 492);
        b.sh(V0, kSprite + 18u, AT);
        b.set(S6, 0);
        PSX_CYC_ESTIMATE(9);
    }
    PSX_RUN_ON(cpu, 0x8004D3F8);

    // Filler tiles while the signed 16-bit count is below 2 W - p.
    PSX_BH_BLOCK(cpu, 0x8004D3F8, 9);
    {
        Blk b(cpu, 0x8004D3F8);
        b.lhu(V0, R(S3) + 6u, S3);
        b.lh(V1, R(S4) + 8u, S4);
        b.set(V0, (R(V0) << 1) - R(V1));
        b.set(V0, static_cast<i32>(psx_sext16(R(S6) & 0xFFFFu)) < static_cast<i32>(R(V0)) ? 1u : 0u);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x8004D454, 0x8004D41C)

    PSX_BH_BLOCK(cpu, 0x8004D41C, 7);
    {
        Blk b(cpu, 0x8004D41C);
        sort_args(b, 4);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSortFast, 0x8004D438);

    PSX_BH_BLOCK(cpu, 0x8004D438, 7);
    {
        Blk b(cpu, 0x8004D438);
        b.set(AT, hi_of(kSprite));
        b.lhu(V0, kSprite + 4u, AT);
        b.set(V0, R(V0) + 8u);
        b.sh(V0, kSprite + 4u, AT);
        b.set(S6, R(S6) + 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_GOTO(cpu, 0x8004D3F8);

    PSX_BH_BLOCK(cpu, 0x8004D454, 14);
    {
        Blk b(cpu, 0x8004D454);
        b.set(AT, hi_of(kSprite));
        b.lhu(V0, kSprite + 6u, AT);
        b.lhu(V1, kSprite + 10u, AT);
        b.set(V0, R(V0) + R(V1));
        b.sh(V0, kSprite + 6u, AT);
        b.set(S4, R(S4) + 16u);
        b.set(S5, R(S5) + 1u);
        b.lbu(V1, R(S3) + 1u, S3);
        b.set(V0, static_cast<i32>(psx_sext16(R(S5) & 0xFFFFu)) < static_cast<i32>(R(V1)) ? 1u : 0u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004D2E0, 0x8004D48C)

    PSX_BH_BLOCK(cpu, 0x8004D48C, 5);
    R(S7) = R(S7) + 1u;
    R(S3) = R(S3) + 28u;
    R(V0) = static_cast<i32>(R(S7)) < 3 ? 1u : 0u;
    PSX_CYC_ESTIMATE(5);
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x8004D14C, 0x8004D4A0)

    PSX_BH_BLOCK(cpu, 0x8004D4A0, 63);
    {
        Blk b(cpu, 0x8004D4A0);
        restore_colours(b);
        b.restore(RA, 56u);
        for (u32 r = S0; r <= S7; ++r) b.restore(r, 24u + 4u * (r - S0));
        b.set(SP, R(SP) + 64u);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
