// The game's geometry unit, fragment "sorter": the object sorter. It decodes
// a model object's attribute word once (lighting column, subdivision level,
// drawing buffer), then walks the object's primitive groups: per group the
// masked type code of its first record selects a case through the loop's
// jump table in the game's data, and the case calls one handler (a word of
// the handler tables, read afresh per group) for the whole group.
//
// Frame of 96 bytes: outgoing arguments at sp + 16..28, 12 x row at
// sp + 0x20, the flagged-handler row of the template loops at sp + 0x28
// (buffer 0) or sp + 0x30 (buffer 1), s0-s7, fp and ra at sp + 0x38..0x5C.
// Saved registers: s0 ordering table, s1 depth shift, s2 work record, s3
// the group header, s4 the primitive pointer, s5 vertices, s6 normals, s7
// 4 x column, fp the record size of the current case (kept across the
// handler call for the advance). Before the loops a3 holds the row.
//
// The routine is one guest function held as two bodies: func_80069E6C
// (the entry, the decoding, the loop choice and the first type tests) and
// the shared body of the 51 case entries (every loop
// block), entered through the dispatcher after each jump-table dispatch,
// call and print.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
constexpr u32 kFrame = 0x60u;
// Attribute words written per object, and the library's words read.
constexpr u32 kAttrColumn = 0x800B69BCu;   // bits 3-4
constexpr u32 kAttrOwnMode = 0x800B69D0u;  // bit 5
constexpr u32 kAttrColumn2 = 0x800B69B8u;  // bit 6
constexpr u32 kAttrLevel = 0x800BAD08u;    // bits 9-11
constexpr u32 kAttrBit30 = 0x800BAAB0u;    // bit 30
constexpr u32 kLightingMode = 0x800BAB5Cu;
constexpr u32 kDrawBuffer = 0x800BAC18u;
constexpr u32 kScreenWidth = 0x800B8AFCu, kScreenHeight = 0x800B8B0Cu;
constexpr u32 kPacketArea = 0x800B7490u;
// Tables and messages of the game's data.
constexpr u32 kJumpWork = 0x80011288u, kJumpBuffer0 = 0x80011300u, kJumpBuffer1 = 0x80011378u;
constexpr u32 kHandlers = 0x800A75A4u, kUnlitHandlers = 0x800A75BCu, kFlaggedHandlers = 0x800A76A4u;
constexpr u32 kMsgFlagged = 0x80011238u, kMsgWorkType = 0x80011250u, kMsgTemplateType = 0x8001126Cu;
constexpr u32 kPrint = 0x8005FE10u;
constexpr u32 kFirstType = 0x20u, kTypeCount = 30u, kHeaderFlag = 4u, kLinkMask = 0x00FFFFFFu;

// lui at; lw/lh/sw reg through at.
void load_global(Ins& I, u32 reg, u32 addr) {
    I.set(AT, hi_of(addr));
    I.lw(reg, AT, addr - hi_of(addr));
}
void load_global_half(Ins& I, u32 reg, u32 addr) {
    I.set(AT, hi_of(addr));
    I.lh(reg, AT, addr - hi_of(addr));
}
void store_global(Ins& I, u32 reg, u32 addr) {
    I.set(AT, hi_of(addr));
    I.sw(reg, AT, addr - hi_of(addr));
}
}  // namespace

#define R(n) cpu->gpr[n]

