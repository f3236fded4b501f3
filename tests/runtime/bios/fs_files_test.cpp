// The compiled file layer against logging fake devices: the path parser,
// control blocks and device table, the start-up, the descriptor calls and
// their errors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel_fixture.h"

using harness::GuestCall;
using harness::GuestHarness;
using harness::RunReport;
using harness::Stop;

namespace {

constexpr u32 kStartup = 0xBFC04080, kFindDevice = 0xBFC041D0, kRemove = 0xBFC04270, kFdBlock = 0xBFC04304,
              kFreeBlock = 0xBFC04374, kParse = 0xBFC043D0, kTerminal = 0xBFC0459C, kAdd = 0xBFC045E0,
              kOpen = 0xBFC046C0, kSeek = 0xBFC04790, kRead = 0xBFC04840, kWrite = 0xBFC04974,
              kClose = 0xBFC04AA8, kIoctl = 0xBFC04C0C, kPrint = 0xBFC06990, kFirst = 0xBFC03F00,
              kNext = 0xBFC03FB0, kFormat = 0xBFC03FD4, kRename = 0xBFC04FA4, kDelete = 0xBFC050DC;
constexpr u32 kError = 0x80004BF0u, kDevices = 0x80005F18u, kFiles = 0x80006238u;
constexpr u32 kNames = 0x80100000u;     // device names
constexpr u32 kRoutines = 0x80110000u;  // fake device routines: + 0x100 * device + slot
constexpr u32 kText = 0x80120000u;      // paths and buffers
constexpr u32 kOut = 0x80121000u;       // the parser's output words
constexpr u32 kSlotOpen = 0x14, kSlotTransfer = 0x18, kSlotClose = 0x1C, kSlotControl = 0x20, kSlotRead = 0x24,
              kSlotWrite = 0x28, kSlotDelete = 0x2C, kSlotFirst = 0x34, kSlotNext = 0x38,
              kSlotFormat = 0x3C, kSlotRename = 0x44, kSlotRemove = 0x48;

u32 fcb(u32 fd) { return kFiles + 44 * fd; }
u32 slot(u32 i) { return kDevices + 80 * i; }
u32 routine(u32 dev, u32 s) { return kRoutines + 0x100 * dev + s; }

std::string guest_text(GuestHarness& h, u32 addr) {
    std::string out;
    for (u32 i = 0; i < 256; ++i) {
        u8 c = 0;
        h.read_ram(addr + i, &c, 1);
        if (!c) break;
        out += static_cast<char>(c);
    }
    return out;
}

void put_text(GuestHarness& h, u32 addr, const std::string& s) {
    h.write_ram(addr, s.c_str(), static_cast<u32>(s.size() + 1));
}

// A machine with the kernel, the string compare, byte copy and cache flush
// as host stubs, the print stub logging, and fake devices in the table.
struct FileLayer {
    GuestHarness h;
    // Results the fake devices' routines return, by device and slot.
    u32 result[10][0x50] = {};

    FileLayer() {
        kernel_test::boot_kernel(h);
        h.kernel_stub(0xA0, 0x17, [this](CPUState& c) {
            c.gpr[2] = guest_text(h, c.gpr[4]) == guest_text(h, c.gpr[5]) ? 0u : 1u;
        });
        h.kernel_stub(0xA0, 0x2A, [this](CPUState& c) {
            std::vector<u8> b(c.gpr[6]);
            h.read_ram(c.gpr[5], b.data(), c.gpr[6]);
            h.write_ram(c.gpr[4], b.data(), c.gpr[6]);
            c.gpr[2] = c.gpr[4];
        });
        h.kernel_stub(0xA0, 0x44, [](CPUState&) {});
        h.stub(kPrint, [](CPUState& c) { c.gpr[2] = 0; });
        for (u32 fd = 0; fd < 16; ++fd) h.write_word(fcb(fd) + 0x28, fd);
    }

