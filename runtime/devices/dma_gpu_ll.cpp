// The GPU linked-list walker's state machine. A header costs one cycle,
// each word one cycle; the begin step of a non-empty node is free.
#include "runtime/devices/dma_gpu_ll.h"

#include <cstring>

void dma_gpu_ll_start(PsxGpuLinkedList* w, u32 address, u32 limit) {
    std::memset(w, 0, sizeof *w);
    w->active = 1;
    w->state = 1;
    w->start = w->node = address;
    w->countdown = 1;
    w->limit = limit;
    w->rank = -1;
}

void dma_gpu_ll_cancel(PsxGpuLinkedList* w) { std::memset(w, 0, sizeof *w); }

u32 dma_gpu_ll_cycles_to_event(const PsxGpuLinkedList* w) {
    if (!w->active) return 0xFFFFFFFFu;
    return w->countdown > 1 ? w->countdown : 1;
}

static u32 resolve(const PsxGpuLinkedListOps* ops, void* ctx, u32 addr) {
    return ops->resolve ? ops->resolve(ctx, addr) : addr;
}

static void finish(PsxGpuLinkedList* w, const PsxGpuLinkedListOps* ops, void* ctx, int limited) {
    w->active = 0;
    w->state = 0;
    w->countdown = 0;
    if (ops->complete) ops->complete(ctx, limited);
}

// One step; returns the cost (countdown) of the next one.
static u32 step(PsxGpuLinkedList* w, const PsxGpuLinkedListOps* ops, void* ctx) {
    switch (w->state) {
    case 1: {
        if (w->nodes >= w->limit) break;
        w->node = resolve(ops, ctx, w->node);
        const u32 header = ops->read(ctx, w->node);
        if (ops->observe_header) ops->observe_header(ctx, w->node, header);
        w->count = header >> 24;
        w->index = 0;
        w->next = header & PSX_GPU_LL_END;
        ++w->nodes;
        ++w->words;
        if (w->count == 0) {
            ++w->rank;
            w->accepted = ops->begin_node ? (ops->begin_node(ctx, w->node, 0) != 0) : 1;
            if (w->next == PSX_GPU_LL_END) {
                finish(w, ops, ctx, w->ended);
                return 0;
            }
            w->node = resolve(ops, ctx, w->next);
            return 1;
        }
        w->state = 2;
        w->accepted = 1;
        return 0;
    }
    case 2:
        w->accepted = ops->begin_node ? (ops->begin_node(ctx, w->node, w->count) != 0) : 1;
        w->state = 3;
        return 1;
    case 3: {
        const u32 addr = resolve(ops, ctx, w->node + 4 + 4 * w->index);
        if (w->accepted) {
            const u32 word = ops->read(ctx, addr);
            if (ops->emit) ops->emit(ctx, addr, word);
        }
        ++w->index;
        ++w->words;
        if (w->index >= w->count) {
            if (w->next == PSX_GPU_LL_END) {
                finish(w, ops, ctx, w->ended);
                return 0;
            }
            w->state = 1;
            w->node = resolve(ops, ctx, w->next);
        }
        return 1;
    }
    default: break;
    }
    // Node limit reached or an invalid state: stop where the walk stands.
    w->ended = 1;
    finish(w, ops, ctx, 1);
    return 0;
}

void dma_gpu_ll_advance(PsxGpuLinkedList* w, u32 cycles, const PsxGpuLinkedListOps* ops, void* ctx) {
    if (!ops || !ops->read || cycles == 0 || !w->active) return;
    u32 budget = cycles;
    while (w->active) {
        if (budget < w->countdown) {
            w->countdown -= budget;
            return;
        }
        budget -= w->countdown;
        w->countdown = step(w, ops, ctx);
    }
}
