// The game's object unit "game_ent", fragment "ent50_model": the actor
// model file loader, the entity variant model loader and the player's extra
// model loader. Behavioural form: the call returns are given rows, the other
// block starts are chosen; blocks charge estimates.
#include "game_ent50_common.h"
#include "game_ent_rows.h"

using namespace gent50;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kFlagArray = 0x800C8700u;
constexpr u32 kPlayerByte1 = 0x800C5125u, kPlayerByte2 = 0x800C5126u;
constexpr u32 kPlayerParts = 0x800C51BCu, kPlayerModel = 0x800C51C0u, kPlayerPackets = 0x800C51C4u;
constexpr u32 kPlayerExtraSet = 0x800C5280u;    // +348, +352
constexpr u32 kPlayerAltSet = 0x800C5290u;      // +364, +368
constexpr u32 kModelFiles = 0x8008D754u;        // 2 rows x 69 u16
constexpr u32 kPaletteMask = 0x8008D868u;
constexpr u32 kVariantFiles = 0x8008D86Cu;      // 5 rows x 7 u16
constexpr u32 kExtraFiles = 0x8008D8B4u;        // 4 rows x 13 u16
constexpr u32 kFileSizes = kCdFileTable + 4u;   // u32 per 12-byte row
constexpr u32 kVariantStart = 0x1F800020u;
constexpr u32 kFnFlagTest = 0x80048F54u, kFnUploadImage = 0x8005A7C4u, kFnPaletteRequest = 0x80015D7Cu;
constexpr u32 kFnRelocate = 0x8005A5F8u, kFnSleep = 0x800368A0u, kFnPackets = 0x80069520u;
constexpr u32 kPartBytes = 124u;

// The model files' trailer words are offsets from the file start, taken as
// multiples of 4.
constexpr u32 word_down(u32 v) { return v & ~3u; }
}  // namespace

