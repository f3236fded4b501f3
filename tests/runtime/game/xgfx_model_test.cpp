// Model blocks, object handles, image headers, and the object packet
// preparation: primitive streams through the handler table planted in the
// game's data, against the byte image computed here from the handler
// table of the library's description (grouping, presets of both copies,
// untouched tag and vertex words), plus the error path's prints and holes.
#include <cstring>
#include <map>

#include "xgfx_fixture.h"

namespace xgfxtest {
namespace {

constexpr u32 kMapBlock = 0x80067FD0u, kLinkHandle = 0x80069504u, kImageHeader = 0x80068754u;
constexpr u32 kPrepare = 0x80069520u;
constexpr u32 kBlock = 0x80110000u, kHandle = 0x80110800u, kPrims = 0x80111000u, kArea = 0x80112000u;
constexpr u32 kHandlerTable = 0x800111C0u;

TEST(XgfxModel, MapBlockOnce) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    h.write_word(kBlock, 0x40);
    h.write_word(kBlock + 4, 2);
    const u32 rec0 = kBlock + 8, rec1 = rec0 + 28;
    for (u32 k = 0; k < 7; ++k) {
        h.write_word(rec0 + 4 * k, 0x38 + k);
        h.write_word(rec1 + 4 * k, 0x1C0 + k);
    }
    run(h, kMapBlock, {kBlock});
    EXPECT_EQ(h.read_word(kBlock), 0x41u);
    for (u32 k = 0; k < 7; ++k) {
        const bool m = k == 0 || k == 2 || k == 4;
        EXPECT_EQ(h.read_word(rec0 + 4 * k), 0x38 + k + (m ? rec0 : 0)) << k;
        EXPECT_EQ(h.read_word(rec1 + 4 * k), 0x1C0 + k + (m ? rec0 : 0)) << k;
    }
    // Mapped already: nothing changes.
    run(h, kMapBlock, {kBlock});
    EXPECT_EQ(h.read_word(rec1), 0x1C0 + rec0);
    // No objects: only the flag.
    h.write_word(kBlock, 0);
    h.write_word(kBlock + 4, 0xFFFFFFFFu);
    run(h, kMapBlock, {kBlock});
    EXPECT_EQ(h.read_word(kBlock), 1u);
    EXPECT_EQ(h.read_word(rec0), 0x38 + rec0);
}

TEST(XgfxModel, HandleAndImageHeaders) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    for (u32 k = 0; k < 4; ++k) h.write_word(kHandle + 4 * k, 0xAA00 + k);
    run(h, kLinkHandle, {kBlock + 8, kHandle, 3});
    EXPECT_EQ((std::vector<u32>{h.read_word(kHandle), h.read_word(kHandle + 4), h.read_word(kHandle + 8),
                                h.read_word(kHandle + 12)}),
              (std::vector<u32>{0, 0xAA01, kBlock + 8 + 84, 0xAA03}));

    // With a CLUT block of length 0x2E (read as 0x2C), then without one.
    constexpr u32 kImage = 0x80113000u, kInfo = 0x80114000u;
    h.write_word(kImage, 0x08);
    h.write_word(kImage + 4, 0x2E);
    h.write_word(kImage + 8, 0x00F00100u);   // CLUT x 0x100, y 0xF0
    h.write_word(kImage + 12, 0x00010010u);  // w 16, h 1
    const u32 px = kImage + 4 + 0x2C;
    h.write_word(px + 4, 0x00000280u);
    h.write_word(px + 8, 0x00400020u);
    for (u32 k = 0; k < 7; ++k) h.write_word(kInfo + 4 * k, 0xEEEEEEEEu);
    run(h, kImageHeader, {kImage, kInfo});
    EXPECT_EQ((std::vector<u32>{h.read_word(kInfo), h.read_word(kInfo + 4), h.read_word(kInfo + 8),
                                h.read_word(kInfo + 12), h.read_word(kInfo + 16), h.read_word(kInfo + 20),
                                h.read_word(kInfo + 24)}),
              (std::vector<u32>{0x08, 0x280, 0x00400020u, px + 12, 0x00F00100u, 0x00010010u, kImage + 16}));
    h.write_word(kImage, 0x02);
    h.write_word(kImage + 8, 0x00100200u);
    h.write_word(kImage + 12, 0x00200030u);
    for (u32 k = 0; k < 7; ++k) h.write_word(kInfo + 4 * k, 0xEEEEEEEEu);
    run(h, kImageHeader, {kImage, kInfo});
    EXPECT_EQ((std::vector<u32>{h.read_word(kInfo), h.read_word(kInfo + 4), h.read_word(kInfo + 8),
                                h.read_word(kInfo + 12), h.read_word(kInfo + 16), h.read_word(kInfo + 24)}),
              (std::vector<u32>{0x02, 0x00100200u, 0x00200030u, kImage + 16, 0xEEEEEEEEu, 0xEEEEEEEEu}));
}

