// The game's main function on the compiled RAM kernel and libraries with
// the real GPU and renderer, DMA, root counters and vertical blank: the
// controller is read by the kernel's pad service at each vertical blank
// into the buffers the display set-up hands it, and the set-up's hold, the
// input update and the soft-reset watch see it there.
//
// Game code of other subsystems is stubbed: the CD loader (reset and
// frame step; the loader step also ends the run at the wanted frame by
// returning to the harness), the blocking file read (it plants the opening
// picture), the memory-card events, the task scheduler (request, stop,
// pause, resume and the tasks' turn; the tasks' turn of a fade frame can
// end the run too), the sound and palette steps, the message box, movie,
// picture backgrounds, screen shake and the reset's black fill. The
// request of task 0's power-on entry stands in for the game's tasks
// putting the game into mode 0x80. Of the libraries, the controller
// library's start-up and start of polling, the memory-card library's
// start-up and start, the movie decoder's reset and the geometry unit's
// start-up run.
#include <gmock/gmock.h>

#include <functional>

#include "game_machine_fixture.h"
#include "mdec_fixture.h"
#include "runtime/core/cycles.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/pad.h"
#include "runtime/devices/sio.h"
#include "runtime/gpu/gpu.h"

namespace gamemainint {
namespace {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

enum : u32 { V0 = 2, A0 = 4, A1 = 5, A2 = 6, A3 = 7, RA = 31 };

constexpr u32 kMain = 0x80031294u, kW0 = 0x800C3000u;
constexpr u32 kTask0 = 0x80032138u, kTask0Reset = 0x80032274u;
constexpr u32 kPicture = 0x80105400u;
constexpr u32 kKeyTable = 0x800C887Cu, kKeyTablePointers = 0x80091090u, kRawHeld = 0x800CF84Cu;

// Game callees of other subsystems, stubbed.
constexpr u32 kLoaderReset = 0x80014C08u, kLoaderStep = 0x800155B4u, kReadFile = 0x8002ADB8u;
constexpr u32 kCardEvents = 0x80019C24u, kRequestTask = 0x80036878u, kStopTask = 0x8003692Cu;
constexpr u32 kRunTasks = 0x800364D8u, kPause = 0x800369F0u, kResume = 0x80036A14u;
constexpr u32 kMusicFade = 0x80052CD4u, kSoundFrame = 0x800527D8u, kPalette = 0x80015E00u;
constexpr u32 kMessageBox = 0x800355ECu, kMovie = 0x80036A40u, kPictureAlt = 0x8001BE68u;
constexpr u32 kPictureBg = 0x8004F7F8u, kShake = 0x8001BD34u, kFillBlack = 0x800580ECu;
// The controller library's start-up and start of polling run: they link
// the library's own vertical-blank node and start the kernel's driver on
// the receive buffers. In the first start-up the kernel's patch call
// (B0:57h, stood in by the machine) rewrites words of the library's patch
// routine, which goes on in the interpreter from 0x8005FC9C; a later
// start-up runs the rewritten routine interpreted, branching past the
// patch call. At most the routine's length is interpreted per start-up.
constexpr u32 kPatchRoutineLength = (0x8005FCE4u - 0x8005FC80u) / 4u + 1u;
constexpr u32 kPadBuffer = 0x800B8F10u;
// The memory-card library's start-up and start run: the kernel's card
// driver set-up copies a call of its byte handler into the exception
// entry's patch slot (0x281C-0x282B), so from then on every exception runs
// those four words in the interpreter and the rest compiled.
constexpr u32 kCardSlot = 0x281Cu, kCardSlotWords = 4u;
// The movie decoder's reset runs on the library's data planted here: the
// command words of its two table blocks (set both quantisation tables, set
// the scale table; the tables themselves zero).
constexpr u32 kMdecQuantBlock = 0x80095758u, kMdecScaleBlock = 0x800957DCu;
constexpr u32 kMdecSetQuant = 0x40000001u, kMdecSetScale = 0x60000000u;
// The geometry unit's start-up runs for real: it copies the fourteen words
// of the library's exception-handler patch over the start of the kernel's
// exception entry and sets the coprocessor-2 bit in the status register.
// The executable's patch words are not part of the test's zero text: the
// test plants the entry's own first fourteen words there (two nops, the
// current thread's block and the save of at, v0, v1 and ra), so that after
// the copy every interrupt still saves into the thread's block.
constexpr u32 kGeomPatchWords = 0x80077FB8u;
constexpr u32 kGeomPatch[14] = {0x00000000u, 0x00000000u, 0x00000000u, 0x00000000u, 0x241A0100u,
                                0x8F5A0008u, 0x00000000u, 0x8F5A0000u, 0x00000000u, 0x235A0008u,
                                0xAF410004u, 0xAF420008u, 0xAF43000Cu, 0xAF5F007Cu};

u8 get8(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}
i32 get16s(GuestHarness& h, u32 a) {
    u8 b[2];
    h.read_ram(a, b, 2);
    return static_cast<i16>(b[0] | (b[1] << 8));
}
void put8(GuestHarness& h, u32 a, u32 v) {
    const u8 b = static_cast<u8>(v);
    h.write_ram(a, &b, 1);
}
void put16(GuestHarness& h, u32 a, u32 v) {
    const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(a, b, 2);
}

// The pad's buttons as the raw word has them (first reply byte in bits
// 8..15, active high).
void hold(u32 raw) { sio_set_pad_state_slot(0, static_cast<u16>(~(((raw >> 8) & 0xFFu) | ((raw & 0xFFu) << 8)))); }

// A colour of the test picture at (x, y).
u16 picture_pixel(u32 x, u32 y) { return static_cast<u16>(((x * 7 + y * 3) & 0x1F) | (((x + 2 * y) & 0x1F) << 5) | (((x ^ y) & 0x1F) << 10)); }

struct MainMachine {
    GuestHarness h;
    u32 frames = 0;          // loader steps (ends of normal frames)
    u32 stop_after = 1;      // the loader step of this frame ends the run
    u32 vblanks_at_setup_end = 0;
    u64 start_cycle = 0, setup_end_cycle = 0;
    u32 kernel_patches = 0;  // the libraries' kernel patch calls (B0:57h)
    std::vector<std::pair<u32, GuestCall>> log;  // frames completed before the call, the call
    std::function<void(CPUState&)> at_frame_end;
    std::function<void(CPUState&)> at_tasks;

