// Set-up of the screen-module tests of the unit "game_coll": the sorter
// stand-ins snapshot the scratch sprite and box records at every call.
#pragma once
#include <cstring>
#include <vector>

#include "game_coll_fixture.h"

namespace gcolltest {

constexpr u32 kSprite = 0x1F800380u, kBox = 0x1F800370u;
constexpr u32 kFnStrip = 0x8004D59Cu, kFnWindowFill = 0x8004CDBCu;
constexpr u32 kFnSortFast = 0x80066D14u, kFnSortSprite = 0x80066E90u, kFnSortRotated = 0x80066818u;
constexpr u32 kFnSortBox = 0x80066740u;
constexpr u32 kFade = 0x800AEE20u;  // red; green +4, blue +8
constexpr u32 kContextPtr = 0x800BAB64u, kContext = 0x800B6378u;
constexpr u32 kBufferIndex = 0x800C3010u;
constexpr u32 kLayer1 = 0x800C88A0u, kLayer2 = 0x800C88C8u;

// A SpriteRecord as the sorter saw it.
struct Sprite {
    u32 fn, ot, depth;
    u32 attr;
    i16 x, y;
    u16 w, h, page;
    u8 u, v;
    i16 clut_x, clut_y;
    u8 r, g, b;
    i16 px, py, sx, sy;
    i32 rot;
};

// A BoxRecord as the box sorter saw it.
struct BoxRec {
    u32 ot, depth, attr;
    i16 x, y, w, h;
    u8 r, g, b;
};

struct Screen : Unit {
    std::vector<Sprite> sprites;
    std::vector<BoxRec> boxes;
    Screen() {
        h.write_word(kContextPtr, kContext);
        put_byte(h, kBufferIndex, 1);
        for (u32 fn : {kFnSortFast, kFnSortSprite, kFnSortRotated})
            h.stub(fn, [this, fn](CPUState& c) {
                EXPECT_EQ(c.gpr[4], kSprite);
                u8 rec[36];
                h.read_ram(kSprite, rec, sizeof rec);
                Sprite s{};
                s.fn = fn;
                s.ot = c.gpr[5];
                s.depth = c.gpr[6] & 0xFFFFu;
                std::memcpy(&s.attr, rec + 0, 4);
                std::memcpy(&s.x, rec + 4, 2);
                std::memcpy(&s.y, rec + 6, 2);
                std::memcpy(&s.w, rec + 8, 2);
                std::memcpy(&s.h, rec + 10, 2);
                std::memcpy(&s.page, rec + 12, 2);
                s.u = rec[14];
                s.v = rec[15];
                std::memcpy(&s.clut_x, rec + 16, 2);
                std::memcpy(&s.clut_y, rec + 18, 2);
                s.r = rec[20];
                s.g = rec[21];
                s.b = rec[22];
                std::memcpy(&s.px, rec + 24, 2);
                std::memcpy(&s.py, rec + 26, 2);
                std::memcpy(&s.sx, rec + 28, 2);
                std::memcpy(&s.sy, rec + 30, 2);
                std::memcpy(&s.rot, rec + 32, 4);
                sprites.push_back(s);
            });
        h.stub(kFnSortBox, [this](CPUState& c) {
            EXPECT_EQ(c.gpr[4], kBox);
            u8 rec[16];
            h.read_ram(kBox, rec, sizeof rec);
            BoxRec r{};
            r.ot = c.gpr[5];
            r.depth = c.gpr[6] & 0xFFFFu;
            std::memcpy(&r.attr, rec + 0, 4);
            std::memcpy(&r.x, rec + 4, 2);
            std::memcpy(&r.y, rec + 6, 2);
            std::memcpy(&r.w, rec + 8, 2);
            std::memcpy(&r.h, rec + 10, 2);
            r.r = rec[12];
            r.g = rec[13];
            r.b = rec[14];
            boxes.push_back(r);
        });
    }
    void fade(u32 r, u32 g, u32 b) {
        put_byte(h, kFade, r);
        put_byte(h, kFade + 4u, g);
        put_byte(h, kFade + 8u, b);
    }
    // A SpriteStripEntry.
    void entry(u32 at, u16 x, u16 y, u8 u, u8 v, u16 w, u16 hh, u8 flags, u8 count) {
        put_half(h, at + 0u, x);
        put_half(h, at + 2u, y);
        put_byte(h, at + 4u, u);
        put_byte(h, at + 5u, v);
        put_half(h, at + 6u, w);
        put_half(h, at + 8u, hh);
        put_byte(h, at + 10u, flags);
        put_byte(h, at + 11u, count);
    }
};

// The calls of a run to one target.
inline std::vector<GuestCall> calls_to(const RunReport& r, u32 fn) {
    std::vector<GuestCall> out;
    for (const GuestCall& c : r.calls)
        if (c.target == fn) out.push_back(c);
    return out;
}

}  // namespace gcolltest
