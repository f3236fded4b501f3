// Debug commands over a prepared guest: memory and registers, the frame
// history with its snapshots, the parity and device dumps, the capture mark,
// and the whole-response limit.
#include <gtest/gtest.h>

#include <string>

#include "diagnostics/debug_server/debug_recording.h"
#include "diagnostics/debug_server/debug_server.h"
#include "diagnostics/trace_rings.h"
#include "runtime/core/scheduler_services.h"
#include "tests/harness/guest_harness.h"

namespace {
using harness::GuestHarness;

std::string run(const std::string& line) { return debug_execute_for_test(line.c_str()); }

class DebugCommands : public ::testing::Test {
protected:
    void SetUp() override { debug_server_set_cpu(&h.cpu()); }
    void TearDown() override { debug_server_set_cpu(nullptr); }
    GuestHarness h;
};

TEST_F(DebugCommands, GuestMemoryReadsAndWrites) {
    h.write_word(0x80010000, 0x44332211);
    const std::string want = "{\"id\":1,\"ok\":true,\"addr\":\"0x80010000\",\"len\":4,\"hex\":\"11223344\"}\n";
    EXPECT_EQ(run(R"({"cmd":"read_ram","id":1,"addr":"0x80010000","len":4})"), want);
    EXPECT_EQ(run(R"({"cmd":"dump_ram","id":1,"addr":"80010000","len":4})"), want);
    EXPECT_NE(run(R"({"cmd":"read_ram","addr":"0x80010000","len":0})").find("\"len\":1,\"hex\":\"11\""), std::string::npos);
    EXPECT_EQ(run(R"({"cmd":"write_ram","id":2,"addr":"0x80010001","val":"1AB"})"), "{\"id\":2,\"ok\":true}\n");
    EXPECT_EQ(h.read_word(0x80010000), 0x4433AB11u);
    EXPECT_EQ(run(R"({"cmd":"write_ram","id":2,"addr":"0x80010001"})"),
              "{\"id\":2,\"ok\":false,\"error\":\"missing val\"}\n");
    EXPECT_EQ(run(R"({"cmd":"read_ram","id":5})"), "{\"id\":5,\"ok\":false,\"error\":\"missing addr\"}\n");
    EXPECT_EQ(run(R"({"cmd":"mem_words","addr":"0x80010000","count":2})"),
              "{\"id\":0,\"ok\":true,\"addr\":\"0x80010000\",\"words\":[\"0x4433AB11\",\"0x00000000\"]}\n");
}

TEST_F(DebugCommands, RegistersNeedACpu) {
    h.cpu().gpr[31] = 0x80012344;
    h.cpu().pc = 0x80010008;
    const std::string r = run(R"({"cmd":"get_registers","id":9})");
    EXPECT_NE(r.find("\"0x80012344\"],\"hi\""), std::string::npos) << r;
    EXPECT_NE(r.find("\"pc\":\"0x80010008\"}"), std::string::npos) << r;
    debug_server_set_cpu(nullptr);
    EXPECT_EQ(run(R"({"cmd":"get_registers","id":9})"), "{\"id\":9,\"ok\":false,\"error\":\"no cpu\"}\n");
}

TEST_F(DebugCommands, FrameHistoryAndSnapshots) {
    debug_frame_history_allocate();
    s_frame_count = 0;
    h.write_word(0x80020000, 0xCAFEF00D);
    EXPECT_EQ(run(R"({"cmd":"set_snapshot","slot":1,"addr":"0x80020000"})"),
              "{\"id\":0,\"ok\":true,\"slot\":1,\"addr\":\"0x80020000\"}\n");
    EXPECT_EQ(run(R"({"cmd":"set_snapshot","slot":4,"addr":"0x80020000"})"),
              "{\"id\":0,\"ok\":false,\"error\":\"invalid slot (0-3)\"}\n");
    for (int i = 0; i < 3; ++i) debug_server_record_frame();
    EXPECT_EQ(s_frame_count, 3u);
    EXPECT_EQ(run(R"({"cmd":"history"})"), "{\"id\":0,\"ok\":true,\"count\":3,\"oldest\":0,\"newest\":2}\n");
    EXPECT_NE(run(R"({"cmd":"get_frame","frame":2})").find("\"frame\":2,\"verify_pass\":-1"), std::string::npos);
    EXPECT_EQ(run(R"({"cmd":"get_frame","frame":3})"), "{\"id\":0,\"ok\":false,\"error\":\"frame not in buffer\"}\n");
    EXPECT_EQ(run(R"({"cmd":"read_frame_ram","frame":1,"addr":"0x80020000","len":4})"),
              "{\"id\":0,\"ok\":true,\"frame\":1,\"addr\":\"0x80020000\",\"len\":4,\"hex\":\"0df0feca\"}\n");
    EXPECT_EQ(run(R"({"cmd":"read_frame_ram","frame":1,"addr":"0x8002007E","len":4})"),
              "{\"id\":0,\"ok\":false,\"error\":\"address not in any snapshot region for this frame\"}\n");
    const std::string range = run(R"({"cmd":"frame_range","start":1,"end":4})");
    EXPECT_NE(range.find("{\"frame\":3,\"available\":false}"), std::string::npos) << range;
    EXPECT_EQ(run(R"({"cmd":"frame_timeseries","start":10,"end":210})"),
              "{\"id\":0,\"ok\":false,\"error\":\"max 200 frames per request\"}\n");
    EXPECT_EQ(run(R"({"cmd":"first_failure"})"),
              "{\"id\":0,\"ok\":true,\"frame\":-1,\"message\":\"no failures found\"}\n");
    const std::string fp = run(R"({"cmd":"frame_fingerprint","frame_lo":2})");
    EXPECT_NE(fp.find("{\"frame\":2,\"wr\":\"0x14650fb0739d0383\""), std::string::npos) << fp;
    EXPECT_EQ(fp.find("{\"frame\":1,"), std::string::npos);
}

TEST_F(DebugCommands, CaptureMarkFreezesOnce) {
    EXPECT_EQ(run(R"({"cmd":"capture_mark","op":"Mark"})"),
              "{\"id\":0,\"ok\":false,\"error\":\"op must be status|mark|release\"}\n");
    run(R"({"cmd":"capture_mark","op":"mark"})");
    const std::string second = run(R"({"cmd":"capture_mark","op":"mark"})");
    EXPECT_NE(second.find("\"frozen\":1"), std::string::npos);
    const u64 count = g_debug_capture.mark_count;
    run(R"({"cmd":"capture_mark","op":"mark"})");
    EXPECT_EQ(g_debug_capture.mark_count, count);
    EXPECT_NE(run(R"({"cmd":"capture_mark","op":"release"})").find("\"frozen\":0"), std::string::npos);
}

u32 read_guest(u32 addr, void* ctx) { return static_cast<GuestHarness*>(ctx)->read_word(addr); }

TEST_F(DebugCommands, ParityAndDeviceDumps) {
    EXPECT_EQ(run(R"({"cmd":"parity_ctl","reset":1,"arm":1})"),
              "{\"id\":0,\"ok\":true,\"armed\":1,\"frozen\":0,\"total\":0}\n\n");
    parity_trace_config(0, 0, 136, 0, nullptr, 0);
    for (int i = 0; i < 5; ++i) parity_trace_record(0, 0x80010000, 0, 0, 0x80010000, read_guest, &h);
    parity_trace_record(3, 0x80010000, 0, 0, 0x80020000, read_guest, &h);
    const std::string folded = run(R"({"cmd":"parity_dump","transitions":1})");
    EXPECT_NE(folded.find("\"reps\":5,\"kind\":\"dispatch\""), std::string::npos) << folded.substr(0, 300);
    EXPECT_NE(folded.find("],\"emitted\":2}"), std::string::npos);
    run(R"({"cmd":"parity_ctl","reset":1,"arm":0})");

    run(R"({"cmd":"devtrace_ctl","reset":1,"arm":1})");
    device_trace_note(0, 0);
    device_trace_note(3, 2);
    const std::string dma = run(R"({"cmd":"devtrace_dump","src":3})");
    EXPECT_NE(dma.find("\"srcn\":3,\"src\":\"dma\",\"detail\":2"), std::string::npos) << dma;
    EXPECT_NE(dma.find("\"emitted\":1}"), std::string::npos);
    run(R"({"cmd":"devtrace_ctl","reset":1,"arm":0})");
}

void huge_handler(int id, const char*) {
    std::string line(1 << 20, 'x');
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"lines\":[", id);
    for (int i = 0; i < 70; ++i) debug_server_send_fmt("\"%s\",", line.c_str());
    debug_server_send_line("\"\"]}");
}

