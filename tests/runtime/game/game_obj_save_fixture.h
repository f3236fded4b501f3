// Shared set-up of the tests of the save and load screen and the game's
// memory-card layer (unit "game_obj", fragments "save" and "card"): the
// zero game text they run from, byte helpers, the game data the routines
// read (path prefix, name patterns and template, the state table), and a
// stand-in card kernel behind the game's kernel-call stubs: files by name
// with descriptors, scripted short transfers and refusals, and the seven
// card events with their deliveries.
#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "generated/game/units/game_obj_frame.h"
#include "generated/game/units/game_obj_save.h"
#include "tests/harness/guest_harness.h"

namespace gsavetest {

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;
using namespace gsave;

constexpr u32 kTextLo = 0x80011000u, kTextHi = 0x80060000u;
constexpr u32 kOurLo = 0x80018180u, kOurHi = 0x8001A5B8u;
const std::string kPrefix = "bu00:";

inline void put8(GuestHarness& h, u32 a, u32 v) {
    const u8 b = static_cast<u8>(v);
    h.write_ram(a, &b, 1);
}
inline void put16(GuestHarness& h, u32 a, u32 v) {
    const u8 b[2] = {static_cast<u8>(v), static_cast<u8>(v >> 8)};
    h.write_ram(a, b, 2);
}
inline u32 get8(GuestHarness& h, u32 a) {
    u8 b;
    h.read_ram(a, &b, 1);
    return b;
}
inline u32 get16(GuestHarness& h, u32 a) { return get8(h, a) | (get8(h, a + 1) << 8); }
inline std::vector<u8> bytes(GuestHarness& h, u32 a, u32 n) {
    std::vector<u8> v(n);
    if (n) h.read_ram(a, v.data(), n);
    return v;
}
inline void put_text(GuestHarness& h, u32 a, const std::string& s) {
    h.write_ram(a, s.c_str(), static_cast<u32>(s.size() + 1));
}
inline std::string text_at(GuestHarness& h, u32 a) {
    std::string s;
    for (u32 i = 0; i < 256; ++i) {
        const u32 c = get8(h, a + i);
        if (!c) break;
        s.push_back(static_cast<char>(c));
    }
    return s;
}

// The zero text of the game units and the game data the card layer reads:
// the path prefix "bu00:", the two patterns and the name template.
inline void load_game(GuestHarness& h) {
    h.load_text(kTextLo, std::vector<u8>(kTextHi - kTextLo, 0));
    put_text(h, kCardPathPrefix, kPrefix);
    put_text(h, kPatternAll, "*");
    put_text(h, kPatternSaves, "BASLUS-0000*");
    put_text(h, kNameTemplate, "BASLUS-00000");
    h.cpu().gpr[SP] = GuestHarness::kStackTop;
}

// A stand-in for the kernel behind the game's kernel-call stubs: card
// files by path, descriptors, the card events and the card requests.
struct FakeCard {
    GuestHarness& h;
    std::map<std::string, std::vector<u8>> files;
    struct Fd {
        std::string path;
        u32 pos = 0;
    };
    std::map<u32, Fd> open_fds;
    u32 next_fd = 3;
    std::vector<std::string> log;        // "open path mode", "close fd", ...
    u32 refuse_opens = 0;                // opens (any mode) refused before the next one succeeds
    u32 short_writes = 0, short_reads = 0;  // transfers answered short first
    bool readback_short = false;         // every 512-byte read answers short
    u32 vsyncs = 0;
    // Events: handle = 0xF1000000 + index; delivered flags.
    bool delivered[7] = {};
    u32 tests = 0;
    // Card requests: accepted, and the answer delivered (an index into the
    // seven events, or -1 for none) per request, in order.
    std::deque<int> state_answers, dir_answers, clear_answers;
    bool accept = true;
    std::vector<u32> requests;           // 0xAB, 0xAC, 0x4E in order
    std::vector<std::pair<std::string, u32>> dir_enum;  // for first/next
    size_t dir_pos = 0;
    u32 format_result = 1;

    static constexpr u32 kRecordName = 0, kRecordSize = 24;