// The handler table of the library's description: copy size, primitive
// bytes, and the preset words (offset, source) of each copy.
constexpr int kGrey = -1, kCmdGrey = -2, kGrad = -3;
constexpr int own(int k) { return -100 - k; }  // (w0 & 0xFE000000) | wk
struct Handler {
    u32 entry, size, bytes;
    std::vector<std::pair<u32, int>> presets;
};
const std::map<u32, Handler> kHandlers = {
    {0, {0x80069650u, 20, 16, {{4, 1}}}},  // flag clear; flag set below
    {1, {0x800696ACu, 20, 16, {{4, 1}}}},
    {4, {0x800696D0u, 32, 24, {{4, kCmdGrey}, {12, 1}, {20, 2}, {28, 3}}}},
    {5, {0x80069AC4u, 32, 28, {{4, own(4)}, {12, 1}, {20, 2}, {28, 3}}}},
    {8, {0x80069884u, 24, 20, {{4, 1}}}},
    {9, {0x800698A0u, 24, 16, {{4, 1}}}},
    {12, {0x800698C4u, 40, 32, {{4, kCmdGrey}, {12, 1}, {20, 2}, {28, 3}, {36, 4}}}},
    {13, {0x80069C58u, 40, 32, {{4, own(5)}, {12, 1}, {20, 2}, {28, 3}, {36, 4}}}},
    {16, {0x80069748u, 28, 20, {{4, 1}, {12, 1}, {20, 1}}}},  // flag clear; flag set below
    {17, {0x80069A78u, 28, 24, {{4, 1}, {12, 2}, {20, 3}}}},
    {20, {0x800697ECu, 40, 28, {{4, kCmdGrey}, {12, 1}, {16, kGrey}, {24, 2}, {28, kGrey}, {36, 3}}}},
    {21, {0x80069B40u, 40, 36, {{4, own(4)}, {12, 1}, {16, 5}, {24, 2}, {28, 6}, {36, 3}}}},
    {24, {0x80069954u, 36, 24, {{4, 1}, {12, 1}, {20, 1}, {28, 1}}}},
    {25, {0x80069BECu, 36, 28, {{4, 1}, {12, 2}, {20, 3}, {28, 4}}}},
    {28, {0x800699B8u, 52, 36,
          {{4, kCmdGrey}, {12, 1}, {16, kGrey}, {24, 2}, {28, kGrey}, {36, 3}, {40, kGrey}, {48, 4}}}},
    {29, {0x80069CECu, 52, 44,
          {{4, own(5)}, {12, 1}, {16, 6}, {24, 2}, {28, 7}, {36, 3}, {40, 8}, {48, 4}}}},
};
const Handler kShadedFromFlag0 = {0, 28, 24, {{4, kGrad}, {12, 2}, {20, 3}}};
const Handler kShadedFromFlag16 = {0, 28, 28, {{4, kGrad}, {12, 2}, {20, 3}}};

void plant_handler_table(GuestHarness& h) {
    for (u32 k = 0; k < 30; ++k) h.write_word(kHandlerTable + 4 * k, 0xDEAD0000u | k);  // never read
    for (const auto& [k, hd] : kHandlers) h.write_word(kHandlerTable + 4 * k, hd.entry);
}

struct Expected {
    std::map<u32, u32> words;  // address -> word written
    u32 end = 0;
    u32 prints = 0;
};

