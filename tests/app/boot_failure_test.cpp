// Discs that cannot be booted end the run: the program, headless, boots
// each through the compiled BIOS, which prints its report and stops the run
// through the fatal halt; the process exits with status 1 and a line naming
// the failure instead of spinning for ever. The discs are made here with
// xorriso (and cut copies of them) in a folder of the test's own, which is
// also the program's working folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/harness/mips_asm.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr unsigned k_run_limit_seconds = 120;
constexpr std::size_t k_user = 2048, k_raw = 2352;

std::string read_file(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void write_file(const fs::path& p, const std::string& data) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
}

struct ProgramRun {
    int status = -1;  // exit status; -1 when killed at the time limit or by a signal
    std::string output;
};

// Runs argv in `cwd` with HOME there too; standard output and error together.
ProgramRun run_in(const fs::path& cwd, const std::vector<std::string>& args) {
    ProgramRun r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        dup2(fds[1], 2);
        close(fds[0]);
        close(fds[1]);
        if (chdir(cwd.c_str()) != 0) _exit(127);
        std::vector<char*> argv;
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string home = "HOME=" + cwd.string();
        char* envp[] = {const_cast<char*>("PATH=/usr/bin:/bin"), const_cast<char*>(home.c_str()), nullptr};
        execve(argv[0], argv.data(), envp);
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return r;
    }
    bool timed_out = false;
    char buf[4096];
    for (unsigned waited_ms = 0;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int n = poll(&p, 1, 100);
        if (n > 0) {
            const ssize_t got = read(fds[0], buf, sizeof buf);
            if (got <= 0) break;
            r.output.append(buf, static_cast<std::size_t>(got));
        } else if (n == 0 && (waited_ms += 100) >= k_run_limit_seconds * 1000u) {
            timed_out = true;
            kill(pid, SIGKILL);
            break;
        } else if (n < 0 && errno != EINTR) {
            break;
        }
    }
    close(fds[0]);
    int st = 0;
    waitpid(pid, &st, 0);
    if (!timed_out && WIFEXITED(st)) r.status = WEXITSTATUS(st);
    return r;
}

// A MODE2 form 1 raw sector at this LBA (EDC and ECC left zero).
std::string raw_sector(std::size_t lba, const char* user) {
    auto bcd = [](std::size_t v) { return static_cast<char>(((v / 10) << 4) | (v % 10)); };
    const std::size_t a = lba + 150;
    std::string s(k_raw, '\0');
    for (int i = 1; i <= 10; ++i) s[i] = '\xFF';
    s[12] = bcd(a / 4500);
    s[13] = bcd((a / 75) % 60);
    s[14] = bcd(a % 75);
    s[15] = 2;
    s[18] = s[22] = 8;
    std::memcpy(s.data() + 24, user, k_user);
    return s;
}

class BootFailure : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/corvane_boot_failure_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        exe_ = read_file(fs::path(CORVANE_FIXTURE_DIR) / "boot_demo.exe");
        ASSERT_GT(exe_.size(), 0x800u);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // An ISO 9660 image of these files, made by xorriso.
    fs::path make_iso(const std::string& name, const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path staging = dir_ / ("staging_" + name);
        fs::create_directories(staging);
        for (const auto& [file, data] : files) write_file(staging / file, data);
        const fs::path iso = dir_ / name;
        const ProgramRun r = run_in(dir_, {"/usr/bin/xorriso", "-as", "mkisofs", "-quiet", "-iso-level", "2", "-V",
                                           "BOOT", "-o", iso.string(), staging.string()});
        EXPECT_EQ(r.status, 0) << r.output;
        fs::remove_all(staging);
        return iso;
    }

    // The program on this disc, headless, with a game configuration naming
    // the demo's entry (so the boot skips the intro shell).
    ProgramRun boot(const fs::path& disc) {
        const fs::path game = dir_ / "game.toml";
        write_file(game, "[game]\nname = \"boot failure\"\nid = \"\"\nexe = \"DEMO.EXE\"\nload_address = \"80010000\"\n"
                         "text_size = \"800\"\nentry_pc = \"0x80010000\"\nstack_base = \"801FFF00\"\n"
                         "discs = [\"" + disc.string() + "\"]\n\n[recompiler]\nseeds = \"seeds.txt\"\n");
        return run_in(dir_, {CORVANE_PROGRAM, "--headless", "--game", game.string()});
    }

    fs::path dir_;
    std::string exe_;
};

const std::string k_good_cnf = "BOOT = cdrom:\\DEMO.EXE;1\r\nTCB = 4\r\nEVENT = 10\r\nSTACK = 801FFF00\r\n";

