// Device debug commands in process: request -> exact answer for the serial
// port and card rows (a card image in a folder of the test's own), the
// ring windows' clamps and the reports without a CPU.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "diagnostics/debug_server/debug_server.h"
#include "runtime/devices/memcard.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "tests/harness/guest_harness.h"

namespace fs = std::filesystem;

namespace {

std::string run(const std::string& line) { return debug_execute_for_test(line.c_str()); }

class DeviceCommands : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/devcmd_test_XXXXXX";
        dir_ = mkdtemp(tmpl);
        memcard_init(dir_.c_str());  // both cards created formatted
    }
    void TearDown() override {
        memcard_init(nullptr);
        fs::remove_all(dir_);
    }
    harness::GuestHarness h_;
    std::string dir_;
};

TEST_F(DeviceCommands, CardBufferDumpChecksInTableOrder) {
    struct Case {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"card_buffer_dump","id":1,"slot":-1})", "{\"id\":1,\"ok\":false,\"error\":\"bad slot\"}\n"},
        {R"({"cmd":"card_buffer_dump","id":1,"slot":2})", "{\"id\":1,\"ok\":false,\"error\":\"bad slot\"}\n"},
        {R"({"cmd":"card_buffer_dump","id":1,"offset":131073})", "{\"id\":1,\"ok\":false,\"error\":\"bad offset\"}\n"},
        {R"({"cmd":"card_buffer_dump","id":1,"len":0})", "{\"id\":1,\"ok\":false,\"error\":\"bad len\"}\n"},
        {R"({"cmd":"card_buffer_dump","id":1,"offset":131072})",
         "{\"id\":1,\"ok\":false,\"error\":\"slot empty or read failed\"}\n"},
        // A formatted card begins with "MC".
        {R"({"cmd":"card_buffer_dump","id":2,"slot":1,"len":2})",
         "{\"id\":2,\"ok\":true,\"slot\":1,\"offset\":0,\"len\":2,\"hex\":\"4d43\"}\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
    EXPECT_NE(run(R"({"cmd":"card_buffer_dump","offset":131000})").find("\"len\":72,"), std::string::npos);
    EXPECT_NE(run(R"({"cmd":"card_buffer_dump","offset":131064,"len":500000})").find("\"len\":8,"), std::string::npos);
}

TEST_F(DeviceCommands, CardSlotsAndSerialPortReports) {
    const std::string status = run(R"({"cmd":"mc_status","id":3})");
    EXPECT_EQ(status.rfind("{\"id\":3,\"ok\":true,\"slot0\":{\"present\":true,\"dirty\":false,\"path\":\"", 0), 0u) << status;
    EXPECT_NE(status.find("\"magic\":\"MC\",\"magic_hex\":\"4D43\"}"), std::string::npos) << status;
    EXPECT_EQ(run(R"({"cmd":"sio_burst_stats","id":4})"),
              "{\"id\":4,\"ok\":true,\"calls\":0,\"iters_total\":0,\"iter_max\":0,\"break_idle\":0,\"break_mode_clear\":0,"
              "\"break_capped\":0,\"fires_in_burst\":0,\"last_iters\":0,\"last_break_reason\":\"n/a\"}\n\n");
    const std::string pace = run(R"({"cmd":"pace_state"})");
    EXPECT_NE(pace.find("\"sio_model\":\"cycle_paced\",\"sio_quantum_cycles\":64,"), std::string::npos) << pace;
    // The audit arrives in seven lines that form one object.
    const std::string audit = run(R"({"cmd":"sio_arm_audit","id":5})");
    EXPECT_EQ(audit.rfind("{\"id\":5,\"ok\":true,\"countdown_after_last_card\":", 0), 0u);
    EXPECT_NE(audit.find("\n,\n\"pad\":{\"tx_total\":"), std::string::npos) << audit;
    EXPECT_EQ(run(R"({"cmd":"sio_trace_window","id":6})"), "{\"id\":6,\"ok\":false,\"error\":\"missing seq\"}\n");
    u64 total = 0;
    sio_get_trace(&total);
    const std::string window = run(R"({"cmd":"sio_trace_window","id":7,"seq":4000000000,"before":-5})");
    EXPECT_NE(window.find("\"emitted\":0}"), std::string::npos) << window;
}