// The object sorter: entry, attribute decoding, lighting column, object
// set-up, loop choice and the loops' first type tests.
void func_80069E6C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80069E6C);

    PSX_BH_BLOCK(cpu, 0x80069E6C, 17);
    {
        bool take;
        {
            Ins I(cpu, 0x80069E6Cu, 17);
            I.set(SP, R(SP) - kFrame, PSX_RM(SP));
            for (u32 k = 0; k < 8; ++k) I.sw(S0 + k, SP, 0x38u + 4u * k);
            I.sw(FP, SP, 0x58);
            I.sw(RA, SP, 0x5C);
            I.set(S0, R(A1), PSX_RM(A1));
            I.set(S1, R(A2), PSX_RM(A2));
            I.set(S2, R(A3), PSX_RM(A3));
            I.lw(V0, A0, 0);
            I.pad(2);
            take = static_cast<i32>(R(V0)) < 0;
            I.op(0);
            I.op(0);
        }
        if (take) PSX_LEAVE(cpu, 0x8006B010u);
    }
    PSX_GOTO(cpu, 0x80069EB0);

    PSX_BH_BLOCK(cpu, 0x80069EB0, 26);
    {
        bool take;
        {
            Ins I(cpu, 0x80069EB0u, 26);
            I.lw(V0, A0, 0);
            I.set(V1, (R(V0) >> 3) & 3u, PSX_RM(V0));
            I.op(PSX_RM(V1));
            store_global(I, V1, kAttrColumn);
            I.lw(V0, A0, 0);
            I.set(V1, (R(V0) >> 5) & 1u, PSX_RM(V0));
            store_global(I, V1, kAttrOwnMode);
            I.lw(V0, A0, 0);
            I.set(V1, (R(V0) >> 6) & 1u, PSX_RM(V0));
            store_global(I, V1, kAttrColumn2);
            I.lw(V0, A0, 0);
            I.set(T0, (R(V0) >> 9) & 7u, PSX_RM(V0));
            store_global(I, T0, kAttrLevel);
            I.lw(V0, A0, 0);
            I.set(V1, (R(V0) >> 30) & 1u, PSX_RM(V0));
            store_global(I, V1, kAttrBit30);
            I.pad(2);
            take = R(T0) == 0;
            I.op(0);
            I.op(0);
        }
        if (take) PSX_GOTO(cpu, 0x80069F38);
    }
    PSX_GOTO(cpu, 0x80069F18);

    PSX_BH_BLOCK(cpu, 0x80069F18, 8);
    {
        Ins I(cpu, 0x80069F18u, 8);
        load_global(I, V1, kScreenWidth);
        I.lw(V0, AT, kScreenHeight - hi_of(kScreenHeight));
        I.sw(T0, S2, 0);
        I.sw(V1, S2, 4);
        I.sw(V0, S2, 8);
        I.pad(2);
        I.op(0);
        I.set(A3, 1);
    }
    PSX_GOTO(cpu, 0x80069F3C);

    PSX_BH_BLOCK(cpu, 0x80069F38, 1);
    {
        Ins I(cpu, 0x80069F38u, 1);
        I.set(A3, 0);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x80069F3C);

    PSX_BH_BLOCK(cpu, 0x80069F3C, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x80069F3Cu, 5);
            load_global(I, V0, kAttrColumn2);
            I.set(T0, 1);
            I.pad(2);
            take = R(V0) != R(T0);
            I.op(0);
            I.op(0);
        }
        if (take) PSX_GOTO(cpu, 0x80069F58);
    }
    PSX_GOTO(cpu, 0x80069F50);

    PSX_BH_BLOCK(cpu, 0x80069F50, 2);
    {
        Ins I(cpu, 0x80069F50u, 2);

        I.pad(2);
        I.op(0);
        I.set(V1, 2);
    }
    PSX_GOTO(cpu, 0x80069FA8);

    PSX_BH_BLOCK(cpu, 0x80069F58, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x80069F58u, 5);
            load_global(I, V0, kAttrOwnMode);
            I.op(0);
            I.pad(2);
            take = R(V0) != 0;
            I.op(0);
            I.op(0);
        }
        if (take) PSX_GOTO(cpu, 0x80069F88);
    }
    PSX_GOTO(cpu, 0x80069F6C);

    PSX_BH_BLOCK(cpu, 0x80069F6C, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x80069F6Cu, 5);
            load_global(I, V0, kLightingMode);
            I.set(T0, 1);
            I.pad(2);
            take = R(V0) != R(T0);
            I.op(0);
            I.op(0);
        }
        if (take) PSX_GOTO(cpu, 0x80069FA4);
    }
    PSX_GOTO(cpu, 0x80069F80);

    PSX_BH_BLOCK(cpu, 0x80069F80, 2);
    {
        Ins I(cpu, 0x80069F80u, 2);

        I.pad(2);
        I.op(0);
        I.set(V1, 1);
    }
    PSX_GOTO(cpu, 0x80069FA8);

    PSX_BH_BLOCK(cpu, 0x80069F88, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x80069F88u, 5);
            load_global(I, V0, kAttrColumn);
            I.set(T0, 1);
            I.pad(2);
            take = R(V0) != R(T0);
            I.op(0);
            I.op(0);
        }
        if (take) PSX_GOTO(cpu, 0x80069FA4);
    }
    PSX_GOTO(cpu, 0x80069F9C);

    PSX_BH_BLOCK(cpu, 0x80069F9C, 2);
    {
        Ins I(cpu, 0x80069F9Cu, 2);

        I.pad(2);
        I.op(0);
        I.set(V1, 1);
    }
    PSX_GOTO(cpu, 0x80069FA8);

    PSX_BH_BLOCK(cpu, 0x80069FA4, 1);
    {
        Ins I(cpu, 0x80069FA4u, 1);
        I.set(V1, 0);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x80069FA8);

    PSX_BH_BLOCK(cpu, 0x80069FA8, 7);
    {
        Ins I(cpu, 0x80069FA8u, 7);
        I.lw(T0, A0, 8);
        I.lw(S3, A0, 12);
        I.op(0);
        I.lw(S4, T0, 16);
        I.lw(S5, T0, 0);
        I.lw(S6, T0, 8);
        I.set(S7, R(V1) << 2, PSX_RM(V1));
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x80069FC4);

    PSX_BH_BLOCK(cpu, 0x80069FC4, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x80069FC4u, 5);
            I.set(T0, R(A3) << 3, PSX_RM(A3));
            I.set(AT, R(A3) << 2, PSX_RM(A3));
            I.set(T0, R(T0) + R(AT), PSX_RM(T0) | PSX_RM(AT));
            I.pad(2);
            take = R(A3) == 0;
            I.op(0);
            I.sw(T0, SP, 0x20);
        }
        if (take) PSX_GOTO(cpu, 0x8006A570);
    }
    PSX_GOTO(cpu, 0x80069FD8);

    PSX_BH_BLOCK(cpu, 0x80069FD8, 7);
    {
        bool take;
        {
            Ins I(cpu, 0x80069FD8u, 7);
            I.lbu(V0, S4, 3);
            I.op(0);
            I.set(A1, R(V0) & 0xFDu, PSX_RM(V0));
            I.set(V0, R(A1) - kFirstType, PSX_RM(A1));
            I.set(AT, R(V0) < kTypeCount ? 1u : 0u, PSX_RM(V0));
            I.pad(2);
            take = R(AT) == 0;
            I.op(0);
            I.set(V0, R(V0) << 2, PSX_RM(V0));
        }
        if (take) PSX_LEAVE(cpu, 0x8006A540u);
    }
    PSX_GOTO(cpu, 0x80069FF4);

    PSX_BH_BLOCK(cpu, 0x80069FF4, 6);
    {
        Ins I(cpu, 0x80069FF4u, 6 - 1u);
        I.set(AT, hi_of(kJumpWork));
        I.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        I.lw(V0, AT, kJumpWork - hi_of(kJumpWork));
        I.op(0);
        I.pad(1);
        I.op(PSX_RM(V0));
    }
    // The case: out through the dispatcher to the table's word.
    PSX_JUMP_REG_BEGIN(R(V0))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8006A570, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x8006A570u, 5);
            load_global_half(I, V0, kDrawBuffer);
            I.set(T0, 1);
            I.pad(2);
            take = R(V0) == R(T0);
            I.op(0);
            I.op(0);
        }
        if (take) PSX_GOTO(cpu, 0x8006AACC);
    }
    PSX_GOTO(cpu, 0x8006A584);

    PSX_BH_BLOCK(cpu, 0x8006A584, 8);
    {
        Ins I(cpu, 0x8006A584u, 8);
        I.set(AT, hi_of(kFlaggedHandlers));
        I.set(AT, R(AT) + (kFlaggedHandlers - hi_of(kFlaggedHandlers)), PSX_RM(AT));
        I.set(AT, R(AT) + R(S7), PSX_RM(AT) | PSX_RM(S7));
        I.sw(AT, SP, 40);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006A5A4);

    PSX_BH_BLOCK(cpu, 0x8006A5A4, 7);
    {
        bool take;
        {
            Ins I(cpu, 0x8006A5A4u, 7);
            I.lbu(V0, S4, 3);
            I.op(0);
            I.set(A1, R(V0) & 0xFDu, PSX_RM(V0));
            I.set(V0, R(A1) - kFirstType, PSX_RM(A1));
            I.set(AT, R(V0) < kTypeCount ? 1u : 0u, PSX_RM(V0));
            I.pad(2);
            take = R(AT) == 0;
            I.op(0);
            I.set(V0, R(V0) << 2, PSX_RM(V0));
        }
        if (take) PSX_LEAVE(cpu, 0x8006AA9Cu);
    }
    PSX_GOTO(cpu, 0x8006A5C0);

    PSX_BH_BLOCK(cpu, 0x8006A5C0, 6);
    {
        Ins I(cpu, 0x8006A5C0u, 6 - 1u);
        I.set(AT, hi_of(kJumpBuffer0));
        I.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        I.lw(V0, AT, kJumpBuffer0 - hi_of(kJumpBuffer0));
        I.op(0);
        I.pad(1);
        I.op(PSX_RM(V0));
    }
    // The case: out through the dispatcher to the table's word.
    PSX_JUMP_REG_BEGIN(R(V0))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8006AACC, 8);
    {
        Ins I(cpu, 0x8006AACCu, 8);
        I.set(AT, hi_of(kFlaggedHandlers));
        I.set(AT, R(AT) + (kFlaggedHandlers - hi_of(kFlaggedHandlers)), PSX_RM(AT));
        I.set(AT, R(AT) + R(S7), PSX_RM(AT) | PSX_RM(S7));
        I.sw(AT, SP, 48);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006AAEC);

    PSX_BH_BLOCK(cpu, 0x8006AAEC, 7);
    {
        bool take;
        {
            Ins I(cpu, 0x8006AAECu, 7);
            I.lbu(V0, S4, 3);
            I.op(0);
            I.set(A1, R(V0) & 0xFDu, PSX_RM(V0));
            I.set(V0, R(A1) - kFirstType, PSX_RM(A1));
            I.set(AT, R(V0) < kTypeCount ? 1u : 0u, PSX_RM(V0));
            I.pad(2);
            take = R(AT) == 0;
            I.op(0);
            I.set(V0, R(V0) << 2, PSX_RM(V0));
        }
        if (take) PSX_LEAVE(cpu, 0x8006AFE8u);
    }
    PSX_GOTO(cpu, 0x8006AB08);

    PSX_BH_BLOCK(cpu, 0x8006AB08, 6);
    {
        Ins I(cpu, 0x8006AB08u, 6 - 1u);
        I.set(AT, hi_of(kJumpBuffer1));
        I.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        I.lw(V0, AT, kJumpBuffer1 - hi_of(kJumpBuffer1));
        I.op(0);
        I.pad(1);
        I.op(PSX_RM(V0));
    }
    // The case: out through the dispatcher to the table's word.
    PSX_JUMP_REG_BEGIN(R(V0))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// The shared body of the 51 case entries: every loop block from the work
