// Matrix composition on the real geometry library (rounding toward minus
// infinity, saturation, the sign halfword, aliasing, the doubled
// translation of an output equal to the first factor), matrix and light
// loading, the dumps, coordinate records, and the walkers' cache over a
// three-record chain under each flag state, counting the products.
#include <algorithm>

#include "xgfx_fixture.h"

namespace xgfxtest {
namespace {

constexpr u32 kM0 = 0x80110000u, kM1 = 0x80110040u, kOut = 0x80110080u;
constexpr u32 kMatLoad = 0x80067B68u, kLightLoad = 0x80067C34u, kCompose3 = 0x80067C68u;
constexpr u32 kComposeInto1 = 0x80067CFCu, kComposeInto0 = 0x80067D80u;
constexpr u32 kDumpRot = 0x80067E04u, kDumpTrans = 0x80067E74u;
constexpr u32 kInitRecord = 0x80067AC0u, kInitParams = 0x80067B3Cu, kSetSetting = 0x80067EA8u;
constexpr u32 kWorld = 0x80068F6Cu, kScreen = 0x80069230u;

i64 floordiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// a composed with b, as the library defines it.
Mat compose(const Mat& a, const Mat& b) {
    Mat c{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            i64 s = 0;
            for (int k = 0; k < 3; ++k) s += i64(a.m[3 * i + k]) * b.m[3 * k + j];
            c.m[3 * i + j] = static_cast<i16>(std::clamp<i64>(s >> 12, -32768, 32767));
        }
        i64 s = 0;
        for (int k = 0; k < 3; ++k) s += i64(a.m[3 * i + k]) * b.t[k];
        c.t[i] = static_cast<i32>(static_cast<u32>(floordiv(s, 4096)) + static_cast<u32>(a.t[i]));
    }
    c.pad = c.m[8] < 0 ? 0xFFFF : 0;
    return c;
}

Mat diag(i16 d, i32 x = 0, i32 y = 0, i32 z = 0) {
    Mat m{};
    m.m[0] = m.m[4] = m.m[8] = d;
    m.t[0] = x, m.t[1] = y, m.t[2] = z;
    return m;
}

Mat rot(std::initializer_list<i16> e, i32 x, i32 y, i32 z) {
    Mat m{};
    std::copy(e.begin(), e.end(), m.m);
    m.t[0] = x, m.t[1] = y, m.t[2] = z;
    return m;
}

void expect_eq(const Mat& got, const Mat& want, const std::string& what) {
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got.m[i], want.m[i]) << what << " element " << i;
    EXPECT_EQ(got.pad, want.pad) << what << " halfword +18";
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got.t[i], want.t[i]) << what << " translation " << i;
}

const Mat kA = rot({4000, -300, 20, 310, 3990, -700, -10, 690, 4020}, 100, -200, 300);
const Mat kB = rot({0, 4096, 0, -4096, 0, 0, 0, 0, 4096}, -5000, 7, 123456);

TEST(XgfxMatrix, CompositionCases) {
    const struct {
        const char* name;
        Mat a, b;
    } cases[] = {
        {"identity first", diag(4096), kB},
        {"identity second", kA, diag(4096)},
        {"halves round down", diag(2048, 1, 2, 3), diag(4096, -1, 1, -3)},
        {"saturated", diag(32767), diag(32767)},
        {"negative (2,2)", rot({4096, 0, 0, 0, -4096, 0, 0, 0, -4096}, 0, 0, 0), kA},
        {"general", kA, kB},
    };
    for (const auto& c : cases) {
        const Mat want = compose(c.a, c.b);
        for (u32 fn : {kCompose3, kComposeInto1, kComposeInto0}) {
            GuestHarness h;
            Rig rig;
            prepare(h, rig);
            geomtest::put(h, kM0, c.a);
            geomtest::put(h, kM1, c.b);
            const u32 v0 = run(h, fn, {kM0, kM1, kOut});
            const u32 dst = fn == kCompose3 ? kOut : fn == kComposeInto1 ? kM1 : kM0;
            expect_eq(geomtest::get(h, dst), want, std::string(c.name) + " via " + std::to_string(fn & 0xFFF));
            EXPECT_EQ(v0, static_cast<u32>(want.t[2])) << c.name;
        }
    }
}

