// The present thread's slot queue: the producer (the render thread, at each
// swap) hands a finished slot over with a payload and takes the next free
// slot; the present thread presents queued slots in order through the
// caller's callbacks, on a context of its own. Generic: it knows nothing of
// GL, the payloads and results are the caller's (fences for the renderer).
#pragma once
#include <cstdint>

// Slot states.
enum : int32_t { PT_SLOT_FREE = 0, PT_SLOT_HELD = 1, PT_SLOT_SUBMITTED = 2, PT_SLOT_PRESENTING = 3 };

struct PtConfig {
    int32_t slots;                                          // 2, 3 or 4
    int (*context)(void* user, int take);                   // take 1: current on the calling thread; 0: release
    uint64_t (*present)(void* user, int slot, uint64_t payload);
    void (*dispose)(void* user, uint64_t result);           // optional: frees an uncollected result
    void* user;
};

struct PtStats {
    uint64_t submits;
    uint64_t presents;
    uint64_t producer_waits;
    uint64_t producer_wait_ns;
    uint64_t present_ns;
    uint64_t present_max_ns;
    int32_t slots;
    int32_t queued_high;
};

// Starts the present thread; 1 when it runs with its context current.
int pt_start(const PtConfig* config);
// Lets the thread present what is queued, then joins it.
void pt_stop();
int pt_running();
// The producer's current slot, or -1 when not running.
int pt_current();
// Queues the current slot with payload and acquires the next free one
// (waiting while none is free); returns its index, or -1 when not running.
// The acquired slot's last result goes to *previous (or to the dispose
// callback when previous is null); *wait gets the time spent waiting.
int pt_submit(uint64_t payload, uint64_t* previous, uint64_t* wait_ns);
// Waits until nothing is queued and no slot is being presented.
void pt_drain();
// Copies the statistics (zeros before the first start); null is ignored.
void pt_get_stats(PtStats* out);
