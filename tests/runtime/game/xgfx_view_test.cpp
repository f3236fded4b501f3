// The viewpoint matrix on the real geometry library and tables: straight
// ahead, twisted by a quarter turn, under a translated parent, along the y
// axis, and the refusals (coincident points, also after pre-scaling); the
// pre-scaler with its helpers; the twist's angle; the axis rotations
// through the axis-letter table planted in the game's data.
#include <algorithm>

#include "xgfx_fixture.h"

namespace xgfxtest {
namespace {

constexpr u32 kViewpoint = 0x80068848u, kPrescale = 0x80068C1Cu, kMaxAbs = 0x80068D0Cu, kBits = 0x80068DD4u;
constexpr u32 kTwist = 0x80068DF0u, kAxis = 0x80068EA8u;
constexpr u32 kAxisTable = 0x80011114u, kInitRecord = 0x80067AC0u;
constexpr u32 kRec = 0x80110000u, kIn = 0x80110100u, kOut = 0x80110200u, kParent = 0x80110300u;

void prepare_view(GuestHarness& h, Rig& rig) {
    prepare(h, rig);
    for (u32 k = 0; k < 35; ++k) h.write_word(kAxisTable + 4 * k, 0x80068F64u);
    h.write_word(kAxisTable + 4 * 0x20, 0x80068F20u);  // 'x'
    h.write_word(kAxisTable + 4 * 0x21, 0x80068F38u);  // 'y'
    h.write_word(kAxisTable + 4 * 0x22, 0x80068F50u);  // 'z'
    run(h, kScreenParams, {320, 240});
}

void put_view(GuestHarness& h, std::initializer_list<i32> eye_ref, i32 twist, u32 parent) {
    u32 a = kRec;
    for (i32 v : eye_ref) h.write_word(a, static_cast<u32>(v)), a += 4;
    h.write_word(kRec + 24, static_cast<u32>(twist));
    h.write_word(kRec + 28, parent);
}

Mat rot(std::initializer_list<i16> e, i32 x, i32 y, i32 z) {
    Mat m{};
    std::copy(e.begin(), e.end(), m.m);
    m.t[0] = x, m.t[1] = y, m.t[2] = z;
    return m;
}

void expect_mat(const Mat& got, const Mat& want, const char* what) {
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got.m[i], want.m[i]) << what << " element " << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got.t[i], want.t[i]) << what << " translation " << i;
}

u64 dispatched(const RunReport& r, u32 addr) { return std::count(r.dispatches.begin(), r.dispatches.end(), addr); }