// loop's head on, without the loop choice.
void psx_alias_body_80069E6C(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80069E6C, entry);

    PSX_BH_BLOCK(cpu, 0x80069FD8, 7);
    {
        bool take;
        {
            Ins I(cpu, 0x80069FD8u, 7);
            I.lbu(V0, S4, 3);
            I.op(0);
            I.set(A1, R(V0) & 0xFDu, PSX_RM(V0));
            I.set(V0, R(A1) - kFirstType, PSX_RM(A1));
            I.set(AT, R(V0) < kTypeCount ? 1u : 0u, PSX_RM(V0));
            I.pad(2);
            take = R(AT) == 0;
            I.op(0);
            I.set(V0, R(V0) << 2, PSX_RM(V0));
        }
        if (take) PSX_GOTO(cpu, 0x8006A540);
    }
    PSX_GOTO(cpu, 0x80069FF4);

    PSX_BH_BLOCK(cpu, 0x80069FF4, 6);
    {
        Ins I(cpu, 0x80069FF4u, 6 - 1u);
        I.set(AT, hi_of(kJumpWork));
        I.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        I.lw(V0, AT, kJumpWork - hi_of(kJumpWork));
        I.op(0);
        I.pad(1);
        I.op(PSX_RM(V0));
    }
    // The case: out through the dispatcher to the table's word.
    PSX_JUMP_REG_BEGIN(R(V0))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8006A00C, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x8006A00Cu, 5);
            I.lhu(V0, S4, 2);
            I.op(0);
            I.set(V0, R(V0) & kHeaderFlag, PSX_RM(V0));
            I.pad(2);
            take = R(V0) == 0;
            I.op(0);
            I.set(FP, 24);
        }
        if (take) PSX_GOTO(cpu, 0x8006A03C);
    }
    PSX_GOTO(cpu, 0x8006A020);

    PSX_BH_BLOCK(cpu, 0x8006A020, 4);
    {
        Ins I(cpu, 0x8006A020u, 4);
        I.set(A0, hi_of(kMsgFlagged));
        I.pad(2);
        I.op(0);
        I.set(A0, kMsgFlagged, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrint, 0x8006A030u);

    PSX_BH_BLOCK(cpu, 0x8006A030, 3);
    {
        Ins I(cpu, 0x8006A030u, 3);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.set(FP, 24);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A03C, 16);
    {
        Ins I(cpu, 0x8006A03Cu, 16);
        I.set(FP, 16);
        I.set(T0, hi_of(kHandlers));
        I.pad(2);
        I.op(0);
        I.set(T0, R(T0) + 4294967264u, PSX_RM(T0));
    }
    PSX_GOTO(cpu, 0x8006A0F0);

    PSX_BH_BLOCK(cpu, 0x8006A07C, 17);
    {
        Ins I(cpu, 0x8006A07Cu, 17);
        I.set(FP, 24);
        I.set(T0, hi_of(kHandlers));
        I.pad(2);
        I.op(0);
        I.set(T0, R(T0) + 32u, PSX_RM(T0));
    }
    PSX_GOTO(cpu, 0x8006A0F0);

    PSX_BH_BLOCK(cpu, 0x8006A0C0, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x8006A0C0u, 5);
            I.lhu(V0, S4, 2);
            I.set(T0, hi_of(kHandlers));
            I.set(V0, R(V0) & kHeaderFlag, PSX_RM(V0));
            I.pad(2);
            take = R(V0) == 0;
            I.op(0);
            I.set(FP, 20);
        }
        if (take) PSX_GOTO(cpu, 0x8006A0F0);
    }
    PSX_GOTO(cpu, 0x8006A0D4);

    PSX_BH_BLOCK(cpu, 0x8006A0D4, 4);
    {
        Ins I(cpu, 0x8006A0D4u, 4);
        I.set(A0, hi_of(kMsgFlagged));
        I.pad(2);
        I.op(0);
        I.set(A0, kMsgFlagged, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrint, 0x8006A0E4u);

    PSX_BH_BLOCK(cpu, 0x8006A0E4, 3);
    {
        Ins I(cpu, 0x8006A0E4u, 3);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.set(FP, 28);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A0F0, 17);
    {
        Ins I(cpu, 0x8006A0F0u, 17);
        I.lw(V0, S3, 4);
        load_global(I, A3, kPacketArea);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.sw(S2, SP, 28);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.lw(V1, SP, 0x20);
        I.set(T0, R(T0) + R(V1), PSX_RM(T0) | PSX_RM(V1));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 32u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A134u);

    PSX_BH_BLOCK(cpu, 0x8006A134, 6);
    {
        Ins I(cpu, 0x8006A134u, 6);
        store_global(I, V0, kPacketArea);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A14C, 18);
    {
        Ins I(cpu, 0x8006A14Cu, 18);
        I.set(FP, 28);
        I.lw(V0, S3, 4);
        load_global(I, A3, kPacketArea);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.sw(S2, SP, 28);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(T0, hi_of(kHandlers));
        I.lw(V1, SP, 0x20);
        I.set(T0, R(T0) + R(V1), PSX_RM(T0) | PSX_RM(V1));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 96u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A194u);

    PSX_BH_BLOCK(cpu, 0x8006A194, 5);
    {
        Ins I(cpu, 0x8006A194u, 5);
        store_global(I, V0, kPacketArea);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A1A8, 18);
    {
        Ins I(cpu, 0x8006A1A8u, 18);
        I.set(FP, 20);
        I.lw(V0, S3, 4);
        load_global(I, A3, kPacketArea);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.sw(S2, SP, 28);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(T0, hi_of(kHandlers));
        I.lw(V1, SP, 0x20);
        I.set(T0, R(T0) + R(V1), PSX_RM(T0) | PSX_RM(V1));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 128u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A1F0u);

    PSX_BH_BLOCK(cpu, 0x8006A1F0, 6);
    {
        Ins I(cpu, 0x8006A1F0u, 6);
        store_global(I, V0, kPacketArea);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A208, 17);
    {
        Ins I(cpu, 0x8006A208u, 17);
        I.set(FP, 32);
        I.set(T0, hi_of(kHandlers));
        I.pad(2);
        I.op(0);
        I.set(T0, R(T0) + 160u, PSX_RM(T0));
    }
    PSX_GOTO(cpu, 0x8006A0F0);

    PSX_BH_BLOCK(cpu, 0x8006A24C, 17);
    {
        Ins I(cpu, 0x8006A24Cu, 17);
        I.set(FP, 24);
        I.set(T0, hi_of(kHandlers));
        I.pad(2);
        I.op(0);
        I.set(T0, R(T0) + 128u, PSX_RM(T0));
    }
    PSX_GOTO(cpu, 0x8006A0F0);

    PSX_BH_BLOCK(cpu, 0x8006A290, 18);
    {
        Ins I(cpu, 0x8006A290u, 18);
        I.set(FP, 36);
        I.lw(V0, S3, 4);
        load_global(I, A3, kPacketArea);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.sw(S2, SP, 28);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(T0, hi_of(kHandlers));
        I.lw(V1, SP, 0x20);
        I.set(T0, R(T0) + R(V1), PSX_RM(T0) | PSX_RM(V1));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 224u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A2D8u);

    PSX_BH_BLOCK(cpu, 0x8006A2D8, 6);
    {
        Ins I(cpu, 0x8006A2D8u, 6);
        store_global(I, V0, kPacketArea);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A2F0, 11);
    {
        Ins I(cpu, 0x8006A2F0u, 11);
        I.lw(A3, S3, 4);
        load_global(I, A2, kPacketArea);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.sw(S2, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 4u);
        I.pad(2);
        I.op(0);
        I.set(FP, 16);
    }
    PSX_GOTO(cpu, 0x8006A348);

    PSX_BH_BLOCK(cpu, 0x8006A31C, 10);
    {
        Ins I(cpu, 0x8006A31Cu, 10);
        I.set(FP, 16);
        I.lw(A3, S3, 4);
        load_global(I, A2, kPacketArea);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.sw(S2, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 132u);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006A344);

    PSX_BH_BLOCK(cpu, 0x8006A344, 1);
    {
        Ins I(cpu, 0x8006A344u, 1);
        I.op(0);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006A348);

    PSX_BH_BLOCK(cpu, 0x8006A348, 2);
    {
        Ins I(cpu, 0x8006A348u, 2);

        I.pad(2);
        I.op(PSX_RM(V0));
        I.set(A1, R(S5), PSX_RM(S5));
    }
    PSX_CALL_REG(cpu, V0, 0x8006A350u);

    PSX_BH_BLOCK(cpu, 0x8006A350, 6);
    {
        Ins I(cpu, 0x8006A350u, 6);
        store_global(I, V0, kPacketArea);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A368, 11);
    {
        Ins I(cpu, 0x8006A368u, 11);
        I.set(FP, 24);
        I.lw(A3, S3, 4);
        load_global(I, A2, kPacketArea);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.sw(S2, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 36u);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006A394);

    PSX_BH_BLOCK(cpu, 0x8006A394, 2);
    {
        Ins I(cpu, 0x8006A394u, 2);

        I.pad(2);
        I.op(PSX_RM(V0));
        I.set(A1, R(S5), PSX_RM(S5));
    }
    PSX_CALL_REG(cpu, V0, 0x8006A39Cu);

    PSX_BH_BLOCK(cpu, 0x8006A39C, 4);
    {
        Ins I(cpu, 0x8006A39Cu, 4);
        store_global(I, V0, kPacketArea);
        I.lw(V0, S3, 4);
        I.op(0);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006A3AC);

    PSX_BH_BLOCK(cpu, 0x8006A3AC, 4);
    {
        Ins I(cpu, 0x8006A3ACu, 4);

        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A3BC, 13);
    {
        Ins I(cpu, 0x8006A3BCu, 13);
        I.set(FP, 28);
        I.lw(A3, S3, 4);
        load_global(I, A2, kPacketArea);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.sw(S2, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 68u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A3F0u);

    PSX_BH_BLOCK(cpu, 0x8006A3F0, 5);
    {
        Ins I(cpu, 0x8006A3F0u, 5);
        store_global(I, V0, kPacketArea);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A404, 13);
    {
        Ins I(cpu, 0x8006A404u, 13);
        I.set(FP, 36);
        I.lw(A3, S3, 4);
        load_global(I, A2, kPacketArea);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.sw(S2, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 100u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A438u);

    PSX_BH_BLOCK(cpu, 0x8006A438, 6);
    {
        Ins I(cpu, 0x8006A438u, 6);
        store_global(I, V0, kPacketArea);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A450, 13);
    {
        Ins I(cpu, 0x8006A450u, 13);
        I.set(FP, 28);
        I.lw(A3, S3, 4);
        load_global(I, A2, kPacketArea);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.sw(S2, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 164u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A484u);

    PSX_BH_BLOCK(cpu, 0x8006A484, 5);
    {
        Ins I(cpu, 0x8006A484u, 5);
        store_global(I, V0, kPacketArea);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A498, 11);
    {
        Ins I(cpu, 0x8006A498u, 11);
        I.set(FP, 32);
        I.lw(A3, S3, 4);
        load_global(I, A2, kPacketArea);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.sw(S2, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 196u);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006A4C4);

    PSX_BH_BLOCK(cpu, 0x8006A4C4, 2);
    {
        Ins I(cpu, 0x8006A4C4u, 2);

        I.pad(2);
        I.op(PSX_RM(V0));
        I.set(A1, R(S5), PSX_RM(S5));
    }
    PSX_CALL_REG(cpu, V0, 0x8006A4CCu);

    PSX_BH_BLOCK(cpu, 0x8006A4CC, 6);
    {
        Ins I(cpu, 0x8006A4CCu, 6);
        store_global(I, V0, kPacketArea);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A4E4, 13);
    {
        Ins I(cpu, 0x8006A4E4u, 13);
        I.set(FP, 44);
        I.lw(A3, S3, 4);
        load_global(I, A2, kPacketArea);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.sw(S2, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 228u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A518u);

    PSX_BH_BLOCK(cpu, 0x8006A518, 6);
    {
        Ins I(cpu, 0x8006A518u, 6);
        store_global(I, V0, kPacketArea);
        I.lw(V0, S3, 4);
        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006A530);

    PSX_BH_BLOCK(cpu, 0x8006A530, 1);
    {
        Ins I(cpu, 0x8006A530u, 1);
        I.multu(V0, FP);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006A534);

    PSX_BH_BLOCK(cpu, 0x8006A534, 3);
    {
        Ins I(cpu, 0x8006A534u, 3);
        I.mflo(V0);
        I.pad(2);
        I.op(0);
        I.set(S4, R(S4) + R(V0), PSX_RM(S4) | PSX_RM(V0));
    }
    PSX_GOTO(cpu, 0x8006A550);

    PSX_BH_BLOCK(cpu, 0x8006A540, 4);
    {
        Ins I(cpu, 0x8006A540u, 4);
        I.set(A0, hi_of(kMsgWorkType));
        I.set(A2, R(S3), PSX_RM(S3));
        I.pad(2);
        I.op(0);
        I.set(A0, kMsgWorkType, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrint, 0x8006A550u);

    PSX_BH_BLOCK(cpu, 0x8006A550, 6);
    {
        bool take;
        {
            Ins I(cpu, 0x8006A550u, 6);
            I.lw(V0, S3, 0);
            I.set(AT, kLinkMask & 0xFFFF0000u);
            I.set(AT, R(AT) | (kLinkMask & 0xFFFFu), PSX_RM(AT));
            I.set(AT, R(V0) & R(AT), PSX_RM(V0) | PSX_RM(AT));
            I.pad(2);
            take = R(AT) != 0;
            I.op(0);
            I.set(S3, R(AT), PSX_RM(AT));
        }
        if (take) PSX_GOTO(cpu, 0x80069FD8);
    }
    PSX_GOTO(cpu, 0x8006A568);

    PSX_BH_BLOCK(cpu, 0x8006A568, 2);
    {
        Ins I(cpu, 0x8006A568u, 2);

        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006B010);

    PSX_BH_BLOCK(cpu, 0x8006A5A4, 7);
    {
        bool take;
        {
            Ins I(cpu, 0x8006A5A4u, 7);
            I.lbu(V0, S4, 3);
            I.op(0);
            I.set(A1, R(V0) & 0xFDu, PSX_RM(V0));
            I.set(V0, R(A1) - kFirstType, PSX_RM(A1));
            I.set(AT, R(V0) < kTypeCount ? 1u : 0u, PSX_RM(V0));
            I.pad(2);
            take = R(AT) == 0;
            I.op(0);
            I.set(V0, R(V0) << 2, PSX_RM(V0));
        }
        if (take) PSX_GOTO(cpu, 0x8006AA9C);
    }
    PSX_GOTO(cpu, 0x8006A5C0);

    PSX_BH_BLOCK(cpu, 0x8006A5C0, 6);
    {
        Ins I(cpu, 0x8006A5C0u, 6 - 1u);
        I.set(AT, hi_of(kJumpBuffer0));
        I.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        I.lw(V0, AT, kJumpBuffer0 - hi_of(kJumpBuffer0));
        I.op(0);
        I.pad(1);
        I.op(PSX_RM(V0));
    }
    // The case: out through the dispatcher to the table's word.
    PSX_JUMP_REG_BEGIN(R(V0))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8006A5D8, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x8006A5D8u, 5);
            I.lhu(V0, S4, 2);
            I.op(0);
            I.set(V0, R(V0) & kHeaderFlag, PSX_RM(V0));
            I.pad(2);
            take = R(V0) == 0;
            I.op(0);
            I.set(FP, 24);
        }
        if (take) PSX_GOTO(cpu, 0x8006A620);
    }
    PSX_GOTO(cpu, 0x8006A5EC);

    PSX_BH_BLOCK(cpu, 0x8006A5EC, 11);
    {
        Ins I(cpu, 0x8006A5ECu, 11);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.lw(T0, SP, 40);
        I.lw(V0, T0, 0);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.set(A3, R(S3) + 8u, PSX_RM(S3));
    }
    PSX_CALL_REG(cpu, V0, 0x8006A618u);

    PSX_BH_BLOCK(cpu, 0x8006A618, 2);
    {
        Ins I(cpu, 0x8006A618u, 2);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A620, 14);
    {
        Ins I(cpu, 0x8006A620u, 14);
        I.set(FP, 16);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 8u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 0u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A658u);

    PSX_BH_BLOCK(cpu, 0x8006A658, 2);
    {
        Ins I(cpu, 0x8006A658u, 2);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A660, 15);
    {
        Ins I(cpu, 0x8006A660u, 15);
        I.set(FP, 24);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 8u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 64u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A69Cu);

    PSX_BH_BLOCK(cpu, 0x8006A69C, 2);
    {
        Ins I(cpu, 0x8006A69Cu, 2);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A6A4, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x8006A6A4u, 5);
            I.lhu(V0, S4, 2);
            I.op(0);
            I.set(V0, R(V0) & kHeaderFlag, PSX_RM(V0));
            I.pad(2);
            take = R(V0) == 0;
            I.op(0);
            I.set(FP, 28);
        }
        if (take) PSX_GOTO(cpu, 0x8006A6F4);
    }
    PSX_GOTO(cpu, 0x8006A6B8);

    PSX_BH_BLOCK(cpu, 0x8006A6B8, 12);
    {
        Ins I(cpu, 0x8006A6B8u, 12);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.lw(T0, SP, 40);
        I.lw(V0, T0, 12);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.set(A3, R(S3) + 8u, PSX_RM(S3));
    }
    PSX_CALL_REG(cpu, V0, 0x8006A6E8u);

    PSX_BH_BLOCK(cpu, 0x8006A6E8, 3);
    {
        Ins I(cpu, 0x8006A6E8u, 3);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A6F4, 14);
    {
        Ins I(cpu, 0x8006A6F4u, 14);
        I.set(FP, 20);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 8u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 32u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A72Cu);

    PSX_BH_BLOCK(cpu, 0x8006A72C, 5);
    {
        Ins I(cpu, 0x8006A72Cu, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A740, 15);
    {
        Ins I(cpu, 0x8006A740u, 15);
        I.set(FP, 28);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 8u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 96u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A77Cu);

    PSX_BH_BLOCK(cpu, 0x8006A77C, 3);
    {
        Ins I(cpu, 0x8006A77Cu, 3);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A788, 15);
    {
        Ins I(cpu, 0x8006A788u, 15);
        I.set(FP, 20);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 8u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 128u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A7C4u);

    PSX_BH_BLOCK(cpu, 0x8006A7C4, 5);
    {
        Ins I(cpu, 0x8006A7C4u, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A7D8, 15);
    {
        Ins I(cpu, 0x8006A7D8u, 15);
        I.set(FP, 32);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 8u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 192u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A814u);

    PSX_BH_BLOCK(cpu, 0x8006A814, 2);
    {
        Ins I(cpu, 0x8006A814u, 2);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A81C, 15);
    {
        Ins I(cpu, 0x8006A81Cu, 15);
        I.set(FP, 24);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 8u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 160u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A858u);

    PSX_BH_BLOCK(cpu, 0x8006A858, 2);
    {
        Ins I(cpu, 0x8006A858u, 2);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A860, 15);
    {
        Ins I(cpu, 0x8006A860u, 15);
        I.set(FP, 36);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 8u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 224u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A89Cu);

    PSX_BH_BLOCK(cpu, 0x8006A89C, 5);
    {
        Ins I(cpu, 0x8006A89Cu, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A8B0, 9);
    {
        Ins I(cpu, 0x8006A8B0u, 9);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 8u, PSX_RM(S3));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 0u);
        I.pad(2);
        I.op(0);
        I.set(FP, 16);
    }
    PSX_GOTO(cpu, 0x8006A8F4);

    PSX_BH_BLOCK(cpu, 0x8006A8D4, 8);
    {
        Ins I(cpu, 0x8006A8D4u, 8);
        I.set(FP, 16);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 8u, PSX_RM(S3));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 128u);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006A8F4);

    PSX_BH_BLOCK(cpu, 0x8006A8F4, 3);
    {
        Ins I(cpu, 0x8006A8F4u, 3);
        I.set(A1, R(S5), PSX_RM(S5));
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A900u);

    PSX_BH_BLOCK(cpu, 0x8006A900, 5);
    {
        Ins I(cpu, 0x8006A900u, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A914, 11);
    {
        Ins I(cpu, 0x8006A914u, 11);
        I.set(FP, 24);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 8u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 32u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A940u);

    PSX_BH_BLOCK(cpu, 0x8006A940, 7);
    {
        Ins I(cpu, 0x8006A940u, 7);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A95C, 11);
    {
        Ins I(cpu, 0x8006A95Cu, 11);
        I.set(FP, 28);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 8u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 64u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A988u);

    PSX_BH_BLOCK(cpu, 0x8006A988, 3);
    {
        Ins I(cpu, 0x8006A988u, 3);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A994, 11);
    {
        Ins I(cpu, 0x8006A994u, 11);
        I.set(FP, 36);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 8u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 96u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006A9C0u);

    PSX_BH_BLOCK(cpu, 0x8006A9C0, 5);
    {
        Ins I(cpu, 0x8006A9C0u, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006A9D4, 11);
    {
        Ins I(cpu, 0x8006A9D4u, 11);
        I.set(FP, 28);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 8u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 160u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AA00u);

    PSX_BH_BLOCK(cpu, 0x8006AA00, 3);
    {
        Ins I(cpu, 0x8006AA00u, 3);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006AA0C, 11);
    {
        Ins I(cpu, 0x8006AA0Cu, 11);
        I.set(FP, 32);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 8u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 192u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AA38u);

    PSX_BH_BLOCK(cpu, 0x8006AA38, 5);
    {
        Ins I(cpu, 0x8006AA38u, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006AA4C, 11);
    {
        Ins I(cpu, 0x8006AA4Cu, 11);
        I.set(FP, 44);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 8u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 224u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AA78u);

    PSX_BH_BLOCK(cpu, 0x8006AA78, 5);
    {
        Ins I(cpu, 0x8006AA78u, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AA8C);

    PSX_BH_BLOCK(cpu, 0x8006AA8C, 1);
    {
        Ins I(cpu, 0x8006AA8Cu, 1);
        I.multu(V0, FP);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006AA90);

    PSX_BH_BLOCK(cpu, 0x8006AA90, 3);
    {
        Ins I(cpu, 0x8006AA90u, 3);
        I.mflo(V0);
        I.pad(2);
        I.op(0);
        I.set(S4, R(S4) + R(V0), PSX_RM(S4) | PSX_RM(V0));
    }
    PSX_GOTO(cpu, 0x8006AAAC);

    PSX_BH_BLOCK(cpu, 0x8006AA9C, 4);
    {
        Ins I(cpu, 0x8006AA9Cu, 4);
        I.set(A0, hi_of(kMsgTemplateType));
        I.set(A2, R(S3), PSX_RM(S3));
        I.pad(2);
        I.op(0);
        I.set(A0, kMsgTemplateType, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrint, 0x8006AAACu);

    PSX_BH_BLOCK(cpu, 0x8006AAAC, 6);
    {
        bool take;
        {
            Ins I(cpu, 0x8006AAACu, 6);
            I.lw(V0, S3, 0);
            I.set(AT, kLinkMask & 0xFFFF0000u);
            I.set(AT, R(AT) | (kLinkMask & 0xFFFFu), PSX_RM(AT));
            I.set(AT, R(V0) & R(AT), PSX_RM(V0) | PSX_RM(AT));
            I.pad(2);
            take = R(AT) != 0;
            I.op(0);
            I.set(S3, R(AT), PSX_RM(AT));
        }
        if (take) PSX_GOTO(cpu, 0x8006A5A4);
    }
    PSX_GOTO(cpu, 0x8006AAC4);

    PSX_BH_BLOCK(cpu, 0x8006AAC4, 2);
    {
        Ins I(cpu, 0x8006AAC4u, 2);

        I.pad(2);
        I.op(0);
        I.op(0);
    }
    PSX_GOTO(cpu, 0x8006B010);

    PSX_BH_BLOCK(cpu, 0x8006AAEC, 7);
    {
        bool take;
        {
            Ins I(cpu, 0x8006AAECu, 7);
            I.lbu(V0, S4, 3);
            I.op(0);
            I.set(A1, R(V0) & 0xFDu, PSX_RM(V0));
            I.set(V0, R(A1) - kFirstType, PSX_RM(A1));
            I.set(AT, R(V0) < kTypeCount ? 1u : 0u, PSX_RM(V0));
            I.pad(2);
            take = R(AT) == 0;
            I.op(0);
            I.set(V0, R(V0) << 2, PSX_RM(V0));
        }
        if (take) PSX_GOTO(cpu, 0x8006AFE8);
    }
    PSX_GOTO(cpu, 0x8006AB08);

    PSX_BH_BLOCK(cpu, 0x8006AB08, 6);
    {
        Ins I(cpu, 0x8006AB08u, 6 - 1u);
        I.set(AT, hi_of(kJumpBuffer1));
        I.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        I.lw(V0, AT, kJumpBuffer1 - hi_of(kJumpBuffer1));
        I.op(0);
        I.pad(1);
        I.op(PSX_RM(V0));
    }
    // The case: out through the dispatcher to the table's word.
    PSX_JUMP_REG_BEGIN(R(V0))
        psx_cyc_step(cpu, 0);
    PSX_JUMP_REG_END(cpu)

    PSX_BH_BLOCK(cpu, 0x8006AB20, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x8006AB20u, 5);
            I.lhu(V0, S4, 2);
            I.op(0);
            I.set(V0, R(V0) & kHeaderFlag, PSX_RM(V0));
            I.pad(2);
            take = R(V0) == 0;
            I.op(0);
            I.set(FP, 24);
        }
        if (take) PSX_GOTO(cpu, 0x8006AB68);
    }
    PSX_GOTO(cpu, 0x8006AB34);

    PSX_BH_BLOCK(cpu, 0x8006AB34, 11);
    {
        Ins I(cpu, 0x8006AB34u, 11);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.lw(T0, SP, 48);
        I.lw(V0, T0, 0);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.set(A3, R(S3) + 36u, PSX_RM(S3));
    }
    PSX_CALL_REG(cpu, V0, 0x8006AB60u);

    PSX_BH_BLOCK(cpu, 0x8006AB60, 2);
    {
        Ins I(cpu, 0x8006AB60u, 2);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AB68, 14);
    {
        Ins I(cpu, 0x8006AB68u, 14);
        I.set(FP, 16);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 28u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 0u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006ABA0u);

    PSX_BH_BLOCK(cpu, 0x8006ABA0, 2);
    {
        Ins I(cpu, 0x8006ABA0u, 2);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006ABA8, 15);
    {
        Ins I(cpu, 0x8006ABA8u, 15);
        I.set(FP, 24);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 40u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 64u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006ABE4u);

    PSX_BH_BLOCK(cpu, 0x8006ABE4, 2);
    {
        Ins I(cpu, 0x8006ABE4u, 2);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006ABEC, 5);
    {
        bool take;
        {
            Ins I(cpu, 0x8006ABECu, 5);
            I.lhu(V0, S4, 2);
            I.op(0);
            I.set(V0, R(V0) & kHeaderFlag, PSX_RM(V0));
            I.pad(2);
            take = R(V0) == 0;
            I.op(0);
            I.set(FP, 28);
        }
        if (take) PSX_GOTO(cpu, 0x8006AC3C);
    }
    PSX_GOTO(cpu, 0x8006AC00);

    PSX_BH_BLOCK(cpu, 0x8006AC00, 12);
    {
        Ins I(cpu, 0x8006AC00u, 12);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.lw(T0, SP, 48);
        I.lw(V0, T0, 12);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.set(A3, R(S3) + 36u, PSX_RM(S3));
    }
    PSX_CALL_REG(cpu, V0, 0x8006AC30u);

    PSX_BH_BLOCK(cpu, 0x8006AC30, 3);
    {
        Ins I(cpu, 0x8006AC30u, 3);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AC3C, 14);
    {
        Ins I(cpu, 0x8006AC3Cu, 14);
        I.set(FP, 20);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 36u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 32u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AC74u);

    PSX_BH_BLOCK(cpu, 0x8006AC74, 5);
    {
        Ins I(cpu, 0x8006AC74u, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AC88, 15);
    {
        Ins I(cpu, 0x8006AC88u, 15);
        I.set(FP, 28);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 48u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 96u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006ACC4u);

    PSX_BH_BLOCK(cpu, 0x8006ACC4, 3);
    {
        Ins I(cpu, 0x8006ACC4u, 3);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006ACD0, 15);
    {
        Ins I(cpu, 0x8006ACD0u, 15);
        I.set(FP, 20);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 32u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 128u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AD0Cu);

    PSX_BH_BLOCK(cpu, 0x8006AD0C, 5);
    {
        Ins I(cpu, 0x8006AD0Cu, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AD20, 15);
    {
        Ins I(cpu, 0x8006AD20u, 15);
        I.set(FP, 32);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 48u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 192u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AD5Cu);

    PSX_BH_BLOCK(cpu, 0x8006AD5C, 2);
    {
        Ins I(cpu, 0x8006AD5Cu, 2);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AD64, 15);
    {
        Ins I(cpu, 0x8006AD64u, 15);
        I.set(FP, 24);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 44u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 160u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006ADA0u);

    PSX_BH_BLOCK(cpu, 0x8006ADA0, 2);
    {
        Ins I(cpu, 0x8006ADA0u, 2);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006ADA8, 15);
    {
        Ins I(cpu, 0x8006ADA8u, 15);
        I.set(FP, 36);
        I.lw(V0, S3, 4);
        I.sw(V0, SP, 16);
        I.sw(S1, SP, 20);
        I.sw(S0, SP, 24);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(A2, R(S6), PSX_RM(S6));
        I.set(A3, R(S3) + 60u, PSX_RM(S3));
        I.set(T0, hi_of(kHandlers));
        I.set(T0, R(T0) + R(S7), PSX_RM(T0) | PSX_RM(S7));
        I.lw(V0, T0, kHandlers - hi_of(kHandlers) + 224u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006ADE4u);

    PSX_BH_BLOCK(cpu, 0x8006ADE4, 5);
    {
        Ins I(cpu, 0x8006ADE4u, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006ADF8, 10);
    {
        Ins I(cpu, 0x8006ADF8u, 10);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 28u, PSX_RM(S3));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 0u);
        I.pad(2);
        I.op(0);
        I.set(FP, 16);
    }
    PSX_GOTO(cpu, 0x8006AE44);

    PSX_BH_BLOCK(cpu, 0x8006AE20, 9);
    {
        Ins I(cpu, 0x8006AE20u, 9);
        I.set(FP, 16);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 32u, PSX_RM(S3));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 128u);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006AE44);

    PSX_BH_BLOCK(cpu, 0x8006AE44, 2);
    {
        Ins I(cpu, 0x8006AE44u, 2);

        I.pad(2);
        I.op(PSX_RM(V0));
        I.set(A1, R(S5), PSX_RM(S5));
    }
    PSX_CALL_REG(cpu, V0, 0x8006AE4Cu);

    PSX_BH_BLOCK(cpu, 0x8006AE4C, 5);
    {
        Ins I(cpu, 0x8006AE4Cu, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AE60, 11);
    {
        Ins I(cpu, 0x8006AE60u, 11);
        I.set(FP, 24);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 36u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 32u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AE8Cu);

    PSX_BH_BLOCK(cpu, 0x8006AE8C, 7);
    {
        Ins I(cpu, 0x8006AE8Cu, 7);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AEA8, 11);
    {
        Ins I(cpu, 0x8006AEA8u, 11);
        I.set(FP, 28);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 40u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 64u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AED4u);

    PSX_BH_BLOCK(cpu, 0x8006AED4, 3);
    {
        Ins I(cpu, 0x8006AED4u, 3);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AEE0, 11);
    {
        Ins I(cpu, 0x8006AEE0u, 11);
        I.set(FP, 36);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 48u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 96u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AF0Cu);

    PSX_BH_BLOCK(cpu, 0x8006AF0C, 5);
    {
        Ins I(cpu, 0x8006AF0Cu, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AF20, 11);
    {
        Ins I(cpu, 0x8006AF20u, 11);
        I.set(FP, 28);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 44u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 160u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AF4Cu);

    PSX_BH_BLOCK(cpu, 0x8006AF4C, 3);
    {
        Ins I(cpu, 0x8006AF4Cu, 3);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AF58, 11);
    {
        Ins I(cpu, 0x8006AF58u, 11);
        I.set(FP, 32);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 48u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 192u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AF84u);

    PSX_BH_BLOCK(cpu, 0x8006AF84, 5);
    {
        Ins I(cpu, 0x8006AF84u, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AF98, 11);
    {
        Ins I(cpu, 0x8006AF98u, 11);
        I.set(FP, 44);
        I.lw(A3, S3, 4);
        I.sw(S1, SP, 16);
        I.sw(S0, SP, 20);
        I.set(A0, R(S4), PSX_RM(S4));
        I.set(A2, R(S3) + 60u, PSX_RM(S3));
        I.set(A1, R(S5), PSX_RM(S5));
        I.set(T0, hi_of(kUnlitHandlers));
        I.lw(V0, T0, kUnlitHandlers - hi_of(kUnlitHandlers) + 224u);
        I.pad(2);
        I.op(PSX_RM(V0));
        I.op(0);
    }
    PSX_CALL_REG(cpu, V0, 0x8006AFC4u);

    PSX_BH_BLOCK(cpu, 0x8006AFC4, 5);
    {
        Ins I(cpu, 0x8006AFC4u, 5);

        I.pad(2);
        I.op(0);
        I.lw(V0, S3, 4);
    }
    PSX_GOTO(cpu, 0x8006AFD8);

    PSX_BH_BLOCK(cpu, 0x8006AFD8, 1);
    {
        Ins I(cpu, 0x8006AFD8u, 1);
        I.multu(V0, FP);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006AFDC);

    PSX_BH_BLOCK(cpu, 0x8006AFDC, 3);
    {
        Ins I(cpu, 0x8006AFDCu, 3);
        I.mflo(V0);
        I.pad(2);
        I.op(0);
        I.set(S4, R(S4) + R(V0), PSX_RM(S4) | PSX_RM(V0));
    }
    PSX_GOTO(cpu, 0x8006AFF8);

    PSX_BH_BLOCK(cpu, 0x8006AFE8, 4);
    {
        Ins I(cpu, 0x8006AFE8u, 4);
        I.set(A0, hi_of(kMsgTemplateType));
        I.set(A2, R(S3), PSX_RM(S3));
        I.pad(2);
        I.op(0);
        I.set(A0, kMsgTemplateType, PSX_RM(A0));
    }
    PSX_CALL(cpu, kPrint, 0x8006AFF8u);

    PSX_BH_BLOCK(cpu, 0x8006AFF8, 6);
    {
        bool take;
        {
            Ins I(cpu, 0x8006AFF8u, 6);
            I.lw(V0, S3, 0);
            I.set(AT, kLinkMask & 0xFFFF0000u);
            I.set(AT, R(AT) | (kLinkMask & 0xFFFFu), PSX_RM(AT));
            I.set(AT, R(V0) & R(AT), PSX_RM(V0) | PSX_RM(AT));
            I.pad(2);
            take = R(AT) != 0;
            I.op(0);
            I.set(S3, R(AT), PSX_RM(AT));
        }
        if (take) PSX_GOTO(cpu, 0x8006AAEC);
    }
    PSX_GOTO(cpu, 0x8006B010);

    PSX_BH_BLOCK(cpu, 0x8006B010, 13);
    {
        Ins I(cpu, 0x8006B010u, 13 - 1u);
        I.lw(RA, SP, 0x5C);
        I.lw(FP, SP, 0x58);
        for (u32 k = 8; k-- > 0;) I.lw(S0 + k, SP, 0x38u + 4u * k);
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        Ins I(cpu, 0x8006B040u, 1);
        I.set(SP, R(SP) + kFrame, PSX_RM(SP));
    PSX_JUMP_REG_END(cpu)

    PSX_ALIAS_END();
}