TEST(XgfxMatrix, Aliasing) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    const Mat mm = compose(kA, kA);
    for (u32 fn : {kComposeInto1, kComposeInto0}) {
        geomtest::put(h, kM0, kA);
        run(h, fn, {kM0, kM0});
        expect_eq(geomtest::get(h, kM0), mm, "m with m");
    }
    geomtest::put(h, kM0, kA);
    geomtest::put(h, kM1, kB);
    run(h, kCompose3, {kM0, kM1, kM1});
    expect_eq(geomtest::get(h, kM1), compose(kA, kB), "out = m1");
    // out = m0: the rotation is right, the translation term counts twice.
    geomtest::put(h, kM1, kB);
    run(h, kCompose3, {kM0, kM1, kM0});
    Mat twice = compose(kA, kB);
    for (int i = 0; i < 3; ++i) twice.t[i] = static_cast<i32>(2u * static_cast<u32>(twice.t[i] - kA.t[i]));
    expect_eq(geomtest::get(h, kM0), twice, "out = m0");
}

TEST(XgfxMatrix, LoadingLightMatrixAndDumps) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    geomtest::put(h, kM0, kA);
    run(h, kMatLoad, {kM0});
    EXPECT_EQ(h.cpu().gte_ctrl[0], static_cast<u16>(kA.m[0]) | static_cast<u32>(static_cast<u16>(kA.m[1])) << 16);
    EXPECT_EQ(h.cpu().gte_ctrl[4] & 0xFFFF, static_cast<u16>(kA.m[8]));
    EXPECT_EQ(h.cpu().gte_ctrl[7], 300u);
    // Light matrix: L.R * m.R kept in m and loaded, twice.
    const Mat light = rot({0, 0, -4096, 2896, 0, -2896, 0, 4096, 0}, 1, 2, 3);
    geomtest::put(h, kLightDir, light);
    geomtest::put(h, kM1, kB);
    EXPECT_EQ(run(h, kLightLoad, {kM1}), kM1);
    EXPECT_EQ(run(h, kLightLoad, {kM1}), kM1);
    Mat want = compose(light, compose(light, kB));
    want.t[0] = kB.t[0], want.t[1] = kB.t[1], want.t[2] = kB.t[2];
    expect_eq(geomtest::get(h, kM1), want, "twice");
    EXPECT_EQ(h.cpu().gte_ctrl[8], static_cast<u16>(want.m[0]) | static_cast<u32>(static_cast<u16>(want.m[1])) << 16);
    // Dumps: sign-extended elements in row order, translation words.
    run(h, kDumpRot, {kM0});
    run(h, kDumpTrans, {kM0});
    ASSERT_EQ(rig.prints.size(), 2u);
    EXPECT_EQ(rig.prints[0], (std::vector<u32>{0x800110C4u, 4000, 0xFFFFFED4u, 20}));
    EXPECT_EQ(rig.prints[1], (std::vector<u32>{0x800110E8u, 100, static_cast<u32>(-200), 300}));
}

TEST(XgfxMatrix, RotationDumpPassesSixStackWords) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    geomtest::put(h, kM0, kA);
    const RunReport r = run_report(h, kDumpRot, {kM0});
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].stack_args[0], 310u);
    EXPECT_EQ(r.calls[0].stack_args[1], 3990u);
    EXPECT_EQ(r.calls[0].stack_args[2], static_cast<u32>(-700));
    EXPECT_EQ(h.read_word(r.calls[0].sp + 28), static_cast<u32>(-10));
    EXPECT_EQ(h.read_word(r.calls[0].sp + 36), 4020u);
}

constexpr u32 kRecA = 0x80120000u, kRecB = 0x80120100u, kRecR = 0x80120200u, kRecC = 0x80120300u;