    // Device i named name with flags and block size; every slot a logging stub.
    void device(u32 i, const std::string& name, u32 flags, u32 block = 0) {
        put_text(h, kNames + 0x20 * i, name);
        h.write_word(slot(i), kNames + 0x20 * i);
        h.write_word(slot(i) + 4, flags);
        h.write_word(slot(i) + 8, block);
        for (u32 s = 0x10; s < 0x50; s += 4) {
            h.write_word(slot(i) + s, routine(i, s));
            h.stub(routine(i, s), [this, i, s](CPUState& c) { c.gpr[2] = result[i][s]; });
        }
    }

    RunReport call(u32 fn, std::vector<u32> args) {
        RunReport r = h.call(fn, std::move(args));
        EXPECT_EQ(r.stop, Stop::Returned) << std::hex << fn << " " << r.fatal_reason;
        EXPECT_TRUE(harness::expect_fully_compiled(r));
        return r;
    }
    u32 v0() { return h.cpu().gpr[2]; }

    // Calls that reached the fake devices (not the kernel helpers or the print stub).
    static std::vector<GuestCall> device_calls(const RunReport& r) {
        std::vector<GuestCall> out;
        for (const GuestCall& c : r.calls)
            if (c.target >= kRoutines && c.target < kRoutines + 0x1000) out.push_back(c);
        return out;
    }
    static u32 prints(const RunReport& r) {
        u32 n = 0;
        for (const GuestCall& c : r.calls) n += c.target == kPrint;
        return n;
    }
};

// The path parser: device name, unit folded in base 16 over decimal digits,
// the rest of the path, and -1 (after the no-such-device report) for a name
// no device has.
TEST(FileLayerPaths, TheParserSplitsDeviceUnitAndRest) {
    const struct {
        const char* path;
        int device;   // slot, or -1
        u32 unit;
        const char* rest;  // nullptr when the result is -1
    } cases[] = {
        {"  abc:xyz", 0, 0, "xyz"},
        {"abc10:", 0, 16, ""},
        {"abc1:FILE", 0, 1, "FILE"},
        {"a1b:", 2, 16, ""},
        {"ab1c2:x", 1, 0x102, "x"},
        {"abc", 0, 0, ""},
        {"abc10", -1, 0, nullptr},
        {":x", -1, 0, nullptr},
        {"cdrom:\\DIR\\A.TXT;1", 3, 0, "\\DIR\\A.TXT;1"},
        {"bu10:SAVE", 4, 16, "SAVE"},
        {"zzz:x", -1, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        FileLayer f;
        f.device(0, "abc", 0);
        f.device(1, "ab", 0);
        f.device(2, "a", 0);
        f.device(3, "cdrom", 0x10);
        f.device(4, "bu", 0);
        put_text(f.h, kText, c.path);
        f.h.write_word(kOut, 0x5555);
        f.h.write_word(kOut + 4, 0x5555);
        const RunReport r = f.call(kParse, {kText, kOut, kOut + 4});
        EXPECT_EQ(f.h.read_word(kOut + 4), c.unit);
        if (c.device < 0) {
            EXPECT_EQ(f.v0(), 0xFFFFFFFFu);
            EXPECT_EQ(f.h.read_word(kOut), 0u);
            EXPECT_EQ(FileLayer::prints(r), 2u + 5u);  // the message, its line, the five devices
        } else {
            EXPECT_EQ(f.h.read_word(kOut), slot(c.device) & 0x1FFFFFFFu);
            EXPECT_EQ(guest_text(f.h, f.v0() | 0x80000000u), c.rest);
            EXPECT_EQ(FileLayer::prints(r), 0u);
        }
    }
}

// A device part longer than the parser's 31-character buffer ends the run
// with a report instead of overwriting the parser's saved registers.
TEST(FileLayerPaths, AnOverlongDeviceNameEndsInTheFatalHalt) {
    FileLayer f;
    put_text(f.h, kText, std::string(40, 'd') + ":x");
    const RunReport r = f.h.call(kParse, {kText, kOut, kOut + 4});
    EXPECT_EQ(r.stop, Stop::Fatal);
    EXPECT_NE(r.fatal_reason.find("longer than 31"), std::string::npos) << r.fatal_reason;
}

// Descriptor to block, free block, add, find and remove devices, the terminal test.
TEST(FileLayerTables, BlocksAndDeviceSlots) {
  {
    FileLayer f;
    const struct { u32 fd, block; } fds[] = {{0, 0x6238}, {15, 0x64CC}, {16, 0}, {0xFFFFFFFF, 0}};
    for (const auto& c : fds) {
        f.call(kFdBlock, {c.fd});
        EXPECT_EQ(f.v0(), c.block) << c.fd;
    }
    f.h.write_word(fcb(0), 1);
    f.h.write_word(fcb(1), 1);
    f.call(kFreeBlock, {});
    EXPECT_EQ(f.v0(), 0x6290u);
    f.call(kFreeBlock, {});
    EXPECT_EQ(f.v0(), 0x6290u);
    for (u32 fd = 0; fd < 16; ++fd) f.h.write_word(fcb(fd), 1);
    f.h.kernel_stub(0xA0, 0xB2, [](CPUState& c) { c.gpr[2] = 0; });
    RunReport r = f.call(kFreeBlock, {});
    EXPECT_EQ(f.v0(), 0u);
    ASSERT_EQ(r.calls.size(), 2u);
    EXPECT_EQ(r.calls[0].target, kPrint);
    EXPECT_EQ(r.calls[0].args[1], 0xBFC09D04u);
    EXPECT_EQ(r.calls[1].function, 0xB2u);
    EXPECT_EQ(r.calls[1].args[0], 1u);
  }
  {
    // Two records of one name: the lower slot is found and removed first.
    FileLayer g;
    g.device(9, "tmp", 0);  // a record to copy, in the last slot
    for (u32 i = 0; i < 9; ++i) {
        g.call(kAdd, {slot(9)});
        EXPECT_EQ(g.v0(), 1u);
    }
    RunReport r = g.call(kAdd, {slot(9)});
    EXPECT_EQ(g.v0(), 0u);
    EXPECT_TRUE(FileLayer::device_calls(r).empty());  // full: no init routine
    put_text(g.h, kText, "tmp");
    g.call(kFindDevice, {kText});
    EXPECT_EQ(g.v0(), slot(0) & 0x1FFFFFFFu);
    r = g.call(kRemove, {kText});
    EXPECT_EQ(g.v0(), 1u);
    ASSERT_EQ(FileLayer::device_calls(r).size(), 1u);
    EXPECT_EQ(FileLayer::device_calls(r)[0].target, routine(9, kSlotRemove));
    EXPECT_EQ(FileLayer::device_calls(r)[0].args[0], kText);
    EXPECT_EQ(g.h.read_word(slot(0)), 0u);
    EXPECT_EQ(g.h.read_word(slot(0) + 4), 0u);  // the record's other words stay (flags were 0)
    EXPECT_EQ(g.h.read_word(slot(0) + kSlotOpen), routine(9, kSlotOpen));
    g.call(kFindDevice, {kText});
    EXPECT_EQ(g.v0(), slot(1) & 0x1FFFFFFFu);
    r = g.call(kAdd, {slot(9)});  // the freed slot is filled again, its init routine called
    EXPECT_EQ(g.h.read_word(slot(0)), kNames + 0x20 * 9);
    ASSERT_EQ(FileLayer::device_calls(r).size(), 1u);
    EXPECT_EQ(FileLayer::device_calls(r)[0].target, routine(9, 0x10));
    put_text(g.h, kText, "none");
    g.call(kRemove, {kText});
    EXPECT_EQ(g.v0(), 0u);
  }
  {
    // The terminal test reads the device of the block, open or not.
    FileLayer t;
    t.device(0, "tty", 2);
    t.h.write_word(fcb(3) + 0x1C, slot(0));
    t.call(kTerminal, {3});
    EXPECT_EQ(t.v0(), 1u);
    t.call(kTerminal, {16});
    EXPECT_EQ(t.v0(), 0u);
  }
}

// The start-up lays out the tables, installs no console for choice 2, and
// makes A0:96h, then hands A0:97h's result back.
TEST(FileLayerStartup, TablesPostCodesAndKernelCalls) {
    FileLayer f;
    f.h.write_word(fcb(5), 0x77);
    f.h.kernel_stub(0xA0, 0x96, [](CPUState& c) { c.gpr[2] = 1; });
    f.h.kernel_stub(0xA0, 0x97, [](CPUState& c) { c.gpr[2] = 0x1234; });
    f.h.write_word(0x80004BF4u, 0x99);
    const RunReport r = f.call(kStartup, {2});
    EXPECT_EQ(f.v0(), 0x1234u);
    EXPECT_EQ(f.h.read_word(0x80000140u), 0x6238u);
    EXPECT_EQ(f.h.read_word(0x80000144u), 704u);
    EXPECT_EQ(f.h.read_word(0x80000150u), 0x5F18u);
    EXPECT_EQ(f.h.read_word(0x80000154u), 0x6238u);
    EXPECT_EQ(f.h.read_word(0x80004C6Cu), 2u);
    EXPECT_EQ(f.h.read_word(0x80004BF4u), 0u);
    for (u32 fd = 0; fd < 16; ++fd) {
        EXPECT_EQ(f.h.read_word(fcb(fd)), 0u);
        EXPECT_EQ(f.h.read_word(fcb(fd) + 0x28), fd);
    }
    std::vector<u32> post;
    for (const auto& m : r.mmio)
        if (m.write && m.phys == 0x1F802041u) post.push_back(m.value);
    EXPECT_EQ(post, (std::vector<u32>{1, 3, 4, 2}));
    std::vector<u32> kcalls;
    for (const auto& c : r.calls)
        if (c.target == 0xA0 && c.function >= 0x96) kcalls.push_back(c.function);
    EXPECT_EQ(kcalls, (std::vector<u32>{0x96, 0x97}));
}

// Every descriptor call refuses a descriptor of 16 or more, a negative one
// and a free block with error 9, and calls no device.
TEST(FileLayerCalls, BadDescriptorsFailWithEbadf) {
    const u32 calls[] = {kSeek, kRead, kWrite, kClose, kIoctl};
    for (u32 fn : calls) {
        for (u32 fd : {16u, 0xFFFFFFFFu, 2u}) {
            SCOPED_TRACE(testing::Message() << std::hex << fn << " fd " << fd);
            FileLayer f;
            f.device(0, "dev", 0x10);
            f.h.write_word(fcb(2) + 0x1C, slot(0));  // a closed block that once named a device
            const RunReport r = f.call(fn, {fd, kText, 4});
            EXPECT_EQ(f.v0(), 0xFFFFFFFFu);
            EXPECT_EQ(f.h.read_word(kError), 9u);
            EXPECT_TRUE(FileLayer::device_calls(r).empty());
        }
    }
}

// open: the lowest free block, the device's open with the rest of the path,
// position 0 whatever the device stored; a refused open frees the block.
TEST(FileLayerCalls, OpenFillsTheBlockAndFreesItOnFailure) {
    FileLayer f;
    f.device(0, "dev", 0x10);
    f.h.write_word(fcb(0), 1);
    f.h.stub(routine(0, kSlotOpen), [&](CPUState& c) {
        f.h.write_word(c.gpr[4] + 0x10, 0x333);
        c.gpr[2] = 0;
    });
    put_text(f.h, kText, "dev1:NAME");
    RunReport r = f.call(kOpen, {kText, 0x8001});
    EXPECT_EQ(f.v0(), 1u);
    EXPECT_EQ(f.h.read_word(fcb(1)), 0x8001u);
    EXPECT_EQ(f.h.read_word(fcb(1) + 4), 1u);
    EXPECT_EQ(f.h.read_word(fcb(1) + 0x10), 0u);
    EXPECT_EQ(f.h.read_word(fcb(1) + 0x14), 0x10u);
    EXPECT_EQ(f.h.read_word(fcb(1) + 0x1C), slot(0) & 0x1FFFFFFFu);
    auto dc = FileLayer::device_calls(r);
    ASSERT_EQ(dc.size(), 1u);
    EXPECT_EQ(dc[0].args[0], fcb(1) & 0x1FFFFFFFu);
    EXPECT_EQ(guest_text(f.h, dc[0].args[1] | 0x80000000u), "NAME");
    EXPECT_EQ(dc[0].args[2], 0x8001u);

    f.h.stub(routine(0, kSlotOpen), [&](CPUState& c) {
        f.h.write_word(c.gpr[4] + 0x18, 2);
        c.gpr[2] = 0xFFFFFFFFu;
    });
    f.call(kOpen, {kText, 1});
    EXPECT_EQ(f.v0(), 0xFFFFFFFFu);
    EXPECT_EQ(f.h.read_word(kError), 2u);
    EXPECT_EQ(f.h.read_word(fcb(2)), 0u);
    put_text(f.h, kText, "nodev:NAME");
    f.call(kOpen, {kText, 1});
    EXPECT_EQ(f.v0(), 0xFFFFFFFFu);
    EXPECT_EQ(f.h.read_word(kError), 19u);
    for (u32 fd = 0; fd < 16; ++fd) f.h.write_word(fcb(fd), 1);
    f.h.kernel_stub(0xA0, 0xB2, [](CPUState& c) { c.gpr[2] = 0; });
    f.call(kOpen, {kText, 1});
    EXPECT_EQ(f.v0(), 0xFFFFFFFFu);
    EXPECT_EQ(f.h.read_word(kError), 24u);
}

// seek's three origins and a bad one.
TEST(FileLayerCalls, SeekOrigins) {
    const struct { u32 offset, origin, result, pos; } cases[] = {
        {0x20, 0, 0x20, 0x20},
        {0xFFFFFFF0u, 1, 0x90, 0x90},
        {0x55, 2, 0xA0, 0xA0},
        {0x55, 3, 0xFFFFFFFFu, 0xA0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.origin);
        FileLayer f;
        f.device(0, "dev", 0x10);
        f.h.write_word(fcb(4), 1);
        f.h.write_word(fcb(4) + 0x10, 0xA0);
        f.h.write_word(fcb(4) + 0x1C, slot(0));
        const RunReport r = f.call(kSeek, {4, c.offset, c.origin});
        EXPECT_EQ(f.v0(), c.result);
        EXPECT_EQ(f.h.read_word(fcb(4) + 0x10), c.pos);
        EXPECT_EQ(f.h.read_word(kError), c.origin == 3 ? 22u : 0u);
        EXPECT_EQ(f.h.read_word(fcb(4) + 0x18), c.origin == 3 ? 22u : 0u);
        EXPECT_EQ(FileLayer::prints(r), c.origin == 3 ? 1u : 0u);
    }
}

// read and write: the console poll pass first, then the direct routine or
// the transfer routine (blocks for a block device), the position and errors.
TEST(FileLayerCalls, TransfersOnDirectCharacterAndBlockDevices) {
    const struct {
        const char* what;
        u32 fn, flags, block, pos, count, device_result;
        u32 want_slot, want_count, result, pos_after, error;
    } cases[] = {
        {"direct read", kRead, 0x10, 0, 0, 100, 60, kSlotRead, 100, 60, 0, 0},
        {"direct write fails", kWrite, 0x10, 0, 0, 100, 0xFFFFFFFBu, kSlotWrite, 100, 0xFFFFFFFBu, 0, 7},
        {"character read", kRead, 0, 0, 8, 100, 60, kSlotTransfer, 100, 60, 68, 0},
        {"character read, nothing", kRead, 0, 0, 8, 100, 0, kSlotTransfer, 100, 0, 8, 0},
        {"block read of 3000 bytes", kRead, 4, 2048, 0, 3000, 1, kSlotTransfer, 1, 1, 1, 0},
        {"block write", kWrite, 4, 2048, 4096, 4096, 2, kSlotTransfer, 2, 2, 4098, 0},
        {"block read fails", kRead, 4, 2048, 0, 2048, 0xFFFFFFFFu, kSlotTransfer, 1, 0xFFFFFFFFu, 0, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileLayer f;
        f.device(0, "dev", c.flags, c.block);
        f.device(1, "con", 0);
        f.result[0][c.want_slot] = c.device_result;
        f.h.stub(routine(0, c.want_slot), [&, r = c.device_result](CPUState& cpu) {
            f.h.write_word(cpu.gpr[4] + 0x18, 7);
            cpu.gpr[2] = r;
        });
        f.h.write_word(fcb(1), 0x1000);  // a console block: polled first
        f.h.write_word(fcb(1) + 0x1C, slot(1));
        f.h.write_word(fcb(3), 3);
        f.h.write_word(fcb(3) + 0x14, c.flags);
        f.h.write_word(fcb(3) + 0x10, c.pos);
        f.h.write_word(fcb(3) + 0x1C, slot(0));
        const RunReport r = f.call(c.fn, {3, kText, c.count});
        EXPECT_EQ(f.v0(), c.result);
        EXPECT_EQ(f.h.read_word(kError), c.error);
        EXPECT_EQ(f.h.read_word(fcb(3) + 0x10), c.pos_after);
        const auto dc = FileLayer::device_calls(r);
        ASSERT_EQ(dc.size(), 2u);
        EXPECT_EQ(dc[0].target, routine(1, kSlotControl));
        EXPECT_EQ(dc[0].args[1], 0x6602u);
        EXPECT_EQ(dc[0].args[2], 0u);
        EXPECT_EQ(dc[1].target, routine(0, c.want_slot));
        EXPECT_EQ(dc[1].args[0], fcb(3) & 0x1FFFFFFFu);
        if (c.want_slot == kSlotTransfer) {
            EXPECT_EQ(dc[1].args[1], c.fn == kRead ? 1u : 2u);
            EXPECT_EQ(f.h.read_word(fcb(3) + 0x0C), c.want_count);
            EXPECT_EQ(f.h.read_word(fcb(3) + 0x08), kText);
        } else {
            EXPECT_EQ(dc[1].args[1], kText);
            EXPECT_EQ(dc[1].args[2], c.want_count);
        }
    }
}

// A block device position that is not whole blocks prints and fails
// without calling the device or writing the error word; a block size of 0
// reaches the divide guard's break.
TEST(FileLayerCalls, BlockDevicePositionAndZeroBlockSize) {
  {
    FileLayer f;
    f.device(0, "dev", 4, 2048);
    f.h.write_word(fcb(0), 1);
    f.h.write_word(fcb(0) + 0x10, 100);
    f.h.write_word(fcb(0) + 0x1C, slot(0));
    const RunReport r = f.call(kRead, {0, kText, 3000});
    EXPECT_EQ(f.v0(), 0xFFFFFFFFu);
    EXPECT_EQ(f.h.read_word(kError), 0u);
    EXPECT_TRUE(FileLayer::device_calls(r).empty());
    EXPECT_EQ(FileLayer::prints(r), 1u);
  }
    FileLayer z;
    z.device(0, "dev", 4, 0);
    z.h.write_word(fcb(0), 1);
    z.h.write_word(fcb(0) + 0x1C, slot(0));
    const RunReport zr = z.h.call(kWrite, {0, kText, 16});
    EXPECT_EQ(zr.stop, Stop::Fatal);
    EXPECT_NE(zr.fatal_reason.find("BREAK"), std::string::npos) << zr.fatal_reason;
}

// close frees the block whatever the device answers; ioctl's non-blocking
// request never reaches the device, others answer 1 or 0.
TEST(FileLayerCalls, CloseAndIoctl) {
  {
    FileLayer f;
    f.device(0, "dev", 0x10);
    f.h.write_word(fcb(6), 1);
    f.h.write_word(fcb(6) + 0x1C, slot(0));
    f.h.stub(routine(0, kSlotClose), [&](CPUState& c) {
        f.h.write_word(c.gpr[4] + 0x18, 16);
        c.gpr[2] = 1;
    });
    f.call(kClose, {6});
    EXPECT_EQ(f.v0(), 0xFFFFFFFFu);
    EXPECT_EQ(f.h.read_word(kError), 16u);
    EXPECT_EQ(f.h.read_word(fcb(6)), 0u);
    f.h.write_word(fcb(6), 1);
    f.h.stub(routine(0, kSlotClose), [](CPUState& c) { c.gpr[2] = 0; });
    f.call(kClose, {6});
    EXPECT_EQ(f.v0(), 6u);
  }

    const struct { u32 request, arg, device_result, result, flags_after, error; bool device; } cases[] = {
        {0x6601, 5, 0, 1, 5, 0, false},
        {0x6601, 0, 0, 1, 1, 0, false},
        {0x1234, 9, 7, 1, 1, 0, true},
        {0x1234, 9, 0xFFFFFFFFu, 0, 1, 22, true},
    };
    for (const auto& c : cases) {
        FileLayer g;
        g.device(0, "dev", 0x10);
        g.result[0][kSlotControl] = c.device_result;
        g.h.write_word(fcb(2), 1);
        g.h.write_word(fcb(2) + 0x18, 22);
        g.h.write_word(fcb(2) + 0x1C, slot(0));
        const RunReport r = g.call(kIoctl, {2, c.request, c.arg});
        EXPECT_EQ(g.v0(), c.result);
        EXPECT_EQ(g.h.read_word(fcb(2)), c.flags_after);
        EXPECT_EQ(g.h.read_word(kError), c.error);
        const auto dc = FileLayer::device_calls(r);
        EXPECT_EQ(dc.size(), c.device ? 1u : 0u);
        if (c.device) {
            EXPECT_EQ(dc[0].args[1], c.request);
            EXPECT_EQ(dc[0].args[2], c.arg);
        }
    }
}

// The directory search keeps one block, marked in use so that an open
// file never shares it; next continues the last successful first search
// and hands the device's result straight back; neither writes the error word.
TEST(FileLayerPaths, DirectorySearchKeepsItsBlock) {
    FileLayer f;
    f.device(0, "bu", 0);
    f.device(1, "cdrom", 0x10);
    f.result[0][kSlotFirst] = 0x1111;
    f.result[0][kSlotNext] = 0x2222;
    f.h.write_word(fcb(0), 1);
    f.h.write_word(kError, 77);
    put_text(f.h, kText, "bu10:*");
    RunReport r = f.call(kFirst, {kText, kOut});
    EXPECT_EQ(f.v0(), 0x1111u);
    EXPECT_EQ(f.h.read_word(0x80004BF4u), fcb(1) & 0x1FFFFFFFu);
    EXPECT_NE(f.h.read_word(fcb(1)), 0u);
    EXPECT_EQ(f.h.read_word(fcb(1) + 4), 16u);
    auto dc = FileLayer::device_calls(r);
    ASSERT_EQ(dc.size(), 1u);
    EXPECT_EQ(dc[0].target, routine(0, kSlotFirst));
    EXPECT_EQ(guest_text(f.h, dc[0].args[1] | 0x80000000u), "*");
    EXPECT_EQ(dc[0].args[2], kOut);

    f.call(kFreeBlock, {});
    EXPECT_EQ(f.v0(), fcb(2) & 0x1FFFFFFFu);  // the search block is not handed out

    put_text(f.h, kText, "nodev:*");
    f.call(kFirst, {kText, kOut});
    EXPECT_EQ(f.v0(), 0u);
    EXPECT_EQ(f.h.read_word(kError), 19u);
    f.h.write_word(kError, 77);
    r = f.call(kNext, {kOut});
    EXPECT_EQ(f.v0(), 0x2222u);
    dc = FileLayer::device_calls(r);
    ASSERT_EQ(dc.size(), 1u);
    EXPECT_EQ(dc[0].target, routine(0, kSlotNext));
    EXPECT_EQ(dc[0].args[0], fcb(1) & 0x1FFFFFFFu);
    EXPECT_EQ(dc[0].args[1], kOut);
    EXPECT_EQ(dc[0].ra, GuestHarness::kSentinel);  // a tail jump
    EXPECT_EQ(f.h.read_word(kError), 77u);

    put_text(f.h, kText, "cdrom:\\*");
    f.call(kFirst, {kText, kOut});
    EXPECT_EQ(f.h.read_word(0x80004BF4u), fcb(1) & 0x1FFFFFFFu);
    EXPECT_EQ(f.h.read_word(fcb(1) + 0x1C), slot(1) & 0x1FFFFFFFu);
}

TEST(FileLayerPaths, NextWithoutASearchFindsNothing) {
    FileLayer f;
    const RunReport r = f.call(kNext, {kOut});
    EXPECT_EQ(f.v0(), 0u);
    EXPECT_TRUE(FileLayer::device_calls(r).empty());
}

// format, delete and rename borrow a block and leave it free; rename tests
// the units before the new path's device.
TEST(FileLayerPaths, FormatDeleteAndRename) {
    const struct {
        const char* what;
        u32 fn;
        const char* a;
        const char* b;
        u32 device_slot, device_result, result, error;
    } cases[] = {
        {"format", kFormat, "bu10:", nullptr, kSlotFormat, 0, 1, 0},
        {"format refused", kFormat, "bu00:", nullptr, kSlotFormat, 1, 0, 28},
        {"format, no device", kFormat, "xx:", nullptr, 0, 0, 0, 19},
        {"delete", kDelete, "bu00:FILE", nullptr, kSlotDelete, 0, 1, 0},
        {"delete refused", kDelete, "bu00:FILE", nullptr, kSlotDelete, 1, 0, 28},
        {"rename", kRename, "bu00:OLD", "bu00:NEW", kSlotRename, 0, 1, 0},
        {"rename across units", kRename, "bu00:OLD", "bu10:NEW", 0, 0, 0, 18},
        {"rename across units, unknown new device", kRename, "bu00:OLD", "xx10:NEW", 0, 0, 0, 18},
        {"rename, unknown new device", kRename, "bu00:OLD", "xx00:NEW", 0, 0, 0, 19},
        {"rename, unknown old device", kRename, "xx:OLD", "bu:NEW", 0, 0, 0, 19},
        {"rename refused", kRename, "bu00:OLD", "bu00:NEW", kSlotRename, 1, 0, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FileLayer f;
        f.device(0, "bu", 0);
        f.h.stub(routine(0, c.device_slot ? c.device_slot : kSlotFormat), [&, r = c.device_result](CPUState& cpu) {
            f.h.write_word(cpu.gpr[4] + 0x18, 28);
            cpu.gpr[2] = r;
        });
        put_text(f.h, kText, c.a);
        if (c.b) put_text(f.h, kText + 0x100, c.b);
        const RunReport r = f.call(c.fn, {kText, kText + 0x100});
        EXPECT_EQ(f.v0(), c.result);
        EXPECT_EQ(f.h.read_word(kError), c.error);
        EXPECT_EQ(f.h.read_word(fcb(0)), 0u);
        const auto dc = FileLayer::device_calls(r);
        ASSERT_EQ(dc.size(), c.device_slot ? 1u : 0u);
        if (!c.device_slot) continue;
        EXPECT_EQ(dc[0].target, routine(0, c.device_slot));
        EXPECT_EQ(dc[0].args[0], fcb(0) & 0x1FFFFFFFu);
        if (c.fn == kRename) {
            EXPECT_EQ(guest_text(f.h, dc[0].args[1] | 0x80000000u), "OLD");
            EXPECT_EQ(dc[0].args[2], fcb(0) & 0x1FFFFFFFu);  // the same block
            EXPECT_EQ(guest_text(f.h, dc[0].args[3] | 0x80000000u), "NEW");
        }
        if (c.fn == kDelete) {
            EXPECT_EQ(guest_text(f.h, dc[0].args[1] | 0x80000000u), "FILE");
        }
    }
}

}  // namespace
