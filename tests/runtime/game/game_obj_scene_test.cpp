// The model script machine through the dispatcher: scripts of the real
// opcode handlers (opcode n = handler n of the list below) run by the
// interpreter, the message opcode's stub recording each script's marks and
// the task sleep's stub each pass; the handlers on their own for the
// loops, comparisons, viewpoint and fades; the model update's calls; the
// scene from the task entry with its set-up and end; the screen shake and
// the shaken background picture. Library routines are stubs.
#include "game_obj_save_fixture.h"

namespace gsavetest {
namespace {

enum Op : u8 {
    Stop, End, WaitCtx, WaitFrame, IfByte, IfHalf, LoopStart, LoopEnd, Start, StopCtx, SetB, AddB, SetH, AddH,
    Fall, Rise, ModelSetUp, SetView, Steps, StepView, ChStep, Place, SetVel, Move, ChVel, SetAng, SetAngVel, Turn, ChAngVel,
    StoreVtx, MoveVtx, Msg, Sound, Flags, Palette, Shift, Pause, Release,
};
constexpr u32 kHandlers[] = {
    0x8001A5B8, 0x8001A5C8, 0x8001A5F0, 0x8001A648, 0x8001A66C, 0x8001A7B4, 0x8001A8FC, 0x8001A958, 0x8001A9D0,
    0x8001AA60, 0x8001AAE0, 0x8001AB3C, 0x8001ABA0, 0x8001ABFC, 0x8001AC60, 0x8001ACB8, 0x8001AD0C, 0x8001AE40,
    0x8001AEE0, 0x8001AF48, 0x8001AFAC, 0x8001B00C, 0x8001B06C, 0x8001B0CC, 0x8001B154, 0x8001B1C0, 0x8001B220,
    0x8001B298, 0x8001B320, 0x8001B38C, 0x8001B3F4, 0x8001B47C, 0x8001B4CC, 0x8001B55C, 0x8001B5C8, 0x8001B65C,
    0x8001B6C4, 0x8001B6F8};
constexpr u32 kCtx = 0x800BAD68u, kCurrent = 0x800B7268u, kRunFlags = 0x800B8B00u, kModels = 0x800B6390u;
constexpr u32 kView = 0x800B7228u, kScene = 0x801D10ECu, kVars = 0x80150000u, kHalfVar = 0x80150100u;
constexpr u32 kInterp = 0x8001BA50u, kTask = 0x8001BCFCu, kShake = 0x8001BD34u, kBackground = 0x8001BE68u;
constexpr u32 kFnViewMatrix = 0x80068848u, kFnWorldScreen = 0x80069230u, kFnLight = 0x80067B98u,
              kFnLoad = 0x80067B68u, kFnSort = 0x80069E6Cu, kFnRot = 0x8006D234u, kFnOt = 0x800686B0u,
              kFnMap = 0x80067FD0u, kFnInit = 0x80067AC0u, kFnLink = 0x80069504u, kFnPackets = 0x80069520u,
              kFnProjection = 0x80068048u, kFnMessage = 0x80035428u, kFnTaskEnd = 0x800368D4u,
              kFnRandom = 0x8005FD28u, kFnOffset = 0x80067898u, kFnFill = 0x80063A48u, kFnUpload = 0x80063B78u;

using Script = std::vector<u8>;
inline void h16(Script& s, u32 v) {
    s.push_back(static_cast<u8>(v));
    s.push_back(static_cast<u8>(v >> 8));
}
Script msg(u8 id) { return {Msg, id, 0, 0}; }
Script cat(std::initializer_list<Script> parts) {
    Script s;
    for (const Script& p : parts) s.insert(s.end(), p.begin(), p.end());
    return s;
}

struct Machine {
    GuestHarness h;
    std::string trace;  // marks of the message opcode, '|' per pass
    u32 passes = 0;
    std::function<void(u32)> on_pass;
    std::vector<u32> scripts;  // script addresses by number (the script table)