TEST(XgfxCoord, RecordsAndParameters) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    run(h, kScreenParams, {320, 240});
    for (u32 rec : {kRecA, kRecB, kRecC}) {
        h.write_word(rec + 36, 0xAAAA);
        h.write_word(rec + 68, 0xBBBB);
        h.write_word(rec + 76, 0xCCCC);
        h.write_word(rec, 5);
    }
    run(h, kInitRecord, {0, kRecA});
    run(h, kInitRecord, {1, kRecC});
    EXPECT_EQ(h.read_word(kRecA + 76), 0xCCCCu);
    run(h, kInitRecord, {kRecA, kRecB});
    EXPECT_EQ(h.read_word(kRecA + 76), kRecB);
    run(h, kInitRecord, {kRecA, kRecC});
    EXPECT_EQ(h.read_word(kRecA + 76), kRecC);
    EXPECT_EQ(h.read_word(kRecC + 72), kRecA);
    EXPECT_EQ(h.read_word(kRecC), 0u);
    EXPECT_EQ(h.read_word(kRecC + 36), 0xAAAAu);
    EXPECT_EQ(h.read_word(kRecC + 68), 0xBBBBu);
    EXPECT_EQ(h.read_word(kRecC + 76), 0xCCCCu);
    expect_eq(geomtest::get(h, kRecC + 4), diag(4096), "local");

    for (u32 i = 0; i < 9; ++i) h.write_word(kM0 + 4 * i, 0xEEEEEEEEu);
    run(h, kInitParams, {kM0});
    EXPECT_EQ((std::vector<u32>{h.read_word(kM0), h.read_word(kM0 + 4), h.read_word(kM0 + 8), h.read_word(kM0 + 12),
                                h.read_word(kM0 + 16), h.read_word(kM0 + 20), h.read_word(kM0 + 24)}),
              (std::vector<u32>{4096, 4096, 4096, 0xEEEEEEEEu, 0, 0xEEEE0000u, 0}));
    run(h, kSetSetting, {0xFEDCBA98u});
    EXPECT_EQ(h.read_word(kSetting), 0xFEDCBA98u);
}

// Chain R (start) - B - A (root); every record's local matrix a distinct
// transform. Each case sets the flags (0 = changed, 1 = this frame with
// the counter at 1... set per case), runs the walker and checks the result,
// which records were recomposed and how many products ran.
struct Chain {
    Mat la = rot({4096, 0, 0, 0, 0, -4096, 0, 4096, 0}, 1000, 2000, 3000);
    Mat lb = rot({0, 0, 4096, 0, 4096, 0, -4096, 0, 0}, -40, 50, 60);
    Mat lr = diag(4096, 7, 8, 9);
};

void build_chain(GuestHarness& h, const Chain& c) {
    run(h, kScreenParams, {320, 240});
    run(h, kInitRecord, {0, kRecA});
    run(h, kInitRecord, {kRecA, kRecB});
    run(h, kInitRecord, {kRecB, kRecR});
    geomtest::put(h, kRecA + 4, c.la);
    geomtest::put(h, kRecB + 4, c.lb);
    geomtest::put(h, kRecR + 4, c.lr);
}

u64 products(const RunReport& r) { return std::count(r.dispatches.begin(), r.dispatches.end(), kComposeInto0); }

