// Shared set-up of the clip-chain tests: the eight chains' addresses and
// packet sizes, a pattern-filled work area with the driver's vertex records
// and frame 0's pointer slots, and a reference model of a chain run written
// from the chains' rules (front tests, new vertices, projection of each new
// vertex on a copy of the GTE, leaf and split paths, packet layouts and
// links) over a copy of the work area's bytes.
#pragma once
#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <vector>

#include "mdl_fixture.h"

namespace cliptest {

using namespace mdltest;

constexpr u32 kWork = 0x80105000u;
constexpr u32 kPackets = 0x80108000u;
constexpr u32 kEntry = 0x80104100u + 4 * 37;
constexpr u32 kEntryOld = 0xAB123456u;  // the entry's word before the run (its top byte kept in the first link)
constexpr u32 kClut = 0x7A31u, kPage = 0x001Fu;
constexpr u32 kColourWord = 0x28405060u, kCode = 0x3Au;

struct ChainInfo {
    const char* name;
    u32 base;        // the 8-byte entry; near test at +8
    u32 body;
    u32 n;           // 3 or 4
    bool tex, gouraud;
    u32 packet;      // bytes
};
inline const ChainInfo kChains[8] = {
    {"flat_triangle", 0x800758A0u, 0x800759D8u, 3, false, false, 20},
    {"textured_triangle", 0x80075C10u, 0x80075D48u, 3, true, false, 32},
    {"gouraud_triangle", 0x80076010u, 0x80076148u, 3, false, true, 28},
    {"textured_gouraud_triangle", 0x80076420u, 0x80076558u, 3, true, true, 40},
    {"flat_quadrilateral", 0x800768C0u, 0x80076A30u, 4, false, false, 24},
    {"textured_quadrilateral", 0x80076D40u, 0x80076EB0u, 4, true, false, 40},
    {"gouraud_quadrilateral", 0x80077260u, 0x800773D0u, 4, false, true, 36},
    {"textured_gouraud_quadrilateral", 0x800777B0u, 0x80077920u, 4, true, true, 52},
};
// Offsets of the five tests from the chain base (near, right, left, bottom, top).
inline u32 test_offset(const ChainInfo& c, u32 t) {
    static const u32 tri[5] = {0x8, 0x50, 0xA0, 0xCC, 0x10C}, quad[5] = {0x8, 0x60, 0xBC, 0xF0, 0x13C};
    return c.n == 3 ? tri[t] : quad[t];
}
inline u32 frame_size(const ChainInfo& c) { return c.n == 3 ? 88 : 140; }
inline u32 first_frame(const ChainInfo& c) { return 24 + 24 * c.n; }
inline u32 ptr_slots(const ChainInfo& c) { return c.n == 3 ? 72 : 120; }
inline u32 work_size(const ChainInfo& c, u32 limit) { return first_frame(c) + frame_size(c) * limit; }

// A driver's vertex: model point, texture coordinates, colour (the +15
// byte keeps the pattern), screen position and depth from the view.
struct Corner {
    i16 x, y, z;
    u8 u, v, r, g, b;
};

inline u32 rd32(const std::vector<u8>& m, u32 off) {
    u32 v;
    std::memcpy(&v, m.data() + off, 4);
    return v;
}
inline void wr32(std::vector<u8>& m, u32 off, u32 v) { std::memcpy(m.data() + off, &v, 4); }
inline i32 rd16s(const std::vector<u8>& m, u32 off) {
    i16 v;
    std::memcpy(&v, m.data() + off, 2);
    return v;
}
inline void wr16(std::vector<u8>& m, u32 off, u32 v) {
    const u16 x = static_cast<u16>(v);
    std::memcpy(m.data() + off, &x, 2);
}

// Screen position word and depth of a model point on the view's GTE.
struct Proj {
    u32 sxy, sz;
};
inline Proj project(const CPUState& view, const std::vector<u8>& m, u32 off) {
    CPUState o = view;
    gte_write_data(&o, 0, rd32(m, off));
    gte_write_data(&o, 1, rd32(m, off + 4));
    gte_execute(&o, 0x0180001u);  // RTPS
    return {o.gte_data[14], gte_read_data(&o, 19) & 0xFFFFu};
}

// The work area's starting bytes: every word a pattern, the limit and clip
// size, the packet fields, the driver's vertices (positions, attributes,
// projected screen words and depths) and frame 0's pointer slots.
inline std::vector<u8> make_work(const ChainInfo& c, const CPUState& view, u32 limit, u32 width, u32 height,
                                 const std::vector<Corner>& cs) {
    std::vector<u8> m(work_size(c, limit) + 64);
    for (u32 o = 0; o < m.size(); o += 4) wr32(m, o, 0xE1000000u | (o * 0x10101u & 0x00FFFFFFu));
    wr32(m, 0, limit);
    wr32(m, 4, width);
    wr32(m, 8, height);
    wr16(m, 12, kClut);
    wr16(m, 14, kPage);
    wr32(m, 16, kColourWord);
    m[19] = static_cast<u8>(kCode);
    wr32(m, 20, kEntry);
    for (u32 k = 0; k < c.n; ++k) {
        const u32 v = 24 + 24 * k;
        wr16(m, v, static_cast<u16>(cs[k].x));
        wr16(m, v + 2, static_cast<u16>(cs[k].y));
        wr16(m, v + 4, static_cast<u16>(cs[k].z));
        m[v + 8] = cs[k].u;
        m[v + 9] = cs[k].v;
        m[v + 12] = cs[k].r;
        m[v + 13] = cs[k].g;
        m[v + 14] = cs[k].b;
        const Proj p = project(view, m, v);
        wr32(m, v + 16, p.sxy);
        wr32(m, v + 20, p.sz);
        wr32(m, first_frame(c) + ptr_slots(c) + 4 * k, kWork + v);
    }
    return m;
}

// The reference run of one chain over a copy of the work area (placed at
// base: kWork unless a test moves it); new vertices are projected on a copy
// of the view's GTE unless a projection of the test's own is given.
struct Model {
    const ChainInfo& c;
    const CPUState& view;
    std::vector<u8> m;
    std::function<Proj(const std::vector<u8>&, u32)> proj = {};
    u32 base = kWork;
    u32 entry_word = kEntryOld;
    u32 pkt = kPackets;
    std::vector<u32> packet_words;  // every packet's words, in the order written
    u32 tested = 0;                 // primitives that reached the front

