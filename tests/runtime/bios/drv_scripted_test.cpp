// The drivers against scripted devices: the pad exchange against a replies
// script on SIO0 (the port's test seam), and the CD-ROM interrupt routine
// with its response handlers against a controller whose interrupt flags,
// response bytes and parameter FIFO the test sets.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kernel_fixture.h"
#include "runtime/cdrom/cdrom_state.h"
#include "runtime/devices/sio.h"

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace kernel_test;

namespace {

constexpr u32 W(u32 a) { return 0x80000000u + a; }

// ---------------------------------------------------------------------------
// Pad exchange
// ---------------------------------------------------------------------------

// One reply per byte sent, in order; bytes past the script find nobody.
struct PadScript {
    std::vector<std::pair<u8, bool>> replies;  // reply byte, acknowledged
    std::vector<u8> sent;
    static bool answer(u8 byte, u8* reply, bool* ack, void* user) {
        auto* s = static_cast<PadScript*>(user);
        const size_t i = s->sent.size();
        s->sent.push_back(byte);
        *reply = i < s->replies.size() ? s->replies[i].first : 0xFF;
        *ack = i < s->replies.size() && s->replies[i].second;
        return true;
    }
};

// A controller's answer: 0xFF, the identification byte, 0x5A, then the data
// bytes; every byte acknowledged but the last.
std::vector<std::pair<u8, bool>> pad_answer(u8 id, std::vector<u8> data) {
    std::vector<std::pair<u8, bool>> out{{0xFF, true}, {id, true}, {0x5A, true}};
    for (u8 b : data) out.push_back({b, true});
    out.back().second = false;
    return out;
}

constexpr u32 kRecv = 0x80100000u, kSend = 0x80100100u;

struct Pad {
    GuestHarness h;
    PadScript script;
    Pad() {
        boot_kernel(h);
        h.set_cycle_budget(4000000);
        sio_init();
        sio_test_set_replies(&PadScript::answer, &script);
        h.write_word(W(0xAEDC), kRecv & 0x1FFFFFFFu);
        std::vector<u8> old(40, 0xEE);
        h.write_ram(kRecv, old.data(), 40);
    }
    ~Pad() { sio_test_set_replies(nullptr, nullptr); }
    std::vector<u8> buffer() {
        std::vector<u8> b(40);
        h.read_ram(kRecv, b.data(), 40);
        return b;
    }
};

// The receive buffer after a run: status, then the bytes written, then the
// old contents.
std::vector<u8> expect_buffer(u8 status, std::vector<u8> written) {
    std::vector<u8> b(40, 0xEE);
    b[0] = status;
    for (size_t i = 0; i < written.size(); ++i) b[1 + i] = written[i];
    return b;
}

TEST(DriverPadScripted, ExchangeByReplies) {
    std::vector<u8> sixteen;
    for (u8 i = 0; i < 32; ++i) sixteen.push_back(i);
    std::vector<u8> all_of_them{0x80};
    all_of_them.insert(all_of_them.end(), sixteen.begin(), sixteen.end());
    std::vector<u8> sixteen_sent{0x01, 0x42, 0x00};
    sixteen_sent.resize(3 + 32, 0x00);
    const struct {
        const char* what;
        std::vector<std::pair<u8, bool>> replies;
        std::vector<u8> send;  // the send buffer (none when empty)
        u32 raw;               // word 0xAEEC
        std::vector<u8> buffer;
        std::vector<u8> sent;
    } cases[] = {
        {"digital pad", pad_answer(0x41, {0xFE, 0xFF}), {}, 0, expect_buffer(0x00, {0x41, 0xFE, 0xFF}),
         {0x01, 0x42, 0x00, 0x00, 0x00}},
        {"analog pad", pad_answer(0x73, {1, 2, 3, 4, 5, 6}), {}, 0, expect_buffer(0x00, {0x73, 1, 2, 3, 4, 5, 6}),
         {0x01, 0x42, 0x00, 0, 0, 0, 0, 0, 0}},
        {"low nibble 0: sixteen words", pad_answer(0x80, sixteen), {}, 0, expect_buffer(0x00, all_of_them),
         sixteen_sent},
        {"no pad: nothing acknowledges the first byte", {{0xFF, false}}, {}, 0, expect_buffer(0xFF, {}), {0x01}},
        {"bad second byte of the answer", {{0xFF, true}, {0x41, true}, {0x00, true}}, {}, 0,
         expect_buffer(0xFF, {0x41}), {0x01, 0x42, 0x00}},
        {"identification not acknowledged", {{0xFF, true}, {0x41, false}}, {}, 0, expect_buffer(0xFF, {0x41}),
         {0x01, 0x42}},
        {"send buffer, bytes as flags", pad_answer(0x41, {0xFE, 0xFF}), {1, 0xC0, 0x00}, 0,
         expect_buffer(0x00, {0x41, 0xFE, 0xFF}), {0x01, 0x42, 0x00, 0x01, 0x00}},
        {"send buffer, bytes as they are", pad_answer(0x41, {0xFE, 0xFF}), {1, 0xC0, 0x03}, 1,
         expect_buffer(0x00, {0x41, 0xFE, 0xFF}), {0x01, 0x42, 0x00, 0xC0, 0x03}},
        {"send buffer disabled", pad_answer(0x41, {0xFE, 0xFF}), {0, 0xC0, 0x03}, 1,
         expect_buffer(0x00, {0x41, 0xFE, 0xFF}), {0x01, 0x42, 0x00, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pad p;
        p.script.replies = c.replies;
        if (!c.send.empty()) {
            p.h.write_ram(kSend, c.send.data(), static_cast<u32>(c.send.size()));
            p.h.write_word(W(0xAEC0), kSend & 0x1FFFFFFFu);
        }
        p.h.write_word(W(0xAEEC), c.raw);
        const RunReport r = p.h.call(0x3A4C, {0});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(p.buffer(), c.buffer);
        EXPECT_EQ(p.script.sent, c.sent);
        std::vector<u32> ctrl;
        for (const auto& m : mmio_at(r, 0x1F80104Au, true)) ctrl.push_back(m.value & 0xFFFF);
        ASSERT_GE(ctrl.size(), 3u);
        EXPECT_EQ(ctrl.back(), 0x0000u);  // the port released in every case
    }
}

// The identification byte's acknowledge is polled 82 times: one that comes
// in time for the last poll is seen, one that comes after it is not.
TEST(DriverPadScripted, LateAcknowledge) {
    constexpr u32 kRetry = 0xBFC21DACu;  // the poll's retry, after each poll that found no acknowledge
    for (const u32 late : {1u, 81u, 82u}) {
        SCOPED_TRACE(late);
        Pad p;
        p.script.replies = pad_answer(0x41, {0xFE, 0xFF});
        p.script.replies[1].second = false;
        u32 retries = 0;
        p.h.script_irq_checks([&](CPUState&, u32 pc, u32) {
            if (pc == kRetry && ++retries == late) i_stat |= SIO_IRQ_BIT;
        });
        const RunReport r = p.h.call(0x3A4C, {0});
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(retries, late) << "polls without the acknowledge";
        const std::vector<u8> expected =
            late <= 81 ? expect_buffer(0x00, {0x41, 0xFE, 0xFF}) : expect_buffer(0xFF, {0x41});
        EXPECT_EQ(p.buffer(), expected);
    }
}

// An acknowledge seen while the reply to a data word's first byte is still
// shifting fails the exchange once that reply is in; the reply is not kept.
TEST(DriverPadScripted, EarlyAcknowledgeInTheDataPhase) {
    constexpr u32 kEarly = 0xBFC21DFCu;  // no reply yet: the acknowledge is looked at
    Pad p;
    p.script.replies = pad_answer(0x41, {0xFE, 0xFF});
    u32 looks = 0;
    p.h.script_irq_checks([&](CPUState&, u32 pc, u32) {
        if (pc == kEarly && ++looks == 1) i_stat |= SIO_IRQ_BIT;
    });
    const RunReport r = p.h.call(0x3A4C, {0});
    ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
    ASSERT_GE(looks, 1u);
    EXPECT_EQ(p.buffer(), expect_buffer(0xFF, {0x41}));
    EXPECT_EQ(p.script.sent, (std::vector<u8>{0x01, 0x42, 0x00, 0x00}));
}

// ---------------------------------------------------------------------------
// CD-ROM interrupt routine and response handlers
// ---------------------------------------------------------------------------

constexpr u32 kState = W(0x5F10), kSaved = W(0x5F0C), kRecovery = W(0x5EE8), kInitResult = W(0x5EE4);
constexpr u32 kErr = W(0x5EEC), kTracks = W(0x5EE0), kLeft = W(0x5EF8), kReport = W(0x4BE8);
constexpr u32 kSectorStart = 0x810;

// What the controller shows the routine.
struct Controller {
    u8 type;                  // interrupt flags: the response type
    std::vector<u8> bytes;    // the response FIFO
    bool params_full = false; // status bit 4 clear
};

struct Cd {
    GuestHarness h;
    Cd() {
        boot_kernel(h);
        h.kernel_stub(0xB0, 0x07);
        h.stub(kSectorStart);
    }
    RunReport interrupt(const Controller& c) {
        g_cd.index_reg = 0;
        g_cd.irq_flag = c.type;
        g_cd.response_count = static_cast<i32>(c.bytes.size());
        g_cd.response_read = 0;
        for (size_t i = 0; i < c.bytes.size(); ++i) g_cd.response_fifo[i] = c.bytes[i];
        g_cd.param_count = c.params_full ? 16 : 0;
        i_mask = 4;
        i_stat = 4;
        return h.call(0xA8C);
    }
};

// Events (B0:07h of class 0xF0000003), command bytes and parameter bytes of
// a run, and whether the sector transfer was called.
struct Effects {
    std::vector<u32> events, commands, params;
    bool transfer = false;
    bool operator==(const Effects&) const = default;
};
Effects effects(const RunReport& r) {
    Effects e;
    for (const GuestCall& c : r.calls) {
        if (c.target == 0xB0u && c.function == 0x07u && c.args[0] == 0xF0000003u) e.events.push_back(c.args[1]);
        if (c.target == kSectorStart) e.transfer = true;
    }
    for (const auto& m : mmio_at(r, 0x1F801801u, true)) e.commands.push_back(m.value & 0xFFu);
    for (const auto& m : mmio_at(r, 0x1F801802u, true)) e.params.push_back(m.value & 0xFFu);
    return e;
}

// Response type x command state: the words, events and follow-up commands.
TEST(DriverCdromScripted, ResponseTypeByState) {
    const struct {
        const char* what;
        Controller cd;
        std::vector<std::pair<u32, u32>> words;  // before
        std::vector<std::pair<u32, u32>> after;  // words checked after
        Effects effects;
    } cases[] = {
        {"data ready in a play: the report", {1, {0x82, 1, 2, 3, 4, 5, 6, 7}}, {{kState, 4}, {kSaved, 0xFFFF}},
         {{kReport, 0x03020182}, {kReport + 4, 0x07060504}, {kState, 4}}, {{0x40}, {}, {}, false}},
        {"data ready in a transferring read", {1, {0x22}}, {{kState, 0xF6}, {kSaved, 0xFFFF}}, {{kState, 0xF6}},
         {{}, {}, {}, true}},
        {"data ready in an event read under a set location", {1, {0x22}}, {{kState, 0xF2}, {kSaved, 0xE6}},
         {{kState, 0xF2}, {kSaved, 0xE6}}, {{0x40}, {}, {}, false}},
        {"data ready while idle", {1, {0x02}}, {{kState, 0xFFFF}, {kSaved, 0xFFFF}}, {{kState, 0xFFFF}},
         {{0x200}, {}, {}, false}},
        {"complete after state 0x12", {2, {0x02}}, {{kState, 0x12}}, {{kState, 0xF14}}, {{}, {0x14}, {0x00}, false}},
        {"complete after state 0x12, parameters full: recovery", {2, {0x02}, true}, {{kState, 0x12}},
         {{kState, 0xDDD}, {kRecovery, 1}, {kErr, 0x0180}}, {{}, {0x0A}, {}, false}},
        {"complete of a seek over a saved event read", {2, {0x02}}, {{kState, 0x15}, {kSaved, 0xEB}},
         {{kState, 0xFFFF}, {kSaved, 0xFFFF}}, {{0x20}, {}, {}, false}},
        {"acknowledge of set location", {3, {0x02}}, {{kState, 0xF2}}, {{kState, 0x15}}, {{}, {0x15}, {}, false}},
        {"acknowledge of get track count", {3, {0x02, 0x01, 0x12}}, {{kState, 0x13}},
         {{kState, 0x14}, {kTracks, 0x020C01E3}}, {{}, {0x14}, {0x01}, false}},
        {"acknowledge of get track count, parameters full", {3, {0x02, 0x01, 0x12}, true}, {{kState, 0x13}},
         {{kState, 0xDDD}, {kTracks, 0x010C01E3}}, {{}, {0x0A}, {}, false}},
        // The kernel never sets the track table's base: rows land at 3 x t.
        {"acknowledge of get track data, more tracks", {3, {0x02, 0x05, 0x02}},
         {{kState, 0x14}, {kTracks, 0x020C0100}}, {{kState, 0x14}, {kTracks, 0x030C01E3}, {W(0), 0x05000000}, {W(4), 2}},
         {{}, {0x14}, {0x02}, false}},
        {"acknowledge of get track data, the last track", {3, {0x02, 0x00, 0x02}},
         {{kState, 0x14}, {kTracks, 0x03020100}}, {{kState, 0xFFFF}}, {{0x20}, {}, {}, false}},
        {"data end of a transferring read", {4, {}}, {{kState, 0xF6}, {kSaved, 0xFFFF}, {kLeft, 3}},
         {{kState, 0xFFFF}}, {{0x80, 0x200}, {}, {}, false}},
        {"error in a read: recovery starts", {5, {0x03, 0x80}}, {{kState, 0xF6}, {kSaved, 0xE6}},
         {{kState, 0xDDD}, {kSaved, 0xFFFF}, {kRecovery, 1}, {kErr, 0x0380}}, {{}, {0x0A}, {}, false}},
        {"second error during the recovery", {5, {0x03, 0x40}}, {{kState, 0xDDD}, {kRecovery, 1}},
         {{kState, 0xFFFF}, {kRecovery, 0}, {kErr, 0x0340}}, {{0x8000}, {}, {}, false}},
        {"the recovery completes", {2, {0x02}}, {{kState, 0xDDD}, {kRecovery, 1}},
         {{kState, 0xFFFF}, {kRecovery, 0}}, {{0x8000}, {}, {}, false}},
        {"error of the start-up's initialise", {5, {0x03, 0x20}}, {{kState, 0xCCC}},
         {{kState, 0xCCC}, {kInitResult, 2}, {kRecovery, 0}}, {{}, {}, {}, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cd cd;
        for (const auto& [a, v] : c.words) cd.h.write_word(a, v);
        const RunReport r = cd.interrupt(c.cd);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(cd.h.cpu().gpr[2], 1u);
        EXPECT_EQ(cd.h.cpu().gpr[29], GuestHarness::kStackTop);
        for (const auto& [a, v] : c.after) EXPECT_EQ(cd.h.read_word(a), v) << std::hex << a;
        const Effects e = effects(r);
        EXPECT_EQ(e.events, c.effects.events);
        EXPECT_EQ(e.commands, c.effects.commands);
        EXPECT_EQ(e.params, c.effects.params);
        EXPECT_EQ(e.transfer, c.effects.transfer);
        // The response type acknowledged in the controller (index 1).
        bool acked = false;
        for (const auto& m : mmio_at(r, 0x1F801803u, true)) acked |= (m.value & 7u) == 7u;
        EXPECT_TRUE(acked);
    }
}

// A first error starts the recovery; a second one during it ends the
// operation with event 0x8000; the next error starts a recovery afresh.
TEST(DriverCdromScripted, RecoveryAndASecondError) {
    Cd cd;
    cd.h.write_word(kState, 0xF6);
    cd.h.write_word(kSaved, 0xFFFF);
    const struct {
        Controller cd;
        u32 state, recovery;
        Effects effects;
    } steps[] = {
        {{5, {0x03, 0x80}}, 0xDDD, 1, {{}, {0x0A}, {}, false}},
        {{5, {0x03, 0x40}}, 0xFFFF, 0, {{0x8000}, {}, {}, false}},
        {{5, {0x11, 0x20}}, 0xDDD, 1, {{}, {0x0A}, {}, false}},
        {{2, {0x02}}, 0xFFFF, 0, {{0x8000}, {}, {}, false}},
    };
    for (const auto& s : steps) {
        const RunReport r = cd.interrupt(s.cd);
        ASSERT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(cd.h.read_word(kState), s.state);
        EXPECT_EQ(cd.h.read_word(kRecovery), s.recovery);
        EXPECT_EQ(effects(r), s.effects);
    }
}

// ---------------------------------------------------------------------------
// Memory-card step machines
// ---------------------------------------------------------------------------

// A card answering byte by byte from a script. Each step of a routine reads
// the answer to the byte the step before sent, sends its own byte and
// returns 0 (go on), 1 (done) or -1 (failed); the test runs the steps as the
// card service routine does, letting each byte shift out before the next
// step.
struct CardSteps {
    std::vector<u32> results;   // one per step run, up to the first that is not 0
    std::vector<u8> sent;
    std::vector<u32> events;    // specs of the card events delivered (class 0xF0000011)
    u32 notifications = 0;      // kernel call A0:AAh
    u32 error_calls = 0;        // kernel call A0:A8h
};

constexpr u32 kDeliverEvent = 0x2610;

CardSteps run_card_steps(u32 routine, u32 last_step, std::vector<std::pair<u8, bool>> replies,
                         const std::function<void(GuestHarness&)>& setup,
                         const std::function<void(GuestHarness&, u32 step)>& after_step = {}) {
    GuestHarness h;
    boot_kernel(h);
    h.set_cycle_budget(2000000);
    CardSteps out;
    h.stub(kDeliverEvent, [&out](CPUState& cpu) {
        if (cpu.gpr[4] == 0xF0000011u) out.events.push_back(cpu.gpr[5]);
    });
    h.kernel_stub(0xA0, 0xAA, [&out](CPUState&) { ++out.notifications; });
    h.kernel_stub(0xA0, 0xA8, [&out](CPUState&) { ++out.error_calls; });
    sio_init();
    PadScript card;
    card.replies = std::move(replies);
    sio_test_set_replies(&PadScript::answer, &card);
    h.write_word(W(0x4C58), 0);  // port 0
    setup(h);
    for (u32 step = 1; step <= last_step; ++step) {
        h.write_word(W(0x4C48), step);
        const RunReport r = h.call(routine);
        EXPECT_EQ(r.stop, Stop::Returned) << r.fatal_reason;
        EXPECT_EQ(h.cpu().gpr[29], GuestHarness::kStackTop);
        out.results.push_back(h.cpu().gpr[2]);
        sio_tick(2 * SIO_BYTE_CYCLES);  // the byte shifts out and the card answers
        if (after_step) after_step(h, step);
        if (h.cpu().gpr[2] != 0 || r.stop != Stop::Returned) break;
    }
    sio_test_set_replies(nullptr, nullptr);
    out.sent = card.sent;
    return out;
}

constexpr u32 kFail = 0xFFFFFFFFu;

// Write: address, 'W', the flag, 0x5A 0x5D, the frame number, the data
// phase (the byte handler's, left out here: its checksum is folded in by
// the test), the checksum, 0x5C 0x5D and the end byte.
TEST(DriverCardScripted, WriteStepsAgainstAScriptedCard) {
    constexpr u32 kFrame = 0x0123, kDataSum = 0x5E;
    constexpr u8 kSum = 0x01 ^ 0x23 ^ kDataSum;
    const auto card = [](u8 flag, u8 id1, u8 id2, u8 ack1, u8 ack2, u8 end) {
        return std::vector<std::pair<u8, bool>>{{0xFF, true}, {flag, true}, {id1, true}, {id2, true}, {0, true},
                                                {0, true},    {0, true},    {ack1, true}, {ack2, true}, {end, false}};
    };
    const std::vector<u8> all_sent{0x81, 0x57, 0x00, 0x00, 0x01, 0x23, kSum, 0x00, 0x00, 0x00};
    const struct {
        const char* what;
        std::vector<std::pair<u8, bool>> card;
        u32 skip_flags;
        std::vector<u32> results;
        std::vector<u32> events;
    } cases[] = {
        {"frame written", card(0x00, 0x5A, 0x5D, 0x5C, 0x5D, 0x47), 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {}},
        {"bad checksum", card(0x00, 0x5A, 0x5D, 0x5C, 0x5D, 0x4E), 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, kFail}, {}},
        {"bad sector", card(0x00, 0x5A, 0x5D, 0x5C, 0x5D, 0xFF), 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, kFail}, {}},
        {"first identification byte wrong", card(0x00, 0x5B, 0x5D, 0x5C, 0x5D, 0x47), 0, {0, 0, 0, kFail}, {}},
        {"second identification byte wrong", card(0x00, 0x5A, 0x00, 0x5C, 0x5D, 0x47), 0, {0, 0, 0, 0, kFail}, {}},
        {"first command acknowledge wrong", card(0x00, 0x5A, 0x5D, 0x00, 0x5D, 0x47), 0,
         {0, 0, 0, 0, 0, 0, 0, 0, kFail}, {}},
        {"second command acknowledge wrong", card(0x00, 0x5A, 0x5D, 0x5C, 0x5E, 0x47), 0,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, kFail}, {}},
        {"new card reported at the flag", card(0x08, 0x5A, 0x5D, 0x5C, 0x5D, 0x47), 0, {0, 0, kFail}, {0x2000}},
        {"new card ignored while flags are skipped", card(0x08, 0x5A, 0x5D, 0x5C, 0x5D, 0x47), 1,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {}},
        {"write error flag reported at the end", card(0x04, 0x5A, 0x5D, 0x5C, 0x5D, 0x47), 0,
         {0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0x8001}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        u32 sum_after_5 = 0;
        const CardSteps r = run_card_steps(
            0x2F44, 10, c.card,
            [&](GuestHarness& h) {
                h.write_word(W(0x4C08), kFrame);
                h.write_word(W(0x4C10), 0);
                h.write_word(W(0x4C20), 0xAAAA);
                h.write_word(W(0x4C44), c.skip_flags);
            },
            [&](GuestHarness& h, u32 step) {
                if (step == 5) sum_after_5 = h.read_word(W(0x4C20));
                if (step != 6 || h.cpu().gpr[2] != 0) return;
                EXPECT_EQ(h.read_word(W(0x4C40)), 1u);  // the data phase is on
                h.write_word(W(0x4C20), h.read_word(W(0x4C20)) ^ kDataSum);
                h.write_word(W(0x4C40), 0);
            });
        EXPECT_EQ(r.results, c.results);
        EXPECT_EQ(r.sent, std::vector<u8>(all_sent.begin(), all_sent.begin() + c.results.size()));
        EXPECT_EQ(r.events, c.events);
        EXPECT_EQ(r.notifications, c.events.size());
        if (c.results.size() >= 5) {
            EXPECT_EQ(sum_after_5, c.results[4] == 0 ? 0x01u : 0xAAAAu);  // seeded only past 0x5D
        }
    }
}

// Read: address, 'R', the flag, 0x5A 0x5D, the frame number, 0x5C 0x5D, the
// confirmed frame number, then the data (bytes 1-127 are the byte
// handler's, left out here with their checksum folded in by the test; byte
// 128 is step 12's), the checksum and the end byte.
TEST(DriverCardScripted, ReadStepsAgainstAScriptedCard) {
    constexpr u32 kFrame = 0x0123, kBuffer = 0x80100400u;
    constexpr u8 kDataSum = 0x3C, kLast = 0x77;
    constexpr u8 kSum = 0x01 ^ 0x23 ^ kDataSum ^ kLast;
    struct Answer {
        u8 flag = 0x00, id1 = 0x5A, id2 = 0x5D, ack1 = 0x5C, ack2 = 0x5D, msb = 0x01, lsb = 0x23, sum = kSum,
           end = 0x47;
    };
    const auto card = [&](const Answer& a) {
        return std::vector<std::pair<u8, bool>>{{0xFF, true}, {a.flag, true}, {a.id1, true}, {a.id2, true},
                                                {0x00, true}, {0x00, true},   {a.ack1, true}, {a.ack2, true},
                                                {a.msb, true}, {a.lsb, true}, {kLast, true},  {a.sum, true},
                                                {a.end, false}};
    };
    const std::vector<u8> all_sent{0x81, 0x52, 0x00, 0x00, 0x01, 0x23, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    const std::vector<u32> go_on(12, 0);
    const auto fail_at = [](u32 step) {
        std::vector<u32> r(step - 1, 0);
        r.push_back(kFail);
        return r;
    };
    std::vector<u32> complete = go_on;
    complete.push_back(1);
    std::vector<u32> bad_end = go_on;
    bad_end.push_back(kFail);
    const struct {
        const char* what;
        Answer answer;
        std::vector<u32> results;
        std::vector<u32> events;
    } cases[] = {
        {"frame read", {}, complete, {}},
        {"bad checksum", {.sum = kSum ^ 1}, fail_at(13), {}},
        {"bad end byte", {.end = 0x4E}, bad_end, {}},
        {"first identification byte wrong", {.id1 = 0x00}, fail_at(4), {}},
        {"second identification byte wrong", {.id2 = 0x5C}, fail_at(5), {}},
        {"first command acknowledge wrong", {.ack1 = 0x5D}, fail_at(8), {}},
        {"second command acknowledge wrong", {.ack2 = 0x5C}, fail_at(9), {}},
        {"another frame confirmed (high byte)", {.msb = 0x02}, fail_at(10), {}},
        {"another frame confirmed (low byte)", {.lsb = 0x24}, fail_at(11), {}},
        {"new card reported at the flag", {.flag = 0x08}, fail_at(3), {0x2000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        u8 last_byte = 0;
        const CardSteps r = run_card_steps(
            0x2B5C, 13, card(c.answer),
            [&](GuestHarness& h) {
                h.write_word(W(0x4C08), kFrame);
                h.write_word(W(0x4C10), 0);
                h.write_word(W(0x4C28), kBuffer);
                h.write_word(W(0x4C44), 0);
            },
            [&](GuestHarness& h, u32 step) {
                if (step == 12) last_byte = static_cast<u8>(h.read_word(kBuffer + 0x7C) >> 24);
                if (step != 11 || h.cpu().gpr[2] != 0) return;
                EXPECT_EQ(h.read_word(W(0x4C40)), 1u);  // the byte handler is on
                EXPECT_EQ(h.read_word(W(0x4C20)), 0x01u ^ 0x23u);
                h.write_word(W(0x4C20), h.read_word(W(0x4C20)) ^ kDataSum);
                h.write_word(W(0x4C40), 0);
            });
        EXPECT_EQ(r.results, c.results);
        EXPECT_EQ(r.sent, std::vector<u8>(all_sent.begin(), all_sent.begin() + c.results.size()));
        EXPECT_EQ(r.events, c.events);
        EXPECT_EQ(r.notifications, c.events.size());
        if (c.results.size() >= 12) {
            EXPECT_EQ(last_byte, kLast);  // data byte 128 at buffer + 0x7F
        }
    }
}

// Check: address, 'R', the flag (bit 2 reported as an error, bit 3 as a new
// card), the first identification byte.
TEST(DriverCardScripted, CheckStepsAgainstAScriptedCard) {
    const struct {
        const char* what;
        u8 flag, id;
        u32 skip_flags, no_send;
        std::vector<u32> results;
        std::vector<u8> sent;
        std::vector<u32> events;
        u32 notifications, error_calls;
    } cases[] = {
        {"a card answers", 0x00, 0x5A, 0, 0, {0, 0, 0, 1}, {0x81, 0x52, 0x00, 0x00}, {}, 0, 0},
        {"identification byte wrong", 0x00, 0x00, 0, 0, {0, 0, 0, kFail}, {0x81, 0x52, 0x00, 0x00}, {}, 0, 0},
        {"error flag, also with the new-card bit", 0x0C, 0x5A, 0, 0, {0, 0, kFail}, {0x81, 0x52, 0x00}, {0x8000}, 0, 1},
        {"new card", 0x08, 0x5A, 0, 0, {0, 0, kFail}, {0x81, 0x52, 0x00}, {0x2000}, 1, 0},
        {"flags skipped", 0x0C, 0x5A, 1, 0, {0, 0, 0, 1}, {0x81, 0x52, 0x00, 0x00}, {}, 0, 0},
        {"last byte not sent", 0x00, 0x5A, 0, 1, {0, 0, 0, 1}, {0x81, 0x52, 0x00}, {}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CardSteps r = run_card_steps(
            0x330C, 4, {{0xFF, true}, {c.flag, true}, {c.id, true}, {0xFF, false}}, [&](GuestHarness& h) {
                h.write_word(W(0x4C10), 0);
                h.write_word(W(0x4C44), c.skip_flags);
                h.write_word(W(0x4BFC), c.no_send);
            });
        EXPECT_EQ(r.results, c.results);
        EXPECT_EQ(r.sent, c.sent);
        EXPECT_EQ(r.events, c.events);
        EXPECT_EQ(r.notifications, c.notifications);
        EXPECT_EQ(r.error_calls, c.error_calls);
    }
}

}  // namespace