    Machine() {
        load_game(h);
        for (u32 i = 0; i < std::size(kHandlers); ++i) h.write_word(0x8008D588u + 4 * i, kHandlers[i]);
        const u32 bcases[6] = {0x8001A6C4, 0x8001A6E0, 0x8001A700, 0x8001A720, 0x8001A740, 0x8001A760};
        const u32 hcases[6] = {0x8001A80C, 0x8001A828, 0x8001A848, 0x8001A868, 0x8001A888, 0x8001A8A8};
        for (u32 k = 0; k < 6; ++k) {
            h.write_word(0x8001012Cu + 4 * k, bcases[k]);
            h.write_word(0x80010144u + 4 * k, hcases[k]);
        }
        for (u32 i = 0; i < 7; ++i) h.write_word(0x8008D568u + 4 * i, kVars + i);
        h.write_word(0x8008D584u, kHalfVar);
        for (u32 f : {kFnViewMatrix, kFnWorldScreen, kFnLight, kFnLoad, kFnSort, kFnRot, kFnOt, kFnMap, kFnInit,
                      kFnLink, kFnProjection, kFnTaskEnd, kFnPlaySound})
            h.stub(f);
        h.stub(kFnPackets, [](CPUState& c) { c.gpr[V0] = c.gpr[A1] + 0x50; });
        h.stub(kFnMessage, [this](CPUState& c) { trace += std::to_string(c.gpr[A0]) + " "; });
        h.stub(kFnSleep, [this](CPUState&) {
            trace += "| ";
            ++passes;
            if (on_pass) on_pass(passes);
        });
        h.write_word(kScene, 0x80161000u);
    }
    // Script s at its address; the script table entry s.
    u32 script(u32 s, const Script& code) {
        const u32 a = 0x80162000u + 0x100 * s;
        h.write_ram(a, code.data(), static_cast<u32>(code.size()));
        h.write_word(0x80161000u + 4 * s, a);
        return a;
    }
    void run_ctx(u32 n, u32 addr) {
        put16(h, kCtx + 56 * n, 1);
        h.write_word(kCtx + 56 * n + 4, addr);
    }
    RunReport interp(u32 flags = 3) {
        h.write_word(kRunFlags, flags);
        return run(h, kInterp);
    }
    // One handler on its own, for context 0 at the instruction.
    RunReport handler(u8 op, const Script& ins) {
        const u32 a = script(0, ins);
        h.write_word(kCurrent, kCtx);
        h.write_word(kCtx + 4, a);
        return run(h, kHandlers[op]);
    }
    u32 pc_moved() { return h.read_word(kCtx + 4) - 0x80162000u; }
    u32 v0() { return h.cpu().gpr[V0]; }
};

// Continue and yield; a start of a higher context runs in the same pass, of
// a lower one in the next; a stop lets the later contexts finish the pass.
TEST(GameScene, InterpreterOrder) {
    Machine m;
    m.script(1, cat({msg(20), {WaitFrame, 0}, msg(21), {End}}));
    m.script(2, cat({msg(30), {WaitFrame, 0}, msg(31), {End}}));
    const u32 b = m.script(3, cat({msg(10), {Start, 0, 0, 1}, {Start, 0, 3, 2}, {WaitFrame, 0}, msg(11), {Stop}}));
    m.run_ctx(1, b);
    m.interp();
    EXPECT_EQ(m.trace, "10 30 | 20 11 31 | ");
    EXPECT_EQ(m.h.read_word(kRunFlags), 0u);
    EXPECT_EQ(m.h.read_word(kCtx + 56 + 4), b + 18u);  // the stop keeps its pc
    EXPECT_EQ(get8(m.h, kCtx + 56 * 3), 0u);          // context 3 ended itself
}

// Pause with the hold bit: no script runs until the hold bit is found clear,
// and then only from the pass after.
TEST(GameScene, PauseAndHold) {
    {
        Machine m;
        m.run_ctx(0, m.script(0, cat({msg(1), {Pause, 0}, msg(2), {Pause, 0}, msg(3), {Stop}})));
        m.h.write_word(kFlags1, 0x00800000u);
        m.on_pass = [&m](u32 n) {
            if (n == 2) m.h.write_word(kFlags1, 0);
        };
        m.interp();
        EXPECT_EQ(m.trace, "1 | | | 2 | | 3 | ");
    }
    // The sound opcode waits while the hold bit is set, then plays once.
    Machine s;
    s.run_ctx(0, s.script(0, cat({{Sound, 2, 7, 9}, msg(4), {Stop}})));
    s.h.write_word(kFlags1, 0x00800000u);
    s.on_pass = [&s](u32 n) {
        if (n == 1) s.h.write_word(kFlags1, 0);
    };
    RunReport r = s.interp();
    EXPECT_EQ(s.trace, "| | 4 | ");
    const std::vector<u32> t = targets(r);
    EXPECT_EQ(std::count(t.begin(), t.end(), kFnPlaySound), 1);
}

TEST(GameScene, LoopCounts) {
    struct Case {
        u32 count, runs;
    } cases[] = {{0, 1}, {1, 1}, {3, 3}, {32768, 32768}, {32769, 1}, {65535, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        Machine m;
        Script s{LoopStart, 0};
        h16(s, c.count);
        s = cat({s, msg(5), {LoopEnd, 0}, msg(6), {Stop}});
        m.run_ctx(0, m.script(0, s));
        m.h.set_dispatch_budget(200000000);
        m.interp();
        u32 fives = 0;
        for (size_t i = 0; (i = m.trace.find("5 ", i)) != std::string::npos; i += 2) ++fives;
        EXPECT_EQ(fives, c.runs);
        EXPECT_EQ(m.passes, c.runs);
        EXPECT_EQ(m.trace.substr(m.trace.size() - 6), "5 6 | ");
        EXPECT_EQ(get8(m.h, kCtx + 2), 0u);  // depth back to 0
    }
}

TEST(GameScene, Comparisons) {
    struct Case {
        u8 op, kind;
        u32 var;  // the variable's bytes
        u32 value;
        bool holds;
    } cases[] = {
        {IfByte, 1, 0xFF, 0, false},   {IfByte, 3, 0xFF, 0, true},     {IfByte, 1, 0x00, 0x80, true},
        {IfByte, 0, 0x80, 0x80, true}, {IfByte, 5, 0x80, 0x80, false}, {IfByte, 6, 0x00, 0x00, false},
        {IfByte, 255, 0, 0, false},    {IfHalf, 0, 0xFFFF, 0xFFFF, true}, {IfHalf, 4, 0xFFFF, 0, true},
        {IfHalf, 2, 0x8000, 0x7FFF, false}, {IfHalf, 1, 0x0001, 0xFFFF, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.op) << " k" << int(c.kind) << " " << c.var << " " << c.value);
        Machine m;
        put16(m.h, c.op == IfByte ? kVars + 2 : kHalfVar, c.var);
        Script s{c.op, 9, static_cast<u8>(c.op == IfByte ? 2 : 0), c.kind};
        h16(s, c.value);
        m.handler(c.op, s);
        EXPECT_EQ(m.v0(), 1u);
        EXPECT_EQ(m.pc_moved(), c.holds ? 6u : 15u);
    }
    // A skip length of 0: p + 6 either way.
    Machine z;
    z.handler(IfByte, {IfByte, 0, 0, 9, 0, 0});
    EXPECT_EQ(z.pc_moved(), 6u);
}

TEST(GameScene, ViewpointAndFades) {
    struct View {
        u8 shift;
        u32 eye_x;
    } views[] = {{4, 0xFFFFFFD0u}, {32, 0xFFFFFFFDu}, {0, 0xFFFFFFFDu}};
    for (const View& v : views) {
        Machine m;
        m.h.write_word(kView + 24, 77);
        m.h.write_word(kView + 28, 88);
        Script s{SetView, v.shift};
        for (u32 k = 0; k < 6; ++k) h16(s, k == 0 ? 0xFFFD : k);
        RunReport r = m.handler(SetView, s);
        EXPECT_EQ(m.h.read_word(kView), v.eye_x);
        EXPECT_EQ(m.h.read_word(kView + 20), 5u << (v.shift & 31));
        EXPECT_EQ(m.h.read_word(kView + 24), 0u);
        EXPECT_EQ(m.h.read_word(kView + 28), 0u);
        EXPECT_EQ(r.calls[0].args[0], 257u);
        EXPECT_EQ(m.pc_moved(), 14u);
    }
    struct Fade {
        u8 op;
        u32 speed, step;
    } fades[] = {{Fall, 2, 0xFF00}, {Rise, 256, 0x8000}, {Fall, 512, 0}, {Rise, 512, 0}, {Rise, 1, 0x80}};
    for (const Fade& f : fades) {
        Machine m;
        Script s{f.op, 2};
        h16(s, f.speed);
        h16(s, 0x1234);
        m.handler(f.op, s);
        EXPECT_EQ(get16(m.h, kFadeStep), f.step) << f.speed;
        EXPECT_EQ(get16(m.h, kFadeLevel), 0x1234u);
        EXPECT_EQ(get8(m.h, kFadeMode), 2u);
        EXPECT_EQ(m.pc_moved(), 6u);
    }
}

// Variables, steps, placement and motion opcodes on their records.
TEST(GameScene, VariableAndMotionOpcodes) {
    Machine m;
    put8(m.h, kVars + 1, 0xFF);
    m.handler(AddB, {AddB, 1, 1, 0});
    EXPECT_EQ(get8(m.h, kVars + 1), 0u);
    put16(m.h, kHalfVar, 0xFFFF);
    m.handler(AddH, {AddH, 0, 2, 0});
    EXPECT_EQ(get8(m.h, kHalfVar), 1u);
    const u32 r3 = kModels + 3 * 128;
    m.handler(ChVel, {ChVel, 3, 1, 0xFF});
    EXPECT_EQ(m.h.read_word(r3 + 0x70) >> 16, 0xFFFFu);
    m.h.write_word(r3 + 0x34, 10);
    m.handler(Move, {Move, 3});
    EXPECT_EQ(m.h.read_word(r3 + 0x34), 9u);
    put16(m.h, r3 + 0x68, 0xFFF0);
    put16(m.h, r3 + 0x76, 0x20);
    m.handler(Turn, {Turn, 3});
    EXPECT_EQ(m.h.read_word(r3 + 0x68) & 0xFFFF, 0x10u);
    m.handler(Place, {Place, 3, 0xFF, 0xFF, 2, 0, 3, 0});
    EXPECT_EQ(m.h.read_word(r3 + 0x30), 0xFFFFFFFFu);
    put16(m.h, r3, 0);
    m.handler(Flags, {Flags, 3, 0x34, 0x12});
    EXPECT_EQ(m.h.read_word(r3) & 0xFFFF, 0u);
    EXPECT_EQ(m.pc_moved(), 4u);
    // The store opcode lands on the vertex address field and the next record.
    m.handler(StoreVtx, {StoreVtx, 3, 0, 0, 1, 0, 2, 0, 3, 0});
    EXPECT_EQ(m.h.read_word(r3 + 0x7C), 0x00020001u);
    EXPECT_EQ(m.h.read_word(r3 + 0x80) & 0xFFFF, 3u);
    // Steps: change by -1, then one step of the viewpoint.
    m.handler(ChStep, {ChStep, 0, 5, 0xFF});
    m.h.write_word(kView + 20, 100);
    m.handler(StepView, {StepView, 0});
    EXPECT_EQ(m.h.read_word(kView + 20), 99u);
    // The packet work areas: n = 3 adds 3 and 1.
    m.h.write_word(0x800BAC98u, 0x1000);
    m.h.write_word(0x800BAC9Cu, 0x2000);
    m.handler(Shift, {Shift, 0, 3, 0});
    EXPECT_EQ(m.h.read_word(0x800BAC98u), 0x1003u);
    EXPECT_EQ(m.h.read_word(0x800BAC9Cu), 0x2001u);
    EXPECT_EQ(m.v0(), 0u);
}

TEST(GameScene, ContextsAndPalette) {
    Machine m;
    for (u32 b = 0; b < 56; ++b) put8(m.h, kCtx + 56 * 5 + b, 0xA0 + b);
    m.handler(StopCtx, {StopCtx, 5});
    const std::vector<u8> c = bytes(m.h, kCtx + 56 * 5, 56);
    for (u32 b : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 40u, 41u}) EXPECT_EQ(c[b], 0u) << b;
    EXPECT_EQ(c[12], 0xA0 + 12);
    EXPECT_EQ(c[42], 0xA0 + 42);
    EXPECT_EQ(m.pc_moved(), 2u);
    // Palette column on a model whose object has 3 primitives: six packets.
    const u32 r2 = kModels + 2 * 128, area = 0x80170000u, object = 0x80171000u;
    m.h.write_word(r2 + 0x10, area);
    m.h.write_word(r2 + 0x0C, object);
    m.h.write_word(object + 20, 3);
    put16(m.h, area + 22, 0x7FC5);
    m.handler(Palette, {Palette, 0, 2, 9});
    for (u32 k = 0; k < 7; ++k) EXPECT_EQ(m.h.read_word(area + 8 + 40 * k + 12) >> 16, k < 6 ? 0x7FC9u : 0u) << k;
}

// Set up model: coordinate reset with its parent, the object link and
// packets for flags with 0x8000, the attribute from the stored flags.
TEST(GameScene, SetUpModel) {
    Machine m;
    const u32 block = 0x80180000u;
    m.h.write_word(kScene + 4, block);
    m.h.write_word(block + 12 + 28 * 4, 0x80181234u);
    m.h.write_word(0x800B8B10u, block + 12);
    m.h.write_word(0x800B90FCu, 0x801DD0F8u);
    const u32 r1 = kModels + 128;
    RunReport r = m.handler(ModelSetUp, {ModelSetUp, 1, 4, 0, 0x00, 0xA0});
    std::vector<u32> t = targets(r);
    EXPECT_EQ(t, (std::vector<u32>{kFnInit, kFnLink, kFnPackets}));
    EXPECT_EQ(r.calls[0].args[0], kModels + 0x18);
    EXPECT_EQ(r.calls[1].args[2], 4u);
    EXPECT_EQ(m.h.read_word(r1 + 4), 0x40u);
    EXPECT_EQ(m.h.read_word(r1 + 8), r1 + 0x18);
    EXPECT_EQ(m.h.read_word(r1 + 0x7C), 0x80181234u);
    EXPECT_EQ(m.h.read_word(r1), 0x0004A000u);
    EXPECT_EQ(m.h.read_word(0x800B90FCu), 0x801DD148u);
    r = m.handler(ModelSetUp, {ModelSetUp, 1, 4, 0xFF, 0x00, 0x80});
    EXPECT_EQ(r.calls[0].args[0], 0u);
    EXPECT_EQ(m.h.read_word(r1 + 4), 0u);  // the stored flags had 0x2000
    EXPECT_EQ(m.h.read_word(0x800B90FCu), 0x801DD198u);
    r = m.handler(ModelSetUp, {ModelSetUp, 1, 4, 0xFF, 0x00, 0x20});
    t = targets(r);
    EXPECT_EQ(t, (std::vector<u32>{kFnInit}));
    EXPECT_EQ(m.pc_moved(), 6u);
}

// The model update of one pass: rotation rebuild, matrices, attribute
// bits and the layer's header and depth shift for the drawing buffer.
TEST(GameScene, ModelUpdate) {
    Machine m;
    m.run_ctx(0, m.script(0, {Stop}));
    put16(m.h, kModels + 0 * 128, 0xA0F2);   // drawn, lit, layer 2, bits 4-7 = 0xF
    m.h.write_word(kModels + 4, 0x1000);
    put16(m.h, kModels + 1 * 128, 0x4000);   // rebuilt, not drawn
    m.h.write_word(kModels + 128 + 0x18, 7);
    put16(m.h, kModels + 2 * 128, 0x8005);   // drawn, layer 5: not sorted
    put16(m.h, kModels + 3 * 128, 0x8001);   // layer 1
    put8(m.h, 0x800C3010u, 1);
    RunReport r = m.interp();
    const std::vector<u32> t = targets(r);
    EXPECT_EQ(t, (std::vector<u32>{kFnViewMatrix, kFnWorldScreen, kFnLight, kFnLoad, kFnSort, kFnRot, kFnWorldScreen,
                                   kFnLoad, kFnWorldScreen, kFnLoad, kFnSort, kFnSleep}));
    EXPECT_EQ(m.h.read_word(kModels + 4), 0x1E00u | 0x1000u);
    EXPECT_EQ(m.h.read_word(kModels + 128 + 0x18), 0u);
    EXPECT_EQ((std::vector<u32>{r.calls[4].args[0], r.calls[4].args[1], r.calls[4].args[2], r.calls[4].args[3]}),
              (std::vector<u32>{kModels + 4, 0x800C88DCu, 4, 0x1F800000u}));
    EXPECT_EQ((std::vector<u32>{r.calls[10].args[1], r.calls[10].args[2]}), (std::vector<u32>{0x800C88B4u, 10}));
    EXPECT_EQ(r.calls[0].args[0], kView);
}

// A two-script, one-model scene from the task entry: set-up, passes, end.
TEST(GameScene, SceneFromTheTaskEntry) {
    Machine m;
    GuestHarness& h = m.h;
    // Scene file: script table at +0x100, model block at +0x400.
    const u32 table = 0x100, block = 0x400;
    h.write_word(kScene, table);
    h.write_word(kScene + 4, block);
    h.write_word(kScene + 8, 0x800);
    const Script s0 = cat({{ModelSetUp, 0, 0, 0xFF, 0x02, 0x80}, {Place, 0, 10, 0, 20, 0, 30, 0}, {Start, 0, 1, 1},
                           {SetB, 0, 7, 0}, {WaitCtx, 1}, msg(2), {Stop}});
    const Script s1 = cat({msg(1), {AddB, 0, 1, 0}, {WaitFrame, 0}, {AddB, 0, 1, 0}, {End}});
    h.write_word(kScene + table, 0x10);
    h.write_word(kScene + table + 4, 0x10 + 0x40);
    h.write_word(kScene + table + 8, 0);
    h.write_ram(kScene + table + 0x10, s0.data(), static_cast<u32>(s0.size()));
    h.write_ram(kScene + table + 0x50, s1.data(), static_cast<u32>(s1.size()));
    h.write_word(kScene + block + 12, 0x80190000u);  // object 0's vertex array
    put8(h, 0x800B90F8u, 0x25);
    h.write_word(kFlags0, 0x80000001u);
    h.write_word(kFlags1, 0);
    std::vector<u8> junk(1536, 0x5A);
    h.write_ram(kModels, junk.data(), 1536);
    std::vector<u32> frame_steps;
    m.on_pass = [&](u32) { frame_steps.push_back(get8(h, kFrameStep)); };
    RunReport r = run(h, kTask);
    // Context 1 runs in the pass that started it; context 0 waits for its end.
    EXPECT_EQ(m.trace, "| 1 | | 2 | ");
    EXPECT_EQ(get8(h, kVars), 9u);
    EXPECT_EQ(frame_steps, (std::vector<u32>{2, 2, 2, 2}));
    EXPECT_EQ(get8(h, 0x800B90F8u), 0x05u);
    EXPECT_EQ(h.read_word(kScene), kScene + table);
    EXPECT_EQ(h.read_word(kScene + table), kScene + table + 0x10);
    EXPECT_EQ(h.read_word(kScene + table + 8), 0u);
    // Model 0 set up, placed and sorted on layer 2 every pass after the set-up.
    EXPECT_EQ(h.read_word(kModels + 0x30), 10u);
    EXPECT_EQ(h.read_word(kModels + 0x7C), 0x80190000u);
    EXPECT_EQ(h.read_word(kModels + 128), 0u);
    EXPECT_EQ(h.read_word(kModels + 1532) >> 16, 0x5A5Au);  // the last halfword is not cleared
    const std::vector<u32> t = targets(r);
    EXPECT_EQ(std::count(t.begin(), t.end(), kFnSort), 3);
    for (const GuestCall& c : r.calls) {
        if (c.target == kFnSort) {
            EXPECT_EQ((std::vector<u32>{c.args[0], c.args[1], c.args[2], c.args[3]}),
                      (std::vector<u32>{kModels + 4, 0x800C88C8u, 4, 0x1F800000u}));
        }
    }
    EXPECT_EQ(h.read_word(kModels + 4), 0x40u);  // the attribute of a first set-up
    EXPECT_EQ(h.read_word(kModels) & 0xFFFF, 0x8002u);
    EXPECT_EQ(std::count(t.begin(), t.end(), kFnOt), 6);
    EXPECT_EQ(t.back(), kFnTaskEnd);
    const auto map = std::find(t.begin(), t.end(), kFnMap);
    ASSERT_NE(map, t.end());
    EXPECT_EQ(r.calls[map - t.begin()].args[0], kScene + block + 4);
    EXPECT_EQ(h.read_word(0x800B8B10u), kScene + block + 12);
    // The end: flags, packet areas, fade level, frame step.
    EXPECT_EQ(h.read_word(kFlags0), 0x80000001u);
    EXPECT_EQ(h.read_word(kFlags1), 0u);
    EXPECT_EQ(h.read_word(0x800BAC98u), 0x800CAB28u);
    EXPECT_EQ(h.read_word(0x800BAC9Cu), 0x800CD0A8u);
    EXPECT_EQ(get16(h, kFadeLevel), 0xFFFFu);
    EXPECT_EQ(get8(h, kFrameStep), 2u);
}

TEST(GameScene, ShakeOffsets) {
    struct Case {
        u32 r[3];
        u32 x, y;
    } cases[] = {{{7, 5, 3}, 159, 119}, {{4, 9, 1}, 160, 119}, {{1, 0, 2}, 159, 120}, {{6, 8, 3}, 160, 120}};
    for (const Case& c : cases) {
        GuestHarness h;
        load_game(h);
        u32 n = 0;
        h.stub(kFnRandom, [&](CPUState& cpu) { cpu.gpr[V0] = c.r[n++]; });
        h.stub(kFnOffset);
        RunReport r = run(h, kShake);
        EXPECT_EQ((std::vector<u32>{r.calls.back().args[0], r.calls.back().args[1]}), (std::vector<u32>{c.x, c.y}));
        EXPECT_EQ(get8(h, 0x800B8A20u), (c.x - 160) & 0xFF);
    }
}

TEST(GameScene, ShakenBackground) {
    struct Case {
        u32 buffer, flags1, flags0, shift;
        u32 fill_y, x, y, src;
    } cases[] = {
        {0, 2, 0, 0, 240, 1, 241, 0x801D10EC}, {1, 2, 0, 1, 0, 1, 1, 0x801D1100},
        {0, 0, 0, 2, 240, 2, 242, 0x801D10EC}, {1, 2, 0x100, 0, 0, 2, 2, 0x801D10EC},
    };
    for (const Case& c : cases) {
        GuestHarness h;
        load_game(h);
        std::vector<std::vector<u32>> rects;
        auto grab = [&](CPUState& cpu) {
            const u32 a = cpu.gpr[A0];
            rects.push_back({h.read_word(a) & 0xFFFF, h.read_word(a) >> 16, h.read_word(a + 4) & 0xFFFF,
                             h.read_word(a + 4) >> 16, cpu.gpr[A1]});
        };
        h.stub(kFnFill, grab);
        h.stub(kFnUpload, grab);
        put8(h, 0x800C3010u, c.buffer);
        h.write_word(kFlags1, c.flags1);
        h.write_word(kFlags0, c.flags0);
        h.write_word(0x800CF834u, c.shift);
        put8(h, 0x800B8A20u, 0xFF);
        put8(h, 0x800B8A21u, 0xFF);
        run(h, kBackground);
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[0], (std::vector<u32>{0, c.fill_y, 320, 240, 0}));
        EXPECT_EQ(rects[1], (std::vector<u32>{c.x, c.y, 316, 236, c.src}));
    }
}

}  // namespace
}  // namespace gsavetest
