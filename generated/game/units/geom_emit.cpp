// The game's geometry unit, fragment "emit": the gouraud triangle emitters.
// Each projects a run of triangle records with RTPT, drops those whose FLAG
// bit 31 is set or whose NCLIP result is not positive, writes the screen
// positions (and, lit, the NCCS or NCDS colours) into the current buffer's
// packet of each 56-byte slot and links the packet at the head of the
// ordering-table entry OTZ >> shift. The scratch words go to the record
// whose address the caller's stack word at sp + 28 holds, whatever it is.
//
// Registers: t0 = count, t1 = shift, t2 = entry array, t3 = the scratch
// record; v1 counts down, a0 walks the records, a3 the packets; t4-t7 and
// v0 are scratch. The frame of 8 bytes holds nothing.
#include "runtime/core/compiled_unit.h"
#include "geom_rows.h"
#include "geom_common.h"

using namespace geom;

namespace {
constexpr u32 kRtpt = 0x00280030u, kNclip = 0x01400006u, kAvsz3 = 0x0158002Du;
constexpr u32 kNccs = 0x0108041Bu, kNcds = 0x00E80413u;
constexpr u32 kFrame = 8u, kSlot = 56u;
constexpr u32 kWorkShift = 12u, kWorkEntries = 16u, kWorkDepth = 24u, kWorkFlag = 36u, kWorkEntry = 52u;
constexpr u32 kLinkMask = 0x00FFFFFFu, kTagWords = 0x06000000u, kOpaqueShaded = 0x30u;

// Record layout: the vertex indices' offsets and the record size.
struct Layout {
    u32 v0, v1, v2, size;
};
constexpr Layout kVertexNormals = {18, 22, 26, 28};
constexpr Layout kFaceNormal = {18, 20, 22, 24};

// Entry: the frame, the stack arguments, the shift and the entry array to
// the scratch record; true when the count is positive.
bool entry(Ins& I) {
    I.set(SP, I.r(SP) - kFrame, PSX_RM(SP));
    I.lw(T0, SP, 24);
    I.lw(T1, SP, 28);
    I.lw(T2, SP, 32);
    I.lw(T3, SP, 36);
    I.lw(T2, T2, 4);
    I.sw(T1, T3, kWorkShift);
    I.sw(T2, T3, kWorkEntries);
    I.op(PSX_RM(T0));
    const bool more = static_cast<i32>(I.r(T0)) > 0;
    I.op(0);
    return more;
}

// Vertex `index_off` of the record at a0 into VXYn/VZn (its index read,
// scaled by 8, added to the array at a1).
void load_vertex(Ins& I, u32 index_off, u32 vxy, u32 tmp) {
    I.lhu(tmp, A0, index_off);
    I.set(tmp, I.r(tmp) << 3, PSX_RM(tmp));
    I.set(tmp, I.r(tmp) + I.r(A1), PSX_RM(tmp) | PSX_RM(A1));
    I.lwc2(vxy, tmp, 0);
    I.lwc2(vxy + 1u, tmp, 4);
}

// The loop head: the three vertices, RTPT, the face-normal lit members'
// colour-0 copy with code 0x30, FLAG to the scratch word and back; true
// when FLAG bit 31 is clear.
bool loop_head(Ins& I, const Layout& l, bool face_lit) {
    load_vertex(I, l.v0, G_VXY0, T4);
    load_vertex(I, l.v1, G_VXY1, T5);
    load_vertex(I, l.v2, G_VXY2, T6);
    I.cop2(kRtpt);
    if (face_lit) {
        I.lw(T7, A0, 4);
        I.sw(T7, T3, 0);
        I.set(T7, kOpaqueShaded);
        I.sb(T7, T3, 3);
    }
    I.cfc2(T7, C_FLAG);
    I.sw(T7, T3, kWorkFlag);
    I.lw(T7, T3, kWorkFlag);
    I.op(0);
    I.op(PSX_RM(T7));
    const bool ok = (I.r(T7) & 0x80000000u) == 0;
    I.op(0);
    return ok;
}

// NCLIP, MAC0 to the scratch word and back; true when it is positive.
bool nclip(Ins& I) {
    I.cop2(kNclip);
    I.swc2(G_MAC0, T3, kWorkDepth);
    I.lw(T7, T3, kWorkDepth);
    I.op(0);
    I.op(PSX_RM(T7));
    const bool front = static_cast<i32>(I.r(T7)) > 0;
    I.op(0);
    return front;
}

// E = entries + 4 * (OTZ >> shift) into t5 and the scratch word 52.
void entry_address(Ins& I) {
    I.lw(T5, T3, kWorkDepth);
    I.lw(T6, T3, kWorkShift);
    I.op(0);
    I.set(T5, psx_sra(I.r(T5), I.r(T6)), PSX_RM(T5) | PSX_RM(T6));
    I.set(T5, I.r(T5) << 2, PSX_RM(T5));
    I.lw(T6, T3, kWorkEntries);
    I.op(0);
    I.set(T5, I.r(T6) + I.r(T5), PSX_RM(T5) | PSX_RM(T6));
    I.sw(T5, T3, kWorkEntry);
}
// The tag: p + 0 = (word at E & 0xFFFFFF) | 0x06000000.
void write_tag(Ins& I) {
    I.lw(T6, T5, 0);
    I.set(T7, kLinkMask & 0xFFFF0000u);
    I.set(T7, I.r(T7) | (kLinkMask & 0xFFFFu), PSX_RM(T7));
    I.set(T6, I.r(T6) & I.r(T7), PSX_RM(T6) | PSX_RM(T7));
    I.set(T4, kTagWords);
    I.set(T6, I.r(T6) | I.r(T4), PSX_RM(T6) | PSX_RM(T4));
    I.sw(T6, A3, 0);
}
// The link: word at E = p & 0xFFFFFF.
void write_link(Ins& I) {
    I.set(T6, I.r(A3) & I.r(T7), PSX_RM(A3) | PSX_RM(T7));
    I.sw(T6, T5, 0);
}
// Colour and normal of vertex k into RGBC and V0, then the lighting
// command. Face-normal members take colour 0 from the scratch word 0 and
// the face normal for all three.
void light_vertex(Ins& I, u32 k, bool face, u32 command) {
    if (face && k == 0)
        I.lwc2(G_RGBC, T3, 0);
    else
        I.lwc2(G_RGBC, A0, 4u + 4u * k);
    I.lhu(T4, A0, face ? 16u : 16u + 4u * k);
    I.set(T4, I.r(T4) << 3, PSX_RM(T4));
    I.set(T4, I.r(T4) + I.r(A2), PSX_RM(T4) | PSX_RM(A2));
    I.lwc2(G_VXY0, T4, 0);
    I.lwc2(G_VZ0, T4, 4);
    I.cop2(command);
}

// The emission of a front-facing triangle.
void emit(Ins& I, bool face, u32 command) {
    I.swc2(G_SXY0, A3, 8);
    I.swc2(G_SXY1, A3, 16);
    I.swc2(G_SXY2, A3, 24);
    I.cop2(kAvsz3);
    I.swc2(G_OTZ, T3, kWorkDepth);
    if (!command) {
        entry_address(I);
        write_tag(I);
        write_link(I);
        return;
    }
    light_vertex(I, 0, face, command);
    entry_address(I);
    I.swc2(G_RGB2, A3, 4);
    light_vertex(I, 1, face, command);
    write_tag(I);
    I.swc2(G_RGB2, A3, 12);
    light_vertex(I, 2, face, command);
    write_link(I);
    I.swc2(G_RGB2, A3, 20);
}

// The loop step: one record and one slot on; true while records are left.
bool step(Ins& I, const Layout& l) {
    I.set(V1, I.r(V1) - 1u, PSX_RM(V1));
    I.set(A0, I.r(A0) + l.size, PSX_RM(A0));
    I.set(A3, I.r(A3) + kSlot, PSX_RM(A3));
    I.op(PSX_RM(V1));
    const bool more = static_cast<i32>(I.r(V1)) > 0;
    I.op(0);
    return more;
}
}  // namespace

