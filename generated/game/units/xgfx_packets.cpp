// The game's extended graphics library unit "xgfx", fragment "packets": an
// object's GPU packet templates prepared once. For every primitive two
// copies of its polygon packet get their preset words (command, colours,
// texture coordinates with CLUT and page); primitives of one mode byte and
// gradation flag in a row form a group behind a linked header. The loop
// dispatches through the handler table in the game's data; the handlers,
// the error path and the loop live in one shared body.
#include "runtime/core/compiled_unit.h"
#include "xgfx_rows.h"
#include "xgfx_common.h"

using namespace xgfx;

#define R(n) cpu->gpr[n]

// Registers of the loop: a0 handle; s1 the primitive, s2 its index, a2 the
// write pointer w (past the tag word of copy 0 once dispatched), a3 the
// open group header g, t0 the group count c, t1 the mode byte, s3 the
// gradation flag (0 or 4), s4 and s5 the previous mode and flag, s6 the
// header word w0; constants s7 grey, fp the gradation bit, s0 the link
// mask. n stays at sp+16; a2, a3, t0, t1 are kept at sp+32..44 across the
// diagnostic print.
namespace {

constexpr u32 kFrame = 88u;
constexpr u32 kGrey = 0x00808080u, kGradation = 0x10000000u, kLinkMask = 0x00FFFFFFu;
constexpr u32 kHandlerTable = 0x800111C0u, kTextBadMode = 0x800111A0u;
constexpr u32 kSaved[] = {S0, S1, S2, S3, S4, S5, S6, S7, FP};

// What a preset word of both copies takes.
enum Src : u32 {
    kW1 = 1, kW2, kW3, kW4, kW5, kW6, kW7, kW8,
    kSrcGrey = 100,   // 0x00808080
    kSrcCmdGrey,      // (w0 & 0xFF000000) | grey
    kSrcGrad,         // w1 | 0x10000000
};
struct Preset {
    u32 off;
    u32 src;
    u32 word = 0;  // for kSrcCmdOwn: the colour word's index
};
constexpr u32 kSrcCmdOwn = 200;  // (w0 & 0xFE000000) | w(word)

// v0 = the preset's value.
inline void load_preset(Blk& B, const Preset& p) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    if (p.src == kSrcGrey) {
        B.set(V0, R(S7), PSX_RM(S7));
    } else if (p.src == kSrcCmdGrey) {
        B.set(T5, 0xFF000000u);
        B.set(V0, R(S6) & R(T5), PSX_RM(S6) | PSX_RM(T5));
        B.set(V0, R(V0) | R(S7), PSX_RM(V0) | PSX_RM(S7));
    } else if (p.src == kSrcCmdOwn) {
        B.lw(V1, R(S1) + 4u * p.word, S1);
        B.set(T5, 0xFE000000u);
        B.set(V0, R(S6) & R(T5), PSX_RM(S6) | PSX_RM(T5));
        B.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
    } else if (p.src == kSrcGrad) {
        B.lw(V0, R(S1) + 4u, S1);
        B.set(V0, R(V0) | R(FP), PSX_RM(V0) | PSX_RM(FP));
    } else {
        B.lw(V0, R(S1) + 4u * p.src, S1);
    }
}

// A handler's preset words into copy 0 (at w - 4) and copy 1 (size bytes
// later). With a tail, the last word of copy 1 is left to it: v0 holds the
// word, t3 its address, and w stops `tail_step` bytes short.
inline void presets(Blk& B, u32 size, u32 bytes, std::initializer_list<Preset> list, u32 tail_step = 0) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    const u32 copy0 = R(A2) - 4u;
    u32 k = 0;
    for (const Preset& p : list) {
        ++k;
        load_preset(B, p);
        B.sw(V0, copy0 + p.off, A2);
        if (tail_step && k == list.size()) {
            B.set(T3, copy0 + size + p.off, PSX_RM(A2));
        } else {
            B.sw(V0, copy0 + size + p.off, A2);
        }
    }
    B.set(S1, R(S1) + bytes, PSX_RM(S1));
    B.set(A2, copy0 + 2u * size - tail_step, PSX_RM(A2));
}

// The same preset word (w1) into several offsets of both copies.
inline void repeat_w1(Blk& B, u32 size, u32 bytes, std::initializer_list<u32> offs) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    const u32 copy0 = R(A2) - 4u;
    B.lw(V0, R(S1) + 4u, S1);
    for (u32 off : offs) {
        B.sw(V0, copy0 + off, A2);
        B.sw(V0, copy0 + size + off, A2);
    }
    B.set(S1, R(S1) + bytes, PSX_RM(S1));
    B.set(A2, copy0 + 2u * size, PSX_RM(A2));
}

