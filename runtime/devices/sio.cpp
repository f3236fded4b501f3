// Serial port SIO0: registers, the byte and acknowledgement timing on the
// guest clock (the pacing walk), and the routing of each byte to the
// controller or memory-card protocol that owns the transaction.
#include "runtime/devices/sio.h"

#include <cstring>

#include "diagnostics/diag_services.h"
#include "platform/env.h"
#include "runtime/core/cycles.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/sio_state.h"

// --- State -------------------------------------------------------------------

u8 sio_tx_data = 0;
u8 sio_rx_data = 0xFF;
u16 sio_stat = SIO_STAT_RESET;
u16 sio_mode = 0;
u16 sio_ctrl = 0;
u16 sio_baud = 0;

i32 sio_shift_active = 0;
u8 sio_shift_byte = 0;
i32 sio_shift_remaining = 0;
i32 sio_shift_ack_irq_en = 0;
i32 sio_tx_buffered = 0;
u8 sio_tx_buffer = 0;
i32 sio_tx_buffer_ack_irq_en = 0;
i32 sio_pending_ack = 0;
i32 sio_ack_remaining = 0;
i32 sio_pending_ack_irq_en = 0;
i32 sio_ack_visible_reads = 0;
i32 sio_bus_owner = SIO_OWNER_NONE;
u32 sio_bus_byte_index = 0;
i32 g_sio_timing_active = 0;
i32 active_device = SIO_DEVICE_NONE;
i32 selected_slot = 0;
i32 sio_irq_pending = 0;
i32 sio_irq_countdown = 0;
u8 sio_irq_pending_source = 0;
u8 sio_irq_pending_slot = 0;
u8 sio_irq_pending_delay = 0;
u8 sio_irq_pending_mc_state = 0;
i32 sio_irq_pending_byte_seq = 0;
u32 sio_byte_seq = 0;

// The ACK level stays readable for this many status reads.
static constexpr i32 k_ack_visible_reads = 2;
// Every 1,024th register access polls the debug server.
static constexpr u32 k_debug_poll_mask = 0x3FFu;
// Device-event ring: kinds and the serial port's device number.
static constexpr u16 k_event_deadline = 9, k_event_fired = 10;
static constexpr u8 k_event_device_sio = 28;
// Presentation waits at most this long for a card transfer without progress
// (ten NTSC frames).
static constexpr u64 k_present_hold_cycles = 5644800u;

static u32 sio_debug_poll_counter = 0;
static u64 sio_tx_writes = 0;
static u64 sio_tx_gated = 0;
static u16 sio_last_ctrl_on_tx = 0;
static u64 s_sio_advance_called = 0;
static u64 s_sio_advance_with_work = 0;
static u64 s_pace_tx_writes_buffered = 0;
static u64 s_pace_tx_writes_dropped_busy = 0;
static u64 s_pace_tx_buffer_promoted = 0;
static u64 s_pace_tx_buffer_promoted_during_card = 0;
static u64 s_pace_pad_byte_processed_in_card_data = 0;
static u64 s_pace_shift_completes = 0;
static u64 s_pace_ack_fires = 0;
static i32 sio_multitap_analog_hack = 0;

// Immediate controller path, per device kind (0 card, 1 controller, 2 none).
static SioImmediateAudit s_imm_audit[3];

static int s_hold_armed = 0;
static u32 s_hold_seq = 0;
static u64 s_hold_cycle = 0;

// Card hand-off records (a ring of 256).
static constexpr u32 k_handoff_cap = 256;
static SioCardHandoff s_card_handoff[k_handoff_cap];
static u32 s_card_handoff_count = 0;
static int s_card_handoff_armed = 0;
// The test seam's replies script (sio.h); null outside tests.
static SioTestReplies s_test_replies = nullptr;
static void* s_test_replies_user = nullptr;

