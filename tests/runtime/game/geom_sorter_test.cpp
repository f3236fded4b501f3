// The object sorter through the dispatcher, its handlers and the print
// routine stubbed: the attribute decoding, the lighting column, the three
// loops, the handler arguments of each form, flagged groups, unrecognised
// type codes, the group walk and its end.
#include <gmock/gmock.h>

#include "geom_fixture.h"

namespace geomtest {
namespace {

constexpr u32 kSorter = 0x80069E6Cu, kPrint = 0x8005FE10u;
constexpr u32 kHandle = 0x80110000u, kRecord = 0x80110020u, kVerts = 0x80111000u, kNormals = 0x80112000u;
constexpr u32 kPrims = 0x80113000u, kGroups = 0x80114000u, kOtHeader = 0x80115000u, kWork = 0x1F800000u;
constexpr u32 kPacketArea = 0x800B7490u, kArea = 0x80116000u;
constexpr u32 kLitHandler = 0x80120000u, kFlaggedHandler = 0x80121000u;
constexpr u32 kGlobals[5] = {0x800B69BCu, 0x800B69D0u, 0x800B69B8u, 0x800BAD08u, 0x800BAAB0u};

// Case entries of the three loops by kind: lit, unlit, then unrecognised.
constexpr u32 kWorkLit[8] = {0x8006A00C, 0x8006A0C0, 0x8006A07C, 0x8006A14C, 0x8006A1A8, 0x8006A24C, 0x8006A208, 0x8006A290};
constexpr u32 kWorkUnlit[8] = {0x8006A2F0, 0x8006A368, 0x8006A3BC, 0x8006A404, 0x8006A31C, 0x8006A450, 0x8006A498, 0x8006A4E4};
constexpr u32 kB0Lit[8] = {0x8006A5D8, 0x8006A6A4, 0x8006A660, 0x8006A740, 0x8006A788, 0x8006A81C, 0x8006A7D8, 0x8006A860};
constexpr u32 kB0Unlit[8] = {0x8006A8B0, 0x8006A914, 0x8006A95C, 0x8006A994, 0x8006A8D4, 0x8006A9D4, 0x8006AA0C, 0x8006AA4C};
constexpr u32 kB1Lit[8] = {0x8006AB20, 0x8006ABEC, 0x8006ABA8, 0x8006AC88, 0x8006ACD0, 0x8006AD64, 0x8006AD20, 0x8006ADA8};
constexpr u32 kB1Unlit[8] = {0x8006ADF8, 0x8006AE60, 0x8006AEA8, 0x8006AEE0, 0x8006AE20, 0x8006AF20, 0x8006AF58, 0x8006AF98};
constexpr u32 kLitSize[8] = {16, 20, 24, 28, 20, 24, 32, 36};
constexpr u32 kUnlitSize[8] = {16, 24, 28, 36, 16, 28, 32, 44};
constexpr u32 kPacket[8] = {20, 28, 32, 40, 24, 36, 40, 52};

// The game's tables as this test plants them: type 0x20 + 4k is lit kind
// k, 0x21 + 4k unlit kind k; handler word w of kind k is a stub address.
u32 lit_handler(u32 k, u32 w) { return kLitHandler + 0x100u * k + 0x10u * w; }
u32 flagged_handler(u32 row, u32 c) { return kFlaggedHandler + 0x100u * row + 0x10u * c; }
u32 type_lit(u32 k) { return 0x20u + 4u * k; }
u32 type_unlit(u32 k) { return 0x21u + 4u * k; }

std::vector<GuestCall> handler_calls(const RunReport& r) {
    std::vector<GuestCall> v;
    for (const GuestCall& c : r.calls)
        if (c.target != 0x8005FE10u) v.push_back(c);
    return v;
}

struct Group {
    u32 type;
    u32 count;
    bool flagged;
};

// The record size the sorter advances by: none for an unrecognised type.
u32 record_size(const Group& g) {
    const u32 t = g.type & 0xFDu;
    if (t < 0x20 || t > 0x3D) return 0;
    const u32 k = (t - 0x20) >> 2;
    const bool lit = (t & 1) == 0;
    if (lit && g.flagged && k < 2) return k ? 28 : 24;
    return lit ? kLitSize[k] : kUnlitSize[k];
}

struct Rig {
    GuestHarness h;
    std::vector<GuestCall> handlers, prints;
    Rig() {
        prepare(h);
        const u32 tables[3] = {0x80011288u, 0x80011300u, 0x80011378u};
        const u32* lits[3] = {kWorkLit, kB0Lit, kB1Lit};
        const u32* unlits[3] = {kWorkUnlit, kB0Unlit, kB1Unlit};
        const u32 unrec[3] = {0x8006A540u, 0x8006AA9Cu, 0x8006AFE8u};
        for (u32 l = 0; l < 3; ++l)
            for (u32 i = 0; i < 30; ++i) {
                const u32 t = 0x20 + i;
                u32 v = unrec[l];
                if ((t & 3) == 0) v = lits[l][(t - 0x20) / 4];
                if ((t & 3) == 1) v = unlits[l][(t - 0x21) / 4];
                h.write_word(tables[l] + 4 * i, v);
            }
        for (u32 k = 0; k < 8; ++k)
            for (u32 w = 0; w < 8; ++w) {
                h.write_word(0x800A75A4u + 32 * k + 4 * w, lit_handler(k, w));
                h.stub(lit_handler(k, w), [this](CPUState& c) {
                    GuestCall g{};
                    g.target = c.pc;
                    handlers.push_back(g);
                    // A new work-area pointer: a3 in the lit form, a2 in the unlit one.
                    c.gpr[V0] = (c.gpr[A3] >= 0x80000000u ? c.gpr[A3] : c.gpr[A2]) + 0x100u;
                });
            }
        for (u32 row = 0; row < 2; ++row)
            for (u32 col = 0; col < 3; ++col) {
                h.write_word(0x800A76A4u + 12 * row + 4 * col, flagged_handler(row, col));
                h.stub(flagged_handler(row, col), [this](CPUState& c) { handlers.push_back(GuestCall{c.pc}); });
            }
        h.stub(kPrint, [this](CPUState& c) { prints.push_back(GuestCall{kPrint, 0, {c.gpr[A0], c.gpr[A1], c.gpr[A2], 0}}); });
        h.write_word(0x800B8AFCu, 320);
        h.write_word(0x800B8B0Cu, 240);
        h.write_word(kPacketArea, kArea);
        h.write_word(kHandle + 8, kRecord);
        h.write_word(kHandle + 12, kGroups);
        h.write_word(kRecord + 0, kVerts);
        h.write_word(kRecord + 8, kNormals);
        h.write_word(kRecord + 16, kPrims);
    }
    // Groups one after another (header + 8 bytes of templates per slot);
    // each group's first primitive carries its type and flag.
    void groups(const std::vector<Group>& gs, u32 last_link_top = 0) {
        u32 hdr = kGroups, prim = kPrims;
        for (size_t i = 0; i < gs.size(); ++i) {
            const u32 next = hdr + 0x200;
            h.write_word(hdr, i + 1 < gs.size() ? (next & 0x00FFFFFFu) : last_link_top);
            h.write_word(hdr + 4, gs[i].count);
            h.write_word(prim, (gs[i].type << 24) | (gs[i].flagged ? 0x00040000u : 0u));
            prim += gs[i].count * record_size(gs[i]);
            hdr = next;
        }
    }
    RunReport run(u32 attribute, u32 mode = 0, u32 buffer = 0) {
        h.write_word(kHandle, attribute);
        h.write_word(0x800BAB5Cu, mode);
        const u16 b = static_cast<u16>(buffer);
        h.write_ram(0x800BAC18u, &b, 2);
        handlers.clear();
        prints.clear();
        return h.call(kSorter, {kHandle, kOtHeader, 10, kWork});
    }
};

TEST(GeomSorter, NotDrawnWritesNothing) {
    Rig rig;
    for (u32 g : kGlobals) rig.h.write_word(g, 0xAAAAAAAAu);
    const u32 work[3] = {7, 8, 9};
    rig.h.write_ram(kWork, work, sizeof work);
    rig.groups({{type_lit(2), 1, false}});
    RunReport r = rig.run(0x80000200u);
    expect_returned(r);
    EXPECT_EQ(r.calls.size(), 0u);
    for (u32 g : kGlobals) EXPECT_EQ(rig.h.read_word(g), 0xAAAAAAAAu);
    EXPECT_EQ(rig.h.read_word(kWork), 7u);
    EXPECT_EQ(rig.h.cpu().gpr[V0], 0x80000200u);
    EXPECT_EQ(rig.h.cpu().gpr[SP], GuestHarness::kStackTop);
}

TEST(GeomSorter, LightingColumnAndAttributeWords) {
    struct Case {
        u32 attribute, mode, column;
    } cases[] = {{0x40, 0, 2}, {0x40, 1, 2}, {0, 1, 1}, {0, 0, 0}, {0, 2, 0}, {0, 3, 0}, {0x28, 0, 1}, {0x28, 3, 1}, {0x30, 1, 0}};
    for (const Case& k : cases) {
        Rig rig;
        rig.groups({{type_lit(2), 1, false}});
        RunReport r = rig.run(k.attribute | 0x40000000u, k.mode);
        expect_returned(r);
        ASSERT_EQ(handler_calls(r).size(), 1u);
        EXPECT_EQ(handler_calls(r)[0].target, lit_handler(2, k.column)) << std::hex << k.attribute << " " << k.mode;
        EXPECT_EQ(rig.h.read_word(0x800B69BCu), (k.attribute >> 3) & 3);
        EXPECT_EQ(rig.h.read_word(0x800B69D0u), (k.attribute >> 5) & 1);
        EXPECT_EQ(rig.h.read_word(0x800B69B8u), (k.attribute >> 6) & 1);
        EXPECT_EQ(rig.h.read_word(0x800BAD08u), 0u);
        EXPECT_EQ(rig.h.read_word(0x800BAAB0u), 1u);
    }
}

// Every kind in each loop: the handler word of its form and the arguments.
TEST(GeomSorter, EveryKindInEachLoop) {
    struct Loop {
        u32 attribute, buffer;
    } loops[] = {{0x200, 0}, {0x200, 1}, {0, 0}, {0, 1}, {0, 2}};
    for (const Loop& l : loops) {
        const bool work = l.attribute != 0, b1 = !work && l.buffer == 1;
        for (u32 lit = 0; lit < 2; ++lit)
            for (u32 k = 0; k < 8; ++k) {
                Rig rig;
                rig.groups({{lit ? type_lit(k) : type_unlit(k), 3, false}, {type_lit(2), 1, false}});
                RunReport r = rig.run(l.attribute, 0, l.buffer);
                expect_returned(r);
                ASSERT_EQ(r.calls.size(), 2u) << k;
                const GuestCall& c = r.calls[0];
                const u32 w = lit ? (work ? 3 : 0) : (work ? 7 : 6);
                EXPECT_EQ(c.target, lit_handler(k, w)) << k << " " << lit << " " << l.attribute << l.buffer;
                EXPECT_EQ(c.args[0], kPrims);
                EXPECT_EQ(c.args[1], kVerts);
                const u32 tmpl = kGroups + 8 + (b1 ? kPacket[k] : 0);
                if (lit) {
                    EXPECT_EQ(c.args[2], kNormals);
                    EXPECT_EQ(c.args[3], work ? kArea : tmpl);
                    EXPECT_EQ(c.stack_args[0], 3u);
                    EXPECT_EQ(c.stack_args[1], 10u);
                    EXPECT_EQ(c.stack_args[2], kOtHeader);
                    if (work) { EXPECT_EQ(c.stack_args[3], kWork); }
                } else {
                    EXPECT_EQ(c.args[2], work ? kArea : tmpl);
                    EXPECT_EQ(c.args[3], 3u);
                    EXPECT_EQ(c.stack_args[0], 10u);
                    EXPECT_EQ(c.stack_args[1], kOtHeader);
                    if (work) { EXPECT_EQ(c.stack_args[2], kWork); }
                }
                // The next group's primitives start count x record size on.
                EXPECT_EQ(r.calls[1].args[0], kPrims + 3 * (lit ? kLitSize[k] : kUnlitSize[k])) << k;
                if (work) {
                    EXPECT_EQ(r.calls[1].args[3], kArea + 0x100u);
                    EXPECT_EQ(rig.h.read_word(kPacketArea), kArea + 0x200u);
                    EXPECT_EQ(rig.h.read_word(kWork), 1u);
                    EXPECT_EQ(rig.h.read_word(kWork + 4), 320u);
                    EXPECT_EQ(rig.h.read_word(kWork + 8), 240u);
                } else {
                    EXPECT_EQ(rig.h.read_word(kPacketArea), kArea);
                }
            }
    }
}

TEST(GeomSorter, FlaggedGroupsUnknownTypesAndTheWalk) {
    {  // Work-area loop: a flagged kind-0 group is printed and skipped by 72.
        Rig rig;
        rig.groups({{type_lit(0), 3, true}, {type_lit(2), 1, false}});
        RunReport r = rig.run(0x200);
        expect_returned(r);
        ASSERT_EQ(rig.prints.size(), 1u);
        EXPECT_EQ(rig.prints[0].args[0], 0x80011238u);
        EXPECT_EQ(rig.prints[0].args[1], type_lit(0));
        ASSERT_EQ(handler_calls(r).size(), 1u);
        EXPECT_EQ(r.calls.back().args[0], kPrims + 72u);
    }
    for (u32 buffer : {0u, 1u}) {  // Template loops: the flagged handler.
        for (u32 k : {0u, 1u}) {
            Rig rig;
            rig.groups({{type_lit(k), 2, true}, {type_lit(2), 1, false}});
            RunReport r = rig.run(0x40, 0, buffer);
            expect_returned(r);
            ASSERT_EQ(r.calls.size(), 2u);
            EXPECT_EQ(r.calls[0].target, flagged_handler(k, 2));
            EXPECT_EQ(r.calls[0].args[3], kGroups + (buffer ? 36u : 8u));
            EXPECT_EQ(r.calls[1].args[0], kPrims + 2u * (k ? 28u : 24u));
        }
    }
    {  // Bit 1 of the type does not count; 0x1F is unrecognised and printed
       // with the masked type and the header.
        Rig rig;
        rig.groups({{0x22, 1, false}, {0x3E, 1, false}, {0x1F, 5, false}});
        RunReport r = rig.run(0);
        expect_returned(r);
        ASSERT_EQ(handler_calls(r).size(), 2u);
        EXPECT_EQ(r.calls[0].target, lit_handler(0, 0));
        EXPECT_EQ(handler_calls(r)[1].target, lit_handler(7, 0));
        EXPECT_EQ(handler_calls(r)[1].args[0], kPrims + 16u);
        ASSERT_EQ(rig.prints.size(), 1u);
        EXPECT_EQ(rig.prints[0].args[0], 0x8001126Cu);
        EXPECT_EQ(rig.prints[0].args[1], 0x1Du);
        EXPECT_EQ(rig.prints[0].args[2], (kGroups + 0x400u) & 0x00FFFFFFu);  // the link used as it stands
    }
    {  // 0x40 in the work-area loop: the primitive pointer stays, so the next
       // group reads the same record and is unrecognised too.
        Rig rig;
        rig.groups({{0x40, 5, false}, {0x40, 5, false}});
        expect_returned(rig.run(0x200));
        ASSERT_EQ(rig.prints.size(), 2u);
        EXPECT_EQ(rig.prints[0].args[0], 0x80011250u);
        EXPECT_EQ(rig.prints[1].args[1], 0x40u);
        EXPECT_EQ(rig.prints[1].args[2], (kGroups + 0x200u) & 0x00FFFFFFu);
    }
    {  // Count 0 still calls and does not move the pointer.
        Rig rig;
        rig.groups({{type_lit(2), 0, false}, {type_lit(3), 1, false}});
        RunReport r = rig.run(0);
        expect_returned(r);
        ASSERT_EQ(r.calls.size(), 2u);
        EXPECT_EQ(r.calls[0].stack_args[0], 0u);
        EXPECT_EQ(r.calls[1].args[0], kPrims);
    }
    {  // A link word of 0xFF000000 ends the walk; v0 is that link word.
        Rig rig;
        rig.groups({{type_lit(2), 1, false}, {type_lit(2), 1, false}}, 0xFF000000u);
        RunReport r = rig.run(0);
        expect_returned(r);
        EXPECT_EQ(handler_calls(r).size(), 2u);
        EXPECT_EQ(rig.h.cpu().gpr[V0], 0xFF000000u);
        EXPECT_EQ(rig.h.cpu().gpr[SP], GuestHarness::kStackTop);
    }
}

}  // namespace
}  // namespace geomtest