// The preparation as described, over the primitive words at kPrims.
Expected expected(const std::vector<u32>& prims, u32 n, u32 area) {
    Expected e;
    u32 w = area + 8, g = area, c = 0, mode = 0, flag = 0, p = 0;
    for (u32 i = 0; i < n; ++i) {
        const u32 w0 = prims[p];
        const u32 pm = mode, pf = flag;
        mode = w0 >> 24;
        flag = (w0 >> 16) & 4;
        if (pm && (mode != pm || flag != pf)) {
            e.words[g] = (pm << 24) | (pf ? 0x10000000u : 0) | (w & 0xFFFFFFu);
            e.words[g + 4] = c;
            c = 0, g = w, w += 8;
        }
        w += 4;
        const u32 k = (mode & 0xFDu) - 0x20u;
        if (k >= 30) {
            ++e.prints;
        } else {
            Handler hd = kHandlers.at(k);
            if (k == 0 && flag) hd = kShadedFromFlag0;
            if (k == 16 && flag) hd = kShadedFromFlag16;
            const u32 copy0 = w - 4;
            for (const auto& [off, src] : hd.presets) {
                u32 v;
                if (src == kGrey) v = 0x00808080u;
                else if (src == kCmdGrey) v = (w0 & 0xFF000000u) | 0x00808080u;
                else if (src == kGrad) v = prims[p + 1] | 0x10000000u;
                else if (src <= -100) v = (w0 & 0xFE000000u) | prims[p + (-100 - src)];
                else v = prims[p + src];
                e.words[copy0 + off] = v;
                e.words[copy0 + hd.size + off] = v;
            }
            w = copy0 + 2 * hd.size;
            p += hd.bytes / 4;
        }
        ++c;
    }
    e.words[g] = (mode << 24) | (flag ? 0x10000000u : 0);
    e.words[g + 4] = c;
    e.end = w;
    return e;
}

// A primitive: header (mode byte, flags byte, first byte) then distinct words.
std::vector<u32> prim(u32 mode, bool grad, u32 words, u32 seed) {
    std::vector<u32> v{(mode << 24) | (grad ? 0x00040000u : 0) | 0x00001200u | (seed & 0xFF)};
    for (u32 k = 1; k < words; ++k) v.push_back(0x01000000u * (seed + 1) + 0x10101u * k + 0xA0000000u);
    return v;
}

struct Prepared {
    u32 end;
    std::vector<u8> area;
    RunReport report;
};

Prepared prepare_object(GuestHarness& h, Rig& rig, const std::vector<u32>& prims, u32 n) {
    prepare(h, rig);
    plant_handler_table(h);
    for (u32 k = 0; k < prims.size(); ++k) h.write_word(kPrims + 4 * k, prims[k]);
    h.write_word(kBlock + 16, kPrims);
    h.write_word(kBlock + 20, n);
    h.write_word(kHandle + 8, kBlock);
    std::vector<u8> fill(0x2000, 0xCC);
    h.write_ram(kArea, fill.data(), static_cast<u32>(fill.size()));
    Prepared r;
    r.report = run_report(h, kPrepare, {kHandle, kArea});
    r.end = h.cpu().gpr[V0];
    r.area.resize(fill.size());
    h.read_ram(kArea, r.area.data(), static_cast<u32>(r.area.size()));
    EXPECT_EQ(h.read_word(kHandle + 12), kArea);
    return r;
}

void expect_image(const Prepared& r, const Expected& e, const char* what) {
    EXPECT_EQ(r.end, e.end) << what;
    for (u32 off = 0; off < r.area.size(); off += 4) {
        u32 got;
        std::memcpy(&got, &r.area[off], 4);
        const auto it = e.words.find(kArea + off);
        const u32 want = it == e.words.end() ? 0xCCCCCCCCu : it->second;
        EXPECT_EQ(got, want) << what << std::hex << " at +0x" << off;
    }
}

std::vector<u32> cat(std::initializer_list<std::vector<u32>> parts) {
    std::vector<u32> v;
    for (const auto& p : parts) v.insert(v.end(), p.begin(), p.end());
    return v;
}