static void handoff_record(u8 kind, u8 byte) {
    SioCardHandoff& h = s_card_handoff[s_card_handoff_count % k_handoff_cap];
    h.kind = kind;
    h.byte = byte;
    h.imask = static_cast<u16>(i_mask & 0x7FFu);
    h.store_pc = g_debug_last_store_pc;
    h.func = g_debug_current_func_addr;
    h.ctrl = sio_ctrl;
    h.stat = sio_stat;
    h.card_state = static_cast<u32>(mc_state);
    h.cycle = psx_get_cycle_count();
    ++s_card_handoff_count;
}

// PSX_SIO_PAD_SYNC_RX: controller bytes answered at the write.
static int pad_sync_rx() {
    static int s_cached = -1;
    if (s_cached < 0) s_cached = host_env_on_if_one("PSX_SIO_PAD_SYNC_RX") ? 1 : 0;
    return s_cached;
}

static void clear_transfer_state() {
    sio_shift_active = 0;
    sio_shift_byte = 0;
    sio_shift_remaining = 0;
    sio_shift_ack_irq_en = 0;
    sio_tx_buffered = 0;
    sio_tx_buffer = 0;
    sio_tx_buffer_ack_irq_en = 0;
    sio_pending_ack = 0;
    sio_ack_remaining = 0;
    sio_pending_ack_irq_en = 0;
}

void sio_init() {
    sio_tx_data = 0;
    sio_rx_data = 0xFF;
    sio_stat = SIO_STAT_RESET;
    sio_mode = sio_ctrl = sio_baud = 0;
    clear_transfer_state();
    sio_ack_visible_reads = 0;
    sio_bus_owner = SIO_OWNER_NONE;
    sio_bus_byte_index = 0;
    g_sio_timing_active = 0;
    active_device = SIO_DEVICE_NONE;
    selected_slot = 0;
    sio_irq_pending = sio_irq_countdown = 0;
    sio_irq_pending_source = sio_irq_pending_slot = sio_irq_pending_delay = sio_irq_pending_mc_state = 0;
    sio_irq_pending_byte_seq = 0;
    sio_byte_seq = 0;
    s_hold_armed = 0;
    s_card_handoff_armed = 0;
    s_test_replies = nullptr;
    s_test_replies_user = nullptr;
    sio_diag_reset_live();
    pad_reset_all();
    mc_reset_all();
}

// --- Routing a byte to its device ---------------------------------------------------

static void answer_nobody() { sio_device_reply(0xFF, false); }

// Hands a byte to the card protocol and records it in the open transaction.
static void card_byte(u8 byte) {
    const u8 before = static_cast<u8>(mc_state);
    if (before == 0 && byte == SIO_ADDR_CARD) sio_diag_txn_open(static_cast<u8>(selected_slot));
    mc_process_byte(byte);
    sio_diag_txn_byte(byte, before);
    // The third byte of a read command: hand-off recording starts.
    if (before == 2 && mc_cmd == 0x52) {
        handoff_record(1, byte);
        s_card_handoff_armed = 1;
    }
}

void sio_test_set_replies(SioTestReplies script, void* user) {
    s_test_replies = script;
    s_test_replies_user = user;
}

// A byte the replies script answers: no model sees it.
static bool scripted_byte(u8 byte) {
    u8 reply = 0xFF;
    bool ack = false;
    if (!s_test_replies(byte, &reply, &ack, s_test_replies_user)) return false;
    sio_device_reply(reply, ack);
    ++sio_byte_seq;
    return true;
}