// The common tail: the last preset word of copy 1, then w steps on.
inline void tail(Blk& B, u32 step) {
    [[maybe_unused]] CPUState* cpu = B.cpu;
    B.sw(V0, R(T3), T3);
    B.set(A2, R(A2) + step, PSX_RM(A2));
    B.pad();
}

}  // namespace

// Prepares the packets of the object of handle a0 at a1; v0 = the end of
// the area. Runs the entry, then the loop in the shared body.
void func_80069520(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_80069520);

    PSX_BH_BLOCK(cpu, 0x80069520, 26);
    {
        Blk B(cpu, 0x80069520u, 26);
        B.frame(kFrame);
        for (u32 k = 0; k < 9; ++k) B.save(kSaved[k], 48u + 4u * k);
        B.save(RA, 84);
        B.set(A3, R(A1), PSX_RM(A1));
        B.sw(A1, R(A0) + 12u, A0);
        B.lw(V0, R(A0) + 8u, A0);
        B.lw(S1, R(V0) + 16u, V0);
        B.lw(V1, R(V0) + 20u, V0);
        B.sw(V1, R(SP) + 16u, SP);
        B.set(T0, 0);
        B.set(S2, 0);
        B.set(T1, 0);
        B.set(S3, 0);
        B.set(A2, R(A1) + 8u, PSX_RM(A1));
        B.op(PSX_RM(V1));
        B.pad();
        if (R(V1) == 0) {
            // No primitive: on to the last group's close in the shared
            // body, which carries on exactly as this routine's code would.
            psx_cu_block_exit(cpu, 0x80069E14u);
            cpu->pc = 0x80069E14u;
            psx_alias_body_80069520(cpu, 0);
            PSX_FN_EXIT();
        }
        psx_cu_block_exit(cpu, 0x80069588u);
    }

    PSX_BH_BLOCK(cpu, 0x80069588, 6);
    {
        Blk B(cpu, 0x80069588u, 6);
        B.set(S7, 0x00800000u);
        B.set(S7, kGrey, PSX_RM(S7));
        B.set(FP, kGradation);
        B.set(S0, 0x00FF0000u);
        B.set(S0, kLinkMask, PSX_RM(S0));
        B.pad();
    }
    // The loop top follows: its blocks are those of the shared body, which
    // carries on from there exactly as this routine's own code would.
    cpu->pc = 0x800695A0u;
    psx_alias_body_80069520(cpu, 0);
    PSX_FN_EXIT();

    PSX_FN_END();
}