TEST_F(DeviceCommands, ReportsWithoutACpuAndRingClamps) {
    debug_server_set_cpu(nullptr);
    const std::string irq = run(R"({"cmd":"irq_state","id":8})");
    EXPECT_NE(irq.find("\"cop0_sr\":\"0x00000000\",\"IEc\":0,\"IM2\":0,\"BEV\":0,"), std::string::npos) << irq;
    run(R"({"cmd":"cdrom_sector_history_clear"})");
    EXPECT_EQ(run(R"({"cmd":"cdrom_sector_history","id":9,"count":0})"),
              "{\"id\":9,\"ok\":true,\"total\":0,\"oldest\":0,\"entries\":[],\"emitted\":0}\n");
    const std::string dump = run(R"({"cmd":"cdrom_sector_dump","id":10,"offset":5000})");
    EXPECT_NE(dump.find("\"offset\":5000,\"len\":0,\"hex\":\"\"}"), std::string::npos) << dump;
    const std::string dma = run(R"({"cmd":"dma_state","id":11})");
    EXPECT_NE(dma.find("\"gpu_ot_cancels\":[]}"), std::string::npos) << dma;
}

TEST_F(DeviceCommands, SoundReports) {
    spu_init();
    const u8 adpcm[4] = {0x12, 0x34, 0x56, 0x78};
    for (u32 i = 0; i < 4; ++i) spu_get_ram()[0x7FFFC + i] = adpcm[i];
    EXPECT_EQ(run(R"({"cmd":"spu_ram","id":1,"addr":524284,"len":16})"),
              "{\"id\":1,\"ok\":true,\"addr\":\"0x7FFFC\",\"len\":4,\"hex\":\"12345678\"}\n");
    EXPECT_EQ(run(R"({"cmd":"spu_ram","id":1,"addr":524288})"),
              "{\"id\":1,\"ok\":true,\"addr\":\"0x80000\",\"len\":0,\"hex\":\"\"}\n");
    EXPECT_EQ(run(R"({"cmd":"spu_events_reset","id":2})"), "{\"id\":2,\"ok\":true}\n\n");
    EXPECT_EQ(run(R"({"cmd":"spu_events","id":3,"count":100000})"),
              "{\"id\":3,\"ok\":true,\"total\":0,\"count\":0,\"events\":[]}\n");
    EXPECT_EQ(run(R"({"cmd":"audio_wav","id":4,"tap":1})"), "{\"id\":4,\"ok\":false,\"err\":\"missing path\"}\n");
    EXPECT_EQ(run(R"({"cmd":"audio_wav","id":4,"path":"x.wav"})"),
              "{\"id\":4,\"ok\":false,\"err\":\"dump failed (bad tap/path or empty ring)\"}\n");
    const std::string voices = run(R"({"cmd":"spu_voices","id":5})");
    EXPECT_NE(voices.find("{\"v\":23,\"active\":0,"), std::string::npos) << voices;
    const std::string stats = run(R"({"cmd":"audio_stats","id":6})");
    EXPECT_NE(stats.find("\"taps\":[{\"name\":\"spu_out\""), std::string::npos) << stats;
}

TEST_F(DeviceCommands, CardAndSerialTraces) {
    struct Case {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"card_trace_dump","id":1,"count":-5})",
         "{\"id\":1,\"ok\":true,\"total\":0,\"count\":-5,\"filtered\":0,\"entries\":[]}\n\n"},
        {R"({"cmd":"card_trace_dump","id":1,"addr_lo":"0x10"})",
         "{\"id\":1,\"ok\":true,\"total\":0,\"count\":200,\"filtered\":1,\"entries\":[]}\n\n"},
        {R"({"cmd":"card_read_summary_reset","id":2})", "{\"id\":2,\"ok\":true}\n\n"},
        {R"({"cmd":"card_read_summary","id":3})", "{\"id\":3,\"ok\":true,\"count\":0,\"cap\":32,\"entries\":[]}\n"},
        {R"({"cmd":"card_data_writes_reset","id":4})", "{\"id\":4,\"ok\":true}\n\n"},
        {R"({"cmd":"card_data_writes","id":5})",
         "{\"id\":5,\"ok\":true,\"total_seq\":0,\"avail\":0,\"count\":0,\"entries\":[]}\n"},
        {R"({"cmd":"sio_irq_window","id":6,"byte_seq":-1})", "{\"id\":6,\"ok\":false,\"error\":\"missing byte_seq\"}\n"},
        {R"({"cmd":"card_handoff","id":7,"count":0})",
         "{\"id\":7,\"ok\":true,\"armed\":0,\"total\":0,\"count\":0,\"entries\":[\n]}\n\n"},
    };
    sio_init();
    for (const Case& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
}

