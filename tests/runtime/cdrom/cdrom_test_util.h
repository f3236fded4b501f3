// Drives the CD-ROM controller on a fake guest clock: register access, commands,
// acknowledges and time steps that stop at every drive event.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "runtime/cdrom/cdrom.h"
#include "runtime/core/cycles.h"
#include "runtime/devices/interrupts.h"

namespace cdtest {

constexpr u32 R0 = 0x1F801800u, R1 = 0x1F801801u, R2 = 0x1F801802u, R3 = 0x1F801803u;
constexpr u32 kLine = 1u << 2;

inline void bank(u8 b) { cdrom_write(R0, b); }
inline u8 irq_flag() {
    bank(1);
    return static_cast<u8>(cdrom_read(R3) & 0x1F);
}
inline void ack(u8 v = 0x1F) {
    bank(1);
    cdrom_write(R3, v);
}
inline void command(u8 cmd, std::vector<u8> params = {}) {
    bank(0);
    for (u8 p : params) cdrom_write(R2, p);
    cdrom_write(R1, cmd);
}
inline std::vector<u8> response() {
    std::vector<u8> out;
    while (cdrom_read(R0) & 0x20) out.push_back(static_cast<u8>(cdrom_read(R1)));
    return out;
}
inline bool line() { return (i_stat & kLine) != 0; }
inline void clear_line() { i_stat &= ~kLine; }

// Advances the clock by n cycles in steps no longer than the drive's next event.
inline void run(u64 n) {
    while (n) {
        u32 step = cdrom_cycles_to_irq(0xFFFFFFFFu);
        if (step == 0) step = 1;
        if (step > n) step = static_cast<u32>(n);
        if (step > 0x4000u) step = 0x4000u;  // the device service's longest step
        psx_cycle_count += step;
        cdrom_advance(step);
        n -= step;
    }
}
// Advances, event by event, until a response is posted; returns the cycles taken.
inline u64 until_posted(u64 limit = 200000000ull) {
    const u64 start = psx_cycle_count;
    while (irq_flag() == 0 && psx_cycle_count - start < limit) {
        u32 step = cdrom_cycles_to_irq(0xFFFFFFFFu);
        if (step == 0) step = 1;
        if (step > 0x4000u) step = 0x4000u;
        psx_cycle_count += step;
        cdrom_advance(step);
    }
    return psx_cycle_count - start;
}

class CdromFixture : public ::testing::Test {
protected:
    void SetUp() override {
        psx_cycle_count = 1000000;
        i_stat = 0;
        cdrom_set_speed(1);
        cdrom_set_instant_rate(32);
    }
    void TearDown() override { cdrom_init(nullptr); cdrom_init("/nonexistent"); }
    // Issues a command and takes its first response (acknowledged).
    std::vector<u8> first(u8 cmd, std::vector<u8> params = {}) {
        command(cmd, params);
        const std::vector<u8> r = response();
        ack();
        return r;
    }
};

}  // namespace cdtest