// The loop, the handlers and the error path.
void psx_alias_body_80069520(CPUState* cpu, u32 entry) {
    PSX_ALIAS_BEGIN(cpu, psx_alias_body_80069520, entry);

    // Loop top: the next primitive's header.
    PSX_BH_BLOCK(cpu, 0x800695A0, 8);
    {
        Blk B(cpu, 0x800695A0u, 8);
        B.lw(S6, R(S1), S1);
        B.set(S4, R(T1), PSX_RM(T1));
        B.set(S5, R(S3), PSX_RM(S3));
        B.set(T1, R(S6) >> 24, PSX_RM(S6));
        B.set(S3, R(S6) >> 16, PSX_RM(S6));
        B.set(S3, R(S3) & 4u, PSX_RM(S3));
        B.op(PSX_RM(S4));
        B.pad();
        PSX_BRANCH_BEGIN(R(S4) == 0)
        PSX_BRANCH_END(cpu, 0x80069620, 0x800695C0)
    }

    PSX_BH_BLOCK(cpu, 0x800695C0, 2);
    {
        Blk B(cpu, 0x800695C0u, 2);
        B.op(PSX_RM(T1) | PSX_RM(S4));
        B.pad();
        PSX_BRANCH_BEGIN(R(T1) != R(S4))
        PSX_BRANCH_END(cpu, 0x800695D0, 0x800695C8)
    }

    PSX_BH_BLOCK(cpu, 0x800695C8, 2);
    {
        Blk B(cpu, 0x800695C8u, 2);
        B.op(PSX_RM(S3) | PSX_RM(S5));
        B.pad();
        PSX_BRANCH_BEGIN(R(S3) == R(S5))
        PSX_BRANCH_END(cpu, 0x80069620, 0x800695D0)
    }

    // A group ends: its header word 0 is type byte and link.
    PSX_BH_BLOCK(cpu, 0x800695D0, 2);
    {
        Blk B(cpu, 0x800695D0u, 2);
        B.op(PSX_RM(S5));
        B.pad();
        PSX_BRANCH_BEGIN(R(S5) == 0)
        PSX_BRANCH_END(cpu, 0x800695F4, 0x800695D8)
    }

    PSX_BH_BLOCK(cpu, 0x800695D8, 7);
    {
        Blk B(cpu, 0x800695D8u, 7);
        B.set(V0, R(S4) << 24, PSX_RM(S4));
        B.set(V0, R(V0) | R(FP), PSX_RM(V0) | PSX_RM(FP));
        B.set(V1, R(A2) & R(S0), PSX_RM(A2) | PSX_RM(S0));
        B.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.sw(V0, R(A3), A3);
        B.pad();
    }
    PSX_GOTO(cpu, 0x8006960C);

    PSX_BH_BLOCK(cpu, 0x800695F4, 6);
    {
        Blk B(cpu, 0x800695F4u, 6);
        B.set(V0, R(S4) << 24, PSX_RM(S4));
        B.set(V1, R(A2) & R(S0), PSX_RM(A2) | PSX_RM(S0));
        B.set(V0, R(V0) | R(V1), PSX_RM(V0) | PSX_RM(V1));
        B.sw(V0, R(A3), A3);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x8006960C);

    PSX_BH_BLOCK(cpu, 0x8006960C, 5);
    {
        Blk B(cpu, 0x8006960Cu, 5);
        B.sw(T0, R(A3) + 4u, A3);
        B.set(T0, 0);
        B.set(A3, R(A2), PSX_RM(A2));
        B.set(A2, R(A2) + 8u, PSX_RM(A2));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80069620);

    // Dispatch: mode bytes 0x20..0x3F through the table, others to the
    // error path.
    PSX_BH_BLOCK(cpu, 0x80069620, 5);
    {
        Blk B(cpu, 0x80069620u, 5);
        B.set(A2, R(A2) + 4u, PSX_RM(A2));
        B.set(V0, R(T1) & 0xFDu, PSX_RM(T1));
        B.set(V0, R(V0) - 0x20u, PSX_RM(V0));
        B.set(V1, R(V0) < 30u ? 1u : 0u, PSX_RM(V0));
        B.pad();
        PSX_BRANCH_BEGIN(R(V1) == 0)
        PSX_BRANCH_END(cpu, 0x80069DD0, 0x80069634)
    }

    PSX_BH_BLOCK(cpu, 0x80069634, 7);
    {
        Blk B(cpu, 0x80069634u, 7);
        B.set(V0, R(V0) << 2, PSX_RM(V0));
        B.set(AT, 0x80010000u);
        B.set(AT, R(AT) + R(V0), PSX_RM(AT) | PSX_RM(V0));
        B.lw(V0, kHandlerTable + R(V0), AT);
        B.op(0);
        B.op(PSX_RM(V0));
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(V0))
    PSX_JUMP_REG_END(cpu);

    // k 0: with the gradation flag a shaded triangle, else the flat one.
    PSX_BH_BLOCK(cpu, 0x80069650, 2);
    {
        Blk B(cpu, 0x80069650u, 2);
        B.op(PSX_RM(S3));
        B.pad();
        PSX_BRANCH_BEGIN(R(S3) == 0)
        PSX_BRANCH_END(cpu, 0x800696AC, 0x80069658)
    }

    PSX_BH_BLOCK(cpu, 0x80069658, 21);
    {
        Blk B(cpu, 0x80069658u, 21);
        presets(B, 28, 24, {{4, kSrcGrad}, {12, kW2}, {20, kW3}});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 1: flat triangle.
    PSX_BH_BLOCK(cpu, 0x800696AC, 9);
    {
        Blk B(cpu, 0x800696ACu, 9);
        presets(B, 20, 16, {{4, kW1}});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 4: textured triangle, grey.
    PSX_BH_BLOCK(cpu, 0x800696D0, 30);
    {
        Blk B(cpu, 0x800696D0u, 30);
        presets(B, 32, 24, {{4, kSrcCmdGrey}, {12, kW1}, {20, kW2}, {28, kW3}});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 16: shaded triangle from w1 alone, or from three colours.
    PSX_BH_BLOCK(cpu, 0x80069748, 2);
    {
        Blk B(cpu, 0x80069748u, 2);
        B.op(PSX_RM(S3));
        B.pad();
        PSX_BRANCH_BEGIN(R(S3) == 0)
        PSX_BRANCH_END(cpu, 0x800697A0, 0x80069750)
    }

    PSX_BH_BLOCK(cpu, 0x80069750, 20);
    {
        Blk B(cpu, 0x80069750u, 20);
        presets(B, 28, 28, {{4, kSrcGrad}, {12, kW2}, {20, kW3}});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    PSX_BH_BLOCK(cpu, 0x800697A0, 19);
    {
        Blk B(cpu, 0x800697A0u, 19);
        repeat_w1(B, 28, 20, {4, 12, 20});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 20: shaded textured triangle, grey.
    PSX_BH_BLOCK(cpu, 0x800697EC, 38);
    {
        Blk B(cpu, 0x800697ECu, 38);
        presets(B, 40, 28,
                {{4, kSrcCmdGrey}, {12, kW1}, {16, kSrcGrey}, {24, kW2}, {28, kSrcGrey}, {36, kW3}});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 8 and 9: flat quadrilaterals of 20 and 16 bytes, one tail.
    PSX_BH_BLOCK(cpu, 0x80069884, 7);
    {
        Blk B(cpu, 0x80069884u, 7);
        presets(B, 24, 20, {{4, kW1}}, 8);
        B.pad();
    }
    PSX_GOTO(cpu, 0x800698B8);

    PSX_BH_BLOCK(cpu, 0x800698A0, 6);
    {
        Blk B(cpu, 0x800698A0u, 6);
        presets(B, 24, 16, {{4, kW1}}, 8);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x800698B8);

    PSX_BH_BLOCK(cpu, 0x800698B8, 3);
    {
        Blk B(cpu, 0x800698B8u, 3);
        tail(B, 8);
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 12: textured quadrilateral, grey.
    PSX_BH_BLOCK(cpu, 0x800698C4, 36);
    {
        Blk B(cpu, 0x800698C4u, 36);
        presets(B, 40, 32, {{4, kSrcCmdGrey}, {12, kW1}, {20, kW2}, {28, kW3}, {36, kW4}});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 24: shaded quadrilateral from w1 alone.
    PSX_BH_BLOCK(cpu, 0x80069954, 25);
    {
        Blk B(cpu, 0x80069954u, 25);
        repeat_w1(B, 36, 24, {4, 12, 20, 28});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 28: shaded textured quadrilateral, grey.
    PSX_BH_BLOCK(cpu, 0x800699B8, 48);
    {
        Blk B(cpu, 0x800699B8u, 48);
        presets(B, 52, 36,
                {{4, kSrcCmdGrey}, {12, kW1}, {16, kSrcGrey}, {24, kW2}, {28, kSrcGrey}, {36, kW3},
                 {40, kSrcGrey}, {48, kW4}});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 17: shaded triangle, one colour per vertex.
    PSX_BH_BLOCK(cpu, 0x80069A78, 19);
    {
        Blk B(cpu, 0x80069A78u, 19);
        presets(B, 28, 24, {{4, kW1}, {12, kW2}, {20, kW3}});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 5: textured triangle with its own colour.
    PSX_BH_BLOCK(cpu, 0x80069AC4, 31);
    {
        Blk B(cpu, 0x80069AC4u, 31);
        presets(B, 32, 28, {{4, kSrcCmdOwn, 4}, {12, kW1}, {20, kW2}, {28, kW3}});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 21: shaded textured triangle with its own colours.
    PSX_BH_BLOCK(cpu, 0x80069B40, 43);
    {
        Blk B(cpu, 0x80069B40u, 43);
        presets(B, 40, 36, {{4, kSrcCmdOwn, 4}, {12, kW1}, {16, kW5}, {24, kW2}, {28, kW6}, {36, kW3}});
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 25: shaded quadrilateral, one colour per vertex, through the tail
    // that steps the primitive by 28.
    PSX_BH_BLOCK(cpu, 0x80069BEC, 23);
    {
        Blk B(cpu, 0x80069BECu, 23);
        presets(B, 36, 0, {{4, kW1}, {12, kW2}, {20, kW3}, {28, kW4}}, 8);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80069C48);

    PSX_BH_BLOCK(cpu, 0x80069C48, 1);
    {
        Blk B(cpu, 0x80069C48u, 1);
        B.set(S1, R(S1) + 28u, PSX_RM(S1));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80069C4C);

    PSX_BH_BLOCK(cpu, 0x80069C4C, 3);
    {
        Blk B(cpu, 0x80069C4Cu, 3);
        tail(B, 8);
    }
    PSX_GOTO(cpu, 0x80069E00);

    // k 13: textured quadrilateral with its own colour.
    PSX_BH_BLOCK(cpu, 0x80069C58, 37);
    {
        Blk B(cpu, 0x80069C58u, 37);
        presets(B, 40, 32, {{4, kSrcCmdOwn, 5}, {12, kW1}, {20, kW2}, {28, kW3}, {36, kW4}}, 4);
        B.pad();
    }
    PSX_GOTO(cpu, 0x80069DC4);

    // k 29: shaded textured quadrilateral with its own colours.
    PSX_BH_BLOCK(cpu, 0x80069CEC, 54);
    {
        Blk B(cpu, 0x80069CECu, 54);
        presets(B, 52, 44,
                {{4, kSrcCmdOwn, 5}, {12, kW1}, {16, kW6}, {24, kW2}, {28, kW7}, {36, kW3}, {40, kW8}, {48, kW4}},
                4);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80069DC4);

    PSX_BH_BLOCK(cpu, 0x80069DC4, 3);
    {
        Blk B(cpu, 0x80069DC4u, 3);
        tail(B, 4);
    }
    PSX_GOTO(cpu, 0x80069E00);

    // Error path: the header's first byte printed; nothing written, the
    // primitive not advanced.
    PSX_BH_BLOCK(cpu, 0x80069DD0, 8);
    {
        Blk B(cpu, 0x80069DD0u, 8);
        B.sw(A2, R(SP) + 32u, SP);
        B.sw(A3, R(SP) + 36u, SP);
        B.sw(T0, R(SP) + 40u, SP);
        B.sw(T1, R(SP) + 44u, SP);
        B.set(A0, 0x80010000u);
        B.set(A0, kTextBadMode, PSX_RM(A0));
        B.set(A1, R(S6) & 0xFFu, PSX_RM(S6));
        B.pad();
    }
    PSX_CALL(cpu, kFnConsolePrint, 0x80069DF0);

    PSX_BH_BLOCK(cpu, 0x80069DF0, 4);
    {
        Blk B(cpu, 0x80069DF0u, 4);
        B.restore(A2, 32);
        B.restore(A3, 36);
        B.restore(T0, 40);
        B.restore(T1, 44);
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80069E00);

    // Loop end.
    PSX_BH_BLOCK(cpu, 0x80069E00, 5);
    {
        Blk B(cpu, 0x80069E00u, 5);
        B.set(T0, R(T0) + 1u, PSX_RM(T0));
        B.lw(V1, R(SP) + 16u, SP);
        B.set(S2, R(S2) + 1u, PSX_RM(S2));
        B.set(V0, R(S2) < R(V1) ? 1u : 0u, PSX_RM(S2) | PSX_RM(V1));
        B.pad();
        PSX_BRANCH_BEGIN(R(V0) != 0)
        PSX_BRANCH_END(cpu, 0x800695A0, 0x80069E14)
    }

    // The last group: type byte, no link.
    PSX_BH_BLOCK(cpu, 0x80069E14, 3);
    {
        Blk B(cpu, 0x80069E14u, 3);
        B.set(V0, R(T1) << 24, PSX_RM(T1));
        B.op(PSX_RM(S3));
        B.pad();
        PSX_BRANCH_BEGIN(R(S3) == 0)
        PSX_BRANCH_END(cpu, 0x80069E28, 0x80069E20)
    }

    PSX_BH_BLOCK(cpu, 0x80069E20, 2);
    {
        Blk B(cpu, 0x80069E20u, 2);
        B.set(V0, R(V0) | R(FP), PSX_RM(V0) | PSX_RM(FP));
        B.pad();
    }
    PSX_RUN_ON(cpu, 0x80069E28);

    PSX_BH_BLOCK(cpu, 0x80069E28, 17);
    {
        Blk B(cpu, 0x80069E28u, 17);
        B.sw(V0, R(A3), A3);
        B.sw(T0, R(A3) + 4u, A3);
        B.set(V0, R(A2), PSX_RM(A2));
        B.restore(RA, 84);
        for (u32 k = 9; k-- > 0;) B.restore(kSaved[k], 48u + 4u * k);
        B.op(PSX_RM(RA));
        B.unframe(kFrame);
        B.pad();
    }
    PSX_JUMP_REG_BEGIN(R(RA))
    PSX_JUMP_REG_END(cpu);

    PSX_ALIAS_END();
}
