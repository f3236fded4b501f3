// Randomized comparison with the Python reference model (gte_reference.py
// in this folder): random register files, register writes and command words
// (every defined opcode with random sf, lm, mx, v, cv and ignored bits); the
// packed registers and every register read must equal the model's.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/gte.h"
#include "runtime/core/pgxp.h"

namespace {

std::vector<u32> words_of(const std::string& text) {
    std::vector<u32> out;
    std::istringstream in(text);
    std::string w;
    while (in >> w) out.push_back(static_cast<u32>(std::stoul(w, nullptr, 16)));
    return out;
}

std::vector<std::string> split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Mode 1 runs every case with precision tracking, projection records and
// geometry correction on (the general command path with every note): the
// guest-visible results must not change.
class GteReference : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        if (GetParam() == 1) {
            ASSERT_EQ(pgxp_set_enabled(1), 1);
            pgxp_set_cpu_mode(1);
            pgxp_set_projection_tracking(1);
            pgxp_set_preserve_projection(1);
            gte_geometry_correction_set(1);
        }
    }
    void TearDown() override {
        pgxp_set_enabled(0);
        pgxp_set_cpu_mode(0);
        pgxp_set_projection_tracking(0);
        pgxp_set_preserve_projection(0);
        gte_geometry_correction_set(0);
    }
};

TEST_P(GteReference, MatchesThePythonModelOnRandomCases) {
    std::ifstream in(CORVANE_GTE_VECTORS);
    ASSERT_TRUE(in) << "missing " << CORVANE_GTE_VECTORS;
    std::string line;
    u32 cases = 0, failures = 0;
    while (std::getline(in, line) && failures < 5) {
        const auto parts = split(line, '|');
        ASSERT_EQ(parts.size(), 4u);
        const auto input = words_of(parts[0]), packed = words_of(parts[2]), reads = words_of(parts[3]);
        ASSERT_EQ(input.size(), 64u);
        CPUState cpu{};
        for (int i = 0; i < 32; ++i) {
            cpu.gte_data[i] = input[i];
            cpu.gte_ctrl[i] = input[32 + i];
        }
        for (const std::string& op : split(parts[1], ',')) {
            if (op[0] == 'c') {
                psx_hle_gte_execute(&cpu, static_cast<u32>(std::stoul(op.substr(2), nullptr, 16)));
            } else {
                const u32 reg = static_cast<u32>(std::stoul(op.substr(2, 2), nullptr, 16));
                const u32 value = static_cast<u32>(std::stoul(op.substr(5), nullptr, 16));
                if (op[0] == 'd') gte_write_data(&cpu, reg, value);
                else gte_write_ctrl(&cpu, reg, value);
            }
        }
        ++cases;
        std::ostringstream diff;
        for (u32 r = 0; r < 32; ++r) {
            if (cpu.gte_data[r] != packed[r]) diff << " data" << r << " " << std::hex << cpu.gte_data[r] << "/" << packed[r] << std::dec;
            if (cpu.gte_ctrl[r] != packed[32 + r])
                diff << " ctrl" << r << " " << std::hex << cpu.gte_ctrl[r] << "/" << packed[32 + r] << std::dec;
            if (gte_read_data(&cpu, r) != reads[r]) diff << " read data" << r;
            if (gte_read_ctrl(&cpu, r) != reads[32 + r]) diff << " read ctrl" << r;
        }
        if (!diff.str().empty()) {
            ++failures;
            ADD_FAILURE() << "case " << cases << " ops " << parts[1] << ":" << diff.str();
        }
    }
    EXPECT_GE(cases, 1000u);
}

INSTANTIATE_TEST_SUITE_P(PrecisionOffAndOn, GteReference, ::testing::Values(0, 1));

}  // namespace