static void sio_process_byte(u8 byte) {
    if (s_test_replies && scripted_byte(byte)) return;
    const u8 card_before = static_cast<u8>(mc_state), owner_before = static_cast<u8>(active_device);
    const u32 aborts_before = sio_mc_abort_count;
    if (active_device == SIO_DEVICE_CARD) {
        if (mc_state != 0 || byte == SIO_ADDR_CARD) {
            card_byte(byte);
        } else {
            // The card's ownership ends; its FLAG stays with its slot.
            if (mc_slot >= 0 && mc_slot <= 1) mc_slots[mc_slot].flag = mc_flag;
            active_device = SIO_DEVICE_NONE;
            selected_slot = sio_ctrl_port();
            if (byte == SIO_ADDR_PAD) {
                active_device = SIO_DEVICE_PAD;
                pad_process_byte(byte);
            } else {
                answer_nobody();
            }
        }
    } else if (active_device == SIO_DEVICE_PAD) {
        pad_process_byte(byte);
    } else {
        const i32 p = sio_ctrl_port();
        selected_slot = p;
        if (byte == SIO_ADDR_CARD) {
            const bool parked_busy = mc_slots[p].state != 0;
            mc_park_load(p);
            if (parked_busy) {
                ++sio_mc_abort_count;
                sio_mc_abort_state = mc_state;
                sio_mc_abort_ctrl = sio_ctrl;
                mc_set_idle();
            }
            active_device = SIO_DEVICE_CARD;
            mc_slot = p;
            ++sio_mc_probe_count;
            sio_mc_last_caller = g_debug_current_func_addr;
            card_byte(byte);
        } else if (byte == SIO_ADDR_PAD) {
            if (mc_state != 0) {
                mc_park_store(mc_slot);
                mc_set_idle();
            }
            active_device = SIO_DEVICE_PAD;
            pad_process_byte(byte);
        } else {
            const i32 live_slot = mc_slot;
            mc_park_load(p);
            if (mc_state != 0 && p == live_slot) {
                active_device = SIO_DEVICE_CARD;
                mc_slot = p;
                card_byte(byte);
            } else {
                if (mc_state != 0) sio_diag_txn_close(4);
                mc_set_idle();
                answer_nobody();
            }
        }
    }
    ++sio_byte_seq;
    sio_diag_byte(byte, card_before, owner_before, sio_mc_abort_count != aborts_before ? 1 : 0);
}

// --- Pacing ------------------------------------------------------------------------

static void latch_pending_source() {
    sio_irq_pending_source = active_device == SIO_DEVICE_CARD ? 1 : 2;
    sio_irq_pending_slot = static_cast<u8>(selected_slot);
    sio_irq_pending_delay = static_cast<u8>(SIO_ACK_DELAY);
    sio_irq_pending_mc_state = static_cast<u8>(mc_state);
    sio_irq_pending_byte_seq = static_cast<i32>(sio_byte_seq);
}

// The scheduled acknowledgement fires. Returns true when it raised interrupt 7.
static bool ack_fire() {
    sio_pending_ack = 0;
    sio_stat |= SIO_STAT_ACK;
    sio_ack_visible_reads = k_ack_visible_reads;
    if (!sio_pending_ack_irq_en && !(sio_ctrl & SIO_CTRL_ACK_IRQ)) return false;
    sio_pending_ack_irq_en = 0;
    sio_stat |= SIO_STAT_IRQ;
    const u32 istat_before = i_stat;
    psx_irq_raise(SIO_IRQ_BIT);
    event_ring_record_aux(k_event_fired, k_event_device_sio, 0);
    sio_diag_irq(istat_before);
    if (s_card_handoff_armed && active_device == SIO_DEVICE_CARD) handoff_record(5, sio_shift_byte);
    ++s_pace_ack_fires;
    return true;
}

static void shift_complete() {
    const u8 byte = sio_shift_byte;
    sio_process_byte(byte);
    ++s_pace_shift_completes;
    if (byte == SIO_ADDR_PAD && mc_in_read_data(mc_state)) ++s_pace_pad_byte_processed_in_card_data;
    const u16 dev = sio_stat;
    sio_shift_active = 0;
    latch_pending_source();
    if (dev & SIO_STAT_ACK) {
        // An acknowledgement that falls due on this very cycle fires after the
        // byte completed and before the new one is scheduled, so none is lost.
        if (sio_pending_ack && sio_ack_remaining <= 0) ack_fire();
        sio_pending_ack = 1;
        sio_ack_remaining = SIO_ACK_DELAY;
        sio_pending_ack_irq_en = sio_shift_ack_irq_en;
    }
    const u16 base = static_cast<u16>((dev & ~SIO_STAT_ACK) | (sio_stat & SIO_STAT_IRQ));
    if (sio_tx_buffered) {
        sio_shift_byte = sio_tx_buffer;
        sio_shift_active = 1;
        sio_shift_remaining = SIO_BYTE_CYCLES;
        sio_shift_ack_irq_en = sio_tx_buffer_ack_irq_en;
        sio_tx_buffered = 0;
        ++sio_bus_byte_index;
        ++s_pace_tx_buffer_promoted;
        if (active_device == SIO_DEVICE_CARD) ++s_pace_tx_buffer_promoted_during_card;
        sio_stat = static_cast<u16>((base & ~SIO_STAT_TX_IDLE) | SIO_STAT_RX_READY | SIO_STAT_TX_FREE);
        return;
    }
    sio_stat = static_cast<u16>(base | SIO_STAT_READY);
    if (!sio_pending_ack) g_sio_timing_active = 0;
}