    Model(const ChainInfo& chain, const CPUState& v, std::vector<u8> work) : c(chain), view(v), m(std::move(work)) {}

    u32 off(u32 addr) const { return addr - base; }

    bool front(u32 frame) {
        ++tested;
        const u32 n = c.n;
        std::vector<u32> p(n);
        for (u32 k = 0; k < n; ++k) p[k] = off(rd32(m, frame + ptr_slots(c) + 4 * k));
        const u32 near_bound = static_cast<u32>(static_cast<i32>(gte_read_ctrl(const_cast<CPUState*>(&view), 26)) >> 1);
        const i32 cx = static_cast<i32>(view.gte_ctrl[24]) >> 16, cy = static_cast<i32>(view.gte_ctrl[25]) >> 16;
        const i32 hw = static_cast<i32>(rd32(m, 4) >> 1), hh = static_cast<i32>(rd32(m, 8) >> 1);
        auto all = [&](const std::function<bool(u32)>& out) {
            for (u32 v : p)
                if (!out(v)) return false;
            return true;
        };
        if (all([&](u32 v) { return rd32(m, v + 20) < near_bound; })) return false;
        if (all([&](u32 v) { return rd16s(m, v + 16) > cx + hw; })) return false;
        if (all([&](u32 v) { return rd16s(m, v + 16) < cx - hw; })) return false;
        if (all([&](u32 v) { return rd16s(m, v + 18) > cy + hh; })) return false;
        if (all([&](u32 v) { return rd16s(m, v + 18) < cy - hh; })) return false;
        return true;
    }

    // One new vertex from the sum of its sources' fields, shifted.
    void make(u32 dst, const std::vector<u32>& src, u32 shift) {
        auto sum16 = [&](u32 f) {
            i32 s = 0;
            for (u32 v : src) s += rd16s(m, v + f);
            return s;
        };
        auto sum8 = [&](u32 f) {
            i32 s = 0;
            for (u32 v : src) s += m[v + f];
            return s;
        };
        for (u32 f : {0u, 2u, 4u}) wr16(m, dst + f, static_cast<u32>(sum16(f) >> shift));
        if (c.tex)
            for (u32 f : {8u, 9u}) m[dst + f] = static_cast<u8>(sum8(f) >> shift);
        if (c.gouraud)
            for (u32 f : {12u, 13u, 14u}) m[dst + f] = static_cast<u8>(sum8(f) >> shift);
    }