TEST(XgfxPackets, StreamOfModesGivesTheByteImage) {
    // 0x21, 0x20 with gradation, 0x24, 0x26, 0x25, 0x3C, then the rest of
    // the handlers, each with two of the same kind in a row.
    std::vector<u32> prims = cat({prim(0x21, false, 4, 1), prim(0x20, true, 6, 2), prim(0x24, false, 6, 3),
                                  prim(0x26, false, 6, 4), prim(0x25, false, 7, 5), prim(0x3C, false, 9, 6)});
    u32 n = 6;
    u32 seed = 7;
    for (u32 mode : {0x20u, 0x21u, 0x22u, 0x27u, 0x28u, 0x2Bu, 0x2Cu, 0x2Du, 0x30u, 0x31u, 0x34u, 0x35u, 0x38u, 0x39u,
                     0x3Eu, 0x3Fu}) {
        for (bool grad : {false, false, true}) {
            const u32 k = (mode & 0xFD) - 0x20;
            Handler hd = kHandlers.at(k);
            if ((k == 0 || k == 16) && grad) hd = k == 0 ? kShadedFromFlag0 : kShadedFromFlag16;
            const std::vector<u32> p = prim(mode, grad, hd.bytes / 4, seed++);
            prims.insert(prims.end(), p.begin(), p.end());
            ++n;
        }
    }
    GuestHarness h;
    Rig rig;
    const Prepared r = prepare_object(h, rig, prims, n);
    expect_image(r, expected(prims, n, kArea), "stream");
    EXPECT_TRUE(rig.prints.empty());
    // Spot checks of the description: the first group is one flat triangle
    // pair, its copy 1 at +28; the 0x3C packet greys.
    EXPECT_EQ(h.read_word(kArea), 0x21000000u | ((kArea + 48) & 0xFFFFFFu));
    EXPECT_EQ(h.read_word(kArea + 4), 1u);
    EXPECT_EQ(h.read_word(kArea + 12), prims[1]);
    EXPECT_EQ(h.read_word(kArea + 32), prims[1]);
    EXPECT_EQ(h.read_word(kArea + 48), 0x30000000u | ((kArea + 112) & 0xFFFFFFu));
}

TEST(XgfxPackets, NoPrimitive) {
    GuestHarness h;
    Rig rig;
    const Prepared r = prepare_object(h, rig, {0}, 0);
    EXPECT_EQ(r.end, kArea + 8);
    EXPECT_EQ(h.read_word(kArea), 0u);
    EXPECT_EQ(h.read_word(kArea + 4), 0u);
    EXPECT_EQ(h.read_word(kArea + 8), 0xCCCCCCCCu);
}

// Mode 0x41 at primitive 2 of 5: three prints of its first byte, the last
// group of type 0x41 counts 3 and spans 8 + 12 bytes.
TEST(XgfxPackets, BadModePrintsAndLeavesHoles) {
    const std::vector<u32> prims =
        cat({prim(0x21, false, 4, 1), prim(0x21, false, 4, 2), prim(0x41, false, 4, 0x77), prim(0x21, false, 4, 4)});
    GuestHarness h;
    Rig rig;
    const Prepared r = prepare_object(h, rig, prims, 5);
    const Expected e = expected(prims, 5, kArea);
    EXPECT_EQ(e.prints, 3u);
    expect_image(r, e, "bad mode");
    ASSERT_EQ(rig.prints.size(), 3u);
    for (const auto& p : rig.prints) EXPECT_EQ((std::vector<u32>{p[0], p[1]}), (std::vector<u32>{0x800111A0u, 0x77}));
    const u32 last = kArea + 8 + 80;
    EXPECT_EQ(h.read_word(last), 0x41000000u);
    EXPECT_EQ(h.read_word(last + 4), 3u);
    EXPECT_EQ(r.end, last + 8 + 12);
    // The print's callee saw the loop state kept in the frame.
    EXPECT_EQ(rig.order, (std::vector<u32>{kConsolePrint, kConsolePrint, kConsolePrint}));
}

}  // namespace
}  // namespace xgfxtest