static void sio_pace_walk(i64 budget) {
    for (;;) {
        const bool shifting = sio_shift_active != 0;
        if (shifting && sio_shift_remaining <= 0) {   // overdue: completes now, consumes nothing
            shift_complete();
            continue;
        }
        if (sio_pending_ack && sio_ack_remaining <= 0) {
            const bool raised = ack_fire();
            if (raised && !sio_shift_active && !sio_tx_buffered && !sio_pending_ack) g_sio_timing_active = 0;
            continue;
        }
        if (budget <= 0) return;
        const bool shift_in_budget = shifting && sio_shift_remaining <= budget;
        i64 step = shift_in_budget ? sio_shift_remaining : budget;
        if (sio_pending_ack && (sio_ack_remaining < step || (sio_ack_remaining == step && !shift_in_budget)))
            step = sio_ack_remaining;
        if (shifting) sio_shift_remaining -= static_cast<i32>(step);
        if (sio_pending_ack) sio_ack_remaining -= static_cast<i32>(step);
        budget -= step;
    }
}

// The countdown interrupt that only a restored snapshot starts; it counts
// register accesses.
static void countdown_step() {
    if (!sio_irq_pending || sio_irq_countdown <= 0) return;
    if (--sio_irq_countdown > 0) return;
    sio_stat |= SIO_STAT_TX_IDLE | SIO_STAT_TX_FREE | SIO_STAT_ACK | SIO_STAT_IRQ;
    sio_irq_pending = 0;
    sio_ack_visible_reads = k_ack_visible_reads;
    const u32 istat_before = i_stat;
    psx_irq_raise(SIO_IRQ_BIT);
    event_ring_record_aux(k_event_fired, k_event_device_sio, 1);
    sio_diag_irq(istat_before);
}

void sio_tick(u32 cycles) {
    if (cycles > 0) sio_pace_walk(cycles);
    countdown_step();
}

void sio_tick_quantum() { sio_tick(64); }

void sio_advance(u32 cycles) {
    if (cycles == 0) return;
    ++s_sio_advance_called;
    if (!g_sio_timing_active) return;
    ++s_sio_advance_with_work;
    sio_pace_walk(cycles);
}

u32 sio_cycles_to_irq(u32 filter) {
    if (!(filter & SIO_IRQ_BIT)) return 0xFFFFFFFFu;
    u32 best = 0xFFFFFFFFu;
    auto take = [&best](i32 v) {
        if (v > 0 && static_cast<u32>(v) < best) best = static_cast<u32>(v);
    };
    if (sio_irq_pending) take(sio_irq_countdown);
    if (g_sio_timing_active) {
        if (sio_pending_ack) take(sio_ack_remaining);
        if (sio_shift_active) take(sio_shift_remaining);
    }
    return best;
}

// --- Register accesses ---------------------------------------------------------------

static void poll_debug_server() {
    const u32 before = sio_debug_poll_counter++;
    if ((before & k_debug_poll_mask) == k_debug_poll_mask) debug_server_poll();
}

static u8 data_read() {
    const u8 v = sio_rx_data;
    sio_stat &= static_cast<u16>(~SIO_STAT_RX_READY);
    if (active_device == SIO_DEVICE_CARD && mc_in_read_data(mc_state))
        card_data_writes_arm(v, mc_state, static_cast<u8>(mc_data_idx), static_cast<u8>(mc_slot));
    return v;
}

