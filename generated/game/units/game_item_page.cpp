// The game's item unit "game_item", fragment "page": the item box page's
// drawing. The page frame and mask boxes from the game's layout table, the
// darkening panels, the sliding icon column and name rows around the
// current box entry, the line where the list wraps from entry 47 to 0, the
// position marker and the closing sprites, all into the first layer of
// the current display buffer's ordering table.
#define PSX_CU_LOAD_CLEAR_MASK 0x3FFFFFFEu
#define PSX_CU_HALF_LOAD_CLEAR_MASK 0x7FFFFFFEu
#include "runtime/core/compiled_unit.h"
#include "game_item_rows.h"
#include "game_item_frame.h"

using namespace gitem;

#define R(n) cpu->gpr[n]

namespace {
constexpr u32 kMode = 0x800B8C08u, kBoxIndex = 0x800B8C0Cu, kOffset = 0x800B8C05u, kStep = 0x800B8C04u;
constexpr u32 kItemBox = 0x800C8724u, kBoxEntries = 48u;
constexpr u32 kLayoutCursor = 0x800B8BFCu;
constexpr u32 kFrameEnd = 0x8008E518u, kFrameFirst = 0x8008E4DCu;
constexpr u32 kMaskEnd = 0x8008E564u, kMaskFirst = 0x8008E53Cu, kMaskBytes = 8u;
constexpr u32 kCloseEnd = 0x8008E53Cu, kCloseFirst = 0x8008E518u;
constexpr u32 kSprite = 0x1F800380u, kBox = 0x1F800370u, kLine = 0x1F8003B8u, kTextBuffer = 0x1F800040u;
constexpr u32 kEmptyRowFormat = 0x800102F8u;
constexpr u32 kOrderingTables = 0x800C88A0u, kBufferIndex = 0x800C3010u, kOrderingBytes = 20u;
constexpr u32 kSpriteAttr = 0x01000040u, kDarkAttr = 0x60000000u;
constexpr u32 kFnLayoutSprite = 0x800548F8u, kFnSortSprite = 0x80066E90u, kFnSortBox = 0x80066740u;
constexpr u32 kFnSortLine = 0x800664CCu, kFnAmount = 0x80054968u, kFnFormat = 0x80060668u;
constexpr u32 kFnText = 0x80034A08u, kFnPlainText = 0x8003523Cu;
constexpr u32 kFrame = 40u;

// rd = the ordering-table header of the current buffer's first layer.
inline void ordering_table(CPUState* cpu, u32 rd) {
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kBufferIndex, V0, AT);
    R(rd) = kOrderingTables + mul32(R(V0), kOrderingBytes);
}
// a0..a2 for sorting the sprite or box at depth.
inline void sort_args(CPUState* cpu, u32 record, u32 depth) {
    ordering_table(cpu, A1);
    R(A0) = record;
    R(A2) = depth;
}
// Halfword and byte fields of a scratchpad record.
inline void set16(CPUState* cpu, u32 pc, u32 addr, u32 v) {
    R(V0) = v;
    R(AT) = 0x1F800000u;
    psx_bh_sh(cpu, pc, addr, V0, AT);
}
inline void set8(CPUState* cpu, u32 pc, u32 addr, u32 v) {
    R(V0) = v;
    R(AT) = 0x1F800000u;
    psx_bh_sb(cpu, pc, addr, V0, AT);
}
inline void set32(CPUState* cpu, u32 pc, u32 addr, u32 v) {
    R(V0) = v;
    R(AT) = 0x1F800000u;
    psx_bh_sw(cpu, pc, addr, V0, AT);
}
inline u32 next_entry(u32 e) { return e + 1u == kBoxEntries ? 0u : e + 1u; }
}  // namespace