TEST(XgfxView, ViewpointCases) {
    const struct {
        const char* name;
        std::initializer_list<i32> eye_ref;
        i32 twist;
        bool parent;
        Mat want;
        u64 axis_calls;
    } cases[] = {
        {"straight ahead", {10, -20, 30, 10, -20, 94}, 0, false,
         rot({4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, -10, 20, -30), 2},
        {"quarter twist", {10, -20, 30, 10, -20, 94}, 368640, false,
         rot({0, 4096, 0, -4096, 0, 0, 0, 0, 4096}, 20, 10, -30), 2},
        {"translated parent", {10, -20, 30, 10, -20, 94}, 0, true,
         rot({4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, -110, -180, -330), 2},
        {"along the y axis", {0, 0, 0, 0, 64, 0}, 0, false, rot({4096, 0, 0, 0, 0, -4096, 0, 4096, 0}, 0, 0, 0), 1},
    };
    for (const auto& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare_view(h, rig);
        run(h, kInitRecord, {0, kParent});
        h.write_word(kParent + 24, 100);
        h.write_word(kParent + 28, 200);
        h.write_word(kParent + 32, 300);
        put_view(h, c.eye_ref, c.twist, c.parent ? kParent : 0);
        const RunReport r = run_report(h, kViewpoint, {kRec});
        EXPECT_EQ(h.cpu().gpr[V0], 0u) << c.name;
        expect_mat(geomtest::get(h, kView), c.want, c.name);
        expect_mat(geomtest::get(h, kViewCopy), c.want, c.name);
        EXPECT_EQ(dispatched(r, kAxis), c.axis_calls) << c.name;
        if (c.parent) {
            EXPECT_EQ(h.read_word(kParent), 1u) << "the parent's cache refreshed";
        }
    }
}

TEST(XgfxView, CoincidentPointsAreRefused) {
    for (std::initializer_list<i32> eye_ref : {std::initializer_list<i32>{5, 6, 7, 5, 6, 7},
                                               std::initializer_list<i32>{100000, 0, 0, 100001, 0, 0}}) {
        GuestHarness h;
        Rig rig;
        prepare_view(h, rig);
        h.write_word(kViewCopy, 0x5A5A5A5Au);
        put_half(h, kAspect + 8, 5120);
        h.write_word(kAspect + 20, 77);
        put_view(h, eye_ref, 0, kParent);
        const RunReport r = run_report(h, kViewpoint, {kRec});
        EXPECT_EQ(h.cpu().gpr[V0], 1u);
        EXPECT_EQ(h.read_word(kViewCopy), 0x5A5A5A5Au);
        expect_mat(geomtest::get(h, kView), rot({4096, 0, 0, 0, 5120, 0, 0, 0, 4096}, 77, 0, 0), "aspect");
        EXPECT_EQ(dispatched(r, 0x80068F6Cu), 0u);
    }
}

TEST(XgfxView, PrescaleAndItsHelpers) {
    const struct {
        std::vector<u32> in, out;
        u32 max;
    } cases[] = {
        {{32767, static_cast<u32>(-3), 0, 5, 0, 1}, {32767, static_cast<u32>(-3), 0, 5, 0, 1}, 32767},
        {{32768, static_cast<u32>(-3), 0, 5, 0, 1}, {16384, static_cast<u32>(-2), 0, 2, 0, 0}, 32768},
        {{0x80000000u, 0, 0, 0, static_cast<u32>(-65536), 7}, {0xE0000000u, 0, 0, 0, static_cast<u32>(-16384), 1},
         65536},
    };
    for (const auto& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare_view(h, rig);
        for (u32 k = 0; k < 6; ++k) h.write_word(kIn + 4 * k, c.in[k]);
        EXPECT_EQ(run(h, kMaxAbs, {kIn}), c.max);
        run(h, kPrescale, {kIn, kOut});
        std::vector<u32> got;
        for (u32 k = 0; k < 6; ++k) got.push_back(h.read_word(kOut + 4 * k));
        EXPECT_EQ(got, c.out);
    }
    GuestHarness h;
    Rig rig;
    prepare_view(h, rig);
    for (const auto& [n, bits] : {std::pair{0u, 0u}, {static_cast<u32>(-5), 0u}, {1u, 1u}, {32767u, 15u}, {32768u, 16u}})
        EXPECT_EQ(run(h, kBits, {n}), bits) << n;
}

TEST(XgfxView, TwistAngle) {
    const struct {
        i32 n;
        i32 angle;  // the library angle whose cosine and sine the product uses
        bool product;
    } cases[] = {{360, 1, true}, {-360, -1, true}, {359, 0, true}, {0, 0, false}, {-368640, -1024, true}};
    for (const auto& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare_view(h, rig);
        Mat m = rot({4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 1, 2, 3);
        geomtest::put(h, kOut, m);
        const RunReport r = run_report(h, kTwist, {kOut, static_cast<u32>(c.n)});
        const i32 co = geomtest::table_cos(c.angle < 0 ? -c.angle : c.angle);
        const i32 si = c.angle < 0 ? -geomtest::table_sin(-c.angle) : geomtest::table_sin(c.angle);
        const Mat want = c.product ? rot({static_cast<i16>(co), static_cast<i16>(-si), 0, static_cast<i16>(si),
                                          static_cast<i16>(co), 0, 0, 0, 4096},
                                         1, 2, 3)
                                   : m;
        expect_mat(geomtest::get(h, kOut), want, std::to_string(c.n).c_str());
        EXPECT_EQ(dispatched(r, 0x8006C8E4u), c.product ? 1u : 0u) << c.n;
    }
}

TEST(XgfxView, AxisRotations) {
    const struct {
        u32 letter;
        Mat want;
    } cases[] = {
        {'x', rot({4096, 0, 0, 0, 100, -20, 0, 20, 100}, 0, 0, 0)},
        {0x178, rot({4096, 0, 0, 0, 100, -20, 0, 20, 100}, 0, 0, 0)},
        {'y', rot({100, 0, 20, 0, 4096, 0, -20, 0, 100}, 0, 0, 0)},
        {'z', rot({100, -20, 0, 20, 100, 0, 0, 0, 4096}, 0, 0, 0)},
        {0x57, rot({4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 0, 0, 0)},
        {0x7B, rot({4096, 0, 0, 0, 4096, 0, 0, 0, 4096}, 0, 0, 0)},
    };
    for (const auto& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare_view(h, rig);
        for (u32 k = 0; k < 8; ++k) h.write_word(kOut + 4 * k, 0x77777777u);
        run(h, kAxis, {kOut, 0x10014, 0xFFFF0064u, c.letter});
        expect_mat(geomtest::get(h, kOut), c.want, std::to_string(c.letter).c_str());
    }
}

}  // namespace
}  // namespace xgfxtest
