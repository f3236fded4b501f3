// The list window's drawing and its picture box: the per-frame update of
// the entry under the cursor, the neighbour flags and the row colours; the
// drawing of the nine sprite rows with the page title, entry label and
// blinking arrows; the picture-box step that dims and draws the list; and
// the box's first step, which loads the entry's picture and hides the
// colours of what the game's flags have not yet shown.
#include "game_common.h"
#include "game_main_rows.h"

using namespace game;

#define R(n) cpu->gpr[n]

namespace {

// ListWindowRecord fields.
constexpr u32 kStep = 1u, kPage = 4u, kEntry = 6u, kCursors = 8u, kNeighbours = 12u, kPageBits = 13u;
constexpr u32 kListMode = 15u, kBoxVariant = 16u, kBlink = 17u, kEntryBits = 22u;

// The list's tables in the game's data.
constexpr u32 kSlotEntries = 0x8008F438u, kPageCounts = 0x8008F460u, kPageLabels = 0x8008F464u;
constexpr u32 kEntryFiles = 0x8008F410u, kEntryGroups = 0x8008F454u, kGroupCounts = 0x8008F430u;
constexpr u32 kGroupFlags = 0x8008F428u, kGameFlags = 0x800C8710u;

// The nine sprite rows and their colours.
constexpr u32 kRowBase = 0x8008F468u, kRowSize = 36u, kRows = 9u;
constexpr u32 kRowU = 14u, kRowV = 15u, kRowRed = 20u;
constexpr u32 kBright = 128u, kHalf = 64u, kDim = 48u;

// The picture of an entry: tag, buffer, palette colours, upload.
constexpr u32 kPictureTag = 0x800B8C05u, kEntryTag = 132u, kPictureBuffer = 0x801E10ECu;
constexpr u32 kOwnColours = 0x801E110Eu, kSubColours = 12u;
constexpr u32 kUploadRect = 0x800BAC30u;
constexpr u32 kEntryRectXY = 0x01880140u, kEntryRectWH = 0x00700080u;  // x 320, y 392, w 128, h 112
constexpr u32 kEntryClutLine = 31u;

constexpr u32 kLayer2 = 0x800C88C8u;
constexpr u32 kFnAvailable = 0x80033EFCu, kFnSortSprite = 0x80066D14u, kFnBoxAnimation = 0x80032EE4u;
constexpr u32 kFnReadFileSync = 0x8002AE94u, kFnUploadPicture = 0x80033FF0u, kFnFlagBitTest = 0x80048F54u;

constexpr u32 row_addr(u32 k) { return kRowBase + kRowSize * k; }

// Row k's red, green and blue bytes set to v.
inline void row_colour(Blk& b, u32 k, u32 v) {
    b.set(V0, v);
    for (u32 c = 0; c < 3u; ++c) b.sb_g(V0, row_addr(k) + kRowRed + c);
}

// The sort of row k at ordering-table position pos into layer 2 of the
// current buffer.
inline void sort_args(Blk& b, u32 k, u32 pos) {
    CPUState* cpu = b.cpu;
    b.lbu_g(V0, kBufferIndex);
    b.set(A1, kLayer2 + 20u * R(V0));
    b.set(A0, row_addr(k));
    b.set(A2, pos);
}

// n palette colours from addr set to 0.
inline void clear_colours(Blk& b, u32 addr, u32 n) {
    b.set(AT, hi_of(addr));
    for (u32 i = 0; i < n; ++i) b.sh(ZR, addr + 2u * i, AT);
}

}  // namespace