TEST_F(DeviceCommands, WidescreenRows) {
    struct Case {
        const char* request;
        const char* answer;  // the answer's start
    } cases[] = {
        {R"({"cmd":"ws_margin","id":1,"value":-2})",
         "{\"id\":1,\"ok\":false,\"error\":\"missing value (>=0 to force, -1 to clear)\"}"},
        {R"({"cmd":"ws_margin","id":1,"value":-1})", "{\"id\":1,\"ok\":true,\"override\":-1,"},
        {R"({"cmd":"ws_hud_mode","id":2,"tag_rects":5})", "{\"id\":2,\"ok\":true,\"tag_rects\":1}"},
        {R"({"cmd":"ws_hud_mode","id":2})", "{\"id\":2,\"ok\":false,\"error\":\"missing tag_rects (0|1)\"}"},
        {R"({"cmd":"ws_aspect","id":3,"num":16})", "{\"id\":3,\"ok\":false,\"error\":\"need num>0 den>0 (4 3 = squash off)\"}"},
        {R"({"cmd":"ws_aspect","id":3,"num":4,"den":3})", "{\"id\":3,\"ok\":true,\"num\":4,\"den\":3}"},
        {R"({"cmd":"ws_dome","id":4})", "{\"id\":4,\"ok\":true,\"on\":1,\"num\":16,\"den\":9}"},
        {R"({"cmd":"ws_dome","id":4,"on":0})", "{\"id\":4,\"ok\":true,\"on\":0,"},
        {R"({"cmd":"ws_aspect_cone_site","id":5})", "{\"id\":5,\"ok\":false,\"error\":\"missing address\"}"},
        {R"({"cmd":"ws_aspect_cone_site","id":5,"address":"0x80012345"})",
         "{\"id\":5,\"ok\":false,\"error\":\"aspect-cone site not configured\"}"},
        {R"({"cmd":"ws_backdrop_margin","id":6,"m":-2})", "{\"id\":6,\"ok\":true,\"margin\":-2,\"mode\":\"adaptive\"}"},
        {R"({"cmd":"ws_backdrop_margin","id":6,"m":-1})", "{\"id\":6,\"ok\":true,\"margin\":-1,\"mode\":\"whole-row\"}"},
        {R"({"cmd":"ws_backdrop_margin","id":6,"m":8})", "{\"id\":6,\"ok\":true,\"margin\":8,\"mode\":\"widen-cols\"}"},
        {R"({"cmd":"ws_backdrop_margin","id":6,"m":0})", "{\"id\":6,\"ok\":true,\"margin\":0,\"mode\":\"off\"}"},
        {R"({"cmd":"ws_dbg_stretch","id":7,"mode":0,"lo":"0x80100000"})",
         "{\"id\":7,\"ok\":true,\"mode\":0,\"on\":1,"},
        {R"({"cmd":"ws_census","id":8,"action":"ON"})",
         "{\"id\":8,\"ok\":false,\"error\":\"missing start/end (or action on|off)\"}"},
        {R"({"cmd":"ryl6_freshfix","id":9})", "{\"id\":9,\"ok\":true,\"freshfix\":"},
        {R"({"cmd":"ws_backdrop_ring","id":10})", "{\"id\":10,\"ok\":true,"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.request).rfind(c.answer, 0), 0u) << c.request << " -> " << run(c.request);
    EXPECT_NE(run(R"({"cmd":"ws_dbg_stretch"})").find("\"lo\":\"00100000\""), std::string::npos);
    EXPECT_NE(run(R"({"cmd":"ryl6_freshfix"})").find("\"validate_total\":0,\"validate_bad\":-1}"), std::string::npos);
}

