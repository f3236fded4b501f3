// The exit work of an orderly end runs at a normal exit and not after a
// fatal halt: a halted run leaves the card file as its last write left it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/startup.h"
#include "diagnostics/fatal.h"
#include "runtime/devices/memcard.h"

namespace fs = std::filesystem;

namespace {
std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Opens the cards in `dir`, changes one sector in memory only, registers the
// exit work, then ends the process with exit(0) or a fatal halt.
[[noreturn]] void run_child(const fs::path& dir, bool halt) {
    memcard_init_slots(dir.c_str(), nullptr);
    u8 sector[MEMCARD_FRAME_BYTES];
    std::memset(sector, 0xAB, sizeof sector);
    memcard_write_sector(0, 100, sector);
    register_exit_work();
    if (halt) psx_fatal_halt("test halt");
    std::exit(0);
}
}  // namespace

TEST(ExitWork, FlushedAtANormalExitNotAfterAFatalHalt) {
    GTEST_FLAG_SET(death_test_style, "fast");
    char tmpl[] = "/tmp/corvane_exit_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path dir = tmpl;
    memcard_init_slots(dir.c_str(), nullptr);  // creates freshly formatted cards
    const std::string fresh = read_all(dir / "card1.mcd");
    ASSERT_EQ(fresh.size(), MEMCARD_SIZE);

    EXPECT_EXIT(run_child(dir, true), testing::ExitedWithCode(1), "test halt");
    EXPECT_EQ(read_all(dir / "card1.mcd"), fresh);

    EXPECT_EXIT(run_child(dir, false), testing::ExitedWithCode(0), "");
    const std::string after = read_all(dir / "card1.mcd");
    ASSERT_EQ(after.size(), MEMCARD_SIZE);
    EXPECT_EQ(static_cast<u8>(after[100 * MEMCARD_FRAME_BYTES]), 0xAB);
    fs::remove_all(dir);
}