// Item box page drawing.
void func_8002DA3C(CPUState* cpu) {
    PSX_FN_BEGIN(cpu, func_8002DA3C);

    // Frame sprites, depth 4, from the layout table's first run.
    PSX_BH_BLOCK(cpu, 0x8002DA3C, 17);
    R(SP) = R(SP) - kFrame;
    for (u32 i = 0; i < 5; ++i) psx_bh_sw(cpu, 0x8002DA40 + 4u * i, R(SP) + 16u + 4u * i, S0 + i, SP);
    psx_bh_sw(cpu, 0x8002DA54, R(SP) + 36u, RA, SP);
    set32(cpu, 0x8002DA5C, kSprite, kSpriteAttr);
    set16(cpu, 0x8002DA60, kSprite + 16u, 0);
    set16(cpu, 0x8002DA68, kSprite + 18u, 508);
    set16(cpu, 0x8002DA70, kSprite + 12u, 21);
    R(V0) = kFrameEnd;
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8002DA7C, kLayoutCursor, V0, AT);
    PSX_CYC_ESTIMATE(4);
    PSX_RUN_ON(cpu, 0x8002DA80);

    PSX_BH_BLOCK(cpu, 0x8002DA80, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLayoutSprite, 0x8002DA88);

    PSX_BH_BLOCK(cpu, 0x8002DA88, 6);
    sort_args(cpu, kSprite, 4);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSortSprite, 0x8002DAA0);

    PSX_BH_BLOCK(cpu, 0x8002DAA0, 4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kLayoutCursor, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(kFrameFirst < R(V0))
    PSX_BRANCH_END(cpu, 0x8002DA80, 0x8002DAB0)

    // Black mask boxes, depth 4.
    PSX_BH_BLOCK(cpu, 0x8002DAB0, 8);
    set32(cpu, 0x8002DAB0, kBox, 0);
    for (u32 c = 0; c < 3; ++c) set8(cpu, 0x8002DAB4 + 4u * c, kBox + 12u + c, 0);
    R(V0) = kMaskEnd;
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8002DAC8, kLayoutCursor, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002DAD0);

    PSX_BH_BLOCK(cpu, 0x8002DAD0, 16);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kLayoutCursor, T0, AT);
    R(AT) = 0x1F800000u;
    for (u32 f = 0; f < 4; ++f) {
        psx_bh_lhu(cpu, R(T0) - kMaskBytes + 2u * f, V0, T0);
        psx_bh_sh(cpu, 0x8002DADC + 8u * f, kBox + 4u + 2u * f, V0, AT);
    }
    sort_args(cpu, kBox, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortBox, 0x8002DB10);

    PSX_BH_BLOCK(cpu, 0x8002DB10, 5);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kLayoutCursor, V0, AT);
    R(V0) = R(V0) - kMaskBytes;
    psx_bh_sw(cpu, 0x8002DB1C, kLayoutCursor, V0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(kMaskFirst < R(V0))
    PSX_BRANCH_END(cpu, 0x8002DAD0, 0x8002DB24)

    // Darkening: the rows above and below the current name row.
    PSX_BH_BLOCK(cpu, 0x8002DB24, 15);
    set32(cpu, 0x8002DB24, kBox, kDarkAttr);
    for (u32 c = 0; c < 3; ++c) set8(cpu, 0x8002DB2C + 4u * c, kBox + 12u + c, 48);
    set16(cpu, 0x8002DB38, kBox + 4u, 42);
    set16(cpu, 0x8002DB3C, kBox + 8u, 126);
    set16(cpu, 0x8002DB40, kBox + 10u, 15);
    set16(cpu, 0x8002DB44, kBox + 6u, 34);
    sort_args(cpu, kBox, 4);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortBox, 0x8002DB60);

    PSX_BH_BLOCK(cpu, 0x8002DB60, 4);
    set16(cpu, 0x8002DB60, kBox + 6u, 65);
    sort_args(cpu, kBox, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSortBox, 0x8002DB70);

    PSX_BH_BLOCK(cpu, 0x8002DB70, 4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kMode, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(V0) < 2u)
    PSX_BRANCH_END(cpu, 0x8002DB80, 0x8002DBB0)

    PSX_BH_BLOCK(cpu, 0x8002DB80, 6);
    set16(cpu, 0x8002DB80, kBox + 4u, 42);
    set16(cpu, 0x8002DB84, kBox + 6u, 34);
    set16(cpu, 0x8002DB88, kBox + 8u, 126);
    set16(cpu, 0x8002DB8C, kBox + 10u, 46);
    sort_args(cpu, kBox, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSortBox, 0x8002DB98);

    PSX_BH_BLOCK(cpu, 0x8002DB98, 6);
    set16(cpu, 0x8002DB98, kBox + 4u, 92);
    set16(cpu, 0x8002DB9C, kBox + 6u, 88);
    set16(cpu, 0x8002DBA0, kBox + 8u, 40);
    set16(cpu, 0x8002DBA4, kBox + 10u, 30);
    sort_args(cpu, kBox, 4);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSortBox, 0x8002DBB0);

    // Icon column: one row, two during a scroll step.
    PSX_BH_BLOCK(cpu, 0x8002DBB0, 12);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kOffset, T0, AT);
    psx_bh_lbu(cpu, kBoxIndex, S0, AT);
    R(S1) = R(T0) != 0 ? 2u : 1u;
    set16(cpu, 0x8002DBC4, kSprite + 6u, 88);
    set16(cpu, 0x8002DBC8, kSprite + 10u, 30u - 2u * R(T0));
    R(S2) = 88u - 2u * R(T0);
    R(S3) = 2u * R(T0);
    PSX_CYC_ESTIMATE(6);
    PSX_RUN_ON(cpu, 0x8002DBE0);

    PSX_BH_BLOCK(cpu, 0x8002DBE0, 8);
    set16(cpu, 0x8002DBE0, kSprite + 4u, 92);
    set16(cpu, 0x8002DBE4, kSprite + 8u, 40);
    set16(cpu, 0x8002DBE8, kSprite + 18u, 486);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemBox + (R(S0) << 1), T0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x8002DC60, 0x8002DC00)

    PSX_BH_BLOCK(cpu, 0x8002DC00, 12);
    set16(cpu, 0x8002DC00, kSprite + 12u, 21);
    set8(cpu, 0x8002DC08, kSprite + 14u, 40u * (R(S0) & 1u));
    set8(cpu, 0x8002DC10, kSprite + 15u, 128u + 32u * ((R(S0) >> 1) & 3u) + R(S3));
    sort_args(cpu, kSprite, 5);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortSprite, 0x8002DC30);

    PSX_BH_BLOCK(cpu, 0x8002DC30, 10);
    set16(cpu, 0x8002DC30, kSprite + 6u, R(S2));
    set16(cpu, 0x8002DC34, kSprite + 12u, 28);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemBox + (R(S0) << 1), A0, AT);
    psx_bh_lbu(cpu, kItemBox + (R(S0) << 1) + 1u, A1, AT);
    R(A2) = 4;
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnAmount, 0x8002DC80);

    PSX_BH_BLOCK(cpu, 0x8002DC60, 8);
    set16(cpu, 0x8002DC60, kSprite + 12u, 28);
    set8(cpu, 0x8002DC64, kSprite + 14u, 144);
    set8(cpu, 0x8002DC68, kSprite + 15u, 190u + R(S3));
    sort_args(cpu, kSprite, 5);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnSortSprite, 0x8002DC80);

    PSX_BH_BLOCK(cpu, 0x8002DC80, 12);
    R(S2) = R(S2) + 30u;
    set16(cpu, 0x8002DC84, kSprite + 10u, 30);
    set16(cpu, 0x8002DC88, kSprite + 6u, R(S2));
    R(S3) = 0;
    R(S0) = next_entry(R(S0));
    R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(S1) != 0)
    PSX_BRANCH_END(cpu, 0x8002DBE0, 0x8002DCB0)

    // Name rows from entry k - 1; the empty-row text formatted first.
    PSX_BH_BLOCK(cpu, 0x8002DCB0, 10);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kOffset, T0, AT);
    psx_bh_lbu(cpu, kBoxIndex, T1, AT);
    R(S1) = R(T0) != 0 ? 4u : 3u;
    R(S0) = R(T1) == 0 ? kBoxEntries - 1u : R(T1) - 1u;
    R(A0) = kTextBuffer;
    R(A1) = kEmptyRowFormat;
    PSX_CYC_ESTIMATE(8);
    PSX_CALL(cpu, kFnFormat, 0x8002DCD8);

    PSX_BH_BLOCK(cpu, 0x8002DCD8, 3);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kOffset, T0, AT);
    R(S4) = 35u - R(T0);
    PSX_CYC_ESTIMATE(2);
    PSX_RUN_ON(cpu, 0x8002DCE4);

    PSX_BH_BLOCK(cpu, 0x8002DCE4, 3);
    R(AT) = 0x800C0000u;
    psx_bh_lbu(cpu, kItemBox + (R(S0) << 1), T0, AT);
    PSX_CYC_ESTIMATE(2);
    PSX_BRANCH_BEGIN(R(T0) == 0)
    PSX_BRANCH_END(cpu, 0x8002DD08, 0x8002DCF0)

    PSX_BH_BLOCK(cpu, 0x8002DCF0, 6);
    R(A0) = R(T0);
    R(A1) = 0x50;
    R(A2) = 42;
    R(A3) = psx_sext16(R(S4));
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnText, 0x8002DD20);

    PSX_BH_BLOCK(cpu, 0x8002DD08, 6);
    R(A0) = 42;
    R(A1) = psx_sext16(R(S4));
    R(A2) = 0x53;
    R(A3) = 0;
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnPlainText, 0x8002DD20);

    PSX_BH_BLOCK(cpu, 0x8002DD20, 8);
    R(S4) = R(S4) + 15u;
    R(S0) = next_entry(R(S0));
    R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(8);
    PSX_BRANCH_BEGIN(R(S1) != 0)
    PSX_BRANCH_END(cpu, 0x8002DCE4, 0x8002DD40)

    // The wrap line, for box indexes 0, 46 and 47.
    PSX_BH_BLOCK(cpu, 0x8002DD40, 4);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kBoxIndex, T1, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(R(T1) - 1u < 45u)
    PSX_BRANCH_END(cpu, 0x8002DDA0, 0x8002DD50)

    PSX_BH_BLOCK(cpu, 0x8002DD50, 20);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kOffset, T0, AT);
    set32(cpu, 0x8002DD58, kLine, 0);
    set8(cpu, 0x8002DD5C, kLine + 12u, 255);
    set8(cpu, 0x8002DD60, kLine + 13u, 239);
    set8(cpu, 0x8002DD64, kLine + 14u, 0);
    set16(cpu, 0x8002DD68, kLine + 4u, 42);
    set16(cpu, 0x8002DD6C, kLine + 8u, 168);
    R(T2) = 49u - R(T0) + (R(T1) != 0 ? 15u * (48u - R(T1)) : 0u);
    set16(cpu, 0x8002DD7C, kLine + 6u, R(T2));
    set16(cpu, 0x8002DD80, kLine + 10u, R(T2));
    sort_args(cpu, kLine, 5);
    PSX_CYC_ESTIMATE(6);
    PSX_CALL(cpu, kFnSortLine, 0x8002DDA0);

    // Position marker: three lines on the 48-line track.
    PSX_BH_BLOCK(cpu, 0x8002DDA0, 24);
    R(AT) = 0x800B0000u;
    psx_bh_lbu(cpu, kBoxIndex, T1, AT);
    psx_bh_lb(cpu, kStep, T2, AT);
    R(S0) = R(T1) == 0 ? kBoxEntries - 1u : R(T1) - 1u;
    if (lt_s(R(T2), 0)) R(S0) = R(S0) + 1u;
    set32(cpu, 0x8002DDB8, kSprite, kSpriteAttr);
    set16(cpu, 0x8002DDBC, kSprite + 4u, 176);
    set8(cpu, 0x8002DDC0, kSprite + 14u, 64);
    set8(cpu, 0x8002DDC4, kSprite + 15u, 56);
    set16(cpu, 0x8002DDC8, kSprite + 8u, 6);
    set16(cpu, 0x8002DDCC, kSprite + 10u, 1);
    set16(cpu, 0x8002DDD0, kSprite + 16u, 0);
    set16(cpu, 0x8002DDD4, kSprite + 18u, 508);
    set16(cpu, 0x8002DDD8, kSprite + 12u, 21);
    R(S1) = 3;
    PSX_CYC_ESTIMATE(8);
    PSX_RUN_ON(cpu, 0x8002DE00);

    PSX_BH_BLOCK(cpu, 0x8002DE00, 8);
    if (!(R(S0) < kBoxEntries)) R(S0) = 0;
    set16(cpu, 0x8002DE08, kSprite + 6u, 33u + R(S0));
    sort_args(cpu, kSprite, 5);
    PSX_CYC_ESTIMATE(4);
    PSX_CALL(cpu, kFnSortSprite, 0x8002DE28);

    PSX_BH_BLOCK(cpu, 0x8002DE28, 4);
    R(S0) = R(S0) + 1u;
    R(S1) = R(S1) - 1u;
    PSX_CYC_ESTIMATE(4);
    PSX_BRANCH_BEGIN(R(S1) != 0)
    PSX_BRANCH_END(cpu, 0x8002DE00, 0x8002DE38)

    // Closing sprites, depth 5, from the layout table's second run.
    PSX_BH_BLOCK(cpu, 0x8002DE38, 2);
    R(V0) = kCloseEnd;
    R(AT) = 0x800B0000u;
    psx_bh_sw(cpu, 0x8002DE3C, kLayoutCursor, V0, AT);
    PSX_CYC_ESTIMATE(1);
    PSX_RUN_ON(cpu, 0x8002DE40);

    PSX_BH_BLOCK(cpu, 0x8002DE40, 2);
    PSX_CYC_ESTIMATE(2);
    PSX_CALL(cpu, kFnLayoutSprite, 0x8002DE48);

    PSX_BH_BLOCK(cpu, 0x8002DE48, 6);
    sort_args(cpu, kSprite, 5);
    PSX_CYC_ESTIMATE(5);
    PSX_CALL(cpu, kFnSortSprite, 0x8002DE60);

    PSX_BH_BLOCK(cpu, 0x8002DE60, 4);
    R(AT) = 0x800B0000u;
    psx_bh_lw(cpu, kLayoutCursor, V0, AT);
    PSX_CYC_ESTIMATE(3);
    PSX_BRANCH_BEGIN(kCloseFirst < R(V0))
    PSX_BRANCH_END(cpu, 0x8002DE40, 0x8002DE70)

    PSX_BH_BLOCK(cpu, 0x8002DE70, 8);
    psx_bh_lw(cpu, R(SP) + 36u, RA, SP);
    for (u32 i = 0; i < 5; ++i) psx_bh_lw(cpu, R(SP) + 16u + 4u * i, S0 + i, SP);
    PSX_CYC_ESTIMATE(2);
    PSX_JUMP_REG_BEGIN(R(RA))
        R(SP) = R(SP) + kFrame;
    PSX_JUMP_REG_END(cpu)

    PSX_FN_END();
}