static u16 stat_read() {
    const u16 v = sio_stat;
    if (sio_ack_visible_reads > 0) {
        if (sio_ack_visible_reads-- == 1) sio_stat &= static_cast<u16>(~SIO_STAT_ACK);
    }
    return v;
}

u32 sio_read(u32 phys) {
    poll_debug_server();
    sio_tick(0);
    switch (phys - 0x1F801040u) {
    case 0x0: return data_read();
    case 0x4: return stat_read();
    case 0x8: return sio_mode;
    case 0xA: return sio_ctrl;
    case 0xE: return sio_baud;
    default: return 0;
    }
}

static void data_write(u8 byte) {
    sio_tx_data = byte;
    ++sio_tx_writes;
    sio_last_ctrl_on_tx = sio_ctrl;
    if (!(sio_ctrl & SIO_CTRL_TX_ENABLE)) {
        ++sio_tx_gated;
        return;
    }
    if (s_card_handoff_armed && (byte == 0x52 || byte == 0x53 || byte == 0x57 || byte == SIO_ADDR_CARD))
        handoff_record(4, byte);
    if (byte == SIO_ADDR_CARD && (sio_ctrl & SIO_CTRL_SELECT)) s_card_handoff_armed = 1;
    const i32 irq_en = (sio_ctrl & SIO_CTRL_ACK_IRQ) ? 1 : 0;
    const bool immediate = pad_sync_rx() && active_device != SIO_DEVICE_CARD &&
                           (byte == SIO_ADDR_PAD || active_device == SIO_DEVICE_PAD || sio_bus_owner == SIO_OWNER_PAD);
    if (!immediate) {
        if (sio_bus_byte_index == 0)
            sio_bus_owner = byte == SIO_ADDR_CARD ? SIO_OWNER_CARD : byte == SIO_ADDR_PAD ? SIO_OWNER_PAD : SIO_OWNER_OTHER;
        ++sio_bus_byte_index;
        if (sio_shift_active) {
            if (sio_tx_buffered) {
                ++s_pace_tx_writes_dropped_busy;
                return;
            }
            sio_tx_buffer = byte;
            sio_tx_buffered = 1;
            sio_stat &= static_cast<u16>(~SIO_STAT_TX_FREE);
            sio_tx_buffer_ack_irq_en = irq_en;
            ++s_pace_tx_writes_buffered;
            return;
        }
        sio_shift_byte = byte;
        sio_shift_active = 1;
        sio_shift_remaining = SIO_BYTE_CYCLES;
        sio_shift_ack_irq_en = irq_en;
        sio_stat &= static_cast<u16>(~(SIO_STAT_TX_IDLE | SIO_STAT_TX_FREE));
        g_sio_timing_active = 1;
        return;
    }
    // Immediate controller path: the reply is there at once.
    clear_transfer_state();
    sio_bus_owner = SIO_OWNER_PAD;
    ++sio_bus_byte_index;
    g_sio_timing_active = 0;
    const u16 stat_before = sio_stat;
    sio_process_byte(byte);
    SioImmediateAudit& audit =
        s_imm_audit[active_device == SIO_DEVICE_CARD ? 0 : active_device == SIO_DEVICE_PAD ? 1 : 2];
    ++audit.bytes;
    audit.last_ctrl = sio_ctrl;
    audit.stat_before = stat_before;
    if (!(sio_stat & SIO_STAT_ACK)) ++audit.no_ack;
    else if (!irq_en) ++audit.ack_irq_disabled;
    if ((sio_stat & SIO_STAT_ACK) && irq_en) {
        ++audit.ack_scheduled;
        sio_stat &= static_cast<u16>(~(SIO_STAT_TX_IDLE | SIO_STAT_TX_FREE | SIO_STAT_ACK));
        sio_pending_ack = 1;
        sio_ack_remaining = SIO_IMMEDIATE_ACK_DELAY;
        sio_pending_ack_irq_en = 1;
        g_sio_timing_active = 1;
        event_ring_record_aux(k_event_deadline, k_event_device_sio, SIO_IMMEDIATE_ACK_DELAY);
        sio_irq_pending_source = 2;
        sio_irq_pending_slot = static_cast<u8>(selected_slot);
        sio_irq_pending_delay = static_cast<u8>(SIO_ACK_DELAY);
        sio_irq_pending_mc_state = static_cast<u8>(mc_state);
        sio_irq_pending_byte_seq = static_cast<i32>(sio_byte_seq);
    } else {
        sio_stat |= SIO_STAT_TX_IDLE | SIO_STAT_TX_FREE;
    }
    audit.stat_after = sio_stat;
    if (&audit == &s_imm_audit[0]) audit.countdown_after = sio_irq_countdown;
}