    void write_packet(const std::vector<u32>& v) {
        std::vector<u32> w;
        const u32 words = c.packet / 4;
        if (c.gouraud) m[v[0] + 15] = m[19];  // the command code stamped into the first vertex
        if (!c.gouraud) w.push_back(rd32(m, 16));
        for (u32 k = 0; k < c.n; ++k) {
            if (c.gouraud) w.push_back(rd32(m, v[k] + 12));
            w.push_back(rd32(m, v[k] + 16));
            if (c.tex) {
                u32 t = m[v[k] + 8] | (m[v[k] + 9] << 8);
                if (k == 0) t |= (m[12] | (m[13] << 8)) << 16;  // CLUT
                if (k == 1) t |= (m[14] | (m[15] << 8)) << 16;  // texture page
                w.push_back(t);
            }
        }
        packet_words.push_back(entry_word | ((words - 1) << 24));
        packet_words.insert(packet_words.end(), w.begin(), w.end());
        entry_word = pkt & 0x00FFFFFFu;
        pkt += c.packet;
    }

    void run_front(u32 frame, u32 depth) {
        if (front(frame)) body(frame, depth);
    }

    void body(u32 f, u32 depth) {
        const u32 n = c.n;
        std::vector<u32> p(n);
        for (u32 k = 0; k < n; ++k) p[k] = off(rd32(m, f + ptr_slots(c) + 4 * k));
        const bool leaf = depth + 1 == rd32(m, 0);
        const u32 F = frame_size(c);
        auto store = [&](u32 v, bool sz) {
            const Proj pr = proj ? proj(m, v) : project(view, m, v);
            wr32(m, v + 16, pr.sxy);
            if (sz) wr32(m, v + 20, pr.sz);
        };
        auto child = [&](std::vector<u32> vs) {
            for (u32 k = 0; k < n; ++k) wr32(m, f + F + ptr_slots(c) + 4 * k, base + vs[k]);
            run_front(f + F, depth + 1);
        };
        if (n == 3) {
            const u32 m01 = f, m12 = f + 24, m20 = f + 48;
            make(m01, {p[0], p[1]}, 1);
            make(m12, {p[1], p[2]}, 1);
            make(m20, {p[2], p[0]}, 1);
            for (u32 v : {m01, m12, m20}) store(v, !leaf);
            if (leaf) {
                write_packet({p[1], m12, m01});
                write_packet({m01, m12, m20});
                write_packet({p[0], m01, m20});
                write_packet({p[2], m20, m12});
            } else {
                child({p[0], m01, m20});
                child({p[1], m12, m01});
                child({p[2], m20, m12});
                child({m01, m12, m20});
            }
            return;
        }
        const u32 m01 = f, m02 = f + 24, m13 = f + 48, m23 = f + 72, ctr = f + 96;
        make(m01, {p[0], p[1]}, 1);
        make(m02, {p[0], p[2]}, 1);
        make(m13, {p[1], p[3]}, 1);
        make(m23, {p[2], p[3]}, 1);
        if (!c.tex && !c.gouraud)
            make(ctr, {m01, m23}, 1);  // the flat chain rounds its centre twice
        else
            make(ctr, {p[0], p[1], p[2], p[3]}, 2);
        const bool all_depths = c.tex && c.gouraud;
        store(m01, true);
        store(m02, true);
        store(ctr, (c.tex || c.gouraud) || !leaf);
        store(m13, all_depths || !leaf);
        store(m23, all_depths || !leaf);
        const std::vector<u32> q[4] = {{p[0], m01, m02, ctr}, {p[1], m13, m01, ctr}, {p[2], m02, m23, ctr},
                                       {p[3], m23, m13, ctr}};
        for (const auto& piece : q) {
            if (leaf)
                write_packet(piece);
            else
                child(piece);
        }
    }
};

// Writes the work area, the entry and a packet area of pattern words; the
// view's GTE registers go into the harness context.
inline void plant(GuestHarness& h, const std::vector<u8>& work, u32 packet_bytes) {
    h.write_ram(kWork, work.data(), static_cast<u32>(work.size()));
    h.write_word(kEntry, kEntryOld);
    for (u32 o = 0; o < packet_bytes + 64; o += 4) h.write_word(kPackets + o, 0xD2000000u | o);
}

// Bytes of the work area as the run left them, with the saved return
// addresses of the pushed frames (frames 1 on: guest return rows) cleared
// in both images.
inline void clear_saved_ra(const ChainInfo& c, u32 limit, std::vector<u8>& a, std::vector<u8>& b) {
    for (u32 k = 1; k < limit; ++k) {
        const u32 o = first_frame(c) + frame_size(c) * k + frame_size(c) - 4;
        wr32(a, o, 0);
        wr32(b, o, 0);
    }
}

}  // namespace cliptest