TEST_F(DeviceCommands, TracesWithoutARecording) {
    struct Case {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"chain_trace","id":1,"count":5})", "{\"id\":1,\"ok\":true,\"total\":0,\"available\":0,\"entries\":[]}\n"},
        {R"({"cmd":"sio_pc_trace","id":2})", "{\"id\":2,\"ok\":true,\"total\":0,\"available\":0,\"entries\":[\n]}\n\n"},
        {R"({"cmd":"sio_pc_window","id":3})", "{\"id\":3,\"ok\":false,\"error\":\"missing byte_seq\"}\n"},
        {R"({"cmd":"sio_pc_window","id":3,"byte_seq":5})",
         "{\"id\":3,\"ok\":true,\"total\":0,\"available\":0,\"byte_seq\":5,\"entries\":[\n],\"emitted\":0}\n\n"},
        {R"({"cmd":"sio_ctrl_reg_window","id":4,"byte_seq":-1})", "{\"id\":4,\"ok\":false,\"error\":\"missing byte_seq\"}\n"},
        {R"({"cmd":"sio_ctrl_reg_clear","id":5})", "{\"id\":5,\"ok\":true}\n"},
        {R"({"cmd":"restore_trace","id":6})", "{\"id\":6,\"ok\":true,\"total\":0,\"available\":0,\"entries\":[]}\n"},
        {R"({"cmd":"restore_trace_window","id":7,"byte_seq":9})",
         "{\"id\":7,\"ok\":true,\"total\":0,\"available\":0,\"byte_seq\":9,\"entries\":[],\"emitted\":0}\n"},
        {R"({"cmd":"thread_trace","id":8,"kind":"x"})",
         "{\"id\":8,\"ok\":true,\"total\":0,\"available\":0,\"entries\":[],\"emitted\":0,\"oldest_seq\":0}\n"},
        {R"({"cmd":"sreg_trace_find","id":9})", "{\"id\":9,\"ok\":true,\"found\":false,\"total\":0,\"entries\":[]}\n"},
        {R"({"cmd":"sreg_trace_stats","id":10})", "{\"id\":10,\"ok\":true,\"total\":0,\"available\":0,\"capacity\":262144}\n"},
        {R"({"cmd":"probe_trace","id":11})", "{\"id\":11,\"ok\":true,\"total\":0,\"available\":0,\"entries\":[\n]}\n\n"},
        {R"({"cmd":"probe_clear","id":12})", "{\"id\":12,\"ok\":true}\n"},
        {R"({"cmd":"dirty_block_log","id":13})",
         "{\"id\":13,\"ok\":true,\"total\":0,\"available\":0,\"target_lo\":\"0x00000000\",\"target_hi\":\"0xFFFFFFFF\","
         "\"entries\":[],\"emitted\":0}\n\n"},
        {R"({"cmd":"thread_ctx_ring","id":14,"count":0})",
         "{\"id\":14,\"ok\":true,\"total\":0,\"available\":0,\"entries\":[]}\n\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
    const std::string stats = run(R"({"cmd":"dirty_ram_stats","id":15,"lo":"0x80010000","skip":5})");
    EXPECT_NE(stats.find("\"per_pc\":[],\"per_pc_matching\":0,\"per_pc_skipped\":0,\"per_pc_emitted\":0,"), std::string::npos)
        << stats;
    const std::size_t words = stats.find("\"dirty_bitmap_words\":[");
    ASSERT_NE(words, std::string::npos);
    const std::string list = stats.substr(words, stats.find(']', words) - words);
    EXPECT_EQ(std::count(list.begin(), list.end(), ','), 15);  // 16 words for 2 MiB
}