    // At the kernel level (kernel_level), the game's kernel-call stubs and
    // C library run compiled and reach the compiled kernel, whose event
    // calls are real; the card file calls and card requests are answered
    // here as kernel calls, a request's answer delivered into the kernel's
    // event table as the kernel's delivery marks an enabled event.
    bool kernel_level = false;
    void on(u32 stub_addr, u32 vector, u32 number, harness::Stub fn) {
        if (kernel_level)
            h.kernel_stub(vector, number, std::move(fn));
        else
            h.stub(stub_addr, std::move(fn));
    }
    void deliver(int ev) {
        static const std::pair<u32, u32> class_and_specifier[7] = {{0xF4000001u, 0x4}, {0xF4000001u, 0x100}, {0xF4000001u, 0x2000},
                                                    {0xF4000001u, 0x8000}, {0xF0000011u, 0x4}, {0xF0000011u, 0x100},
                                                    {0xF0000011u, 0x8000}};
        if (!kernel_level) {
            delivered[ev] = true;
            return;
        }
        const u32 table = 0x80000000u | h.read_word(0x80000120u), n = h.read_word(0x80000124u) / 28;
        for (u32 i = 0; i < n; ++i) {
            const u32 e = table + 28 * i;
            if (h.read_word(e) == class_and_specifier[ev].first && h.read_word(e + 8) == class_and_specifier[ev].second &&
                h.read_word(e + 4) == 0x2000u)
                h.write_word(e + 4, 0x4000u);
        }
    }
    explicit FakeCard(GuestHarness& hh, bool kernel = false) : h(hh), kernel_level(kernel) {
        if (!kernel) register_events();
        register_calls();
    }
    void register_events() {
        h.stub(kFnOpenEvent, [this](CPUState& c) {
            static const std::pair<u32, u32> order[7] = {{0xF4000001u, 0x4}, {0xF4000001u, 0x100}, {0xF4000001u, 0x2000},
                                                         {0xF4000001u, 0x8000}, {0xF0000011u, 0x4}, {0xF0000011u, 0x100},
                                                         {0xF0000011u, 0x8000}};
            for (u32 i = 0; i < 7; ++i)
                if (order[i].first == c.gpr[A0] && order[i].second == c.gpr[A1]) c.gpr[V0] = 0xF1000000u + i;
        });
        h.stub(kFnEnableEvent);
        h.stub(kFnEnterCritical);
        h.stub(kFnLeaveCritical);
        h.stub(kFnTestEvent, [this](CPUState& c) {
            ++tests;
            const u32 i = c.gpr[A0] - 0xF1000000u;
            c.gpr[V0] = 0;
            if (i < 7 && delivered[i]) {
                delivered[i] = false;
                c.gpr[V0] = 1;
            }
        });
        for (u32 i = 0; i < 7; ++i) h.write_word(kCardHandles + 4 * i, 0xF1000000u + i);
    }
    void register_calls() {
        auto request = [this](std::deque<int>& q, u32 what, CPUState& c) {
            requests.push_back(what);
            if (!accept) {
                c.gpr[V0] = 0;
                return;
            }
            c.gpr[V0] = 1;
            int ev = -1;
            if (!q.empty()) {
                ev = q.front();
                if (q.size() > 1) q.pop_front();
            }
            if (ev >= 0) deliver(ev);
        };
        on(kFnCardState, 0xA0, 0xAB, [this, request](CPUState& c) { request(state_answers, 0xAB, c); });
        on(kFnCardDir, 0xA0, 0xAC, [this, request](CPUState& c) { request(dir_answers, 0xAC, c); });
        if (kernel_level) h.kernel_stub(0xB0, 0x50);
        on(kFnCardClear, 0xB0, 0x4E, [this, request](CPUState& c) { request(clear_answers, 0x4E, c); });
        h.stub(kFnVsync, [this](CPUState& c) {
            ++vsyncs;
            c.gpr[V0] = 0;
        });
        if (!kernel_level) {
            h.stub(kFnMemset, [this](CPUState& c) {
                for (u32 i = 0; i < c.gpr[A2]; ++i) put8(h, c.gpr[A0] + i, c.gpr[A1]);
                c.gpr[V0] = c.gpr[A0];
            });
            h.stub(kFnStrcpy, [this](CPUState& c) {
                put_text(h, c.gpr[A0], text_at(h, c.gpr[A1]));
                c.gpr[V0] = c.gpr[A0];
            });
        }
        on(kFnOpen, 0xB0, 0x32, [this](CPUState& c) {
            const std::string p = text_at(h, c.gpr[A0]);
            const u32 mode = c.gpr[A1];
            log.push_back("open " + p + " " + std::to_string(mode));
            c.gpr[V0] = 0xFFFFFFFFu;
            if (mode & 0x200) {
                if (files.count(p)) return;
                files[p] = std::vector<u8>(8192u * (mode >> 16), 0);
            } else if (refuse_opens) {
                --refuse_opens;
                return;
            } else if (!files.count(p)) {
                return;
            }
            open_fds[next_fd] = Fd{p, 0};
            c.gpr[V0] = next_fd++;
        });
        on(kFnClose, 0xB0, 0x36, [this](CPUState& c) {
            log.push_back("close " + std::to_string(static_cast<i32>(c.gpr[A0])));
            open_fds.erase(c.gpr[A0]);
        });
        on(kFnWrite, 0xB0, 0x35, [this](CPUState& c) {
            auto& f = open_fds.at(c.gpr[A0]);
            log.push_back("write " + std::to_string(c.gpr[A2]));
            if (short_writes) {
                --short_writes;
                c.gpr[V0] = 0;
                return;
            }
            std::vector<u8>& data = files[f.path];
            const std::vector<u8> src = bytes(h, c.gpr[A1], c.gpr[A2]);
            if (data.size() < f.pos + src.size()) data.resize(f.pos + src.size());
            std::copy(src.begin(), src.end(), data.begin() + f.pos);
            f.pos += c.gpr[A2];
            c.gpr[V0] = c.gpr[A2];
        });
        on(kFnRead, 0xB0, 0x34, [this](CPUState& c) {
            auto& f = open_fds.at(c.gpr[A0]);
            log.push_back("read " + std::to_string(c.gpr[A2]));
            if (short_reads || (readback_short && c.gpr[A2] == 512)) {
                if (short_reads) --short_reads;
                c.gpr[V0] = 100;
                return;
            }
            const std::vector<u8>& data = files[f.path];
            for (u32 i = 0; i < c.gpr[A2] && f.pos + i < data.size(); ++i) put8(h, c.gpr[A1] + i, data[f.pos + i]);
            f.pos += c.gpr[A2];
            c.gpr[V0] = c.gpr[A2];
        });
        on(kFnFirstFile, 0xB0, 0x42, [this](CPUState& c) {
            log.push_back("first " + text_at(h, c.gpr[A0]));
            if (list_files) list_matching(text_at(h, c.gpr[A0]));
            dir_pos = 0;
            next_entry(c, c.gpr[A1]);
        });
        on(kFnNextFile, 0xB0, 0x43, [this](CPUState& c) { next_entry(c, c.gpr[A0]); });
        on(kFnFormat, 0xB0, 0x41, [this](CPUState& c) {
            log.push_back("format " + text_at(h, c.gpr[A0]));
            c.gpr[V0] = format_result;
        });
        on(kFnRename, 0xB0, 0x44, [this](CPUState& c) {
            log.push_back("rename " + text_at(h, c.gpr[A0]) + " " + text_at(h, c.gpr[A1]));
            c.gpr[V0] = 0x77;
        });
    }
    // With list_files, the first-file call lists the stored files whose
    // path matches the pattern path (a '*' ends the compared part).
    bool list_files = false;
    void list_matching(const std::string& pattern) {
        dir_enum.clear();
        const std::string stem = pattern.substr(0, pattern.find('*'));
        for (const auto& [path, data] : files)
            if (path.compare(0, stem.size(), stem) == 0 && path.size() > 5)
                dir_enum.push_back({path.substr(5), static_cast<u32>(data.size())});
    }
    void next_entry(CPUState& c, u32 record) {
        c.gpr[V0] = 0;
        if (dir_pos >= dir_enum.size()) return;
        put_text(h, record + kRecordName, dir_enum[dir_pos].first);
        h.write_word(record + kRecordSize, dir_enum[dir_pos].second);
        ++dir_pos;
        c.gpr[V0] = record;
    }
    u32 count(const std::string& prefix) const {
        u32 n = 0;
        for (const std::string& l : log) n += l.rfind(prefix, 0) == 0;
        return n;
    }
};

inline RunReport run(GuestHarness& h, u32 entry, std::vector<u32> a = {}) {
    h.set_dispatch_budget(8000000);
    h.set_cycle_budget(4000000000ull);
    RunReport r = h.call(entry, std::move(a));
    EXPECT_EQ(r.stop, Stop::Returned) << std::hex << entry << " " << r.fatal_reason;
    EXPECT_TRUE(harness::expect_fully_compiled(r)) << std::hex << entry;
    return r;
}

inline std::vector<u32> targets(const RunReport& r) {
    std::vector<u32> v;
    for (const GuestCall& c : r.calls) v.push_back(c.target);
    return v;
}

}  // namespace gsavetest