    MainMachine() {
        gamemachine::prepare(h, 0x80011000u);
        gamemachine::stub_missing_kernel(h);
        h.kernel_stub(0xB0, 0x57, [this](CPUState& c) {
            ++kernel_patches;
            gamemachine::kernel_patch_call(c);
        });
        if (!gamemachine::kernel_serves(h, 0x200u, 0x70)) h.kernel_stub(0xA0, 0x70);
        h.stub(0x8005FE10u);
        h.stub(gamemachine::kGfxPrint);
        gpu_reset_state(1);
        sio_init();
        sio_set_pad_connected(0, 1);
        hold(0);
        h.set_dispatch_budget(200000000);
        h.set_cycle_budget(4000000000ull);
        for (u32 k = 0; k < 4; ++k) h.write_word(kKeyTablePointers + 4u * k, kKeyTable);
        for (u32 k = 0; k < 14; ++k) h.write_word(kGeomPatchWords + 4u * k, kGeomPatch[k]);
        // The movie decoder library's data: its register pointers and the
        // command words of its table blocks.
        mdectest::plant_state(h, mdectest::real_registers());
        h.write_word(kMdecQuantBlock, kMdecSetQuant);
        h.write_word(kMdecScaleBlock, kMdecSetScale);
        const auto logged = [this](u32 at) {
            h.stub(at, [this, at](CPUState& c) {
                log.emplace_back(frames, GuestCall{at, 0, {c.gpr[A0], c.gpr[A1], c.gpr[A2], c.gpr[A3]}, 0, 0, {}});
            });
        };
        for (const u32 a : {kLoaderReset, kCardEvents, kStopTask, kPause, kResume, kMusicFade, kSoundFrame, kPalette,
                            kMessageBox, kMovie, kPictureAlt, kPictureBg, kShake, kFillBlack})
            logged(a);
        // The opening picture: a 24-byte header, then 320 x 240 pixels.
        h.stub(kReadFile, [this](CPUState& c) {
            log.emplace_back(frames, GuestCall{kReadFile, 0, {c.gpr[A0], c.gpr[A1]}, 0, 0, {}});
            std::vector<u16> px(320 * 240);
            for (u32 y = 0; y < 240; ++y)
                for (u32 x = 0; x < 320; ++x) px[y * 320 + x] = picture_pixel(x, y);
            h.write_ram(kPicture + 24u, px.data(), static_cast<u32>(px.size() * 2));
            c.gpr[V0] = 1;
        });
        h.stub(kRequestTask, [this](CPUState& c) {
            log.emplace_back(frames, GuestCall{kRequestTask, 0, {c.gpr[A0], c.gpr[A1]}, 0, 0, {}});
            if (c.gpr[A1] == kTask0) {
                setup_end_cycle = psx_get_cycle_count();
                c.write_word(kW0, (c.read_word(kW0) & 0xFFFF00FFu) | 0x8000u);
            }
        });
        h.stub(kRunTasks, [this](CPUState& c) {
            log.emplace_back(frames, GuestCall{kRunTasks, 0, {}, 0, 0, {}});
            if (at_tasks) at_tasks(c);
        });
        h.stub(kLoaderStep, [this](CPUState& c) {
            ++frames;
            if (at_frame_end) at_frame_end(c);
            if (frames >= stop_after) c.gpr[RA] = GuestHarness::kSentinel;
        });
        // The kernel's counter routines; interrupts on.
        EXPECT_EQ(h.call(0x1CE0u, {1}).stop, Stop::Returned);
        h.cpu().cop0[PSX_COP0_SR] = 0x401u;
    }
    RunReport run(u32 pad_startups = 1) {
        start_cycle = psx_get_cycle_count();
        const u64 exc0 = exception_entries_total;
        RunReport r = h.call(kMain, {});
        // Compiled throughout but for the patched library routine and the
        // card driver's call slot in every exception entry.
        const u64 exceptions = exception_entries_total - exc0;
        EXPECT_EQ(kernel_patches, 2u);  // the controller library's, the card library's
        EXPECT_GT(exceptions, 0u);
        EXPECT_GE(r.interpreted, kCardSlotWords * exceptions);
        EXPECT_LE(r.interpreted, kCardSlotWords * exceptions + kPatchRoutineLength * pad_startups);
        return r;
    }
    std::vector<GuestCall> calls_to(u32 target) const {
        std::vector<GuestCall> out;
        for (const auto& [f, c] : log)
            if (c.target == target) out.push_back(c);
        return out;
    }
    u32 frame_of_first(u32 target) const {
        for (const auto& [f, c] : log)
            if (c.target == target) return f + 1;
        return 0;
    }
};

// Main's set-up with Select + Start held: the hold ends in its first
// pass, the opening picture is uploaded and then blanked. In mode 0x80 the
// held buttons count 2 per frame (frame step 2) and the reset fires in
// frame 61: tasks 0..2 stopped, the display re-initialised, the frame
// buffer blanked and task 0 requested at its soft-reset entry.
TEST(GameMainIntegration, SetupThenSoftResetOnFrame61) {
    MainMachine m;
    hold(0x0900);
    // Non-black frame buffer before the start.
    u16* vram = gpu_get_vram();
    for (u32 i = 0; i < 1024u * 512u; ++i) vram[i] = 0x7FFF;
    u32 black_at_frame1 = 0;
    m.at_frame_end = [&](CPUState&) {
        if (m.frames != 1) return;
        for (u32 y = 0; y < 240; ++y)
            for (u32 x = 0; x < 320; ++x) black_at_frame1 += gpu_vram_peek(x, y) == 0;
    };
    m.stop_after = 61;
    const RunReport r = m.run(2);
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(black_at_frame1, 320u * 240u);
    EXPECT_EQ(m.h.read_word(kRawHeld) & 0xFFFFu, 0x0900u);
    // The geometry start-up ran: the patch copied over the exception entry,
    // coprocessor 2 usable and the projection distance loaded; the frames'
    // interrupts were taken with that bit set.
    for (u32 k = 0; k < 14; ++k) EXPECT_EQ(m.h.read_word(0x27ACu + 4u * k), kGeomPatch[k]) << k;
    EXPECT_NE(m.h.cpu().cop0[PSX_COP0_SR] & 0x40000000u, 0u);
    EXPECT_EQ(m.h.cpu().gte_ctrl[26], 1000u);

    const std::vector<GuestCall> reads = m.calls_to(kReadFile);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ((std::vector<u32>{reads[0].args[0], reads[0].args[1]}), (std::vector<u32>{31, kPicture}));
    // The reset: first stop in frame 61, then the black fill and task 0's
    // reset entry.
    EXPECT_EQ(m.frame_of_first(kStopTask), 61u);
    const std::vector<GuestCall> stops = m.calls_to(kStopTask);
    ASSERT_EQ(stops.size(), 3u);
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(stops[i].args[0], i);
    const std::vector<GuestCall> fills = m.calls_to(kFillBlack);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ((std::vector<u32>{fills[0].args[0], fills[0].args[1], fills[0].args[2], fills[0].args[3]}),
              (std::vector<u32>{0, 0, 480, 480}));
    const std::vector<GuestCall> req = m.calls_to(kRequestTask);
    ASSERT_EQ(req.size(), 3u);
    EXPECT_EQ((std::vector<u32>{req[2].args[0], req[2].args[1]}), (std::vector<u32>{0, kTask0Reset}));
    EXPECT_EQ(m.frame_of_first(kRequestTask), 1u);
    EXPECT_EQ(m.h.read_word(kW0), 0x40008000u);
    EXPECT_EQ(get8(m.h, 0x800C3015u), 0u);
    EXPECT_EQ(get16s(m.h, 0x800C8674u), -1);
    EXPECT_EQ(get16s(m.h, 0x800C8676u), -1);
    // The controller library started (its flag, its vertical-blank node
    // with its two routines) in the set-up and again in the display
    // re-initialisation, on the same buffers: the last frame still read
    // Select + Start.
    EXPECT_EQ(m.h.read_word(0x800956B4u), 1u);
    EXPECT_EQ(m.h.read_word(0x800AF29Cu), 0x8005FB40u);
    EXPECT_EQ(m.h.read_word(0x800AF2A0u), 0x8005FBA8u);
    EXPECT_EQ(get8(m.h, kPadBuffer), 0u);
    EXPECT_EQ(get8(m.h, kPadBuffer + 1u), 0x41u);
    // The card driver is set up and its service started; its byte handler
    // is called from the exception entry's slot.
    EXPECT_EQ(m.h.read_word(0x8000AEACu), 1u);
    EXPECT_EQ(m.h.read_word(0x8000AEE4u), 1u);
    EXPECT_EQ(m.h.read_word(kCardSlot), 0x3C020000u);
    EXPECT_EQ(m.h.read_word(kCardSlot + 4u), 0x24423554u);
    // The movie decoder's resets took both table blocks: the decoder is
    // idle with no parameter words outstanding and its input channel done.
    EXPECT_EQ(m.h.cpu().read_word(0x1F801824u) & 0x2000FFFFu, 0x0000FFFFu);
    EXPECT_EQ(m.h.cpu().read_word(0x1F801088u) & 0x01000000u, 0u);
}

// Cycles from main's start to the set-up's request of task 0.
u64 setup_cycles(u32 raw) {
    MainMachine m;
    hold(raw);
    const RunReport r = m.run();
    EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    return m.setup_end_cycle - m.start_cycle;
}

// The hold: with Select alone (not in the mask 0x0840) the set-up makes
// its 75 further waits of two blanks; with Start (or Cross) it makes none,
// so its 1 + 10 + 50 waits take 61/75 of the difference.
TEST(GameMainIntegration, StartOrCrossEndsTheHoldInItsFirstPass) {
    const u64 with_select = setup_cycles(0x0100);
    for (const u32 raw : {0x0900u, 0x0040u}) {
        const u64 ended = setup_cycles(raw);
        ASSERT_GT(with_select, ended);
        EXPECT_NEAR(75.0 * static_cast<double>(ended) / static_cast<double>(with_select - ended), 61.0, 0.5) << raw;
    }
}

// A fade-mode run (step 3072, blend 2: the box subtracts colour 24 each
// frame) started after two normal frames over a known picture in the half
// of the frame buffer on display; the run is ended by the tasks' turn of
// its fourth frame, so three boxes are drawn. Each box takes 24 >> 3 = 3
// from every 5-bit channel, floored at 0.
TEST(GameMainIntegration, FadeRunBlendsTheDisplayedPicture) {
    MainMachine m;
    hold(0x0800);
    put16(m.h, 0x8008F398u + 8u, 320);
    put16(m.h, 0x8008F398u + 10u, 240);
    u32 shown_y = 0, fade_turns = 0;
    m.stop_after = 100;
    m.at_frame_end = [&](CPUState& c) {
        if (m.frames != 2) return;
        shown_y = get8(m.h, 0x800C3010u) ? 240u : 0u;
        for (u32 y = 0; y < 240; ++y)
            for (u32 x = 0; x < 320; ++x) gpu_get_vram()[(shown_y + y) * 1024u + x] = picture_pixel(x, y);
        c.write_word(kW0, c.read_word(kW0) | 0x20000000u);
        put16(m.h, 0x800CAB0Au, 3072);
        put8(m.h, 0x800CF86Fu, 2);
    };
    m.at_tasks = [&](CPUState& c) {
        if (m.frames < 2) return;
        if (++fade_turns == 4) c.gpr[RA] = GuestHarness::kSentinel;
    };
    const RunReport r = m.run();
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    EXPECT_EQ(m.frames, 2u);
    ASSERT_EQ(m.h.call(0x800638B4u, {0}).stop, Stop::Returned);
    EXPECT_EQ(get16s(m.h, 0x800C8674u), 3 * 3072);
    EXPECT_EQ(m.calls_to(kPause).size(), 1u);
    u32 wrong = 0;
    for (u32 y = 0; y < 240; ++y)
        for (u32 x = 0; x < 320; ++x) {
            const u16 c = picture_pixel(x, y);
            u16 want = 0;
            for (u32 ch = 0; ch < 3; ++ch) {
                const i32 v = static_cast<i32>((c >> (5 * ch)) & 0x1Fu) - 9;
                want = static_cast<u16>(want | ((v < 0 ? 0 : v) << (5 * ch)));
            }
            const u16 got = gpu_vram_peek(x, shown_y + y);
            if (got != want && wrong++ < 5)
                ADD_FAILURE() << "(" << x << "," << y << "): 0x" << std::hex << got << " wanted 0x" << want;
        }
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
}  // namespace gamemainint