// Actor model file: model index a1 (low byte, with the flag substitutions)
// read to the work buffer; its texture image uploaded and the work buffer
// cut back to it; the model block relocated to the slots read at entry; the
// record a0 given the model block and keyframe tables. s0 record, s1 model
// index, s2 page and s3 CLUT row at entry, s4 file start, s5 file end, s6
// the current actor's type.
void func_8002391C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002391C);

    PSX_BH_BLOCK(cpu, 0x8002391C, 12);
    {
        Bh b(cpu, 0x8002391Cu);
        R(SP) = R(SP) - 88u;
        u32 off = 48u;
        for (u32 reg : {S0, S1, S2, S3, S4, S5, S6}) {
            b.sw(reg, R(SP) + off, SP);
            off += 4u;
        }
        b.sw(RA, R(SP) + 80u, SP);
        R(S0) = R(A0);
        R(S1) = R(A1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x8002394C);

    PSX_BH_BLOCK(cpu, 0x8002394C, 12);
    {
        Bh b(cpu, 0x8002394Cu);
        b.lw(V0, kGameFlags2);
        b.lbu(S2, kTexturePageSlot);
        b.lbu(S3, kClutRowSlot);
        PSX_CYC_ESTIMATE(6);
        PSX_BRANCH_BEGIN((R(V0) & 0x04000000u) == 0 || (R(S1) & 0xFFu) >= 2u)
        PSX_BRANCH_END(cpu, 0x80023984, 0x8002397C)
    }

    PSX_BH_BLOCK(cpu, 0x8002397C, 2);
    R(S1) = 51u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80023984);

    PSX_BH_BLOCK(cpu, 0x80023984, 5);
    {
        Bh b(cpu, 0x80023984u);
        b.lw(V0, kGameFlags2);
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN((R(V0) & 0x00020000u) == 0)
        PSX_BRANCH_END(cpu, 0x80023A30, 0x80023998)
    }

    PSX_BH_BLOCK(cpu, 0x80023998, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN((R(S1) & 0xFFu) >= 2u)
    PSX_BRANCH_END(cpu, 0x800239B0, 0x800239A8)

    PSX_BH_BLOCK(cpu, 0x800239A8, 2);
    PSX_CYC_ESTIMATE(1);
    R(S1) = 52u;
    PSX_GOTO(cpu, 0x80023A30);

    PSX_BH_BLOCK(cpu, 0x800239B0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN((R(S1) & 0xFFu) != 3u)
    PSX_BRANCH_END(cpu, 0x800239C0, 0x800239B8)

    PSX_BH_BLOCK(cpu, 0x800239B8, 2);
    PSX_CYC_ESTIMATE(1);
    R(S1) = 53u;
    PSX_GOTO(cpu, 0x80023A30);

    PSX_BH_BLOCK(cpu, 0x800239C0, 6);
    {
        const u32 l = R(S1) & 0xFFu;
        PSX_CYC_ESTIMATE(6);
        PSX_BRANCH_BEGIN(((R(S1) - 36u) & 0xFFu) < 2u || l == 39u || l == 48u)
        PSX_BRANCH_END(cpu, 0x800239D8, 0x800239E0)
    }

    PSX_BH_BLOCK(cpu, 0x800239D8, 2);
    PSX_CYC_ESTIMATE(1);
    R(S1) = R(S1) + 20u;
    PSX_GOTO(cpu, 0x80023A30);

    PSX_BH_BLOCK(cpu, 0x800239E0, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(S1) & 0xFFu) != 51u)
    PSX_BRANCH_END(cpu, 0x80023A30, 0x800239EC)

    PSX_BH_BLOCK(cpu, 0x800239EC, 3);
    R(A0) = kFlagArray;
    PSX_CYC_ESTIMATE(3);
    PSX_RUN_ON(cpu, 0x800239F8);

    PSX_BH_BLOCK(cpu, 0x800239F8, 3);
    R(A1) = 111u;
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnFlagTest, 0x80023A04);

    PSX_BH_BLOCK(cpu, 0x80023A04, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(V0) == 0)
    PSX_BRANCH_END(cpu, 0x80023A30, 0x80023A0C)

    PSX_BH_BLOCK(cpu, 0x80023A0C, 4);
    {
        Bh b(cpu, 0x80023A0Cu);
        b.lbu(V0, kPlayerByte1);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80023A1C);

    PSX_BH_BLOCK(cpu, 0x80023A1C, 5);
    R(S1) = R(V0) & 1u;
    PSX_CYC_ESTIMATE(5);
    PSX_RUN_ON(cpu, 0x80023A30);

    // The read: row by the player's byte +1 bit 0, entry by the index.
    PSX_BH_BLOCK(cpu, 0x80023A30, 7);
    {
        Bh b(cpu, 0x80023A30u);
        b.lw(A1, kWorkBuffer);
        b.lbu(V0, kPlayerByte1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_RUN_ON(cpu, 0x80023A4C);

    PSX_BH_BLOCK(cpu, 0x80023A4C, 7);
    {
        Bh b(cpu, 0x80023A4Cu);
        b.lhu(A0, kModelFiles + 138u * (R(V0) & 1u) + 2u * (R(S1) & 0xFFu), V0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_CALL(cpu, kFnFileRead, 0x80023A68);

    PSX_BH_BLOCK(cpu, 0x80023A68, 8);
    {
        Bh b(cpu, 0x80023A68u);
        b.lbu(V0, kPlayerByte1);
        b.lhu(V1, kModelFiles + 138u * (R(V0) & 1u) + 2u * (R(S1) & 0xFFu), V0);
        PSX_CYC_ESTIMATE(6);
    }
    PSX_RUN_ON(cpu, 0x80023A88);

    PSX_BH_BLOCK(cpu, 0x80023A88, 8);
    {
        Bh b(cpu, 0x80023A88u);
        b.lw(S5, kFileSizes + 12u * R(V1), V1);
        b.lw(V0, kGameFlags2);
        PSX_CYC_ESTIMATE(6);
        PSX_BRANCH_BEGIN((R(V0) & 0x00020000u) == 0 || (R(S1) & 0xFFu) != 26u)
        PSX_BRANCH_END(cpu, 0x80023AB8, 0x80023AA8)
    }

    PSX_BH_BLOCK(cpu, 0x80023AA8, 4);
    {
        Bh b(cpu, 0x80023AA8u);
        b.lw(V0, kCurrentActorPtr);
        b.sb(ZR, R(V0) + 1u, V0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80023AB8);

    PSX_BH_BLOCK(cpu, 0x80023AB8, 16);
    {
        Bh b(cpu, 0x80023AB8u);
        b.lw(S4, kWorkBuffer);
        R(S5) = R(S4) + word_down(R(S5));
        b.lw(V0, R(S5) - 4u, S5);
        b.sw_v(V0, kWorkBuffer, R(S4) + word_down(R(V0)));
        PSX_CYC_ESTIMATE(12);
    }
    PSX_RUN_ON(cpu, 0x80023AF8);

    PSX_BH_BLOCK(cpu, 0x80023AF8, 16);
    {
        Bh b(cpu, 0x80023AF8u);
        b.lw(V1, kCurrentActorPtr);
        b.lbu(S6, R(V1) + 1u, V1);
        PSX_CYC_ESTIMATE(14);
    }
    PSX_RUN_ON(cpu, 0x80023B38);

    PSX_BH_BLOCK(cpu, 0x80023B38, 17);
    {
        PSX_CYC_ESTIMATE(17);
        PSX_BRANCH_BEGIN(R(S6) < 32u)
        PSX_BRANCH_END(cpu, 0x80023B9C, 0x80023B7C)
    }

    PSX_BH_BLOCK(cpu, 0x80023B7C, 4);
    {
        Bh b(cpu, 0x80023B7Cu);
        b.lbu(V0, kClutRowSlot);
        b.sh(V0, R(V1) + 364u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80023B8C);

    PSX_BH_BLOCK(cpu, 0x80023B8C, 4);
    {
        Bh b(cpu, 0x80023B8Cu);
        b.lbu(V0, kTexturePageSlot);
        b.sh(V0, R(V1) + 366u, V1);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80023B9C);

    PSX_BH_BLOCK(cpu, 0x80023B9C, 4);
    {
        Bh b(cpu, 0x80023B9Cu);
        b.lw(A0, kWorkBuffer);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnUploadImage, 0x80023BAC);

    PSX_BH_BLOCK(cpu, 0x80023BAC, 6);
    {
        Bh b(cpu, 0x80023BACu);
        b.lw(V0, kPaletteMask);
        PSX_CYC_ESTIMATE(5);
        PSX_BRANCH_BEGIN(((R(V0) >> (R(S6) & 31u)) & 1u) == 0)
        PSX_BRANCH_END(cpu, 0x80023BD0, 0x80023BC4)
    }

    PSX_BH_BLOCK(cpu, 0x80023BC4, 3);
    R(A0) = R(S3);
    R(A1) = R(S6);
    PSX_CYC_ESTIMATE(3);
    PSX_CALL(cpu, kFnPaletteRequest, 0x80023BD0);

    PSX_BH_BLOCK(cpu, 0x80023BD0, 4);
    {
        Bh b(cpu, 0x80023BD0u);
        b.lw(V0, R(S5) - 8u, S5);
        b.sw_v(A1, R(S0) + 20u, R(S4) + word_down(R(V0)), S0);
        PSX_CYC_ESTIMATE(2);
    }
    PSX_RUN_ON(cpu, 0x80023BE0);

    PSX_BH_BLOCK(cpu, 0x80023BE0, 5);
    {
        R(A0) = 2u;
        R(A2) = R(S2);
        R(A3) = R(S3);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnRelocate, 0x80023BF4);

    PSX_BH_BLOCK(cpu, 0x80023BF4, 8);
    {
        Bh b(cpu, 0x80023BF4u);
        b.lw(V0, R(S5) - 12u, S5);
        b.sw_v(V0, R(S0) + 148u, R(S4) + word_down(R(V0)), S0);
        b.lw(V0, R(S5) - 16u, S5);
        b.sw_v(V0, R(S0) + 144u, R(S4) + word_down(R(V0)), S0);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80023C14);

    PSX_BH_BLOCK(cpu, 0x80023C14, 9);
    {
        Bh b(cpu, 0x80023C14u);
        b.lw(V1, R(S5) - 20u, S5);
        PSX_CYC_ESTIMATE(8);
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x80023C58, 0x80023C38)
    }

    PSX_BH_BLOCK(cpu, 0x80023C38, 4);
    {
        Bh b(cpu, 0x80023C38u);
        b.sw(S4, kPlayerAltSet);
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80023C48);

    PSX_BH_BLOCK(cpu, 0x80023C48, 4);
    {
        Bh b(cpu, 0x80023C48u);
        b.sw_v(V1, kPlayerAltSet + 4u, R(S4) + word_down(R(V1)));
        PSX_CYC_ESTIMATE(3);
    }
    PSX_RUN_ON(cpu, 0x80023C58);

    PSX_BH_BLOCK(cpu, 0x80023C58, 2);
    R(A0) = 1u;
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSleep, 0x80023C60);

    PSX_BH_BLOCK(cpu, 0x80023C60, 6);
    {
        Bh b(cpu, 0x80023C60u);
        b.lw(RA, R(SP) + 80u, SP);
        u32 off = 72u;
        for (u32 reg : {S6, S5, S4, S3, S2}) {
            b.lw(reg, R(SP) + off, SP);
            off -= 4u;
        }
    }
    PSX_RUN_ON(cpu, 0x80023C78);

    PSX_BH_BLOCK(cpu, 0x80023C78, 5);
    {
        Bh b(cpu, 0x80023C78u);
        b.lw(S1, R(SP) + 52u, SP);
        b.lw(S0, R(SP) + 48u, SP);
        PSX_CYC_ESTIMATE(3);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 88u;
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// Variant model of the current actor (its byte +2, 0 = none): the file of
// its row read to the work buffer, relocated to the page and CLUT row the
// main model's textures took, and prepared in part 14 with its packet
// templates after the file. s0 actor, s1 variant, s2 row, s3 part 14, s4
// and s5 the saved CLUT row and page slots.
void func_80023C8C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80023C8C);

    PSX_BH_BLOCK(cpu, 0x80023C8C, 17);
    {
        Bh b(cpu, 0x80023C8Cu);
        R(SP) = R(SP) - 48u;
        u32 off = 16u;
        for (u32 reg : {S0, S1, S2, S3, S4, S5}) {
            b.sw(reg, R(SP) + off, SP);
            off += 4u;
        }
        b.sw(RA, R(SP) + 40u, SP);
        b.lw(S0, kCurrentActorPtr);
        b.lbu(S1, R(S0) + 2u, S0);
        PSX_CYC_ESTIMATE(6);
        PSX_BRANCH_BEGIN(R(S1) == 0)
        PSX_BRANCH_END(cpu, 0x80023E68, 0x80023CD0)
    }

    PSX_BH_BLOCK(cpu, 0x80023CD0, 5);
    {
        Bh b(cpu, 0x80023CD0u);
        b.lbu(V0, R(S0) + 1u, S0);
        R(S2) = R(V0) - 32u;
        PSX_CYC_ESTIMATE(4);
        PSX_BRANCH_BEGIN((R(S2) & 0xFFu) >= 5u)
        PSX_BRANCH_END(cpu, 0x80023CE4, 0x80023CEC)
    }

    PSX_BH_BLOCK(cpu, 0x80023CE4, 2);
    R(S2) = 2u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80023CEC);

    PSX_BH_BLOCK(cpu, 0x80023CEC, 3);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN((R(S2) & 0xFFu) >= 12u)
    PSX_BRANCH_END(cpu, 0x80023CF8, 0x80023D00)

    PSX_BH_BLOCK(cpu, 0x80023CF8, 2);
    R(S2) = 3u;
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80023D00);

    PSX_BH_BLOCK(cpu, 0x80023D00, 15);
    {
        Bh b(cpu, 0x80023D00u);
        b.lw(V0, R(S0) + 152u, S0);
        R(S3) = R(V0) + 14u * kPartBytes;
        b.lhu(A0, kVariantFiles + 14u * (R(S2) & 0xFFu) + 2u * R(S1), S2);
        b.lw(A1, kWorkBuffer);
        b.lw(V0, kGameFlags);
        PSX_CYC_ESTIMATE(10);
        PSX_BRANCH_BEGIN((R(V0) & 0x04000000u) != 0)
        PSX_BRANCH_END(cpu, 0x80023D3C, 0x80023D7C)
    }

    PSX_BH_BLOCK(cpu, 0x80023D3C, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFileRead, 0x80023D4C);

    PSX_BH_BLOCK(cpu, 0x80023D4C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80023D94);

    PSX_BH_BLOCK(cpu, 0x80023D7C, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFileReadVsync, 0x80023D8C);

    PSX_BH_BLOCK(cpu, 0x80023D8C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80023D94);

    PSX_BH_BLOCK(cpu, 0x80023D94, 41);
    {
        Bh b(cpu, 0x80023D94u);
        const u32 a2 = b.lw(V1, kCurrentActorPtr);
        b.lbu(V0, a2 + 2u, V1);
        b.lhu(V0, kVariantFiles + 14u * (R(S2) & 0xFFu) + 2u * R(V0), V0);
        const u32 size = b.lw(T0, kFileSizes + 12u * R(V0), V0);
        const u32 start = b.lw(T1, kWorkBuffer);
        b.sw_v(V0, kWorkBuffer, start + word_down(size));
        b.sw(T1, R(S3) + 20u, S3);
        b.lbu(S4, kClutRowSlot);
        b.lhu(V0, a2 + 364u, V1);
        b.sb(V0, kClutRowSlot);
        b.lbu(S5, kTexturePageSlot);
        b.sw(T1, kVariantStart);
        b.lhu(V0, a2 + 366u, V1);
        b.sb(V0, kTexturePageSlot);
        R(A0) = 2u;
        b.lw(A1, R(S3) + 20u, S3);
        b.lhu(A2, a2 + 366u, V1);
        R(A2) &= 0xFFu;
        b.lhu(A3, a2 + 364u, V1);
        R(A3) &= 0xFFu;
        PSX_CYC_ESTIMATE(20);
    }
    PSX_CALL(cpu, kFnRelocate, 0x80023E38);

    PSX_BH_BLOCK(cpu, 0x80023E38, 10);
    {
        Bh b(cpu, 0x80023E38u);
        b.sb(S4, kClutRowSlot);
        b.sb(S5, kTexturePageSlot);
        b.lw(V0, R(S3) + 20u, S3);
        b.sw_v(V0, R(S3) + 20u, R(V0) + 12u, S3);
        b.lw(A1, kWorkBuffer);
        b.sw(A1, R(S3) + 24u, S3);
        R(A0) = R(S3) + 12u;
        PSX_CYC_ESTIMATE(3);
    }
    PSX_CALL(cpu, kFnPackets, 0x80023E60);

    PSX_BH_BLOCK(cpu, 0x80023E60, 2);
    {
        Bh b(cpu, 0x80023E60u);
        b.sw(V0, kWorkBuffer);
        PSX_CYC_ESTIMATE(1);
    }
    PSX_RUN_ON(cpu, 0x80023E68);

    PSX_BH_BLOCK(cpu, 0x80023E68, 9);
    {
        Bh b(cpu, 0x80023E68u);
        b.lw(RA, R(SP) + 40u, SP);
        u32 off = 36u;
        for (u32 reg : {S5, S4, S3, S2, S1, S0}) {
            b.lw(reg, R(SP) + off, SP);
            off -= 4u;
        }
        PSX_CYC_ESTIMATE(1);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 48u;
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}

// The player's extra model a0 (low byte; 2 and 4 become 12 under flag
// 0x00020000 for rows 0 and 1) read to a2; its animation set into +348 and
// +352; unless it is model 0, its model block relocated to page 22 and CLUT
// row 7 and given to part a1 with the packet area a3; model 0 gives the part
// the last selected part's model. v0: the end of the packet templates.
// s0 index, s1 part, s2 load address, s3 packet area, s4 and s5 the saved
// CLUT row and page slots.
void func_80023E8C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80023E8C);

    PSX_BH_BLOCK(cpu, 0x80023E8C, 21);
    {
        Bh b(cpu, 0x80023E8Cu);
        R(SP) = R(SP) - 48u;
        u32 off = 16u;
        for (u32 reg : {S0, S1, S2, S3, S4, S5}) {
            b.sw(reg, R(SP) + off, SP);
            off += 4u;
        }
        b.sw(RA, R(SP) + 40u, SP);
        R(S0) = R(A0);
        R(S2) = R(A2);
        R(S3) = R(A3);
        b.lw(V0, kPlayerParts);
        R(S1) = R(V0) + kPartBytes * (R(A1) & 0xFFu);
        b.lw(V0, kGameFlags2);
        PSX_CYC_ESTIMATE(7);
        PSX_BRANCH_BEGIN((R(V0) & 0x00020000u) == 0)
        PSX_BRANCH_END(cpu, 0x80023F28, 0x80023EE0)
    }

    PSX_BH_BLOCK(cpu, 0x80023EE0, 4);
    {
        Bh b(cpu, 0x80023EE0u);
        b.lbu(V0, kPlayerByte1);
        PSX_CYC_ESTIMATE(3);
        PSX_BRANCH_BEGIN((R(V0) & 3u) >= 2u)
        PSX_BRANCH_END(cpu, 0x80023F28, 0x80023EF0)
    }

    PSX_BH_BLOCK(cpu, 0x80023EF0, 8);
    {
        const u32 x = R(S0) & 0xFFu;
        PSX_CYC_ESTIMATE(8);
        PSX_BRANCH_BEGIN(x != 2u && x != 4u)
        PSX_BRANCH_END(cpu, 0x80023F28, 0x80023F10)
    }

    PSX_BH_BLOCK(cpu, 0x80023F10, 6);
    {
        Bh b(cpu, 0x80023F10u);
        R(S0) = 12u;
        b.sb_v(V0, kPlayerByte2, 2u);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x80023F28);

    PSX_BH_BLOCK(cpu, 0x80023F28, 17);
    {
        Bh b(cpu, 0x80023F28u);
        b.lbu(V0, kPlayerByte1);
        b.lhu(A0, kExtraFiles + 2u * (13u * (R(V0) & 3u) + (R(S0) & 0xFFu)), V0);
        R(A1) = R(S2);
        b.lw(V0, kGameFlags);
        PSX_CYC_ESTIMATE(13);
        PSX_BRANCH_BEGIN((R(V0) & 0x04000000u) != 0)
        PSX_BRANCH_END(cpu, 0x80023F6C, 0x80023FB0)
    }

    PSX_BH_BLOCK(cpu, 0x80023F6C, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFileRead, 0x80023F7C);

    PSX_BH_BLOCK(cpu, 0x80023F7C, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_GOTO(cpu, 0x80023FC8);

    PSX_BH_BLOCK(cpu, 0x80023FB0, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnFileReadVsync, 0x80023FC0);

    PSX_BH_BLOCK(cpu, 0x80023FC0, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x80023FC8);

    PSX_BH_BLOCK(cpu, 0x80023FC8, 30);
    {
        Bh b(cpu, 0x80023FC8u);
        b.lbu(V0, kPlayerByte1);
        b.lhu(V0, kExtraFiles + 2u * (13u * (R(V0) & 3u) + (R(S0) & 0xFFu)), V0);
        const u32 size = b.lw(V1, kFileSizes + 12u * R(V0), V0);
        b.sw(S2, kPlayerExtraSet);
        R(T0) = R(S2) + word_down(size);
        b.lw(V0, R(T0) - 8u, T0);
        b.sw_v(V0, kPlayerExtraSet + 4u, R(S2) + word_down(R(V0)));
        PSX_CYC_ESTIMATE(18);
        PSX_BRANCH_BEGIN((R(S0) & 0xFFu) == 0)
        PSX_BRANCH_END(cpu, 0x800240A4, 0x80024040)
    }

    PSX_BH_BLOCK(cpu, 0x80024040, 21);
    {
        Bh b(cpu, 0x80024040u);
        b.lw(V0, R(T0) - 4u, T0);
        b.sw_v(V0, R(S1) + 20u, R(S2) + word_down(R(V0)), S1);
        b.lbu(S4, kClutRowSlot);
        b.sb_v(V0, kClutRowSlot, 7u);
        b.lbu(S5, kTexturePageSlot);
        b.sb_v(V0, kTexturePageSlot, 22u);
        R(A0) = 2u;
        b.lw(A1, R(S1) + 20u, S1);
        R(A2) = 22u;
        R(A3) = 7u;
        PSX_CYC_ESTIMATE(11);
    }
    PSX_CALL(cpu, kFnRelocate, 0x80024094);

    PSX_BH_BLOCK(cpu, 0x80024094, 4);
    {
        Bh b(cpu, 0x80024094u);
        b.sb(S4, kClutRowSlot);
        b.sb(S5, kTexturePageSlot);
        b.sw(S3, R(S1) + 24u, S1);
        b.lw(V0, R(S1) + 20u, S1);
        b.sw_v(V0, R(S1) + 20u, R(V0) + 12u, S1);
        PSX_CYC_ESTIMATE(1);
        PSX_GOTO(cpu, 0x800240C4);
    }

    PSX_BH_BLOCK(cpu, 0x800240A4, 8);
    {
        Bh b(cpu, 0x800240A4u);
        b.lw(V0, kPlayerModel);
        b.sw(V0, R(S1) + 20u, S1);
        b.lw(V0, kPlayerPackets);
        b.sw(V0, R(S1) + 24u, S1);
        PSX_CYC_ESTIMATE(4);
    }
    PSX_RUN_ON(cpu, 0x800240C4);

    PSX_BH_BLOCK(cpu, 0x800240C4, 6);
    {
        Bh b(cpu, 0x800240C4u);
        R(A0) = R(S1) + 12u;
        b.lw(A1, R(S1) + 24u, S1);
        PSX_CYC_ESTIMATE(5);
    }
    PSX_CALL(cpu, kFnPackets, 0x800240DC);

    PSX_BH_BLOCK(cpu, 0x800240DC, 9);
    {
        Bh b(cpu, 0x800240DCu);
        b.lw(RA, R(SP) + 40u, SP);
        u32 off = 36u;
        for (u32 reg : {S5, S4, S3, S2, S1, S0}) {
            b.lw(reg, R(SP) + off, SP);
            off -= 4u;
        }
        PSX_CYC_ESTIMATE(1);
        PSX_JUMP_REG_BEGIN(R(RA))
            R(SP) = R(SP) + 48u;
        PSX_JUMP_REG_END(cpu)
    }

    PSX_FN_END();
}