static void ctrl_write(u16 value) {
    const u16 old = sio_ctrl;
    sio_ctrl = value;
    if (value & SIO_CTRL_ACK) {
        sio_stat &= static_cast<u16>(~(SIO_STAT_ACK | SIO_STAT_IRQ));
        sio_ack_visible_reads = 0;
    }
    if (value & SIO_CTRL_RESET) {
        if (sio_card_protocol_active()) {
            ++sio_mc_abort_count;
            sio_mc_abort_state = mc_state;
            sio_mc_abort_ctrl = value;
        }
        sio_diag_txn_close(3);
        sio_stat = SIO_STAT_RESET;
        sio_mode = sio_ctrl = sio_baud = 0;
        pad_protocol_clear();
        mc_set_idle();
        mc_park_clear_all();
        active_device = SIO_DEVICE_NONE;
        sio_irq_pending = sio_irq_countdown = 0;
        sio_ack_visible_reads = 0;
        clear_transfer_state();
        sio_bus_owner = SIO_OWNER_NONE;
        sio_bus_byte_index = 0;
        g_sio_timing_active = 0;
    }
    const bool sel_old = old & SIO_CTRL_SELECT, sel_new = value & SIO_CTRL_SELECT;
    if (!sel_old && sel_new) {
        sio_bus_owner = SIO_OWNER_NONE;
        sio_bus_byte_index = 0;
    }
    if ((old & SIO_CTRL_TX_ENABLE) && !(value & SIO_CTRL_TX_ENABLE) &&
        (sio_shift_active || sio_tx_buffered || sio_pending_ack)) {
        clear_transfer_state();
        if (!sel_new) {
            sio_bus_owner = SIO_OWNER_NONE;
            sio_bus_byte_index = 0;
        }
        g_sio_timing_active = 0;
        sio_stat |= SIO_STAT_TX_IDLE | SIO_STAT_TX_FREE;
    }
    if (sel_old && !sel_new) {
        // End of the transaction: the card keeps only its FLAG.
        sio_diag_txn_close(6);
        if (active_device == SIO_DEVICE_CARD && mc_slot >= 0 && mc_slot <= 1) mc_slots[mc_slot].flag = mc_flag;
        mc_set_idle();
        mc_park_clear_all();
        pad_protocol_clear();
        active_device = SIO_DEVICE_NONE;
        clear_transfer_state();
        sio_bus_owner = SIO_OWNER_NONE;
        sio_bus_byte_index = 0;
        g_sio_timing_active = 0;
        sio_stat |= SIO_STAT_TX_IDLE | SIO_STAT_TX_FREE;
    }
}

void sio_write(u32 phys, u32 value) {
    poll_debug_server();
    switch (phys - 0x1F801040u) {
    case 0x0: data_write(static_cast<u8>(value)); break;
    case 0x8: sio_mode = static_cast<u16>(value); break;
    case 0xA: ctrl_write(static_cast<u16>(value)); break;
    case 0xE: sio_baud = static_cast<u16>(value); break;
    default: break;
    }
    sio_tick(0);
}

// --- Queries ---------------------------------------------------------------------------