TEST(XgfxCoord, WalkerCache) {
    const Chain c;
    const Mat wa = c.la, wb = compose(wa, c.lb), wr = compose(wb, c.lr);
    const Mat stale = diag(4096, 1, 1, 1);  // a cached matrix from an earlier frame
    const struct {
        const char* name;
        u32 fa, fb, fr;          // flags before (S = 5 is this frame)
        Mat out;                 // result
        u32 ga, gb, gr;          // flags after
        u64 products;
    } cases[] = {
        {"all stamped earlier", 3, 3, 3, stale, 3, 3, 3, 0},
        {"B changed", 3, 0, 3, compose(compose(stale, c.lb), c.lr), 3, 5, 5, 2},
        {"only R changed", 3, 3, 0, compose(stale, c.lr), 3, 3, 5, 1},
        {"R and B changed", 3, 0, 0, compose(compose(stale, c.lb), c.lr), 3, 5, 5, 2},
        {"B this frame, A changed", 0, 5, 3, compose(stale, c.lr), 0, 5, 5, 1},
        {"R this frame", 0, 0, 5, stale, 0, 0, 5, 0},
        {"new chain", 0, 0, 0, wr, 5, 5, 5, 2},
        {"root this frame", 5, 3, 3, wr, 5, 5, 5, 2},
    };
    for (const auto& k : cases) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        build_chain(h, c);
        h.write_word(kSwapCounter, 5);
        for (u32 rec : {kRecA, kRecB, kRecR}) geomtest::put(h, rec + 36, stale);
        h.write_word(kRecA, k.fa);
        h.write_word(kRecB, k.fb);
        h.write_word(kRecR, k.fr);
        const RunReport r = run_report(h, kWorld, {kRecR, kOut});
        Mat out = k.out;
        out.pad = geomtest::get(h, kOut).pad;  // copied along, not computed
        expect_eq(geomtest::get(h, kOut), out, k.name);
        EXPECT_EQ((std::vector<u32>{h.read_word(kRecA), h.read_word(kRecB), h.read_word(kRecR)}),
                  (std::vector<u32>{k.ga, k.gb, k.gr}))
            << k.name;
        EXPECT_EQ(products(r), k.products) << k.name;
        if (k.gr == 5 && k.fr != 5) expect_eq(geomtest::get(h, kRecR + 36), out, std::string(k.name) + " cache");
    }
}

TEST(XgfxCoord, ChainArrayAndScreenMatrixNeverCached) {
    const Chain c;
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    build_chain(h, c);
    const Mat view = rot({4096, 0, 0, 0, 0, 4096, 0, -4096, 0}, 11, 22, 33);
    geomtest::put(h, kView, view);
    const Mat world = compose(compose(c.la, c.lb), c.lr);
    RunReport r = run_report(h, kScreen, {kRecR, kOut});
    expect_eq(geomtest::get(h, kOut), compose(view, world), "screen");
    EXPECT_EQ(products(r), 2u);
    EXPECT_EQ((std::vector<u32>{h.read_word(kChain), h.read_word(kChain + 4), h.read_word(kChain + 8)}),
              (std::vector<u32>{kRecR, kRecB, kRecA}));
    Mat cached = geomtest::get(h, kRecR + 36);
    cached.pad = world.pad;
    expect_eq(cached, world, "work matrix stays local-to-world");
    // Again in the same frame: R's own stamp answers, the view product runs.
    h.write_word(kChain + 4, 0);
    r = run_report(h, kScreen, {kRecR, kOut});
    expect_eq(geomtest::get(h, kOut), compose(view, world), "screen again");
    EXPECT_EQ(products(r), 0u);
    EXPECT_EQ(std::count(r.dispatches.begin(), r.dispatches.end(), kComposeInto1), 1);
    EXPECT_EQ(h.read_word(kChain + 4), 0u);
    // The world walk of the same record gives the cached matrix.
    run(h, kWorld, {kRecR, kOut});
    Mat got = geomtest::get(h, kOut);
    got.pad = world.pad;
    expect_eq(got, world, "world");
}


// The walkers do not bound the depth: a chain of 34 records writes its
// last two entries past the 32-entry array, over the words that follow it
// (the second of them is the lighting-mode word).
TEST(XgfxCoord, DeepChainOverrunsTheArray) {
    constexpr u32 kRecords = 0x80130000u, kDepth = 34;
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    run(h, kScreenParams, {320, 240});
    for (u32 i = kDepth; i-- > 0;)
        run(h, kInitRecord, {i + 1 == kDepth ? 0u : kRecords + 80 * (i + 1), kRecords + 80 * i});
    const RunReport r = run_report(h, kWorld, {kRecords, kOut});
    EXPECT_EQ(products(r), kDepth - 1);
    EXPECT_EQ(h.read_word(kChain + 4 * 31), kRecords + 80 * 31);
    EXPECT_EQ(h.read_word(kChain + 4 * 32), kRecords + 80 * 32);
    EXPECT_EQ(h.read_word(kLightMode), kRecords + 80 * 33);
}

}  // namespace
}  // namespace xgfxtest