// The list frame's update: entry under the cursor, neighbour flags, row
// colours; then the draw.
void func_80032820(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80032820);

    // The entry under the cursor; the neighbour flags rebuilt from the entries
    // beside it (entry bits, else the availability test).
    PSX_BH_BLOCK(cpu, 0x80032820, 24);
    {
        Blk b(cpu, 0x80032820u);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(RA, 28);
        b.set(S0, R(A0));
        b.lb(S1, R(S0) + kPage, S0);
        b.lbu(S2, R(S0) + kCursors + R(S1), S0);
        b.lbu(V0, kSlotEntries + R(S1) * 4u + R(S2), S1);
        b.sb(ZR, R(S0) + kNeighbours, S0);
        b.sb(V0, R(S0) + kEntry, S0);
        b.lbu(V1, kPageCounts + R(S1), S1);
        PSX_CYC_ESTIMATE(10);
    }
    PSX_BRANCH_BEGIN(R(S2) + 1u == R(V1))
    PSX_BRANCH_END(cpu, 0x800328C0, 0x80032880)

    PSX_BH_BLOCK(cpu, 0x80032880, 8);
    {
        Blk b(cpu, 0x80032880u);
        b.lb(A0, kSlotEntries + R(S1) * 4u + R(S2) + 1u, S1);
        b.lhu(V0, R(S0) + kEntryBits, S0);
        b.set(V0, psx_srl(R(V0), R(A0)) & 1u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800328B0, 0x800328A0)

    PSX_BH_BLOCK(cpu, 0x800328A0, 2);
    {
        Blk b(cpu, 0x800328A0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnAvailable, 0x800328A8);

    PSX_BH_BLOCK(cpu, 0x800328A8, 2);
    {
        Blk b(cpu, 0x800328A8u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x800328C0, 0x800328B0)

    PSX_BH_BLOCK(cpu, 0x800328B0, 4);
    {
        Blk b(cpu, 0x800328B0u);
        b.lbu(V0, R(S0) + kNeighbours, S0);
        b.set(V0, R(V0) | 1u);
        b.sb(V0, R(S0) + kNeighbours, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x800328C0);

    PSX_BH_BLOCK(cpu, 0x800328C0, 2);
    {
        Blk b(cpu, 0x800328C0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(S2) == 0)
    PSX_BRANCH_END(cpu, 0x80032908, 0x800328C8)

    PSX_BH_BLOCK(cpu, 0x800328C8, 8);
    {
        Blk b(cpu, 0x800328C8u);
        b.lb(A0, kSlotEntries + R(S1) * 4u + R(S2) - 1u, S1);
        b.lhu(V0, R(S0) + kEntryBits, S0);
        b.set(V0, psx_srl(R(V0), R(A0)) & 1u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x800328F8, 0x800328E8)

    PSX_BH_BLOCK(cpu, 0x800328E8, 2);
    {
        Blk b(cpu, 0x800328E8u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnAvailable, 0x800328F0);

    PSX_BH_BLOCK(cpu, 0x800328F0, 2);
    {
        Blk b(cpu, 0x800328F0u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80032908, 0x800328F8)

    PSX_BH_BLOCK(cpu, 0x800328F8, 4);
    {
        Blk b(cpu, 0x800328F8u);
        b.lbu(V0, R(S0) + kNeighbours, S0);
        b.set(V0, R(V0) | 2u);
        b.sb(V0, R(S0) + kNeighbours, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80032908);

    // Current tab bright, the others half bright; the other rows bright.
    PSX_BH_BLOCK(cpu, 0x80032908, 40);
    {
        Blk b(cpu, 0x80032908u);
        for (u32 i = 0; i < 4u; ++i) row_colour(b, 1u + i, i == R(S1) ? kBright : kHalf);
        row_colour(b, 0u, kBright);
        for (u32 k = 5; k < kRows; ++k) row_colour(b, k, kBright);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(12);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_800329F8, 0x800329A8);

    PSX_BH_BLOCK(cpu, 0x800329A8, 6);
    {
        Blk b(cpu, 0x800329A8u);
        b.restore(RA, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The nine rows sorted into layer 2 of the current buffer.
void func_800329F8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_800329F8);

    // The background behind, at 16; the tabs of the pages that exist.
    PSX_BH_BLOCK(cpu, 0x800329F8, 14);
    {
        Blk b(cpu, 0x800329F8u);
        b.set(SP, R(SP) - 32u);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(RA, 28);
        b.set(S0, R(A0));
        sort_args(b, 0u, 16u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSortSprite, 0x80032A30);

    PSX_BH_BLOCK(cpu, 0x80032A30, 2);
    {
        Blk b(cpu, 0x80032A30u);
        b.set(S1, 0u);
    }
    PSX_RUN_ON(cpu, 0x80032A38);

    PSX_BH_BLOCK(cpu, 0x80032A38, 6);
    {
        Blk b(cpu, 0x80032A38u);
        b.lbu(V0, R(S0) + kPageBits, S0);
        b.set(V0, psx_srl(R(V0), R(S1)) & 1u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80032A78, 0x80032A50)

    PSX_BH_BLOCK(cpu, 0x80032A50, 10);
    {
        Blk b(cpu, 0x80032A50u);
        sort_args(b, 1u + R(S1), 15u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnSortSprite, 0x80032A78);

    PSX_BH_BLOCK(cpu, 0x80032A78, 3);
    {
        Blk b(cpu, 0x80032A78u);
        b.set(S1, R(S1) + 1u);
        b.set(V0, psx_slt(R(S1), 4u));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80032A38, 0x80032A84)

    // The page title and the entry label.
    PSX_BH_BLOCK(cpu, 0x80032A84, 14);
    {
        Blk b(cpu, 0x80032A84u);
        b.lb(V0, R(S0) + kPage, S0);
        b.set(V0, R(V0) * 16u + 72u);
        b.sb_g(V0, row_addr(5u) + kRowV);
        sort_args(b, 5u, 15u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSortSprite, 0x80032ABC);

    PSX_BH_BLOCK(cpu, 0x80032ABC, 20);
    {
        Blk b(cpu, 0x80032ABCu);
        b.lb(V0, R(S0) + kPage, S0);
        b.lbu(V1, kPageLabels + R(V0), V0);
        b.lbu(T0, R(S0) + kCursors + R(V0), S0);
        b.set(V0, (96u - 16u * (R(V1) + R(T0))) & 0xFFu);
        b.sb_g(V0, row_addr(6u) + kRowV);
        sort_args(b, 6u, 15u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnSortSprite, 0x80032B0C);

    // The blinking arrows of the neighbour flags.
    PSX_BH_BLOCK(cpu, 0x80032B0C, 12);
    {
        Blk b(cpu, 0x80032B0Cu);
        b.lbu(V0, R(S0) + kBlink, S0);
        b.set(V0, (R(V0) + 1u) & 0xFFu);
        b.sb(V0, R(S0) + kBlink, S0);
        b.set(S1, (R(V0) & 0x30u) ? 1u : 0u);
        b.lbu(V0, R(S0) + kNeighbours, S0);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_BRANCH_BEGIN((R(V0) & 1u) == 0)
    PSX_BRANCH_END(cpu, 0x80032B6C, 0x80032B3C)

    PSX_BH_BLOCK(cpu, 0x80032B3C, 12);
    {
        Blk b(cpu, 0x80032B3Cu);
        b.set(V0, 160u + 8u * R(S1));
        b.sb_g(V0, row_addr(7u) + kRowU);
        sort_args(b, 7u, 15u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSortSprite, 0x80032B6C);

    PSX_BH_BLOCK(cpu, 0x80032B6C, 5);
    {
        Blk b(cpu, 0x80032B6Cu);
        b.lbu(V0, R(S0) + kNeighbours, S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_BRANCH_BEGIN((R(V0) & 2u) == 0)
    PSX_BRANCH_END(cpu, 0x80032BB0, 0x80032B80)

    PSX_BH_BLOCK(cpu, 0x80032B80, 12);
    {
        Blk b(cpu, 0x80032B80u);
        b.set(V0, 176u + 8u * R(S1));
        b.sb_g(V0, row_addr(8u) + kRowU);
        sort_args(b, 8u, 15u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnSortSprite, 0x80032BB0);

    PSX_BH_BLOCK(cpu, 0x80032BB0, 6);
    {
        Blk b(cpu, 0x80032BB0u);
        b.restore(RA, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 32u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The per-frame step of the picture-box mode.
void func_80032BF0(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80032BF0);

    // The first step or the box animation; then the list dimmed and drawn.
    PSX_BH_BLOCK(cpu, 0x80032BF0, 8);
    {
        Blk b(cpu, 0x80032BF0u);
        b.set(SP, R(SP) - 24u);
        b.save(S0, 16);
        b.save(RA, 20);
        b.set(S0, R(A0));
        b.lbu(V0, R(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == 1u)
    PSX_BRANCH_END(cpu, 0x80032C30, 0x80032C10)

    PSX_BH_BLOCK(cpu, 0x80032C10, 2);
    {
        Blk b(cpu, 0x80032C10u);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_BRANCH_BEGIN(R(V0) != 0)
    PSX_BRANCH_END(cpu, 0x80032C38, 0x80032C18)

    PSX_BH_BLOCK(cpu, 0x80032C18, 2);
    {
        Blk b(cpu, 0x80032C18u);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_80032CB8, 0x80032C20);

    PSX_BH_BLOCK(cpu, 0x80032C20, 4);
    {
        Blk b(cpu, 0x80032C20u);
        b.lbu(V0, R(S0) + kStep, S0);
        b.set(V0, R(V0) + 1u);
        b.sb(V0, R(S0) + kStep, S0);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_GOTO(cpu, 0x80032C38);

    PSX_BH_BLOCK(cpu, 0x80032C30, 2);
    {
        Blk b(cpu, 0x80032C30u);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnBoxAnimation, 0x80032C38);

    PSX_BH_BLOCK(cpu, 0x80032C38, 20);
    {
        Blk b(cpu, 0x80032C38u);
        row_colour(b, 0u, kHalf);
        for (u32 k = 1; k < kRows; ++k) row_colour(b, k, kDim);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(10);
    }
    PSX_CALL(cpu, PSX_ENTRY_func_800329F8, 0x80032C88);

    PSX_BH_BLOCK(cpu, 0x80032C88, 5);
    {
        Blk b(cpu, 0x80032C88u);
        b.restore(RA, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 24u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The first step of the picture-box mode.
void func_80032CB8(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80032CB8);

    // The entry picture, read unless VRAM holds its tag.
    PSX_BH_BLOCK(cpu, 0x80032CB8, 12);
    {
        Blk b(cpu, 0x80032CB8u);
        b.set(SP, R(SP) - 40u);
        b.save(S0, 16);
        b.save(S1, 20);
        b.save(S2, 24);
        b.save(S3, 28);
        b.save(RA, 32);
        b.set(S0, R(A0));
        b.lb(S1, R(S0) + kEntry, S0);
        b.lbu_g(V0, kPictureTag);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V0) == R(S1) + kEntryTag)
    PSX_BRANCH_END(cpu, 0x80032DF0, 0x80032CE8)

    PSX_BH_BLOCK(cpu, 0x80032CE8, 10);
    {
        Blk b(cpu, 0x80032CE8u);
        b.set(V0, (R(S1) + kEntryTag) & 0xFFu);
        b.sb_g(V0, kPictureTag);
        b.set(V0, kEntryFiles + 2u * R(S1));
        b.lhu(A0, R(V0), V0);
        b.set(A1, kPictureBuffer);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_CALL(cpu, kFnReadFileSync, 0x80032D10);

    PSX_BH_BLOCK(cpu, 0x80032D10, 2);
    {
        Blk b(cpu, 0x80032D10u);
        b.set(A0, R(S1));
        PSX_CYC_ESTIMATE(1);
    }
    PSX_CALL(cpu, kFnAvailable, 0x80032D18);

    // Colours of the entry and of its sub-entries whose flags are clear hidden.
    PSX_BH_BLOCK(cpu, 0x80032D18, 12);
    {
        Blk b(cpu, 0x80032D18u);
        b.set(S2, R(V0));
        if (R(S2) == 0) clear_colours(b, kOwnColours, 6u);
        b.set(S3, 0u);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80032D48);

    PSX_BH_BLOCK(cpu, 0x80032D48, 8);
    {
        Blk b(cpu, 0x80032D48u);
        b.lbu(V0, kEntryGroups + R(S1), S1);
        b.lbu(V1, kGroupCounts + R(V0), V0);
        b.set(V1, psx_slt(R(S3), R(V1)));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_BRANCH_BEGIN(R(V1) == 0)
    PSX_BRANCH_END(cpu, 0x80032DC8, 0x80032D68)

    PSX_BH_BLOCK(cpu, 0x80032D68, 8);
    {
        Blk b(cpu, 0x80032D68u);
        b.lbu(V0, kEntryGroups + R(S1), S1);
        b.lbu(V1, kGroupFlags + R(V0), V0);
        b.set(A0, kGameFlags);
        b.set(A1, R(V1) + R(S3));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnFlagBitTest, 0x80032D88);

    PSX_BH_BLOCK(cpu, 0x80032D88, 16);
    {
        Blk b(cpu, 0x80032D88u);
        if (R(V0) == 0) {
            const u32 first = kOwnColours + kSubColours + 12u * R(S3);
            if (R(S2) != 0) clear_colours(b, first + 2u, 3u);
            else clear_colours(b, first, 6u);
        }
        b.set(S3, R(S3) + 1u);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_GOTO(cpu, 0x80032D48);

    PSX_BH_BLOCK(cpu, 0x80032DC8, 10);
    {
        Blk b(cpu, 0x80032DC8u);
        b.set(V0, kEntryRectXY);
        b.sw_g(V0, kUploadRect);
        b.set(V0, kEntryRectWH);
        b.sw_g(V0, kUploadRect + 4u);
        b.set(A0, kPictureBuffer);
        b.set(A1, kUploadRect);
        b.set(A2, kEntryClutLine);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnUploadPicture, 0x80032DF0);

    // The box variant, then the animation's first frame.
    PSX_BH_BLOCK(cpu, 0x80032DF0, 12);
    {
        Blk b(cpu, 0x80032DF0u);
        b.lb(V0, R(S0) + kEntry, S0);
        b.lbu(V1, R(S0) + kListMode, S0);
        b.set(V0, ((R(V1) == 2u && R(V0) == 0) || (R(V1) == 4u && R(V0) == 6u)) ? 1u : 0u);
        b.sb(V0, R(S0) + kBoxVariant, S0);
        b.set(A0, R(S0));
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnBoxAnimation, 0x80032E20);

    PSX_BH_BLOCK(cpu, 0x80032E20, 7);
    {
        Blk b(cpu, 0x80032E20u);
        b.restore(RA, 32);
        b.restore(S3, 28);
        b.restore(S2, 24);
        b.restore(S1, 20);
        b.restore(S0, 16);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    R(SP) = R(SP) + 40u;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