#define R(n) cpu->gpr[n]

// Gouraud triangles, vertex normals, NCCS: a0 records, a1 vertices, a2 normals, a3
// packets; count, shift, ordering table and scratch record on the stack.
// v0 = a3 + 56 * count (a3 for a count of 0 or less).
void func_8006B044(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006B044);

    PSX_BH_BLOCK(cpu, 0x8006B044, 11);
    {
        bool more;
        {
            Ins I(cpu, 0x8006B044u, 11);
            more = entry(I);
        }
        if (!more) PSX_GOTO(cpu, 0x8006B220);
    }
    PSX_GOTO(cpu, 0x8006B070);

    PSX_BH_BLOCK(cpu, 0x8006B070, 4);  // loop set-up
    {
        Ins I(cpu, 0x8006B070u, 4);
        I.set(V1, R(T0), PSX_RM(T0));
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006B080);

    PSX_BH_BLOCK(cpu, 0x8006B080, 26);  // loop head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006B080u, 26);
            ok = loop_head(I, kVertexNormals, false);
            I.pad();
        }
        if (!ok) PSX_GOTO(cpu, 0x8006B208);
    }
    PSX_GOTO(cpu, 0x8006B0E8);

    PSX_BH_BLOCK(cpu, 0x8006B0E8, 8);  // NCLIP
    {
        bool front;
        {
            Ins I(cpu, 0x8006B0E8u, 8);
            front = nclip(I);
            I.pad();
        }
        if (!front) PSX_GOTO(cpu, 0x8006B208);
    }
    PSX_GOTO(cpu, 0x8006B108);

    PSX_BH_BLOCK(cpu, 0x8006B108, 64);  // emission
    {
        Ins I(cpu, 0x8006B108u, 64);
        emit(I, false, kNccs);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006B208);

    PSX_BH_BLOCK(cpu, 0x8006B208, 6);  // loop step
    {
        bool more;
        {
            Ins I(cpu, 0x8006B208u, 6);
            more = step(I, kVertexNormals);
            I.pad();
        }
        if (more) PSX_GOTO(cpu, 0x8006B080);
    }
    PSX_GOTO(cpu, 0x8006B220);

    PSX_BH_BLOCK(cpu, 0x8006B220, 4);  // return
    {
        Ins I(cpu, 0x8006B220u, 4 - 1u);
        I.set(V0, R(A3), PSX_RM(A3));
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) += kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles, vertex normals, NCDS: a0 records, a1 vertices, a2 normals, a3
// packets; count, shift, ordering table and scratch record on the stack.
// v0 = a3 + 56 * count (a3 for a count of 0 or less).
void func_8006B230(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006B230);

    PSX_BH_BLOCK(cpu, 0x8006B230, 11);
    {
        bool more;
        {
            Ins I(cpu, 0x8006B230u, 11);
            more = entry(I);
        }
        if (!more) PSX_GOTO(cpu, 0x8006B40C);
    }
    PSX_GOTO(cpu, 0x8006B25C);

    PSX_BH_BLOCK(cpu, 0x8006B25C, 4);  // loop set-up
    {
        Ins I(cpu, 0x8006B25Cu, 4);
        I.set(V1, R(T0), PSX_RM(T0));
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006B26C);

    PSX_BH_BLOCK(cpu, 0x8006B26C, 26);  // loop head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006B26Cu, 26);
            ok = loop_head(I, kVertexNormals, false);
            I.pad();
        }
        if (!ok) PSX_GOTO(cpu, 0x8006B3F4);
    }
    PSX_GOTO(cpu, 0x8006B2D4);

    PSX_BH_BLOCK(cpu, 0x8006B2D4, 8);  // NCLIP
    {
        bool front;
        {
            Ins I(cpu, 0x8006B2D4u, 8);
            front = nclip(I);
            I.pad();
        }
        if (!front) PSX_GOTO(cpu, 0x8006B3F4);
    }
    PSX_GOTO(cpu, 0x8006B2F4);

    PSX_BH_BLOCK(cpu, 0x8006B2F4, 64);  // emission
    {
        Ins I(cpu, 0x8006B2F4u, 64);
        emit(I, false, kNcds);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006B3F4);

    PSX_BH_BLOCK(cpu, 0x8006B3F4, 6);  // loop step
    {
        bool more;
        {
            Ins I(cpu, 0x8006B3F4u, 6);
            more = step(I, kVertexNormals);
            I.pad();
        }
        if (more) PSX_GOTO(cpu, 0x8006B26C);
    }
    PSX_GOTO(cpu, 0x8006B40C);

    PSX_BH_BLOCK(cpu, 0x8006B40C, 4);  // return
    {
        Ins I(cpu, 0x8006B40Cu, 4 - 1u);
        I.set(V0, R(A3), PSX_RM(A3));
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) += kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles, vertex normals, unlit: a0 records, a1 vertices, a2 normals, a3
// packets; count, shift, ordering table and scratch record on the stack.
// v0 = a3 + 56 * count (a3 for a count of 0 or less).
void func_8006B41C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006B41C);

    PSX_BH_BLOCK(cpu, 0x8006B41C, 10);
    {
        bool more;
        {
            Ins I(cpu, 0x8006B41Cu, 10);
            more = entry(I);
        }
        if (!more) PSX_GOTO(cpu, 0x8006B554);
    }
    PSX_GOTO(cpu, 0x8006B444);

    PSX_BH_BLOCK(cpu, 0x8006B444, 6);  // loop set-up
    {
        Ins I(cpu, 0x8006B444u, 6);
        I.set(V1, R(T0), PSX_RM(T0));
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006B45C);

    PSX_BH_BLOCK(cpu, 0x8006B45C, 26);  // loop head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006B45Cu, 26);
            ok = loop_head(I, kVertexNormals, false);
            I.pad();
        }
        if (!ok) PSX_GOTO(cpu, 0x8006B540);
    }
    PSX_GOTO(cpu, 0x8006B4C4);

    PSX_BH_BLOCK(cpu, 0x8006B4C4, 8);  // NCLIP
    {
        bool front;
        {
            Ins I(cpu, 0x8006B4C4u, 8);
            front = nclip(I);
            I.pad();
        }
        if (!front) PSX_GOTO(cpu, 0x8006B540);
    }
    PSX_GOTO(cpu, 0x8006B4E4);

    PSX_BH_BLOCK(cpu, 0x8006B4E4, 23);  // emission
    {
        Ins I(cpu, 0x8006B4E4u, 23);
        emit(I, false, 0u);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006B540);

    PSX_BH_BLOCK(cpu, 0x8006B540, 5);  // loop step
    {
        bool more;
        {
            Ins I(cpu, 0x8006B540u, 5);
            more = step(I, kVertexNormals);
            I.pad();
        }
        if (more) PSX_GOTO(cpu, 0x8006B45C);
    }
    PSX_GOTO(cpu, 0x8006B554);

    PSX_BH_BLOCK(cpu, 0x8006B554, 4);  // return
    {
        Ins I(cpu, 0x8006B554u, 4 - 1u);
        I.set(V0, R(A3), PSX_RM(A3));
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) += kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles, face normal, NCCS: a0 records, a1 vertices, a2 normals, a3
// packets; count, shift, ordering table and scratch record on the stack.
// v0 = a3 + 56 * count (a3 for a count of 0 or less).
void func_8006B564(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006B564);

    PSX_BH_BLOCK(cpu, 0x8006B564, 11);
    {
        bool more;
        {
            Ins I(cpu, 0x8006B564u, 11);
            more = entry(I);
        }
        if (!more) PSX_GOTO(cpu, 0x8006B750);
    }
    PSX_GOTO(cpu, 0x8006B590);

    PSX_BH_BLOCK(cpu, 0x8006B590, 4);  // loop set-up
    {
        Ins I(cpu, 0x8006B590u, 4);
        I.set(V1, R(T0), PSX_RM(T0));
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006B5A0);

    PSX_BH_BLOCK(cpu, 0x8006B5A0, 31);  // loop head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006B5A0u, 31);
            ok = loop_head(I, kFaceNormal, true);
            I.pad();
        }
        if (!ok) PSX_GOTO(cpu, 0x8006B738);
    }
    PSX_GOTO(cpu, 0x8006B61C);

    PSX_BH_BLOCK(cpu, 0x8006B61C, 8);  // NCLIP
    {
        bool front;
        {
            Ins I(cpu, 0x8006B61Cu, 8);
            front = nclip(I);
            I.pad();
        }
        if (!front) PSX_GOTO(cpu, 0x8006B738);
    }
    PSX_GOTO(cpu, 0x8006B63C);

    PSX_BH_BLOCK(cpu, 0x8006B63C, 63);  // emission
    {
        Ins I(cpu, 0x8006B63Cu, 63);
        emit(I, true, kNccs);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006B738);

    PSX_BH_BLOCK(cpu, 0x8006B738, 6);  // loop step
    {
        bool more;
        {
            Ins I(cpu, 0x8006B738u, 6);
            more = step(I, kFaceNormal);
            I.pad();
        }
        if (more) PSX_GOTO(cpu, 0x8006B5A0);
    }
    PSX_GOTO(cpu, 0x8006B750);

    PSX_BH_BLOCK(cpu, 0x8006B750, 4);  // return
    {
        Ins I(cpu, 0x8006B750u, 4 - 1u);
        I.set(V0, R(A3), PSX_RM(A3));
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) += kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles, face normal, NCDS: a0 records, a1 vertices, a2 normals, a3
// packets; count, shift, ordering table and scratch record on the stack.
// v0 = a3 + 56 * count (a3 for a count of 0 or less).
void func_8006B760(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006B760);

    PSX_BH_BLOCK(cpu, 0x8006B760, 11);
    {
        bool more;
        {
            Ins I(cpu, 0x8006B760u, 11);
            more = entry(I);
        }
        if (!more) PSX_GOTO(cpu, 0x8006B94C);
    }
    PSX_GOTO(cpu, 0x8006B78C);

    PSX_BH_BLOCK(cpu, 0x8006B78C, 4);  // loop set-up
    {
        Ins I(cpu, 0x8006B78Cu, 4);
        I.set(V1, R(T0), PSX_RM(T0));
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006B79C);

    PSX_BH_BLOCK(cpu, 0x8006B79C, 31);  // loop head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006B79Cu, 31);
            ok = loop_head(I, kFaceNormal, true);
            I.pad();
        }
        if (!ok) PSX_GOTO(cpu, 0x8006B934);
    }
    PSX_GOTO(cpu, 0x8006B818);

    PSX_BH_BLOCK(cpu, 0x8006B818, 8);  // NCLIP
    {
        bool front;
        {
            Ins I(cpu, 0x8006B818u, 8);
            front = nclip(I);
            I.pad();
        }
        if (!front) PSX_GOTO(cpu, 0x8006B934);
    }
    PSX_GOTO(cpu, 0x8006B838);

    PSX_BH_BLOCK(cpu, 0x8006B838, 63);  // emission
    {
        Ins I(cpu, 0x8006B838u, 63);
        emit(I, true, kNcds);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006B934);

    PSX_BH_BLOCK(cpu, 0x8006B934, 6);  // loop step
    {
        bool more;
        {
            Ins I(cpu, 0x8006B934u, 6);
            more = step(I, kFaceNormal);
            I.pad();
        }
        if (more) PSX_GOTO(cpu, 0x8006B79C);
    }
    PSX_GOTO(cpu, 0x8006B94C);

    PSX_BH_BLOCK(cpu, 0x8006B94C, 4);  // return
    {
        Ins I(cpu, 0x8006B94Cu, 4 - 1u);
        I.set(V0, R(A3), PSX_RM(A3));
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) += kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}

