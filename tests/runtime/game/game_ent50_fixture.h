// Shared set-up of the object system's tests (allocator, release, pass,
// placement, frame stepper, type registration and texture upload): object
// type data built in guest RAM, and stubs of the geometry, zone and sorter
// routines that record what reached them.
#pragma once
#include "game_obj_fixture.h"
#include "generated/game/units/game_ent50_common.h"

namespace gent50test {

using namespace gobjtest;
using namespace gent50;

constexpr u32 kUnitLo = 0x80020004u, kUnitHi = 0x800244ACu;

inline void prepare_text(GuestHarness& h) { h.load_text(kTextLo, std::vector<u8>(kTextHi - kTextLo, 0)); }

inline void put_word(GuestHarness& h, u32 addr, u32 v) { h.write_word(addr, v); }
inline u32 word(GuestHarness& h, u32 addr) { return h.read_word(addr); }
inline u32 sp_word(GuestHarness& h, u32 off) { return h.read_word(GuestHarness::kStackTop + off); }

// A frame entry: part number, duration, width, height.
struct Frame {
    u8 part, duration, width, height;
};
// A part entry: u, v, pivot offsets x and y.
struct Part {
    u8 u, v, px, py;
};

// One object type: data at `at` (frame list, part list, spawn group table
// whose group g has the members' command lists given), registered as type t.
struct TypeData {
    u32 at = 0;
    u32 groups_at = 0;
    std::vector<u32> member_at;  // first command of each member of group 0, in member order
};

inline TypeData build_type(GuestHarness& h, u32 t, u32 at, const std::vector<Frame>& frames, const std::vector<Part>& parts,
                           const std::vector<std::vector<Command>>& group0_members, u32 palette = 0x7C01u,
                           u32 page = 0x0018u) {
    TypeData d;
    d.at = at;
    put_byte(h, at + 0, static_cast<u32>(parts.size()));
    put_half(h, at + 2, static_cast<u32>(frames.size()));
    put_half(h, at + 4, palette);
    put_half(h, at + 6, page);
    u32 p = at + 8;
    for (const Frame& f : frames) {
        const u8 b[4] = {f.part, f.duration, f.width, f.height};
        h.write_ram(p, b, 4);
        p += 4;
    }
    for (const Part& q : parts) {
        const u8 b[4] = {q.u, q.v, q.px, q.py};
        h.write_ram(p, b, 4);
        p += 4;
    }
    d.groups_at = p;
    // Every group g at word offset 2 (group 0's data right after the table).
    for (u32 g = 0; g < 8; ++g) put_byte(h, p + g, 2);
    u32 m = p + 8;
    put_word(h, m, static_cast<u32>(group0_members.size()));
    m += 4;
    for (const std::vector<Command>& member : group0_members) {
        put_word(h, m, static_cast<u32>(member.size()));
        d.member_at.push_back(m + 4);
        m += 4;
        for (const Command& c : member) {
            h.write_ram(m, c.data(), 24);
            m += 24;
        }
    }
    put_word(h, kTypeRecords + 4 * t, at);
    put_word(h, kStreamBlocks + 4 * t, d.groups_at);
    return d;
}

// The routines the pass and its drawing call, recorded.
struct Geometry {
    u32 depth = 0x200;            // v0 of the projection
    u32 screen = 0x01000100u;     // screen word the projection writes (x low, y high)
    u32 zone = 1;                 // v0 of the zone test
    u32 mirror = 1;               // v0 of the mirror test
    std::vector<u32> order;       // callees in call order
    std::vector<std::vector<u8>> records;  // ScratchSpriteRecord at each sort
    std::vector<GuestCall> sorts;
};

inline void stub_geometry(GuestHarness& h, Geometry& g) {
    auto note = [&g](u32 fn) { g.order.push_back(fn); };
    h.stub(kFnRotY, [note](CPUState&) { note(kFnRotY); });
    h.stub(kFnRotVecS, [&h, note](CPUState& c) {
        note(kFnRotVecS);
        u8 v[6];
        h.read_ram(c.gpr[A1], v, 6);
        h.write_ram(c.gpr[A2], v, 6);  // the identity turn
    });
    h.stub(kFnRotVecL, [&h, note](CPUState& c) {
        note(kFnRotVecL);
        for (u32 k = 0; k < 3; ++k) h.write_word(c.gpr[A2] + 4 * k, sext16(half(h, c.gpr[A1] + 2 * k)));
    });
    h.stub(kFnSetTrans, [note](CPUState&) { note(kFnSetTrans); });
    h.stub(kFnSetRot, [note](CPUState&) { note(kFnSetRot); });
    h.stub(kFnProject, [&h, &g, note](CPUState& c) {
        note(kFnProject);
        h.write_word(c.gpr[A1], g.screen);
        c.gpr[V0] = g.depth;
    });
    h.stub(kFnZone, [&g, note](CPUState& c) {
        note(kFnZone);
        c.gpr[V0] = g.zone;
    });
    h.stub(kFnMirrorTest, [&g, note](CPUState& c) {
        note(kFnMirrorTest);
        c.gpr[V0] = g.mirror;
    });
    h.stub(kFnSortSprite, [&h, &g, note](CPUState& c) {
        note(kFnSortSprite);
        g.records.push_back(bytes_at(h, kSpriteRec, 36));
        g.sorts.push_back(GuestCall{kFnSortSprite, 0, {c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}, c.gpr[RA], c.gpr[SP], {}});
    });
    for (u32 fn : {kFnMirrorView, kFnViewMatrix, kFnCompose}) h.stub(fn, [note, fn](CPUState&) { note(fn); });
}

inline u32 rec_half(const std::vector<u8>& r, u32 off) { return r[off] | (r[off + 1] << 8); }

}  // namespace gent50test
