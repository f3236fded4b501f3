// The debug server's request readers, request execution and response rules,
// run through the socket-free seam.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "diagnostics/debug_server/debug_server.h"

namespace {

struct StrCase {
    const char* line;
    const char* key;
    const char* want;  // null: absent
};

TEST(DebugReaders, StringValues) {
    const StrCase cases[] = {
        {R"({"addr":2148007936})", "addr", "0x80080000"},  // bare digits become hex text
        {R"({"addr":"1000"})", "addr", "1000"},            // quoted digits stay
        {R"({"op": "mark"})", "op", "mark"},
        {R"({"op":mark,"x":1})", "op", "mark"},
        {R"({"op":"unterminated)", "op", "unterminated"},
        {R"({"other":1})", "op", nullptr},
    };
    for (const StrCase& c : cases) {
        char buf[32];
        const char* got = json_get_str(c.line, c.key, buf, sizeof buf);
        if (!c.want) {
            EXPECT_EQ(got, nullptr) << c.line;
        } else {
            ASSERT_NE(got, nullptr) << c.line;
            EXPECT_STREQ(got, c.want) << c.line;
        }
    }
    char small[4];
    EXPECT_STREQ(json_get_str(R"({"k":"abcdef"})", "k", small, sizeof small), "abc");
}

TEST(DebugReaders, IntegerAndAddressRules) {
    struct IntCase {
        const char* line;
        int present, value;
    } const ints[] = {
        {R"({"count":"010"})", 1, 8},  // octal
        {R"({"count":x})", 0, 0},
        {R"({"count": -5})", 1, -5},
        {R"({"count":99999999999999})", 1, 0x7FFFFFFF},  // clamped, never undefined
        {R"({"id":0x10})", 0, 0},
    };
    for (const IntCase& c : ints) {
        int v = 0;
        EXPECT_EQ(json_get_int(c.line, "count", &v), c.present) << c.line;
        if (c.present) {
            EXPECT_EQ(v, c.value) << c.line;
        }
    }
    u32 a = 0;
    ASSERT_TRUE(json_get_hex(R"({"addr":"80010000"})", "addr", &a));
    EXPECT_EQ(a, 0x80010000u);
    ASSERT_TRUE(json_get_hex(R"({"addr":"1000"})", "addr", &a));
    EXPECT_EQ(a, 0x1000u);
    ASSERT_TRUE(json_get_hex(R"({"addr":1000})", "addr", &a));
    EXPECT_EQ(a, 1000u);
}

TEST(DebugReaders, TraceRanges) {
    struct RangeCase {
        const char* text;
        int max, want;
    } const cases[] = {
        {"0x1000,0x2000; 0x3000,0x3004", 8, 2}, {"0x2000,0x1000", 8, -1},
        {"1,2;3,4;5,6", 2, -2},                  {"", 8, 0},
        {"   ", 8, 0},                            {"0x1000,0x2000;", 8, -1},
        {"0x1000 0x2000", 8, -1},                 {"-1,5", 8, -1},
        {"0x1FFFFFFFF,0x2", 8, -1},               {"0x80001000,0x80002000", 8, 1},
    };
    for (const RangeCase& c : cases) {
        u32 r[16];
        EXPECT_EQ(psx_debug_parse_trace_ranges(c.text, r, c.max), c.want) << c.text;
    }
    u32 r[2];
    ASSERT_EQ(psx_debug_parse_trace_ranges("0x80001000,0x80002000", r, 1), 1);
    EXPECT_EQ(r[0], 0x1000u);
    EXPECT_EQ(r[1], 0x2000u);
    EXPECT_EQ(psx_debug_parse_trace_ranges(nullptr, r, 1), -1);
    EXPECT_EQ(psx_debug_parse_trace_ranges("1,2", r, -1), -1);
}

std::string run(const std::string& line) { return debug_execute_for_test(line.c_str()); }

TEST(DebugRequests, IdsNamesAndErrors) {
    EXPECT_EQ(run(R"({"cmd":"frame","id":"12"})").rfind(R"({"id":12,"ok":true,"frame":)", 0), 0u);
    EXPECT_EQ(run(R"({"cmd":"frame","id":12})").rfind(R"({"id":12,)", 0), 0u);
    EXPECT_EQ(run(R"({"cmd":"frame","id":0x10})").rfind(R"({"id":16,)", 0), 0u);
    EXPECT_EQ(run(R"({"cmd":"frame","id":99999999999999999999})").rfind(R"({"id":2147483647,)", 0), 0u);
    EXPECT_EQ(run(R"({"cmd":"no_such","id":3})"), "{\"id\":3,\"ok\":false,\"error\":\"unknown command\"}\n");
    EXPECT_EQ(run(R"({"cmd":"gl_interp","id":4})"), "{\"id\":4,\"ok\":false,\"error\":\"not built\"}\n");
    EXPECT_EQ(run("frame  \r").rfind(R"({"id":0,"ok":true,"frame":)", 0), 0u);  // a bare name works
    EXPECT_EQ(run(""), "");
    const std::string quote_name = run(R"({"cmd":"a\"b","id":1})");
    EXPECT_EQ(quote_name, "{\"id\":1,\"ok\":false,\"error\":\"unknown command\"}\n");
}

TEST(DebugRequests, HostileLinesGetAnAnswerThatParses) {
    std::string binary(300, '\x01');
    binary[10] = '\xFF';
    std::string huge(9000, 'x');
    const std::string lines[] = {binary, huge, "{\"cmd\":", "{\"cmd\":\"read_ram\",\"addr\":", "\"\"\"\"",
                                 "{\"cmd\":\"read_ram\",\"addr\":\"zz\",\"len\":\"-9\"}"};
    for (const std::string& l : lines) {
        const std::string out = run(l);
        ASSERT_FALSE(out.empty()) << l.substr(0, 40);
        EXPECT_EQ(out.back(), '\n');
        EXPECT_EQ(out.find('\n'), out.size() - 1) << out;  // one line, one object
        EXPECT_EQ(out.front(), '{');
    }
}

TEST(DebugCommandTable, NamesOrderAndBuiltRows) {
    std::ifstream golden(CORVANE_DEBUG_COMMANDS_GOLDEN);
    std::vector<std::string> names;
    for (std::string n; std::getline(golden, n);)
        if (!n.empty()) names.push_back(n);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(PSX_DEBUG_COMMAND_ROWS));
    run("frame");  // the first request registers the groups
    const DebugCommand* t = debug_command_table();
    for (int i = 0; i < PSX_DEBUG_COMMAND_ROWS; ++i) ASSERT_STREQ(t[i].name, names[i].c_str()) << "row " << i;
    EXPECT_EQ(t[PSX_DEBUG_COMMAND_ROWS].name, nullptr);
    EXPECT_EQ(debug_command_find("dump_ram")->handler, debug_command_find("read_ram")->handler);
    int built = 0;
    std::string missing;
    for (int i = 0; i < PSX_DEBUG_COMMAND_ROWS; ++i) {
        built += t[i].handler != nullptr;
        if (!t[i].handler) missing += std::string(" ") + t[i].name;
    }
    EXPECT_EQ(built, 355) << "not built:" << missing;  // dump_ram, the alias of read_ram, among them
    EXPECT_EQ(debug_command_register("no_such_row", nullptr), 0);
}

}  // namespace