TEST_F(DeviceCommands, DispatchCountersAndFunctionTraces) {
    struct Case {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"dispatch_check","id":1,"addr":"0"})",
         "{\"id\":1,\"ok\":true,\"addr\":\"0x00000000\",\"found\":true,\"total\":0}\n\n"},
        {R"({"cmd":"dispatch_check","id":1})", "{\"id\":1,\"ok\":true,\"addr\":\"0x00000000\",\"found\":true,\"total\":0}\n\n"},
        {R"({"cmd":"dispatch_check","id":1,"addr":"0x80010000"})",
         "{\"id\":1,\"ok\":true,\"addr\":\"0x80010000\",\"found\":false,\"total\":0}\n\n"},
        {R"({"cmd":"dispatch_tail","id":2,"count":9})", "{\"id\":2,\"ok\":true,\"total\":0,\"count\":0,\"addrs\":[\n]}\n\n"},
        {R"({"cmd":"card_mgr_trace","id":3})", "{\"id\":3,\"ok\":true,\"total\":0,\"oldest\":0,\"entries\":[]}\n"},
        {R"({"cmd":"fn_filter","id":4,"lo":"0x80010000"})",
         "{\"id\":4,\"ok\":true,\"lo\":\"0x80010000\",\"hi\":\"0xFFFFFFFF\",\"active\":1}\n\n"},
        {R"({"cmd":"fn_filter","id":4,"hi":"0x80020000"})",
         "{\"id\":4,\"ok\":true,\"lo\":\"0x80010000\",\"hi\":\"0x80020000\",\"active\":1}\n\n"},
        {R"({"cmd":"fn_disable","id":5})", "{\"id\":5,\"ok\":true,\"active\":0}\n\n"},
        {R"({"cmd":"fn_entry_tail","id":6,"count":1000})", "{\"id\":6,\"ok\":true,\"total\":0,\"entries\":[],\"emitted\":0}\n"},
        {R"({"cmd":"fn_entry_dump","id":7,"seq_lo":"12"})",
         "{\"id\":7,\"ok\":true,\"total\":0,\"oldest\":0,\"seq_lo\":12,\"seq_hi\":0,\"entries\":[],\"emitted\":0}\n"},
        {R"({"cmd":"fn_clear","id":8})", "{\"id\":8,\"ok\":true}\n"},
        {R"({"cmd":"dirty_flow_log","id":9,"target_hi":"0x100"})",
         "{\"id\":9,\"ok\":true,\"total\":0,\"available\":0,\"target_lo\":\"0x00000000\",\"target_hi\":\"0x00000100\","
         "\"entries\":[],\"emitted\":0}\n\n"},
        {R"({"cmd":"fntrace_arm","id":10,"target":"0"})", "{\"id\":10,\"ok\":true}\n"},
        {R"({"cmd":"fntrace_arm","id":11})", "{\"id\":11,\"ok\":false,\"error\":\"missing target\"}\n"},
        {R"({"cmd":"fntrace_arm","id":12,"target":"0x80012340"})",
         "{\"id\":12,\"ok\":true,\"target\":\"0x80012340\",\"armed\":1}\n"},
        {R"({"cmd":"fntrace_arm","id":13,"target":"-1"})", "{\"id\":13,\"ok\":true,\"target\":\"0xFFFFFFFF\",\"armed\":1}\n"},
        {R"({"cmd":"fntrace_armed","id":14})", "{\"id\":14,\"ok\":true,\"count\":1,\"targets\":[\"0x80012340\"]}\n"},
        {R"({"cmd":"fntrace_arm_clear","id":15})", "{\"id\":15,\"ok\":true}\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
    EXPECT_NE(run(R"({"cmd":"fn_stats"})").find("\"entry_capacity\":262144,\"exit_capacity\":262144,"), std::string::npos);
    EXPECT_NE(run(R"({"cmd":"segment_misses","tail":10000})").find("\"tail\":"), std::string::npos);
}

