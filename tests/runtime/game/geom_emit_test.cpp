// The gouraud triangle emitters on the real GTE: front, reversed and
// behind-the-eye triangles, packets and chain order, the scratch words,
// the lit colours against the GTE's own lighting, code 0x32 against 0x30.
#include <gmock/gmock.h>

#include "geom_fixture.h"

namespace geomtest {
namespace {

constexpr u32 kVnNccs = 0x8006B044u, kVnNcds = 0x8006B230u, kVnUnlit = 0x8006B41Cu;
constexpr u32 kFnNccs = 0x8006B564u, kFnNcds = 0x8006B760u, kFnUnlit = 0x8006B95Cu;
constexpr u32 kRecords = 0x80100000u, kVerts = 0x80101000u, kNormals = 0x80102000u;
constexpr u32 kPackets = 0x80103000u, kOtHeader = 0x80104000u, kOt = 0x80104100u, kWork = 0x80105000u;
constexpr i32 kH = 1000, kOfx = 160, kOfy = 120, kShift = 4;
constexpr u32 kOtEntries = 4096 >> kShift;

// A view with the identity rotation at depth H, the light and colour
// matrices of the test, and the game's start-up defaults.
void set_up(GuestHarness& h) {
    prepare(h);
    h.stub(0x80077F50u);
    expect_returned(h.call(0x8006BCECu));
    CPUState& c = h.cpu();
    gte_write_ctrl(&c, 0, 4096);
    gte_write_ctrl(&c, 1, 0);
    gte_write_ctrl(&c, 2, 4096);
    gte_write_ctrl(&c, 3, 0);
    gte_write_ctrl(&c, 4, 4096);
    gte_write_ctrl(&c, 5, 0);
    gte_write_ctrl(&c, 6, 0);
    gte_write_ctrl(&c, 7, kH);
    gte_write_ctrl(&c, 24, kOfx << 16);
    gte_write_ctrl(&c, 25, kOfy << 16);
    gte_write_ctrl(&c, 26, kH);
    // Light 1 along -z, the colour matrix passing it to red, green and blue.
    gte_write_ctrl(&c, 8, 0);
    gte_write_ctrl(&c, 9, 0xF000u << 16);  // L13 = 0, L21 = -4096
    gte_write_ctrl(&c, 10, 0);
    gte_write_ctrl(&c, 11, 0);
    gte_write_ctrl(&c, 12, 0xF000u);  // L33 = -4096
    gte_write_ctrl(&c, 16, 4096);
    gte_write_ctrl(&c, 17, 4096u << 16);
    gte_write_ctrl(&c, 18, 0);
    gte_write_ctrl(&c, 19, 4096);
    gte_write_ctrl(&c, 20, 0);
    for (u32 r : {13u, 14u, 15u}) gte_write_ctrl(&c, r, 200);
    for (u32 r : {21u, 22u, 23u}) gte_write_ctrl(&c, r, 0x800 << 4);
    h.write_word(kOtHeader + 4, kOt);
    for (u32 i = 0; i < kOtEntries; ++i) h.write_word(kOt + 4 * i, 0x00FFFFFFu);
}

struct Tri {
    i16 p[3][3];  // three vertices
};
void put_vertex(GuestHarness& h, u32 i, const i16* v) {
    const i16 w[4] = {v[0], v[1], v[2], 0};
    h.write_ram(kVerts + 8 * i, w, sizeof w);
}
void put_normal(GuestHarness& h, u32 i, i16 x, i16 y, i16 z) {
    const i16 w[4] = {x, y, z, 0};
    h.write_ram(kNormals + 8 * i, w, sizeof w);
}
// Record t of a run: vertices 3t..3t+2, normals 3t..3t+2 (or 3t for the
// face), colours (c, c + 0x101010, c + 0x202020) with code byte code.
void put_record(GuestHarness& h, bool face, u32 t, u32 colour, u32 code) {
    const u32 size = face ? 24 : 28, r = kRecords + size * t;
    h.write_word(r, 0x34000000u);
    h.write_word(r + 4, colour | (code << 24));
    h.write_word(r + 8, colour + 0x101010u);
    h.write_word(r + 12, colour + 0x202020u);
    const u16 v = static_cast<u16>(3 * t);
    if (face) {
        const u16 idx[4] = {v, v, static_cast<u16>(v + 1), static_cast<u16>(v + 2)};
        h.write_ram(r + 16, idx, sizeof idx);
    } else {
        const u16 idx[6] = {v, v, static_cast<u16>(v + 1), static_cast<u16>(v + 1), static_cast<u16>(v + 2), static_cast<u16>(v + 2)};
        h.write_ram(r + 16, idx, sizeof idx);
    }
}

RunReport run(GuestHarness& h, u32 fn, u32 count) {
    const u32 sp = GuestHarness::kStackTop;
    h.write_word(sp + 16, count);
    h.write_word(sp + 20, kShift);
    h.write_word(sp + 24, kOtHeader);
    h.write_word(sp + 28, kWork);
    h.cpu().gpr[SP] = sp;
    return h.call(fn, {kRecords, kVerts, kNormals, kPackets});
}

u32 sxy(i32 x, i32 y) { return (static_cast<u32>(kOfx + x) & 0xFFFF) | (static_cast<u32>(kOfy + y) << 16); }

TEST(GeomEmit, FrontReversedAndBehindTheEye) {
    GuestHarness h;
    set_up(h);
    const Tri tris[3] = {{{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}},          // front
                         {{{0, 0, 0}, {0, 10, 0}, {10, 0, 0}}},          // reversed
                         {{{0, 0, -2 * kH}, {10, 0, 0}, {0, 10, 0}}}};   // behind the eye
    for (u32 t = 0; t < 3; ++t) {
        for (u32 k = 0; k < 3; ++k) put_vertex(h, 3 * t + k, tris[t].p[k]);
        put_record(h, false, t, 0x102030u, 0x34);
    }
    std::vector<u8> fill(3 * 56, 0xEE);
    h.write_ram(kPackets, fill.data(), static_cast<u32>(fill.size()));
    // The unlit member needs the template's colour words.
    for (u32 w : {4u, 12u, 20u}) h.write_word(kPackets + w, 0x34000000u | w);
    RunReport r = run(h, kVnUnlit, 3);
    expect_returned(r);
    EXPECT_EQ(h.cpu().gpr[V0], kPackets + 168);
    EXPECT_EQ(h.cpu().gpr[A3], kPackets + 168);
    EXPECT_EQ(h.cpu().gpr[SP], GuestHarness::kStackTop);
    // The front triangle: positions, colour words kept, tag and link.
    EXPECT_EQ(h.read_word(kPackets + 8), sxy(0, 0));
    EXPECT_EQ(h.read_word(kPackets + 16), sxy(10, 0));
    EXPECT_EQ(h.read_word(kPackets + 24), sxy(0, 10));
    for (u32 w : {4u, 12u, 20u}) EXPECT_EQ(h.read_word(kPackets + w), 0x34000000u | w);
    const u32 otz = (341u * 3u * kH) >> 12, index = otz >> kShift;
    EXPECT_EQ(h.read_word(kPackets), 0x06FFFFFFu);
    EXPECT_EQ(h.read_word(kOt + 4 * index), kPackets & 0x00FFFFFFu);
    // The other two slots are untouched.
    std::vector<u8> rest(2 * 56);
    h.read_ram(kPackets + 56, rest.data(), static_cast<u32>(rest.size()));
    EXPECT_EQ(rest, std::vector<u8>(2 * 56, 0xEE));
    // Scratch words: shift, entry array, the reversed triangle's NCLIP
    // result (the last to reach that step), the last triangle's FLAG (bit
    // 31 set), the front triangle's entry address.
    EXPECT_EQ(h.read_word(kWork + 12), static_cast<u32>(kShift));
    EXPECT_EQ(h.read_word(kWork + 16), kOt);
    EXPECT_EQ(static_cast<i32>(h.read_word(kWork + 24)), -100);
    EXPECT_NE(h.read_word(kWork + 36) & 0x80000000u, 0u);
    EXPECT_EQ(h.read_word(kWork + 52), kOt + 4 * index);
}

TEST(GeomEmit, ChainOrderAndCountZero) {
    GuestHarness h;
    set_up(h);
    for (u32 t = 0; t < 2; ++t) {
        const i16 p[3][3] = {{0, 0, 0}, {static_cast<i16>(10 + t), 0, 0}, {0, 10, 0}};
        for (u32 k = 0; k < 3; ++k) put_vertex(h, 3 * t + k, p[k]);
        put_record(h, true, t, 0x102030u, 0x20);
    }
    expect_returned(run(h, kFnUnlit, 2));
    const u32 index = ((341u * 3u * kH) >> 12) >> kShift;
    // The later triangle heads the chain and links to the earlier one.
    EXPECT_EQ(h.read_word(kOt + 4 * index), (kPackets + 56) & 0x00FFFFFFu);
    EXPECT_EQ(h.read_word(kPackets + 56), 0x06000000u | (kPackets & 0x00FFFFFFu));
    EXPECT_EQ(h.read_word(kPackets), 0x06FFFFFFu);

    h.write_word(kWork + 12, 0);
    h.write_word(kWork + 16, 0);
    for (u32 count : {0u, 0xFFFFFFFFu}) {
        expect_returned(run(h, kVnNccs, count));
        EXPECT_EQ(h.cpu().gpr[V0], kPackets);
        EXPECT_EQ(h.read_word(kWork + 12), static_cast<u32>(kShift));
        EXPECT_EQ(h.read_word(kWork + 16), kOt);
    }
}

// The lit members' colours, computed by the test on the GTE itself: the
// record's colour (or, face members, colour 0 with code 0x30) and the
// normal through NCCS or NCDS, NCDS cued with the third vertex's IR0.
TEST(GeomEmit, LitColoursAndCommandBytes) {
    struct Member {
        u32 fn;
        bool face;
        u32 command;
    } members[] = {{kVnNccs, false, 0x0108041Bu}, {kVnNcds, false, 0x00E80413u},
                   {kFnNccs, true, 0x0108041Bu},  {kFnNcds, true, 0x00E80413u}};
    for (const Member& m : members) {
        GuestHarness h;
        set_up(h);
        const i16 p[3][3] = {{-20, -20, 100}, {30, -10, 0}, {0, 40, 300}};
        for (u32 k = 0; k < 3; ++k) put_vertex(h, k, p[k]);
        put_normal(h, 0, 0, 0, -4096);
        put_normal(h, 1, 1000, 0, -3000);
        put_normal(h, 2, 0, -2000, -2000);
        put_record(h, m.face, 0, 0x405060u, 0x32);
        expect_returned(run(h, m.fn, 1));
        // The oracle: a copy of the context after the run, RTPT again for IR0.
        CPUState c = h.cpu();
        for (u32 k = 0; k < 3; ++k) {
            u32 w[2];
            h.read_ram(kVerts + 8 * k, w, 8);
            gte_write_data(&c, 2 * k, w[0]);
            gte_write_data(&c, 2 * k + 1, w[1]);
        }
        gte_execute(&c, 0x00280030u);
        const u32 record = kRecords;
        for (u32 k = 0; k < 3; ++k) {
            u32 colour = h.read_word(record + 4 + 4 * k);
            if (m.face && k == 0) colour = (colour & 0x00FFFFFFu) | 0x30000000u;
            const u32 n = m.face ? 0 : k;
            u32 w[2];
            h.read_ram(kNormals + 8 * n, w, 8);
            gte_write_data(&c, 6, colour);
            gte_write_data(&c, 0, w[0]);
            gte_write_data(&c, 1, w[1]);
            gte_execute(&c, m.command);
            EXPECT_EQ(h.read_word(kPackets + 4 + 8 * k), gte_read_data(&c, 22)) << std::hex << m.fn << " " << k;
        }
        EXPECT_EQ(h.read_word(kPackets + 4) >> 24, m.face ? 0x30u : 0x32u) << std::hex << m.fn;
        EXPECT_EQ(h.read_word(kWork) >> 24, m.face ? 0x30u : 0u);
    }
}

}  // namespace
}  // namespace geomtest