u16 sio_peek_stat() { return sio_stat; }
u16 sio_peek_ctrl() { return sio_ctrl; }
u8 sio_peek_rx_data() { return sio_rx_data; }
i32 sio_peek_ack_visible_reads() { return sio_ack_visible_reads; }
u32 sio_get_seq() { return sio_byte_seq; }

int sio_card_protocol_active() { return (mc_state != 0 || mc_slots[0].state != 0 || mc_slots[1].state != 0) ? 1 : 0; }

int sio_hold_present_for_card() {
    if (!sio_card_protocol_active()) {
        s_hold_armed = 0;
        return 0;
    }
    const u64 now = psx_get_cycle_count();
    if (s_hold_armed && s_hold_seq == sio_byte_seq) return (now - s_hold_cycle < k_present_hold_cycles) ? 1 : 0;
    s_hold_seq = sio_byte_seq;
    s_hold_cycle = now;
    s_hold_armed = 1;
    return 1;
}

void sio_card_handoff_on_imask(u32 old_mask, u32 new_mask) {
    if (!s_card_handoff_armed) return;
    if (!(old_mask & SIO_IRQ_BIT) && (new_mask & SIO_IRQ_BIT)) handoff_record(2, 0);
    else if ((old_mask & SIO_IRQ_BIT) && !(new_mask & SIO_IRQ_BIT)) handoff_record(3, 0);
}
int sio_card_handoff_armed() { return s_card_handoff_armed; }
u32 sio_card_handoff_cap() { return k_handoff_cap; }
const SioCardHandoff* sio_get_card_handoff(u32* count) {
    if (count) *count = s_card_handoff_count;
    return s_card_handoff;
}

const SioImmediateAudit* sio_get_card_arm_audit() { return &s_imm_audit[0]; }
i32 sio_get_card_arm_countdown_after() { return s_imm_audit[0].countdown_after; }
const SioImmediateAudit* sio_get_immediate_audit(int kind) {
    return (kind >= 0 && kind < 3) ? &s_imm_audit[kind] : nullptr;
}

void sio_set_multitap(int) {}
void sio_set_multitap_port(int) {}
int sio_get_multitap() { return 0; }
int sio_get_multitap_port() { return 0; }
int sio_pad_on_multitap(int) { return 0; }
void sio_set_multitap_analog(int flag) { sio_multitap_analog_hack = flag ? 1 : 0; }
int sio_get_multitap_analog() { return sio_multitap_analog_hack; }

u64 sio_get_tx_writes() { return sio_tx_writes; }
u64 sio_get_tx_gated() { return sio_tx_gated; }
u16 sio_get_last_ctrl_on_tx() { return sio_last_ctrl_on_tx; }
u64 sio_get_advance_called() { return s_sio_advance_called; }
u64 sio_get_advance_with_work() { return s_sio_advance_with_work; }

void sio_get_freeze_diag(i32* irq_pending, i32* countdown, u16* stat, u16* ctrl, int* card_active) {
    if (irq_pending) *irq_pending = sio_irq_pending;
    if (countdown) *countdown = sio_irq_countdown;
    if (stat) *stat = sio_stat;
    if (ctrl) *ctrl = sio_ctrl;
    if (card_active) *card_active = sio_card_protocol_active();
}

void sio_get_pace_state(SioPaceState* out) {
    if (!out) return;
    const u64 v[16] = {1,
                       64,
                       static_cast<u64>(sio_shift_active),
                       static_cast<u64>(static_cast<i64>(sio_shift_remaining)),
                       static_cast<u64>(sio_tx_buffered),
                       static_cast<u64>(sio_pending_ack),
                       static_cast<u64>(static_cast<i64>(sio_ack_remaining)),
                       static_cast<u64>(sio_bus_owner),
                       sio_bus_byte_index,
                       s_pace_tx_writes_buffered,
                       s_pace_tx_writes_dropped_busy,
                       0,
                       s_pace_tx_buffer_promoted,
                       s_pace_tx_buffer_promoted_during_card,
                       s_pace_pad_byte_processed_in_card_data,
                       0};
    std::memcpy(out->v, v, sizeof v);
}
