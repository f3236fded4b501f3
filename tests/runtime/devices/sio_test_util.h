// Helpers of the serial-port tests: a clean port, and transactions driven
// byte by byte on the guest clock the way a driver does (write, wait for
// the shift, read the reply, wait for the acknowledgement).
#pragma once
#include <vector>

#include "runtime/core/cycles.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/sio.h"

namespace siotest {

constexpr u32 kData = 0x1F801040u, kStat = 0x1F801044u, kMode = 0x1F801048u, kCtrl = 0x1F80104Au,
              kBaud = 0x1F80104Eu;
constexpr u16 kSelect = SIO_CTRL_TX_ENABLE | SIO_CTRL_SELECT | SIO_CTRL_ACK_IRQ;

// One exchanged byte as the guest sees it.
struct Byte {
    u8 rx;
    bool ack;
    bool operator==(const Byte& o) const { return rx == o.rx && ack == o.ack; }
};

inline void reset_port() {
    psx_cycles_reset_for_boot();
    sio_init();
    i_stat = 0;
    i_mask = 0;
}

inline void select(int port) { sio_write(kCtrl, kSelect | (port ? SIO_CTRL_PORT : 0)); }
inline void deselect() { sio_write(kCtrl, 0); }

// Sends one byte: shift, reply, then the acknowledgement window; an
// acknowledgement is cleared again (control bit 4, I_STAT) as a driver does.
inline Byte send(u8 tx) {
    sio_write(kData, tx);
    sio_advance(SIO_BYTE_CYCLES);
    Byte b{static_cast<u8>(sio_read(kData)), false};
    sio_advance(SIO_ACK_DELAY);
    b.ack = (sio_peek_stat() & SIO_STAT_ACK) != 0;
    if (b.ack) {
        sio_write(kCtrl, sio_peek_ctrl() | SIO_CTRL_ACK);
        i_stat &= ~SIO_IRQ_BIT;
    }
    return b;
}

// A whole transaction on one port; every byte is sent (also after one is
// not acknowledged) so that a test sees what follows.
inline std::vector<Byte> transact(int port, const std::vector<u8>& tx) {
    select(port);
    std::vector<Byte> out;
    for (u8 b : tx) out.push_back(send(b));
    deselect();
    return out;
}

inline std::vector<u8> rx_of(const std::vector<Byte>& bytes) {
    std::vector<u8> out;
    for (const Byte& b : bytes) out.push_back(b.rx);
    return out;
}

inline std::vector<bool> acks_of(const std::vector<Byte>& bytes) {
    std::vector<bool> out;
    for (const Byte& b : bytes) out.push_back(b.ack);
    return out;
}

}  // namespace siotest