// Gouraud triangles, face normal, unlit: a0 records, a1 vertices, a2 normals, a3
// packets; count, shift, ordering table and scratch record on the stack.
// v0 = a3 + 56 * count (a3 for a count of 0 or less).
void func_8006B95C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8006B95C);

    PSX_BH_BLOCK(cpu, 0x8006B95C, 10);
    {
        bool more;
        {
            Ins I(cpu, 0x8006B95Cu, 10);
            more = entry(I);
        }
        if (!more) PSX_GOTO(cpu, 0x8006BA94);
    }
    PSX_GOTO(cpu, 0x8006B984);

    PSX_BH_BLOCK(cpu, 0x8006B984, 6);  // loop set-up
    {
        Ins I(cpu, 0x8006B984u, 6);
        I.set(V1, R(T0), PSX_RM(T0));
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006B99C);

    PSX_BH_BLOCK(cpu, 0x8006B99C, 26);  // loop head
    {
        bool ok;
        {
            Ins I(cpu, 0x8006B99Cu, 26);
            ok = loop_head(I, kFaceNormal, false);
            I.pad();
        }
        if (!ok) PSX_GOTO(cpu, 0x8006BA80);
    }
    PSX_GOTO(cpu, 0x8006BA04);

    PSX_BH_BLOCK(cpu, 0x8006BA04, 8);  // NCLIP
    {
        bool front;
        {
            Ins I(cpu, 0x8006BA04u, 8);
            front = nclip(I);
            I.pad();
        }
        if (!front) PSX_GOTO(cpu, 0x8006BA80);
    }
    PSX_GOTO(cpu, 0x8006BA24);

    PSX_BH_BLOCK(cpu, 0x8006BA24, 23);  // emission
    {
        Ins I(cpu, 0x8006BA24u, 23);
        emit(I, true, 0u);
        I.pad();
    }
    PSX_RUN_ON(cpu, 0x8006BA80);

    PSX_BH_BLOCK(cpu, 0x8006BA80, 5);  // loop step
    {
        bool more;
        {
            Ins I(cpu, 0x8006BA80u, 5);
            more = step(I, kFaceNormal);
            I.pad();
        }
        if (more) PSX_GOTO(cpu, 0x8006B99C);
    }
    PSX_GOTO(cpu, 0x8006BA94);

    PSX_BH_BLOCK(cpu, 0x8006BA94, 4);  // return
    {
        Ins I(cpu, 0x8006BA94u, 4 - 1u);
        I.set(V0, R(A3), PSX_RM(A3));
        I.pad(1);
        I.op(PSX_RM(RA));
    }
    PSX_JUMP_REG_BEGIN(R(RA))
        psx_cyc_step(cpu, PSX_RM(SP));
        R(SP) += kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