TEST_F(BootFailure, UnbootableDiscsEndTheRunWithTheBiosReason) {
    std::string refused = exe_;  // its text would land outside main RAM
    const unsigned char outside[4] = {0x00, 0x00, 0x30, 0x80};
    std::memcpy(refused.data() + 0x18, outside, 4);

    const fs::path good = make_iso("good.iso", {{"SYSTEM.CNF", k_good_cnf}, {"DEMO.EXE", exe_}});
    const std::string good_data = read_file(good);
    ASSERT_GT(good_data.size(), 24 * k_user);
    // Cut inside the primary volume descriptor (sector 16).
    const fs::path cut = dir_ / "cut.iso";
    write_file(cut, good_data.substr(0, 16 * k_user + 100));
    // A raw BIN/CUE copy whose .bin ends after 20 of its sectors.
    std::string bin;
    for (std::size_t lba = 0; lba < 20; ++lba) bin += raw_sector(lba, good_data.data() + lba * k_user);
    write_file(dir_ / "short.bin", bin);
    const fs::path cue = dir_ / "short.cue";
    write_file(cue, "FILE \"short.bin\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n");

    // A text with no boot line (binary bytes, a misspelt key, a key without
    // '='), and a boot line of 10 KiB. Each names its thread and event
    // counts first: the boot clears the settings before it reads the keys,
    // and with no event records the CD-ROM device's waits for the drive
    // would never end.
    const std::string counts = "TCB = 4\r\nEVENT = 10\r\n";
    const std::string garbled_cnf = counts + std::string("\0\xFF BOOX=DEMO.EXE\nBOOT: x\n", 24);
    const std::string long_cnf = counts + "BOOT = cdrom:\\" + std::string(10240, 'L') + ";1\r\n";
    const struct {
        const char* what;
        fs::path disc;
        const char* names;  // the executable path the reason names, or empty
    } cases[] = {
        {"image cut in the volume descriptor", cut, ""},
        {"truncated .bin", cue, ""},
        {"missing executable",
         make_iso("missing.iso", {{"SYSTEM.CNF", counts + "BOOT = cdrom:\\MISSING.EXE;1\r\n"}, {"DEMO.EXE", exe_}}),
         "cdrom:\\MISSING.EXE;1"},
        {"refused executable", make_iso("refused.iso", {{"SYSTEM.CNF", k_good_cnf}, {"DEMO.EXE", refused}}),
         "cdrom:\\DEMO.EXE;1"},
        {"malformed SYSTEM.CNF", make_iso("garbled.iso", {{"SYSTEM.CNF", garbled_cnf}, {"DEMO.EXE", exe_}}), ""},
        {"10 KB boot line", make_iso("long.iso", {{"SYSTEM.CNF", long_cnf}, {"DEMO.EXE", exe_}}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun r = boot(c.disc);
        EXPECT_EQ(r.status, 1) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
        // The BIOS's own report goes to the debug port, which drops it; the
        // fatal line carries the reason.
        EXPECT_EQ(r.output.find("tty: Unhandled exception"), std::string::npos) << r.output;
        const std::string fatal =
            "FATAL: BIOS: boot failed with code 0x38A (the executable could not be loaded: \"" + std::string(c.names);
        EXPECT_NE(r.output.find(fatal), std::string::npos) << r.output.substr(r.output.size() > 3000 ? r.output.size() - 3000 : 0);
    }
}

// A PS-X EXE of our own at 0x80010000 whose program makes kernel call
// B0:5Bh, a number with no routine in the kernel's tables.
std::string unbuilt_call_exe() {
    using namespace mips_asm;
    const u32 code[] = {addiu(T2, ZERO, 0xB0), jalr(RA, T2), addiu(T1, ZERO, 0x5C), beq(ZERO, ZERO, -1), nop};
    std::string exe(0x1000, '\0');
    std::memcpy(exe.data(), "PS-X EXE", 8);
    const u32 words[] = {0x80010000u, 0, 0x80010000u, 0x800u};  // pc, gp, text address, text size
    std::memcpy(exe.data() + 0x10, words, sizeof words);
    std::memcpy(exe.data() + 0x800, code, sizeof code);
    return exe;
}

// The kernel's own report of a call it has no routine for ends the run the same way.
TEST_F(BootFailure, AKernelCallWithNoRoutineEndsTheRunWithTheBiosReason) {
    const ProgramRun r = boot(make_iso("call.iso", {{"SYSTEM.CNF", k_good_cnf}, {"DEMO.EXE", unbuilt_call_exe()}}));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_EQ(r.output.find("tty: Unhandled exception"), std::string::npos) << r.output;  // to the debug port
    EXPECT_NE(r.output.find("FATAL: BIOS: kernel call B0:5Ch has no routine (called from 0x8001000C); System halted"),
              std::string::npos)
        << r.output;
}

TEST_F(BootFailure, TheSameDiscWithItsExecutableBootsAndEndsCleanly) {
    const ProgramRun r = boot(make_iso("good.iso", {{"SYSTEM.CNF", k_good_cnf}, {"DEMO.EXE", exe_}}));
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("tty: demo: counted 30 frames\n"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("FATAL"), std::string::npos);
}

}  // namespace