TEST(DebugResponse, OverTheLimitIsOneErrorObject) {
    run(R"({"cmd":"frame"})");  // the groups register their rows first; the test's handler replaces one
    const DebugHandler vk_perf = debug_command_find("vk_perf")->handler;  // put back afterwards
    ASSERT_EQ(debug_command_register("vk_perf", huge_handler), 1);
    EXPECT_EQ(run(R"({"cmd":"vk_perf","id":8})"), "{\"id\":8,\"ok\":false,\"error\":\"response too large\"}\n");
    debug_command_register("vk_perf", nullptr);
    EXPECT_EQ(run(R"({"cmd":"vk_perf","id":8})"), "{\"id\":8,\"ok\":false,\"error\":\"not built\"}\n");
    debug_command_register("vk_perf", vk_perf);
}

void halting_handler(int id, const char*) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"partial\":[", id);
    debug_server_abandon_command();  // what a fatal halt inside a command does before it serves
    debug_server_send_line("]}");
}

TEST(DebugResponse, AFatalHaltInsideACommandAnswersIt) {
    run(R"({"cmd":"frame"})");
    const DebugHandler latency = debug_command_find("latency")->handler;  // put back afterwards
    ASSERT_EQ(debug_command_register("latency", halting_handler), 1);
    EXPECT_EQ(run(R"({"cmd":"latency","id":5})"),
              "{\"id\":5,\"ok\":false,\"error\":\"fatal halt during this command\"}\n");
    debug_command_register("latency", latency);
}

}  // namespace
