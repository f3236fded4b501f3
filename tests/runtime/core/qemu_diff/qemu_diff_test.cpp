// The interpreter against qemu: the same image of MIPS I routines (ALU,
// shifts, branches and links, MULT/DIV, every load and store width, and
// compiled C) runs in the interpreter and under qemu-mipsel-static, and
// the result areas must be identical.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/icache.h"
#include "runtime/core/interpreter.h"
#include "runtime/core/memory.h"
#include "runtime/fakes/fake_log.h"

namespace {

const std::string kDir = CORVANE_FIXTURE_DIR;
constexpr u32 kBase = QEMU_DIFF_BASE;
constexpr u32 kAreaSize = 0x40000;           // the runner's fixed area
constexpr u32 kStackTop = 0x001FFF00u;
constexpr u32 kReturnSentinel = 0x001FFFF0u;  // diff_main returns here
constexpr u64 kMaxInstructions = 5000000;

std::vector<u8> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::map<std::string, u32> read_symbols(const std::string& path) {
    std::map<std::string, u32> syms;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream ls(line);
        std::string addr, type, name;
        if (ls >> addr >> type >> name) syms[name] = static_cast<u32>(std::stoul(addr, nullptr, 16));
    }
    return syms;
}

struct Image {
    std::vector<u8> bin;
    u32 entry = 0, results = 0, results_end = 0, c_out = 0, c_ret = 0, end = 0;
    std::string error;
};

Image load_image() {
    Image img;
    img.bin = read_file(kDir + "/qemu_diff.bin");
    auto syms = read_symbols(kDir + "/qemu_diff.sym");
    const char* names[] = {"diff_main", "diff_results", "diff_results_end", "diff_c_out", "diff_c_ret", "diff_bss_end"};
    for (const char* n : names)
        if (!syms.count(n)) img.error += std::string("missing symbol ") + n + "; ";
    if (img.bin.empty()) img.error += "empty image; ";
    if (!img.error.empty()) return img;
    img.entry = syms["diff_main"];
    img.results = syms["diff_results"];
    img.results_end = syms["diff_results_end"];
    img.c_out = syms["diff_c_out"];
    img.c_ret = syms["diff_c_ret"];
    img.end = syms["diff_bss_end"];
    if (img.entry != kBase || img.end - kBase > kAreaSize || img.results_end <= img.results)
        img.error = "image layout does not fit the fixed area";
    return img;
}

// Runs diff_main in the interpreter; returns the result words.
std::vector<u32> run_in_interpreter(const Image& img, std::string* failure) {
    static std::vector<u8> rom(PSX_ROM_SIZE);
    memory_init_with_rom(rom.data(), PSX_ROM_SIZE);
    fake_devices_reset();
    psx_cycles_reset_for_boot();
    psx_icache_reset();
    interp_reset();
    dirty_ram_dispatch_reset();
    CPUState cpu;
    psx_cpu_init(&cpu);
    psx_cpu_reset_load_delay(&cpu);
    std::memcpy(g_psx_ram + kBase, img.bin.data(), img.bin.size());
    // Calls inside the image stay in the interpreter.
    dirty_ram_span_set(kBase, kBase + kAreaSize);
    cpu.gpr[PSX_REG_SP] = kStackTop;
    cpu.gpr[PSX_REG_RA] = kReturnSentinel;

    u32 pc = img.entry;
    u64 n = 0;
    for (; pc != kReturnSentinel && n < kMaxInstructions; ++n) {
        u32 next;
        int r = exec_one_fetched(&cpu, pc, fetch_word(pc), &next);
        if (g_unsupported_seen) {
            char text[160];
            std::snprintf(text, sizeof text, "refused 0x%08X at 0x%08X: %s", g_unsupported_insn, g_unsupported_pc,
                          g_unsupported_reason);
            *failure = text;
            break;
        }
        pc = r ? cpu.pc : next;
    }
    dirty_ram_span_set(0, 0);
    if (failure->empty() && pc != kReturnSentinel) *failure = "diff_main did not return";
    std::vector<u32> words((img.results_end - img.results) / 4);
    std::memcpy(words.data(), g_psx_ram + img.results, words.size() * 4);
    return words;
}

// Runs diff_main under qemu; returns the result words printed by the runner.
std::vector<u32> run_in_qemu(const Image& img, std::string* failure) {
    char cmd[1024];
    std::snprintf(cmd, sizeof cmd, "'%s' '%s' '%s' %x %x %x", QEMU_DIFF_QEMU, QEMU_DIFF_RUNNER,
                  (kDir + "/qemu_diff.bin").c_str(), img.entry, img.results, (img.results_end - img.results) / 4);
    std::vector<u32> words;
    FILE* p = popen(cmd, "r");
    if (!p) {
        *failure = "cannot start qemu";
        return words;
    }
    char line[64];
    while (std::fgets(line, sizeof line, p)) words.push_back(static_cast<u32>(std::strtoul(line, nullptr, 16)));
    int status = pclose(p);
    if (status != 0) *failure = "qemu run failed: " + std::string(cmd);
    return words;
}

TEST(QemuDiff, InterpreterMatchesQemu) {
    Image img = load_image();
    ASSERT_TRUE(img.error.empty()) << img.error;

    std::string interp_failure, qemu_failure;
    std::vector<u32> interp = run_in_interpreter(img, &interp_failure);
    std::vector<u32> qemu = run_in_qemu(img, &qemu_failure);
    ASSERT_TRUE(interp_failure.empty()) << interp_failure;
    ASSERT_TRUE(qemu_failure.empty()) << qemu_failure;
    ASSERT_EQ(qemu.size(), interp.size());

    // The runs did real work: the C part's first result is the CRC-32 of
    // its pangram and it reports how many words it wrote.
    EXPECT_EQ(interp[(img.c_out - img.results) / 4], 0x414FA339u);
    EXPECT_EQ(interp[(img.c_ret - img.results) / 4], 51u);

    int shown = 0;
    for (size_t i = 0; i < interp.size(); ++i) {
        if (interp[i] == qemu[i]) continue;
        ADD_FAILURE() << "result word " << i << " (address 0x" << std::hex << img.results + 4 * i
                      << "): interpreter 0x" << interp[i] << ", qemu 0x" << qemu[i];
        if (++shown == 20) break;
    }
}

}  // namespace