TEST_F(DeviceCommands, InstructionWatches) {
    struct Case {
        const char* request;
        const char* answer;
    } cases[] = {
        {R"({"cmd":"callret_watch","id":1,"lo":"0x80010000"})",
         "{\"id\":1,\"ok\":false,\"error\":\"lo without hi\",\"armed\":false,\"lo\":\"0x00000000\",\"hi\":\"0x00000000\","
         "\"note\":\"pass BOTH lo and hi (hi > lo) to arm, or disarm=true to stop; window left unchanged\"}\n\n"},
        {R"({"cmd":"callret_watch","id":2,"lo":"0x80020000","hi":"0x80010000"})",
         "{\"id\":2,\"ok\":true,\"lo\":\"0x80020000\",\"hi\":\"0x80010000\",\"armed\":false,"
         "\"note\":\"empty window (hi <= lo) - NOT recording\"}\n\n"},
        {R"({"cmd":"callret_watch","id":3,"lo":"0x80010000","hi":"0x80020000"})",
         "{\"id\":3,\"ok\":true,\"lo\":\"0x80010000\",\"hi\":\"0x80020000\",\"armed\":true}\n\n"},
        {R"({"cmd":"callret_watch","id":4})",
         "{\"id\":4,\"ok\":true,\"armed\":true,\"lo\":\"0x80010000\",\"hi\":\"0x80020000\",\"total\":0,\"entries\":[]}\n"},
        {R"({"cmd":"callret_watch","id":5,"disarm":true})",
         "{\"id\":5,\"ok\":true,\"armed\":false,\"lo\":\"0x00000000\",\"hi\":\"0x00000000\"}\n\n"},
        {R"({"cmd":"callret_watch","id":6,"lo":"0"})",
         "{\"id\":6,\"ok\":true,\"armed\":false,\"lo\":\"0x00000000\",\"hi\":\"0x00000000\","
         "\"note\":\"disarmed (legacy lo=0 spelling; prefer disarm=true)\"}\n\n"},
        {R"({"cmd":"insn_freeze","id":7,"addr":"0x80012340","nth":3})",
         "{\"id\":7,\"ok\":true,\"freeze_addr\":\"0x00012340\",\"nth\":3}\n\n"},
        {R"({"cmd":"s3_smear_watch","id":8,"lo":"0x10"})",
         "{\"id\":8,\"ok\":true,\"armed\":false,\"lo\":\"0x00000010\",\"hi\":\"0x00000000\",\"excl\":\"0x00000000\","
         "\"valid\":0,\"pc\":\"0x00000000\",\"insn\":\"0x00000000\",\"s3_old\":\"0x00000000\",\"s3_new\":\"0x00000000\","
         "\"call_target\":\"0x00000000\",\"frame\":0}\n\n"},
        {R"({"cmd":"dirty_insn_gate","id":9,"hi":"0x100"})",
         "{\"id\":9,\"ok\":true,\"gate_lo\":\"0x00000000\",\"gate_hi\":\"0x00000100\"}\n\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(run(c.request), c.answer) << c.request;
    EXPECT_NE(run(R"({"cmd":"insn_freeze_snapshot"})").find("\"regs\":{\"zero\":\"0x00000000\",\"at\""), std::string::npos);
}

TEST_F(DeviceCommands, WatchesAndTraceRanges) {
    run(R"({"cmd":"frame"})");  // the first request registers the groups and their presets
    EXPECT_EQ(run(R"({"cmd":"watch","id":1,"addr":"0x80010000"})"), "{\"id\":1,\"ok\":true,\"slot\":0,\"addr\":\"0x80010000\"}\n");
    EXPECT_EQ(run(R"({"cmd":"watch","id":1,"addr":"0x80010000"})"), "{\"id\":1,\"ok\":true,\"slot\":1,\"addr\":\"0x80010000\"}\n");
    for (int i = 2; i < 8; ++i) run(R"({"cmd":"watch","addr":"0x80020000"})");
    EXPECT_EQ(run(R"({"cmd":"watch","id":2,"addr":"0x80010000"})"),
              "{\"id\":2,\"ok\":false,\"error\":\"all watchpoint slots full (max 8)\"}\n");
    EXPECT_EQ(run(R"({"cmd":"unwatch","id":3,"addr":"0x80010000"})"), "{\"id\":3,\"ok\":true}\n");
    EXPECT_EQ(run(R"({"cmd":"watch","id":4,"addr":"0x80030000"})"), "{\"id\":4,\"ok\":true,\"slot\":0,\"addr\":\"0x80030000\"}\n");
    EXPECT_EQ(run(R"({"cmd":"unwatch","id":5,"addr":"0x80040000"})"), "{\"id\":5,\"ok\":false,\"error\":\"watchpoint not found\"}\n");

    const std::string ranges = run(R"({"cmd":"wtrace_ranges"})");
    EXPECT_NE(ranges.find("\"count\":22,\"ranges\":[{\"slot\":0,\"lo\":\"0x00079EB0\""), std::string::npos) << ranges;
    EXPECT_EQ(run(R"({"cmd":"wtrace_del","id":6,"slot":0})"), "{\"id\":6,\"ok\":true}\n");
    EXPECT_NE(run(R"({"cmd":"wtrace_ranges"})").find("\"count\":21,\"ranges\":[{\"slot\":0,\"lo\":\"0x00079DF0\""), std::string::npos);
    EXPECT_EQ(run(R"({"cmd":"wtrace_disarm","id":7,"slot":21})"), "{\"id\":7,\"ok\":false,\"error\":\"invalid slot\"}\n");
    EXPECT_EQ(run(R"({"cmd":"wtrace_arm","id":8,"lo":"0x80100010","hi":"0x80100000"})"),
              "{\"id\":8,\"ok\":true,\"slot\":21,\"lo\":\"0x00100010\",\"hi\":\"0x00100000\"}\n");
    EXPECT_EQ(run(R"({"cmd":"wtrace_range","id":9,"lo":"0x100","hi":"0x100"})"),
              "{\"id\":9,\"ok\":true,\"lo\":\"0x00000100\",\"hi\":\"0x00000100\"}\n");
    EXPECT_NE(run(R"({"cmd":"wtrace_stats"})").find("\"ranges\":0}"), std::string::npos);
    EXPECT_EQ(run(R"({"cmd":"wtrace_dump","id":10,"pc_lo":"0x10"})"),
              "{\"id\":10,\"ok\":true,\"total\":0,\"available\":0,\"pc_lo\":\"0x00000010\",\"pc_hi\":\"0xFFFFFFFF\","
              "\"entries\":[],\"emitted\":0}\n");
    EXPECT_EQ(run(R"({"cmd":"wtrace_clear","id":11})"), "{\"id\":11,\"ok\":true}\n");

    EXPECT_NE(run(R"({"cmd":"rtrace_ranges"})").find("\"count\":2,"), std::string::npos);
    EXPECT_EQ(run(R"({"cmd":"rtrace_arm","id":12,"lo":"0xBF801800","hi":"0xBF801804"})"),
              "{\"id\":12,\"ok\":true,\"slot\":2,\"lo\":\"0x1F801800\",\"hi\":\"0x1F801804\"}\n");
    for (int i = 3; i < 8; ++i) run(R"({"cmd":"rtrace_arm","lo":"0x10","hi":"0x20"})");
    EXPECT_EQ(run(R"({"cmd":"rtrace_arm","id":13,"lo":"0x10","hi":"0x20"})"), "{\"id\":13,\"ok\":false,\"error\":\"max ranges reached\"}\n");
    EXPECT_EQ(run(R"({"cmd":"gp1_dump","id":14,"count":0})"),
              "{\"id\":14,\"ok\":true,\"total\":0,\"available\":0,\"entries\":[],\"emitted\":0}\n");
}

TEST_F(DeviceCommands, CycleWatchAndPcProbes) {
    EXPECT_EQ(run(R"({"cmd":"cyc_watch","id":1})"), "{\"id\":1,\"ok\":false,\"error\":\"cyc_watch requires pc\"}\n");
    EXPECT_EQ(run(R"({"cmd":"cyc_watch","id":2,"pc":"0x80012345"})"),
              "{\"id\":2,\"ok\":true,\"anchor\":\"0x80012345\",\"anchor_phys\":\"0x00012345\",\"end\":\"0x00000000\","
              "\"end_phys\":\"0x00000000\",\"region\":0,\"max_hits\":16}\n");
    EXPECT_NE(run(R"({"cmd":"cyc_watch","pc":"0x10","n":5000})").find("\"max_hits\":1024}"), std::string::npos);
    EXPECT_NE(run(R"({"cmd":"cyc_watch_dump"})").find("\"armed\":1,\"max_hits\":1024,\"hits\":0,\"entries\":[\n]}"),
              std::string::npos);
    EXPECT_EQ(run(R"({"cmd":"pc_probe_arm","id":3,"pcs":"0x80010000,0x80010000,0"})"),
              "{\"id\":3,\"ok\":true,\"armed\":1,\"n_pcs\":1,\"sample_max\":32,\"vq_intro\":0}\n");
    EXPECT_EQ(run(R"({"cmd":"pc_probe_arm","id":4,"vq_intro":0})"),
              "{\"id\":4,\"ok\":false,\"error\":\"pc_probe_arm needs pcs=... and/or vq_intro=1..5\"}\n");
    EXPECT_NE(run(R"({"cmd":"pc_probe_dump"})").find("\"armed\":0,\"n_pcs\":0,"), std::string::npos);
}

TEST_F(DeviceCommands, MovieDecoderReports) {
    EXPECT_EQ(run(R"({"cmd":"mdec_trace","id":1,"seq_lo":"5","count":9})"),
              "{\"id\":1,\"ok\":true,\"total\":0,\"oldest\":0,\"seq_lo\":0,\"seq_hi\":0,\"entries\":[],\"emitted\":0}\n");
    EXPECT_NE(run(R"({"cmd":"mdec_state","id":2})").find("\"trace_total\":0}"), std::string::npos);
    EXPECT_EQ(run(R"({"cmd":"mdec_trace_clear","id":3})"), "{\"id\":3,\"ok\":true}\n");
    const std::string fmv = run(R"({"cmd":"fmv_state","id":4})");
    EXPECT_EQ(fmv.rfind("{\"id\":4,\"ok\":true,\"config_path\":\"", 0), 0u) << fmv;
}

}  // namespace
